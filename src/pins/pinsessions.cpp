// Open pins kept across restarts: one row of the history's pin-session table per open
// pin, its image written as PNG (again whenever the image changes) and its place,
// zoom, opacity and flags updated with a short debounce; restoreSessions() reopens
// the newest rows. PNG work runs on the thread pool; every store call on the GUI thread.
#include "base/keynames.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace vorpix {

namespace {

// The hidden flag is passed in and not taken from the pin's visibility, because a pin taken away
// for a capture is invisible too and must not be stored as hidden.
StorageService::PinSession recordOf(const PinWindow *pin, bool hiddenByUser)
{
    StorageService::PinSession s;
    s.hidden = hiddenByUser;
    s.geometry = pin->frameGeometry();
    s.zoom = pin->zoom();
    s.opacity = pin->opacityLevel();
    s.onTop = pin->isAlwaysOnTop();
    s.border = pin->isBorderVisible();
    return s;
}

// An axis on which the point lies within the area adds 0. For (2000, 500) and an area of x 0 to
// 1919, y 0 to 1039, the result is 81 * 81 = 6561. The 64-bit type matters: an offset of 50000
// squared no longer fits in 32 bits.
qint64 squaredDistance(const QPoint &p, const QRect &area)
{
    const qint64 dx = p.x() < area.left() ? area.left() - p.x() : (p.x() > area.right() ? p.x() - area.right() : 0);
    const qint64 dy = p.y() < area.top() ? area.top() - p.y() : (p.y() > area.bottom() ? p.y() - area.bottom() : 0);
    return dx * dx + dy * dy;
}

} // namespace

// Where a restored frame goes: unchanged when some available area shows at least
// 40 × 40 px of it (or all of a smaller frame), else clamped into the area nearest to
// its centre. With no areas it stays.
QPoint placeRestoredFrame(const QRect &frame, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return frame.topLeft();
    const int needW = std::min(40, frame.width());
    const int needH = std::min(40, frame.height());
    for (const QRect &a : areas) {
        // Disjoint rectangles intersect in an empty one and so fail the test. A frame 300 wide at
        // x = 1890 shows only 30 px of itself on an area ending at 1919, so it is moved.
        const QRect both = a.intersected(frame);
        if (both.width() >= needW && both.height() >= needH)
            return frame.topLeft();
    }
    const QPoint centre((frame.left() + frame.right()) / 2, (frame.top() + frame.bottom()) / 2);
    QRect nearest = areas.first();
    qint64 best = squaredDistance(centre, nearest);
    for (const QRect &a : areas) {
        const qint64 d = squaredDistance(centre, a);
        if (d < best) {
            best = d;
            nearest = a;
        }
    }
    // The + 1 is there because right() is the last pixel inside: a frame 300 wide at 1890 goes to
    // 1919 - 300 + 1 = 1620 and ends exactly at 1919. If the frame is wider than the area, the
    // inner max picks the area's left edge. The y axis works the same way.
    const int x = frame.left() < nearest.left()
        ? nearest.left()
        : std::min(frame.left(), std::max(nearest.left(), nearest.right() - frame.width() + 1));
    const int y = frame.top() < nearest.top()
        ? nearest.top()
        : std::min(frame.top(), std::max(nearest.top(), nearest.bottom() - frame.height() + 1));
    return {x, y};
}

// The session id holds the state: above 0 it is the pin's row, -2 means that the first insert is
// under way, and -1 means no row. A pin with a row is updated at once, while a first save has to
// wait for its PNG.
void PinManager::persistPin(PinWindow *pin)
{
    if (!pin || !ConfigManager::instance().pinSaveSessionOnExit())
        return;
    const qint64 session = pin->sessionId();
    if (session > 0) {
        StorageService::instance().updatePinSession(session, recordOf(pin, isHiddenByUser(pin)));
        // Encoding is the costly part, so a moved or zoomed pin updates its fields only. The image
        // is written again when the pixmap's cache key differs from the stored one.
        if (storedImageKeys.value(pin, 0) != pin->pixmap().cacheKey())
            rewriteImage(pin);
        return;
    }
    if (session == -2)
        return;
    // Set before the encoding starts, so that further saves return above and do not insert a
    // second row.
    pin->setSessionId(-2);
    encodeImage(pin, [this](PinWindow *done, const QByteArray &bytes, qint64 key) {
        // The id changed during the encoding, as when closeAll cleared the sessions, so no row may
        // be made now.
        if (done->sessionId() != -2)
            return;
        // The record is taken now and not when the encoding began, so moves made in between are
        // included. A failed insert sets the id back to -1, and the next save tries again.
        const qint64 id = StorageService::instance().insertPinSessionEncoded(bytes, recordOf(done, isHiddenByUser(done)));
        done->setSessionId(id < 1 ? -1 : id);
        if (id >= 1) {
            storedImageKeys.insert(done, key);
            // The image may have changed while it was being encoded.
            if (done->pixmap().cacheKey() != key)
                rewriteImage(done);
        }
    });
}

void PinManager::encodeImage(PinWindow *pin,
                             std::function<void(PinWindow *pin, const QByteArray &png, qint64 imageKey)> done)
{
    // The pixmap is converted here because QPixmap belongs to the GUI thread. The worker gets its
    // own QImage value, so the pin may change or close meanwhile.
    const QImage image = pin->pixmap().toImage();
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    // Listed before the future is set, so finishEncode can find the entry however quickly the work
    // ends.
    pendingEncodes.append({watcher, QPointer<PinWindow>(pin), pin->pixmap().cacheKey(), std::move(done)});
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { finishEncode(watcher); });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [image] { return StorageService::encodePng(image); }));
}

// Reached from the watcher's signal and from saveBeforeQuit. Whichever comes first takes the entry
// out, and the other finds nothing and returns.
void PinManager::finishEncode(QObject *object)
{
    const auto it = std::find_if(pendingEncodes.begin(), pendingEncodes.end(),
                                 [object](const PendingEncode &e) { return e.watcher == object; });
    if (it == pendingEncodes.end())
        return;
    // Copied and erased before `done` runs, because `done` may start another encoding, and the
    // append would invalidate the iterator.
    const PendingEncode encode = *it;
    pendingEncodes.erase(it);
    auto *watcher = static_cast<QFutureWatcher<QByteArray> *>(object);
    watcher->disconnect(this);
    // Returns immediately when the signal brought us here; on the way out of the program it blocks
    // until the PNG is ready.
    watcher->waitForFinished();
    const QByteArray bytes = watcher->result();
    watcher->deleteLater();
    if (encode.pin)
        encode.done(encode.pin, bytes, encode.imageKey);
}

void PinManager::saveBeforeQuit()
{
    // A finished encoding may find the image changed meanwhile and start another: a
    // few rounds settle every pin.
    int waited = 0;
    for (int round = 0; round < 4; ++round) {
        // Flushing comes first because it can itself start encodings. A rewrite that finds its
        // image changed marks the pin dirty again, and the next round's flush picks that up. The
        // fixed number of rounds keeps quitting from going on forever.
        flushDirtyPins();
        if (persistTimer)
            persistTimer->stop();
        if (pendingEncodes.isEmpty())
            break;
        while (!pendingEncodes.isEmpty()) {
            finishEncode(pendingEncodes.first().watcher);
            ++waited;
        }
    }
    qCInfo(vpCapture) << "Pin sessions saved before quit ·" << livePins().size() << "pins ·" << waited
                      << "images finished";
}

void PinManager::rewriteImage(PinWindow *pin)
{
    // One rewrite per pin runs at a time. A change that arrives meanwhile is not lost, since the
    // callback compares the keys again and schedules another save.
    if (imageWritesPending.contains(pin))
        return;
    imageWritesPending.insert(pin);
    encodeImage(pin, [this](PinWindow *done, const QByteArray &bytes, qint64 key) {
        // Cleared before anything is scheduled, or the follow-up rewrite would be turned away by
        // the check above.
        imageWritesPending.remove(done);
        if (done->sessionId() > 0 && StorageService::instance().updatePinSessionImage(done->sessionId(), bytes))
            storedImageKeys.insert(done, key);
        if (done->sessionId() > 0 && done->pixmap().cacheKey() != storedImageKeys.value(done, 0))
            schedulePersist(done);
    });
}

void PinManager::schedulePersist(PinWindow *pin)
{
    if (!pin)
        return;
    // Without a row there is nothing to debounce: persistPin starts the insert, or returns if one
    // is under way.
    if (pin->sessionId() < 1) {
        persistPin(pin);
        return;
    }
    dirtyPins.insert(pin);
    if (!persistTimer) {
        persistTimer = new QTimer(this);
        persistTimer->setSingleShot(true);
        persistTimer->setInterval(350);
        connect(persistTimer, &QTimer::timeout, this, &PinManager::flushDirtyPins);
    }
    // The timer is not restarted by later changes, so a pin dragged for seconds is still saved
    // about every 350 ms.
    if (!persistTimer->isActive())
        persistTimer->start();
}

void PinManager::flushDirtyPins()
{
    // The set is emptied before the loop, so pins marked during it go into a fresh set and the
    // iteration is undisturbed.
    const QSet<QObject *> dirty = std::exchange(dirtyPins, {});
    for (QObject *object : dirty) {
        auto *pin = static_cast<PinWindow *>(object); // alive: a pin leaves the set as it ends
        // A pin may have lost its row since it was marked. Without this check persistPin would
        // insert a new row for a pin the user has just closed.
        if (pin->sessionId() > 0)
            persistPin(pin);
    }
}

int PinManager::saveLayoutNow()
{
    int count = 0;
    for (PinWindow *pin : livePins()) {
        persistPin(pin);
        ++count;
    }
    // Each pin has just been handled, so the waiting debounce would only repeat the work.
    dirtyPins.clear();
    if (persistTimer)
        persistTimer->stop();
    qCInfo(vpCapture) << "Pin layout saved on demand ·" << count << "pins";
    return count;
}

void PinManager::onPinUserClosed(PinWindow *pin)
{
    if (!pin || pin->sessionId() <= 0)
        return;
    // A pin closed by the user must not return at the next start, so its row goes. The id -1 then
    // keeps a waiting flush from touching the deleted row.
    StorageService::instance().deletePinSession(pin->sessionId());
    pin->setSessionId(-1);
    storedImageKeys.remove(pin);
}

int PinManager::restoreSessions(int *hidden)
{
    if (hidden)
        *hidden = 0;
    QList<StorageService::PinSessionRaw> rows = StorageService::instance().listPinSessionsRaw();
    // A row already open in a pin (a second restore from the pins page) is not opened
    // twice: two pins on one row would fight over it, and closing one would delete
    // the row the other still needs.
    // Rows of a restore still decoding count as open too: a second restore right after
    // the first would otherwise open them again.
    QSet<qint64> held = restoringRows;
    for (PinWindow *pin : livePins()) {
        if (pin->sessionId() > 0)
            held.insert(pin->sessionId());
    }
    rows.removeIf([&held](const StorageService::PinSessionRaw &row) { return held.contains(row.id); });
    if (rows.isEmpty())
        return 0;
    const int limit = ConfigManager::instance().pinRestoreLimit();
    if (rows.size() > limit) {
        // Rows are dropped from the front of the list: with 25 rows and a limit of 20, the first 5
        // are left out. They stay in the table.
        rows.remove(0, rows.size() - limit);
        qCInfo(vpCapture) << "Pin restore capped at" << limit << "by pin/restoreLimit";
    }

    // Done after the cap, so rows left out are neither blocked nor counted. The hidden count is
    // taken before decoding and includes a row whose image later fails to decode.
    for (const StorageService::PinSessionRaw &row : std::as_const(rows)) {
        restoringRows.insert(row.id);
        if (hidden && row.hidden)
            ++*hidden;
    }
    auto *watcher = new QFutureWatcher<QList<QImage>>(this);
    // Runs on the GUI thread, where windows and pixmaps may be made. `rows` is captured by value,
    // and the images come back in the same order, so one index serves both.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, rows] {
        const QList<QImage> images = watcher->result();
        watcher->deleteLater();
        for (const StorageService::PinSessionRaw &row : std::as_const(rows))
            restoringRows.remove(row.id);
        QList<QRect> areas;
        for (QScreen *screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        int restored = 0;
        for (int i = 0; i < rows.size() && i < images.size(); ++i) {
            // An image that did not decode opens no pin; its row is left in the table.
            if (images[i].isNull())
                continue;
            const StorageService::PinSessionRaw &row = rows[i];
            auto *pin = new PinWindow(QPixmap::fromImage(images[i]));
            pin->setManager(this);
            pin->setOrigin(tr("上次会话还原"), QString());
            // The id and the stored state are set before wirePin, so restoring them does not write
            // the same values back to the row.
            pin->setSessionId(row.id);
            pin->setAlwaysOnTop(row.onTop);
            pin->setBorderVisible(row.border);
            pin->setZoom(row.zoom);
            pin->setOpacityLevel(row.opacity);
            pin->move(row.geometry.topLeft());
            // A pin the user had hidden comes back hidden, until "show all pins".
            if (row.hidden)
                hiddenPins.append(pin);
            else
                pin->show();
            const QRect frame = pin->frameGeometry();
            const QPoint placed = placeRestoredFrame(frame, areas);
            if (placed != frame.topLeft()) {
                qCInfo(vpCapture) << "Restored pin was off-screen, moved back · from" << frame.topLeft() << "to"
                                  << placed << "· size" << frame.size();
                pin->move(placed);
            }
            // The row already holds this image. Without the entry, the first move of the pin would
            // encode and write the PNG again.
            storedImageKeys.insert(pin, pin->pixmap().cacheKey());
            pins.append(pin);
            wirePin(pin);
            ++restored;
        }
        if (restored > 0) {
            qCInfo(vpCapture) << "Restored" << restored << "pin sessions from DB (async decode)";
            notifyPinsChanged();
        }
        // Also sent with 0 when no image could be decoded, so a waiting caller gets its answer.
        // When restoreSessions returns 0 there is no such signal.
        emit sessionsRestored(restored);
    });
    QList<QByteArray> bytes;
    for (const StorageService::PinSessionRaw &row : std::as_const(rows))
        bytes.append(row.imageBytes);
    // The worker gets plain bytes and returns QImage, not QPixmap, which may not be used off the
    // GUI thread.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [bytes] {
        QList<QImage> images;
        for (const QByteArray &b : bytes)
            images.append(QImage::fromData(b, "PNG"));
        return images;
    }));
    // The number of rows being decoded; sessionsRestored later gives the number of pins opened.
    return int(rows.size());
}

QString PinManager::hiddenPinsNote(int restored, int hidden)
{
    if (hidden <= 0)
        return {};
    const QString keys = keynames::shown(ConfigManager::instance().restorePinsHotkey());
    // With 3 restored and 3 hidden the text says that all are hidden, with 1 hidden it gives the
    // count. If no hotkey is set, both forms point to the button on the pins page.
    if (hidden >= restored) {
        return keys.isEmpty() ? tr("都还隐藏着，在钉图页点「全部显示」显示") : tr("都还隐藏着，按 %1 显示").arg(keys);
    }
    return keys.isEmpty() ? tr("其中 %n 个隐藏着，在钉图页点「全部显示」显示", nullptr, hidden)
                          : tr("其中 %n 个隐藏着，按 %1 显示", nullptr, hidden).arg(keys);
}

QString PinManager::desktopSummary(int pins, int hidden)
{
    if (pins <= 0)
        return tr("桌面上没有钉图");
    // Keeps the parts consistent with the total: 5 hidden of 2 pins is read as 2, so the count of
    // shown pins below cannot go negative.
    hidden = std::clamp(hidden, 0, pins);
    if (hidden == 0)
        return tr("%n 个钉图在桌面上", nullptr, pins);
    const QString keys = keynames::shown(ConfigManager::instance().restorePinsHotkey());
    if (hidden == pins)
        return keys.isEmpty() ? tr("%n 个钉图都隐藏着，在钉图页点「全部显示」显示", nullptr, pins)
                              : tr("%n 个钉图都隐藏着，按 %1 显示", nullptr, pins).arg(keys);
    // For 3 pins with 1 hidden this reads as 2 on the desktop and 1 more hidden. tr() fills in %n,
    // and the later arg() puts the hotkey in place of %1.
    return tr("%n 个钉图在桌面上", nullptr, pins - hidden) + QStringLiteral(" · ")
           + (keys.isEmpty() ? tr("另有 %n 个隐藏着，在钉图页点「全部显示」显示", nullptr, hidden)
                             : tr("另有 %n 个隐藏着，按 %1 显示", nullptr, hidden).arg(keys));
}

} // namespace vorpix
