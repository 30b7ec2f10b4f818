// The uploader against s3rver (a real S3-compatible server, with its signature checks
// done by the aws4 reference signer) and against a hand-written server for what s3rver
// does not do: silence, chosen error bodies, redirects and the raw request.
#include "capture/output/s3signer.h"
#include "capture/output/s3uploader.h"
#include "s3rverpeer.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace vorpix;

namespace {

// Created on s3rver at start-up and used as the default bucket of configFor.
const QString kBucket = QStringLiteral("shots");

// Answers every request with one fixed response (none at all when it is empty) and
// keeps the raw bytes it received.
class ScriptedServer : public QTcpServer {
public:
    explicit ScriptedServer(QByteArray response)
        : m_response(std::move(response))
    {
        // Port 0 lets the system pick a free one, so parallel runs do not collide; endpoint()
        // tells which it was.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++connections;
                // Counts every ended connection, including those the server closes after
                // answering. With an empty response the server does not close, so there a count
                // means that the client did.
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
                // The socket is the context object, so the handler goes away together with it.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so they are collected. The buffer is
                    // shared by all connections, which suits one request per server object.
                    received += socket->readAll();
                    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
                    // Waits for the end of the headers. An empty response makes the server silent,
                    // and after one answer nothing more is sent.
                    if (headerEnd < 0 || m_response.isEmpty() || m_answered)
                        return;
                    const QByteArray length = headerValue("content-length");
                    // Answers once the whole body is in. With the headers ending at offset 200 and
                    // a length of 4000, that is at 4204 bytes. Without a length header the value
                    // is 0 and the answer goes out at once.
                    if (received.size() - headerEnd - 4 < length.toLongLong())
                        return;
                    m_answered = true;
                    socket->write(m_response);
                    // Closes after the pending bytes are written, so the response is not cut off.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Builds a complete response whose length header matches the body. Each line in extraHeaders
    // must bring its own line break, because the next header follows directly.
    static QByteArray answer(int status, const QByteArray &reason, const QByteArray &body,
                             const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: application/xml\r\n"
               + extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
               + body;
    }
    QByteArray requestLine() const { return received.left(received.indexOf("\r\n")); }
    // Pass the name in small letters: just the received line is lowered before comparing. Returns
    // the first match, or an empty value when the header is absent.
    QByteArray headerValue(const QByteArray &name) const
    {
        const QList<QByteArray> lines = received.left(received.indexOf("\r\n\r\n")).split('\n');
        for (const QByteArray &line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    // Meaningful once the empty line after the headers has arrived.
    QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

    QByteArray received;
    int closed = 0; // connections the client ended
    int connections = 0;

private:
    QByteArray m_response;
    bool m_answered = false;
};

S3Config configFor(const QString &endpoint)
{
    return test::S3rverPeer::configFor(endpoint, kBucket);
}

// What one upload came to. done stays false when neither signal arrived in time, so callers check
// it before they trust ok and text.
struct Outcome {
    bool done = false;
    bool ok = false;
    QString text; // the link, or the failure message
};

// Runs one upload to its end and turns the two result signals into a value. The event loop runs
// while waiting, which also lets a ScriptedServer in the same thread answer.
Outcome runUpload(S3Uploader &uploader, const S3Config &config, const QString &name, const QByteArray &data,
                  int waitMs = test::scaledMs(15000))
{
    Outcome out;
    QObject::connect(&uploader, &S3Uploader::succeeded, &uploader, [&out](const QString &url) {
        out = {true, true, url};
    });
    QObject::connect(&uploader, &S3Uploader::failed, &uploader, [&out](const QString &message) {
        out = {true, false, message};
    });
    // The signals are connected first, because upload() can report a failure before it returns.
    uploader.upload(config, name, data, QStringLiteral("image/png"));
    // A time-out leaves out.done false, which the callers check.
    (void)QTest::qWaitFor([&] { return out.done; }, waitMs);
    return out;
}

QByteArray someBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Gives 7, 138, 13 and so on. 131 is odd, so each block of 256 bytes holds every byte value
    // once, including zero and line breaks, which a text-minded transfer would damage.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 256);
    return bytes;
}

// What a failure shown to the user must never carry.
void verifyNothingSecretIn(const QString &message, const QString &secret)
{
    // A failed check here ends this helper and marks the test as failed, but the calling test goes
    // on.
    QVERIFY2(!message.contains(secret), qPrintable(message));
    // This and the next text are parts of the Authorization header, so finding them would mean
    // that the header got into the message.
    QVERIFY2(!message.contains(QStringLiteral("Signature=")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("AWS4-HMAC-SHA256")), qPrintable(message));
}

} // namespace

// One s3rver serves the whole class, while tests that need chosen answers each start their own
// ScriptedServer. The first tests cover the static helpers for names, addresses and messages, the
// later ones real uploads.
class TestS3Uploader : public QObject {
    Q_OBJECT
private:
    test::S3rverPeer m_s3;
    bool m_s3Up = false;

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = test::S3rverPeer::missingReason();
        // A missing s3rver fails the run instead of skipping it, so these tests cannot drop out
        // unnoticed.
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        // The bucket must exist before the first upload; the "missing bucket" row relies on no
        // other being created.
        m_s3Up = m_s3.start({kBucket}, &error);
        QVERIFY2(m_s3Up, qPrintable(error));
    }

    void objectKeysAndUrls_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("pathStyle");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("link");
        // With virtual hosts the bucket moves into the host name and is absent from the path.
        QTest::newRow("prefix slashes ignored, virtual host")
            << "s3.example.com" << "pics" << "/shots/" << "" << false << true << "a.png" << "shots/a.png"
            << "pics.s3.example.com" << "/shots/a.png" << "https://pics.s3.example.com/shots/a.png"
            << "https://pics.s3.example.com/shots/a.png";
        // Slashes around the file name are dropped as well, so the key has no empty parts.
        QTest::newRow("no prefix") << "s3.example.com" << "pics" << "" << "" << false << true << "/a.png/" << "a.png"
                                   << "pics.s3.example.com" << "/a.png" << "https://pics.s3.example.com/a.png"
                                   << "https://pics.s3.example.com/a.png";
        // Key and path stay unencoded, because the signer encodes the path itself; the URL and the
        // link carry the encoded form.
        QTest::newRow("path style, port, http")
            << "minio.lan:9000" << "b" << "" << "" << true << false << "a b.png" << "a b.png" << "minio.lan:9000"
            << "/b/a b.png" << "http://minio.lan:9000/b/a%20b.png" << "http://minio.lan:9000/b/a%20b.png";
        // The public base changes the link alone; the request still goes to the endpoint. Neither
        // the bucket nor a double slash appears in the link.
        QTest::newRow("public base loses its trailing slashes")
            << "s3.example.com" << "pics" << "p" << "https://cdn.example.com//" << false << true << "截图 1.png"
            << "p/截图 1.png" << "pics.s3.example.com" << "/p/截图 1.png"
            << "https://pics.s3.example.com/p/%E6%88%AA%E5%9B%BE%201.png"
            << "https://cdn.example.com/p/%E6%88%AA%E5%9B%BE%201.png";
        // QUrl would leave the plus and the brackets as they are, but the signature covers their
        // encoded form, so the URL must contain exactly that.
        QTest::newRow("signed path on the wire") << "h" << "b" << "" << "" << true << true << "a+(1).png" << "a+(1).png"
                                                 << "h" << "/b/a+(1).png" << "https://h/b/a%2B%281%29.png"
                                                 << "https://h/b/a%2B%281%29.png";
        // The colons within the brackets belong to the address; the port is what follows the
        // closing bracket.
        QTest::newRow("bracketed IPv6 with a port") << "[::1]:9000" << "b" << "" << "" << true << false << "k" << "k"
                                                    << "[::1]:9000" << "/b/k" << "http://[::1]:9000/b/k"
                                                    << "http://[::1]:9000/b/k";
        QTest::newRow("bracketed IPv6 without a port") << "[::1]" << "b" << "" << "" << true << false << "k" << "k"
                                                       << "[::1]" << "/b/k" << "http://[::1]/b/k" << "http://[::1]/b/k";
    }
    void objectKeysAndUrls()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, bucket);
        QFETCH(QString, prefix);
        QFETCH(QString, base);
        QFETCH(bool, pathStyle);
        QFETCH(bool, https);
        QFETCH(QString, name);
        S3Config c;
        c.endpoint = endpoint;
        c.bucket = bucket;
        c.prefix = prefix;
        c.publicBaseUrl = base;
        c.pathStyle = pathStyle;
        c.useHttps = https;
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(S3Uploader::objectKeyFor(c, name), "key");
        QString host;
        QString path;
        S3Uploader::hostAndPathFor(c, name, &host, &path);
        QTEST(host, "host");
        QTEST(path, "path");
        // Either output may be left out; this call just has to survive null pointers.
        S3Uploader::hostAndPathFor(c, name, nullptr, nullptr);
        const QUrl url = S3Uploader::requestUrlFor(c, name);
        QTEST(QString::fromLatin1(url.toEncoded()), "url");
        // path() decodes once, so a key encoded twice would still show percent signs here.
        QCOMPARE(url.path(), path); // the same path, decoded
        QTEST(S3Uploader::publicUrlFor(c, name), "link");
    }

    void failureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Wraps a code in the XML form of an S3 error, the part humanErrorFor looks for.
        const auto error = [](const char *code) -> QByteArray {
            return QByteArray("<?xml version=\"1.0\"?><Error><Code>") + code + "</Code><Message>m</Message></Error>";
        };
        QTest::newRow("signature") << 403 << error("SignatureDoesNotMatch")
                                   << "密钥不对（SecretAccessKey 或 AccessKeyId 有误）";
        QTest::newRow("key id") << 403 << error("InvalidAccessKeyId") << "AccessKeyId 不存在";
        QTest::newRow("bucket") << 404 << error("NoSuchBucket") << "桶不存在，检查 bucket 名和 region 是否匹配";
        QTest::newRow("403 with its code wins over the status")
            << 403 << error("AccessDenied") << "这对密钥没有写入权限（需要 s3:PutObject）";
        QTest::newRow("clock") << 403 << error("RequestTimeTooSkewed")
                               << "本机时钟与服务器相差太多，校准系统时间后重试";
        // A code without a text of its own is shown as it is, so the user still has something to
        // search for.
        QTest::newRow("other code") << 400 << error("EntityTooLarge") << "服务器拒绝：EntityTooLarge";
        // An empty code counts as none, and the text for the status is used.
        QTest::newRow("empty code falls back to 403") << 403 << error("") << "被拒绝（403）—— 多半是密钥或权限问题";
        // A body cut off inside the code must not be half read: the status 404 decides, although
        // the visible part spells a known code.
        QTest::newRow("unclosed code") << 404 << QByteArray("<Code>NoSuchBucket") << "找不到（404）—— 检查 endpoint 和 bucket";
        QTest::newRow("5xx") << 503 << QByteArray("busy") << "服务器出错（503），稍后再试";
        QTest::newRow("other status") << 409 << QByteArray() << "上传失败，HTTP 409";
        // Status 0 means that no HTTP answer came; the network error is then added to the message.
        QTest::newRow("no answer") << 0 << QByteArray() << "连不上服务器：Connection refused";
    }
    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QTEST(S3Uploader::humanErrorFor(status, body, QStringLiteral("Connection refused")), "message");
    }

    // Incomplete settings and empty data fail before upload() returns; nothing is sent.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        const QString incomplete = QStringLiteral("上传配置不完整：endpoint / bucket / 密钥都要填");
        QTest::newRow("endpoint") << "endpoint" << QByteArray("x") << incomplete;
        QTest::newRow("bucket") << "bucket" << QByteArray("x") << incomplete;
        QTest::newRow("key id") << "accessKeyId" << QByteArray("x") << incomplete;
        QTest::newRow("secret") << "secretAccessKey" << QByteArray("x") << incomplete;
        // An empty field name leaves the settings complete, so the missing data alone causes the
        // refusal.
        QTest::newRow("no data") << "" << QByteArray() << "没有可上传的内容";
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, data);
        // Would accept an upload, so a request sent by mistake could not pass as the expected
        // failure.
        ScriptedServer server(ScriptedServer::answer(200, "OK", {}));
        S3Config c = configFor(server.endpoint());
        if (field == QLatin1String("endpoint"))
            c.endpoint.clear();
        else if (field == QLatin1String("bucket"))
            c.bucket.clear();
        else if (field == QLatin1String("accessKeyId"))
            c.accessKeyId.clear();
        else if (field == QLatin1String("secretAccessKey"))
            c.secretAccessKey.clear();
        S3Uploader uploader;
        QSignalSpy failed(&uploader, &S3Uploader::failed);
        uploader.upload(c, QStringLiteral("a.png"), data, QStringLiteral("image/png"));
        // No event loop has run since the call, so the signal must have been emitted within
        // upload().
        QCOMPARE(failed.size(), 1);
        QTEST(failed.first().first().toString(), "message");
        // A connection of our own, made now, is accepted after any the uploader made:
        // it is the only one.
        QTcpSocket later;
        later.connectToHost(QHostAddress::LocalHost, server.serverPort());
        // Runs the event loop until the server has seen the connection.
        QTRY_COMPARE(server.connections, 1);
    }

    // The object arrives byte for byte under its key, including characters Qt would
    // not encode; progress is reported, and the link is the one the settings make.
    void storesTheObjectOnS3rver()
    {
        S3Config c = configFor(m_s3.endpoint());
        c.prefix = QStringLiteral("/2026/");
        const QString name = QStringLiteral("截图 a+b (1).png");
        // 307200 bytes, enough to expect the data to travel in several pieces.
        const QByteArray data = someBytes(300 * 1024);
        S3Uploader uploader;
        QSignalSpy progress(&uploader, &S3Uploader::progress);
        const Outcome out = runUpload(uploader, c, name, data);
        QVERIFY(out.done);
        QVERIFY2(out.ok, qPrintable(out.text));
        // arg() fills the lowest-numbered marker, %1, so sequences such as %20 or %88 in the
        // encoded key are left alone.
        QCOMPARE(out.text, QStringLiteral("http://%1/shots/2026/%E6%88%AA%E5%9B%BE%20a%2Bb%20%281%29.png").arg(m_s3.endpoint()));
        // Read back under the unencoded key, which shows that the server decoded the path to the
        // name that was meant.
        QCOMPARE(m_s3.object(kBucket, QStringLiteral("2026/截图 a+b (1).png")), data);
        // One report with sent and total both at the full size is enough; the number and order of
        // the others are not fixed.
        const bool allSent = std::any_of(progress.cbegin(), progress.cend(), [&](const QList<QVariant> &p) {
            return p.at(0).toLongLong() == data.size() && p.at(1).toLongLong() == data.size();
        });
        QVERIFY(allSent);
    }

    // s3rver takes unsigned requests and any signature of a known key id, so its
    // launcher re-signs each request with the aws4 package: a wrong secret fails.
    void wrongKeysAndMissingBucketOnS3rver_data()
    {
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong secret") << "S3RVER" << "not-the-secret" << kBucket
                                      << "密钥不对（SecretAccessKey 或 AccessKeyId 有误）";
        QTest::newRow("unknown key id") << "NOBODY" << "S3RVER" << kBucket << "AccessKeyId 不存在";
        QTest::newRow("missing bucket") << "S3RVER" << "S3RVER" << "nope" << "桶不存在，检查 bucket 名和 region 是否匹配";
    }
    void wrongKeysAndMissingBucketOnS3rver()
    {
        QFETCH(QString, keyId);
        QFETCH(QString, secret);
        QFETCH(QString, bucket);
        S3Config c = configFor(m_s3.endpoint());
        c.accessKeyId = keyId;
        c.secretAccessKey = secret;
        c.bucket = bucket;
        // Each row gets its own name, for instance refused-wrong-secret.png, so the check for a
        // stored object cannot be confused by another row.
        const QString name = QStringLiteral("refused-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-');
        S3Uploader uploader;
        const Outcome out = runUpload(uploader, c, name, "png bytes");
        QVERIFY(out.done);
        QVERIFY(!out.ok);
        QTEST(out.text, "message");
        verifyNothingSecretIn(out.text, secret);
        // Looks in the existing bucket also for the "missing bucket" row: the object must not have
        // landed there instead.
        QVERIFY(m_s3.object(kBucket, name).isEmpty());
    }

    // What goes on the wire: the signed path exactly, the headers the signer returned,
    // and the body whose hash was signed.
    void sendsTheSignedRequest()
    {
        ScriptedServer server(ScriptedServer::answer(200, "OK", {}));
        S3Config c = configFor(server.endpoint());
        const QByteArray data = someBytes(4000);
        S3Uploader uploader;
        const Outcome out = runUpload(uploader, c, QStringLiteral("a+(1).png"), data);
        QVERIFY2(out.ok, qPrintable(out.text));
        // The path appears in the encoding the signer used. Had Qt rewritten it, the server would
        // compute another signature.
        QCOMPARE(server.requestLine(), QByteArray("PUT /shots/a%2B%281%29.png HTTP/1.1"));
        QCOMPARE(server.headerValue("host"), server.endpoint().toLatin1());
        QCOMPARE(server.headerValue("content-type"), QByteArray("image/png"));
        // The expected hash is computed here from the data, not taken from the signer.
        QCOMPARE(server.headerValue("x-amz-content-sha256"),
                 QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        // The day comes from the date header that was sent, so the test also holds around
        // midnight. The signature itself changes with the time, so the comparison stops before it.
        const QByteArray expected = QByteArray("AWS4-HMAC-SHA256 Credential=S3RVER/")
                                    + server.headerValue("x-amz-date").left(8)
                                    + "/us-east-1/s3/aws4_request, SignedHeaders=content-type;host;"
                                      "x-amz-content-sha256;x-amz-date, Signature=";
        QVERIFY2(server.headerValue("authorization").startsWith(expected), server.headerValue("authorization").constData());
        QCOMPARE(server.body(), data);
    }

    void failedAnswers_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("message");
        QTest::newRow("403 AccessDenied")
            << ScriptedServer::answer(403, "Forbidden", "<Error><Code>AccessDenied</Code><Message>no</Message></Error>")
            << "这对密钥没有写入权限（需要 s3:PutObject）";
        QTest::newRow("403 without a body") << ScriptedServer::answer(403, "Forbidden", {})
                                            << "被拒绝（403）—— 多半是密钥或权限问题";
        QTest::newRow("500") << ScriptedServer::answer(500, "Internal Server Error", "oops")
                             << "服务器出错（500），稍后再试";
        // A redirect would take the signed request and the data elsewhere.
        QTest::newRow("redirect not followed")
            << ScriptedServer::answer(307, "Temporary Redirect", {}, "Location: http://127.0.0.1:1/elsewhere\r\n")
            << "上传失败，HTTP 307";
    }
    void failedAnswers()
    {
        QFETCH(QByteArray, response);
        ScriptedServer server(response);
        S3Uploader uploader;
        // Created before the upload so that messages logged during it are captured.
        test::MessageCapture log;
        const Outcome out = runUpload(uploader, configFor(server.endpoint()), QStringLiteral("a.png"), "data");
        QVERIFY(out.done);
        QVERIFY(!out.ok);
        QTEST(out.text, "message");
        verifyNothingSecretIn(out.text, QStringLiteral("S3RVER"));
        // One connection means that a failed answer is not followed by a retry.
        QCOMPARE(server.connections, 1);
        QVERIFY(log.contains(QStringLiteral("S3 upload failed · HTTP")));
    }

    void refusedConnection()
    {
        // Supplies a port that refuses connections, so the upload fails without any HTTP status.
        test::RefusingPort refusing;
        S3Uploader uploader;
        const Outcome out = runUpload(uploader, configFor(QStringLiteral("127.0.0.1:%1").arg(refusing.port())),
                                      QStringLiteral("a.png"), "data");
        QVERIFY(out.done);
        QVERIFY(!out.ok);
        // The text has the fixed opening for a missing answer and then the reason, checked
        // separately.
        QVERIFY2(out.text.startsWith(QStringLiteral("连不上服务器：")), qPrintable(out.text));
        QVERIFY2(out.text.contains(QStringLiteral("拒绝了连接")), qPrintable(out.text));
        verifyNothingSecretIn(out.text, QStringLiteral("S3RVER"));
    }

    // A server that takes the request and never answers: the upload ends with the
    // time-out's text once nothing has moved for the time-out.
    void silentServerTimesOut()
    {
        ScriptedServer server({});
        S3Uploader uploader;
        // Checked before the value is changed, to pin the default.
        QCOMPARE(uploader.timeoutMs(), S3Uploader::kDefaultTimeoutMs);
        uploader.setTimeoutMs(1500);
        QElapsedTimer clock;
        clock.start();
        const Outcome out = runUpload(uploader, configFor(server.endpoint()), QStringLiteral("a.png"), someBytes(1000));
        QVERIFY(out.done);
        QVERIFY(!out.ok);
        // 1500 ms is shown as 2 seconds, not cut down to 1.
        QCOMPARE(out.text, QStringLiteral("服务器 2 秒没有回应，上传已停止"));
        QCOMPARE(out.text, S3Uploader::timeoutMessage(1500));
        // Leaves 100 ms for an inexact timer and still shows that the upload really waited.
        QVERIFY(clock.elapsed() >= 1400);
        // Proves that the request had reached the server, so the silence and not a failed
        // connection ended the upload.
        QVERIFY(server.received.startsWith("PUT "));
        QCOMPARE(S3Uploader::timeoutMessage(30000), QStringLiteral("服务器 30 秒没有回应，上传已停止"));
    }

    // Deleting the uploader ends a running upload without a signal.
    void deletingEndsSilently()
    {
        ScriptedServer server({});
        // On the heap so that it can be deleted in the middle of the upload.
        auto *uploader = new S3Uploader;
        QSignalSpy failed(uploader, &S3Uploader::failed);
        QSignalSpy succeeded(uploader, &S3Uploader::succeeded);
        uploader->upload(configFor(server.endpoint()), QStringLiteral("a.png"), "data", QStringLiteral("image/png"));
        // Waits for the complete headers; deleting earlier might end an upload that had not yet
        // begun to send.
        QVERIFY(QTest::qWaitFor([&] { return server.received.contains("\r\n\r\n"); }, test::scaledMs(5000)));
        QCOMPARE(failed.size() + succeeded.size(), 0);
        delete uploader;
        // The request is given up (the connection ends) and nothing is reported after
        // the uploader is gone: the spies keep what they recorded.
        QTRY_COMPARE_WITH_TIMEOUT(server.closed, 1, test::scaledMs(5000));
        QCOMPARE(failed.size() + succeeded.size(), 0);
    }
};

// Uploads need an event loop but no window.
QTEST_GUILESS_MAIN(TestS3Uploader)
#include "tst_s3uploader.moc"
