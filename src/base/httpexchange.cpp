/*
 * Carries one HTTP request to its end over a socket of its own, following redirects by opening a
 * new connection for each hop. startHop() connects, onConnected() and writeMore() send, and pump()
 * moves the answer from the socket through m_wire and the reader into m_body, by way of m_coded
 * when it is packed; read() hands it out. Buffers are bounded, so a caller that stops reading
 * makes the server wait. Whatever ends the exchange goes through finish(), which acts once. A slot
 * may delete the object during a signal, so members are touched after one only behind a QPointer
 * check.
 */
#include "base/httpexchange.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace vorpix::http {

namespace {

// What the connection may hold that the exchange has not taken yet (past it the peer
// waits), what is taken from it at a time, what the body may hold before it is unpacked,
// and how much of the request waits to be written.
constexpr qint64 kSocketBufferBytes = 256 * 1024;
constexpr qint64 kWireSliceBytes = 64 * 1024;
constexpr qint64 kCodedBytes = 64 * 1024;
constexpr qint64 kWriteAheadBytes = 256 * 1024;
constexpr qint64 kWritePieceBytes = 64 * 1024;

// For a request that states no bounds (a fault of its caller): bounds that still end it.
constexpr qint64 kFallbackBytes = 16 * 1024 * 1024;
constexpr int kFallbackMs = 5 * 60 * 1000;

// 300 and 304 are left out: they reach the caller as ordinary answers, even when they carry a
// Location.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// A reason of the exchange, kept by what it says (the caller may show it later, in
// another process or after a switch of language).
Wording said(const char *source, int n = -1)
{
    return Wording::of("vorpix::http::Exchange", source, n);
}

Wording malformedDetail(ResponseReader::Error error)
{
    switch (error) {
    case ResponseReader::Error::NotHttp: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "回答的第一行不是 HTTP 状态行"));
    case ResponseReader::Error::HeadTooLarge: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "回答头超过了 %1")).arg(sizeWording(kMaxHeadBytes));
    case ResponseReader::Error::BadLength: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "回答的长度不是一个数"));
    case ResponseReader::Error::BadCoding: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "回答用了不支持的传输编码"));
    case ResponseReader::Error::BadChunk: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "回答的分块格式不对"));
    case ResponseReader::Error::ChunkLineTooLong: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "一个分块的长度行超过了 %1")).arg(sizeWording(kMaxChunkLineBytes));
    case ResponseReader::Error::TrailersTooLarge: return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "回答末尾的附加头超过了 %1")).arg(sizeWording(kMaxHeadBytes));
    // None and CutShort land here; pump() leaves both out before it asks for a detail.
    default: return {};
    }
}

// The proxy a request for `url` goes through, as the process's proxy settings say
// (loopback addresses never go through one); NoProxy for a direct connection.
QNetworkProxy proxyFor(const QUrl &url)
{
    const bool tls = url.scheme() == QLatin1String("https");
    // The first entry this exchange can use wins, in the order the settings give. A list with
    // nothing but unusable kinds ends in a direct connection.
    for (const QNetworkProxy &proxy : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::Socks5Proxy:
        case QNetworkProxy::HttpProxy:
            return proxy;
        case QNetworkProxy::HttpCachingProxy:
            // A caching proxy carries plain requests only.
            if (!tls)
                return proxy;
            break;
        default:
            break;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

} // namespace

// Fixed English words for the log, apart from the translated reason a user sees. The switch has no
// default, so a compiler can warn when a new Failure lacks its name.
const char *failureName(Failure failure)
{
    switch (failure) {
    case Failure::None: return "none";
    case Failure::Cancelled: return "cancelled";
    case Failure::TimedOut: return "timed out";
    case Failure::Idle: return "idle";
    case Failure::NotSent: return "not sent";
    case Failure::TooLarge: return "too large";
    case Failure::Malformed: return "malformed";
    case Failure::Closed: return "closed";
    case Failure::Refused: return "refused";
    case Failure::HostNotFound: return "host not found";
    case Failure::Network: return "network";
    case Failure::Tls: return "tls";
    case Failure::Proxy: return "proxy";
    case Failure::ProxyAuth: return "proxy sign-in";
    case Failure::Redirect: return "redirect";
    case Failure::BadUrl: return "bad url";
    }
    return "?";
}

Wording sizeWording(qint64 bytes)
{
    // Division rounds down, so 1536 bytes read as 1 KB and 1048575 as 1023 KB. What gets past both
    // tests is below 1024 and fits the int of the plural form.
    if (bytes >= 1024 * 1024)
        return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "%1 MB")).arg(bytes / (1024 * 1024));
    if (bytes >= 1024)
        return said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "%1 KB")).arg(bytes / 1024);
    return said(QT_TRANSLATE_N_NOOP("vorpix::http::Exchange", "%n 字节"), int(bytes));
}

Wording spanWording(int ms)
{
    // Whole minutes as the user reads them; a shorter time in seconds.
    const int minutes = ms / 60000;
    // At least 1, so that a bound of 500 ms does not read as 0 seconds. Whole minutes drop their
    // rest: 90000 ms give 1 minute, 59999 ms give 59 seconds.
    const int seconds = std::max(1, ms / 1000);
    if (minutes > 0)
        return said(QT_TRANSLATE_N_NOOP("vorpix::http::Exchange", "%n 分钟"), minutes);
    return said(QT_TRANSLATE_N_NOOP("vorpix::http::Exchange", "%n 秒"), seconds);
}

QString sizeText(qint64 bytes)
{
    return sizeWording(bytes).text();
}

QString spanText(int ms)
{
    return spanWording(ms).text();
}

// The exchange belongs to `parent` and does not delete itself when finished; without a parent the
// caller has to delete it.
Exchange *Exchange::send(const Request &request, QObject *parent)
{
    return new Exchange(request, parent);
}

// Completes the request with defaults for what the caller left out, starts the clocks and queues
// the first hop. The clocks run from here, so time spent waiting for the event loop counts too.
Exchange::Exchange(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_url(request.url)
    , m_total(new QTimer(this))
    , m_idle(new QTimer(this))
    , m_send(new QTimer(this))
{
    // A reference into the exchange's own copy of the request, so the defaults set here are the
    // bounds that pump() and the timers use later. Only the bound that is missing is replaced.
    Bounds &b = m_request.bounds;
    if (b.maxBytes <= 0 || b.totalMs <= 0) {
        qCWarning(vpCore).noquote() << "HTTP · a request without its bounds · host =" << m_url.host() << "· given defaults";
        if (b.maxBytes <= 0)
            b.maxBytes = kFallbackBytes;
        if (b.totalMs <= 0)
            b.totalMs = kFallbackMs;
    }
    if (m_request.header("User-Agent").isNull())
        m_request.setHeader("User-Agent", "Vorpix/" + QCoreApplication::applicationVersion().toLatin1());
    if (m_request.header("Accept").isNull())
        m_request.setHeader("Accept", "*/*");
    // The body is unpacked only when this asked for the packing.
    if (m_request.header("Accept-Encoding").isNull()) {
        m_request.setHeader("Accept-Encoding", "gzip, deflate");
        m_unpack = true;
    }
    // One connection per request, closed at its end.
    m_request.setHeader("Connection", "close");
    // A name in the address becomes Basic credentials unless the caller set an Authorization
    // header. Full decoding matters: "a%40b" in the address has to be sent as "a@b". The result
    // sits among the request's headers, so the redirect rule for credentials in onHead() covers it
    // as well.
    if (!m_url.userName().isEmpty() && m_request.header("Authorization").isNull())
        m_request.setHeader("Authorization", "Basic " + (m_url.userName(QUrl::FullyDecoded) + u':'
                                                          + m_url.password(QUrl::FullyDecoded))
                                                             .toUtf8()
                                                             .toBase64());

    for (QTimer *timer : {m_total, m_idle, m_send})
        timer->setSingleShot(true);
    // A coarse Qt timer may be off by 5 percent, which for a bound of five minutes would be up to
    // 15 seconds.
    m_total->setTimerType(Qt::PreciseTimer);
    connect(m_total, &QTimer::timeout, this, [this] {
        finish(Failure::TimedOut, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器 %1内没有答完，已停止等待")).arg(spanWording(m_request.bounds.totalMs)));
    });
    connect(m_idle, &QTimer::timeout, this, [this] {
        finish(Failure::Idle, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器 %1没有任何动静，已停止等待")).arg(spanWording(m_request.bounds.idleMs)));
    });
    connect(m_send, &QTimer::timeout, this, [this] {
        finish(Failure::NotSent, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "%1内没能把请求发到 %2，已停止")).arg(spanWording(m_request.bounds.sendMs)).arg(hostText()));
    });
    m_total->start(b.totalMs);
    if (b.idleMs > 0)
        m_idle->start(b.idleMs);
    if (b.sendMs > 0)
        m_send->start(b.sendMs);
    // Queued, so that the caller can connect its signals first. Called directly, a bad address
    // would emit finished() before anyone listens.
    QMetaObject::invokeMethod(this, &Exchange::startHop, Qt::QueuedConnection);
}

Exchange::~Exchange()
{
    closeConnection();
}

QString Exchange::hostText() const
{
    // An IPv6 host contains colons and needs brackets to keep its port apart: "::1" with port 80
    // becomes "[::1]:80".
    QString host = m_url.host();
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return host + u':' + QString::number(portOf(m_url));
}

// Opens the connection for m_url, which is the requested address at first and the redirect's
// target later. The connection's state starts afresh each time, but m_taken, m_hops and the total
// timer go on, so those limits hold for the whole chain.
void Exchange::startHop()
{
    // abort() or a timer may have ended the exchange while this call was queued.
    if (m_finished)
        return;
    const QString scheme = m_url.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || m_url.host().isEmpty()) {
        finish(Failure::BadUrl, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "不是可以请求的网址：%1")).arg(m_url.toDisplayString(QUrl::RemoveUserInfo).left(200)));
        return;
    }
    const bool tls = scheme == QLatin1String("https");
    // Asked again for each hop, since a redirect can lead to a host with other proxy rules.
    m_proxy = proxyFor(m_url);
    const QNetworkProxy &proxy = m_proxy;
    // For plain http the exchange speaks to an HTTP proxy itself and tells requestHead() so. With
    // https, or a SOCKS5 proxy, the socket gets the proxy and builds the tunnel.
    m_viaHttpProxy = !tls && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);
    if (tls) {
        auto *socket = new QSslSocket(this);
        QSslConfiguration config = m_request.tls ? *m_request.tls : QSslConfiguration::defaultConfiguration();
        // Offers HTTP/1.1 alone, so that the server does not choose HTTP/2 and its binary frames
        // in the handshake.
        config.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
        socket->setSslConfiguration(config);
        connect(socket, &QSslSocket::encrypted, this, &Exchange::onConnected);
        // Only the texts are kept, for onSocketError() to show. The errors are not ignored, so Qt
        // lets the handshake fail and reports that as a socket error.
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &error : errors)
                texts << error.errorString();
            m_socketError = texts.join(QStringLiteral("; "));
        });
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, &Exchange::onConnected);
    }
    // NoProxy has to be said outright: left at its default, the socket would take the
    // application's proxy and reach this proxy through it.
    m_socket->setProxy(m_viaHttpProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
    // What the connection holds unread is bounded: past it the peer waits.
    m_socket->setReadBufferSize(kSocketBufferBytes);
    connect(m_socket, &QAbstractSocket::readyRead, this, &Exchange::pump);
    connect(m_socket, &QAbstractSocket::bytesWritten, this, &Exchange::onBytesWritten);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Exchange::onSocketError);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Exchange::onDisconnected);

    // An answer to HEAD may state a length but brings no body, so the reader has to know the
    // method.
    m_reader = std::make_unique<ResponseReader>(m_request.method == "HEAD");
    m_decoder.reset();
    m_wire.clear();
    m_wirePos = 0;
    m_coded.clear();
    m_codedPos = 0;
    m_peerClosed = false;
    m_socketError.clear();
    if (tls)
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(m_url.host(), quint16(portOf(m_url)));
    else if (m_viaHttpProxy)
        m_socket->connectToHost(proxy.hostName(), proxy.port());
    else
        m_socket->connectToHost(m_url.host(), quint16(portOf(m_url)));
}

// Runs at `connected` for plain requests but at `encrypted` for https, so no byte of the request
// is written before the handshake is done.
void Exchange::onConnected()
{
    if (m_finished || !m_socket)
        return;
    touch();
    // A copy, so the proxy's credentials stay out of m_request.headers and cannot go along to a
    // later hop that bypasses the proxy.
    HeaderList headers = m_request.headers;
    if (m_viaHttpProxy && !m_proxy.user().isEmpty())
        headers.append({"Proxy-Authorization", "Basic " + (m_proxy.user() + u':' + m_proxy.password()).toUtf8().toBase64()});
    m_out = requestHead(m_request.method, m_url, headers, m_request.body.size(), m_viaHttpProxy);
    m_headSize = m_out.size();
    m_outHanded = 0;
    writeMore();
}

// Tops up the socket until 256 KB wait in it, then leaves the rest to the next bytesWritten. For a
// head of 200 bytes and a body of 1 MB, if nothing leaves meanwhile, the head and four pieces of
// 64 KB make 262344 bytes, past the 262144 allowed, and the loop stops. m_outHanded counts over
// head and body together.
void Exchange::writeMore()
{
    if (!m_socket)
        return;
    const qint64 total = m_headSize + m_request.body.size();
    // The body goes out in pieces as the connection takes them: a large upload is not
    // copied whole into the connection's buffer.
    while (m_outHanded < total && m_socket->bytesToWrite() < kWriteAheadBytes) {
        qint64 written = 0;
        if (m_outHanded < m_headSize) {
            written = m_socket->write(m_out.constData() + m_outHanded, m_headSize - m_outHanded);
        } else {
            const qint64 from = m_outHanded - m_headSize;
            written = m_socket->write(m_request.body.constData() + from,
                                      std::min(kWritePieceBytes, m_request.body.size() - from));
        }
        if (written <= 0)
            return;
        m_outHanded += written;
    }
}

void Exchange::onBytesWritten()
{
    if (m_finished || !m_socket)
        return;
    touch();
    const qint64 total = m_headSize + m_request.body.size();
    // What was handed over less what still waits is what has left. With a head of 200 bytes, 150
    // written would put the body at -50, so the clamp below holds it at 0 until the head is out.
    const qint64 written = m_outHanded - m_socket->bytesToWrite();
    QPointer<Exchange> self(this);
    if (!m_request.body.isEmpty()) {
        const qint64 bodySent = std::clamp<qint64>(written - m_headSize, 0, m_request.body.size());
        Q_EMIT uploadProgress(bodySent, m_request.body.size());
        if (!self || m_finished)
            return;
    }
    // m_sent lets this happen once per hop; a redirect clears it, so requestSent comes again for
    // the next request.
    if (written >= total && !m_sent) {
        m_sent = true;
        m_send->stop();
        Q_EMIT requestSent();
        if (!self || m_finished)
            return;
    }
    writeMore();
}

void Exchange::onSocketError()
{
    if (m_finished || !m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // The other side closing is no failure in itself: it may be the regular end of the body, and
    // the socket can still hold unread bytes. pump() decides which it is.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    // The certificate errors gathered during the handshake say more than the socket's general
    // text.
    const QString detail = m_socketError.isEmpty() ? m_socket->errorString() : m_socketError;
    // A plain request through an HTTP proxy connects to the proxy: what fails is the proxy.
    if (m_viaHttpProxy && !m_sent) {
        const QString proxy = m_proxy.hostName() + u':' + QString::number(m_proxy.port());
        if (error == QAbstractSocket::ConnectionRefusedError)
            finish(Failure::Proxy, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "代理服务器 %1 拒绝了连接")).arg(proxy));
        else if (error == QAbstractSocket::HostNotFoundError)
            finish(Failure::Proxy, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "找不到代理服务器 %1")).arg(m_proxy.hostName()));
        else
            finish(Failure::Proxy, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "与代理服务器 %1 的连接出错：%2")).arg(proxy).arg(detail));
        return;
    }
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        finish(Failure::Refused, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "%1 拒绝了连接")).arg(hostText()));
        return;
    case QAbstractSocket::HostNotFoundError:
        finish(Failure::HostNotFound, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "找不到服务器 %1")).arg(m_url.host()));
        return;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        finish(Failure::Tls, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "无法与 %1 建立加密连接：%2")).arg(hostText()).arg(detail));
        return;
    // This is how a proxy that tunnels https refuses the credentials; for plain requests the same
    // refusal arrives as status 407 in onHead().
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        finish(Failure::ProxyAuth, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "代理服务器不接受这个用户名和密码")));
        return;
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        finish(Failure::Proxy, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "代理服务器没能连上 %1：%2")).arg(hostText()).arg(detail));
        return;
    default:
        finish(Failure::Network, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "与 %1 的连接出错：%2")).arg(hostText()).arg(detail));
        return;
    }
}

void Exchange::onDisconnected()
{
    if (m_finished || !m_socket)
        return;
    // What the connection still holds is read first; the close then ends a body that
    // runs to it, and cuts any other answer short.
    m_peerClosed = true;
    pump();
}

// Starts the idle time over on any sign of life. An idle bound of 0 or less switches the watch
// off, and a finished exchange must not have its stopped timer started again.
void Exchange::touch()
{
    if (m_request.bounds.idleMs > 0 && !m_finished)
        m_idle->start(m_request.bounds.idleMs);
}

// Goes through the event loop because read() is often called from a readyRead slot: pumping there
// directly would emit readyRead within readyRead. m_pumpQueued folds many small reads into one
// pump.
void Exchange::schedulePump()
{
    if (m_pumpQueued || m_finished)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            pump();
        },
        Qt::QueuedConnection);
}

// Each round unpacks waiting bytes, checks for the end, fetches a slice from the socket if m_wire
// is used up and gives it to the reader. The loop ends when the answer is complete, the socket is
// empty, or no round can move anything because the buffers are full. Signals wait until after the
// loop, except those from onHead() and finish(). m_pumping is cleared before these two, since a
// slot may call back in or delete the exchange.
void Exchange::pump()
{
    if (m_finished || !m_reader || m_pumping)
        return;
    m_pumping = true;
    const Bounds &b = m_request.bounds;
    const qint64 givenBefore = m_bodyGiven;
    bool complete = false;
    bool waitsForReader = false;
    for (;;) {
        bool moved = false;
        // Unpack what waits, as far as the reader's room goes.
        if (m_decoder) {
            // The extra 1 lets the body go a single byte past its bound, which tells a body of
            // exactly that size from a longer one. With a bound of 100 and 100 bytes given, room
            // is 1: if another byte comes, 101 > 100 ends the exchange below, and if none comes
            // the answer completes.
            const qint64 room = std::min(b.readAhead() - bytesAvailable(), b.bodyBound() - m_bodyGiven + 1);
            if (room > 0 && (m_codedPos < m_coded.size() || m_decoder->holdsOutput())) {
                qsizetype used = 0;
                const qsizetype before = m_body.size();
                if (!m_decoder->decode(m_coded.constData() + m_codedPos, m_coded.size() - m_codedPos, &used, &m_body, room)) {
                    m_pumping = false;
                    finish(Failure::Malformed, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器的回答不是有效的 HTTP：%1")).arg(said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "压缩的内容无法解开"))));
                    return;
                }
                m_codedPos += used;
                m_bodyGiven += m_body.size() - before;
                moved = used > 0 || m_body.size() > before;
                if (m_codedPos == m_coded.size()) {
                    m_coded.clear();
                    m_codedPos = 0;
                }
            }
        }
        if (m_bodyGiven > b.bodyBound()) {
            m_pumping = false;
            finish(Failure::TooLarge, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器的回答超过了 %1 还没有结束，已停止接收")).arg(sizeWording(b.bodyBound())));
            return;
        }
        // The reader being done means the last byte has come in, not that it has come out: the
        // decoder may still hold packed input or output. If it cannot move for lack of room, the
        // exchange stays open until read() makes some.
        if (m_reader->done()) {
            if (!m_decoder || (m_codedPos == m_coded.size() && !m_decoder->holdsOutput())) {
                complete = true;
                break;
            }
            if (!moved) {
                waitsForReader = true;
                break;
            }
            continue;
        }
        // Bytes from the connection.
        if (m_wirePos >= m_wire.size()) {
            if (!m_socket || m_socket->bytesAvailable() <= 0) {
                if (m_peerClosed) {
                    // Tells the reader that no more will come. A body that runs to the close is
                    // now done, and the next round still empties the decoder; any other answer was
                    // cut short.
                    m_reader->closed();
                    if (m_reader->done())
                        continue;
                    m_pumping = false;
                    finish(Failure::Closed, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器在回答完之前断开了连接")));
                    return;
                }
                break;
            }
            m_wire = m_socket->read(kWireSliceBytes);
            m_wirePos = 0;
            m_taken += m_wire.size();
            touch();
            // Counts bytes as they arrive, head and chunk framing included, over all hops. The
            // size after unpacking is checked apart against bodyBound(), since a small packed
            // answer can grow large.
            if (m_taken > b.maxBytes) {
                m_pumping = false;
                finish(Failure::TooLarge, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器的回答超过了 %1 还没有结束，已停止接收")).arg(sizeWording(b.maxBytes)));
                return;
            }
            moved = true;
        }
        // The head is taken alone, so that the body is framed as the head says.
        QByteArray *target = m_decoder ? &m_coded : &m_body;
        // Stays 0 until onHead() has accepted the head. Only then is it known whether the body
        // goes to m_coded or straight to m_body, so no body byte may be placed earlier.
        qint64 room = 0;
        if (m_head) {
            room = m_decoder ? kCodedBytes - (m_coded.size() - m_codedPos)
                             : std::min(b.readAhead() - bytesAvailable(), b.bodyBound() - m_bodyGiven + 1);
        }
        const qsizetype before = target->size();
        const qsizetype used = m_reader->take(m_wire.constData() + m_wirePos, m_wire.size() - m_wirePos, target, room);
        m_wirePos += used;
        const qsizetype produced = target->size() - before;
        if (!m_decoder)
            m_bodyGiven += produced;
        if (used > 0 || produced > 0)
            moved = true;
        if (m_reader->error() != ResponseReader::Error::None && m_reader->error() != ResponseReader::Error::CutShort) {
            const Wording detail = malformedDetail(m_reader->error());
            m_pumping = false;
            finish(Failure::Malformed, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器的回答不是有效的 HTTP：%1")).arg(detail));
            return;
        }
        if (!m_head && m_reader->headDone()) {
            // onHead() emits signals, may close the connection, and may leave the exchange
            // deleted. After false nothing of it is touched here; after true the rest of m_wire is
            // read on as body.
            m_pumping = false;
            if (!onHead())
                return;
            m_pumping = true;
            continue;
        }
        if (!moved) {
            // The room is full: the rest waits in the connection until the reader reads.
            waitsForReader = m_head && m_wirePos < m_wire.size();
            break;
        }
    }
    m_pumping = false;
    // The pause comes from the caller, not from the server, so the idle time starts over.
    if (waitsForReader)
        touch();
    QPointer<Exchange> self(this);
    // One readyRead covers everything this call added, however many slices it took. It comes
    // before finish(), so the last bytes are announced before finished().
    if (m_bodyGiven > givenBefore) {
        Q_EMIT readyRead();
        if (!self || m_finished)
            return;
        Q_EMIT downloadProgress(m_bodyGiven, m_contentLength);
        if (!self || m_finished)
            return;
    }
    if (complete)
        finish(Failure::None);
}

// Judges a complete head: a refusal by the proxy, a redirect to follow, or the answer itself. True
// lets pump() go on with the body; false means that the exchange has ended, moved on to another
// hop or been deleted.
bool Exchange::onHead()
{
    const int status = m_reader->status();
    if (m_viaHttpProxy && status == 407) {
        finish(Failure::ProxyAuth, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "代理服务器不接受这个用户名和密码")));
        return false;
    }
    const QByteArray location = m_reader->header("Location");
    // With Redirects::None, or without a Location, a redirect is an ordinary answer, which
    // errorWording() then shows as "HTTP 302" or the like.
    if (m_request.redirects != Redirects::None && isRedirect(status) && !location.isEmpty()) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
        // Exactly kMaxRedirects hops are followed; the next one fails. This also ends a loop of
        // two addresses that point to each other.
        if (++m_hops > kMaxRedirects) {
            finish(Failure::Redirect, said(QT_TRANSLATE_N_NOOP("vorpix::http::Exchange", "服务器转了 %n 次地址还没有给出回答，已停止"), kMaxRedirects));
            return false;
        }
        const QString scheme = next.scheme();
        if (!next.isValid() || next.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            finish(Failure::Redirect, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器转去的地址无效")));
            return false;
        }
        // The step from http up to https is allowed; only the way down is refused, before anything
        // is sent to the new address.
        if (m_url.scheme() == QLatin1String("https") && scheme == QLatin1String("http")) {
            finish(Failure::Redirect, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "服务器要把加密的请求转到不加密的地址 %1，已拒绝")).arg(next.host()));
            return false;
        }
        // 307 and 308 keep the method and the body, so an upload is sent again in full to the new
        // address.
        if (status == 303 || ((status == 301 || status == 302) && m_request.method == "POST")) {
            m_request.method = "GET";
            m_request.body.clear();
        }
        // Credentials meant for one server do not go to another.
        if (!sameOrigin(m_url, next)) {
            m_request.headers.removeIf([](const auto &field) {
                return field.first.compare("Authorization", Qt::CaseInsensitive) == 0
                       || field.first.compare("Cookie", Qt::CaseInsensitive) == 0;
            });
        }
        qCInfo(vpCore).noquote() << "HTTP · redirect" << status << "·" << m_url.host() << "→" << next.host();
        // The old connection goes before m_url changes. The next hop is queued because this runs
        // inside pump(), often within a signal of the very socket being closed.
        closeConnection();
        m_url = next;
        m_sent = false;
        QMetaObject::invokeMethod(this, &Exchange::startHop, Qt::QueuedConnection);
        return false;
    }
    // Set for the final answer only, so the status, the headers and headReady never show a
    // redirect that was followed.
    m_head = true;
    m_status = status;
    m_headers = m_reader->headers();
    m_contentLength = m_reader->contentLength();
    // If the caller named its own Accept-Encoding, m_unpack is false and the body is handed out as
    // it came, packed or not.
    if (m_unpack) {
        const ContentDecoder::Coding coding = ContentDecoder::codingOf(m_reader->header("Content-Encoding"));
        if (coding != ContentDecoder::Coding::Identity)
            m_decoder = std::make_unique<ContentDecoder>(coding);
    }
    QPointer<Exchange> self(this);
    Q_EMIT headReady();
    // The order matters: if a slot deleted the exchange, `self` is null and m_finished is not
    // read.
    return self && !m_finished;
}

// Hands out at most maxSize bytes and lets pump() fill the room this frees. It still works after
// the end, since finish() leaves m_body alone.
QByteArray Exchange::read(qint64 maxSize)
{
    const qint64 n = std::clamp<qint64>(maxSize, 0, bytesAvailable());
    if (n == 0)
        return {};
    QByteArray out = m_body.mid(m_bodyRead, n);
    m_bodyRead += n;
    if (m_bodyRead == m_body.size()) {
        m_body.clear();
        m_bodyRead = 0;
    } else if (m_bodyRead >= kCodedBytes && m_bodyRead * 2 >= m_body.size()) {
        // Moving the rest to the front costs a copy, so it waits until at least 64 KB and at least
        // half the buffer have been read. With 64 KB read, a buffer of 100 KB is cut but one of 1
        // MB is not before 512 KB.
        m_body.remove(0, m_bodyRead);
        m_bodyRead = 0;
    }
    if (!m_finished) {
        touch();
        schedulePump();
    }
    return out;
}

QString Exchange::errorText() const
{
    return errorWording().text();
}

Wording Exchange::errorWording() const
{
    // A failure comes before the status: an answer of 200 that broke off halfway still gives its
    // reason. A complete 404 has no Failure and shows as "HTTP 404".
    if (m_failure != Failure::None)
        return m_reason;
    if (m_finished && m_head && (m_status < 200 || m_status > 299))
        return Wording::plain(QStringLiteral("HTTP %1").arg(m_status));
    return {};
}

void Exchange::abort()
{
    finish(Failure::Cancelled, said(QT_TRANSLATE_NOOP("vorpix::http::Exchange", "已取消")));
}

void Exchange::closeConnection()
{
    if (!m_socket)
        return;
    // m_socket is null before the socket is touched, so the slots that test it do nothing from
    // here on. Disconnecting comes before abort(), which can emit `disconnected` at once, and
    // deleteLater() is needed because this may run inside one of the socket's own signals.
    QAbstractSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_wire.clear();
    m_wirePos = 0;
}

// The first end wins: a timeout after completion or a second abort() changes nothing. Timers,
// connection and decoder are gone before finished() goes out, and that signal stays the last step
// because a slot may delete the exchange.
void Exchange::finish(Failure failure, const Wording &reason)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    m_reason = reason;
    m_total->stop();
    m_idle->stop();
    m_send->stop();
    closeConnection();
    m_coded.clear();
    m_codedPos = 0;
    m_decoder.reset();
    if (failure != Failure::None && failure != Failure::Cancelled)
        qCInfo(vpCore).noquote() << "HTTP · request to" << hostText() << "ends early ·" << failureName(failure)
                                 << "· bytes taken =" << m_taken;
    Q_EMIT finished();
}

} // namespace vorpix::http
