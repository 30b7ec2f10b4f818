// Global hotkeys over their stand-in: key conversion, the keys no global hotkey may
// have, the table, and which native events become signals.
#include "base/keynames.h"
#include "capture/input/hotkeyrule.h"
#include "capture/input/hotkeyservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using Combo = platform::fake::FakeHotkeys::Combo;

// Drives HotkeyService against a fake backend, with no display server keys involved. Registration
// goes through the service, and each outcome is then read back from the service's own answer, from
// the backend's `grabs` table or from the captured log. Presses enter the other way, through
// nativeEventFilter, and come out as hotkeyPressed once the event loop runs. The backend outlives
// the single test, so init() must wipe it before each one, while every test builds its own
// service.
class TestHotkeys : public QObject {
    Q_OBJECT
private:
    // Returns a reference, so an assignment through it changes the state the service works on and
    // not a copy.
    platform::fake::FakeHotkeys &backend() { return platform::fake::hotkeys(); }
    // The message is the address of the local `id`, valid only during this call, so the filter has
    // to read the id before it returns. True means the event was consumed, not that a signal was
    // or will be emitted.
    static bool press(HotkeyService &s, int id) { return s.nativeEventFilter("vorpix_fake_hotkey", &id, nullptr); }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so grabs and held
    // combinations from one case can't leak into the next.
    void init()
    {
        backend() = platform::fake::FakeHotkeys();
        // Has to follow the reset, which would overwrite it.
        backend().available = true;
    }

    void conversion_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("vk");
        QTest::addColumn<quint32>("mods");
        // `vk` holds Windows virtual key codes and `mods` a bit mask: Alt 1, Ctrl 2, Shift 4, Meta
        // 8. Ctrl+Alt+Esc is thus 0x1B with 2 | 1 = 3.
        QTest::newRow("Ctrl+Alt+Esc") << QKeySequence(QStringLiteral("Ctrl+Alt+Esc")) << true << 0x1B << quint32(2 | 1);
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << true << 0x75 << quint32(0);
        QTest::newRow("Ctrl+F6") << QKeySequence(QStringLiteral("Ctrl+F6")) << true << 0x75 << quint32(2);
        QTest::newRow("Shift+Meta+Space") << QKeySequence(QStringLiteral("Shift+Meta+Space")) << true << 0x20 << quint32(4 | 8);
        // The keypad flag must not show up in the mask: only Ctrl's 2 is left, and the key becomes
        // 0x0D.
        QTest::newRow("Ctrl+keypad Enter") << QKeySequence(QKeyCombination(Qt::KeypadModifier | Qt::ControlModifier, Qt::Key_Enter)) << true << 0x0D
                                           << quint32(2);
        // 0x4B is K; the second chord, Ctrl+S, leaves no trace in the grab.
        QTest::newRow("two chords: the first") << QKeySequence(QStringLiteral("Ctrl+K, Ctrl+S")) << true << 0x4B << quint32(2);
        // From here on registration must fail. The zeros are fillers, since conversion() reads
        // `vk` and `mods` only when `ok` is true.
        QTest::newRow("Ctrl+Delete") << QKeySequence(QStringLiteral("Ctrl+Del")) << false << 0 << quint32(0);
        QTest::newRow("Print") << QKeySequence(Qt::Key_Print) << false << 0 << quint32(0);
        QTest::newRow("F13") << QKeySequence(Qt::Key_F13) << false << 0 << quint32(0);
        QTest::newRow("Ctrl+/") << QKeySequence(QStringLiteral("Ctrl+/")) << false << 0 << quint32(0);
        QTest::newRow("empty") << QKeySequence() << false << 0 << quint32(0);
    }
    void conversion()
    {
        QFETCH(QKeySequence, sequence);
        QFETCH(bool, ok);
        QFETCH(int, vk);
        QFETCH(quint32, mods);
        HotkeyService s;
        test::MessageCapture log;
        QCOMPARE(s.registerHotkey(4, sequence), ok);
        QCOMPARE(s.isRegistered(4), ok);
        if (ok) {
            QCOMPARE(backend().grabs.value(4), (Combo{vk, mods}));
            QVERIFY(log.contains(QStringLiteral("Hotkey registered · id = 4 · seq = ")));
        } else {
            QVERIFY(backend().grabs.isEmpty());
            // An empty sequence has a message of its own; the other failing rows must be reported
            // as an unsupported key.
            QVERIFY(log.contains(sequence.isEmpty() ? QStringLiteral("registerHotkey: empty sequence for id 4")
                                                    : QStringLiteral("registerHotkey: unsupported key in")));
        }
    }

    // Keys typing or everyday work needs are never taken from the desktop, whatever
    // road they come by: every key a global hotkey can have, alone or with Shift, is
    // refused unless it is F1–F12, and so is every everyday combination; the refusal is
    // logged, nothing is grabbed, and the user is told why in words.
    void typingKeysAreRefused()
    {
        QList<Qt::Key> keys{Qt::Key_Space, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter};
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
            keys << Qt::Key(k);
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            keys << Qt::Key(k);
        HotkeyService s;
        for (const Qt::Key key : std::as_const(keys)) {
            // 6 named keys, 10 digits and 26 letters, each alone and with Shift, give 84 refusals.
            for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
                const QKeySequence typed(QKeyCombination(mods, key));
                // Proves the key can be converted, so the refusal below comes from the rule and
                // not from an unsupported key.
                QVERIFY2(HotkeyService::virtualKeyFor(key) != 0, qPrintable(typed.toString()));
                // A new capture for each combination, so that an earlier refusal's message can't
                // satisfy the check.
                test::MessageCapture log;
                QVERIFY2(!s.registerHotkey(5, typed), qPrintable(typed.toString()));
                QVERIFY(log.contains(QStringLiteral("registerHotkey: refused · seq = ")));
                QCOMPARE(hotkeyrule::judge(typed), hotkeyrule::Verdict::TypingKey);
                QVERIFY(hotkeyrule::refusal(typed).contains(QStringLiteral("打字")));
            }
        }
        QVERIFY(backend().grabs.isEmpty());
        // The function keys, alone or with Shift, and any key with Ctrl, Alt or Super.
        for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) {
            // The key value serves as the id. The twelve values are consecutive, so adding 100 for
            // the Shift variants keeps all 24 ids distinct.
            QVERIFY(s.registerHotkey(k, QKeySequence(Qt::Key(k))));
            QVERIFY(s.registerHotkey(k + 100, QKeySequence(Qt::SHIFT | Qt::Key(k))));
        }
        QVERIFY(s.registerHotkey(7, QKeySequence(QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_Space))));
        QVERIFY(s.registerHotkey(8, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)));
    }

    void everydayCombinationsAreRefused_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("what");
        const struct {
            const char *keys;
            const char *what;
        } rows[] = {
            {"Ctrl+A", "全选"},          {"Ctrl+C", "复制"},        {"Ctrl+X", "剪切"},          {"Ctrl+V", "粘贴"},
            {"Ctrl+Z", "撤销"},          {"Ctrl+Y", "重做"},        {"Ctrl+Shift+Z", "重做"},    {"Ctrl+S", "保存"},
            {"Ctrl+F", "查找"},          {"Ctrl+W", "关闭"},        {"Ctrl+Q", "退出"},          {"Ctrl+Shift+V", "终端里的粘贴"},
            {"Alt+Tab", "切换窗口"},     {"Alt+Shift+Tab", "切换窗口"}, {"Ctrl+Tab", "切换标签页"}, {"Alt+F4", "关闭窗口"},
            {"Meta+L", "锁屏"},          {"Ctrl+Space", "切换输入法"}, {"Ctrl+Backspace", "删除前一个词"},
        };
        // The key names are ASCII in portable form, so they parse the same in any locale; the
        // descriptions need UTF-8.
        for (const auto &r : rows)
            QTest::newRow(r.keys) << QKeySequence(QString::fromLatin1(r.keys), QKeySequence::PortableText)
                                  << QString::fromUtf8(r.what);
    }
    void everydayCombinationsAreRefused()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, what);
        HotkeyService s;
        test::MessageCapture log;
        QVERIFY(!s.registerHotkey(6, keys));
        QVERIFY(backend().grabs.isEmpty());
        QVERIFY(log.contains(QStringLiteral("a combination programs use for everyday work")));
        QCOMPARE(hotkeyrule::judge(keys), hotkeyrule::Verdict::Everyday);
        // The refusal must quote the action's name in corner brackets, for example 「复制」 for
        // Ctrl+C.
        QVERIFY2(hotkeyrule::refusal(keys).contains(QStringLiteral("「%1」").arg(what)), qPrintable(hotkeyrule::refusal(keys)));
        QVERIFY2(hotkeyrule::refusal(keys).startsWith(keynames::shown(keys)), qPrintable(hotkeyrule::refusal(keys)));
    }

    void takenCombinationFails()
    {
        HotkeyService s;
        // 0x76 with mask 2 is Ctrl+F7. Ctrl+F6 differs only in its key, 0x75, and must still
        // register.
        backend().heldElsewhere = {Combo{0x76, 2}};
        test::MessageCapture log;
        QVERIFY(s.registerHotkey(1, QKeySequence(QStringLiteral("Ctrl+F6"))));
        QVERIFY(!s.registerHotkey(2, QKeySequence(QStringLiteral("Ctrl+F7"))));
        QVERIFY(log.contains(QStringLiteral("Hotkey not registered · seq = Ctrl+F7 · id = 2 · another program already holds this key combination")));
        // A failed re-registration keeps the id's earlier combination.
        QVERIFY(!s.registerHotkey(1, QKeySequence(QStringLiteral("Ctrl+F7"))));
        QVERIFY(s.isRegistered(1));
        QCOMPARE(backend().grabs.value(1), (Combo{0x75, 2}));
    }

    void pressesBecomeSignals()
    {
        HotkeyService s;
        QSignalSpy pressed(&s, &HotkeyService::hotkeyPressed);
        QVERIFY(s.registerHotkey(3, QKeySequence(Qt::Key_F6)));
        QVERIFY(press(s, 3));
        QVERIFY(press(s, 3)); // held: every repeat is reported
        // Reported from the event loop, after the input that came before the key.
        QCOMPARE(pressed.size(), 0);
        // Spins the event loop until both queued reports have arrived.
        QTRY_COMPARE(pressed.size(), 2);
        QCOMPARE(pressed.at(0).at(0).toInt(), 3);
        QVERIFY(press(s, 99)); // consumed, but no signal
        // Lets a wrongly queued report be delivered; without this the unchanged count would prove
        // nothing.
        QCoreApplication::processEvents();
        QCOMPARE(pressed.size(), 2);
        // An event of another type is left for others to handle, and its null message must not be
        // read.
        QVERIFY(!s.nativeEventFilter("xcb_generic_event_t", nullptr, nullptr));
        // A press whose registration goes before it is reported is dropped.
        QVERIFY(press(s, 3));
        s.unregisterHotkey(3);
        s.unregisterHotkey(42); // never registered: nothing
        QVERIFY(backend().grabs.isEmpty());
        // Even with nothing registered the fake's event is consumed, and again no signal follows.
        QVERIFY(press(s, 3));
        QCoreApplication::processEvents();
        QCOMPARE(pressed.size(), 2);
    }

    void unregisterAllEmptiesTheTable()
    {
        HotkeyService s;
        QVERIFY(s.registerHotkey(1, QKeySequence(Qt::Key_F1)));
        QVERIFY(s.registerHotkey(2, QKeySequence(Qt::Key_F2)));
        s.unregisterAll();
        // Both sides are checked, because the service's table and the backend's grabs could
        // otherwise drift apart.
        QVERIFY(!s.isRegistered(1) && !s.isRegistered(2));
        QVERIFY(backend().grabs.isEmpty());
    }
};

// Supplies main() and the application object whose event loop delivers the deferred signals.
QTEST_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
