#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

// A scripted HTTP/1.1 server on 127.0.0.1 that plays AI services for the tests: each
// request gets the next scripted answer (status, headers, a body sent in parts with
// chunked transfer so that events arrive split across reads). Every request is kept.
class LoopbackAiServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QList<QByteArray> parts; // written one after another, each its own chunk
        int gapMs = 0;           // pause between parts
        bool holdOpen = false;   // never finish the body
        bool drop = false;       // close the connection after the head, before any part
        bool lengthGiven = false; // the parts as one body of a stated length, not in chunks
    };
    struct Request {
        QByteArray method, path, body;
        QHash<QByteArray, QByteArray> headers; // names lower-case
        QByteArray head;
    };

    QList<Answer> answers; // taken from the front; the last one repeats
    QList<Request> requests;
    // When set, answers each request in place of the list (a script that reads what
    // the program sent).
    std::function<Answer(const Request &)> responder;

    explicit LoopbackAiServer(const QHostAddress &address = QHostAddress::LocalHost, const QString &hostName = QString())
        : m_host(hostName.isEmpty() ? address.toString() : hostName)
    {
        listen(address, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1); // each part goes out at once
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path = QString()) const
    {
        return QStringLiteral("http://%1:%2%3").arg(m_host).arg(serverPort()).arg(path);
    }
    static Answer sse(const QByteArray &stream, int partSize = 0, const QByteArray &contentType = "text/event-stream")
    {
        Answer a;
        a.headers = {{"Content-Type", contentType}};
        if (partSize <= 0) {
            a.parts = {stream};
        } else {
            for (qsizetype i = 0; i < stream.size(); i += partSize)
                a.parts << stream.mid(i, partSize);
        }
        return a;
    }
    // A stream that breaks off: its head, then the connection closes before any event.
    static Answer dropped()
    {
        Answer a;
        a.headers = {{"Content-Type", "text/event-stream"}};
        a.drop = true;
        return a;
    }
    static Answer status(int code, const QByteArray &body = QByteArray(), const QByteArray &contentType = "application/json")
    {
        Answer a;
        a.status = code;
        a.headers = {{"Content-Type", contentType}};
        if (!body.isEmpty())
            a.parts = {body};
        return a;
    }

private:
    QString m_host;

    void onData(QTcpSocket *s)
    {
        QByteArray buffer = s->property("buf").toByteArray() + s->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            Request r;
            r.head = buffer.left(end);
            const QList<QByteArray> lines = r.head.split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = r.headers.value("content-length").toLongLong();
            if (buffer.size() < end + 4 + length)
                break;
            r.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            requests << r;
            answer(s, r);
        }
        s->setProperty("buf", buffer);
    }

    void answer(QTcpSocket *s, const Request &r)
    {
        const Answer a = responder          ? responder(r)
                         : answers.isEmpty() ? status(500)
                                             : (answers.size() > 1 ? answers.takeFirst() : answers.first());
        const QByteArray whole = a.parts.join();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n"
                          + (a.lengthGiven ? QByteArray("Content-Length: ") + QByteArray::number(whole.size())
                                           : QByteArray("Transfer-Encoding: chunked"))
                          + "\r\nConnection: keep-alive\r\n";
        for (const auto &h : a.headers)
            head += h.first + ": " + h.second + "\r\n";
        s->write(head + "\r\n");
        if (a.lengthGiven) {
            s->write(whole);
            return;
        }
        if (a.drop) {
            s->disconnectFromHost();
            return;
        }
        auto parts = std::make_shared<QList<QByteArray>>(a.parts);
        auto step = std::make_shared<std::function<void()>>();
        QPointer<QTcpSocket> guard(s);
        std::weak_ptr<std::function<void()>> weak = step;
        *step = [guard, parts, weak, a] {
            if (!guard)
                return;
            if (!parts->isEmpty()) {
                const QByteArray part = parts->takeFirst();
                if (!part.isEmpty())
                    guard->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
                guard->flush();
                if (!parts->isEmpty() || !a.holdOpen) {
                    QTimer::singleShot(a.gapMs, guard, [next = weak.lock()] { (*next)(); });
                    return;
                }
            }
            if (!a.holdOpen)
                guard->write("0\r\n\r\n");
        };
        (*step)();
    }
};
