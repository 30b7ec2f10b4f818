// Key labels for the recording overlays from scripted key states: which presses give
// a label, with which modifiers, and that a held key is reported once.
#include "platform/keypressscanner.h"

#include <QTest>

using namespace vorpix::platform;

namespace {

enum : int { Shift = 16, Ctrl = 17, Alt = 18, LWin = 91, LShift = 160, LCtrl = 162, LAlt = 164 };

// A keyboard whose held keys the test sets; the layout names 186 ";" only.
struct ScriptedKeys {
    VirtualKeyStates held;
    KeyPressScanner scanner{KeyPressScanner::Source{
        [this] { return held; }, [](int vk) { return vk == 186 ? QStringLiteral(";") : QString(); }}};

    void press(std::initializer_list<int> keys)
    {
        for (int k : keys)
            held.set(size_t(k));
    }
    void release(std::initializer_list<int> keys)
    {
        for (int k : keys)
            held.reset(size_t(k));
    }
};

} // namespace

class TestKeyPressScanner : public QObject
{
    Q_OBJECT
private slots:
    void labels_data()
    {
        QTest::addColumn<QList<int>>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Ctrl+Shift+S") << QList<int>{Ctrl, LCtrl, Shift, LShift} << int('S')
                                      << QStringList{"Ctrl+Shift+S"};
        QTest::newRow("Alt+F4") << QList<int>{Alt, LAlt} << 115 << QStringList{"Alt+F4"};
        QTest::newRow("left arrow") << QList<int>{} << 37 << QStringList{"←"};
        QTest::newRow("all modifiers in order") << QList<int>{LWin, Shift, Alt, Ctrl} << int('7')
                                                << QStringList{"Super+Ctrl+Alt+Shift+7"};
        QTest::newRow("Shift alone") << QList<int>{} << int(LShift) << QStringList{};
        QTest::newRow("Super alone") << QList<int>{} << int(LWin) << QStringList{};
        QTest::newRow("named by the layout") << QList<int>{} << 186 << QStringList{";"};
        QTest::newRow("no name: ignored") << QList<int>{} << 200 << QStringList{};
        QTest::newRow("F12") << QList<int>{} << 123 << QStringList{"F12"};
        QTest::newRow("Esc") << QList<int>{} << 27 << QStringList{"Esc"};
    }
    void labels()
    {
        QFETCH(QList<int>, modifiers);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        ScriptedKeys k;
        for (int m : modifiers)
            k.press({m});
        QCOMPARE(k.scanner.poll(), QStringList()); // modifiers alone give nothing
        k.press({key});
        QCOMPARE(k.scanner.poll(), expected);
    }

    void heldKeyIsReportedOnceUntilReleased()
    {
        ScriptedKeys k;
        k.press({'S'});
        QCOMPARE(k.scanner.poll(), QStringList{"S"});
        QCOMPARE(k.scanner.poll(), QStringList());
        QCOMPARE(k.scanner.poll(), QStringList());
        k.release({'S'});
        QCOMPARE(k.scanner.poll(), QStringList());
        k.press({'S'});
        QCOMPARE(k.scanner.poll(), QStringList{"S"});
    }

    void resetReportsHeldKeysAgain()
    {
        ScriptedKeys k;
        k.press({'A'});
        QCOMPARE(k.scanner.poll(), QStringList{"A"});
        k.scanner.reset();
        QCOMPARE(k.scanner.poll(), QStringList{"A"});
    }

    void pressesOfOnePollComeByAscendingCode()
    {
        ScriptedKeys k;
        k.press({'Z', 13, 'A', 112});
        QCOMPARE(k.scanner.poll(), (QStringList{"Enter", "A", "Z", "F1"}));
    }
};

QTEST_GUILESS_MAIN(TestKeyPressScanner)
#include "tst_keypressscanner.moc"
