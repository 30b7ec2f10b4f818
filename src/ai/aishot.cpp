#include "ai/aishot.h"

#include "base/checkedfile.h"
#include "base/writtenfiles.h"
#include "capture/output/pngwriter.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "history/storageservice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QPixmap>
#include <QRandomGenerator>
#include <QtConcurrentRun>

#include <memory>

namespace vorpix::aishot {

namespace {

std::function<quint32()> &nameRandom()
{
    static std::function<quint32()> draw;
    return draw;
}

quint32 drawNameNumber()
{
    return nameRandom() ? nameRandom()() % 10000 : QRandomGenerator::global()->bounded(10000u);
}

// The AI's pictures are whatever was on the screen when a client asked: the folder and
// its files are the user's alone (0700 and 0600), whatever the umask or an earlier
// version made of them.
QString aiFolder()
{
    const QString folder = ConfigManager::instance().saveDirFor(ConfigManager::Ai);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

// "Vorpix_AI_<time>_<random hex>.png", claimed exclusively with an empty file: two
// images of the same second that draw the same random part must not overwrite each
// other (the first may already be in the history), so a taken name is drawn again.
QString claimNewFile(const QString &folder)
{
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QString path = QStringLiteral("%1/Vorpix_AI_%2_%3.png")
                                 .arg(folder, stamp, QString::number(drawNameNumber(), 16));
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
        if (!claim.exists())
            return QString();
    }
    return QString();
}

std::function<void()> &beforeWrite()
{
    static std::function<void()> work;
    return work;
}

// What a worker reports of one planned image.
struct Written {
    bool ok = false;
    QString error;
    QString sha256;
    qint64 size = 0;
};

// Any thread: the file, and for a history row its internal copy and the digest.
Written writeEntry(const Plan::Entry &entry)
{
    Written w;
    if (beforeWrite())
        beforeWrite()();
    QImage image = entry.image;
    if (image.isNull() && (entry.png.isEmpty() || entry.id > 0) && !image.loadFromData(entry.encoded)) {
        w.error = QStringLiteral("the image cannot be decoded");
        return w;
    }
    const QByteArray png = entry.png.isEmpty() ? pngwriter::encode(image) : entry.png;
    if (png.isEmpty()) {
        w.error = QStringLiteral("the image cannot be encoded");
        return w;
    }
    if (!checkedfile::write(entry.path, png, &w.error, checkedfile::Existing::Replace))
        return w;
    writtenfiles::note(entry.path);
    if (entry.id > 0) {
        if (!checkedfile::write(entry.shot.internalPath, png, &w.error, checkedfile::Existing::Replace))
            return w;
        w.sha256 = StorageService::pixelDigest(image);
    }
    w.size = png.size();
    w.ok = true;
    return w;
}

// GUI thread: the rows of the written images completed, the failed ones taken back.
void finishEntries(const QList<Plan::Entry> &entries, const QList<Written> &written)
{
    StorageService &store = StorageService::instance();
    for (qsizetype i = 0; i < entries.size() && i < written.size(); ++i) {
        const Plan::Entry &entry = entries.at(i);
        const Written &w = written.at(i);
        if (w.ok) {
            // A row trimmed while its files were written leaves them to be removed here.
            if (entry.id > 0 && !store.completePlannedShot(entry.id, w.sha256, w.size)) {
                QFile::remove(entry.path);
                QFile::remove(entry.shot.internalPath);
            }
            continue;
        }
        qCWarning(vpService).noquote() << "AI pictures · a picture from a tool could not be saved ·" << entry.path
                                       << "·" << w.error;
        QFile::remove(entry.path);
        if (entry.id > 0)
            store.abandonPlannedShot(entry.id);
        else if (entry.shot.ok)
            QFile::remove(entry.shot.internalPath);
    }
    if (!entries.isEmpty())
        sweepAiDir();
}

struct PendingWrite {
    QFuture<QList<Written>> future;
    QList<Plan::Entry> entries;
    bool finished = false;
};

QList<std::shared_ptr<PendingWrite>> &pendingWrites()
{
    static QList<std::shared_ptr<PendingWrite>> pending;
    return pending;
}

void finishPending(const std::shared_ptr<PendingWrite> &job)
{
    if (job->finished)
        return;
    job->finished = true;
    pendingWrites().removeOne(job);
    finishEntries(job->entries, job->future.result());
}

} // namespace

void setNameRandomForTesting(std::function<quint32()> draw)
{
    nameRandom() = std::move(draw);
}

void setBeforeWriteForTesting(std::function<void()> work)
{
    beforeWrite() = std::move(work);
}

bool picturesTheScreenOnly(const QString &tool)
{
    static const QStringList kScreenPictures{
        QStringLiteral("screenshot_fullscreen"), QStringLiteral("screenshot_region"),
        QStringLiteral("screenshot_window"),     QStringLiteral("screenshot_active_window"),
        QStringLiteral("screenshot_element"),    QStringLiteral("screenshot_with_marks"),
        QStringLiteral("background_screenshot"), QStringLiteral("screen_preview")};
    return kScreenPictures.contains(tool);
}

bool producesNewImage(const QString &tool)
{
    static const QStringList kReadsExistingShot{QStringLiteral("get_shot")};
    static const QStringList kNeverPersist{QStringLiteral("screen_preview")};
    return !kReadsExistingShot.contains(tool) && !kNeverPersist.contains(tool);
}

Plan planResultImages(const QJsonObject &result, const std::function<QImage(const QJsonObject &)> &pictureOf)
{
    Plan plan;
    if (result.value(QStringLiteral("isError")).toBool())
        return plan;
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    QString folder;
    for (const QJsonValue &value : content) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("image"))
            continue;
        Plan::Entry entry;
        entry.item = item;
        if (pictureOf)
            entry.image = pictureOf(item);
        QSize pixels = entry.image.size();
        double dpr = entry.image.devicePixelRatio();
        if (entry.image.isNull()) {
            const QByteArray data = item.value(QStringLiteral("data")).toString().toLatin1();
            if (data.isEmpty())
                continue;
            // Known by its content (a tool may answer in JPEG); only its header is read
            // here, the pixels are decoded on the worker where they are needed. The
            // tool's own PNG is written as it is: encoding it again would only cost time;
            // other formats are stored as PNG like every AI picture (encoded with the copy).
            entry.encoded = QByteArray::fromBase64(data);
            QBuffer buffer(&entry.encoded);
            QImageReader reader(&buffer);
            pixels = reader.canRead() ? reader.size() : QSize();
            if (pixels.isEmpty()) {
                qCWarning(vpService).noquote()
                    << "AI pictures · a picture from a tool could not be read; it is skipped";
                continue;
            }
            dpr = 1.0;
            if (entry.encoded.startsWith("\x89PNG\r\n\x1a\n"))
                entry.png = entry.encoded;
        }
        if (folder.isEmpty())
            folder = aiFolder();
        entry.path = claimNewFile(folder);
        if (entry.path.isEmpty()) {
            qCWarning(vpService).noquote()
                << "AI pictures · no file could be created for a picture from a tool ·" << folder;
            continue;
        }
        Persisted record;
        record.path = entry.path;
        if (ConfigManager::instance().mcpKeepAiShotsInHistory()) {
            StorageService &store = StorageService::instance();
            entry.shot = store.planShot(pixels, dpr, entry.path,
                                        QStringLiteral("AI"), ConfigManager::categoryToken(ConfigManager::Ai));
            entry.shot.byAi = true;
            entry.id = store.commitPlannedShot(entry.shot);
            if (entry.id > 0)
                record.id = entry.id;
            else if (entry.shot.ok)
                QFile::remove(entry.shot.internalPath);
        }
        plan.saved.append(record);
        plan.entries.append(entry);
    }
    return plan;
}

void writePlanned(Plan plan, const std::function<QByteArray(const QJsonObject &)> &pngOf)
{
    if (plan.entries.isEmpty())
        return;
    if (pngOf) {
        for (Plan::Entry &entry : plan.entries) {
            if (entry.png.isEmpty())
                entry.png = pngOf(entry.item);
        }
    }
    auto job = std::make_shared<PendingWrite>();
    job->entries = plan.entries;
    const QList<Plan::Entry> entries = plan.entries;
    job->future = QtConcurrent::run([entries] {
        QList<Written> written;
        for (const Plan::Entry &entry : entries)
            written.append(writeEntry(entry));
        return written;
    });
    pendingWrites().append(job);
    auto *watcher = new QFutureWatcher<QList<Written>>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcher<QList<Written>>::finished, watcher, [watcher, job] {
        watcher->deleteLater();
        finishPending(job);
    });
    watcher->setFuture(job->future);
}

QFuture<void> whenWritten(const QString &path)
{
    for (const std::shared_ptr<PendingWrite> &job : std::as_const(pendingWrites())) {
        for (const Plan::Entry &entry : std::as_const(job->entries)) {
            if (entry.path == path)
                return QFuture<void>(job->future);
        }
    }
    return QtFuture::makeReadyFuture();
}

void waitForPendingWrites(int stillWriting)
{
    while (pendingWrites().size() > qMax(0, stillWriting)) {
        const std::shared_ptr<PendingWrite> job = pendingWrites().first();
        job->future.waitForFinished();
        finishPending(job);
    }
}

QList<Persisted> persistResultImages(const QJsonObject &result)
{
    Plan plan = planResultImages(result);
    const QList<Persisted> planned = plan.saved;
    writePlanned(std::move(plan));
    waitForPendingWrites();
    // A copy that could not be written is gone again (file and row).
    QList<Persisted> saved;
    for (const Persisted &p : planned) {
        if (QFileInfo(p.path).size() > 0)
            saved.append(p);
    }
    return saved;
}

int sweepAiDir()
{
    const QString folder = aiFolder();
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QFileInfoList listed =
        dir.entryInfoList({QStringLiteral("Vorpix_AI_*.png")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    if (listed.size() <= kKeepFiles)
        return 0;
    // Only the pictures this program wrote, as it wrote them, count and may go: a file of
    // that name the user made or changed, or another instance's (another data folder
    // sharing the folder), is not in its ledger and stays.
    const writtenfiles::Ledger ledger = writtenfiles::Ledger::read();
    QFileInfoList files;
    for (const QFileInfo &file : listed) {
        if (ledger.shows(file.absoluteFilePath()))
            files.append(file);
    }
    const qsizetype notShown = listed.size() - files.size();
    static qsizetype toldNotShown = 0;
    if (notShown > 0 && notShown != toldNotShown) {
        toldNotShown = notShown;
        qCInfo(vpService).noquote()
            << QStringLiteral("AI pictures folder cleanup · kept because this program did not write them = %1 · %2")
                   .arg(notShown)
                   .arg(folder);
    }
    if (files.size() <= kKeepFiles)
        return 0;
    int removed = 0;
    int kept = 0;
    for (qsizetype i = kKeepFiles; i < files.size(); ++i) {
        const QString path = files.at(i).absoluteFilePath();
        if (StorageService::instance().isPathReferenced(path)) {
            ++kept;
            continue;
        }
        if (QFile::remove(path))
            ++removed;
    }
    if (removed > 0) {
        writtenfiles::compact();
        qCInfo(vpService).noquote()
            << QStringLiteral("AI pictures folder cleanup · deleted = %1 · newest kept = %2%3 · %4")
                   .arg(QString::number(removed), QString::number(kKeepFiles),
                        kept > 0 ? QStringLiteral(" · kept because the history shows them = %1").arg(kept) : QString(),
                        folder);
    }
    return removed;
}

} // namespace vorpix::aishot
