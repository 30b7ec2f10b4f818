// The two prompts of text recognition by an AI vision model and the reading of its
// free-form replies.
#include "ocr/aiocrreply.h"

#include "base/logger.h"
#include "ocr/ocrservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

const QStringList &noTextPatterns()
{
    static const QStringList patterns = {
        QStringLiteral("no text"),      QStringLiteral("no readable text"), QStringLiteral("does not contain"),
        QStringLiteral("no visible text"), QStringLiteral("cannot detect"), QStringLiteral("无文字"),
        QStringLiteral("没有文字"),     QStringLiteral("没有可识别"),       QStringLiteral("无法识别"),
        QStringLiteral("未发现文字"),
    };
    return patterns;
}

const QRegularExpression &fencePattern()
{
    static const QRegularExpression fence(QStringLiteral("```(?:json)?\\s*([\\s\\S]*?)\\s*```"));
    return fence;
}

} // namespace

bool aiocr::looksLikeNoTextResponse(const QString &reply)
{
    const QString trimmed = reply.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("[[NO_TEXT]]"))
        return true;
    // A long reply is real text whatever words it contains.
    if (trimmed.size() > 200)
        return false;
    const QString lower = trimmed.toLower();
    for (const QString &pattern : noTextPatterns()) {
        if (lower.contains(pattern.toLower()))
            return true;
    }
    return false;
}

QString OcrService::ocrPrompt()
{
    return QStringList{
        QStringLiteral("You are an OCR engine. Extract ALL text from this image VERBATIM. STRICT rules:"),
        QStringLiteral("- Output ONLY the recognized text. NO explanations, NO summaries, NO translations."),
        QStringLiteral("- NO markdown fences (```), NO prefixes like \"Here is the text:\" or \"识别结果:\"."),
        QStringLiteral("- Preserve original line breaks and visual reading order."),
        QStringLiteral("- Keep each language segment in its source language (don't translate Chinese→English)."),
        QStringLiteral("- If the image contains absolutely no readable text, respond with exactly: [[NO_TEXT]]"),
        QStringLiteral("- Do NOT describe the image or its contents — only transcribe visible text characters."),
    }.join(u'\n');
}

QString OcrService::boxedOcrPrompt()
{
    return QStringList{
        QStringLiteral("OCR this image and return a STRICT JSON array of text boxes. Each element: "
                       "{\"text\":\"...\", \"box\":[x,y,w,h]} where box uses NORMALIZED coordinates (0..1) relative "
                       "to the image."),
        QStringLiteral("Rules:"),
        QStringLiteral("- Split text into reasonable line-level or block-level chunks."),
        QStringLiteral("- Do NOT add markdown fences, explanations, or commentary."),
        QStringLiteral("- If no text found, return empty array: []."),
        QStringLiteral("- Box coordinates must tightly bound the text characters."),
    }.join(u'\n');
}

QList<OcrService::TextBox> OcrService::parseBoxes(const QString &reply, const QSize &imageSize)
{
    QString text = reply.trimmed();
    const QRegularExpressionMatch fenced = fencePattern().match(text);
    if (fenced.hasMatch())
        text = fenced.captured(1);
    if (!text.isEmpty()) {
        // Drops any prose around the array.
        const qsizetype open = text.indexOf(u'[');
        const qsizetype close = text.lastIndexOf(u']');
        if (open >= 0 && open < close)
            text = text.mid(open, close - open + 1);
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        qCWarning(vpService).noquote() << "OCR boxes · JSON parse failed:"
                                       << (parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                                        : QStringLiteral("not an array"));
        return {};
    }
    const double w = imageSize.width();
    const double h = imageSize.height();
    QList<TextBox> boxes;
    for (const QJsonValue &value : doc.array()) {
        if (!value.isObject())
            continue;
        const QJsonObject element = value.toObject();
        const QString boxText = element.value(QLatin1String("text")).toString();
        const QJsonArray box = element.value(QLatin1String("box")).toArray();
        if (box.size() != 4 || boxText.isEmpty())
            continue;
        const auto fraction = [&box](int i) { return box.at(i).isDouble() ? box.at(i).toDouble() : 0.0; };
        // Truncated toward zero; a wild number is held to the int range, not cast into
        // undefined behaviour.
        const auto scaled = [&fraction](int i, double side) {
            const double v = fraction(i) * side; // an infinite fraction of an empty side is no number
            return std::isnan(v) ? 0 : int(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
        };
        const QRect rect(scaled(0, w), scaled(1, h), scaled(2, w), scaled(3, h));
        if (rect.width() >= 1 && rect.height() >= 1)
            boxes.append({boxText, rect});
    }
    return boxes;
}

} // namespace vorpix
