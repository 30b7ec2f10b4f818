#pragma once

#include "app/manager.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

class QTimer;

namespace vorpix {

class PinWindow;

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
    // Closes every pin, hidden ones included. Pins are not kept across runs yet, so
    // clearing the stored sessions has nothing to remove.
    void closeAll(bool clearSessions);

    // The live pins, in creation order.
    QList<PinWindow *> livePins() const;
    int visibleCount() const;
    int hiddenCount() const;

Q_SIGNALS:
    // The set of pins or a pin's state changed; coalesced to one signal per 180 ms.
    void pinsChanged();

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
