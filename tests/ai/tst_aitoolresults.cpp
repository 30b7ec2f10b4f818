// How a tool's result reaches the model on each path, the texts a turn keeps of it,
// and the thinning of old screenshots.

#include "ai/aichatsession.h"

#include <QJsonDocument>
#include <QTest>

using namespace vorpix;

namespace {

using Pairs = QList<QPair<QString, QJsonObject>>;

// A real PNG header (and a JPEG one), so the media type can be told from the bytes.
const QString kPng = QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n0000IHDR").toBase64());
// The literal is split because a hex escape takes in each hex digit that follows: joined up, \xE0
// and 0000 would be read as one overlong escape. The zeros are digit characters, not null bytes,
// so QByteArray does not stop at them.
const QString kJpeg = QString::fromLatin1(QByteArray("\xFF\xD8\xFF\xE0" "0000JFIF").toBase64());

// The fixed keys are inserted after the copy of `extra`, so `extra` can add fields but can't
// replace type or text.
QJsonObject text(const QString &t, const QJsonObject &extra = {})
{
    QJsonObject o = extra;
    o.insert("type", "text");
    o.insert("text", t);
    return o;
}

// A null `mime` leaves the mimeType key out altogether, while an empty but non-null string would
// still insert it. Pass QString() to build an image without a type.
QJsonObject image(const QString &data, const QString &mime)
{
    QJsonObject o{{"type", "image"}, {"data", data}};
    if (!mime.isNull())
        o.insert("mimeType", mime);
    return o;
}

// isError is added only for a failure, so a success has no such key rather than a false one.
QJsonObject result(const QJsonArray &content, bool isError = false)
{
    QJsonObject r{{"content", content}};
    if (isError)
        r.insert("isError", true);
    return r;
}

// Malformed JSON or a top-level object comes back as an empty array without any error, so the
// literals must be well-formed arrays.
QJsonArray parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Gives "images left/placeholders" by counting substrings in the serialized turns, so the nesting
// depth of an image does not matter. The count is case-sensitive: "older" in the placeholder is
// not taken for an OLD image, and NEW is not counted.
QString imageCount(const QJsonArray &turns)
{
    const QByteArray all = QJsonDocument(turns).toJson(QJsonDocument::Compact);
    return QString::number(all.count("OLD")) + u'/' + QString::number(all.count("An older screenshot was left out"));
}

} // namespace

// The slots call static functions of AiChatSession on hand-built JSON and share no state, so their
// order does not matter.
class TestAiToolResults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyResult()
    {
        const QJsonObject empty = result({});
        QCOMPARE(AiChatSession::buildToolResultContentFromDispatch(empty), parse(R"J([{"type":"text","text":"(empty)"}])J"));
        QCOMPARE(AiChatSession::buildResponsesToolOutputFromDispatch(empty),
                 parse(R"J([{"type":"input_text","text":"(empty)"}])J"));
        QCOMPARE(AiChatSession::buildChatToolText(empty), QStringLiteral("(empty)"));
        // The error prefix alone makes up the text here; the "(empty)" filler is used only for a
        // successful result.
        QCOMPARE(AiChatSession::buildChatToolText(result({}, true)), QStringLiteral("ERROR: "));
        QCOMPARE(AiChatSession::resultTextFromDispatch(empty), QStringLiteral("ok"));
        QCOMPARE(AiChatSession::summarizeDispatchResult(empty), QStringLiteral("ok"));
        QVERIFY(AiChatSession::chatToolImagesMessage({{"t", empty}}).isEmpty());
    }

    void twoImagesAndAText()
    {
        // The second image has no MIME type and the text carries an extra key, so one result
        // covers both the clean-up and the type detection in each format.
        const QJsonObject r = result({text("window list", {{"annotations", QJsonObject{{"x", 1}}}}), image(kPng, "image/png"),
                                      image(kJpeg, QString())});
        // Anthropic: only type and text for a text item; a missing MIME type from the bytes.
        QCOMPARE(AiChatSession::buildToolResultContentFromDispatch(r),
                 parse(QStringLiteral(R"([{"type":"text","text":"window list"},
                     {"type":"image","source":{"type":"base64","media_type":"image/png","data":"%1"}},
                     {"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":"%2"}}])")
                           .arg(kPng, kJpeg)
                           .toUtf8()));
        QCOMPARE(AiChatSession::buildResponsesToolOutputFromDispatch(r),
                 parse(QStringLiteral(R"([{"type":"input_text","text":"window list"},
                     {"type":"input_image","image_url":"data:image/png;base64,%1"},
                     {"type":"input_image","image_url":"data:image/jpeg;base64,%2"}])")
                           .arg(kPng, kJpeg)
                           .toUtf8()));
        // This text holds no image data, only a count; the pictures travel in the message that
        // chatToolImagesMessage builds.
        QCOMPARE(AiChatSession::buildChatToolText(r),
                 QStringLiteral("window list\n[2 image(s) returned — attached in the next user message]"));
        QCOMPARE(AiChatSession::buildChatToolText(result({text("denied")}, true)), QStringLiteral("ERROR: denied"));
        // The caption is repeated before each image, and the pair named "other", which has only
        // text, adds nothing to the message.
        const QJsonObject message = AiChatSession::chatToolImagesMessage({{"screenshot", r}, {"other", result({text("x")})}});
        QCOMPARE(message, QJsonDocument::fromJson(QStringLiteral(R"({"role":"user","content":[
                     {"type":"text","text":"Image returned by tool screenshot:"},
                     {"type":"image_url","image_url":{"url":"data:image/png;base64,%1"}},
                     {"type":"text","text":"Image returned by tool screenshot:"},
                     {"type":"image_url","image_url":{"url":"data:image/jpeg;base64,%2"}}]})")
                                                       .arg(kPng, kJpeg)
                                                       .toUtf8())
                              .object());
        // The kept texts show the MIME type as it was given and do not work it out from the bytes,
        // so the second image becomes "[]" here and an empty last part in the summary.
        QCOMPARE(AiChatSession::resultTextFromDispatch(r), QStringLiteral("window list\n[image/png]\n[]"));
        QCOMPARE(AiChatSession::summarizeDispatchResult(r), QStringLiteral("window list · image/png · "));
    }

    void longTexts()
    {
        // 2000 + 1 + 2999 makes 5000 characters. The first 4000 are kept, newline included, and
        // the suffix reports the full length.
        const QString big = QString(2000, u'a') + u'\n' + QString(2999, u'b');
        const QJsonObject r = result({text(big)});
        QCOMPARE(AiChatSession::resultTextFromDispatch(r), big.left(4000) + QStringLiteral("…(共 5000 字)"));
        // Each item is cut on its own before joining: 130 characters become 120 with no ellipsis,
        // and the newline in the second item turns into a space.
        const QString summary = AiChatSession::summarizeDispatchResult(result({text(QString(130, u'x')), text("a\nb")}));
        QCOMPARE(summary, QString(120, u'x') + QStringLiteral(" · a b"));
        QJsonArray items;
        for (int i = 0; i < 5; ++i)
            items.append(text(QString(100, QChar(u'a' + i))));
        // Five items of 100 and four separators of 3 make 512 characters, so the whole summary is
        // cut to 200 plus the ellipsis, 201 in all.
        const QString cut = AiChatSession::summarizeDispatchResult(result(items));
        QCOMPARE(cut.size(), 201);
        QVERIFY(cut.endsWith(u'…'));
    }

    void slimOldScreenshots()
    {
        // Three tool rounds, one screenshot each, one per path's own place.
        const QJsonArray turns = parse(R"([
            {"role":"user","content":[{"type":"tool_result","tool_use_id":"a","content":[
                {"type":"text","text":"shot"},{"type":"image","source":{"data":"OLD"}}]}]},
            {"role":"user","content":[{"type":"text","text":"Image returned by tool x:"},
                {"type":"image_url","image_url":{"url":"OLD"}}]},
            {"type":"function_call_output","call_id":"c","output":[{"type":"input_image","image_url":"NEW"}]}])");
        // With a limit of 1 and three images, the first two are replaced, whichever format holds
        // them; hence "0/2".
        const QJsonArray slim = AiChatSession::slimOldScreenshots(turns, 1);
        QCOMPARE(imageCount(slim), QStringLiteral("0/2"));
        // Comparing whole objects also proves that the image's source key is gone, not just its
        // type changed.
        QCOMPARE(slim.at(0)["content"][0]["content"][1].toObject(),
                 text(QStringLiteral("[An older screenshot was left out to save context; take a new screenshot to see it "
                                     "again]")));
        // The id ties the result to its tool call, so thinning must replace only the image inside
        // it.
        QCOMPARE(slim.at(0)["content"][0]["tool_use_id"].toString(), QStringLiteral("a"));
        QCOMPARE(slim.at(1)["content"][0]["text"].toString(), QStringLiteral("Image returned by tool x:"));
        QCOMPARE(slim.at(2), turns.at(2)); // the newest stays
        // Placeholders must not count as images, or repeated thinning would keep altering the
        // turns.
        QCOMPARE(AiChatSession::slimOldScreenshots(slim, 1), slim); // a second pass changes nothing

        // In a responses output the placeholder is an input_text; one image is kept as is.
        const QJsonArray outputs = parse(R"([
            {"type":"function_call_output","call_id":"a","output":[{"type":"input_image","image_url":"OLD"}]},
            {"type":"function_call_output","call_id":"b","output":[{"type":"input_image","image_url":"NEW"}]}])");
        const QJsonArray slimOut = AiChatSession::slimOldScreenshots(outputs, 1);
        QCOMPARE(slimOut.at(0)["output"][0]["type"].toString(), QStringLiteral("input_text"));
        QCOMPARE(AiChatSession::slimOldScreenshots(QJsonArray{outputs.at(1)}, 1), QJsonArray{outputs.at(1)});
        // A string content holds no image.
        const QJsonArray strings = parse(R"([{"role":"tool","content":"image_url"}])");
        // The limit of 0 would replace any image found, and the string spells an image type's
        // name, so a plain text match would show up here.
        QCOMPARE(AiChatSession::slimOldScreenshots(strings, 0), strings);
    }

    void toolsUnsupported_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("unsupported");
        QTest::newRow("tools not supported") << "AI 请求失败 · 400 ... \"tools\" is not supported by this model" << true;
        QTest::newRow("function calling") << "function calling unsupported for this endpoint" << true;
        QTest::newRow("unknown parameter") << "Unknown parameter: 'tool_choice'" << true;
        QTest::newRow("vllm") << "auto tool choice requires --enable-auto-tool-choice" << true;
        // The last three rows each lack one condition: a message needs both a tool term as a word
        // of its own and a refusal.
        QTest::newRow("no tool word") << "model not supported" << false;
        QTest::newRow("tool word, no refusal") << "tool call failed: timeout" << false;
        QTest::newRow("word inside another") << "toolsmith is not supported" << false;
    }
    void toolsUnsupported()
    {
        // QFETCH finds a column by the variable's name and type, so both must match the addColumn
        // calls.
        QFETCH(QString, message);
        QFETCH(bool, unsupported);
        QCOMPARE(AiChatSession::looksLikeToolsUnsupported(message), unsupported);
    }
};

// A core application is enough because the images stay base64 strings; a test that used QPixmap
// would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestAiToolResults)
#include "tst_aitoolresults.moc"
