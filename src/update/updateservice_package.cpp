// The downloaded package: the update cache and its record of the verified package,
// the size and SHA-256 checks, finishing a download, reusing a verified package of an
// earlier run, and starting the installer.
#include "update/updateservice.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/pathdisplay.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

namespace {

// The two values of meta.json that decide whether a cached package belongs to the pending update.
// The file also stores the package's name and size, which are not read back here.
struct MetaRecord {
    QString version;
    QString sha256;
};

// Missing, unreadable or not an object: empty values.
MetaRecord readMeta(const QString &path, bool *opened = nullptr)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    // Lets a caller tell a record that could not be opened from one that opened but holds no
    // usable values; both come back with empty strings.
    if (opened)
        *opened = ok;
    if (!ok)
        return {};
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    return {o.value(QLatin1String("version")).toString(), o.value(QLatin1String("sha256")).toString()};
}

// The digest rule shared by the in-memory and the file check; the digest is only
// computed once the cheaper checks passed.
QString checkDigest(qint64 actualSize, const std::function<QString()> &actualSha256, const QString &expectedSha256,
                    qint64 expectedSize)
{
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString expected = expectedSha256.trimmed().toLower();
    if (!hex64.match(expected).hasMatch())
        return UpdateService::tr("更新清单缺少有效的 SHA-256 校验值，已拒绝安装，请到官网手动下载");
    // Also the answer for a file that could not be opened, because verifyPackageFile passes 0 for
    // it. The digest callback below therefore never reads from a closed file.
    if (actualSize <= 0)
        return UpdateService::tr("下载到的安装包为空");
    // With an expected size of 0 or less this comparison is skipped and the digest alone decides.
    if (expectedSize > 0 && actualSize != expectedSize)
        return UpdateService::tr("安装包大小不符（应为 %n 字节，实际 %1 字节），可能下载不完整", nullptr, int(expectedSize))
            .arg(actualSize);
    // Both sides are lower-case hex: the expected value was lowered above and toHex writes lower
    // case. A read error gives an empty digest, which can never equal 64 digits, so it is refused
    // here too.
    if (actualSha256() != expected)
        return UpdateService::tr("安装包校验失败（SHA-256 不符），已拒绝安装");
    return {};
}

} // namespace

QString UpdateService::updateCacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
}

QString UpdateService::packageFileName_(const QString &version)
{
    // "v1.4.0" and "1.4.0" must give the same file name, so one leading letter is dropped and the
    // pattern puts its own back: on linux-x86_64 both become Vorpix-Setup-v1.4.0-linux-x86_64.run.
    // The cache lookup and the signature's file check both rely on this name.
    QString v = version;
    if (v.startsWith(u'v') || v.startsWith(u'V'))
        v.remove(0, 1);
    // The self-extracting installer the release script makes (scripts/release.sh).
    return QStringLiteral("Vorpix-Setup-v%1-%2.run").arg(v, packagePlatform());
}

UpdateService::InstallFailure UpdateService::takeInstallFailure()
{
    const QString path = updateCacheDir() + QStringLiteral("/install-failed.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    InstallFailure failure;
    // A few short lines at most; anything else is not the installer's record.
    for (const QByteArray &line : file.read(4096).split('\n')) {
        if (line.startsWith("code="))
            failure.code = line.mid(5).trimmed().toInt();
        else if (line.startsWith("detail="))
            failure.detail = QString::fromUtf8(line.mid(7)).trimmed().left(300);
    }
    file.close();
    // Removed once read, so one failed installation is reported a single time.
    QFile::remove(path);
    // The record's existence already means a failure, while code 0 means none to the caller. A
    // missing, unparsable or non-positive code therefore becomes 1, which installFailureText words
    // with its default text.
    if (failure.code <= 0)
        failure.code = 1;
    qCWarning(vpService).noquote()
        << QStringLiteral("Update install failed · installer code %1 · %2").arg(failure.code).arg(failure.detail);
    return failure;
}

QString UpdateService::installFailureText(const InstallFailure &failure)
{
    const QString log = pathdisplay::forDisplay(updateCacheDir() + QStringLiteral("/install.log"));
    // The meaning of the detail depends on the code: the installed version for 3, library names
    // for 4, a folder for 5. Codes without a case of their own show the number and the log's path.
    switch (failure.code) {
    case 2:
        return tr("下载的安装包无法解开，没有安装任何东西。请重新检查更新。");
    case 3:
        return tr("这里已经装了更新的版本 %1，没有换成旧版本。").arg(failure.detail);
    case 4:
        // Both values go into one arg call, so a "%2" that happened to stand in the detail would
        // not be replaced by the log's path.
        return tr("系统缺少 Vorpix 需要的库（%1），没有安装。请用管理员权限装上 %2 里列出的软件包，再重启更新。")
            .arg(failure.detail, log);
    case 5:
        return tr("无法写入安装目录 %1，没有安装。").arg(pathdisplay::forDisplay(failure.detail));
    default:
        return tr("安装程序出错（代码 %1），没有安装。详情见 %2。").arg(failure.code).arg(log);
    }
}

QString UpdateService::metaPath_()
{
    return updateCacheDir() + QStringLiteral("/meta.json");
}

QString UpdateService::verifyPackage(const QByteArray &bytes, const QString &expectedSha256, qint64 expectedSize)
{
    return checkDigest(
        bytes.size(),
        [&] { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); },
        expectedSha256, expectedSize);
}

QString UpdateService::verifyPackageFile(const QString &path, const QString &expectedSha256, qint64 expectedSize)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    return checkDigest(
        opened ? file.size() : 0,
        [&]() -> QString {
            // Streamed: the package is never held whole. A read error leaves no digest.
            QCryptographicHash hash(QCryptographicHash::Sha256);
            return hash.addData(&file) ? QString::fromLatin1(hash.result().toHex()) : QString();
        },
        expectedSha256, expectedSize);
}

// Deletes the cache's files except those of one version: its package, its partial download and a
// record naming that version. An empty version keeps nothing. Subfolders are not listed and so
// stay.
void UpdateService::pruneCache_(const QString &keepVersion)
{
    const QDir dir(updateCacheDir());
    if (!dir.exists())
        return;
    const QString keepName = keepVersion.isEmpty() ? QString() : packageFileName_(keepVersion);
    // Read before the loop, which may delete meta.json itself.
    const QString metaVersion = readMeta(metaPath_()).version;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const bool keep = !keepName.isEmpty()
                          && (name == keepName || name == keepName + QStringLiteral(".part")
                              || (name == QLatin1String("meta.json") && metaVersion == keepVersion));
        if (!keep && QFile::remove(dir.filePath(name)))
            qCInfo(vpService).noquote() << "Update cache pruned: " + name;
    }
}

// Returns to Available, so the user can still ask for the download again. The rejection key is set
// before the phase changes, so whatever reacts to the change already finds it.
void UpdateService::rejectPackage_(const QString &reason, qint64 size)
{
    qCWarning(vpService).noquote() << QStringLiteral("Update package rejected · %1 · got %2 bytes").arg(reason).arg(size);
    // However the download began, the same package is not fetched again by itself.
    m_rejectedKey = rejectionKey_();
    resetDownloadStats_();
    setPhase(Available, -1);
    Q_EMIT downloadFailed(reason);
}

void UpdateService::checkOnWorker_(const QString &path, bool signatureOnly, std::function<void(const QString &)> done)
{
    // Hashing a large package takes seconds: it runs on a worker, and the result is
    // taken on the GUI thread unless a later check, a cancel or the end of the service
    // came first.
    const updatemanifest::Manifest pending = m_pending;
    const QString key = updatePublicKey();
    // Each start makes the results of earlier ones stale: if check 7 is still running when check 8
    // starts, 7 finishes, finds the counter at 8, and its callback is never called.
    const int generation = ++m_verifyGeneration;
    auto *watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture, so that even a check that ends at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, done = std::move(done)] {
        watcher->deleteLater();
        if (generation == m_verifyGeneration && !m_shutDown)
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path, pending, key, signatureOnly] {
        QString reason = signatureOnly ? QString() : verifyPackageFile(path, pending.sha256, pending.size);
        // The signature is only looked at when size and digest held, so the user reads the first
        // reason that applies.
        if (reason.isEmpty())
            reason = verifySignature(path, pending.signature, key, pending.version);
        return reason;
    }));
}

void UpdateService::onDownloadFinished_(const QString &partPath)
{
    checkOnWorker_(partPath, false, [this, partPath](const QString &reason) {
        // If the phase has left Downloading while the worker ran, the result is dropped and the
        // partial file is left as it is.
        if (m_phase == Downloading)
            finishDownload_(partPath, reason);
    });
}

void UpdateService::finishDownload_(const QString &partPath, const QString &reason)
{
    if (!reason.isEmpty()) {
        // Measured before the file is removed, for the log line.
        const qint64 size = QFileInfo(partPath).size();
        QFile::remove(partPath);
        rejectPackage_(reason, size);
        return;
    }
    const QString finalPath = updateCacheDir() + u'/' + packageFileName_(m_pending.version);
    // QFile::rename does not overwrite, so a package left under the final name would make the move
    // fail.
    QFile::remove(finalPath);
    if (!QFile::rename(partPath, finalPath)) {
        const QString why = tr("无法写入临时文件：%1").arg(pathdisplay::forDisplay(finalPath));
        qCWarning(vpService).noquote() << why;
        QFile::remove(partPath);
        resetDownloadStats_();
        setPhase(Available, -1);
        Q_EMIT downloadFailed(why);
        return;
    }
    const qint64 size = QFileInfo(finalPath).size();
    // Written only after the move, so the record is never made for a package that is not in place.
    // A failed write is just logged: the package is still Ready in this run, and only its reuse by
    // a later one depends on the record.
    const QJsonObject meta{{QStringLiteral("version"), m_pending.version},
                           {QStringLiteral("file"), packageFileName_(m_pending.version)},
                           {QStringLiteral("sha256"), m_pending.sha256},
                           {QStringLiteral("size"), double(size)}};
    QString error;
    if (!checkedfile::write(metaPath_(), QJsonDocument(meta).toJson(QJsonDocument::Compact), &error))
        qCWarning(vpService).noquote() << "Update meta.json not written: " + metaPath_() + " · " + error;
    m_readyPath = finalPath;
    m_total = m_received = size;
    m_bytesPerSec = 0;
    qCInfo(vpService).noquote() << QStringLiteral("Update downloaded · %1 (%2 bytes)").arg(finalPath).arg(size);
    setPhase(Ready, -1);
    tryAnnounceReady_();
}

// Tries the cheap conditions first (record, version, file, recorded digest) and hashes the package
// only when they hold. Each outcome goes on through afterCacheLookup_, except a worker result that
// has become stale.
void UpdateService::restoreCached_(bool manual)
{
    bool opened = false;
    const MetaRecord meta = readMeta(metaPath_(), &opened);
    const QString path = updateCacheDir() + u'/' + packageFileName_(m_pending.version);
    if (!opened || m_pending.version != meta.version || !QFileInfo::exists(path)) {
        afterCacheLookup_(manual, false);
        return;
    }
    // Holds the path and version by value, because it may run after the worker's check. Package
    // and record go together, so neither is left to vouch for the other.
    const auto discard = [this, path, version = meta.version] {
        qCWarning(vpService).noquote()
            << QStringLiteral("Update cache for %1 no longer matches the manifest · discarded").arg(version);
        QFile::remove(path);
        QFile::remove(metaPath_());
    };
    // The same version with another digest means the manifest now offers a different package, so
    // the old one is dropped without being read.
    if (meta.sha256.compare(m_pending.sha256, Qt::CaseInsensitive) != 0) {
        discard();
        afterCacheLookup_(manual, false);
        return;
    }
    // meta.json alone never makes a package ready: all three checks run again, on a
    // worker as after a download; the check stays Checking meanwhile.
    checkOnWorker_(path, false, [this, path, manual, discard, version = meta.version](const QString &reason) {
        if (m_phase != Checking)
            return;
        if (!reason.isEmpty()) {
            discard();
            afterCacheLookup_(manual, false);
            return;
        }
        // The path is set before the phase, because installAndRestart needs both Ready and a path.
        m_readyPath = path;
        resetDownloadStats_();
        m_total = m_received = QFileInfo(path).size();
        qCInfo(vpService).noquote()
            << QStringLiteral("Update reusing previously downloaded %1 · %2").arg(version, path);
        setPhase(Ready, -1);
        afterCacheLookup_(manual, true);
    });
}

void UpdateService::installAndRestart()
{
    if (m_phase != Ready || m_readyPath.isEmpty()) {
        qCWarning(vpService) << "installAndRestart called but not Ready";
        return;
    }
    // A second press while the last check runs changes nothing.
    if (m_installCheckRunning)
        return;
    // The last check reads the whole package (the signature is over its digest): on a
    // worker, as after the download, so the program keeps answering meanwhile.
    m_installCheckRunning = true;
    const QString path = m_readyPath;
    // Only the signature is checked here; size and digest already held before the package became
    // Ready.
    checkOnWorker_(path, true, [this, path](const QString &reason) {
        // Cleared whatever the result, so a later press can start a new check. The package is
        // launched only if it is still the ready one, since the result speaks for that path alone.
        m_installCheckRunning = false;
        if (m_phase == Ready && m_readyPath == path)
            launchInstaller_(reason);
    });
}

void UpdateService::launchInstaller_(const QString &reason)
{
    if (!reason.isEmpty()) {
        qCWarning(vpService).noquote() << "Update package rejected before install: " + reason;
        QFile::remove(m_readyPath);
        QFile::remove(metaPath_());
        m_readyPath.clear();
        resetDownloadStats_();
        setPhase(Available, -1);
        Q_EMIT downloadFailed(reason);
        return;
    }
    setPhase(Installing, -1);
    Q_EMIT installerAboutToLaunch();
    // Only a launcher result of 0 counts as started. With another result, or no launcher set, the
    // phase returns to Ready with the package kept, so the user can try again.
    if (launcher && launcher(m_readyPath, m_pending.downloadUrl) == 0) {
        QTimer::singleShot(kQuitAfterLaunchMs, this, [this] {
            if (quitAction)
                quitAction();
        });
        return;
    }
    setPhase(Ready, -1);
}

} // namespace vorpix
