#include "base/logger.h"

#include "base/datapaths.h"
#include "base/namepattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>

namespace vorpix {

Q_LOGGING_CATEGORY(vpCore, "vorpix.core", QtInfoMsg)
Q_LOGGING_CATEGORY(vpConfig, "vorpix.config", QtInfoMsg)
Q_LOGGING_CATEGORY(vpService, "vorpix.service", QtInfoMsg)
Q_LOGGING_CATEGORY(vpCapture, "vorpix.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(vpUi, "vorpix.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(vpWinpos, "vorpix.winpos", QtInfoMsg)

namespace {

QFile *g_logFile = nullptr;
QString g_logFilePath;
QMutex g_logMutex;
std::atomic_bool g_consoleEcho{true};
// While held, lines meant for the terminal wait here (g_logMutex) until the run knows
// whether it becomes the instance (they are printed) or only hands over a command
// (they are dropped; the log file has them).
bool g_consoleHeld = false;
QList<QByteArray> g_heldLines;
constexpr int kHeldLineLimit = 4000;

QChar levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return u'D';
    case QtInfoMsg: return u'I';
    case QtWarningMsg: return u'W';
    case QtCriticalMsg: return u'C';
    case QtFatalMsg: return u'F';
    }
    return u'?';
}

// Writes one finished line to standard error and to the day's file (g_logMutex held).
void writeLine(const QString &line, const QTime &now, qint64 pid)
{
    if (g_consoleEcho) {
        const QByteArray local = line.toLocal8Bit() + '\n';
        if (g_consoleHeld) {
            if (g_heldLines.size() < kHeldLineLimit)
                g_heldLines.append(local);
        } else {
            std::fwrite(local.constData(), 1, size_t(local.size()), stderr);
            std::fflush(stderr);
        }
    }

    if (!g_logFile || !g_logFile->isOpen())
        return;
    if (g_logFile->size() > logger::kFileCapBytes - 1) {
        const QString notice
            = QStringLiteral("[%1 %2] W [vorpix.core] Logger · the log file reached its %3 limit · the rest of today's "
                             "log goes to standard error only")
                  .arg(now.toString(QStringLiteral("HH:mm:ss.zzz")))
                  .arg(pid)
                  .arg(QStringLiteral("50.0 MB"));
        g_logFile->write(notice.toUtf8() + '\n');
        g_logFile->flush();
        g_logFile->close();
        return;
    }
    g_logFile->write(line.toUtf8() + '\n');
    g_logFile->flush();
}

// Lines of one kind (one level, one category, the same start): each kind is written at
// most kRepeatLines times a window, then only counted, and the count is written once the
// window is over. So no outside input that makes the program log, however fast and
// however it varies its own part of the line, can fill the file and the terminal or push
// the rest of the day's lines out.
struct RepeatedLines {
    qint64 windowStartMs = 0;
    int written = 0;
    qint64 leftOut = 0;
    QString sample; // the start of the window's first line, quoted by the count
};
constexpr qsizetype kSampleChars = 120;
QHash<QString, RepeatedLines> g_repeats;
int g_repeatWindowMs = logger::kRepeatWindowMs;
// When the next count falls due; -1 while nothing is left out.
qint64 g_countDueMs = -1;

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// What makes lines one kind: the level, the category and the message's first characters
// with every number alike (the part a log line's own words fill; what comes from outside
// follows them).
QString repeatKey(QtMsgType type, const char *category, const QString &message)
{
    QString key = QString::number(int(type)) + u'|' + QLatin1String(category ? category : "") + u'|';
    // A number of any length is one "#".
    qsizetype taken = 0;
    bool inNumber = false;
    for (qsizetype i = 0; i < message.size() && taken < logger::kRepeatKeyChars; ++i) {
        const QChar c = message.at(i);
        if (c.isDigit()) {
            if (inNumber)
                continue;
            inNumber = true;
            key += u'#';
        } else {
            inNumber = false;
            key += c;
        }
        ++taken;
    }
    return key;
}

void writeCount(RepeatedLines &kind, qint64 nowMs, const QTime &now, qint64 pid)
{
    if (kind.leftOut <= 0)
        return;
    QString sample = kind.sample;
    sample.replace(u'\n', u' ').replace(u'\r', u' ');
    const qint64 seconds = std::max<qint64>(1, (nowMs - kind.windowStartMs + 999) / 1000);
    writeLine(QStringLiteral("[%1 %2] W [vorpix.core] Logger · %3 more lines like \"%4\" were left out in %5 s")
                  .arg(now.toString(QStringLiteral("HH:mm:ss.zzz")))
                  .arg(pid)
                  .arg(kind.leftOut)
                  .arg(sample)
                  .arg(seconds),
              now, pid);
    kind.leftOut = 0;
}

// Writes the counts whose window is over (all of them with `all`) and forgets those kinds.
void writeDueCounts(qint64 nowMs, const QTime &now, qint64 pid, bool all)
{
    if (g_countDueMs < 0 || (!all && nowMs < g_countDueMs))
        return;
    g_countDueMs = -1;
    for (auto it = g_repeats.begin(); it != g_repeats.end();) {
        const bool over = nowMs - it->windowStartMs >= g_repeatWindowMs;
        if (it->leftOut > 0 && (all || over)) {
            writeCount(*it, nowMs, now, pid);
            it = g_repeats.erase(it);
            continue;
        }
        if (it->leftOut > 0) {
            const qint64 due = it->windowStartMs + g_repeatWindowMs;
            g_countDueMs = g_countDueMs < 0 ? due : std::min(g_countDueMs, due);
        }
        ++it;
    }
}

// Whether the line may be written; counts it when not.
bool admitLine(QtMsgType type, const char *category, const QString &message, qint64 nowMs)
{
    QString key = repeatKey(type, category, message);
    auto it = g_repeats.find(key);
    if (it == g_repeats.end()) {
        if (g_repeats.size() >= logger::kRepeatKinds) {
            // Forget the kinds whose window is over and that left nothing out.
            for (auto old = g_repeats.begin(); old != g_repeats.end();) {
                if (old->leftOut == 0 && nowMs - old->windowStartMs >= g_repeatWindowMs)
                    old = g_repeats.erase(old);
                else
                    ++old;
            }
        }
        // Past so many kinds at once, every further kind shares one.
        if (g_repeats.size() >= logger::kRepeatKinds)
            key = QStringLiteral("*");
        it = g_repeats.find(key);
        if (it == g_repeats.end())
            it = g_repeats.insert(key, RepeatedLines{nowMs, 0, 0, message.left(kSampleChars)});
    }
    if (nowMs - it->windowStartMs >= g_repeatWindowMs && it->leftOut == 0)
        *it = RepeatedLines{nowMs, 0, 0, message.left(kSampleChars)};
    if (it->written < logger::kRepeatLines) {
        ++it->written;
        return true;
    }
    ++it->leftOut;
    const qint64 due = it->windowStartMs + g_repeatWindowMs;
    g_countDueMs = g_countDueMs < 0 ? due : std::min(g_countDueMs, due);
    return false;
}

void msgHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&g_logMutex);
    static const qint64 pid = QCoreApplication::applicationPid();
    const QTime now = QTime::currentTime();
    const qint64 nowMs = monotonicMs();
    writeDueCounts(nowMs, now, pid, false);
    if (!admitLine(type, context.category, message, nowMs))
        return;
    writeLine(logger::formatLine(now, pid, type, context.category, message), now, pid);
}

// At the end of the process the counts still open are written.
struct CountsAtExit {
    ~CountsAtExit() { logger::writeRepeatCounts(); }
} g_countsAtExit;

} // namespace

QString logger::formatLine(const QTime &time, qint64 pid, QtMsgType type, const char *category,
                           const QString &message)
{
    const QString cat = (category && *category) ? QString::fromLatin1(category) : QStringLiteral("default");
    return QStringLiteral("[%1 %2] %3 [%4] %5")
        .arg(time.toString(QStringLiteral("HH:mm:ss.zzz")))
        .arg(pid)
        .arg(levelLetter(type))
        .arg(cat, message);
}

void logger::setConsoleEcho(bool on)
{
    g_consoleEcho = on;
    // Messages before the log file opens would otherwise reach the terminal through
    // Qt's own handler.
    if (!on)
        qInstallMessageHandler(msgHandler);
}

void logger::holdConsoleEcho()
{
    {
        QMutexLocker lock(&g_logMutex);
        g_consoleHeld = true;
    }
    qInstallMessageHandler(msgHandler);
}

void logger::releaseConsoleEcho(bool print)
{
    QMutexLocker lock(&g_logMutex);
    if (!g_consoleHeld)
        return;
    g_consoleHeld = false;
    if (print) {
        for (const QByteArray &held : std::as_const(g_heldLines))
            std::fwrite(held.constData(), 1, size_t(held.size()), stderr);
        std::fflush(stderr);
    } else {
        g_consoleEcho = false;
    }
    g_heldLines.clear();
}

void logger::writeRepeatCounts()
{
    QMutexLocker lock(&g_logMutex);
    writeDueCounts(monotonicMs(), QTime::currentTime(), QCoreApplication::applicationPid(), true);
}

void logger::setRepeatWindowForTesting(int ms)
{
    QMutexLocker lock(&g_logMutex);
    g_repeatWindowMs = ms > 0 ? ms : kRepeatWindowMs;
    g_repeats.clear();
    g_countDueMs = -1;
}

QString logger::currentLogFilePath()
{
    QMutexLocker lock(&g_logMutex);
    return (g_logFile && g_logFile->isOpen()) ? g_logFilePath : QString();
}

bool logger::truncateCurrentLogFile()
{
    QMutexLocker lock(&g_logMutex);
    return g_logFile && g_logFile->isOpen() && g_logFile->resize(0);
}

QStringList pruneLogDir(const QString &folder, const QDateTime &now, int days, qint64 limitBytes,
                        const QString &current)
{
    QStringList deleted;
    const QFileInfoList files =
        namepattern::entries(folder, u"app-*.log", QDir::Files | QDir::Hidden, QDir::Time); // newest first
    const QDateTime cutoff = now.addDays(-days);
    qint64 total = 0;
    QFileInfoList candidates;
    for (const QFileInfo &fi : files) {
        if (fi.fileName() == current) {
            total += fi.size();
            continue;
        }
        if (fi.lastModified() >= cutoff) {
            candidates.append(fi);
            total += fi.size();
            continue;
        }
        if (QFile::remove(fi.absoluteFilePath()))
            deleted.append(fi.fileName());
    }
    while (total > limitBytes && !candidates.isEmpty()) {
        const QFileInfo oldest = candidates.takeLast();
        if (QFile::remove(oldest.absoluteFilePath())) {
            deleted.append(oldest.fileName());
            total -= oldest.size();
        }
    }
    return deleted;
}

void initLogger()
{
    const QString folder = datapaths::appDataDir() + QStringLiteral("/logs");
    QDir().mkpath(folder);
    const QString fileName = QStringLiteral("app-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                             + QStringLiteral(".log");
    const QString path = folder + u'/' + fileName;
    const QStringList pruned = pruneLogDir(folder, QDateTime::currentDateTime(), 14, 209715200, fileName);
    {
        QMutexLocker lock(&g_logMutex);
        if (!g_logFile)
            g_logFile = new QFile; // lives until the process ends
        if (g_logFile->isOpen())
            g_logFile->close();
        g_logFile->setFileName(path);
        g_logFile->open(QIODevice::Append | QIODevice::Text);
        g_logFilePath = path;
    }
    qInstallMessageHandler(msgHandler);
    qCInfo(vpCore).noquote() << "Logger initialized →" << path;
    if (!pruned.isEmpty())
        qCInfo(vpCore).noquote() << QStringLiteral("Pruned %1 old log file(s)").arg(pruned.size());
}

} // namespace vorpix
