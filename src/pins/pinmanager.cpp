/*
 * Turns images into pin windows and answers questions about the open ones. The create, paste and
 * history routes end in createPin_, which applies the configured defaults, shows the window, and
 * then registers, wires and saves it. From then on the pin's signals bring its changes back here,
 * where they become debounced row writes and a throttled pinsChanged. The registry and the two
 * hidden lists hold QPointers, so an entry can turn null and is checked or swept before use. Pins
 * hidden by the user and pins hidden by a capture are kept in separate lists, which lets the end
 * of a capture bring back just its own.
 */
#include "pins/pinmanager.h"

#include "base/keynames.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "pins/pinwindow.h"

#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorpix {

namespace {

// The property that tells a pin made for an AI client.
constexpr char kAiClientPin[] = "vorpixAiClientPin";

// screenAt gives null when the cursor lies on no screen, hence the step to the primary screen.
// With no screen at all a 1280 × 720 area stands in, so the placement arithmetic still has a
// non-empty rectangle.
QRect availableUnderCursor()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

// Goes by the file name alone and does not open the file. The suffix is what follows the last dot,
// in lower case, so "clip.v2.MP4" counts as a video.
bool isVideoSuffix(const QString &path)
{
    static const QStringList kVideo = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"),
                                       QStringLiteral("webm"), QStringLiteral("avi")};
    return kVideo.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

PinManager::~PinManager() = default;

void PinManager::initialize()
{
    connect(&QuitWatch::instance(), &QuitWatch::quitStarting, this, &PinManager::saveBeforeQuit);
}

QString PinManager::name() const
{
    return QStringLiteral("PinManager");
}

// The pin is an ordinary one, plus the history id and a dynamic property set on it. The property
// lives on the QObject, so the mark ends with the pin and aiClientPinCount needs no list of its
// own.
PinWindow *PinManager::createPinForAiClient(const QPixmap &pixmap, qint64 shotId)
{
    PinWindow *pin = createPin(pixmap, tr("AI 客户端钉图"), QString());
    if (pin) {
        pin->setHistoryShotId(shotId);
        pin->setProperty(kAiClientPin, true);
    }
    return pin;
}

int PinManager::aiClientPinCount() const
{
    int n = 0;
    // A pin without the mark yields an invalid QVariant, which toBool() turns into false.
    for (PinWindow *pin : livePins())
        n += pin->property(kAiClientPin).toBool() ? 1 : 0;
    return n;
}

PinWindow *PinManager::createPin(const QPixmap &pixmap, const QString &source, const QString &detail)
{
    return createPin_(pixmap, nullptr, source.isEmpty() ? tr("截图") : source, detail);
}

PinWindow *PinManager::createPinAt(const QPixmap &pixmap, const QPoint &topLeft, const QString &source,
                                   const QString &detail)
{
    return createPin_(pixmap, &topLeft, source.isEmpty() ? tr("区域截图") : source, detail);
}

// A null origin means that the caller asked for no place. The pointer also selects the wording of
// the warning and of the log line.
PinWindow *PinManager::createPin_(const QPixmap &pixmap, const QPoint *origin, const QString &source,
                                  const QString &detail)
{
    if (pixmap.isNull()) {
        qCWarning(vpCapture).noquote() << (origin ? "PinManager::createPinAt · null pixmap"
                                                  : "PinManager::createPin · null pixmap");
        return nullptr;
    }
    auto *pin = new PinWindow(pixmap);
    pin->setManager(this);
    pin->setOrigin(source, detail);
    if (origin)
        pin->move(*origin);
    // This runs before the pin joins the registry, so the cascade counts just the pins already
    // there. It also runs before wirePin, so the setters' signals cause no saves or notices while
    // the pin is being set up.
    applyCreationDefaults(pin, origin);
    pin->show();
    // Above every window, the program's own that has the focus included: a new pin
    // made from the editor or the history shows at once, above the window it was made in.
    pin->raise();
    pins.append(pin);
    wirePin(pin);
    persistPin(pin);
    notifyPinsChanged();
    if (origin) {
        qCInfo(vpCapture).noquote() << QStringLiteral("Pin created at (%1,%2) · total=%3 · size=%4x%5")
                                           .arg(origin->x())
                                           .arg(origin->y())
                                           .arg(pins.size())
                                           .arg(pixmap.width())
                                           .arg(pixmap.height());
    } else {
        qCInfo(vpCapture) << "Pin created · total =" << pins.size() << "· size =" << pixmap.size();
    }
    return pin;
}

// Zoom comes first because the placement below is worked out from the window's size. The
// configured position is then applied, and the off-screen guard corrects the result.
void PinManager::applyCreationDefaults(PinWindow *pin, const QPoint *origin)
{
    if (!pin)
        return;
    const ConfigManager &cfg = ConfigManager::instance();
    const QString zoomSetting = cfg.pinDefaultZoom();
    const QRect avail = availableUnderCursor();

    const QSize logical = pin->logicalImageSize();
    // "fit" only shrinks, and only when a side exceeds 80 % of the area. With 1920 × 1040
    // available the limits are 1536 × 832, so a 3072 × 1000 image gets min(0.5, 0.832) = 0.5. The
    // max(…, 1) keeps an empty image from dividing by zero.
    if (zoomSetting == QLatin1String("fit")) {
        if (logical.width() > 0.8 * avail.width() || logical.height() > 0.8 * avail.height()) {
            pin->setZoom(std::min(0.8 * avail.width() / std::max(logical.width(), 1),
                                  0.8 * avail.height() / std::max(logical.height(), 1)));
        }
    } else {
        // Other settings are read as a whole percentage: "150" gives zoom 1.5. Text that is no
        // number, zero, a negative value and 100 leave the pin's zoom alone.
        bool ok = false;
        const int n = zoomSetting.toInt(&ok, 10);
        if (ok && n > 0 && n != 100)
            pin->setZoom(n / 100.0);
    }

    // The setting is a percentage, so 85 becomes 0.85. From 100 upwards the pin keeps the opacity
    // it was made with.
    if (const int opacity = cfg.pinDefaultOpacity(); opacity <= 99)
        pin->setOpacityLevel(opacity / 100.0);

    const int w = pin->width();
    const int h = pin->height();
    // Each new pin is shifted 24 px further than the last and the seventh starts over: with three
    // registered pins the shift is 72, with six it is 0 again.
    const int off = int(pins.size() % 6) * 24;
    const int cx = (avail.left() + avail.right()) / 2;
    const int cy = (avail.top() + avail.bottom()) / 2;
    const QPoint centred(cx - w / 2 + off, cy - h / 2 + off);
    const QString position = cfg.pinDefaultPosition();
    QPoint topLeft;
    if (position == QLatin1String("cursor")) {
        const QPoint c = QCursor::pos();
        topLeft = QPoint(c.x() - w / 2, c.y() - h / 2);
    } else if (position == QLatin1String("center")) {
        topLeft = centred;
    } else if (position == QLatin1String("topRight")) {
        // In the corner positions the cascade moves away from the screen edge: left and down here,
        // left and up for "bottomRight". With avail.right() at 1919, a 400 px wide pin and a shift
        // of 24, x is 1919 - 400 - 24 - 24 = 1471.
        topLeft = QPoint(avail.right() - w - 24 - off, avail.top() + 24 + off);
    } else if (position == QLatin1String("bottomRight")) {
        topLeft = QPoint(avail.right() - w - 24 - off, avail.bottom() - h - 24 - off);
    } else {
        // The caller's origin counts only when the setting is none of the names above. Without an
        // origin the pin is centred, cascade included.
        topLeft = origin ? *origin : centred;
    }
    pin->move(topLeft);

    // Off-screen guard: a pin that would not touch the available area is pulled in.
    const QRect frame = pin->frameGeometry();
    // A pin that overlaps the area at all stays where it is. For one wholly outside, each axis is
    // clamped: with the area spanning 0 to 1919, a frame 300 wide at x = 2500 goes to 1619. A
    // frame as large as the area or larger is aligned to its left or top edge, so its top-left
    // corner stays reachable.
    if (!frame.intersects(avail)) {
        const int maxX = avail.right() - frame.width();
        const int maxY = avail.bottom() - frame.height();
        const int x = maxX <= avail.left() ? avail.left() : std::min(std::max(avail.left(), frame.left()), maxX);
        const int y = maxY <= avail.top() ? avail.top() : std::min(std::max(avail.top(), frame.top()), maxY);
        pin->move(x, y);
    }
    if (cfg.pinDefaultClickThrough())
        pin->setClickThrough(true);
}

// Each connection has the manager as receiver or context, so it ends when either side is destroyed
// and a lambda cannot run on a dead manager.
void PinManager::wirePin(PinWindow *pin)
{
    connect(pin, &PinWindow::stateChanged, this, [this, pin] {
        schedulePersist(pin);
        notifyPinsChanged();
    });
    connect(pin, &PinWindow::userClosed, this, [this, pin] { onPinUserClosed(pin); });
    connect(pin, &PinWindow::editRequested, this, &PinManager::editPinRequested);
    // The pointer serves here only as a key. Its entries must go, because a later pin may be
    // allocated at the same address and would inherit the old image key or pending mark.
    // flushDirtyPins also relies on this removal when it casts the entries back to pins.
    connect(pin, &QObject::destroyed, this, [this](QObject *gone) {
        dirtyPins.remove(gone);
        storedImageKeys.remove(gone);
        imageWritesPending.remove(gone);
        pins.removeIf([](const QPointer<PinWindow> &p) { return p.isNull(); });
        notifyPinsChanged();
    });
}

// Sweeps out null entries on the same pass, so the registry shrinks even if one was left behind.
void PinManager::forgetPin(PinWindow *pin)
{
    pins.removeIf([pin](const QPointer<PinWindow> &p) { return p.isNull() || p.data() == pin; });
}

void PinManager::notifyPinsChanged()
{
    if (!changeTimer) {
        changeTimer = new QTimer(this);
        changeTimer->setSingleShot(true);
        changeTimer->setInterval(180);
        connect(changeTimer, &QTimer::timeout, this, &PinManager::pinsChanged);
    }
    // A running timer is not restarted, so a steady stream of changes cannot postpone the signal.
    // Changes at 0, 100 and 170 ms give one signal at 180 ms, and a change at 200 ms gives the
    // next at about 380 ms.
    if (!changeTimer->isActive())
        changeTimer->start();
}

void PinManager::hideAll()
{
    hiddenPins.removeIf([](const QPointer<PinWindow> &p) { return p.isNull(); });
    int hidden = 0;
    // The pin must be in hiddenPins before schedulePersist runs: the stored hidden flag is read
    // from that list, and a pin without a row may be saved at once.
    const auto keepHidden = [&](PinWindow *pin) {
        if (!hiddenPins.contains(pin))
            hiddenPins.append(pin);
        schedulePersist(pin);
        ++hidden;
    };
    // Pins a capture has taken off the screen were showing: the user hides them too,
    // and the end of the capture leaves them hidden.
    for (const QPointer<PinWindow> &pin : std::exchange(captureHiddenPins, {})) {
        if (pin)
            keepHidden(pin);
    }
    for (const QPointer<PinWindow> &pin : std::as_const(pins)) {
        if (pin && pin->isVisible()) {
            pin->hide();
            keepHidden(pin);
        }
    }
    if (hidden == 0)
        return;
    qCInfo(vpCapture) << "Pins hidden by the user ·" << hidden;
    notifyPinsChanged();
}

// Schedules no save itself, because this hiding is temporary and does not belong in the pins'
// rows. Pins that are already invisible are not recorded, which keeps the user's hidden pins out
// of the list. A second call before the restore adds to the list and does not replace it.
void PinManager::hideForCapture()
{
    captureHiddenPins.removeIf([](const QPointer<PinWindow> &p) { return p.isNull(); });
    int hidden = 0;
    for (const QPointer<PinWindow> &pin : std::as_const(pins)) {
        if (pin && pin->isVisible()) {
            if (!captureHiddenPins.contains(pin))
                captureHiddenPins.append(pin);
            pin->hide();
            ++hidden;
        }
    }
    if (hidden == 0)
        return;
    qCDebug(vpCapture) << "Pins hidden temporarily ·" << hidden;
    notifyPinsChanged();
}

void PinManager::showPins(QList<QPointer<PinWindow>> &list)
{
    // The caller's list is emptied before the first pin is shown, so isHiddenByUser already
    // answers false for whatever runs during show(). Pins are raised in list order, which leaves
    // the last one in front.
    for (const QPointer<PinWindow> &pin : std::exchange(list, {})) {
        if (pin) {
            pin->show();
            pin->raise();
        }
    }
    notifyPinsChanged();
}

void PinManager::restoreAll()
{
    // showPins empties hiddenPins, so a copy is needed to know which rows to save. The saving
    // comes after the showing, when the rows' hidden flag reads false.
    const QList<QPointer<PinWindow>> shown = hiddenPins;
    showPins(hiddenPins);
    for (const QPointer<PinWindow> &pin : shown) {
        if (pin)
            schedulePersist(pin);
    }
    for (const QPointer<PinWindow> &pin : std::as_const(pins)) {
        if (pin && pin->isClickThrough())
            pin->setClickThrough(false);
    }
}

void PinManager::restoreAfterCapture()
{
    showPins(captureHiddenPins);
}

bool PinManager::isHiddenByUser(const PinWindow *pin) const
{
    return pin && std::any_of(hiddenPins.cbegin(), hiddenPins.cend(),
                              [pin](const QPointer<PinWindow> &p) { return p.data() == pin; });
}

void PinManager::closeAll(bool clearSessions)
{
    // A copy is walked, because a closing pin can take itself out of the registry during the loop.
    const QList<PinWindow *> all = livePins();
    if (clearSessions) {
        // The rows go first, and the id -1 then tells the later code that there is no row to
        // update or delete. A first image still being encoded is dropped too, since its callback
        // inserts a row only while the id is -2.
        StorageService::instance().clearPinSessions();
        for (PinWindow *pin : all)
            pin->setSessionId(-1);
    }
    for (PinWindow *pin : all)
        pin->close();
    pins.clear();
    qCInfo(vpCapture).noquote() << "Pins closed ·" << all.size() << (clearSessions ? "· sessions cleared" : "");
    notifyPinsChanged();
}

void PinManager::focusNext(PinWindow *current)
{
    // The chosen entry is dereferenced unchecked below, so null entries must be gone first.
    pins.removeIf([](const QPointer<PinWindow> &p) { return p.isNull(); });
    if (pins.isEmpty())
        return;
    const int n = int(pins.size());
    const int i = int(pins.indexOf(current));
    // A current pin that is null or not registered has index -1 and leads to the first pin. From
    // the last of three, (2 + 1) % 3 wraps to 0.
    PinWindow *chosen = pins[i < 0 ? 0 : (i + 1) % n];
    chosen->raise();
    chosen->activateWindow();
    chosen->setFocus(Qt::OtherFocusReason);
}

void PinManager::focusPrev(PinWindow *current)
{
    pins.removeIf([](const QPointer<PinWindow> &p) { return p.isNull(); });
    if (pins.isEmpty())
        return;
    const int n = int(pins.size());
    const int i = int(pins.indexOf(current));
    // Index 0 and the -1 of an unknown pin both lead to the last entry.
    PinWindow *chosen = pins[i <= 0 ? n - 1 : i - 1];
    chosen->raise();
    chosen->activateWindow();
    chosen->setFocus(Qt::OtherFocusReason);
}

PinWindow *PinManager::findPin(quint64 id) const
{
    if (id == 0)
        return nullptr;
    for (const QPointer<PinWindow> &pin : pins) {
        if (pin && pin->id() == id)
            return pin.data();
    }
    return nullptr;
}

bool PinManager::applyPinAction(quint64 id, PinAction action)
{
    PinWindow *pin = findPin(id);
    if (!pin)
        return false;
    // The pin leaves both hidden lists, so the end of a capture has nothing left to do for it. A
    // save is due only if the user had hidden it, as the capture list is not stored.
    auto unhide = [this, pin] {
        if (!pin->isVisible())
            pin->show();
        const auto same = [pin](const QPointer<PinWindow> &p) { return p.data() == pin; };
        captureHiddenPins.removeIf(same);
        if (hiddenPins.removeIf(same) > 0)
            schedulePersist(pin);
    };
    switch (action) {
    case Locate: {
        unhide();
        // While click-through is on, the mouse passes through the pin, and the user could not take
        // hold of what was just located.
        pin->setClickThrough(false);
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect a = screen->availableGeometry();
            const QRect f = pin->frameGeometry();
            pin->move((a.left() + a.right()) / 2 - f.width() / 2, (a.top() + a.bottom()) / 2 - f.height() / 2);
        }
        pin->raise();
        pin->activateWindow();
        break;
    }
    case Show:
        unhide();
        pin->raise();
        break;
    case Copy:
        pin->copyToClipboard();
        break;
    case Edit:
        emit editPinRequested(pin);
        break;
    case Close:
        // Closing may destroy the pin, so the code after the switch must not use it.
        pin->close();
        break;
    }
    notifyPinsChanged();
    // True says that the pin was found, not that the action had an effect.
    return true;
}

QList<PinManager::PinInfo> PinManager::listPins(const QSize &thumbBox) const
{
    QList<PinInfo> out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (PinWindow *pin : livePins()) {
        PinInfo info;
        info.id = pin->id();
        const QPixmap pixmap = pin->pixmap();
        // The size is reported in logical pixels: 3000 device pixels at ratio 2 read as 1500. A
        // ratio of zero or less counts as 1.
        const qreal r = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
        info.size = QSize(int(std::lround(pixmap.width() / r)), int(std::lround(pixmap.height() / r)));
        info.title = pin->detailText().isEmpty() ? tr("未命名钉图 %1 × %2").arg(info.size.width()).arg(info.size.height())
                                                  : pin->detailText();
        info.source = pin->source();
        info.zoom = pin->zoom();
        const QRect f = pin->frameGeometry();
        // A pin that spans two screens is listed under the one holding its centre. If the centre
        // lies on none, the primary screen is named.
        QScreen *screen = QGuiApplication::screenAt(QPoint((f.left() + f.right()) / 2, (f.top() + f.bottom()) / 2));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen) {
            info.screen = tr("未知屏幕");
        } else {
            const int index = int(screens.indexOf(screen));
            info.screen = tr("屏幕 %1(%2 × %3)")
                              .arg(index < 0 ? 1 : index + 1)
                              .arg(screen->geometry().width())
                              .arg(screen->geometry().height());
            // The margin above 1 keeps rounding noise from adding a suffix. A ratio of 1.5 adds "
            // @150%".
            if (screen->devicePixelRatio() > 1.01)
                info.screen += QStringLiteral(" @%1%").arg(std::lround(screen->devicePixelRatio() * 100));
        }
        // This is plain invisibility, so it is also true for a pin that a capture took away.
        // isHiddenByUser makes the distinction.
        info.hidden = !pin->isVisible();
        info.clickThrough = pin->isClickThrough();
        info.onTop = pin->isAlwaysOnTop();
        info.hasQr = !pin->qrCodes().isEmpty();
        // An empty box spares the caller the cost of making thumbnails.
        if (thumbBox.width() > 0 && thumbBox.height() > 0)
            info.thumbnail = pin->thumbnail(thumbBox);
        out.append(info);
    }
    return out;
}

bool PinManager::pasteFromClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && pasteImage(clipboard->image());
}

bool PinManager::pasteImage(const QImage &image)
{
    if (image.isNull()) {
        qCInfo(vpCapture) << "Paste-as-pin · clipboard has no image";
        return false;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    // The hotkey goes into the pin's source text as it is set now. With none set, the text leaves
    // it out.
    const QString keys = keynames::shown(ConfigManager::instance().pasteAsPinHotkey());
    createPin(pixmap, keys.isEmpty() ? tr("剪贴板钉图") : tr("剪贴板钉图 %1").arg(keys), QString());
    qCInfo(vpCapture) << "Paste-as-pin · created pin from clipboard image, size =" << pixmap.size();
    return true;
}

bool PinManager::pinLatestFromHistory(QString *pinnedName)
{
    HistoryFilter filter;
    // If none of these 30 records is a picture with a path, the call returns false and looks no
    // further back.
    filter.limit = 30;
    const QList<ShotRecord> shots = StorageService::instance().listShots(filter);
    const ShotRecord *chosen = nullptr;
    for (const ShotRecord &shot : shots) {
        if (shot.id >= 0 && !shot.path.isEmpty() && !isVideoSuffix(shot.path)) {
            // Points into `shots`, which is const and lives until the method returns.
            chosen = &shot;
            break;
        }
    }
    if (!chosen)
        return false;
    QPixmap pixmap(chosen->path);
    if (pixmap.isNull()) {
        qCWarning(vpCapture).noquote()
            << "Pin from history · the newest picture could not be read (deleted or damaged) ·" << chosen->path;
        return false;
    }
    // The record's width is taken as the logical width: a file 3840 px wide with a recorded 1920
    // gets ratio 2 and appears at its original size. Differences up to 1 % are ignored, and a
    // missing width leaves the ratio alone.
    if (chosen->width > 0 && double(pixmap.width()) / chosen->width > 1.01)
        pixmap.setDevicePixelRatio(double(pixmap.width()) / chosen->width);
    if (PinWindow *pin = createPin(pixmap, tr("历史 #%1").arg(chosen->id), QFileInfo(chosen->path).fileName()))
        pin->setHistoryShotId(chosen->id);
    // Written on success only; after a false return the caller's string is unchanged.
    if (pinnedName)
        *pinnedName = QFileInfo(chosen->path).fileName();
    qCInfo(vpCapture).noquote() << QStringLiteral("Pin from history · pinned the newest picture id=%1 · %2x%3")
                                       .arg(chosen->id)
                                       .arg(pixmap.width())
                                       .arg(pixmap.height());
    return true;
}

QString zoomPercentText(double zoom)
{
    return QStringLiteral("%1%").arg(std::lround(zoom * 100));
}

// Returns a separate list, so callers can go on looping while the registry changes. The raw
// pointers are for immediate use, not for keeping.
QList<PinWindow *> PinManager::livePins() const
{
    QList<PinWindow *> out;
    for (const QPointer<PinWindow> &pin : pins) {
        if (pin)
            out.append(pin.data());
    }
    return out;
}

int PinManager::visibleCount() const
{
    int n = 0;
    for (PinWindow *pin : livePins())
        n += pin->isVisible() ? 1 : 0;
    return n;
}

// Counts every live pin that is not on screen, whatever hid it. During a capture it can therefore
// exceed hiddenByUserCount, which counts only the pins in hiddenPins.
int PinManager::hiddenCount() const
{
    return int(livePins().size()) - visibleCount();
}

int PinManager::hiddenByUserCount() const
{
    int n = 0;
    for (PinWindow *pin : livePins())
        n += isHiddenByUser(pin) ? 1 : 0;
    return n;
}

int PinManager::clickThroughCount() const
{
    int n = 0;
    for (PinWindow *pin : livePins())
        n += pin->isClickThrough() ? 1 : 0;
    return n;
}

} // namespace vorpix
