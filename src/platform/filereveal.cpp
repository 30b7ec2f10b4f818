#include "platform/filereveal.h"

#include "base/logger.h"
#include "platform/backend.h"
#include "platform/shell.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace vorpix {

namespace {

std::function<void(const QString &)> &failureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// No file manager showed it: whatever opens the folder may be nothing at all, so the
// user gets the path, on the clipboard and in a notice.
void handOverPath(const QString &path, bool folderOpened)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(path);
    qCWarning(vpCore).noquote() << "Reveal · no file manager showed it · path copied ·" << path
                                << (folderOpened ? "· folder handed to the default handler" : "");
    if (failureHandler())
        failureHandler()(path);
}

} // namespace

void setRevealFailureHandler(std::function<void(const QString &path)> handler)
{
    failureHandler() = std::move(handler);
}

void revealFileInManager(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    platform::ShellBackend &shell = platform::shell();
    if (shell.showFileSelected(info.absoluteFilePath()))
        return;
    handOverPath(info.absoluteFilePath(), shell.openWithDefaultHandler(info.absolutePath()));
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
        handOverPath(absolute, false);
}

} // namespace vorpix
