/*
 * Implements the helpers that tests use to put the process or the machine in a given state and to
 * ask the system what really happened. The scoped objects set something up in the constructor and
 * undo it in the destructor: an environment variable, the message handler, a mount, sockets held
 * open. The free functions mostly read the state back, from /proc, the file system or Qt's event
 * loop and thread pool. Waits on mount, umount and the probing connect go through scaledMs(), and
 * so through timeScale(), to allow for a slow run. Environment, log capture and message handler
 * are process-wide, so objects that change the same one must end in reverse order of creation.
 */
#include "testsupport.h"

#include "base/datapaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorpix::test {

// Inside the test's home, as ~/.local/share is inside a user's home: files moved
// between the two (to the trash, say) stay on one file system wherever /tmp lies.
ScopedDataHome::ScopedDataHome()
    : m_dir(QDir::homePath() + QStringLiteral("/data-home-XXXXXX"))
{
    // Whether the variable existed is kept apart from its value, since qgetenv() returns an empty
    // array both for an unset variable and for one set to nothing.
    m_hadPrevious = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
}

ScopedDataHome::~ScopedDataHome()
{
    if (m_hadPrevious)
        qputenv("XDG_DATA_HOME", m_previous);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString ScopedDataHome::dataDir() const
{
    return datapaths::appDataDir();
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : m_name(name)
{
    m_hadPrevious = qEnvironmentVariableIsSet(name);
    m_previous = qgetenv(name);
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadPrevious)
        qputenv(m_name.constData(), m_previous);
    else
        qunsetenv(m_name.constData());
}

namespace {
// Shared by every MessageCapture, because a message handler is a plain function without an object.
// The mutex guards the list only. One capture may live at a time: a second would clear the first
// one's messages and take captureMessage itself as its previous handler.
QMutex g_mutex;
QStringList g_captured;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_mutex);
        g_captured << message;
    }
    // Called after the lock is released, so other threads can log while the earlier handler writes
    // its output.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

MessageCapture::MessageCapture(bool includeDebug)
    : m_includeDebug(includeDebug)
{
    // Emptied before the handler goes in, so the list holds nothing from an earlier capture.
    clear();
    if (m_includeDebug)
        QLoggingCategory::setFilterRules(QStringLiteral("vorpix.*.debug=true"));
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(g_previousHandler);
    if (m_includeDebug)
        QLoggingCategory::setFilterRules(QString());
}

QStringList MessageCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_captured;
}

void MessageCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_captured.clear();
}

QStringList MessageCapture::matching(const QString &text) const
{
    QMutexLocker lock(&g_mutex);
    // A case-sensitive substring search, not a pattern.
    return g_captured.filter(text);
}

QImage solidImage(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

OffscreenScreens::OffscreenScreens(const QByteArray &screensJson)
{
    const QString config = m_dir.filePath(QStringLiteral("screens.json"));
    writeFile(config, "{\"screens\": " + screensJson + "}");
    // The platform plugin reads the file while the application object is being created, so this
    // object must still exist then: the file is deleted together with m_dir.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

SmallTmpfs::SmallTmpfs(const QString &mountPoint, int kilobytes, bool readOnly)
    : m_path(mountPoint)
{
    if (::geteuid() != 0 || !QDir().mkpath(mountPoint))
        return;
    QProcess mount;
    // With 256 kilobytes and readOnly the options read "size=256k,mode=0755,ro".
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=%1k,mode=0755%2").arg(kilobytes).arg(readOnly ? QStringLiteral(",ro") : QString()), QStringLiteral("vorpix-test"),
                                          mountPoint});
    // A mount program that cannot be started, takes too long, crashes or reports an error leaves
    // m_mounted false, and the destructor then has nothing to undo.
    m_mounted = mount.waitForFinished(test::scaledMs(10000)) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
}

SmallTmpfs::~SmallTmpfs()
{
    if (!m_mounted)
        return;
    QProcess umount;
    // The lazy option detaches the folder at once even if a file on it is still open; a plain
    // umount would fail as busy.
    umount.start(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
    umount.waitForFinished(test::scaledMs(10000));
}

// Call it only when isMounted() is true, otherwise the filler goes to the ordinary disk that holds
// the folder. On a read-only mount the open fails and the result is false.
bool SmallTmpfs::fill()
{
    const QByteArray filler = QFile::encodeName(m_path + QStringLiteral("/.filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    int err = 0;
    for (;;) {
        // A write that finds room for part of the block returns the shorter count and the loop
        // goes on; an error comes only once nothing at all could be written.
        if (::write(fd, block.constData(), size_t(block.size())) < 0) {
            err = errno;
            if (err == EINTR)
                continue;
            break;
        }
    }
    // The last bytes of a page.
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
    return err == ENOSPC;
}

FullConnectionQueue::FullConnectionQueue(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr {};
    // The path needs a terminating zero within sun_path, so a path that just fits without one is
    // turned down too. The zero itself comes from the initialised addr. isFull() stays false here.
    if (native.size() >= qsizetype(sizeof(addr.sun_path)))
        return;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    for (int i = 0; i < 4096; ++i) {
        // Non-blocking, because a blocking connect would wait for room in a full queue instead of
        // failing with EAGAIN.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0) {
            // Only EAGAIN means a full queue; a missing socket file or an owner that is not
            // listening ends here too, with m_full false. errno is read before close(), which may
            // change it.
            m_full = errno == EAGAIN;
            ::close(fd);
            return;
        }
        m_fds << fd;
    }
}

void FullConnectionQueue::release()
{
    for (int fd : std::as_const(m_fds))
        ::close(fd);
    m_fds.clear();
}

RefusingPort::RefusingPort()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    // sin_port is still 0 at the bind, which lets the kernel choose a free port; getsockname()
    // then writes the chosen one into addr.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        qFatal("RefusingPort: no port on 127.0.0.1 could be held");
    m_port = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort()
{
    release();
}

void RefusingPort::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second release(), such as the destructor's, do nothing instead of closing a
    // descriptor number that may have been reused. m_port is kept, so port() still names the port
    // for the server that takes it over.
    m_fd = -1;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // A folder that cannot be created shows up as the failed open below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

QString userLanguageIn(const QString &text)
{
    QString outside = text;
    // Quoted parts go first, so in Press "保存" 按钮 the match is 按钮 and not the label. A quote
    // without a partner removes nothing.
    outside.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]+")).match(outside);
    return m.hasMatch() ? m.captured(0) : QString();
}

QStringList looseModesUnder(const QString &root, int *files)
{
    QStringList loose;
    int seen = 0;
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        struct stat st = {};
        // lstat() looks at a link itself and not at its target. An entry that cannot be examined
        // is reported, so it does not pass unnoticed, but it is not counted in `files`.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            loose << path + QStringLiteral(": cannot be read");
            continue;
        }
        if (S_ISLNK(st.st_mode))
            continue;
        ++seen;
        // Write permission for the group counts as loose as well: a file with mode 0664 is listed,
        // one with 0644 is not. The mask 07777 drops the file type from the printed mode.
        if ((st.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IWGRP | S_IWOTH)) != 0 || st.st_uid != ::geteuid())
            loose << QStringLiteral("%1: mode %2, owner %3").arg(path).arg(st.st_mode & 07777, 4, 8, u'0').arg(st.st_uid);
    }
    if (files)
        *files = seen;
    return loose;
}

bool threadNamed(const QString &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // The kernel ends the name with a newline, hence trimmed(). A thread that ends after the
        // listing merely fails to open and is passed over.
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name.left(15))
            return true;
    }
    return false;
}

bool processAlive(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    // The state follows the command name, which may itself hold ") ".
    const int close = stat.lastIndexOf(')');
    // In "42 (a) b) Z 1" the last bracket is at index 8 and the state at index 10, so the process
    // counts as ended.
    return close > 0 && stat.mid(close + 2, 1) != "Z";
}

bool listensOn(qint64 pid, quint16 port)
{
    // The listening socket's inode from the kernel's table ("0100007F:1F90 ... 0A" is
    // 127.0.0.1:8080 listening), then whether one of the process's descriptors is it.
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    const QByteArray table = readFile(QStringLiteral("/proc/net/tcp"));
    if (table.isEmpty()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(test::scaledMs(1000)) && processAlive(pid);
    }
    QByteArray inode;
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f.at(1) == local && f.at(3) == "0A") {
            inode = f.at(9);
            break;
        }
    }
    if (inode.isEmpty() || pid <= 0)
        return false;
    const QByteArray socket = "socket:[" + inode + ']';
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // The links point at names like "socket:[12345]" that exist nowhere as files, and QDir lists
    // such broken links only with QDir::System.
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        // readlink() adds no terminating zero, so the length has to come from n.
        if (n > 0 && QByteArray(target, int(n)) == socket)
            return true;
    }
    return false;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

double timeScaleFor(double buildScale, double loadAverage, int processors)
{
    const double load = processors > 0 ? loadAverage / processors : 1;
    // Build 3 with load 20 on 8 processors gives 3 × 2.5 = 7.5; load 200 on 8 is 25 and counts as
    // 4. Both factors are at least 1, so a bound is never shortened.
    return std::max(1.0, buildScale) * std::clamp(load, 1.0, kMostLoad);
}

double timeScale()
{
    // Read once per process, while the load is read anew on each call, so two calls may give
    // different scales. An unset or non-numeric variable reads as 0 and becomes 1.
    static const int build = std::max(1, qEnvironmentVariableIntValue("VORPIX_TEST_TIME_SCALE"));
    double load = 0;
    if (::getloadavg(&load, 1) != 1)
        load = 0;
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // The affinity mask counts only the processors this process may run on, which can be fewer
    // than the machine has. If it cannot be read, the number of online processors is used.
    const int processors = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
    return timeScaleFor(build, load, processors > 0 ? processors : int(::sysconf(_SC_NPROCESSORS_ONLN)));
}

QString builtProgram(const QString &relativePath)
{
    return QStringLiteral(VORPIX_BINARY_DIR) + u'/' + relativePath;
}

void drawReferenceCounter(QPainter &painter, QPoint centre, int number, int diameter, int ring, int numberPx,
                          const QColor &colour)
{
    const QRect disc(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The pen is centred on the edge of the disc, so half the ring lies outside it: diameter 30
    // with ring 4 covers 34 pixels.
    painter.setPen(QPen(QBrush(Qt::white), ring, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(colour);
    painter.drawEllipse(disc);
    QFont font;
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPixelSize(numberPx);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QString::number(number));
    painter.restore();
}

bool settleBackgroundWork(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // A delivered result may start further work; go round until the pool stays idle.
    do {
        // Each round gets only the time left of the one deadline, so several rounds together do
        // not exceed timeoutMs by waiting on the pool.
        if (!QThreadPool::globalInstance()->waitForDone(int(deadline.remainingTime())))
            return false;
        // Handling one event may post another, hence several passes. Deferred deletions are asked
        // for by name because processEvents() called outside a running event loop does not carry
        // them out.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } while (QThreadPool::globalInstance()->activeThreadCount() > 0 && !deadline.hasExpired());
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}

bool passTimersDueWithin(int ms, int timeoutMs)
{
    bool fired = false;
    QTimer marker;
    marker.setTimerType(Qt::PreciseTimer);
    marker.setSingleShot(true);
    QObject::connect(&marker, &QTimer::timeout, [&fired] { fired = true; });
    // For 300 ms the marker is due after 300 + 15 + 5 = 320 ms. Below 20 ms the division gives 0,
    // and the fixed 5 ms alone keep the marker behind the others. timeoutMs must be longer than
    // this sum, or the result is false.
    marker.start(ms + ms / 20 + 5);
    return QTest::qWaitFor([&fired] { return fired; }, timeoutMs);
}

} // namespace vorpix::test
