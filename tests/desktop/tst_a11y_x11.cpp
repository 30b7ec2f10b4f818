// The element functions against a real Qt program on a private accessibility bus:
// listing with ids, search, values, toggles, password fields, dialog buttons,
// protected elements and a frozen program.
#include "a11ypeer.h"
#include "capture/input/automation.h"
#include "base/outsidetext.h"
#include "desktop/a11y.h"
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

QString dump(const QList<a11y::UiElement> &elements)
{
    QStringList out;
    for (const a11y::UiElement &e : elements) {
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

class TestA11yX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { automation::setRefusalTableForTesting(nullptr); }

    void listingIssuesIdsAndVoidsOlderOnes()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err;
        const QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        qInfo().noquote() << dump(elements);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        for (int i = 0; i < elements.size(); ++i)
            QCOMPARE(elements.at(i).id, QStringLiteral("el_%1").arg(i));
        QCOMPARE(a11y::cachedRootWindow(), window);

        const a11y::UiElement press = elementNamed(elements, QStringLiteral("Press me"));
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
        const QList<a11y::UiElement> found =
            a11y::findElements(window, QStringLiteral("press"), QString(), QStringLiteral("button"), 0, &err);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id, QStringLiteral("f_0"));
        QCOMPARE(found.first().name, QStringLiteral("Press me"));
        QString method;
        QVERIFY(!a11y::invokeElementById(press.id, &method, &err, nullptr));
        QCOMPARE(err, QStringLiteral("Unknown elementId '%1' (call list_ui_elements first; ids expire on re-list)")
                          .arg(press.id));
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));

        // The element under a point, with its ancestors nearest first.
        a11y::UiElement at;
        QList<QString> ancestors;
        QVERIFY2(a11y::elementFromPoint(press.clickPoint, &at, &ancestors, &err), qPrintable(err));
        QCOMPARE(at.id, QStringLiteral("pt_0"));
        QCOMPARE(at.name, QStringLiteral("Press me"));
        QVERIFY(!ancestors.isEmpty());
        QVERIFY2(ancestors.first().contains(kTitle), qPrintable(ancestors.join(QLatin1Char('|'))));
        QVERIFY(!a11y::invokeElementById(QStringLiteral("f_0"), &method, &err, nullptr));
    }

    void invokingTheButtonChangesItsLabel()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err, method;
        const a11y::UiElement press =
            elementNamed(a11y::listClickableElements(window, 0, &err), QStringLiteral("Press me"));
        QVERIFY(!press.id.isEmpty());
        bool timedOut = false;
        QVERIFY2(a11y::invokeElementById(press.id, &method, &err, &timedOut), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Invoke"));
        QVERIFY(!timedOut);
        QVERIFY(peer.waitForLine(QStringLiteral("clicked Press me")));
        QTRY_VERIFY(!elementNamed(a11y::listClickableElements(window, 0, &err), QStringLiteral("Pressed 1")).id.isEmpty());

        // By its text, in the same window.
        a11y::UiElement clicked;
        QVERIFY2(a11y::clickByText(QStringLiteral("pressed 1"), false, window, &clicked, nullptr, &err), qPrintable(err));
        QCOMPARE(clicked.name, QStringLiteral("Pressed 1"));
        QTRY_VERIFY(!elementNamed(a11y::listClickableElements(window, 0, &err), QStringLiteral("Pressed 2")).id.isEmpty());
        QVERIFY(!a11y::clickByText(QStringLiteral("Presd"), false, window, &clicked, nullptr, &err));
        QVERIFY2(err.startsWith(QStringLiteral("No element matching text 'Presd'. Closest names in this window: 'Pressed 2'")),
                 qPrintable(err));
    }

    void valuesTogglesAndPasswords()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err;
        QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        const a11y::UiElement name = elementNamed(elements, QStringLiteral("Name"));
        QCOMPARE(name.controlType, QStringLiteral("Edit"));
        bool timedOut = false;
        QVERIFY2(a11y::setElementValueById(name.id, QStringLiteral("hello"), &err, &timedOut), qPrintable(err));
        QVERIFY(peer.waitForLine(QStringLiteral("name=hello")));
        QCOMPARE(a11y::getElementValueById(name.id), QStringLiteral("hello"));

        const a11y::UiElement remember = elementNamed(elements, QStringLiteral("Remember me"));
        QCOMPARE(remember.controlType, QStringLiteral("CheckBox"));
        a11y::UiElementState state;
        QVERIFY2(a11y::getElementState(remember.id, &state, &err), qPrintable(err));
        QVERIFY(state.hasToggle);
        QCOMPARE(state.toggle, QStringLiteral("On"));
        QString method;
        QVERIFY2(a11y::invokeElementById(remember.id, &method, &err, nullptr), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Toggle"));
        QVERIFY(peer.waitForLine(QStringLiteral("remember=0")));
        QTRY_VERIFY(a11y::getElementState(remember.id, &state, &err) && state.toggle == QLatin1String("Off"));

        // The password field is listed, can be written, and is never read.
        const a11y::UiElement secret = elementNamed(elements, QStringLiteral("Password"));
        QVERIFY(!secret.id.isEmpty());
        QCOMPARE(a11y::getElementValueById(secret.id), QString());
        QVERIFY2(a11y::getElementState(secret.id, &state, &err), qPrintable(err));
        QVERIFY(state.hasValue);
        QCOMPARE(state.value, QString());
        QVERIFY(a11y::focusElementById(secret.id, &err));
        QString value, label;
        QTRY_VERIFY(a11y::getElementState(secret.id, &state, &err) && state.focused);
        QVERIFY(!a11y::focusedElementValue(&value, &label));
        QCOMPARE(value, QString());
        const QString text = a11y::readWindowText(window, 0, &err);
        QVERIFY2(text.contains(QStringLiteral("Edit: hello")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("hunter2")), qPrintable(text));
        QVERIFY(!a11y::selectText(window, QStringLiteral("hunter"), &err));
        QVERIFY(!a11y::getSelectedText(window, &err).contains(QStringLiteral("hunter")));

        // The name field, focused, gives its value and label.
        elements = a11y::listClickableElements(window, 0, &err);
        QVERIFY(a11y::focusElementById(elementNamed(elements, QStringLiteral("Name")).id, &err));
        QTRY_VERIFY(a11y::focusedElementValue(&value, &label));
        QCOMPARE(value, QStringLiteral("hello"));
        QCOMPARE(label, QStringLiteral("Edit \"Name\""));
        QVERIFY2(a11y::selectText(window, QStringLiteral("LL"), &err), qPrintable(err));
        QCOMPARE(a11y::getSelectedText(window, &err), QStringLiteral("ll"));
    }

    void dialogButtonsPressTheLaterCaption()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err;
        QVERIFY(a11y::clickByText(QStringLiteral("Open dialog"), false, window, nullptr, nullptr, &err));
        QVERIFY(peer.waitForLine(QStringLiteral("dialog shown")));
        const quint64 dialog = peer.waitForWindow(QStringLiteral("Confirm"));
        QVERIFY(dialog);
        const a11y::UiElement ok = elementNamed(a11y::listClickableElements(dialog, 0, &err), QStringLiteral("OK"));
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
        const QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        const a11y::UiElement press = elementNamed(elements, QStringLiteral("Press me"));
        QVERIFY(!a11y::invokeElementById(press.id, &method, &err, nullptr));
        QCOMPARE(err, QStringLiteral("Automation rejected: this element belongs to vorpix-a11y-peer — a screen locker, "
                                     "a login greeter or a password prompt (polkit authentication agent, pinentry, "
                                     "ssh-askpass). Vorpix never clicks, focuses or types into these, whatever the "
                                     "settings; only the user can unlock the screen or answer a password prompt. If you "
                                     "meant an app window, pass its hwnd (from list_visible_windows) to list_ui_elements "
                                     "/ click_text instead of relying on the foreground window."));
        QVERIFY(!a11y::setElementValueById(elementNamed(elements, QStringLiteral("Name")).id, QStringLiteral("x"), &err,
                                          nullptr));
        QVERIFY(err.startsWith(QStringLiteral("Automation rejected:")));
        QVERIFY(!a11y::focusElementById(press.id, &err));
        // Reading stays possible; nothing was acted on.
        a11y::UiElementState state;
        QVERIFY(a11y::getElementState(press.id, &state, &err));
        a11y::listClickableElements(window, 0, &err);
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));
        QVERIFY(!peer.lines().contains(QStringLiteral("name=x")));
    }

    // A program that names a control with megabytes of lines and turns of direction:
    // the name as listed is one line, without the turns, within the bound of names.
    void namesAreBoundedWhereTheyAreRead()
    {
        test::A11yPeer peer({QStringLiteral("--long-names")});
        const quint64 window = peer.waitForWindow(QStringLiteral("Vorpix Long Names"));
        QVERIFY(window);
        QString err;
        const QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        const auto it = std::find_if(elements.cbegin(), elements.cend(),
                                     [](const a11y::UiElement &e) { return e.name.startsWith(QStringLiteral("Long button")); });
        QVERIFY2(it != elements.cend(), qPrintable(err));
        QVERIFY2(it->name.size() <= outsidetext::kMaxNameChars, qPrintable(QString::number(it->name.size())));
        QVERIFY(it->name.contains(QStringLiteral("forged line")));
        for (const QChar c : it->name)
            QVERIFY2(c >= QChar(0x20) && !outsidetext::turnsDirection(c.unicode()), qPrintable(QString::number(c.unicode(), 16)));
    }

    void aFrozenProgramGetsNoClick()
    {
        A11yPeer peer({QStringLiteral("--freeze-ms"), QStringLiteral("9000")});
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err, method;
        const QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        QVERIFY(a11y::invokeElementById(elementNamed(elements, QStringLiteral("Freeze")).id, &method, &err, nullptr));
        QVERIFY(peer.waitForLine(QStringLiteral("freeze start")));
        bool timedOut = false;
        const QPoint cursor = automation::cursorPos();
        QVERIFY(!a11y::invokeElementById(elementNamed(elements, QStringLiteral("Press me")).id, &method, &err, &timedOut));
        QVERIFY2(err.contains(QStringLiteral("nothing was clicked")) || timedOut, qPrintable(err));
        QCOMPARE(automation::cursorPos(), cursor); // no real click either
        QVERIFY(peer.waitForLine(QStringLiteral("freeze end"), test::scaledMs(15000)));
        // Once the program answers again, anything sent to it has been handled.
        QVERIFY(!a11y::listClickableElements(window, 0, &err).isEmpty());
        QVERIFY(!peer.lines().contains(QStringLiteral("clicked Press me")));
    }

    // A GTK program from Debian, the second toolkit on the bus: check buttons toggle,
    // the radio buttons of a stack switcher are selected.
    void aGtkProgram()
    {
        QProcess gtk;
        gtk.setProgram(QStringLiteral("gtk3-widget-factory"));
        gtk.start();
        QVERIFY(gtk.waitForStarted(test::scaledMs(30000)));
        const quint64 window = test::waitForAccessibleWindow(QString(), gtk.processId());
        QVERIFY(window);
        QString err, method;
        const QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        // An enabled check button that is on or off (not the mixed one).
        a11y::UiElement check;
        a11y::UiElementState before, after;
        for (const a11y::UiElement &e : elements) {
            if (e.controlType == QLatin1String("CheckBox") && e.enabled && a11y::getElementState(e.id, &before, &err)
                && before.hasToggle && before.toggle != QLatin1String("Indeterminate")) {
                check = e;
                break;
            }
        }
        QVERIFY2(!check.id.isEmpty(), qPrintable(dump(elements)));
        QVERIFY(platform::windows().properties(window)->frameRect.contains(check.clickPoint));
        QVERIFY2(a11y::invokeElementById(check.id, &method, &err, nullptr), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Toggle"));
        QTRY_VERIFY(a11y::getElementState(check.id, &after, &err) && after.toggle != before.toggle);

        const a11y::UiElement page = elementNamed(elements, QStringLiteral("Page 2"));
        QCOMPARE(page.controlType, QStringLiteral("RadioButton"));
        QVERIFY2(a11y::invokeElementById(page.id, &method, &err, nullptr), qPrintable(err));
        QCOMPARE(method, QStringLiteral("Select"));
        QTRY_VERIFY(a11y::getElementState(page.id, &after, &err) && after.hasSelected && after.selected);
        gtk.kill();
        gtk.waitForFinished(test::scaledMs(30000));
    }

    void scrollingAtAPoint()
    {
        A11yPeer peer;
        const quint64 window = peer.waitForWindow(kTitle);
        QVERIFY(window);
        QString err, label;
        QList<a11y::UiElement> elements = a11y::listClickableElements(window, 0, &err);
        // The last row listed shows only in part: brought into view, it shows whole.
        const QRect area = elementNamed(elements, QStringLiteral("Rows")).rect;
        QVERIFY(area.isValid());
        a11y::UiElement last;
        for (const a11y::UiElement &e : std::as_const(elements)) {
            if (e.name.startsWith(QLatin1String("Row ")) && !area.contains(e.rect))
                last = e;
        }
        QVERIFY2(!last.id.isEmpty(), qPrintable(dump(elements)));
        QVERIFY2(a11y::scrollElementIntoView(last.id, &err), qPrintable(err));
        QTRY_VERIFY(area.contains(elementNamed(a11y::listClickableElements(window, 0, &err), last.name).rect));

        elements = a11y::listClickableElements(window, 0, &err);
        const a11y::UiElement row = elementNamed(elements, QStringLiteral("Row 1"));
        QVERIFY(!row.id.isEmpty());
        QVERIFY2(a11y::scrollAtPoint(row.clickPoint, -1200, &label, &err), qPrintable(err));
        QVERIFY2(label.contains(QStringLiteral("Rows")), qPrintable(label));
        QTRY_VERIFY(elementNamed(a11y::listClickableElements(window, 0, &err), QStringLiteral("Row 1")).id.isEmpty());
        QVERIFY(a11y::scrollAtPoint(row.clickPoint, 240, &label, &err));
    }
};

QTEST_MAIN(TestA11yX11)
#include "tst_a11y_x11.moc"
