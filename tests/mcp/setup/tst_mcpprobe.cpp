// The self-test starts the sidecar as an AI client does and reports what came back:
// against stub sidecars (healthy, answering only initialize, crashing, hanging,
// missing) it gives its texts within its time bounds, never leaves a child running,
// and passes the child only what a client would.

#include "mcp/setup/mcpsetup.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using namespace vorpix::mcpsetup;

namespace {

// healthy() compares the protocol version, name and build with this text. The stubs print it from
// inside single quotes in a shell script, so it must not contain one.
const char kInitReply[] =
    R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2024-11-05","serverInfo":{"name":"vorpix","version":"3.9.5","build":"prod"}}})";
// The three tools are the count healthy() expects. The first healthy row cuts this text after 30
// bytes, inside the key result, so the first part is not JSON on its own.
const char kToolsReply[] = R"({"jsonrpc":"2.0","id":2,"result":{"tools":[{"name":"a"},{"name":"b"},{"name":"c"}]}})";

} // namespace

class TestMcpProbe : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path of the script written, or an empty string when the file cannot be opened or
    // written. A name used twice replaces the earlier script.
    QString stub(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n" + body) < 0)
            return {};
        // Linux refuses to execute a file that is still open for writing, so the script is closed
        // before probe() starts it.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The override is global, so it is cleared right after the call and no test inherits another's
    // stub. The time is taken around the whole call, including what follows the handshake.
    ProbeResult probe(const QString &sidecar, int timeoutMs, qint64 *tookMs = nullptr)
    {
        setSidecarExePathForTesting(sidecar);
        QElapsedTimer t;
        t.start();
        const ProbeResult r = probeMcpServer(timeoutMs);
        if (tookMs)
            *tookMs = t.elapsed();
        setSidecarExePathForTesting(QString());
        return r;
    }

private slots:
    void cleanupTestCase() { setSidecarExePathForTesting(QString()); }

    void healthy_data()
    {
        QTest::addColumn<QByteArray>("script");
        const QByteArray env = "env > '" + QFile::encodeName(m_dir.filePath(QStringLiteral("env"))) + "'\n";
        // The loop answers by id and ignores other lines. The second reply comes as 30 bytes, a
        // pause of 0.3 seconds, then the rest with its newline, so the probe must keep a partial
        // line until it is complete.
        QTest::newRow("a reply split across writes")
            << env + "while IFS= read -r line; do case \"$line\" in\n"
                     "  *'\"id\":1'*) printf '%s\\n' '" + QByteArray(kInitReply) + "' ;;\n"
                     "  *'\"id\":2'*) printf '%s' '" + QByteArray(kToolsReply).left(30) + "'; sleep 0.3; printf '%s\\n' '"
                   + QByteArray(kToolsReply).mid(30) + "' ;;\nesac; done\n";
        // Both replies arrive together after two input lines, behind an empty line that must be
        // skipped. The final cat keeps the child alive until its input is closed.
        QTest::newRow("both replies in one write")
            << env + "read -r a; read -r b; printf '\\n%s\\n%s\\n' '" + QByteArray(kInitReply) + "' '" + QByteArray(kToolsReply)
                   + "'\ncat > /dev/null\n";
    }
    void healthy()
    {
        QFETCH(QByteArray, script);
        const ProbeResult r = probe(stub(QStringLiteral("healthy"), script), 6000);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.toolCount, 3);
        QCOMPARE(r.protocolVersion, QStringLiteral("2024-11-05"));
        QCOMPARE(r.serverName, QStringLiteral("vorpix"));
        QCOMPARE(r.build, QStringLiteral("prod"));
        QVERIFY(r.elapsedMs > 0);
    }

    void passesOnlyWhatAClientPasses()
    {
        test::ScopedEnv secret("VORPIX_PROBE_SECRET", "leak");
        test::ScopedEnv dev("VORPIX_DEV", "1");
        const QString envFile = m_dir.filePath(QStringLiteral("env"));
        // The healthy stubs write to the same file. Without this, a stub that never ran would
        // leave their old list to be read.
        QFile::remove(envFile);
        const QByteArray script = "env > '" + QFile::encodeName(envFile) + "'\nexit 0\n";
        probe(stub(QStringLiteral("envdump"), script), 3000);
        QFile f(envFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList names;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QString name = QString::fromUtf8(line.left(line.indexOf('=')));
            // The shell adds these itself.
            if (!line.isEmpty() && name != QLatin1String("PWD") && name != QLatin1String("SHLVL") && name != QLatin1String("_"))
                names << name;
        }
        names.sort();
        QStringList expected{QStringLiteral("VORPIX_DEV")};
        // Where the program keeps its data and sockets is not passed: the sidecar finds
        // the running program itself, as it must when a client starts it.
        test::ScopedEnv sockets("VORPIX_SOCKET_DIR", "/tmp");
        // A variable is expected only if the test itself has it, so the comparison also holds on a
        // machine without TERM or USER.
        for (const char *k : {"HOME", "LOGNAME", "PATH", "SHELL", "TERM", "USER"})
            if (qEnvironmentVariableIsSet(k))
                expected << QString::fromLatin1(k);
        expected.sort();
        QCOMPARE(names, expected);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no sidecar at all
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("error");
        // Limit on the whole call, to which failures() adds 2000 ms. For the crash row that gives
        // 5000, less than its timeout of 6000, so a probe that waits out the timeout fails even
        // with the right text.
        QTest::addColumn<int>("boundMs");
        QTest::newRow("initialize only")
            << "while IFS= read -r line; do case \"$line\" in *'\"id\":1'*) printf '%s\\n' '" + QByteArray(kInitReply)
                   + "' ;; esac; done\n"
            << 1500 << QStringLiteral("MCP 握手超时（1500ms）— 收到 initialize=✓ tools/list=✗") << 1500 + 3000;
        QTest::newRow("crash") << QByteArray("exit 3\n") << 6000
                               << QStringLiteral("MCP 子进程提前退出或响应异常 — 收到 initialize=✗ tools/list=✗") << 3000;
        // With exec, sleep takes the place of the shell, so the process to be stopped is the child
        // itself. It neither reads its input nor ends when that is closed.
        QTest::newRow("hang, deaf to its input") << QByteArray("exec sleep 600\n") << 1500
                                                 << QStringLiteral("MCP 握手超时（1500ms）— 收到 initialize=✗ tools/list=✗")
                                                 << 1500 + 3000;
        QTest::newRow("missing") << QByteArray() << 6000 << QStringLiteral("无法启动 MCP sidecar 子进程（vorpix-mcp）：") << 3000;
        // A server that lists no tools reaches no running program: no round trip is OK.
        const QByteArray answers = "while IFS= read -r line; do case \"$line\" in\n  *'\"id\":1'*) printf '%s\\n' '"
                                   + QByteArray(kInitReply) + "' ;;\n  *'\"id\":2'*) printf '%s\\n' '";
        QTest::newRow("no tools") << answers + R"({"jsonrpc":"2.0","id":2,"result":{"tools":[]}})" + "' ;;\nesac; done\n"
                                  << 6000 << QStringLiteral("MCP 子进程没有列出任何工具 —— 它找不到正在运行的 Vorpix") << 3000;
        // The server's own reason is for an AI client, in English: the user reads the page's.
        QTest::newRow("no tools, with the client's reason")
            << answers + R"({"jsonrpc":"2.0","id":2,"error":{"code":-32603,"message":"start Vorpix first"}})" + "' ;;\nesac; done\n"
            << 6000 << QStringLiteral("MCP 子进程没有列出任何工具 —— 它找不到正在运行的 Vorpix") << 3000;
    }
    void failures()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, timeoutMs);
        QFETCH(QString, error);
        QFETCH(int, boundMs);
        const QString sidecar = script.isEmpty() ? m_dir.filePath(QStringLiteral("nothing-here/vorpix-mcp"))
                                                 : stub(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'), script);
        qint64 took = 0;
        const ProbeResult r = probe(sidecar, timeoutMs, &took);
        QVERIFY(!r.ok);
        // Compared by its beginning, because the missing row's text goes on with a reason that
        // differs between systems; the size check below asks that a reason follows.
        QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
        if (script.isEmpty()) {
            QCOMPARE(r.elapsedMs, 0);
            QVERIFY(r.error.size() > error.size());
        }
        // The closing waits are bounded; a little more for a loaded machine.
        QVERIFY2(took < boundMs + 2000, qPrintable(QString::number(took)));
    }
};

QTEST_GUILESS_MAIN(TestMcpProbe)
#include "tst_mcpprobe.moc"
