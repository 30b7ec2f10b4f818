#pragma once

#include "annotate/annotateoverlay.h"
#include "app/fileopencheck.h"
#include "platform/clipboardreader.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>

namespace vorpix {

class EditorWindow;

class CaptureManager;
class ConfigManager;
class HotkeyService;
class PinManager;
class PinWindow;
class TrayService;

// Where the tray's commands and the global hotkeys of the interactive instance meet
// the flows that carry them out: the tray rows, the hotkey table's registration (at
// start, after every change of a hotkey setting or of the stored workflows) and the
// dispatch of a pressed hotkey's id. The start function makes one and keeps it.
class InteractiveWiring : public QObject {
    Q_OBJECT
public:
    // Flows of features that arrive later. Each is empty until its feature fills it;
    // an empty one only logs that the command has no handler yet.
    struct LaterFlows {
        std::function<void(const QString &scope)> startRecording; // empty scope: the configured one
        std::function<void()> recordingHotkey; // stops the user's running recording, else starts
        std::function<bool()> scrollCaptureRunning;
        std::function<void(const QRect &rect)> runScrollCapture;  // the picked region
        std::function<void()> checkForUpdates;
        std::function<void()> showUpdateDialog;
        std::function<void()> stopBackgroundMode;
    };

    InteractiveWiring(CaptureManager *capture, PinManager *pins, TrayService &tray, HotkeyService &hotkeys,
                      ConfigManager &config, QObject *parent = nullptr);

    LaterFlows later;

    // Tray rows to their handlers.
    void connectTray();
    // Registers the hotkey table; the rows that failed. Also arranges that a changed
    // hotkey setting or workflow list registers the table again.
    QStringList registerHotkeys();
    // After a restart the instance before this one may still hold its keys for a
    // moment: the rows refused now are tried again every kHotkeyRetryMs until all are
    // registered or kRelaunchHotkeyRetryMs passed (the instance before is forced out two
    // seconds after it was asked to quit); `settled` then gets the rows still not
    // registered (empty when none). Nothing to retry: `settled` is called at once.
    static constexpr int kHotkeyRetryMs = 250;
    static constexpr int kRelaunchHotkeyRetryMs = 10000;
    void retryRefusedHotkeys(std::function<void(const QStringList &stillFailed)> settled);
    // The clock those retries are timed by, in milliseconds of a monotonic clock; a test
    // sets its own.
    std::function<qint64()> nowMs;
    // The notice after start: the failed hotkeys, else (unless started minimised) how
    // to capture and how many saved pins came back.
    // Without a tray host: once, how to reach the program (its region hotkey, the
    // command line), with the restored pins that came back hidden and the hotkeys that
    // failed; a click on it opens the hub.
    void showNoTrayNotice(const QStringList &failedHotkeys, int restoredPins = 0, int hiddenPins = 0);
    void showStartNotice(const QStringList &failedHotkeys, bool minimized, int restoredPins = 0, int hiddenPins = 0);

    // What a pressed hotkey does.
    void dispatchHotkey(int id);
    // F7: the overlay's selection, the clipboard image at its capture place, any
    // clipboard image, the last capture, the newest history image; else a notice. The
    // clipboard is read within bounds first (another program's off the GUI thread): a
    // picture past kPinImageBytes, or one its owner does not hand over within
    // kPinReadMs, is not pinned, and the notice says why.
    void pinFromClipboard();
    static constexpr qint64 kPinImageBytes = 256 * 1024 * 1024;
    static constexpr int kPinReadMs = 5000;
    // A new editor window on the image; its pin requests become pins.
    void openEditorWith(const QPixmap &image);
    // The pin's image in the editor, the pin hidden meanwhile; the edited image goes
    // back to the pin.
    void editPin(PinWindow *pin);
    // A new editor window on an image and its file (empty: none), shown and raised;
    // with `playlist`, that list replaces the folder's images.
    EditorWindow *openEditorOn(const QPixmap &image, const QString &path, const QStringList &playlist = {},
                               int index = -1);
    // Opens a file named on the command line, by a later start or a dialog: a video in
    // the built-in player, an image in a new
    // editor window (with `playlist` in place of its folder's images when given), else
    // a notice that the file cannot be read. Returns what kept it from opening.
    fileopencheck::Problem openPath(const QString &path, const QStringList &playlist = {}, int index = -1);
    // Asks for an image file and opens it.
    void pickAndOpenImage(QWidget *parent);
    // Live annotation on, or off again.
    void toggleScreenAnnotation();
    // Live annotation on; left as it is when it is on already.
    void startScreenAnnotation();
    AnnotateOverlay *screenAnnotation() const { return m_annotation; }
    // The region pick of a scrolling capture, unless one runs already.
    void startScrollCapture();
    // A recording in the scope ("region", "screen", "window"; empty: the configured one).
    void startRecording(const QString &scope);
    // The window picker beside `anchor`, capturing the window chosen.
    void pickAndCaptureWindow(QWidget *anchor);
    // Registers the table again and shows one toast for the rows that failed.
    void reregisterAndReport();

private:
    void scheduleReregistration();
    void readClipboardForPin(std::function<void(const platform::ClipboardContent &)> then);
    void pinFromClipboardContent(const platform::ClipboardContent &content);
    static QString clipboardPictureRefusal(const platform::ClipboardContent &content);
    // What the notices say of hotkeys that are not registered: those another program
    // holds (`failedHotkeys`), and those whose keys typing or everyday work needs, which
    // are never registered; empty when every row is registered.
    QString failureNote(const QStringList &failedHotkeys);
    static QString refusedNote(const QStringList &refused);

    bool m_clipboardReading = false;
    QPointer<CaptureManager> m_capture;
    QPointer<PinManager> m_pins;
    TrayService &m_tray;
    HotkeyService &m_hotkeys;
    ConfigManager &m_config;
    QPointer<AnnotateOverlay> m_annotation;
    bool m_reregisterPending = false;
    // The rows of keys no global hotkey may have, as last said to the user.
    QStringList m_reportedRefused;
    // What the user was last told of the kill switch's keys (empty: that the set ones
    // are in force).
    QString m_reportedKillSwitch;
};

} // namespace vorpix
