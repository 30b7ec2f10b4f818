// Codex's TOML file: this program's table is added, replaced and dropped line by line,
// and whatever else the file holds comes back unchanged: other tables, comments,
// multi-line strings that look like headers, CRLF line ends. A server written as
// dotted keys or an inline table is found and replaced; forms that cannot take a
// table beside them are refused.

#include "mcp/setup/codextoml.h"
#include "mcp/setup/mcpsetup.h"
#include "testsupport.h"

#include <QTest>

using namespace vorpix;
using namespace vorpix::mcpsetup;

namespace {

// What an install is expected to write, with "\n" line ends. The path must be the one
// initTestCase() sets, and the lines those of toml::ourSectionLines() outside development mode; a
// change to that table has to be made here too.
const QString kOurs = QStringLiteral("[mcp_servers.vorpix]\ncommand = \"/opt/vx/vorpix-mcp\"\nargs = []\n");

} // namespace

// Nearly all tests are tables of text in and text out, run through parse(), rewrite() and
// readCommand(). VORPIX_DEV is held by a member for the whole run because it decides the name and
// lines of the written table, as developmentTable() shows; a value from the developer's shell
// would break the expected texts.
class TestCodexToml : public QObject {
    Q_OBJECT

    test::ScopedEnv m_dev{"VORPIX_DEV", QByteArray()};

private slots:
    // rewrite() takes no path for the program, so the command it writes comes from this setting.
    // It has to be made before the first install and is cleared at the end.
    void initTestCase() { setSidecarExePathForTesting(QStringLiteral("/opt/vx/vorpix-mcp")); }
    void cleanupTestCase() { setSidecarExePathForTesting(QString()); }

    void cutsIntoTables()
    {
        const QString text = QStringLiteral("model = \"o3\"\n\n[mcp_servers.other]\ncommand = \"x\"\n");
        const toml::Doc doc = toml::parse(text);
        QCOMPARE(doc.eol, QStringLiteral("\n"));
        // The blank line before a header belongs to what stands above it, here the preamble. The
        // empty string at the end of the section's lines stands for the final line end, so that
        // joining the lines gives it back.
        QCOMPARE(doc.preamble, (QStringList{QStringLiteral("model = \"o3\""), QString()}));
        QCOMPARE(doc.sections.size(), 1);
        QCOMPARE(doc.sections[0].path, (QStringList{QStringLiteral("mcp_servers"), QStringLiteral("other")}));
        QCOMPARE(doc.sections[0].lines,
                 (QStringList{QStringLiteral("[mcp_servers.other]"), QStringLiteral("command = \"x\""), QString()}));

        // A nested array keeps its rows in its statement: no table starts inside it.
        const toml::Doc nested = toml::parse(QStringLiteral("[a]\nm = [\n  [1, 2],\n  [3],\n]\nk = 1\n"));
        QCOMPARE(nested.sections.size(), 1);
        QCOMPARE(nested.sections[0].statements.size(), 2);
        QCOMPARE(nested.sections[0].statements[0].lastLine, 4);
    }

    void headerPaths_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<bool>("ours");
        const QStringList vorpix{QStringLiteral("mcp_servers"), QStringLiteral("vorpix")};
        QTest::newRow("bare") << QStringLiteral("[mcp_servers.vorpix]") << vorpix << true;
        QTest::newRow("double quoted") << QStringLiteral("[mcp_servers.\"vorpix\"]") << vorpix << true;
        QTest::newRow("spaces and apostrophes") << QStringLiteral("[ mcp_servers . 'vorpix' ]") << vorpix << true;
        // Sub-tables count as ours, since an install or removal has to take them along with the
        // table.
        QTest::newRow("sub-table") << QStringLiteral("[mcp_servers.vorpix.env]")
                                   << (vorpix + QStringList{QStringLiteral("env")}) << true;
        // A dot inside quotes is part of the key, so this path has two parts, the second being
        // "vorpix.x", another server's name.
        QTest::newRow("quoted dot") << QStringLiteral("[mcp_servers.\"vorpix.x\"]")
                                    << QStringList{QStringLiteral("mcp_servers"), QStringLiteral("vorpix.x")} << false;
        // Same path as our table but not ours: an array of tables cannot be replaced by a single
        // table, and rewrite() refuses it.
        QTest::newRow("array of tables") << QStringLiteral("[[mcp_servers.vorpix]]") << vorpix << false;
        // Without its bracket the line still starts a section, but with no path, so it can never
        // be taken for ours. "[]" differs from it: its path holds one empty key.
        QTest::newRow("no closing bracket") << QStringLiteral("[mcp_servers.vorpix") << QStringList() << false;
        QTest::newRow("empty") << QStringLiteral("[]") << QStringList{QString()} << false;
        QTest::newRow("other case") << QStringLiteral("[mcp_servers.Vorpix]")
                                    << QStringList{QStringLiteral("mcp_servers"), QStringLiteral("Vorpix")} << false;
    }
    void headerPaths()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, path);
        QFETCH(bool, ours);
        const toml::Doc doc = toml::parse(header + QStringLiteral("\nx = 1\n"));
        QCOMPARE(doc.sections.size(), 1);
        QCOMPARE(doc.sections[0].path, path);
        QCOMPARE(toml::sectionIsOurs(doc.sections[0], QStringLiteral("vorpix")), ours);
    }

    // The promise the rewriting rests on: cutting a text into lines and sections loses nothing, so
    // what is not touched can be written back as it was.
    void joinGivesTheTextBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("no final line end") << QStringLiteral("a = 1\n[b]\nc = 2");
        QTest::newRow("crlf") << QStringLiteral("a = 1\r\n[b]\r\nc = \"\"\"\r\n[x]\r\n\"\"\"\r\n");
        // A document has a single eol for joining. Whichever of the two is chosen, the other must
        // survive inside the lines themselves, or this text would come back with its ends evened
        // out.
        QTest::newRow("mixed ends") << QStringLiteral("a = 1\r\nb = 2\n[c]\r\n");
    }
    void joinGivesTheTextBack()
    {
        QFETCH(QString, text);
        const toml::Doc doc = toml::parse(text);
        QStringList all = doc.preamble;
        for (const toml::Section &s : doc.sections)
            all += s.lines;
        QCOMPARE(all.join(doc.eol), text);
    }

    // The last column tells whether an older entry of ours was found, in whatever form it was
    // written.
    void install_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("empty file") << QString() << kOurs << false;
        QTest::newRow("other server") << QStringLiteral("model = \"o3\"\n\n[mcp_servers.other]\ncommand = \"x\"\n")
                                      << QStringLiteral("model = \"o3\"\n\n[mcp_servers.other]\ncommand = \"x\"\n\n") + kOurs
                                      << false;
        // Trailing blank lines are cut down to the one that separates our table from what is above
        // it.
        QTest::newRow("three trailing blank lines") << QStringLiteral("a = 1\n\n\n\n")
                                                    << QStringLiteral("a = 1\n\n") + kOurs << false;
        // The new table goes to the end of the file, not to the place of the old one. The comment
        // "# tools" stands after our sub-table's lines but belongs to the header below it, so it
        // must outlive the sub-table.
        QTest::newRow("replaces the table and its sub-tables")
            << QStringLiteral("[mcp_servers.vorpix]\ncommand = \"/old/vorpix-mcp\"\n\n[mcp_servers.vorpix.env]\nX = \"1\"\n\n"
                              "# tools\n[tools]\nweb = true\n")
            << QStringLiteral("# tools\n[tools]\nweb = true\n\n") + kOurs << true;
        QTest::newRow("crlf stays crlf")
            << QStringLiteral("a = 1\r\n\r\n[mcp_servers.other]\r\ncommand = \"x\"\r\n")
            << QStringLiteral("a = 1\r\n\r\n[mcp_servers.other]\r\ncommand = \"x\"\r\n\r\n")
                   + QString(kOurs).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
            << false;
        // Lines inside multi-line strings are text, however much they look like our table.
        const QString basic = QStringLiteral("[profiles.a]\nprompt = \"\"\"\n[mcp_servers.vorpix]\ncommand = \"no\"\n\"\"\"\n");
        QTest::newRow("multi-line basic string") << basic << basic + u'\n' + kOurs << false;
        const QString literal = QStringLiteral("note = '''\n[mcp_servers.vorpix]\n'''\nk = 1\n");
        QTest::newRow("multi-line literal string") << literal << literal + u'\n' + kOurs << false;
        // The value reads: an escaped quote, two plain quotes, a space, one more quote, then the
        // closing delimiter. Neither the first three quotes in a row nor the first three of the
        // last four are the end by themselves; the header on the next line is a real one.
        const QString closing = QStringLiteral("p = \"\"\"a \\\"\"\" \"\"\"\"\n[mcp_servers.other]\nk = 1\n");
        QTest::newRow("quotes before the closing delimiter") << closing << closing + u'\n' + kOurs << false;
        // Only the statements for our server go, and the array goes with all of its lines. The
        // [mcp_servers] header stays, as it still holds the other server.
        QTest::newRow("dotted keys under [mcp_servers]")
            << QStringLiteral("[mcp_servers]\nother.command = \"x\"\nvorpix.command = \"/old\"\nvorpix.args = [\n  \"-v\",\n]\n")
            << QStringLiteral("[mcp_servers]\nother.command = \"x\"\n\n") + kOurs << true;
        QTest::newRow("inline table under [mcp_servers]")
            << QStringLiteral("[mcp_servers]\nvorpix = { command = \"/old\", args = [] }\nother = { command = \"x\" }\n")
            << QStringLiteral("[mcp_servers]\nother = { command = \"x\" }\n\n") + kOurs << true;
        // Keys above the first header can name our server by its full path; they are taken out of
        // the preamble in the same way.
        QTest::newRow("dotted keys at the top")
            << QStringLiteral("mcp_servers.vorpix.command = \"/old\"\nmodel = \"o3\"\n")
            << QStringLiteral("model = \"o3\"\n\n") + kOurs << true;
        QTest::newRow("a header without its bracket is foreign")
            << QStringLiteral("[mcp_servers.vorpix\nk = 1\n") << QStringLiteral("[mcp_servers.vorpix\nk = 1\n\n") + kOurs
            << false;
    }
    void install()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, replaced);
        QString result;
        // Starts as the opposite of the expected value, so a call that never sets the flag fails.
        bool changed = !replaced;
        QString error;
        // The third argument chooses the work: true installs our table, false, as in remove(),
        // only takes it out.
        QVERIFY2(toml::rewrite(before, QStringLiteral("vorpix"), true, &result, &changed, &error), qPrintable(error));
        QCOMPARE(result, after);
        QCOMPARE(changed, replaced);
        // Installing again changes nothing.
        QString again;
        QVERIFY(toml::rewrite(result, QStringLiteral("vorpix"), true, &again, &changed, &error));
        QCOMPARE(again, after);
        // True although the text is the same as before: the flag says that an entry of ours was
        // found and replaced, not that the file differs.
        QVERIFY(changed);
    }

    // In TOML an inline table is complete and cannot be extended by a later header, and a name
    // used for an array of tables cannot also be a plain table. Adding ours beside these would
    // make the file invalid.
    void refusesFormsWithoutRoomForATable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("inline mcp_servers") << QStringLiteral("model = \"o3\"\nmcp_servers = { other = { command = \"x\" } }\n") << 2;
        QTest::newRow("array of servers") << QStringLiteral("a = 1\n[[mcp_servers]]\nname = \"x\"\n") << 2;
        QTest::newRow("array of our tables") << QStringLiteral("[x]\n[[mcp_servers.vorpix]]\ncommand = \"y\"\n") << 2;
    }
    void refusesFormsWithoutRoomForATable()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        // A marker, to show that a refusal leaves the caller's result alone. The flag may be null,
        // as it is passed here.
        QString result = QStringLiteral("untouched");
        QString error;
        QVERIFY(!toml::rewrite(text, QStringLiteral("vorpix"), true, &result, nullptr, &error));
        QCOMPARE(result, QStringLiteral("untouched"));
        QVERIFY2(error.contains(QStringLiteral("第 %1 行").arg(line)), qPrintable(error));
    }

    void remove_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("removed");
        QTest::newRow("only ours") << kOurs << QString() << true;
        // One blank line is left between the neighbours: the one above our table stays, the one
        // below goes with it.
        QTest::newRow("between two tables")
            << QStringLiteral("[a]\nx = 1\n\n") + kOurs + QStringLiteral("\n[b]\ny = 2\n")
            << QStringLiteral("[a]\nx = 1\n\n[b]\ny = 2\n") << true;
        QTest::newRow("nothing of ours") << QStringLiteral("[a]\nx = 1\n") << QStringLiteral("[a]\nx = 1\n") << false;
        // Installing refuses this form, but removing succeeds with nothing done, since no table
        // has to be added.
        QTest::newRow("an inline mcp_servers is left alone")
            << QStringLiteral("mcp_servers = { other = {} }\n") << QStringLiteral("mcp_servers = { other = {} }\n") << false;
    }
    void remove()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, removed);
        QString result;
        bool changed = !removed;
        QVERIFY(toml::rewrite(before, QStringLiteral("vorpix"), false, &result, &changed, nullptr));
        QCOMPARE(changed, removed);
        // When nothing was removed, only the return value and the flag are checked, not the text
        // in result.
        if (removed)
            QCOMPARE(result, after);
    }

    // Two answers are kept apart: whether our server is there, and its command. An array as the
    // command, or no command at all, gives found with an empty string.
    void readsTheCommand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("command");
        QTest::newRow("basic string with escapes")
            << QStringLiteral("[mcp_servers.vorpix]\ncommand = \"C:\\\\Apps\\\\vorpix-mcp.exe\"\n") << true
            << QStringLiteral("C:\\Apps\\vorpix-mcp.exe");
        // In single quotes a backslash is a plain character, while the row above has each pair of
        // them read as one.
        QTest::newRow("literal string") << QStringLiteral("[mcp_servers.vorpix]\ncommand = 'C:\\x\\y'\n") << true
                                        << QStringLiteral("C:\\x\\y");
        QTest::newRow("array") << QStringLiteral("[mcp_servers.vorpix]\ncommand = [\"x\"]\n") << true << QString();
        QTest::newRow("no command line") << QStringLiteral("[mcp_servers.vorpix]\nargs = []\n") << true << QString();
        QTest::newRow("quoted key and comment")
            << QStringLiteral("[mcp_servers.vorpix]\n# command = \"no\"\n\"command\" = \"/a/b\" # here\n") << true
            << QStringLiteral("/a/b");
        QTest::newRow("a multi-line string does not hide the real key")
            << QStringLiteral("[mcp_servers.vorpix]\nnote = \"\"\"\ncommand = \"no\"\n\"\"\"\ncommand = \"/good\"\n") << true
            << QStringLiteral("/good");
        // A sub-table alone is not a server, though sectionIsOurs() counts it as ours when
        // rewriting.
        QTest::newRow("only a sub-table") << QStringLiteral("[mcp_servers.vorpix.env]\nX = \"1\"\n") << false << QString();
        QTest::newRow("dotted key") << QStringLiteral("[mcp_servers]\nvorpix.command = \"/d\"\n") << true << QStringLiteral("/d");
        // The comma inside "a,b" and the array around it must not be taken for the end of the
        // entry, or the command behind them would be missed.
        QTest::newRow("inline table")
            << QStringLiteral("[mcp_servers]\nvorpix = { args = [\"a,b\"], command = \"/i\" }\n") << true << QStringLiteral("/i");
        QTest::newRow("other server only") << QStringLiteral("[mcp_servers.other]\ncommand = \"/o\"\n") << false << QString();
    }
    void readsTheCommand()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, command);
        bool seen = !found;
        QCOMPARE(toml::readCommand(text, QStringLiteral("vorpix"), &seen), command);
        QCOMPARE(seen, found);
    }

    void developmentTable()
    {
        // Covers the member's value of VORPIX_DEV for this test only.
        test::ScopedEnv dev("VORPIX_DEV", "1");
        // The development build has a table name of its own, so its entry can stand beside the
        // installed one. The variable is written as an inline table, which keeps the entry to a
        // single section without a sub-table.
        QCOMPARE(toml::ourSectionLines(),
                 (QStringList{QStringLiteral("[mcp_servers.vorpix-dev]"), QStringLiteral("command = \"/opt/vx/vorpix-mcp\""),
                              QStringLiteral("args = []"), QStringLiteral("env = { VORPIX_DEV = \"1\" }")}));
    }
};

// Only text is handled here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestCodexToml)
#include "tst_codextoml.moc"
