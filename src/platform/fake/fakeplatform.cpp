/*
 * Plays the platform for logic tests: objects whose public fields a test fills in and reads back
 * answer the calls for screens, windows, input, hotkeys, the mouse hook, the shell, the wheel and
 * the clipboard. In the window part, state and move requests become changes to windowList that
 * answer() runs at once or queues; topLevelWindows() and properties() apply the queued ones that
 * are due. FakeWindows is the only class here that locks, as its windows may be painted from
 * worker threads. The accessor functions hand out one shared instance of each class.
 */
#include "platform/fake/fakeplatform.h"

#include <QMutexLocker>
#include <QPainter>

#include <algorithm>

namespace vorpix::platform::fake {

// ---- display

QString FakeDisplay::monitorAt(const QPoint &p)
{
    // Where rectangles overlap, the first monitor in the list wins.
    for (const NativeMonitor &m : std::as_const(monitorList)) {
        if (m.rect.contains(p))
            return m.deviceName;
    }
    return {};
}

QImage FakeDisplay::readScreenRect(const QRect &rect)
{
    if (rect.width() < 1 || rect.height() < 1)
        return {};
    reads.append(rect);
    QImage out(rect.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the black of a failed read or of the area beyond the
    // desktop comes from here. A read at (100, 50) puts desktop pixel (100, 50) at (0, 0) of the
    // result.
    out.fill(Qt::black);
    if (!readFails && !desktop.isNull()) {
        QPainter p(&out);
        p.drawImage(QPoint(0, 0), desktop, rect);
    }
    return out;
}

void FakeDisplay::hideWindows(const QList<quint64> &ids)
{
    for (quint64 id : ids) {
        hidden.append(id);
        hideLog.append(QStringLiteral("hide %1").arg(id));
    }
}

void FakeDisplay::restoreWindows(const QList<quint64> &ids)
{
    for (quint64 id : ids) {
        // Drops all entries of the id, so one restore undoes repeated hides.
        hidden.removeAll(id);
        hideLog.append(QStringLiteral("restore %1").arg(id));
    }
}

// ---- duplication

bool FakeDuplication::restart(qint64 *errorCode)
{
    ++restarts;
    // Handles are indexes into this list, so those from before a restart, even a failed one, are
    // void. The pictures in m_screens stay.
    m_handles.clear();
    if (restartError) {
        *errorCode = restartError;
        return false;
    }
    return true;
}

QList<DuplicationBackend::Adapter> FakeDuplication::adapters() const
{
    QList<Adapter> out;
    for (const FakeAdapter &a : adapterList)
        out.append(a.info);
    return out;
}

bool FakeDuplication::openAdapter(int adapter, qint64 *errorCode)
{
    // value() gives a default adapter for a bad index, so such an index fails at the last return,
    // with errorCode untouched.
    const qint64 error = adapterList.value(adapter).openError;
    if (error) {
        *errorCode = error;
        return false;
    }
    return adapter >= 0 && adapter < adapterList.size();
}

QList<DuplicationBackend::Output> FakeDuplication::outputs(int adapter) const
{
    return adapterList.value(adapter).outputs;
}

int FakeDuplication::duplicate(int adapter, int output, qint64 *errorCode)
{
    const FakeAdapter a = adapterList.value(adapter);
    if (output < 0 || output >= a.outputs.size()) {
        *errorCode = 0x887A0002; // not found
        return -1;
    }
    const QString name = a.outputs.at(output).deviceName;
    if (a.failingOutputs.contains(name)) {
        *errorCode = 0x887A0004; // unsupported
        return -1;
    }
    // The index is the handle: the first duplication after a restart gets 0, the next 1. Two
    // handles for one output share its Screen, so a frame taken through one is no longer new for
    // the other.
    m_handles.append(name);
    // A fresh duplication delivers the current picture at once.
    m_screens[name].changed = true;
    return int(m_handles.size()) - 1;
}

// Does not wait: waitMs is only recorded, and a WaitTimeout comes back at once. The order of the
// checks ranks the scripted outcomes: acquireError, then lost access, then the picture.
AcquiredFrame FakeDuplication::acquireNextFrame(int handle, int waitMs)
{
    AcquiredFrame r;
    const QString name = m_handles.value(handle);
    calls.append({name, waitMs});
    if (acquireError) {
        r.error = acquireError;
        return r;
    }
    if (accessLost.contains(name)) {
        r.status = FrameStatus::AccessLost;
        return r;
    }
    Screen &s = m_screens[name];
    // An output duplicated before its first showFrame() is marked changed but has no picture yet,
    // so it answers like an unchanged one.
    if (!s.changed || s.image.isNull()) {
        r.status = atOnce ? FrameStatus::Unchanged : FrameStatus::WaitTimeout;
        return r;
    }
    s.changed = false;
    r.status = FrameStatus::Frame;
    r.image = s.image;
    return r;
}

AcquiredFrame FakeDuplication::readCurrentFrame(int handle)
{
    AcquiredFrame r;
    if (!atOnce)
        return r;
    ++currentReads;
    const QString name = m_handles.value(handle);
    if (acquireError) {
        r.error = acquireError;
        return r;
    }
    if (accessLost.contains(name)) {
        r.status = FrameStatus::AccessLost;
        return r;
    }
    Screen &s = m_screens[name];
    if (s.image.isNull())
        return r;
    // The read uses up the change, so acquireNextFrame() reports Unchanged until something marks
    // the screen changed again.
    s.changed = false;
    r.status = FrameStatus::Frame;
    r.image = s.image;
    return r;
}

void FakeDuplication::showFrame(const QString &deviceName, const QImage &image)
{
    Screen &s = m_screens[deviceName];
    // Only the latest picture is kept: after two calls without a request between them, the second
    // one is delivered.
    s.image = image.convertToFormat(QImage::Format_RGB32);
    s.changed = true;
}

// ---- windows

void FakeWindows::answer(std::function<void(QList<WindowProps> &)> change, int laterMs)
{
    // The delays add up: answerDelayMs 50 and laterMs 20 make 70. A change must look its window up
    // by id in the list it is given, because the window may have moved or gone by the time it
    // runs.
    const int delay = answerDelayMs + laterMs;
    if (delay <= 0)
        change(windowList);
    else
        pendingAnswers.append({QDeadlineTimer(delay), std::move(change)});
}

void FakeWindows::applyDueAnswers()
{
    // Due answers run in the order they were queued, not by due time. After a takeAt() the next
    // answer sits at index i, so i stays.
    for (qsizetype i = 0; i < pendingAnswers.size();) {
        if (pendingAnswers.at(i).due.hasExpired())
            pendingAnswers.takeAt(i).apply(windowList);
        else
            ++i;
    }
}

QList<quint64> FakeWindows::topLevelWindows()
{
    QMutexLocker lock(&mutex);
    applyDueAnswers();
    QList<quint64> out;
    for (const WindowProps &w : std::as_const(windowList))
        out.append(w.id);
    return out;
}

bool FakeWindows::isWindow(quint64 id)
{
    // properties() locks the mutex, so the caller must not hold it.
    return properties(id).has_value();
}

std::optional<WindowProps> FakeWindows::properties(quint64 id)
{
    QMutexLocker lock(&mutex);
    applyDueAnswers();
    for (const WindowProps &w : std::as_const(windowList)) {
        if (w.id == id && id != 0)
            return w;
    }
    return std::nullopt;
}

quint64 FakeWindows::focusWindow()
{
    return focus ? focus() : active;
}

bool FakeWindows::requestState(quint64 id, StateRequest request)
{
    QMutexLocker lock(&mutex);
    stateRequests.append({id, request});
    const auto current = std::find_if(windowList.cbegin(), windowList.cend(), [id](const WindowProps &w) { return w.id == id; });
    if (current == windowList.cend())
        return false;
    // State and frame are read before any change runs: without a delay, the first answer() below
    // already alters the list.
    const bool wasMinimized = current->minimized;
    const QRect own = current->frameRect;
    answer([id, request](QList<WindowProps> &list) {
        for (WindowProps &w : list) {
            if (w.id != id)
                continue;
            switch (request) {
            case StateRequest::Minimize:
                w.minimized = true;
                break;
            case StateRequest::Maximize:
                w.minimized = false;
                w.maximized = true;
                w.mapped = true;
                break;
            case StateRequest::Restore:
                w.minimized = w.maximized = false;
                w.mapped = true;
                break;
            case StateRequest::TopmostOn:
            case StateRequest::TopmostOff:
                w.above = request == StateRequest::TopmostOn;
                break;
            // A close is only recorded; the window stays until removeWindow().
            case StateRequest::Close:
                break;
            }
        }
    });
    // A minimised window is hidden, after the animation when there is one; a restore
    // out of the minimised state starts where the animation ended.
    const bool animated = iconifiedFrame.isValid() && iconifyMs > 0;
    if (request == StateRequest::Minimize || (request == StateRequest::Restore && wasMinimized)) {
        const bool minimizing = request == StateRequest::Minimize;
        const auto place = [id](QRect frame, bool hide) {
            return [id, frame, hide](QList<WindowProps> &list) {
                for (WindowProps &w : list) {
                    if (w.id == id) {
                        w.frameRect = frame;
                        if (hide)
                            w.mapped = false;
                    }
                }
            };
        };
        const QRect from = minimizing ? own : iconifiedFrame, to = minimizing ? iconifiedFrame : own;
        if (animated) {
            if (!minimizing)
                answer(place(from, false));
            constexpr int kSteps = 5;
            for (int step = 1; step <= kSteps; ++step) {
                // Multiplies before dividing, so the last step lands exactly on the target: from
                // 100 to 600 the steps give 200, 300, 400, 500 and 600. With iconifyMs 60 they
                // fall at 10, 20, 30, 40 and 50 ms, which leaves 60 for the final change.
                const auto mix = [&](int a, int b) { return a + (b - a) * step / kSteps; };
                answer(place(QRect(QPoint(mix(from.left(), to.left()), mix(from.top(), to.top())),
                                   QSize(mix(from.width(), to.width()), mix(from.height(), to.height()))),
                             false),
                       iconifyMs * step / (kSteps + 1));
            }
            // At the end the frame has its own place again, hidden or shown.
            answer(place(own, minimizing), iconifyMs);
        } else if (minimizing) {
            answer(place(own, true));
        }
    }
    // The frame follows the flag: its size, then (placeLagMs later) its place.
    const auto giveFrame = [this, id](bool maximized, QRect frame) {
        const auto step = [id, maximized](QRect to) {
            return [id, maximized, to](QList<WindowProps> &list) {
                for (WindowProps &w : list) {
                    // A late frame counts only while the flag is still the one it was meant for:
                    // if a restore clears the flag before the maximised frame arrives, that frame
                    // is dropped.
                    if (w.id == id && w.maximized == maximized)
                        w.frameRect = to;
                }
            };
        };
        // Dereferenced without a check, so giveFrame may be called only once the window is known
        // to be in the list.
        const QRect now = std::find_if(windowList.cbegin(), windowList.cend(), [id](const WindowProps &w) {
                              return w.id == id;
                          })->frameRect;
        // With frameLagMs 30 and placeLagMs 20, the new size shows at the old corner after 30 ms
        // and the new place after 50, on top of answerDelayMs.
        if (placeLagMs > 0)
            answer(step(QRect(now.topLeft(), frame.size())), frameLagMs);
        answer(step(frame), frameLagMs + placeLagMs);
    };
    const auto found = std::find_if(windowList.cbegin(), windowList.cend(), [id](const WindowProps &w) { return w.id == id; });
    if (found != windowList.cend() && maximizedFrame.isValid() && request == StateRequest::Maximize
        && found->frameRect != maximizedFrame) {
        // Kept for the restore. The condition that the frames differ stops a Maximize of an
        // already maximised window from saving the maximised frame as its normal one.
        normalFrames.insert(id, found->frameRect);
        giveFrame(true, maximizedFrame);
    } else if (found != windowList.cend() && request == StateRequest::Restore && normalFrames.contains(id)) {
        // take() forgets the saved frame, so a second Restore finds none to give back.
        giveFrame(false, normalFrames.take(id));
    }
    return true;
}

bool FakeWindows::requestMoveResize(quint64 id, const QRect &frame, QRect *expected)
{
    QMutexLocker lock(&mutex);
    // Recorded, with expected filled in, even when the window is unknown and the call fails.
    moves.append({id, frame});
    if (expected)
        *expected = frame;
    if (std::none_of(windowList.cbegin(), windowList.cend(), [id](const WindowProps &w) { return w.id == id; }))
        return false;
    answer([id, frame](QList<WindowProps> &list) {
        for (WindowProps &w : list) {
            if (w.id == id)
                w.frameRect = frame;
        }
    });
    return true;
}

void FakeWindows::requestActivate(quint64 id)
{
    QMutexLocker lock(&mutex);
    activations.append(id);
    if (!activationWorks)
        return;
    // Takes effect at once, without answer() and its delay. Moving to the front of the list makes
    // the window topmost; an unknown id leaves active as it was.
    for (qsizetype i = 0; i < windowList.size(); ++i) {
        if (windowList.at(i).id == id) {
            WindowProps w = windowList.takeAt(i);
            w.minimized = false;
            w.mapped = true;
            windowList.prepend(w);
            active = id;
            return;
        }
    }
}

quint64 FakeWindows::windowAt(const QPoint &p)
{
    QMutexLocker lock(&mutex);
    for (const WindowProps &w : std::as_const(windowList)) {
        if (w.mapped && w.frameRect.contains(p))
            return w.id;
    }
    return 0;
}

QImage FakeWindows::paintWindow(quint64 id)
{
    std::function<QImage(quint64)> p;
    {
        QMutexLocker lock(&mutex);
        // Copied under the mutex but called without it: the painter may block, or call methods
        // here that lock the mutex themselves.
        p = painter;
    }
    return p ? p(id) : QImage();
}

void FakeWindows::clear()
{
    QMutexLocker lock(&mutex);
    windowList.clear();
    active = 0;
    focus = nullptr;
    hung.clear();
    painter = nullptr;
    activationWorks = true;
    activations.clear();
    answerDelayMs = 0;
    maximizedFrame = QRect();
    frameLagMs = 0;
    placeLagMs = 0;
    iconifiedFrame = QRect();
    iconifyMs = 0;
    // Changes still waiting would otherwise hit a window added later with the same id.
    pendingAnswers.clear();
    normalFrames.clear();
}

void FakeWindows::addWindow(const WindowProps &props)
{
    QMutexLocker lock(&mutex);
    windowList.prepend(props);
}

void FakeWindows::removeWindow(quint64 id)
{
    QMutexLocker lock(&mutex);
    windowList.removeIf([id](const WindowProps &w) { return w.id == id; });
}

// ---- input

int FakeInput::send(const QList<InputEvent> &events)
{
    callSizes.append(int(events.size()));
    int n = 0;
    const bool modifierHeld = std::any_of(held.cbegin(), held.cend(), &isModifierName);
    for (const InputEvent &e : events) {
        const bool press = e.down && e.type != InputEvent::Type::MouseMove;
        // The first refused event ends the call, and the count says how many went through. With
        // Ctrl held, the events move, press, release inject the move and return 1; the release is
        // not reached, though a release on its own would pass.
        if (!accepting || (accept && !accept(e)) || (modifierHeld && (press || e.type == InputEvent::Type::Wheel)))
            break;
        injected.append(e);
        ++n;
    }
    return n;
}

// ---- hotkeys

int FakeHotkeys::grab(int id, int virtualKey, quint32 modifiers, bool isImmediate)
{
    if (!available)
        return 1;
    const Combo combo{virtualKey, modifiers};
    if (heldElsewhere.contains(combo)) {
        ++refusals;
        return 10; // the X server's BadAccess
    }
    // An id grabbed again takes the new combination, and its immediate mark is set or cleared to
    // match.
    grabs.insert(id, combo);
    if (isImmediate)
        immediate.insert(id);
    else
        immediate.remove(id);
    return 0;
}

void FakeHotkeys::ungrab(int id)
{
    grabs.remove(id);
    immediate.remove(id);
}

bool FakeHotkeys::pressImmediate(int id)
{
    if (!immediate.contains(id) || !sink)
        return false;
    sink(id);
    return true;
}

bool FakeHotkeys::matchNativeEvent(const QByteArray &eventType, void *message, int *id)
{
    // An event of another type is declined and leaves id alone; one of this type counts as handled
    // even if its combination is not grabbed, with id -1.
    if (eventType != "vorpix_fake_hotkey" || !message)
        return false;
    const int pressed = *static_cast<int *>(message);
    *id = grabs.contains(pressed) ? pressed : -1;
    return true;
}

// ---- mouse hook

bool FakeMouseHook::install(Sink s, qint64 *errorCode)
{
    if (!available || installError) {
        *errorCode = available ? installError : 1;
        return false;
    }
    installed = true;
    sink = std::move(s);
    return true;
}

void FakeMouseHook::uninstall()
{
    installed = false;
    gestureCapture = false;
    grabbing = false;
    sink = nullptr;
}

void FakeMouseHook::setGestureCapture(bool on, GestureModifier)
{
    // Turning the capture off ends a running grab, so the releases that follow are no longer
    // withheld.
    gestureCapture = on;
    if (!on)
        grabbing = false;
}

bool FakeMouseHook::deliver(const Event &event)
{
    bool withheld = false;
    if (event.kind == Event::Kind::Press) {
        // A grab starts only when no button is down yet: with one already held, a press with the
        // modifier still reaches the applications.
        if (installed && gestureCapture && modifierDown && held == Qt::NoButton)
            grabbing = true;
        held |= event.button;
        withheld = grabbing;
    } else if (event.kind == Event::Kind::Release) {
        held &= ~event.button;
        // Read before the grab ends, so the release of the last button is withheld too: in a grab
        // of left down, right down, right up, left up, all four are, and grabbing falls with the
        // last.
        withheld = grabbing;
        if (held == Qt::NoButton)
            grabbing = false;
    }
    // The hook hears what it withholds, and every wheel turn.
    if (installed && sink && (withheld || event.kind == Event::Kind::Wheel))
        sink(event);
    return withheld;
}

// ---- instances

FakeDisplay &display()
{
    // Allocated on first use and not deleted, like the other instances here, so it stays usable
    // while static objects are destroyed at exit.
    static auto *d = new FakeDisplay;
    return *d;
}
FakeDuplication &duplication()
{
    static auto *d = new FakeDuplication;
    return *d;
}
FakeWindows &windows()
{
    // Never destroyed: workers that outlive their callers may still paint.
    static auto *w = new FakeWindows;
    return *w;
}
FakeInput &input()
{
    static auto *i = new FakeInput;
    return *i;
}
FakeHotkeys &hotkeys()
{
    static auto *h = new FakeHotkeys;
    return *h;
}
FakeMouseHook &mouseHook()
{
    static auto *m = new FakeMouseHook;
    return *m;
}

void FakeShell::showFileSelected(const QString &absolutePath, std::function<void(bool shown)> done)
{
    if (fileManagerAvailable)
        shown.append(absolutePath);
    // Runs before the function returns; done must not be empty.
    done(fileManagerAvailable);
}

bool FakeShell::openWithDefaultHandler(const QString &absolutePath)
{
    if (!handlerAvailable)
        return false;
    opened.append(absolutePath);
    return true;
}

void FakeShell::openWithOpener(const QUrl &url, std::function<void(bool opened)> done)
{
    // Local files depend on handlerAvailable and land in opened; browserAvailable decides only for
    // the other addresses.
    if (url.isLocalFile()) {
        done(openWithDefaultHandler(url.toLocalFile()));
        return;
    }
    if (browserAvailable)
        webAddresses.append(url);
    done(browserAvailable);
}

FakeShell &shell()
{
    static auto *s = new FakeShell;
    return *s;
}

bool FakeWheelPoster::postWheel(quint64 topLevel, const QPoint &nativePoint, int notches)
{
    const Post post{topLevel, nativePoint, notches};
    // A deliver function overrides accepting both ways; a refused post is not recorded.
    if (deliver ? !deliver(post) : !accepting)
        return false;
    posts.append(post);
    return true;
}

FakeWheelPoster &wheelPoster()
{
    static auto *p = new FakeWheelPoster;
    return *p;
}

ClipboardContent FakeClipboard::read(const ClipboardLimits &limits)
{
    ++reads;
    lastLimits = limits;
    // The limits are recorded but not applied: the content comes back whole, or
    // default-constructed while othersContent is unset.
    return othersContent.value_or(ClipboardContent());
}

FakeClipboard &clipboard()
{
    static auto *c = new FakeClipboard;
    return *c;
}

} // namespace vorpix::platform::fake
