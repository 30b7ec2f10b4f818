#include "pins/pinmanager.h"

#include "app/logger.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "pins/pinwindow.h"

#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace vorpix {

namespace {

QRect availableUnderCursor()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

bool isVideoSuffix(const QString &path)
{
    static const QStringList kVideo = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"),
                                       QStringLiteral("webm"), QStringLiteral("avi")};
    return kVideo.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

PinManager::~PinManager() = default;

QString PinManager::name() const
{
    return QStringLiteral("PinManager");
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
    applyCreationDefaults(pin, origin);
    pin->show();
    pins.append(pin);
    wirePin(pin);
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

void PinManager::applyCreationDefaults(PinWindow *pin, const QPoint *origin)
{
    if (!pin)
        return;
    const ConfigManager &cfg = ConfigManager::instance();
    const QString zoomSetting = cfg.pinDefaultZoom();
    const QRect avail = availableUnderCursor();

    const QSize logical = pin->logicalImageSize();
    if (zoomSetting == QLatin1String("fit")) {
        if (logical.width() > 0.8 * avail.width() || logical.height() > 0.8 * avail.height()) {
            pin->setZoom(std::min(0.8 * avail.width() / std::max(logical.width(), 1),
                                  0.8 * avail.height() / std::max(logical.height(), 1)));
        }
    } else {
        bool ok = false;
        const int n = zoomSetting.toInt(&ok, 10);
        if (ok && n > 0 && n != 100)
            pin->setZoom(n / 100.0);
    }

    if (const int opacity = cfg.pinDefaultOpacity(); opacity <= 99)
        pin->setOpacityLevel(opacity / 100.0);

    const int w = pin->width();
    const int h = pin->height();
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
        topLeft = QPoint(avail.right() - w - 24 - off, avail.top() + 24 + off);
    } else if (position == QLatin1String("bottomRight")) {
        topLeft = QPoint(avail.right() - w - 24 - off, avail.bottom() - h - 24 - off);
    } else {
        topLeft = origin ? *origin : centred;
    }
    pin->move(topLeft);

    // Off-screen guard: a pin that would not touch the available area is pulled in.
    const QRect frame = pin->frameGeometry();
    if (!frame.intersects(avail)) {
        const int maxX = avail.right() - frame.width();
        const int maxY = avail.bottom() - frame.height();
        const int x = maxX <= avail.left() ? avail.left() : std::min(std::max(avail.left(), frame.left()), maxX);
        const int y = maxY <= avail.top() ? avail.top() : std::min(std::max(avail.top(), frame.top()), maxY);
        pin->move(x, y);
    }
}

void PinManager::wirePin(PinWindow *pin)
{
    connect(pin, &QObject::destroyed, this, [this](QObject *gone) {
        pins.removeIf([gone](const QPointer<PinWindow> &p) { return p.isNull() || p.data() == gone; });
        notifyPinsChanged();
    });
}

void PinManager::notifyPinsChanged()
{
    if (!changeTimer) {
        changeTimer = new QTimer(this);
        changeTimer->setSingleShot(true);
        changeTimer->setInterval(180);
        connect(changeTimer, &QTimer::timeout, this, &PinManager::pinsChanged);
    }
    if (!changeTimer->isActive())
        changeTimer->start();
}

void PinManager::hideAll()
{
    hiddenPins.clear();
    for (const QPointer<PinWindow> &pin : std::as_const(pins)) {
        if (pin && pin->isVisible()) {
            hiddenPins.append(pin);
            pin->hide();
        }
    }
    if (hiddenPins.isEmpty())
        return;
    qCDebug(vpCapture) << "Pins hidden temporarily ·" << hiddenPins.size();
    notifyPinsChanged();
}

void PinManager::restoreAll()
{
    for (const QPointer<PinWindow> &pin : std::as_const(hiddenPins)) {
        if (pin)
            pin->show();
    }
    hiddenPins.clear();
    notifyPinsChanged();
}

void PinManager::closeAll(bool clearSessions)
{
    if (clearSessions)
        StorageService::instance().clearPinSessions();
    const QList<PinWindow *> all = livePins();
    hiddenPins.clear();
    for (PinWindow *pin : all)
        pin->close();
    qCInfo(vpCapture).noquote() << "Pins closed ·" << all.size() << (clearSessions ? "· sessions cleared" : "");
    notifyPinsChanged();
}

bool PinManager::pasteFromClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    QPixmap pixmap = clipboard->pixmap();
    if (pixmap.isNull()) {
        const QImage image = clipboard->image();
        if (image.isNull()) {
            qCInfo(vpCapture) << "Paste-as-pin · clipboard has no image";
            return false;
        }
        pixmap = QPixmap::fromImage(image);
    }
    createPin(pixmap, tr("剪贴板钉图 F7"), QString());
    qCInfo(vpCapture) << "Paste-as-pin · created pin from clipboard image, size =" << pixmap.size();
    return true;
}

bool PinManager::pinLatestFromHistory()
{
    HistoryFilter filter;
    filter.limit = 30;
    const QList<ShotRecord> shots = StorageService::instance().listShots(filter);
    const ShotRecord *chosen = nullptr;
    for (const ShotRecord &shot : shots) {
        if (shot.id >= 0 && !shot.path.isEmpty() && !isVideoSuffix(shot.path)) {
            chosen = &shot;
            break;
        }
    }
    if (!chosen)
        return false;
    QPixmap pixmap(chosen->path);
    if (pixmap.isNull()) {
        qCWarning(vpCapture).noquote() << "F7 pin-from-history · 历史最新图加载失败(文件已删/损坏):" << chosen->path;
        return false;
    }
    if (chosen->width > 0 && double(pixmap.width()) / chosen->width > 1.01)
        pixmap.setDevicePixelRatio(double(pixmap.width()) / chosen->width);
    createPin(pixmap, tr("历史 #%1").arg(chosen->id), QFileInfo(chosen->path).fileName());
    qCInfo(vpCapture).noquote() << QStringLiteral("F7 pin-from-history · 钉历史最新图 id=%1 · %2x%3")
                                       .arg(chosen->id)
                                       .arg(pixmap.width())
                                       .arg(pixmap.height());
    return true;
}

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

int PinManager::hiddenCount() const
{
    return int(livePins().size()) - visibleCount();
}

int PinManager::clickThroughCount() const
{
    return 0; // no pin lets the mouse through yet
}

PinWindow *PinManager::findPin(quint64 id) const
{
    if (id == 0)
        return nullptr;
    for (PinWindow *pin : livePins()) {
        if (pin->id() == id)
            return pin;
    }
    return nullptr;
}

QList<PinInfo> PinManager::listPins(const QSize &thumbBox) const
{
    QList<PinInfo> out;
    for (PinWindow *pin : livePins()) {
        PinInfo info;
        info.id = pin->id();
        info.size = pin->logicalImageSize();
        info.title = !pin->detailText().isEmpty()
                         ? pin->detailText()
                         : tr("未命名钉图 %1 × %2").arg(info.size.width()).arg(info.size.height());
        info.source = pin->source();
        info.zoom = pin->zoom();
        info.hidden = !pin->isVisible();
        info.onTop = pin->isAlwaysOnTop();
        QScreen *screen = QGuiApplication::screenAt(pin->frameGeometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen) {
            info.screen = tr("未知屏幕");
        } else {
            const int index = int(QGuiApplication::screens().indexOf(screen)) + 1;
            info.screen = tr("屏幕 %1(%2 × %3)")
                              .arg(std::max(index, 1))
                              .arg(screen->geometry().width())
                              .arg(screen->geometry().height());
            if (screen->devicePixelRatio() > 1.01)
                info.screen += QStringLiteral(" @%1%").arg(std::lround(screen->devicePixelRatio() * 100));
        }
        if (thumbBox.width() > 0 && thumbBox.height() > 0)
            info.thumbnail = pin->pixmap().scaled(thumbBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        out.append(info);
    }
    return out;
}

bool PinManager::applyPinAction(quint64 id, PinAction action)
{
    PinWindow *pin = findPin(id);
    if (!pin)
        return false;
    switch (action) {
    case PinAction::Locate: {
        if (!pin->isVisible())
            pin->show();
        hiddenPins.removeAll(QPointer<PinWindow>(pin));
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect a = screen->availableGeometry();
            const QRect frame = pin->frameGeometry();
            pin->move((a.left() + a.right()) / 2 - frame.width() / 2, (a.top() + a.bottom()) / 2 - frame.height() / 2);
        }
        pin->raise();
        pin->activateWindow();
        break;
    }
    case PinAction::Show:
        if (!pin->isVisible())
            pin->show();
        hiddenPins.removeAll(QPointer<PinWindow>(pin));
        pin->raise();
        break;
    case PinAction::Copy:
        pin->copyToClipboard();
        break;
    case PinAction::Edit:
        Q_EMIT editPinRequested(pin);
        break;
    case PinAction::Close:
        pin->close();
        break;
    }
    notifyPinsChanged();
    return true;
}

// Until pins are stored as they change, the session is what the last explicit save
// wrote: one row per open pin.
int PinManager::saveLayoutNow()
{
    const QList<PinWindow *> all = livePins();
    if (all.isEmpty())
        return 0;
    StorageService &store = StorageService::instance();
    store.clearPinSessions();
    int stored = 0;
    for (PinWindow *pin : all) {
        StorageService::PinSession session;
        session.pixmap = pin->pixmap();
        session.geometry = pin->geometry();
        session.zoom = pin->zoom();
        session.opacity = pin->opacityLevel();
        session.onTop = pin->isAlwaysOnTop();
        session.border = pin->isBorderVisible();
        stored += store.insertPinSession(session) > 0 ? 1 : 0;
    }
    notifyPinsChanged();
    return stored;
}

int PinManager::restoreSessions()
{
    const QList<StorageService::PinSession> sessions = StorageService::instance().listPinSessions();
    int restored = 0;
    for (const StorageService::PinSession &session : sessions) {
        PinWindow *pin = createPin(session.pixmap, QString(), QString());
        if (!pin)
            continue;
        pin->setZoom(session.zoom);
        pin->setOpacityLevel(session.opacity);
        pin->move(session.geometry.topLeft());
        ++restored;
    }
    return restored;
}

} // namespace vorpix
