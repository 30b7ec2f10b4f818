#include "recording/audiogain.h"

#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace vorpix;

namespace {

QByteArray pcm(const QList<int> &samples)
{
    QByteArray bytes(samples.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < samples.size(); ++i)
        qToLittleEndian(qint16(samples[i]), bytes.data() + 2 * i);
    return bytes;
}

QList<int> samples(const QByteArray &bytes)
{
    QList<int> out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(qFromLittleEndian<qint16>(bytes.constData() + i));
    return out;
}

} // namespace

class TestAudioGain : public QObject
{
    Q_OBJECT

private slots:
    void autoGainRisesSlowlyAndFallsFast()
    {
        AudioGain gain;
        QCOMPARE(gain.currentDb(), 0.0);
        QByteArray quarter = pcm({8192, -4000, 100}); // peak 0.25: target 2.0
        gain.process(quarter);
        QVERIFY(qAbs(gain.autoGain - 1.02) < 1e-5);
        // Scaled by just under 1.02 and truncated toward zero.
        QCOMPARE(samples(quarter), (QList<int>{8355, -4079, 101}));

        gain.autoGain = 10;
        QByteArray full = pcm({32767, 0});
        gain.process(full);
        QVERIFY(qAbs(gain.autoGain - 3.7) < 1e-9);
        QCOMPARE(samples(full).first(), 29195);
        QVERIFY(gain.limited);

        QByteArray silence = pcm({5, -3, 0});
        gain.process(silence);
        QVERIFY(qAbs(gain.autoGain - 3.7) < 1e-9);
        QCOMPARE(samples(silence), (QList<int>{18, -11, 0}));
    }

    void manualGain_data()
    {
        QTest::addColumn<double>("db");
        QTest::addColumn<QList<int>>("in");
        QTest::addColumn<QList<int>>("out");
        QTest::addColumn<bool>("limited");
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
        QByteArray block = pcm(in);
        gain.process(block);
        QCOMPARE(samples(block), out);
        QCOMPARE(gain.limited, limited);
    }

    void offAndOddBytesAreLeftAlone()
    {
        AudioGain gain;
        gain.mode = AudioGain::Off;
        gain.setManualDb(12);
        QByteArray block = pcm({1000});
        gain.process(block);
        QCOMPARE(samples(block), QList<int>{1000});
        QCOMPARE(gain.currentDb(), 0.0);

        gain.mode = AudioGain::Manual;
        QVERIFY(qAbs(gain.currentDb() - 12) < 1e-9);
        QByteArray odd = pcm({1000}) + QByteArray(1, '\x7f');
        gain.process(odd);
        QCOMPARE(odd.back(), '\x7f');
        QVERIFY(samples(odd).first() > 3900);
    }
};

QTEST_GUILESS_MAIN(TestAudioGain)
#include "tst_audiogain.moc"
