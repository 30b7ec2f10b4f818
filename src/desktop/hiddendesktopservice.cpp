#include "desktop/hiddendesktopservice.h"

#include "base/logger.h"
#include "base/usernotice.h"
#include "capture/grab/boundedcall.h"
#include "config/configmanager.h"
#include "mcp/mcplock.h"
#include "mcp/mcptooldispatcher.h"
#include "platform/linux/accessibility_atspi.h"
#include "platform/session.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace vorpix {

namespace {

// The failures are the user's texts (the isolated-desktop page shows them); the
// background tools hand them to AI clients in the catalogue's English.
const char *const kDeskContext = "vorpix::HiddenDesktopService";
const char *const kNotStarted = QT_TRANSLATE_NOOP("vorpix::HiddenDesktopService", "后台模式未启动(先调 background_start)");
const char *const kNotStartedAsync = QT_TRANSLATE_NOOP("vorpix::HiddenDesktopService", "后台模式未启动(先调 start)");
const char *const kFromWorker = QT_TRANSLATE_NOOP("vorpix::HiddenDesktopService", "内部错误:不能从 worker 线程自身同步调用");
const char *const kNotOnDesk = QT_TRANSLATE_NOOP("vorpix::HiddenDesktopService",
                                                 "该窗口不在后台桌面上 —— background_* 只能操作 background_launch 启动的应用。"
                                                 "要操作用户当前打开的窗口请用前台工具(screenshot_window / click / type_text)。");

QString deskText(const char *source)
{
    return QCoreApplication::translate(kDeskContext, source);
}

QString timedOutText(int ms)
{
    return QCoreApplication::translate("vorpix::HiddenDesktopService",
                                       "后台桌面 %n 秒内没有做完这一步(程序可能没有响应)。这一步可能已经生效 —— "
                                       "重复之前先回读确认(截图或读控件状态)。",
                                       nullptr, std::max(1, (ms + 500) / 1000));
}

// The desktop's windows that belong to programs started there (on the worker).
QList<vdesk::DeskWindow> windowsStartedHere()
{
    const vdesk::DeskHandle d = vdesk::currentDesk();
    QList<vdesk::DeskWindow> out;
    for (const vdesk::DeskWindow &w : vdesk::topLevelWindows(d)) {
        if (vdesk::isStartedThere(d, w.pid))
            out.append(w);
    }
    return out;
}

// The same with the handles callers see.
QList<vdesk::DeskWindow> taggedWindowsStartedHere()
{
    QList<vdesk::DeskWindow> out = windowsStartedHere();
    for (vdesk::DeskWindow &w : out)
        w.hwnd = HiddenDesktopService::taggedHandle(w.hwnd);
    return out;
}

QString stillBusyText()
{
    return QCoreApplication::translate("vorpix::HiddenDesktopService",
                                       "后台桌面还在等上一步做完(程序可能没有响应),这一步没有执行;稍后再试。");
}

} // namespace

DesktopWorkerThread::DesktopWorkerThread(vdesk::DeskHandle desk, QObject *parent)
    : QThread(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("HiddenDesktopWorker"));
}

void DesktopWorkerThread::run()
{
    // The controls of the desktop's programs are on its own accessibility bus, when it
    // has a session bus of its own.
    std::unique_ptr<platform::AccessibilityBackend> accessibility;
    if (const QString bus = vdesk::sessionBusAddress(m_desk); !bus.isEmpty())
        accessibility = platform::atspi::createBackend(bus);
    if (vdesk::bindCurrentThread(m_desk, &m_previous, &m_bindError)) {
        qCInfo(vpService).noquote() << "HiddenDesktop · worker attached to the hidden desktop";
        // The element functions of this thread see the hidden desktop's windows.
        a11y::DesktopView view;
        platform::WindowBackend *windows = vdesk::currentDeskWindows();
        view.window = [windows](quint64 hwnd) { return windows->properties(hwnd); };
        view.windowAt = [windows](const QPoint &pt) { return windows->windowAt(pt); };
        view.foreground = [windows] { return windows->activeWindow(); };
        view.responsive = [windows](quint64 hwnd, int ms) { return windows->isWindow(hwnd) && !windows->isHung(hwnd, ms); };
        view.accessibility = accessibility.get();
        a11y::setThreadDesktopView(view);
    } else {
        qCWarning(vpService).noquote() << "HiddenDesktop · the worker could not attach to the hidden desktop ·"
                                       << ('"' + m_bindError + '"');
    }
    exec();
    a11y::releaseThreadState();
    a11y::setThreadDesktopView({});
    vdesk::restoreCurrentThread(m_previous);
}

HiddenDesktopService::HiddenDesktopService()
    : m_stuck(std::make_shared<boundedcall::StuckKeys>())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HiddenDesktopService::stop);
    // A server that ends by itself (killed for memory, crashed) is noticed within a
    // second even while nothing asks for the desktop.
    m_serverWatch = new QTimer(this);
    m_serverWatch->setInterval(1000);
    connect(m_serverWatch, &QTimer::timeout, this, &HiddenDesktopService::checkServer);
}

bool HiddenDesktopService::checkServer()
{
    if (!running || !desk)
        return running;
    vdesk::ServerEnd end;
    if (vdesk::serverRunning(desk, &end))
        return true;
    qCWarning(vpService).noquote() << "HiddenDesktop · server lost · signal" << end.signal << "· exit code" << end.exitCode;
    stop();
    m_lost = true;
    m_lostEnd = end;
    usernotice::post(QStringLiteral("hidden-desktop-lost"), tr("Vorpix · 隔离桌面已停止"),
                     tr("隔离桌面的显示服务器意外结束了（%1），里面的程序已一并结束。").arg(lostCause()));
    Q_EMIT serverLost(lostCause());
    return false;
}

QString HiddenDesktopService::lostCause() const
{
    if (!m_lost)
        return {};
    if (m_lostEnd.signal == SIGKILL)
        return tr("被强行结束，多半是内存不够");
    if (m_lostEnd.signal)
        return tr("被信号 %1 结束").arg(m_lostEnd.signal);
    return tr("以退出码 %1 结束").arg(m_lostEnd.exitCode);
}

QString HiddenDesktopService::lostReason() const
{
    if (m_killed)
        return tr("用户按了急停键，后台模式已停止，在里面启动的程序已一并结束。不要自己重新开始，先问用户要不要继续。");
    if (!m_lost)
        return {};
    return tr("后台桌面的显示服务器(Xvfb)意外结束了(%1),后台模式已停止,在里面启动的程序也一并结束。"
              "要继续就先调 background_start 重新开一块后台桌面。")
        .arg(lostCause());
}

HiddenDesktopService::~HiddenDesktopService()
{
    stop();
}

bool HiddenDesktopService::isSupported() const
{
    return vdesk::isSupported();
}

bool HiddenDesktopService::start(QString *err)
{
    return startFor(false, err);
}

bool HiddenDesktopService::startFor(bool ai, QString *err)
{
    if (running)
        return true;
    if (!vdesk::isSupported()) {
        if (err)
            *err = tr("后台模式需要 Xvfb,这台电脑上找不到它");
        return false;
    }
    m_lost = false;
    m_killed = false;
    m_deskName = QStringLiteral("VorpixBg_%1").arg(QDateTime::currentMSecsSinceEpoch());
    QString createError;
    // Its programs get no way to the user's display, buses or credentials unless the user
    // asked them to share the user's session.
    const bool shareUserSession = McpToolDispatcher::readConfigBool("background/shareUserSession", false);
    desk = vdesk::create(m_deskName, &createError, shareUserSession);
    if (!desk) {
        if (err)
            *err = tr("创建隐藏桌面失败: %1").arg(createError);
        return false;
    }
    // A call left stuck by an earlier desktop does not block this one.
    m_stuck = std::make_shared<boundedcall::StuckKeys>();
    worker = new DesktopWorkerThread(desk);
    context = new QObject;
    context->moveToThread(worker);
    worker->start(QThread::InheritPriority);
    running = true;
    // Known before anyone hears of the start: what the tray and the page say of it.
    m_forAi = ai;
    m_startedAt = QDateTime::currentDateTime();
    if (m_serverWatch)
        m_serverWatch->start();
    Q_EMIT runningChanged(true);
    qCInfo(vpService).noquote() << "HiddenDesktop · started on display" << vdesk::displayName(desk) << "· by"
                                << (ai ? "an AI client" : "the user");
    return true;
}

bool HiddenDesktopService::startForAi(QString *err)
{
    return startFor(true, err);
}

bool HiddenDesktopService::stopForKillSwitch()
{
    if (!running || !m_forAi)
        return false;
    qCInfo(vpService).noquote() << "HiddenDesktop · the kill switch ends the desktop an AI client started";
    stop();
    m_killed = true;
    return true;
}

void HiddenDesktopService::stop()
{
    if (!running)
        return;
    running = false;
    m_lost = false;
    m_killed = false;
    m_forAi = false;
    m_startedAt = QDateTime();
    if (m_serverWatch)
        m_serverWatch->stop();
    for (const quint64 pid : std::as_const(launched))
        vdesk::terminateProcessTree(pid);
    launched.clear();
    bool ended = true;
    if (worker && worker->isRunning()) {
        worker->quit();
        ended = worker->wait(3000);
        if (!ended)
            qCWarning(vpService).noquote() << "HiddenDesktop · the worker thread did not end within 3 s";
    }
    if (ended) {
        delete context;
        delete worker;
    } else {
        // It ends once the desktop's server is gone below; it then disposes of itself.
        context->deleteLater();
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    }
    context = nullptr;
    worker = nullptr;
    if (desk) {
        vdesk::destroy(desk);
        desk = nullptr;
    }
    Q_EMIT runningChanged(false);
    qCInfo(vpService).noquote() << "HiddenDesktop · stopped";
}

void HiddenDesktopService::postToWorker(std::function<void()> job)
{
    if (!context || !worker || !worker->isRunning())
        return;
    QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
}

bool HiddenDesktopService::isOnThisDesk(quint64 hwnd) const
{
    if (!hwnd)
        return false;
    for (const vdesk::DeskWindow &w : windowsStartedHere()) {
        if (vdesk::isDescendantOf(hwnd, w.hwnd))
            return true;
    }
    return false;
}

QString HiddenDesktopService::lockRefusal(const QString &tool)
{
    if (!platform::isSessionLocked())
        return {};
    mcplock::Input input;
    input.locked = true;
    input.allowWhileLocked = ConfigManager::instance().mcpAllowWhileLocked();
    input.tool = tool;
    input.origin = mcplock::currentOrigin();
    const mcplock::Decision decision = mcplock::decide(input);
    if (decision == mcplock::Decision::AllowedWhileLocked || decision == mcplock::Decision::Unlocked)
        return {};
    QString reason;
    mcplock::usableWhileLocked(tool, {}, &reason);
    return mcplock::rejectionText(decision, tool, reason);
}

template <class R>
R HiddenDesktopService::runSync(R failure, QString *err, std::function<R(QString *)> job, bool listing)
{
    auto fail = [&](const QString &why) {
        if (err && !listing && !why.isEmpty())
            *err = why;
        return failure;
    };
    if (QThread::currentThread() != worker)
        checkServer();
    if (!running || !context || !worker || !worker->isRunning())
        return fail(!lostReason().isEmpty() ? lostReason() : deskText(kNotStarted));
    if (QThread::currentThread() == worker)
        return fail(deskText(kFromWorker));

    // The job runs on the worker; the caller waits for it through the bounded-call
    // helper, keyed by the worker, so one job that hangs costs one waiting thread and
    // later calls are refused at once instead of each waiting out its time.
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        bool started = false, done = false, cancelled = false;
        R value{};
        QString error;
    };
    struct Done {
        std::shared_ptr<Shared> shared;
        ~Done()
        {
            {
                std::lock_guard lock(shared->mutex);
                shared->done = true;
            }
            shared->cv.notify_all();
        }
    };
    auto shared = std::make_shared<Shared>();
    std::shared_ptr<Done> done(new Done{shared});
    QMetaObject::invokeMethod(
        context,
        [shared, done, job = std::move(job)]() {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->cancelled)
                    return;
                shared->started = true;
            }
            QString error;
            R value = job(&error);
            std::lock_guard lock(shared->mutex);
            shared->value = std::move(value);
            shared->error = error;
        },
        Qt::QueuedConnection);
    done.reset(); // from here only the queued job keeps it: it signals when run or dropped

    bool finished = false;
    const boundedcall::Outcome outcome = boundedcall::runBounded<bool>(
        m_stuck, 0, syncTimeoutMs,
        [shared] {
            std::unique_lock lock(shared->mutex);
            shared->cv.wait(lock, [&] { return shared->done; });
            return true;
        },
        &finished);
    std::unique_lock lock(shared->mutex);
    if (outcome != boundedcall::Outcome::Done) {
        const bool started = shared->started;
        shared->cancelled = true;
        lock.unlock();
        qCWarning(vpService).noquote() << "HiddenDesktop · blocking call"
                                       << (outcome == boundedcall::Outcome::TimedOut ? "timed out" : "refused: worker busy")
                                       << "· started =" << started;
        return fail(started ? timedOutText(syncTimeoutMs) : stillBusyText());
    }
    if (!shared->started)
        return fail(deskText(kNotStarted)); // dropped: the worker ended meanwhile
    if (err && !shared->error.isEmpty())
        *err = shared->error;
    return shared->value;
}

quint64 HiddenDesktopService::launchAppSync(const QString &exe, const QStringList &args, QString *err)
{
    const QString refusal = running ? lockRefusal(QStringLiteral("background_launch")) : QString();
    if (!refusal.isEmpty()) {
        if (err)
            *err = refusal;
        return 0;
    }
    const QString name = m_deskName;
    const quint64 pid = runSync<quint64>(0, err, [name, exe, args](QString *e) {
        return vdesk::launchIn(name, exe, args, e);
    });
    if (pid)
        launched.append(pid);
    return pid;
}

QList<vdesk::DeskWindow> HiddenDesktopService::listWindowsSync()
{
    return runSync<QList<vdesk::DeskWindow>>(
        {}, nullptr,
        [](QString *) { return taggedWindowsStartedHere(); },
        true);
}

template <class R>
R HiddenDesktopService::onOwnWindow(const char *tool, std::optional<quint64> hwnd, R failure, QString *err,
                                    std::function<R(QString *)> act)
{
    if (running && tool) {
        if (const QString refusal = lockRefusal(QLatin1String(tool)); !refusal.isEmpty()) {
            if (err)
                *err = refusal;
            return failure;
        }
    }
    return runSync<R>(failure, err, [this, hwnd, failure, act = std::move(act)](QString *e) {
        // Element ids all come from the worker's own listings, of windows checked then;
        // the window may have changed hands since.
        if (!isOnThisDesk(hwnd ? untaggedHandle(*hwnd) : a11y::cachedRootWindow())) {
            *e = deskText(kNotOnDesk);
            return failure;
        }
        return act(e);
    });
}

QImage HiddenDesktopService::captureWindowSync(quint64 hwnd, QString *err)
{
    const quint64 w = untaggedHandle(hwnd);
    return onOwnWindow<QImage>(nullptr, hwnd, {}, err, [w](QString *e) { return vdesk::captureWindow(w, e); });
}

bool HiddenDesktopService::clickPointSync(quint64 hwnd, int x, int y, int button, bool doubleClick, QString *err)
{
    const quint64 w = untaggedHandle(hwnd);
    return onOwnWindow<bool>("background_click", hwnd, false, err, [=](QString *e) {
        return vdesk::postClick(w, x, y, button, doubleClick, e);
    });
}

bool HiddenDesktopService::scrollPointSync(quint64 hwnd, int x, int y, int steps, bool horizontal, QString *err)
{
    const quint64 w = untaggedHandle(hwnd);
    return onOwnWindow<bool>("background_scroll", hwnd, false, err, [=](QString *e) {
        return vdesk::postScroll(w, x, y, steps, horizontal, e);
    });
}

bool HiddenDesktopService::typeTextSync(quint64 hwnd, const QString &text, QString *err)
{
    const quint64 w = untaggedHandle(hwnd);
    return onOwnWindow<bool>("background_type", hwnd, false, err,
                             [=](QString *e) { return vdesk::postText(w, text, e); });
}

bool HiddenDesktopService::pressKeySync(quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat,
                                        QString *err)
{
    const quint64 w = untaggedHandle(hwnd);
    return onOwnWindow<bool>("background_press_key", hwnd, false, err, [=](QString *e) {
        return vdesk::postKey(w, key, ctrl, shift, alt, repeat, e);
    });
}

QList<a11y::UiElement> HiddenDesktopService::listElementsSync(quint64 hwnd, int limit, QString *err)
{
    const quint64 w = untaggedHandle(hwnd);
    return onOwnWindow<QList<a11y::UiElement>>(nullptr, hwnd, {}, err, [=](QString *e) {
        return a11y::listClickableElements(w, limit, e);
    });
}

bool HiddenDesktopService::invokeElementSync(const QString &id, QString *method, QString *err)
{
    struct Invoked {
        bool ok = false;
        QString method;
    };
    const Invoked result = onOwnWindow<Invoked>("background_click", std::nullopt, {}, err, [id](QString *e) {
        Invoked out;
        bool timedOut = false;
        out.ok = a11y::invokeElementById(id, &out.method, e, &timedOut);
        return out;
    });
    if (method)
        *method = result.method;
    return result.ok;
}

bool HiddenDesktopService::setElementValueSync(const QString &id, const QString &value, QString *err)
{
    return onOwnWindow<bool>("background_type", std::nullopt, false, err, [=](QString *e) {
        bool timedOut = false;
        return a11y::setElementValueById(id, value, e, &timedOut);
    });
}

void HiddenDesktopService::launchApp(const QString &exe, const QStringList &args,
                                     std::function<void(quint64, const QString &)> callback)
{
    if (!running || !context || !worker || !worker->isRunning()) {
        callback(0, deskText(kNotStartedAsync));
        return;
    }
    if (const QString refusal = lockRefusal(QStringLiteral("background_launch")); !refusal.isEmpty()) {
        callback(0, refusal);
        return;
    }
    const QString name = m_deskName;
    postToWorker([this, name, exe, args, callback = std::move(callback)] {
        QString error;
        const quint64 pid = vdesk::launchIn(name, exe, args, &error);
        QMetaObject::invokeMethod(
            this,
            [this, pid, error, callback] {
                if (pid && error.isEmpty())
                    launched.append(pid);
                callback(pid, error);
            },
            Qt::QueuedConnection);
    });
}

void HiddenDesktopService::listWindows(std::function<void(const QList<vdesk::DeskWindow> &)> callback)
{
    if (!running || !context || !worker || !worker->isRunning()) {
        callback({});
        return;
    }
    postToWorker([this, callback = std::move(callback)] {
        const QList<vdesk::DeskWindow> out = taggedWindowsStartedHere();
        QMetaObject::invokeMethod(this, [out, callback] { callback(out); }, Qt::QueuedConnection);
    });
}

void HiddenDesktopService::captureWindow(quint64 hwnd, std::function<void(const QImage &, const QString &)> callback)
{
    if (!running || !context || !worker || !worker->isRunning()) {
        callback({}, deskText(kNotStartedAsync));
        return;
    }
    postToWorker([this, hwnd, callback = std::move(callback)] {
        QString error;
        QImage image;
        if (isOnThisDesk(untaggedHandle(hwnd)))
            image = vdesk::captureWindow(untaggedHandle(hwnd), &error);
        else
            error = deskText(kNotOnDesk);
        QMetaObject::invokeMethod(this, [image, error, callback] { callback(image, error); }, Qt::QueuedConnection);
    });
}

} // namespace vorpix
