#pragma once

#include <QAnimationDriver>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QtTest/qtestcase.h>

#include <cmath>
#include <limits>
#include <memory>
#include <csignal>
#include <sys/resource.h>

class QPainter;

namespace vorpix::test {

// Points the per-user data location at a fresh temporary folder for as long as the
// object lives (XDG_DATA_HOME), so datapaths::appDataDir() starts empty.
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    QString root() const { return m_dir.path(); }
    // The program's data directory inside it.
    QString dataDir() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Sets an environment variable for the object's lifetime (empty value = unset).
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Collects every log message, from every thread, for as long as the object lives
// (and still passes each on to the handler that was installed before). With
// includeDebug the program's own categories also log their debug lines meanwhile.
class MessageCapture {
public:
    explicit MessageCapture(bool includeDebug = false);
    ~MessageCapture();
    QStringList messages() const;
    void clear();
    // The messages that contain `text`.
    QStringList matching(const QString &text) const;
    bool contains(const QString &text) const { return !matching(text).isEmpty(); }

private:
    bool m_includeDebug = false;
};

// An RGB32 image of one colour.
QImage solidImage(QSize size, QColor colour);

// Gives the offscreen platform the screens of a JSON list (objects with "name", "x",
// "y", "width", "height" and "dpr"); create it before the application object.
class OffscreenScreens {
public:
    explicit OffscreenScreens(const QByteArray &screensJson);

private:
    QTemporaryDir m_dir;
};

// A small tmpfs mounted at `mountPoint` (created when missing) for the object's
// lifetime, to show what a full disk does. Mounting needs root (CI runs as root):
// without it isMounted() is false and the test skips with QSKIP, visibly.
class SmallTmpfs {
public:
    // A read-only one takes no file at all.
    explicit SmallTmpfs(const QString &mountPoint, int kilobytes = 256, bool readOnly = false);
    ~SmallTmpfs();
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    // Writes a filler file until no byte is left; true when the disk is then full.
    bool fill();

private:
    QString m_path;
    bool m_mounted = false;
};

// While it lives, files of this process cannot grow beyond `bytes`: writes past it fail
// with EFBIG, as they would on a full disk. Needs no privilege, so the full-disk
// behaviour is tested on every machine; with 0 no file can take a single byte.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// Connections to the Unix socket at `path`, made until its queue of connections not
// yet accepted is full (an owner that stalls takes no more), held until release() or
// the object's end.
class FullConnectionQueue {
public:
    explicit FullConnectionQueue(const QString &path);
    ~FullConnectionQueue() { release(); }
    // True when the queue filled up (a further connect was refused with EAGAIN).
    bool isFull() const { return m_full; }
    void release();

private:
    QList<int> m_fds;
    bool m_full = false;
};

// A port on 127.0.0.1 that refuses every connection while the object lives: a TCP
// socket bound to it and never listening, so the kernel answers a connect with a reset,
// and no other listener (another test, a server this test starts) can take the port in
// the meantime, as it could a port merely closed.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }
    // Lets go of the port, for a server of the test's own to listen on it.
    void release();

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

bool writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);

// True while the process exists and has not ended (a zombie counts as ended).
bool processAlive(qint64 pid);

// Whether the process holds the socket listening on this TCP port of 127.0.0.1: a peer
// started on a port found free is told apart from another test's server that took the
// port in the meantime (the peer then fails to bind, and a connect alone would reach
// the other server).
// Where the system does not show its sockets (no /proc/net/tcp), true once something
// listens on the port and the process still runs.
bool listensOn(qint64 pid, quint16 port);

// Whether a thread of this process has the name, as the system keeps it (its first
// 15 characters).
bool threadNamed(const QString &name);

// Everything below `root` (links left out) that is writable by others, set-id or sticky,
// or owned by another user than this process's, one "path: mode 0…, owner N" a line;
// `files` gets how many entries were looked at.
QStringList looseModesUnder(const QString &root, int *files = nullptr);

// How many times longer things take in this run than in a plain build on a quiet
// machine: the build's own factor (3 with the sanitizers: VORPIX_TEST_TIME_SCALE, which
// the test's registration sets) times the machine's load where more tasks want to run
// than it has processors (the load average of the last minute over the processors this
// process may use, counted up to kMostLoad). 1 for a plain build on a quiet machine.
double timeScale();
// The same from its parts.
double timeScaleFor(double buildScale, double loadAverage, int processors);
inline constexpr double kMostLoad = 4;

// A time bound of a plain build on a quiet machine, `ms`, in this run's time. Every time
// bound of a test goes through it: how long a wait on the program may last (it ends as
// soon as its condition holds) and how long the program may take (a stall, the answer
// to a ping).
inline int scaledMs(int ms)
{
    return int(std::ceil(ms * timeScale()));
}
// A lowest rate of a plain build on a quiet machine (frames a second), in this run's
// time.
inline double scaledRate(double perSecond)
{
    return perSecond / timeScale();
}

// Path of a program built in this tree (for end-to-end tests).
QString builtProgram(const QString &relativePath);

// The first run of Chinese (with its punctuation, 「」 brackets included) in a text for
// an AI client, outside the double quotes that quote a label of the program's window
// or a name it read; empty when there is none.
QString userLanguageIn(const QString &text);

// A numbered counter disc drawn from the design's own figures (the diameter, ring
// width and number size of the counters' size table), apart from the annotation
// code: the reference the tools' and owners' counters are compared with.
void drawReferenceCounter(QPainter &painter, QPoint centre, int number, int diameter, int ring, int numberPx,
                          const QColor &colour);

// Lets the work already handed to the global thread pool finish and delivers the
// events it posted back, so a check that something did NOT happen runs after the
// work that could have made it happen, not after a guessed pause.
bool settleBackgroundWork(int timeoutMs = test::scaledMs(10000));

// Runs the event loop until every timer of this thread that falls due within `ms` from
// now has fired: Qt fires due timers in the order of their due times, and a precise
// marker timer due just after them (coarse timers may fire up to 5 % late) fires last.
// A check that something did NOT happen after a debounce or a hide delay runs after
// that delay's timer, however slow the machine, not after a guessed pause.
bool passTimersDueWithin(int ms, int timeoutMs = test::scaledMs(30000));

// A clock for Qt's animations that moves only when the test says: while one lives,
// every animation of the process advances by exactly the milliseconds given. An
// endless animation of its own keeps the clock running from the start, so that the
// animations of the test join a running clock and no real time slips in.
class ManualAnimationClock : public QAnimationDriver {
public:
    ManualAnimationClock()
    {
        install();
        m_keepRunning.setDuration(std::numeric_limits<int>::max());
        m_keepRunning.setStartValue(0);
        m_keepRunning.setEndValue(1);
        m_keepRunning.start();
        QCoreApplication::processEvents();
        advance();
    }
    ~ManualAnimationClock() override
    {
        m_keepRunning.stop();
        uninstall();
    }
    void advanceBy(qint64 ms)
    {
        // Animations started since the last step join the clock through a queued call.
        QCoreApplication::processEvents();
        m_elapsed += ms;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    QVariantAnimation m_keepRunning;
    qint64 m_elapsed = 0;
};

// Picks `path` in a file or folder chooser (Qt's own dialog, as on a desktop without a
// native one) as a user types its full path, and accepts: the dialog's own folder loads
// in the background and may reset a selection made by selectFile().
inline void choosePath(QFileDialog *chooser, const QString &path)
{
    if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        chooser->selectFile(path);
    static_cast<QDialog *>(chooser)->accept();
}

} // namespace vorpix::test

// Qt Test's QTRY_* without a limit of their own wait five seconds of a plain build on a
// quiet machine, in this run's time as every time bound of the tests.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::vorpix::test::scaledMs(5000))
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, ::vorpix::test::scaledMs(5000))
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, ::vorpix::test::scaledMs(5000))
