#include "platform/filereveal.h"

#include "base/logger.h"
#include "platform/backend.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

namespace vorpix {

void revealFileInManager(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    platform::ShellBackend &shell = platform::shell();
    if (shell.showFileSelected(info.absoluteFilePath()))
        return;
    if (!shell.openWithDefaultHandler(info.absolutePath()))
        qCWarning(vpCore).noquote() << "Reveal · could not open the folder ·" << info.absolutePath();
}

QString newestFileIn(const QString &dir, const QStringList &patterns)
{
    if (dir.isEmpty())
        return {};
    const QDir folder(dir);
    if (!folder.exists())
        return {};
    const QFileInfoList files = folder.entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::Time);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

void revealNewestInDir(const QString &dir, const QStringList &patterns)
{
    if (dir.isEmpty())
        return;
    const QString absolute = QFileInfo(dir).absoluteFilePath();
    if (QDir(absolute).exists()) {
        const QString newest = newestFileIn(absolute, patterns);
        if (!newest.isEmpty()) {
            revealFileInManager(newest);
            return;
        }
    } else {
        QDir().mkpath(absolute);
    }
    if (!platform::shell().openWithDefaultHandler(absolute))
        qCWarning(vpCore).noquote() << "Reveal · could not open the folder ·" << absolute;
}

} // namespace vorpix
