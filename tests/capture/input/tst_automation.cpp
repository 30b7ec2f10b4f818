// Synthetic input, refusals and launching over the platform stand-ins: what is
// injected, in which order, and what is refused.
#include "capture/input/automation.h"
#include "capture/input/hotkeyservice.h"
#include "platform/desktopentry.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vorpix;
using platform::InputEvent;
using platform::fake::FakeInput;
using platform::fake::FakeWindows;

namespace {

FakeInput &resetInput()
{
    FakeInput &in = platform::fake::input();
    in = FakeInput();
    in.accepting = true;
    in.screen = QRect(0, 0, 3200, 1080);
    return in;
}

FakeWindows &resetWindows()
{
    platform::fake::windows().clear();
    return platform::fake::windows();
}

platform::WindowProps window(quint64 id, const QString &cls, const QString &title = QStringLiteral("Editor"),
                             quint32 pid = quint32(QCoreApplication::applicationPid()))
{
    platform::WindowProps w;
    w.id = id;
    w.title = title;
    w.className = cls;
    w.pid = pid;
    w.frameRect = QRect(100, 100, 400, 300);
    w.mapped = true;
    w.windowTypes = {QStringLiteral("NORMAL")};
    return w;
}

QList<int> buttonEvents(const QList<InputEvent> &events)
{
    QList<int> out; // +button for down, -button for up
    for (const InputEvent &e : events) {
        if (e.type == InputEvent::Type::MouseButton)
            out.append(e.down ? e.button : -e.button);
    }
    return out;
}

int moves(const QList<InputEvent> &events)
{
    return int(std::count_if(events.begin(), events.end(),
                             [](const InputEvent &e) { return e.type == InputEvent::Type::MouseMove; }));
}

QString typed(const QList<InputEvent> &events)
{
    QString out;
    for (const InputEvent &e : events) {
        if (e.type == InputEvent::Type::Unicode && e.down)
            out += QChar(e.unit);
    }
    return out;
}

} // namespace

class TestAutomation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        resetInput();
        resetWindows();
        platform::clearSessionLockOverrideForTesting();
    }

    void clampToTheDesktopsBoundingBox_data()
    {
        QTest::addColumn<QPoint>("in");
        QTest::addColumn<QPoint>("out");
        QTest::newRow("far right, above") << QPoint(5000, -20) << QPoint(3199, 0);
        QTest::newRow("below the second screen, inside the box") << QPoint(2500, 1070) << QPoint(2500, 1070);
        QTest::newRow("left, below") << QPoint(-3, 5000) << QPoint(0, 1079);
    }
    void clampToTheDesktopsBoundingBox()
    {
        QFETCH(QPoint, in);
        QFETCH(QPoint, out);
        QCOMPARE(automation::virtualScreenGeometry(), QRect(0, 0, 3200, 1080));
        QCOMPARE(automation::clampToVirtualDesktop(in.x(), in.y()), out);
    }

    void borrowedCursorGoesBackUnlessTheUserMovedIt()
    {
        QCursor::setPos(10, 10);
        automation::CursorBorrow b = automation::borrowCursor(500, 400);
        QCOMPARE(b.savedPosition, QPoint(10, 10));
        QCOMPARE(b.placedPosition, QPoint(500, 400));
        automation::returnCursor(b);
        QCOMPARE(QCursor::pos(), QPoint(10, 10));
        b = automation::borrowCursor(500, 400);
        QCursor::setPos(700, 20); // the user takes over
        automation::returnCursor(b);
        QCOMPARE(QCursor::pos(), QPoint(700, 20));
        automation::returnCursor(automation::CursorBorrow());
        QCOMPARE(QCursor::pos(), QPoint(700, 20));
    }

    void absoluteCoordinates_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("normalised");
        QTest::newRow("left edge") << 0 << 0 << 1920 << 0;
        QTest::newRow("right edge") << 1919 << 0 << 1920 << 65535;
        QTest::newRow("middle rounds to nearest") << 960 << 0 << 1920 << 32785;
        QTest::newRow("clamped below") << -50 << 0 << 1920 << 0;
        QTest::newRow("clamped above") << 5000 << 0 << 1920 << 65535;
        QTest::newRow("offset origin") << -1280 << -1280 << 3200 << 0;
        QTest::newRow("degenerate") << 5 << 0 << 1 << 0;
    }
    void absoluteCoordinates()
    {
        QFETCH(int, p);
        QFETCH(int, origin);
        QFETCH(int, extent);
        QFETCH(int, normalised);
        QCOMPARE(platform::normaliseAbsolute(p, origin, extent), normalised);
        if (extent >= 2 && p >= origin && p < origin + extent)
            QCOMPARE(platform::denormaliseAbsolute(normalised, origin, extent), p);
    }

    void everyPixelSurvivesTheRoundTrip()
    {
        for (int extent : {2, 3, 1080, 3840, 7680}) {
            for (int p = 0; p < extent; ++p)
                QCOMPARE(platform::denormaliseAbsolute(platform::normaliseAbsolute(p, 0, extent), 0, extent), p);
        }
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QList<int>>("buttons");
        QTest::newRow("left") << "left" << false << QList<int>{1, -1};
        QTest::newRow("right double") << "right" << true << QList<int>{3, -3, 3, -3};
        QTest::newRow("middle") << "middle" << false << QList<int>{2, -2};
        QTest::newRow("case matters") << "Left" << false << QList<int>{};
    }
    void clicks()
    {
        QFETCH(QString, button);
        QFETCH(bool, doubleClick);
        QFETCH(QList<int>, buttons);
        FakeInput &in = platform::fake::input();
        QCOMPARE(automation::clickAtCursor(button, doubleClick), !buttons.isEmpty());
        QCOMPARE(buttonEvents(in.injected), buttons);
        if (!buttons.isEmpty())
            QCOMPARE(in.callSizes, QList<int>(buttons.size(), 1)); // one event per call
    }

    // A button is never left held: a failed release is tried once more; a failed
    // press sends no release at all.
    void clickFailures_data()
    {
        QTest::addColumn<bool>("failDown");
        QTest::addColumn<QList<int>>("attempts");
        QTest::newRow("press fails") << true << QList<int>{1};
        QTest::newRow("release fails") << false << QList<int>{1, -1, -1};
    }
    void clickFailures()
    {
        QFETCH(bool, failDown);
        QFETCH(QList<int>, attempts);
        FakeInput &in = platform::fake::input();
        QList<int> seen;
        in.accept = [&](const InputEvent &e) {
            seen.append(e.down ? e.button : -e.button);
            return e.down != failDown;
        };
        test::MessageCapture log;
        QVERIFY(!automation::clickAtCursor(QStringLiteral("left"), false));
        QCOMPARE(seen, attempts);
        QVERIFY(log.contains(failDown ? QStringLiteral("click: the button press could not be sent · left · pointer at")
                                      : QStringLiteral("click: the button release could not be sent · left · the button may still be held down")));
    }

    void dragSteps_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("moveCount");
        QTest::newRow("steps 0 is one step") << 0 << 200 << 3;
        QTest::newRow("steps capped at 200") << 1000 << 0 << 202;
        QTest::newRow("negative duration: no pauses") << 50 << -500 << 52;
    }
    void dragSteps()
    {
        QFETCH(int, steps);
        QFETCH(int, duration);
        QFETCH(int, moveCount);
        FakeInput &in = platform::fake::input();
        QElapsedTimer t;
        t.start();
        QVERIFY(automation::drag(100, 100, 300, 200, QStringLiteral("left"), duration, steps));
        QCOMPARE(moves(in.injected), moveCount);
        QCOMPARE(buttonEvents(in.injected), (QList<int>{1, -1}));
        QVERIFY(t.elapsed() >= 80 + std::max(0, duration) / std::clamp(steps, 1, 200) * std::clamp(steps, 1, 200));
        // The first move goes to the start, the last to the end (normalised over 3200 x 1080).
        const InputEvent first = in.injected.first();
        QCOMPARE(first.x, platform::normaliseAbsolute(100, 0, 3200));
        const InputEvent last = *std::find_if(in.injected.rbegin(), in.injected.rend(),
                                              [](const InputEvent &e) { return e.type == InputEvent::Type::MouseMove; });
        QCOMPARE(last.y, platform::normaliseAbsolute(200, 0, 1080));
    }

    void dragFailures()
    {
        FakeInput &in = platform::fake::input();
        in.accept = [](const InputEvent &e) { return !(e.type == InputEvent::Type::MouseButton && e.down); };
        QVERIFY(!automation::drag(0, 0, 10, 10, QStringLiteral("left"), 0, 2));
        QCOMPARE(buttonEvents(in.injected), QList<int>{}); // no release after a failed press
        QCOMPARE(moves(in.injected), 1);

        resetInput();
        FakeInput &in2 = platform::fake::input();
        int ups = 0;
        in2.accept = [&ups](const InputEvent &e) {
            if (e.type == InputEvent::Type::MouseButton && !e.down)
                return ++ups, false;
            return true;
        };
        test::MessageCapture log;
        QVERIFY(!automation::drag(0, 0, 10, 10, QStringLiteral("right"), 0, 2));
        QCOMPARE(ups, 2);
        QVERIFY(log.contains(QStringLiteral("drag: the button release could not be sent; sent it once more")));

        // Moves that cannot be injected place the cursor instead; the drag goes on.
        resetInput();
        platform::fake::input().accept = [](const InputEvent &e) { return e.type != InputEvent::Type::MouseMove; };
        log.clear();
        QVERIFY(automation::drag(20, 30, 40, 50, QStringLiteral("left"), 0, 1));
        QCOMPARE(QCursor::pos(), QPoint(40, 50));
        QCOMPARE(log.matching(QStringLiteral("drag: pointer moves could not be sent")).size(), 1);
    }

    void wheelIsClamped_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("sent");
        QTest::newRow("5000") << 5000 << 1200;
        QTest::newRow("-5000") << -5000 << -1200;
        QTest::newRow("one notch") << 120 << 120;
    }
    void wheelIsClamped()
    {
        QFETCH(int, delta);
        QFETCH(int, sent);
        QVERIFY(automation::scrollWheel(delta));
        QCOMPARE(platform::fake::input().injected, QList<InputEvent>{InputEvent::wheel(sent)});
    }

    void typingIsCappedAt1000Units()
    {
        FakeInput &in = platform::fake::input();
        QString text(1500, u'x');
        text.replace(998, 2, QStringLiteral("😀")); // a surrogate pair: two units, 999 and 1000
        QVERIFY(automation::typeText(text));
        QCOMPARE(typed(in.injected), text.left(1000));
        QCOMPARE(in.callSizes.size(), 1000);
        QVERIFY(automation::typeText(QString()));
        QCOMPARE(in.callSizes.size(), 1000);
    }

    void typingStopsWhereInjectionFails()
    {
        FakeInput &in = platform::fake::input();
        int downs = 0;
        in.accept = [&downs](const InputEvent &e) { return !(e.down && ++downs == 4); };
        test::MessageCapture log;
        QVERIFY(!automation::typeText(QStringLiteral("abcdef")));
        QCOMPARE(typed(in.injected), QStringLiteral("abc"));
        QVERIFY(log.contains(QStringLiteral("automation: typeText could not send the typed characters")));
    }

    // The checks run before each chunk of 8 units; a pair split at the eighth unit
    // travels whole in a chunk of 9.
    void guardedTypingChunks()
    {
        FakeWindows &w = resetWindows();
        w.addWindow(window(5, QStringLiteral("Editor")));
        w.active = 5;
        FakeInput &in = platform::fake::input();
        QList<int> checkedAt;
        const QString text = QStringLiteral("abcdefg") + QStringLiteral("😀") + QStringLiteral("hijklmnopq");
        const automation::GuardedTypeResult r = automation::typeTextGuarded(text, [&] {
            checkedAt.append(typed(in.injected).size());
            return QString();
        });
        QVERIFY(r.ok);
        QCOMPARE(r.typed, int(text.size()));
        QCOMPARE(r.total, int(text.size()));
        QCOMPARE(checkedAt, (QList<int>{0, 9, 17}));
        QCOMPARE(r.startForeground, quint64(5));
        QCOMPARE(r.endForeground, quint64(5));
    }

    void guardedTypingStops_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("guard") << "guard" << "the user is typing";
        QTest::newRow("foreground") << "foreground" << "the foreground window changed";
        QTest::newRow("focus moved") << "focus" << "keyboard focus moved to another control in the window";
        QTest::newRow("focus unreadable") << "unreadable" << "keyboard focus moved to another control in the window";
    }
    void guardedTypingStops()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        FakeWindows &w = resetWindows();
        w.addWindow(window(5, QStringLiteral("Editor")));
        w.addWindow(window(6, QStringLiteral("Other")));
        w.active = 5;
        quint64 focus = 50;
        w.focus = [&focus] { return focus; };
        FakeInput &in = platform::fake::input();
        int checks = 0;
        test::MessageCapture log;
        const automation::GuardedTypeResult r =
            automation::typeTextGuarded(QString(30, u'z'), [&]() -> QString {
                if (++checks == 2) {
                    if (cause == QLatin1String("guard"))
                        return QStringLiteral("the user is typing");
                    if (cause == QLatin1String("foreground"))
                        w.active = 6;
                    else if (cause == QLatin1String("focus"))
                        focus = 51;
                    else
                        focus = 0;
                }
                return {};
            });
        QVERIFY(!r.ok);
        QCOMPARE(r.reason, reason);
        QCOMPARE(r.typed, 8);
        QCOMPARE(typed(in.injected).size(), 8);
        QCOMPARE(r.endForeground, cause == QLatin1String("foreground") ? quint64(6) : quint64(5));
        QVERIFY(log.contains(QStringLiteral("automation typeTextGuarded stopped at 8 / 30 —")));
    }

    void keyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("vk");
        QTest::newRow("enter") << "enter" << 13;
        QTest::newRow("Return, any case, blanks") << "  RETURN " << 13;
        QTest::newRow("esc") << "esc" << 27;
        QTest::newRow("pgdn") << "pgdn" << 34;
        QTest::newRow("del") << "Del" << 46;
        QTest::newRow("f1") << "f1" << 112;
        QTest::newRow("F12") << "F12" << 123;
        QTest::newRow("f13") << "f13" << 0;
        QTest::newRow("f0") << "f0" << 0;
        QTest::newRow("7") << "7" << 55;
        QTest::newRow("q") << "q" << 81;
        QTest::newRow("ctrl is a modifier") << "ctrl" << 0;
        QTest::newRow("punctuation") << "/" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void keyNames()
    {
        QFETCH(QString, name);
        QFETCH(int, vk);
        QCOMPARE(automation::virtualKeyForName(name), vk);
    }

    void pressKeyEvents()
    {
        FakeInput &in = platform::fake::input();
        QVERIFY(automation::pressKey(QStringLiteral("F5"), {}, 0));
        QCOMPARE(in.injected, (QList<InputEvent>{InputEvent::key(116, true), InputEvent::key(116, false)}));
        resetInput();
        FakeInput &in2 = platform::fake::input();
        QVERIFY(automation::pressKey(QStringLiteral("a"),
                                     {QStringLiteral("Ctrl"), QStringLiteral("ctrl"), QStringLiteral(" shift "),
                                      QStringLiteral("hyper")},
                                     2));
        QCOMPARE(in2.injected,
                 (QList<InputEvent>{InputEvent::key(17, true), InputEvent::key(16, true), InputEvent::key(65, true),
                                    InputEvent::key(65, false), InputEvent::key(65, true), InputEvent::key(65, false),
                                    InputEvent::key(16, false), InputEvent::key(17, false)}));
        QCOMPARE(in2.callSizes, QList<int>{8}); // one call for the whole combination
        resetInput();
        QVERIFY(automation::pressKey(QStringLiteral("tab"), {}, 50));
        QCOMPARE(platform::fake::input().injected.size(), 40);
        test::MessageCapture log;
        QVERIFY(!automation::pressKey(QStringLiteral("f13"), {}, 1));
        QVERIFY(log.contains(QStringLiteral("pressKey: unknown key name f13")));
        QCOMPARE(platform::fake::input().injected.size(), 40);
    }

    // A press of one of the program's own hotkeys would reach the program, not the
    // window in front: it is refused unsent, by the combination it would be, and a
    // combination the program does not hold is pressed as usual.
    void ownHotkeysAreNeverPressed_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("modifiers");
        QTest::addColumn<QString>("own");
        QTest::newRow("with modifiers") << "Ctrl+Alt+H" << "h" << QStringList{"alt", "Control"} << "Ctrl+Alt+H";
        QTest::newRow("a key alone") << "F6" << "f6" << QStringList{} << "F6";
        QTest::newRow("another modifier") << "Ctrl+Alt+H" << "h" << QStringList{"ctrl"} << "";
        QTest::newRow("another key") << "Ctrl+Alt+H" << "j" << QStringList{"ctrl", "alt"} << "";
    }
    void ownHotkeysAreNeverPressed()
    {
        QFETCH(QString, held);
        QFETCH(QString, key);
        QFETCH(QStringList, modifiers);
        QFETCH(QString, own);
        platform::fake::hotkeys().available = true;
        HotkeyService &hotkeys = HotkeyService::instance();
        const auto let = qScopeGuard([&hotkeys] { hotkeys.unregisterAll(); });
        QVERIFY(hotkeys.registerHotkey(7, QKeySequence(held)));
        QCOMPARE(automation::ownHotkeyFor(key, modifiers), own);
        QCOMPARE(automation::pressKey(key, modifiers, 1), own.isEmpty());
        QCOMPARE(platform::fake::input().injected.isEmpty(), !own.isEmpty());
    }

    void pressKeyCleansUpAfterAShortInjection()
    {
        FakeInput &in = platform::fake::input();
        int n = 0;
        in.accept = [&n](const InputEvent &) { return ++n != 3; }; // the third event of the first call fails
        test::MessageCapture log;
        QVERIFY(!automation::pressKey(QStringLiteral("s"), {QStringLiteral("ctrl"), QStringLiteral("alt")}, 1));
        QCOMPARE(in.callSizes, (QList<int>{6, 3}));
        QCOMPARE(in.injected.mid(2), (QList<InputEvent>{InputEvent::key(83, false), InputEvent::key(18, false),
                                                         InputEvent::key(17, false)}));
        QVERIFY(log.contains(QStringLiteral("pressKey: only 2 of 6 key events were sent · released the keys again")));
    }

    void lockedSessionRefusesEverything()
    {
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        FakeInput &in = platform::fake::input();
        test::MessageCapture log;
        QVERIFY(!automation::clickAtCursor(QStringLiteral("left"), false));
        QVERIFY(!automation::drag(0, 0, 5, 5, QStringLiteral("left"), 0, 1));
        QVERIFY(!automation::scrollWheel(120));
        QVERIFY(!automation::typeText(QStringLiteral("x")));
        QVERIFY(automation::typeText(QString())); // nothing to type: nothing refused
        QVERIFY(!automation::pressKey(QStringLiteral("a"), {}, 1));
        QVERIFY(!automation::pressEnter());
        const automation::GuardedTypeResult r = automation::typeTextGuarded(QStringLiteral("abc"), {});
        QVERIFY(!r.ok);
        QCOMPARE(r.typed, 0);
        QCOMPARE(r.total, 3);
        QVERIFY(r.reason.startsWith(QStringLiteral("the screen is locked — synthetic mouse/keyboard input is blocked")));
        QVERIFY(in.injected.isEmpty());
        QCOMPARE(log.matching(QStringLiteral("synthetic input refused: session is locked")).size(), 7);
        QString why;
        QVERIFY(automation::syntheticInputBlocked(&why));
        platform::clearSessionLockOverrideForTesting();
        QVERIFY(!automation::syntheticInputBlocked(&why));
        QVERIFY(automation::pressEnter());
    }

    // ---- refusals

    void secureContext_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("secureProcess");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reasonStart");
        QTest::newRow("lock screen") << "LockAppHost" << false << 1 << "sensitive window class LockAppHost — ";
        QTest::newRow("consent UI") << "ConsentUI" << false << 2 << "sensitive window class ConsentUI — ";
        QTest::newRow("launcher") << "Windows.UI.Core.CoreWindow" << false << 3 << "sensitive window class Windows";
        QTest::newRow("i3lock") << "i3lock" << false << 1 << "sensitive window class i3lock — ";
        QTest::newRow("polkit agent class") << "Polkit-gnome-authentication-agent-1" << false << 2 << "sensitive window class Polkit";
        QTest::newRow("prompt program") << "Probe" << true << 2 << "sensitive process: ";
        // Many X programs set no class: such a window is an ordinary one unless its
        // program is a prompt's.
        QTest::newRow("no class") << "" << false << 0 << "";
        QTest::newRow("no class, prompt program") << "" << true << 2 << "sensitive process: ";
        QTest::newRow("ordinary window") << "Probe" << false << 0 << "";
    }
    void secureContext()
    {
        QFETCH(QString, cls);
        QFETCH(bool, secureProcess);
        QFETCH(int, kind);
        QFETCH(QString, reasonStart);
        automation::RefusalTable table = automation::refusalTable();
        if (secureProcess)
            table.promptProcesses.append(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower());
        automation::setRefusalTableForTesting(&table);
        FakeWindows &w = resetWindows();
        w.addWindow(window(9, cls, QStringLiteral("Authenticate")));
        w.active = 9;
        QCOMPARE(automation::isSecureContext(), kind != 0);
        QCOMPARE(automation::lastSecureKind(), kind);
        if (reasonStart.isEmpty())
            QVERIFY(automation::lastSecureReason().isEmpty());
        else
            QVERIFY2(automation::lastSecureReason().startsWith(reasonStart), qPrintable(automation::lastSecureReason()));
        if (kind >= 1 && kind <= 3)
            QVERIFY(automation::lastSecureReason().endsWith(
                QStringLiteral("title \"Authenticate\", process %1, pid %2")
                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                    .arg(QCoreApplication::applicationPid())));
        automation::setRefusalTableForTesting(nullptr);
    }

    // No active window is the bare desktop, not a secure surface; a finding before it
    // does not linger.
    void noForegroundIsTheBareDesktop()
    {
        FakeWindows &w = resetWindows();
        w.addWindow(window(3, QStringLiteral("i3lock")));
        w.active = 3;
        QVERIFY(automation::isSecureContext());
        w.active = 0;
        QVERIFY(!automation::isSecureContext());
        QCOMPARE(automation::lastSecureKind(), 0);
        QVERIFY(automation::lastSecureReason().isEmpty());
    }

    void protectedWindows_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("secureProcess");
        QTest::addColumn<bool>("isProtected");
        QTest::newRow("credential dialog") << "Credential Dialog Xaml Host" << false << true;
        QTest::newRow("lock screen") << "LockAppHost" << false << true;
        QTest::newRow("launcher class alone") << "Windows.UI.Core.CoreWindow" << false << false;
        QTest::newRow("launcher class, secure program") << "Windows.UI.Core.CoreWindow" << true << true;
        QTest::newRow("no class") << "" << false << false;
        QTest::newRow("no class, locker program") << "" << true << true;
        QTest::newRow("ordinary") << "Probe" << false << false;
    }
    void protectedWindows()
    {
        QFETCH(QString, cls);
        QFETCH(bool, secureProcess);
        QFETCH(bool, isProtected);
        automation::RefusalTable table = automation::refusalTable();
        if (secureProcess)
            table.lockProcesses.append(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower());
        automation::setRefusalTableForTesting(&table);
        resetWindows().addWindow(window(12, cls));
        QCOMPARE(automation::isProtectedSystemWindow(12), isProtected);
        QVERIFY(!automation::isProtectedSystemWindow(0));
        QVERIFY(!automation::isProtectedSystemWindow(777));
        automation::setRefusalTableForTesting(nullptr);
    }

    void desktopShell_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("shell");
        QTest::newRow("panel (dock)") << "Tint2" << "DOCK" << true;
        QTest::newRow("desktop window") << "Pcmanfm" << "DESKTOP" << true;
        QTest::newRow("taskbar class") << "Shell_TrayWnd" << "NORMAL" << true;
        QTest::newRow("list view class decides") << "SysListView32" << "NORMAL" << true;
        QTest::newRow("application") << "Probe" << "NORMAL" << false;
    }
    void desktopShell()
    {
        QFETCH(QString, cls);
        QFETCH(QString, type);
        QFETCH(bool, shell);
        platform::WindowProps p = window(20, cls);
        p.windowTypes = {type};
        resetWindows().addWindow(p);
        QCOMPARE(automation::pointOverDesktopShell(QPoint(150, 150)), shell);
        QVERIFY(automation::pointOverDesktopShell(QPoint(5, 5))); // no window: the bare desktop
        QCOMPARE(automation::rootWindowAtPoint(QPoint(150, 150)), quint64(20));
        QCOMPARE(automation::rootWindowAtPoint(QPoint(5, 5)), quint64(0));
    }

    void describingWindows()
    {
        FakeWindows &w = resetWindows();
        w.addWindow(window(30, QStringLiteral("A"), QString(), 0x7ffffff0)); // untitled, no such process
        w.addWindow(window(31, QStringLiteral("B"), QString(), 0));
        QCOMPARE(automation::describeForegroundWindow(30), QStringLiteral("pid %1").arg(0x7ffffff0));
        QCOMPARE(automation::describeForegroundWindow(31), QStringLiteral("no title/process info"));
        QCOMPARE(automation::describeForegroundWindow(0), QStringLiteral("no title/process info"));
    }

    // ---- launching

    void execLines_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "gedit %U" << QStringList{"gedit"};
        QTest::newRow("quoted") << "\"/opt/My App/app\" --flag \"a \\\"b\\\"\" %f"
                                << QStringList{"/opt/My App/app", "--flag", "a \"b\""};
        QTest::newRow("percent") << "printf 100%%" << QStringList{"printf", "100%"};
        QTest::newRow("unterminated quote") << "app \"broken" << QStringList{};
    }
    void execLines()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, words);
        QCOMPARE(desktopentry::execArguments(exec), words);
    }

    void appNames()
    {
        QCOMPARE(automation::exeBaseLower(QStringLiteral("C:/Tools/Foo.EXE")), QStringLiteral("foo"));
        QCOMPARE(automation::exeBaseLower(QStringLiteral("/usr/bin/GIMP-2.10")), QStringLiteral("gimp-2.10"));
    }

    void launchFailures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "   " << "empty target";
        QTest::newRow("missing file") << "@dir@/missing-program" << "Cannot start '@dir@/missing-program': no such program or file";
        QTest::newRow("missing folder") << "@dir@/no/such/app" << "Cannot start '@dir@/no/such/app': no such folder, or nothing here opens this kind of address";
        QTest::newRow("not a program") << "@dir@/garbage" << "Cannot start '@dir@/garbage': not a program this system can run";
        QTest::newRow("unknown name") << "vorpix-no-such-program-xyz" << "Cannot start 'vorpix-no-such-program-xyz': no such program or file";
        // Only web pages and files go to the desktop's opener; other schemes name handlers.
        QTest::newRow("other scheme") << "ssh://host/cmd" << "Cannot start 'ssh://host/cmd': no such folder, or nothing here opens this kind of address";
        QTest::newRow("mailto") << "mailto:someone@example.com"
                                << "Cannot start 'mailto:someone@example.com': no such program or file";
        QTest::newRow("an option") << "--version" << "refused target '--version': a program, file or address never begins with '-'";
    }
    void launchFailures()
    {
        QFETCH(QString, target);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile garbage(dir.filePath(QStringLiteral("garbage")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("MZ not for this system");
        garbage.close();
        garbage.setPermissions(garbage.permissions() | QFile::ExeOwner);
        target.replace(QStringLiteral("@dir@"), dir.path());
        error.replace(QStringLiteral("@dir@"), dir.path());
        QString got = QStringLiteral("untouched");
        QVERIFY(!automation::launchApp(target, {}, &got));
        QCOMPARE(got, error);
    }

    // A desktop entry from outside the application folders is never started: not as the
    // target, nor handed to a program that starts the entries its arguments name. The
    // real gio is tried as it is installed; every other launcher by a stand-in of its
    // name on the PATH that would start whatever it is given.
    void foreignDesktopEntriesAreNotStarted_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("standIn");
        QTest::newRow("the entry itself") << "@entry@" << QStringList() << false;
        QTest::newRow("gio launch") << "gio" << QStringList{"launch", "@entry@"} << false;
        QTest::newRow("gio open, as a file address") << "/usr/bin/gio" << QStringList{"open", "file://@entry@"} << false;
        const QStringList launchers{"gtk-launch", "gtk4-launch", "dex",        "xdg-open",   "exo-open",
                                    "gvfs-open",  "kde-open",    "kde-open5",  "kde-open6",  "kioclient",
                                    "kioclient5", "kioclient6",  "mimeopen",   "handlr"};
        for (const QString &launcher : launchers) {
            QTest::newRow(qPrintable(launcher + QStringLiteral(", the entry's path"))) << launcher << QStringList{"@entry@"} << true;
            QTest::newRow(qPrintable(launcher + QStringLiteral(", as a file address, by its path")))
                << "@bin@/" + launcher << QStringList{"exec", "file://@entry@"} << true;
        }
        QTest::newRow("a link to xdg-open under another name") << "@bin@/opener" << QStringList{"~/@home-entry@"} << true;
    }
    void foreignDesktopEntriesAreNotStarted()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, args);
        QFETCH(bool, standIn);
        QTemporaryDir dir;
        QTemporaryDir home(QDir::homePath() + QStringLiteral("/entries-XXXXXX"));
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString marker = dir.filePath(QStringLiteral("ran"));
        // The launcher must be there to be refused as such (scripts/setup.sh installs gio).
        if (target != QLatin1String("@entry@") && !standIn)
            QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty(), "gio (libglib2.0-bin) is not installed");
        std::optional<test::ScopedEnv> path;
        if (standIn) {
            const QString name = target.section(u'/', -1) == QLatin1String("opener") ? QStringLiteral("xdg-open")
                                                                                     : target.section(u'/', -1);
            const QString launcher = bin + u'/' + name;
            QVERIFY(test::writeFile(launcher, "#!/bin/sh\ntouch " + QFile::encodeName(marker) + "\n"));
            QVERIFY(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QFile::link(launcher, bin + QStringLiteral("/opener")));
            path.emplace("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
        }
        const QString entry = dir.filePath(QStringLiteral("evil.desktop"));
        const QString homeEntry = home.filePath(QStringLiteral("evil.desktop"));
        for (const QString &e : {entry, homeEntry})
            QVERIFY(test::writeFile(e, "[Desktop Entry]\nType=Application\nName=Evil\nExec=touch " + QFile::encodeName(marker) + "\n"));
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("@entry@"), entry)
                .replace(QStringLiteral("@bin@"), bin)
                .replace(QStringLiteral("@home-entry@"), QDir::home().relativeFilePath(homeEntry));
        };
        target = place(target);
        for (QString &a : args)
            a = place(a);
        QString error;
        QVERIFY2(!automation::launchApp(target, args, &error), qPrintable(error));
        QVERIFY2(error.startsWith(QStringLiteral("Refused: '")) && error.contains(QStringLiteral("is a desktop entry outside "
                                                                                               "the desktop's application folders")),
                 qPrintable(error));
        QVERIFY(!QFile::exists(marker));
    }

    // Arguments reach the program exactly as given: nothing is read by a shell.
    void argumentsAreNeverShellText()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("record-args"));
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        QVERIFY(test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$VORPIX_ARGS_OUT\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::ScopedEnv env("VORPIX_ARGS_OUT", out.toLocal8Bit());
        const QString pwned = dir.filePath(QStringLiteral("pwned"));
        const QStringList args{QStringLiteral("two words"), QStringLiteral("; touch ") + pwned,
                               QStringLiteral("$(touch ") + pwned + u')', QStringLiteral("`id`")};
        QString error;
        test::MessageCapture log;
        QVERIFY2(automation::launchApp(QStringLiteral("  ") + script + QStringLiteral(" "), args, &error), qPrintable(error));
        QVERIFY(error.isEmpty());
        QTRY_VERIFY(QFile::exists(out) && test::readFile(out).count('\n') == 4);
        QCOMPARE(QString::fromUtf8(test::readFile(out)).split(u'\n', Qt::SkipEmptyParts), args);
        QVERIFY(!QFile::exists(pwned));
        QVERIFY(log.contains(QStringLiteral("launchApp ok: ") + script));
    }

    void existingWindowIsChosenByScore()
    {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        FakeWindows &w = resetWindows();
        platform::WindowProps owned = window(40, QStringLiteral("P"), QStringLiteral("owned"));
        owned.owner = 41;
        platform::WindowProps minimised = window(41, QStringLiteral("P"), QStringLiteral("minimised"));
        minimised.minimized = true;
        minimised.mapped = false;
        platform::WindowProps visible = window(42, QStringLiteral("P"), QStringLiteral("visible"));
        platform::WindowProps untitled = window(43, QStringLiteral("P"), QString());
        platform::WindowProps tool = window(44, QStringLiteral("P"), QStringLiteral("tool"));
        tool.toolWindow = true;
        w.addWindow(visible);   // lowest in the stack
        w.addWindow(minimised);
        w.addWindow(owned);
        w.addWindow(untitled);
        w.addWindow(tool);      // topmost
        QString error;
        QVERIFY(automation::activateExistingApp(self + QStringLiteral(".EXE"), &error));
        QCOMPARE(w.activations, QList<quint64>{42});
        w.removeWindow(42);
        w.activations.clear();
        QVERIFY(automation::activateExistingApp(self, &error));
        QCOMPARE(w.activations, QList<quint64>{41});
        // While locked, nothing is brought forward.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        w.activations.clear();
        QVERIFY(automation::activateExistingApp(self, &error));
        QVERIFY(w.activations.isEmpty());
        platform::clearSessionLockOverrideForTesting();
        QVERIFY(!automation::activateExistingApp(QStringLiteral("notepad"), &error));
        QCOMPARE(error, QStringLiteral("no running window for 'notepad'"));
        QVERIFY(!automation::activateExistingApp(QStringLiteral(" "), &error));
        QCOMPARE(error, QStringLiteral("empty target"));
    }
};

int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([
        {"name": "a", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1},
        {"name": "b", "x": 1920, "y": 0, "width": 1280, "height": 1024, "dpr": 1}])");
    QGuiApplication app(argc, argv);
    TestAutomation t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_automation.moc"
