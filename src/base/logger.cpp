#include "base/logger.h"

#include "base/datapaths.h"
#include "base/namepattern.h"

#include <QCoreApplication>
#include <QDir>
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

void msgHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&g_logMutex);
    static const qint64 pid = QCoreApplication::applicationPid();
    const QTime now = QTime::currentTime();
    const QString line = logger::formatLine(now, pid, type, context.category, message);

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
