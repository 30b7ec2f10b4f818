#pragma once

#include "base/httpexchange.h"
#include "base/singleton.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>

namespace vorpix {

// Puts a local OCR engine the user fetches into the "ocr" folder of the user's data
// folder, where the local engine looks first: from the download server (a signed
// manifest, then each listed file into the staging folder "ocr.download" beside it,
// each checked for size and SHA-256, then the folders swapped) or from a folder the
// user unpacked. Files verified by an interrupted attempt are not fetched again. Only
// the engine executable is ever made executable, and only once every file is verified.
// The engine installed with the program lies in the program's own folder: it is part
// of the installed program, which this never changes, and it serves while the user
// has no engine of their own. Every install request made while Idle ends in exactly
// one finished(); the state is the guard. GUI thread only.
class OcrEngineInstaller : public QObject, public Singleton<OcrEngineInstaller> {
    Q_OBJECT
public:
    enum State { Idle = 0, FetchingManifest = 1, Downloading = 2, Finalizing = 3 };
    Q_ENUM(State)

    // One file of the manifest: its path inside the engine folder, size and SHA-256
    // (lower-case hexadecimal).
    struct Entry {
        QString path;
        qint64 bytes = 0;
        QString sha256;
    };

    // What each request may take and how long: the manifest and its signature are a few
    // kilobytes; a file is its listed size. Each request may be silent for kSilenceMs;
    // the manifest and its signature take at most kManifestMs in all, a file a few
    // minutes and a second for every 16 KB of it (the pace of a very slow line).
    static constexpr qint64 kMaxManifestBytes = 1024 * 1024;
    static constexpr qint64 kMaxSignatureBytes = 64 * 1024;
    static constexpr int kManifestMs = 60 * 1000;
    static constexpr int kSilenceMs = 30 * 1000;
    static int fileTimeMsFor(qint64 bytes) { return int(std::min<qint64>(10 * 60 * 1000 + bytes / 16, 12 * 60 * 60 * 1000)); }

    OcrEngineInstaller();
    ~OcrEngineInstaller() override;

    // The user's engine folder and its staging folder.
    static QString installDir();
    static QString stagingDir();
    // An engine is there: the user's, or the one installed with the program.
    static bool isInstalled();
    // The user's engine folder holds an engine (the one uninstall() removes).
    static bool hasUserEngine();
    // The program was installed with an engine of its own.
    static bool hasBundledEngine();
    // Size of the engine folder in use (the user's, else the program's); 0 when neither
    // holds an engine.
    static qint64 installedBytes();
    static QString engineVersion() { return QStringLiteral("0.2.0"); }
    // The engine executable directly inside a folder, empty when there is none.
    static QString findEngineExeIn(const QString &folder);
    // The file exists, has the entry's size and its SHA-256.
    static bool verifyFile(const QString &path, const Entry &entry);

    State state() const { return m_state; }
    void installFromNetwork();
    // Runs to its end before it returns.
    void installFromDirectory(const QString &folder);
    void cancel();
    // Removes the user's engine (and an interrupted download); never the engine that
    // was installed with the program.
    bool uninstall();

Q_SIGNALS:
    void stateChanged(OcrEngineInstaller::State state);
    void progress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);
    void finished(bool ok, const QString &message);

private:
    void setState(State state);
    void fail(const QString &message);
    void succeed();
    void cancelled();
    // Sends a request as the current reply; `onEnd` handles its end unless it was
    // cancelled meanwhile.
    http::Exchange *get(const QUrl &url, const http::Bounds &bounds, std::function<void(http::Exchange *)> onEnd);
    void onManifestReply(http::Exchange *reply);
    void onSignatureReply(http::Exchange *reply, const QByteArray &manifest);
    void acceptManifest(const QByteArray &manifest);
    void downloadNext();
    void onFileReply(http::Exchange *reply, const Entry &entry);
    void finalizeInstall();
    // Moves the engine folder aside to its backup; false (and a failure reported)
    // when it cannot be moved.
    bool moveEngineAside(QString *backup);
    void restoreBackup(const QString &backup);

    State m_state = Idle;
    QPointer<http::Exchange> m_reply;
    bool m_cancel = false;
    QString m_manifestUrl;
    QString m_baseUrl;
    QList<Entry> m_pending;
    int m_filesTotal = 0;
    int m_filesDone = 0;
    qint64 m_bytesTotal = 0;
    qint64 m_bytesDone = 0;
};

} // namespace vorpix
