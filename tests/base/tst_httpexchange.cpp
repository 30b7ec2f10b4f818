// The program's one HTTP client against peers that others wrote or that play hostile:
// a peer of its own process on loopback (tests/common/hostile_http.py) that sends endless
// heads, header lines, chunk lines, trailers, bodies, a body that unpacks without end, a
// trickle or nothing. Each request ends with its reason within its bounds of bytes and
// time, the memory stays far below what the peer sends, the peer sees the connection
// closed, and the next request is answered. The read-ahead holds the peer back while the
// reader does not read. TLS, redirects, packed bodies and uploads work as the program's
// requests need, and no request of the program goes around this client.
#include "base/httpexchange.h"
#include "hostilehttp.h"
#include "httpwirereading.h"
#include "procstatus.h"
#include "testsupport.h"

#include "../ai/hostileservice.h"
#include "../ai/loopbackaiserver.h"
#include "../update/loopbackhttp.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>


using namespace vorpix;
using http::Failure;

Q_DECLARE_METATYPE(http::Failure)

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A request with the bounds an AI stream has (far more bytes than any bound of the head
// or framing), streamed by a reader that takes what comes.
http::Request streamRequest(const QString &url)
{
    http::Request r;
    r.method = "POST";
    r.url = QUrl(url);
    r.body = "{\"stream\":true}";
    r.bounds.maxBytes = 256 * kMiB;
    r.bounds.readAheadBytes = kMiB;
    r.bounds.totalMs = 60000;
    return r;
}

// Sends and reads everything as it comes (or only at the end); the body is kept up to
// `keep` bytes.
struct Reading {
    http::Exchange *exchange = nullptr;
    QByteArray body;
    qint64 bodyBytes = 0;
    bool finished = false;

    explicit Reading(const http::Request &request, QObject *parent, qsizetype keep = 1 << 20, bool atTheEnd = false)
    {
        exchange = http::Exchange::send(request, parent);
        const auto take = [this, keep] {
            const QByteArray piece = exchange->readAll();
            bodyBytes += piece.size();
            if (body.size() < keep)
                body += piece.left(keep - body.size());
        };
        if (!atTheEnd)
            QObject::connect(exchange, &http::Exchange::readyRead, exchange, take);
        QObject::connect(exchange, &http::Exchange::finished, exchange, [this, take] {
            take();
            finished = true;
        });
    }
};

} // namespace

class TestHttpExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("--version")}) == 0, "python3 is installed by scripts/setup.sh");
    }

    void hostilePeersEndWithTheReasonAndTheConnection_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<qint64>("maxBodyBytes");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("atTheEnd"); // the reader reads only once the request ended
        const QString head = QStringLiteral("回答头超过了 64 KB");
        const qint64 ai = 256 * kMiB;
        QTest::newRow("a chunk extension that never ends") << "chunkext" << ai << qint64(-1) << 60000 << 0 << Failure::Malformed << "一个分块的长度行超过了 1 KB" << false;
        QTest::newRow("header lines without end") << "headers" << ai << qint64(-1) << 60000 << 0 << Failure::Malformed << head << false;
        QTest::newRow("a header line that never ends") << "headerline" << ai << qint64(-1) << 60000 << 0 << Failure::Malformed << head << false;
        QTest::newRow("a status line that never ends") << "statusline" << ai << qint64(-1) << 60000 << 0 << Failure::Malformed << head << false;
        QTest::newRow("continue heads without end") << "informational" << ai << qint64(-1) << 60000 << 0 << Failure::Malformed << head << false;
        QTest::newRow("trailer lines without end") << "trailers" << ai << qint64(-1) << 60000 << 0 << Failure::Malformed << "回答末尾的附加头超过了 64 KB" << false;
        QTest::newRow("a body without end") << "body" << 8 * kMiB << qint64(-1) << 60000 << 0 << Failure::TooLarge << "超过了 8 MB" << false;
        QTest::newRow("a vast stated length") << "length" << 8 * kMiB << qint64(-1) << 60000 << 0 << Failure::TooLarge << "超过了 8 MB" << false;
        QTest::newRow("chunks without end") << "chunks" << 8 * kMiB << qint64(-1) << 60000 << 0 << Failure::TooLarge << "超过了 8 MB" << false;
        // The framing counts: a megabyte of one-byte chunks is six on the wire.
        QTest::newRow("one-byte chunks without end") << "tinychunks" << 8 * kMiB << qint64(-1) << 60000 << 0 << Failure::TooLarge << "超过了 8 MB" << false;
        QTest::newRow("a packed body that unpacks without end") << "gzip" << ai << 8 * kMiB << 60000 << 0 << Failure::TooLarge << "超过了 8 MB" << false;
        QTest::newRow("a body without end, read at the end") << "chunks" << ai << 8 * kMiB << 60000 << 0 << Failure::TooLarge << "超过了 8 MB" << true;
        QTest::newRow("a trickle that is never silent long") << "trickle" << ai << qint64(-1) << 3000 << 2000 << Failure::TimedOut << "3 秒内没有答完" << false;
        QTest::newRow("silence") << "silent" << ai << qint64(-1) << 60000 << 2000 << Failure::Idle << "2 秒没有任何动静" << false;
    }
    void hostilePeersEndWithTheReasonAndTheConnection()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, maxBytes);
        QFETCH(qint64, maxBodyBytes);
        QFETCH(int, totalMs);
        QFETCH(int, idleMs);
        QFETCH(Failure, failure);
        QFETCH(QString, reason);
        QFETCH(bool, atTheEnd);
        test::HostileHttpPeer peer;
        QVERIFY(peer.start(mode, {QStringLiteral("--first")}));

        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(refs.open(QIODevice::WriteOnly) && refs.write("5") == 1);
        refs.close();
        const long before = test::procStatusKiB(QStringLiteral("self"), "VmRSS:");
        // Far above what the bounds let a request hold, far below what the peer sends in
        // the seconds a request takes when nothing bounds it.
        const long guardKiB = test::memoryBoundKiB(64 * 1024);
        const test::MemoryGuard guard(QCoreApplication::applicationPid(), before + guardKiB);

        http::Request request = streamRequest(peer.url(QStringLiteral("/v1/chat/completions")));
        request.bounds.maxBytes = maxBytes;
        request.bounds.maxBodyBytes = maxBodyBytes;
        request.bounds.totalMs = totalMs;
        request.bounds.idleMs = idleMs;
        QElapsedTimer clock;
        clock.start();
        if (atTheEnd)
            request.bounds.readAheadBytes = -1;
        Reading reading(request, this, 1 << 20, atTheEnd);
        QTRY_VERIFY_WITH_TIMEOUT(reading.finished, test::scaledMs(60000));
        const qint64 tookMs = clock.elapsed();
        const long peak = test::procStatusKiB(QStringLiteral("self"), "VmHWM:") - before;
        QVERIFY2(peak <= guardKiB, qPrintable(QStringLiteral("grew by %1 MiB").arg(peak / 1024)));
        QCOMPARE(reading.exchange->failure(), failure);
        QVERIFY2(reading.exchange->errorText().contains(reason), qPrintable(reading.exchange->errorText()));
        // Every byte taken counts, the framing too: it stopped at its bound.
        if (failure == Failure::TooLarge)
            QVERIFY2(reading.exchange->bytesTaken() <= maxBytes + 64 * 1024, qPrintable(QString::number(reading.exchange->bytesTaken())));
        if (failure == Failure::TimedOut || failure == Failure::Idle)
            QVERIFY2(tookMs >= (failure == Failure::TimedOut ? totalMs : idleMs) - 100 && tookMs < totalMs + 10000,
                     qPrintable(QString::number(tookMs)));
        // The peer sees its connection closed at once, and keeps sending to no one.
        QVERIFY2(peer.waitFor(QStringLiteral("CLOSED"), test::scaledMs(10000)), qPrintable(peer.lines().join(u'|')));
        // What it sent is what was taken (every byte counts, the framing too) and what the
        // connection's buffers held on the way.
        if (failure == Failure::TooLarge) {
            const qint64 sent = peer.line(QStringLiteral("CLOSED")).mid(7).toLongLong();
            QVERIFY2(sent <= maxBytes + 24 * kMiB, qPrintable(QStringLiteral("the peer sent %1 MiB").arg(sent / kMiB)));
        }
        reading.exchange->deleteLater();

        // The next request has a connection of its own and is answered.
        Reading next(streamRequest(peer.url(QStringLiteral("/v1/chat/completions"))), this);
        QTRY_VERIFY_WITH_TIMEOUT(next.finished, test::scaledMs(20000));
        QCOMPARE(next.exchange->failure(), Failure::None);
        QCOMPARE(next.exchange->status(), 200);
        QCOMPARE(next.body, QByteArray("ok"));
    }

    // While the reader does not read, the exchange takes no more than its read-ahead and
    // the connection's small buffer: the peer waits (the connection's flow control), and
    // goes on once the reader reads.
    void theReadAheadHoldsThePeerBack()
    {
        test::HostileHttpPeer peer;
        QVERIFY(peer.start(QStringLiteral("body"), {QStringLiteral("--limit"), QString::number(128 * kMiB)}));
        http::Request request = streamRequest(peer.url());
        request.bounds.maxBytes = 1024 * kMiB;
        http::Exchange *exchange = http::Exchange::send(request, this);
        QVERIFY(QTest::qWaitFor([&] { return !peer.line(QStringLiteral("BLOCKED")).isEmpty() || !peer.line(QStringLiteral("DONE")).isEmpty(); },
                                test::scaledMs(60000)));
        QVERIFY2(peer.line(QStringLiteral("DONE")).isEmpty(), qPrintable(peer.lines().join(u'|')));
        QVERIFY(exchange->bytesAvailable() <= kMiB);
        QVERIFY2(exchange->bytesTaken() <= 2 * kMiB, qPrintable(QString::number(exchange->bytesTaken())));
        // Read, and the peer goes on.
        const qint64 taken = exchange->bytesTaken();
        qint64 read = 0;
        QVERIFY(QTest::qWaitFor([&] {
            read += exchange->readAll().size();
            return read > 16 * kMiB;
        }, test::scaledMs(30000)));
        QVERIFY2(exchange->bytesTaken() >= taken + read - 2 * kMiB,
                 qPrintable(QStringLiteral("%1 then %2, read %3").arg(taken).arg(exchange->bytesTaken()).arg(read)));
        exchange->abort();
        QCOMPARE(exchange->failure(), Failure::Cancelled);
        QVERIFY(peer.waitFor(QStringLiteral("CLOSED"), test::scaledMs(10000)));
        delete exchange;
    }

    // A request that cannot go out whole in its time (the peer takes the connection and
    // never reads) ends, and so does one the caller aborts; both close their connection.
    void aRequestThatCannotGoOutEnds()
    {
        // The system takes the connection; nobody ever reads from it.
        QTcpServer deaf;
        QVERIFY(deaf.listen(QHostAddress::LocalHost, 0));
        deaf.pauseAccepting();
        http::Request request;
        request.method = "PUT";
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(deaf.serverPort()));
        request.body = QByteArray(64 * kMiB, 'u');
        request.bounds.maxBytes = kMiB;
        request.bounds.totalMs = 60000;
        request.bounds.sendMs = 1500;
        http::Exchange *exchange = http::Exchange::send(request, this);
        QSignalSpy sent(exchange, &http::Exchange::requestSent);
        QTRY_VERIFY_WITH_TIMEOUT(exchange->isFinished(), test::scaledMs(20000));
        QCOMPARE(exchange->failure(), Failure::NotSent);
        QVERIFY2(exchange->errorText().contains(QStringLiteral("没能把请求发到 127.0.0.1")), qPrintable(exchange->errorText()));
        QCOMPARE(sent.count(), 0);
        delete exchange;
    }

    void uploadsGoOutWholeAndAnswersComeBack()
    {
        LoopbackAiServer server;
        server.answers = {LoopbackAiServer::status(200, "stored", "text/plain")};
        http::Request request;
        request.method = "PUT";
        request.url = QUrl(server.url(QStringLiteral("/up")));
        request.body = QByteArray(3 * kMiB + 7, 'b');
        request.setHeader("Content-Type", "image/png");
        request.bounds.maxBytes = kMiB;
        request.bounds.totalMs = 30000;
        request.bounds.idleMs = 10000;
        http::Exchange *exchange = http::Exchange::send(request, this);
        QSignalSpy progress(exchange, &http::Exchange::uploadProgress);
        QSignalSpy sent(exchange, &http::Exchange::requestSent);
        QTRY_VERIFY_WITH_TIMEOUT(exchange->isFinished(), test::scaledMs(20000));
        QCOMPARE(exchange->failure(), Failure::None);
        QCOMPARE(exchange->readAll(), QByteArray("stored"));
        QCOMPARE(sent.count(), 1);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), 3 * kMiB + 7);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().method, QByteArray("PUT"));
        QCOMPARE(server.requests.first().body, request.body);
        QCOMPARE(server.requests.first().headers.value("content-type"), QByteArray("image/png"));
        QCOMPARE(server.requests.first().headers.value("connection"), QByteArray("close"));
        delete exchange;
    }

    // A packed body is unpacked when this client asked for packing, and left as it came
    // when the caller named its own Accept-Encoding.
    void packedBodies()
    {
        QByteArray plain;
        for (int i = 0; i < 50000; ++i)
            plain += QByteArray::number(i) + ' ';
        test::LoopbackHttp server;
        server.handler = [&](const test::LoopbackHttp::Request &) {
            test::LoopbackHttp::Answer a = test::LoopbackHttp::ok(test::packed(plain), "text/plain");
            a.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip"));
            return a;
        };
        for (const bool identity : {false, true}) {
            http::Request request;
            request.url = QUrl(server.url(QStringLiteral("/p")));
            if (identity)
                request.setHeader("Accept-Encoding", "identity");
            request.bounds.maxBytes = kMiB;
            request.bounds.totalMs = 20000;
            Reading reading(request, this, 10 * kMiB);
            QTRY_VERIFY_WITH_TIMEOUT(reading.finished, test::scaledMs(20000));
            QCOMPARE(reading.exchange->failure(), Failure::None);
            QCOMPARE(server.requests.last().header("accept-encoding"), identity ? QByteArray("identity") : QByteArray("gzip, deflate"));
            QCOMPARE(reading.body, identity ? test::packed(plain) : plain);
        }
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("fromTls");
        QTest::addColumn<int>("hops");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("status");
        QTest::newRow("not followed: the redirect is the answer") << false << false << 1 << Failure::None << 302;
        QTest::newRow("followed to another server") << true << false << 1 << Failure::None << 200;
        QTest::newRow("never from HTTPS to plain HTTP") << true << true << 1 << Failure::Redirect << 0;
        QTest::newRow("too many") << true << false << http::kMaxRedirects + 1 << Failure::Redirect << 0;
    }
    void redirects()
    {
        QFETCH(bool, follow);
        QFETCH(bool, fromTls);
        QFETCH(int, hops);
        QFETCH(Failure, failure);
        QFETCH(int, status);
        QSslCertificate certificate;
        QSslKey key;
        if (fromTls)
            QVERIFY2(test::LoopbackHttp::makeCertificate(&certificate, &key), "openssl is installed by scripts/setup.sh");
        test::LoopbackHttp target;
        target.handler = [](const test::LoopbackHttp::Request &) { return test::LoopbackHttp::ok("arrived"); };
        test::LoopbackHttp first(QHostAddress::LocalHost, certificate, key);
        int left = hops;
        first.handler = [&](const test::LoopbackHttp::Request &) {
            return --left > 0 ? test::LoopbackHttp::redirect(first.url(QStringLiteral("/again")))
                              : test::LoopbackHttp::redirect(target.url(QStringLiteral("/there")));
        };
        http::Request request;
        request.url = QUrl(first.url(QStringLiteral("/here")));
        request.redirects = follow ? http::Redirects::NoLessSafe : http::Redirects::None;
        request.setHeader("Authorization", "Bearer secret");
        if (fromTls) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(tls.caCertificates() << certificate);
            request.tls = tls;
        }
        request.bounds.maxBytes = kMiB;
        request.bounds.totalMs = 20000;
        Reading reading(request, this);
        QTRY_VERIFY_WITH_TIMEOUT(reading.finished, test::scaledMs(20000));
        QCOMPARE(reading.exchange->failure(), failure);
        QCOMPARE(reading.exchange->status(), status);
        if (status == 200) {
            QCOMPARE(reading.body, QByteArray("arrived"));
            QCOMPARE(reading.exchange->url(), QUrl(target.url(QStringLiteral("/there"))));
            // Another server: the credential stays with the first.
            QCOMPARE(target.requests.size(), 1);
            QVERIFY(target.requests.first().header("authorization").isEmpty());
            QCOMPARE(first.requests.first().header("authorization"), QByteArray("Bearer secret"));
        } else {
            QVERIFY(target.requests.isEmpty());
        }
        if (fromTls)
            QVERIFY2(reading.exchange->errorText().contains(QStringLiteral("不加密的地址")), qPrintable(reading.exchange->errorText()));
    }

    // TLS with the authorities the request trusts; a certificate nobody vouches for ends
    // the request before anything is sent.
    void tls()
    {
        QSslCertificate certificate;
        QSslKey key;
        QVERIFY2(test::LoopbackHttp::makeCertificate(&certificate, &key), "openssl is installed by scripts/setup.sh");
        test::LoopbackHttp server(QHostAddress::LocalHost, certificate, key);
        server.handler = [](const test::LoopbackHttp::Request &) { return test::LoopbackHttp::ok("secret"); };
        for (const bool trusted : {true, false}) {
            http::Request request;
            request.url = QUrl(server.url(QStringLiteral("/t")));
            if (trusted) {
                QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                tls.setCaCertificates(tls.caCertificates() << certificate);
                request.tls = tls;
            }
            request.bounds.maxBytes = kMiB;
            request.bounds.totalMs = 20000;
            Reading reading(request, this);
            QTRY_VERIFY_WITH_TIMEOUT(reading.finished, test::scaledMs(20000));
            QCOMPARE(reading.exchange->failure(), trusted ? Failure::None : Failure::Tls);
            QCOMPARE(reading.body, trusted ? QByteArray("secret") : QByteArray());
        }
        QCOMPARE(server.requests.size(), 1);
    }

    // Every request of the program goes through this client: no other HTTP or socket
    // class appears in its sources, and the program itself imports none.
    void everyRequestOfTheProgramIsAnExchange()
    {
        static const QRegularExpression other(QStringLiteral(
            "\\b(QNetworkAccessManager|QNetworkReply|QNetworkRequest|QRestAccessManager|QTcpSocket|QSslSocket|QUdpSocket|"
            "QAbstractSocket|QDtls|QWebSocket|QHttpMultiPart|QNetworkDiskCache)\\b|\\b(::)?socket\\s*\\(\\s*(AF_INET|PF_INET)"));
        QStringList found;
        QDirIterator it(QStringLiteral(VORPIX_SOURCE_DIR "/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/base/httpexchange.cpp")) || path.endsWith(QLatin1String("/base/httpexchange.h")))
                continue;
            ++files;
            const QStringList lines = QString::fromUtf8(test::readFile(path)).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (other.match(lines.at(i)).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(path.mid(qstrlen(VORPIX_SOURCE_DIR) + 1)).arg(i + 1).arg(lines.at(i).trimmed());
            }
        }
        QVERIFY(files > 300);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));

        // The program, or the library that holds it where the build links it as one.
        QString program = test::builtProgram(QStringLiteral("src/libvorpix_core.so"));
        if (!QFileInfo::exists(program))
            program = test::builtProgram(QStringLiteral("src/vorpix"));
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--undefined-only"), QStringLiteral("-C"), program});
        QVERIFY2(nm.waitForFinished(test::scaledMs(60000)) && nm.exitCode() == 0, "nm (binutils) reads the program's imports");
        const QString imports = QString::fromUtf8(nm.readAllStandardOutput());
        QVERIFY(imports.contains(QLatin1String("QSslSocket::")));
        for (const char *name : {"QNetworkAccessManager::", "QNetworkReply::", "QUdpSocket::"})
            QVERIFY2(!imports.contains(QLatin1String(name)), name);
    }
};

QTEST_GUILESS_MAIN(TestHttpExchange)
#include "tst_httpexchange.moc"
