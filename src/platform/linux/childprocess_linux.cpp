#include "platform/childprocess.h"

#include "platform/linux/numberedentries.h"
#include "platform/linux/startpipe.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorpix::platform {

namespace {

// The highest descriptor number to try when the kernel can neither close a range nor
// list the open descriptors.
int descriptorCeiling() noexcept
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY || files.rlim_cur > (1u << 20))
        return 1 << 20;
    return int(files.rlim_cur);
}

// Calls `act` for every open descriptor from `first` up (see forEachNumberedEntry);
// false when /proc/self/fd cannot be read.
template <class Act>
bool forEachOpenDescriptor(int first, Act act) noexcept
{
    return forEachNumberedEntry("/proc/self/fd", [&](long fd, const char *, int walkFd) {
        if (fd >= first && fd != walkFd)
            act(int(fd));
    });
}

// Gives `fd` the number `target`, open across exec.
void placeAt(int fd, int target) noexcept
{
    if (fd == target)
        ::fcntl(fd, F_SETFD, 0);
    else
        ::dup2(fd, target);
}

// The descriptor limit the program was started with, once raiseDescriptorLimit()
// raised it: given back to every child.
rlimit g_startLimit{};
bool g_limitRaised = false;

} // namespace

quint64 raiseDescriptorLimit() noexcept
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 0;
    const rlim_t wanted = files.rlim_max == RLIM_INFINITY ? rlim_t(kDescriptorLimit)
                                                          : std::min<rlim_t>(files.rlim_max, rlim_t(kDescriptorLimit));
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
        const rlimit raised{wanted, files.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            if (!g_limitRaised)
                g_startLimit = files;
            g_limitRaised = true;
            return quint64(wanted);
        }
    }
    return files.rlim_cur == RLIM_INFINITY ? quint64(kDescriptorLimit) : quint64(files.rlim_cur);
}

QString programFile(const QString &program)
{
    if (program.contains(u'/'))
        return program;
    return QStandardPaths::findExecutable(program);
}

namespace {

// Every open descriptor from `first` up marked close-on-exec.
void markCloseOnExecFrom(int first) noexcept
{
    if (::syscall(SYS_close_range, unsigned(first), ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    if (forEachOpenDescriptor(first, [](int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }))
        return;
    for (int fd = first, top = descriptorCeiling(); fd < top; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

void closeOnExecFrom(int first) noexcept
{
    // Marked while the raised limit still names every descriptor this program may hold.
    markCloseOnExecFrom(first);
    if (g_limitRaised)
        ::setrlimit(RLIMIT_NOFILE, &g_startLimit);
}

void closeFrom(int first, int keep) noexcept
{
    const auto closeRange = [](int from, int to) noexcept {
        return from > to || ::syscall(SYS_close_range, unsigned(from), unsigned(to), 0) == 0;
    };
    const bool closed = keep >= first ? closeRange(first, keep - 1) && closeRange(keep + 1, int(~0U >> 1))
                                      : closeRange(first, int(~0U >> 1));
    if (closed)
        return;
    if (forEachOpenDescriptor(first, [keep](int fd) {
            if (fd != keep)
                ::close(fd);
        }))
        return;
    for (int fd = first, top = descriptorCeiling(); fd < top; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

void closeInheritedOnExec() noexcept
{
    markCloseOnExecFrom(3);
}

void prepareChild(QProcess &process, ChildLife life)
{
    const pid_t parent = ::getpid();
    const bool endsWithParent = life == ChildLife::EndsWithThisProgram;
    // Runs in the child between fork and exec, once its standard streams are in place:
    // only async-signal-safe calls.
    process.setChildProcessModifier([parent, endsWithParent] {
        if (endsWithParent && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent))
            ::_exit(127);
        closeOnExecFrom(3);
    });
}

int startDetached(const DetachedStart &start, qint64 *pid)
{
    const QString file = programFile(start.program);
    if (file.isEmpty())
        return ENOENT;
    // Everything the child uses is made before the fork: after it, in a copy of this
    // many-threaded program, only async-signal-safe calls.
    QList<QByteArray> argStore{QFile::encodeName(file)};
    for (const QString &a : start.arguments)
        argStore.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(start.workingDirectory);

    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = start.outputFile.isEmpty()
                           ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                           : ::open(QFile::encodeName(start.outputFile).constData(),
                                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    int status[2] = {-1, -1};
    int failure = 0;
    if (input < 0 || output < 0 || ::pipe2(status, O_CLOEXEC) != 0)
        failure = errno ? errno : EIO;
    pid_t child = -1;
    if (!failure) {
        child = ::fork();
        if (child < 0)
            failure = errno;
    }
    if (child == 0) {
        // A session of its own, then a grandchild that the system adopts: this program
        // never has to reap it.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig != SIGKILL && sig != SIGSTOP)
                ::sigaction(sig, &dfl, nullptr);
        }
        ::setsid();
        // No fork handlers in a copy of a many-threaded program.
        const pid_t program = _Fork();
        if (program == 0) {
            placeAt(input, 0);
            placeAt(output, 1);
            placeAt(output, 2);
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
                tellStarter(status[1], 2, errno);
                ::_exit(127);
            }
            closeOnExecFrom(3);
            ::execv(argv[0], argv.data());
            tellStarter(status[1], 2, errno);
            ::_exit(127);
        }
        tellStarter(status[1], program > 0 ? StartMessage::kStarted : 2, program > 0 ? int(program) : errno);
        ::_exit(0);
    }
    for (const int fd : {input, output, status[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
    pid_t started = 0;
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        // The pipe ends when the program has started (close-on-exec) or failed.
        const StartMessage told = readStarterMessages(status[0], &started);
        if (told.kind != 0)
            failure = told.value ? told.value : EIO;
        if (!failure && started <= 0)
            failure = ECHILD;
    }
    if (status[0] >= 0)
        ::close(status[0]);
    if (!failure && pid)
        *pid = started;
    return failure;
}

} // namespace vorpix::platform
