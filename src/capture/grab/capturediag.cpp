/*
 * Appends time-stamped lines to a log file in the home folder when an environment variable
 * switches it on. append and isEnabled take the mutex and then call decide, which reads the
 * variable once and keeps the answer. The path is set together with the banner, so filePath is
 * empty until append first runs with logging on.
 */
#include "capture/grab/capturediag.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTextStream>

namespace vorpix::capturediag {

namespace {

QMutex g_mutex;
bool g_decided = false;
bool g_on = false;
bool g_bannerWritten = false;
QString g_path;

// Expects g_mutex to be held, as does writeBanner: the mutex is not recursive, so neither may lock
// it again.
void decide()
{
    if (g_decided)
        return;
    g_decided = true;
    g_on = qEnvironmentVariableIntValue("VORPIX_MULTIMON_DIAG") != 0;
}

void writeBanner()
{
    if (g_bannerWritten)
        return;
    // Set before the file is opened, so a failed open here is not retried and later lines go on
    // without a banner.
    g_bannerWritten = true;
    g_path = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/vorpix-multimon.log");
    QFile f(g_path);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&f) << "\n========== " << QDateTime::currentDateTime().toString(Qt::ISODate)
                    << " vorpix startup (pid=" << QCoreApplication::applicationPid() << ") logPath=" << g_path
                    << " ==========\n";
}

} // namespace

void append(const QString &line)
{
    QMutexLocker lock(&g_mutex);
    decide();
    if (!g_on)
        return;
    writeBanner();
    QFile f(g_path);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << ' ' << line << '\n';
    out.flush();
}

bool isEnabled()
{
    QMutexLocker lock(&g_mutex);
    decide();
    return g_on;
}

QString filePath()
{
    QMutexLocker lock(&g_mutex);
    return g_path;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void resetForTesting()
{
    QMutexLocker lock(&g_mutex);
    g_decided = g_on = g_bannerWritten = false;
    g_path.clear();
}

} // namespace vorpix::capturediag
