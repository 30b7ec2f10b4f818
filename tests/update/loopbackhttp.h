#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 for the update tests: each request gets the
// answer its handler gives (status, headers, a body sent whole or in parts, then the
// connection kept silent or closed early, or a redirect). Every request is kept with
// its headers and the time it arrived. With a certificate it speaks HTTPS (QSslServer).

#include "testsupport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace vorpix::test {

class LoopbackHttp : public QObject {
public:
    struct Request {
        QByteArray method, path;
        QHash<QByteArray, QByteArray> headers; // names lower-case
        qint64 atMs = 0;                        // since the server started
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        qint64 contentLength = -1; // -1: the body's size
        bool noLength = false;     // no Content-Length: the body ends with the connection
        qint64 sendBytes = -1;     // -1: the whole body
        bool holdAfter = false;    // after sendBytes: stay connected and silent
        bool silent = false;       // no answer at all, the connection kept open
        int partSize = 0;          // > 0: the body goes out in parts of this size …
        int gapMs = 0;             // … this far apart
    };
    using Handler = std::function<Answer(const Request &)>;

    QList<Request> requests;
    Handler handler = [](const Request &) { return Answer{404, {}, "not found"}; };

    // Plain HTTP; with a certificate and key, HTTPS.
    explicit LoopbackHttp(const QHostAddress &address = QHostAddress::LocalHost, const QSslCertificate &certificate = QSslCertificate(),
                          const QSslKey &key = QSslKey())
        : m_address(address)
    {
        if (!certificate.isNull()) {
            auto *ssl = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(certificate);
            config.setPrivateKey(key);
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(config);
            m_server = ssl;
            m_scheme = "https";
        } else {
            m_server = new QTcpServer(this);
        }
        m_clock.start();
        m_server->listen(address, 0);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    bool isListening() const { return m_server->isListening(); }
    quint16 port() const { return m_server->serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("%1://%2:%3%4").arg(QLatin1String(m_scheme), m_address.toString()).arg(port()).arg(path);
    }
    // Ends every connection that is held open.
    void closeAll()
    {
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->disconnectFromHost();
    }

    static Answer ok(const QByteArray &body, const QByteArray &type = "application/octet-stream")
    {
        Answer a;
        a.body = body;
        a.headers = {{"Content-Type", type}};
        return a;
    }
    static Answer status(int code, const QByteArray &body = QByteArray("failed"))
    {
        Answer a;
        a.status = code;
        a.body = body;
        return a;
    }
    static Answer redirect(const QString &location)
    {
        Answer a;
        a.status = 302;
        a.headers = {{"Location", location.toUtf8()}};
        return a;
    }
    // The bytes a range request asks for, as a server that honours ranges answers.
    static Answer file(const QByteArray &content, const Request &request)
    {
        const QByteArray range = request.header("range");
        if (!range.startsWith("bytes="))
            return ok(content);
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        if (from >= content.size()) {
            Answer a = status(416, QByteArray());
            a.headers = {{"Content-Range", "bytes */" + QByteArray::number(content.size())}};
            return a;
        }
        Answer a = ok(content.mid(from));
        a.status = 206;
        a.headers << qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(from) + '-'
                                                                + QByteArray::number(content.size() - 1) + '/'
                                                                + QByteArray::number(content.size()));
        return a;
    }

    // A self-signed certificate for 127.0.0.1 made by `openssl req`; null when openssl
    // is missing.
    static bool makeCertificate(QSslCertificate *certificate, QSslKey *key)
    {
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                       dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(test::scaledMs(30000)) || openssl.exitCode() != 0)
            return false;
        QFile certFile(dir.filePath(QStringLiteral("cert.pem")));
        QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        *certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
        *key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        return !certificate->isNull() && !key->isNull();
    }

private:
    QHostAddress m_address;
    QTcpServer *m_server = nullptr;
    const char *m_scheme = "http";
    QElapsedTimer m_clock;

    void onData(QTcpSocket *s)
    {
        QByteArray buffer = s->property("buf").toByteArray() + s->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            request.atMs = m_clock.elapsed();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
            }
            requests << request;
            answer(s, handler(request));
        }
        s->setProperty("buf", buffer);
    }

    void answer(QTcpSocket *s, const Answer &a)
    {
        if (a.silent)
            return;
        const qint64 length = a.contentLength >= 0 ? a.contentLength : a.body.size();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        bool hasLength = false;
        for (const auto &[name, value] : a.headers) {
            head += name + ": " + value + "\r\n";
            hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        }
        if (!hasLength && !a.noLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        head += "Connection: close\r\n\r\n";
        s->write(head);
        const QByteArray body = a.sendBytes >= 0 ? a.body.left(a.sendBytes) : a.body;
        // A body cut short ends with the connection (after what was written went out),
        // unless it is held open and silent until the client gives up.
        const auto done = [s, hold = a.holdAfter] {
            if (!hold)
                s->disconnectFromHost();
        };
        if (a.partSize <= 0) {
            s->write(body);
            s->flush();
            done();
            return;
        }
        auto offset = std::make_shared<qsizetype>(0);
        auto *timer = new QTimer(s);
        QPointer<QTcpSocket> guard(s);
        connect(timer, &QTimer::timeout, s, [guard, timer, body, offset, partSize = a.partSize, done] {
            if (!guard)
                return;
            guard->write(body.mid(*offset, partSize));
            guard->flush();
            *offset += partSize;
            if (*offset >= body.size()) {
                timer->stop();
                done();
            }
        });
        timer->start(a.gapMs);
    }
};

} // namespace vorpix::test
