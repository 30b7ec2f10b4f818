// The usage-rules block in instruction files: how a file's block is found, judged and
// merged, which files can carry it, and the write that backs the file up first (a
// backup that cannot be written stops the write) and refuses paths it no longer offers.

#include "mcp/setup/mcpguidance.h"
#include "mcp/setup/mcpsetup.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTranslator>

using namespace vorpix;
using namespace vorpix::mcpguidance;

namespace {

// The result has no line end of its own, so expectations for a freshly written file add one. The
// version is filled in before the body, so a percent sign with a digit inside a body is not
// mistaken for a placeholder.
QString block(const QString &body, int version = kBlockVersion)
{
    return QStringLiteral("<!-- VORPIX:GUIDANCE:BEGIN v%1 -->\n%2\n<!-- VORPIX:GUIDANCE:END -->").arg(version).arg(body);
}

// Every text of the program, marked: stands for another interface language.
class MarkingTranslator : public QTranslator {
public:
    // Nothing is loaded into this translator, so the base class would report it empty. The
    // override makes Qt treat it as one that has texts to give.
    bool isEmpty() const override { return false; }
    // Context, disambiguation and count are ignored, so whatever goes through translation comes
    // back changed. The source is read as UTF-8 because the interface texts are Chinese literals.
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QStringLiteral("EN ") + QString::fromUtf8(source);
    }
};

} // namespace

// The test functions share one temporary home. Discovery looks at the top level of it, so the
// write tests keep to subfolders such as apply, blocked and notours, which discovery does not take
// for targets.
class TestMcpGuidance : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Held as members so that a VORPIX_DEV or CODEX_HOME from the developer's shell does not steer
    // discovery. Tests that need the development variant set it in a narrower scope on top of
    // this.
    test::ScopedEnv m_devEnv{"VORPIX_DEV", QByteArray()};
    test::ScopedEnv m_codexEnv{"CODEX_HOME", QByteArray()};

    QString home(const QString &rel) const { return m_home.filePath(rel); }

private slots:
    void merge_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("merged");
        const QString b = block(QStringLiteral("RULES"));
        // With nothing to keep, the file is the block and one line end, with no blank line in
        // front.
        QTest::newRow("empty") << QString() << b + u'\n';
        QTest::newRow("blank lines only") << QStringLiteral("\n\n  \n") << b + u'\n';
        // The line ends at the end of the old text are reduced to one blank line before the block:
        // three after "mine" become two.
        QTest::newRow("one line, three line ends") << QStringLiteral("mine\n\n\n") << QStringLiteral("mine\n\n") + b + u'\n';
        // A complete block is replaced where it stands. The v5 marker becomes the current version,
        // and the text on both sides keeps its exact line ends.
        QTest::newRow("old block in the middle")
            << QStringLiteral("top\n") + block(QStringLiteral("old"), 5) + QStringLiteral("\n\nafter\n")
            << QStringLiteral("top\n") + b + QStringLiteral("\n\nafter\n");
        // A begin marker with no end is plain text, so the block is appended. The result then
        // holds two begin markers and one end. Merging again must pair that end with the second
        // begin, since pairing it with the first would swallow "rest".
        QTest::newRow("begin marker without an end")
            << QStringLiteral("x\n<!-- VORPIX:GUIDANCE:BEGIN v5 -->\nrest\n")
            << QStringLiteral("x\n<!-- VORPIX:GUIDANCE:BEGIN v5 -->\nrest\n\n") + b + u'\n';
        // The search for an end starts after the begin marker, so a stray end before it is left
        // alone. The old block closed the file without a line end, and none is added.
        QTest::newRow("end marker before the begin marker")
            << QStringLiteral("<!-- VORPIX:GUIDANCE:END -->\n") + block(QStringLiteral("old"), 3)
            << QStringLiteral("<!-- VORPIX:GUIDANCE:END -->\n") + b;
    }
    void merge()
    {
        QFETCH(QString, existing);
        QFETCH(QString, merged);
        // The body stands trimmed inside the block; merging twice is merging once.
        QCOMPARE(mcpguidance::merge(existing, QStringLiteral("\n\n  RULES \n\n")), merged);
        // The second pass gets the body already trimmed and the merged text as input, so it also
        // shows that the appended block is found again rather than added twice.
        QCOMPARE(mcpguidance::merge(merged, QStringLiteral("RULES")), merged);
    }

    void state_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("state");
        // The exists flag decides first: a complete block in the content does not matter when the
        // file is said not to be there.
        QTest::newRow("missing, even with content") << block(QStringLiteral("x")) << false << int(Missing);
        QTest::newRow("no block") << QStringLiteral("# my rules\n") << true << int(NoBlock);
        // Half a block counts as none, which agrees with merge(): it appends to such a file
        // instead of replacing.
        QTest::newRow("begin only") << QStringLiteral("<!-- VORPIX:GUIDANCE:BEGIN v6 -->\n") << true << int(NoBlock);
        QTest::newRow("v5") << block(QStringLiteral("x"), 5) << true << int(Outdated);
        // The block as version 6 told it described another platform: it is offered the update.
        QTest::newRow("v6") << block(QStringLiteral("x"), 6) << true << int(Outdated);
        QTest::newRow("v7") << block(QStringLiteral("x"), 7) << true << int(Current);
        // Versions compare as numbers, and a higher one than the program's own is left alone.
        // Compared as text, 12 would sort before 7 and be offered an update.
        QTest::newRow("v12") << block(QStringLiteral("x"), 12) << true << int(Current);
        // The markers still form a block when the version cannot be read. It counts as outdated,
        // so an update replaces it instead of adding a second block.
        QTest::newRow("v without digits")
            << QStringLiteral("<!-- VORPIX:GUIDANCE:BEGIN v -->\nx\n<!-- VORPIX:GUIDANCE:END -->") << true << int(Outdated);
        // This number does not fit a signed 64-bit integer. A version too large to parse counts as
        // outdated, not as a very new one.
        QTest::newRow("twenty digits")
            << QStringLiteral("<!-- VORPIX:GUIDANCE:BEGIN v12345678901234567890 -->\n<!-- VORPIX:GUIDANCE:END -->") << true
            << int(Outdated);
        // The state comes from the version in the marker alone. A body the user rewrote is not
        // reported as outdated while its version is current.
        QTest::newRow("hand-edited current block") << block(QStringLiteral("my own words")) << true << int(Current);
    }
    void state()
    {
        QFETCH(QString, content);
        QFETCH(bool, exists);
        QFETCH(int, state);
        QCOMPARE(detectState(content, exists), state);
    }

    void signature()
    {
        // Taken with no translator installed and VORPIX_DEV neutral. It is the reference the later
        // signatures are compared with.
        const QString zh = currentSignature();
        QVERIFY2(QRegularExpression(QStringLiteral("^v7-[0-9a-f]{8}$")).match(zh).hasMatch(), qPrintable(zh));
        // The signature is the version and the first 8 hex digits of a SHA-256 over the texts,
        // with a zero byte after each one. The zero bytes keep the pair "a", "b" apart from a
        // single "ab". QByteArrayLiteral takes its length from the array, so the embedded zeros
        // stay in the expected input.
        QCOMPARE(signatureOf(6, {QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("v6-") + QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral("a\0b\0"),
                                                                                      QCryptographicHash::Sha256)
                                                                 .toHex()
                                                                 .left(8)));
        QVERIFY(suggestedBody(Kind::ClaudeCode).contains(QStringLiteral("`mcp__vorpix__`")));
        QVERIFY(suggestedBody(Kind::Codex).contains(QStringLiteral("`vorpix_click`")));
        QVERIFY(suggestedBody(Kind::Cursor).contains(QStringLiteral(".cursor/rules/")));
        // A kind outside the ones asked for above still gets a body with a closing sentence, not
        // an empty text.
        QVERIFY(suggestedBody(Kind(7)).contains(QStringLiteral("的 MCP 服务。\n")));
        {
            // The development variant names another server in its rules, so its signature differs
            // too. The inner scope restores the variable before the language check below, which
            // would otherwise see two changes at once.
            test::ScopedEnv dev("VORPIX_DEV", "1");
            QVERIFY(suggestedBody(Kind::ClaudeCode).contains(QStringLiteral("`mcp__vorpix-dev__`")));
            QVERIFY(currentSignature() != zh);
        }
        MarkingTranslator other;
        QCoreApplication::installTranslator(&other);
        const QString en = currentSignature();
        // Removed before the checks, so a failing one cannot leave it installed for the rest of
        // this function. The last comparison shows that the signature is computed from the texts
        // of the moment and not kept from an earlier call.
        QCoreApplication::removeTranslator(&other);
        QVERIFY(en != zh);
        QCOMPARE(currentSignature(), zh);
    }

    void targets()
    {
        // Folders alone, without an instruction file, are enough to be offered. The names cover
        // the near misses too: a suffix that is no number, a plural, a development instance and an
        // instance of the other program.
        for (const char *dir : {".claude-instance-3", ".claude-instance-10", ".claude-instance-2", ".claude-instance-x",
                                ".claude-instances-4", ".claude-dev-instance-5", ".codex-instance-1"})
            QVERIFY(QDir().mkpath(home(QString::fromLatin1(dir))));
        // The name fits an instance, but it is a file and not a folder, so number 7 must not turn
        // up in the list.
        QVERIFY(test::writeFile(home(".claude-instance-7"), "a file"));
        QVERIFY(test::writeFile(home(".claude/CLAUDE.md"), block(QStringLiteral("x"), 4).toUtf8()));
        QVERIFY(test::writeFile(home(".codex-instance-1/AGENTS.md"), block(QStringLiteral("x")).toUtf8()));

        QList<Target> claude = discoverTargets(Kind::ClaudeCode, m_home.path());
        QStringList paths;
        for (const Target &t : claude)
            paths << t.path;
        // The global file comes first, then the instances by number. Sorting by name would put 10
        // before 2.
        QCOMPARE(paths, (QStringList{home(".claude/CLAUDE.md"), home(".claude-instance-2/CLAUDE.md"),
                                     home(".claude-instance-3/CLAUDE.md"), home(".claude-instance-10/CLAUDE.md")}));
        QCOMPARE(claude[0].label, QStringLiteral("本地生产环境（全局）"));
        QCOMPARE(claude[0].state, int(Outdated));
        QCOMPARE(claude[2].label, QStringLiteral("实例 3"));
        QCOMPARE(claude[2].state, int(Missing));
        // Index 1 is the instance made above. An entry stands before it although no .codex folder
        // was created here.
        QCOMPARE(discoverTargets(Kind::Codex, m_home.path()).at(1).state, int(Current));
        // This kind has no file to write to, so the list is empty and a path that is valid for
        // another kind is refused.
        QVERIFY(discoverTargets(Kind::Cursor, m_home.path()).isEmpty());
        QVERIFY(!isAllowedPath(Kind::Cursor, home(".claude/CLAUDE.md"), m_home.path()));
        QVERIFY(isAllowedPath(Kind::ClaudeCode, home(".claude-instance-2/CLAUDE.md"), m_home.path()));
        // The path has to match an offered one as text. The doubled slash names the same file on
        // disk but is not normalised, so it is refused.
        QVERIFY(!isAllowedPath(Kind::ClaudeCode, home(".claude-instance-2//CLAUDE.md"), m_home.path()));

        // Of all the files set up here, one holds an old block. The instance with a current block
        // and the folders with no file are not reported, since there is nothing in them to renew.
        const QList<OutdatedTarget> outdated = scanOutdated(m_home.path());
        QCOMPARE(outdated.size(), 1);
        QCOMPARE(outdated[0].target.path, home(".claude/CLAUDE.md"));
        // The prompt needs something outdated and a signature other than the dismissed one. An
        // empty dismissed signature means that nothing was dismissed yet, so the third case
        // prompts.
        QVERIFY(!shouldPrompt({}, QStringLiteral("v6-a"), QStringLiteral("v6-b")));
        QVERIFY(!shouldPrompt(outdated, QStringLiteral("v6-a"), QStringLiteral("v6-a")));
        QVERIFY(shouldPrompt(outdated, QStringLiteral("v6-a"), QString()));

        // In development mode the list is a different one: the .claude-dev folder, offered
        // although it does not exist yet, and the development instances. None of the production
        // paths above remain in it.
        test::ScopedEnv dev("VORPIX_DEV", "1");
        claude = discoverTargets(Kind::ClaudeCode, m_home.path());
        QCOMPARE(claude.size(), 2);
        QCOMPARE(claude[0].path, home(".claude-dev/CLAUDE.md"));
        QCOMPARE(claude[0].label, QStringLiteral("开发环境（默认）"));
        QCOMPARE(claude[1].label, QStringLiteral("开发实例 5"));
    }

    void applyBacksUpFirst()
    {
        const QString path = home(QStringLiteral("apply/new/CLAUDE.md"));
        QString error;
        // Filled beforehand to show that apply() clears the backup path when it makes no backup,
        // so a caller can reuse one variable across calls.
        QString backup = QStringLiteral("stale");
        QVERIFY2(apply(path, QStringLiteral("R1"), &error, &backup), qPrintable(error));
        QCOMPARE(test::readFile(path), (block(QStringLiteral("R1")) + u'\n').toUtf8());
        QVERIFY(backup.isEmpty());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".vorpix.bak")));

        // Windows line ends show the difference between the two files: the backup holds the old
        // bytes unchanged, while the rewritten file has plain line feeds throughout.
        QVERIFY(test::writeFile(path, "# mine\r\nkeep me\r\n"));
        QVERIFY(apply(path, QStringLiteral("R2"), &error, &backup));
        QCOMPARE(backup, path + QStringLiteral(".vorpix.bak"));
        QCOMPARE(test::readFile(backup), QByteArray("# mine\r\nkeep me\r\n"));
        const QByteArray second = test::readFile(path);
        QCOMPARE(second, ("# mine\nkeep me\n\n" + block(QStringLiteral("R2")) + u'\n').toUtf8());
        QVERIFY(apply(path, QStringLiteral("R3"), &error, &backup));
        // There is one backup name for a file, and a later write replaces what it held. After the
        // R3 write it holds the R2 text, and the original with its Windows line ends is gone.
        QCOMPARE(test::readFile(backup), second);

        // An empty file has nothing worth keeping, so no backup is reported even though the file
        // exists.
        QVERIFY(test::writeFile(path, QByteArray()));
        QVERIFY(apply(path, QStringLiteral("R4"), &error, &backup));
        QVERIFY(backup.isEmpty());
    }

    void aBackupThatFailsStopsTheWrite()
    {
        // A folder where the backup goes cannot be replaced by a file, also for root.
        const QString path = home(QStringLiteral("blocked/CLAUDE.md"));
        QVERIFY(test::writeFile(path, "old text\n"));
        // The folder has something inside, so a rename cannot take its place either.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".vorpix.bak/inside")));
        QString error;
        QVERIFY(!apply(path, QStringLiteral("R"), &error));
        // The prefix tells which step failed, and the unchanged file below shows that the backup
        // comes before the write.
        QVERIFY2(error.startsWith(QStringLiteral("备份失败： ")), qPrintable(error));
        QCOMPARE(test::readFile(path), QByteArray("old text\n"));

        QVERIFY(test::writeFile(home(QStringLiteral("plain")), "x"));
        // A parent of this path is a regular file, so the folder cannot be created. As above, this
        // fails for root as well, where missing permissions would not stop it.
        QVERIFY(!apply(home(QStringLiteral("plain/sub/CLAUDE.md")), QStringLiteral("R"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("创建目录失败： ")), qPrintable(error));
    }

    // An instruction file its owner made read-only, or another user's, stays as it is.
    void filesNotOursStayAsTheyAre()
    {
        const QString path = home(QStringLiteral("notours/CLAUDE.md"));
        QVERIFY(test::writeFile(path, "# mine\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QString error;
        // Root can write to a read-only file, so the refusal has to come from looking at the
        // permissions and not from a write that fails. It also has to come before the backup,
        // which must not appear.
        QVERIFY(!apply(path, QStringLiteral("R"), &error));
        QVERIFY2(error.contains(QStringLiteral("是只读的")), qPrintable(error));
        QCOMPARE(test::readFile(path), QByteArray("# mine\n"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".vorpix.bak")));
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root (CI runs as root)");
        // Writable again for its owner, so the refusal that follows can come from the ownership
        // check and not from the read-only one.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QVERIFY(!apply(path, QStringLiteral("R"), &error));
        QVERIFY2(error.contains(QStringLiteral("属于另一个用户")), qPrintable(error));
        QCOMPARE(test::readFile(path), QByteArray("# mine\n"));
    }

    // An instruction file past the bound (400 MB, sparse) or one that is no plain file
    // (a pipe, which would hold a read forever): not read, offered as unread, and never
    // written or backed up.
    void filesPastTheBoundAreNotRead_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("400 MB") << false;
        QTest::newRow("a pipe") << true;
    }
    void filesPastTheBoundAreNotRead()
    {
        QFETCH(bool, pipe);
        // A home of its own keeps the pipe and the huge file away from the other tests' discovery.
        QTemporaryDir other;
        const QString path = other.filePath(QStringLiteral(".claude/CLAUDE.md"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // The file starts with an old block, so code that read even its first lines would call
            // it outdated. Growing it leaves that block in place and adds zeros that need hardly
            // any disk space.
            QVERIFY(test::writeFile(path, block(QStringLiteral("old"), 2).toUtf8()));
            QVERIFY(QFile::resize(path, 400LL * 1024 * 1024));
        }
        const QList<Target> targets = discoverTargets(Kind::ClaudeCode, other.path());
        QVERIFY(!targets.isEmpty());
        QCOMPARE(targets.first().state, int(Unread));
        QVERIFY(targets.first().content.isEmpty());
        // An unread file is not an outdated one, so it is neither offered for renewal nor part of
        // an update of all files.
        QVERIFY(scanOutdated(other.path()).isEmpty());
        QString error;
        QVERIFY(!apply(path, QStringLiteral("R"), &error));
        // The two cases are told apart in the message: not a readable plain file for the pipe,
        // over 1 MB for the large one.
        QVERIFY2(error.contains(pipe ? QStringLiteral("不是一个可读的普通文件") : QStringLiteral("超过 1 MB")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".vorpix.bak")));
        if (!pipe)
            QCOMPARE(QFileInfo(path).size(), 400LL * 1024 * 1024);
    }

    void updateAllRefusesPathsNoLongerOffered()
    {
        QTemporaryDir other;
        const QString kept = other.filePath(QStringLiteral(".codex/AGENTS.md"));
        const QString gone = other.filePath(QStringLiteral(".claude-instance-4/CLAUDE.md"));
        QVERIFY(test::writeFile(kept, ("intro\n" + block(QStringLiteral("old"), 2) + "\nend\n").toUtf8()));
        QVERIFY(test::writeFile(gone, block(QStringLiteral("old"), 2).toUtf8()));
        // Scanned while both files exist. The list goes stale on purpose when the instance folder
        // is removed below.
        const QList<OutdatedTarget> outdated = scanOutdated(other.path());
        QCOMPARE(outdated.size(), 2);
        QCOMPARE(outdated[0].kind, Kind::ClaudeCode);
        QVERIFY(QDir(other.filePath(QStringLiteral(".claude-instance-4"))).removeRecursively());

        QList<UpdateFailure> failures;
        // The paths are checked again at the time of writing. The missing instance comes first in
        // the list, and its failure does not keep the second file from being written, so the count
        // is 1.
        QCOMPARE(updateAll(outdated, &failures, other.path()), 1);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].target.target.path, gone);
        QCOMPARE(failures[0].error, QStringLiteral("该路径已不在可写入的目标列表里"));
        // apply() creates missing folders, so without the check against the offered targets the
        // removed instance would come back to life.
        QVERIFY(!QFileInfo::exists(gone));
        // The new body is chosen by the kind stored with the target, and the user's lines around
        // the block stay.
        QCOMPARE(test::readFile(kept), ("intro\n" + block(suggestedBody(Kind::Codex)) + "\nend\n").toUtf8());
        // The failure list may be null. A fresh scan finds nothing more to do, so the count is 0.
        QCOMPARE(updateAll(scanOutdated(other.path()), nullptr, other.path()), 0);
    }
};

// Creates a QCoreApplication without a GUI, which installTranslator() needs. The moc include after
// it is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMcpGuidance)
#include "tst_mcpguidance.moc"
