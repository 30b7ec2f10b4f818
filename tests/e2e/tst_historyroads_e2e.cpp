// The history library's actions on the selected shot, driven from outside on the
// real program: the detail pane's favourite and locate buttons (pressed by accessible
// name, as a screen reader would), and the item menu's open, edit and pin to desktop.
// What they do is read where a user or another program sees it: the row in history.db,
// the file manager's request on the session bus, the windows that open and the pixels
// they show.
#include "e2edesktop.h"
#include "e2eprogram.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

const QColor kGreen(0x30, 0xa0, 0x50);
// The capture is the probe's green, 201 × 101 (a drag from (350, 250) to (550, 350)).
const QSize kShot(201, 101);

// The shot's green on its tile in the list, also under the tint of a selected tile.
bool greenTile(QColor c)
{
    return c.green() >= 120 && c.green() - c.red() >= 60 && c.green() - c.blue() >= 20;
}

} // namespace

class TestHistoryRoadsE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FileManagerStandIn> fileManager;
    std::unique_ptr<Program> vorpix;
    QString db;
    QString shotPath;
    quint64 hub = 0;
    QPoint tile;

    qint64 pid() const { return vorpix->process.processId(); }

    int favourite()
    {
        int pinned = -1;
        test::readHistory(db, QStringLiteral("SELECT pinned FROM shots"), [&](const QSqlQuery &q) { pinned = q.value(0).toInt(); });
        return pinned;
    }

    // The hub in front, a right click on the shot's tile, then the keys in its menu.
    bool menuRow(int downs)
    {
        if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(hub)}))
            return false;
        const QStringList before = test::shownWindows(pid());
        if (!xdotool({QStringLiteral("mousemove"), QString::number(tile.x()), QString::number(tile.y())})
            || !xdotool({QStringLiteral("click"), QStringLiteral("3")}) || !test::waitForMenu(pid(), before))
            return false;
        QStringList keys{QStringLiteral("key")};
        for (int i = 0; i < downs; ++i)
            keys << QStringLiteral("Down");
        return xdotool(keys << QStringLiteral("Return"));
    }

    // A window of the program that was not among `before` and shows at least `minimum`
    // pixels of the shot's green; its id, or empty.
    QString newWindowShowingTheShot(const QStringList &before, int minimum)
    {
        QString found;
        // After a time-out the id stays empty, which the callers check.
        (void)QTest::qWaitFor(
            [&] {
                for (const QString &id : test::shownWindows(pid())) {
                    if (!before.contains(id) && test::pixelsNear(kGreen, test::windowGeometry(id)) >= minimum) {
                        found = id;
                        return true;
                    }
                }
                return false;
            },
            test::scaledMs(15000));
        return found;
    }

private Q_SLOTS:
    // One capture of the probe, then the hub at the history page with that shot selected.
    void initTestCase()
    {
        fileManager = std::make_unique<test::FileManagerStandIn>();
        QVERIFY(fileManager->registered());
        auto probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                        QStringLiteral("--colour"), kGreen.name()});
        const quint64 probeWindow = probe->waitReady();
        QVERIFY(probeWindow);
        vorpix = std::make_unique<Program>();
        QVERIFY2(vorpix->start(), vorpix->out.constData());
        db = vorpix->dataDir() + QStringLiteral("/history.db");

        QVERIFY2(test::captureWithF6(*vorpix, probeWindow, QPoint(350, 250), QPoint(550, 350)), vorpix->out.constData());
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db) == 1; }, test::scaledMs(10000)));
        test::readHistory(db, QStringLiteral("SELECT path FROM shots"), [&](const QSqlQuery &q) { shotPath = q.value(0).toString(); });
        QVERIFY(QFileInfo::exists(shotPath));
        probe.reset(); // from here on the green on screen is the program's

        hub = test::showHubPage(*vorpix, QStringLiteral("history"));
        QVERIFY2(hub, vorpix->out.constData());
        const QRect frame = test::windowGeometry(QString::number(hub));
        QRect box;
        QVERIFY(QTest::qWaitFor(
            [&] {
                box = test::boxWhere(QRect(frame.left(), frame.top(), frame.width() - 340, frame.height()), greenTile);
                return box.width() >= 40;
            },
            test::scaledMs(10000)));
        tile = box.center();
        QVERIFY(test::clickAt(tile));
        // Selected: the detail pane names the file.
        QVERIFY(!test::waitForControl(hub, QFileInfo(shotPath).fileName()).isNull());
    }

    void cleanupTestCase()
    {
        vorpix.reset();
        fileManager.reset();
    }

    // The detail pane's favourite button marks the shot in the library and, reading
    // "取消收藏" then, takes the mark off again.
    void favouriteFromTheDetailPane()
    {
        QCOMPARE(favourite(), 0);
        QVERIFY(test::pressControl(hub, QStringLiteral("收藏")));
        QVERIFY(QTest::qWaitFor([&] { return favourite() == 1; }, test::scaledMs(10000)));
        QVERIFY(test::pressControl(hub, QStringLiteral("取消收藏")));
        QVERIFY(QTest::qWaitFor([&] { return favourite() == 0; }, test::scaledMs(10000)));
    }

    // The detail pane's locate button asks the file manager to show the shot's file.
    void locateShowsTheFile()
    {
        QVERIFY(fileManager->shown().isEmpty());
        QVERIFY(test::pressControl(hub, QStringLiteral("定位")));
        QVERIFY2(fileManager->waitForShown(shotPath), qPrintable(fileManager->shown().join(u' ')));
    }

    // The menu's first row opens the shot in the viewer, a window named after its file.
    void openShowsTheShotInTheViewer()
    {
        const QStringList before = test::shownWindows(pid());
        QVERIFY(menuRow(1));
        const QString viewer = newWindowShowingTheShot(before, kShot.width() * kShot.height() / 2);
        QVERIFY2(!viewer.isEmpty(), vorpix->out.constData());
        QCOMPARE(viewer.toULongLong(), test::waitForWindowTitled(QFileInfo(shotPath).fileName()));
    }

    // "编辑" (after open, copy, favourite and pin to desktop) opens it in an editor.
    void editOpensTheShotInAnEditor()
    {
        const QStringList before = test::shownWindows(pid());
        QVERIFY(menuRow(5));
        const QString editor = newWindowShowingTheShot(before, kShot.width() * kShot.height() / 2);
        QVERIFY2(!editor.isEmpty(), vorpix->out.constData());
        QVERIFY(test::windowGeometry(editor).width() > kShot.width());
    }

    // "钉到桌面" puts a pin of the shot's size on the desktop, stored for the next start.
    void pinToDesktopPutsAPinOnScreen()
    {
        QCOMPARE(test::historyRows(db, QStringLiteral("pinned_sessions")), 0);
        const QStringList before = test::shownWindows(pid());
        QVERIFY(menuRow(4));
        const QString pin = newWindowShowingTheShot(before, kShot.width() * kShot.height() * 3 / 4);
        QVERIFY2(!pin.isEmpty(), vorpix->out.constData());
        QCOMPARE(test::windowGeometry(pin).size(), kShot);
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db, QStringLiteral("pinned_sessions")) == 1; }, test::scaledMs(10000)));
    }
};

QTEST_MAIN(TestHistoryRoadsE2E)
#include "tst_historyroads_e2e.moc"
