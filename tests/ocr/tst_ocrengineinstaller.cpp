// Installing the OCR engine from a loopback download server: the signed manifest,
// verification before anything becomes executable, the swap, resuming after a cancel,
// and every refusal; a hostile download server (its own process) whose manifest never
// ends; installing from a folder and removing the engine.
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "hostilehttp.h"
#include "procstatus.h"
#include "ocr/ocrengineinstaller.h"
#include "ocr/ocrservice.h"
#include "standinengine.h"
#include "testsupport.h"
#include "../ai/hostileservice.h"
#include "../update/minisignkey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace vorpix;

namespace {

// A download server on 127.0.0.1: GET of a known path answers its bytes, anything
// else 404; a held path answers nothing until released. Every path asked is kept.
class FileServer : public QTcpServer {
public:
    // Keys are the path as it stands on the request line, leading slash included, so an entry is
    // found when its bytes equal what the client sent.
    QHash<QByteArray, QByteArray> files;
    QSet<QByteArray> held;
    QList<QByteArray> asked;

    // Port 0 lets the system pick a free port, which url() reads back through serverPort(). The
    // inner loop drains the pending queue because several connections may be waiting when the
    // signal is handled.
    FileServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    // The hold is lifted first, so a later request for the path is answered at once. std::exchange
    // then empties the waiting list before the answers go out, and a second release finds nobody
    // to answer twice.
    void release(const QByteArray &path)
    {
        held.remove(path);
        for (QTcpSocket *s : std::exchange(m_waiting[path], {}))
            answer(s, path);
    }

private:
    // Sockets delete themselves on disconnect. A client that cancels while its path is held
    // therefore leaves a null QPointer here instead of a dangling pointer, and answer() skips it.
    QHash<QByteArray, QList<QPointer<QTcpSocket>>> m_waiting;

    void onData(QTcpSocket *s)
    {
        // A request may arrive in pieces, so the part read so far is kept on the socket as the
        // property "buf" until the blank line that ends the headers is there.
        QByteArray buffer = s->property("buf").toByteArray() + s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            s->setProperty("buf", buffer);
            return;
        }
        // What follows the blank line stays for the next request on the same connection. The path
        // is the second word of the first line: "GET /a HTTP/1.1" gives "/a", and a line without a
        // second word gives an empty path, which is still recorded in asked.
        s->setProperty("buf", buffer.mid(end + 4));
        const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        asked << path;
        if (held.contains(path))
            m_waiting[path] << s;
        else
            answer(s, path);
    }
    void answer(QTcpSocket *s, const QByteArray &path)
    {
        if (!s)
            return;
        const auto it = files.constFind(path);
        const QByteArray body = it == files.constEnd() ? QByteArray("not found") : *it;
        // The connection stays open after an answer, so the client learns where the body ends from
        // Content-Length; "not found" is sent with a length of 9.
        s->write((it == files.constEnd() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n")
                 + QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
};

// The manifest, its signature and the package files are all published below this path, and the
// manifest names its files relative to it. The closing slash matters because names are simply
// appended.
const QByteArray kDir = "/vorpix/ocr/rapidocr-json-v0.2.0/";

QString sha(const QByteArray &bytes)
{
    // toHex() gives lower-case digits; the staging test turns them to upper case to cover the
    // other spelling.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool isExecutable(const QString &path)
{
    // Looks at the owner's execute bit alone, without trying to run the file.
    return QFile::permissions(path) & QFile::ExeOwner;
}

} // namespace

// The installer and the engine are singletons that outlive a single test. init() therefore gives
// them a fresh program folder, server address and key, and cleanup() has to bring them back to
// rest before the next test starts.
class TestOcrEngineInstaller : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_app;
    // Held in an optional so that init() can build a new server for each test: no published file,
    // held path or recorded request carries over.
    std::optional<FileServer> m_server;
    // One key pair serves the whole run. publish() signs with it unless told otherwise, and init()
    // configures its public half as the key to check against.
    KeyPair m_key;
    // Relative path and content of each package file. The order counts: the engine comes first,
    // which the cancel test relies on when it holds the second file.
    QList<QPair<QString, QByteArray>> m_package;

    OcrEngineInstaller &installer() { return OcrEngineInstaller::instance(); }
    // A path in the user's data folder, where an engine the user fetches goes ("ocr").
    static QString app(const QString &rel)
    {
        // The staging folder and the folder for the replaced engine lie beside the install folder,
        // so paths are built from its parent: with an install folder of /d/ocr, app("ocr.old") is
        // /d/ocr.old.
        return QFileInfo(OcrEngineInstaller::installDir()).absolutePath() + u'/' + rel;
    }

    // Publishes the package under a manifest with these overrides, signed by `signer`.
    void publish(const QJsonObject &overrides = {}, const KeyPair *signer = nullptr, bool sign = true)
    {
        QJsonArray files;
        for (const auto &[path, bytes] : std::as_const(m_package)) {
            // JSON numbers are doubles, hence the cast; sizes this small are represented exactly.
            files.append(QJsonObject{{"path", path}, {"bytes", double(bytes.size())}, {"sha256", sha(bytes)}});
            m_server->files.insert(kDir + path.toUtf8(), bytes);
        }
        QJsonObject manifest{{"version", "0.2.0"}, {"files", files}};
        // An override replaces the whole value of its key. Passing an empty "files" array thus
        // gives a manifest without files while the package itself is still being served.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            manifest.insert(it.key(), it.value());
        // Serialized once, after the overrides, so that the bytes served are the very bytes
        // signed. A manifest with wrong contents still carries a valid signature, and its refusal
        // must come from the checks behind the signature.
        const QByteArray body = QJsonDocument(manifest).toJson();
        m_server->files.insert(kDir + "manifest.json", body);
        if (sign)
            m_server->files.insert(kDir + "manifest.json.minisig", (signer ? signer : &m_key)->sign(body));
        else
            m_server->files.remove(kDir + "manifest.json.minisig");
    }
    // Runs one network install to its end; returns the message (empty on success).
    QString install(bool *ok = nullptr)
    {
        // The spy is set up before the install starts, because a refusal may be signalled before
        // installFromNetwork() returns. For the same reason the wait below is skipped when a
        // signal is already there.
        QSignalSpy finished(&installer(), &OcrEngineInstaller::finished);
        installer().installFromNetwork();
        if (finished.isEmpty() && !finished.wait(test::scaledMs(15000)))
            return QStringLiteral("<no finished signal>");
        // On a timeout the function has returned earlier and *ok keeps the caller's value, so
        // callers start it at the opposite of what they expect.
        if (ok)
            *ok = finished.first().at(0).toBool();
        return finished.first().at(1).toString();
    }
    int fileRequests() const
    {
        // Counts requests for package files, repeats included; the manifest and its signature are
        // left out. With three files in the package and one already staged, a complete install
        // gives 2.
        int n = 0;
        for (const QByteArray &path : m_server->asked)
            n += path.endsWith("manifest.json") || path.endsWith(".minisig") ? 0 : 1;
        return n;
    }

private slots:
    // sodium_init() returns 1 when the library was initialised before, so a negative result alone
    // means failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void init()
    {
        m_app.emplace();
        m_server.emplace();
        LocalOcrEngine::setProgramDir(m_app->path());
        LocalOcrEngine::instance().setEnginePath({});
        // The port changes with each new server, so the address has to be set again for every
        // test. The key is set again too, because one refusal row clears it.
        ConfigManager::instance().setOcrEngineManifestUrl(m_server->url(QString::fromLatin1(kDir + "manifest.json")));
        ConfigManager::instance().setOcrEnginePublicKey(m_key.publicLine());
        // The sizes are used in later sums: the model has 5000 bytes and "engine" has 6, so a full
        // install holds 5006 bytes plus the length of kStandIn.
        m_package = {{QStringLiteral("RapidOCR-json"), QByteArray(kStandIn)},
                     {QStringLiteral("models/det.onnx"), QByteArray(5000, 'm')},
                     {QStringLiteral("README.txt"), QByteArray("engine")}};
    }
    void cleanup()
    {
        // Cancelling takes effect later, through the event loop. Waiting for Idle keeps a running
        // install from writing into the folders while they are being removed.
        installer().cancel();
        QTRY_COMPARE(installer().state(), OcrEngineInstaller::Idle);
        LocalOcrEngine::instance().shutdown();
        // These folders are in the user's data folder, not in the temporary program folder, so
        // destroying m_app would not remove them.
        for (const char *folder : {"ocr", "ocr.download", "ocr.old"})
            QDir(app(QLatin1String(folder))).removeRecursively();
        // The program folder is unset and the engine looked up again while the temporary folder
        // still exists, so the singleton is not left pointing into a deleted one.
        LocalOcrEngine::setProgramDir({});
        LocalOcrEngine::instance().refresh();
        m_server.reset();
        m_app.reset();
    }

    void installVerifiesSwapsAndIsFound()
    {
        // An earlier engine, running, is replaced.
        QVERIFY(QDir().mkpath(app("ocr")));
        QFile old(app("ocr/RapidOCR-json"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(kStandIn);
        old.close();
        QVERIFY(QFile::setPermissions(app("ocr/RapidOCR-json"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Besides serving the running engine, this file marks the old folder: the package has no
        // "reply", so finding it after the install would mean that the new files were merged into
        // the old folder instead of replacing it.
        QFile reply(app("ocr/reply"));
        QVERIFY(reply.open(QIODevice::WriteOnly));
        reply.write(R"({"code":101,"data":""})");
        reply.close();
        LocalOcrEngine &engine = LocalOcrEngine::instance();
        engine.refresh();
        bool answered = false;
        QPixmap image(20, 10);
        image.fill(Qt::white);
        engine.recognize(image, [&](const QString &, const QList<LocalOcrEngine::Box> &) { answered = true; }, {});
        // Once an answer has come the engine process is surely up, so the process id read next
        // belongs to a running engine that the install has to stop.
        QTRY_VERIFY(answered);
        const qint64 oldPid = engine.enginePid();
        QVERIFY(oldPid > 0);

        publish();
        QSignalSpy states(&installer(), &OcrEngineInstaller::stateChanged);
        QSignalSpy progress(&installer(), &OcrEngineInstaller::progress);
        bool ok = false;
        QCOMPARE(install(&ok), QString());
        QVERIFY(ok);
        QList<int> seen;
        for (const QList<QVariant> &s : std::as_const(states))
            seen << s.at(0).toInt();
        // Comparing the complete list makes a skipped, repeated or reordered state fail, not just
        // a wrong final one.
        QCOMPARE(seen, (QList<int>{1, 2, 3, 0}));
        // The arguments are files done, files in total, bytes done and bytes in total. The last
        // report must reach the totals exactly: 3 of 3 files and 5006 bytes plus the engine's
        // length.
        QCOMPARE(progress.last(), (QList<QVariant>{3, 3, qint64(5000 + 6 + qstrlen(kStandIn)),
                                                   qint64(5000 + 6 + qstrlen(kStandIn))}));

        QVERIFY(!QFileInfo::exists(app("ocr.download")));
        QVERIFY(!QFileInfo::exists(app("ocr.old")));
        QVERIFY(!QFileInfo::exists(app("ocr/reply"))); // the old folder is gone
        QVERIFY(OcrEngineInstaller::isInstalled());
        QCOMPARE(OcrEngineInstaller::installedBytes(), qint64(5000 + 6 + qstrlen(kStandIn)));
        // The engine alone is executable.
        QVERIFY(isExecutable(app("ocr/RapidOCR-json")));
        QVERIFY(!isExecutable(app("ocr/models/det.onnx")));
        QVERIFY(!isExecutable(app("ocr/README.txt")));
        // The old engine was shut down before its folder went; the new one is found.
        QCOMPARE(engine.enginePid(), 0);
        QCOMPARE(engine.findEngine(), QFileInfo(app("ocr/RapidOCR-json")).absoluteFilePath());
    }

    void cancelKeepsVerifiedFilesAndResumes()
    {
        publish();
        // Holding the second file stops the install at a known point: the engine has been fetched
        // and checked, the model is asked for but unanswered, and nothing has been swapped in yet.
        m_server->held.insert(kDir + "models/det.onnx");
        QSignalSpy finished(&installer(), &OcrEngineInstaller::finished);
        installer().installFromNetwork();
        // Cancelling before this request arrives could leave the engine file unfinished, and the
        // resume below would have nothing to start from.
        QTRY_VERIFY(m_server->asked.contains(kDir + "models/det.onnx"));
        // A second request while one runs is ignored, and so is uninstalling.
        installer().installFromNetwork();
        QVERIFY(!installer().uninstall());
        installer().cancel();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first(), (QList<QVariant>{false, QStringLiteral("已取消。")}));
        QCOMPARE(installer().state(), OcrEngineInstaller::Idle);
        QVERIFY(QFileInfo::exists(app("ocr.download/RapidOCR-json")));
        // The staged engine has passed its check but is not executable yet; that right comes with
        // a completed install.
        QVERIFY(!isExecutable(app("ocr.download/RapidOCR-json")));
        QVERIFY(!QFileInfo::exists(app("ocr")));

        // The next attempt starts from the verified file and fetches only the rest.
        m_server->release(kDir + "models/det.onnx");
        // Forgetting the first attempt's requests makes the counts below describe the resumed one
        // alone.
        m_server->asked.clear();
        QSignalSpy progress(&installer(), &OcrEngineInstaller::progress);
        QCOMPARE(install(), QString());
        // The first report already counts one file, the staged engine, before anything is fetched.
        // The two requests that follow are for the model and the README.
        QCOMPARE(progress.first().at(0).toInt(), 1);
        QCOMPARE(fileRequests(), 2);
        QVERIFY(!m_server->asked.contains(kDir + "RapidOCR-json"));
        QVERIFY(OcrEngineInstaller::isInstalled());
    }

    void everythingStagedGoesStraightToTheSwap()
    {
        publish();
        // Installing and then uninstalling first shows that the later success comes from the files
        // staged by hand and not from an engine already in place.
        QCOMPARE(install(), QString());
        QVERIFY(installer().uninstall());
        QVERIFY(!QFileInfo::exists(app("ocr")));
        // Stage the package by hand (upper-case digests are accepted too).
        for (const auto &[path, bytes] : std::as_const(m_package)) {
            // "models/det.onnx" needs its subfolder before the file can be opened. Each file is
            // flushed and closed when f goes out of scope at the end of its round.
            QVERIFY(QDir().mkpath(QFileInfo(app("ocr.download/" + path)).absolutePath()));
            QFile f(app("ocr.download/" + path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QJsonArray files;
        for (const auto &[path, bytes] : std::as_const(m_package))
            files.append(QJsonObject{{"path", path}, {"bytes", double(bytes.size())}, {"sha256", sha(bytes).toUpper()}});
        publish(QJsonObject{{"files", files}});
        m_server->asked.clear();
        QCOMPARE(install(), QString());
        // The manifest and signature are still fetched, but fileRequests() leaves them out; the
        // three staged files match their digests and are not asked for again.
        QCOMPARE(fileRequests(), 0);
        // The file staged above was never given the execute bit, so the installer must have set
        // it.
        QVERIFY(isExecutable(app("ocr/RapidOCR-json")));
    }

    void refusals_data()
    {
        // "tamper" is a small code read by refusals(): "path:" is followed by the name to announce
        // for the model, "bytes:" by the shift in its announced size, and the other words select
        // one change each. "message" is the beginning of the expected text, not the whole of it.
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("message");
        // The reasons are the user's, in the program's language, the signature check's too.
        QTest::newRow("unsigned") << "unsigned" << "引擎清单没有可用的签名，已拒绝：";
        QTest::newRow("signed by another key") << "other key" << "引擎清单签名无效，已拒绝：签名用的是另一把密钥";
        QTest::newRow("changed after signing") << "changed" << "引擎清单签名无效，已拒绝：签名与内容不符";
        QTest::newRow("version") << "version" << "引擎清单版本不符（远端 0.2.1，本程序需要 0.2.0）。";
        QTest::newRow("no files") << "empty" << "引擎清单为空。";
        QTest::newRow("parent path") << "path:models/../../x" << "引擎清单包含非法路径：models/../../x";
        QTest::newRow("absolute path") << "path:/etc/x" << "引擎清单包含非法路径：/etc/x";
        QTest::newRow("drive path") << "path:c:x" << "引擎清单包含非法路径：c:x";
        QTest::newRow("backslash path") << "path:a\\..\\..\\x" << "引擎清单包含非法路径：a\\..\\..\\x";
        // The manifest of this row is sound. What makes the path unacceptable is the staging
        // folder, where "models" is a link to a folder elsewhere.
        QTest::newRow("through a link") << "link" << "引擎清单包含非法路径：models/det.onnx";
        QTest::newRow("one byte short") << "bytes:-1"
                                        << "models/det.onnx 校验失败（文件大小或哈希不符），可能下载不完整或被中间网络篡改。再点一次「下载」重试。";
        QTest::newRow("one byte over") << "bytes:+1"
                                       << "models/det.onnx 校验失败（文件大小或哈希不符），可能下载不完整或被中间网络篡改。再点一次「下载」重试。";
        QTest::newRow("no engine in package") << "no engine" << "下载完成，但未在引擎包里找到可执行文件 —— 清单可能有误。";
        QTest::newRow("no key set") << "no key" << "无法校验引擎清单：没有配置签名公钥（ocr/enginePublicKey）。";
    }
    void refusals()
    {
        QFETCH(QString, tamper);
        QFETCH(QString, message);
        // An installed engine must survive every refusal.
        QVERIFY(QDir().mkpath(app("ocr")));
        // An empty file is enough here, since the test asks whether the existing engine is still
        // there and never runs it.
        QFile existing(app("ocr/RapidOCR-json"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        QJsonArray files;
        for (const auto &[path, bytes] : std::as_const(m_package)) {
            // Only the announced size moves, from 5000 to 4999 or 5001, while the digest stays
            // that of the real bytes. The size is thus checked in its own right.
            qint64 announced = bytes.size();
            QString name = path;
            if (path == QLatin1String("models/det.onnx")) {
                if (tamper == QLatin1String("bytes:-1"))
                    announced -= 1;
                else if (tamper == QLatin1String("bytes:+1"))
                    announced += 1;
                else if (tamper.startsWith(QLatin1String("path:")))
                    name = tamper.mid(5);
            }
            if (tamper == QLatin1String("no engine") && path == QLatin1String("RapidOCR-json"))
                name = QStringLiteral("engine.bin");
            // The bytes are served under the altered name as well, so a refusal cannot be mistaken
            // for a 404 on that name.
            m_server->files.insert(kDir + name.toUtf8(), bytes);
            files.append(QJsonObject{{"path", name}, {"bytes", double(announced)}, {"sha256", sha(bytes)}});
        }
        QJsonObject overrides{{"files", files}};
        if (tamper == QLatin1String("version"))
            overrides.insert("version", "0.2.1");
        if (tamper == QLatin1String("empty"))
            overrides.insert("files", QJsonArray());
        KeyPair other;
        publish(overrides, tamper == QLatin1String("other key") ? &other : nullptr, tamper != QLatin1String("unsigned"));
        // Done after publish(), so the signature still belongs to the earlier bytes. The added
        // space leaves valid JSON, and the signature is what no longer fits.
        if (tamper == QLatin1String("changed"))
            m_server->files[kDir + "manifest.json"].replace("0.2.0", "0.2.0 ");
        if (tamper == QLatin1String("no key"))
            ConfigManager::instance().setOcrEnginePublicKey(QString());
        QTemporaryDir outside;
        if (tamper == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(app("ocr.download")));
            // Written through this link, models/det.onnx would land in the folder outside, which
            // must still be empty at the end.
            QVERIFY(QFile::link(outside.path(), app("ocr.download/models")));
        }

        // Starts as true so that the false expected below has to come from the finished signal.
        bool ok = true;
        const QString got = install(&ok);
        QVERIFY(!ok);
        QVERIFY2(got.startsWith(message), qPrintable(got));
        QCOMPARE(installer().state(), OcrEngineInstaller::Idle);
        QVERIFY(QFileInfo::exists(app("ocr/RapidOCR-json")));
        QVERIFY(!QFileInfo::exists(app("ocr.old")));
        QVERIFY(QDir(outside.path()).isEmpty());
        // A manifest refused as a whole fetches no file at all; a failed check leaves
        // no bad file behind.
        if (!tamper.startsWith(QLatin1String("bytes")) && tamper != QLatin1String("no engine")
            && tamper != QLatin1String("link"))
            QCOMPARE(fileRequests(), 0);
        // In the "no engine" row the model is sound and stays staged; the package fails later,
        // when no engine is found in it.
        QVERIFY(!QFileInfo::exists(app("ocr.download/models/det.onnx")) || tamper == QLatin1String("no engine"));
        // Nothing downloaded was made executable.
        if (QFileInfo::exists(app("ocr.download/RapidOCR-json")))
            QVERIFY(!isExecutable(app("ocr.download/RapidOCR-json")));
    }

    // A download server whose manifest never ends (a body without end, endless header
    // lines, a chunk line that never ends; none ever closes): the install ends at once
    // with the reason, the memory stays, the server sees the connection closed, and the
    // next install from a sound server goes through.
    void hostileManifestEndsTheInstall_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a body without end") << "body" << "服务器的回答超过了 1 MB 还没有结束，已停止接收";
        // The limit of 1 MB applies to a length that is merely announced as well as to a body that
        // keeps coming, which is why both rows expect the same reason.
        QTest::newRow("a vast stated length") << "length" << "服务器的回答超过了 1 MB 还没有结束，已停止接收";
        QTest::newRow("header lines without end") << "headers" << "回答头超过了 64 KB";
        QTest::newRow("a chunk line that never ends") << "chunkext" << "一个分块的长度行超过了 1 KB";
    }
    void hostileManifestEndsTheInstall()
    {
        QFETCH(QString, mode);
        QFETCH(QString, reason);
        test::HostileHttpPeer peer;
        QVERIFY(peer.start(mode));
        ConfigManager::instance().setOcrEngineManifestUrl(peer.url(QString::fromLatin1(kDir + "manifest.json")));
        // On Linux, writing 5 to clear_refs resets the process's peak resident size to its current
        // size. Without this, VmHWM could still show a peak reached by an earlier test.
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(refs.open(QIODevice::WriteOnly) && refs.write("5") == 1);
        refs.close();
        // The baseline is taken after the reset and before the install, so the growth measured
        // below belongs to this install.
        const long before = test::procStatusKiB(QStringLiteral("self"), "VmRSS:");
        const long guardKiB = test::memoryBoundKiB(64 * 1024);
        // The guard takes an absolute limit, baseline plus allowance, while the check further down
        // compares the growth alone with the same allowance.
        const test::MemoryGuard guard(QCoreApplication::applicationPid(), before + guardKiB);
        bool ok = true;
        const QString got = install(&ok);
        // VmHWM keeps the highest value reached, so memory taken and given back during the install
        // counts too: a baseline of 100 MiB and a peak of 130 MiB give a growth of 30 MiB.
        const long peak = test::procStatusKiB(QStringLiteral("self"), "VmHWM:") - before;
        QVERIFY(!ok);
        QVERIFY2(got.startsWith(QStringLiteral("获取引擎清单失败：")) && got.contains(reason), qPrintable(got));
        QVERIFY2(peak <= guardKiB, qPrintable(QStringLiteral("grew by %1 MiB").arg(peak / 1024)));
        QCOMPARE(installer().state(), OcrEngineInstaller::Idle);
        QVERIFY(peer.waitFor(QStringLiteral("CLOSED"), test::scaledMs(10000)));

        // The same installer object is pointed back at the ordinary server, so anything the failed
        // attempt left behind that blocks a new one would show here.
        ConfigManager::instance().setOcrEngineManifestUrl(m_server->url(QString::fromLatin1(kDir + "manifest.json")));
        publish();
        QCOMPARE(install(&ok), QString());
        QVERIFY(ok);
    }

    void folderInstall()
    {
        QTemporaryDir chosen;
        QVERIFY(QDir().mkpath(chosen.filePath("models")));
        QFile exe(chosen.filePath("RapidOCR-json"));
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.write(kStandIn);
        exe.close();
        QVERIFY(QFile::setPermissions(exe.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile model(chosen.filePath("models/m.bin"));
        QVERIFY(model.open(QIODevice::WriteOnly));
        model.write("0123456789");
        model.close();

        QSignalSpy finished(&installer(), &OcrEngineInstaller::finished);
        QSignalSpy states(&installer(), &OcrEngineInstaller::stateChanged);
        installer().installFromDirectory(chosen.path());
        QTRY_COMPARE(finished.size(), 1); // the copy runs off the GUI thread
        QCOMPARE(finished.first(), (QList<QVariant>{true, QString()}));
        // Two changes, against four for a network install: the installer leaves Idle for the copy
        // and comes back.
        QCOMPARE(states.size(), 2);
        QVERIFY(OcrEngineInstaller::isInstalled());
        QCOMPARE(OcrEngineInstaller::installedBytes(), qint64(10 + qstrlen(kStandIn)));

        // Choosing the engine folder itself: the copy fails, the engine stays.
        installer().installFromDirectory(app("ocr"));
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.last().at(1).toString(), QStringLiteral("拷贝引擎失败：源文件夹不存在：%1").arg(pathdisplay::forDisplay(app("ocr"))));
        QVERIFY(OcrEngineInstaller::isInstalled());

        // A package with a link out of its folder is refused and the engine stays.
        QTemporaryDir secret;
        QFile s(secret.filePath("key"));
        // The target has to exist, so that the link is refused for where it leads and not for
        // being broken.
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.close();
        QVERIFY(QFile::link(secret.filePath("key"), chosen.filePath("models/key")));
        installer().installFromDirectory(chosen.path());
        QTRY_COMPARE(finished.size(), 3);
        // The message gives the link's own name, "key", without the "models/" before it.
        QCOMPARE(finished.last().at(1).toString(), QStringLiteral("拷贝引擎失败：链接指向所选文件夹之外：key"));
        QVERIFY(OcrEngineInstaller::isInstalled());
        QVERIFY(!QFileInfo::exists(app("ocr/models/key")));

        // A folder without an engine changes nothing and emits no state.
        QTemporaryDir empty;
        states.clear();
        installer().installFromDirectory(empty.path());
        // Read without waiting: this refusal is signalled before installFromDirectory() returns.
        // If it came later, last() would still hold the refusal of the link.
        QVERIFY(finished.last().at(1).toString().startsWith(QStringLiteral("这个目录里没有找到引擎程序")));
        QCOMPARE(states.size(), 0);

        // Uninstall removes it; a folder without an engine counts as nothing.
        QVERIFY(installer().uninstall());
        QVERIFY(!OcrEngineInstaller::isInstalled());
        QVERIFY(QDir().mkpath(app("ocr/models")));
        QFile stray(app("ocr/models/x"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("xyz");
        stray.close();
        // Three bytes lie in the install folder, yet the size is 0, because files without an
        // engine beside them do not count as an installation.
        QCOMPARE(OcrEngineInstaller::installedBytes(), qint64(0));
    }

    // A folder whose link leads back to itself (models/loop -> ..) is copied with the
    // link made again, not followed round the circle; a folder nested deeper than an
    // engine is refused by its depth, and the engine before it stays.
    void linksInCirclesAndDepth()
    {
        QTemporaryDir chosen;
        QVERIFY(test::writeFile(chosen.filePath(QStringLiteral("RapidOCR-json")), kStandIn));
        QVERIFY(QFile::setPermissions(chosen.filePath(QStringLiteral("RapidOCR-json")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(test::writeFile(chosen.filePath(QStringLiteral("models/model.bin")), "0123456789"));
        // A relative target is resolved from the folder holding the link, so ".." in models means
        // the package's root.
        QVERIFY(QFile::link(QStringLiteral(".."), chosen.filePath(QStringLiteral("models/loop"))));
        QSignalSpy finished(&installer(), &OcrEngineInstaller::finished);
        installer().installFromDirectory(chosen.path());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first(), (QList<QVariant>{true, QString()}));
        const QFileInfo loop(app("ocr/models/loop"));
        QVERIFY(loop.isSymLink());
        // The copied link resolves to the installed folder and not to the chosen one, which shows
        // that its relative target was kept.
        QCOMPARE(loop.canonicalFilePath(), QFileInfo(app("ocr")).canonicalFilePath());
        // The link adds nothing to the size: 10 bytes of model and the engine, as if it were not
        // there.
        QCOMPARE(OcrEngineInstaller::installedBytes(), qint64(10 + qstrlen(kStandIn)));

        QString deep = chosen.filePath(QStringLiteral("deep"));
        // Twenty levels below "deep" are well past the limit of 16 that the message names.
        for (int level = 0; level < 20; ++level)
            deep += QStringLiteral("/d");
        QVERIFY(test::writeFile(deep + QStringLiteral("/f"), "x"));
        installer().installFromDirectory(chosen.path());
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY2(finished.last().at(1).toString().contains(QStringLiteral("层级超过 16 层")),
                 qPrintable(finished.last().at(1).toString()));
        QVERIFY(OcrEngineInstaller::isInstalled());
        // The refused copy must not leave a part of itself in the installed engine's folder.
        QVERIFY(!QFileInfo::exists(app("ocr/deep")));
        QVERIFY(installer().uninstall());
    }

    // The engine installed with the program (in the program's own folder) is part of
    // it: it serves while the user has none of their own, an engine the user adds comes
    // first, and removing that one leaves the installed one in place and in use.
    void theInstalledEngineStaysWithTheProgram()
    {
        // This "ocr" folder is below the program folder set in init(), whereas app("ocr") is in
        // the user's data folder. The test depends on the two being different places.
        const QString bundled = m_app->filePath(QStringLiteral("ocr/RapidOCR-json"));
        QVERIFY(QDir().mkpath(m_app->filePath(QStringLiteral("ocr/models"))));
        QVERIFY(test::writeFile(bundled, kStandIn));
        QVERIFY(QFile::setPermissions(bundled, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(test::writeFile(m_app->filePath(QStringLiteral("ocr/models/m.bin")), "0123456789"));
        LocalOcrEngine &engine = LocalOcrEngine::instance();
        // The files were put in place behind the engine's back, so it is told to look again before
        // its answer is checked.
        engine.refresh();
        QVERIFY(OcrEngineInstaller::isInstalled());
        QVERIFY(!OcrEngineInstaller::hasUserEngine());
        QCOMPARE(OcrEngineInstaller::installedBytes(), qint64(10 + qstrlen(kStandIn)));
        QCOMPARE(engine.findEngine(), QFileInfo(bundled).absoluteFilePath());
        // Nothing of the user's to remove: the program's engine stays.
        QVERIFY(installer().uninstall());
        QVERIFY(QFileInfo(bundled).isExecutable());
        QVERIFY(QFileInfo::exists(m_app->filePath(QStringLiteral("ocr/models/m.bin"))));

        // One of the user's, from a folder: it goes to the user's data folder and is used.
        QTemporaryDir chosen;
        QVERIFY(test::writeFile(chosen.filePath(QStringLiteral("RapidOCR-json")), kStandIn));
        QVERIFY(QFile::setPermissions(chosen.filePath(QStringLiteral("RapidOCR-json")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QSignalSpy finished(&installer(), &OcrEngineInstaller::finished);
        installer().installFromDirectory(chosen.path());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first(), (QList<QVariant>{true, QString()}));
        QVERIFY(OcrEngineInstaller::hasUserEngine());
        // Both engines exist at this point, so the result shows which one takes precedence and not
        // merely which one can be found.
        QCOMPARE(engine.findEngine(), QFileInfo(app("ocr/RapidOCR-json")).absoluteFilePath());

        // Removing it removes only it.
        QVERIFY(installer().uninstall());
        QVERIFY(!QFileInfo::exists(app("ocr")));
        QVERIFY(!OcrEngineInstaller::hasUserEngine());
        QVERIFY(OcrEngineInstaller::isInstalled());
        QVERIFY(QFileInfo(bundled).isExecutable());
        // The lookup falls back to the program's engine straight after the removal, without the
        // test calling refresh().
        QCOMPARE(engine.findEngine(), QFileInfo(bundled).absoluteFilePath());
    }
};

// The first test draws on a QPixmap, which needs the GUI application object that QTEST_MAIN
// creates; the guiless variant would not do.
QTEST_MAIN(TestOcrEngineInstaller)
#include "tst_ocrengineinstaller.moc"
