/*
 * Checks a path before it is opened and words the outcome twice: translated for a notice, in plain
 * English for the terminal. check() goes from the cheap tests to the costly one and stops at the
 * first problem; the image it decodes is handed back in the result.
 */
#include "app/fileopencheck.h"

#include "base/imagefile.h"
#include "history/storageservice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace vorpix::fileopencheck {

Result check(const QString &path)
{
    Result result;
    const QFileInfo file(path);
    if (!file.exists()) {
        result.problem = Problem::Missing;
        return result;
    }
    if (file.isDir()) {
        result.problem = Problem::Folder;
        return result;
    }
    // A video is not decoded: the result has neither problem nor image, so a null image alone does
    // not mean failure.
    if (isVideoFile(path))
        return result;
    bool tooLarge = false;
    result.image = imagefile::read(path, QSize(), &result.readerError, &tooLarge);
    // The reader returns a null image for both causes; only the flag tells them apart.
    if (result.image.isNull())
        result.problem = tooLarge ? Problem::TooLarge : Problem::Unreadable;
    return result;
}

QString noticeText(Problem problem, const QString &path, const QString &readerError)
{
    const QFileInfo file(path);
    switch (problem) {
    case Problem::Missing:
        return QCoreApplication::translate("vorpix::fileopencheck", "文件不存在：%1").arg(file.absoluteFilePath());
    case Problem::Folder:
        return QCoreApplication::translate("vorpix::fileopencheck", "这是一个文件夹，不是图片：%1")
            .arg(file.absoluteFilePath());
    case Problem::Unreadable:
        return QCoreApplication::translate("vorpix::fileopencheck", "不支持或文件损坏：%1").arg(file.fileName());
    case Problem::TooLarge:
        // The only case that shows `readerError`; the others ignore it.
        return QStringLiteral("%1 · %2").arg(readerError, file.fileName());
    case Problem::None:
        break;
    }
    return {};
}

// Gives the absolute path in each case, unlike noticeText, which shortens it to the file name for
// unreadable and too large files.
QString terminalReason(Problem problem, const QString &path)
{
    const QString head = QStringLiteral("cannot open \"%1\": ").arg(QFileInfo(path).absoluteFilePath());
    switch (problem) {
    case Problem::Missing:
        return head + QStringLiteral("no such file");
    case Problem::Folder:
        return head + QStringLiteral("it is a folder, not an image");
    case Problem::Unreadable:
        return head + QStringLiteral("not an image Vorpix can read, or the file is damaged");
    case Problem::TooLarge:
        return head + QStringLiteral("larger than the pictures Vorpix opens (its file, its unpacked size or its pixels)");
    case Problem::None:
        break;
    }
    return {};
}

} // namespace vorpix::fileopencheck
