// Runs beside a private PulseAudio daemon (scripts/pulse-session.sh) whose default
// output is a null sink; what was played is read back from its monitor with parec.

#include "recording/audiorenderer.h"

#include "mediatesting.h"

#include <QProcess>
#include <QTest>

using namespace vorpix;

namespace {

// `ms` of a loud 480 Hz square wave, 48000 Hz stereo.
QByteArray square(int ms, int amplitude = 12000)
{
    QList<int> samples;
    for (int i = 0; i < 48 * ms; ++i) {
        const int v = (i / 50) % 2 ? amplitude : -amplitude;
        samples << v << v;
    }
    return test::pcmOf(samples);
}

// Starts parec on the null sink's monitor and returns once it records: the monitor
// gives silence while nothing plays, so its first bytes say the stream is up. What is
// played before then is never heard.
bool listen(QProcess &parec, QByteArray *heard)
{
    parec.start("parec", {"--raw", "--format=s16le", "--rate=48000", "--channels=2", "-d", "vorpix_null.monitor"});
    if (!parec.waitForStarted(test::scaledMs(30000)))
        return false;
    if (!QTest::qWaitFor([&] { return parec.bytesAvailable() > 0 || parec.state() != QProcess::Running; }, test::scaledMs(30000)))
        return false;
    *heard = parec.readAllStandardOutput();
    return !heard->isEmpty();
}

// The whole samples parec has given since the last call; `heard` keeps a byte that
// ends a read inside a sample.
QList<int> samplesHeard(QProcess &parec, QByteArray &heard)
{
    heard += parec.readAllStandardOutput();
    const qsizetype whole = heard.size() & ~qsizetype(1);
    const QList<int> samples = test::samplesOf(heard.left(whole));
    heard.remove(0, whole);
    return samples;
}

} // namespace

class TestAudioRenderer : public QObject
{
    Q_OBJECT

private slots:
    void playsWhatIsWritten()
    {
        QProcess parec;
        QByteArray heard;
        QVERIFY2(listen(parec, &heard), parec.readAllStandardError().constData());
        std::unique_ptr<AudioRenderer> renderer = makeAudioRenderer();
        QCOMPARE(renderer->name(), QStringLiteral("pulse-playback"));
        QString error;
        QVERIFY2(renderer->open(48000, 2, 1000000 / 30, &error), qPrintable(error));
        QVERIFY(renderer->isOpen());
        for (int i = 0; i < 20; ++i)
            renderer->write(square(50));
        QTRY_COMPARE_WITH_TIMEOUT(renderer->framesRendered(), qint64(48000), test::scaledMs(10000));
        int peak = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int s : samplesHeard(parec, heard))
                    peak = qMax(peak, qAbs(s));
                return peak > 8000;
            }(),
            test::scaledMs(10000));
        parec.kill();
        parec.waitForFinished(test::scaledMs(30000));

        // Paused: writes are ignored and nothing more is handed to the device. What is
        // played goes out in the order written, so once the quieter block written after
        // the resume is heard, a louder one kept from the pause would have been heard
        // before it.
        QProcess after;
        QVERIFY2(listen(after, &heard), after.readAllStandardError().constData());
        renderer->pause();
        renderer->write(square(500, 24000));
        QCOMPARE(renderer->framesRendered(), qint64(48000));
        renderer->resume();
        renderer->write(square(100, 6000));
        int quiet = 0, loud = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int s : samplesHeard(after, heard)) {
                    quiet += qAbs(s) > 5000 && qAbs(s) < 7000 ? 1 : 0;
                    loud += qAbs(s) > 20000 ? 1 : 0;
                }
                return quiet > 2000;
            }(),
            test::scaledMs(10000));
        after.kill();
        after.waitForFinished(test::scaledMs(30000));
        QCOMPARE(loud, 0);
        QTRY_COMPARE_WITH_TIMEOUT(renderer->framesRendered(), qint64(48000 + 4800), test::scaledMs(10000));
        renderer->close();
        QVERIFY(!renderer->isOpen());
        QCOMPARE(renderer->framesRendered(), qint64(48000 + 4800));
        renderer->write(square(10)); // closed: ignored
        QCOMPARE(renderer->framesRendered(), qint64(48000 + 4800));
    }

    void invalidFormatIsRefused_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("three channels") << 48000 << 3;
        QTest::newRow("no rate") << 0 << 2;
    }

    void invalidFormatIsRefused()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        std::unique_ptr<AudioRenderer> renderer = makeAudioRenderer();
        QString error;
        QVERIFY(!renderer->open(rate, channels, 0, &error));
        QCOMPARE(error, QStringLiteral("音频格式无效（%1 Hz / %2 ch）").arg(rate).arg(channels));
        QVERIFY(!renderer->isOpen());
    }
};

QTEST_MAIN(TestAudioRenderer)
#include "tst_audiorenderer.moc"
