#include "platform/processfunctions.h"

#include "base/logger.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>

namespace vorpix::platform {

void setStdioBinaryMode() {}

QString userConfigRoot()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString root = !xdg.isEmpty() ? xdg : QDir::homePath() + QStringLiteral("/.config");
    return QDir::fromNativeSeparators(root);
}

QString dpiAwarenessDescription()
{
    const auto value = [](const char *name) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? QStringLiteral("unset") : v;
    };
    return QStringLiteral("Qt per-screen scaling · QT_SCALE_FACTOR=%1 · QT_SCREEN_SCALE_FACTORS=%2")
        .arg(value("QT_SCALE_FACTOR"), value("QT_SCREEN_SCALE_FACTORS"));
}

int launchDownloadedInstaller(const QString &installerPath, const QString &)
{
    const QString path = QDir::toNativeSeparators(installerPath);
    qCInfo(vpCore).noquote() << "Update install · startDetached" << path << kSilentInstallArgument;
    // A downloaded file arrives without the right to run it.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    if (QProcess::startDetached(path, {QString::fromLatin1(kSilentInstallArgument)}))
        return 0;
    qCWarning(vpCore) << "silent installer launch failed · retry with UI";
    return QProcess::startDetached(path, {}) ? 0 : 1;
}

qint64 openDescriptorCount()
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    qint64 count = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    // The listing's own descriptor was among them.
    return count - 1;
}

qint64 openDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(limit.rlim_cur);
}

void useOneMemoryArena()
{
    ::mallopt(M_ARENA_MAX, 1);
}

} // namespace vorpix::platform
