/*
 * Feeds short hand-made blocks of 16-bit samples through AudioGain and compares the rewritten
 * samples, the gain in use and the limited flag with worked values. process() edits the block in
 * place, so a test reads the result back from the array it passed in. The automatic test sends
 * three blocks through one object, and their order matters because the gain carries over from one
 * block to the next.
 */
#include "recording/audiogain.h"

#include "mediatesting.h"

#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace vorpix;

class TestAudioGain : public QObject
{
    Q_OBJECT

private slots:
    void autoGainRisesSlowlyAndFallsFast()
    {
        AudioGain gain;
        QCOMPARE(gain.currentDb(), 0.0);
        QByteArray quarter = test::pcmOf({8192, -4000, 100}); // peak 0.25: target 2.0
        gain.process(quarter);
        QVERIFY(qAbs(gain.autoGain - 1.02) < 1e-5);
        // Scaled by just under 1.02 and truncated toward zero.
        QCOMPARE(test::samplesOf(quarter), (QList<int>{8355, -4079, 101}));

        gain.autoGain = 10;
        QByteArray full = test::pcmOf({32767, 0});
        gain.process(full);
        // The gain drops by seventy percent of its distance to 1: 10 - 0.7 * 9 = 3.7. At 3.7 the
        // sample 32767 would pass full scale, so it comes out at the 29195 ceiling.
        QVERIFY(qAbs(gain.autoGain - 3.7) < 1e-9);
        QCOMPARE(test::samplesOf(full).first(), 29195);
        QVERIFY(gain.limited);

        // Too quiet to steer the gain, which stays at 3.7 but is still applied: 5 * 3.7 = 18.5
        // becomes 18.
        QByteArray silence = test::pcmOf({5, -3, 0});
        gain.process(silence);
        QVERIFY(qAbs(gain.autoGain - 3.7) < 1e-9);
        QCOMPARE(test::samplesOf(silence), (QList<int>{18, -11, 0}));
    }

    void manualGain_data()
    {
        QTest::addColumn<double>("db");
        QTest::addColumn<QList<int>>("in");
        QTest::addColumn<QList<int>>("out");
        QTest::addColumn<bool>("limited");
        // At unity the ceiling is not applied: 32767 passes whole, while the next row holds 39905
        // down to 29195.
        QTest::newRow("0 dB untouched") << 0.0 << QList<int>{32767, -32768} << QList<int>{32767, -32768} << false;
        QTest::newRow("6 dB limits") << 6.0 << QList<int>{20000, -20000, 1000} << QList<int>{29195, -29195, 1995} << true;
        QTest::newRow("-6 dB attenuates") << -6.0 << QList<int>{20000, -20000} << QList<int>{10023, -10023} << false;
        QTest::newRow("45 dB is 30 dB") << 45.0 << QList<int>{100} << QList<int>{3162} << false;
        QTest::newRow("no number") << qQNaN() << QList<int>{32767} << QList<int>{32767} << false;
    }

    void manualGain()
    {
        QFETCH(double, db);
        QFETCH(QList<int>, in);
        QFETCH(QList<int>, out);
        QFETCH(bool, limited);
        AudioGain gain;
        gain.mode = AudioGain::Manual;
        gain.setManualDb(db);
        QByteArray block = test::pcmOf(in);
        gain.process(block);
        QCOMPARE(test::samplesOf(block), out);
        QCOMPARE(gain.limited, limited);
    }

    void offAndOddBytesAreLeftAlone()
    {
        AudioGain gain;
        gain.mode = AudioGain::Off;
        gain.setManualDb(12);
        QByteArray block = test::pcmOf({1000});
        gain.process(block);
        QCOMPARE(test::samplesOf(block), QList<int>{1000});
        QCOMPARE(gain.currentDb(), 0.0);

        // Off reported 0 dB but kept the manual setting, so switching the mode is enough to bring
        // the 12 dB back.
        gain.mode = AudioGain::Manual;
        QVERIFY(qAbs(gain.currentDb() - 12) < 1e-9);
        QByteArray odd = test::pcmOf({1000}) + QByteArray(1, '\x7f');
        gain.process(odd);
        QCOMPARE(odd.back(), '\x7f');
        QVERIFY(test::samplesOf(odd).first() > 3900);
    }
};

QTEST_GUILESS_MAIN(TestAudioGain)
#include "tst_audiogain.moc"
