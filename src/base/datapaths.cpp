/*
 * Settles where this process keeps its data and under which name and version it runs. Two answers
 * steer the folders: isPortable() is decided once, while isDevWorld() is asked anew on every call.
 * applyApplicationIdentity() has to run before appDataDir() or cacheDir(), because outside
 * portable mode Qt builds those locations from the application and organization names set there.
 */
#include "base/datapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <mutex>

namespace vorpix::datapaths {

bool isPortable()
{
    static std::once_flag once;
    static bool portable = false;
    // Qt gives an empty folder before the application object exists, and that first answer would
    // stick: isPortable() would then say false for the rest of the process.
    std::call_once(once, [] {
        const QString dir = QCoreApplication::applicationDirPath();
        portable = !dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/portable.ini"));
    });
    return portable;
}

namespace {
std::atomic<bool> g_markedDev {false};
std::atomic<const char *> g_programVersion {VORPIX_VERSION};
} // namespace

QString programVersion()
{
    return QString::fromLatin1(g_programVersion.load());
}

void setProgramVersion(const char *version)
{
    // Only the pointer is kept, so the text has to outlive every later programVersion(); a string
    // literal does. Null or empty leaves the former version.
    if (version && *version)
        g_programVersion.store(version);
}

bool isDevWorld()
{
    return g_markedDev.load() || !qEnvironmentVariableIsEmpty("VORPIX_DEV");
}

void markDevWorld()
{
    g_markedDev.store(true);
}

bool isReleaseBuild()
{
#ifdef VORPIX_RELEASE_BUILD
    return true;
#else
    return false;
#endif
}

bool looksLikeDevBuildPath(const QString &path, bool releaseBuild)
{
    if (releaseBuild)
        return false;
    for (const char *marker : {"/build/", "/build-release/", "/cmake-build-", "/out/"}) {
        if (path.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isDevBuild()
{
    return isDevWorld() || looksLikeDevBuildPath(QCoreApplication::applicationFilePath());
}

void applyApplicationIdentity()
{
    // Marking comes first, since the name chosen below depends on isDevWorld().
    if (looksLikeDevBuildPath(QCoreApplication::applicationFilePath()))
        markDevWorld();
    QCoreApplication::setApplicationName(isDevWorld() ? QStringLiteral("Vorpix-Dev") : QStringLiteral("Vorpix"));
    QCoreApplication::setApplicationVersion(programVersion());
    QCoreApplication::setOrganizationDomain(QStringLiteral("vorpix.app"));
    QCoreApplication::setOrganizationName(QStringLiteral("VorpixQt"));
}

QString appDataDirFor(const QString &exeDir, bool portable, bool devWorld)
{
    // devWorld counts only here; in the per-user location the world shows through the application
    // name, Vorpix or Vorpix-Dev.
    if (portable)
        return exeDir + (devWorld ? QStringLiteral("/data-dev") : QStringLiteral("/data"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A lone "/" stays, while "/a//" becomes "/a", so a name can be appended after one slash.
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString appDataDir()
{
    return appDataDirFor(QCoreApplication::applicationDirPath(), isPortable(), isDevWorld());
}

QString cacheDir()
{
    QString dir = isPortable() ? appDataDir() + QStringLiteral("/cache")
                               : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

bool ensureAppDataDir()
{
    const QString dir = appDataDir();
    if (!QDir().mkpath(dir))
        return false;
    // Logs, settings, history and bridge tokens live here: keep them to the owner.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace vorpix::datapaths
