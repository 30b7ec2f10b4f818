#include "recording/recordingfiles.h"

#include "base/checkedfile.h"
#include "capture/output/capturenaming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix::recordingfiles {

namespace {


bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failWith(error, QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

} // namespace

QString workingPath(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName();
}

QString reserveRecordingPath(const QString &folder, const QString &stamp, const QString &extension, QString *error)
{
    if (!QDir().mkpath(folder)) {
        failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder)));
        return {};
    }
    bool claimed = false;
    QString why;
    const QString path = naming::firstFreePath(folder, QStringLiteral("Vorpix_") + stamp, extension,
                                               [&](const QString &candidate) {
                                                   if (QFileInfo::exists(candidate))
                                                       return true;
                                                   const QString working = workingPath(candidate);
                                                   claimed = checkedfile::write(working, QByteArray(), &why,
                                                                                checkedfile::Existing::Refuse);
                                                   return !claimed && QFileInfo::exists(working);
                                               });
    if (!claimed) {
        failWith(error, why);
        return {};
    }
    return path;
}

void releaseUnusedPath(const QString &path)
{
    if (path.isEmpty())
        return;
    for (const QString &file : {workingPath(path), path}) {
        const QFileInfo info(file);
        if (info.isFile() && info.size() == 0)
            QFile::remove(file);
    }
}

bool publish(const QString &working, const QString &wanted, QString *error)
{
    if (working == wanted)
        return true;
    return renameOver(working, wanted, error);
}

bool exportCopy(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo(source).isFile())
        return failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "原文件不在了"));
    if (sameFile(source, target) || QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "目标就是这段录像本身，没有另存"));
    return checkedfile::copy(source, target, error);
}

QString claimTrimmedCopy(const QString &source, QString *error)
{
    struct stat original {};
    if (::stat(QFile::encodeName(source).constData(), &original) != 0) {
        failWith(error, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const QFileInfo info(source);
    int err = 0;
    const QString path = naming::firstFreePath(info.absolutePath(), info.completeBaseName() + QStringLiteral("_trimmed"),
                                               info.suffix(), [&](const QString &candidate) {
                                                   if (QFileInfo::exists(candidate))
                                                       return true;
                                                   const int fd = ::open(QFile::encodeName(workingPath(candidate)).constData(),
                                                                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                                                   if (fd < 0) {
                                                       err = errno;
                                                       return err == EEXIST; // taken: the next name
                                                   }
                                                   // The source's own bits, whatever the umask.
                                                   ::fchmod(fd, original.st_mode & 07777);
                                                   ::close(fd);
                                                   err = 0;
                                                   return false;
                                               });
    if (err != 0) {
        failWith(error, QString::fromLocal8Bit(std::strerror(err)));
        return {};
    }
    return path;
}

bool replaceWithTrimmed(const QString &trimmed, const QString &source, QString *error)
{
    if (!QFileInfo(trimmed).isFile() || QFileInfo(trimmed).size() == 0)
        return failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "剪好的文件不在了"));
    return renameOver(trimmed, source, error);
}

} // namespace vorpix::recordingfiles
