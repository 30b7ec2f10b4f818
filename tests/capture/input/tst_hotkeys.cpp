// Global hotkeys over their stand-in: key conversion, the table, and which native
// events become signals.
#include "capture/input/hotkeyservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using Combo = platform::fake::FakeHotkeys::Combo;

class TestHotkeys : public QObject {
    Q_OBJECT
private:
    platform::fake::FakeHotkeys &backend() { return platform::fake::hotkeys(); }
    static bool press(HotkeyService &s, int id) { return s.nativeEventFilter("vorpix_fake_hotkey", &id, nullptr); }

private Q_SLOTS:
    void init()
    {
        backend() = platform::fake::FakeHotkeys();
        backend().available = true;
    }

    void conversion_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("vk");
        QTest::addColumn<quint32>("mods");
        QTest::newRow("Ctrl+Alt+Esc") << QKeySequence(QStringLiteral("Ctrl+Alt+Esc")) << true << 0x1B << quint32(2 | 1);
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << true << 0x75 << quint32(0);
        QTest::newRow("Ctrl+F6") << QKeySequence(QStringLiteral("Ctrl+F6")) << true << 0x75 << quint32(2);
        QTest::newRow("Shift+Meta+Space") << QKeySequence(QStringLiteral("Shift+Meta+Space")) << true << 0x20 << quint32(4 | 8);
        QTest::newRow("keypad Enter") << QKeySequence(Qt::KeypadModifier | Qt::Key_Enter) << true << 0x0D << quint32(0);
        QTest::newRow("two chords: the first") << QKeySequence(QStringLiteral("Ctrl+K, Ctrl+S")) << true << 0x4B << quint32(2);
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
            QVERIFY(log.contains(sequence.isEmpty() ? QStringLiteral("registerHotkey: empty sequence for id 4")
                                                    : QStringLiteral("registerHotkey: unsupported key in")));
        }
    }

    void takenCombinationFails()
    {
        HotkeyService s;
        backend().heldElsewhere = {Combo{0x76, 2}};
        test::MessageCapture log;
        QVERIFY(s.registerHotkey(1, QKeySequence(QStringLiteral("Ctrl+F6"))));
        QVERIFY(!s.registerHotkey(2, QKeySequence(QStringLiteral("Ctrl+F7"))));
        QVERIFY(log.contains(QStringLiteral("RegisterHotKey FAILED · seq = Ctrl+F7 · id = 2 · error = 10")));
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
        QTRY_COMPARE(pressed.size(), 2);
        QCOMPARE(pressed.at(0).at(0).toInt(), 3);
        QVERIFY(press(s, 99)); // consumed, but no signal
        QCoreApplication::processEvents();
        QCOMPARE(pressed.size(), 2);
        QVERIFY(!s.nativeEventFilter("xcb_generic_event_t", nullptr, nullptr));
        // A press whose registration goes before it is reported is dropped.
        QVERIFY(press(s, 3));
        s.unregisterHotkey(3);
        s.unregisterHotkey(42); // never registered: nothing
        QVERIFY(backend().grabs.isEmpty());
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
        QVERIFY(!s.isRegistered(1) && !s.isRegistered(2));
        QVERIFY(backend().grabs.isEmpty());
    }
};

QTEST_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
