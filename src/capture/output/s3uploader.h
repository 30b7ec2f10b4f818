#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <algorithm>

namespace vorpix {

class ConfigManager;

// Where uploads go: an S3-compatible bucket and the keys to write to it.
struct S3Config {
    QString endpoint;       // host name, optionally ":port", without scheme
    QString bucket;
    QString region = QStringLiteral("us-east-1"); // signing region, used unchanged (R2: "auto")
    QString prefix;         // key prefix ("folder"); leading and trailing "/" are ignored
    QString accessKeyId;
    QString secretAccessKey;
    QString publicBaseUrl;  // base of the public links (a CDN host); empty: endpoint and bucket
    bool pathStyle = false; // endpoint/bucket/key, else bucket.endpoint/key
    bool useHttps = true;
};

// The upload settings as they stand now, the secret from the secret store. A blank
// region keeps the default: signing for an empty region makes every upload fail as
// "wrong credentials".
S3Config s3ConfigFromSettings(const ConfigManager &config);
// The upload switch is on and endpoint, bucket and both keys are filled in.
bool isUploadSetUp(const ConfigManager &config, const S3Config &s3);

// Puts one object into a bucket with a signed HTTP PUT and ends with its public link
// or a failure message written for the user. Make one uploader per upload: the
// signals carry no upload identity. Deleting the uploader ends a running upload
// without a signal. GUI thread only.
class S3Uploader : public QObject {
    Q_OBJECT
public:
    // An upload during which nothing moves (no byte sent or received) for this long
    // is stopped and fails with timeoutMessage().
    static constexpr int kDefaultTimeoutMs = 30000;
    // What the service's answer to the upload may hold: an S3 answer is empty or a short
    // XML text. A service that sends more is cut off and the upload fails.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    // How long an upload may take in all: a few minutes, and a second for every 32 KB of
    // data (the pace of a very slow line).
    static int totalTimeMsFor(qint64 bytes) { return int(std::min<qint64>(5 * 60 * 1000 + bytes / 32, 6 * 60 * 60 * 1000)); }

    explicit S3Uploader(QObject *parent = nullptr);

    // Starts the upload and returns at once. An incomplete configuration or empty data
    // fail before it returns, and nothing is sent.
    void upload(const S3Config &config, const QString &objectName, const QByteArray &data,
                const QString &contentType);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // prefix + "/" + name, both without leading and trailing "/"; the name alone when
    // the prefix is empty.
    static QString objectKeyFor(const S3Config &config, const QString &objectName);
    // The Host header and the (not encoded) path of the object; either pointer may be null.
    static void hostAndPathFor(const S3Config &config, const QString &objectName, QString *host, QString *path);
    // The URL the PUT goes to; its path on the wire is the signed, encoded path.
    static QUrl requestUrlFor(const S3Config &config, const QString &objectName);
    // The link the user gets.
    static QString publicUrlFor(const S3Config &config, const QString &objectName);
    // What the user is told about a failed answer: by the S3 error code in the body,
    // else by the HTTP status, else (no answer) with the network error.
    static QString humanErrorFor(int httpStatus, const QByteArray &body, const QString &networkError);
    static QString timeoutMessage(int timeoutMs);
    static QString tooLongMessage(int totalMs);
    static QString tooLargeMessage();

Q_SIGNALS:
    void succeeded(const QString &publicUrl);
    void failed(const QString &message);
    void progress(qint64 bytesSent, qint64 bytesTotal);

private:
    int m_timeoutMs = kDefaultTimeoutMs;
};

} // namespace vorpix
