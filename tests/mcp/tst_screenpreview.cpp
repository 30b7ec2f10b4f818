// Screen preview arguments, sizes, encoding and the folding of frames into sessions.

#include "mcp/screenpreview.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace vorpix;
using namespace vorpix::screenpreview;

// The slots use fixed inputs and no real screen: arguments, sizes and JPEG bytes are checked as
// plain values. The session tests hand Merger their own callbacks and frame times, so a minute's
// gap is tested without waiting.
class TestScreenPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A bad size or quality is forgiven, a bad screen is not. Rows that fail carry zeros as
    // fillers, which the test never compares.
    void parameters_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("maxEdge");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("screen");
        QTest::newRow("defaults") << QByteArray("{}") << true << 1280 << 70 << 0;
        // Numbers out of range move to the nearest limit: 100 becomes 320 and 99 becomes 90.
        QTest::newRow("clamped") << QByteArray(R"({"max_edge":100,"quality":99})") << true << 320 << 90 << 0;
        QTest::newRow("upper") << QByteArray(R"({"max_edge":5000})") << true << 1920 << 70 << 0;
        // Values of the wrong kind take the default and are not rounded or converted: 800.5 gives
        // 1280, and the string "50" gives 70.
        QTest::newRow("fraction default") << QByteArray(R"({"max_edge":800.5,"quality":"50"})") << true << 1280 << 70 << 0;
        // Parsing checks only that the index is an integer, so whoever uses it must still compare
        // it with the number of screens.
        QTest::newRow("negative screen parses") << QByteArray(R"({"screen":-2})") << true << 1280 << 70 << -2;
        QTest::newRow("screen fraction") << QByteArray(R"({"screen":1.5})") << false << 0 << 0 << 0;
        QTest::newRow("screen text") << QByteArray(R"({"screen":"1"})") << false << 0 << 0 << 0;
    }
    void parameters()
    {
        QFETCH(QByteArray, args);
        QFETCH(bool, ok);
        QFETCH(int, maxEdge);
        QFETCH(int, quality);
        QFETCH(int, screen);
        Params p;
        QString error;
        QCOMPARE(parseParams(QJsonDocument::fromJson(args).object(), &p, &error), ok);
        if (!ok) {
            QVERIFY(error.startsWith(QStringLiteral("'screen' must be an integer screen index")));
            return;
        }
        QCOMPARE(p.maxEdge, maxEdge);
        QCOMPARE(p.quality, quality);
        QCOMPARE(p.screen, screen);
    }

    void sizesAndEncoding()
    {
        QCOMPARE(outputSize(QSize(2560, 1440), 1280), QSize(1280, 720));
        // 1 * 320 / 1000 would round down to a height of 0, so each side is kept at 1 or more. The
        // next line shows that a small image is never enlarged.
        QCOMPARE(outputSize(QSize(1000, 1), 320), QSize(320, 1));
        QCOMPARE(outputSize(QSize(800, 600), 1280), QSize(800, 600));
        // An empty side gives the invalid size -1 x -1, which callers can test for.
        QCOMPARE(outputSize(QSize(0, 600), 1280), QSize(-1, -1));
        QImage image(400, 200, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QImage decoded;
        QVERIFY(decoded.loadFromData(encodeJpeg(image, QSize(200, 100), 70), "JPEG"));
        QCOMPARE(decoded.size(), QSize(200, 100));
        QVERIFY(encodeJpeg(QImage(), QSize(10, 10), 70).isEmpty());
        QCOMPARE(screenOutOfRangeText(3, 2), QStringLiteral("screen 3 is out of range: there are 2 screens, valid "
                                                            "indexes are 0..1 (same order as get_screen_info's 'screens')."));
    }

    void framesFoldIntoSessions()
    {
        const QDateTime t0 = QDateTime::currentDateTime();
        Merger m;
        QList<qint64> inserts;
        QList<int> updatedFrames;
        qint64 nextId = 1;
        // Merger calls insert when a session begins and update when a frame continues one. The
        // counters here record which of the two was chosen for each frame.
        auto insert = [&](const Session &, const QString &) {
            inserts << nextId;
            return nextId++;
        };
        auto update = [&](const Session &s, const QString &) { updatedFrames << s.frames; };
        auto frame = [&](qint64 ms, const char *verdict, const char *caller = "a") {
            return Frame{QString::fromLatin1(caller), QStringLiteral("remote"), false, QString::fromLatin1(verdict),
                         t0.addMSecs(ms)};
        };
        m.record(frame(0, "auto"), QString(), insert, update);
        m.record(frame(59999, "auto"), QString(), insert, update); // continues
        // The gap is measured from the caller's last frame, not from the session's start: 119999 -
        // 59999 = 60000 is already too long, while the 59999 before it still continued.
        m.record(frame(119999, "auto"), QString(), insert, update); // 60000 after: a new session
        m.record(frame(120000, "denied"), QString(), insert, update); // another verdict: new
        m.record(frame(120001, "denied", "b"), QString(), insert, update); // another caller: new
        // Five frames give four inserts and one update, the latter with a count of 2.
        QCOMPARE(inserts.size(), 4);
        QCOMPARE(updatedFrames, QList<int>{2});
        Session s = advance({}, frame(0, "auto"), nullptr);
        s.frames = 3;
        QVERIFY(summaryText(s, QString()).startsWith(QStringLiteral("screen preview · 3 frame(s) · ")));
        const QString longSummary = summaryText(s, QString(300, QLatin1Char('x')));
        // The 201 characters are 200 of text and the ellipsis.
        QCOMPARE(longSummary.size(), 201);
        QVERIFY(longSummary.endsWith(QStringLiteral("…")));
    }

    // Every sidecar process is a caller of its own: callers whose frames stopped are
    // forgotten once no frame can continue their session, so the map does not grow for
    // the life of the program.
    void endedCallersAreForgotten()
    {
        const QDateTime t0 = QDateTime::currentDateTime();
        Merger m;
        const auto insert = [](const Session &, const QString &) { return qint64(1); };
        // Last frames lie at 0 to 499 ms, one per caller.
        for (int i = 0; i < 500; ++i)
            m.record(Frame{QStringLiteral("sidecar %1").arg(i), QStringLiteral("local"), false, QStringLiteral("auto"),
                           t0.addMSecs(i)},
                     QString(), insert, {});
        QCOMPARE(m.callers(), 500);
        // This frame renews one caller only. The oldest is now 30000 ms back, within the 60000
        // limit, so none may be dropped yet.
        m.record(Frame{QStringLiteral("sidecar 499"), QStringLiteral("local"), false, QStringLiteral("auto"),
                       t0.addMSecs(30000)},
                 QString(), insert, {});
        QCOMPARE(m.callers(), 500); // all still within reach
        // At 80000 the other 499 callers are at least 79502 ms old and go; sidecar 499 was seen
        // 50000 ms ago and stays. The clean-up happens while a frame is recorded, so no timer is
        // needed.
        m.record(Frame{QStringLiteral("new one"), QStringLiteral("local"), false, QStringLiteral("auto"),
                       t0.addMSecs(80000)},
                 QString(), insert, {});
        QCOMPARE(m.callers(), 2); // the new one and the one seen at 30 s
    }
};

QTEST_MAIN(TestScreenPreview)
#include "tst_screenpreview.moc"
