// The element functions against a real Qt program on a private accessibility bus:
// listing with ids, search, values, toggles, password fields, dialog buttons,
// protected elements and a frozen program.
#include "a11ypeer.h"
#include "capture/input/automation.h"
#include "desktop/uia.h"
#include "mcp/mcpelements.h"
#include "testsupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace vorpix;
using test::A11yPeer;
using test::elementNamed;

namespace {

const QString kTitle = QStringLiteral("Vorpix A11y Peer");

QString dump(const QList<uia::UiElement> &elements)
{
    QStringList out;
    for (const uia::UiElement &e : elements) {
        out << QStringLiteral("%1 %2 '%3' [%4,%5 %6x%7] %8 %9")
                   .arg(e.id, e.controlType, e.name)
                   .arg(e.rect.x())
                   .arg(e.rect.y())
                   .arg(e.rect.width())
                   .arg(e.rect.height())
                   .arg(e.patterns.join(QLatin1Char('/')))
                   .arg(e.enabled ? QString() : QStringLiteral("disabled"));
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestUiaX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { automation::setRefusalTableForTesting(nullptr); }

    void listingIssuesIdsAndVoidsOlderOnes()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err;
        const QList<uia::UiElement> elements = uia::listClickableElements(window, 0, &err);
        qInfo().noquote() << dump(elements);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        for (int i = 0; i < elements.size(); ++i)
            QCOMPARE(elements.at(i).id, QStringLiteral("el_%1").arg(i));
        QCOMPARE(uia::cachedRootWindow(), window);

        const uia::UiElement press = elementNamed(elements, QStringLiteral("Press me"));
        QCOMPARE(press.controlType, QStringLiteral("Button"));
        QVERIFY(press.patterns.contains(QStringLiteral("Invoke")));
        QVERIFY(press.hasClickPoint);
        QVERIFY(press.rect.contains(press.clickPoint));
        QVERIFY(press.rect.width() >= 200 && press.rect.height() >= 100);
        // The button lies inside the window on the screen.
        const auto frame = platform::windows().properties(window)->frameRect;
        QVERIFY(frame.contains(press.rect));

        // Off-screen rows of the scroll area are not listed.
        QVERIFY(!elementNamed(elements, QStringLiteral("Row 0")).id.isEmpty());
        QVERIFY(elementNamed(elements, QStringLiteral("Row 39")).id.isEmpty());

        // A search issues "f_" ids and voids the "el_" ones.
        const QList<uia::UiElement> found =
            uia::findElements(window, QStringLiteral("press"), QString(), QStringLiteral("button"), 0, &err);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id, QStringLiteral("f_0"));
        QCOMPARE(found.first().name, QStringLiteral("Press me"));
        QString method;
        QVERIFY(!uia::invokeElementById(press.id, &method, &err, nullptr));
        QCOMPARE(err, QStringLiteral("Unknown elementId '%1' (call list_ui_elements first; ids expire on re-list)")
                          .arg(press.id));
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));

        // The element under a point, with its ancestors nearest first.
        uia::UiElement at;
        QList<QString> ancestors;
        QVERIFY2(uia::elementFromPoint(press.clickPoint, &at, &ancestors, &err), qPrintable(err));
        QCOMPARE(at.id, QStringLiteral("pt_0"));
        QCOMPARE(at.name, QStringLiteral("Press me"));
        QVERIFY(!ancestors.isEmpty());
        QVERIFY2(ancestors.first().contains(kTitle), qPrintable(ancestors.join(QLatin1Char('|'))));
        QVERIFY(!uia::invokeElementById(QStringLiteral("f_0"), &method, &err, nullptr));
    }

    void invokingTheButtonChangesItsLabel()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err, method;
        const uia::UiElement press =
            elementNamed(uia::listClickableElements(window, 0, &err), QStringLiteral("Press me"));
        QVERIFY(!press.id.isEmpty());
        bool timedOut = false;
        QVERIFY2(uia::invokeElementById(press.id, &method, &err, &timedOut), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Invoke"));
        QVERIFY(!timedOut);
        QVERIFY(peer.waitForLine(QStringLiteral("clicked Press me")));
        QTRY_VERIFY(!elementNamed(uia::listClickableElements(window, 0, &err), QStringLiteral("Pressed 1")).id.isEmpty());

        // By its text, in the same window.
        uia::UiElement clicked;
        QVERIFY2(uia::clickByText(QStringLiteral("pressed 1"), false, window, &clicked, nullptr, &err), qPrintable(err));
        QCOMPARE(clicked.name, QStringLiteral("Pressed 1"));
        QTRY_VERIFY(!elementNamed(uia::listClickableElements(window, 0, &err), QStringLiteral("Pressed 2")).id.isEmpty());
        QVERIFY(!uia::clickByText(QStringLiteral("Presd"), false, window, &clicked, nullptr, &err));
        QVERIFY2(err.startsWith(QStringLiteral("No element matching text 'Presd'. Closest names in this window: 'Pressed 2'")),
                 qPrintable(err));
    }

    void valuesTogglesAndPasswords()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err;
        QList<uia::UiElement> elements = uia::listClickableElements(window, 0, &err);
        const uia::UiElement name = elementNamed(elements, QStringLiteral("Name"));
        QCOMPARE(name.controlType, QStringLiteral("Edit"));
        bool timedOut = false;
        QVERIFY2(uia::setElementValueById(name.id, QStringLiteral("hello"), &err, &timedOut), qPrintable(err));
        QVERIFY(peer.waitForLine(QStringLiteral("name=hello")));
        QCOMPARE(uia::getElementValueById(name.id), QStringLiteral("hello"));

        const uia::UiElement remember = elementNamed(elements, QStringLiteral("Remember me"));
        QCOMPARE(remember.controlType, QStringLiteral("CheckBox"));
        uia::UiElementState state;
        QVERIFY2(uia::getElementState(remember.id, &state, &err), qPrintable(err));
        QVERIFY(state.hasToggle);
        QCOMPARE(state.toggle, QStringLiteral("On"));
        QString method;
        QVERIFY2(uia::invokeElementById(remember.id, &method, &err, nullptr), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Toggle"));
        QVERIFY(peer.waitForLine(QStringLiteral("remember=0")));
        QTRY_VERIFY(uia::getElementState(remember.id, &state, &err) && state.toggle == QLatin1String("Off"));

        // The password field is listed, can be written, and is never read.
        const uia::UiElement secret = elementNamed(elements, QStringLiteral("Password"));
        QVERIFY(!secret.id.isEmpty());
        QCOMPARE(uia::getElementValueById(secret.id), QString());
        QVERIFY2(uia::getElementState(secret.id, &state, &err), qPrintable(err));
        QVERIFY(state.hasValue);
        QCOMPARE(state.value, QString());
        QVERIFY(uia::focusElementById(secret.id, &err));
        QString value, label;
        QTRY_VERIFY(uia::getElementState(secret.id, &state, &err) && state.focused);
        QVERIFY(!uia::focusedElementValue(&value, &label));
        QCOMPARE(value, QString());
        const QString text = uia::readWindowText(window, 0, &err);
        QVERIFY2(text.contains(QStringLiteral("Edit: hello")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("hunter2")), qPrintable(text));
        QVERIFY(!uia::selectText(window, QStringLiteral("hunter"), &err));
        QVERIFY(!uia::getSelectedText(window, &err).contains(QStringLiteral("hunter")));

        // The name field, focused, gives its value and label.
        elements = uia::listClickableElements(window, 0, &err);
        QVERIFY(uia::focusElementById(elementNamed(elements, QStringLiteral("Name")).id, &err));
        QTRY_VERIFY(uia::focusedElementValue(&value, &label));
        QCOMPARE(value, QStringLiteral("hello"));
        QCOMPARE(label, QStringLiteral("Edit \"Name\""));
        QVERIFY2(uia::selectText(window, QStringLiteral("LL"), &err), qPrintable(err));
        QCOMPARE(uia::getSelectedText(window, &err), QStringLiteral("ll"));
    }

    void dialogButtonsPressTheLaterCaption()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err;
        QVERIFY(uia::clickByText(QStringLiteral("Open dialog"), false, window, nullptr, nullptr, &err));
        QVERIFY(peer.waitForLine(QStringLiteral("dialog shown")));
        const quint64 dialog = peer.waitForWindow(QStringLiteral("Confirm"));
        QVERIFY(dialog);
        const uia::UiElement ok = elementNamed(uia::listClickableElements(dialog, 0, &err), QStringLiteral("OK"));
        QCOMPARE(ok.controlType, QStringLiteral("Button"));
        QVERIFY(ok.hasClickPoint && ok.rect.contains(ok.clickPoint));
        const QStringList captions{QStringLiteral("OK"), QStringLiteral("Cancel")};
        QCOMPARE(mcptools::countButtonsByNames(dialog, captions), 2);
        QCOMPARE(mcptools::invokeButtonByNames(dialog, captions), QStringLiteral("OK"));
        QVERIFY(peer.waitForLine(QStringLiteral("dialog accepted")));
        QVERIFY(!peer.lines().contains(QStringLiteral("dialog rejected")));
    }

    void protectedElementsAreRefused()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        // The peer plays a credential prompt.
        automation::RefusalTable table = automation::refusalTable();
        table.promptProcesses << QStringLiteral("vorpix-a11y-peer");
        automation::setRefusalTableForTesting(&table);
        QString err, method;
        const QList<uia::UiElement> elements = uia::listClickableElements(window, 0, &err);
        const uia::UiElement press = elementNamed(elements, QStringLiteral("Press me"));
        QVERIFY(!uia::invokeElementById(press.id, &method, &err, nullptr));
        QCOMPARE(err, QStringLiteral("Automation rejected: this element belongs to vorpix-a11y-peer — a screen locker, "
                                     "a login greeter or a password prompt (polkit authentication agent, pinentry, "
                                     "ssh-askpass). Vorpix never clicks, focuses or types into these, whatever the "
                                     "settings; only the user can unlock the screen or answer a password prompt. If you "
                                     "meant an app window, pass its hwnd (from list_visible_windows) to list_ui_elements "
                                     "/ click_text instead of relying on the foreground window."));
        QVERIFY(!uia::setElementValueById(elementNamed(elements, QStringLiteral("Name")).id, QStringLiteral("x"), &err,
                                          nullptr));
        QVERIFY(err.startsWith(QStringLiteral("Automation rejected:")));
        QVERIFY(!uia::focusElementById(press.id, &err));
        // Reading stays possible; nothing was acted on.
        uia::UiElementState state;
        QVERIFY(uia::getElementState(press.id, &state, &err));
        uia::listClickableElements(window, 0, &err);
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));
        QVERIFY(!peer.lines().contains(QStringLiteral("name=x")));
    }

    void aFrozenProgramGetsNoClick()
    {
        A11yPeer peer({QStringLiteral("--freeze-ms"), QStringLiteral("9000")});
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err, method;
        const QList<uia::UiElement> elements = uia::listClickableElements(window, 0, &err);
        QVERIFY(uia::invokeElementById(elementNamed(elements, QStringLiteral("Freeze")).id, &method, &err, nullptr));
        QVERIFY(peer.waitForLine(QStringLiteral("freeze start")));
        bool timedOut = false;
        const QPoint cursor = automation::cursorPos();
        QVERIFY(!uia::invokeElementById(elementNamed(elements, QStringLiteral("Press me")).id, &method, &err, &timedOut));
        QVERIFY2(err.contains(QStringLiteral("nothing was clicked")) || timedOut, qPrintable(err));
        QCOMPARE(automation::cursorPos(), cursor); // no real click either
        QVERIFY(peer.waitForLine(QStringLiteral("freeze end"), 15000));
        // Once the program answers again, anything sent to it has been handled.
        QVERIFY(!uia::listClickableElements(window, 0, &err).isEmpty());
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));
    }

    // A GTK program from Debian, the second toolkit on the bus: check buttons toggle,
    // the radio buttons of a stack switcher are selected.
    void aGtkProgram()
    {
        QProcess gtk;
        gtk.setProgram(QStringLiteral("gtk3-widget-factory"));
        gtk.start();
        QVERIFY(gtk.waitForStarted());
        const quint64 window = test::waitForAccessibleWindow(QString(), gtk.processId());
        QVERIFY(window);
        QString err, method;
        const QList<uia::UiElement> elements = uia::listClickableElements(window, 0, &err);
        // An enabled check button that is on or off (not the mixed one).
        uia::UiElement check;
        uia::UiElementState before, after;
        for (const uia::UiElement &e : elements) {
            if (e.controlType == QLatin1String("CheckBox") && e.enabled && uia::getElementState(e.id, &before, &err)
                && before.hasToggle && before.toggle != QLatin1String("Indeterminate")) {
                check = e;
                break;
            }
        }
        QVERIFY2(!check.id.isEmpty(), qPrintable(dump(elements)));
        QVERIFY(platform::windows().properties(window)->frameRect.contains(check.clickPoint));
        QVERIFY2(uia::invokeElementById(check.id, &method, &err, nullptr), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Toggle"));
        QTRY_VERIFY(uia::getElementState(check.id, &after, &err) && after.toggle != before.toggle);

        const uia::UiElement page = elementNamed(elements, QStringLiteral("Page 2"));
        QCOMPARE(page.controlType, QStringLiteral("RadioButton"));
        QVERIFY2(uia::invokeElementById(page.id, &method, &err, nullptr), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Select"));
        QTRY_VERIFY(uia::getElementState(page.id, &after, &err) && after.hasSelected && after.selected);
        gtk.kill();
        gtk.waitForFinished();
    }

    void scrollingAtAPoint()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err, label;
        QList<uia::UiElement> elements = uia::listClickableElements(window, 0, &err);
        // The last row listed shows only in part: brought into view, it shows whole.
        const QRect area = elementNamed(elements, QStringLiteral("Rows")).rect;
        QVERIFY(area.isValid());
        uia::UiElement last;
        for (const uia::UiElement &e : std::as_const(elements)) {
            if (e.name.startsWith(QLatin1String("Row ")) && !area.contains(e.rect))
                last = e;
        }
        QVERIFY2(!last.id.isEmpty(), qPrintable(dump(elements)));
        QVERIFY2(uia::scrollElementIntoView(last.id, &err), qPrintable(err));
        QTRY_VERIFY(area.contains(elementNamed(uia::listClickableElements(window, 0, &err), last.name).rect));

        elements = uia::listClickableElements(window, 0, &err);
        const uia::UiElement row = elementNamed(elements, QStringLiteral("Row 1"));
        QVERIFY(!row.id.isEmpty());
        QVERIFY2(uia::scrollAtPoint(row.clickPoint, -1200, &label, &err), qPrintable(err));
        QVERIFY2(label.contains(QStringLiteral("Rows")), qPrintable(label));
        QTRY_VERIFY(elementNamed(uia::listClickableElements(window, 0, &err), QStringLiteral("Row 1")).id.isEmpty());
        QVERIFY(uia::scrollAtPoint(row.clickPoint, 240, &label, &err));
    }
};

QTEST_MAIN(TestUiaX11)
#include "tst_uia_x11.moc"
