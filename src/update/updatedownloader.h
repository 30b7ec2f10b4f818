#pragma once

#include "base/httpexchange.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>

class QTimer;

namespace vorpix {

// Fetches one update package into a partial file and carries it through
// interruptions: it resumes from the bytes on disk with a range request, checks from
// the response headers that the server really continued there (or starts again from
// zero when it ignored the range), notices a transfer gone silent, retries an address
// with a doubling pause and moves on to the next address when one is used up. It never
// looks at the content; the owner verifies the finished file.
//
// The owner (the update service) calls start, pause and cancel and listens to the
// signals. Every handler of a reply carries the attempt generation it was connected
// with and ignores itself once that generation is gone, so a reply that was aborted
// or replaced never touches the file.
class UpdateDownloader : public QObject {
    Q_OBJECT
public:
    struct Job {
        QStringList urls;      // tried in order
        QString partPath;      // the finished download is this same file
        qint64 expectedSize = 0; // 0 or less: not known
    };
    struct ContentRange {
        qint64 first = 0;
        qint64 last = 0;
        qint64 total = -1; // -1 for "*"
    };
    // What the response headers say about going on (decideOnHeaders).
    enum Decision : int { GoOn = 0, Restart = 1, Mismatch = 2, RangeNotSatisfiable = 3, Dead = 4, Retry = 5 };

    explicit UpdateDownloader(QObject *parent = nullptr);
    ~UpdateDownloader() override;

    // Abandons whatever runs and begins the job; fails before returning when it has
    // no address or no part file.
    void start(const Job &job);
    // Stops a transfer or a pending retry and keeps the bytes; does nothing when idle.
    void pause();
    // Stops everything and deletes the part file, also when idle.
    void cancel();

    static int decideOnHeaders(int status, qint64 rangeStart, qint64 resumeOffset);
    static bool parseContentRange(const QString &header, ContentRange *out);
    // The total the progress signal carries: the known total, else the expected size.
    qint64 totalForProgress_() const;

    // Silence after which a transfer is given up and retried (30 s), and the pause
    // before the second attempt at an address (1 s; doubled before the third).
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }
    int stallTimeoutMs() const { return m_stallTimeoutMs; }
    void setBackoffBaseMs(int ms) { m_backoffBaseMs = ms; }
    int backoffBaseMs() const { return m_backoffBaseMs; }
    // A transfer runs or a retry waits.
    bool isBusy() const { return m_reply || m_scheduled; }
    // The most a package may grow to when the job names no size (1 GiB): a server that
    // never ends its answer cannot fill the disk. With a size, the size is the limit.
    static constexpr qint64 kUnsizedLimit = qint64(1) << 30;
    // How long one attempt may take in all: a few minutes, and a second for every 16 KB
    // it may bring (the pace of a very slow line).
    static int attemptTimeMsFor(qint64 bytes) { return int(std::min<qint64>(10 * 60 * 1000 + bytes / 16, 24 * 60 * 60 * 1000)); }
    void setUnsizedLimit(qint64 bytes) { m_unsizedLimit = bytes; }
    qint64 byteLimit() const { return m_job.expectedSize > 0 ? m_job.expectedSize : m_unsizedLimit; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void finished(const QString &partPath);
    void failed(const QString &reason);
    void paused();
    void canceled();
    void sourceSwitched(int index, const QString &url);

private:
    void attempt_();
    void onMetaData_(http::Exchange *reply, int generation);
    void onReadyRead_(http::Exchange *reply, int generation);
    void onFinished_(http::Exchange *reply, int generation);
    void onStalled_();
    void retryOrNext_(const QString &reason, bool skipRetries);
    void failNow_(const QString &reason);
    void abortReply_();
    QString cannotWriteText() const;
    bool refuseBeyondLimit_(qint64 total);

    Job m_job;
    QFile m_file;
    QPointer<http::Exchange> m_reply;
    int m_generation = 0;
    int m_sourceIndex = 0;
    int m_retries = 0;
    bool m_scheduled = false;
    bool m_stalled = false;
    bool m_headersDecided = false;
    qint64 m_resumeOffset = 0;
    qint64 m_total = -1;
    QStringList m_sourceErrors;
    QTimer *m_stallTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    int m_stallTimeoutMs = 30000;
    int m_backoffBaseMs = 1000;
    qint64 m_unsizedLimit = kUnsizedLimit;
};

} // namespace vorpix
