#pragma once

#include "app/manager.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class QTimer;

namespace vorpix {

class PinWindow;

// One open pin as the pins page sees it.
struct PinInfo {
    quint64 id = 0;
    QString title;
    QString source;
    QSize size{-1, -1}; // logical pixels
    double zoom = 1.0;
    QString screen;
    bool hidden = false;
    bool clickThrough = false;
    bool onTop = true;
    bool hasQr = false;
    QPixmap thumbnail;
};

// Commands on one pin, addressed by its id.
enum class PinAction : int { Locate = 0, Show = 1, Copy = 2, Edit = 3, Close = 4 };

// Owns every pin window: turns images into shown pins with the user's creation
// defaults (zoom, opacity, position with a cascade), hides and shows them around a
// capture, and pins the clipboard or the newest history image. GUI thread only.
class PinManager : public Manager {
    Q_OBJECT
public:
    using Manager::Manager;
    ~PinManager() override;

    void initialize() override {}
    QString name() const override;

    // A new pin at the default place; null (with a warning) for a null pixmap. An
    // empty source reads "截图".
    PinWindow *createPin(const QPixmap &pixmap, const QString &source, const QString &detail);
    // A new pin whose top-left is the logical desktop point (a capture pinned where it
    // was taken); an empty source reads "区域截图".
    PinWindow *createPinAt(const QPixmap &pixmap, const QPoint &topLeft, const QString &source,
                           const QString &detail);
    // Pins the clipboard's image; false when it holds none.
    bool pasteFromClipboard();
    // Pins the newest still image of the history; false when none loads.
    bool pinLatestFromHistory();
    // Hides every visible pin and remembers them; restoreAll shows those again.
    void hideAll();
    void restoreAll();
    // Closes every pin, hidden ones included; with true, first deletes every stored
    // pin session.
    void closeAll(bool clearSessions);

    // The live pins, in creation order.
    QList<PinWindow *> livePins() const;
    int visibleCount() const;
    int hiddenCount() const;
    int clickThroughCount() const;

    // The live pin with that id, or null (id 0 names no pin).
    PinWindow *findPin(quint64 id) const;
    // One entry per live pin in creation order; thumbnails fitted into `thumbBox`
    // (device pixels), null when the box is empty.
    QList<PinInfo> listPins(const QSize &thumbBox) const;
    // Performs the action on the pin; false when no live pin has the id.
    bool applyPinAction(quint64 id, PinAction action);
    // Stores the open pins as the saved session now; how many were stored.
    int saveLayoutNow();
    // Reopens the stored session's pins; how many are being restored.
    int restoreSessions();

Q_SIGNALS:
    // The set of pins or a pin's state changed; coalesced to one signal per 180 ms.
    void pinsChanged();
    // A pin asked to be edited (its Edit action).
    void editPinRequested(vorpix::PinWindow *pin);

private:
    PinWindow *createPin_(const QPixmap &pixmap, const QPoint *origin, const QString &source,
                          const QString &detail);
    void applyCreationDefaults(PinWindow *pin, const QPoint *origin);
    void wirePin(PinWindow *pin);
    void notifyPinsChanged();

    QTimer *changeTimer = nullptr;
    QList<QPointer<PinWindow>> pins;
    QList<QPointer<PinWindow>> hiddenPins;
};

} // namespace vorpix
