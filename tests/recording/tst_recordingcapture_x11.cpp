// Recording a region of a real X desktop (Xvfb) while xdotool moves the mouse, clicks
// and presses keys through XTest, as a user would: the recorded frames show the
// cursor, a red click ring and one label for Ctrl+Shift+S. The frames are read from
// the lossless PNG folder of the high-quality GIF mode (a gifski stand-in is on the
// search path; the export is not part of this test).
#include "config/configmanager.h"
#include "recording/recordingservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace vorpix;

namespace {

const QRect kRegion(100, 100, 400, 300);
const QColor kBackground(200, 200, 200);

bool xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool isRingRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 150 && qBlue(c) < 150;
}

// A plain grey window under the region, so dark labels and the cursor show.
class Backdrop : public QWidget
{
public:
    Backdrop()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
        setGeometry(kRegion.adjusted(-20, -20, 20, 20));
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kBackground); }
};

struct Recorded {
    QString framesDir;
    QList<QImage> frames;
};

} // namespace

class TestRecordingCaptureX11 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    Backdrop m_backdrop;

    // Records while `act` runs, waiting for `framesAfter` more frames after it; the
    // recorded PNG frames in order.
    Recorded record(const std::function<void()> &act,
                    RecordingService::Origin origin = RecordingService::Origin::User)
    {
        Recorded out;
        RecordingService &s = RecordingService::instance();
        QSignalSpy ready(&s, &RecordingService::recordingReadyForTrim);
        if (!s.start(kRegion, m_dir.filePath("x11.gif"), RecordingService::Format::Gif,
                     RecordingService::Audio::ForceOff, origin))
            return out;
        if (!QTest::qWaitFor([&] { return s.framesRecorded() >= 3; }, test::scaledMs(10000)))
            return out;
        act();
        const int now = s.framesRecorded();
        // Too few frames after the act shows in the frames checked by the caller.
        (void)QTest::qWaitFor([&] { return s.framesRecorded() >= now + 4; }, test::scaledMs(10000));
        s.stop();
        if (!QTest::qWaitFor([&] { return !ready.isEmpty(); }, test::scaledMs(20000)))
            return out;
        out.framesDir = ready.at(0).at(0).toString();
        for (const QString &name : QDir(out.framesDir).entryList({"frame_*.png"}, QDir::Files, QDir::Name))
            out.frames.append(QImage(QDir(out.framesDir).filePath(name)).convertToFormat(QImage::Format_RGB32));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::writeFile(m_dir.filePath("bin/gifski"), "#!/bin/sh\nexit 0\n"));
        QVERIFY(QFile::setPermissions(m_dir.filePath("bin/gifski"), QFile::ReadOwner | QFile::ExeOwner));
        qputenv("PATH", m_dir.filePath("bin").toLocal8Bit() + ':' + qgetenv("PATH"));
        ConfigManager &cfg = ConfigManager::instance();
        cfg.setRecordingFps(20);
        cfg.setRecordingShowClicks(true);
        cfg.setRecordingShowKeys(true);
        cfg.setRecordingShowCursor(true);
        m_backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop, test::scaledMs(5000)));
        // The backdrop is on screen once the desktop shows its colour there.
        QVERIFY(xdotool({"mousemove", "20", "20"}));
    }

    void cursorAndClickRingAreInTheFrames()
    {
        // The click point, in frame pixels (ratio 1, one pixel of inset).
        const QPoint click(300, 250);
        const QPoint inFrame = click - kRegion.topLeft() - QPoint(1, 1);
        QVERIFY(xdotool({"mousemove", QString::number(click.x()), QString::number(click.y())}));
        const Recorded r = record([] {
            QVERIFY(xdotool({"mousedown", "1"}));
            // Held over several frames: still one ring.
            RecordingService &s = RecordingService::instance();
            const int held = s.framesRecorded();
            QVERIFY(QTest::qWaitFor([&] { return s.framesRecorded() >= held + 3; }, test::scaledMs(10000)));
            QVERIFY(xdotool({"mouseup", "1"}));
        });
        QVERIFY2(r.frames.size() >= 7, qPrintable(QString::number(r.frames.size())));
        QCOMPARE(r.frames.first().size(), QSize(400, 300));

        // Before the click: the cursor's pixels differ from the backdrop at its hot spot's
        // neighbourhood, and no red anywhere.
        const QImage &before = r.frames.first();
        int cursorPixels = 0, redBefore = 0;
        for (int y = inFrame.y() - 2; y < inFrame.y() + 20; ++y)
            for (int x = inFrame.x() - 2; x < inFrame.x() + 20; ++x)
                cursorPixels += QColor(before.pixel(x, y)) != kBackground ? 1 : 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                redBefore += isRingRed(before.pixel(x, y)) ? 1 : 0;
        QVERIFY2(cursorPixels > 10, qPrintable(QString::number(cursorPixels)));
        QCOMPARE(redBefore, 0);

        // After it: red pixels at ring distance (8 ... 48) around the click, and only
        // one ring: in the last frame all red lies within one band of radii.
        bool ringSeen = false;
        for (const QImage &f : r.frames) {
            for (int y = 0; y < f.height() && !ringSeen; ++y) {
                for (int x = 0; x < f.width(); ++x) {
                    if (!isRingRed(f.pixel(x, y)))
                        continue;
                    const double d = std::hypot(x - inFrame.x(), y - inFrame.y());
                    QVERIFY2(d >= 5 && d <= 52, qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
                    ringSeen = true;
                    break;
                }
            }
        }
        QVERIFY(ringSeen);
        const QImage &last = r.frames.last();
        double minD = 1e9, maxD = 0;
        for (int y = 0; y < last.height(); ++y)
            for (int x = 0; x < last.width(); ++x)
                if (isRingRed(last.pixel(x, y))) {
                    const double d = std::hypot(x - inFrame.x(), y - inFrame.y());
                    minD = std::min(minD, d);
                    maxD = std::max(maxD, d);
                }
        QVERIFY2(maxD - minD < 8, qPrintable(QStringLiteral("%1 .. %2").arg(minD).arg(maxD)));
        QDir(r.framesDir).removeRecursively();
    }

    void ctrlShiftSGivesOneLabel()
    {
        QVERIFY(xdotool({"mousemove", "20", "20"})); // the cursor away from the labels
        // Held over a few ticks: the keyboard is read once a frame.
        const Recorded r = record([] {
            QVERIFY(xdotool({"keydown", "ctrl+shift+s"}));
            QTest::qWait(200);
            QVERIFY(xdotool({"keyup", "ctrl+shift+s"}));
        });
        QVERIFY(r.frames.size() >= 5);
        QFont font = QApplication::font();
        font.setPixelSize(18);
        font.setWeight(QFont::Bold);
        const QFontMetrics fm(font);
        const int h = fm.height() + 12;
        // Two pixels below the pill's top, above its text: one dark run per pill.
        const int row = kRegion.height() - 1 - h - 16 + 2 - 1;
        const QImage &last = r.frames.last();
        QList<int> runs;
        int len = 0;
        for (int x = 0; x < last.width(); ++x) {
            if (qGray(last.pixel(x, row)) < 100) {
                ++len;
            } else if (len > 0) {
                runs.append(len);
                len = 0;
            }
        }
        if (len > 0)
            runs.append(len);
        QCOMPARE(runs.size(), 1);
        // The pill holds the whole label, modifiers included.
        QVERIFY2(runs.first() > fm.horizontalAdvance(QStringLiteral("Shift+S")),
                 qPrintable(QString::number(runs.first())));
        QVERIFY2(runs.first() <= fm.horizontalAdvance(QStringLiteral("Ctrl+Shift+S")) + 20,
                 qPrintable(QString::number(runs.first())));
        // No label before the press.
        for (int x = 0; x < last.width(); ++x)
            QVERIFY(qGray(r.frames.first().pixel(x, row)) >= 100);
        QDir(r.framesDir).removeRecursively();
    }

    // A recording an AI client started draws no key labels, whatever the setting says:
    // the keys typed meanwhile are the user's.
    void aiClientRecordingDrawsNoKeys()
    {
        QVERIFY(ConfigManager::instance().recordingShowKeys());
        QVERIFY(xdotool({"mousemove", "20", "20"}));
        const Recorded r = record(
            [] {
                QVERIFY(xdotool({"keydown", "ctrl+shift+s"}));
                QTest::qWait(200);
                QVERIFY(xdotool({"keyup", "ctrl+shift+s"}));
            },
            RecordingService::Origin::AiClient);
        QVERIFY(r.frames.size() >= 5);
        // Nothing dark anywhere in the bottom band where the labels sit.
        const QImage &last = r.frames.last();
        int dark = 0;
        for (int y = last.height() * 2 / 3; y < last.height(); ++y) {
            for (int x = 0; x < last.width(); ++x)
                dark += qGray(last.pixel(x, y)) < 100 ? 1 : 0;
        }
        QCOMPARE(dark, 0);
        QDir(r.framesDir).removeRecursively();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestRecordingCaptureX11 t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recordingcapture_x11.moc"
