// vorpix-ocr: the resident local text-recognition engine of Vorpix.
//
// Usage: vorpix-ocr [--models=FOLDER] [--ensureLogger=0]
// Prints "OCR init completed." once the models are loaded, then reads one JSON object
// per line from standard input ({"image_path":"..."}, relative to the working folder)
// and answers each with one JSON line on standard output:
//   {"code":100,"data":[{"text":...,"score":...,"box":[[x,y],[x,y],[x,y],[x,y]]},...]}
//   {"code":101,"data":"no text"}             the image holds no text
//   {"code":2xx,"data":"message"}             the request failed
// The lines come in reading order; text on dark blocks (a selection) is turned over and
// light tints made white before the picture is read, inside a white margin
// (readingimage.h).
// It ends at the end of its input, so it never outlives the program that feeds it.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "readingimage.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace reading = vorpix::ocrreading;

namespace {

constexpr int kCodeText = 100;
constexpr int kCodeNoText = 101;
constexpr int kCodeBadRequest = 200;
constexpr int kCodeBadImage = 201;
constexpr int kCodeRecognitionFailed = 202;

void reply(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void fail(int code, const QString &message)
{
    reply(QJsonObject{{"code", code}, {"data", message}});
}

bool isCjk(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)
        || (u >= 0x3000 && u <= 0x303F);
}

// Tesseract separates Chinese characters by spaces; a space between two CJK
// characters is not part of the text.
QString tidyLine(const QString &raw)
{
    const QString line = raw.trimmed();
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i).isSpace() && !out.isEmpty() && isCjk(out.back())) {
            qsizetype j = i;
            while (j < line.size() && line.at(j).isSpace())
                ++j;
            if (j < line.size() && isCjk(line.at(j))) {
                i = j - 1;
                continue;
            }
        }
        out += line.at(i);
    }
    return out;
}

// The models folder when it holds Tesseract models, else the system's models.
QByteArray modelsPath(const QString &argument)
{
    if (argument.isEmpty())
        return {};
    const QDir dir(argument);
    if (dir.exists() && !dir.entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty())
        return QFile::encodeName(dir.absolutePath() + u'/');
    return {};
}

void recognize(tesseract::TessBaseAPI &api, const QString &path)
{
    // Qt reads every BMP flavour (Leptonica refuses bit-field BMPs).
    const QImage image(path);
    if (image.isNull()) {
        fail(kCodeBadImage, QStringLiteral("cannot read image"));
        return;
    }
    constexpr int kMargin = 16;
    const QImage read = reading::withMargin(reading::readingImage(image), kMargin);
    api.SetImage(read.constBits(), read.width(), read.height(), 3, int(read.bytesPerLine()));
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        fail(kCodeRecognitionFailed, QStringLiteral("recognition failed"));
        return;
    }
    QList<reading::Line> found;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!raw)
                continue;
            const QString text = tidyLine(QString::fromUtf8(raw.get()));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (text.isEmpty() || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                continue;
            // Back to the picture's own pixels, inside it.
            const QRect box = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(-kMargin, -kMargin)
                                  & image.rect();
            if (box.isEmpty())
                continue;
            found.append({text, double(it->Confidence(tesseract::RIL_TEXTLINE)) / 100.0, box});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    QJsonArray lines;
    for (const reading::Line &line : reading::inReadingOrder(found)) {
        const int left = line.box.left(), top = line.box.top(), right = line.box.right() + 1,
                  bottom = line.box.bottom() + 1;
        const QJsonArray box{QJsonArray{left, top}, QJsonArray{right, top}, QJsonArray{right, bottom},
                             QJsonArray{left, bottom}};
        lines.append(QJsonObject{{"text", line.text}, {"score", line.score}, {"box", box}});
    }
    if (lines.isEmpty())
        reply(QJsonObject{{"code", kCodeNoText}, {"data", QStringLiteral("no text")}});
    else
        reply(QJsonObject{{"code", kCodeText}, {"data", lines}});
}

} // namespace

int main(int argc, char **argv)
{
    QString models;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--models=")))
            models = arg.mid(9);
        // --ensureLogger is accepted; this engine keeps no log of its own.
    }

    tesseract::TessBaseAPI api;
    const QByteArray dataPath = modelsPath(models);
    if (api.Init(dataPath.isEmpty() ? nullptr : dataPath.constData(), "chi_sim+eng", tesseract::OEM_DEFAULT) != 0
        && api.Init(dataPath.isEmpty() ? nullptr : dataPath.constData(), "eng", tesseract::OEM_DEFAULT) != 0) {
        std::fputs("vorpix-ocr: no Tesseract models found\n", stderr);
        return 1;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    std::fputs("OCR init completed.\n", stdout);
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray bytes = QByteArray::fromStdString(line).trimmed();
        if (bytes.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const QString path = doc.isObject() ? doc.object().value(QLatin1String("image_path")).toString() : QString();
        if (path.isEmpty()) {
            fail(kCodeBadRequest, QStringLiteral("bad request"));
            continue;
        }
        recognize(api, path);
    }
    return 0;
}
