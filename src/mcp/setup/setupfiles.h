#pragma once

#include <QFileDevice>
#include <QFileInfo>
#include <QString>

// What the client-file writers share about the files they touch.
namespace vorpix::mcpsetup::files {

// The file that is read and rewritten for `path`: a symbolic link's target (also a
// dangling one), so the link itself stays a link.
inline QString fileBehind(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// The permission bits of a file as a mode number, for backups that keep them.
inline int unixMode(QFileDevice::Permissions p)
{
    int mode = 0;
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 040},  {QFileDevice::WriteGroup, 020},  {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},   {QFileDevice::ExeOther, 01}};
    for (const auto &[flag, bit] : bits) {
        if (p & flag)
            mode |= bit;
    }
    return mode;
}

} // namespace vorpix::mcpsetup::files
