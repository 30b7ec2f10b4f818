#pragma once

// s3rver, the S3-compatible server of the upload tests, started on 127.0.0.1 with a
// folder and a free port of its own (see s3rver-launch.js for how it checks
// signatures). Installed by scripts/setup.d/s3rver.sh. Header-only, so the
// benchmarks can use it too.

#include "testsupport.h"
#include "capture/output/s3uploader.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#ifndef VORPIX_SOURCE_DIR
#error "VORPIX_SOURCE_DIR must name the source tree"
#endif

namespace vorpix::test {

class S3rverPeer {
public:
    static constexpr const char *kAccessKeyId = "S3RVER";
    static constexpr const char *kSecret = "S3RVER";

    ~S3rverPeer() { stop(); }

    static QString installDir() { return QStringLiteral(VORPIX_SOURCE_DIR "/third_party/s3rver"); }
    // Why the peer cannot run here; empty when it can.
    static QString missingReason()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
            return QStringLiteral("node is not installed (scripts/setup.sh installs it)");
        if (!QFile::exists(installDir() + QStringLiteral("/node_modules/s3rver/package.json")))
            return QStringLiteral("s3rver is not installed (scripts/setup.d/s3rver.sh installs it)");
        return {};
    }

    // Starts the server with these buckets; false (and `error` filled) when it did not
    // come up within ten seconds.
    bool start(const QStringList &buckets, QString *error = nullptr)
    {
        // A port found free may be taken by another test's server before s3rver binds
        // it; s3rver then ends, and is started again on another port.
        for (int attempt = 0; attempt < 5; ++attempt) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
            probe.close();
            m_output.clear();
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(QStringLiteral("node"),
                            QStringList {QStringLiteral(VORPIX_SOURCE_DIR "/tests/common/s3rver-launch.js"), installDir(),
                                         m_dir.path(), QString::number(m_port)}
                                + buckets);
            QElapsedTimer t;
            t.start();
            while (!m_output.contains("s3rver listening") && t.elapsed() < scaledMs(10000)
                   && m_process.state() != QProcess::NotRunning) {
                m_process.waitForReadyRead(100);
                m_output += m_process.readAll();
            }
            if (m_output.contains("s3rver listening"))
                return true;
            if (!m_output.contains("EADDRINUSE"))
                break;
            m_process.kill();
            m_process.waitForFinished(test::scaledMs(2000));
        }
        if (error)
            *error = QString::fromUtf8(m_output);
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(test::scaledMs(5000))) {
            m_process.kill();
            m_process.waitForFinished(test::scaledMs(2000));
        }
    }

    // Path-style, plain-HTTP settings for a bucket at an endpoint, with this
    // server's keys.
    static S3Config configFor(const QString &endpoint, const QString &bucket)
    {
        S3Config c;
        c.endpoint = endpoint;
        c.bucket = bucket;
        c.accessKeyId = QString::fromLatin1(kAccessKeyId);
        c.secretAccessKey = QString::fromLatin1(kSecret);
        c.pathStyle = true;
        c.useHttps = false;
        return c;
    }
    S3Config config(const QString &bucket) const { return configFor(endpoint(), bucket); }

    quint16 port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Where s3rver keeps the bytes of an object.
    QString objectFile(const QString &bucket, const QString &key) const
    {
        return m_dir.filePath(bucket + u'/' + key + QStringLiteral("._S3rver_object"));
    }
    QByteArray object(const QString &bucket, const QString &key) const
    {
        QFile f(objectFile(bucket, key));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every object key stored in a bucket.
    QStringList keys(const QString &bucket) const
    {
        QStringList out;
        const QString root = m_dir.filePath(bucket);
        const QString suffix = QStringLiteral("._S3rver_object");
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(suffix))
                out << path.mid(root.size() + 1).chopped(suffix.size());
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

} // namespace vorpix::test
