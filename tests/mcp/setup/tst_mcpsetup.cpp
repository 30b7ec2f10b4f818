// The server entry in seven AI clients' configuration files, under a temporary HOME
// and XDG_CONFIG_HOME: where each file lies, the development rule behind the entry's
// name, and install / remove / check on realistic files. After an install another
// parser (Python's json and tomllib, the pinned jsonc-parser) reads the file and finds
// only our entry changed; remove gives the original bytes back; refusals and failed
// writes leave the file as it was.

#include "base/datapaths.h"
#include "mcp/setup/mcpsetup.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorpix;
using namespace vorpix::mcpsetup;

// QFETCH and addColumn carry the format through QVariant, which needs the type declared. The macro
// has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(vorpix::mcpsetup::ClientFormat)

namespace {

// The file as another program's parser reads it: "json" and "toml" with Python,
// "jsonc" with jsonc-parser. Null with *error on a parse failure.
QJsonValue readIndependently(const QString &kind, const QString &path, QString *error)
{
    // *error is written on failure and left alone on success, so callers start with an empty
    // string, test it for emptiness and may pass it again for a second read.
    QProcess p;
    if (kind == QLatin1String("jsonc")) {
        // setProcessEnvironment() replaces the whole environment, so the variable is added to a
        // copy of the current one; PATH and the rest stay available to the reader.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORPIX_MCP_CLIENT_MODULES"), QStringLiteral(VORPIX_MCP_CLIENT_MODULES));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VORPIX_NODE), {QStringLiteral(VORPIX_READ_JSONC), path});
    } else {
        p.start(QStringLiteral(VORPIX_PYTHON), {QStringLiteral(VORPIX_READCONFIG), kind, path});
    }
    // waitForFinished() is also false when the process never started. errorString() is appended so
    // that *error is not empty even when the reader printed nothing, since an empty *error means
    // success to the callers.
    if (!p.waitForFinished(test::scaledMs(120000)) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

// Zed and OpenCode files may hold comments and trailing commas, which a strict JSON parser
// refuses. The plain JSON clients stay with the strict reader, so a trailing comma left by an
// install would show up as a parse failure.
QString readerFor(ClientFormat format)
{
    switch (format) {
    case ClientFormat::CodexToml:
        return QStringLiteral("toml");
    case ClientFormat::Zed:
    case ClientFormat::OpenCode:
        return QStringLiteral("jsonc");
    default:
        return QStringLiteral("json");
    }
}

// The object that holds the servers, by name. The TOML name is given here and jsonTopKey() is
// asked for the JSON formats alone.
QString mapKeyFor(ClientFormat format)
{
    return format == ClientFormat::CodexToml ? QStringLiteral("mcp_servers") : jsonTopKey(format);
}

// A Claude Code file as Claude Code writes it (two blanks, keys in its own order,
// escapes and number forms a re-serialiser would change), padded with projects to
// about `bytes`.
QByteArray claudeCodeFile(int bytes)
{
    QByteArray out = "{\n  \"numStartups\": 42,\n  \"tipsHistory\": {\n    \"memory\": 1.50,\n    \"plan\": 1e3\n  },\n"
                     "  \"userID\": \"caf\\u00e9\\/x\",\n  \"projects\": {\n";
    // The size is tested before each project, so the result ends up over the wanted size by at
    // most one project plus the closing part. Each project is a little more than 1500 bytes.
    for (int i = 0; out.size() < bytes; ++i) {
        if (i > 0)
            out += ",\n";
        // Every project has its own empty mcpServers, and all of them come before the top-level
        // one. An editor that searched for the key by text would put the entry into the first
        // project; withoutEntry() would then find a difference in projects.
        out += "    \"/home/ana/src/p" + QByteArray::number(i) + "\": {\n      \"allowedTools\": [],\n"
               "      \"history\": [\n        {\n          \"display\": \"fix the \\\"build\\\" \\u2014 again "
               + QByteArray(1500, 'x') + "\",\n          \"pastedContents\": {}\n        }\n      ],\n"
               "      \"mcpServers\": {},\n      \"hasTrustDialogAccepted\": true\n    }";
    }
    // The real server map follows the projects and is not the last member, so the entry must be
    // placed in the middle of the file. The escaped letter in the neighbour's token must also come
    // through unchanged.
    out += "\n  },\n  \"mcpServers\": {\n    \"github\": {\n      \"type\": \"stdio\",\n      \"command\": \"npx\",\n"
           "      \"args\": [\"-y\", \"@github/mcp\"],\n      \"env\": {\"TOKEN\": \"ghp_\\u0041\"}\n    }\n  },\n"
           "  \"autoUpdates\": false\n}\n";
    return out;
}

// The map's closing brace and the file's end are followed by CR LF, so a removal that took a bare
// LF as the line end would leave a stray CR and break the byte comparison.
QByteArray cursorFile()
{
    // Tabs and CR LF, as some editors leave it.
    return "{\r\n\t\"mcpServers\": {\r\n\t\t\"fs\": {\r\n\t\t\t\"command\": \"npx\",\r\n\t\t\t\"args\": [\"-y\", \"fs\"]\r\n"
           "\t\t}\r\n\t}\r\n}\r\n";
}

// Comments stand before the opening brace, after a member and between members, and the last server
// already ends with a comma. An entry added behind it must not bring a second comma, and its
// removal must leave the first one in place.
QByteArray zedFile()
{
    return "// Zed settings\n//\n// For information on how to configure Zed, see the Zed documentation.\n{\n"
           "  \"theme\": \"One Dark\", // the dark one\n  /* fonts */\n  \"buffer_font_size\": 15,\n"
           "  \"context_servers\": {\n    // the database server\n    \"postgres\": {\n      \"command\": {\n"
           "        \"path\": \"/usr/bin/pg-mcp\",\n        \"args\": [\"--ro\",],\n      },\n      \"settings\": {},\n"
           "    },\n  },\n  \"languages\": {\"Rust\": {\"tab_size\": 4,},},\n}\n";
}

// The two slashes in the schema and server addresses are inside strings and start no comment,
// while the line above the server map is a real comment. The map's last member again ends with a
// comma.
QByteArray openCodeFile()
{
    return "{\n  \"$schema\": \"https://opencode.ai/config.json\",\n  // servers\n  \"mcp\": {\n    \"weather\": {\n"
           "      \"type\": \"remote\",\n      \"url\": \"https://example.test/mcp\",\n      \"enabled\": false,\n    },\n"
           "  },\n  \"model\": \"anthropic/claude\",\n}\n";
}

// The header [mcp_servers.vorpix] stands here inside a multi-line string and is plain text. An
// install that took it for our table would report replaced and write into the string. The real
// tables hold an array over several lines and a sub-table at the end of the file.
QByteArray codexFile()
{
    return "# Codex configuration\r\nmodel = \"o3\"\r\n\r\n[profiles.review]\r\ninstructions = \"\"\"\r\n"
           "[mcp_servers.vorpix]\r\ncommand = \"not a table\"\r\n\"\"\"\r\n\r\n[mcp_servers.docs]\r\ncommand = \"docs-mcp\"\r\n"
           "args = [\r\n  \"--port\",\r\n  \"8080\",\r\n]\r\n\r\n[mcp_servers.docs.env]\r\nKEY = 'x'\r\n";
}

// The parsed value without this program's entry.
QJsonValue withoutEntry(QJsonValue value, const QString &mapKey, const QString &name)
{
    // Qt's JSON objects are values, so removing from the map changes a copy, which has to be
    // inserted back. That insert also creates the map when it was absent, so the comparison with
    // the original suits files that already had one, as the roundTrip() files do.
    QJsonObject root = value.toObject();
    QJsonObject map = root.value(mapKey).toObject();
    map.remove(name);
    root.insert(mapKey, map);
    return root;
}

} // namespace

// The tests share one temporary home and one sidecar override. Each test that writes files keeps
// to its own subfolder, and one that changes the environment or the sidecar has to put it back,
// because later tests count on the name vorpix and on m_sidecar.
class TestMcpSetup : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The path that expected commands are compared with. It is set in initTestCase() and stays the
    // active sidecar except for the short spans in which a test names another one.
    QString m_sidecar;
    QString m_sidecarUpper; // the same name in capitals, another file here
    test::ScopedEnv m_homeEnv{"HOME", QByteArray()};
    test::ScopedEnv m_xdgEnv{"XDG_CONFIG_HOME", QByteArray()};
    // A value inherited from a developer's shell would turn the expected entry name vorpix into
    // vorpix-dev and move the Claude Code paths.
    test::ScopedEnv m_devEnv{"VORPIX_DEV", QByteArray()};
    // An inherited value would move the Codex file away from .codex/config.toml, where
    // sevenClients() expects it.
    test::ScopedEnv m_codexEnv{"CODEX_HOME", QByteArray()};

    // Builds a path under the temporary home without creating anything; files and folders are made
    // by the tests or by the code under test.
    QString home(const QString &rel) const { return m_home.filePath(rel); }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ClientFormat>();
        QVERIFY(m_home.isValid());
        // The path functions take their folders from these two variables. Set before the first
        // test, they keep discovery and the client list inside the temporary folder instead of the
        // real home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("xdg"))));
        m_sidecar = home(QStringLiteral("Vorpix/vorpix-mcp"));
        // The file has to exist, since installToFile() refuses to write an entry for a sidecar it
        // cannot find. It is never run here, so one line is enough.
        QVERIFY(test::writeFile(m_sidecar, "#!/bin/sh\n"));
        // On a file system that tells capitals apart this is a second file. The row for differing
        // letter case in check_data() needs it to exist, so that the answer comes from comparing
        // paths and not from a missing target.
        m_sidecarUpper = home(QStringLiteral("Vorpix/VORPIX-MCP"));
        QVERIFY(test::writeFile(m_sidecarUpper, "#!/bin/sh\n"));
        setSidecarExePathForTesting(m_sidecar);
    }
    void cleanupTestCase() { setSidecarExePathForTesting(QString()); }

    // The rule is given a path and a release flag and judges the text alone, so none of these
    // folders has to exist.
    void developmentRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("dev");
        QTest::newRow("build folder") << QStringLiteral("/src/app/build/bin/vorpix") << false << true;
        QTest::newRow("BUILD, any case") << QStringLiteral("/src/app/Build/bin/vorpix") << false << true;
        QTest::newRow("out") << QStringLiteral("/x/out/vorpix") << false << true;
        // Matched as a beginning, so that whatever follows the last dash, such as debug here,
        // counts too.
        QTest::newRow("cmake-build-") << QStringLiteral("/x/cmake-build-debug/vorpix") << false << true;
        QTest::newRow("installed") << QStringLiteral("/opt/vorpix/vorpix") << false << false;
        // The folder name has to match as a whole: _build contains build, yet the program in it
        // counts as a normal one.
        QTest::newRow("_build is ours, not a dev folder") << QStringLiteral("/w/_build/src/vorpix") << false << false;
        // An installation under ~/build/ of a release build stays the normal program.
        QTest::newRow("release under ~/build") << QStringLiteral("/home/ana/build/vorpix/vorpix") << true << false;
        // The same path as the row named out, with only the flag changed. It shows that the flag
        // wins over the folder name.
        QTest::newRow("release under out") << QStringLiteral("/x/out/vorpix") << true << false;
    }
    void developmentRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, release);
        QFETCH(bool, dev);
        QCOMPARE(datapaths::looksLikeDevBuildPath(path, release), dev);
    }

    void entryNameFollowsTheWorld_data()
    {
        QTest::addColumn<QByteArray>("value");
        // An unset variable and an empty one both have an empty value column, so this flag is what
        // tells the two rows apart.
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("name");
        QTest::newRow("unset") << QByteArray() << false << QStringLiteral("vorpix");
        QTest::newRow("set, empty") << QByteArray() << true << QStringLiteral("vorpix");
        QTest::newRow("1") << QByteArray("1") << true << QStringLiteral("vorpix-dev");
    }
    void entryNameFollowsTheWorld()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, set);
        QFETCH(QString, name);
        if (set)
            qputenv("VORPIX_DEV", value);
        else
            qunsetenv("VORPIX_DEV");
        QCOMPARE(serverEntryName(), name);
        // An empty value counts as not set. If mere presence were enough, the second row would
        // answer true here and get the development name.
        QCOMPARE(isDevWorld(), !value.isEmpty());
        // The path is expected without quotes because the temporary path has no character that a
        // shell treats specially. Paths that need quoting are covered by
        // cliCommandIsPastedWhole().
        QCOMPARE(claudeCodeCliCommand(), QStringLiteral("claude mcp add %1 -- %2").arg(name, m_sidecar));
        qunsetenv("VORPIX_DEV");
    }

    void sevenClients()
    {
        // The order of the list is part of what is checked: the ids are compared as a sequence,
        // and the format checks below pick clients by index.
        const QList<McpClient> clients = knownClients();
        QStringList ids;
        QStringList paths;
        for (const McpClient &c : clients) {
            ids << c.id;
            paths << c.configPath;
            // Claude Code is the one client with several possible files and with a command line of
            // its own, so both properties must hold for its id and for no other.
            QCOMPARE(c.multiTarget, c.id == QLatin1String("claude-code"));
            QCOMPARE(c.cliCommand.isEmpty(), c.id != QLatin1String("claude-code"));
        }
        QCOMPARE(ids, (QStringList{"claude-code", "claude-desktop", "codex", "cursor", "cline", "zed", "opencode"}));
        QCOMPARE(paths, (QStringList{home(".claude.json"), home("xdg/Claude/claude_desktop_config.json"),
                                     home(".codex/config.toml"), home(".cursor/mcp.json"), home(".cline/mcp.json"),
                                     home("xdg/zed/settings.json"), home("xdg/opencode/opencode.json")}));
        QCOMPARE(clients[2].format, ClientFormat::CodexToml);
        QCOMPARE(clients[5].format, ClientFormat::Zed);
        QCOMPARE(clients[6].format, ClientFormat::OpenCode);

        {
            // Without XDG_CONFIG_HOME the folder falls back to .config under HOME. CODEX_HOME,
            // when set, replaces the whole .codex folder, so the file lies directly inside it.
            // Both apply within this block.
            test::ScopedEnv noXdg("XDG_CONFIG_HOME", QByteArray());
            test::ScopedEnv codex("CODEX_HOME", QFile::encodeName(home("codex-home")));
            QCOMPARE(openCodeConfigPath(), home(".config/opencode/opencode.json"));
            QCOMPARE(codexConfigPath(), home("codex-home/config.toml"));
        }
        // The development world gets its own Claude Code folder, so an entry for a development
        // build does not land in the file the normal program uses.
        test::ScopedEnv dev("VORPIX_DEV", "1");
        QCOMPARE(claudeCodeConfigPath(), home(".claude-dev/.claude.json"));
    }

    void claudeCodeInstances()
    {
        // Two folders that count, 10 and 2, and three that do not in the normal world: one without
        // a number, one with a different prefix and one that belongs to the development world.
        for (const char *dir : {".claude-instance-10", ".claude-instance-2", ".claude-instance-x", ".claude-instances-4",
                                ".claude-dev-instance-7"})
            QVERIFY(QDir().mkpath(home(QString::fromLatin1(dir))));
        // The name fits and the number is valid, but it is a plain file. Listing it would make
        // four targets where three are expected.
        QVERIFY(test::writeFile(home(".claude-instance-3"), "a file, not a folder"));

        QList<ClaudeCodeTarget> targets = discoverClaudeCodeTargets();
        QCOMPARE(targets.size(), 3);
        // The default comes first and is listed although no such file exists yet. The instance
        // folders are empty too: a folder is enough for a target, since an install can create the
        // file.
        QCOMPARE(targets[0].configPath, home(".claude.json"));
        QVERIFY(targets[0].isDefault);
        QCOMPARE(targets[0].label, QStringLiteral("本地生产环境（全局）"));
        // Instances are ordered by number. Sorted as text, 10 would come before 2 and this line
        // would see the wrong folder.
        QCOMPARE(targets[1].configPath, home(".claude-instance-2/.claude.json"));
        QCOMPARE(targets[1].label, QStringLiteral("实例 2"));
        QCOMPARE(targets[2].configPath, home(".claude-instance-10/.claude.json"));
        QVERIFY(!targets[2].isDefault);

        // In the development world the same home gives the development default and instance 7; the
        // normal instances 2 and 10 disappear from the list.
        test::ScopedEnv dev("VORPIX_DEV", "1");
        targets = discoverClaudeCodeTargets();
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets[0].configPath, home(".claude-dev/.claude.json"));
        QCOMPARE(targets[0].label, QStringLiteral("开发环境（默认）"));
        QCOMPARE(targets[1].label, QStringLiteral("开发实例 7"));
    }

    // The command the page offers to paste reaches the client's command line with the
    // sidecar's path as one word, whatever its folder is called (a shell reads it here).
    void cliCommandIsPastedWhole_data()
    {
        // Each path would break in its own way if pasted unquoted: a blank splits it, a single
        // quote opens a string that never ends, and $HOME is expanded even between double quotes.
        QTest::addColumn<QString>("sidecar");
        QTest::newRow("a blank") << "/opt/My Apps/vorpix-mcp";
        QTest::newRow("a quote") << "/opt/it's/vorpix-mcp";
        QTest::newRow("a double quote and a dollar") << "/opt/\"$HOME\"/vorpix-mcp";
    }
    void cliCommandIsPastedWhole()
    {
        QFETCH(QString, sidecar);
        // The path need not exist, because the command is only text. The usual sidecar is put back
        // before the first check, since a failed check leaves the function at once.
        setSidecarExePathForTesting(sidecar);
        const QString command = claudeCodeCliCommand();
        setSidecarExePathForTesting(m_sidecar);
        QVERIFY2(command.startsWith(QStringLiteral("claude mcp add vorpix -- ")), qPrintable(command));
        QProcess sh;
        // The word claude is cut off and the rest handed to printf, which prints each argument on
        // a line of its own. Unquoted, /opt/My Apps/vorpix-mcp would give two lines, /opt/My and
        // Apps/vorpix-mcp, instead of one.
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + command.mid(QStringLiteral("claude ").size())});
        QVERIFY(sh.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()),
                 QStringLiteral("mcp\nadd\nvorpix\n--\n") + sidecar + u'\n');
    }

    void entriesPerFormat()
    {
        // The snippet is compared as exact text because the user sees and copies it. args stands
        // before command because Qt keeps the keys of a JSON object sorted.
        const QString expected = QStringLiteral("{\n    \"mcpServers\": {\n        \"vorpix\": {\n            \"args\": [\n"
                                                "            ],\n            \"command\": \"%1\"\n        }\n    }\n}\n")
                                     .arg(m_sidecar);
        QCOMPARE(buildMcpServerJsonSnippet(), expected);
        // One newline at the end and no blank line after it, so the text can be shown or pasted as
        // it is.
        QVERIFY(buildMcpServerSnippet(ClientFormat::CodexToml).endsWith(QStringLiteral("args = []\n")));
        QVERIFY(!buildMcpServerSnippet(ClientFormat::CodexToml).endsWith(QStringLiteral("\n\n")));
        QCOMPARE(QJsonDocument::fromJson(buildMcpServerSnippet(ClientFormat::Zed).toUtf8()).object().keys(),
                 QStringList{QStringLiteral("context_servers")});

        // A development sidecar started by any client must reach the development program.
        test::ScopedEnv dev("VORPIX_DEV", "1");
        // The same variable has a different place in each format: env beside the command, env
        // inside Zed's command object, environment for OpenCode, and an inline table for Codex.
        const QJsonObject env{{QStringLiteral("VORPIX_DEV"), QStringLiteral("1")}};
        QCOMPARE(buildJsonEntry(ClientFormat::Json).value(QStringLiteral("env")).toObject(), env);
        QCOMPARE(buildJsonEntry(ClientFormat::Zed).value(QStringLiteral("command")).toObject().value(QStringLiteral("env")).toObject(),
                 env);
        QCOMPARE(buildJsonEntry(ClientFormat::OpenCode).value(QStringLiteral("environment")).toObject(), env);
        QVERIFY(buildMcpServerSnippet(ClientFormat::CodexToml).contains(QStringLiteral("env = { VORPIX_DEV = \"1\" }")));
    }

    void extractsTheCommand_data()
    {
        // Each format accepts its own shape of command and answers with an empty string for the
        // shape of another: a string for plain JSON, an object with a path for Zed, an array for
        // OpenCode.
        QTest::addColumn<ClientFormat>("format");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("command");
        QTest::newRow("json") << ClientFormat::Json << QByteArray(R"({"command": "/a"})") << QStringLiteral("/a");
        QTest::newRow("json array") << ClientFormat::Json << QByteArray(R"({"command": ["/a"]})") << QString();
        QTest::newRow("zed") << ClientFormat::Zed << QByteArray(R"({"command": {"path": "/z"}})") << QStringLiteral("/z");
        QTest::newRow("zed string") << ClientFormat::Zed << QByteArray(R"({"command": "/z"})") << QString();
        // The first element is the program and the others are its arguments, so -x must not become
        // part of the answer.
        QTest::newRow("opencode") << ClientFormat::OpenCode << QByteArray(R"({"command": ["/o", "-x"]})") << QStringLiteral("/o");
        QTest::newRow("opencode string") << ClientFormat::OpenCode << QByteArray(R"({"command": "/o"})") << QString();
    }
    void extractsTheCommand()
    {
        QFETCH(ClientFormat, format);
        QFETCH(QByteArray, entry);
        QFETCH(QString, command);
        QCOMPARE(extractCommand(format, QJsonDocument::fromJson(entry).object()), command);
    }

    void roundTrip_data()
    {
        QTest::addColumn<ClientFormat>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("original");
        // 5 << 20 is 5,242,880 bytes. A file of this size also shows whether editing stays
        // practical, since the row installs twice, removes once and checks the state in between.
        QTest::newRow("claude code, 5 MB") << ClientFormat::Json << QStringLiteral(".claude.json") << claudeCodeFile(5 << 20);
        QTest::newRow("cursor, tabs and CR LF") << ClientFormat::Json << QStringLiteral(".cursor/mcp.json") << cursorFile();
        // There is no line break from which an indentation could be taken, and the map is followed
        // by another member on the same line.
        QTest::newRow("claude desktop, one line") << ClientFormat::Json << QStringLiteral("xdg/Claude/claude_desktop_config.json")
                                                  << QByteArray(R"({"mcpServers":{"a":{"command":"x"}},"globalShortcut":"Ctrl+Space"})");
        QTest::newRow("zed, comments and trailing commas") << ClientFormat::Zed << QStringLiteral("xdg/zed/settings.json") << zedFile();
        QTest::newRow("opencode") << ClientFormat::OpenCode << QStringLiteral("xdg/opencode/opencode.json") << openCodeFile();
        QTest::newRow("codex, CR LF and multi-line strings") << ClientFormat::CodexToml << QStringLiteral(".codex/config.toml")
                                                             << codexFile();
    }
    void roundTrip()
    {
        QFETCH(ClientFormat, format);
        QFETCH(QString, file);
        QFETCH(QByteArray, original);
        const QString path = home(QStringLiteral("rt/") + file);
        QVERIFY(test::writeFile(path, original));
        QString error;
        // Read before the install, this is the value to compare with later. It also proves that
        // the sample itself is valid for the client's kind of parser, so a later failure points to
        // the install.
        const QJsonValue before = readIndependently(readerFor(format), path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const InstallResult first = installToFile(path, format);
        QVERIFY2(first.ok, qPrintable(first.error));
        QVERIFY(!first.replaced);
        // The backup has to hold the bytes from before the change, not the file as it was written.
        QCOMPARE(test::readFile(first.backupPath), original);
        const QByteArray installed = test::readFile(path);
        const QJsonValue after = readIndependently(readerFor(format), path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error + QString::fromUtf8(installed.left(2000))));
        const QString mapKey = mapKeyFor(format);
        // This comparison is about values: every other member and server must mean the same to the
        // other parser. That their spelling is kept as well follows from the byte comparison after
        // the removal.
        QCOMPARE(withoutEntry(after, mapKey, QStringLiteral("vorpix")), before);
        const QJsonObject ours = after.toObject().value(mapKey).toObject().value(QStringLiteral("vorpix")).toObject();
        // buildJsonEntry() describes the JSON formats, so the expected TOML table is spelled out:
        // the command and an empty list of arguments, with no env outside the development world.
        if (format == ClientFormat::CodexToml) {
            QCOMPARE(ours, (QJsonObject{{QStringLiteral("command"), m_sidecar}, {QStringLiteral("args"), QJsonArray()}}));
        } else {
            QCOMPARE(ours, buildJsonEntry(format));
            QCOMPARE(extractCommand(format, ours), m_sidecar);
        }
        QCOMPARE(checkIntegration(path, format).state, IntegrationStatus::PointsHere);

        // A second install changes nothing but keeps another backup.
        const InstallResult second = installToFile(path, format);
        QVERIFY2(second.ok, qPrintable(second.error));
        QVERIFY(second.replaced);
        QCOMPARE(test::readFile(path), installed);
        // Both installs can fall into the same second, and the second must still not overwrite the
        // first backup, the one copy made before the file was touched.
        QVERIFY(second.backupPath != first.backupPath);
        QCOMPARE(test::readFile(second.backupPath), installed);

        const InstallResult removed = removeFromFile(path, format);
        QVERIFY2(removed.ok, qPrintable(removed.error));
        QVERIFY(removed.replaced);
        // Byte for byte, so no comma, blank line or change of line ending may stay behind. The
        // latest backup already contains the entry, so copying that back would not pass.
        QCOMPARE(test::readFile(path), original);
        QCOMPARE(checkIntegration(path, format).state, IntegrationStatus::NotConnected);
    }

    void newFiles_data()
    {
        QTest::addColumn<ClientFormat>("format");
        QTest::newRow("json") << ClientFormat::Json;
        QTest::newRow("zed") << ClientFormat::Zed;
        QTest::newRow("opencode") << ClientFormat::OpenCode;
        QTest::newRow("codex") << ClientFormat::CodexToml;
    }
    void newFiles()
    {
        QFETCH(ClientFormat, format);
        // None of these folders exist, so the install has to create the whole chain. The number of
        // the format keeps the rows out of each other's folders.
        const QString path = home(QStringLiteral("new/%1/deeper/config").arg(int(format)));
        InstallResult r = installToFile(path, format);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.backupPath.isEmpty());
        QString error;
        const QJsonValue parsed = readIndependently(readerFor(format), path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The new file has the server map and nothing else at the top. The path says nothing about
        // the client, so the layout comes from the format passed in.
        QCOMPARE(parsed.toObject().keys(), QStringList{mapKeyFor(format)});
        // An empty file counts as new: no backup.
        QVERIFY(test::writeFile(path, QByteArray()));
        r = installToFile(path, format);
        QVERIFY(r.ok);
        QVERIFY(r.backupPath.isEmpty());
        // Two installs have run by now, and a backup from either would be listed here beside the
        // file.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("config")});
    }

    void refusalsLeaveTheFileAlone_data()
    {
        QTest::addColumn<ClientFormat>("format");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("message");
        // A trailing comma is an error for plain JSON, although the same comma is accepted in the
        // Zed and OpenCode files above.
        QTest::newRow("broken json") << ClientFormat::Json << QByteArray("{\"mcpServers\": {\"a\": 1,}}")
                                     << QStringLiteral("原文件 JSON 解析失败：");
        QTest::newRow("comments where none are allowed") << ClientFormat::Json << QByteArray("{// x\n}")
                                                         << QStringLiteral("原文件 JSON 解析失败：");
        QTest::newRow("unclosed comment") << ClientFormat::Zed << QByteArray("{\"a\": 1 /* x\n}")
                                          << QStringLiteral("原文件 JSON 解析失败：");
        // This parses, but there is no object into which the server map could go. The next two
        // rows have the object, but something else stands under the map's key.
        QTest::newRow("array at the top") << ClientFormat::Json << QByteArray("[1, 2]\n")
                                          << QStringLiteral("配置文件的顶层不是 JSON 对象");
        QTest::newRow("server map is an array") << ClientFormat::Json << QByteArray("{\"mcpServers\": []}\n")
                                                << QStringLiteral("配置文件里的「mcpServers」不是 JSON 对象");
        QTest::newRow("server map is a string") << ClientFormat::OpenCode << QByteArray("{\"mcp\": \"x\"}\n")
                                                << QStringLiteral("配置文件里的「mcp」不是 JSON 对象");
        // TOML does not let a later table header extend an inline table, so adding
        // [mcp_servers.vorpix] would make the whole file invalid for the client.
        QTest::newRow("codex inline servers") << ClientFormat::CodexToml
                                              << QByteArray("mcp_servers = { a = { command = \"x\" } }\n")
                                              << QStringLiteral("无法安全改写");
        // The table would land inside the array.
        QTest::newRow("codex value never closed") << ClientFormat::CodexToml
                                                  << QByteArray("[profiles.a]\nk = 1\nargs = [\n  \"-v\",\n")
                                                  << QStringLiteral("第 3 行开始的值没有结束");
    }
    void refusalsLeaveTheFileAlone()
    {
        QFETCH(ClientFormat, format);
        QFETCH(QByteArray, original);
        QFETCH(QString, message);
        const QString path = home(QStringLiteral("refuse/%1/config").arg(QTest::currentDataTag()));
        QVERIFY(test::writeFile(path, original));
        const InstallResult r = installToFile(path, format);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        QCOMPARE(test::readFile(path), original);
        // A parse failure still makes a backup, and the message names it, so the user who goes on
        // to repair the file by hand knows where the copy is.
        if (message.startsWith(QStringLiteral("原文件")))
            QVERIFY2(r.error.contains(r.backupPath) && !r.backupPath.isEmpty(), qPrintable(r.error));
        // What remains here are the JSON files that do not parse. For them the state is
        // Unreadable, and a removal refuses with its own fixed text and, unlike the install, makes
        // no backup.
        if (format != ClientFormat::CodexToml && !message.contains(QStringLiteral("不是 JSON 对象"))) {
            QCOMPARE(checkIntegration(path, format).state, IntegrationStatus::Unreadable);
            const InstallResult removed = removeFromFile(path, format);
            QVERIFY(!removed.ok);
            QCOMPARE(removed.error, QStringLiteral("原文件 JSON 解析失败，未改动"));
            QVERIFY(removed.backupPath.isEmpty());
        }
        // Repeated after the removal attempt, because the comparison above covers the install
        // alone.
        QCOMPARE(test::readFile(path), original);
    }

    // A client's file its owner made read-only, or one another user owns (Claude
    // Desktop's, made by root), is neither replaced nor backed up beside itself: the
    // install and the removal say why and leave it as it was, also through a link.
    void filesNotOursToReplace_data()
    {
        QTest::addColumn<ClientFormat>("format");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only codex file") << ClientFormat::CodexToml << false << false << QStringLiteral("是只读的");
        QTest::newRow("read-only json, through a link") << ClientFormat::Json << false << true << QStringLiteral("是只读的");
        QTest::newRow("another user's json") << ClientFormat::Json << true << false << QStringLiteral("属于另一个用户（uid 65534）");
        QTest::newRow("another user's zed file") << ClientFormat::Zed << true << false << QStringLiteral("属于另一个用户（uid 65534）");
    }
    void filesNotOursToReplace()
    {
        QFETCH(ClientFormat, format);
        QFETCH(bool, otherUser);
        QFETCH(bool, throughLink);
        QFETCH(QString, message);
        const QString folder = home(QStringLiteral("notours/%1").arg(QTest::currentDataTag()));
        const QString file = folder + QStringLiteral("/config");
        // An entry of ours pointing at an old program: both an install and a removal would write.
        const QByteArray original = format == ClientFormat::CodexToml
                                        ? QByteArray("[mcp_servers.vorpix]\ncommand = \"/opt/old/vorpix-mcp\"\n")
                                        : QByteArray("{\"") + jsonTopKey(format).toUtf8() + "\": {\"vorpix\": {\"command\": \"/opt/old\"}}}\n";
        QVERIFY(test::writeFile(file, original));
        if (otherUser) {
            // Giving a file away is reserved to root, so these rows are skipped for an ordinary
            // user; the read-only rows still run.
            if (::geteuid() != 0)
                QSKIP("giving a file to another user needs root (CI runs as root)");
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        } else {
            // Root can open a read-only file for writing, and a rename needs rights on the folder,
            // not on the file. Waiting for a write to fail would therefore not be enough: the
            // permissions have to be looked at.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        QString path = file;
        // The link carries no useful permissions of its own, so the refusal must come from looking
        // at the file it leads to.
        if (throughLink) {
            path = folder + QStringLiteral("/link");
            QVERIFY(QFile::link(file, path));
        }
        // Hidden and System make leftovers visible that a plain listing omits, such as a temporary
        // whose name begins with a dot.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Both calls finish, the install first and then the removal, before the loop looks at
        // either result. The checks after the loop therefore cover the two together.
        for (const InstallResult &r : {installToFile(path, format), removeFromFile(path, format)}) {
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(message), qPrintable(r.error));
            QVERIFY(r.backupPath.isEmpty());
        }
        QCOMPARE(test::readFile(file), original);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        struct stat st {};
        // Equal bytes are not enough: a file replaced by a copy would read the same but belong to
        // the user running the test. The owner shows that the file is still the old one.
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_uid, otherUser ? uid_t(65534) : ::geteuid());
        // The file is still read: the page shows its state.
        QCOMPARE(checkIntegration(path, format).state, IntegrationStatus::PointsElsewhere);
    }

    // A client's file past the bound of what is read (a JSON that parses, padded to
    // just over 64 MB), or a name that is no plain file (a pipe another program listens
    // on): the state says it cannot be read, and neither an install nor a removal reads,
    // backs up or replaces it.
    void filesPastTheBoundAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("over 64 MB") << QStringLiteral("large");
        QTest::newRow("a pipe") << QStringLiteral("pipe");
    }
    void filesPastTheBoundAreLeftAlone()
    {
        QFETCH(QString, kind);
        const QString folder = home(QStringLiteral("bound/%1").arg(kind));
        const QString file = folder + QStringLiteral("/config.json");
        QVERIFY(QDir().mkpath(folder));
        // 67,108,865 bytes, one more than 64 MB, so the row sits right at the limit.
        const qint64 large = 64LL * 1024 * 1024 + 1;
        if (kind == QLatin1String("large")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A complete entry that an install would update and a removal would take out. The
            // refusal can then only come from the size, not from the content.
            const QByteArray entry = "{\"mcpServers\": {\"vorpix\": {\"command\": \"/opt/old/vorpix-mcp\"}}}";
            QVERIFY(f.write(entry) == entry.size());
            const QByteArray blanks(1024 * 1024, ' ');
            // Whole blocks are added while they fit, and the next write fills the rest exactly.
            // The entry has 62 bytes, so 63 blocks go in and 1,048,515 newlines remain. Blanks and
            // newlines after the closing brace are allowed in JSON.
            while (f.size() + blanks.size() <= large)
                QVERIFY(f.write(blanks) == blanks.size());
            QVERIFY(f.write(QByteArray(large - f.size(), '\n')) >= 0);
        } else {
            // Opening a pipe for reading normally waits until some program opens it for writing,
            // and none does here. Code that simply opened the file would hang, so its kind has to
            // be taken into account.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        QCOMPARE(int(checkIntegration(file, ClientFormat::Json).state), int(IntegrationStatus::Unreadable));
        for (const InstallResult &r : {installToFile(file, ClientFormat::Json), removeFromFile(file, ClientFormat::Json)}) {
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(QStringLiteral("无法读取")), qPrintable(r.error));
            QVERIFY(r.backupPath.isEmpty());
        }
        const QFileInfo after(file);
        // The large file keeps its exact size, and the pipe must still be there as a pipe: a
        // replacement would have turned it into a plain file.
        if (kind == QLatin1String("large"))
            QCOMPARE(after.size(), large);
        else
            QVERIFY(!after.isFile() && after.exists());
        // A pipe is listed only with the System flag. One name in the folder means that neither
        // call left a backup or a temporary.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 1);
        // Deleted at once, so that 64 MB do not stay in the temporary folder for the remaining
        // tests.
        QFile::remove(file);
    }

    void writeFailuresAreReported()
    {
        // Root writes anywhere, so a failed write is forced by a name: the checked
        // writer's temporary beside a file named with 250 characters is too long. The
        // file is reached through a link, so the backup (beside the link) is written.
        const QString target = home(QStringLiteral("long/") + QString(250, u'c'));
        // Common Linux file systems allow 255 bytes in a name. The target's 250 fit, but leave
        // five for anything a temporary adds. The backup takes its name from this short link, so
        // it can still be written.
        const QString path = home(QStringLiteral("short/mcp.json"));
        const QByteArray original = "{\"mcpServers\": {}}\n";
        QVERIFY(test::writeFile(target, original));
        QVERIFY(QDir().mkpath(home(QStringLiteral("short"))));
        QVERIFY(QFile::link(target, path));
        InstallResult r = installToFile(path, ClientFormat::Json);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(QStringLiteral("无法写入：")), qPrintable(r.error));
        // The failure comes after the backup and before the replacement: the target has its old
        // content, and the backup is complete and named in the result.
        QCOMPARE(test::readFile(target), original);
        QCOMPARE(test::readFile(r.backupPath), original);
        // A count of one means the failed write left no temporary behind.
        QCOMPARE(QDir(home(QStringLiteral("long"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QVERIFY(QFileInfo(path).isSymLink());

        QVERIFY(test::writeFile(home(QStringLiteral("plainfile")), "x"));
        // A folder cannot be created below a plain file, not even by root, so this reaches the
        // failure to create folders on any machine.
        r = installToFile(home(QStringLiteral("plainfile/sub/mcp.json")), ClientFormat::Json);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(QStringLiteral("无法创建目录：")), qPrintable(r.error));
        QCOMPARE(test::readFile(home(QStringLiteral("plainfile"))), QByteArray("x"));

        // The override names a file that does not exist. It is set back directly after the call,
        // before the checks, which may leave the function early.
        setSidecarExePathForTesting(home(QStringLiteral("gone/vorpix-mcp")));
        r = installToFile(home(QStringLiteral("nosidecar/mcp.json")), ClientFormat::Json);
        setSidecarExePathForTesting(m_sidecar);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(QStringLiteral("未找到 MCP sidecar:")), qPrintable(r.error));
        // Not even the folder is there, so the sidecar is looked for before anything is created on
        // disk.
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("nosidecar"))));
    }

    void aLinkStaysALink()
    {
        const QString real = home(QStringLiteral("dotfiles/cursor-mcp.json"));
        const QString link = home(QStringLiteral("linked/.cursor/mcp.json"));
        QVERIFY(test::writeFile(real, "{\"mcpServers\": {}}\n"));
        // 0600 differs from what a newly created file gets under the usual umask, so the
        // permission checks below would notice a file written without copying them.
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        QVERIFY(QFile::link(real, link));

        const InstallResult r = installToFile(link, ClientFormat::Json);
        QVERIFY2(r.ok, qPrintable(r.error));
        // A rename onto the link's own name would replace it with a plain file and cut the user's
        // file in the other folder off from the client. The write has to go to the file behind the
        // link.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        QVERIFY(test::readFile(real).contains("vorpix-mcp"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // The backup holds other servers' keys as the file did: same permissions.
        QCOMPARE(::stat(QFile::encodeName(r.backupPath).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // The backup lies beside the path the caller gave, not beside the file the link leads to.
        QVERIFY(r.backupPath.startsWith(link + QStringLiteral(".bak.")));
    }

    void check_data()
    {
        QTest::addColumn<ClientFormat>("format");
        QTest::addColumn<QByteArray>("content"); // "%S" stands for the sidecar path
        // The state as a number: 0 not connected, 1 points here, 2 points elsewhere, 3 unreadable.
        // Changing the order in the enum would need new numbers here.
        QTest::addColumn<int>("state");
        QTest::newRow("no file") << ClientFormat::Json << QByteArray("<none>") << 0;
        // An empty file counts like a missing one. It is not valid JSON, so handing it straight to
        // a parser would give 3.
        QTest::newRow("empty file") << ClientFormat::Json << QByteArray() << 0;
        QTest::newRow("no entry") << ClientFormat::Json << QByteArray(R"({"mcpServers": {"x": {}}})") << 0;
        QTest::newRow("points here") << ClientFormat::Json << QByteArray(R"({"mcpServers": {"vorpix": {"command": "%S"}}})") << 1;
        // %D is the sidecar's folder. The extra dot and slash lead to the same file, so the two
        // paths must be compared in a cleaned form and not as plain text.
        QTest::newRow("redundant segments") << ClientFormat::Json
                                            << QByteArray("{\"mcpServers\": {\"vorpix\": {\"command\": \"%D/./" "/vorpix-mcp\"}}}") << 1;
        // %U is the sibling in capitals, which exists. Comparing without regard to case would
        // wrongly give 1.
        QTest::newRow("letter case differs") << ClientFormat::Json
                                             << QByteArray(R"({"mcpServers": {"vorpix": {"command": "%U"}}})") << 2;
        QTest::newRow("another program") << ClientFormat::Json << QByteArray(R"({"mcpServers": {"vorpix": {"command": "/bin/sh"}}})") << 2;
        QTest::newRow("deleted sidecar") << ClientFormat::Json
                                         << QByteArray(R"({"mcpServers": {"vorpix": {"command": "/gone/vorpix-mcp"}}})") << 2;
        // The entry is there under our name, so the answer is not 0; without a command it cannot
        // be said to lead to this sidecar.
        QTest::newRow("no command") << ClientFormat::Json << QByteArray(R"({"mcpServers": {"vorpix": {}}})") << 2;
        // A byte order mark that begins a key or a value is part of it, as clients read it.
        QTest::newRow("entry name after a byte order mark")
            << ClientFormat::Json << QByteArray("{\"mcpServers\": {\"\xEF\xBB\xBFvorpix\": {\"command\": \"%S\"}}}") << 0;
        // The mark is part of the path, which therefore names a different file. Stripping it
        // before comparing would give 1.
        QTest::newRow("command after a byte order mark")
            << ClientFormat::Json << QByteArray("{\"mcpServers\": {\"vorpix\": {\"command\": \"\xEF\xBB\xBF%S\"}}}") << 2;
        QTest::newRow("unparsable") << ClientFormat::Json << QByteArray("{") << 3;
        QTest::newRow("a folder, not a file") << ClientFormat::Json << QByteArray("<dir>") << 3;
        QTest::newRow("zed with comments") << ClientFormat::Zed
                                           << QByteArray("{ // x\n \"context_servers\": {\"vorpix\": {\"command\": {\"path\": \"%S\"},},},}")
                                           << 1;
        QTest::newRow("codex points here") << ClientFormat::CodexToml << QByteArray("[mcp_servers.vorpix]\ncommand = \"%S\"\n") << 1;
        QTest::newRow("codex without command") << ClientFormat::CodexToml << QByteArray("[mcp_servers.vorpix]\nargs = []\n") << 2;
        // The header of the sub-table implies its parent in TOML, but without a table of its own
        // the entry counts as absent. The row before it has the table and lacks the command, which
        // gives 2.
        QTest::newRow("codex sub-table only") << ClientFormat::CodexToml << QByteArray("[mcp_servers.vorpix.env]\nA = \"1\"\n") << 0;
        QTest::newRow("codex folder") << ClientFormat::CodexToml << QByteArray("<dir>") << 3;
    }
    void check()
    {
        QFETCH(ClientFormat, format);
        QFETCH(QByteArray, content);
        QFETCH(int, state);
        const QString path = home(QStringLiteral("check/%1/config").arg(QTest::currentDataTag()));
        // Creating a folder inside the path makes the path itself a folder, one that is not empty.
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        else if (content != "<none>")
            QVERIFY(test::writeFile(path, QByteArray(content)
                                       .replace("%S", m_sidecar.toUtf8())
                                       .replace("%D", QFileInfo(m_sidecar).absolutePath().toUtf8())
                                       .replace("%U", m_sidecarUpper.toUtf8())));
        QCOMPARE(int(checkIntegration(path, format).state), state);
    }

    // An install in the normal world also looks at the entry of the development world, vorpix-dev,
    // and drops it when its sidecar no longer exists.
    void staleEntriesOfTheOtherWorld()
    {
        const QString devSidecar = home(QStringLiteral("devbuild/vorpix-mcp"));
        QVERIFY(test::writeFile(devSidecar, "#!/bin/sh\n"));
        const QString path = home(QStringLiteral("stale/mcp.json"));
        // The entry x has no command at all. It is not one of our names, so it must survive the
        // clean-up although it leads nowhere.
        const QByteArray dead = "{\"mcpServers\": {\"vorpix-dev\": {\"command\": \"/gone/vorpix-mcp\"}, \"x\": {}}}\n";
        QVERIFY(test::writeFile(path, dead));
        InstallResult r = installToFile(path, ClientFormat::Json);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.staleRemoved, 1);
        QJsonObject map = QJsonDocument::fromJson(test::readFile(path)).object().value("mcpServers").toObject();
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("vorpix"), QStringLiteral("x")}));

        // The same file with the command pointing at a sidecar that exists. Such an entry is in
        // use by a development build, so the count stays 0 and both names remain.
        QVERIFY(test::writeFile(path, QByteArray(dead).replace("/gone/vorpix-mcp", devSidecar.toUtf8())));
        r = installToFile(path, ClientFormat::Json);
        QCOMPARE(r.staleRemoved, 0);
        map = QJsonDocument::fromJson(test::readFile(path)).object().value("mcpServers").toObject();
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("vorpix"), QStringLiteral("vorpix-dev"), QStringLiteral("x")}));
    }

    void backupsNeverShareAName()
    {
        // Two installs in one second: the second backup takes the next free name.
        const QString path = home(QStringLiteral("bak/mcp.json"));
        QVERIFY(test::writeFile(path, "{}"));
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        // The clock may move on between reading it and the install. Names for this second and the
        // next two are taken, so the install meets an occupied name even if it starts a little
        // later.
        for (int s = 0; s < 3; ++s) {
            const QString name = path + QStringLiteral(".bak.") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd_HHmmss"));
            QVERIFY(test::writeFile(name, "older backup"));
            taken << name;
        }
        const InstallResult r = installToFile(path, ClientFormat::Json);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Without its last two characters, _1, the backup's name must be one of those taken. That
        // shows the number is added to the usual name instead of a new scheme being used.
        QVERIFY2(taken.contains(r.backupPath.chopped(2)) && r.backupPath.endsWith(QStringLiteral("_1")),
                 qPrintable(r.backupPath));
        QCOMPARE(test::readFile(r.backupPath), QByteArray("{}"));
        for (const QString &name : std::as_const(taken))
            QCOMPARE(test::readFile(name), QByteArray("older backup"));
    }

    // An entry between two others with a comment above it: the comma after it goes with
    // it, never behind the comment where a reader would no longer see it.
    void removalBesideACommentStaysReadable()
    {
        const QString path = home(QStringLiteral("rmcomment/settings.json"));
        QVERIFY(test::writeFile(path, "{\n  \"context_servers\": {\n    \"a\": {},\n    // ours\n"
                                      "    \"vorpix\": {\"command\": {\"path\": \"/x\"}},\n    \"b\": {},\n  },\n}\n"));
        // The command /x is not our sidecar, and the entry is removed all the same: a removal goes
        // by the name of the entry, not by where it points.
        const InstallResult r = removeFromFile(path, ClientFormat::Zed);
        QVERIFY2(r.ok && r.replaced, qPrintable(r.error));
        QString error;
        const QJsonValue after = readIndependently(readerFor(ClientFormat::Zed), path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error + QString::fromUtf8(test::readFile(path))));
        // The two neighbours remain for the other parser. A missing comma between them would
        // already have shown as a parse error.
        QCOMPARE(after.toObject().value(QStringLiteral("context_servers")).toObject().keys(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // A key that only begins with a byte order mark is another member: the entry goes
    // under the map the client reads, and the look-alike stays as it was.
    void aKeyBeginningWithAByteOrderMarkIsAnotherKey()
    {
        const QString path = home(QStringLiteral("bomkey/mcp.json"));
        // The escape ends at the m because that is no hexadecimal digit. A key beginning with a
        // letter from a to f would be drawn into the last byte and would need a split string.
        QVERIFY(test::writeFile(path, "{\"\xEF\xBB\xBFmcpServers\": {\"a\": {}}}\n"));
        const InstallResult r = installToFile(path, ClientFormat::Json);
        QVERIFY2(r.ok, qPrintable(r.error));
        QString error;
        const QJsonObject after = readIndependently(QStringLiteral("json"), path, &error).toObject();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The map did not exist under its exact name, so the install creates it with our entry
        // alone.
        QCOMPARE(after.value(QStringLiteral("mcpServers")).toObject().keys(), QStringList{serverEntryName()});
        QCOMPARE(after.value(QChar(0xFEFF) + QStringLiteral("mcpServers")).toObject().keys(), QStringList{QStringLiteral("a")});
    }

    // Nothing to remove is a success, told apart from a real removal by replaced being false. A
    // caller can therefore remove from any client without checking the state first.
    void removeWithNothingToRemove_data()
    {
        QTest::addColumn<ClientFormat>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << ClientFormat::Json << QByteArray("<none>");
        QTest::newRow("no entry") << ClientFormat::Json << QByteArray("{\"mcpServers\": {\"x\": {}}}");
        QTest::newRow("codex without our table") << ClientFormat::CodexToml << QByteArray("[mcp_servers.x]\ncommand = \"y\"\n");
    }
    void removeWithNothingToRemove()
    {
        QFETCH(ClientFormat, format);
        QFETCH(QByteArray, content);
        const QString dir = home(QStringLiteral("rm/%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        if (content != "<none>")
            QVERIFY(test::writeFile(dir + QStringLiteral("/config"), content));
        const InstallResult r = removeFromFile(dir + QStringLiteral("/config"), format);
        QVERIFY(r.ok);
        QVERIFY(!r.replaced);
        QVERIFY(r.backupPath.isEmpty());
        // The missing file must not be created by the attempt, and an existing one gets no backup
        // beside it, hence 0 and 1.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), content == "<none>" ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestMcpSetup)
#include "tst_mcpsetup.moc"
