// The hidden desktop on X11: a private Xvfb server with the openbox window manager,
// reached only with a cookie of its own. Windows are listed, painted and driven through
// the same window and input seams as the user's display, over connections to it.
#include "platform/vdesk.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/localsockets.h"
#include "base/logger.h"
#include "base/workingfiles.h"
#include "platform/childprocess.h"
#include "platform/inputinjector.h"
#include "platform/linux/isolation.h"
#include "platform/linux/numberedentries.h"
#include "platform/linux/startpipe.h"
#include "platform/windowsystem.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <memory>

namespace vorpix::vdesk {

namespace {

using platform::InputEvent;

constexpr int kMinSide = 120;
constexpr int kServerStartMs = 10000;
constexpr int kWmStartMs = 5000;
// Display numbers the desktop's server is started on, and how many it tries.
constexpr int kFirstDisplay = 500;
constexpr quint32 kDisplayRange = 1500;
constexpr int kDisplayAttempts = 20;
// A socket's path holds 107 bytes: the desktop's runtime folder, its name and the
// deepest socket in it ("/vorpix-desk-XXXXXX/at-spi/bus_NNN") must fit.
constexpr int kMaxRuntimeBaseBytes = 70;
constexpr int kActivateWaitMs = 1000;
constexpr int kDeskWidth = 1920;
constexpr int kDeskHeight = 1080;
// The private server's address space: about four times what it uses at rest with a
// screen of windows. A program that asks it for more (a window of 30000 × 30000
// pixels) is refused its allocation; the user's memory is not spent on it.
constexpr rlim_t kServerAddressSpace = rlim_t(1) << 30;
// How long a launch's keeper may take to end everything it keeps.
constexpr int kKeeperEndMs = 5000;

struct Desk {
    QString name;
    QByteArray display; // ":N"
    QByteArray cookie;
    // The desktop's runtime folder (its programs' XDG_RUNTIME_DIR): the credentials and
    // the sockets of its buses. A working file: a kill leaves none.
    std::unique_ptr<workingfiles::TemporaryDir> runtime;
    QString authPath;
    Isolation isolation;
    QString home;           // its programs' home folder; empty: the user's
    QString sessionBus;     // the address of its session bus (and through it of its accessibility bus); empty: none
    pid_t sessionBusPid = 0;
    pid_t launcherPid = 0; // the accessibility bus's launcher, which ends the bus with it
    pid_t serverPid = 0;  // 0 once the server ended and was reaped
    ServerEnd serverEnd; // how it ended, when it ended on its own
    pid_t wmPid = 0;
    std::unique_ptr<platform::xcb::Connection> conn;
    std::unique_ptr<platform::WindowBackend> windows;
    std::unique_ptr<platform::InputBackend> input;
    QMutex inputMutex;

    ~Desk()
    {
        input.reset();
        windows.reset();
        conn.reset();
    }
};

QMutex g_registryMutex;
std::map<Desk *, std::shared_ptr<Desk>> g_desks; // live desktops
// A program started by launchIn, under its keeper: a small process of ours that
// is the child subreaper of everything the program starts, so a descendant whose
// parent exited (a double fork, `setsid -f`) still hangs below the keeper and ends
// with it.
struct Launch {
    Desk *desk = nullptr;
    pid_t keeper = 0;
};
QHash<quint64, Launch> g_launched; // by the program's process id

thread_local std::shared_ptr<Desk> t_bound;

// Reaps a child within the time, killing it when it has not ended by then.
void reapWithin(pid_t pid, int ms)
{
    if (pid <= 0)
        return;
    const QDeadlineTimer deadline(ms);
    for (;;) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return;
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        QThread::msleep(10);
    }
}

// An argument vector and an environment as exec takes them, owning their bytes.
struct ExecArgs {
    QList<QByteArray> argStore, envStore;
    std::vector<char *> argv, envp;

    ExecArgs(const QString &program, const QStringList &args, const QStringList &env)
    {
        argStore.append(QFile::encodeName(program));
        for (const QString &a : args)
            argStore.append(a.toLocal8Bit());
        for (const QString &e : env)
            envStore.append(e.toLocal8Bit());
        for (QByteArray &a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray &e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

// Starts a program from an argument vector in a process group of its own, with the
// given environment, standard streams on /dev/null and no other inherited descriptor
// but `keepFd` (which becomes descriptor 3). It is killed when the thread that started
// it ends. A failed exec comes back as the error (through a pipe that closes on exec).
// `addressSpace` (bytes, 0 for none) bounds the memory the program may map.
pid_t spawn(const QString &program, const QStringList &args, const QStringList &env, int keepFd, QString *err,
            rlim_t addressSpace = 0)
{
    ExecArgs exec(program, args, env);
    std::vector<char *> &argv = exec.argv;
    std::vector<char *> &envp = exec.envp;

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        if (err)
            *err = platform::startFailureText(program, errno);
        return 0;
    }
    // Above the descriptors the child rearranges (0..3).
    const int statusWrite = ::fcntl(status[1], F_DUPFD_CLOEXEC, 10);
    ::close(status[1]);
    if (statusWrite < 0) {
        const int code = errno;
        ::close(status[0]);
        if (err)
            *err = platform::startFailureText(program, code);
        return 0;
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int code = errno;
        ::close(status[0]);
        ::close(statusWrite);
        if (err)
            *err = platform::startFailureText(program, code);
        return 0;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        if (keepFd == 3)
            ::fcntl(3, F_SETFD, 0);
        else if (keepFd >= 0)
            ::dup2(keepFd, 3); // the copy does not close on exec
        if (addressSpace > 0) {
            const rlimit limit{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        // Everything else closes on exec (the status pipe with it).
        platform::closeOnExecFrom(keepFd >= 0 ? 4 : 3);
        ::execve(argv[0], argv.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] const ssize_t n = ::write(statusWrite, &code, sizeof code);
        ::_exit(127);
    }
    ::close(statusWrite);
    int code = 0;
    ssize_t got = 0;
    do {
        got = ::read(status[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    if (got == ssize_t(sizeof code)) {
        ::waitpid(pid, nullptr, 0);
        if (err)
            *err = platform::startFailureText(program, code);
        return 0;
    }
    return pid;
}

// ---- the keeper of a launch
//
// It runs between fork and exit of a copy of this (many-threaded) program, so it only
// makes async-signal-safe calls, on its own stack: no allocation, no locks.

volatile sig_atomic_t g_keeperStop = 0;
// The keeper's word for a program that could not be kept apart from the user's session.
constexpr int kIsolationFailed = 4;

void keeperOnTerm(int)
{
    g_keeperStop = 1;
}

void keeperOnChild(int) {}

// The parent process id in /proc/PID/stat; -1 when it cannot be read.
long keeperParentOf(const char *pidText)
{
    char path[64] = "/proc/";
    int at = 6;
    for (const char *p = pidText; *p && at < 40; ++p)
        path[at++] = *p;
    const char tail[] = "/stat";
    for (const char *p = tail; *p; ++p)
        path[at++] = *p;
    path[at] = 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buf[512];
    const ssize_t got = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (got <= 0)
        return -1;
    // The command name may hold blanks and parentheses: fields follow its last ')'.
    ssize_t close = -1;
    for (ssize_t i = 0; i < got; ++i) {
        if (buf[i] == ')')
            close = i;
    }
    // ") S ppid ..."
    ssize_t i = close + 2;
    if (close < 0 || i >= got)
        return -1;
    while (i < got && buf[i] != ' ')
        ++i;
    ++i;
    long ppid = 0;
    bool any = false;
    for (; i < got && buf[i] >= '0' && buf[i] <= '9'; ++i) {
        ppid = ppid * 10 + (buf[i] - '0');
        any = true;
    }
    return any ? ppid : -1;
}

// The keeper's own children, read from /proc; at most `max` of them.
int keeperChildren(pid_t self, pid_t *out, int max)
{
    int count = 0;
    platform::forEachNumberedEntry("/proc", [&](long pid, const char *name, int) {
        if (pid > 0 && count < max && keeperParentOf(name) == long(self))
            out[count++] = pid_t(pid);
    });
    return count;
}

// Ends every process below the keeper: its children are killed and reaped, which
// hands their children to the keeper (it is their subreaper), round after round.
void keeperEndAll()
{
    const pid_t self = ::getpid();
    for (int round = 0; round < 100000; ++round) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        pid_t children[256];
        const int n = keeperChildren(self, children, 256);
        if (n == 0)
            return;
        for (int i = 0; i < n; ++i)
            ::kill(children[i], SIGKILL);
        for (int i = 0; i < n; ++i) {
            while (::waitpid(children[i], nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

// What the keeper tells the launching thread: the program's id, or why it did not start.
// Starts `exec` under a keeper. Returns the keeper's pid with the program's in
// `program`, or 0 with the error.
pid_t spawnKept(const QString &programPath, ExecArgs &exec, const platform::isolation::Plan &plan, pid_t *program,
                QString *err)
{
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        if (err)
            *err = platform::startFailureText(programPath, errno);
        return 0;
    }
    const pid_t parent = ::getpid();
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        const int code = errno;
        ::close(status[0]);
        ::close(status[1]);
        if (err)
            *err = platform::startFailureText(programPath, code);
        return 0;
    }
    if (keeper == 0) {
        // The keeper. It ends everything below it when the thread that started it ends
        // (the hidden desktop stopped, or the program went away) or when told to.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(0);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig != SIGKILL && sig != SIGSTOP)
                ::sigaction(sig, &dfl, nullptr);
        }
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGCHLD);
        sigaddset(&held, SIGTERM);
        ::sigprocmask(SIG_SETMASK, &held, nullptr);
        struct sigaction onTerm {};
        onTerm.sa_handler = keeperOnTerm;
        ::sigaction(SIGTERM, &onTerm, nullptr);
        struct sigaction onChild {};
        onChild.sa_handler = keeperOnChild;
        ::sigaction(SIGCHLD, &onChild, nullptr);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        // Nothing of the program's stays open here but the status pipe (the keeper
        // never execs, so close-on-exec closes nothing by itself).
        const int keep = status[1];
        platform::closeFrom(3, keep);
        const pid_t child = _Fork();
        if (child == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::sigaction(SIGTERM, &dfl, nullptr);
            ::sigaction(SIGCHLD, &dfl, nullptr);
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Kept from the user's display and buses before it runs a single instruction
            // of its own.
            if (const int code = plan.apply()) {
                platform::tellStarter(keep, kIsolationFailed, code);
                ::_exit(127);
            }
            ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
            platform::tellStarter(keep, 2, errno); // exec failed
            ::_exit(127);
        }
        if (child > 0)
            platform::tellStarter(keep, platform::StartMessage::kStarted, int(child));
        else
            platform::tellStarter(keep, 3, errno); // fork failed
        ::close(keep);
        if (child < 0)
            ::_exit(127);
        sigset_t wake;
        sigemptyset(&wake);
        for (;;) {
            pid_t reaped = 0;
            while ((reaped = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
            }
            if (reaped < 0 && errno == ECHILD)
                ::_exit(0); // nothing left below
            if (g_keeperStop) {
                keeperEndAll();
                ::_exit(0);
            }
            ::sigsuspend(&wake);
        }
    }
    ::close(status[1]);
    pid_t started = 0;
    const platform::StartMessage failure = platform::readStarterMessages(status[0], &started);
    ::close(status[0]);
    if (failure.kind != 0 || started <= 0) {
        reapWithin(keeper, kKeeperEndMs);
        if (err && failure.kind == kIsolationFailed)
            *err = QCoreApplication::translate("vorpix::vdesk", "「%1」没有启动：没能把它和你的桌面隔开（%2）")
                       .arg(QFileInfo(programPath).fileName(), QString::fromLocal8Bit(std::strerror(failure.value)));
        else if (err)
            *err = platform::startFailureText(programPath, failure.kind ? failure.value : ECHILD);
        return 0;
    }
    *program = started;
    return keeper;
}

// The environment of a program on the desktop: only what names the user, the locale
// and the toolkits' accessibility switches, with the private display and its
// credentials, and the desktop's own home, runtime folder and buses. Nothing that names
// the user's display, credentials, buses or another session facility (input methods,
// agents) is handed on; a desktop that shares the user's session keeps the user's home,
// folders and buses.
QStringList childEnvironment(const Desk &desk)
{
    static const QStringList kKept{
        QStringLiteral("USER"),          QStringLiteral("LOGNAME"),
        QStringLiteral("SHELL"),         QStringLiteral("PATH"),
        QStringLiteral("LANG"),          QStringLiteral("LANGUAGE"),
        QStringLiteral("TZ"),            QStringLiteral("TMPDIR"),
        QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("XDG_CONFIG_DIRS"),
        QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
        QStringLiteral("NO_AT_BRIDGE"),  QStringLiteral("GTK_MODULES")};
    // The desktop's own accessibility bus is found through its session bus.
    static const QStringList kSession{
        QStringLiteral("HOME"),           QStringLiteral("XDG_RUNTIME_DIR"),
        QStringLiteral("XDG_DATA_HOME"),  QStringLiteral("XDG_CONFIG_HOME"),
        QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("XDG_STATE_HOME"),
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("AT_SPI_BUS_ADDRESS")};
    const QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const QString &name : user.keys()) {
        if (kKept.contains(name) || name.startsWith(QLatin1String("LC_"))
            || (!desk.isolation.ownSession && kSession.contains(name)))
            env.insert(name, user.value(name));
    }
    if (desk.isolation.ownSession) {
        env.insert(QStringLiteral("HOME"), desk.home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), desk.home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), desk.home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), desk.home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), desk.home + QStringLiteral("/.local/state"));
        if (desk.runtime)
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), desk.runtime->path());
        if (!desk.sessionBus.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desk.sessionBus);
        // Its programs publish their controls whatever screen reader runs or not: the
        // background tools read them.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    }
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(desk.display));
    env.insert(QStringLiteral("XAUTHORITY"), desk.authPath);
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env.toStringList();
}

// The socket files a D-Bus address names ("unix:path=…", escapes undone).
QStringList busSocketFiles(const QString &address)
{
    QStringList out;
    for (const QString &one : address.split(u';', Qt::SkipEmptyParts)) {
        if (!one.startsWith(QLatin1String("unix:")))
            continue;
        for (const QString &pair : one.mid(5).split(u',', Qt::SkipEmptyParts)) {
            if (pair.startsWith(QLatin1String("path=")))
                out << QString::fromLocal8Bit(QByteArray::fromPercentEncoding(pair.mid(5).toLatin1()));
        }
    }
    return out;
}

// What covers a program started on the desktop: the user's X sockets (but the
// desktop's own), runtime folder, bus sockets and X credential files, the ICE sockets
// of the user's session manager, and the program's own sockets.
platform::isolation::Plan isolationPlan(const Desk &desk)
{
    using platform::isolation::Plan;
    if (!desk.isolation.ownSession)
        return Plan(platform::isolation::Support{});
    Plan plan(platform::isolation::Support{desk.isolation.foldersCovered, desk.isolation.abstractSocketsBlocked});
    const QString number = QString::fromLatin1(desk.display.mid(1));
    plan.cover(QStringLiteral("/tmp/.X11-unix"), {QStringLiteral("X") + number}, true);
    plan.cover(QStringLiteral("/tmp/.ICE-unix"), {}, true);
    const QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    const QString runtime = user.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        // The desktop's own folders may lie below it (a temporary folder there): the
        // first step towards them stays.
        QStringList keep;
        for (const QString &own : {desk.runtime ? desk.runtime->path() : QString(), desk.home}) {
            const QString relative = QDir(runtime).relativeFilePath(own);
            if (!own.isEmpty() && !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
                keep << relative.section(u'/', 0, 0);
        }
        plan.cover(runtime, keep);
    }
    // The program's own sockets (its MCP bridge and its commands) act on the user's
    // display for whoever reaches them.
    const QString sockets = localsockets::socketDir();
    if (!sockets.isEmpty() && sockets != runtime)
        plan.cover(sockets);
    plan.blank(user.value(QStringLiteral("XAUTHORITY")));
    plan.blank(QDir::homePath() + QStringLiteral("/.Xauthority"));
    // The user's buses where they listen at a socket file of their own: the session bus,
    // and the accessibility bus as the session names it (its variable, or the property its
    // launcher sets on the user's display).
    QStringList addresses{user.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                          user.value(QStringLiteral("AT_SPI_BUS_ADDRESS"))};
    if (const std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open()) {
        addresses << QString::fromLocal8Bit(platform::xcb::propertyBytes(
            c->get(), c->root(), platform::xcb::atom(c->get(), "AT_SPI_BUS"), XCB_ATOM_STRING, 4096));
    }
    for (const QString &address : std::as_const(addresses)) {
        for (const QString &socket : busSocketFiles(address))
            plan.blank(socket);
    }
    return plan;
}

// A path as the value of a D-Bus address: every byte but letters, digits and "-_/.\*"
// written as %XX, as the address syntax asks (a blank in a folder's name would end the
// address there and the bus would not start).
QString addressValue(const QString &path)
{
    return QString::fromLatin1(QFile::encodeName(path).toPercentEncoding("/\\*", "~"));
}

// A bus of the desktop's own, listening at the socket file `socket`: no service is
// started on demand (a program there could name one of its own), anyone of the user may
// own any name.
QByteArray busConfiguration(const QString &type, const QString &socket)
{
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n  <type>%1</type>\n  <listen>unix:path=%2</listen>\n  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
        .arg(type, addressValue(socket).toHtmlEscaped())
        .toUtf8();
}

// An Xauthority file with one wildcard entry: any address, any display number.
QByteArray authFileContent(const QByteArray &cookie)
{
    QByteArray out;
    auto field = [&out](const QByteArray &bytes) {
        out.append(char((bytes.size() >> 8) & 0xff));
        out.append(char(bytes.size() & 0xff));
        out.append(bytes);
    };
    out.append(char(0xff));
    out.append(char(0xff)); // FamilyWild
    field(QByteArray());
    field(QByteArray());
    field(QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
    field(cookie);
    return out;
}

// Reads one line a child writes on its pipe (a bus's address),
// waiting at most the time; empty when none came.
QByteArray readLine(int fd, int ms)
{
    QByteArray text;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        if (n <= 0)
            continue;
        char buf[256];
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got <= 0)
            return {};
        text.append(buf, int(got));
        if (text.contains('\n'))
            break;
    }
    return text.contains('\n') ? text.left(text.indexOf('\n')).trimmed() : QByteArray();
}

// Starts a bus of the desktop's own with the configuration in `config`; its address in
// `address`, its process id (0 when it did not start).
pid_t startBus(const QString &config, const QStringList &env, QString *address)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    int pipe[2];
    if (daemon.isEmpty() || ::pipe2(pipe, O_CLOEXEC) != 0)
        return 0;
    QString err;
    const pid_t pid = spawn(daemon,
                            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--print-address=3")},
                            env, pipe[1], &err);
    ::close(pipe[1]);
    const QByteArray line = pid ? readLine(pipe[0], kServerStartMs) : QByteArray();
    ::close(pipe[0]);
    if (line.isEmpty()) {
        if (pid) {
            ::kill(pid, SIGTERM);
            reapWithin(pid, 2000);
        }
        qCWarning(vpCore).noquote() << "VDesk · a bus of the hidden desktop did not start ·" << err;
        return 0;
    }
    *address = QString::fromLocal8Bit(line);
    return pid;
}

// The accessibility bus launcher: it owns org.a11y.Bus on a session bus and starts the
// accessibility bus there (its registry starts on demand). Its place differs between
// systems.
QString accessibilityLauncher()
{
    for (const char *path : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                             "/usr/lib/at-spi2/at-spi-bus-launcher"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return {};
}

// Whether an X server may hold the display number: its lock file, its socket file or a
// socket of that name in the abstract namespace.
bool displayTaken(int number)
{
    if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
        || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return answered;
}

// Starts the desktop's X server on a display number no other server holds. Xvfb takes
// the display's lock file only when it is told the number (one that picks its own takes
// none, and replaces the socket file of a server listening only there), so the number
// is chosen here: one that looks free, far from those sessions usually take, tried at
// random since another desktop or session may start at the same moment; the server
// counts as ours once the lock file names its process and it admits the desktop's key.
// Its display is offered at a socket file only: a program kept from sockets in the
// abstract namespace reaches it there (a refused connection in that namespace would
// end its attempt), and the user's display not at all.
bool startServer(Desk &desk, const QString &server, QString *err)
{
    const QStringList env = QProcessEnvironment::systemEnvironment().toStringList();
    const QDeadlineTimer deadline(kServerStartMs);
    for (int attempt = 0; attempt < kDisplayAttempts && !deadline.hasExpired(); ++attempt) {
        const int number = kFirstDisplay + int(QRandomGenerator::system()->bounded(kDisplayRange));
        if (displayTaken(number))
            continue;
        const QByteArray display = ":" + QByteArray::number(number);
        const pid_t pid = spawn(server,
                                {QString::fromLatin1(display), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(kDeskWidth).arg(kDeskHeight), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp"), QStringLiteral("-nolisten"), QStringLiteral("local"),
                                 QStringLiteral("-auth"), desk.authPath, QStringLiteral("-noreset"),
                                 QStringLiteral("+extension"), QStringLiteral("Composite"), QStringLiteral("+extension"),
                                 QStringLiteral("XTEST"), QStringLiteral("+extension"), QStringLiteral("RANDR")},
                                env, -1, err, kServerAddressSpace);
        if (!pid)
            return false;
        const QString lockFile = QStringLiteral("/tmp/.X%1-lock").arg(number);
        bool ended = false;
        while (!deadline.hasExpired()) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                ended = true; // another server took the number first
                break;
            }
            QFile lock(lockFile);
            if (lock.open(QIODevice::ReadOnly) && lock.read(64).trimmed().toLongLong() == pid) {
                if (auto conn = platform::xcb::Connection::open(display, desk.cookie)) {
                    desk.serverPid = pid;
                    desk.display = display;
                    desk.conn = std::move(conn);
                    return true;
                }
            }
            QThread::msleep(20);
        }
        if (!ended) {
            ::kill(pid, SIGTERM);
            reapWithin(pid, 3000);
        }
    }
    const int seconds = kServerStartMs / 1000;
    if (err)
        *err = QCoreApplication::translate("vorpix::vdesk", "隐藏桌面的 X 服务器(Xvfb)没能在 %n 秒内起来", nullptr, seconds);
    return false;
}

bool waitForWindowManager(platform::xcb::Connection &conn, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const auto check = platform::xcb::property32(conn.get(), conn.root(),
                                                     platform::xcb::atom(conn.get(), "_NET_SUPPORTING_WM_CHECK"),
                                                     XCB_ATOM_WINDOW);
        if (!check.isEmpty())
            return true;
        QThread::msleep(20);
    }
    return false;
}

struct ProcInfo {
    quint64 ppid = 0;
    quint64 pgrp = 0;
};

std::optional<ProcInfo> readProc(quint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = f.readAll();
    // The command name may hold blanks and parentheses: fields follow its last ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3)
        return std::nullopt;
    return ProcInfo{fields.at(1).toULongLong(), fields.at(2).toULongLong()};
}

std::shared_ptr<Desk> bound()
{
    return t_bound;
}

// A window whose process neither the window nor the server names (a server without
// the X-Resource extension): only programs launched here hold the desktop's cookie, so
// a window made on this machine belongs to a launch. It is that launch's program when
// there is exactly one; 0 otherwise.
quint64 launchOfLocalWindow(Desk &desk, quint64 window)
{
    if (!desk.conn || window > 0xffffffffu)
        return 0;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return 0;
    const QByteArray machine =
        platform::xcb::propertyBytes(desk.conn->get(), xcb_window_t(window), XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
    if (machine.isEmpty() || QByteArray(machine).replace('\0', "") != QByteArray(host))
        return 0;
    quint64 found = 0;
    QMutexLocker lock(&g_registryMutex);
    for (auto it = g_launched.cbegin(); it != g_launched.cend(); ++it) {
        if (it->desk != &desk)
            continue;
        if (found)
            return 0;
        found = it.key();
    }
    return found;
}

// The window's record on the calling thread's desktop; none when it is gone.
std::optional<platform::WindowProps> windowProps(const Desk &desk, quint64 hwnd)
{
    if (!hwnd || !desk.windows || !desk.windows->isWindow(hwnd))
        return std::nullopt;
    auto props = desk.windows->properties(hwnd);
    if (!props || props->frameRect.isEmpty())
        return std::nullopt;
    return props;
}

// Raises and activates the window inside its desktop and waits (bounded) until it
// holds the focus, so input goes to it and not to what covered it.
void activate(Desk &desk, quint64 hwnd)
{
    if (desk.windows->activeWindow() == hwnd)
        return;
    desk.windows->requestActivate(hwnd);
    const QDeadlineTimer deadline(kActivateWaitMs);
    while (!deadline.hasExpired() && desk.windows->activeWindow() != hwnd)
        QThread::msleep(5);
}

struct Target {
    QPoint screen;
};

std::optional<Target> resolveTarget(Desk *desk, quint64 hwnd, int x, int y, QString *err)
{
    const auto props = desk ? windowProps(*desk, hwnd) : std::nullopt;
    if (!props) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "窗口无效或已关闭");
        return std::nullopt;
    }
    const QRect r = props->frameRect;
    if (x < 0 || y < 0 || x >= r.width() || y >= r.height()) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "坐标 (%1,%2) 超出窗口范围 %3x%4").arg(x).arg(y).arg(r.width()).arg(r.height());
        return std::nullopt;
    }
    return Target{r.topLeft() + QPoint(x, y)};
}

InputEvent moveTo(Desk &desk, const QPoint &p)
{
    const QRect v = desk.input->virtualScreen();
    return InputEvent::move(platform::normaliseAbsolute(p.x(), v.x(), v.width()),
                            platform::normaliseAbsolute(p.y(), v.y(), v.height()));
}

bool sendAll(Desk &desk, const QList<InputEvent> &events)
{
    QMutexLocker lock(&desk.inputMutex);
    return desk.input->send(events) == events.size();
}

void logInfo(const QString &text)
{
    qCInfo(vpCore).noquote() << text;
}

// Ends what the desktop runs for its programs (window manager, buses, registry, the
// server) and removes its runtime folder.
void endHelpers(Desk &desk)
{
    const auto end = [](pid_t &pid) {
        if (pid) {
            ::kill(pid, SIGTERM);
            reapWithin(pid, 2000);
            pid = 0;
        }
    };
    end(desk.wmPid);
    // The accessibility bus's launcher ends with the session bus it serves, and ends
    // the accessibility bus as it goes.
    end(desk.sessionBusPid);
    if (desk.launcherPid) {
        const QDeadlineTimer grace(1000);
        while (!grace.hasExpired() && ::waitpid(desk.launcherPid, nullptr, WNOHANG) == 0)
            QThread::msleep(10);
        if (::kill(desk.launcherPid, 0) == 0)
            end(desk.launcherPid);
        desk.launcherPid = 0;
    }
    if (desk.serverPid) {
        ::kill(desk.serverPid, SIGTERM);
        reapWithin(desk.serverPid, 3000);
        desk.serverPid = 0;
    }
    if (desk.runtime)
        desk.runtime->remove();
}

// The desktop's own session bus, with the accessibility bus of the desktop on it, in its
// runtime folder. A desktop without them still runs; its programs have no buses then,
// and their controls cannot be read.
void startBuses(Desk &desk)
{
    const QString config = desk.runtime->filePath(QStringLiteral("bus.conf"));
    QString writeError;
    if (!checkedfile::write(config, busConfiguration(QStringLiteral("session"), desk.runtime->filePath(QStringLiteral("bus"))),
                            &writeError, checkedfile::Existing::Replace, 0600)) {
        qCWarning(vpCore).noquote() << "VDesk · no buses for the hidden desktop ·" << writeError;
        return;
    }
    desk.sessionBusPid = startBus(config, childEnvironment(desk), &desk.sessionBus);
    const QString launcher = accessibilityLauncher();
    if (desk.sessionBus.isEmpty() || launcher.isEmpty()) {
        qCWarning(vpCore).noquote() << "VDesk · no accessibility bus on the hidden desktop";
        return;
    }
    // Toolkits find the accessibility bus through org.a11y.Bus on their session bus (Qt
    // 6.4 does not follow AT_SPI_BUS_ADDRESS); the launcher starts it there. Their
    // controls are read through the same road, once they are asked for.
    desk.launcherPid = spawn(launcher, {QStringLiteral("--launch-immediately")}, childEnvironment(desk), -1, nullptr);
}

} // namespace

Isolation plannedIsolation(bool shareUserSession)
{
    Isolation i;
    if (shareUserSession)
        return i;
    const platform::isolation::Support support = platform::isolation::support();
    i.ownSession = true;
    i.foldersCovered = support.folders;
    i.abstractSocketsBlocked = support.abstractSockets;
    i.home = datapaths::appDataDir() + QStringLiteral("/isolated-desktop/home");
    return i;
}

Isolation isolationOf(DeskHandle handle)
{
    QMutexLocker lock(&g_registryMutex);
    const auto it = g_desks.find(static_cast<Desk *>(handle));
    return it == g_desks.end() ? Isolation{} : it->second->isolation;
}

QString sessionBusAddress(DeskHandle handle)
{
    QMutexLocker lock(&g_registryMutex);
    const auto it = g_desks.find(static_cast<Desk *>(handle));
    return it == g_desks.end() ? QString() : it->second->sessionBus;
}

bool isSupported()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

DeskHandle create(const QString &name, QString *err, bool shareUserSession)
{
    auto fail = [err](const QString &why) -> DeskHandle {
        if (err)
            *err = why;
        return nullptr;
    };
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty())
        return fail(QCoreApplication::translate("vorpix::vdesk", "找不到 Xvfb(隐藏桌面需要它)"));

    QElapsedTimer made;
    made.start();
    auto desk = std::make_shared<Desk>();
    desk->name = name;
    desk->cookie.resize(16);
    QRandomGenerator::system()->generate(desk->cookie.begin(), desk->cookie.end());
    desk->isolation = plannedIsolation(shareUserSession);
    // In the user's runtime folder, unless that lies so deep that the sockets of its buses
    // would pass the length of a socket's path.
    QString runtimeBase = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeBase.isEmpty() || QFile::encodeName(runtimeBase).size() > kMaxRuntimeBaseBytes)
        runtimeBase = QDir::tempPath();
    desk->runtime = std::make_unique<workingfiles::TemporaryDir>(workingfiles::Kind::Temporary,
                                                                 QStringLiteral("vorpix-desk-XXXXXX"), runtimeBase);
    if (!desk->runtime->isValid())
        return fail(QCoreApplication::translate("vorpix::vdesk", "无法为隐藏桌面建立运行文件夹"));
    desk->authPath = desk->runtime->filePath(QStringLiteral("Xauthority"));
    QString writeError;
    if (!checkedfile::write(desk->authPath, authFileContent(desk->cookie), &writeError, checkedfile::Existing::Replace,
                            0600))
        return fail(QCoreApplication::translate("vorpix::vdesk", "无法写入隐藏桌面的连接凭据：%1").arg(writeError));
    if (desk->isolation.ownSession) {
        desk->home = desk->isolation.home;
        if (!QDir().mkpath(desk->home) || !QFile::setPermissions(desk->home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return fail(QCoreApplication::translate("vorpix::vdesk", "无法建立隐藏桌面程序的主文件夹 %1").arg(desk->home));
    }

    QString spawnError;
    if (!startServer(*desk, server, &spawnError)) {
        endHelpers(*desk);
        return fail(spawnError);
    }
    if (desk->isolation.ownSession)
        startBuses(*desk);
    const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!wm.isEmpty()) {
        desk->wmPid = spawn(wm, {QStringLiteral("--sm-disable")}, childEnvironment(*desk), -1, nullptr);
        if (desk->wmPid && !waitForWindowManager(*desk->conn, kWmStartMs))
            qCWarning(vpCore).noquote() << "VDesk · window manager did not start on" << desk->display;
    }
    desk->windows = platform::xcb::createWindowsOn(desk->display, desk->cookie);
    desk->input = platform::xcb::createInputOn(desk->display, desk->cookie);
    {
        QMutexLocker lock(&g_registryMutex);
        g_desks[desk.get()] = desk;
    }
    logInfo(QStringLiteral("VDesk · created a hidden desktop on display %1 in %2 ms").arg(QString::fromLatin1(desk->display)).arg(made.elapsed()));
    return desk.get();
}

void destroy(DeskHandle handle)
{
    if (!handle)
        return;
    std::shared_ptr<Desk> desk;
    QList<pid_t> keepers;
    {
        QMutexLocker lock(&g_registryMutex);
        const auto it = g_desks.find(static_cast<Desk *>(handle));
        if (it == g_desks.end())
            return;
        desk = it->second;
        g_desks.erase(it);
        for (auto l = g_launched.begin(); l != g_launched.end();) {
            if (l->desk == desk.get()) {
                keepers.append(l->keeper);
                l = g_launched.erase(l);
            } else {
                ++l;
            }
        }
    }
    // Programs still running there end with it, and everything they started.
    for (const pid_t keeper : std::as_const(keepers))
        ::kill(keeper, SIGTERM);
    for (const pid_t keeper : std::as_const(keepers))
        reapWithin(keeper, kKeeperEndMs);
    endHelpers(*desk);
    logInfo(QStringLiteral("VDesk · closed handle"));
    // A thread still bound to it keeps the record until it lets go.
}

bool bindCurrentThread(DeskHandle handle, DeskHandle *previous, QString *err)
{
    if (!handle) {
        if (err)
            *err = QStringLiteral("null desktop handle");
        return false;
    }
    std::shared_ptr<Desk> desk;
    {
        QMutexLocker lock(&g_registryMutex);
        const auto it = g_desks.find(static_cast<Desk *>(handle));
        if (it != g_desks.end())
            desk = it->second;
    }
    if (!desk) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "隐藏桌面已关闭");
        return false;
    }
    if (previous)
        *previous = t_bound.get();
    t_bound = desk;
    return true;
}

void restoreCurrentThread(DeskHandle previous)
{
    std::shared_ptr<Desk> desk;
    if (previous) {
        QMutexLocker lock(&g_registryMutex);
        const auto it = g_desks.find(static_cast<Desk *>(previous));
        if (it != g_desks.end())
            desk = it->second;
    }
    t_bound = desk;
}

DeskHandle currentDesk()
{
    return t_bound.get();
}

platform::WindowBackend *currentDeskWindows()
{
    return t_bound ? t_bound->windows.get() : nullptr;
}

QString displayName(DeskHandle handle)
{
    QMutexLocker lock(&g_registryMutex);
    const auto it = g_desks.find(static_cast<Desk *>(handle));
    return it == g_desks.end() ? QString() : QString::fromLatin1(it->second->display);
}

quint64 launchIn(const QString &desktopName, const QString &exe, const QStringList &args, QString *err)
{
    std::shared_ptr<Desk> desk;
    {
        QMutexLocker lock(&g_registryMutex);
        for (const auto &[raw, d] : g_desks) {
            if (d->name == desktopName)
                desk = d;
        }
    }
    if (!desk) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "隐藏桌面已经停止，程序没有启动");
        return 0;
    }
    const QString program = platform::programFile(exe);
    if (program.isEmpty()) {
        if (err)
            *err = platform::startFailureText(exe, ENOENT);
        return 0;
    }
    QString spawnError;
    ExecArgs exec(program, args, childEnvironment(*desk));
    const platform::isolation::Plan plan = isolationPlan(*desk);
    pid_t pid = 0;
    const pid_t keeper = spawnKept(program, exec, plan, &pid, &spawnError);
    if (!keeper) {
        if (err)
            *err = spawnError;
        return 0;
    }
    {
        QMutexLocker lock(&g_registryMutex);
        g_launched.insert(quint64(pid), Launch{desk.get(), keeper});
    }
    logInfo(QStringLiteral("VDesk · launched \"%1\" pid %2 · keeper %3").arg(exe).arg(pid).arg(keeper));
    return quint64(pid);
}

QList<DeskWindow> topLevelWindows(DeskHandle handle)
{
    QList<DeskWindow> out;
    std::shared_ptr<Desk> desk;
    {
        QMutexLocker lock(&g_registryMutex);
        const auto it = g_desks.find(static_cast<Desk *>(handle));
        if (it != g_desks.end())
            desk = it->second;
    }
    if (!desk || !desk->windows)
        return out;
    for (const quint64 id : desk->windows->topLevelWindows()) {
        const auto props = desk->windows->properties(id);
        if (!props || !props->mapped)
            continue;
        const QRect r = props->frameRect;
        if (r.width() < kMinSide || r.height() < kMinSide)
            continue;
        out.append({id, props->title.left(254), r, props->pid ? props->pid : launchOfLocalWindow(*desk, id)});
    }
    return out;
}

QImage captureWindow(quint64 hwnd, QString *err)
{
    const std::shared_ptr<Desk> desk = bound();
    const auto props = desk && hwnd ? desk->windows->properties(hwnd) : std::nullopt;
    if (!props || !desk->windows->isWindow(hwnd)) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "读不到窗口的大小（窗口已关闭？）");
        return {};
    }
    if (props->frameRect.width() <= 0 || props->frameRect.height() <= 0) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "窗口尺寸无效");
        return {};
    }
    const QRect screen(0, 0, kDeskWidth, kDeskHeight);
    if (!screen.contains(props->frameRect)) {
        // A window reaching past the screen is read where it shows, raised inside its
        // desktop first: a copy of the whole window would cost the server (and this
        // program) memory for every pixel of it, up to gigabytes.
        const QRect shown = props->frameRect & screen;
        if (shown.isEmpty()) {
            if (err)
                *err = QCoreApplication::translate("vorpix::vdesk", "窗口整个在屏幕之外,没有可截的画面");
            return {};
        }
        activate(*desk, hwnd);
        QImage image = platform::xcb::getImage(desk->conn->get(), desk->conn->root(), shown);
        if (image.isNull()) {
            if (err)
                *err = QCoreApplication::translate("vorpix::vdesk", "窗口没有可读的画面(未映射或已关闭)");
            return {};
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QImage image = desk->windows->paintWindow(hwnd);
    if (image.isNull()) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "窗口没有可读的画面(未映射或已关闭)");
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

bool postClick(quint64 hwnd, int x, int y, int button, bool doubleClick, QString *err)
{
    const std::shared_ptr<Desk> desk = bound();
    const auto target = resolveTarget(desk.get(), hwnd, x, y, err);
    if (!target)
        return false;
    activate(*desk, hwnd);
    const int xButton = button == RightButton ? 3 : button == MiddleButton ? 2 : 1;
    QList<InputEvent> events{moveTo(*desk, target->screen), InputEvent::mouseButton(xButton, true),
                             InputEvent::mouseButton(xButton, false)};
    if (doubleClick)
        events << InputEvent::mouseButton(xButton, true) << InputEvent::mouseButton(xButton, false);
    sendAll(*desk, events);
    logInfo(QStringLiteral("VDesk · postClick %1 %2 → window %3").arg(x).arg(y).arg(hwnd));
    return true;
}

bool postScroll(quint64 hwnd, int x, int y, int steps, bool horizontal, QString *err)
{
    const std::shared_ptr<Desk> desk = bound();
    const auto target = resolveTarget(desk.get(), hwnd, x, y, err);
    if (!target)
        return false;
    if (steps == 0) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "steps 不能为 0");
        return false;
    }
    steps = std::clamp(steps, -30, 30);
    activate(*desk, hwnd);
    QList<InputEvent> events{moveTo(*desk, target->screen)};
    for (int i = 0; i < std::abs(steps); ++i) {
        if (horizontal) {
            const int b = steps > 0 ? 7 : 6; // X buttons 6 and 7 scroll left and right
            events << InputEvent::mouseButton(b, true) << InputEvent::mouseButton(b, false);
        } else {
            events << InputEvent::wheel(steps > 0 ? 120 : -120);
        }
    }
    sendAll(*desk, events);
    logInfo(QStringLiteral("VDesk · postScroll %1 %2 → window %3").arg(steps).arg(horizontal ? "H" : "V").arg(hwnd));
    return true;
}

bool postText(quint64 hwnd, const QString &text, QString *err)
{
    const std::shared_ptr<Desk> desk = bound();
    if (!desk || !windowProps(*desk, hwnd)) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "窗口无效或已关闭");
        return false;
    }
    if (text.isEmpty()) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "text 不能为空");
        return false;
    }
    activate(*desk, hwnd);
    QList<InputEvent> events;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\r')
            continue;
        if (u == u'\n')
            events << InputEvent::key(0x0D, true) << InputEvent::key(0x0D, false);
        else
            events << InputEvent::unicode(u, true) << InputEvent::unicode(u, false);
    }
    sendAll(*desk, events);
    logInfo(QStringLiteral("VDesk · postText %1 chars → window %2").arg(text.size()).arg(hwnd));
    return true;
}

bool postKey(quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat, QString *err)
{
    const std::shared_ptr<Desk> desk = bound();
    if (!desk || !windowProps(*desk, hwnd)) {
        if (err)
            *err = QCoreApplication::translate("vorpix::vdesk", "窗口无效或已关闭");
        return false;
    }
    const int vk = virtualKeyForName(key);
    if (!vk) {
        if (err)
            *err = unknownKeyText(key);
        return false;
    }
    repeat = std::clamp(repeat, 1, 20);
    activate(*desk, hwnd);
    QList<InputEvent> events;
    if (ctrl)
        events << InputEvent::key(0x11, true);
    if (shift)
        events << InputEvent::key(0x10, true);
    if (alt)
        events << InputEvent::key(0x12, true);
    for (int i = 0; i < repeat; ++i)
        events << InputEvent::key(vk, true) << InputEvent::key(vk, false);
    if (alt)
        events << InputEvent::key(0x12, false);
    if (shift)
        events << InputEvent::key(0x10, false);
    if (ctrl)
        events << InputEvent::key(0x11, false);
    sendAll(*desk, events);
    logInfo(QStringLiteral("VDesk · postKey \"%1\" → window %2").arg(key).arg(hwnd));
    return true;
}

void terminateProcessTree(quint64 pid)
{
    if (!pid)
        return;
    Launch launch;
    {
        QMutexLocker lock(&g_registryMutex);
        const auto it = g_launched.constFind(pid);
        if (it == g_launched.cend()) {
            qCWarning(vpCore).noquote() << "VDesk · not ending pid" << pid << "(not started on a hidden desktop)";
            return;
        }
        launch = *it;
        g_launched.erase(it);
    }
    // The keeper has not been reaped, so its id cannot have gone to another process:
    // told to stop, it kills and reaps everything below it, a descendant whose parent
    // already exited included, and ends.
    ::kill(launch.keeper, SIGTERM);
    reapWithin(launch.keeper, kKeeperEndMs);
}

bool isStartedThere(DeskHandle handle, quint64 pid)
{
    if (!pid || !handle)
        return false;
    QSet<quint64> keepers;
    {
        QMutexLocker lock(&g_registryMutex);
        for (auto it = g_launched.cbegin(); it != g_launched.cend(); ++it) {
            if (it->desk == handle)
                keepers.insert(quint64(it->keeper));
        }
    }
    if (keepers.isEmpty())
        return false;
    // Every process of a launch hangs below its keeper (the keeper is the subreaper of
    // what the program starts).
    quint64 p = pid;
    for (int depth = 0; p > 1 && depth < 64; ++depth) {
        const auto info = readProc(p);
        if (!info)
            return false;
        if (keepers.contains(info->ppid))
            return true;
        p = info->ppid;
    }
    return false;
}

bool serverRunning(DeskHandle handle, ServerEnd *end)
{
    std::shared_ptr<Desk> desk;
    {
        QMutexLocker lock(&g_registryMutex);
        const auto it = g_desks.find(static_cast<Desk *>(handle));
        if (it != g_desks.end())
            desk = it->second;
    }
    if (!desk)
        return false;
    if (desk->serverPid) {
        int status = 0;
        const pid_t r = ::waitpid(desk->serverPid, &status, WNOHANG);
        if (r == desk->serverPid) {
            desk->serverPid = 0;
            desk->serverEnd = WIFSIGNALED(status) ? ServerEnd{WTERMSIG(status), 0} : ServerEnd{0, WEXITSTATUS(status)};
            qCWarning(vpCore).noquote() << "VDesk · the server of" << QString::fromLatin1(desk->display)
                                        << "ended · signal" << desk->serverEnd.signal << "· exit code"
                                        << desk->serverEnd.exitCode;
        }
    }
    if (desk->serverPid)
        return true;
    if (end)
        *end = desk->serverEnd;
    return false;
}

bool isDescendantOf(quint64 hwnd, quint64 root)
{
    if (!hwnd || !root)
        return false;
    if (hwnd == root)
        return true;
    const std::shared_ptr<Desk> desk = bound();
    if (!desk || !desk->conn || hwnd > 0xffffffffu)
        return false;
    xcb_connection_t *c = desk->conn->get();
    xcb_window_t w = xcb_window_t(hwnd);
    for (int depth = 0; depth < 64; ++depth) {
        xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!r)
            return false;
        const xcb_window_t parent = r->parent;
        std::free(r);
        if (parent == root)
            return true;
        if (!parent || parent == desk->conn->root())
            return false;
        w = parent;
    }
    return false;
}

} // namespace vorpix::vdesk
