#pragma once

#include "base/singleton.h"
#include "update/manifestfetch.h"
#include "update/updatemanifest.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QSettings;
class QTimer;
class QUrl;

namespace vorpix {

class UpdateDownloader;

// The one object that knows whether a newer version exists and brings it onto the
// machine. It reads the update manifest on its schedule or on request, compares the
// version with the running one, remembers the last check and the skipped version,
// drives the resumable download, accepts a package only when its size, SHA-256 and
// minisign signature (bound to the offered version) all hold, keeps a verified package
// across runs, and starts the installer. Observers follow `phaseChanged` and the
// signals below: the update dialog and badge, the tray's update row, the settings
// window's About group and the start function's notices.
//
// Everything runs on the GUI thread. Tests construct their own.
class UpdateService : public QObject, public Singleton<UpdateService> {
    Q_OBJECT
public:
    enum Phase : int { Idle = 0, Checking = 1, Available = 2, Downloading = 3, Paused = 4, Ready = 5, Installing = 6 };
    Q_ENUM(Phase)
    enum class AutoAction : int { None = 0, Check = 1, Download = 2 };
    struct AutoInputs {
        bool enabled = false;
        int phase = Idle;
        qint64 lastCheckMs = 0; // 0: never
        qint64 nowMs = 0;
        bool wantDownload = false;
        bool busy = false;
    };
    struct Semver {
        int major = -1;
        int minor = -1;
        int patch = -1;
    };

    static constexpr int kFirstCheckDelayMs = 5000;
    static constexpr int kTickMs = 1800000;
    static constexpr qint64 kCheckIntervalMs = 14400000;
    static constexpr int kAnnounceRetryMs = 15000;
    static constexpr int kQuitAfterLaunchMs = 1600;
    // How long a manifest child waits for the server by itself (its parent gives up
    // sooner and ends it).
    static constexpr int kManifestChildTimeoutMs = 60000;

    explicit UpdateService(QObject *parent = nullptr);
    ~UpdateService() override;

    // The process-wide service. Its network work and timers belong to the application
    // object's event loop, so it is ended (shutdown) when that object goes, before the
    // service itself is destroyed at exit.
    static UpdateService &instance();

    // Names what the user is busy with (a recording, an open capture), or nothing.
    // While it names something, automatic downloads and the ready notice wait.
    std::function<QString()> busyHook;

    void checkManually();
    void setAutoCheckEnabled(bool on);
    void checkAutomatically();
    void downloadUpdate();
    void pauseDownload();
    void resumeDownload();
    void cancelDownload();
    void skipVersion(const QString &version);
    bool isVersionSkipped(const QString &version) const;
    // When the manifest was last asked for, whatever the answer (the 4-hour rule).
    QDateTime lastCheckAt() const;
    // When a check last got an answer it could read (nothing newer, or a newer
    // version); invalid when none has.
    QDateTime lastSuccessfulCheckAt() const;
    // Why the last check failed; empty when it succeeded (or none was made).
    QString lastCheckFailure() const;
    qint64 downloadEtaSeconds() const;
    // Checks the signature once more (on a worker) and starts the installer; the
    // program quits shortly after a successful start.
    void installAndRestart();
    // Ends the network work and the timers (a transfer keeps its bytes). The start
    // function calls it before the application object goes; afterwards the service
    // does nothing.
    void shutdown();

    Phase phase() const { return m_phase; }
    QString latestVersion() const { return m_pending.version; }
    QString notes() const { return m_pending.notes; }
    QString downloadUrl() const { return m_pending.downloadUrl; }
    QString pubDate() const { return m_pending.pubDate; }
    qint64 downloadSize() const { return m_pending.size; }
    QString readyPath() const { return m_readyPath; }
    qint64 receivedBytes() const { return m_received; }
    qint64 totalBytes() const { return m_total; }
    double bytesPerSec() const { return m_bytesPerSec; }
    // The current (or last) download was started by the user's own request, not by
    // the automatic policy; a failed one is then worth a notice.
    bool downloadRequestedByUser() const { return m_downloadByUser; }

    static QString currentVersion();
    static int compareVersion(const QString &a, const QString &b);
    static Semver parseSemver(const QString &text);
    static AutoAction decideAutoAction(const AutoInputs &inputs);
    static bool autoCheckDue(qint64 last, qint64 now, qint64 interval);
    static bool autoCheckBlockedInThisBuild();
    static bool isPortableInstall();
    // The portable archive of the installer's version, when the installer's address is
    // HTTPS on the manifest's own host; otherwise empty.
    static QString portableZipUrl(const QString &installerUrl, const QString &manifestUrl);
    // Where the manifest is read: the override of a development build, else this
    // platform's manifest on the product's download server.
    static QString manifestUrl();
    // The platform the packages of this build are made for, as their names and the
    // manifest's folder carry it ("linux-x86_64").
    static QString packagePlatform();
    // Whether this run follows the development overrides (VORPIX_UPDATE_MANIFEST,
    // VORPIX_UPDATE_PUBKEY, VORPIX_UPDATE_CA): the development world of a build that is
    // not a release. A release build ignores them.
    static bool developmentOverridesAllowed();

    // What a silent installation the program started left beside the package when it
    // failed (the installer then started the version that ran before again): the
    // installer's exit code and a detail (a version, a folder, library names).
    struct InstallFailure {
        int code = 0; // 0: none
        QString detail;
    };
    // Reads and removes that record.
    static InstallFailure takeInstallFailure();
    // What the user reads about it.
    static QString installFailureText(const InstallFailure &failure);

    static QString updateCacheDir();
    static QString packageFileName_(const QString &version);
    static QString metaPath_();
    static QString verifyPackage(const QByteArray &bytes, const QString &expectedSha256, qint64 expectedSize);
    static QString verifyPackageFile(const QString &path, const QString &expectedSha256, qint64 expectedSize);
    // Empty when the file carries a valid signature by the key whose trusted comment
    // names `version` and its package file; else the reason for the user.
    static QString verifySignature(const QString &path, const QString &signatureBase64, const QString &publicKeyBase64,
                                   const QString &version);
    static QString updatePublicKey();
    static QString builtInPublicKey();

    // Seams for tests: how the installer is started (the platform's launcher) and how
    // the program quits afterwards, the clock, and the manifest request's time limit.
    std::function<int(const QString &installer, const QString &url)> launcher;
    std::function<void()> quitAction;
    std::function<qint64()> clock;
    std::function<bool(const QUrl &)> openUrl;
    void setManifestTimeoutMs(int ms) { m_manifestTimeoutMs = ms; }
    void setAnnounceRetryMs(int ms);
    int manifestTimeoutMs() const { return m_manifestTimeoutMs; }
    // Reads the manifest by running `program` with `arguments` (the program itself as
    // a manifestfetch child) instead of in this process; an empty program reads it here.
    void setManifestChild(const QString &program, const QStringList &arguments);
    UpdateDownloader *downloader() const { return m_downloader; }

Q_SIGNALS:
    void updateAvailable(const QString &latestVersion, const QString &notes, const QString &downloadUrl,
                         const QString &pubDate);
    void noUpdate(const QString &currentVersion);
    void checkFailed(const QString &reason);
    void phaseChanged(vorpix::UpdateService::Phase phase, int pct);
    void downloadFailed(const QString &reason);
    void downloadStats(qint64 received, qint64 total, double bytesPerSec, qint64 etaSeconds);
    void downloadCanceled();
    void readyToAnnounce(const QString &version);
    void installerAboutToLaunch();

private:
    void doFetch(bool manual);
    void onManifest(const manifestfetch::Answer &answer, const QString &url, bool manual);
    bool autoCheckAllowed_() const;
    bool wantAutoDownload_() const;
    void startDownload_(bool byUser);
    void onDownloadProgress_(qint64 received, qint64 total);
    // Checks the package at `path` against the pending update on a worker (size, digest
    // and signature; the signature alone with `signatureOnly`) and hands the reason
    // (empty: it holds) to `done` on this thread, unless a later check, a cancel or the
    // end of the service came first.
    void checkOnWorker_(const QString &path, bool signatureOnly, std::function<void(const QString &reason)> done);
    void onDownloadFinished_(const QString &partPath);
    void finishDownload_(const QString &partPath, const QString &reason);
    void resetDownloadStats_();
    void setPhase(Phase phase, int pct);
    void tryAnnounceReady_();
    void pruneCache_(const QString &keepVersion);
    // Takes over a verified package of the pending version kept by an earlier run
    // (Ready), checked again on a worker, then goes on as the check's answer does.
    void restoreCached_(bool manual);
    void afterCacheLookup_(bool manual, bool restored);
    void rejectPackage_(const QString &reason, qint64 size);
    // After the last check: starts the installer, or refuses the package for `reason`.
    void launchInstaller_(const QString &reason);
    bool isBusy_() const;
    qint64 now_() const;
    QString rejectionKey_() const;
    std::unique_ptr<QSettings> updateStateSettings() const;

    UpdateDownloader *m_downloader = nullptr;
    bool m_autoCheckEnabled = false;
    QTimer *m_firstCheckTimer = nullptr;
    QTimer *m_tickTimer = nullptr;
    QTimer *m_announceTimer = nullptr;
    QString m_announcedVersion;
    QString m_canceledVersion;
    QString m_portableNoticeVersion;
    // A package of this version and digest was rejected: no automatic download of it
    // until the manifest offers something else.
    QString m_rejectedKey;
    Phase m_phase = Idle;
    updatemanifest::Manifest m_pending;
    QString m_pendingManifestUrl;
    QString m_readyPath;
    qint64 m_received = 0;
    qint64 m_total = 0;
    double m_bytesPerSec = 0;
    QElapsedTimer m_downloadClock;
    qint64 m_lastSampleMs = 0;
    qint64 m_lastSampleBytes = 0;
    bool m_downloadByUser = false;
    int m_manifestTimeoutMs = 30000;
    QString m_manifestChildProgram;
    QStringList m_manifestChildArguments;
    bool m_shutDown = false;
    int m_verifyGeneration = 0;
    bool m_installCheckRunning = false;
};

} // namespace vorpix
