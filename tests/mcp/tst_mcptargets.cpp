// Which window and point a tool acts on, and the guard against the caller's own window.

#include "desktop/a11y.h"
#include "mcp/actiondescription.h"
#include "mcp/hostguard.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"
#include "mcptesting.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace vorpix;
using namespace vorpix::mcptools;

// The tests share one fake desktop, set up in `initTestCase()`: window 100 on top and active,
// owned by the test process; window 200 owned by another program; below them the windows 300 to
// 304, whose titles serve the near-miss rows. Changing a title, a position or the order in which
// windows are added changes the expected values further down.
class TestMcpTargets : public QObject {
    Q_OBJECT

    QProcess m_other; // a program outside the test's own launching chain

    // Text that does not parse gives an empty object, so a typing error in a row's JSON behaves
    // like a call without arguments.
    static QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

private Q_SLOTS:
    void initTestCase()
    {
        // A real process provides a pid that exists. Being a child of the test and not an
        // ancestor, it cannot turn up among the programs that launched the test.
        m_other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(m_other.waitForStarted(test::scaledMs(30000)));
        // Below the two windows the tests act on: the near misses of a title search.
        const auto otherPid = quint32(m_other.processId());
        test::addAppWindow(300, QStringLiteral("Quarterly report 2026 — final version for the board meeting - Sheets"),
                           otherPid, QRect(0, 0, 400, 300));
        // Handles 301 to 304. The one added later lies higher, so a walk from the top meets Draft
        // 4 first.
        for (int i = 1; i <= 4; ++i)
            test::addAppWindow(300 + i, QStringLiteral("Draft %1").arg(i), otherPid, QRect(0, 0, 400, 300));
        // Its corner at (500, 400) is what `pointsFollowTheirOrigin()` adds to a point relative to
        // window 200.
        test::addAppWindow(200, QStringLiteral("Other Program"), quint32(m_other.processId()), QRect(500, 400, 300, 200));
        // Owned by the test process itself, which makes it the caller's own window in
        // `theCallersOwnWindowIsRefused()`.
        test::addAppWindow(100, QStringLiteral("notes.txt - Editor"), quint32(::getpid()), QRect(100, 50, 800, 600));
        // The origin `active_window` resolves against this handle, that is, against the corner
        // (100, 50).
        platform::fake::windows().active = 100;
    }

    void cleanupTestCase()
    {
        // The sleep may have most of its minute left. Waiting after the kill matters because a
        // QProcess destroyed while its program runs prints a warning.
        m_other.kill();
        m_other.waitForFinished(test::scaledMs(30000));
    }

    void targetWindows_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("hwnd");
        QTest::addColumn<QString>("text"); // the note on success, the error otherwise
        // The title would match window 100, so getting 200 shows that a live handle settles the
        // matter.
        QTest::newRow("live hwnd wins over title") << QByteArray(R"({"hwnd":200,"title_contains":"editor"})") << true
                                                   << quint64(200) << QString();
        // Clients may send the handle as a JSON string; it is read as a number.
        QTest::newRow("hwnd as digits") << QByteArray(R"({"hwnd":"100"})") << true << quint64(100) << QString();
        // The blanks around the title are trimmed and case is ignored, so `  EDITOR ` finds
        // `notes.txt - Editor`.
        QTest::newRow("title anywhere, any case") << QByteArray(R"({"title_contains":"  EDITOR "})") << true
                                                  << quint64(100) << QString();
        // No window has the handle 999, so the title decides. The call succeeds, and the note
        // tells the client which handle to use from then on.
        QTest::newRow("stale recovered")
            << QByteArray(R"({"hwnd":999,"title_contains":"editor"})") << true << quint64(100)
            << QStringLiteral("\n\nNOTE — stale handle recovered: hwnd 999 no longer exists (the window was closed or "
                              "recreated, e.g. by a hot reload), so the target was re-resolved by title to hwnd 100. "
                              "USE 100 FROM NOW ON; the old handle will keep failing.");
        QTest::newRow("stale, no title")
            << QByteArray(R"({"hwnd":999})") << false << quint64(0)
            << QStringLiteral("hwnd 999 is not a valid window (closed, or recreated by a hot-reload). Call "
                              "list_visible_windows to get a current hwnd. TIP: pass 'title_contains' alongside 'hwnd' "
                              "and this tool will re-resolve by title automatically when the handle goes stale — worth "
                              "doing whenever the app restarts often (dev servers, hot reload).");
        // A stale handle's miss names neither near titles nor the file picker.
        QTest::newRow("stale and no match")
            << QByteArray(R"({"hwnd":999,"title_contains":"Save As"})") << false << quint64(0)
            << QStringLiteral("hwnd 999 is stale AND no current window's title contains \"Save As\". The app may "
                              "have exited. Call list_visible_windows to see what is actually open.");
        // Trimmed, the title is empty, and an empty text is contained in any title. It therefore
        // has to count as not given, or the call would pick some window at random.
        QTest::newRow("blank title is absent")
            << QByteArray(R"({"title_contains":"   "})") << false << quint64(0)
            << QStringLiteral("Provide either 'hwnd' (from list_visible_windows) or 'title_contains' (a substring of "
                              "the window title).");
        // `%1` is the title after trimming: the row asking for ` open file ` expects `open file`
        // between the quotes.
        const QString miss = QStringLiteral("No window whose title contains \"%1\". Call list_visible_windows to see "
                                            "available titles.");
        const QString picker = QStringLiteral(" If you are waiting for a file picker to appear, call "
                                              "handle_file_dialog{path} instead — it waits for the dialog and fills it "
                                              "in one call.");
        QTest::newRow("nothing near") << QByteArray(R"({"title_contains":"Paint"})") << false << quint64(0)
                                      << miss.arg(QStringLiteral("Paint"));
        // `Editr` is contained in no title, but it is one letter short of `Editor`, so that window
        // is suggested.
        QTest::newRow("one near title")
            << QByteArray(R"({"title_contains":"Editr"})") << false << quint64(0)
            << miss.arg(QStringLiteral("Editr")) + QStringLiteral(" Closest open windows: \"notes.txt - Editor\".");
        // Four titles are equally near; the three highest windows are named and Draft 1, the
        // lowest, is left out.
        QTest::newRow("at most three, in window order")
            << QByteArray(R"({"title_contains":"Drafts"})") << false << quint64(0)
            << miss.arg(QStringLiteral("Drafts"))
                   + QStringLiteral(" Closest open windows: \"Draft 4\", \"Draft 3\", \"Draft 2\".");
        // The title is cut after exactly 60 characters, the last being the blank before `-
        // Sheets`, which is why a space stands before the closing quote.
        QTest::newRow("long titles cut to 60")
            << QByteArray(R"({"title_contains":"quarterly reprot"})") << false << quint64(0)
            << miss.arg(QStringLiteral("quarterly reprot"))
                   + QStringLiteral(" Closest open windows: \"Quarterly report 2026 — final version for the board "
                                    "meeting \".");
        // The hint about the file picker depends on the title asked for: `Save As` brings it,
        // `Paint` above does not.
        QTest::newRow("file dialog title") << QByteArray(R"({"title_contains":"Save As"})") << false << quint64(0)
                                           << miss.arg(QStringLiteral("Save As")) + picker;
        QTest::newRow("file dialog title, any case") << QByteArray(R"({"title_contains":" open file "})") << false
                                                     << quint64(0) << miss.arg(QStringLiteral("open file")) + picker;
        // The title itself holds placeholders. `arg()` scans the template once and does not look
        // into the text it puts in, so the expected message keeps `%1 %2`; a second `arg()` on the
        // result would replace them.
        QTest::newRow("a placeholder in the title stays text")
            << QByteArray(R"({"title_contains":"%1 %2"})") << false << quint64(0) << miss.arg(QStringLiteral("%1 %2"));
    }
    void targetWindows()
    {
        QFETCH(QByteArray, args);
        QFETCH(bool, ok);
        QFETCH(quint64, hwnd);
        QFETCH(QString, text);
        winquery::WindowInfo out;
        QString err, note;
        // The outcome is compared first, since it decides which of the two texts `text` stands
        // for.
        QCOMPARE(resolveTargetWindow(parse(args.constData()), &out, &err, &note), ok);
        if (ok) {
            // A failing row does not look at the window, so the 0 in its `hwnd` column is a
            // filler.
            QCOMPARE(out.hwnd, hwnd);
            QCOMPARE(note, text);
        } else {
            QCOMPARE(err, text);
        }
    }

    void pointsFollowTheirOrigin()
    {
        // The default origin depends on the tool. `press_key` takes no point, hence the empty
        // text.
        QCOMPARE(defaultOriginFor(QStringLiteral("click")), QStringLiteral("desktop"));
        QCOMPARE(defaultOriginFor(QStringLiteral("element_from_point")), QStringLiteral("active_window"));
        QCOMPARE(defaultOriginFor(QStringLiteral("press_key")), QString());
        // The active window (100) lies at (100, 50); window 200 at (500, 400).
        int x = 10, y = 10;
        // Origin names match in any case. The window's corner is added: 10 + 100 = 110 and 10 + 50
        // = 60.
        QVERIFY(resolveOrigin(parse(R"({"origin":"Active_Window"})"), x, y, nullptr, QString()));
        QCOMPARE(QPoint(x, y), QPoint(110, 60));
        x = y = 10;
        // An unknown origin is not an error: the call succeeds and the point stays as given.
        QVERIFY(resolveOrigin(parse(R"({"origin":"somewhere"})"), x, y, nullptr, QString()));
        QCOMPARE(QPoint(x, y), QPoint(10, 10));
        QPoint p;
        // A stated origin outranks `hwnd`, so window 200 shifts nothing here. A coordinate may
        // also come as text, as `"5"` does.
        QVERIFY(resolveLogicalPoint(parse(R"({"x":"5","y":6,"origin":"desktop","hwnd":200})"), &p, nullptr, QString()));
        QCOMPARE(p, QPoint(5, 6));
        // With no origin given, the point is relative to the window of `hwnd`: 500 + 5 = 505 and
        // 400 + 6 = 406.
        QVERIFY(resolveLogicalPoint(parse(R"({"x":5,"y":6,"hwnd":200})"), &p, nullptr, QString()));
        QCOMPARE(p, QPoint(505, 406));
    }

    void actionDescriptions_data()
    {
        QTest::addColumn<QString>("tool");
        // Values for this column need an explicit QByteArray. Qt Test stores a bare string literal
        // as a QString, which suits the text columns but would not match the type of this one.
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("detail");
        // Tools that are not shown expect empty texts as well, since the test compares all three
        // fields in every row.
        QTest::newRow("background") << "background_click" << QByteArray("{}") << false << "" << "";
        QTest::newRow("read-only") << "list_ui_elements" << QByteArray("{}") << false << "" << "";
        // Both a right button and a double click are asked for; one verb is shown, the one for the
        // double click.
        QTest::newRow("double wins") << "click" << QByteArray(R"({"button":"right","double":true})") << true << "双击" << "";
        // The button name is compared with its case, so `Right` is described as a plain click.
        QTest::newRow("Right is not right") << "click" << QByteArray(R"({"button":"Right"})") << true << "点击" << "";
        QTest::newRow("right") << "click" << QByteArray(R"({"button":"right"})") << true << "右键点击" << "";
        // The text could be a password, so the user sees its length, 3 characters, and not the
        // text.
        QTest::newRow("typed text hidden") << "type_text" << QByteArray(R"({"text":"pw1"})") << true << "输入" << "3 字";
        // Keys as the user reads them on this desktop, whichever way the client wrote them.
        QTest::newRow("key combination") << "press_key" << QByteArray(R"({"key":"s","modifiers":["ctrl","shift"]})")
                                         << true << "按键" << "Ctrl+Shift+S";
        // The whole combination may stand in `key`; it is taken apart and worded like one with
        // separate modifiers, with `win` shown as Super.
        QTest::newRow("combination in the key") << "press_key" << QByteArray(R"({"key":"win+shift+k"})") << true << "按键"
                                                << "Super+Shift+K";
        // The order of the modifiers is fixed: shift, win, alt from the client comes out as Super,
        // Alt, Shift.
        QTest::newRow("modifiers in the user's order") << "press_key"
                                                       << QByteArray(R"({"key":"PageDown","modifiers":["shift","win","alt"]})")
                                                       << true << "按键" << "Super+Alt+Shift+PgDown";
        // `modifiers` may be a single string in place of an array.
        QTest::newRow("one modifier as a text") << "press_key" << QByteArray(R"({"key":"f5","modifiers":"ctrl"})") << true
                                                << "按键" << "Ctrl+F5";
        QTest::newRow("key alone") << "press_key" << QByteArray(R"({"key":"enter"})") << true << "按键" << "Return";
        // An unknown key is shown as the client wrote it, without the capital that `s` gets above,
        // and its modifiers are still worded.
        QTest::newRow("a name the tool does not know") << "press_key" << QByteArray(R"({"key":"hyper","modifiers":["ctrl"]})")
                                                       << true << "按键" << "Ctrl+hyper";
        QTest::newRow("window action worded") << "window_control" << QByteArray(R"({"action":"minimize"})") << true << "窗口"
                                              << "最小化";
        // An action without a wording of its own falls back to the client's text, so the user
        // still sees what was asked for.
        QTest::newRow("window action unknown") << "window_control" << QByteArray(R"({"action":"spin"})") << true << "窗口"
                                               << "spin";
        // No listing issued the id: nothing the user could read.
        QTest::newRow("mark without index") << "click_mark" << QByteArray("{}") << true << "点击" << "";
        // The title asked for has 30 characters; the first 24, `a` to `x`, are kept.
        QTest::newRow("title cut to 24") << "activate_window" << QByteArray(R"({"title_contains":"abcdefghijklmnopqrstuvwxyz1234"})")
                                         << true << "激活窗口" << "abcdefghijklmnopqrstuvwx";
        QTest::newRow("scroll into view without id") << "scroll_element_into_view" << QByteArray("{}") << true
                                                     << "滚动到可见" << "";
        QTest::newRow("clipboard hidden") << "clipboard_set" << QByteArray(R"({"text":"secret!"})") << true << "写剪贴板"
                                          << "7 字";
    }
    void actionDescriptions()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(bool, show);
        QFETCH(QString, verb);
        QFETCH(QString, detail);
        const ActionDescription d = describeAction(tool, parse(args.constData()));
        QCOMPARE(d.show, show);
        QCOMPARE(d.verb, verb);
        QCOMPARE(d.detail, detail);
        // No row names an element from a listing, so there is nothing to frame; the rectangle is
        // tested in `actionsOnElementsMarkTheElement()`.
        QVERIFY(!d.rect.isValid());
    }

    void actionPointsFollowTheOrigin()
    {
        // Missing coordinates count as 0.
        QCOMPARE(describeAction(QStringLiteral("click"), {}).point, QPoint(0, 0));
        // The active window (100) lies at (100, 50).
        QCOMPARE(describeAction(QStringLiteral("click"), parse(R"({"x":5,"y":6,"origin":"active_window"})")).point,
                 QPoint(105, 56));
        // Without an origin the point is taken as a desktop position and left unshifted.
        QCOMPARE(describeAction(QStringLiteral("drag"), parse(R"({"x":5,"y":6})")).point, QPoint(5, 6));
    }

    // An element a listing handed out is marked at its rectangle with its label (the
    // kind of an unnamed one); an id no listing issued shows no detail (an id says
    // nothing to the user).
    void actionsOnElementsMarkTheElement()
    {
        platform::fake::FakeAccessibility &tree = platform::fake::accessibility();
        // The fake tree is one object for the whole process, so it is emptied before use and again
        // at the end; other tests then find no elements of this one.
        tree.clear();
        // The window gets the same abilities as the buttons, yet two entries are expected from the
        // listing below, so the window itself must not be among them.
        const auto props = [](int type, const QString &name, const QRect &rect) {
            platform::ElementProps p;
            p.controlType = type;
            p.name = name;
            p.rect = rect;
            p.abilities = platform::AbilityInvoke;
            p.processId = quint32(::getpid());
            return p;
        };
        // The handle 100 ties the tree to the window from `initTestCase()`; the returned id is the
        // parent under which the buttons are added.
        const QString root = tree.addWindow(100, props(platform::controltype::Window, QStringLiteral("notes.txt - Editor"),
                                                       QRect(100, 50, 800, 600)));
        tree.addElement(root, props(platform::controltype::Button, QStringLiteral("Save"), QRect(120, 80, 60, 24)));
        platform::ElementProps unnamed = props(platform::controltype::Button, QString(), QRect(200, 80, 24, 24));
        unnamed.automationId = QStringLiteral("close"); // listed for its id, shown by its kind
        tree.addElement(root, unnamed);
        QString err;
        // Has to run before the descriptions below, because it issues the ids they look up. The
        // results follow the order of adding: Save first, the unnamed button second.
        const QList<a11y::UiElement> listed = a11y::listClickableElements(100, 0, &err);
        QVERIFY2(listed.size() == 2, qPrintable(err));

        const ActionDescription save =
            describeAction(QStringLiteral("click_element_by_id"), {{QStringLiteral("id"), listed.at(0).id}});
        QCOMPARE(save.detail, QStringLiteral("Save"));
        // The rectangle is the one given to the fake element, in desktop coordinates and not
        // relative to the window.
        QCOMPARE(save.rect, QRect(120, 80, 60, 24)); // the screen's ratio is 1
        QCOMPARE(describeAction(QStringLiteral("scroll_element_into_view"), {{QStringLiteral("id"), listed.at(1).id}})
                     .detail,
                 QStringLiteral("Button"));
        // Typing shows the length of the text, never the element's label, at the element.
        const ActionDescription typing = describeAction(
            QStringLiteral("type_into_element"),
            {{QStringLiteral("id"), listed.at(0).id}, {QStringLiteral("text"), QStringLiteral("secret")}});
        QCOMPARE(typing.detail, QStringLiteral("6 字"));
        // Hiding the text does not hide the place: the frame is the same as for a click on this
        // element.
        QCOMPARE(typing.rect, save.rect);
        // The listing issued two ids and this is neither of them, so there is no label and no
        // rectangle to show.
        const ActionDescription unknown =
            describeAction(QStringLiteral("click_element_by_id"), {{QStringLiteral("id"), QStringLiteral("el_77")}});
        QCOMPARE(unknown.detail, QString());
        QVERIFY(!unknown.rect.isValid());
        tree.clear();
        a11y::releaseThreadState();
    }

    void theCallersOwnWindowIsRefused()
    {
        // Both descriptions are taken before the scope opens, so the same two windows are judged
        // without and with a caller chain.
        const winquery::WindowInfo own = winquery::windowInfo(100);
        const winquery::WindowInfo other = winquery::windowInfo(200);
        QVERIFY(!isCallerHostWindow(own)); // no bridged call: no chain, no guard
        {
            // The chain holds for the lifetime of this object. It is built from the test's own
            // pid, as if the test process had made the call.
            CallerHostScope scope(hostguard::buildHostChainFromProc(quint64(::getpid())));
            QVERIFY(!callerHostChain().isEmpty());
            QVERIFY(isCallerHostWindow(own));
            // The guard must not refuse everything while a chain is set: window 200 belongs to a
            // process outside it.
            QVERIFY(!isCallerHostWindow(other));
            // The refusal is an ordinary tool result with a text for the client; the `_denied`
            // member lets code recognise it without reading the text.
            const QJsonObject refusal = hostWindowRefusal(own, QStringLiteral("type_text"), true);
            QVERIFY(refusal.value(QStringLiteral("_denied")).toBool());
            QVERIFY(refusal.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text"))
                        .toString()
                        .startsWith(QStringLiteral("Refused: the target window \"notes.txt - Editor\"")));
        }
        // What a client claims can add to the chain but never take the real one away.
        const QList<hostguard::HostProc> merged =
            hostguard::mergeChains(hostguard::buildHostChainFromProc(quint64(::getpid())), {});
        // The claimed chain is empty here, and the merged one still begins with the real process.
        QCOMPARE(merged.first().pid, quint64(::getpid()));
    }
};

QTEST_MAIN(TestMcpTargets)
#include "tst_mcptargets.moc"
