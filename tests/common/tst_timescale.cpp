// How the tests count their time: a plain build on a quiet machine keeps its bounds as
// written; the sanitizers' build and a machine with more tasks than processors stretch
// them alike, the load counted up to its limit.
#include "testsupport.h"

#include <QTest>

using namespace vorpix;

// The text a macro call expands to.
#define EXPANDED_TEXT(...) #__VA_ARGS__
#define EXPANDED(...) EXPANDED_TEXT(__VA_ARGS__)

class TestTimeScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scale_data()
    {
        QTest::addColumn<double>("build");
        QTest::addColumn<double>("load");
        QTest::addColumn<int>("processors");
        QTest::addColumn<double>("scale");
        QTest::newRow("plain, quiet") << 1.0 << 5.0 << 8 << 1.0;
        QTest::newRow("plain, every processor busy") << 1.0 << 8.0 << 8 << 1.0;
        QTest::newRow("plain, twice the tasks") << 1.0 << 16.0 << 8 << 2.0;
        QTest::newRow("sanitizers, quiet") << 3.0 << 0.2 << 8 << 3.0;
        QTest::newRow("sanitizers, busy") << 3.0 << 20.0 << 8 << 7.5;
        QTest::newRow("load past what is counted") << 1.0 << 200.0 << 8 << test::kMostLoad;
        QTest::newRow("processors unknown") << 3.0 << 50.0 << 0 << 3.0;
        QTest::newRow("no build factor set") << 0.0 << 1.0 << 4 << 1.0;
    }
    void scale()
    {
        QFETCH(double, build);
        QFETCH(double, load);
        QFETCH(int, processors);
        QFETCH(double, scale);
        QCOMPARE(test::timeScaleFor(build, load, processors), scale);
    }

    // Qt Test's waits without a limit of their own count in this run's time too.
    void unboundedWaitsAreScaled_data()
    {
        QTest::addColumn<QByteArray>("expansion");
        QTest::newRow("QTRY_VERIFY") << QByteArray(EXPANDED(QTRY_VERIFY(ready)));
        QTest::newRow("QTRY_VERIFY2") << QByteArray(EXPANDED(QTRY_VERIFY2(ready, "why")));
        QTest::newRow("QTRY_COMPARE") << QByteArray(EXPANDED(QTRY_COMPARE(count, 1)));
        QTest::newRow("QTRY_COMPARE_EQ") << QByteArray(EXPANDED(QTRY_COMPARE_EQ(count, 1)));
        QTest::newRow("QTRY_COMPARE_NE") << QByteArray(EXPANDED(QTRY_COMPARE_NE(count, 1)));
        QTest::newRow("QTRY_COMPARE_LT") << QByteArray(EXPANDED(QTRY_COMPARE_LT(count, 1)));
        QTest::newRow("QTRY_COMPARE_LE") << QByteArray(EXPANDED(QTRY_COMPARE_LE(count, 1)));
        QTest::newRow("QTRY_COMPARE_GT") << QByteArray(EXPANDED(QTRY_COMPARE_GT(count, 1)));
        QTest::newRow("QTRY_COMPARE_GE") << QByteArray(EXPANDED(QTRY_COMPARE_GE(count, 1)));
    }
    void unboundedWaitsAreScaled()
    {
        QFETCH(QByteArray, expansion);
        QVERIFY2(expansion.contains("::vorpix::test::scaledMs(5000)"), expansion.left(300).constData());
    }
};

QTEST_GUILESS_MAIN(TestTimeScale)
#include "tst_timescale.moc"
