/*
 * Installs and removes the user's local OCR engine as a chain of asynchronous steps. A network
 * install runs from installFromNetwork() through onManifestReply(), onSignatureReply() and
 * acceptManifest(), then alternates between downloadNext() and onFileReply() until m_pending is
 * empty and finalizeInstall() swaps the folders. A folder install copies on a worker thread and
 * either deletes or restores the backup made by moveEngineAside(). m_reply names the request in
 * flight and m_cancel is read between network steps, so a stale or cancelled reply cannot advance
 * the chain. A started install ends in fail(), succeed() or cancelled(), which go back to Idle
 * before they send finished().
 */
#include "ocr/ocrengineinstaller.h"

#include "base/checkedfile.h"
#include "base/httpexchange.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "ocr/ocrservice.h"
#include "update/minisign.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

namespace vorpix {

namespace {

// In Unix terms this is 0644, and kExecMode below adds the execute bits to make 0755.
constexpr QFile::Permissions kDataMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kExecMode = kDataMode | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Hidden is not among the filters, so hidden entries are neither counted by dirBytes() nor copied
// by copyDirRecursive().
const QDir::Filters kListing = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;

// Adds up file sizes through all subfolders; a missing folder counts as 0.
qint64 dirBytes(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    qint64 total = 0;
    for (const QFileInfo &info : dir.entryInfoList(kListing)) {
        // Skipping links keeps a file from being counted twice and keeps a link to a parent folder
        // from recursing without end.
        if (info.isSymLink())
            continue;
        total += info.isDir() ? dirBytes(info.absoluteFilePath()) : info.size();
    }
    return total;
}

// Compares text only, so both paths must already be canonical. The added slash matters:
// "/data/ocr.old" starts with "/data/ocr" but is not inside it. An empty root would accept any
// path that starts with a slash, so a caller must rule that out first.
bool isInside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + u'/');
}

// What one copy of an engine folder may take: a real engine is a few hundred files of
// a few hundred megabytes, a few levels deep.
struct CopyBudget {
    // Depth is counted along one branch, while the two counters below are shared by reference
    // across the whole recursion and so cover the complete tree.
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxEntries = 20000;
    // The LL suffix makes the product 64-bit; 4 * 1024 * 1024 * 1024 is 4294967296, which does not
    // fit a 32-bit int.
    static constexpr qint64 kMaxBytes = 4LL * 1024 * 1024 * 1024;
    int entries = 0;
    qint64 bytes = 0;
};

// Copies a folder; a link is copied only when it leads to somewhere inside `root`
// (the folder the user chose), so a package cannot pull in files from elsewhere. A
// link to a folder is made again as a link (never followed, so a link to a folder
// above it ends no copy in a circle); the copy stops at the budget's depth, entries
// and bytes, saying which it passed.
bool copyDirRecursive(const QString &from, const QString &to, const QString &root, QString *error,
                      CopyBudget &budget, int depth = 0)
{
    // The chosen folder is depth 0, so 16 levels of subfolders below it are accepted and the 17th
    // is refused. A failure here or further down undoes nothing: the partial copy is left for the
    // caller to remove.
    if (depth > CopyBudget::kMaxDepth) {
        *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "文件夹的层级超过 %1 层：%2")
                     .arg(CopyBudget::kMaxDepth)
                     .arg(pathdisplay::forDisplay(from));
        return false;
    }
    const QDir source(from);
    if (!source.exists()) {
        *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "源文件夹不存在：%1").arg(pathdisplay::forDisplay(from));
        return false;
    }
    if (!QDir().mkpath(to)) {
        *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "无法创建文件夹：%1").arg(pathdisplay::forDisplay(to));
        return false;
    }
    for (const QFileInfo &info : source.entryInfoList(kListing)) {
        // canonicalFilePath() follows the whole chain of links, so the final destination is
        // judged, not the first hop.
        if (info.isSymLink() && !isInside(info.canonicalFilePath(), root)) {
            *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "链接指向所选文件夹之外：%1").arg(info.fileName());
            return false;
        }
        // Folders and links count as entries too, not only files.
        if (++budget.entries > CopyBudget::kMaxEntries) {
            const int most = CopyBudget::kMaxEntries;
            *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "文件夹里超过 %n 个文件，不像是引擎", nullptr, most);
            return false;
        }
        const QString target = to + u'/' + info.fileName();
        // The link is rebuilt relative to the real folder that holds it, so it points inside the
        // copy and not back at the source. With root/bin/models leading to root/models, `here` is
        // root/bin and the new link holds "../models".
        if (info.isSymLink() && info.isDir()) {
            // Neither QFile::link() here nor QFile::copy() below replaces an existing file, so an
            // old target has to go first.
            QFile::remove(target);
            const QDir here(QFileInfo(from).canonicalFilePath());
            if (!QFile::link(here.relativeFilePath(info.canonicalFilePath()), target)) {
                *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "无法复制文件：%1").arg(info.fileName());
                return false;
            }
            continue;
        }
        // Links to folders were handled above, so the recursion enters real folders only.
        if (info.isDir()) {
            if (!copyDirRecursive(info.absoluteFilePath(), target, root, error, budget, depth + 1))
                return false;
            continue;
        }
        // For a link to a file this is the size of the file it leads to, and the copy below writes
        // that content as an ordinary file. The budget is checked before copying, so the file that
        // would pass the limit is never written.
        budget.bytes += info.size();
        if (budget.bytes > CopyBudget::kMaxBytes) {
            *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "文件夹超过 %1 GB，不像是引擎")
                         .arg(CopyBudget::kMaxBytes / (1024 * 1024 * 1024));
            return false;
        }
        QFile::remove(target);
        if (!QFile::copy(info.absoluteFilePath(), target)) {
            *error = QCoreApplication::translate("vorpix::OcrEngineInstaller", "无法复制文件：%1").arg(info.fileName());
            return false;
        }
    }
    return true;
}

// A manifest path that stays inside the folder it names a file of: relative, no
// "..", no drive or scheme, no backslash, not the folder itself.
bool isSafeRelativePath(const QString &path)
{
    // Any ".." is refused, even inside a name such as "a..b", which keeps the test simple at the
    // cost of a few harmless names.
    if (path.contains(QLatin1String("..")) || path.startsWith(u'/') || path.contains(u':') || path.contains(u'\\')
        || path.contains(QChar(0)))
        return false;
    // Cleaning exposes paths that name no file of their own, such as ".". The caller still holds
    // the uncleaned text and cleans it itself.
    const QString clean = QDir::cleanPath(path);
    return !clean.isEmpty() && clean != QLatin1String(".") && !QDir::isAbsolutePath(clean);
}

} // namespace

OcrEngineInstaller::OcrEngineInstaller() = default;

OcrEngineInstaller::~OcrEngineInstaller()
{
    // No handler may run against an installer being destroyed.
    if (http::Exchange *reply = m_reply) {
        // Disconnecting comes before the abort, so a finished() sent by the abort finds no handler
        // here.
        reply->disconnect(this);
        reply->abort();
    }
}

QString OcrEngineInstaller::installDir()
{
    return LocalOcrEngine::userEngineDir();
}

QString OcrEngineInstaller::stagingDir()
{
    // The staging folder is a sibling of the engine folder, so the final step can be a rename
    // within one parent folder instead of another copy.
    return LocalOcrEngine::userEngineDir() + QStringLiteral(".download");
}

// Looks only at the top level of the folder. When several of the names exist, the order of
// engineNames() decides.
QString OcrEngineInstaller::findEngineExeIn(const QString &folder)
{
    for (const QString &name : LocalOcrEngine::engineNames()) {
        const QFileInfo info(folder + u'/' + name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

bool OcrEngineInstaller::isInstalled()
{
    return hasUserEngine() || hasBundledEngine();
}

bool OcrEngineInstaller::hasUserEngine()
{
    return !findEngineExeIn(installDir()).isEmpty();
}

bool OcrEngineInstaller::hasBundledEngine()
{
    const QString program = LocalOcrEngine::programDir();
    return !findEngineExeIn(program + QStringLiteral("/ocr")).isEmpty() || !findEngineExeIn(program).isEmpty();
}

// Looks in the order user folder, the program's "ocr" folder, the program folder itself.
qint64 OcrEngineInstaller::installedBytes()
{
    if (hasUserEngine())
        return dirBytes(installDir());
    const QString program = LocalOcrEngine::programDir();
    if (const QString engine = findEngineExeIn(program + QStringLiteral("/ocr")); !engine.isEmpty())
        return dirBytes(program + QStringLiteral("/ocr"));
    // An engine lying directly in the program folder shares it with the rest of the program, so
    // only the executable's own size is counted.
    if (const QString engine = findEngineExeIn(program); !engine.isEmpty())
        return QFileInfo(engine).size();
    return 0;
}

bool OcrEngineInstaller::verifyFile(const QString &path, const Entry &entry)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != entry.bytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()) == entry.sha256;
}

// The new state is stored before the signal goes out, so a slot that calls state() sees it;
// setting the same state again sends nothing.
void OcrEngineInstaller::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

// The state is Idle before finished() is sent, so a slot may start another install at once. Staged
// files are left in place, which is what lets the next attempt pick up where this one stopped.
void OcrEngineInstaller::fail(const QString &message)
{
    m_reply.clear();
    m_pending.clear();
    setState(Idle);
    qCWarning(vpService).noquote() << "OCR engine install failed:" << message;
    Q_EMIT finished(false, message);
}

// The local engine is refreshed before finished() goes out, so listeners are told only after
// LocalOcrEngine has been asked to look again.
void OcrEngineInstaller::succeed()
{
    m_reply.clear();
    m_pending.clear();
    setState(Idle);
    LocalOcrEngine::instance().refresh();
    qCInfo(vpService).noquote() << QStringLiteral("OCR engine installed · %1 (%2)")
                                       .arg(bytesize::forDisplay(installedBytes()), installDir());
    Q_EMIT finished(true, QString());
}

// Ends a run as fail() does, but logs no warning since the user asked for it. Staged files stay
// for a later attempt.
void OcrEngineInstaller::cancelled()
{
    m_reply.clear();
    m_pending.clear();
    setState(Idle);
    Q_EMIT finished(false, tr("已取消。"));
}

http::Exchange *OcrEngineInstaller::get(const QUrl &url, const http::Bounds &bounds, std::function<void(http::Exchange *)> onEnd)
{
    http::Request request;
    request.url = url;
    request.setHeader("User-Agent",
                      QStringLiteral("Vorpix/%1 (OcrEngineInstaller)").arg(QCoreApplication::applicationVersion()).toUtf8());
    request.redirects = http::Redirects::NoLessSafe;
    request.bounds = bounds;
    http::Exchange *reply = http::Exchange::send(request, this);
    // m_reply marks which exchange is current; the handler below compares against it to recognise
    // a reply that has been superseded.
    m_reply = reply;
    // Every reply ends the same way first: a reply no longer current is ignored, a
    // cancel is reported, and only then does the step see the reply.
    connect(reply, &http::Exchange::finished, this, [this, reply, onEnd = std::move(onEnd)] {
        if (m_reply != reply)
            return;
        // The deletion waits for the event loop, so `onEnd` can still read the body, but it must
        // not keep the pointer.
        reply->deleteLater();
        const bool cancel = m_cancel;
        // Cleared before the step runs, because the step may call get() and store the next
        // exchange here; clearing afterwards would lose that one.
        m_reply.clear();
        if (cancel)
            cancelled();
        else
            onEnd(reply);
    });
    return reply;
}

// Refusals found before the state changes send finished(false) directly. A call made while an
// install is running is ignored and sends nothing.
void OcrEngineInstaller::installFromNetwork()
{
    if (m_state != Idle)
        return;
    const QString home = QFileInfo(installDir()).absolutePath();
    if (!QDir().mkpath(home) || !QFileInfo(home).isWritable()) {
        Q_EMIT finished(false, tr("放引擎的文件夹不可写：%1").arg(pathdisplay::forDisplay(home)));
        return;
    }
    // Without a key nothing downloaded could be trusted: refuse before any request.
    if (ConfigManager::instance().ocrEnginePublicKey().trimmed().isEmpty()) {
        Q_EMIT finished(false, tr("无法校验引擎清单：没有配置签名公钥（ocr/enginePublicKey）。"));
        return;
    }
    // A cancelled run leaves the flag set, so each new run has to clear it or it would end at its
    // first reply.
    m_cancel = false;
    m_filesTotal = m_filesDone = 0;
    m_bytesTotal = m_bytesDone = 0;
    // Read once per run: the signature and file addresses are built from this copy, so a settings
    // change midway cannot mix two sources.
    m_manifestUrl = ConfigManager::instance().ocrEngineManifestUrl();
    setState(FetchingManifest);
    http::Bounds bounds;
    bounds.maxBytes = http::Bounds::wireFor(kMaxManifestBytes);
    bounds.maxBodyBytes = kMaxManifestBytes;
    bounds.totalMs = kManifestMs;
    bounds.idleMs = kSilenceMs;
    get(QUrl(m_manifestUrl), bounds, [this](http::Exchange *reply) { onManifestReply(reply); });
}

void OcrEngineInstaller::onManifestReply(http::Exchange *reply)
{
    if (const QString problem = reply->errorText(); !problem.isEmpty()) {
        fail(tr("获取引擎清单失败：%1\n可改用「从官方手动下载」。").arg(problem));
        return;
    }
    // The raw bytes are kept and passed along unparsed, because the signature covers exactly these
    // bytes and not the JSON they hold.
    const QByteArray manifest = reply->readAll();
    // The manifest is used only once its detached signature holds.
    http::Bounds bounds;
    bounds.maxBytes = http::Bounds::wireFor(kMaxSignatureBytes);
    bounds.maxBodyBytes = kMaxSignatureBytes;
    bounds.totalMs = kManifestMs;
    bounds.idleMs = kSilenceMs;
    get(QUrl(m_manifestUrl + QStringLiteral(".minisig")), bounds,
        [this, manifest](http::Exchange *signature) { onSignatureReply(signature, manifest); });
}

// This is the only way into acceptManifest(). A signature that cannot be fetched ends the install
// just as an invalid one does; there is no unsigned fallback.
void OcrEngineInstaller::onSignatureReply(http::Exchange *reply, const QByteArray &manifest)
{
    if (const QString problem = reply->errorText(); !problem.isEmpty()) {
        fail(tr("引擎清单没有可用的签名，已拒绝：%1").arg(problem));
        return;
    }
    QString why;
    if (!minisign::verify(manifest, reply->readAll(), ConfigManager::instance().ocrEnginePublicKey(), &why)) {
        fail(tr("引擎清单签名无效，已拒绝：%1").arg(why));
        return;
    }
    acceptManifest(manifest);
}

// Works in two passes: the first validates every entry, the second sorts them into already staged
// and still to fetch. One bad entry therefore refuses the whole manifest before any file is
// requested.
void OcrEngineInstaller::acceptManifest(const QByteArray &manifest)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(manifest, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(tr("引擎清单格式错误：%1")
                 .arg(parseError.error != QJsonParseError::NoError ? parseError.errorString() : tr("内容不是一个 JSON 对象")));
        return;
    }
    const QJsonObject root = doc.object();
    const QString version = root.value(QLatin1String("version")).toString();
    // The match is exact, so a newer manifest is refused as well as an older one.
    if (version != engineVersion()) {
        fail(tr("引擎清单版本不符（远端 %1，本程序需要 %2）。").arg(version, engineVersion()));
        return;
    }
    const QJsonArray files = root.value(QLatin1String("files")).toArray();
    if (files.isEmpty()) {
        fail(tr("引擎清单为空。"));
        return;
    }
    // Keeps everything up to and including the last slash: "engine/list.json" gives "engine/", to
    // which each entry's path is appended.
    m_baseUrl = m_manifestUrl.left(m_manifestUrl.lastIndexOf(u'/') + 1);
    m_pending.clear();
    m_filesTotal = int(files.size());
    m_bytesTotal = m_filesDone = m_bytesDone = 0;
    // Every path is checked before anything is fetched.
    QList<Entry> entries;
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        Entry entry;
        entry.path = file.value(QLatin1String("path")).toString();
        // A missing or non-numeric size becomes 0 and passes the check below; such an entry can
        // then be met only by an empty file. JSON numbers are doubles, exact for whole sizes up to
        // 2^53.
        entry.bytes = qint64(file.value(QLatin1String("bytes")).toDouble());
        entry.sha256 = file.value(QLatin1String("sha256")).toString().toLower();
        if (entry.path.isEmpty() || entry.sha256.isEmpty() || entry.bytes < 0) {
            fail(tr("引擎清单条目不完整。"));
            return;
        }
        if (!isSafeRelativePath(entry.path)) {
            fail(tr("引擎清单包含非法路径：%1").arg(entry.path));
            return;
        }
        // The cleaned form is used for both the address and the staged file, so "models//a.bin"
        // becomes "models/a.bin" in both.
        entry.path = QDir::cleanPath(entry.path);
        entries << entry;
    }
    const QString staging = stagingDir();
    // Staged files are hashed again rather than assumed complete. With files of 100, 200 and 300
    // bytes and the first one staged, m_filesDone is 1, m_bytesDone 100, m_bytesTotal 600, and two
    // entries are pending.
    for (const Entry &entry : std::as_const(entries)) {
        m_bytesTotal += entry.bytes;
        if (verifyFile(staging + u'/' + entry.path, entry)) {
            ++m_filesDone;
            m_bytesDone += entry.bytes;
        } else {
            m_pending << entry;
        }
    }
    qCInfo(vpService).noquote() << QStringLiteral("OCR engine install · %1 file(s), %2 already staged, %3 to fetch")
                                       .arg(m_filesTotal)
                                       .arg(m_filesDone)
                                       .arg(m_pending.size());
    setState(Downloading);
    Q_EMIT progress(m_filesDone, m_filesTotal, m_bytesDone, m_bytesTotal);
    downloadNext();
}

// Fetches one file at a time; onFileReply() calls it again after each success.
void OcrEngineInstaller::downloadNext()
{
    // Catches a cancel made between transfers, for instance from a progress() slot, when m_reply
    // is empty and cancel() has nothing to abort.
    if (m_cancel) {
        cancelled();
        return;
    }
    // Also the direct way to the end when every file was already staged.
    if (m_pending.isEmpty()) {
        finalizeInstall();
        return;
    }
    const Entry entry = m_pending.takeFirst();
    // More bytes than listed can only be wrong: the transfer stops at the listed size.
    http::Bounds bounds;
    bounds.maxBytes = http::Bounds::wireFor(entry.bytes);
    bounds.maxBodyBytes = entry.bytes;
    // Ten minutes plus one millisecond per 16 bytes, capped at twelve hours. A file of 160000000
    // bytes gets 600000 + 10000000 ms, a little under three hours.
    bounds.totalMs = fileTimeMsFor(entry.bytes);
    bounds.idleMs = kSilenceMs;
    http::Exchange *reply =
        get(QUrl(m_baseUrl + entry.path), bounds, [this, entry](http::Exchange *done) { onFileReply(done, entry); });
    // Bytes in flight are added only to the reported figure. m_bytesDone itself grows once the
    // file is verified, so a failed transfer never counts.
    connect(reply, &http::Exchange::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (m_reply == reply)
            Q_EMIT progress(m_filesDone, m_filesTotal, m_bytesDone + received, m_bytesTotal);
    });
}

void OcrEngineInstaller::onFileReply(http::Exchange *reply, const Entry &entry)
{
    const QString checkFailed =
        tr("%1 校验失败（文件大小或哈希不符），可能下载不完整或被中间网络篡改。再点一次「下载」重试。").arg(entry.path);
    // Tested before the general error: a body larger than listed means the content does not match
    // the manifest, so it gets the check message and not the network one.
    if (reply->failure() == http::Failure::TooLarge) {
        fail(checkFailed);
        return;
    }
    if (const QString problem = reply->errorText(); !problem.isEmpty()) {
        fail(tr("下载 %1 失败：%2\n再点一次「下载」会从断点继续。").arg(entry.path, problem));
        return;
    }
    const QByteArray body = reply->readAll();
    const QString staging = stagingDir();
    const QString target = staging + u'/' + entry.path;
    const QString folder = QFileInfo(target).absolutePath();
    // The folder must exist before the check below, since canonicalFilePath() returns an empty
    // string for a path that does not.
    if (!QDir().mkpath(folder)) {
        fail(tr("无法创建目录：%1").arg(pathdisplay::forDisplay(folder)));
        return;
    }
    // Resolved, the file's folder must still lie in the staging folder: a link placed
    // there cannot carry a write elsewhere.
    const QString realStaging = QFileInfo(staging).canonicalFilePath();
    // The folder test does not see the last path component, so the target itself is tested for
    // being a link. An empty staging path is refused first because isInside() needs a real root.
    if (realStaging.isEmpty() || !isInside(QFileInfo(folder).canonicalFilePath(), realStaging)
        || QFileInfo(target).isSymLink()) {
        fail(tr("引擎清单包含非法路径：%1").arg(entry.path));
        return;
    }
    QString writeError;
    if (!checkedfile::write(target, body, &writeError, checkedfile::Existing::Replace, 0644)) {
        qCWarning(vpService).noquote() << "OCR engine install · write failed ·" << writeError;
        fail(tr("无法写入：%1").arg(pathdisplay::forDisplay(target)));
        return;
    }
    // Reads the file back from disk, so it checks what was stored and not just what arrived. A
    // mismatch is deleted and not left in staging.
    if (!verifyFile(target, entry)) {
        QFile::remove(target);
        fail(checkFailed);
        return;
    }
    ++m_filesDone;
    m_bytesDone += entry.bytes;
    Q_EMIT progress(m_filesDone, m_filesTotal, m_bytesDone, m_bytesTotal);
    downloadNext();
}

// An empty `backup` with a true result means there was no engine to move. Failures are already
// reported through fail(), so callers simply return.
bool OcrEngineInstaller::moveEngineAside(QString *backup)
{
    backup->clear();
    const QString engine = installDir();
    if (!QFileInfo::exists(engine))
        return true;
    // The running engine would keep files of a folder that is going away.
    OcrService::instance().abortLocal();
    const QString aside = engine + QStringLiteral(".old");
    // A backup left by an earlier run would occupy the name the rename needs.
    QDir(aside).removeRecursively();
    if (!QDir().rename(engine, aside)) {
        fail(tr("无法替换已有引擎目录（可能正在被占用）：%1").arg(pathdisplay::forDisplay(engine)));
        return false;
    }
    *backup = aside;
    return true;
}

// The install folder must not exist at this point, or the rename has no free name to move to.
void OcrEngineInstaller::restoreBackup(const QString &backup)
{
    if (!backup.isEmpty())
        QDir().rename(backup, installDir());
}

// Permissions are set while the files are still in staging, so the engine folder appears under its
// final name complete and ready to run.
void OcrEngineInstaller::finalizeInstall()
{
    setState(Finalizing);
    const QString staging = stagingDir();
    const QString exe = findEngineExeIn(staging);
    if (exe.isEmpty()) {
        fail(tr("下载完成，但未在引擎包里找到可执行文件 —— 清单可能有误。"));
        return;
    }
    // Every file is verified now: the engine alone becomes executable.
    QDirIterator it(staging, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Setting permissions on a link would change the file it leads to. The comparison with
        // `exe` is textual and relies on the staging path being absolute and clean.
        if (!QFileInfo(path).isSymLink())
            QFile::setPermissions(path, path == exe ? kExecMode : kDataMode);
    }
    QString backup;
    if (!moveEngineAside(&backup))
        return;
    if (!QDir().rename(staging, installDir())) {
        // The verified files stay in staging, so another attempt need not download them again.
        restoreBackup(backup);
        fail(tr("无法把引擎移动到 %1。").arg(installDir()));
        return;
    }
    // The old engine is deleted only after the new one is in place.
    if (!backup.isEmpty())
        QDir(backup).removeRecursively();
    succeed();
}

// Returns once the copy is queued; the outcome arrives later through finished(). The copy goes
// straight into the engine folder and leaves any staged download alone.
void OcrEngineInstaller::installFromDirectory(const QString &folder)
{
    if (m_state != Idle)
        return;
    if (findEngineExeIn(folder).isEmpty()) {
        Q_EMIT finished(false, tr("这个目录里没有找到引擎程序（vorpix-ocr）。\n请选择直接包含引擎程序的那一层目录。"));
        return;
    }
    // Leaving Idle here blocks a second install or an uninstall while the worker is copying.
    setState(Finalizing);
    const QString root = QFileInfo(folder).canonicalFilePath();
    QString backup;
    if (!moveEngineAside(&backup))
        return;
    // Hundreds of megabytes: copied off the GUI thread.
    auto *watcher = new QFutureWatcher<QString>(this);
    // Runs on this object's thread, not the worker's. The result is the error text, and an empty
    // one means success.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, backup] {
        watcher->deleteLater();
        const QString error = watcher->result();
        if (!error.isEmpty()) {
            // The partial copy has to be removed first, because restoreBackup() renames the old
            // engine to this same path.
            QDir(installDir()).removeRecursively();
            restoreBackup(backup);
            fail(tr("拷贝引擎失败：%1").arg(error));
            return;
        }
        if (!backup.isEmpty())
            QDir(backup).removeRecursively();
        succeed();
    });
    // Everything is captured by value, since the worker outlives this call. The target path is
    // worked out here, before the worker starts.
    watcher->setFuture(QtConcurrent::run([folder, root, target = installDir()] {
        QString error;
        CopyBudget budget;
        return copyDirRecursive(folder, target, root, &error, budget) ? QString() : error;
    }));
}

// Only asks for the end: the handler in get() or the next downloadNext() notices the flag and
// reports through cancelled(). Once Finalizing has begun the flag is no longer read.
void OcrEngineInstaller::cancel()
{
    if (m_state == Idle)
        return;
    m_cancel = true;
    if (http::Exchange *reply = m_reply)
        reply->abort();
}

// Returns true when there was no user engine to remove. The result speaks for the engine folder
// only, not for the staging folder.
bool OcrEngineInstaller::uninstall()
{
    if (m_state != Idle)
        return false;
    // Only the user's folder: the engine installed with the program is the program's.
    bool removed = true;
    if (QFileInfo::exists(installDir())) {
        // The local engine is shut down first, so it does not hold files of the folder being
        // deleted.
        OcrService::instance().abortLocal();
        removed = QDir(installDir()).removeRecursively();
    }
    if (QFileInfo::exists(stagingDir()))
        QDir(stagingDir()).removeRecursively();
    LocalOcrEngine::instance().refresh();
    return removed;
}

} // namespace vorpix
