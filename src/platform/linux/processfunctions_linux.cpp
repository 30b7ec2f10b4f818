#include "platform/processfunctions.h"

#include "base/logger.h"
#include "platform/childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <cstring>

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vorpix::platform {

void setStdioBinaryMode() {}

QList<RunningProgram> processesRunningProgram(const QString &programPath)
{
    QList<RunningProgram> found;
    const QString wanted = QFileInfo(programPath).canonicalFilePath();
    if (wanted.isEmpty())
        return found;
    const uint me = ::getuid();
    const quint32 self = quint32(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const quint32 pid = entry.toUInt(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        if (QFileInfo(dir).ownerId() != me)
            continue;
        QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (exe.isEmpty() || QFileInfo(exe).canonicalFilePath() != wanted)
            continue;
        QFile environ(dir + QStringLiteral("/environ"));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        RunningProgram p;
        p.pid = pid;
        for (const QByteArray &pair : environ.readAll().split('\0')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq > 0)
                p.environment.insert(QString::fromLocal8Bit(pair.left(eq)), QString::fromLocal8Bit(pair.mid(eq + 1)));
        }
        QFile stat(dir + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            // The fields after the command's closing parenthesis; the start time is the 20th.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            p.startedAt = fields.value(19).toULongLong();
        }
        found.append(p);
    }
    return found;
}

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

QString writableInstallationPrefix()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    if (programDir.dirName() != QLatin1String("vorpix"))
        return {};
    QDir lib = programDir;
    if (!lib.cdUp() || lib.dirName() != QLatin1String("lib"))
        return {};
    QDir prefix = lib;
    if (!prefix.cdUp())
        return {};
    // The installer replaces the program's folder inside lib/.
    if (!QFileInfo(lib.path()).isWritable())
        return {};
    return prefix.path();
}

int launchDownloadedInstaller(const QString &installerPath, const QString &)
{
    const QString path = QDir::toNativeSeparators(installerPath);
    QStringList arguments{QString::fromLatin1(kSilentInstallArgument)};
    if (const QString prefix = writableInstallationPrefix(); !prefix.isEmpty())
        arguments << QStringLiteral("--prefix") << prefix;
    arguments << QStringLiteral("--restart-after") << QString::number(QCoreApplication::applicationPid());
    qCInfo(vpCore).noquote() << "Update install · startDetached" << path << arguments.join(u' ');
    // A downloaded file arrives without the right to run it.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    const QString log = QFileInfo(path).absolutePath() + QStringLiteral("/install.log");
    QFile::remove(log);
    const auto start = [&](const QString &program, const QStringList &args) {
        return startDetached({program, args, {}, log});
    };
    const int failed = start(path, arguments);
    if (!failed)
        return 0;
    if (!QFileInfo(path).isReadable()) {
        qCWarning(vpCore).noquote() << "silent installer launch failed · the installer cannot be read ·"
                                    << QString::fromLocal8Bit(std::strerror(failed));
        return 1;
    }
    // The installer is a shell script: a folder whose file system runs no programs
    // (mounted noexec) still lets the shell read it.
    qCWarning(vpCore).noquote() << "silent installer launch failed ·" << QString::fromLocal8Bit(std::strerror(failed))
                                << "· retry through /bin/sh";
    return start(QStringLiteral("/bin/sh"), QStringList{path} + arguments) ? 1 : 0;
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
