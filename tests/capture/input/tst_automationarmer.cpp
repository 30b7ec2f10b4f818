// The time-limited automation grant: clamping, signals in order, expiry and the
// revocation of the grant without a time limit.
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vorpix;

// The armer works from two pieces of state outside itself: the stored end time in the settings and
// a replaceable static clock. init() resets both before each test, so a fresh armer starts without
// a grant.
class TestAutomationArmer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    ConfigManager &config() { return ConfigManager::instance(); }
    static qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

    // Every signal of the armer, in order, as text.
    struct Recorder {
        QStringList events;
        // The connections last as long as the armer, but the lambdas point at this recorder. It
        // must therefore stay in place and still exist whenever the armer emits.
        explicit Recorder(AutomationArmer &a)
        {
            // The bool is formatted as a number, giving "armed 1" or "armed 0".
            QObject::connect(&a, &AutomationArmer::armedChanged, &a,
                             [this](bool on) { events << QStringLiteral("armed %1").arg(on); });
            QObject::connect(&a, &AutomationArmer::remainingChanged, &a,
                             [this](int s) { events << QStringLiteral("remaining %1").arg(s); });
            QObject::connect(&a, &AutomationArmer::alwaysAllowRevoked, &a,
                             [this] { events << QStringLiteral("revoked"); });
        }
    };

private Q_SLOTS:
    // Settings are loaded from a temporary folder, so what the tests store goes there, and
    // clamping() can read the file back.
    void initTestCase() { config().loadFile(m_dir.filePath(QStringLiteral("config.ini"))); }
    void init()
    {
        // An empty function brings back the real clock. Tests install lambdas that refer to a
        // local variable, so one left behind by a failed test must not survive into the next.
        AutomationArmer::setClock({});
        config().setMcpAutomationArmedUntil(0);
        config().setMcpAutomationAlwaysAllow(false);
    }

    void clamping_data()
    {
        // Grants are held between 10 and 7200 seconds: 5, 0 and -3 all become 10, 600 stays as it
        // is, and 100000 becomes 7200.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("granted");
        QTest::newRow("5") << 5 << 10;
        QTest::newRow("0") << 0 << 10;
        QTest::newRow("-3") << -3 << 10;
        QTest::newRow("600") << 600 << 600;
        QTest::newRow("100000") << 100000 << 7200;
    }
    void clamping()
    {
        QFETCH(int, asked);
        QFETCH(int, granted);
        AutomationArmer armer;
        Recorder rec(armer);
        armer.arm(asked);
        QCOMPARE(rec.events, (QStringList{QStringLiteral("armed 1"), QStringLiteral("remaining %1").arg(granted)}));
        QVERIFY(armer.isArmed());
        // The real clock runs here and may pass a second boundary between arming and reading,
        // hence the tolerance of one.
        QVERIFY(std::abs(armer.remainingSecs() - granted) <= 1);
        QVERIFY(std::abs(config().mcpAutomationArmedUntil() - (now() + granted)) <= 1);
        // The settings file holds it at once.
        QVERIFY(test::readFile(m_dir.filePath(QStringLiteral("config.ini"))).contains("mcpAutomationArmedUntil"));
    }

    void rearmingReplacesTheEnd()
    {
        AutomationArmer armer;
        armer.arm(7000);
        // Recording starts after the first arm(), so the list holds the second one alone. The
        // armer was armed already, so no "armed" signal is repeated.
        Recorder rec(armer);
        armer.arm(600);
        QCOMPARE(rec.events, QStringList{QStringLiteral("remaining 600")});
        // The new end wins even when it is earlier: 7000 seconds become 600, not the longer of the
        // two.
        QVERIFY(armer.remainingSecs() <= 600);
    }

    void countdownAndExpiry()
    {
        // Time stands still unless the test moves this variable, which makes the remaining seconds
        // exact.
        qint64 clock = now();
        AutomationArmer::setClock([&clock] { return clock; });
        // The end has to be stored before the armer is built, because the constructor picks it up.
        config().setMcpAutomationArmedUntil(clock + 2);
        AutomationArmer armer; // picks up the stored grant silently
        QVERIFY(armer.isArmed());
        Recorder rec(armer);
        // The timer is found by its object name, so renaming it in the armer breaks this lookup.
        QTimer *countdown = armer.findChild<QTimer *>(QStringLiteral("countdown"));
        QVERIFY(countdown);
        QVERIFY(countdown->isActive());
        QCOMPARE(countdown->interval(), 1000);
        // Second by second.
        clock += 1;
        // Fires the timer's signal by hand. Nothing here runs the event loop, so real time adds no
        // ticks of its own.
        QMetaObject::invokeMethod(countdown, "timeout");
        QCOMPARE(rec.events, QStringList{QStringLiteral("remaining 1")});
        clock += 1;
        QMetaObject::invokeMethod(countdown, "timeout");
        // At the end the count reaches 0 before "armed 0" is sent; arming goes the other way
        // round, with "armed" first.
        QCOMPARE(rec.events, (QStringList{QStringLiteral("remaining 1"), QStringLiteral("remaining 0"), QStringLiteral("armed 0")}));
        QVERIFY(!countdown->isActive());
        QVERIFY(!armer.isArmed());
        QCOMPARE(armer.remainingSecs(), 0);
        QCOMPARE(config().mcpAutomationArmedUntil(), clock); // the past end stays stored
        AutomationArmer::setClock({});
    }

    void disarm_data()
    {
        // Always-allow counts as something to disarm even without a timed grant, so that row sends
        // the full set of signals. With neither in force, disarm() stays silent.
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("alwaysAllow");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("armed") << true << false
                               << QStringList{QStringLiteral("remaining 0"), QStringLiteral("armed 0")};
        QTest::newRow("armed, always allow")
            << true << true << QStringList{QStringLiteral("revoked"), QStringLiteral("remaining 0"), QStringLiteral("armed 0")};
        QTest::newRow("idle, always allow")
            << false << true << QStringList{QStringLiteral("revoked"), QStringLiteral("remaining 0"), QStringLiteral("armed 0")};
        QTest::newRow("idle") << false << false << QStringList{};
    }
    void disarm()
    {
        QFETCH(bool, armed);
        QFETCH(bool, alwaysAllow);
        QFETCH(QStringList, events);
        AutomationArmer armer;
        if (armed)
            armer.arm(300);
        // Set after arm() and before the recorder, so the recorded signals come from disarm()
        // alone.
        config().setMcpAutomationAlwaysAllow(alwaysAllow);
        Recorder rec(armer);
        armer.disarm();
        QCOMPARE(rec.events, events);
        // Disarming clears the stored end to 0, unlike expiry, which leaves the past end in place.
        QCOMPARE(config().mcpAutomationArmedUntil(), qint64(0));
        QVERIFY(!config().mcpAutomationAlwaysAllow());
        QVERIFY(!armer.isArmed());
    }

    // A caller's grant (the chat's one-off consent) counts down second by second to its
    // end: the last tick says 0, the grant is gone, and the countdown stops.
    void callerGrantEnds()
    {
        qint64 clock = now();
        AutomationArmer::setClock([&clock] { return clock; });
        AutomationArmer armer;
        QStringList events;
        connect(&armer, &AutomationArmer::callerGrantChanged, &armer,
                [&events](const QString &caller, int secs) { events << QStringLiteral("%1 %2").arg(caller).arg(secs); });
        // The grant is for 12 seconds from the frozen clock: 10 seconds on leaves 2, one more
        // leaves 1, and another leaves 0.
        armer.armForCaller(QStringLiteral("ai_chat"), 12);
        QTimer *countdown = armer.findChild<QTimer *>(QStringLiteral("countdown"));
        QVERIFY(countdown && countdown->isActive());
        clock += 10;
        QMetaObject::invokeMethod(countdown, "timeout");
        QVERIFY(armer.isArmedFor(QStringLiteral("ai_chat")));
        QCOMPARE(armer.remainingSecsFor(QStringLiteral("ai_chat")), 2);
        clock += 1;
        QMetaObject::invokeMethod(countdown, "timeout");
        QCOMPARE(armer.remainingSecsFor(QStringLiteral("ai_chat")), 1);
        // Its last second is over: asked without a tick, the grant is gone already.
        clock += 1;
        QVERIFY(!armer.isArmedFor(QStringLiteral("ai_chat")));
        QCOMPARE(armer.remainingSecsFor(QStringLiteral("ai_chat")), 0);
        // The queries already said the grant was over, but listeners hear of it on this tick,
        // which sends the final 0.
        QMetaObject::invokeMethod(countdown, "timeout");
        QCOMPARE(events, (QStringList{QStringLiteral("ai_chat 12"), QStringLiteral("ai_chat 2"),
                                      QStringLiteral("ai_chat 1"), QStringLiteral("ai_chat 0")}));
        QVERIFY(!countdown->isActive());
        // Later ticks say nothing more; the shared grant was never touched.
        clock += 5;
        QMetaObject::invokeMethod(countdown, "timeout");
        QCOMPARE(events.size(), 4);
        QVERIFY(!armer.isArmed());
        QCOMPARE(config().mcpAutomationArmedUntil(), qint64(0));
        AutomationArmer::setClock({});
    }

    // An end so far ahead that the count of seconds overflows is no grant.
    void endBeyondTheCount()
    {
        // 3000000000 is more than a 32-bit int can hold (2147483647); cut down to one it would
        // turn negative.
        config().setMcpAutomationArmedUntil(now() + 3000000000LL);
        AutomationArmer armer;
        QVERIFY(!armer.isArmed());
        QCOMPARE(armer.remainingSecs(), 0);
        // A valid grant comes first so that the armer is armed and its timer exists. The stored
        // end is then replaced behind its back.
        armer.arm(20);
        config().setMcpAutomationArmedUntil(now() + 3000000000LL);
        Recorder rec(armer);
        QTimer *countdown = armer.findChild<QTimer *>(QStringLiteral("countdown"));
        QVERIFY(countdown);
        QMetaObject::invokeMethod(countdown, "timeout"); // the next tick ends it
        QCOMPARE(rec.events, (QStringList{QStringLiteral("remaining 0"), QStringLiteral("armed 0")}));
    }
};

QTEST_GUILESS_MAIN(TestAutomationArmer)
#include "tst_automationarmer.moc"
