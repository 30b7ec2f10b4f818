// Window memory over injected screen layouts: records, eviction, system moves while the
// screen set settles, and putting windows back.
#include "app/windowmemory.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace vorpix;
using platform::WindowMemory;
using platform::windowmemory::Screen;

namespace {

Screen screen(const QString &name, const QRect &geometry, int taskbar = 0)
{
    return {name, geometry, geometry.adjusted(0, 0, 0, -taskbar), geometry.width(), geometry.height()};
}

QJsonObject readJson(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

} // namespace

class TestWindowMemory : public QObject
{
    Q_OBJECT

private slots:
    void layoutKeyIgnoresArrangement()
    {
        const QList<Screen> a{screen(QStringLiteral("L"), {0, 0, 1920, 1080}), screen(QStringLiteral("R"), {1920, 0, 2560, 1440})};
        const QList<Screen> b{screen(QStringLiteral("X"), {0, 0, 2560, 1440}), screen(QStringLiteral("Y"), {2560, 200, 1920, 1080})};
        QCOMPARE(platform::windowmemory::layoutKey(a), QStringLiteral("1920x1080+2560x1440"));
        QCOMPARE(platform::windowmemory::layoutKey(a), platform::windowmemory::layoutKey(b));
        QVERIFY(platform::windowmemory::screenSignature(a) != platform::windowmemory::screenSignature(b));
    }

    // Seventeen layouts: the least recently recorded one goes, the file keeps sixteen.
    void seventeenthLayoutEvictsTheOldest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window-memory.json"));
        QWidget window;
        window.setGeometry(10, 20, 300, 200);
        window.show();
        int width = 1000;
        {
            WindowMemory memory(&window, path);
            memory.setScreenSource([&] { return QList<Screen>{screen(QStringLiteral("S"), {0, 0, width, 800})}; });
            for (int i = 0; i < 17; ++i) {
                width = 1000 + i;
                memory.capture();
                QVERIFY(memory.hasRecord());
            }
            QCOMPARE(memory.layoutCount(), 16);
        } // the pending save happens at destruction
        const QJsonObject layouts = readJson(path).value(QStringLiteral("layouts")).toObject();
        QCOMPARE(layouts.size(), 16);
        QVERIFY(!layouts.contains(QStringLiteral("1000x800")));
        QVERIFY(layouts.contains(QStringLiteral("1016x800")));
        const QJsonObject slot = layouts.value(QStringLiteral("1016x800")).toObject();
        QCOMPARE(slot.value(QStringLiteral("x")).toInt(), window.x());
        QCOMPARE(slot.value(QStringLiteral("w")).toInt(), 300);
        QCOMPARE(readJson(path).value(QStringLiteral("clock")).toInt(), 17);
    }

    // A second monitor arrives: the system's move meanwhile is not recorded; the first
    // correction puts the window on the primary screen (the new layout has no record),
    // the second finds it in place and records it for the new layout.
    void systemMoveWhileSettlingIsNotRecorded()
    {
        QTemporaryDir dir;
        QWidget window;
        window.setGeometry(100, 100, 400, 300);
        window.show();
        QList<Screen> screens{screen(QStringLiteral("A"), {0, 0, 1920, 1080}, 40)};
        WindowMemory memory(&window, dir.filePath(QStringLiteral("m.json")));
        memory.setScreenSource([&] { return screens; });
        memory.capture();
        QVERIFY(memory.hasRecord());

        screens.append(screen(QStringLiteral("B"), {1920, 0, 1280, 1024}));
        memory.onScreensChanged();
        QCOMPARE(memory.pendingCorrections(), 2);
        window.move(2000, 100); // the system moves it onto the new screen
        QVERIFY(!memory.hasRecord());

        // Centred on the primary screen's available area (1920x1040): x = 959 - 199, y = 519 - 149.
        QTRY_COMPARE_WITH_TIMEOUT(window.pos(), QPoint(760, 370), test::scaledMs(5000));
        QTRY_VERIFY_WITH_TIMEOUT(memory.hasRecord(), test::scaledMs(10000));
        QCOMPARE(memory.pendingCorrections(), 0);

        // The same screen set reported again is no change.
        memory.onScreensChanged();
        QCOMPARE(memory.pendingCorrections(), 0);
    }

    // A window reopens where it was; a record larger than the screen is shrunk to the
    // available area at its top-left; a window within 4 pixels stays.
    void correctPutsTheWindowBack_data()
    {
        QTest::addColumn<QRect>("recorded");
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("moved");
        QTest::newRow("back to its place") << QRect(100, 120, 400, 300) << QRect(900, 600, 400, 300)
                                           << QRect(100, 120, 400, 300) << true;
        QTest::newRow("larger than the screen") << QRect(50, 50, 3000, 2000) << QRect(900, 600, 400, 300)
                                                << QRect(0, 0, 1920, 1040) << true;
        QTest::newRow("within four pixels") << QRect(100, 120, 400, 300) << QRect(103, 124, 396, 300)
                                            << QRect(103, 124, 396, 300) << false;
    }

    void correctPutsTheWindowBack()
    {
        QFETCH(QRect, recorded);
        QFETCH(QRect, start);
        QFETCH(QRect, expected);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window-memory.json"));
        const QJsonObject slot{{QStringLiteral("screen"), QStringLiteral("A")}, {QStringLiteral("pw"), 1920},
                               {QStringLiteral("ph"), 1080}, {QStringLiteral("x"), recorded.x()},
                               {QStringLiteral("y"), recorded.y()}, {QStringLiteral("w"), recorded.width()},
                               {QStringLiteral("h"), recorded.height()}, {QStringLiteral("max"), false},
                               {QStringLiteral("used"), 3}};
        QVERIFY(test::writeFile(path, QJsonDocument(QJsonObject{{QStringLiteral("clock"), 3},
                                                                {QStringLiteral("layouts"),
                                                                 QJsonObject{{QStringLiteral("1920x1080"), slot}}}})
                                          .toJson()));
        QWidget window;
        window.resize(start.size());
        window.move(start.topLeft()); // the frame's position, as the memory records it
        window.show();
        WindowMemory memory(&window, path);
        memory.setScreenSource([] { return QList<Screen>{screen(QStringLiteral("A"), {0, 0, 1920, 1080}, 40)}; });
        QVERIFY(memory.hasRecord());
        QCOMPARE(memory.correct(), moved);
        QCOMPARE(QRect(window.pos(), window.size()), expected);
    }
};

QTEST_MAIN(TestWindowMemory)
#include "tst_windowmemory.moc"
