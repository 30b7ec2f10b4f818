// The MCP tool families driven end to end: the official SDK client starts the sidecar
// vorpix-mcp, which forwards to the running program on the private display. A probe
// window shows known colours; shots are taken with F6 as a person would.

#include "mcpe2e.h"

#include <algorithm>
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace vorpix;
using test::imageOf;
using test::textOf;

namespace {

struct Shot {
    qint64 id = 0;
    QString filename;
    QString ocrText;
};

// The shots taken on the desktop (AI images the program keeps are of another kind).
QList<Shot> shotsOf(const QString &db)
{
    QList<Shot> shots;
    test::readHistory(db, QStringLiteral("SELECT id, filename, ocr_text FROM shots WHERE category = 'screenshot' ORDER BY id"),
                      [&](const QSqlQuery &q) {
                          shots.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
                      });
    return shots;
}

} // namespace

class TestMcpToolsE2E : public QObject {
    Q_OBJECT

    // One F6 region capture of the probe's window; waits for its history row.
    void captureProbe(test::Program &vorpix, const QString &db, quint64 probeWindow, int rowsAfter,
                      QRect region = QRect(QPoint(350, 250), QPoint(550, 350)))
    {
        QVERIFY(test::xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(region.topLeft(), region.bottomRight()));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&] { return shotsOf(db).size() == rowsAfter; }, test::scaledMs(10000)), vorpix.out.constData());
        // The overlay is gone before the next capture starts.
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(10000)));
    }

private Q_SLOTS:
    void toolsThroughTheSidecar()
    {
        const QColor green(0x30, 0xa0, 0x50);
        const QColor red(0xc0, 0x30, 0x30);
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), green.name()});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);

        // The program and the sidecar find one data directory from HOME alone.
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        const QStringList tools = mcp.tools();
        for (const char *name : {"list_recent_shots", "search_shots", "screenshot_fullscreen", "compare_screenshots",
                                    "annotate_image"})
            QVERIFY2(tools.contains(name), qPrintable(tools.join(u' ')));

        // The screen as the client receives it: the probe's colour where its window is.
        const QJsonObject full = mcp.call(QStringLiteral("screenshot_fullscreen"));
        QVERIFY2(!full.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(full)));
        const QImage screen = imageOf(full);
        QCOMPARE(screen.size(), QSize(1920, 1080));
        QCOMPARE(screen.pixelColor(500, 350), green);
        const QImage region = imageOf(mcp.call(QStringLiteral("screenshot_region"),
                                               {{"x", 300}, {"y", 200}, {"w", 400}, {"h", 300}}));
        QCOMPARE(region.size(), QSize(400, 300));
        QCOMPARE(region.pixelColor(200, 150), green);

        // A small preview for a person watching: JPEG at the asked size, kept nowhere;
        // frames of one client fold into one audit row.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject preview = mcp.call(QStringLiteral("screen_preview"), {{"max_edge", 640}});
            QVERIFY2(textOf(preview).startsWith(QStringLiteral("Preview of screen 0 (")), qPrintable(textOf(preview)));
            const QImage small = imageOf(preview);
            QCOMPARE(small.size(), QSize(640, 360));
            const QColor c = small.pixelColor(500 / 3, 350 / 3);
            QVERIFY2(qAbs(c.red() - green.red()) < 24 && qAbs(c.green() - green.green()) < 24, qPrintable(c.name()));
        }

        // Two F6 shots of the probe, its colour changed in between.
        captureProbe(vorpix, db, probeWindow, 1);
        if (QTest::currentTestFailed())
            return;
        probe.send("colour " + red.name().toLatin1());
        QVERIFY(QTest::qWaitFor([&] {
            return imageOf(mcp.call(QStringLiteral("screenshot_region"), {{"x", 500}, {"y", 350}, {"w", 1}, {"h", 1}}))
                       .pixelColor(0, 0)
                == red;
        }, test::scaledMs(5000)));
        captureProbe(vorpix, db, probeWindow, 2);
        if (QTest::currentTestFailed())
            return;
        const QList<Shot> shots = shotsOf(db);
        QCOMPARE(shots.size(), 2);

        // Found by a word of its file name (its time of day), and only that one.
        const QString word =
            QRegularExpression(QStringLiteral("_(\\d{6}_\\d{3})\\.")).match(shots.first().filename).captured(1);
        QVERIFY2(!word.isEmpty(), qPrintable(shots.first().filename));
        const QString found = textOf(mcp.call(QStringLiteral("search_shots"), {{"keyword", word}}));
        QVERIFY2(found.startsWith(QStringLiteral("1 hits for \"%1\":\n  id=%2 · ").arg(word).arg(shots.first().id)),
                 qPrintable(found));
        const QString recent = textOf(mcp.call(QStringLiteral("list_recent_shots")));
        for (const Shot &s : shots)
            QVERIFY2(recent.contains(QStringLiteral("  id=%1 · ").arg(s.id)), qPrintable(recent));

        // The change between them, and where it is.
        const QString verdict = textOf(mcp.call(QStringLiteral("compare_screenshots"),
                                                {{"before_id", shots[0].id}, {"after_id", shots[1].id}}));
        QVERIFY2(verdict.contains(QStringLiteral("CHANGED: 100.00% of pixels differ")), qPrintable(verdict));
        QVERIFY(textOf(mcp.call(QStringLiteral("compare_screenshots"), {{"before_id", shots[0].id}, {"after_id", shots[0].id}}))
                    .contains(QStringLiteral("IDENTICAL")));

        // Marks drawn on the first shot come back in the image.
        const QJsonObject marked = mcp.call(
            QStringLiteral("annotate_image"),
            {{"id", shots[0].id},
             {"annotations", QJsonArray{QJsonObject{{"type", "rect"}, {"x", 20}, {"y", 20}, {"w", 100}, {"h", 50},
                                                    {"color", "#0000ff"}, {"thickness", 4}}}}});
        QVERIFY2(textOf(marked).startsWith(QStringLiteral("Annotated shot id=%1 · 1 rect").arg(shots[0].id)),
                 qPrintable(textOf(marked)));
        const QImage drawn = imageOf(marked);
        QCOMPARE(drawn.size(), QSize(201, 101));
        QCOMPARE(drawn.pixelColor(70, 20), QColor(Qt::blue));
        QCOMPARE(drawn.pixelColor(70, 45), green);

        // A request of the tool's largest kind, 500 thick arrows reaching a million pixels
        // out, is answered (it froze the program for minutes), and what lies on the
        // image is drawn: every arrow ends at the image's centre.
        QJsonArray far;
        for (int i = 0; i < 500; ++i) {
            const int sx = (i % 2 ? 1 : -1) * 1000000, sy = (i % 3 ? 1 : -1) * 1000000;
            far.append(QJsonObject{{"type", "arrow"}, {"x", sx}, {"y", sy}, {"w", std::clamp(100 - sx, -1000000, 1000000)},
                                   {"h", std::clamp(50 - sy, -1000000, 1000000)}, {"thickness", 64}, {"color", "#0000ff"}});
        }
        const QJsonObject farMarked = mcp.call(QStringLiteral("annotate_image"), {{"id", shots[0].id}, {"annotations", far}});
        QVERIFY2(textOf(farMarked).startsWith(QStringLiteral("Annotated shot id=%1 · 0 rect / 0 ellipse / 500 arrow")
                                                  .arg(shots[0].id)),
                 qPrintable(textOf(farMarked)));

        // Copied to the clipboard: another program finds the first shot's colour there
        // (the second shot, taken last, was the one on it).
        QCOMPARE(textOf(mcp.call(QStringLiteral("copy_shot_to_clipboard"), {{"id", shots[0].id}})),
                 QStringLiteral("Copied shot id=%1 (201x101) to clipboard").arg(shots[0].id));
        QVERIFY(QTest::qWaitFor([&] {
            probe.clearLines();
            probe.send("clipboard png");
            if (!probe.waitForLine(QStringLiteral("clipboard png ")))
                return false;
            const QString line = probe.linesStartingWith(QStringLiteral("clipboard png ")).value(0);
            return QImage::fromData(QByteArray::fromBase64(line.mid(14).toLatin1())).pixelColor(100, 50) == green;
        }, test::scaledMs(5000)));
        // A pin of the first shot in the running program: its green shows on the screen
        // again, most of its 201 × 101 pixels (the probe shows red by now).
        QCOMPARE(textOf(mcp.call(QStringLiteral("pin_shot"), {{"id", shots[0].id}})),
                 QStringLiteral("Pinned shot id=%1 (201x101) to desktop").arg(shots[0].id));
        QVERIFY2(!test::findColour(green, 15000).isNull(), "no pin of the green shot on the screen");

        // A typing tool's text is kept out of the audit (a text over type_text's 1000
        // characters is refused with nothing typed, and still audited).
        const QString secret = QStringLiteral("hunter2 秘密") + QString(1000, u'.');
        QVERIFY(mcp.call(QStringLiteral("type_text"), {{"text", secret}}).value(QStringLiteral("isError")).toBool());

        // One audit row per call (the two previews share one).
        QList<test::AuditRow> audit;
        const QHash<QString, int> rows = test::auditCountsOnce(db, mcp.calls - 1, &audit);
        QCOMPARE(audit.size(), mcp.calls - 1);
        for (const test::AuditRow &row : std::as_const(audit))
            QVERIFY2(!row.params.contains(QStringLiteral("hunter2")) && !row.params.contains(QStringLiteral("秘密")),
                     qPrintable(row.params));
        QCOMPARE(audit.last().tool, QStringLiteral("type_text"));
        QCOMPARE(audit.last().params, QStringLiteral("{\"text\":\"%1 字\"}").arg(secret.size()));
        QCOMPARE(rows.value(QStringLiteral("screenshot_fullscreen")), 1);
        QCOMPARE(rows.value(QStringLiteral("search_shots")), 1);
        QCOMPARE(rows.value(QStringLiteral("compare_screenshots")), 2);
        QCOMPARE(rows.value(QStringLiteral("annotate_image")), 2);
        QCOMPARE(rows.value(QStringLiteral("pin_shot")), 1);
        QCOMPARE(rows.value(QStringLiteral("screen_preview")), 1);
        QCOMPARE(rows.value(QStringLiteral("type_text")), 1);
    }

    // With text recognition after each capture turned on, an F6 shot of Chinese text is
    // found by a word of that text.
    void searchFindsRecognisedChineseText()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,600,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#ffffff"), QStringLiteral("--text"),
                                  QStringLiteral("截图工具")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "[capture]\nafterOcr=true\n[ocr]\nengine=local\nautoCopy=false\n"),
                 vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("search_shots")));

        captureProbe(vorpix, db, probeWindow, 1, QRect(QPoint(420, 290), QPoint(780, 410)));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(QTest::qWaitFor([&] { return !shotsOf(db).value(0).ocrText.isEmpty(); }, test::scaledMs(60000)),
                 vorpix.out.right(4000).constData());
        const Shot shot = shotsOf(db).value(0);
        QVERIFY2(shot.ocrText.contains(QStringLiteral("截图工具")), qPrintable(shot.ocrText));
        // Nothing of the file name holds the word: the hit comes from the recognised text.
        QVERIFY(!shot.filename.contains(QStringLiteral("工具")));

        const QString found = textOf(mcp.call(QStringLiteral("search_shots"), {{"keyword", "工具"}}));
        QVERIFY2(found.startsWith(QStringLiteral("1 hits for \"工具\":\n  id=%1 · ").arg(shot.id)), qPrintable(found));
        QVERIFY2(textOf(mcp.call(QStringLiteral("search_shots"), {{"keyword", "录屏"}})).startsWith(QStringLiteral("0 hits")),
                 "a word the shot does not hold finds nothing");
    }

    // One client waits up to 30 s for an element that never comes. Another client's
    // call meanwhile is told the program is busy, while that wait still runs, instead
    // of hanging until it ends; the kill switch pressed on the keyboard ends the wait
    // at once: its client hears that the user stopped it, not that it timed out.
    void killSwitchEndsAWaitAndOthersHearBusy()
    {
        const QString caption = QStringLiteral("等待目标-9c");
        test::ProbeProcess probe({QStringLiteral("--caption"), caption, QStringLiteral("--rect"),
                                  QStringLiteral("300,200,400,300")});
        QVERIFY(probe.waitReady());
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver waiting(vorpix.home.path(), vorpix.env);
        test::McpDriver other(vorpix.home.path(), vorpix.env);
        QVERIFY(waiting.tools().contains(QStringLiteral("wait_for_element")));
        QVERIFY(other.tools().contains(QStringLiteral("cursor_position")));

        waiting.send(QStringLiteral("wait_for_element"),
                     {{"title_contains", caption}, {"text", "永不出现的按钮"}, {"timeout_ms", 30000}});
        // Until the wait has begun, the other call runs at once; from then on it is told
        // the program is busy, each time before the wait has ended.
        QString answer;
        while (!answer.startsWith(QStringLiteral("Busy:"))) {
            QVERIFY2(!waiting.hasResult(), "the wait ended before another client heard that the program is busy");
            answer = textOf(other.call(QStringLiteral("cursor_position")));
            QVERIFY2(answer.startsWith(QStringLiteral("Busy:")) || answer.startsWith(QStringLiteral("Cursor at")),
                     qPrintable(answer));
        }
        QVERIFY2(!waiting.hasResult(), qPrintable(answer));

        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        const QJsonObject stopped = waiting.receive();
        QVERIFY2(textOf(stopped).startsWith(QStringLiteral("Refused: the user pressed the kill switch (Ctrl+Alt+Esc)")),
                 qPrintable(textOf(stopped)));
        QVERIFY2(vorpix.waitFor("Kill switch pressed", test::scaledMs(10000)), vorpix.out.right(2000).constData());
        // The program serves calls again.
        QVERIFY2(textOf(other.call(QStringLiteral("cursor_position"))).startsWith(QStringLiteral("Cursor at")),
                 "served after the stop");
        QList<test::AuditRow> rows;
        test::auditCountsOnce(db, waiting.calls + other.calls, &rows);
        const auto wait = std::find_if(rows.cbegin(), rows.cend(),
                                       [](const test::AuditRow &r) { return r.tool == QLatin1String("wait_for_element"); });
        QVERIFY(wait != rows.cend());
        QCOMPARE(wait->verdict, QStringLiteral("denied"));
    }

    // With "允许 AI 截屏" off, no tool hands the client a picture or a text of what the
    // screen shows or showed: not the live screen, not a window's title or controls,
    // not a stored shot, its recognised text or a search through it. Each call is
    // refused with nothing of the screen in it; the user's own F6 shot is still taken.
    // What a client got wrong in its arguments reaches it through the official SDK
    // client before anything else is looked at: a required argument missing, a value
    // that is no whole number, a word for a coordinate of a click the user has not
    // armed. Each call is audited as an error, and the gates still stand behind.
    void argumentsAreNamedBeforeAnythingRuns()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAutomationAlwaysAllow=false\n"), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("search_shots")));
        // A shot in the history for annotate_image to draw on.
        const QString taken = textOf(mcp.call(QStringLiteral("screenshot_fullscreen"), {}));
        const qint64 shot = QRegularExpression(QStringLiteral("shot id=(\\d+)")).match(taken).captured(1).toLongLong();
        QVERIFY2(shot > 0, qPrintable(taken));
        const int shotsBefore = test::historyRows(db);
        const auto annotate = [shot](const QJsonValue &annotations) {
            return QJsonObject{{"id", shot}, {"annotations", annotations}};
        };
        const auto rect = [](const QJsonObject &members) {
            QJsonObject item{{"type", "rect"}, {"x", 10}, {"y", 10}, {"w", 40}, {"h", 30}};
            for (auto it = members.begin(); it != members.end(); ++it)
                item.insert(it.key(), it.value());
            return item;
        };
        const struct {
            const char *tool;
            QJsonObject args;
            QString text;
        } calls[] = {
            {"search_shots", {}, QStringLiteral("the required argument 'keyword' is missing")},
            {"list_recent_shots", {{"count", 1.5}}, QStringLiteral("'count' must be a whole number, not 1.5")},
            {"list_recent_shots", {{"count", " 12 "}}, QStringLiteral("'count' must be a whole number, not the string \" 12 \"")},
            {"list_recent_shots", {{"count", "1e3"}}, QStringLiteral("'count' must be a whole number, not the string \"1e3\"")},
            {"click", {{"x", "left"}, {"y", 5}}, QStringLiteral("'x' must be a whole number, not the string \"left\"")},
            // Inside the list of annotations as at the top.
            {"annotate_image", annotate(QJsonArray{rect({}), rect({}), rect({{"x", 10.5}})}),
             QStringLiteral("'annotations[2].x' must be a whole number, not 10.5")},
            {"annotate_image", annotate(QJsonArray{rect({{"y", "1e3"}})}),
             QStringLiteral("'annotations[0].y' must be a whole number, not the string \"1e3\"")},
            {"annotate_image", annotate(QJsonArray{rect({{"h", 1e308}})}),
             QStringLiteral("'annotations[0].h' must be a whole number, not 1e+308 (whole numbers here lie between "
                            "-9007199254740991 and 9007199254740991)")},
            {"annotate_image", annotate(QJsonArray{rect({}), rect({{"x", "abc"}})}),
             QStringLiteral("'annotations[1].x' must be a whole number, not the string \"abc\"")},
            {"annotate_image",
             annotate(QJsonArray{QJsonObject{{"type", "text"}, {"text", "hi"}, {"x", 5}, {"y", 5}, {"fontPx", "1e3"}}}),
             QStringLiteral("'annotations[0].fontPx' must be a whole number, not the string \"1e3\"")},
            {"annotate_image", annotate("[]"), QStringLiteral("'annotations' must be a list, not a string")},
            // Numbers past what the tool uses and words it does not know: each refused
            // with its path, where it drew a rectangle at (0,0), saved a shot for a mark
            // of nothing, or drew nothing at all and said it had.
            {"annotate_image", annotate(QJsonArray{rect({{"x", 3000000000.0}})}),
             QStringLiteral("'annotations[0].x' must lie between -2147483648 and 2147483647, not 3000000000")},
            {"annotate_image", annotate(QJsonArray{rect({{"w", 9007199254740991.0}})}),
             QStringLiteral("'annotations[0].w' must lie between -2147483648 and 2147483647, not 9007199254740991")},
            {"annotate_image", annotate(QJsonArray{rect({}), rect({{"type", "circle"}})}),
             QStringLiteral("'annotations[1].type' must be one of 'rect', 'ellipse', 'arrow', 'line', 'highlight', "
                            "'text', not the string \"circle\"")},
            {"list_recent_shots", {{"count", 3000000000.0}},
             QStringLiteral("'count' must lie between -2147483648 and 2147483647, not 3000000000")},
            {"click", {{"x", 5}, {"y", 5}, {"button", "centre"}},
             QStringLiteral("'button' must be one of 'left', 'right', 'middle', not the string \"centre\"")},
        };
        for (const auto &c : calls) {
            const QJsonObject result = mcp.call(QLatin1String(c.tool), c.args);
            QVERIFY2(result.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(result)));
            QVERIFY2(textOf(result).startsWith(QStringLiteral("Refused: invalid arguments for %1 — %2. Nothing was done.")
                                                   .arg(QLatin1String(c.tool), c.text)),
                     qPrintable(textOf(result)));
        }
        // Marks that are all of a kind the tool draws, but none of them where the shot
        // is, or of nothing: refused, nothing kept.
        const struct {
            QJsonArray annotations;
            QString text;
        } nothingDrawn[] = {
            {QJsonArray(), QStringLiteral("Nothing drawn: 'annotations' is empty — there is nothing to draw")},
            {QJsonArray{rect({{"x", 900000}, {"y", 900000}})},
             QStringLiteral("Nothing drawn: none of the 1 annotations lies on shot id=%1").arg(shot)},
            {QJsonArray{rect({{"w", 0}})},
             QStringLiteral("Nothing drawn: 'annotations[0]' is a rect of 0 × 30: its 'w' and 'h' must each be at least 1")},
            {QJsonArray{QJsonObject{{"type", "text"}, {"x", 5}, {"y", 5}}},
             QStringLiteral("Nothing drawn: 'annotations[0]' is a text without its 'text'")},
            {QJsonArray{rect({{"color", "not-a-colour"}})},
             QStringLiteral("Nothing drawn: 'annotations[0].color' must be a colour such as '#FF3B30' or 'red'")},
        };
        for (const auto &c : nothingDrawn) {
            const QJsonObject result = mcp.call(QStringLiteral("annotate_image"), annotate(c.annotations));
            QVERIFY2(result.value(QStringLiteral("isError")).toBool() && textOf(result).startsWith(c.text),
                     qPrintable(textOf(result)));
            QVERIFY(imageOf(result).isNull());
        }
        QList<test::AuditRow> rows;
        const int refusedCalls = int(std::size(calls) + std::size(nothingDrawn));
        test::auditCountsOnce(db, refusedCalls + 1, &rows);
        QCOMPARE(rows.size(), qsizetype(refusedCalls) + 1);
        for (const test::AuditRow &row : std::as_const(rows))
            QVERIFY2(row.verdict == (row.tool == QLatin1String("screenshot_fullscreen") ? QStringLiteral("auto")
                                                                                         : QStringLiteral("error")),
                     qPrintable(row.tool + QStringLiteral(": ") + row.verdict + QStringLiteral(" · ") + row.params));
        // Nothing was drawn nor kept; a good list of annotations is.
        QCOMPARE(test::historyRows(db), shotsBefore);
        const QJsonObject drawn = mcp.call(QStringLiteral("annotate_image"), annotate(QJsonArray{rect({{"x", "12"}})}));
        QVERIFY2(!drawn.value(QStringLiteral("isError")).toBool() && textOf(drawn).contains(QStringLiteral("1 rect")),
                 qPrintable(textOf(drawn)));
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db) == shotsBefore + 1; }, test::scaledMs(10000)));
        // With good arguments the same click meets the grant it lacks.
        const QJsonObject click = mcp.call(QStringLiteral("click"), {{"x", 5}, {"y", 5}});
        QVERIFY2(textOf(click).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(textOf(click)));
    }

    // Every number of every tool the client lists, one past what its tool reads and far
    // past it, at the top and inside lists: the official client hears the argument's
    // path and the range, nothing is kept, and every call is audited as refused. (An id
    // or a window handle is read as far as a JSON whole number goes.)
    void everyNumberPastWhatItsToolReadsIsRefused()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const int shotsBefore = test::historyRows(db);
        struct Number {
            QString tool, path;
        };
        QList<Number> numbers;
        std::function<void(const QString &, const QString &, const QJsonObject &)> collect =
            [&](const QString &tool, const QString &path, const QJsonObject &property) {
                const QString type = property.value(QStringLiteral("type")).toString();
                const QString name = path.section(u'.', -1).remove(QStringLiteral("[0]"));
                if (type == QLatin1String("integer") && name != QLatin1String("id") && name != QLatin1String("hwnd")
                    && !name.endsWith(QLatin1String("_id")))
                    numbers.append({tool, path});
                if (type == QLatin1String("array"))
                    collect(tool, path + QStringLiteral("[0]"), property.value(QStringLiteral("items")).toObject());
                const QJsonObject members = property.value(QStringLiteral("properties")).toObject();
                for (auto it = members.begin(); it != members.end(); ++it)
                    collect(tool, path.isEmpty() ? it.key() : path + u'.' + it.key(), it.value().toObject());
            };
        for (const QJsonValue &t : QJsonDocument::fromJson(test::readFile(test::mcpDataDir(vorpix) + QStringLiteral("/mcp-tools.json")))
                                       .object()
                                       .value(QStringLiteral("tools"))
                                       .toArray())
            collect(t.toObject().value(QStringLiteral("name")).toString(), QString(),
                    t.toObject().value(QStringLiteral("inputSchema")).toObject());
        QVERIFY2(numbers.size() > 40, qPrintable(QString::number(numbers.size())));
        // The value at `path` ("annotations[0].x"), the rest of the call left out.
        std::function<QJsonValue(const QString &, const QJsonValue &)> at = [&](const QString &path, const QJsonValue &value) {
            if (path.isEmpty())
                return value;
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Za-z_]+)(\\[0\\])?\\.?(.*)$")).match(path);
            const QJsonValue inner = at(m.captured(3), value);
            return QJsonValue(QJsonObject{{m.captured(1), m.captured(2).isEmpty() ? inner : QJsonValue(QJsonArray{inner})}});
        };
        int calls = 0, previews = 0;
        for (const Number &n : std::as_const(numbers)) {
            for (const qint64 value : {qint64(2147483648LL), qint64(-2147483649LL), qint64(3000000000LL),
                                       -qint64(9007199254740991LL)}) {
                const QJsonObject result = mcp.call(n.tool, at(n.path, double(value)).toObject());
                ++(n.tool == QLatin1String("screen_preview") ? previews : calls);
                QVERIFY2(result.value(QStringLiteral("isError")).toBool()
                             && textOf(result).contains(QStringLiteral("'%1' must lie between -2147483648 and 2147483647, "
                                                                       "not %2")
                                                            .arg(n.path)
                                                            .arg(value)),
                         qPrintable(n.tool + QStringLiteral(": ") + textOf(result)));
            }
        }
        // One row a call; a caller's previews share one.
        const int total = calls + (previews > 0 ? 1 : 0);
        QList<test::AuditRow> rows;
        test::auditCountsOnce(db, total, &rows);
        QCOMPARE(rows.size(), total);
        for (const test::AuditRow &row : std::as_const(rows))
            QCOMPARE(row.verdict, QStringLiteral("error"));
        QCOMPARE(test::historyRows(db), shotsBefore);
    }

    void screenshotSwitchOffHandsOverNothingOfTheScreen()
    {
        const QString caption = QStringLiteral("机密报表-7b1");
        test::ProbeProcess probe({QStringLiteral("--caption"), caption, QStringLiteral("--rect"),
                                  QStringLiteral("300,200,600,300"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                  QStringLiteral("#ffffff"), QStringLiteral("--text"), QStringLiteral("截图工具")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAllowScreenshot=false\n[capture]\nafterOcr=true\n"
                                           "[ocr]\nengine=local\nautoCopy=false\n"),
                 vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("get_shot")));

        captureProbe(vorpix, db, probeWindow, 1, QRect(QPoint(420, 290), QPoint(780, 410)));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(QTest::qWaitFor([&] { return shotsOf(db).value(0).ocrText.contains(QStringLiteral("截图工具")); }, test::scaledMs(60000)),
                 vorpix.out.right(4000).constData());
        const qint64 id = shotsOf(db).value(0).id;

        const QJsonObject inWindow{{"title_contains", caption}};
        const QString secrets[] = {caption, QStringLiteral("截图工具"), QStringLiteral("工具\"")};
        const struct {
            const char *tool;
            QJsonObject args;
        } calls[] = {
            {"screenshot_fullscreen", {}},
            {"screenshot_region", {{"x", 300}, {"y", 200}, {"w", 600}, {"h", 300}}},
            {"screenshot_window", inWindow},
            {"screen_preview", {}},
            {"get_shot", {{"id", id}}},
            {"annotate_image",
             {{"id", id}, {"annotations", QJsonArray{QJsonObject{{"type", "rect"}, {"x", 1}, {"y", 1}, {"w", 5}, {"h", 5}}}}}},
            {"compare_screenshots", {{"before_id", id}, {"after_id", id}}},
            {"get_shot_ocr_text", {{"id", id}}},
            {"search_shots", {{"keyword", "工具"}}},
            {"list_visible_windows", {}},
            {"wait_for_element", {{"title_contains", caption}, {"text", "截图"}, {"timeout_ms", 200}}},
            {"diagnose_coordinates", inWindow},
            {"read_window_text", inWindow},
            {"list_ui_elements", inWindow},
            {"element_from_point", {{"x", 500}, {"y", 350}}},
            {"find_ocr_text", {{"text", "截图"}}},
        };
        // Every tool that answers anything but the refusal is named.
        QStringList answered;
        for (const auto &c : calls) {
            const QJsonObject result = mcp.call(QLatin1String(c.tool), c.args);
            const QString text = textOf(result);
            const bool leaks = std::any_of(std::begin(secrets), std::end(secrets),
                                           [&](const QString &secret) { return text.contains(secret); });
            if (!result.value(QStringLiteral("isError")).toBool() || !imageOf(result).isNull() || leaks
                || !text.contains(QStringLiteral("允许 AI 截屏")))
                answered.append(QLatin1String(c.tool) + QStringLiteral(": ") + text.left(200));
        }
        QVERIFY2(answered.isEmpty(), qPrintable(answered.join(u'\n')));
        // What the history holds beside the pictures stays listed: ids, times and sizes.
        QVERIFY2(textOf(mcp.call(QStringLiteral("list_recent_shots"))).contains(QStringLiteral("id=%1 · ").arg(id)),
                 "the shot is listed");
        QVERIFY(QTest::qWaitFor([&] { return test::auditRows(db).size() == mcp.calls; }, test::scaledMs(5000)));
        for (const test::AuditRow &row : test::auditRows(db))
            QVERIFY2(row.tool == QLatin1String("list_recent_shots") || row.verdict == QLatin1String("denied"),
                     qPrintable(row.tool + u' ' + row.verdict));
    }
};

QTEST_MAIN(TestMcpToolsE2E)
#include "tst_mcptools_e2e.moc"
