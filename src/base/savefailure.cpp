/*
 * Turns the ways a save can fail into translated sentences. An image's name can be checked with
 * imageFormatProblem, which touches no file; a failed write goes through one of the two why
 * functions, and notSaved puts the reason behind the file's name. Folders are shown through
 * pathdisplay, so profile folders appear as their tokens.
 */
#include "base/savefailure.h"

#include "base/pathdisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstring>

namespace vorpix::savefailure {

namespace {

QString folderOf(const QString &path)
{
    // The folder that holds the file, not the path itself; a relative path is resolved against the
    // working directory first.
    return pathdisplay::forDisplay(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

// The formats an image can be saved as, by the names users know.
QString writableFormats()
{
    struct Known {
        const char *key;
        const char *name;
    };
    // These are only the names offered in messages, in this order; a format that Qt cannot write
    // here is left out of the list.
    static constexpr Known kKnown[] = {{"png", "PNG"},   {"jpeg", "JPEG"}, {"webp", "WebP"},
                                       {"bmp", "BMP"},   {"tiff", "TIFF"}, {"gif", "GIF"}};
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    QStringList names;
    for (const Known &known : kKnown) {
        if (formats.contains(QByteArray(known.key)))
            names << QLatin1String(known.name);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString why(const QString &path, int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    // A used-up quota reads as a full disk, although the disk itself may still have room.
    case EDQUOT:
        return QCoreApplication::translate("vorpix::savefailure", "「%1」所在的磁盘空间不足").arg(folderOf(path));
    case EFBIG:
        return QCoreApplication::translate("vorpix::savefailure", "文件超出了这个磁盘或系统允许的大小");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("vorpix::savefailure", "没有在「%1」里写文件的权限").arg(folderOf(path));
    case EROFS:
        return QCoreApplication::translate("vorpix::savefailure", "「%1」所在的磁盘是只读的").arg(folderOf(path));
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("vorpix::savefailure", "文件夹「%1」不存在").arg(folderOf(path));
    // Here the path itself is the folder in the way, so it is named whole instead of its parent.
    case EISDIR:
        return QCoreApplication::translate("vorpix::savefailure", "「%1」是一个文件夹")
            .arg(pathdisplay::forDisplay(QDir::toNativeSeparators(path)));
    case ENAMETOOLONG:
        return QCoreApplication::translate("vorpix::savefailure", "文件名太长");
    case EEXIST:
        return QCoreApplication::translate("vorpix::savefailure", "已经有同名的文件");
    // Zero means that no system error was given, so strerror would have nothing useful to say.
    case 0:
        return QCoreApplication::translate("vorpix::savefailure", "文件没有写完整");
    default:
        return QCoreApplication::translate("vorpix::savefailure", "系统报告：%1")
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString why(const QString &path, const checkedfile::Failure &failure)
{
    // Checked first, because the sentences for error numbers speak of the place written to, while
    // this failure lies with the source.
    if (failure.reading)
        return QCoreApplication::translate("vorpix::savefailure", "原文件读不出来（已不在或已损坏）");
    return why(path, failure.errorNumber);
}

QString imageFormatProblem(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return QCoreApplication::translate("vorpix::savefailure", "文件名没有扩展名，看不出要存成哪种格式（可用：%1）")
            .arg(writableFormats());
    // Both spellings ask for one format: "photo.JPG" gives the suffix "jpg" and is looked up as
    // "jpeg", while the message keeps the user's "jpg".
    const QByteArray format = suffix == QLatin1String("jpg") ? QByteArray("jpeg") : suffix.toLatin1();
    // This asks for everything Qt can write, so a format outside kKnown passes too if Qt has a
    // writer for it.
    if (!QImageWriter::supportedImageFormats().contains(format))
        return QCoreApplication::translate("vorpix::savefailure", "图片不能存成「.%1」格式（可用：%2）")
            .arg(suffix, writableFormats());
    return {};
}

QString notSaved(const QString &path, const QString &why)
{
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a file name that contains "%2" would have the reason put inside it.
    return QCoreApplication::translate("vorpix::savefailure", "没有保存 %1：%2").arg(QFileInfo(path).fileName(), why);
}

} // namespace vorpix::savefailure
