#include "app/commandline.h"
#include "testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

class TestCommandLine : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_image;      // an existing image with an upper-case suffix
    QString m_textFile;   // an existing file with another suffix

    StartOptions parse(QStringList args, QStringList *warnings = nullptr)
    {
        args.prepend(QStringLiteral("vorpix"));
        for (QString &a : args) {
            a.replace(QStringLiteral("$IMG"), m_image);
            a.replace(QStringLiteral("$TXT"), m_textFile);
            a.replace(QStringLiteral("$DIR"), m_dir.path());
        }
        return parseCommandLine(args, warnings);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_image = m_dir.filePath(QStringLiteral("shot.PNG"));
        m_textFile = m_dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(test::writeFile(m_image, "x"));
        QVERIFY(test::writeFile(m_textFile, "x"));
    }

    // Each row: arguments, and the message a second start forwards.
    void forwardedMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain start") << QStringList {} << QStringLiteral("capture-region");
        QTest::newRow("flags are not forwarded") << QStringList {"--annotate"} << QStringLiteral("capture-region");
        QTest::newRow("minimised asks for nothing") << QStringList {"--minimized", "--annotate"} << QStringLiteral("noop");
        QTest::newRow("relaunch asks for nothing") << QStringList {"--relaunch"} << QStringLiteral("noop");
        QTest::newRow("ensure running wins") << QStringList {"--settings", "3", "--ensure-running"} << QStringLiteral("noop");
        QTest::newRow("settings tab") << QStringList {"--settings", "3"} << QStringLiteral("settings:3");
        QTest::newRow("settings without tab") << QStringList {"--settings"} << QStringLiteral("settings:-1");
        QTest::newRow("settings then image") << QStringList {"--settings", "$IMG"} << QStringLiteral("settings:-1");
        QTest::newRow("workflows") << QStringList {"--workflows", "--hub", "pins"} << QStringLiteral("workflows");
        QTest::newRow("hub page") << QStringList {"--hub", "pins"} << QStringLiteral("hub:pins");
        QTest::newRow("hub before a flag") << QStringList {"--hub", "--minimized"} << QStringLiteral("hub:");
        QTest::newRow("ai chat") << QStringList {"--ai-chat"} << QStringLiteral("ai-chat");
        QTest::newRow("workflow trimmed") << QStringList {"--run-workflow", "  daily  "} << QStringLiteral("run-workflow:daily");
        QTest::newRow("bare image, upper-case suffix") << QStringList {"$IMG"} << QStringLiteral("edit:$IMG");
        QTest::newRow("folder is ignored") << QStringList {"$DIR"} << QStringLiteral("capture-region");
        QTest::newRow("other suffix is ignored") << QStringList {"$TXT"} << QStringLiteral("capture-region");
        QTest::newRow("missing file is ignored") << QStringList {"$DIR/none.png"} << QStringLiteral("capture-region");
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << QStringLiteral("capture-region");
        QTest::newRow("edit keeps any file") << QStringList {"--edit", "$TXT"} << QStringLiteral("edit:$TXT");
        QTest::newRow("later edit wins") << QStringList {"$IMG", "--edit", "$TXT"} << QStringLiteral("edit:$TXT");
        QTest::newRow("edit as last argument") << QStringList {"--edit"} << QStringLiteral("capture-region");
    }
    void forwardedMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        message.replace(QStringLiteral("$IMG"), m_image).replace(QStringLiteral("$TXT"), m_textFile);
        QCOMPARE(forwardMessage(parse(args)), message);
    }

    // A relative path is resolved here: the running instance has its own working folder.
    void relativePathsBecomeAbsolute()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const StartOptions bare = parse({QStringLiteral("shot.PNG")});
        const StartOptions edit = parse({QStringLiteral("--edit"), QStringLiteral("sub/../x.jpg")});
        QDir::setCurrent(previous);
        QCOMPARE(bare.imageToEdit, m_image);
        QCOMPARE(edit.imageToEdit, m_dir.filePath(QStringLiteral("x.jpg")));
        QCOMPARE(forwardMessage(edit), QStringLiteral("edit:") + m_dir.filePath(QStringLiteral("x.jpg")));
    }

    void runChoice_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("run");
        QTest::newRow("interactive") << QStringList {"--hub"} << int(RunKind::Interactive);
        QTest::newRow("quit beats everything") << QStringList {"--mcp", "--dump-aichat", "d", "--quit", "--screenshot", "full"}
                                               << int(RunKind::Quit);
        QTest::newRow("dump beats screenshot") << QStringList {"--dump-softs", "d", "--screenshot", "full"} << int(RunKind::RenderDump);
        QTest::newRow("screenshot beats mcp") << QStringList {"--mcp", "--screenshot", "full"} << int(RunKind::Screenshot);
        QTest::newRow("mcp") << QStringList {"--mcp-server"} << int(RunKind::HeadlessMcp);
        QTest::newRow("update manifest beats the others but quit")
            << QStringList {"--update-manifest", "--screenshot", "full", "--hub"} << int(RunKind::UpdateManifest);
        QTest::newRow("screenshot as last argument") << QStringList {"--screenshot"} << int(RunKind::Interactive);
        QTest::newRow("dump without folder") << QStringList {"--dump-aiset"} << int(RunKind::Interactive);
        QTest::newRow("help beats everything") << QStringList {"--quit", "--frobnicate", "--help"} << int(RunKind::Help);
        QTest::newRow("short help") << QStringList {"-h"} << int(RunKind::Help);
        QTest::newRow("version beats quit") << QStringList {"--quit", "--version"} << int(RunKind::Version);
        QTest::newRow("unknown option is refused") << QStringList {"--frobnicate", "--screenshot", "full"}
                                                   << int(RunKind::BadOption);
        QTest::newRow("mistyped option") << QStringList {"--minimised"} << int(RunKind::BadOption);
        QTest::newRow("single dash") << QStringList {"-x", "--quit"} << int(RunKind::BadOption);
    }
    void runChoice()
    {
        QFETCH(QStringList, args);
        QFETCH(int, run);
        QCOMPARE(int(chooseRun(parse(args))), run);
    }

    void optionValues()
    {
        StartOptions o = parse({"--screenshot", "full", "/tmp/out.png", "--silent"});
        QCOMPARE(o.screenshotMode, QStringLiteral("full"));
        QCOMPARE(o.screenshotOutput, QStringLiteral("/tmp/out.png"));
        QVERIFY(o.minimized);

        o = parse({"--settings", "3", "--settings"});
        QCOMPARE(o.settingsTab, -1); // a repeated option keeps its last value

        for (const char *flag : {"--ensure-running", "--relaunch", "--elevated-restart"})
            QVERIFY2(parse({QString::fromLatin1(flag)}).minimized, flag);
        QVERIFY(skipsElevatedRelaunch(parse({"--ensure-running"})));
        QVERIFY(!skipsElevatedRelaunch(parse({"--minimized"})));

        // The first dump in the fixed order runs, whatever the order on the line.
        o = parse({"--dump-aichat", "a", "--dump-histlist", "h", "--dump-mcppin", "m"});
        QCOMPARE(chosenRenderDump(o).option, QStringLiteral("--dump-mcppin"));
        QCOMPARE(chosenRenderDump(o).folder, QStringLiteral("m"));
    }

    // The usage names every option a user can give, the developers' ones under their
    // own heading, and not the two the program gives itself when it restarts; the
    // refusal names the first unknown one.
    void usageAndUnknownOption()
    {
        const QString usage = usageText();
        const qsizetype developers = usage.indexOf(QStringLiteral("\nFor developers:\n"));
        QVERIFY(developers > 0);
        const auto listed = [&](const char *option) {
            return usage.indexOf(QRegularExpression(QStringLiteral("(^|[ ,])%1([ ,]|$)")
                                                         .arg(QRegularExpression::escape(QString::fromLatin1(option))),
                                                     QRegularExpression::MultilineOption));
        };
        for (const char *option : {"--edit", "--minimized", "--silent", "--annotate", "--hub", "--settings", "--workflows",
                                   "--ai-chat", "--run-workflow", "--screenshot", "--mcp", "--mcp-server",
                                   "--ensure-running", "--quit", "--version", "--help", "-h"}) {
            QVERIFY2(listed(option) >= 0 && listed(option) < developers, option);
        }
        for (const char *option : {"--update-manifest", "--dump-hubpanels", "--dump-softs", "--dump-mcppin",
                                   "--dump-histlist", "--dump-aiset", "--dump-aichat"})
            QVERIFY2(listed(option) > developers, option);
        for (const char *option : {"--relaunch", "--elevated-restart"})
            QVERIFY2(listed(option) < 0, option);
        QCOMPARE(parse({"--hub", "--bogus", "-y"}).unknownOption, QStringLiteral("--bogus"));
        QVERIFY(parse({"--edit"}).unknownOption.isEmpty());
    }

    void runWorkflowWithoutValueWarns()
    {
        QStringList warnings;
        const StartOptions o = parse({"--run-workflow"}, &warnings);
        QVERIFY(o.workflowToRun.isEmpty());
        QCOMPARE(warnings, QStringList {QStringLiteral("--run-workflow needs the name or id of a workflow; ignored")});
        warnings.clear();
        parse({"--screenshot"}, &warnings);
        QVERIFY(warnings.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
