#pragma once

#include <QList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;

namespace vorpix {

// The sound meter of the recording bar: the last 24 levels as columns growing from
// the middle; frozen and grey while paused.
class AudioLevelBar : public QWidget
{
    Q_OBJECT
public:
    explicit AudioLevelBar(QWidget *parent = nullptr);
    void pushLevel(double level);
    void setPaused(bool paused);
    QSize sizeHint() const override { return {72, 20}; }
    const QList<double> &levels() const { return m_levels; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_levels;
    bool m_paused = false;
};

// The floating bar shown while a recording runs: a blinking dot, the recorded time,
// an optional sound meter, pause/resume and stop. It places itself off the recorded
// region where it can, and keeps out of screen captures when it would be recorded. It
// only asks (stopRequested, pauseToggleRequested); the recording flow acts.
class RecordingIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingIndicator(QWidget *parent = nullptr);

    void positionForRegion(const QRect &region);
    void setAudioVisible(bool on);
    void updateProgress(int frames, int elapsedMs);
    void setPaused(bool paused);
    void updateAudioLevel(double level);

    bool isPausedLook() const { return m_paused; }
    QString timeText() const;
    AudioLevelBar *levelBar() const { return m_levelBar; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    // The capture-exclusion decision taken at the last show.
    bool excludedFromCapture() const { return m_excluded; }

Q_SIGNALS:
    void stopRequested();
    void pauseToggleRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_dotLabel = nullptr;
    QLabel *m_timerLabel = nullptr;
    QProgressBar *m_busyBar = nullptr;
    AudioLevelBar *m_levelBar = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QGraphicsOpacityEffect *m_dotOpacity = nullptr;
    QPropertyAnimation *m_blink = nullptr;
    bool m_paused = false;
    QRect m_lastRegion;
    bool m_excluded = false;
};

} // namespace vorpix
