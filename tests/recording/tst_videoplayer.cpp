// The built-in player window and the one way the program opens videos in it: size on
// the screen, time label, keys, clip replacement, and the fall-back to the system
// player for what it cannot decode.

#include "app/videoplayeropener.h"
#include "mediatesting.h"
#include "platform/mediafile.h"
#include "playbackfakes.h"
#include "procstatus.h"
#include "recording/videoplayback.h"
#include "recording/videoplayerwindow.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cerrno>

using namespace vorpix;
using namespace vorpix::test;

// Stands in for the desktop's file opener.
class SystemOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler is given this slot's name as the string "open", so it must remain a slot of
    // that name taking one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// The cases share one temporary folder, one log and one opener, so a case that checks handed-over
// URLs clears the list first.
class TestVideoPlayer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    RendererLog m_log;
    SystemOpener m_opener;

    // A folder that already exists is returned as it is and `n` is then ignored, so a name must
    // keep one length throughout the class. The six-digit padding makes name order equal frame
    // order.
    QString pngFolder(const QString &name, int n)
    {
        const QString dir = m_dir.filePath(name);
        if (QDir(dir).exists())
            return dir;
        QDir().mkpath(dir);
        for (int i = 0; i < n; ++i) {
            QImage frame(32, 18, QImage::Format_RGB32);
            frame.fill(qRgb(i % 256, 10, 10));
            frame.save(QStringLiteral("%1/frame_%2.png").arg(dir).arg(i, 6, 10, QLatin1Char('0')));
        }
        return dir;
    }

    QString timeText(VideoPlayerWindow &w) { return w.findChild<QLabel *>(QStringLiteral("timeLabel"))->text(); }

private Q_SLOTS:
    void initTestCase()
    {
        VideoPlayback::setAudioFactoriesForTests([this] { return std::make_unique<LoggingRenderer>(&m_log); }, {});
        // File URLs passed to QDesktopServices::openUrl now land in m_opener, so no real player
        // starts and the hand-over can be checked.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
    }
    // The handler refers to a member of this object, so it is taken out before the object goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void opensSizedToTheScreenUnderTheCursor_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        // 0.9 × 1000 = 900; 0.9 × 700 = 630, above 620. Centred in the area.
        QTest::newRow("1000 × 700") << QPoint(500, 300) << QRect(50, 40, 900, 620);
        // 0.9 × 1280 = 1152 is held to 960, and 0.9 × 720 = 648 to 620. The left edge is 1000 +
        // (1280 − 960) / 2 = 1160, the top (720 − 620) / 2 = 50.
        QTest::newRow("1280 × 720") << QPoint(1500, 300) << QRect(1000 + 160, 50, 960, 620);
    }
    void opensSizedToTheScreenUnderTheCursor()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        // The cursor has to be in place before the window is built: the geometry is read straight
        // after construction, without showing it.
        QCursor::setPos(cursor);
        VideoPlayerWindow window;
        QCOMPARE(window.geometry(), expected);
    }

    void timeLabelAndKeys()
    {
        VideoPlayerWindow window;
        QVERIFY(window.setSource(pngFolder(QStringLiteral("c65"), 65), 30));
        VideoPlayback *playback = window.playback();
        QCOMPARE(playback->frameCount, 65);
        QVERIFY(!playback->playing);
        // 65 frames at 30 fps last 2.17 s, and the label drops the fraction. The last frame, at 64
        // / 30 = 2.13 s, reads 00:02 as well.
        QCOMPARE(timeText(window), QStringLiteral("00:00 / 00:02"));
        playback->seekTo(64);
        QCOMPARE(timeText(window), QStringLiteral("00:02 / 00:02"));
        QCOMPARE(window.findChild<QSlider *>(QStringLiteral("seekBar"))->value(), 64);

        // Space at the last frame plays from the start.
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(playback->playing);
        QCOMPARE(playback->position, 0);
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(!playback->playing);

        playback->seekTo(40);
        QTest::keyClick(&window, Qt::Key_Right); // one second on, but not past the end
        // 40 + 30 = 70 is held to the last index, 64.
        QCOMPARE(playback->position, 64);
        playback->seekTo(10);
        QTest::keyClick(&window, Qt::Key_Left);
        // 10 − 30 = −20 is held to 0, not passed on as a negative position.
        QCOMPARE(playback->position, 0);

        // The slider seeks the playback.
        window.findChild<QSlider *>(QStringLiteral("seekBar"))->setValue(33);
        // setValue on a slider that is not pressed emits valueChanged but no sliderMoved, so a
        // seek tied to dragging alone would fail here.
        QCOMPARE(playback->position, 33);
    }

    void playsToTheEndAndStops()
    {
        VideoPlayerWindow window;
        QVERIFY(window.setSource(pngFolder(QStringLiteral("c6"), 6), 60));
        window.findChild<QToolButton *>(QStringLiteral("playBtn"))->click();
        QVERIFY(window.playback()->playing);
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("playBtn"))->toolTip(), QStringLiteral("暂停"));
        // No test clock is set here: play runs on real time, six frames at 60 fps being 0.1 s,
        // while QTRY_VERIFY keeps the event loop turning.
        QTRY_VERIFY(!window.playback()->playing);
        // Play rests on the last frame; the return to the start waits for the next start.
        QCOMPARE(window.playback()->position, 5);
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("playBtn"))->toolTip(), QStringLiteral("播放"));
    }

    void aSecondClipReplacesTheFirstKeepingMute()
    {
        VideoPlayerWindow window;
        QVERIFY(window.setSource(pngFolder(QStringLiteral("first"), 40), 10));
        window.findChild<QToolButton *>(QStringLiteral("muteBtn"))->setChecked(true);
        QVERIFY(window.playback()->muted);
        // 40 frames at 10 fps give 4 s of play, enough that the clip is still running when the
        // junk file has been refused.
        window.playback()->setPlaying(true);
        QPointer<VideoPlayback> first = window.playback();

        // A file that decodes to nothing is refused and the first clip plays on.
        const QString junk = m_dir.filePath(QStringLiteral("junk.mp4"));
        writeJunkFile(junk);
        QVERIFY(!window.setSource(junk, 30));
        QCOMPARE(window.playback(), first.data());
        QVERIFY(first->playing);

        QVERIFY(window.setSource(pngFolder(QStringLiteral("second"), 7), 10));
        // Checked without waiting: the old playback must be gone once setSource returns, not at
        // some later turn of the event loop.
        QVERIFY(first.isNull());
        // The new clip waits at its first frame although the old one was playing; of the old
        // state, this case expects only mute to carry over.
        QVERIFY(!window.playback()->playing);
        QVERIFY(window.playback()->muted);
        QCOMPARE(window.playback()->frameCount, 7);
        QCOMPARE(window.playback()->position, 0);
        QVERIFY(!window.playback()->currentFrame.isNull());
        QCOMPARE(window.windowTitle(), QStringLiteral("second"));
    }

    void doubleClickMaximisesOnlyOnTheVideo()
    {
        VideoPlayerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)));
        QTest::mouseDClick(window.findChild<QWidget *>(QStringLiteral("PlayerTitleBar")), Qt::LeftButton, {},
                           QPoint(100, 20));
        QVERIFY(!window.isMaximized());
        QTest::mouseDClick(&window, Qt::LeftButton, {}, window.videoArea().center());
        // The window state may change only after the events are handled, hence the wait.
        QTRY_VERIFY(window.isMaximized());
    }

    void escapeClosesOnlyWithAClip()
    {
        // Made with new because the window deletes itself when closed; the QPointer turns null at
        // that moment, which is what the case waits for.
        QPointer<VideoPlayerWindow> window = new VideoPlayerWindow;
        window->show();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window && window->isVisible());
        QVERIFY(window->setSource(pngFolder(QStringLiteral("esc"), 3), 10));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(VideoPlayerWindow::liveInstanceCount(), 0);
    }

    void openerReusesOneWindowAndHandsOverWhatItCannotPlay()
    {
        m_opener.opened.clear();
        const QString clip = m_dir.filePath(QStringLiteral("real.mp4"));
        QVERIFY(writeColourClip(clip, 15, 30, [](int) { return qRgb(200, 30, 30); }, 0));

        app::openVideoInPlayer(clip, 0);
        QPointer<VideoPlayerWindow> player = app::videoPlayerWindow();
        QVERIFY(player);
        QVERIFY(player->isVisible());
        QCOMPARE(player->playback()->fps, 30); // 0 means 30
        QCOMPARE(player->playback()->frameCount, 15);
        // The colour went through a lossy encoder, so red 200 is only required to stay above 150.
        QCOMPARE(qRed(player->playback()->currentFrame.toImage().pixel(5, 5)) > 150, true);

        // An undecodable second video: the window keeps the first, the system gets it.
        const QString junk = m_dir.filePath(QStringLiteral("broken.mp4"));
        writeJunkFile(junk);
        app::openVideoInPlayer(junk, 30);
        QCOMPARE(app::videoPlayerWindow(), player.data());
        QCOMPARE(player->path(), clip);
        // Comparing the whole list also shows that the playable clip was not handed over.
        QCOMPARE(m_opener.opened, (QList<QUrl>{QUrl::fromLocalFile(junk)}));
        QVERIFY(ToastNotification::current());
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("内置播放器解不出这个视频，已交给系统默认播放器"));
        QCOMPARE(VideoPlayerWindow::liveInstanceCount(), 1);
        player->close();
        // The window must be gone before the next call, or the opener would reuse it and the path
        // that makes a new one would not run.
        QTRY_VERIFY(player.isNull());

        // Without a window, one made for an undecodable file is deleted again.
        app::openVideoInPlayer(junk, 30);
        QTRY_COMPARE(VideoPlayerWindow::liveInstanceCount(), 0);
        QVERIFY(!app::videoPlayerWindow());

        app::openVideoInPlayer(m_dir.filePath(QStringLiteral("gone.mp4")), 30);
        QVERIFY(ToastNotification::current()->body().startsWith(QStringLiteral("文件不在了：")));
        // No wait here, unlike for the undecodable file: a missing file must leave no window even
        // for a moment after the call.
        QCOMPARE(VideoPlayerWindow::liveInstanceCount(), 0);
    }

    // A Matroska file of a few kilobytes whose pictures claim 16000 × 16000 pixels (a
    // gigabyte each, decoded): the reader refuses it as too large before it decodes a
    // picture, and the player hands it to the system without growing; the same file
    // claiming 1000 × 1000 opens.
    void picturesPastTheBoundAreNeverDecoded()
    {
        m_opener.opened.clear();
        const QString fits = m_dir.filePath(QStringLiteral("fits.mkv"));
        const QString huge = m_dir.filePath(QStringLiteral("huge.mkv"));
        QVERIFY(writeClaimingMkv(fits, 1000));
        QVERIFY(writeClaimingMkv(huge, 16000));
        QVERIFY(QFileInfo(huge).size() < 64 * 1024);
        // The control: the same writer with a smaller claim opens, so the refusal below comes from
        // the size and not from a malformed file.
        QCOMPARE(platform::makeMediaFileReader()->open(fits), platform::MediaStatus(0));

        const QString self = QStringLiteral("self");
        // Taken after the small file was opened, so that its memory is not counted. VmHWM is the
        // peak resident size, which also catches memory already freed again.
        const long before = restartPeakKiB(self);
        QCOMPARE(platform::makeMediaFileReader()->open(huge), platform::MediaStatus(-EFBIG));
        app::openVideoInPlayer(huge, 25);
        const long grown = procStatusKiB(self, "VmHWM:") - before;
        // The limit is 64 MiB in KiB. One picture of 16000 × 16000 at four bytes a pixel takes
        // 1,000,000 KiB, some 15 times as much, so a single decode would show.
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
        QCOMPARE(m_opener.opened, (QList<QUrl>{QUrl::fromLocalFile(huge)}));
        QTRY_COMPARE(VideoPlayerWindow::liveInstanceCount(), 0);
    }
};

// Written out in place of QTEST_MAIN because the screens must be described before QApplication
// starts. B begins at x = 1000, where A ends, which the cursor positions and expected rectangles
// of the size test rely on.
int main(int argc, char **argv)
{
    const OffscreenScreens screens(R"([
        {"name": "A", "x": 0, "y": 0, "width": 1000, "height": 700, "dpr": 1},
        {"name": "B", "x": 1000, "y": 0, "width": 1280, "height": 720, "dpr": 1}])");
    QApplication app(argc, argv);
    TestVideoPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videoplayer.moc"
