#include "ai/access/connectiontester.h"
#include "accesstest.h"

#include <QElapsedTimer>
#include <QTest>

using namespace vorpix;
using namespace vorpix::aiaccess;

// A service that takes the probe and never answers it: after 30 s the probe is given
// up, and the outcome carries the client's error and the model list.
class TestConnectionTesterHang : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void probeThatNeverAnswers()
    {
        LoopbackAiServer server;
        server.answers = {accesstest::hang(), accesstest::models({{QStringLiteral("m1")}})};
        ConnectionTester tester;
        std::optional<TestOutcome> outcome;
        QElapsedTimer clock;
        clock.start();
        tester.test(accesstest::profile(QStringLiteral("p"), QStringLiteral("p"), server.url(QStringLiteral("/v1"))), QString(),
                    [&outcome](const TestOutcome &o) { outcome = o; });
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), test::scaledMs(60000));
        QVERIFY2(clock.elapsed() >= ConnectionTester::kProbeTimeoutMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ConnectionTester::kProbeTimeoutMs, 30000);
        QVERIFY(!outcome->ok);
        QVERIFY(!outcome->chatError.isEmpty());
        QVERIFY(outcome->fetch && outcome->fetch->ok);
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests.last().path, QByteArray("/v1/models"));
    }
};

QTEST_MAIN(TestConnectionTesterHang)
#include "tst_connectiontesterhang.moc"
