/*
 * Moves a recording's file from a claimed name to a finished one through a hidden working file
 * beside it. reserveRecordingPath and claimTrimmedCopy look for a free name and claim it by
 * creating that working file empty. publish later renames the whole file to its visible name,
 * while discard and releaseUnusedPath clean up when there is nothing to keep. Each working file is
 * marked in workingfiles before it is created and unmarked once it is renamed or gone, so the mark
 * covers its whole life. Failures come back as false or an empty string, with the user's wording
 * in `error`.
 */
#include "recording/recordingfiles.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "base/workingfiles.h"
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


// The constant false lets a bool function fail in one statement; functions that return a QString
// ignore it and return an empty one.
bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Compares device and inode, so two hard links, or a symlink and its target, count as one file. If
// either path cannot be read the answer is false, which is also what a target not yet created
// gives.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Claims `path` for this program alone: creates it empty, failing when it exists. 0, or
// the errno of the failure. `mode` (less the umask) when not negative, else 0666.
int claimEmpty(const QString &path, int mode = -1)
{
    // O_EXCL makes the existence check and the creation one step, so of two claims on one name a
    // single one gets 0 and the other EEXIST.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno;
    if (mode >= 0)
        ::fchmod(fd, mode_t(mode)); // the bits asked for, whatever the umask
    ::close(fd);
    return 0;
}

// Gives `from` the name `to` unless a file has that name; 0, or the errno of the
// failure (EEXIST: the name is taken).
int renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Just these two errors mean the flag or the call is not supported; another one, EEXIST
    // included, is the real answer and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the atomic form: a second name, then the first one goes.
    if (::link(source.constData(), target.constData()) == 0)
        return ::unlink(source.constData()) == 0 ? 0 : errno;
    // The file system has no hard links either. An EEXIST from link() is returned here, so a taken
    // name is still reported as taken.
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // lstat does not follow links, so even a symlink that points nowhere counts as a file holding
    // the name.
    struct stat there {};
    if (::lstat(target.constData(), &there) == 0)
        return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// Unlike renameWithoutReplacing, this replaces whatever file is at `to`; rename swaps the name in
// one step, so a reader finds the old file or the new one.
bool renameOver(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failWith(error, savefailure::why(to, errno));
    return true;
}

} // namespace

// For "/v/a.gif" this gives "/v/.a.gif". Staying in the same folder keeps both names on one file
// system, which the later rename needs.
QString workingPath(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName();
}

QString reserveRecordingPath(const QString &folder, const QString &stamp, const QString &extension, QString *error)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QDir().mkpath(folder)) {
        failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "录屏文件夹「%1」建不起来，可以在设置里换一个保存位置").arg(shown));
        return {};
    }
    int err = 0;
    // The question "is this name taken?" also makes the claim: true sends the search to the next
    // name, false ends it. An error other than EEXIST, such as a folder without write permission,
    // answers false too, so the search stops at once and `err` carries the reason out.
    const QString path = naming::firstFreePath(folder, QStringLiteral("Vorpix_") + stamp, extension,
                                               [&](const QString &candidate) {
                                                   if (QFileInfo::exists(candidate))
                                                       return true;
                                                   const QString working = workingPath(candidate);
                                                   // Marked before it exists, so a kill between the two
                                                   // steps cannot leave a working file that no mark
                                                   // knows of.
                                                   workingfiles::mark(workingfiles::Kind::Recording, working);
                                                   err = claimEmpty(working);
                                                   if (err != 0)
                                                       workingfiles::unmark(working);
                                                   return err == EEXIST; // taken: the next name
                                               });
    if (err != 0) {
        failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "录屏文件没能建立：%1。可以在设置里换一个保存位置")
                            .arg(savefailure::why(QDir(folder).filePath(QStringLiteral("Vorpix_") + stamp), err)));
        return {};
    }
    // The recording is written into the claimed file: its name survives a power cut.
    checkedfile::syncFolderOf(path);
    return path;
}

void releaseUnusedPath(const QString &path)
{
    if (path.isEmpty())
        return;
    // Only empty files go. A working file with content stays, and the check below then keeps its
    // mark as well.
    for (const QString &file : {workingPath(path), path}) {
        const QFileInfo info(file);
        if (info.isFile() && info.size() == 0)
            QFile::remove(file);
    }
    if (!QFileInfo::exists(workingPath(path)))
        workingfiles::unmark(workingPath(path));
}

// Takes the working file's own path, not the visible name, and unlike releaseUnusedPath removes it
// whatever its size. The mark stays if the removal fails.
void discard(const QString &working)
{
    if (working.isEmpty())
        return;
    // Only a plain file is ever removed.
    if (QFileInfo(working).isFile())
        QFile::remove(working);
    if (!QFileInfo::exists(working))
        workingfiles::unmark(working);
}

QString publish(const QString &working, const QString &wanted, QString *error)
{
    if (working == wanted)
        return wanted;
    const QFileInfo info(wanted);
    int err = 0;
    // The name was claimed for this file; should another file have taken it meanwhile,
    // that file stays and this one shows under the next free name.
    const QString shown = naming::firstFreePath(info.absolutePath(), info.completeBaseName(), info.suffix(),
                                                [&](const QString &candidate) {
                                                    err = renameWithoutReplacing(working, candidate);
                                                    return err == EEXIST;
                                                });
    if (err != 0) {
        failWith(error, QString::fromLocal8Bit(std::strerror(err)));
        return {};
    }
    // Reached only after a successful rename; on failure the mark stays with the working file.
    workingfiles::unmark(working);
    checkedfile::syncFolderOf(shown);
    return shown;
}

bool exportCopy(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo(source).isFile())
        return failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "原文件不在了"));
    // sameFile is false while the target does not exist, so the absolute paths are compared as
    // well.
    if (sameFile(source, target) || QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "目标就是这段录像本身，没有另存"));
    QString said;
    if (checkedfile::copy(source, target, &said))
        return true;
    qCWarning(vpService).noquote() << "Recording · export not written ·" << target << "·" << said;
    return failWith(error, savefailure::why(target, checkedfile::lastFailure()));
}

QString claimTrimmedCopy(const QString &source, QString *error)
{
    // Read before any name is claimed: a missing source fails here and leaves nothing to clean up.
    struct stat original {};
    if (::stat(QFile::encodeName(source).constData(), &original) != 0) {
        failWith(error, savefailure::why(source, checkedfile::Failure{errno, true}));
        return {};
    }
    const QFileInfo info(source);
    int err = 0;
    // The source's own permission bits: a trimmed copy is read by whoever read the original.
    const QString path = naming::firstFreePath(info.absolutePath(), info.completeBaseName() + QStringLiteral("_trimmed"),
                                               info.suffix(), [&](const QString &candidate) {
                                                   if (QFileInfo::exists(candidate))
                                                       return true;
                                                   const QString working = workingPath(candidate);
                                                   workingfiles::mark(workingfiles::Kind::Temporary, working);
                                                   // The mask drops the file type and keeps the
                                                   // permission bits: 0100640 & 07777 is 0640.
                                                   err = claimEmpty(working, int(original.st_mode & 07777));
                                                   if (err != 0)
                                                       workingfiles::unmark(working);
                                                   return err == EEXIST; // taken: the next name
                                               });
    if (err != 0) {
        failWith(error, savefailure::why(source, err));
        return {};
    }
    return path;
}

bool replaceWithTrimmed(const QString &trimmed, const QString &source, QString *error)
{
    // A claimed working file starts out empty, so the size test keeps a trim that wrote nothing
    // from replacing the recording.
    if (!QFileInfo(trimmed).isFile() || QFileInfo(trimmed).size() == 0)
        return failWith(error, QCoreApplication::translate("vorpix::recordingfiles", "剪好的文件不在了"));
    if (!renameOver(trimmed, source, error))
        return false;
    workingfiles::unmark(trimmed);
    return true;
}

} // namespace vorpix::recordingfiles
