// The duplication capturer over the scripted duplication stand-in: the wait table,
// the frame cache and its expiry, adapters and outputs that drop out.
#include "capture/grab/capturememory.h"
#include "capture/grab/monitorreader.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QTest>

using namespace vorpix;
using platform::fake::FakeDuplication;

namespace {


FakeDuplication &script(int rotation = 1)
{
    FakeDuplication &dup = platform::fake::duplication();
    // Assigning a new object also clears the recorded calls, counters, errors and the atOnce flag,
    // so nothing a previous test set carries over. Anything a test wants different has to be set
    // after script().
    dup = FakeDuplication();
    FakeDuplication::FakeAdapter a;
    a.info = {0x10DE, QStringLiteral("Test adapter")};
    a.outputs = {{QStringLiteral("MON-A"), QRect(0, 0, 40, 30), rotation},
                 {QStringLiteral("MON-B"), QRect(40, 0, 20, 30), 1}};
    dup.adapterList = {a};
    dup.showFrame(QStringLiteral("MON-A"), test::solidImage({40, 30}, Qt::red));
    dup.showFrame(QStringLiteral("MON-B"), test::solidImage({20, 30}, Qt::blue));
    return dup;
}

// The waits asked for on one screen, in call order. The length of the list is the number of
// attempts, so one comparison checks both how often and how long the reader waited.
QList<int> waitsFor(const FakeDuplication &dup, const QString &dev)
{
    QList<int> out;
    for (const auto &c : dup.calls) {
        if (c.deviceName == dev)
            out.append(c.waitMs);
    }
    return out;
}

} // namespace

class TestMonitorReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. Thirty seconds is far longer than a row takes, so a
    // cached frame does not vanish midway; it also undoes the 150 ms that the expiry test sets.
    void init() { MonitorReader::setCacheExpiryMsForTesting(30000); }

    void firstCaptureDeliversAFrame()
    {
        FakeDuplication &dup = script();
        MonitorReader cap;
        QVERIFY(cap.initialize());
        QCOMPARE(cap.outputs().size(), size_t(2));
        // MON-B is the second output, so a reader that ignored the name and took the first one
        // would return 40x30 in red. Its frame is already waiting, hence a single attempt of 100
        // ms.
        const QImage img = cap.captureMonitor(QStringLiteral("MON-B"), false);
        QCOMPARE(img.size(), QSize(20, 30));
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(waitsFor(dup, QStringLiteral("MON-B")), QList<int>{100});
    }

    // What an unchanged monitor costs: the wait per attempt and the number of attempts.
    void waitTable_data()
    {
        // Each entry of `waits` is one attempt. Without a frame to fall back on, a normal capture
        // may take 3 x 100 = 300 ms and a recording one 5 x 40 = 200 ms before giving up; with one
        // held, a single attempt is enough and the cached frame is served.
        QTest::addColumn<bool>("lowLatency");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("served");
        QTest::newRow("normal, cached") << false << true << QList<int>{100} << true;
        QTest::newRow("normal, no cache") << false << false << QList<int>{100, 100, 100} << false;
        QTest::newRow("recording, cached") << true << true << QList<int>{6} << true;
        QTest::newRow("recording, no cache") << true << false << QList<int>{40, 40, 40, 40, 40} << false;
    }
    void waitTable()
    {
        QFETCH(bool, lowLatency);
        QFETCH(bool, cached);
        QFETCH(QList<int>, waits);
        QFETCH(bool, served);
        FakeDuplication &dup = script();
        MonitorReader cap;
        QVERIFY(cap.initialize());
        // Both branches use up the fresh frame, so the monitor counts as unchanged afterwards.
        // They differ in who took it: the reader, which then holds it in its cache, or the test,
        // which leaves the reader with nothing.
        if (cached)
            QVERIFY(!cap.captureMonitor(QStringLiteral("MON-A"), false).isNull());
        else
            platform::fake::duplication().acquireNextFrame(0, 0); // the fresh frame is gone, unseen
        // The capture that filled the cache was recorded too. Without this, the row "normal,
        // cached" would see {100, 100} instead of {100}.
        dup.calls.clear();
        test::MessageCapture log;
        const QImage img = cap.captureMonitor(QStringLiteral("MON-A"), lowLatency);
        QCOMPARE(waitsFor(dup, QStringLiteral("MON-A")), waits);
        QCOMPARE(!img.isNull(), served);
        if (served)
            QCOMPARE(img.pixelColor(0, 0), QColor(Qt::red));
        // Only a normal capture without a frame to fall back on complains.
        QCOMPARE(log.contains(QStringLiteral("Monitor reader: no frame in time for MON-A")), !served && !lowLatency);
    }

    // A duplication that reads at once (the X11 server) is never waited for: an
    // unchanged monitor is served from the cache, and one whose frame is not held (the
    // cache expired, or the fresh frame went unseen) is read as it shows now.
    void readingAtOnceNeverWaits_data()
    {
        // `acquires` counts requests for a changed frame, `currentReads` counts reads of the
        // screen as it stands. Each row expects exactly one of the two: a request when a frame is
        // held, a plain read when none is.
        QTest::addColumn<bool>("lowLatency");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("acquires");
        QTest::addColumn<int>("currentReads");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("normal, cached") << false << true << false << 1 << 0 << QColor(Qt::red);
        QTest::newRow("normal, cached, changed") << false << true << true << 1 << 0 << QColor(Qt::green);
        QTest::newRow("normal, no cache") << false << false << false << 0 << 1 << QColor(Qt::red);
        QTest::newRow("normal, no cache, changed") << false << false << true << 0 << 1 << QColor(Qt::green);
        QTest::newRow("recording, cached") << true << true << false << 1 << 0 << QColor(Qt::red);
        QTest::newRow("recording, no cache") << true << false << false << 0 << 1 << QColor(Qt::red);
    }
    void readingAtOnceNeverWaits()
    {
        QFETCH(bool, lowLatency);
        QFETCH(bool, cached);
        QFETCH(bool, changed);
        QFETCH(int, acquires);
        QFETCH(int, currentReads);
        QFETCH(QColor, colour);
        FakeDuplication &dup = script();
        // Has to follow script(), which resets the flag.
        dup.atOnce = true;
        MonitorReader cap;
        QVERIFY(cap.initialize());
        if (cached)
            QVERIFY(!cap.captureMonitor(QStringLiteral("MON-A"), false).isNull());
        else
            dup.acquireNextFrame(0, 0); // the fresh frame is gone, unseen
        // The change comes after the cache was filled, so a cached reader now holds a red frame
        // that is out of date and must return the green one.
        if (changed)
            dup.showFrame(QStringLiteral("MON-A"), test::solidImage({40, 30}, Qt::green));
        dup.calls.clear();
        dup.currentReads = 0;
        // Copies of a QImage that share their pixels share this key, and a null image has key 0.
        // It is taken before the capture, which may replace the held frame. In the rows without a
        // cache it is 0, so the returned picture cannot match it.
        const qint64 held = cap.outputs().front().lastFrame.cacheKey();
        test::MessageCapture log;
        const QImage img = cap.captureMonitor(QStringLiteral("MON-A"), lowLatency);
        QCOMPARE(dup.calls.size(), acquires);
        QCOMPARE(dup.currentReads, currentReads);
        QCOMPARE(img.pixelColor(0, 0), colour);
        QCOMPARE(cap.outputs().front().lastFrame.pixelColor(0, 0), colour);
        // Unchanged and held: the very frame of the cache, not a new read.
        QCOMPARE(img.cacheKey() == held, cached && !changed);
        QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(u'\n')));
    }

    // Once captures pause, the duplication's buffers go back once, however many
    // captures came before. The cached frames stay where a frame may mean a wait; a
    // duplication that reads at once lets them go too, and reads the screen again.
    void buffersAreReleasedWhenCapturesPause_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("waits for changes") << false;
        QTest::newRow("reads at once") << true;
    }
    // The quiet time is cut to 50 ms to keep the test short. The release is awaited with
    // QTRY_COMPARE, which runs the event loop; the three captures before it do not, so the count
    // is still 0 right after them.
    void buffersAreReleasedWhenCapturesPause()
    {
        QFETCH(bool, atOnce);
        capturememory::setQuietMsForTesting(50);
        FakeDuplication &dup = script();
        dup.atOnce = atOnce;
        MonitorReader cap;
        QVERIFY(cap.initialize());
        // This counter is not reset by script(), so the test compares with its value from before
        // the captures.
        const int before = capturememory::releasesForTesting();
        // The third capture is a recording one: both kinds together still lead to one release, not
        // one each.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!cap.captureMonitor(QStringLiteral("MON-A"), i == 2).isNull());
        QCOMPARE(dup.releases, 0);
        QTRY_COMPARE(dup.releases, 1);
        QCOMPARE(capturememory::releasesForTesting(), before + 1);
        QCOMPARE(cap.outputs().front().lastFrame.isNull(), atOnce);
        // The fresh frame was used up by the first capture and the cache is gone, so red can only
        // come from reading the screen as it stands, once.
        if (atOnce) {
            dup.currentReads = 0;
            QCOMPARE(cap.captureMonitor(QStringLiteral("MON-A"), false).pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(dup.currentReads, 1);
        }
        // The setting outlives this test, so the short quiet time is replaced before the next one
        // runs.
        capturememory::setQuietMsForTesting(3000);
    }

    // Follows one cached frame to its end: two normal captures, a recording one, then the expiry.
    // generation() rises by one when a normal capture arms a new expiry, which lets the test see
    // the arming without measuring time.
    void cacheExpiresAfterTheLastNormalCapture()
    {
        // The expiry is a timer of the event loop, which the captures below do not run:
        // however long they take, it cannot fire between them.
        MonitorReader::setCacheExpiryMsForTesting(150);
        script();
        MonitorReader cap;
        QVERIFY(cap.initialize());
        QVERIFY(!cap.captureMonitor(QStringLiteral("MON-A"), false).isNull());
        // A normal capture served from the cache keeps the cache alive a while longer:
        // it arms a new expiry, which makes the earlier one void.
        const quint64 first = cap.generation();
        QVERIFY(!cap.captureMonitor(QStringLiteral("MON-A"), false).isNull());
        QCOMPARE(cap.generation(), first + 1);
        QVERIFY(!cap.outputs().front().lastFrame.isNull());
        // Recording frames neither arm nor postpone the expiry.
        const quint64 gen = cap.generation();
        QVERIFY(!cap.captureMonitor(QStringLiteral("MON-A"), true).isNull());
        QCOMPARE(cap.generation(), gen);
        // The waiting inside QTRY_VERIFY is what runs the event loop, so this is the first point
        // where the 150 ms timer can fire.
        QTRY_VERIFY(cap.outputs().front().lastFrame.isNull());
        test::MessageCapture log;
        QVERIFY(cap.captureMonitor(QStringLiteral("MON-A"), false).isNull());
        QVERIFY(log.contains(QStringLiteral("Monitor reader: no frame in time for MON-A")));
    }

    // The third capture has no new frame to fetch and must still be green. Red there would mean
    // the second capture returned the new picture without storing it.
    void newPictureReplacesTheCache()
    {
        FakeDuplication &dup = script();
        MonitorReader cap;
        QVERIFY(cap.initialize());
        QCOMPARE(cap.captureMonitor(QStringLiteral("MON-A"), false).pixelColor(0, 0), QColor(Qt::red));
        dup.showFrame(QStringLiteral("MON-A"), test::solidImage({40, 30}, Qt::green));
        QCOMPARE(cap.captureMonitor(QStringLiteral("MON-A"), false).pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(cap.captureMonitor(QStringLiteral("MON-A"), false).pixelColor(0, 0), QColor(Qt::green));
    }

    void rotatedMonitorGivesPortraitFrames_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("identity") << 1 << QSize(40, 30);
        QTest::newRow("90") << 2 << QSize(30, 40);
        QTest::newRow("180") << 3 << QSize(40, 30);
        QTest::newRow("270") << 4 << QSize(30, 40);
    }
    // A picture of one colour looks the same however it is turned, so the size is what tells: the
    // quarter turns, 2 and 4, swap 40x30 to 30x40.
    void rotatedMonitorGivesPortraitFrames()
    {
        QFETCH(int, rotation);
        QFETCH(QSize, size);
        script(rotation);
        MonitorReader cap;
        QVERIFY(cap.initialize());
        QCOMPARE(cap.captureMonitor(QStringLiteral("MON-A"), false).size(), size);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("warning");
        QTest::newRow("unknown device") << "unknown" << "No monitor reader output for NOPE";
        QTest::newRow("access lost") << "lost" << "Monitor reader lost its screens · reading them afresh";
        QTest::newRow("acquire error") << "error" << "Monitor reader: frame read failed · code = 0x887a0001";
    }
    // Whatever goes wrong, the caller gets a null image and the log names the reason. MON-A has a
    // fresh frame waiting in every row, so the null comes from the failure and not from an
    // unchanged screen.
    void failures()
    {
        QFETCH(QString, what);
        QFETCH(QString, warning);
        FakeDuplication &dup = script();
        MonitorReader cap;
        QVERIFY(cap.initialize());
        QString dev = QStringLiteral("MON-A");
        // The failure is set after initialize(), so it meets a reader that is already ready and
        // has its outputs.
        if (what == QLatin1String("unknown"))
            dev = QStringLiteral("NOPE");
        else if (what == QLatin1String("lost"))
            dup.loseAccess(dev);
        else
            dup.acquireError = 0x887A0001;
        test::MessageCapture log;
        QVERIFY(cap.captureMonitor(dev, false).isNull());
        QVERIFY2(log.contains(warning), qPrintable(log.messages().join(u'\n')));
        QVERIFY(cap.isReady()); // only initialize() changes readiness
    }

    // When the screens cannot be listed, initialize() returns false and a later capture returns
    // null without asking the duplication for a frame, which the empty call list shows.
    void notReadyWithoutOutputs()
    {
        FakeDuplication &dup = script();
        dup.restartError = 0x80004005;
        MonitorReader cap;
        test::MessageCapture log;
        QVERIFY(!cap.initialize());
        QVERIFY(log.contains(QStringLiteral("Monitor reader: the screens could not be listed · code = 0x80004005")));
        QVERIFY(cap.captureMonitor(QStringLiteral("MON-A"), false).isNull());
        QVERIFY(dup.calls.isEmpty());
    }

    // One screen that fails does not cost the others: MON-B is kept, the reader is ready with one
    // output, and the log names the screen left out.
    void outputThatCannotBeDuplicatedIsLeftOut()
    {
        FakeDuplication &dup = script();
        dup.adapterList[0].failingOutputs = {QStringLiteral("MON-A")};
        MonitorReader cap;
        test::MessageCapture log;
        QVERIFY(cap.initialize());
        QCOMPARE(cap.outputs().size(), size_t(1));
        QCOMPARE(cap.outputs().front().deviceName, QStringLiteral("MON-B"));
        QVERIFY(log.contains(QStringLiteral("Monitor reader: screen could not be read: MON-A · code =")));
        QVERIFY(log.contains(QStringLiteral("Monitor reader (X server) initialize · ready = true · outputs = 1")));
    }

    void intelAdapters_data()
    {
        // Skipping drops the second adapter's screen, forcing wins over skipping, and "0" counts
        // as not asking to skip. A null value is the variable left unset.
        QTest::addColumn<QByteArray>("skip");
        QTest::addColumn<QByteArray>("force");
        QTest::addColumn<QStringList>("devices");
        const QStringList both{QStringLiteral("DGPU-1"), QStringLiteral("IGPU-1")};
        QTest::newRow("default") << QByteArray() << QByteArray() << both;
        QTest::newRow("skip") << QByteArray("1") << QByteArray() << QStringList{QStringLiteral("DGPU-1")};
        QTest::newRow("skip, forced back") << QByteArray("1") << QByteArray("1") << both;
        QTest::newRow("skip=0") << QByteArray("0") << QByteArray() << both;
    }
    void intelAdapters()
    {
        QFETCH(QByteArray, skip);
        QFETCH(QByteArray, force);
        QFETCH(QStringList, devices);
        FakeDuplication &dup = platform::fake::duplication();
        dup = FakeDuplication();
        FakeDuplication::FakeAdapter nvidia, intel;
        nvidia.info = {0x10DE, QStringLiteral("dGPU")};
        nvidia.outputs = {{QStringLiteral("DGPU-1"), QRect(0, 0, 10, 10), 1}};
        intel.info = {0x8086, QStringLiteral("iGPU")};
        intel.outputs = {{QStringLiteral("IGPU-1"), QRect(10, 0, 10, 10), 1}};
        dup.adapterList = {nvidia, intel};
        // Both variables have to be in place before initialize(), whose list of outputs is what
        // the test compares.
        test::ScopedEnv s("VORPIX_SKIP_INTEL_ADAPTER", skip);
        test::ScopedEnv f("VORPIX_FORCE_INTEL_ADAPTER", force);
        MonitorReader cap;
        cap.initialize();
        QStringList got;
        for (const auto &o : cap.outputs())
            got.append(o.deviceName);
        // The order counts as well: the outputs follow the order of the adapters in the list.
        QCOMPARE(got, devices);
    }

    void environmentSwitch_data()
    {
        // On when unset or "1"; "yes" counts as off just like "0".
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("unset") << QByteArray() << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("text") << QByteArray("yes") << false;
    }
    void environmentSwitch()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        test::ScopedEnv e("VORPIX_USE_MONITOR_READER", value);
        // The variable differs from row to row within one process, so an answer remembered from
        // the first call would fail the row "0".
        QCOMPARE(monitorReaderEnabled(), enabled);
    }
};

// Runs with a QCoreApplication and no display. That is enough here: the pictures are QImages, and
// the expiry and release tests only need an event loop.
QTEST_GUILESS_MAIN(TestMonitorReader)
#include "tst_monitorreader.moc"
