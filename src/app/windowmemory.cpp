/*
 * Remembers where a window stood for each set of connected screens and puts it back when the
 * screens change or the window leaves the minimised state. Window events lead to capture(), which
 * records the place; screen changes lead to delayed runs of correct(), which restores it. The two
 * work against each other unless kept apart: moves made by the system after a screen change must
 * not be recorded as the user's wish. The settling time, the count of pending corrections and the
 * drag time guard against that. Records live in m_layouts and reach the file through a delayed
 * save.
 */
#include "app/windowmemory.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/outsidetext.h"
#include "platform/windowfunctions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace vorpix::platform {

namespace {

constexpr int kMaxLayouts = 16;
// The file holds a few dozen windows' places; one far larger is not read.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
constexpr qint64 kWindowMs = 1499;     // settling and drag windows
constexpr qint64 kUserMoveMs = 29999;  // after a screen change, only drags count as the user's
// Allowed difference for each coordinate and each side before a window counts as out of place.
constexpr int kTolerance = 4;

// Keeps one axis of a window inside the available range. With a range of 1920 from 0, a window 400
// wide at 1800 moves to 1520. One as large as the range or larger starts at the range's beginning,
// so its left or top edge stays reachable.
int clampAxis(int pos, int size, int availStart, int availSize)
{
    if (size < availSize)
        return std::min(std::max(pos, availStart), availStart + availSize - size);
    return availStart;
}

} // namespace

namespace windowmemory {

// The key under which a place is stored, for instance "1920x1080+2560x1440". Sorting makes it
// independent of the order in which screens are listed. Names and positions are left out, so the
// same sizes find the same record after screens are rearranged or renamed.
QString layoutKey(const QList<Screen> &screens)
{
    QStringList parts;
    for (const Screen &s : screens)
        parts.append(QStringLiteral("%1x%2").arg(s.pixelWidth).arg(s.pixelHeight));
    parts.sort(Qt::CaseSensitive);
    return parts.join(u'+');
}

// Finer than layoutKey(): with names and positions included, moving a screen changes this text
// though the key stays the same. It serves to detect a change, not to look up a record.
QString screenSignature(const QList<Screen> &screens)
{
    QStringList parts;
    for (const Screen &s : screens)
        parts.append(QStringLiteral("%1@%2,%3,%4x%5")
                         .arg(s.name)
                         .arg(s.geometry.left())
                         .arg(s.geometry.top())
                         .arg(s.pixelWidth)
                         .arg(s.pixelHeight));
    parts.sort(Qt::CaseSensitive);
    return parts.join(u'|');
}

} // namespace windowmemory

using windowmemory::Screen;

WindowMemory::WindowMemory(QWidget *window, const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_filePath(filePath)
{
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    // Each accepted record restarts this timer, so a drag with many move events leads to one
    // write, 800 ms after the last.
    m_saveTimer->setInterval(800);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { save(); });
    load();
    // The starting arrangement is the baseline; a screen signal that leaves it unchanged triggers
    // no correction.
    m_lastSignature = windowmemory::screenSignature(currentScreens());
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        onScreensChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { onScreensChanged(); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { onScreensChanged(); });
    if (m_window) {
        m_wasMinimized = m_window->isMinimized();
        m_window->installEventFilter(this);
    }
}

WindowMemory::~WindowMemory()
{
    // An active timer means a record has not been written yet; without this it would be lost on
    // closing.
    if (m_saveTimer->isActive())
        save();
}

// Milliseconds from a replaceable source, else from a monotonic clock that starts with the first
// call, so changing the system time does not disturb the waiting periods.
qint64 WindowMemory::now() const
{
    if (m_now)
        return m_now();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void WindowMemory::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this] { onScreensChanged(); });
}

QList<Screen> WindowMemory::currentScreens() const
{
    if (m_screenSource)
        return m_screenSource();
    QList<Screen> out;
    const auto screens = QGuiApplication::screens();
    for (QScreen *s : screens) {
        const qreal dpr = s->devicePixelRatio();
        // Qt's geometry is in scaled units; multiplying by the ratio gives pixels, e.g. 1536 at
        // 1.25 gives 1920. Rounding keeps fractional ratios from giving a key one pixel off.
        out.append({s->name(), s->geometry(), s->availableGeometry(),
                    int(std::lround(s->geometry().width() * dpr)), int(std::lround(s->geometry().height() * dpr))});
    }
    return out;
}

// Gives -1 when no listed screen fits. capture() then records nothing, while correct() treats the
// window as being on no screen.
int WindowMemory::indexOfWindowScreen(const QList<Screen> &screens) const
{
    if (!m_window)
        return -1;
    // The screen that holds the window's centre, else the one Qt says it is on.
    const QPoint centre = platform::frameOf(m_window).center();
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].geometry.contains(centre))
            return i;
    if (QScreen *s = m_window->screen())
        for (int i = 0; i < screens.size(); ++i)
            if (screens[i].name == s->name())
                return i;
    return -1;
}

int WindowMemory::indexOfPrimary(const QList<Screen> &screens) const
{
    if (screens.isEmpty())
        return -1;
    if (m_screenSource)
        return 0; // an injected list names its primary screen first
    QScreen *primary = QGuiApplication::primaryScreen();
    for (int i = 0; primary && i < screens.size(); ++i)
        if (screens[i].name == primary->name())
            return i;
    return -1;
}

// True up to 1499 ms after a screen change. A negative start means that no change has been seen
// yet.
bool WindowMemory::settling() const
{
    return m_settleStartedMs >= 0 && now() - m_settleStartedMs <= kWindowMs;
}

bool WindowMemory::draggingNow() const
{
    return m_dragSeenMs >= 0 && now() - m_dragSeenMs <= kWindowMs;
}

// Decides whether a place on another screen may replace the record. Without a drag, a move 10 s
// after a screen change does not count as the user's; from 30 s on it does, as it does when no
// change was ever seen.
bool WindowMemory::userMoved() const
{
    return draggingNow() || m_settleStartedMs < 0 || now() - m_settleStartedMs > kUserMoveMs;
}

// A move or resize while a pointer button is held is taken for a drag; the time noted here keeps
// draggingNow() true for a moment after the last such event.
void WindowMemory::noteMoveInput()
{
    if (isPointerButtonDown())
        m_dragSeenMs = now();
}

bool WindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // Has to come before capture(), which during settling accepts only a drag and reads the
        // time noted here.
        noteMoveInput();
        capture();
        break;
    case QEvent::Close:
        capture();
        break;
    case QEvent::WindowStateChange: {
        const bool minimized = m_window->isMinimized();
        // Leaving the minimised state schedules a check instead of recording at once: the place
        // the window comes back to may not be the remembered one. The short delay lets the restore
        // finish first.
        if (m_wasMinimized && !minimized)
            scheduleCorrect(120);
        else
            capture();
        m_wasMinimized = minimized;
        break;
    }
    default:
        break;
    }
    // The event is only observed; returning true would keep it from the window.
    return false;
}

// Counts the run as pending until it fires, which holds off capture() in the meantime. When
// correct() had nothing to move, the present place is recorded instead.
void WindowMemory::scheduleCorrect(int ms)
{
    ++m_pendingCorrections;
    QTimer::singleShot(ms, this, [this] {
        // Lowered before the checks, so that this run does not block its own capture() and a
        // hidden window does not leave the count raised.
        --m_pendingCorrections;
        if (m_window && m_window->isVisible() && !m_window->isMinimized() && !correct())
            capture();
    });
}

void WindowMemory::onScreensChanged()
{
    const QList<Screen> screens = currentScreens();
    // During a moment without screens the old signature is kept, so the return of the same
    // arrangement is not a change.
    if (screens.isEmpty())
        return;
    const QString signature = windowmemory::screenSignature(screens);
    if (signature == m_lastSignature)
        return;
    m_lastSignature = signature;
    m_settleStartedMs = now();
    QStringList names;
    for (const Screen &s : screens)
        names.append(QStringLiteral("%1 %2x%3").arg(s.name).arg(s.pixelWidth).arg(s.pixelHeight));
    qCInfo(vpWinpos).noquote() << QStringLiteral("[winpos] screens changed: ") + names.join(QStringLiteral(", "));
    // The first run comes after the 1499 ms of settling, the second catches a window moved later.
    // At 1700 ms the second is still pending, so capture() refuses there unless the user drags; at
    // 6000 ms it can record.
    scheduleCorrect(1700);
    scheduleCorrect(6000);
}

bool WindowMemory::hasRecord() const
{
    return m_layouts.contains(windowmemory::layoutKey(currentScreens()));
}

// Records the window's present place for the present screens, if the place is worth keeping.
// Hidden, minimised and full-screen windows are passed over, since their geometry is not a place
// to return to.
void WindowMemory::capture()
{
    if (!m_window || !m_window->isVisible() || m_window->isMinimized() || m_window->isFullScreen())
        return;
    // Until the screens have settled and all corrections have run, a move is taken for the
    // system's, except while the user drags.
    if ((m_pendingCorrections > 0 || settling()) && !draggingNow())
        return;
    const QList<Screen> screens = currentScreens();
    const int index = indexOfWindowScreen(screens);
    if (index < 0)
        return;
    const Screen &screen = screens[index];
    const bool maximized = m_window->isMaximized();
    // For a maximised window the size it would return to is kept, with the maximised state stored
    // beside it.
    const QRect rect = maximized ? m_window->normalGeometry() : QRect(m_window->pos(), m_window->size());
    // Passes over sizes below the window's minimum, with one pixel of slack: for a minimum of 800,
    // 799 is accepted and 798 is not.
    if (rect.width() + 1 < m_window->minimumWidth() || rect.height() + 1 < m_window->minimumHeight())
        return;

    Slot slot;
    slot.screen = screen.name;
    slot.pw = screen.pixelWidth;
    slot.ph = screen.pixelHeight;
    // Stored relative to the screen's corner, so the place survives a rearrangement: x 2000 on a
    // screen that starts at 1920 is kept as 80.
    slot.x = rect.x() - screen.geometry.x();
    slot.y = rect.y() - screen.geometry.y();
    slot.w = rect.width();
    slot.h = rect.height();
    slot.max = maximized;

    const QString key = windowmemory::layoutKey(screens);
    bool quiet = false;
    const auto it = m_layouts.constFind(key);
    if (it != m_layouts.cend()) {
        const Slot &old = *it;
        const bool sameScreen = old.screen == slot.screen && old.pw == slot.pw && old.ph == slot.ph;
        // An unchanged place ends here, without a new count or a write.
        if (sameScreen && old.x == slot.x && old.y == slot.y && old.w == slot.w && old.h == slot.h && old.max == slot.max)
            return;
        // Same key but another screen: soon after a change the system may have pushed the window
        // there, so the old record stays unless the move counts as the user's.
        if (!sameScreen && !userMoved())
            return;
        // Only a first record or a change of screen is logged; moves within one screen would fill
        // the log.
        quiet = sameScreen;
    }
    if (!quiet)
        qCInfo(vpWinpos).noquote() << QStringLiteral("[winpos] place remembered: %1 · %2 · (%3,%4) %5x%6")
                                          .arg(key, slot.screen)
                                          .arg(slot.x)
                                          .arg(slot.y)
                                          .arg(slot.w)
                                          .arg(slot.h);
    // m_clock is a counter, not a time: a higher `used` means recorded more recently.
    slot.used = ++m_clock;
    m_layouts.insert(key, slot);
    if (m_layouts.size() > kMaxLayouts) {
        auto oldest = m_layouts.begin();
        // Beyond 16 layouts the one with the lowest count goes, which is the one recorded longest
        // ago.
        for (auto i = m_layouts.begin(); i != m_layouts.end(); ++i)
            if (i->used < oldest->used)
                oldest = i;
        m_layouts.erase(oldest);
    }
    m_saveTimer->start();
}

// Puts the window back and returns true only if it did so; false tells scheduleCorrect() that the
// present place may be recorded. A window being dragged is left to the user.
bool WindowMemory::correct()
{
    if (!m_window || draggingNow() || m_window->isMinimized())
        return false;
    const QList<Screen> screens = currentScreens();
    if (screens.isEmpty())
        return false;
    const QString key = windowmemory::layoutKey(screens);
    const auto record = m_layouts.constFind(key);
    const bool maximized = m_window->isMaximized();
    const QRect current(m_window->pos(), m_window->size());
    const int windowScreen = indexOfWindowScreen(screens);
    const int primary = indexOfPrimary(screens);

    QRect target;
    bool endMaximized = maximized;
    bool placed = false;
    if (record != m_layouts.cend()) {
        int found = -1;
        // An exact match of name and pixel size wins. Only then does size alone decide, which
        // finds the screen again when its name has changed.
        for (int i = 0; i < screens.size() && found < 0; ++i)
            if (screens[i].name == record->screen && screens[i].pixelWidth == record->pw
                && screens[i].pixelHeight == record->ph)
                found = i;
        for (int i = 0; i < screens.size() && found < 0; ++i)
            if (screens[i].pixelWidth == record->pw && screens[i].pixelHeight == record->ph)
                found = i;
        if (found >= 0) {
            const Screen &s = screens[found];
            const int w = std::min(record->w, s.available.width());
            const int h = std::min(record->h, s.available.height());
            const QPoint pos = s.geometry.topLeft() + QPoint(record->x, record->y);
            // On the right screen a maximised window is left as it is, and a normal one within 4
            // units too: with a remembered x of 100, a window at 104 stays and one at 105 is
            // moved.
            if (found == windowScreen
                && (maximized
                    || (std::abs(current.x() - pos.x()) <= kTolerance && std::abs(current.y() - pos.y()) <= kTolerance
                        && std::abs(current.width() - w) <= kTolerance
                        && std::abs(current.height() - h) <= kTolerance)))
                return false;
            target = QRect(clampAxis(pos.x(), w, s.available.x(), s.available.width()),
                           clampAxis(pos.y(), h, s.available.y(), s.available.height()), w, h);
            endMaximized = record->max;
            placed = true;
        }
    }
    // Without a usable record only a window outside the primary screen is moved. One on no screen
    // at all has index -1, so it is brought back as well.
    if (!placed) {
        if (primary < 0 || windowScreen == primary)
            return false;
        const QRect avail = screens[primary].available;
        // right() and bottom() are inclusive in Qt, hence the w - 1 below. A range of 0 to 1919
        // gives the centre 959; a window 801 wide starts at 559 and ends at 1359.
        const int cx = (avail.left() + avail.right()) / 2;
        const int cy = (avail.top() + avail.bottom()) / 2;
        const int w = std::min(current.width(), avail.width());
        const int h = std::min(current.height(), avail.height());
        target = QRect(clampAxis(cx - (w - 1) / 2, w, avail.x(), avail.width()),
                       clampAxis(cy - (h - 1) / 2, h, avail.y(), avail.height()), w, h);
        if (record != m_layouts.cend())
            endMaximized = false;
    }

    // The maximised state is dropped before moving and set again afterwards, so that the window
    // maximises on the target screen and has the target as its normal geometry.
    if (maximized)
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
    m_window->move(target.topLeft());
    m_window->resize(target.size());
    if (endMaximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    qCInfo(vpWinpos).noquote() << QStringLiteral("[winpos] window put back on screen: %1 · (%2,%3) %4x%5")
                                      .arg(record != m_layouts.cend()
                                               ? QStringLiteral("on the remembered screen")
                                               : QStringLiteral("nothing remembered, on the primary screen"))
                                      .arg(target.x())
                                      .arg(target.y())
                                      .arg(target.width())
                                      .arg(target.height());
    return true;
}

void WindowMemory::load()
{
    // The program's own file holds a few dozen windows' places; one far larger is not
    // read (the windows open where they would without it).
    QByteArray bytes;
    if (const outsidetext::Read read = outsidetext::readFile(m_filePath, kMaxFileBytes, &bytes);
        read != outsidetext::Read::Whole) {
        // A missing or unreadable file leaves the memory empty without a warning; only an
        // oversized one is logged.
        if (read == outsidetext::Read::TooLarge)
            qCWarning(vpWinpos).noquote() << "[winpos] NOT read: larger than" << kMaxFileBytes << "bytes ·" << m_filePath;
        return;
    }
    // Text that is not valid JSON gives an empty object, so no layouts are loaded and the counter
    // starts at 0.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    m_clock = root.value(QStringLiteral("clock")).toInteger(0);
    const QJsonObject layouts = root.value(QStringLiteral("layouts")).toObject();
    for (auto it = layouts.begin(); it != layouts.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Slot slot;
        slot.screen = o.value(QStringLiteral("screen")).toString();
        slot.pw = o.value(QStringLiteral("pw")).toInt();
        slot.ph = o.value(QStringLiteral("ph")).toInt();
        slot.x = o.value(QStringLiteral("x")).toInt();
        slot.y = o.value(QStringLiteral("y")).toInt();
        slot.w = o.value(QStringLiteral("w")).toInt();
        slot.h = o.value(QStringLiteral("h")).toInt();
        slot.max = o.value(QStringLiteral("max")).toBool(false);
        slot.used = o.value(QStringLiteral("used")).toInteger(0);
        // Missing numbers read as 0, so an entry without a usable size is dropped here.
        if (slot.w > 0 && slot.h > 0)
            m_layouts.insert(it.key(), slot);
    }
}

void WindowMemory::save() const
{
    QJsonObject layouts;
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it) {
        const Slot &s = *it;
        layouts.insert(it.key(), QJsonObject{{QStringLiteral("screen"), s.screen},
                                             {QStringLiteral("pw"), s.pw},
                                             {QStringLiteral("ph"), s.ph},
                                             {QStringLiteral("x"), s.x},
                                             {QStringLiteral("y"), s.y},
                                             {QStringLiteral("w"), s.w},
                                             {QStringLiteral("h"), s.h},
                                             {QStringLiteral("max"), s.max},
                                             {QStringLiteral("used"), s.used}});
    }
    // The counter is saved with the layouts so that new records still rank above old ones after a
    // restart.
    const QJsonObject root{{QStringLiteral("clock"), m_clock}, {QStringLiteral("layouts"), layouts}};
    // The folder may not exist before the first save.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // A failed write is retried with the next accepted record.
    checkedfile::write(m_filePath, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace vorpix::platform
