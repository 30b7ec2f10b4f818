/*
 * Runs argument lists through parseCommandLine() and checks what follows from the StartOptions it
 * returns: the run kind chooseRun() picks, the messages forwardMessages() hands to a running
 * instance, and the actions that scheduleStartActions() or handleInstanceCommand() carry out.
 * Actions are observed through callbacks that append to a list; some of these are globals in
 * app::, which a test sets for one row and a scope guard clears again. Rows write $IMG, $TXT and
 * $DIR for paths known only once the temporary folder exists. Qt Test runs the slots in
 * declaration order, and the last one leaves a requested quit behind, so new tests go before it.
 */
#include "app/appcallbacks.h"
#include "app/commandline.h"
#include "app/fileopencheck.h"
#include "app/instancecommands.h"
#include "app/startmodes.h"
#include "hub/hotkeytable.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vorpix;

// A slot whose name ends in _data fills the table for the slot of the same name without the
// suffix, which then runs once per row. The names and types given to QFETCH have to match those of
// addColumn, or the row fails at run time.
class TestCommandLine : public QObject {
    Q_OBJECT
private:
    // The folder is deleted with this object, so the paths below stay valid for every row of every
    // test.
    QTemporaryDir m_dir;
    QString m_image;      // an existing image with an upper-case suffix
    QString m_textFile;   // an existing file with another suffix

    // Placeholders are replaced anywhere within an argument, so {"$DIR/none.png"} becomes the
    // program name followed by a path inside the temporary folder. The list is taken by value,
    // which leaves the caller's row data as it was.
    StartOptions parse(QStringList args)
    {
        // Takes index 0, where QCoreApplication::arguments() has the program name, so that the
        // first argument of a row lands at index 1.
        args.prepend(QStringLiteral("vorpix"));
        for (QString &a : args) {
            a.replace(QStringLiteral("$IMG"), m_image);
            a.replace(QStringLiteral("$TXT"), m_textFile);
            a.replace(QStringLiteral("$DIR"), m_dir.path());
        }
        return parseCommandLine(args);
    }

private Q_SLOTS:
    // Called once before the first table is built. When a check in here fails, Qt Test runs none
    // of the tests, since all the paths depend on these files.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_image = m_dir.filePath(QStringLiteral("shot.PNG"));
        m_textFile = m_dir.filePath(QStringLiteral("notes.txt"));
        // It has to be an image that really decodes, and the text file one that does not:
        // commandsThatNameSomethingSayWhyNot() looks at both on disk and expects "open" for the
        // first and "not an image" for the second.
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        QVERIFY(pixels.save(m_image, "PNG"));
        QVERIFY(test::writeFile(m_textFile, "x"));
    }

    // Each row: arguments, and the messages a second start forwards.
    void forwardedMessages_data()
    {
        // The messages come in a fixed order, whatever the order of the arguments: annotate,
        // settings, hub or workflows, ai-chat, edit, run-workflow. The last row has them all,
        // given in another order.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("plain start") << QStringList {} << QStringList {"capture-region"};
        QTest::newRow("annotate") << QStringList {"--annotate"} << QStringList {"annotate"};
        // A start that asks for nothing still forwards one message, "noop", because an empty
        // request means a region capture, as in the first row. Once another option asks for
        // something, as in the next row, the "noop" is gone.
        QTest::newRow("minimised asks for nothing") << QStringList {"--minimized"} << QStringList {"noop"};
        QTest::newRow("minimised annotate") << QStringList {"--minimized", "--annotate"} << QStringList {"annotate"};
        QTest::newRow("relaunch asks for nothing") << QStringList {"--relaunch"} << QStringList {"noop"};
        // Here "--ensure-running" drops even an explicit request: the settings message is not sent
        // along with "noop", it is replaced by it.
        QTest::newRow("ensure running wins") << QStringList {"--settings", "3", "--ensure-running"} << QStringList {"noop"};
        QTest::newRow("settings tab") << QStringList {"--settings", "3"} << QStringList {"settings:3"};
        // -1 is the tab of a "--settings" without a number; it travels in the message as it is,
        // and the receiving side accepts it as "no particular tab".
        QTest::newRow("settings without tab") << QStringList {"--settings"} << QStringList {"settings:-1"};
        QTest::newRow("image then settings") << QStringList {"$IMG", "--settings"} << QStringList {"settings:-1", "edit:$IMG"};
        // The word after "--settings" is its tab unless it is an option itself, so "--hub" is
        // parsed on its own and both messages appear. "--hub" before "--minimized" works alike and
        // leaves the page empty.
        QTest::newRow("settings then an option") << QStringList {"--settings", "--hub"} << QStringList {"settings:-1", "hub:"};
        QTest::newRow("workflows") << QStringList {"--workflows"} << QStringList {"workflows"};
        // Hub and workflows share one place in the list: with both given, only the hub message is
        // sent. The count of first start actions further down relies on the same rule.
        QTest::newRow("hub beats workflows") << QStringList {"--workflows", "--hub", "pins"} << QStringList {"hub:pins"};
        QTest::newRow("hub page") << QStringList {"--hub", "pins"} << QStringList {"hub:pins"};
        QTest::newRow("hub before a flag") << QStringList {"--hub", "--minimized"} << QStringList {"hub:"};
        QTest::newRow("ai chat") << QStringList {"--ai-chat"} << QStringList {"ai-chat"};
        QTest::newRow("hub and chat") << QStringList {"--ai-chat", "--hub", "history"} << QStringList {"hub:history", "ai-chat"};
        QTest::newRow("workflow trimmed") << QStringList {"--run-workflow", "  daily  "} << QStringList {"run-workflow:daily"};
        QTest::newRow("bare image, upper-case suffix") << QStringList {"$IMG"} << QStringList {"edit:$IMG"};
        // A bare argument names a file to open, as "--edit" does: one that cannot be
        // opened goes to the instance, which says why, never a region capture.
        QTest::newRow("bare folder") << QStringList {"$DIR"} << QStringList {"edit:$DIR"};
        QTest::newRow("bare file of another suffix") << QStringList {"$TXT"} << QStringList {"edit:$TXT"};
        QTest::newRow("bare missing file") << QStringList {"$DIR/none.png"} << QStringList {"edit:$DIR/none.png"};
        QTest::newRow("bare missing name without suffix") << QStringList {"$DIR/none"} << QStringList {"edit:$DIR/none"};
        // "--edit" and a bare path set the same option, so the later of the two replaces the
        // earlier and a single edit message is left. The row "later edit wins" checks the opposite
        // order.
        QTest::newRow("later bare path wins") << QStringList {"--edit", "$TXT", "$DIR/none.png"}
                                              << QStringList {"edit:$DIR/none.png"};
        // Forwarding does not refuse an unknown option: by itself it reads as a plain start. The
        // refusal comes from chooseRun(), which answers BadOption for the same argument in
        // runChoice().
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << QStringList {"capture-region"};
        QTest::newRow("edit keeps any file") << QStringList {"--edit", "$TXT"} << QStringList {"edit:$TXT"};
        QTest::newRow("later edit wins") << QStringList {"$IMG", "--edit", "$TXT"} << QStringList {"edit:$TXT"};
        QTest::newRow("all at once") << QStringList {"--run-workflow", "w", "--ai-chat", "--annotate", "$IMG", "--settings", "2", "--hub"}
                                     << QStringList {"annotate", "settings:2", "hub:", "ai-chat", "edit:$IMG", "run-workflow:w"};
    }
    void forwardedMessages()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, messages);
        // The expected texts hold placeholders too; the loop works on references, so the fetched
        // list itself is filled in before the comparison.
        for (QString &m : messages)
            m.replace(QStringLiteral("$IMG"), m_image).replace(QStringLiteral("$TXT"), m_textFile).replace(QStringLiteral("$DIR"), m_dir.path());
        QCOMPARE(forwardMessages(parse(args)), messages);
    }

    // Handed to a running instance, each option the usage lists does what it does at a
    // first start: the actions a first instance runs for it (its start actions, apart
    // from the hub of a plain start) are the ones the forwarded messages run there, in
    // the same order.
    void forwardedOptionsActAsAtAFirstStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("annotate") << QStringList {"--annotate"};
        QTest::newRow("minimised annotate") << QStringList {"--silent", "--annotate"};
        QTest::newRow("edit") << QStringList {"--edit", "$TXT"};
        QTest::newRow("image") << QStringList {"$IMG"};
        QTest::newRow("hub page") << QStringList {"--hub", "pins"};
        QTest::newRow("settings tab") << QStringList {"--settings", "4"};
        QTest::newRow("workflows") << QStringList {"--workflows"};
        QTest::newRow("hub and workflows") << QStringList {"--workflows", "--hub", "pins"};
        QTest::newRow("ai chat") << QStringList {"--ai-chat"};
        QTest::newRow("run workflow") << QStringList {"--run-workflow", "daily"};
        QTest::newRow("missing bare file") << QStringList {"$DIR/none.png"};
        QTest::newRow("all at once") << QStringList {"--run-workflow", "w", "--ai-chat", "--annotate", "$IMG", "--settings", "2", "--hub"};
    }
    // Carries out the same options twice with the same recording callbacks, first as a first
    // start, then as forwarded messages, and compares the two logs. No row spells out the expected
    // actions, so an option added to one path but not to the other shows up as a difference.
    void forwardedOptionsActAsAtAFirstStart()
    {
        QFETCH(QStringList, args);
        // The callbacks hold a reference to this list. The scope guard is declared after it and so
        // is destroyed first, which clears the globals before the list they write to goes away.
        QStringList acted;
        app::g_openSettingsPage = [&acted](int tab) { acted << QStringLiteral("settings %1").arg(tab); };
        app::g_openHubAtPage = [&acted](const QString &page) { acted << QStringLiteral("hub %1").arg(page); };
        app::g_openEmptyAiChat = [&acted] { acted << QStringLiteral("chat"); };
        InstanceCommandTargets targets;
        targets.captureRegion = [&acted] { acted << QStringLiteral("capture"); };
        // An empty answer means done, any other text is the reason why not. This callback reports
        // success for any path, so the row with a missing file checks only that the same path
        // arrives both ways.
        targets.openFile = [&acted](const QString &path) {
            acted << QStringLiteral("open ") + path;
            return QString();
        };
        targets.runWorkflow = [&acted](const QString &ref) {
            acted << QStringLiteral("run ") + ref;
            return QString();
        };
        targets.startScreenAnnotation = [&acted] { acted << QStringLiteral("annotate"); };
        // A failing QTRY_COMPARE or QCOMPARE returns from the function at once; the guard clears
        // the globals on that way out as well.
        const auto restore = qScopeGuard([] {
            app::g_openSettingsPage = nullptr;
            app::g_openHubAtPage = nullptr;
            app::g_openEmptyAiChat = nullptr;
        });
        const StartOptions options = parse(args);

        startmodes::scheduleStartActions(options, true, targets);
        // How many log entries to wait for, one for each kind of request. "--workflows --hub pins"
        // counts as 1, since only one of the two acts; the row "all at once" comes to 6.
        const int firstStartActions = int(options.annotate) + int(options.settings) + int(options.hub || options.workflows)
                                      + int(options.aiChat) + int(!options.imageToEdit.isEmpty())
                                      + int(!options.workflowToRun.isEmpty());
        // The start actions are scheduled, not run within the call above, so the event loop has to
        // turn until the expected number has been logged or the wait times out.
        QTRY_COMPARE(acted.size(), firstStartActions);
        // Moves the first log out and leaves the list empty in one step. The callbacks keep
        // writing to the same object, so the second pass starts from nothing.
        const QStringList atFirstStart = std::exchange(acted, {});

        // Nothing is waited for after this loop, so each command must have acted by the time
        // handleInstanceCommand() returns.
        for (const QString &message : forwardMessages(options))
            handleInstanceCommand(message, targets);
        QCOMPARE(acted, atFirstStart);
    }

    // Every command handed to a running instance that names something answers why
    // it could not do it (a file that does not open, a settings tab or page that does
    // not exist, a workflow that is not there), and is done when it can; one that
    // names nothing answers nothing.
    void commandsThatNameSomethingSayWhyNot_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("why"); // the start of the answer; empty: done
        QTest::addColumn<QString>("done"); // what was done; empty: nothing
        QTest::newRow("image") << "edit:$IMG" << "" << "open $IMG";
        QTest::newRow("missing file") << "edit:$DIR/none.png" << "cannot open \"$DIR/none.png\": no such file" << "";
        QTest::newRow("folder") << "edit:$DIR" << "cannot open \"$DIR\": it is a folder" << "";
        QTest::newRow("not an image") << "edit:$TXT" << "cannot open \"$TXT\": not an image" << "";
        QTest::newRow("settings tab") << "settings:3" << "" << "settings 3";
        QTest::newRow("settings as they are") << "settings:-1" << "" << "settings -1";
        // Tabs 0 to 6 exist, as the argument tests further down accept 6 and refuse 7. Below zero
        // only -1 passes; -2 is refused here with the number in the answer.
        QTest::newRow("settings tab past the last") << "settings:7" << "there is no settings tab 7" << "";
        QTest::newRow("negative settings tab") << "settings:-2" << "there is no settings tab -2" << "";
        QTest::newRow("settings tab of letters") << "settings:abc" << "there is no settings tab \"abc\"" << "";
        QTest::newRow("hub page") << "hub:pins" << "" << "hub pins";
        // The page is matched without regard to case, but handed on as written: the log reads "hub
        // HISTORY", not "hub history".
        QTest::newRow("hub page in capitals") << "hub:HISTORY" << "" << "hub HISTORY";
        // The log entry ends in a blank because it is the prefix "hub " followed by an empty page.
        QTest::newRow("hub as it is") << "hub:" << "" << "hub ";
        QTest::newRow("no such hub page") << "hub:nowhere" << "the control center has no page \"nowhere\"" << "";
        QTest::newRow("workflow") << "run-workflow:daily" << "" << "run daily";
        // A reference made of digits is started by id and any other by name: "7" reaches
        // g_workflowPlayer.start, "daily" reaches startByName.
        QTest::newRow("workflow by id") << "run-workflow:7" << "" << "run id 7";
        QTest::newRow("no such workflow") << "run-workflow:nonexistent"
                                          << "workflow \"nonexistent\" did not start: there is no workflow" << "";
        QTest::newRow("workflow that names nothing") << "run-workflow:   " << "no workflow named" << "";
        QTest::newRow("a capture names nothing") << "capture-region" << "" << "capture";
        // An unknown command does nothing and answers nothing, so an empty answer alone does not
        // prove that something was done; the "done" column tells the two apart.
        QTest::newRow("unknown") << "frobnicate" << "" << "";
    }
    void commandsThatNameSomethingSayWhyNot()
    {
        QFETCH(QString, message);
        QFETCH(QString, why);
        QFETCH(QString, done);
        // Takes the text by value and returns the filled copy, so it serves the message, the
        // expected answer and the expected action alike.
        const auto fill = [this](QString text) {
            return text.replace(QStringLiteral("$IMG"), m_image).replace(QStringLiteral("$TXT"), m_textFile).replace(QStringLiteral("$DIR"), m_dir.path());
        };
        QStringList acted;
        app::g_openSettingsPage = [&acted](int tab) { acted << QStringLiteral("settings %1").arg(tab); };
        app::g_openHubAtPage = [&acted](const QString &page) { acted << QStringLiteral("hub ") + page; };
        app::g_workflowPlayer.start = [&acted](qint64 id) {
            acted << QStringLiteral("run id %1").arg(id);
            return true;
        };
        // Knows a single workflow, "daily". Returning false for other names is what leads to the
        // "did not start" answer.
        app::g_workflowPlayer.startByName = [&acted](const QString &name) {
            if (name != QLatin1String("daily"))
                return false;
            acted << QStringLiteral("run ") + name;
            return true;
        };
        const auto restore = qScopeGuard([] {
            app::g_openSettingsPage = nullptr;
            app::g_openHubAtPage = nullptr;
            app::g_workflowPlayer = {};
        });
        InstanceCommandTargets targets;
        targets.captureRegion = [&acted] { acted << QStringLiteral("capture"); };
        // Unlike the callback in the test before, this one examines the file on disk, so the rows
        // for a folder, a text file and a missing file get their real reasons. For Problem::None
        // the reason has to be empty, or the image row fails.
        targets.openFile = [&acted](const QString &path) {
            const fileopencheck::Problem problem = fileopencheck::check(path).problem;
            if (problem == fileopencheck::Problem::None)
                acted << QStringLiteral("open ") + path;
            return fileopencheck::terminalReason(problem, path);
        };
        // The program's own function is used here, so a row passes through its choice between id
        // and name before it reaches the recording g_workflowPlayer.
        targets.runWorkflow = &app::runWorkflowByRef;

        const QString answer = handleInstanceCommand(fill(message), targets);
        // The two cases are needed because startsWith() is true for an empty text: without the
        // first, a row that expects success would accept any refusal.
        QVERIFY2(why.isEmpty() ? answer.isEmpty() : answer.startsWith(fill(why)), qPrintable(answer));
        QCOMPARE(acted, done.isEmpty() ? QStringList() : QStringList{fill(done)});
    }

    // A relative path is resolved here: the running instance has its own working folder.
    void relativePathsBecomeAbsolute()
    {
        // The working folder belongs to the whole process. It is put back before the first
        // comparison, because a failing QCOMPARE returns at once and would leave the later tests
        // in the temporary folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const StartOptions bare = parse({QStringLiteral("shot.PNG")});
        // "sub" does not exist, so the ".." has to be resolved in the text of the path, without
        // the disk: "sub/../x.jpg" becomes x.jpg in the temporary folder.
        const StartOptions edit = parse({QStringLiteral("--edit"), QStringLiteral("sub/../x.jpg")});
        const StartOptions missing = parse({QStringLiteral("gone.png")});
        QDir::setCurrent(previous);
        QCOMPARE(bare.imageToEdit, m_image);
        QCOMPARE(missing.imageToEdit, m_dir.filePath(QStringLiteral("gone.png")));
        QCOMPARE(edit.imageToEdit, m_dir.filePath(QStringLiteral("x.jpg")));
        QCOMPARE(forwardMessages(edit), QStringList {QStringLiteral("edit:") + m_dir.filePath(QStringLiteral("x.jpg"))});
    }

    // The rows fix which kind wins when several are asked for. Help comes before an unknown
    // option, an unknown option before quit, quit before the dumps, screenshot and MCP server, a
    // dump before a screenshot, and a screenshot before the MCP server. The kinds are stored as
    // int, a type Qt Test can hold and print without registration.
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
        // An option that lacks its value does not fall back to an interactive start; it is refused
        // just like an unknown one.
        QTest::newRow("screenshot as last argument") << QStringList {"--screenshot"} << int(RunKind::BadOption);
        QTest::newRow("dump without folder") << QStringList {"--dump-aiset"} << int(RunKind::BadOption);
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
        // "full" is the mode and the next word the output file; "--silent" is then still read as
        // an option of its own and sets the same flag as "--minimized".
        StartOptions o = parse({"--screenshot", "full", "/tmp/out.png", "--silent"});
        QCOMPARE(o.screenshotMode, QStringLiteral("full"));
        QCOMPARE(o.screenshotOutput, QStringLiteral("/tmp/out.png"));
        QVERIFY(o.minimized);

        // The second "--settings" has no tab, and its -1 replaces the 3 instead of leaving the
        // earlier value in place.
        o = parse({"--settings", "3", "--settings"});
        QCOMPARE(o.settingsTab, -1); // a repeated option keeps its last value

        for (const char *flag : {"--ensure-running", "--relaunch", "--elevated-restart"})
            QVERIFY2(parse({QString::fromLatin1(flag)}).minimized, flag);
        // "--ensure-running" sets minimized as well, yet plain "--minimized" must not skip the
        // elevated relaunch, so the decision cannot rest on that flag alone.
        QVERIFY(skipsElevatedRelaunch(parse({"--ensure-running"})));
        QVERIFY(!skipsElevatedRelaunch(parse({"--minimized"})));

        // The first dump in the fixed order runs, whatever the order on the line.
        o = parse({"--dump-aichat", "a", "--dump-histlist", "h", "--dump-mcppin", "m"});
        // The option comes back together with its own folder: "m" belongs to "--dump-mcppin",
        // though it stands last on the line.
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
        // Without the heading indexOf() gives -1, and the check below for developer options would
        // then accept one listed anywhere in the text.
        QVERIFY(developers > 0);
        // Gives the position of an option as a whole word, or -1. It must stand between blanks,
        // commas or line ends, so "--mcp" is not found inside "--mcp-server"; MultilineOption lets
        // ^ and $ match at every line, not just at the ends of the text.
        const auto listed = [&](const char *option) {
            return usage.indexOf(QRegularExpression(QStringLiteral("(^|[ ,])%1([ ,]|$)")
                                                         .arg(QRegularExpression::escape(QString::fromLatin1(option))),
                                                     QRegularExpression::MultilineOption));
        };
        for (const char *option : {"--edit", "--minimized", "--silent", "--annotate", "--hub", "--settings", "--workflows",
                                   "--ai-chat", "--run-workflow", "--screenshot", "--mcp", "--mcp-server",
                                   "--ensure-running", "--quit", "--version", "--help", "-h"}) {
            // Both bounds matter: an option that is not listed gives -1, which would pass the
            // second comparison by itself.
            QVERIFY2(listed(option) >= 0 && listed(option) < developers, option);
        }
        for (const char *option : {"--update-manifest", "--dump-hubpanels", "--dump-softs", "--dump-mcppin",
                                   "--dump-histlist", "--dump-aiset", "--dump-aichat"})
            QVERIFY2(listed(option) > developers, option);
        for (const char *option : {"--relaunch", "--elevated-restart"})
            QVERIFY2(listed(option) < 0, option);
        QCOMPARE(parse({"--hub", "--bogus", "-y"}).unknownOption, QStringLiteral("--bogus"));
        // A known option without its value is not an unknown one; its refusal is reported through
        // badArgument instead.
        QVERIFY(parse({"--edit"}).unknownOption.isEmpty());
    }

    // An argument that names nothing is refused, with the reason on one line, before
    // anything reaches a running instance or starts: an option without its value, an
    // empty value or argument (never taken for no argument, which would start a region
    // capture), a settings tab or hub page that does not exist.
    void argumentsThatNameNothingAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why"); // empty: accepted
        QTest::newRow("empty bare argument") << QStringList {""} << "an empty argument names no file to open";
        QTest::newRow("edit without a file") << QStringList {"--edit"} << "--edit needs the file to open";
        QTest::newRow("edit of an empty name") << QStringList {"--edit", ""} << "--edit needs the file to open, not an empty argument";
        QTest::newRow("workflow without a name") << QStringList {"--run-workflow"} << "--run-workflow needs the name or id of a workflow";
        QTest::newRow("workflow of an empty name") << QStringList {"--run-workflow", ""}
                                                   << "--run-workflow needs the name or id of a workflow, not an empty argument";
        QTest::newRow("workflow of blanks") << QStringList {"--run-workflow", "   "}
                                            << "--run-workflow needs the name or id of a workflow, not blanks";
        QTest::newRow("screenshot without a mode") << QStringList {"--screenshot"} << "--screenshot needs its mode";
        QTest::newRow("screenshot of an empty mode") << QStringList {"--screenshot", ""} << "--screenshot needs its mode";
        QTest::newRow("screenshot to an empty path") << QStringList {"--screenshot", "full", ""}
                                                     << "--screenshot full needs a file to write";
        QTest::newRow("dump without a folder") << QStringList {"--dump-aiset"} << "--dump-aiset needs a folder";
        QTest::newRow("dump to an empty folder") << QStringList {"--dump-softs", ""} << "--dump-softs needs a folder";
        QTest::newRow("settings tab past the last") << QStringList {"--settings", "7"} << "there is no settings tab 7";
        // A leading dash does not always make the next word an option: "-3" is read as the tab and
        // refused as such, and "-1" is accepted below.
        QTest::newRow("negative settings tab") << QStringList {"--settings", "-3"} << "there is no settings tab -3";
        // A word after "--settings" names its tab, never a file to open.
        QTest::newRow("settings tab of letters") << QStringList {"--settings", "abc"} << "there is no settings tab \"abc\"";
        // The expected text stops at the opening quote, so the row leaves open how the path after
        // it is shown.
        QTest::newRow("settings tab of a file") << QStringList {"--settings", "$IMG"} << "there is no settings tab \"";
        QTest::newRow("empty hub page") << QStringList {"--hub", ""} << "--hub needs the page to open";
        QTest::newRow("no such hub page") << QStringList {"--hub", "nowhere"} << "the control center has no page \"nowhere\"";
        // Both options are wrong here, "--hub" by its page and "--edit" by its absent file; the
        // reason kept is that of the earlier one.
        QTest::newRow("the first one is named") << QStringList {"--hub", "nowhere", "--edit"}
                                                << "the control center has no page \"nowhere\"";
        QTest::newRow("settings as they are") << QStringList {"--settings", "-1"} << "";
        QTest::newRow("last settings tab") << QStringList {"--settings", "6"} << "";
        QTest::newRow("hub page in capitals") << QStringList {"--hub", "PINS"} << "";
        QTest::newRow("hub alone") << QStringList {"--hub"} << "";
        QTest::newRow("workflow") << QStringList {"--run-workflow", " daily "} << "";
    }
    void argumentsThatNameNothingAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        const StartOptions options = parse(args);
        QVERIFY2(why.isEmpty() ? options.badArgument.isEmpty() : options.badArgument.startsWith(why),
                 qPrintable(options.badArgument));
        // Checked in both directions: a reason must lead to BadOption, and an accepted line must
        // not end there.
        QCOMPARE(chooseRun(options) == RunKind::BadOption, !why.isEmpty());
    }

    // (Last: the quit it asks for leaves its forced exit behind.)
    // A first start whose file or workflow cannot be done ends as a start that handed
    // it over does: the reason on its terminal and exit code 1, not a program left
    // running for a command it could not act on.
    void aFirstStartThatCannotActEnds_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("missing file") << QStringList {"--edit", "$DIR/none.png"};
        QTest::newRow("missing workflow") << QStringList {"--run-workflow", "nonexistent"};
    }
    void aFirstStartThatCannotActEnds()
    {
        QFETCH(QStringList, args);
        InstanceCommandTargets targets;
        // Both callbacks fail by returning a reason, without looking at the disk or at any
        // workflow; that non-empty text is what has to end the program.
        targets.openFile = [](const QString &path) { return QStringLiteral("cannot open \"%1\": no such file").arg(path); };
        targets.runWorkflow = [](const QString &ref) { return QStringLiteral("workflow \"%1\" did not start").arg(ref); };
        startmodes::scheduleStartActions(parse(args), true, targets);
        // Should it not end, the loop ends here, with another code.
        QTimer notEnded;
        // The timer is local, so it is destroyed on return and cannot fire into the event loop of
        // the next row.
        notEnded.setSingleShot(true);
        connect(&notEnded, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        notEnded.start(test::scaledMs(10000));
        // 0 means the loop was left by the quit under test, 99 that the timer had to end it. The
        // failure code is kept apart from the loop's result and read through requestedExitCode().
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(requestedExitCode(), 1);
    }
};

// Creates the application object that the timers and exec() above depend on, then runs the slots.
// The .moc file is included after it because a class with Q_OBJECT that is defined in a .cpp file
// needs its generated code in the same file.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
