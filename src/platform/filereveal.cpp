#include "platform/filereveal.h"

#include "base/logger.h"
#include "platform/backend.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vorpix {

namespace {

std::function<void(const QString &)> &failureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// No file manager showed it: whatever opens the folder may be nothing at all, so the
// user is told the path. The clipboard stays the user's: a copy is the user's to ask.
void handOverPath(const QString &path, bool folderOpened)
{
    qCWarning(vpCore).noquote() << "Reveal · no file manager showed it ·" << path
                                << (folderOpened ? "· folder handed to the default handler" : "");
    if (failureHandler())
        failureHandler()(path);
}

} // namespace

namespace {

std::function<void(const QString &)> &browserFailureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

void handOverAddress(const QUrl &url, const QString &why)
{
    const QString address = url.toString();
    qCWarning(vpCore).noquote() << "Web address · no browser opened it ·" << why << "·" << address;
    if (browserFailureHandler())
        browserFailureHandler()(address);
}

} // namespace

void setBrowserFailureHandler(std::function<void(const QString &url)> handler)
{
    browserFailureHandler() = std::move(handler);
}

void openWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        handOverAddress(url, QStringLiteral("not a web address"));
        return;
    }
    platform::shell().openWithOpener(url, [url](bool opened) {
        if (!opened)
            handOverAddress(url, QStringLiteral("no browser took it"));
    });
}

void setRevealFailureHandler(std::function<void(const QString &path)> handler)
{
    failureHandler() = std::move(handler);
}

void revealFileInManager(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    platform::shell().showFileSelected(file, [file, folder](bool shown) {
        if (!shown)
            handOverPath(file, platform::shell().openWithDefaultHandler(folder));
    });
}

bool openFolder(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !QFileInfo(absolute).isDir())
        return false;
    // The opener's end says whether anything showed the folder.
    platform::shell().openWithOpener(QUrl::fromLocalFile(absolute), [absolute](bool opened) {
        if (!opened)
            handOverPath(absolute, false);
    });
    return true;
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

bool openFolderMadeIfMissing(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(absolute).isDir() && !QDir().mkpath(absolute))
        return false;
    return openFolder(absolute);
}

bool revealNewestInDir(const QString &dir, const QStringList &patterns)
{
    if (dir.isEmpty())
        return false;
    const QString absolute = QFileInfo(dir).absoluteFilePath();
    if (const QString newest = newestFileIn(absolute, patterns); !newest.isEmpty()) {
        revealFileInManager(newest);
        return true;
    }
    return openFolderMadeIfMissing(absolute);
}

} // namespace vorpix
