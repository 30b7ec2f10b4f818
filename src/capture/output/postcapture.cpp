/*
 * Turns the settings in force for a capture into a record of actions, and provides the steps that
 * write the image file and start the external program. Deciding and doing are kept apart:
 * decideActions reads only its arguments, and the caller acts on the result. Saving encodes the
 * whole image in memory before the bytes go to checkedfile::write, and saving under a new name
 * repeats that save for each candidate name. No state is kept between calls.
 */
#include "capture/output/postcapture.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "capture/output/capturenaming.h"
#include "capture/output/pngwriter.h"
#include "platform/childprocess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>

namespace vorpix::postcapture {

QString clipboardKey(Clipboard mode)
{
    // There is no default case, so a compiler can warn when a new mode is left out. Image, and a
    // value outside the enumerators, leaves through the final return.
    switch (mode) {
    case Clipboard::Link: return QStringLiteral("link");
    case Clipboard::Text: return QStringLiteral("text");
    case Clipboard::None: return QStringLiteral("none");
    case Clipboard::Image: break;
    }
    return QStringLiteral("image");
}

Clipboard clipboardFromKey(const QString &key)
{
    if (key == QLatin1String("link"))
        return Clipboard::Link;
    if (key == QLatin1String("text"))
        return Clipboard::Text;
    if (key == QLatin1String("none"))
        return Clipboard::None;
    return Clipboard::Image;
}

bool isPresetSource(const QString &label)
{
    const QString l = label.toLower();
    for (const char *source : kPresetSources) {
        if (l == QLatin1String(source))
            return true;
    }
    return false;
}

PostActions decideActions(const QString &label, const Switches &s)
{
    PostActions a;
    // Set before the source is looked at, so it holds for every label. It also stays true in Link
    // and Text mode: the image is copied even where a link or text is to follow.
    a.copyImage = s.clipboard != Clipboard::None;
    if (!isPresetSource(label))
        return a;
    // Choosing the link for the clipboard implies an upload. With `upload` off and mode Link,
    // uploadReady true sets upload and copyLink; uploadReady false leaves both off and raises
    // uploadSkipped.
    if (s.upload || s.clipboard == Clipboard::Link) {
        a.upload = s.uploadReady;
        a.copyLink = s.uploadReady && s.clipboard == Clipboard::Link;
        a.uploadSkipped = !s.uploadReady;
    }
    a.ocr = s.ocr || s.clipboard == Clipboard::Text;
    a.copyText = a.ocr && s.clipboard == Clipboard::Text;
    a.pin = s.pin;
    a.edit = s.edit;
    // The folder and the external program both need a saved file. Without `save` they are dropped
    // silently: externalSkipped reports only a program that is not set.
    a.openFolder = s.openFolder && s.save;
    if (s.external && s.save) {
        a.runExternal = s.programSet;
        a.externalSkipped = !s.programSet;
    }
    return a;
}

QStringList externalArguments(const QString &argumentText, const QString &filePath)
{
    const QString file = QDir::toNativeSeparators(filePath);
    // Split first, replace afterwards, so that a path with spaces stays one argument: `-o {path}`
    // with `D:\My Shots\a.png` gives two arguments, the second being the whole path. An empty
    // argument text leaves just the path.
    QStringList args = QProcess::splitCommand(argumentText);
    bool named = false;
    for (QString &arg : args) {
        if (arg.contains(QLatin1String("{path}"))) {
            arg.replace(QLatin1String("{path}"), file);
            named = true;
        }
    }
    if (!named)
        args.append(file);
    return args;
}

bool startExternalProgram(const QString &program, const QString &argumentText, const QString &filePath, QString *error)
{
    // A result of 0 means started; another value is the failure code that startFailureText puts
    // into words. `error` is left untouched on success.
    const int failed = platform::startDetached({program, externalArguments(argumentText, filePath), {}, {}});
    if (failed && error)
        *error = platform::startFailureText(program, failed);
    return failed == 0;
}

bool writeImageFile(const QImage &image, const QString &path, const QByteArray &format, int quality,
                    QString *error, checkedfile::Existing existing, QByteArray *written, QString *detail)
{
    // The user reads why; the log keeps what the system said.
    auto fail = [error, detail, &path](const QString &why, const QString &said) {
        qCWarning(vpCapture).noquote() << "Image file · not written ·" << path << "·" << said;
        if (error)
            *error = why;
        if (detail)
            *detail = said;
        return false;
    };
    if (image.isNull())
        return fail(QCoreApplication::translate("vorpix::postcapture", "没有图像可保存"), QStringLiteral("no image"));
    QByteArray fmt = format.toLower();
    if (fmt.isEmpty()) {
        if (const QString problem = savefailure::imageFormatProblem(path); !problem.isEmpty())
            return fail(problem, QStringLiteral("no image format of that name"));
        // The suffix decides only when no format was passed; an explicit format is used whatever
        // the path ends in. Lower-casing lets "A.PNG" match the comparisons below.
        fmt = QFileInfo(path).suffix().toLower().toLatin1();
    }
    if (fmt == "jpg")
        fmt = "jpeg";
    if (!QImageWriter::supportedImageFormats().contains(fmt))
        return fail(savefailure::imageFormatProblem(QStringLiteral("x.") + QString::fromLatin1(fmt)),
                    QStringLiteral("no writer of format ") + QString::fromLatin1(fmt));
    // Encoding finishes in memory before the path is touched, so an encoder failure leaves an
    // existing file as it was.
    QByteArray encoded;
    if (fmt == "png") {
        // PNG has one encoder in the program, whatever the quality asks.
        encoded = pngwriter::encode(image);
        if (encoded.isEmpty())
            return fail(QCoreApplication::translate("vorpix::postcapture", "图像编码失败（内存不足？）"),
                        QStringLiteral("the PNG encoder gave nothing"));
    } else {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, fmt);
        writer.setQuality(quality);
        if (!writer.write(image))
            return fail(QCoreApplication::translate("vorpix::postcapture", "图像编码失败（内存不足？）"),
                        writer.errorString());
    }
    QString why;
    if (!checkedfile::write(path, encoded, &why, existing))
        return fail(savefailure::why(path, checkedfile::lastFailure()), why);
    if (written)
        *written = encoded;
    return true;
}

QString writeImageFileUnderNewName(const QImage &image, const QString &path, const QByteArray &format, int quality,
                                   QString *error, QString *detail)
{
    bool written = false;
    const QFileInfo first(path);
    const QString chosen =
        naming::firstFreePath(first.path(), first.completeBaseName(), first.suffix(), [&](const QString &candidate) {
            // The attempt to write is itself the test for a free name, since asking first would
            // leave a gap in which another process could take it. Returning true means "taken, try
            // the next name"; a failure that leaves no file there, such as a full disk, returns
            // false and ends the search with `written` still false.
            written = writeImageFile(image, candidate, format, quality, error, checkedfile::Existing::Refuse, nullptr,
                                     detail);
            return !written && QFileInfo::exists(candidate);
        });
    return written ? chosen : QString();
}

} // namespace vorpix::postcapture
