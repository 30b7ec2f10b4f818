#pragma once

#include "base/manager.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>

class QTimer;

namespace vorpix {

class PinWindow;

// Where a restored pin's frame goes: unchanged when some available area shows at
// least 40 × 40 px of it (all of a smaller frame), else clamped into the area nearest
// to its centre (the first one wins a tie). With no areas it stays.
QPoint placeRestoredFrame(const QRect &frame, const QList<QRect> &areas);

// A pin's zoom as the pin and the pins page show it: the nearest whole percent
// ("116%" for 1.159999).
QString zoomPercentText(double zoom);

// One open pin as the pins page sees it.
struct PinInfo {
    quint64 id = 0;
    QString title;
    QString source;
    QSize size{-1, -1};
    double zoom = 1.0;
    QString screen;
    bool hidden = false;
    bool clickThrough = false;
    bool onTop = true;
    bool hasQr = false;
    QPixmap thumbnail;
};

// What PinManager::applyPinAction does to one pin.
enum class PinAction : int { Locate = 0, Show = 1, Copy = 2, Edit = 3, Close = 4 };

// Owns every pin window: turns images into shown pins with the user's creation
// defaults (zoom, opacity, position with a cascade, click-through), keeps the
// registry of open pins, hides and shows them around a capture, moves the keyboard
// focus from pin to pin, acts on one pin by its id and describes the pins for the
// pins page. While "pin/saveSessionOnExit" is on, every open pin keeps one row of the
// history's pin-session table, and restoreSessions() reopens them after a restart.
// One instance, made by the start function; GUI thread only.
class PinManager : public Manager {
    Q_OBJECT
public:
    // Both are also reachable as vorpix::PinInfo and vorpix::PinAction.
    using PinInfo = vorpix::PinInfo;
    using PinAction = vorpix::PinAction;
    using enum vorpix::PinAction;

    using Manager::Manager;
    ~PinManager() override;

    // Saves the pins' sessions when the program begins to quit. The pins that stay on
    // top stay above every other window, the program's own included: a window of the
    // program comes forward in its own layer and never joins theirs.
    void initialize() override;
    QString name() const override;

    // A new pin with the creation defaults; null (with a warning) for a null pixmap.
    // An empty source reads "截图".
    PinWindow *createPin(const QPixmap &pixmap, const QString &source, const QString &detail);
    // A new pin whose top-left is the screen point (a capture pinned where it was
    // taken); an empty source reads "区域截图".
    PinWindow *createPinAt(const QPixmap &pixmap, const QPoint &topLeft, const QString &source,
                           const QString &detail);
    // A pin of a history shot an AI client asked for, its source saying so.
    PinWindow *createPinForAiClient(const QPixmap &pixmap, qint64 shotId);
    // The pins made for AI clients that are still open.
    int aiClientPinCount() const;
    // Pins the clipboard's image (read through the toolkit); false when it holds none.
    bool pasteFromClipboard();
    // Pins an image the clipboard held; false for a null image.
    bool pasteImage(const QImage &image);
    // Pins the newest still image of the history; false when none loads. `pinnedName`
    // receives the pinned file's name.
    bool pinLatestFromHistory(QString *pinnedName = nullptr);

    // The user's "hide all pins" (F8): hides every visible pin. They stay hidden, also
    // across a restart, until restoreAll or a Locate or Show of their own; a second
    // call adds to the pins hidden by the first, so none is forgotten.
    void hideAll();
    // The user's "show all pins" (F9): shows the pins the user hid and turns
    // click-through off on every pin, the only way out of click-through.
    void restoreAll();
    // Before a capture: takes the pins that show now off the screen, for the
    // capture's picture only.
    void hideForCapture();
    // After a capture: shows again what hideForCapture took away (and nothing the user
    // hid), each with its own click-through state.
    void restoreAfterCapture();
    // Whether the user hid the pin (hideAll) and has not shown it since.
    bool isHiddenByUser(const PinWindow *pin) const;
    // Closes every pin; with true, first deletes every stored pin session.
    void closeAll(bool clearSessions);
    void focusNext(PinWindow *current);
    void focusPrev(PinWindow *current);
    // False when no live pin has the id.
    bool applyPinAction(quint64 id, PinAction action);

    QList<PinInfo> listPins(const QSize &thumbBox) const;
    PinWindow *findPin(quint64 id) const;
    // The live pins, in registry order.
    QList<PinWindow *> livePins() const;
    // Called by a pin's destructor while it is still a PinWindow: takes it out of the
    // registry. (Its destroyed() signal comes when only its QWidget part is left, and
    // reading the registry's QPointer<PinWindow> to it then casts to a type it no
    // longer has.)
    void forgetPin(PinWindow *pin);
    int visibleCount() const;
    int hiddenCount() const;
    int clickThroughCount() const;

    // Writes every open pin now; the number of open pins.
    int saveLayoutNow();
    // Writes, before the windows close, what the pins' rows still lack: changes that
    // wait for the debounce and images still being encoded (waited for here).
    void saveBeforeQuit();
    // Reopens the newest stored pins (at most "pin/restoreLimit"); rows already open
    // in a pin are skipped. Returns how many rows it is restoring, and in `hidden` how
    // many of them come back hidden (the user hid them before); the pins appear when
    // their images have been decoded.
    int restoreSessions(int *hidden = nullptr);
    // What a notice of restored pins says when `hidden` of the `restored` came back
    // hidden: that they are, and how to show them. Empty when none did.
    static QString hiddenPinsNote(int restored, int hidden);
    // The pins on the desktop in one line, the hidden ones counted apart with how to
    // show them ("2 pins on the desktop · 1 hidden: press F9 to show it").
    static QString desktopSummary(int pins, int hidden);
    // How many of the pins the user hid (and has not shown since).
    int hiddenByUserCount() const;

Q_SIGNALS:
    // The set of pins or a pin's state changed; at most once per 180 ms.
    void pinsChanged();
    void editPinRequested(PinWindow *pin);
    // Every pin of the last restoreSessions() is open (for whoever waits on it).
    void sessionsRestored(int count);

private:
    // The pin-session rows a restore is decoding; not opened again until it is done.
    QSet<qint64> restoringRows;
    PinWindow *createPin_(const QPixmap &pixmap, const QPoint *origin, const QString &source,
                          const QString &detail);
    void applyCreationDefaults(PinWindow *pin, const QPoint *origin);
    void wirePin(PinWindow *pin);
    void notifyPinsChanged();

    void showPins(QList<QPointer<PinWindow>> &list);
    void persistPin(PinWindow *pin);
    void schedulePersist(PinWindow *pin);
    void flushDirtyPins();
    void onPinUserClosed(PinWindow *pin);
    void rewriteImage(PinWindow *pin);
    // Encodes the pin's image as PNG on the thread pool; `done` runs on the GUI thread
    // with the bytes and the image's cache key, unless the pin has gone.
    void encodeImage(PinWindow *pin, std::function<void(PinWindow *pin, const QByteArray &png, qint64 imageKey)> done);
    // Hands an encoding's bytes to its `done` (waiting for them if need be), once.
    void finishEncode(QObject *watcher);
    struct PendingEncode {
        QObject *watcher = nullptr; // a QFutureWatcher<QByteArray>
        QPointer<PinWindow> pin;
        qint64 imageKey = 0;
        std::function<void(PinWindow *pin, const QByteArray &png, qint64 imageKey)> done;
    };
    QList<PendingEncode> pendingEncodes;

    QTimer *changeTimer = nullptr;
    QList<QPointer<PinWindow>> pins;
    // The pins the user hid, and those a capture took off the screen for its picture.
    QList<QPointer<PinWindow>> hiddenPins;
    QList<QPointer<PinWindow>> captureHiddenPins;
    // Pins by their QObject: a pin is forgotten when its QObject announces its end,
    // after the PinWindow part is gone, so no pointer to that part may be formed then.
    QSet<QObject *> dirtyPins;
    QTimer *persistTimer = nullptr;
    // The image (by its cache key) each stored pin's row holds; a changed image is
    // written again.
    QHash<QObject *, qint64> storedImageKeys;
    QSet<QObject *> imageWritesPending;
};

} // namespace vorpix
