// How a tool's result reaches the model on each provider path, the two short texts a
// turn keeps of it, and the thinning of old screenshots before every send.
#include "ai/aichatsession.h"

#include "ai/aiprovider.h"
#include "ai/aiturnrecord.h"

#include <QStringList>

namespace vorpix {

namespace {

const QString kType = QStringLiteral("type");
const QString kText = QStringLiteral("text");
const QString kContent = QStringLiteral("content");
// Read by the model: English, as every text for an AI.
const QString kOldShot =
    QStringLiteral("[An older screenshot was left out to save context; take a new screenshot to see it again]");

// A missing or non-array "content" comes back as an empty array, so the loops of the builders
// below simply don't run and what each does after its loop decides the outcome.
QJsonArray contentOf(const QJsonObject &result)
{
    return result.value(kContent).toArray();
}

// The item's own type, else the one its bytes name: a service rejects an image whose
// media type is empty.
QString mimeOf(const QJsonObject &item)
{
    const QString mime = item.value(QStringLiteral("mimeType")).toString();
    if (!mime.isEmpty())
        return mime;
    // 24 Base64 characters are 18 bytes, enough for every signature looked at.
    const QByteArray head = QByteArray::fromBase64(item.value(QStringLiteral("data")).toString().left(24).toLatin1());
    return aiprovider::imageMediaType(head);
}

// The two-argument arg() fills both places in one pass, so a "%2" inside the media type would be
// left alone. A PNG item gives "data:image/png;base64," followed by its data unchanged.
QString dataUrl(const QJsonObject &item)
{
    return QStringLiteral("data:%1;base64,%2").arg(mimeOf(item), item.value(QStringLiteral("data")).toString());
}

// The block type is a parameter because the Responses format names its text part "input_text",
// while the other two formats use "text".
QJsonObject textBlock(const QString &type, const QString &text)
{
    return QJsonObject{{kType, type}, {kText, text}};
}

} // namespace

// Builds the Anthropic form. Text and image items keep their order and other item types are
// dropped. The image travels as a "source" object with media type and Base64 data in separate
// fields, where the two OpenAI forms use a data URL.
QJsonArray AiChatSession::buildToolResultContentFromDispatch(const QJsonObject &result)
{
    QJsonArray out;
    for (const QJsonValue &v : contentOf(result)) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(kType).toString();
        if (type == QLatin1String("text")) {
            // Only the two keys the service accepts in a tool result.
            out.append(textBlock(QStringLiteral("text"), item.value(kText).toString()));
        } else if (type == QLatin1String("image")) {
            out.append(QJsonObject{{kType, QStringLiteral("image")},
                                   {QStringLiteral("source"),
                                    QJsonObject{{kType, QStringLiteral("base64")},
                                                {QStringLiteral("media_type"), mimeOf(item)},
                                                {QStringLiteral("data"), item.value(QStringLiteral("data"))}}}});
        }
    }
    // With no usable item the model still gets one block saying so, rather than a tool result
    // without content.
    if (out.isEmpty())
        out.append(textBlock(QStringLiteral("text"), QStringLiteral("(empty)")));
    return out;
}

// Makes the same walk as buildToolResultContentFromDispatch with the Responses part names. Here
// "image_url" is a plain string, whereas chatToolImagesMessage has to wrap it in an object with a
// "url" key.
QJsonArray AiChatSession::buildResponsesToolOutputFromDispatch(const QJsonObject &result)
{
    QJsonArray out;
    for (const QJsonValue &v : contentOf(result)) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(kType).toString();
        if (type == QLatin1String("text"))
            out.append(textBlock(QStringLiteral("input_text"), item.value(kText).toString()));
        else if (type == QLatin1String("image"))
            out.append(QJsonObject{{kType, QStringLiteral("input_image")}, {QStringLiteral("image_url"), dataUrl(item)}});
    }
    if (out.isEmpty())
        out.append(textBlock(QStringLiteral("input_text"), QStringLiteral("(empty)")));
    return out;
}

// The Chat form carries a tool result as plain text, so images are merely counted here.
// chatToolImagesMessage builds the user message that holds them, and the note added below points
// the model to it, so the two belong together in one send.
QString AiChatSession::buildChatToolText(const QJsonObject &result)
{
    QStringList lines;
    int images = 0;
    for (const QJsonValue &v : contentOf(result)) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(kType).toString();
        if (type == QLatin1String("text"))
            lines << item.value(kText).toString();
        else if (type == QLatin1String("image"))
            ++images;
    }
    if (images > 0)
        lines << QStringLiteral("[%1 image(s) returned — attached in the next user message]").arg(images);
    QString text = lines.join(QLatin1Char('\n')).trimmed();
    // The prefix goes on after the trim and before the empty check: a failed result without text
    // is sent as "ERROR: ", not as "(empty)".
    if (result.value(QStringLiteral("isError")).toBool())
        text.prepend(QStringLiteral("ERROR: "));
    return text.isEmpty() ? QStringLiteral("(empty)") : text;
}

// Takes pairs of tool name and result and gathers the images of all of them into one user message,
// in pair order and then item order. A text part naming the tool precedes each image, since
// nothing else in the message ties it to its call. Two results with one and two images give six
// parts.
QJsonObject AiChatSession::chatToolImagesMessage(const QList<QPair<QString, QJsonObject>> &pairs)
{
    QJsonArray parts;
    for (const auto &pair : pairs) {
        for (const QJsonValue &v : contentOf(pair.second)) {
            const QJsonObject item = v.toObject();
            if (item.value(kType).toString() != QLatin1String("image"))
                continue;
            parts.append(textBlock(QStringLiteral("text"), QStringLiteral("Image returned by tool %1:").arg(pair.first)));
            parts.append(QJsonObject{{kType, QStringLiteral("image_url")},
                                     {QStringLiteral("image_url"), QJsonObject{{QStringLiteral("url"), dataUrl(item)}}}});
        }
    }
    // The empty object tells the caller that there is no image message to add.
    if (parts.isEmpty())
        return {};
    return QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {kContent, parts}};
}

// An image appears as its stated "mimeType" in brackets, such as "[image/png]"; its bytes are not
// examined as in mimeOf. Blank text becomes "ok", anything else goes through the clip with 4000.
QString AiChatSession::resultTextFromDispatch(const QJsonObject &result)
{
    QStringList lines;
    for (const QJsonValue &v : contentOf(result)) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(kType).toString();
        if (type == QLatin1String("text"))
            lines << item.value(kText).toString();
        else if (type == QLatin1String("image"))
            lines << QStringLiteral("[%1]").arg(item.value(QStringLiteral("mimeType")).toString());
    }
    const QString text = lines.join(QLatin1Char('\n')).trimmed();
    return text.isEmpty() ? QStringLiteral("ok") : AiTurnRecord::clip(text, 4000);
}

// Cuts twice: each text item to 120 characters on one line, so a long first item can't crowd out
// the next, then the joined line to 200.
QString AiChatSession::summarizeDispatchResult(const QJsonObject &result)
{
    QStringList parts;
    for (const QJsonValue &v : contentOf(result)) {
        const QJsonObject item = v.toObject();
        const QString type = item.value(kType).toString();
        if (type == QLatin1String("text"))
            parts << item.value(kText).toString().left(120).replace(QLatin1Char('\n'), QLatin1Char(' '));
        else if (type == QLatin1String("image"))
            parts << item.value(QStringLiteral("mimeType")).toString();
    }
    QString summary = parts.join(QStringLiteral(" · "));
    // Two texts of 120 characters and the three-character separator make 243, which is cut to 200
    // plus the ellipsis, so a summary has at most 201 characters.
    if (summary.size() > 200)
        summary = summary.left(200) + QStringLiteral("…");
    return summary.isEmpty() ? QStringLiteral("ok") : summary;
}

// Replaces the images that come first in `turns` and leaves the last `keep` in place; the turns
// are expected oldest first. Replaced images are text afterwards, so running it again on its own
// result with the same `keep` changes nothing.
QJsonArray AiChatSession::slimOldScreenshots(const QJsonArray &turns, int keep)
{
    // The flag tells where the object sits. Inside a tool result or an output, "image" and
    // "input_image" count; directly in a turn's content just "image_url" does, so an "image" block
    // placed there is neither counted nor replaced.
    const auto isImage = [](const QJsonObject &o, bool toolOrOutput) {
        const QString type = o.value(kType).toString();
        if (toolOrOutput)
            return type == QLatin1String("image") || type == QLatin1String("input_image");
        return type == QLatin1String("image_url");
    };
    // The images of a tool result's or an output's array, each counted, those `replace`
    // picks turned into the placeholder text; true when one was.
    const auto thinArray = [&](QJsonArray &items, const QString &textType, int &index,
                               const std::function<bool(int index)> &replace) {
        bool changed = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!isImage(items.at(i).toObject(), true))
                continue;
            // The test for an empty function comes first because the counting walk passes none,
            // and calling an empty std::function throws.
            if (replace && replace(index)) {
                items[i] = textBlock(textType, kOldShot);
                changed = true;
            }
            // The index advances for replaced images too, so both walks number the images alike.
            ++index;
        }
        return changed;
    };
    // One walk counts, the second replaces: `replace` sees every image in order.
    const auto walk = [&](QJsonArray *out, const std::function<bool(int index)> &replace) {
        int index = 0;
        for (qsizetype t = 0; t < turns.size(); ++t) {
            QJsonObject turn = turns.at(t).toObject();
            bool changed = false;
            if (turn.value(kContent).isArray()) {
                QJsonArray content = turn.value(kContent).toArray();
                for (qsizetype b = 0; b < content.size(); ++b) {
                    QJsonObject block = content.at(b).toObject();
                    if (isImage(block, false)) {
                        if (replace && replace(index)) {
                            content[b] = textBlock(QStringLiteral("text"), kOldShot);
                            changed = true;
                        }
                        ++index;
                    } else if (block.value(kType).toString() == QLatin1String("tool_result")
                               && block.value(kContent).isArray()) {
                        QJsonArray inner = block.value(kContent).toArray();
                        if (thinArray(inner, QStringLiteral("text"), index, replace)) {
                            // toObject() and toArray() return copies, so a change must be written
                            // back at every level: inner array to block, block to content, content
                            // to turn.
                            block.insert(kContent, inner);
                            content[b] = block;
                            changed = true;
                        }
                    }
                }
                if (changed)
                    turn.insert(kContent, content);
            }
            if (turn.value(QStringLiteral("output")).isArray()) {
                QJsonArray output = turn.value(QStringLiteral("output")).toArray();
                if (thinArray(output, QStringLiteral("input_text"), index, replace)) {
                    turn.insert(QStringLiteral("output"), output);
                    changed = true;
                }
            }
            if (out)
                out->append(changed ? QJsonValue(turn) : turns.at(t));
        }
        return index;
    };
    const int count = walk(nullptr, {});
    if (count <= keep)
        return turns;
    QJsonArray out;
    // With 5 images and `keep` 2 this is 3: images 0, 1 and 2 are replaced, 3 and 4 stay.
    const int replaceBelow = count - keep;
    walk(&out, [replaceBelow](int index) { return index < replaceBelow; });
    return out;
}

} // namespace vorpix
