// The element functions over an in-process element tree: which elements a listing
// keeps and how ids run and expire, the order of actions and what a time-out stops,
// protected and covered elements, password fields, text, state and scrolling.
#include "capture/input/automation.h"
#include "desktop/a11y.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

using namespace vorpix;
using platform::ElementProps;
using Act = platform::AccessibilityBackend::Act;
namespace ct = platform::controltype;

namespace {

// The same id keys the window record in the fake window table and the element root in the fake
// tree, so a call given kWindow reaches both halves.
constexpr quint64 kWindow = 10;

// Returns the shared fake by reference, so nodes, logs and counters changed here stay changed for
// the code under test and for later tests, until init() clears them.
platform::fake::FakeAccessibility &tree()
{
    return platform::fake::accessibility();
}

// Builds an element with just type, name, rectangle, abilities and process set; the other
// properties keep their defaults. Callers change flags such as offscreen, password or readOnly on
// the returned value before they hand it to addElement.
ElementProps element(int type, const QString &name, const QRect &rect, quint32 abilities = 0)
{
    ElementProps p;
    p.controlType = type;
    p.name = name;
    p.rect = rect;
    p.abilities = abilities;
    p.processId = quint32(QCoreApplication::applicationPid()); // a program that can be named
    return p;
}

// Registers the window twice, as a window record and as the root of an element tree, and makes it
// the foreground window, which calls with window id 0 fall back to. The returned path is the
// parent for addElement. The record's pid is 4242 while the root element carries this program's
// pid.
QString addWindow(const QRect &frame = QRect(0, 0, 800, 600))
{
    platform::WindowProps w;
    w.id = kWindow;
    w.title = QStringLiteral("Fake");
    w.className = QStringLiteral("Fake");
    w.pid = 4242;
    w.frameRect = frame;
    w.mapped = true;
    platform::fake::windows().addWindow(w);
    platform::fake::windows().active = kWindow;
    return tree().addWindow(kWindow, element(ct::Window, QStringLiteral("Fake"), frame));
}

// Takes the first exact, case-sensitive match against the name as the listing reports it, and
// gives an empty string when nothing matches. Tests with several elements use it so that they need
// not rely on the order of the listing.
QString idOf(const QList<a11y::UiElement> &list, const QString &name)
{
    for (const a11y::UiElement &e : list) {
        if (e.name == name)
            return e.id;
    }
    return {};
}

} // namespace

// Each test builds a small tree in the fakes, calls the a11y functions as a client would, and then
// checks three things: the returned values, the exact error text, and the tree's log of actions
// that reached the elements. Qt Test runs each private slot as a test, with init() before each one
// and before each data row. Since the fakes and the listing's ids outlive a test, anything a test
// changes globally has to be put back in init() or by the test itself.
class TestA11y : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tests change process-wide state and do not clean up after themselves, so everything is
    // reset up front. That also covers a test that stopped early at a failed check.
    void init()
    {
        tree().clear();
        platform::fake::windows().clear();
        // Tests that expect a real click, or want to prove that none is sent, switch this on
        // themselves.
        platform::fake::input().accepting = false;
        platform::fake::input().injected.clear();
        // Some tests end with the session locked, which would make later actions fail.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        // Drops the table set by protectedElementsAreRefused. It lists this test program, and
        // element() gives its elements this program's process id, so a leftover table would refuse
        // actions in later tests.
        automation::setRefusalTableForTesting(nullptr);
        // Ids are kept per thread and the tests share one, so ids from the previous test would
        // otherwise still be known.
        a11y::releaseThreadState();
    }

    // Nine elements go below the root and four come back. Each of the others lacks something: it
    // is off screen, has no name or abilities, or has a name but is a plain label or list without
    // abilities.
    void listingKeepsInteractiveNamedOnScreenElements()
    {
        const QString root = addWindow();
        const QString pane = tree().addElement(root, element(ct::Pane, QString(), QRect(0, 0, 800, 600)));
        // The blanks around the name are deliberate: the listing below reports it as "OK".
        tree().addElement(pane, element(ct::Button, QStringLiteral(" OK "), QRect(100, 50, 200, 30),
                                         platform::AbilityInvoke));
        ElementProps hidden = element(ct::Button, QStringLiteral("Hidden"), QRect(10, 10, 50, 20));
        hidden.offscreen = true;
        tree().addElement(pane, hidden);
        // No name, no automation id and no abilities: nothing to recognise or act on, so it is
        // dropped. The edit field below is nameless as well but stays in the list.
        tree().addElement(pane, element(ct::Button, QString(), QRect(10, 10, 50, 20)));
        ElementProps edit = element(ct::Edit, QString(), QRect(10, 40, 50, 20), platform::AbilityValue);
        edit.automationId = QStringLiteral("edit1");
        tree().addElement(pane, edit);
        // The type alone would not qualify a pane; with a name and the Invoke ability it is
        // listed, whereas the unnamed pane that holds it is not.
        tree().addElement(pane, element(ct::Pane, QStringLiteral("Clickable pane"), QRect(0, 100, 80, 80),
                                        platform::AbilityInvoke));
        tree().addElement(pane, element(ct::Text, QStringLiteral("Label"), QRect(0, 200, 80, 20)));
        // An empty rectangle does not drop an element. It can still be invoked through its
        // ability, but it has no click point, as the check on entry 3 shows.
        tree().addElement(pane, element(ct::Button, QStringLiteral("Empty"), QRect(), platform::AbilityInvoke));
        tree().addElement(pane, element(ct::List, QStringLiteral("Things"), QRect(0, 300, 80, 80)));

        QString err;
        const QList<a11y::UiElement> list = a11y::listClickableElements(kWindow, 0, &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QStringList names;
        for (int i = 0; i < list.size(); ++i) {
            // Numbers run without gaps over the kept elements, not over the nodes visited, so
            // dropped elements use up no id.
            QCOMPARE(list.at(i).id, QStringLiteral("el_%1").arg(i));
            names << list.at(i).name + QLatin1Char('/') + list.at(i).controlType;
        }
        // Name and type are joined so that one comparison checks the selection, the order of the
        // tree and the type names together.
        QCOMPARE(names, (QStringList{"OK/Button", "/Edit", "Clickable pane/Pane", "Empty/Button"}));
        // An accessible element's rectangle (100, 50, 300, 80): its centre (199, 64) is the click point.
        QCOMPARE(list.at(0).rect, QRect(100, 50, 200, 30));
        // With integer edges the last pixel column is 100 + 200 - 1 = 299 and the last row 50 + 30
        // - 1 = 79, so x is (100 + 299) / 2 = 199 and y is (50 + 79) / 2 = 64, both rounded down.
        QCOMPARE(list.at(0).clickPoint, QPoint(199, 64));
        QCOMPARE(list.at(0).patterns, QStringList{QStringLiteral("Invoke")});
        QVERIFY(!list.at(3).hasClickPoint);
        // The listing also remembers which window it was made for.
        QCOMPARE(a11y::cachedRootWindow(), kWindow);
        // The second argument caps the count: 2 cuts the four elements to two, while 0 in the call
        // above returned them all.
        QCOMPARE(a11y::listClickableElements(kWindow, 2, &err).size(), 2);
        // A type without a name of its own is shown by its number, so an unexpected type, even 0,
        // still gives a readable label.
        QCOMPARE(a11y::controlTypeName(ct::List), QStringLiteral("Ctrl#50008"));
        QCOMPARE(a11y::controlTypeName(0), QStringLiteral("Ctrl#0"));
    }

    // The three filters match differently. The name matches on any part, the automation id must
    // match as a whole, and the type by its name; letter case is ignored in each.
    void searchFiltersByNameIdAndType()
    {
        const QString root = addWindow();
        tree().addElement(root, element(ct::Button, QStringLiteral("Save As..."), QRect(0, 0, 10, 10)));
        tree().addElement(root, element(ct::CheckBox, QStringLiteral("Autosave"), QRect(0, 20, 10, 10)));
        // Name and automation id differ on purpose: searching the id for "ok" must find nothing
        // although both begin with it, and only the whole "OKBUTTON" finds this button.
        ElementProps ok = element(ct::Button, QStringLiteral("Okay"), QRect(0, 40, 10, 10));
        ok.automationId = QStringLiteral("okButton");
        tree().addElement(root, ok);
        tree().addElement(root, element(ct::Edit, QString(), QRect(0, 60, 10, 10)));
        QString err;
        // Shows id and name together, so each comparison also proves that a search hands out ids
        // with its own prefix and starts again at f_0.
        auto names = [](const QList<a11y::UiElement> &l) {
            QStringList n;
            for (const a11y::UiElement &e : l)
                n << e.id + QLatin1Char('=') + e.name;
            return n;
        };
        QCOMPARE(names(a11y::findElements(kWindow, QStringLiteral("save"), {}, {}, 0, &err)),
                 (QStringList{"f_0=Save As...", "f_1=Autosave"}));
        QCOMPARE(names(a11y::findElements(kWindow, {}, QStringLiteral("ok"), {}, 0, &err)), QStringList{});
        QCOMPARE(names(a11y::findElements(kWindow, {}, QStringLiteral("OKBUTTON"), {}, 0, &err)),
                 QStringList{"f_0=Okay"});
        // Two empty filters do not restrict anything, so the type alone finds the edit field, even
        // without a name, an automation id or abilities.
        QCOMPARE(names(a11y::findElements(kWindow, {}, {}, QStringLiteral("edit"), 0, &err)), QStringList{"f_0="});
    }

    // Follows one button through a listing, a lookup by point, a failed listing and a second
    // thread. Ids are valid just for the newest of these on their own thread, so a caller cannot
    // act on an element from an outdated picture of the window.
    void everyListingVoidsEarlierIds()
    {
        const QString root = addWindow();
        tree().addElement(root, element(ct::Button, QStringLiteral("OK"), QRect(100, 100, 100, 40),
                                        platform::AbilityInvoke));
        QString err, method;
        QCOMPARE(a11y::listClickableElements(kWindow, 0, &err).first().id, QStringLiteral("el_0"));
        a11y::UiElement at;
        // A lookup by point counts as a listing too: it gives out pt_0 and makes el_0 unknown,
        // though both stand for the same button.
        QVERIFY(a11y::elementFromPoint(QPoint(150, 120), &at, nullptr, &err));
        QCOMPARE(at.id, QStringLiteral("pt_0"));
        QCOMPARE(at.name, QStringLiteral("OK"));
        QVERIFY(!a11y::invokeElementById(QStringLiteral("el_0"), &method, &err, nullptr));
        QCOMPARE(err, QStringLiteral("Unknown elementId 'el_0' (call list_ui_elements first; ids expire on re-list)"));

        // A listing that fails (no foreground window) still voids "pt_0".
        platform::fake::windows().active = 0;
        // Window 0 means the foreground window, and there is none now. The ids have to be dropped
        // before the target is resolved, or this early failure would leave pt_0 usable.
        QVERIFY(a11y::listClickableElements(0, 0, &err).isEmpty());
        QCOMPARE(err, QStringLiteral("No target window (foreground is null)"));
        QCOMPARE(a11y::elementLabelById(QStringLiteral("pt_0")), QString());

        // Ids belong to the thread that listed them.
        QCOMPARE(a11y::listClickableElements(kWindow, 0, &err).size(), 1);
        // Starts with a value that no lookup returns, so an empty string afterwards proves that
        // the thread ran and did not know the id.
        QString elsewhere = QStringLiteral("unset");
        QThread *t = QThread::create([&elsewhere] {
            elsewhere = a11y::elementLabelById(QStringLiteral("el_0"));
            // Clears just the state of the thread that calls it; the last check shows that the
            // main thread's el_0 survives.
            a11y::releaseThreadState();
        });
        t->start();
        // The captured string may be read only after the thread has finished. The limit is scaled
        // by the test support code.
        QVERIFY(t->wait(test::scaledMs(5000)));
        delete t;
        QCOMPARE(elsewhere, QString());
        QCOMPARE(a11y::elementLabelById(QStringLiteral("el_0")), QStringLiteral("OK"));
    }

    // Each row sets which abilities the button has and which calls fail or time out, then names
    // the method that must be reported. A call that fails lets the next one try; a call that times
    // out ends the sequence, since it may still take effect and a second action could undo or
    // double it.
    void actionsRunInOrderAndATimeOutStopsThem_data()
    {
        QTest::addColumn<quint32>("abilities");
        QTest::addColumn<int>("expand"); // -1: no expand state
        QTest::addColumn<QList<int>>("failing");  // actions that fail
        QTest::addColumn<int>("timingOut");       // action that times out, -1 none
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("clicked");
        // With every action on offer, the reported method shows which one came first and that the
        // rest were left alone.
        const quint32 all = platform::AbilityInvoke | platform::AbilityToggle | platform::AbilitySelectionItem
                            | platform::AbilityExpandCollapse | platform::AbilityDefaultAction;
        QTest::newRow("invoke") << all << 0 << QList<int>{} << -1 << "Invoke" << true << false;
        QTest::newRow("invoke fails, toggle") << all << 0 << QList<int>{int(Act::Invoke)} << -1 << "Toggle" << true
                                              << false;
        // Expand state 0 is collapsed and 1 is expanded, so the same ability leads to opposite
        // actions in this row and the next.
        QTest::newRow("collapsed expands") << quint32(platform::AbilityExpandCollapse) << 0 << QList<int>{} << -1
                                           << "Expand" << true << false;
        QTest::newRow("expanded collapses") << quint32(platform::AbilityExpandCollapse) << 1 << QList<int>{} << -1
                                            << "Collapse" << true << false;
        // State 3 is a leaf with nothing to open. Neither Expand nor Collapse is reported, and the
        // default action follows.
        QTest::newRow("leaf skips to the default action")
            << quint32(platform::AbilityExpandCollapse | platform::AbilityDefaultAction) << 3 << QList<int>{} << -1
            << "DoDefaultAction" << true << false;
        // The method is reported even though the call returns false, because Invoke was sent and
        // the caller has to know what may have happened.
        QTest::newRow("invoke times out: nothing more, no click")
            << all << 0 << QList<int>{} << int(Act::Invoke) << "Invoke" << false << false;
        // An Invoke that failed outright is known not to have worked, so a real mouse click at the
        // element's centre may follow.
        QTest::newRow("nothing works: one real click")
            << quint32(platform::AbilityInvoke) << -1 << QList<int>{int(Act::Invoke)} << -1 << "ClickFallback" << true
            << true;
        // Focus comes before the actions. When it times out no action has been sent yet, so the
        // method stays empty.
        QTest::newRow("focus times out: nothing") << all << 0 << QList<int>{} << int(Act::Focus) << "" << false
                                                  << false;
    }
    void actionsRunInOrderAndATimeOutStopsThem()
    {
        QFETCH(quint32, abilities);
        QFETCH(int, expand);
        QFETCH(QList<int>, failing);
        QFETCH(int, timingOut);
        QFETCH(QString, method);
        QFETCH(bool, ok);
        QFETCH(bool, clicked);
        const QString root = addWindow();
        const QString target = tree().addElement(root, element(ct::Button, QStringLiteral("Go"),
                                                                QRect(100, 100, 100, 40), abilities));
        // Row value -1 leaves hasExpand at its default, so the element reports no expand state at
        // all.
        if (expand >= 0) {
            tree().node(target)->values.hasExpand = true;
            tree().node(target)->values.expand = expand;
        }
        // Results are keyed by action number. Actions without an entry succeed, as the plain
        // "invoke" row shows.
        for (int a : failing)
            tree().node(target)->results.insert(a, platform::kCallFailed);
        if (timingOut >= 0)
            tree().node(target)->results.insert(timingOut, platform::kCallTimedOut);
        // Input is accepted in every row, also in those that expect no click, so a stray click
        // would be recorded and fail the check on "injected".
        platform::fake::input().accepting = true;

        QString err, got;
        const QString id = a11y::listClickableElements(kWindow, 0, &err).first().id;
        // The listing above has already read the tree, so the log and the counter are cleared here
        // to cover just the action itself.
        tree().log.clear();
        tree().describes = 0;
        bool timedOut = false;
        QCOMPARE(a11y::invokeElementById(id, &got, &err, &timedOut), ok);
        QCOMPARE(tree().describes, 1); // the element's details are read once per action
        QCOMPARE(got, method);
        QCOMPARE(!platform::fake::input().injected.isEmpty(), clicked);
        // A focus time-out has its own message, which may say that nothing was clicked. The log
        // must hold the Focus call and nothing after it.
        if (timingOut == int(Act::Focus)) {
            QVERIFY(err.contains(QStringLiteral("focus over the accessibility bus timed out after 5000 ms) — nothing was clicked")));
            QCOMPARE(tree().log, QStringList{QStringLiteral("Focus %1").arg(target)});
        } else if (timingOut >= 0) {
            // The flag tells this outcome from an ordinary failure. Invoke being the last log
            // entry proves that Toggle and the later actions were not tried.
            QVERIFY(timedOut);
            QCOMPARE(err, QStringLiteral("Invoke was sent, but the target app did not answer within 5000 ms — it may "
                                         "already have taken effect. Do not repeat it; read back first."));
            QCOMPARE(tree().log.last(), QStringLiteral("Invoke %1").arg(target));
        }
        // The pointer ends at the centre, rounded down: (100 + 199) / 2 = 149 and (100 + 139) / 2
        // = 119.
        if (clicked)
            QCOMPARE(automation::cursorPos(), QPoint(149, 119));
    }

    // Invoke is set to fail so that the real click is the one way left, and the lock has to stop
    // that click.
    void noClickWhileLocked()
    {
        const QString root = addWindow();
        const QString target = tree().addElement(root, element(ct::Button, QStringLiteral("Go"),
                                                                QRect(100, 100, 100, 40), platform::AbilityInvoke));
        tree().node(target)->results.insert(int(Act::Invoke), platform::kCallFailed);
        // With input accepted by the fake, an empty "injected" list means that the click was
        // refused before it was sent.
        platform::fake::input().accepting = true;
        QString err, method;
        const QString id = a11y::listClickableElements(kWindow, 0, &err).first().id;
        // Locked only after the listing, so the id is valid and the refusal comes from the action.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        QVERIFY(!a11y::invokeElementById(id, &method, &err, nullptr));
        QVERIFY2(err.startsWith(QStringLiteral("Automation rejected: the screen is locked")), qPrintable(err));
        QVERIFY(platform::fake::input().injected.isEmpty());
    }

    // Two cases: an element whose program is in the refusal table is refused even in an unlocked
    // session, and one whose program has no name is refused just while the session is locked.
    void protectedElementsAreRefused()
    {
        const QString root = addWindow();
        ElementProps mine = element(ct::Button, QStringLiteral("Mine"), QRect(100, 100, 100, 40),
                                    platform::AbilityInvoke | platform::AbilityValue);
        mine.processId = quint32(QCoreApplication::applicationPid());
        const QString path = tree().addElement(root, mine);
        ElementProps unnamed = element(ct::Button, QStringLiteral("Unnamed"), QRect(300, 100, 100, 40),
                                       platform::AbilityInvoke);
        // Process id 0 cannot be resolved to a program.
        unnamed.processId = 0;
        tree().addElement(root, unnamed);

        // Starts from the table in use and adds this test's own program, which element() has made
        // the owner of "Mine". The override is passed by address, so the table must live for as
        // long as lookups can happen.
        automation::RefusalTable table = automation::refusalTable();
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        table.promptProcesses << exe.toUpper(); // letter case does not matter
        automation::setRefusalTableForTesting(&table);
        QString err, method;
        QList<a11y::UiElement> list = a11y::listClickableElements(kWindow, 0, &err);
        QVERIFY(!a11y::invokeElementById(idOf(list, QStringLiteral("Mine")), &method, &err, nullptr));
        QVERIFY2(err.startsWith(QStringLiteral("Automation rejected: this element belongs to %1 — a screen locker, a "
                                               "login greeter or a password prompt").arg(exe)),
                 qPrintable(err));
        // Writing text and scrolling go through the same check as invoking.
        QVERIFY(!a11y::setElementValueById(idOf(list, QStringLiteral("Mine")), QStringLiteral("x"), &err, nullptr));
        QVERIFY(err.startsWith(QStringLiteral("Automation rejected:")));
        QVERIFY(!a11y::scrollElementIntoView(idOf(list, QStringLiteral("Mine")), &err));
        // The element's path appears nowhere in the log, so the refusal came before Focus, not
        // just before Invoke.
        QVERIFY(!tree().log.join(QLatin1Char(' ')).contains(path));

        // A program that cannot be named: refused only while the screen is locked.
        QVERIFY(a11y::invokeElementById(idOf(list, QStringLiteral("Unnamed")), &method, &err, nullptr));
        // The id is the one that was just invoked with success; the lock is all that has changed.
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        QVERIFY(!a11y::invokeElementById(idOf(list, QStringLiteral("Unnamed")), &method, &err, nullptr));
        QVERIFY(err.contains(QStringLiteral("a process Vorpix cannot identify (protected system UI)")));
    }

    // An accessibility call would reach the button through anything on top of it, but a user could
    // not. The element found at the click point therefore has to be the target before anything is
    // sent.
    void aCoveredElementIsNotInvoked()
    {
        addWindow();
        const QString root = tree().windows.value(kWindow);
        // Gives the root the process of its window record; the button and the mask keep this
        // program's id.
        tree().node(root)->props.processId = 4242;
        tree().addElement(root, element(ct::Button, QStringLiteral("Behind"), QRect(100, 100, 100, 40),
                                        platform::AbilityInvoke));
        // Siblings added later lie on top. The mask spans the whole window, so it also covers the
        // button's click point (149, 119).
        tree().addElement(root, element(ct::Pane, QStringLiteral("Mask"), QRect(0, 0, 800, 600)));
        QString err, method;
        const QList<a11y::UiElement> list = a11y::listClickableElements(kWindow, 0, &err);
        QVERIFY(!a11y::invokeElementById(idOf(list, QStringLiteral("Behind")), &method, &err, nullptr));
        QVERIFY2(err.startsWith(QStringLiteral("Refused: Button \"Behind\" is covered by Pane \"Mask\" at its click "
                                               "point")),
                 qPrintable(err));
        QVERIFY(err.contains(QStringLiteral("lands on Pane \"Mask\" exactly")));
        // Not even Focus was sent to the covered button.
        QVERIFY(tree().log.isEmpty());
    }

    // Result 0 means usable, 1 that the element does not suit an action by point, and 2 that it
    // suits but is disabled. Each rectangle contains the probed point (150, 120).
    void pointActions_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<quint32>("abilities");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        QTest::newRow("button") << QRect(100, 100, 100, 40) << quint32(platform::AbilityInvoke) << true << 0 << "";
        QTest::newRow("disabled") << QRect(100, 100, 100, 40) << quint32(platform::AbilityInvoke) << false << 2
                                  << "Element at point is disabled: Button \"Target\"";
        QTest::newRow("no invocable pattern") << QRect(100, 100, 100, 40) << quint32(platform::AbilityValue) << true
                                              << 1 << "Element at point exposes no invocable pattern";
        // 800 x 400 is 320000 of the window's 480000 pixels, or 66.7 percent, which is cut to 66.
        // An element that large is turned down although it offers Invoke, because a click inside
        // it is probably meant for something finer.
        QTest::newRow("container") << QRect(0, 0, 800, 400) << quint32(platform::AbilityInvoke) << true << 1
                                   << "Element covers 66% of its window — looks like a container, not a control; not "
                                      "upgrading";
    }
    // Runs each row through the probe and then through the real action; both must give the same
    // result.
    void pointActions()
    {
        QFETCH(QRect, rect);
        QFETCH(quint32, abilities);
        QFETCH(bool, enabled);
        QFETCH(int, result);
        QFETCH(QString, error);
        const QString root = addWindow();
        ElementProps p = element(ct::Button, QStringLiteral("Target"), rect, abilities);
        p.enabled = enabled;
        tree().addElement(root, p);
        QString err, method;
        a11y::UiElement out;
        QCOMPARE(a11y::probeAtPoint(QPoint(150, 120), &out, &err), result);
        QCOMPARE(err, error);
        // The element is filled in for refusals too, so a caller can say what it found at the
        // point.
        QCOMPARE(out.name, QStringLiteral("Target"));
        QVERIFY(tree().log.isEmpty()); // a probe never acts
        // The probe has read the element's details as well, so the counter restarts to cover the
        // action alone.
        tree().describes = 0;
        QCOMPARE(a11y::invokeAtPoint(QPoint(150, 120), &out, &method, &err), result);
        QCOMPARE(method, result == 0 ? QStringLiteral("Invoke") : QString());
        QCOMPARE(tree().describes, 1);
    }

    // A single exact match wins over longer names that merely contain the text. With two or more
    // exact matches nothing is invoked and the candidates go back to the caller.
    void clickByTextPicksOneOrReportsAmbiguity()
    {
        const QString root = addWindow();
        const QString save = tree().addElement(root, element(ct::Button, QStringLiteral("Save"), QRect(0, 0, 50, 20),
                                                              platform::AbilityInvoke));
        tree().addElement(root, element(ct::Button, QStringLiteral("Save as"), QRect(0, 30, 50, 20),
                                        platform::AbilityInvoke));
        QString err;
        a11y::UiElement out;
        // Blanks around the text and letter case are ignored, so " save " is an exact match for
        // "Save", and "Save as" does not make it ambiguous.
        QVERIFY2(a11y::clickByText(QStringLiteral(" save "), true, kWindow, &out, nullptr, &err), qPrintable(err));
        QCOMPARE(out.name, QStringLiteral("Save"));
        QCOMPARE(tree().log, QStringList{QStringLiteral("Focus %1").arg(save)} << QStringLiteral("Invoke %1").arg(save));

        // Now "Save" and "SAVE" both match exactly. The report counts three because it also offers
        // "Save as", which contains the text.
        tree().addElement(root, element(ct::Button, QStringLiteral("SAVE"), QRect(0, 60, 50, 20), platform::AbilityInvoke));
        QList<a11y::UiElement> candidates;
        QVERIFY(!a11y::clickByText(QStringLiteral("save"), true, kWindow, &out, &candidates, &err));
        QCOMPARE(err, QStringLiteral("Ambiguous: 3 elements match 'save' — pick one via click_element_by_id"));
        QCOMPARE(candidates.size(), 3);
        // "sabe" is one letter away from the names here. Nothing is guessed and invoked; the near
        // names are put into the error for the caller to choose from.
        QVERIFY(!a11y::clickByText(QStringLiteral("sabe"), false, kWindow, &out, &candidates, &err));
        QCOMPARE(err, QStringLiteral("No element matching text 'sabe'. Closest names in this window: 'Save', 'Save as', "
                                     "'SAVE'."));
    }

    // Every way of reading a value is tried on one password field: by id, through its state,
    // through the focus and in the window's text. Writing stays possible.
    void passwordsAreNeverRead()
    {
        const QString root = addWindow();
        ElementProps secret = element(ct::Edit, QStringLiteral("Password"), QRect(0, 0, 100, 20),
                                      platform::AbilityValue | platform::AbilityText);
        secret.password = true;
        // Focused, so that focusedElementValue below does find this field and has to decide to
        // withhold it.
        secret.focused = true;
        const QString path = tree().addElement(root, secret);
        // The tree really holds a value, so the empty results below mean that it was withheld, not
        // that it was missing.
        tree().node(path)->values.hasValue = true;
        tree().node(path)->values.value = QStringLiteral("hunter2");
        QString err;
        const QString id = a11y::listClickableElements(kWindow, 0, &err).first().id;
        QCOMPARE(a11y::getElementValueById(id), QString());
        a11y::UiElementState state;
        QVERIFY(a11y::getElementState(id, &state, &err));
        // The state admits that there is a value but leaves its text empty.
        QVERIFY(state.hasValue);
        QCOMPARE(state.value, QString());
        // Filled beforehand to show that a refused read leaves both output strings as they were.
        QString value = QStringLiteral("untouched"), label = QStringLiteral("untouched");
        QVERIFY(!a11y::focusedElementValue(&value, &label));
        QCOMPARE(value, QStringLiteral("untouched"));
        // The line falls back to the field's name. A field that is not a password shows its value
        // here, as windowTextLines checks.
        QCOMPARE(a11y::readWindowText(kWindow, 0, &err), QStringLiteral("Edit: Password"));
        // Writing a password is allowed.
        QVERIFY2(a11y::setElementValueById(id, QStringLiteral("new"), &err, nullptr), qPrintable(err));
    }

    // Six elements give four lines: a repeated line and an off-screen element are left out. A line
    // is the type and the text, with the value taking the place of the name.
    void windowTextLines()
    {
        const QString root = addWindow();
        ElementProps search = element(ct::Edit, QStringLiteral("Search"), QRect(0, 0, 10, 10), platform::AbilityValue);
        const QString s = tree().addElement(root, search);
        tree().node(s)->values.hasValue = true;
        // The blanks are trimmed in the output, and "cats" is shown instead of the name "Search".
        tree().node(s)->values.value = QStringLiteral(" cats ");
        tree().addElement(root, element(ct::ListItem, QStringLiteral("Item"), QRect(0, 10, 10, 10)));
        // Same type and text as the item before, so it adds no line. The Text element of the same
        // name differs in type and keeps its own.
        tree().addElement(root, element(ct::ListItem, QStringLiteral("Item"), QRect(0, 20, 10, 10)));
        tree().addElement(root, element(ct::Text, QStringLiteral("Item"), QRect(0, 30, 10, 10)));
        ElementProps gone = element(ct::Text, QStringLiteral("Scrolled away"), QRect(0, 40, 10, 10));
        gone.offscreen = true;
        tree().addElement(root, gone);
        // Long text is cut to 200 characters, so one element cannot fill the whole result.
        tree().addElement(root, element(ct::Text, QString(1000, QLatin1Char('x')), QRect(0, 50, 10, 10)));
        QString err;
        const QStringList lines = a11y::readWindowText(kWindow, 0, &err).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("Edit: cats"));
        QCOMPARE(lines.at(1), QStringLiteral("ListItem: Item"));
        QCOMPARE(lines.at(2), QStringLiteral("Text: Item"));
        QCOMPARE(lines.at(3), QStringLiteral("Text: ") + QString(200, QLatin1Char('x')));
        // The second argument limits the lines; 0 above set no such limit.
        QCOMPARE(a11y::readWindowText(kWindow, 1, &err), QStringLiteral("Edit: cats"));
        // Reading text keeps the ids of the last listing.
        const QString id = a11y::listClickableElements(kWindow, 0, &err).first().id;
        // Unlike elementFromPoint, this does not count as a listing, so the id must still resolve
        // afterwards.
        a11y::readWindowText(kWindow, 0, &err);
        QCOMPARE(a11y::elementLabelById(id), QStringLiteral("Search"));
    }

    // The result includes the window's own rectangle, first, and then the elements that are large
    // enough and on screen.
    void regionRectanglesAreTheLargeOnScreenOnes()
    {
        const QString root = addWindow();
        tree().addElement(root, element(ct::Button, QStringLiteral("Square"), QRect(10, 10, 80, 80)));
        // One pixel lower than "Square", and already too small: 80 x 80 stays, 80 x 79 goes.
        tree().addElement(root, element(ct::Button, QStringLiteral("Flat"), QRect(10, 100, 80, 79)));
        ElementProps hidden = element(ct::Pane, QStringLiteral("Hidden"), QRect(100, 100, 300, 300));
        hidden.offscreen = true;
        tree().addElement(root, hidden);
        QCOMPARE(a11y::regionRectsOfWindow(kWindow), (QList<QRect>{QRect(0, 0, 800, 600), QRect(10, 10, 80, 80)}));
        // Equal rectangles are not merged. Together with the window and "Square" that makes 3102
        // candidates, which the cap cuts to 3000.
        for (int i = 0; i < 3100; ++i)
            tree().addElement(root, element(ct::Pane, QString(), QRect(0, 0, 100, 100)));
        QCOMPARE(a11y::regionRectsOfWindow(kWindow).size(), 3000);
        // Window 0 does not stand for the foreground window here, as it does in a listing: kWindow
        // is active and the result is still empty.
        QCOMPARE(a11y::regionRectsOfWindow(0), QList<QRect>{});
    }

    // A thread working on another desktop sees that desktop's windows through its view.
    void aThreadSeesItsOwnDesktop()
    {
        const quint64 other = 77; // not a window of the main desktop
        platform::ElementProps root = element(ct::Window, QStringLiteral("Other"), QRect(0, 0, 400, 300));
        // Only the element tree gets this window. The fake window table does not, so it can be
        // found just through the view set below.
        const QString path = tree().addWindow(other, root);
        tree().addElement(path, element(ct::Button, QStringLiteral("Run"), QRect(10, 10, 80, 30), platform::AbilityInvoke));
        QStringList seen;
        // The list is filled on the thread and read after wait() has returned, so the two threads
        // do not touch it at the same time.
        QThread *t = QThread::create([&seen, other] {
            a11y::DesktopView view;
            view.window = [other](quint64 id) -> std::optional<platform::WindowProps> {
                if (id != other)
                    return std::nullopt;
                platform::WindowProps w;
                w.id = other;
                w.frameRect = QRect(0, 0, 400, 300);
                return w;
            };
            // This desktop has one window, so every point belongs to it, including the button's
            // click point.
            view.windowAt = [other](const QPoint &) { return other; };
            // Listing with window 0 below resolves through this function and not through the main
            // desktop's active window.
            view.foreground = [other] { return other; };
            view.responsive = [](quint64, int) { return true; };
            // Has to come before the first listing, which would otherwise look at the main
            // desktop.
            a11y::setThreadDesktopView(view);
            QString err, method;
            for (const a11y::UiElement &e : a11y::listClickableElements(0, 0, &err))
                seen << e.id + QLatin1Char('=') + e.name;
            // Adds the error text in place of the method on failure, so a failed comparison shows
            // the reason.
            seen << (a11y::invokeElementById(QStringLiteral("el_0"), &method, &err, nullptr) ? method : err);
            // Drops the view and the ids before the thread ends.
            a11y::releaseThreadState();
        });
        t->start();
        QVERIFY(t->wait(test::scaledMs(5000)));
        delete t;
        QCOMPARE(seen, (QStringList{QStringLiteral("el_0=Run"), QStringLiteral("Invoke")}));
        // The main desktop knows no such window.
        QString err;
        // The view was set for the other thread alone, so the same id fails here although its
        // elements are still in the tree.
        QVERIFY(a11y::listClickableElements(other, 0, &err).isEmpty());
    }

    // Two different failures with two messages: the service cannot be reached at all, or it
    // answers but has no elements for this window.
    void withoutTheServiceNothingIsListed()
    {
        addWindow();
        tree().serviceCode = platform::kServiceMissing;
        QString err;
        QVERIFY(a11y::listClickableElements(kWindow, 0, &err).isEmpty());
        QCOMPARE(err, QStringLiteral("No controls can be read or acted on: the accessibility bus is not reachable"));
        // The output pointers may be null; the call still reports its error.
        QVERIFY(!a11y::elementFromPoint(QPoint(10, 10), nullptr, nullptr, &err));
        QCOMPARE(a11y::readWindowText(kWindow, 0, &err), QString());
        QVERIFY(err.startsWith(QStringLiteral("No controls can be read or acted on")));
        // This function has no error output, so a missing service looks the same as a window
        // without regions.
        QCOMPARE(a11y::regionRectsOfWindow(kWindow), QList<QRect>{});
        // A window without elements of its own.
        tree().serviceCode = platform::kCallOk;
        // The window record stays in the window table; only its element root is gone, as when a
        // program exits or does not expose its controls.
        tree().windows.clear();
        QVERIFY(a11y::listClickableElements(kWindow, 0, &err).isEmpty());
        QCOMPARE(err, QStringLiteral("The window's controls cannot be read: the element or its program is gone"));
    }

    // Each refusal has its own message, so a caller can tell a read-only field from one without
    // editable text and from an unknown id.
    void readOnlyValuesAreNotSet()
    {
        const QString root = addWindow();
        ElementProps field = element(ct::Edit, QStringLiteral("Total"), QRect(0, 0, 100, 20), platform::AbilityValue);
        field.readOnly = true;
        tree().addElement(root, field);
        tree().addElement(root, element(ct::Button, QStringLiteral("OK"), QRect(0, 30, 100, 20), platform::AbilityInvoke));
        QString err;
        const QList<a11y::UiElement> list = a11y::listClickableElements(kWindow, 0, &err);
        QVERIFY(!a11y::setElementValueById(idOf(list, QStringLiteral("Total")), QStringLiteral("1"), &err, nullptr));
        QCOMPARE(err, QStringLiteral("The element's text is read-only"));
        // The button has Invoke but not the value ability, so there is no text to set.
        QVERIFY(!a11y::setElementValueById(idOf(list, QStringLiteral("OK")), QStringLiteral("1"), &err, nullptr));
        QCOMPARE(err, QStringLiteral("Element has no editable text (type it with keystrokes instead)"));
        // No field here is an edit control of the window system.
        QVERIFY(!a11y::replaceTextInNativeEdit(idOf(list, QStringLiteral("Total")), QStringLiteral("1"), true, &err, nullptr));
        QCOMPARE(err, QStringLiteral("no direct text insert on this desktop (text fields are written through their editable text)"));
        // No write reached the tree, so the refusals were decided from the element's properties
        // beforehand.
        QVERIFY(!tree().log.join(QLatin1Char(' ')).contains(QStringLiteral("SetValue")));
        QVERIFY(!a11y::setElementValueById(QStringLiteral("el_9"), QStringLiteral("1"), &err, nullptr));
        QCOMPARE(err, QStringLiteral("Unknown elementId 'el_9'"));
    }

    // One checkable row inside a scrollable list serves for reading state, for its place in the
    // window and for scrolling its container.
    void stateScrollingAndLookups()
    {
        // The window is not at the origin, so screen and window coordinates cannot be mistaken for
        // each other below.
        const QString root = addWindow(QRect(1000, 400, 800, 600));
        const QString list = tree().addElement(root, element(ct::List, QStringLiteral("List"),
                                                              QRect(1000, 400, 400, 400)));
        // The list can go down 12 steps in all; the last part of the test uses them up.
        tree().node(list)->scrollRoom = 12;
        const QString label = tree().addElement(list, element(ct::Text, QStringLiteral("Row"), QRect(1200, 500, 100, 30),
                                                               platform::AbilityToggle));
        tree().node(label)->values.hasToggle = true;
        tree().node(label)->values.toggle = 1;
        QString err, name;
        // The first entry is the row, since a list without abilities is not listed.
        const QString id = a11y::listClickableElements(kWindow, 0, &err).first().id;
        a11y::UiElementState state;
        QVERIFY(a11y::getElementState(id, &state, &err));
        QCOMPARE(state.toggle, QStringLiteral("On"));
        QVERIFY(!state.hasExpand);
        QCOMPARE(state.patterns, QStringList{QStringLiteral("Toggle")});

        quint64 hwnd = 0;
        QRect inWindow;
        QVERIFY(a11y::elementCaptureInfoById(id, &hwnd, &inWindow, &err));
        QCOMPARE(hwnd, kWindow);
        // The screen position less the window's origin: 1200 - 1000 = 200 and 500 - 400 = 100.
        QCOMPARE(inWindow, QRect(200, 100, 100, 30));

        // Steps by wheel delta; the container is found above the element at the point.
        const QList<QPair<int, QStringList>> cases{
            {120, {"up"}}, {-360, {"down", "down", "down"}}, {60, {"up"}}, {5000, QStringList(10, "up")}};
        // One step is 120 units of wheel delta and positive means up. -360 gives three steps down,
        // 60 still gives one whole step, and 5000, which would be 41, stops at 10.
        for (const auto &[delta, steps] : cases) {
            tree().log.clear();
            // The point lies on the row, which cannot scroll itself. The log and the reported name
            // both show the list above it.
            QVERIFY2(a11y::scrollAtPoint(QPoint(1250, 510), delta, &name, &err), qPrintable(err));
            QStringList expected;
            for (const QString &s : steps)
                expected << QStringLiteral("Scroll %1 %2").arg(list, s);
            QCOMPARE(tree().log, expected);
            QCOMPARE(name, QStringLiteral("Ctrl#50008 \"List\""));
        }
        // 12 steps down in all: two more are left; asking for three scrolls two.
        tree().node(list)->scrolled = 10;
        // Counts as success because part of the request was carried out; the next call finds
        // nothing left and fails.
        QVERIFY(a11y::scrollAtPoint(QPoint(1250, 510), -360, &name, &err));
        QVERIFY(!a11y::scrollAtPoint(QPoint(1250, 510), -120, &name, &err));
        QCOMPARE(err, QStringLiteral("Scrolling the container failed (already at the end?)"));
        // A delta of 0 has no direction and is rejected, not treated as a scroll that did nothing.
        QVERIFY(!a11y::scrollAtPoint(QPoint(1250, 510), 0, &name, &err));
        QCOMPARE(err, QStringLiteral("wheelDelta is 0"));
    }
};

// Supplies main() with an application object and runs the slots of the class. As the Q_OBJECT
// class is declared in a source file and not in a header, its moc output has to be included below,
// or its meta-object would be undefined at link time.
QTEST_MAIN(TestA11y)
#include "tst_a11y.moc"
