#pragma once

#include "recording/videoplayback.h"

#include <QDialog>
#include <QList>

#include <utility>

class QLabel;
class QPushButton;

namespace vorpix {

class TrimRangeBar;
namespace ui {
class Button;
}

// The modal dialog in which the user cuts frames out of a fresh recording (a folder of
// PNG frames or a video file) or out of an MP4 clip from the record page. Its result is
// `keptRanges` (inclusive frame ranges in order; the whole clip until a button closes
// it) and whether "copy" was chosen. It writes no file: the caller exports the ranges.
class RecordingTrimDialog : public QDialog
{
    Q_OBJECT
public:
    // frameCount 0: the playback counts the frames of the file.
    RecordingTrimDialog(const QString &path, int frameCount, int fps, QWidget *parent = nullptr);

    static void setAudioFactoriesForTests(VideoPlayback::RendererFactory renderer, VideoPlayback::AudioFactory audio);

    void showFrame(int index);
    int currentPlayIndex() const;
    bool isPlaying() const;
    int firstKeptFrame() const;
    int nextKeptFrame(int index) const;
    // `keptRanges` as the clip's time ranges [start, end) in microseconds, each frame at
    // the time the clip gives it (for a video file, its own time).
    QList<std::pair<qint64, qint64>> keptTimeRangesUs() const;

    // A fresh recording that exists nowhere else yet: the dialog offers to discard it,
    // and closing it (✕, Escape) asks whether to save the whole clip or discard it
    // instead of saving it unasked. Off for a clip that is already saved: closing
    // then leaves it as it was.
    void setFreshRecording(bool fresh);

    VideoPlayback *playback() const { return m_playback; }
    TrimRangeBar *rangeBar() const { return m_bar; }
    QLabel *durationLabel() const { return m_durationLabel; }

    int frameCount = 1;
    int fps = 1;
    bool isMp4 = false;
    QList<std::pair<int, int>> keptRanges;
    bool copyRequested = false;
    bool discardRequested = false; // the fresh recording is to be thrown away

public Q_SLOTS:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyStyle();
    void rebuildDurationLabel();
    void renderPreview();
    void refreshPlayButton();
    void acceptWithKept(bool copy);

    VideoPlayback *m_playback = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_durationLabel = nullptr;
    QLabel *m_hint = nullptr;
    ui::Button *m_playButton = nullptr;
    TrimRangeBar *m_bar = nullptr;
    QPushButton *m_discardButton = nullptr;
    bool m_durationWarning = false;
    bool m_fresh = false;
};

} // namespace vorpix
