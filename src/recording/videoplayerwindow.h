#pragma once

#include "recording/videoplayback.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

namespace vorpix {

class SeekSlider;

// The built-in player of recordings: a frameless window with its own title bar, the
// video letterboxed in the middle and a floating control bar (play, seek, time, mute,
// open in the system player). The program keeps one: a further clip replaces the one
// playing through setSource, because the window holds the sound output. Always dark.
class VideoPlayerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPlayerWindow(QWidget *parent = nullptr);
    ~VideoPlayerWindow() override;

    // True when the file now plays here (stopped on its first frame); false, keeping
    // the clip shown before, when no frame of it can be decoded.
    bool setSource(const QString &path, int fps);
    static int liveInstanceCount();

    void openInSystemPlayer();
    void toggleMaximize();
    QRect videoArea() const;

    VideoPlayback *playback() const { return m_playback; }
    QString path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTitleBar();
    void buildControlBar();
    void layoutChrome();
    void refreshPlayButton();
    void refreshMuteButton();
    void refreshTimeLabel();

    QPointer<VideoPlayback> m_playback;
    QString m_path;
    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_minButton = nullptr;
    QToolButton *m_maxButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_controlBar = nullptr;
    QToolButton *m_playButton = nullptr;
    SeekSlider *m_slider = nullptr;
    QTimer *m_clockTimer = nullptr;
    QLabel *m_timeLabel = nullptr;
    QToolButton *m_muteButton = nullptr;
    QToolButton *m_systemButton = nullptr;
    bool m_syncingSlider = false;

    static int s_liveCount;
};

} // namespace vorpix
