#pragma once

#include "base/namepattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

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

// Why another program's file must not be replaced (empty when it may be): another
// user owns it (the replacement would be this user's file in its place), or its owner
// made it read-only. `target` is the file behind any link; `shown` names it for the user.
inline QString refusalToReplace(const QString &target, const QString &shown)
{
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (st.st_uid != ::geteuid())
        return QCoreApplication::translate("vorpix::mcpsetup",
                                           "%1 属于另一个用户（uid %2），Vorpix 不会替换它。请用那个用户接入，或把文件交还给你自己后再试。")
            .arg(shown)
            .arg(st.st_uid);
    if ((st.st_mode & S_IWUSR) == 0)
        return QCoreApplication::translate("vorpix::mcpsetup",
                                           "%1 是只读的，没有改动。要改它，请先给它加上写权限（chmod u+w），再试一次。")
            .arg(shown);
    return {};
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

// The numbered instance folders of a client in `home` (".claude-instance-2", or
// ".claude-dev-instance-2" in a development build): (number, folder name) in ascending
// number; a number too large for an int counts as 0. Dot-folders count as hidden to
// Qt, so they are asked for explicitly.
inline QList<std::pair<int, QString>> instanceFolders(const QString &home, const QString &prefix, bool dev)
{
    const QString lead = prefix + (dev ? QStringLiteral("-dev") : QString()) + QStringLiteral("-instance-");
    QList<std::pair<int, QString>> found;
    // Listed without a name filter (QDir's default one is compiled to an expression).
    for (const QString &name :
         QDir(home).entryList(QStringList(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!name.startsWith(lead) || !namepattern::isAsciiDigits(QStringView(name).mid(lead.size())))
            continue;
        bool ok = false;
        const int n = QStringView(name).mid(lead.size()).toInt(&ok);
        found.append({ok ? n : 0, name});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return found;
}

} // namespace vorpix::mcpsetup::files
