// AI clients connected for real: with the program running on the private display and
// a temporary HOME, this program's entry is written into all seven clients' files;
// the official SDK client then starts exactly what each file names (read with an
// independent parser, with only the variables clients pass on) and lists the running
// program's tools. In the development world the Zed and OpenCode entries reach the
// development program too. The self-test against the real sidecar agrees.

#include "mcp/setup/mcpsetup.h"
#include "mcpe2e.h"

#include <QJsonArray>

using namespace vorpix;
using namespace vorpix::mcpsetup;

namespace {

QString formatWord(ClientFormat format)
{
    switch (format) {
    case ClientFormat::CodexToml:
        return QStringLiteral("toml");
    case ClientFormat::Zed:
        return QStringLiteral("zed");
    case ClientFormat::OpenCode:
        return QStringLiteral("opencode");
    default:
        return QStringLiteral("json");
    }
}

int catalogueSize(const QString &dataDir)
{
    QFile f(dataDir + QStringLiteral("/mcp-tools.json"));
    return f.open(QIODevice::ReadOnly) ? int(QJsonDocument::fromJson(f.readAll()).object().value("tools").toArray().size()) : -1;
}

} // namespace

class TestMcpClientsE2E : public QObject {
    Q_OBJECT

    // This process looks for the clients' files where the program's user keeps them.
    void useHomeOf(const test::Program &vorpix, bool dev)
    {
        qputenv("HOME", QFile::encodeName(vorpix.home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(vorpix.home.filePath(QStringLiteral(".config"))));
        qunsetenv("CODEX_HOME");
        if (dev)
            qputenv("VORPIX_DEV", "1");
        else
            qunsetenv("VORPIX_DEV");
        setSidecarExePathForTesting(QStringLiteral(VORPIX_SIDECAR));
    }

    // Writes the entry for every client, then lets the SDK client start each one.
    void connectAllAndList(const test::Program &vorpix, const QString &dataDir, const QString &serverName)
    {
        QStringList clients;
        for (const McpClient &c : knownClients()) {
            const InstallResult r = installToFile(c.configPath, c.format);
            QVERIFY2(r.ok, qPrintable(c.id + u' ' + r.error));
            QCOMPARE(checkIntegration(c.configPath, c.format).state, IntegrationStatus::PointsHere);
            clients << c.id + u'=' + formatWord(c.format) + u':' + c.configPath;
        }
        QCOMPARE(clients.size(), 7);
        QProcess node;
        QProcessEnvironment env;
        for (const char *k : {"LOGNAME", "PATH", "SHELL", "TERM", "USER", "VORPIX_SOCKET_DIR"})
            if (vorpix.env.contains(QLatin1String(k)))
                env.insert(QLatin1String(k), vorpix.env.value(QLatin1String(k)));
        env.insert(QStringLiteral("HOME"), vorpix.home.path());
        env.insert(QStringLiteral("VORPIX_MCP_CLIENT_MODULES"), QStringLiteral(VORPIX_MCP_CLIENT_MODULES));
        node.setProcessEnvironment(env);
        node.setProcessChannelMode(QProcess::MergedChannels);
        node.start(QStringLiteral(VORPIX_NODE), QStringList{QStringLiteral(VORPIX_CLIENTS_SCRIPT), serverName,
                                                            dataDir + QStringLiteral("/mcp-tools.json"),
                                                            QStringLiteral(VORPIX_READCONFIG)}
                                                    + clients);
        QVERIFY(node.waitForFinished(test::scaledMs(120000)));
        const QByteArray out = node.readAll();
        QVERIFY2(node.exitCode() == 0, out.constData());
        QCOMPARE(out.count("PASS "), 7);
    }

private Q_SLOTS:
    void cleanup() { setSidecarExePathForTesting(QString()); }

    void sevenClientsReachTheProgram()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        useHomeOf(vorpix, false);
        connectAllAndList(vorpix, test::mcpDataDir(vorpix), QStringLiteral("vorpix"));

        // The self-test takes the same road.
        const ProbeResult probe = probeMcpServer(6000);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.protocolVersion, QStringLiteral("2024-11-05"));
        QCOMPARE(probe.serverName, QStringLiteral("vorpix"));
        QCOMPARE(probe.build, QStringLiteral("prod"));
        QCOMPARE(probe.toolCount, catalogueSize(test::mcpDataDir(vorpix)));
        QVERIFY(probe.toolCount > 0);
    }

    void developmentEntriesReachTheDevelopmentProgram()
    {
        test::Program vorpix;
        vorpix.env.insert(QStringLiteral("VORPIX_DEV"), QStringLiteral("1"));
        vorpix.env.insert(QStringLiteral("XDG_DATA_HOME"), vorpix.home.filePath(QStringLiteral(".local/share")));
        vorpix.env.insert(QStringLiteral("XDG_CONFIG_HOME"), vorpix.home.filePath(QStringLiteral(".config")));
        vorpix.process.setProcessEnvironment(vorpix.env);
        const QString dataDir = vorpix.home.filePath(QStringLiteral(".local/share/VorpixQt/Vorpix-Dev"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return catalogueSize(dataDir) > 0; }, test::scaledMs(30000)));
        useHomeOf(vorpix, true);
        connectAllAndList(vorpix, dataDir, QStringLiteral("vorpix-dev"));
        const ProbeResult probe = probeMcpServer(6000);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.build, QStringLiteral("dev"));
        QCOMPARE(probe.toolCount, catalogueSize(dataDir));
        qunsetenv("VORPIX_DEV");
    }
};

QTEST_MAIN(TestMcpClientsE2E)
#include "tst_mcpclients_e2e.moc"
