// The update downloader against a scripted loopback server: resuming a cut transfer,
// servers that ignore or misplace the range, dead and failing addresses with their
// retries and back-off, a silent transfer, pause and cancel, and what each request
// carries.
#include "loopbackhttp.h"
#include "testsupport.h"
#include "update/updatedownloader.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using test::LoopbackHttp;

namespace {

QByteArray package(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

} // namespace

class TestUpdateDownloader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString partPath() const { return m_dir.filePath(QStringLiteral("updates/Vorpix-Setup-v3.9.6-linux-x86_64.run.part")); }

private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QCoreApplication::setApplicationVersion(QStringLiteral("3.9.5"));
    }
    void cleanup() { QFile::remove(partPath()); }

    void headerDecision_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("rangeStart");
        QTest::addColumn<qint64>("resumeOffset");
        QTest::addColumn<int>("decision");
        QTest::newRow("no status") << 0 << qint64(-1) << qint64(10) << 1;
        QTest::newRow("206 where asked") << 206 << qint64(1000) << qint64(1000) << 0;
        QTest::newRow("206 elsewhere") << 206 << qint64(0) << qint64(1000) << 2;
        QTest::newRow("206 without range") << 206 << qint64(-1) << qint64(1000) << 2;
        QTest::newRow("200") << 200 << qint64(-1) << qint64(1000) << 1;
        QTest::newRow("204") << 204 << qint64(-1) << qint64(0) << 1;
        QTest::newRow("416") << 416 << qint64(-1) << qint64(5000) << 3;
        QTest::newRow("403") << 403 << qint64(-1) << qint64(0) << 4;
        QTest::newRow("404") << 404 << qint64(-1) << qint64(0) << 4;
        QTest::newRow("410") << 410 << qint64(-1) << qint64(0) << 4;
        QTest::newRow("500") << 500 << qint64(-1) << qint64(0) << 5;
        QTest::newRow("429") << 429 << qint64(-1) << qint64(0) << 5;
    }
    void headerDecision()
    {
        QFETCH(int, status);
        QFETCH(qint64, rangeStart);
        QFETCH(qint64, resumeOffset);
        QFETCH(int, decision);
        QCOMPARE(UpdateDownloader::decideOnHeaders(status, rangeStart, resumeOffset), decision);
    }

    void contentRange_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("total");
        QTest::newRow("plain") << "bytes 1000-4999/5000" << true << qint64(1000) << qint64(4999) << qint64(5000);
        QTest::newRow("upper case, spaces") << "  BYTES 0-0/*  " << true << qint64(0) << qint64(0) << qint64(-1);
        QTest::newRow("first after last") << "bytes 5-4/10" << false << qint64(0) << qint64(0) << qint64(-1);
        QTest::newRow("unsatisfied form") << "bytes */5000" << false << qint64(0) << qint64(0) << qint64(-1);
        QTest::newRow("other unit") << "items 0-1/2" << false << qint64(0) << qint64(0) << qint64(-1);
        QTest::newRow("beyond 64 bits") << "bytes 0-99999999999999999999/1" << false << qint64(0) << qint64(0)
                                        << qint64(-1);
    }
    void contentRange()
    {
        QFETCH(QString, header);
        QFETCH(bool, accepted);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(qint64, total);
        UpdateDownloader::ContentRange range;
        QCOMPARE(UpdateDownloader::parseContentRange(header, &range), accepted);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
        QCOMPARE(range.total, total);
    }

    // The connection ends after N bytes; the next attempt asks for the rest from N and
    // the file ends byte for byte as served. Every request names the program and asks
    // for the bytes as they are.
    void cutTransferResumesFromTheBytesOnDisk()
    {
        const QByteArray content = package(200000);
        const qint64 cut = 77777;
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) {
            LoopbackHttp::Answer a = LoopbackHttp::file(content, r);
            if (server.requests.size() == 1)
                a.sendBytes = cut;
            return a;
        };
        UpdateDownloader downloader;
        downloader.setBackoffBaseMs(10);
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        QSignalSpy failed(&downloader, &UpdateDownloader::failed);
        QSignalSpy progress(&downloader, &UpdateDownloader::progress);
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), content.size()});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(20000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(finished.first().first().toString(), partPath());
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(server.requests.at(0).header("range").isEmpty());
        QCOMPARE(server.requests.at(1).header("range"), QByteArray("bytes=77777-"));
        for (const LoopbackHttp::Request &r : std::as_const(server.requests)) {
            QCOMPARE(r.header("user-agent"), QByteArray("Vorpix/3.9.5 (Updater)"));
            QCOMPARE(r.header("accept-encoding"), QByteArray("identity"));
        }
        QCOMPARE(test::readFile(partPath()), content);
        // The second attempt reports from where it resumed, with the expected total.
        QVERIFY(std::any_of(progress.cbegin(), progress.cend(), [&](const QList<QVariant> &args) {
            return args.at(0).toLongLong() == cut && args.at(1).toLongLong() == content.size();
        }));
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(content.size()));
    }

    // 1,000 bytes on disk: a server that answers 200 to the range request has the body
    // written from byte 0; one that answers 206 from byte 0 has the file emptied and
    // retried with the mismatch reason; a 206 where asked continues.
    void serverAnswersToARangeRequest_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<int>("requests");
        QTest::newRow("200 restarts from 0") << "ignore" << "server ignored Range (status 200), restart from 0" << 1;
        QTest::newRow("206 at 0 mismatches") << "misplace" << "source 1 interrupted: 续传位置不一致" << 2;
        QTest::newRow("206 where asked") << "honour" << "from byte 1000" << 1;
    }
    void serverAnswersToARangeRequest()
    {
        QFETCH(QString, behaviour);
        QFETCH(QString, logLine);
        QFETCH(int, requests);
        const QByteArray content = package(5000);
        QVERIFY(QDir().mkpath(QFileInfo(partPath()).absolutePath()));
        QVERIFY(test::writeFile(partPath(), content.left(1000)));
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) {
            if (behaviour == QLatin1String("ignore"))
                return LoopbackHttp::ok(content);
            if (behaviour == QLatin1String("misplace")) {
                LoopbackHttp::Answer a = LoopbackHttp::ok(content);
                a.status = 206;
                a.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 0-4999/5000"));
                return a;
            }
            return LoopbackHttp::file(content, r);
        };
        UpdateDownloader downloader;
        downloader.setBackoffBaseMs(10);
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        test::MessageCapture log;
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), 0});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(20000));
        QCOMPARE(test::readFile(partPath()), content);
        QCOMPARE(server.requests.size(), requests);
        QCOMPARE(server.requests.first().header("range"), QByteArray("bytes=1000-"));
        if (requests > 1)
            QVERIFY(server.requests.at(1).header("range").isEmpty());
        QVERIFY2(log.contains(logLine), qPrintable(log.messages().join(u'\n')));
    }

    // A part file as long as the expected size is done without a request, on the next
    // turn of the event loop; one longer than expected is emptied and fetched whole.
    void partFileAlreadyThere()
    {
        const QByteArray content = package(3000);
        QVERIFY(QDir().mkpath(QFileInfo(partPath()).absolutePath()));
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) { return LoopbackHttp::file(content, r); };
        UpdateDownloader downloader;
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        QSignalSpy progress(&downloader, &UpdateDownloader::progress);

        QVERIFY(test::writeFile(partPath(), content));
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), content.size()});
        QCOMPARE(finished.size(), 0); // not synchronously
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(progress.size(), 0);
        QCOMPARE(server.requests.size(), 0);

        QVERIFY(test::writeFile(partPath(), content + "tail"));
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), content.size()});
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests.first().header("range").isEmpty());
        QCOMPARE(test::readFile(partPath()), content);
    }

    // The file got every byte before: the server says the range cannot be satisfied
    // for exactly that length.
    void rangeNotSatisfiableAtTheEndIsComplete()
    {
        const QByteArray content = package(4000);
        QVERIFY(QDir().mkpath(QFileInfo(partPath()).absolutePath()));
        QVERIFY(test::writeFile(partPath(), content));
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) { return LoopbackHttp::file(content, r); };
        UpdateDownloader downloader;
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), 0}); // size not known
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(test::readFile(partPath()), content);
    }

    // A dead address fails at once with its status; a failing one is tried three
    // times, the second and third attempt after the back-off and twice that; a body
    // longer than the expected size is thrown away.
    void failingAddress_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404") << 404 << 1 << "HTTP 404";
        QTest::newRow("410") << 410 << 1 << "HTTP 410";
        QTest::newRow("500") << 500 << 3 << "HTTP 500";
        QTest::newRow("body too long") << 200 << 3 << "文件长度超出预期";
    }
    void failingAddress()
    {
        QFETCH(int, status);
        QFETCH(int, attempts);
        QFETCH(QString, reason);
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &) {
            LoopbackHttp::Answer a = LoopbackHttp::status(status, package(600));
            a.noLength = true; // only the expected size tells how long the package is
            return a;
        };
        UpdateDownloader downloader;
        QCOMPARE(downloader.backoffBaseMs(), 1000);
        downloader.setBackoffBaseMs(300);
        QSignalSpy failed(&downloader, &UpdateDownloader::failed);
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), 500});
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::scaledMs(20000));
        QCOMPARE(failed.first().first().toString(), reason);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(server.requests.size(), attempts);
        if (attempts == 3) {
            const qint64 first = server.requests.at(1).atMs - server.requests.at(0).atMs;
            const qint64 second = server.requests.at(2).atMs - server.requests.at(1).atMs;
            QVERIFY2(first >= 300 && second >= 600, qPrintable(QStringLiteral("%1 %2").arg(first).arg(second)));
        }
        QVERIFY(!downloader.isBusy());
    }

    // Without a size from the update's description, a package that grows past the
    // unsized limit is cut there (whether or not the server names a length), its bytes
    // deleted, and the server is not asked again; nothing beyond the limit reaches the
    // disk.
    void packageWithoutSizeIsCutAtTheLimit_data()
    {
        QTest::addColumn<bool>("namesLength");
        QTest::newRow("an answer that never says how long") << false;
        QTest::newRow("a length beyond the limit") << true;
    }
    void packageWithoutSizeIsCutAtTheLimit()
    {
        QFETCH(bool, namesLength);
        const qint64 limit = 256 * 1024;
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &) {
            LoopbackHttp::Answer a = LoopbackHttp::ok(package(4 * 1024 * 1024));
            a.noLength = !namesLength;
            a.partSize = 64 * 1024;
            return a;
        };
        UpdateDownloader downloader;
        QCOMPARE(downloader.byteLimit(), UpdateDownloader::kUnsizedLimit);
        downloader.setUnsizedLimit(limit);
        downloader.setBackoffBaseMs(10);
        QSignalSpy failed(&downloader, &UpdateDownloader::failed);
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        QSignalSpy progress(&downloader, &UpdateDownloader::progress);
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), 0});
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::scaledMs(20000));
        QCOMPARE(failed.first().first().toString(), QStringLiteral("安装包超过 256.0 KB 仍未结束，已停止下载并删除已下载的部分"));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(!QFileInfo::exists(partPath()));
        for (const QList<QVariant> &args : std::as_const(progress))
            QVERIFY2(args.at(0).toLongLong() <= limit, qPrintable(args.at(0).toString()));
        QVERIFY(!downloader.isBusy());
    }

    // With two addresses the second starts when the first is used up, with retries of
    // its own; the reason names both hosts.
    void everyAddressUsedUp()
    {
        LoopbackHttp first;
        LoopbackHttp second(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(second.isListening());
        first.handler = [](const LoopbackHttp::Request &) { return LoopbackHttp::status(404); };
        second.handler = [](const LoopbackHttp::Request &) { return LoopbackHttp::status(503); };
        UpdateDownloader downloader;
        downloader.setBackoffBaseMs(10);
        QSignalSpy failed(&downloader, &UpdateDownloader::failed);
        QSignalSpy switched(&downloader, &UpdateDownloader::sourceSwitched);
        downloader.start({{first.url(QStringLiteral("/a.run")), second.url(QStringLiteral("/b.run"))}, partPath(), 0});
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::scaledMs(20000));
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.first().at(0).toInt(), 1);
        QCOMPARE(switched.first().at(1).toString(), second.url(QStringLiteral("/b.run")));
        QCOMPARE(first.requests.size(), 1);
        QCOMPARE(second.requests.size(), 3);
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("所有下载源都失败了（127.0.0.1：HTTP 404；127.0.0.2：HTTP 503）"));
    }

    void nothingToFetch()
    {
        UpdateDownloader downloader;
        QSignalSpy failed(&downloader, &UpdateDownloader::failed);
        downloader.start({{}, partPath(), 10});
        QCOMPARE(failed.size(), 1); // before start returns
        QCOMPARE(failed.first().first().toString(), QStringLiteral("没有可用的下载地址"));
        downloader.start({{QStringLiteral("http://127.0.0.1:9/x")}, QString(), 10});
        QCOMPARE(failed.size(), 2);
    }

    // Nothing arrives after the first bytes: the transfer is given up after the stall
    // time and retried, resuming after what came.
    void silentTransferIsRetried()
    {
        const QByteArray content = package(8000);
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) {
            LoopbackHttp::Answer a = LoopbackHttp::file(content, r);
            if (server.requests.size() == 1) {
                a.sendBytes = 3000;
                a.holdAfter = true;
            }
            return a;
        };
        UpdateDownloader downloader;
        QCOMPARE(downloader.stallTimeoutMs(), 30000);
        downloader.setStallTimeoutMs(1000);
        downloader.setBackoffBaseMs(10);
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        test::MessageCapture log;
        downloader.start({{server.url(QStringLiteral("/pkg.run"))}, partPath(), content.size()});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::scaledMs(20000));
        QVERIFY(log.contains(QStringLiteral("source 1 interrupted: 1 秒没有收到数据")));
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests.at(1).header("range"), QByteArray("bytes=3000-"));
        QCOMPARE(test::readFile(partPath()), content);
        server.closeAll();
    }

    // Pause keeps the bytes and a later start resumes from them; cancel deletes them.
    // Neither emits anything for a transfer that already ended, except that cancel
    // always reports.
    void pauseKeepsAndCancelDeletes()
    {
        const QByteArray content = package(50000);
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) {
            LoopbackHttp::Answer a = LoopbackHttp::file(content, r);
            if (server.requests.size() == 1) {
                a.sendBytes = 20000;
                a.holdAfter = true;
            }
            return a;
        };
        UpdateDownloader downloader;
        QSignalSpy paused(&downloader, &UpdateDownloader::paused);
        QSignalSpy canceled(&downloader, &UpdateDownloader::canceled);
        QSignalSpy finished(&downloader, &UpdateDownloader::finished);
        QSignalSpy progress(&downloader, &UpdateDownloader::progress);

        downloader.pause(); // idle: nothing
        QCOMPARE(paused.size(), 0);

        const UpdateDownloader::Job job{{server.url(QStringLiteral("/pkg.run"))}, partPath(), content.size()};
        downloader.start(job);
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() == 20000);
        downloader.pause();
        QCOMPARE(paused.size(), 1);
        QVERIFY(!downloader.isBusy());
        QCOMPARE(QFileInfo(partPath()).size(), qint64(20000));

        downloader.start(job);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(server.requests.last().header("range"), QByteArray("bytes=20000-"));
        QCOMPARE(test::readFile(partPath()), content);

        downloader.cancel(); // idle, yet the file goes and the cancel is reported
        QCOMPARE(canceled.size(), 1);
        QVERIFY(!QFile::exists(partPath()));
        server.closeAll();
    }
};

QTEST_GUILESS_MAIN(TestUpdateDownloader)
#include "tst_updatedownloader.moc"
