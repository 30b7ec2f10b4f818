// Synthetic input on a real X server: the inputprobe program reports what reached it.
#include "capture/input/automation.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/inputinjector.h"
#include "platform/session.h"
#include "platform/windowsystem.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace vorpix;

namespace {

// The text carried by the probe's key lines ("key <name> <mods> <utf-8 hex>").
QString typedText(const QStringList &lines)
{
    // The split keeps empty fields, so a key line with no modifiers still has its hex text at
    // index 3. For example, the hex c3b6 decodes to ö, and the texts are joined in the order the
    // probe reported them.
    QString out;
    for (const QString &l : lines) {
        const QStringList parts = l.split(u' ');
        // value() gives an empty string for an index that does not exist, so a short line cannot
        // fail here and a key without text adds nothing.
        if (parts.value(0) == QLatin1String("key"))
            out += QString::fromUtf8(QByteArray::fromHex(parts.value(3).toLatin1()));
    }
    return out;
}

} // namespace

// One probe process serves the whole run. Each test starts with focusProbe(), sends input through
// automation, then reads the probe's lines back. Input arrives asynchronously, so tests wait for a
// line or poll. To prove that nothing arrived, they send a marker key and check that nothing came
// before it.
class TestAutomationX11 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::ProbeProcess> m_probe;
    quint64 m_id = 0;
    QRect m_client; // the probe's window, logical = native here

    void focusProbe()
    {
        QVERIFY(winquery::activateWindow(m_id));
        QTRY_COMPARE(platform::windows().activeWindow(), m_id);
        // Clearing comes after the window is known to be active, so lines left by an earlier test
        // or reported during activation are not counted.
        m_probe->clearLines();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--caption"), QStringLiteral("target"), QStringLiteral("--rect"), QStringLiteral("300,200,500,400")});
        m_id = m_probe->waitReady();
        QVERIFY(m_id);
        // Typed keys go to the active window, so setup ends only once the probe is in front.
        QTRY_COMPARE(platform::windows().activeWindow(), m_id);
        const auto props = platform::windows().properties(m_id);
        QVERIFY(props);
        // Repeats the --rect argument above as x, y, width, height. The two must change together,
        // because the tests turn these values into desktop positions.
        m_client = QRect(300, 200, 500, 400);
    }
    void cleanupTestCase() { m_probe.reset(); }

    void clickAndDoubleClick()
    {
        focusProbe();
        // Desktop point 300 + 40, 200 + 30 is (340, 230). The probe reports positions relative to
        // its own window, hence "40 30" below.
        QVERIFY(automation::moveCursorTo(m_client.x() + 40, m_client.y() + 30));
        QVERIFY(automation::clickAtCursor(QStringLiteral("left"), false));
        QVERIFY(m_probe->waitForLine(QStringLiteral("release left")));
        // The release was awaited first and follows the press, so the list is complete here and a
        // second press would show up.
        QCOMPARE(m_probe->linesStartingWith(QStringLiteral("press ")), QStringList{QStringLiteral("press left 40 30")});
        m_probe->clearLines();
        QVERIFY(automation::clickAtCursor(QStringLiteral("right"), true));
        QVERIFY2(m_probe->waitForLine(QStringLiteral("double right")), qPrintable(m_probe->lines().join(u'\n')));
        m_probe->clearLines();
    }

    void dragFromPointToPoint()
    {
        focusProbe();
        // Runs from desktop (350, 250) to (550, 350), which the probe sees as (50, 50) to (250,
        // 150).
        QVERIFY(automation::drag(m_client.x() + 50, m_client.y() + 50, m_client.x() + 250, m_client.y() + 150,
                                 QStringLiteral("left"), 100, 10));
        QVERIFY(m_probe->waitForLine(QStringLiteral("release left")));
        QCOMPARE(m_probe->linesStartingWith(QStringLiteral("press")), QStringList{QStringLiteral("press left 50 50")});
        // A lower bound, not an exact count: moves can be merged on their way to the window. It
        // shows that the pointer travelled instead of jumping to the end.
        QVERIFY(m_probe->linesStartingWith(QStringLiteral("drag")).size() >= 5);
        QCOMPARE(m_probe->linesStartingWith(QStringLiteral("release")), QStringList{QStringLiteral("release left 250 150")});
    }

    void wheel()
    {
        focusProbe();
        // X delivers wheel events to the window under the pointer, so the pointer has to be over
        // the probe first.
        automation::moveCursorTo(m_client.center().x(), m_client.center().y());
        QVERIFY(automation::scrollWheel(120));
        // A notch is 120, so -240 arrives as two separate reports of -120.
        QVERIFY(automation::scrollWheel(-240));
        QTRY_COMPARE(m_probe->linesStartingWith(QStringLiteral("wheel")),
                     (QStringList{QStringLiteral("wheel 120"), QStringLiteral("wheel -120"), QStringLiteral("wheel -120")}));
    }

    void keysWithModifiers()
    {
        focusProbe();
        QVERIFY(automation::pressKey(QStringLiteral("a"), {QStringLiteral("ctrl")}, 1));
        QVERIFY(automation::pressKey(QStringLiteral("F5"), {}, 2));
        QVERIFY(automation::pressEnter());
        // Modifier keys report themselves too: leave them out.
        const auto keyLines = [this] {
            QStringList keys = m_probe->linesStartingWith(QStringLiteral("key"));
            keys.removeIf([](const QString &l) { return l.startsWith(QLatin1String("key Control ")); });
            return keys;
        };
        // One more key marks the end: nothing else may come before it.
        QVERIFY(automation::pressKey(QStringLiteral("z"), {}, 1));
        QVERIFY(m_probe->waitForLine(QStringLiteral("key Z")));
        // The five are A, F5 twice, Return and the marker Z, at indexes 0 to 4. That is why Return
        // is looked up at index 3.
        QVERIFY2(keyLines().size() == 5, qPrintable(keyLines().join(u'\n')));
        const QStringList keys = keyLines();
        QVERIFY2(keys.at(0).startsWith(QStringLiteral("key A ctrl")), qPrintable(keys.join(u'\n')));
        QVERIFY(keys.at(1).startsWith(QStringLiteral("key F5 ")));
        QVERIFY(keys.at(3).startsWith(QStringLiteral("key Return ")));
    }

    // A modifier someone else holds (the user's Ctrl and Alt, still down from the
    // hotkey that started a replay) would turn every press into another combination,
    // the program's own hotkeys among them: while one is held no press goes out,
    // whatever its kind, and what is held is named; once it is up, input flows again.
    void heldModifiersStopEveryPress()
    {
        focusProbe();
        automation::moveCursorTo(m_client.center().x(), m_client.center().y());
        // xdotool is a separate X client, so its keys count as held by someone else and not by
        // this program. execute() waits for it to finish and returns its exit code, so a missing
        // tool fails the check as well.
        const auto xdotool = [](const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; };
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
        // A failed check returns from the test early. The guard then still lifts the keys, which
        // would otherwise stay down on the server for the tests that follow.
        auto up = qScopeGuard([&] { xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}); });
        // The names come in a fixed order, Ctrl before Alt, and the reason text below joins them
        // the same way.
        QTRY_COMPARE(automation::keysHeldByUser(), (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt")}));
        QVERIFY(!automation::typeText(QStringLiteral("ab")));
        QVERIFY(!automation::pressKey(QStringLiteral("b"), {}, 1));
        QVERIFY(!automation::pressEnter());
        QVERIFY(!automation::clickAtCursor(QStringLiteral("left"), false));
        QVERIFY(!automation::scrollWheel(120));
        const automation::GuardedTypeResult guarded = automation::typeTextGuarded(QStringLiteral("cd"), {});
        QCOMPARE(guarded.typed, 0);
        QCOMPARE(guarded.reason, QStringLiteral("keys are held down (Ctrl+Alt)"));
        // The guard is dropped because the next line lifts the keys itself and checks that this
        // worked.
        up.dismiss();
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));
        QTRY_VERIFY(automation::keysHeldByUser().isEmpty());
        QVERIFY(automation::typeText(QStringLiteral("#")));
        // Equality with the lone marker shows that neither "ab", "b" nor "cd" was queued and
        // delivered late.
        QTRY_COMPARE(typedText(m_probe->lines()), QStringLiteral("#"));
        const QStringList lines = m_probe->lines();
        // typedText() looks at key lines alone, so the refused click and wheel turn need this
        // check of their own.
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith(QLatin1String("press")) && !line.startsWith(QLatin1String("wheel")),
                     qPrintable(lines.join(u'\n')));
        // What the program holds itself is its own: a key it keeps down names nothing.
        QVERIFY(platform::input().send({platform::InputEvent::key(automation::vk::Shift, true)}) == 1);
        QVERIFY(automation::keysHeldByUser().isEmpty());
        // Shift has to go up again, or it would change the keys of the next tests.
        QVERIFY(platform::input().send({platform::InputEvent::key(automation::vk::Shift, false)}) == 1);
    }

    void textOfEveryKind()
    {
        focusProbe();
        // Mixes ASCII, accented Latin, Chinese and an emoji outside the 16-bit range, which takes
        // two UTF-16 units. Comparing the whole string also checks the order.
        const QString text = QStringLiteral("Hello, Wörld! 中文 ½ 😀 #1");
        QVERIFY(automation::typeText(text));
        QTRY_COMPARE(typedText(m_probe->lines()), text);
    }

    void onlyTheFirst1000UnitsAreTyped()
    {
        focusProbe();
        QString text;
        // Cycles through a to z. The last unit to get through is index 999, and 999 % 26 is 11, so
        // the expected text ends in "l#".
        for (int i = 0; i < 1500; ++i)
            text += QChar(u'a' + i % 26);
        QVERIFY(automation::typeText(text));
        // A marker typed next arrives right after the first 1000.
        QVERIFY(automation::typeText(QStringLiteral("#")));
        // The letters never contain "#", so this cannot match early. The longer limit allows for a
        // thousand keystrokes.
        QTRY_VERIFY_WITH_TIMEOUT(typedText(m_probe->lines()).endsWith(u'#'), test::scaledMs(20000));
        QCOMPARE(typedText(m_probe->lines()), text.left(1000) + u'#');
    }

    void lockedSessionSendsNothing()
    {
        focusProbe();
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        QVERIFY(!automation::typeText(QStringLiteral("secret")));
        QVERIFY(!automation::clickAtCursor(QStringLiteral("left"), false));
        QVERIFY(!automation::pressKey(QStringLiteral("enter"), {}, 1));
        QVERIFY(!automation::typeTextGuarded(QStringLiteral("secret"), {}).ok);
        // The override applies to the whole process and has to go before the marker is typed, or
        // the marker would be refused too.
        platform::clearSessionLockOverrideForTesting();
        // Unlocked, a marker goes through; nothing came before it.
        QVERIFY(automation::typeText(QStringLiteral("ok")));
        QTRY_COMPARE(typedText(m_probe->lines()), QStringLiteral("ok"));
        // The click leaves no text, so it is looked for by its own line; the same goes for Return
        // below.
        QCOMPARE(m_probe->linesStartingWith(QStringLiteral("press")), QStringList());
        QCOMPARE(m_probe->linesStartingWith(QStringLiteral("key Return")), QStringList());
    }

    void focusChangeStopsGuardedTyping()
    {
        // Covers x from 900 to 1200, clear of the first probe, which ends at 800.
        test::ProbeProcess other({QStringLiteral("--caption"), QStringLiteral("other"), QStringLiteral("--rect"),
                                  QStringLiteral("900,200,300,300")});
        const quint64 otherId = other.waitReady();
        QVERIFY(otherId);
        // The new window takes the focus when it opens. Waiting for that first keeps a late
        // activation from undoing focusProbe() below.
        QTRY_COMPARE(platform::windows().activeWindow(), otherId);
        focusProbe();
        other.clearLines();
        int checks = 0;
        const automation::GuardedTypeResult r =
            automation::typeTextGuarded(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), [&]() -> QString {
                // The first call lets typing go on and the second switches windows. Both return an
                // empty string, so the stop comes from the window change and not from the
                // callback's answer.
                if (++checks == 2)
                    winquery::activateWindow(otherId); // someone else takes the foreground
                return {};
            });
        QVERIFY(!r.ok);
        QCOMPARE(r.reason, QStringLiteral("the foreground window changed"));
        // Eight of the 26 letters, a to h, went out before the change was noticed. The probe's
        // text below must agree with this count.
        QCOMPARE(r.typed, 8);
        QCOMPARE(r.startForeground, m_id);
        QCOMPARE(r.endForeground, otherId);
        QTRY_COMPARE(typedText(m_probe->lines()), QStringLiteral("abcdefgh"));
        // The other window, now in front, gets a marker and nothing before it.
        QTRY_COMPARE(platform::windows().activeWindow(), otherId);
        QVERIFY(automation::typeText(QStringLiteral("#")));
        QTRY_COMPARE(typedText(other.lines()), QStringLiteral("#"));
    }
};

QTEST_MAIN(TestAutomationX11)
#include "tst_automation_x11.moc"
