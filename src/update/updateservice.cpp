/*
 * Drives an update from the manifest check to the announcement of a package, as a phase that
 * setPhase stores and signals. Timers and the user both lead to doFetch; the answer comes back to
 * onManifest, which records the outcome, fills m_pending and hands over to the cache lookup, after
 * which afterCacheLookup_ announces, offers or downloads. From there the downloader's signals move
 * the phase on. Settings keep the last check, its outcome and the skipped version across runs.
 * Once shutdown has run, neither a check nor a transfer starts.
 */
#include "update/updateservice.h"

#include "base/datapaths.h"
#include "base/logger.h"
#include "platform/processfunctions.h"
#include "update/updatedownloader.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace vorpix {

namespace {

constexpr char kLastCheckKey[] = "update/lastCheckAt";
// The outcome of the last check, kept across runs: a failed one never reads as "up to
// date" later.
constexpr char kLastSuccessKey[] = "update/lastSuccessAt";
constexpr char kLastFailureKey[] = "update/lastFailure";
constexpr char kSkippedKey[] = "update/skippedVersion";
constexpr char kManifestOverride[] = "VORPIX_UPDATE_MANIFEST";

// The product's download bucket: each platform's manifest and packages lie in a folder
// of its own ("/vorpix/linux-x86_64/update.json").
QString productManifestUrl()
{
    return QStringLiteral("https://download.vorpix.app/vorpix/%1/update.json").arg(UpdateService::packagePlatform());
}

bool developmentBuild()
{
    return UpdateService::developmentOverridesAllowed();
}

// A reason of the update check, kept by what it says.
Wording said(const char *source, int n = -1)
{
    return Wording::of("vorpix::UpdateService", source, n);
}

// Phases in which a package is fetched, held or installed. A check keeps out of them, because it
// would replace the phase and m_pending underneath. Checking is not among them, so a manual check
// may start while another still waits for its answer.
bool busyPhase(int phase)
{
    return phase == UpdateService::Downloading || phase == UpdateService::Paused || phase == UpdateService::Ready
           || phase == UpdateService::Installing;
}

} // namespace

UpdateService::UpdateService(QObject *parent) : QObject(parent)
{
    launcher = [](const QString &installer, const QString &url) {
        return platform::launchDownloadedInstaller(installer, url);
    };
    quitAction = [] { QCoreApplication::quit(); };
    clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    // The manifest is read by a child process: the TLS libraries are loaded into this
    // one only when a package is downloaded.
    m_downloader = new UpdateDownloader(this);
    // Both timers end in checkAutomatically, which decides from the stored time whether anything
    // is due. The tick may therefore come more often than checks are wanted.
    m_firstCheckTimer = new QTimer(this);
    m_firstCheckTimer->setSingleShot(true);
    m_firstCheckTimer->setInterval(kFirstCheckDelayMs);
    connect(m_firstCheckTimer, &QTimer::timeout, this, &UpdateService::checkAutomatically);
    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(kTickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &UpdateService::checkAutomatically);
    m_announceTimer = new QTimer(this);
    m_announceTimer->setInterval(kAnnounceRetryMs);
    connect(m_announceTimer, &QTimer::timeout, this, &UpdateService::tryAnnounceReady_);

    connect(m_downloader, &UpdateDownloader::progress, this, &UpdateService::onDownloadProgress_);
    connect(m_downloader, &UpdateDownloader::finished, this, &UpdateService::onDownloadFinished_);
    // A failure returns to Available, not Idle: m_pending stays valid, so a later tick can find
    // the download still wanted and start it again.
    connect(m_downloader, &UpdateDownloader::failed, this, [this](const QString &reason) {
        resetDownloadStats_();
        setPhase(Available, -1);
        Q_EMIT downloadFailed(reason);
    });
    // The byte counts survive a pause, only the speed is cleared: 30 of 120 bytes shows 25
    // percent, and an unknown total shows -1.
    connect(m_downloader, &UpdateDownloader::paused, this, [this] {
        m_bytesPerSec = 0;
        setPhase(Paused, m_total < 1 ? -1 : int(m_received * 100 / m_total));
    });
    connect(m_downloader, &UpdateDownloader::canceled, this, [this] {
        resetDownloadStats_();
        qCInfo(vpService) << "Update download canceled by user";
        setPhase(Available, -1);
        Q_EMIT downloadCanceled();
    });
}

UpdateService::~UpdateService() = default;

UpdateService &UpdateService::instance()
{
    static UpdateService &service = []() -> UpdateService & {
        UpdateService &s = Singleton<UpdateService>::instance();
        // Registered once, when the static is first initialised. Qt runs the routine from the
        // QCoreApplication destructor, so timers, transfer and child processes are ended there and
        // not left to static destruction.
        qAddPostRoutine([] { Singleton<UpdateService>::instance().shutdown(); });
        return s;
    }();
    return service;
}

void UpdateService::setAnnounceRetryMs(int ms)
{
    m_announceTimer->setInterval(ms);
}

void UpdateService::shutdown()
{
    if (m_shutDown)
        return;
    // Set before anything is torn down, so that an answer or a call arriving later returns at its
    // first test.
    m_shutDown = true;
    ++m_verifyGeneration;
    for (QTimer *timer : {m_firstCheckTimer, m_tickTimer, m_announceTimer})
        timer->stop();
    // A transfer keeps its bytes for the next run; nothing is reported any more.
    m_downloader->blockSignals(true);
    // The signals are blocked first because the paused handler would otherwise change the phase
    // and notify listeners during the teardown. The pointer is cleared after the delete because
    // pauseDownload and cancelDownload test it.
    m_downloader->pause();
    delete m_downloader;
    m_downloader = nullptr;
    // A manifest child still running ends with the service.
    for (QProcess *child : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        // Blocked before the kill, so that no handler of the child's end runs any more. The wait
        // gives the process up to a second to go before its object is deleted.
        child->blockSignals(true);
        child->kill();
        child->waitForFinished(1000);
        delete child;
    }
    qCInfo(vpService) << "Update service ended";
}

qint64 UpdateService::now_() const
{
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

// The hook answers with a reason text; an empty one means the user is free, and so does having no
// hook.
bool UpdateService::isBusy_() const
{
    return busyHook && !busyHook().isEmpty();
}

// Opens the store anew on each call and hands it to the caller. QSettings writes its pending
// changes when it is destroyed, so a value set on the temporary is saved at the end of that
// statement. A portable install keeps this state in its own data folder.
std::unique_ptr<QSettings> UpdateService::updateStateSettings() const
{
    if (isPortableInstall())
        return std::make_unique<QSettings>(datapaths::appDataDir() + QStringLiteral("/update-state.ini"),
                                           QSettings::IniFormat);
    return std::make_unique<QSettings>();
}

// Stores before it signals, so a slot that asks for the phase sees the new one. The signal goes
// out even when the phase stays the same, which is how a new percentage reaches listeners; -1
// stands for no percentage.
void UpdateService::setPhase(Phase phase, int pct)
{
    m_phase = phase;
    Q_EMIT phaseChanged(phase, pct);
}

QString UpdateService::currentVersion()
{
    return QCoreApplication::applicationVersion();
}

// Takes the first three dotted numbers found anywhere in the text: "v3.10.0-beta.2" gives 3, 10
// and 0. "3.9" has no such triple and gives the default value, and a number too large for an int
// reads as 0.
UpdateService::Semver UpdateService::parseSemver(const QString &text)
{
    static const QRegularExpression triple(QStringLiteral("([0-9]+)\\.([0-9]+)\\.([0-9]+)"));
    const QRegularExpressionMatch m = triple.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const auto number = [&](int group) {
        bool ok = false;
        const int value = m.captured(group).toInt(&ok, 10);
        return ok ? value : 0;
    };
    return {number(1), number(2), number(3)};
}

// Compares numbers, not text: for 3.10.0 against 3.9.6 the majors are equal and 10 is above 9, so
// the result is 1. Suffixes do not count, so 3.9.6-beta.1 equals 3.9.6. A negative major marks a
// text without a version, and the answer is then 0, which onManifest does not take for an update.
int UpdateService::compareVersion(const QString &a, const QString &b)
{
    const Semver x = parseSemver(a);
    const Semver y = parseSemver(b);
    if (x.major < 0 || y.major < 0)
        return 0;
    for (const auto &[p, q] : {std::pair{x.major, y.major}, std::pair{x.minor, y.minor}, std::pair{x.patch, y.patch}}) {
        if (p != q)
            return p > q ? 1 : -1;
    }
    return 0;
}

// Also due when no time is stored or the stored one lies ahead of the clock; without the second
// test, a clock set back would hold checks off until it caught up. The bound is inclusive: last
// 1000, now 4600 and interval 3600 is due.
bool UpdateService::autoCheckDue(qint64 last, qint64 now, qint64 interval)
{
    return last <= 0 || last > now || now - last >= interval;
}

// Depends on its inputs alone. A wanted download goes before a due check, and while the user is
// busy the answer is None rather than Check, so even an overdue check waits behind that download.
UpdateService::AutoAction UpdateService::decideAutoAction(const AutoInputs &in)
{
    if (!in.enabled)
        return AutoAction::None;
    if (in.phase == Checking || busyPhase(in.phase))
        return AutoAction::None;
    if (in.phase == Available && in.wantDownload)
        return in.busy ? AutoAction::None : AutoAction::Download;
    return autoCheckDue(in.lastCheckMs, in.nowMs, kCheckIntervalMs) ? AutoAction::Check : AutoAction::None;
}

QString UpdateService::packagePlatform()
{
    return QStringLiteral(VORPIX_PACKAGE_PLATFORM);
}

bool UpdateService::developmentOverridesAllowed()
{
    // The world rule lives with the data paths; a release never follows the overrides.
    return datapaths::isDevWorld() && !datapaths::isReleaseBuild();
}

// A development build checks by itself only when the environment variable names a manifest.
// checkManually does not ask here.
bool UpdateService::autoCheckBlockedInThisBuild()
{
    return developmentBuild() && qEnvironmentVariableIsEmpty(kManifestOverride);
}

bool UpdateService::isPortableInstall()
{
    return datapaths::isPortable();
}

QString UpdateService::manifestUrl()
{
    const QString override = qEnvironmentVariable(kManifestOverride);
    if (developmentBuild() && !override.isEmpty())
        return override;
    return productManifestUrl();
}

// Derives the portable package's address from the installer's, within the same folder: on
// linux-x86_64, "/Vorpix-Setup-v3.10.0-linux-x86_64.run" becomes
// "/Vorpix-portable-v3.10.0-linux-x86_64.tar.xz". The result is empty when the address does not
// have this form, and the caller must test for that.
QString UpdateService::portableZipUrl(const QString &installerUrl, const QString &manifestUrl)
{
    QUrl url(installerUrl);
    const QString manifestHost = QUrl(manifestUrl).host();
    // What opens in the browser must come from where the manifest came, securely.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || url.host().compare(manifestHost, Qt::CaseInsensitive) != 0)
        return {};
    // "\z", not "$": the path is decoded, and "$" also matches before a final line feed.
    static const QRegularExpression installer(QStringLiteral("/Vorpix-Setup-(v[0-9][0-9A-Za-z.\\-]*)-%1\\.run\\z")
                                                  .arg(QRegularExpression::escape(packagePlatform())));
    QString path = url.path(QUrl::FullyDecoded);
    const QRegularExpressionMatch m = installer.match(path);
    if (!m.hasMatch())
        return {};
    path.replace(m.capturedStart(), m.capturedLength(),
                 QStringLiteral("/Vorpix-portable-%1-%2.tar.xz").arg(m.captured(1), packagePlatform()));
    url.setPath(path);
    // A query belongs to the installer's address and is not carried over to the other file.
    url.setQuery(QString());
    return url.toString();
}

// The wish is stored even where no timer starts, because checkAutomatically reads it again.
// Switching off stops the timers but leaves a running check or download alone; switching on again
// restarts both waits from the beginning.
void UpdateService::setAutoCheckEnabled(bool on)
{
    m_autoCheckEnabled = on;
    if (m_shutDown)
        return;
    if (!on) {
        m_firstCheckTimer->stop();
        m_tickTimer->stop();
        qCInfo(vpService) << "Update auto-check disabled";
        return;
    }
    if (autoCheckBlockedInThisBuild()) {
        qCInfo(vpService) << "Update auto-check off · dev build (manual check still works; set VORPIX_UPDATE_MANIFEST "
                             "to exercise the auto path)";
        return;
    }
    m_firstCheckTimer->start();
    m_tickTimer->start();
    qCInfo(vpService).noquote() << QStringLiteral("Update auto-check enabled · first in %1s, tick %2min, interval %3h")
                                       .arg(kFirstCheckDelayMs / 1000)
                                       .arg(kTickMs / 60000)
                                       .arg(kCheckIntervalMs / 3600000);
}

bool UpdateService::autoCheckAllowed_() const
{
    return m_autoCheckEnabled && !autoCheckBlockedInThisBuild();
}

// Version and hash together: a package published again under the same version with another sha256
// counts as a new candidate, not as the rejected one.
QString UpdateService::rejectionKey_() const
{
    return m_pending.version + u'\n' + m_pending.sha256;
}

// These conditions bind automatic downloads only. startDownload_ does not ask here, so the user
// can still fetch a version that was skipped, canceled or rejected.
bool UpdateService::wantAutoDownload_() const
{
    return !m_pending.version.isEmpty() && !m_pending.downloadUrl.isEmpty() && !isPortableInstall()
           && !isVersionSkipped(m_pending.version) && m_pending.version != m_canceledVersion
           && rejectionKey_() != m_rejectedKey;
}

// Gathers the inputs and leaves the choice to decideAutoAction. What follows the switch merely
// logs why nothing was started, and does so only in Idle and Available.
void UpdateService::checkAutomatically()
{
    if (!m_autoCheckEnabled) {
        qCInfo(vpService) << "Update auto-check skipped · disabled by user";
        return;
    }
    if (autoCheckBlockedInThisBuild()) {
        qCInfo(vpService) << "Update auto-check skipped · dev build";
        return;
    }
    if (m_shutDown)
        return;
    const qint64 last = updateStateSettings()->value(QLatin1String(kLastCheckKey), 0).toLongLong();
    const qint64 now = now_();
    const bool want = wantAutoDownload_();
    const bool busy = isBusy_();
    switch (decideAutoAction({m_autoCheckEnabled, m_phase, last, now, want, busy})) {
    case AutoAction::Check:
        doFetch(false);
        return;
    case AutoAction::Download:
        qCInfo(vpService).noquote() << QStringLiteral("Update auto-download resumed · %1").arg(m_pending.version);
        startDownload_(false);
        return;
    case AutoAction::None:
        break;
    }
    if (m_phase != Idle && m_phase != Available)
        return;
    if (busy && want)
        qCInfo(vpService) << "Update auto-download waiting · user busy";
    else
        qCInfo(vpService).noquote()
            << QStringLiteral("Update check throttled · last %1h ago").arg(double(now - last) / 3600000.0, 0, 'f', 1);
}

void UpdateService::checkManually()
{
    doFetch(true);
}

void UpdateService::doFetch(bool manual)
{
    if (m_shutDown)
        return;
    if (busyPhase(m_phase)) {
        qCInfo(vpService) << "Update check skipped · phase busy";
        return;
    }
    // Set before the request goes out, so that a tick arriving meanwhile finds Checking and does
    // not begin a second check.
    setPhase(Checking, -1);
    const QString url = manifestUrl();
    if (url != productManifestUrl())
        qCWarning(vpService).noquote() << QStringLiteral("Update manifest OVERRIDDEN (dev build) → %1").arg(url);
    qCInfo(vpService).noquote()
        << QStringLiteral("Update check · GET %1 · manual=%2").arg(url, manual ? QStringLiteral("true") : QStringLiteral("false"));
    // The address and the manual flag travel with the callback, because two checks may overlap and
    // each answer has to be handled by the terms of its own request.
    auto done = [this, url, manual](const manifestfetch::Answer &answer) { onManifest(answer, url, manual); };
    // The child is used only once setManifestChild has named a program; until then the manifest is
    // read in this process. Both ways end in the same callback.
    if (m_manifestChildProgram.isEmpty())
        manifestfetch::fetchHere(url, m_manifestTimeoutMs, this, std::move(done));
    else
        manifestfetch::fetchInChild(m_manifestChildProgram, m_manifestChildArguments, m_manifestTimeoutMs, this,
                                    std::move(done));
}

void UpdateService::setManifestChild(const QString &program, const QStringList &arguments)
{
    m_manifestChildProgram = program;
    m_manifestChildArguments = arguments;
}

void UpdateService::onManifest(const manifestfetch::Answer &answer, const QString &url, bool manual)
{
    if (m_shutDown)
        return;
    // Stamped before the answer is judged, so a failed check also waits the full interval before
    // the next automatic one.
    updateStateSettings()->setValue(QLatin1String(kLastCheckKey), now_());
    // Another check's answer already moved on to a download or a package.
    if (busyPhase(m_phase)) {
        qCInfo(vpService) << "Update check answer ignored · phase busy";
        return;
    }
    // The reason is kept by what it says: About and the settings show it in the language
    // of the moment they show it.
    const auto fail = [&](const Wording &reason) {
        updateStateSettings()->setValue(QLatin1String(kLastFailureKey), QString::fromUtf8(reason.stored()));
        setPhase(Idle, -1);
        if (manual)
            Q_EMIT checkFailed(reason.text());
    };
    if (answer.tooLarge) {
        const Wording reason = said(QT_TRANSLATE_NOOP("vorpix::UpdateService", "更新清单过大（超过 %1 MiB），没有读取"))
                                   .arg(manifestfetch::kMaxBodyBytes / (1024 * 1024));
        qCWarning(vpService).noquote() << "Update check failed: " + reason.text();
        fail(reason);
        return;
    }
    if (!answer.error.isEmpty() || answer.timedOut) {
        const Wording detail = answer.timedOut
                                   ? said(QT_TRANSLATE_N_NOOP("vorpix::UpdateService", "%n 秒内没有答复"), m_manifestTimeoutMs / 1000)
                                   : answer.error;
        const Wording reason = said(QT_TRANSLATE_NOOP("vorpix::UpdateService", "网络异常，无法连接更新服务器：%1")).arg(detail);
        qCWarning(vpService).noquote() << "Update check failed: " + reason.text();
        fail(reason);
        return;
    }
    const QByteArray &body = answer.body;
    const updatemanifest::Parsed parsed = updatemanifest::parse(body);
    if (!parsed.ok) {
        const Wording reason = said(QT_TRANSLATE_NOOP("vorpix::UpdateService", "更新清单格式错误：%1")).arg(parsed.error);
        qCWarning(vpService).noquote() << "Update manifest parse failed: " + reason.text() + " · body = "
                                              + QString::fromUtf8(body.left(200));
        fail(reason);
        return;
    }
    const updatemanifest::Manifest &manifest = parsed.manifest;
    if (manifest.version.isEmpty()) {
        fail(said(QT_TRANSLATE_NOOP("vorpix::UpdateService", "更新清单缺少 version 字段")));
        return;
    }
    // Clears the stored failure along with noting the time, so that an old reason does not stand
    // beside a newer success. It is called only after the tests that could still call fail.
    const auto succeeded = [this] {
        const std::unique_ptr<QSettings> state = updateStateSettings();
        state->setValue(QLatin1String(kLastSuccessKey), now_());
        state->remove(QLatin1String(kLastFailureKey));
    };
    const int cmp = compareVersion(manifest.version, currentVersion());
    qCInfo(vpService).noquote()
        << QStringLiteral("Update check · local=%1 remote=%2 cmp=%3").arg(currentVersion(), manifest.version).arg(cmp);
    // An equal or older version is a successful check as well; only a user who asked is told about
    // it.
    if (cmp != 1) {
        succeeded();
        pruneCache_(QString());
        setPhase(Idle, -1);
        if (manual)
            Q_EMIT noUpdate(currentVersion());
        return;
    }
    // The version becomes a file name: only a plain version gets that far.
    if (!updatemanifest::isPlainVersion(manifest.version)) {
        const Wording reason =
            said(QT_TRANSLATE_NOOP("vorpix::UpdateService", "更新清单里的版本号不合规范：%1")).arg(manifest.version.left(80));
        qCWarning(vpService).noquote() << "Update manifest refused: " + reason.text();
        fail(reason);
        return;
    }
    succeeded();
    // Must come before the next test, since rejectionKey_ reads m_pending: a changed version or
    // hash lifts an earlier rejection.
    m_pending = manifest;
    m_pendingManifestUrl = url;
    if (!m_rejectedKey.isEmpty() && m_rejectedKey != rejectionKey_())
        m_rejectedKey.clear();
    pruneCache_(manifest.version);
    restoreCached_(manual);
}

// Ends a successful check once it is known whether a finished package was found in the cache. A
// manual check gets updateAvailable in either case, even for a skipped version. An automatic one
// passes the tests in order: skipped, download wanted, rejected before, and last the portable
// notice.
void UpdateService::afterCacheLookup_(bool manual, bool restored)
{
    if (restored) {
        if (manual)
            Q_EMIT updateAvailable(m_pending.version, m_pending.notes, m_pending.downloadUrl, m_pending.pubDate);
        else if (!isVersionSkipped(m_pending.version))
            tryAnnounceReady_();
        return;
    }
    setPhase(Available, -1);
    if (manual) {
        Q_EMIT updateAvailable(m_pending.version, m_pending.notes, m_pending.downloadUrl, m_pending.pubDate);
        return;
    }
    if (isVersionSkipped(m_pending.version)) {
        qCInfo(vpService).noquote() << QStringLiteral("Update %1 available but skipped by user").arg(m_pending.version);
        return;
    }
    if (wantAutoDownload_()) {
        // Nothing has to be remembered for a deferred download: the phase stays Available, and a
        // later tick starts it through checkAutomatically once the user is free.
        if (isBusy_())
            qCInfo(vpService).noquote()
                << QStringLiteral("Update %1 found · download deferred, user busy").arg(m_pending.version);
        else
            startDownload_(false);
        return;
    }
    if (!m_rejectedKey.isEmpty() && m_rejectedKey == rejectionKey_()) {
        qCInfo(vpService).noquote()
            << QStringLiteral("Update %1 was rejected before · no automatic download until the manifest changes")
                   .arg(m_pending.version);
        return;
    }
    // wantAutoDownload_ is false for a portable install, so it gets a notice instead, not repeated
    // for the same version by later automatic checks.
    if (isPortableInstall() && m_portableNoticeVersion != m_pending.version) {
        m_portableNoticeVersion = m_pending.version;
        Q_EMIT updateAvailable(m_pending.version, m_pending.notes, m_pending.downloadUrl, m_pending.pubDate);
    }
}

void UpdateService::resetDownloadStats_()
{
    m_received = 0;
    m_total = 0;
    m_bytesPerSec = 0;
    m_lastSampleMs = 0;
    m_lastSampleBytes = 0;
}

// The common way in for automatic, requested and resumed downloads. Paused is not refused, which
// is how a resume gets through; the same version gives the same part file, so the downloader goes
// on from the bytes already there.
void UpdateService::startDownload_(bool byUser)
{
    if (m_shutDown)
        return;
    if (m_pending.downloadUrl.isEmpty()) {
        qCWarning(vpService) << "downloadUpdate called with no pending url";
        return;
    }
    if (m_phase == Downloading || m_phase == Ready || m_phase == Installing)
        return;
    if (!updatemanifest::isPlainVersion(m_pending.version))
        return;
    const QString dir = updateCacheDir();
    // The package waits here between its check and its start: the owner's alone.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString part = dir + u'/' + packageFileName_(m_pending.version) + QStringLiteral(".part");
    resetDownloadStats_();
    // QFileInfo gives 0 for a missing file. Taking the bytes on disk as the first sample keeps
    // them out of the speed: with 40 of 160 bytes present the display opens at 25 percent, and
    // only what arrives afterwards is measured.
    m_received = QFileInfo(part).size();
    m_total = m_pending.size;
    m_lastSampleBytes = m_received;
    m_downloadClock.start();
    m_downloadByUser = byUser;
    // The phase is set before start, because start can fail before it returns; its handler then
    // sets Available, which must be the last word.
    setPhase(Downloading, m_total < 1 ? 0 : int(qBound(qint64(0), m_received * 100 / m_total, qint64(100))));
    m_downloader->start({{m_pending.downloadUrl}, part, m_pending.size});
}

// A portable install only opens the browser: no transfer runs here and the phase does not change.
void UpdateService::downloadUpdate()
{
    if (!isPortableInstall()) {
        startDownload_(true);
        return;
    }
    const QString url = portableZipUrl(m_pending.downloadUrl, m_pendingManifestUrl);
    if (url.isEmpty()) {
        Q_EMIT downloadFailed(tr("没找到这一版的绿色包下载地址"));
        return;
    }
    qCInfo(vpService).noquote() << "Update (portable) · open in browser: " + url;
    if (openUrl)
        openUrl(QUrl(url));
}

void UpdateService::pauseDownload()
{
    if (m_phase == Downloading && m_downloader)
        m_downloader->pause();
}

void UpdateService::resumeDownload()
{
    if (m_phase != Paused)
        return;
    qCInfo(vpService).noquote() << "Update download resumed by user · " + m_pending.version;
    startDownload_(true);
}

void UpdateService::cancelDownload()
{
    if ((m_phase != Downloading && m_phase != Paused) || !m_downloader)
        return;
    // Noted before the cancel, whose handler returns the phase to Available. There
    // wantAutoDownload_ would otherwise let the next tick start the same download again.
    m_canceledVersion = m_pending.version;
    ++m_verifyGeneration; // a check still running on the finished file no longer counts
    m_downloader->cancel();
}

// One version is held at a time: skipping 3.10.1 replaces a stored 3.10.0. A download already
// running is not stopped.
void UpdateService::skipVersion(const QString &version)
{
    if (version.isEmpty())
        return;
    updateStateSettings()->setValue(QLatin1String(kSkippedKey), version);
    qCInfo(vpService).noquote() << "Update version skipped: " + version;
}

bool UpdateService::isVersionSkipped(const QString &version) const
{
    return !version.isEmpty() && updateStateSettings()->value(QLatin1String(kSkippedKey)).toString() == version;
}

QDateTime UpdateService::lastCheckAt() const
{
    const qint64 ms = updateStateSettings()->value(QLatin1String(kLastCheckKey), 0).toLongLong();
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

QDateTime UpdateService::lastSuccessfulCheckAt() const
{
    const qint64 ms = updateStateSettings()->value(QLatin1String(kLastSuccessKey), 0).toLongLong();
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

QString UpdateService::lastCheckFailure() const
{
    return Wording::fromStored(updateStateSettings()->value(QLatin1String(kLastFailureKey)).toString().toUtf8()).text();
}

// -1 means that the total or the speed is not known. The added second keeps the estimate from
// reaching 0 while bytes remain: 1000 bytes at 300 per second is 3.33, cut to 3 and given as 4.
qint64 UpdateService::downloadEtaSeconds() const
{
    if (m_total <= 0 || m_bytesPerSec <= 0)
        return -1;
    const qint64 remaining = m_total - m_received;
    if (remaining <= 0)
        return 0;
    return qint64(double(remaining) / m_bytesPerSec) + 1;
}

void UpdateService::onDownloadProgress_(qint64 received, qint64 total)
{
    // Progress that arrives in another phase is dropped, since the setPhase at the end would turn
    // a paused or ended download back into a running one.
    if (m_phase != Downloading)
        return;
    m_received = received;
    m_total = total;
    const qint64 t = m_downloadClock.isValid() ? m_downloadClock.elapsed() : 0;
    // The count falls when the downloader starts again from zero. The sample point moves along, as
    // the difference would otherwise give a negative speed.
    if (received < m_lastSampleBytes) {
        m_lastSampleMs = t;
        m_lastSampleBytes = received;
    } else if (t - m_lastSampleMs >= 500) {
        // Measured over at least half a second and then smoothed: after 1000 bytes per second,
        // 1000 new bytes in 500 ms are 2000 per second, and 0.35 * 2000 + 0.65 * 1000 gives 1350.
        // The first measurement is taken as it is.
        const double instant = double(received - m_lastSampleBytes) * 1000.0 / double(t - m_lastSampleMs);
        m_bytesPerSec = m_bytesPerSec <= 0 ? instant : 0.35 * instant + 0.65 * m_bytesPerSec;
        m_lastSampleMs = t;
        m_lastSampleBytes = received;
    }
    qint64 eta = -1;
    if (total >= 1 && m_bytesPerSec > 0) {
        const qint64 remaining = total - received;
        eta = remaining < 1 ? 0 : qint64(double(remaining) / m_bytesPerSec) + 1;
    }
    Q_EMIT downloadStats(received, total, m_bytesPerSec, eta);
    if (total >= 1)
        setPhase(Downloading, int(qBound(qint64(0), received * 100 / total, qint64(100))));
}

// Announces a ready package once per version. While the hook names a reason the timer calls back
// here; the reason is logged only when the timer starts, not on each retry. The other ways out
// stop the timer.
void UpdateService::tryAnnounceReady_()
{
    if (m_phase != Ready || m_pending.version.isEmpty() || m_pending.version == m_announcedVersion) {
        m_announceTimer->stop();
        return;
    }
    if (busyHook) {
        const QString reason = busyHook();
        if (!reason.isEmpty()) {
            if (!m_announceTimer->isActive()) {
                qCInfo(vpService).noquote() << QStringLiteral("Update ready announcement deferred · %1").arg(reason);
                m_announceTimer->start();
            }
            return;
        }
    }
    m_announceTimer->stop();
    // Marked before the signal, so that a slot leading back here finds the version already
    // announced.
    m_announcedVersion = m_pending.version;
    Q_EMIT readyToAnnounce(m_pending.version);
}

} // namespace vorpix
