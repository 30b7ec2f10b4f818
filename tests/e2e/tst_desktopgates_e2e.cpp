// What is in front on the user's display, as the automation gates see it, end to end:
// the official SDK client drives `vorpix-mcp` against the real program on a private
// display with openbox. With no active window at all (`_NET_ACTIVE_WINDOW` None: the
// bare desktop) the desktop-driving tools work and only the desktop itself stays out
// of reach; with a password prompt in front (a window of the pinentry class) they are
// refused in this platform's words, while the tools of the program's own hidden
// desktop are not.

#include "mcpe2e.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <memory>

using namespace vorpix;
using test::textOf;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(test::scaledMs(10000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window manager's active window as another client reads it; 0 for None.
quint64 activeWindow()
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("# (0x[0-9a-f]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

QPoint pointer()
{
    QByteArray out;
    test::xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &out);
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("X=(\\d+)")).match(QString::fromLatin1(out));
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Y=(\\d+)")).match(QString::fromLatin1(out));
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

bool isError(const QJsonObject &r)
{
    return r.value(QStringLiteral("isError")).toBool();
}

// The background tools work whatever is in front on the user's display.
void backgroundWorks(test::McpDriver &mcp)
{
    QVERIFY2(textOf(mcp.call(QStringLiteral("background_start"))).startsWith(QStringLiteral("Background mode started")),
             "background_start");
    const QJsonObject launched = mcp.call(QStringLiteral("background_launch"), {{"path", "/usr/bin/xcalc"}});
    QVERIFY2(textOf(launched).startsWith(QStringLiteral("Started \"xcalc\" on the background desktop")), qPrintable(textOf(launched)));
    QCOMPARE(textOf(mcp.call(QStringLiteral("background_stop"))),
             QStringLiteral("Background mode stopped: the processes started on its desktop (with their "
                            "child processes) were ended and the desktop was closed."));
}

// The program with "always allow" on, as the user chose it, and yielding off (the
// test's own xdotool is not the user); the SDK client through the sidecar. False when
// either does not come up.
bool startWithAutomationAllowed(test::Program &vorpix, std::unique_ptr<test::McpDriver> *mcp)
{
    if (!test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "mcpYieldToUser=false\n"))
        return false;
    *mcp = std::make_unique<test::McpDriver>(vorpix.home.path(), vorpix.env);
    return (*mcp)->tools().contains(QStringLiteral("mouse_move"));
}

} // namespace

class TestDesktopGatesE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingInFrontIsTheBareDesktop()
    {
        test::Program vorpix;
        std::unique_ptr<test::McpDriver> client;
        QVERIFY2(startWithAutomationAllowed(vorpix, &client), vorpix.out.constData());
        test::McpDriver &mcp = *client;
        // The program sits in the tray: nothing on this display is active.
        QVERIFY2(QTest::qWaitFor([] { return activeWindow() == 0; }, test::scaledMs(10000)),
                 qPrintable(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})));

        const QJsonObject moved = mcp.call(QStringLiteral("mouse_move"), {{"x", 321}, {"y", 234}});
        QVERIFY2(!isError(moved), qPrintable(textOf(moved)));
        QCOMPARE(pointer(), QPoint(321, 234));
        backgroundWorks(mcp);
        if (QTest::currentTestFailed())
            return;

        // The desktop itself stays out of reach: a click on it is refused as before.
        const QJsonObject onDesktop = mcp.call(QStringLiteral("click"), {{"x", 400}, {"y", 300}});
        QVERIFY2(isError(onDesktop) && textOf(onDesktop).startsWith(QStringLiteral("Refused:")), qPrintable(textOf(onDesktop)));
        QCOMPARE(activeWindow(), quint64(0));

        // Not one call was refused for what had the focus.
        QList<test::AuditRow> rows;
        test::auditCountsOnce(test::mcpDataDir(vorpix) + QStringLiteral("/history.db"), mcp.calls, &rows);
        for (const test::AuditRow &row : std::as_const(rows))
            QVERIFY2(row.verdict != QLatin1String("denied") || row.tool == QLatin1String("click"), qPrintable(row.tool));
    }

    void aPasswordPromptInFrontIsRefused()
    {
        test::Program vorpix;
        std::unique_ptr<test::McpDriver> client;
        QVERIFY2(startWithAutomationAllowed(vorpix, &client), vorpix.out.constData());
        test::McpDriver &mcp = *client;
        // A terminal in the class of gpg's PIN prompt stands for it.
        QProcess prompt;
        prompt.start(QStringLiteral("xterm"), {QStringLiteral("-class"), QStringLiteral("Pinentry"), QStringLiteral("-title"),
                                               QStringLiteral("Enter PIN"), QStringLiteral("-e"), QStringLiteral("sleep"),
                                               QStringLiteral("600")});
        QVERIFY(prompt.waitForStarted(test::scaledMs(30000)));
        QByteArray ids;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                      QStringLiteral("Pinentry")},
                                     &ids)
                    && !ids.trimmed().isEmpty();
            },
            test::scaledMs(15000)));
        const QString promptWindow = QString::fromLatin1(ids.trimmed().split('\n').constFirst());
        QVERIFY(test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), promptWindow}));
        QVERIFY(QTest::qWaitFor([&] { return activeWindow() == promptWindow.toULongLong(); }, test::scaledMs(10000)));
        const QPoint before = pointer();

        const QJsonObject refused = mcp.call(QStringLiteral("mouse_move"), {{"x", 50}, {"y", 60}});
        QVERIFY(isError(refused));
        QVERIFY2(textOf(refused).startsWith(
                     QStringLiteral("Automation rejected: a sensitive window has the focus — sensitive window class Pinentry")),
                 qPrintable(textOf(refused)));
        for (const char *windowsOnly : {"UAC", "Start menu", "Notification Centre", "Windows"})
            QVERIFY2(!textOf(refused).contains(QLatin1String(windowsOnly)), qPrintable(textOf(refused)));
        QVERIFY(textOf(refused).contains(QStringLiteral("pinentry")));
        QCOMPARE(pointer(), before);

        // The hidden desktop is the program's own: the prompt on this display does not
        // stop it.
        backgroundWorks(mcp);
        prompt.kill();
        prompt.waitForFinished(test::scaledMs(5000));
    }

    // What the user copied is theirs: a history shot goes onto the clipboard only with
    // the grant to act on the desktop, as a text does. Another program owns the
    // clipboard; without the grant both calls are refused and its text stays.
    void theUsersClipboardNeedsTheGrant()
    {
        test::ProbeProcess owner({QStringLiteral("--caption"), QStringLiteral("Clipboard Owner"), QStringLiteral("--rect"),
                                  QStringLiteral("100,100,300,200")});
        QVERIFY(owner.waitReady());
        owner.send("clipboard set the user's own words");
        const QString ownText = QStringLiteral("clipboard text ") + QString::fromLatin1(QByteArray("the user's own words").toHex());
        const auto clipboardText = [&] {
            owner.clearLines();
            owner.send("clipboard");
            return owner.waitForLine(QStringLiteral("clipboard text")) ? owner.linesStartingWith(QStringLiteral("clipboard text")).value(0)
                                                                       : QString();
        };
        QVERIFY(QTest::qWaitFor([&] { return clipboardText() == ownText; }, test::scaledMs(5000)));

        test::Program vorpix; // a new installation: no grant
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("copy_shot_to_clipboard")));
        const QString taken = textOf(mcp.call(QStringLiteral("screenshot_fullscreen"), {}));
        const qint64 shot = QRegularExpression(QStringLiteral("shot id=(\\d+)")).match(taken).captured(1).toLongLong();
        QVERIFY2(shot > 0, qPrintable(taken));

        const QJsonObject copied = mcp.call(QStringLiteral("copy_shot_to_clipboard"), {{"id", shot}});
        QVERIFY(isError(copied));
        QVERIFY2(textOf(copied).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(textOf(copied)));
        const QJsonObject set = mcp.call(QStringLiteral("clipboard_set"), {{"text", "the AI's words"}});
        QVERIFY2(isError(set) && textOf(set).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(textOf(set)));
        QCOMPARE(clipboardText(), ownText);
        // The catalogue says so: neither is a harmless change of the program's own data.
        const QJsonArray catalogue =
            QJsonDocument::fromJson(test::readFile(test::mcpDataDir(vorpix) + QStringLiteral("/mcp-tools.json")))
                .object()
                .value(QStringLiteral("tools"))
                .toArray();
        for (const QJsonValue &t : catalogue) {
            const QJsonObject tool = t.toObject();
            if (tool.value(QStringLiteral("name")) == QLatin1String("copy_shot_to_clipboard"))
                QCOMPARE(tool.value(QStringLiteral("annotations")).toObject(),
                         (QJsonObject{{"readOnlyHint", false}, {"destructiveHint", true}}));
        }
    }

    // What the user made is theirs: a capture saved nowhere but in the history is not
    // deleted without the grant, and nothing is pinned over the user's desktop without
    // it; the AI's own shot goes as before. sqlite3 reads the user's row afterwards, and
    // its copy is there.
    void theUsersOnlyCopyAndTheirDesktopNeedTheGrant()
    {
        test::Program vorpix; // a new installation: no grant
        QVERIFY2(test::startForMcp(vorpix, "[capture]\nsaveAfter=false\nsaveAfterDefaultVersion=2\n"),
                 vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("delete_shot")));
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        // The user's capture, with F6 and a drag.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080), test::scaledMs(30000)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(300, 200), QPoint(500, 400)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&] { return test::historyRows(db) == 1; }, test::scaledMs(15000)), vorpix.out.constData());
        qint64 users = 0;
        QString copy;
        test::readHistory(db, QStringLiteral("SELECT id, filename FROM shots"), [&](const QSqlQuery &q) {
            users = q.value(0).toLongLong();
            copy = test::mcpDataDir(vorpix) + QStringLiteral("/thumbnails/") + q.value(1).toString();
        });
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(15000)));

        const QJsonObject deleted = mcp.call(QStringLiteral("delete_shot"), {{"id", users}});
        QVERIFY(isError(deleted));
        QVERIFY2(textOf(deleted).startsWith(QStringLiteral("Refused: delete_shot would remove shot id=%1, a capture of "
                                                           "the user's whose only copy is the one in Vorpix's history")
                                                .arg(users)),
                 qPrintable(textOf(deleted)));
        const QStringList before = test::visibleWindows(vorpix.process.processId());
        const QJsonObject pinned = mcp.call(QStringLiteral("pin_shot"), {{"id", users}});
        QVERIFY2(isError(pinned) && textOf(pinned).startsWith(QStringLiteral("Automation is not armed.")),
                 qPrintable(textOf(pinned)));
        // No window came for it (a notice of the capture may have gone meanwhile).
        QStringList came = test::visibleWindows(vorpix.process.processId());
        came.removeIf([&](const QString &id) { return before.contains(id); });
        QVERIFY2(came.isEmpty(), qPrintable(came.join(u' ')));

        // The AI's own shot goes with the delete switch alone.
        const QString taken = textOf(mcp.call(QStringLiteral("screenshot_region"), {{"x", 0}, {"y", 0}, {"w", 40}, {"h", 30}}));
        const qint64 own = QRegularExpression(QStringLiteral("shot id=(\\d+)")).match(taken).captured(1).toLongLong();
        QVERIFY2(own > 0, qPrintable(taken));
        QCOMPARE(textOf(mcp.call(QStringLiteral("delete_shot"), {{"id", own}})), QStringLiteral("Deleted shot id=%1").arg(own));

        QStringList left;
        test::readHistory(db, QStringLiteral("SELECT id FROM shots"), [&](const QSqlQuery &q) { left << q.value(0).toString(); });
        QCOMPARE(left, QStringList{QString::number(users)});
        QVERIFY(QFileInfo::exists(copy));
        QList<test::AuditRow> rows;
        test::auditCountsOnce(db, mcp.calls, &rows);
        QStringList verdicts;
        for (const test::AuditRow &row : std::as_const(rows))
            verdicts << row.tool + u' ' + row.verdict;
        QVERIFY2(verdicts.contains(QStringLiteral("delete_shot denied")) && verdicts.contains(QStringLiteral("pin_shot denied"))
                     && verdicts.contains(QStringLiteral("delete_shot auto")),
                 qPrintable(verdicts.join(u", ")));
    }

    // Pins an AI asks for pile up over the user's desktop, each one a window with its
    // picture: with the grant, ten a minute are made and the eleventh is refused with
    // the bound it met; no window is made for it.
    void pinsOfAnAiAreBounded()
    {
        test::Program vorpix;
        std::unique_ptr<test::McpDriver> client;
        QVERIFY2(startWithAutomationAllowed(vorpix, &client), vorpix.out.constData());
        test::McpDriver &mcp = *client;
        const QString taken = textOf(mcp.call(QStringLiteral("screenshot_region"), {{"x", 0}, {"y", 0}, {"w", 60}, {"h", 40}}));
        const qint64 shot = QRegularExpression(QStringLiteral("shot id=(\\d+)")).match(taken).captured(1).toLongLong();
        QVERIFY2(shot > 0, qPrintable(taken));
        // The program's windows of a pin's size (notices come and go beside them).
        const auto pins = [&] {
            int n = 0;
            for (const QString &id : test::visibleWindows(vorpix.process.processId()))
                n += test::windowGeometry(id).size() == QSize(60, 40) ? 1 : 0;
            return n;
        };
        QCOMPARE(pins(), 0);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(textOf(mcp.call(QStringLiteral("pin_shot"), {{"id", shot}})),
                     QStringLiteral("Pinned shot id=%1 (60x40) to desktop").arg(shot));
        QVERIFY2(QTest::qWaitFor([&] { return pins() == 10; }, test::scaledMs(10000)), qPrintable(QString::number(pins())));
        const QJsonObject eleventh = mcp.call(QStringLiteral("pin_shot"), {{"id", shot}});
        QVERIFY(isError(eleventh));
        QVERIFY2(textOf(eleventh).startsWith(QStringLiteral("Refused: pin_shot ran 10 times in the last minute")),
                 qPrintable(textOf(eleventh)));
        QCOMPARE(pins(), 10);
    }

    // An acting call is on record before it acts. With the history database taking no
    // row (another program holds its write lock, as sqlite3 does here; a full disk ends
    // the same way), "always allow" on: mouse_move and clipboard_set are refused with
    // the reason, the pointer and the clipboard stay as they were, and a read-only call
    // still answers. Once the database takes rows again, the same call runs and its
    // row is there.
    void actingCallsWaitForTheirAuditRow()
    {
        test::ProbeProcess owner({QStringLiteral("--caption"), QStringLiteral("Clipboard Owner"), QStringLiteral("--rect"),
                                  QStringLiteral("100,100,300,200")});
        QVERIFY(owner.waitReady());
        owner.send("clipboard set kept text");
        test::Program vorpix;
        std::unique_ptr<test::McpDriver> client;
        QVERIFY2(startWithAutomationAllowed(vorpix, &client), vorpix.out.constData());
        test::McpDriver &mcp = *client;
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        QVERIFY(test::xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("30")}));
        const QPoint before = pointer();

        QProcess holder;
        holder.start(QStringLiteral("sqlite3"), {db});
        QVERIFY(holder.waitForStarted(test::scaledMs(30000)));
        holder.write("PRAGMA busy_timeout = 10000;\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
        QVERIFY(QTest::qWaitFor(
            [&] {
                holder.waitForReadyRead(50);
                return holder.peek(4096).contains("held");
            },
            test::scaledMs(10000)));

        const QJsonObject moved = mcp.call(QStringLiteral("mouse_move"), {{"x", 321}, {"y", 234}});
        QVERIFY(isError(moved));
        QVERIFY2(textOf(moved).startsWith(QStringLiteral("Refused: Vorpix could not record this call in its audit "
                                                         "(database is locked)")),
                 qPrintable(textOf(moved)));
        QCOMPARE(pointer(), before);
        const QJsonObject set = mcp.call(QStringLiteral("clipboard_set"), {{"text", "unrecorded"}});
        QVERIFY2(isError(set) && textOf(set).startsWith(QStringLiteral("Refused: Vorpix could not record this call")),
                 qPrintable(textOf(set)));
        owner.clearLines();
        owner.send("clipboard");
        QVERIFY(owner.waitForLine(QStringLiteral("clipboard text")));
        QCOMPARE(owner.linesStartingWith(QStringLiteral("clipboard text")).value(0),
                 QStringLiteral("clipboard text ") + QString::fromLatin1(QByteArray("kept text").toHex()));
        const QJsonObject looked = mcp.call(QStringLiteral("cursor_position"), {});
        QVERIFY2(!isError(looked), qPrintable(textOf(looked)));
        QVERIFY2(vorpix.waitFor("refused: its audit row could not be written", test::scaledMs(5000)), vorpix.out.right(3000).constData());

        holder.write("ROLLBACK;\n.quit\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(test::scaledMs(10000)));
        const QJsonObject movedNow = mcp.call(QStringLiteral("mouse_move"), {{"x", 321}, {"y", 234}});
        QVERIFY2(!isError(movedNow), qPrintable(textOf(movedNow)));
        QCOMPARE(pointer(), QPoint(321, 234));
        QList<test::AuditRow> rows;
        test::auditCountsOnce(db, 1, &rows);
        QStringList recorded;
        for (const test::AuditRow &row : std::as_const(rows))
            recorded << row.tool + u' ' + row.verdict;
        QCOMPARE(recorded, QStringList{QStringLiteral("mouse_move auto")});
    }
};

QTEST_MAIN(TestDesktopGatesE2E)
#include "tst_desktopgates_e2e.moc"
