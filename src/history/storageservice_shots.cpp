// Writing shots: preparation off the GUI thread, commit, capacity trim, deletion,
// favourites, tags, OCR text and media information.

#include "history/storageservice.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "base/usernotice.h"
#include "base/writtenfiles.h"
#include "base/sha256.h"
#include "config/configmanager.h"
#include "history/searchtext.h"
#include "history/storagesql_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <cmath>
#include <optional>

namespace vorpix {

using namespace storagesql;

namespace {

// A tag becomes part of a file name: keep letters, digits and '-', turn everything
// else (separators, dots, reserved characters, spaces) into '_', and keep it short.
QString fileNameSafeTag(const QString &tag)
{
    constexpr qsizetype kMaxLength = 32;
    QString safe;
    for (const QChar c : tag.toUpper()) {
        if (safe.size() >= kMaxLength)
            break;
        if (c.isLetterOrNumber() || c == u'-')
            safe += c;
        else if (!c.isLowSurrogate())
            safe += u'_';
    }
    return safe;
}

// The internal copy's name without its suffix: the time of the shot and its tag.
QString shotBaseName(const QDateTime &createdAt, const QString &tag)
{
    const QString stamp = createdAt.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    const QString safeTag = fileNameSafeTag(tag);
    return safeTag.isEmpty() ? QStringLiteral("Vorpix_%1").arg(stamp) : QStringLiteral("Vorpix_%1_%2").arg(safeTag, stamp);
}

// Writes the PNG under `baseName` (".png" appended) in the thumbnails folder, or,
// when that name is taken (two shots in the same millisecond), under "<base>_2.png",
// "<base>_3.png", ... The name is claimed with an exclusive create, so concurrent
// preparations never share a file. Returns the chosen file name; empty when the copy
// could not be written whole (a full disk, an unwritable folder), which leaves no file.
// `encoded` is the image's PNG when the caller has it already; empty encodes it here.
QString writeUniqueInternalCopy(const QImage &image, const QString &baseName, const QByteArray &encoded)
{
    const QString folder = thumbDir();
    QDir().mkpath(folder);
    const QByteArray png = encoded.isEmpty() ? StorageService::encodePng(image) : encoded;
    if (png.isEmpty()) {
        qCWarning(vpService).noquote() << "History copy not written · the image cannot be encoded ·" << baseName;
        return {};
    }
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? baseName + QStringLiteral(".png")
                                    : QStringLiteral("%1_%2.png").arg(baseName).arg(n);
        const QString path = folder + u'/' + name;
        QString error;
        if (checkedfile::write(path, png, &error, checkedfile::Existing::Refuse))
            return name;
        if (!QFileInfo::exists(path)) {
            qCWarning(vpService).noquote() << "History copy not written ·" << error;
            return {};
        }
    }
    return {};
}

QString pixelHash(const QImage &image)
{
    // RGB32 is stored as 0xffRRGGBB, the very bytes of its ARGB32 form.
    const bool asIs = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage argb = asIs ? image : image.convertToFormat(QImage::Format_ARGB32);
    Sha256 hash;
    const qsizetype rowBytes = qsizetype(argb.width()) * 4;
    if (argb.bytesPerLine() == rowBytes) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(argb.constBits()), rowBytes * argb.height()));
    } else {
        for (int y = 0; y < argb.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(argb.constScanLine(y)), rowBytes));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Deletes one shot row, its search entry and its internal copy (never a file outside
// the thumbnails folder). The copy stays when the row could not be deleted. The history
// says it dropped the copy before the row goes, and forgets that once the file is gone:
// a copy a kill left behind is removed by a later start on that word alone.
bool deleteRowAndCopy(qint64 id, const QString &filename, const QString &path)
{
    QSqlQuery dropped(db());
    if (!filename.isEmpty()
        && !run(dropped, QStringLiteral("INSERT OR IGNORE INTO dropped_copies(filename) VALUES (?)"), {filename})) {
        warnFailed("deleteShot", dropped);
        return false;
    }
    QSqlQuery del(db());
    if (!run(del, QStringLiteral("DELETE FROM shots WHERE id = ?"), {id})) {
        warnFailed("deleteShot", del);
        run(dropped, QStringLiteral("DELETE FROM dropped_copies WHERE filename = ?"), {filename});
        return false;
    }
    QSqlQuery search(db());
    run(search, QStringLiteral("DELETE FROM shot_search WHERE rowid = ?"), {id});
    if (removeInternalCopy(filename, path))
        run(dropped, QStringLiteral("DELETE FROM dropped_copies WHERE filename = ?"), {filename});
    return true;
}

bool deleteShotRow(qint64 id)
{
    // A shot that is not there is not reported as deleted.
    QSqlQuery read(db());
    if (!run(read, QStringLiteral("SELECT path, filename FROM shots WHERE id = ?"), {id}) || !read.next())
        return false;
    return deleteRowAndCopy(id, read.value(1).toString(), read.value(0).toString());
}

} // namespace

PreparedShot StorageService::prepareShotBlob(const QImage &image, double dpr, const QString &path, const QString &tag,
                                             const QString &category, const QByteArray &encodedPng) const
{
    PreparedShot shot;
    if (image.isNull())
        return shot;

    shot.createdAt = m_now();
    const QString baseName = shotBaseName(shot.createdAt, tag);
    // The digest runs beside the encode and write of the copy.
    QFuture<QString> digest = QtConcurrent::run(QThreadPool::globalInstance(), pixelHash, image);
    shot.filename = writeUniqueInternalCopy(image, baseName, encodedPng);
    shot.sha256 = digest.result();
    if (shot.filename.isEmpty())
        return shot; // no copy, no row
    shot.internalPath = internalCopyPath(shot.filename);
    shot.path = path.isEmpty() ? shot.internalPath : path;

    const double d = dpr > 0 && std::isfinite(dpr) ? dpr : 1.0;
    shot.width = int(image.width() / d);
    shot.height = int(image.height() / d);

    const QFileInfo copy(shot.internalPath);
    shot.sizeBytes = copy.exists() ? copy.size() : 0;
    shot.category = category.isEmpty() ? QStringLiteral("screenshot") : category;
    shot.ok = true;
    return shot;
}

QString StorageService::pixelDigest(const QImage &image)
{
    return pixelHash(image);
}

void StorageService::describeSavedFile(PreparedShot &shot, const QByteArray &fileBytes)
{
    if (!shot.ok || fileBytes.isEmpty())
        return;
    const QString format = QFileInfo(shot.path).suffix().toLower();
    if (!format.isEmpty())
        shot.format = format;
    shot.sizeBytes = fileBytes.size();
    // A PNG holds the capture's pixels as they are; another format is read back.
    if (shot.format != QLatin1String("png")) {
        const QImage held = QImage::fromData(fileBytes);
        if (!held.isNull())
            shot.sha256 = pixelHash(held);
    }
}

PreparedShot StorageService::planShot(const QSize &pixels, double dpr, const QString &path, const QString &tag,
                                      const QString &category) const
{
    PreparedShot shot;
    if (pixels.isEmpty())
        return shot;
    shot.createdAt = m_now();
    const QString baseName = shotBaseName(shot.createdAt, tag);
    const QString folder = thumbDir();
    QDir().mkpath(folder);
    for (int n = 1; n < 10000 && shot.filename.isEmpty(); ++n) {
        const QString name = n == 1 ? baseName + QStringLiteral(".png") : QStringLiteral("%1_%2.png").arg(baseName).arg(n);
        QFile claim(folder + u'/' + name);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            shot.filename = name;
        else if (!claim.exists())
            break; // the folder cannot take files
    }
    if (shot.filename.isEmpty()) {
        qCWarning(vpService).noquote() << "History copy not claimed ·" << baseName;
        return shot;
    }
    shot.internalPath = internalCopyPath(shot.filename);
    shot.path = path.isEmpty() ? shot.internalPath : path;
    const double d = dpr > 0 && std::isfinite(dpr) ? dpr : 1.0;
    shot.width = int(pixels.width() / d);
    shot.height = int(pixels.height() / d);
    shot.category = category.isEmpty() ? QStringLiteral("screenshot") : category;
    shot.ok = true;
    return shot;
}

qint64 StorageService::commitPlannedShot(const PreparedShot &shot)
{
    if (!m_ready || !shot.ok)
        return -1;
    return commitShotRow(shot);
}

bool StorageService::completePlannedShot(qint64 id, const QString &sha256, qint64 sizeBytes)
{
    if (!m_ready || id <= 0)
        return false;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("UPDATE shots SET sha256 = ?, size_bytes = ? WHERE id = ?"), {sha256, sizeBytes, id})) {
        warnFailed("completePlannedShot", q);
        return true; // the row may well be there: its files stay
    }
    const bool present = q.numRowsAffected() > 0;
    Q_EMIT historyChanged();
    return present;
}

void StorageService::abandonPlannedShot(qint64 id)
{
    if (!m_ready || id <= 0)
        return;
    if (deleteShotRow(id))
        Q_EMIT historyChanged();
}

qint64 StorageService::commitShotRow(const PreparedShot &shot)
{
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("INSERT INTO shots (filename, path, width, height, size_bytes, format, sha256, "
                            "created_at, pinned, category, by_ai) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
             {shot.filename, shot.path, shot.width, shot.height, shot.sizeBytes, shot.format,
              textOrEmpty(shot.sha256), shot.createdAt, shot.category, shot.byAi ? 1 : 0})) {
        warnFailed("commitPreparedShot", q);
        return -1;
    }
    const qint64 id = q.lastInsertId().toLongLong();

    QSqlQuery search(db());
    run(search, QStringLiteral("INSERT INTO shot_search(rowid, filename, ocr_text) VALUES (?, ?, '')"),
        {id, indexedNames(shot.filename, shot.path)});

    enforceCapacityLimit();
    return id;
}

qint64 StorageService::commitPreparedShot(const PreparedShot &shot)
{
    if (!m_ready || !shot.ok)
        return -1;
    const qint64 id = commitShotRow(shot);
    if (id > 0)
        Q_EMIT historyChanged();
    return id;
}

qint64 StorageService::insertShot(const QPixmap &pixmap, const QString &path, const QString &tag,
                                  const QString &category)
{
    if (!m_ready || pixmap.isNull())
        return -1;
    return commitPreparedShot(prepareShotBlob(pixmap.toImage(), pixmap.devicePixelRatio(), path, tag, category));
}

void StorageService::enforceCapacityLimit()
{
    if (!m_ready)
        return;
    // The capacity the user confirmed: one read from a hand-edited file that would
    // remove more waits for the user (and the trim says so when it holds back).
    const ConfigManager &config = ConfigManager::instance();
    int cap = config.historyCapacityInForce();
    if (cap <= 0)
        cap = 100;
    // The user's captures and the AI clients' pictures are trimmed apart, each group
    // within the capacity: a hundred AI screenshots never push out a capture of the
    // user's.
    for (const bool byAi : {false, true}) {
        const int unpinned =
            scalar(QStringLiteral("SELECT COUNT(*) FROM shots WHERE pinned = 0 AND by_ai = %1").arg(byAi ? 1 : 0)).toInt();
        const int excess = unpinned - cap;
        if (excess > 0)
            trimOldest(byAi, excess);
        if (const int held = unpinned - std::max(excess, 0) - config.historyCapacity(); held > 0 && cap > config.historyCapacity()) {
            static bool logged = false;
            if (!std::exchange(logged, true))
                qCInfo(vpService).noquote() << "History · over the capacity read from config.ini (" << config.historyCapacity()
                                            << ") · nothing removed until the user confirms it · entries kept beyond it ="
                                            << held;
            usernotice::post(QStringLiteral("history-trim-waits"), tr("Vorpix · 历史没有裁剪"),
                             tr("历史已有 %n 条，超过了 config.ini 里写的上限 %1 条；这个上限还没在程序里确认，"
                                "所以一条都没删。到「设置 → 隐私与数据」里确认后才会按它裁剪。",
                                nullptr, unpinned)
                                 .arg(config.historyCapacity()));
        }
    }
}

void StorageService::trimOldest(bool byAi, int count)
{
    QSqlQuery oldest(db());
    if (!run(oldest,
             QStringLiteral("SELECT id, path, filename, category FROM shots WHERE pinned = 0 AND by_ai = ? "
                            "ORDER BY created_at ASC, id ASC LIMIT ?"),
             {byAi ? 1 : 0, count}))
        return;
    struct Victim {
        qint64 id;
        QString path;
        QString filename;
        QString category;
    };
    QList<Victim> victims;
    while (oldest.next())
        victims.append({oldest.value(0).toLongLong(), oldest.value(1).toString(), oldest.value(2).toString(),
                        oldest.value(3).toString()});

    const bool deleteUserFiles = ConfigManager::instance().historyTrimDeletesFilesInForce();
    std::optional<writtenfiles::Ledger> ledger;
    const auto programWrote = [&ledger](const QString &path) {
        if (!ledger)
            ledger = writtenfiles::Ledger::read();
        return ledger->shows(path);
    };
    for (const Victim &v : victims) {
        if (!deleteRowAndCopy(v.id, v.filename, v.path))
            continue;
        if (v.path.isEmpty() || isInsideThumbDir(v.path) || !QFile::exists(v.path))
            continue;
        // An AI client's picture is the program's own file, made for the row: it goes
        // with it rather than staying behind where nothing lists it (when the ledger of
        // what the program wrote shows it is that file, as written).
        if (byAi && QFileInfo(v.path).fileName().startsWith(QLatin1String("Vorpix_AI_")) && programWrote(v.path)) {
            QFile::remove(v.path);
        } else if (byAi && v.category == QLatin1String("recording")) {
            // A recording an AI client made may be one the user asked it for: the video
            // stays, and the user is told where, since the history no longer lists it.
            qCInfo(vpService).noquote() << "History · an AI client's recording left the history · its file stays ·"
                                        << v.path;
            usernotice::post(QStringLiteral("ai-recording-trimmed"), tr("Vorpix · 历史"),
                             tr("AI 客户端录的「%1」已移出历史（AI 的条目超过了 %n 条的上限）。视频文件没有删，仍在：%2",
                                nullptr, ConfigManager::instance().historyCapacityInForce())
                                 .arg(QFileInfo(v.path).fileName(),
                                      pathdisplay::forDisplay(QFileInfo(v.path).absolutePath())));
        } else if (deleteUserFiles && QFile::remove(v.path)) {
            qCInfo(vpService).noquote()
                << "History · over its limit; the file of the dropped entry is deleted too (the user chose so) ·"
                << v.path;
        }
    }
}

bool StorageService::deleteShot(qint64 id)
{
    if (!m_ready)
        return false;
    const bool ok = deleteShotRow(id);
    if (ok)
        Q_EMIT historyChanged();
    return ok;
}

int StorageService::deleteShots(const QList<qint64> &ids)
{
    if (!m_ready || ids.isEmpty())
        return 0;
    QSqlDatabase d = db();
    const bool began = d.transaction();
    int deleted = 0;
    for (const qint64 id : ids) {
        if (deleteShotRow(id))
            ++deleted;
    }
    if (began)
        d.commit();
    if (deleted > 0)
        Q_EMIT historyChanged();
    return deleted;
}

int StorageService::deleteAllShots()
{
    if (!m_ready)
        return 0;
    QSqlDatabase d = db();
    QList<std::pair<QString, QString>> copies; // filename, path
    QSqlQuery read(d);
    read.setForwardOnly(true);
    if (!run(read, QStringLiteral("SELECT filename, path FROM shots"))) {
        warnFailed("deleteAllShots", read);
        return 0;
    }
    while (read.next())
        copies.append({read.value(0).toString(), read.value(1).toString()});
    read.finish();
    if (copies.isEmpty())
        return 0;
    if (!d.transaction()) {
        qCWarning(vpService).noquote() << "History not cleared · no transaction ·" << d.lastError().text();
        return 0;
    }
    QSqlQuery del(d);
    for (const char *statement : {"INSERT OR IGNORE INTO dropped_copies(filename) SELECT filename FROM shots",
                                  "DELETE FROM shot_tags", "DELETE FROM shots", "DELETE FROM shot_search"}) {
        if (!run(del, QLatin1String(statement))) {
            warnFailed("deleteAllShots", del);
            d.rollback();
            return 0;
        }
    }
    if (!d.commit()) {
        qCWarning(vpService).noquote() << "History not cleared ·" << d.lastError().text();
        d.rollback();
        return 0;
    }
    QStringList gone;
    for (const auto &[filename, path] : std::as_const(copies)) {
        if (removeInternalCopy(filename, path))
            gone << filename;
    }
    forgetDroppedCopies(gone);
    Q_EMIT historyChanged();
    return int(copies.size());
}

bool StorageService::setPinned(qint64 id, bool pinned)
{
    if (!m_ready)
        return false;
    QSqlQuery q(db());
    const bool ok = run(q, QStringLiteral("UPDATE shots SET pinned = ? WHERE id = ?"), {pinned ? 1 : 0, id});
    if (ok)
        Q_EMIT historyChanged();
    return ok;
}

bool StorageService::setOcrText(qint64 id, const QString &text, bool replace)
{
    if (!m_ready)
        return false;
    QSqlQuery q(db());
    if (!run(q,
             replace ? QStringLiteral("UPDATE shots SET ocr_text = ? WHERE id = ?")
                     : QStringLiteral("UPDATE shots SET ocr_text = ? WHERE id = ? AND COALESCE(ocr_text, '') = ''"),
             {text, id}))
        return false;
    if (q.numRowsAffected() < 1)
        return false;
    QSqlQuery search(db());
    run(search, QStringLiteral("UPDATE shot_search SET ocr_text = ? WHERE rowid = ?"),
        {searchtext::searchableText(text.left(searchtext::kMaxIndexedChars)), id});
    Q_EMIT historyChanged();
    return true;
}

void StorageService::keepRecognisedText(const QImage &image, const QString &text, qint64 shot, bool replace)
{
    if (text.trimmed().isEmpty())
        return;
    if (shot > 0) {
        if (setOcrText(shot, text, replace))
            qCInfo(vpService) << "Recognised text kept in history shot" << shot;
        return;
    }
    if (image.isNull() || !m_ready)
        return;
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, text, replace] {
        const QString digest = watcher->result();
        watcher->deleteLater();
        for (const qint64 id : shotIdsWithDigest(digest)) {
            if (setOcrText(id, text, replace))
                qCInfo(vpService) << "Recognised text kept in history shot" << id << "(same picture)";
        }
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), pixelHash, image));
}

QList<qint64> StorageService::shotIdsWithDigest(const QString &digest) const
{
    QList<qint64> ids;
    if (!m_ready || digest.isEmpty())
        return ids;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("SELECT id FROM shots WHERE sha256 = ?"), {digest}))
        return ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

bool StorageService::setMediaInfo(qint64 id, int durationMs, int fps)
{
    if (!m_ready || id < 0)
        return false;
    if (durationMs < 1 && fps < 1)
        return false;
    QSqlQuery q(db());
    const bool ok = run(q, QStringLiteral("UPDATE shots SET duration_ms = ?, fps = ? WHERE id = ?"),
                        {qMax(0, durationMs), qMax(0, fps), id});
    if (ok)
        Q_EMIT historyChanged();
    return ok;
}

bool StorageService::setMediaFile(qint64 id, const QSize &size, qint64 bytes, const QString &format)
{
    if (!m_ready || id < 0 || size.isEmpty())
        return false;
    QSqlQuery q(db());
    const bool ok = run(q, QStringLiteral("UPDATE shots SET width = ?, height = ?, size_bytes = ?, format = ? WHERE id = ?"),
                        {size.width(), size.height(), qMax<qint64>(0, bytes), format, id});
    if (ok)
        Q_EMIT historyChanged();
    return ok;
}

QString ShotRecord::displayName() const
{
    // The user's own file when the shot has one (a saved capture, a recording), else
    // the history's copy.
    return path.isEmpty() ? filename : QFileInfo(path).fileName();
}

bool StorageService::setTags(qint64 id, const QStringList &tags)
{
    if (!m_ready)
        return false;
    QSqlQuery clear(db());
    run(clear, QStringLiteral("DELETE FROM shot_tags WHERE shot_id = ?"), {id});
    for (const QString &entry : tags) {
        const QString name = entry.trimmed();
        if (name.isEmpty())
            continue;
        QSqlQuery add(db());
        run(add, QStringLiteral("INSERT OR IGNORE INTO tags(name) VALUES(?)"), {name});
        QSqlQuery find(db());
        if (run(find, QStringLiteral("SELECT id FROM tags WHERE name = ?"), {name}) && find.next()) {
            QSqlQuery link(db());
            run(link, QStringLiteral("INSERT OR IGNORE INTO shot_tags(shot_id, tag_id) VALUES(?, ?)"),
                {id, find.value(0).toLongLong()});
        }
    }
    Q_EMIT historyChanged();
    return true;
}

QPixmap StorageService::loadShotPixmap(const ShotRecord &shot) const
{
    QPixmap pixmap;
    if (!shot.path.isEmpty() && pixmap.load(shot.path))
        return pixmap;
    if (!shot.filename.isEmpty() && pixmap.load(internalCopyPath(shot.filename)))
        return pixmap;
    return {};
}

bool StorageService::holdsUsersOnlyCopy(qint64 id) const
{
    if (!m_ready)
        return false;
    QSqlQuery q(db());
    // A history that cannot say whose the shot is counts it as the user's.
    if (!run(q, QStringLiteral("SELECT by_ai, path FROM shots WHERE id = ?"), {id}))
        return true;
    if (!q.next())
        return false;
    if (q.value(0).toInt() != 0)
        return false;
    const QString path = q.value(1).toString();
    return path.isEmpty() || isInsideThumbDir(path) || !QFileInfo(path).isFile();
}

bool StorageService::isPathReferenced(const QString &path) const
{
    if (path.isEmpty())
        return false;
    if (!answersForEveryFile())
        return true;
    QSqlQuery q(db());
    if (!run(q, QStringLiteral("SELECT 1 FROM shots WHERE path = ? LIMIT 1"), {path})) {
        qCWarning(vpService).noquote() << "isPathReferenced query failed:" << q.lastError().text();
        return true;
    }
    return q.next();
}

} // namespace vorpix
