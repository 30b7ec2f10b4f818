#include "settings/localdata.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "base/savefailure.h"
#include "base/workingfiles.h"
#include "settings/workflowaccess.h"
#include "settings/zipwriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix::localdata {

namespace {

// The context is the one lupdate files these texts under: this namespace.
QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("vorpix::localdata", text, disambiguation, n);
}

// Where a shot's entry is packed from.
struct Source {
    QString path;          // the file packed; empty when there is none to pack
    bool standIn = false;  // the shot's own file is gone: `path` is the history's copy of its picture
};

// A shot's stored file when it is there. A row whose file is the history's own copy
// is packed from that copy. When the user's own file is gone, only a picture may
// stand in by the history's copy of the same pixels (and is named as such); a
// recording's copy is one frame of it, never a stand-in for the video.
Source sourceOf(const ShotRecord &shot)
{
    if (!shot.path.isEmpty() && QFileInfo(shot.path).isFile())
        return {shot.path, false};
    const QString copy = StorageService::internalCopyPath(shot.filename);
    const bool copyExists = !shot.filename.isEmpty() && QFileInfo(copy).isFile();
    const bool ownFileIsTheCopy = shot.path.isEmpty() || QFileInfo(shot.path).absoluteFilePath() == QFileInfo(copy).absoluteFilePath();
    if (ownFileIsTheCopy)
        return {copyExists ? copy : QString(), false};
    const QString suffix = QFileInfo(shot.path).suffix().toLower();
    const bool moving = shot.category == QLatin1String("recording") || isVideoFile(shot.path) || suffix == QLatin1String("gif");
    if (moving || !copyExists)
        return {};
    return {copy, true};
}

QByteArray manifest(const QList<ShotRecord> &shots, const QList<QString> &files)
{
    QJsonArray items;
    for (int i = 0; i < shots.size(); ++i) {
        const ShotRecord &s = shots[i];
        QJsonObject item;
        item.insert(QStringLiteral("id"), s.id);
        // The name of the user's file, as the history shows it (the history's own copy
        // when it is the only file); "file" says where the archive holds it.
        item.insert(QStringLiteral("filename"), s.path.isEmpty() ? s.filename : QFileInfo(s.path).fileName());
        item.insert(QStringLiteral("created"), s.createdAt.toString(Qt::ISODate));
        item.insert(QStringLiteral("width"), s.width);
        item.insert(QStringLiteral("height"), s.height);
        item.insert(QStringLiteral("category"), s.category);
        item.insert(QStringLiteral("favorite"), s.pinned);
        item.insert(QStringLiteral("tags"), QJsonArray::fromStringList(s.tags));
        item.insert(QStringLiteral("ocrText"), s.ocrText);
        item.insert(QStringLiteral("file"), files[i].isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(files[i]));
        items.append(item);
    }
    QJsonObject root;
    root.insert(QStringLiteral("app"), QStringLiteral("Vorpix"));
    root.insert(QStringLiteral("exportedAt"), QDateTime::currentDateTime().toString(Qt::ISODate));
    root.insert(QStringLiteral("count"), int(shots.size()));
    root.insert(QStringLiteral("items"), items);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Two names of one file: the same device and inode.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The path with its folder resolved (the file itself may not exist yet).
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

// `name`, or when an earlier entry has it, the first of "name (2).ext", "name (3).ext", …
// that none has; the name is then taken.
QString uniqueEntryName(const QString &name, QSet<QString> *taken)
{
    QString candidate = QStringLiteral("shots/") + name;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2; taken->contains(candidate); ++n)
        candidate = QStringLiteral("shots/%1 (%2)%3").arg(base).arg(n).arg(suffix);
    taken->insert(candidate);
    return candidate;
}

bool removeAllIn(const QString &folder, const QString &keep, QStringList *remained)
{
    bool all = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (!keep.isEmpty() && sameFile(e.absoluteFilePath(), keep))
            continue;
        const bool gone = e.isDir() && !e.isSymLink() ? QDir(e.absoluteFilePath()).removeRecursively()
                                                      : QFile::remove(e.absoluteFilePath());
        if (!gone) {
            all = false;
            remained->append(QDir::toNativeSeparators(e.absoluteFilePath()));
        }
    }
    return all;
}

} // namespace

ZipOutcome exportHistoryZip(const QString &target, const QList<ShotRecord> &shots)
{
    ZipOutcome outcome;
    // What would go in, checked against the format's limits before a byte is written.
    QList<QString> sources, names, files;
    QList<bool> standIns;
    QSet<QString> taken;
    QList<ZipWriter::Planned> planned;
    for (const ShotRecord &s : shots) {
        const Source from = sourceOf(s);
        const QString &source = from.path;
        sources.append(source);
        standIns.append(from.standIn);
        names.append(source.isEmpty() ? QString() : uniqueEntryName(QFileInfo(source).fileName(), &taken));
        files.append(names.last());
        if (!source.isEmpty())
            planned.append({names.last().toUtf8().size(), quint64(QFileInfo(source).size())});
    }
    planned.append({qint64(qstrlen("manifest.json")), quint64(manifest(shots, files).size())});
    if (!ZipWriter::fits(planned, &outcome.error))
        return outcome;

    ZipWriter zip(target);
    // Why the archive's own file could not be written, in the user's words; the log
    // keeps the writer's.
    const auto failedToWrite = [&] {
        qCWarning(vpService).noquote() << "History ZIP · not written ·" << target << "·" << zip.errorString();
        outcome.diskFull = zip.outputErrorNumber() == ENOSPC || zip.outputErrorNumber() == EDQUOT;
        outcome.error = savefailure::notSaved(target, savefailure::why(target, zip.outputErrorNumber()))
                        + u'\n' + tr("没有留下写了一半的文件。");
        return outcome;
    };
    if (!zip.isOpen())
        return failedToWrite();
    // The archive's own file failing (a full disk) ends the export: every later entry
    // would fail the same way, and the files are not missing.
    const auto failed = [&] {
        zip.abandon();
        return failedToWrite();
    };
    for (int i = 0; i < shots.size(); ++i) {
        if (sources[i].isEmpty()) {
            files[i].clear();
            ++outcome.missing;
            outcome.missingFiles.append(pathdisplay::forDisplay(shots[i].path.isEmpty() ? shots[i].filename : shots[i].path));
            continue;
        }
        if (zip.addFile(sources[i], names[i])) {
            ++outcome.added;
            if (standIns[i])
                outcome.standIns.append(pathdisplay::forDisplay(shots[i].path));
            continue;
        }
        if (zip.lastFailure() != ZipWriter::Failure::Source)
            return failed();
        files[i].clear();
        ++outcome.missing;
        outcome.missingFiles.append(pathdisplay::forDisplay(sources[i]) + QStringLiteral(" (") + zip.errorString() + u')');
    }
    if (!zip.addData(manifest(shots, files), QStringLiteral("manifest.json")) || !zip.close())
        return failed();
    outcome.ok = true;
    return outcome;
}

bool exportDatabase(const QString &target, QString *error)
{
    const QString db = StorageService::instance().dbPath();
    const QString wanted = resolved(target);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString live = db + suffix;
        if (wanted == resolved(live) || sameFile(wanted, live)) {
            if (error)
                *error = tr("不能导出到正在使用的数据库文件本身，请换一个文件名。");
            return false;
        }
    }
    if (!QFileInfo(db).isFile()) {
        if (error)
            *error = tr("数据库没有打开");
        return false;
    }
    // SQLite writes the copy itself, into an empty file of a name nobody else has: the
    // file is claimed here first, so a folder that is missing or closed to the user is
    // named as such. It is a working file until it has the target's name.
    const QFileInfo info(wanted);
    QString temp;
    workingfiles::Scoped marked;
    for (;;) {
        temp = info.absolutePath() + QStringLiteral("/.") + info.fileName()
               + QStringLiteral(".tmp-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        marked = workingfiles::Scoped(workingfiles::Kind::Temporary, temp);
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST) {
            const int err = errno;
            qCWarning(vpService).noquote() << "History database · export not written ·" << wanted << "·"
                                           << QString::fromLocal8Bit(std::strerror(err));
            if (error)
                *error = savefailure::why(wanted, err);
            return false;
        }
    }
    // A connection of its own, on the thread this runs on: the copy is taken beside the
    // history's connection, which goes on being written, and holds what it committed.
    const QString connection = QStringLiteral("vorpix_history_export_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    bool copied = false;
    QSqlError failed;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        source.setDatabaseName(db);
        if (source.open()) {
            QSqlQuery vacuum(source);
            vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
            vacuum.addBindValue(temp);
            copied = vacuum.exec();
            failed = vacuum.lastError();
        } else {
            failed = source.lastError();
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!copied) {
        QFile::remove(temp);
        qCWarning(vpService).noquote() << "History database · export not written ·" << wanted << "·" << failed.text();
        // SQLITE_FULL: the disk filled up while the copy was written.
        if (error)
            *error = failed.nativeErrorCode() == QLatin1String("13") ? savefailure::why(wanted, ENOSPC)
                                                                      : tr("SQLite 没能写出副本：%1").arg(failed.databaseText());
        return false;
    }
    QString why;
    if (!checkedfile::replaceWith(temp, wanted, &why)) {
        qCWarning(vpService).noquote() << "History database · export not written ·" << wanted << "·" << why;
        if (error)
            *error = savefailure::why(wanted, checkedfile::lastFailure());
        return false;
    }
    qCInfo(vpService).noquote() << "History database exported ·" << wanted;
    return true;
}

QStringList wipeLocalData()
{
    QStringList remained;
    StorageService &store = StorageService::instance();
    store.clearPinSessions();
    store.clearMcpAudit();
    store.deleteAllShots();
    for (const ConversationRow &c : store.listConversations())
        store.deleteConversation(c.id);
    const settingsworkflows::Access &workflows = settingsworkflows::access();
    if (settingsworkflows::ready() && workflows.removeAll)
        workflows.removeAll();

    const QString data = datapaths::appDataDir();
    const QString keys = data + QStringLiteral("/ai-secrets.ini");
    if (QFileInfo::exists(keys) && !QFile::remove(keys))
        remained.append(QDir::toNativeSeparators(keys));
    // The log being written stays (emptied), so the program goes on logging to a file.
    const QString current = logger::currentLogFilePath();
    removeAllIn(data + QStringLiteral("/logs"), current, &remained);
    if (!current.isEmpty() && !logger::truncateCurrentLogFile())
        remained.append(QDir::toNativeSeparators(current));
    const QString thumbnails = data + QStringLiteral("/thumbnails");
    if (QFileInfo::exists(thumbnails) && !QDir(thumbnails).removeRecursively()) {
        const qsizetype before = remained.size();
        removeAllIn(thumbnails, QString(), &remained);
        if (remained.size() == before && !QDir().rmdir(thumbnails))
            remained.append(QDir::toNativeSeparators(thumbnails));
    }

    // What the stores still hold.
    if (const int shots = store.totalCount(); shots > 0)
        remained.append(tr("历史记录 %n 条", nullptr, shots));
    if (!store.listConversations().isEmpty())
        remained.append(tr("AI 对话记录"));
    if (store.pinSessionStats().count > 0)
        remained.append(tr("钉图会话"));
    if (store.mcpAuditStats().rows > 0)
        remained.append(tr("MCP 审计"));
    if (!settingsworkflows::list().isEmpty())
        remained.append(tr("操作流"));
    qCInfo(vpService).noquote() << "Local data wiped" << (remained.isEmpty() ? QString() : QStringLiteral("· kept ") + remained.join(u','));
    return remained;
}

} // namespace vorpix::localdata
