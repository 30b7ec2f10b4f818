#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace vorpix {

namespace ui {
class Banner;
class Button;
class Empty;
class LevelMeter;
class Segment;
class Switch;
} // namespace ui

// The control center's recording page: the recording options, the start/stop button
// with the hotkey as key caps, a live input level, and the six newest recordings with
// their actions. A passive view: the hub feeds it through the setters and answers its
// signals (settings writes, starting and stopping, the level test, clip actions); it
// calls no service and writes no setting itself. GUI thread only.
class RecordPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Scope { Region = 0, FullScreen = 1, Window = 2 };
    Q_ENUM(Scope)
    enum class ClipAction { Play = 0, Trim = 1, Export = 2, Reveal = 3, Delete = 4 };
    Q_ENUM(ClipAction)

    struct Options {
        Scope scope = Scope::Region;
        bool mp4 = false;
        QString audio = QStringLiteral("both");
        QString gain = QStringLiteral("auto");
        bool showClicks = true;
        bool showKeys = true;
        bool showCursor = true;
        QString barMode = QStringLiteral("auto");
        int fps = 0;
        int gifMaxWidth = 0;
        bool openTrim = true;
        QString afterAction = QStringLiteral("copy");
        bool operator==(const Options &) const = default;
    };

    struct Clip {
        qint64 id = 0;
        QString path;
        QString name;
        QString format;
        QString sizeText;
        QString dimensionsText;
        QString durationText;
        QString timeText;
        bool trimmable = false;
        QPixmap thumbnail;
    };

    struct AudioDevices {
        QString systemName;
        QString micName;
        int systemCount = -1;
        int micCount = -1;
    };

    explicit RecordPanel(QWidget *parent = nullptr);

    void setOptions(const Options &o);
    Options options() const { return m_options; }
    void setRecordingState(bool recording);
    bool isRecordingState() const { return m_recording; }
    void setMp4Supported(bool supported);
    void setVideoTrimSupported(bool supported);
    void setFormatDefaultFps(int gifFps, int mp4Fps);
    int walkAllVisualStates(const std::function<void(const QString &)> &snap);

    // Clip list and inspector.
    void setClips(const QList<Clip> &clips);
    QSize thumbBoxDevicePx() const;
    bool isInspectorDockedRight() const { return m_dockedRight; }

    // Status, hotkey caps and the level test.
    void setGifskiInfo(bool found, const QString &version);
    void setLastRecording(const QString &text);
    void setOutputDir(const QString &dir);
    void setHotkey(const QString &keys);
    void setAudioDevices(const AudioDevices &d);
    void setMonitoring(bool on);
    void setAudioLevel(double level);
    void refreshStatus();
    void syncMonitor();
    bool isOnScreenForUser() const;
    QString summaryText() const { return m_summary; }
    static QStringList splitHotkey(const QString &text);
    // The first row's caption, the chips and "+" labels of the hotkey, by rows.
    QList<QStringList> hotkeyRows() const;

Q_SIGNALS:
    void optionsChanged(const vorpix::RecordPanel::Options &o);
    void startRecordingRequested(vorpix::RecordPanel::Scope scope);
    void stopRecordingRequested();
    void reEnumerateDevicesRequested();
    void inputMonitorRequested(bool on, bool wantMic);
    void clipActionRequested(qint64 id, vorpix::RecordPanel::ClipAction action);
    void openHistoryRequested();
    void restoreDefaultsRequested();
    void openOutputDirRequested();
    void summaryChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildOptionsCard(QVBoxLayout *column);
    void buildStartBox(QHBoxLayout *row);
    void buildSettingsCard(QVBoxLayout *column);
    void buildInspector();
    void pushOptions();
    void syncGainEditable();
    void onStartClicked();
    void refreshTheme();
    void refreshIcons();
    QString panelStyleSheet() const;
    void placeInspector();
    void syncInspectorHeight();
    void rebuildClips();
    QFrame *makeClipRow(const Clip &clip);
    void rebuildHotkeyRow();
    // Empties a layout; its widgets are deleted later.
    static void dropLayoutItems(QLayout *layout);

    Options m_options;
    bool m_suppressPush = false;
    bool m_recording = false;
    bool m_videoTrimSupported = true;
    bool m_mp4Supported = true;
    int m_gifDefaultFps = 0;
    int m_mp4DefaultFps = 0;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_row = nullptr;
    ui::Segment *m_scopeSegment = nullptr;
    ui::Segment *m_formatSegment = nullptr;
    QComboBox *m_audioCombo = nullptr;
    ui::LevelMeter *m_levelMeter = nullptr;
    ui::Button *m_reEnumerate = nullptr;
    QLabel *m_deviceHint = nullptr;
    ui::Segment *m_gainSegment = nullptr;
    QLineEdit *m_gainEdit = nullptr;
    QLabel *m_disc = nullptr;
    ui::Button *m_startButton = nullptr;
    QWidget *m_keysBox = nullptr;
    QVBoxLayout *m_keysLayout = nullptr;
    QLabel *m_goHint = nullptr;
    QLabel *m_pauseIcon = nullptr;
    ui::Button *m_restore = nullptr;
    ui::Switch *m_cursorSwitch = nullptr;
    ui::Banner *m_banner = nullptr;
    ui::Switch *m_clicksSwitch = nullptr;
    ui::Switch *m_keysSwitch = nullptr;
    ui::Segment *m_barSegment = nullptr;
    QComboBox *m_fpsCombo = nullptr;
    QComboBox *m_gifWidthCombo = nullptr;
    ui::Switch *m_openTrimSwitch = nullptr;
    QLabel *m_trimNote = nullptr;
    QComboBox *m_afterCombo = nullptr;
    QTimer *m_monitorTimer = nullptr;

    QList<Clip> m_clips;
    bool m_dockedRight = true;
    QFrame *m_inspector = nullptr;
    QLabel *m_countLabel = nullptr;
    QScrollArea *m_inspectorScroll = nullptr;
    QWidget *m_inspectorContent = nullptr;
    QWidget *m_clipList = nullptr;
    QVBoxLayout *m_clipLayout = nullptr;
    ui::Empty *m_empty = nullptr;

    AudioDevices m_devices;
    bool m_gifskiFound = false;
    QString m_gifskiVersion;
    QString m_lastRecording;
    QString m_outputDir;
    QString m_hotkey;
    QString m_summary;
    bool m_monitorRequested = false;
    bool m_monitoring = false;
};

} // namespace vorpix

Q_DECLARE_METATYPE(vorpix::RecordPanel::Options)
