#pragma once

// The program's one HTTP client: every request the program makes (AI services, model
// lists, connection tests, uploads, the OCR engine's and the update's downloads) is an
// Exchange. It speaks HTTP/1.1 itself over a connection of its own, so that every byte a
// peer sends passes here and counts: the status line, the header lines, the chunk framing
// and the body. Each request states its bounds (how many bytes, how long in all, how
// long without a byte, how much may wait for the reader); a peer that goes past one ends
// the request with the reason, and a request that ends, for whatever reason, closes its
// connection at once, so that nothing of it runs on and the next request has a
// connection of its own.
//
// Proxies are those of the process (the application's proxy or the system's, as the
// proxy settings chose): an HTTP proxy carries plain requests in the absolute
// form and encrypted ones through CONNECT, a SOCKS5 proxy carries both, each with the
// user and password it was given. TLS is Qt's, with the system's certificate
// authorities unless the request brings its own configuration. Compressed bodies (gzip,
// deflate) are asked for and unpacked unless the caller names its own Accept-Encoding.
// Redirects are followed only when the request says so.

#include "base/httpwire.h"
#include "base/wording.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QUrl>


class QAbstractSocket;
class QTimer;

namespace vorpix::http {

// Why an exchange ended without its answer.
enum class Failure {
    None,
    Cancelled,    // abort()
    TimedOut,     // the time in all passed
    Idle,         // nothing moved for idleMs
    NotSent,      // the request had not gone out within sendMs
    TooLarge,     // the answer passed maxBytes or maxBodyBytes
    Malformed,    // the answer is no HTTP, or its head or framing is broken or past its bounds
    Closed,       // the peer closed the connection before the answer ended
    Refused,      // nothing takes connections at the address
    HostNotFound, // the name does not resolve
    Network,      // another failure of the connection
    Tls,          // the encrypted connection could not be set up
    Proxy,        // the proxy failed, refused or could not be reached
    ProxyAuth,    // the proxy wants other credentials
    Redirect,     // a redirect that may not be followed
    BadUrl,       // no http or https URL with a host
};

// One request and its answer. Made by send(); runs on the thread it was made on, from
// its event loop. It ends exactly once with finished(), after which failure() says why
// it failed (None: the answer came whole); abort() ends it at once. Delete it with
// deleteLater() (deleting it ends it without a signal).
class Exchange : public QObject {
    Q_OBJECT
public:
    // Starts the request; nothing is emitted before this returns.
    static Exchange *send(const Request &request, QObject *parent = nullptr);
    ~Exchange() override;

    // The address of the answer (after the redirects followed).
    QUrl url() const { return m_url; }
    // The final answer's status and header fields; 0 and none before its head.
    int status() const { return m_head ? m_status : 0; }
    bool headReceived() const { return m_head; }
    QByteArray header(QByteArrayView name) const { return headerValue(m_headers, name); }
    // The body's stated length (before unpacking); -1 when not stated.
    qint64 contentLength() const { return m_head ? m_contentLength : -1; }

    // The body that waits for the reader.
    qint64 bytesAvailable() const { return m_body.size() - m_bodyRead; }
    QByteArray read(qint64 maxSize);
    QByteArray readAll() { return read(bytesAvailable()); }

    bool isFinished() const { return m_finished; }
    bool isRunning() const { return !m_finished; }
    Failure failure() const { return m_failure; }
    // Why it failed, in the user's language; for a whole answer whose status is no
    // success, "HTTP" and the status; empty otherwise.
    QString errorText() const;
    // The same kept by what it says, to be worded where and when it is shown.
    Wording errorWording() const;
    // Bytes taken from the peers so far.
    qint64 bytesTaken() const { return m_taken; }

    // Ends the request (Cancelled) and closes its connection; finished() is emitted
    // before this returns. Nothing when it has ended already.
    void abort();

Q_SIGNALS:
    // The whole request went out.
    void requestSent();
    void uploadProgress(qint64 sent, qint64 total);
    // The final answer's head arrived.
    void headReady();
    void readyRead();
    // Body bytes given so far (unpacked), and the stated length or -1.
    void downloadProgress(qint64 received, qint64 total);
    void finished();

private:
    explicit Exchange(const Request &request, QObject *parent);

    void startHop();
    void onConnected();
    void writeMore();
    void onBytesWritten();
    void onSocketError();
    void onDisconnected();
    // Takes what the connection holds, as far as the bounds and the reader's room allow.
    void pump();
    void schedulePump();
    // The head of this hop's answer arrived: a redirect to follow, a proxy's refusal, or
    // the answer.
    bool onHead();
    void finish(Failure failure, const Wording &reason = {});
    void closeConnection();
    void touch();
    QString hostText() const;

    Request m_request;
    QUrl m_url;
    int m_hops = 0;
    bool m_started = false;
    bool m_finished = false;
    Failure m_failure = Failure::None;
    Wording m_reason;

    QAbstractSocket *m_socket = nullptr;
    QNetworkProxy m_proxy;
    bool m_viaHttpProxy = false; // plain HTTP through an HTTP proxy: absolute form, Proxy-Authorization
    bool m_unpack = false;       // this asked for a packed body, and unpacks it
    bool m_peerClosed = false;
    QString m_socketError;
    QByteArray m_out;  // the head, then the body as it is written
    qint64 m_outHanded = 0; // of head and body, handed to the socket
    qint64 m_headSize = 0;
    bool m_sent = false;

    std::unique_ptr<ResponseReader> m_reader;
    std::unique_ptr<ContentDecoder> m_decoder;
    QByteArray m_wire;
    qsizetype m_wirePos = 0;
    QByteArray m_coded; // the body without framing, not yet unpacked
    qsizetype m_codedPos = 0;
    QByteArray m_body;  // for the reader
    qsizetype m_bodyRead = 0;
    qint64 m_bodyGiven = 0;
    qint64 m_taken = 0;
    bool m_head = false;
    int m_status = 0;
    HeaderList m_headers;
    qint64 m_contentLength = -1;
    bool m_pumpQueued = false;
    bool m_pumping = false;

    QTimer *m_total = nullptr;
    QTimer *m_idle = nullptr;
    QTimer *m_send = nullptr;
};

// The failure's name for the log ("closed", "too large").
const char *failureName(Failure failure);
// A byte count as the reasons show it ("16 MB", "64 KB").
QString sizeText(qint64 bytes);
Wording sizeWording(qint64 bytes);
// A span of time as the reasons show it ("30 秒", "5 分钟").
QString spanText(int ms);
Wording spanWording(int ms);

} // namespace vorpix::http
