// Pins kept across restarts: rows written as pins open and change, deleted when the
// user closes a pin, kept (and brought up to date) at quit, and reopened newest first up to the limit, moved
// back on screen when their place is gone. The rows are read as the store holds them.
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

QPixmap twoTone(QSize size)
{
    QImage img = test::solidImage(size, Qt::red);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::blue); // left half blue
    p.end();
    return QPixmap::fromImage(img);
}

StorageService &store()
{
    return StorageService::instance();
}

QList<StorageService::PinSessionRaw> rows()
{
    return store().listPinSessionsRaw();
}

// The row of a pin's session; a default row when there is none.
StorageService::PinSessionRaw rowOf(qint64 id)
{
    for (const StorageService::PinSessionRaw &row : rows()) {
        if (row.id == id)
            return row;
    }
    return {};
}

} // namespace

class TestPinSessions : public QObject {
    Q_OBJECT
private:
    test::ScopedDataHome m_home;
    PinManager *m_manager = nullptr;

    void insertRow(const QRect &geometry, QColor colour = Qt::green)
    {
        StorageService::PinSession s;
        s.geometry = geometry;
        s.zoom = 1.0;
        s.opacity = 1.0;
        QVERIFY(store().insertPinSessionEncoded(StorageService::encodePng(test::solidImage(geometry.size(), colour)), s)
                > 0);
    }

    QList<PinWindow *> restore(int expected, int *hidden = nullptr)
    {
        QSignalSpy done(m_manager, &PinManager::sessionsRestored);
        const int count = m_manager->restoreSessions(hidden);
        if (count != expected) {
            qWarning() << "restoreSessions returned" << count;
            return {};
        }
        // Waited by polling: after the quit test no nested event loop runs any more.
        if (count > 0 && !QTest::qWaitFor([&] { return !done.isEmpty(); }, test::scaledMs(5000)))
            return {};
        return m_manager->livePins();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().load();
        ConfigManager::instance().setPinQrBadge(false);
        QVERIFY(store().initialize());
    }

    void init()
    {
        ConfigManager &cfg = ConfigManager::instance();
        cfg.setPinSaveSessionOnExit(true);
        cfg.setPinRestoreLimit(8);
        cfg.setPinDefaultPosition(QStringLiteral("origin"));
        store().clearPinSessions();
        m_manager = new PinManager(qApp);
        m_manager->initialize();
    }

    void cleanup()
    {
        // As at quit: the pins go without touching their rows.
        for (PinWindow *pin : m_manager->livePins())
            delete pin;
        delete m_manager;
    }

    void aPinIsStoredAndFollowsItsChanges()
    {
        PinWindow *pin = m_manager->createPinAt(twoTone({120, 80}), QPoint(100, 100), {}, {});
        pin->move(150, 130); // moved while its first encode runs
        QTRY_VERIFY(pin->sessionId() > 0);
        QList<StorageService::PinSessionRaw> stored = rows();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].id, pin->sessionId());
        QCOMPARE(stored[0].geometry, QRect(150, 130, 120, 80));
        QCOMPARE(QImage::fromData(stored[0].imageBytes).size(), QSize(120, 80));

        pin->setZoom(1.5);
        pin->setOpacityLevel(0.6);
        pin->setBorderVisible(false);
        QTRY_COMPARE(rows().value(0).zoom, 1.5);
        stored = rows();
        QCOMPARE(stored[0].opacity, 0.6);
        QVERIFY(!stored[0].border);
        QCOMPARE(stored[0].geometry, pin->frameGeometry());

        // A rotated image is written again, so the restart brings back what was shown.
        pin->rotateClockwise();
        QTRY_COMPARE(QImage::fromData(rows().value(0).imageBytes).size(), QSize(80, 120));
        QCOMPARE(QImage::fromData(rows().value(0).imageBytes).pixelColor(40, 10), QColor(Qt::blue));

        // The user's close forgets the row.
        pin->close();
        QTRY_VERIFY(rows().isEmpty());
    }

    // Pins the user hid stay hidden through a restart; a capture's own hiding is not
    // stored; show all brings them back and is stored too.
    void hiddenPinsComeBackHidden()
    {
        PinWindow *hidden = m_manager->createPinAt(twoTone({40, 30}), QPoint(20, 20), {}, {});
        PinWindow *shown = m_manager->createPinAt(twoTone({40, 30}), QPoint(200, 20), {}, {});
        QTRY_VERIFY(hidden->sessionId() > 0 && shown->sessionId() > 0);
        // The two images are encoded at once: either row may be written first.
        const qint64 hiddenRow = hidden->sessionId(), shownRow = shown->sessionId();
        m_manager->hideAll();
        m_manager->restoreAll();
        QTRY_VERIFY(!rowOf(hiddenRow).hidden && !rowOf(shownRow).hidden);
        m_manager->hideAll();
        QTRY_VERIFY(rowOf(hiddenRow).hidden && rowOf(shownRow).hidden);
        QVERIFY(m_manager->applyPinAction(shown->id(), PinManager::Show));
        m_manager->hideForCapture(); // a capture's hiding is no change of the user's
        // The row is written after a short pause, which a busy machine can stretch.
        QTRY_VERIFY_WITH_TIMEOUT(!rowOf(shownRow).hidden, test::scaledMs(30000));
        QVERIFY(test::passTimersDueWithin(350));
        QVERIFY(rowOf(hiddenRow).hidden && !rowOf(shownRow).hidden);

        // A restart: the pins go as at quit and come back from their rows.
        for (PinWindow *pin : m_manager->livePins())
            delete pin;
        // The restore says how many come back hidden, for the notice that reports it.
        int hiddenRestored = -1;
        const QList<PinWindow *> back = restore(2, &hiddenRestored);
        QCOMPARE(back.size(), 2);
        QCOMPARE(hiddenRestored, 1);
        const auto at = [&](const QPoint &pos) {
            for (PinWindow *pin : back) {
                if (pin->pos() == pos)
                    return pin;
            }
            return static_cast<PinWindow *>(nullptr);
        };
        PinWindow *const hiddenBack = at(QPoint(20, 20)), *const shownBack = at(QPoint(200, 20));
        QVERIFY(hiddenBack && shownBack);
        QCOMPARE(hiddenBack->sessionId(), hiddenRow);
        QVERIFY(!hiddenBack->isVisible());
        QVERIFY(shownBack->isVisible());
        QCOMPARE(m_manager->hiddenCount(), 1);
        m_manager->restoreAll();
        QVERIFY(hiddenBack->isVisible());
        QTRY_VERIFY(!rowOf(hiddenRow).hidden);
    }

    void nothingIsWrittenWhenSessionsAreOff()
    {
        ConfigManager::instance().setPinSaveSessionOnExit(false);
        PinWindow *pin = m_manager->createPin(twoTone({40, 40}), {}, {});
        pin->move(10, 10);
        QCOMPARE(m_manager->saveLayoutNow(), 1);
        // The 350 ms debounce has run out and any write it started has finished: still nothing.
        QVERIFY(test::passTimersDueWithin(350));
        QVERIFY(test::settleBackgroundWork());
        QVERIFY(rows().isEmpty());
        QCOMPARE(pin->sessionId(), -1);
    }

    void restoreKeepsTheNewestUpToTheLimit()
    {
        for (int i = 0; i < 10; ++i)
            insertRow(QRect(10 + 10 * i, 20, 30, 30));
        const QList<PinWindow *> back = restore(8);
        QCOMPARE(back.size(), 8);
        QCOMPARE(back.first()->pos(), QPoint(30, 20)); // the two oldest stay in the table
        QCOMPARE(back.last()->pos(), QPoint(100, 20));
        QCOMPARE(rows().size(), 10);
    }

    // Two restores one right after the other (the first still decoding) open each row
    // once: two pins on one row would fight over it.
    void twoQuickRestoresOpenEachRowOnce()
    {
        insertRow(QRect(10, 10, 50, 40));
        insertRow(QRect(100, 10, 50, 40));
        QSignalSpy done(m_manager, &PinManager::sessionsRestored);
        QCOMPARE(m_manager->restoreSessions(), 2);
        QCOMPARE(m_manager->restoreSessions(), 0); // the same rows, still decoding
        QTRY_COMPARE(done.size(), 1);
        QTest::qWait(0);
        QCOMPARE(m_manager->livePins().size(), 2);
        QSet<qint64> ids;
        for (PinWindow *pin : m_manager->livePins())
            ids.insert(pin->sessionId());
        QCOMPARE(ids.size(), 2);
    }

    void offScreenPinsComeBackOnTheNearestScreen()
    {
        // Two screens side by side: 0..799 and 800..1199.
        insertRow(QRect(3000, 100, 100, 80));   // right of everything: clamped into screen 2
        insertRow(QRect(-500, 700, 100, 80));   // below-left: clamped into screen 1
        insertRow(QRect(770, 100, 100, 80));    // straddles both screens: stays
        insertRow(QRect(1170, 280, 100, 80));   // shows 30 × 20 px only: clamped into screen 2
        const QList<PinWindow *> back = restore(4);
        QCOMPARE(back.size(), 4);
        QCOMPARE(back[0]->pos(), QPoint(1100, 100));
        QCOMPARE(back[1]->pos(), QPoint(0, 520));
        QCOMPARE(back[2]->pos(), QPoint(770, 100));
        QCOMPARE(back[3]->pos(), QPoint(1100, 220));
    }

    void placementOfRestoredFrames_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("on screen") << QRect(10, 10, 50, 50) << QPoint(10, 10);
        QTest::newRow("40 px visible") << QRect(-60, 10, 100, 100) << QPoint(-60, 10);
        QTest::newRow("39 px visible") << QRect(-61, 10, 100, 100) << QPoint(0, 10);
        QTest::newRow("small but whole") << QRect(790, 590, 10, 10) << QPoint(790, 590);
        QTest::newRow("below the seam") << QRect(750, 1000, 100, 100) << QPoint(700, 500);
    }

    void placementOfRestoredFrames()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        const QList<QRect> areas{QRect(0, 0, 800, 600), QRect(800, 0, 800, 600)};
        QCOMPARE(placeRestoredFrame(frame, areas), expected);
    }

    void closeAllClearsEveryRow()
    {
        insertRow(QRect(10, 10, 20, 20)); // a row of no open pin
        PinWindow *pin = m_manager->createPin(twoTone({40, 40}), {}, {});
        QTRY_VERIFY(pin->sessionId() > 0);
        m_manager->closeAll(true);
        QVERIFY(rows().isEmpty());
        QTRY_VERIFY(m_manager->livePins().isEmpty());
    }

    // Last: the quit event leaves the test without nested event loops.
    void quitKeepsTheRowsAndRestoreBringsThemBack()
    {
        PinWindow *pin = m_manager->createPinAt(twoTone({100, 60}), QPoint(300, 200), {}, {});
        QTRY_VERIFY(pin->sessionId() > 0);
        pin->rotateClockwise();
        const QRect frame = pin->frameGeometry();
        QTRY_COMPARE(QImage::fromData(rows().value(0).imageBytes).size(), QSize(60, 100));
        QTRY_COMPARE(rows().value(0).geometry, frame);

        // A quit right after a change or a new pin, before their rows are written (the
        // change waits for its debounce, the new pin's image is still being encoded):
        // the quit writes both before the windows close, with no event loop turning.
        pin->move(frame.topLeft() + QPoint(40, 20));
        const QRect moved = pin->frameGeometry();
        PinWindow *fresh = m_manager->createPinAt(twoTone({30, 50}), QPoint(20, 30), {}, {});
        const QRect freshFrame = fresh->frameGeometry();
        QCOMPARE(rows().size(), 1);
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QList<StorageService::PinSessionRaw> kept = rows();
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].geometry, moved);
        QCOMPARE(kept[1].geometry, freshFrame);
        QCOMPARE(QImage::fromData(kept[1].imageBytes).size(), QSize(30, 50));
        QTRY_VERIFY(m_manager->livePins().isEmpty());
        QCOMPARE(rows().size(), 2);
        QTest::qWait(0); // the quit is over
        store().deletePinSession(kept[1].id);

        const QList<PinWindow *> back = restore(1);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0]->frameGeometry(), moved);
        QCOMPARE(back[0]->pixmap().size(), QSize(60, 100));
        QCOMPARE(back[0]->pixmap().toImage().pixelColor(30, 10), QColor(Qt::blue));
        QCOMPARE(back[0]->source(), QStringLiteral("上次会话还原"));
        QCOMPARE(back[0]->sessionId(), rows().value(0).id);

        // Restoring again while it is open opens nothing twice.
        QCOMPARE(m_manager->restoreSessions(), 0);
        back[0]->close();
        QTRY_VERIFY(rows().isEmpty());
    }
};

int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([
        {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "right", "x": 800, "y": 0, "width": 400, "height": 300, "dpr": 1}])");
    QApplication app(argc, argv);
    TestPinSessions t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pinsessions.moc"
