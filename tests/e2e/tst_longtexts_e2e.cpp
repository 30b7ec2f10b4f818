// Texts and files of megabytes that reach the real program from an AI service, from
// other programs' files and from its own folders: recognised text of eight million
// characters, a history row holding 150 million characters of it, a crash folder of
// 100,000 files, and instruction files of 400 MB. The window keeps answering the window
// manager's ping (measured from outside every 50 ms), the memory the program takes is
// read from /proc, and what passed a bound is named.

#include "a11yclient.h"
#include "aie2e.h"
#include "e2edesktop.h"
#include "e2eprogram.h"
#include "mcpe2e.h"
#include "pingwatch.h"
#include "procstatus.h"
#include "traymenu.h"

#include "../ai/chatscript.h"

#include <QImage>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace vorpix;
using test::Program;
using test::xdotool;

namespace {

// How long the window may keep a ping waiting: these doors held it from 14 s to
// minutes; a window opening on a machine busy with other builds keeps one up to
// about 3 s on its own.
const qint64 kAnswerMs = test::scaledMs(5000);

QString pid(const Program &vorpix)
{
    return QString::number(vorpix.process.processId());
}

// The program's resident memory now, its peak (VmHWM) started afresh from it.
long residentNow(const Program &vorpix)
{
    return test::restartPeakKiB(pid(vorpix));
}

// `text` as one streamed answer of an OpenAI-compatible service, or a whole one.
LoopbackAiServer::Answer answerWith(const LoopbackAiServer::Request &r, const QString &text)
{
    if (r.body.contains("\"stream\":true"))
        return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, text, {}, 100, 10), 1024 * 1024);
    const QJsonObject message{{"role", "assistant"}, {"content", text}};
    return LoopbackAiServer::status(
        200, QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0}, {"message", message}}}}})
                 .toJson(QJsonDocument::Compact));
}

// The first shown window whose title matches `pattern` (a regular expression); 0 when
// none shows.
quint64 windowNamed(const QString &pattern)
{
    QByteArray out;
    if (!QTest::qWaitFor(
            [&] {
                return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, &out)
                    && !out.trimmed().isEmpty();
            },
            test::scaledMs(15000)))
        return 0;
    return out.split('\n').value(0).trimmed().toULongLong();
}

// A genuine crash dump's start, as the handler writes one.
QByteArray dumpBytes()
{
    return QByteArray("VXDUMP01") + QByteArray(16, '\0');
}

} // namespace

class TestLongTextsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "AI 识别文字" in the editor, answered with eight million characters (lines of
    // every length, one of a million characters): the result shows a page at a time,
    // and the editor's window answers the window manager throughout.
    void recognisedTextOfMillionsOfCharacters()
    {
        QString text;
        text.reserve(8300000);
        text += QString(1000000, u'w') + u'\n';
        for (int line = 0; text.size() < 8283750; ++line)
            text += QStringLiteral("第 %1 行 recognised words ").arg(line) + QString(line % 700, u'x') + u'\n';
        LoopbackAiServer server;
        server.responder = [&](const LoopbackAiServer::Request &r) { return answerWith(r, text); };

        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(server)));
        const QString picture = vorpix.home.filePath(QStringLiteral("words.png"));
        QImage image(480, 320, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(picture));
        QVERIFY(test::switchOffUpdateChecks(vorpix.env));
        vorpix.process.start(vorpix.program, {QStringLiteral("--edit"), picture});
        QVERIFY(vorpix.process.waitForStarted());
        QVERIFY2(test::waitOutServing(vorpix, "Editor opened · ", test::scaledMs(20000)), vorpix.out.constData());
        const quint64 editor = windowNamed(QStringLiteral("words\\.png"));
        QVERIFY(editor);
        test::PingWatch watch(editor);
        QVERIFY(QTest::qWaitFor([&] { return watch.answered() > 0; }, test::scaledMs(10000)));

        QVERIFY(test::chooseContextMenuRow(test::a11y(), editor, QStringLiteral("AI 识别文字")));
        QVERIFY2(test::waitOutServing(vorpix, "OCR · done · chars = 828", test::scaledMs(60000)), vorpix.out.right(700).constData());

        // The result: its first page of the text, and how many there are.
        const test::A11yNode pages = test::a11y().waitFor(
            vorpix.process.processId(), test::A11yQuery{QStringLiteral("第 1 / "), QString(), true}, test::scaledMs(30000));
        QVERIFY2(!pages.isNull(), qPrintable(test::a11y().names(vorpix.process.processId()).join(u'|').left(3000)));
        QVERIFY2(pages.name.endsWith(QStringLiteral(" 页")) && pages.name.section(u' ', 3, 3).toInt() > 100,
                 qPrintable(pages.name));
        QVERIFY(!test::a11y().find(vorpix.process.processId(), QStringLiteral("下一页")).isEmpty());
        QVERIFY2(watch.longestWaitMs() < kAnswerMs,
                 qPrintable(QStringLiteral("the window kept a ping waiting %1 ms").arg(watch.longestWaitMs())));
    }

    // A history row whose recognised text has 150 million characters: the history
    // tools list it and answer its text by its start, saying so, without reading it
    // whole.
    void aHistoryRowOf150MillionCharacters()
    {
        Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        const QString data = test::mcpDataDir(vorpix);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crafted"));
            db.setDatabaseName(data + QStringLiteral("/history.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral(
                         "INSERT INTO shots(filename, path, width, height, size_bytes, format, sha256, ocr_text, created_at) "
                         "VALUES ('long.png', '/nowhere/long.png', 10, 10, 100, 'png', 'aa', "
                         "'head ' || replace(hex(zeroblob(75000000)), '0', 'x'), datetime('now', 'localtime'))")),
                     qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO shot_search(rowid, filename, ocr_text) "
                                           "VALUES (last_insert_rowid(), 'long.png', 'head')")),
                     qPrintable(q.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("crafted"));
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const long before = residentNow(vorpix);
        const QString listing = test::textOf(mcp.call(QStringLiteral("list_recent_shots")));
        QVERIFY2(listing.contains(QStringLiteral("long.png")), qPrintable(listing.left(2000)));
        const QString hits = test::textOf(mcp.call(QStringLiteral("search_shots"), {{"keyword", "long"}}));
        QVERIFY2(hits.contains(QStringLiteral("ocr: ")) && hits.contains(QStringLiteral("head xxxx")) && hits.size() < 4000, qPrintable(hits.left(2000)));
        const QString id = listing.section(QStringLiteral("id="), 1, 1).section(u' ', 0, 0);
        const QString text = test::textOf(mcp.call(QStringLiteral("get_shot_ocr_text"), {{"id", id.toLongLong()}}));
        QVERIFY2(text.startsWith(QStringLiteral("head xxx")), qPrintable(text.left(200)));
        QVERIFY2(text.size() < 300 * 1024, qPrintable(QString::number(text.size())));
        QVERIFY2(text.endsWith(QStringLiteral("is longer: this answer holds its first 262144 characters.]")),
                 qPrintable(text.right(300)));
        const long grown = test::procStatusKiB(pid(vorpix), "VmHWM:") - before;
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }

    // A crash folder someone filled with 100,000 files named as dumps, beside two real
    // dumps since the last start: the program is ready as fast as ever, counts the two
    // crashes (not the files), and leaves the files that are not its own.
    void aCrashFolderOf100000Files()
    {
        Program vorpix;
        const QString crashes = vorpix.dataDir() + QStringLiteral("/crashes");
        QVERIFY(QDir().mkpath(crashes));
        {
            QFile stamp(crashes + QStringLiteral("/.last-start"));
            QVERIFY(stamp.open(QIODevice::WriteOnly));
            QVERIFY(stamp.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        for (int i = 0; i < 100000; ++i) {
            QFile junk(crashes + QStringLiteral("/crash-%1-1.dmp").arg(i));
            QVERIFY(junk.open(QIODevice::WriteOnly));
        }
        QVERIFY(test::writeFile(crashes + QStringLiteral("/crash-2000000000000-7.dmp"), dumpBytes()));
        QVERIFY(test::writeFile(crashes + QStringLiteral("/crash-2000000000001-7.dmp"), dumpBytes()));
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 ready = clock.elapsed();
        QVERIFY2(vorpix.waitFor("Crash report · crashes since the last start", test::scaledMs(60000)), vorpix.out.constData());
        QVERIFY2(vorpix.out.contains("Crash report · crashes since the last start = 2 ·"), vorpix.out.constData());
        QVERIFY2(vorpix.out.contains("the crash folder holds 100000 files named as dumps that are none"), vorpix.out.constData());
        QVERIFY2(ready < test::scaledMs(10000), qPrintable(QStringLiteral("ready after %1 ms").arg(ready)));
        QCOMPARE(QDir(crashes).entryList({QStringLiteral("crash-*.dmp")}, QDir::Files).size(), 100002);
    }

    // A picture of 1 MB that unpacks to a gigabyte (an ".svgz"), opened beside a plain
    // one: the plain one opens with the other in its strip, the large one is refused
    // with a notice naming the bound, and the program does not grow by what it unpacks.
    void aPictureThatUnpacksToAGigabyte()
    {
        Program vorpix;
        const QString folder = vorpix.home.filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkpath(folder));
        const QString bomb = folder + QStringLiteral("/bomb.svgz");
        QProcess gzip;
        gzip.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("{ printf '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><desc>'; "
                                   "head -c 1073741824 /dev/zero | tr '\\0' a; printf '</desc></svg>'; } | gzip -1 > '%1'")
                        .arg(bomb)});
        QVERIFY(gzip.waitForFinished(test::scaledMs(120000)) && gzip.exitCode() == 0);
        QVERIFY(QFileInfo(bomb).size() < 8 * 1024 * 1024);
        const QString plain = folder + QStringLiteral("/plain.png");
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(plain));
        QVERIFY(test::switchOffUpdateChecks(vorpix.env));
        vorpix.process.start(vorpix.program, {QStringLiteral("--edit"), plain});
        QVERIFY(vorpix.process.waitForStarted());
        QVERIFY2(vorpix.waitFor("Editor opened · ", test::scaledMs(20000)), vorpix.out.constData());
        const long before = residentNow(vorpix);
        vorpix.run({QStringLiteral("--edit"), bomb}); // says on its terminal why it does not open
        const test::A11yNode notice = test::a11y().waitFor(
            vorpix.process.processId(), test::A11yQuery{QStringLiteral("SVG 文件解压后超过 32 MB，没有打开"), QString(), true});
        QVERIFY2(!notice.isNull(), qPrintable(test::a11y().names(vorpix.process.processId()).join(u'|').left(3000)));
        QVERIFY2(notice.name.contains(QStringLiteral("bomb.svgz")), qPrintable(notice.name));
        const long grown = test::procStatusKiB(pid(vorpix), "VmHWM:") - before;
        QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }

    // Claude Code's and Codex's instruction files of 400 MB: the check of their rules
    // reads neither (the program does not grow), names them as unread, and they stay as
    // they were.
    void instructionFilesOf400Megabytes()
    {
        Program vorpix;
        const QStringList files = {vorpix.home.filePath(QStringLiteral(".claude/CLAUDE.md")),
                                   vorpix.home.filePath(QStringLiteral(".codex/AGENTS.md"))};
        for (const QString &file : files) {
            QVERIFY(test::writeFile(file, "<!-- VORPIX:GUIDANCE:BEGIN v1 -->\nold\n<!-- VORPIX:GUIDANCE:END -->\n"));
            QVERIFY(QFile::resize(file, 400LL * 1024 * 1024));
        }
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const long before = residentNow(vorpix);
        QVERIFY2(vorpix.waitFor("AI usage rules · outdated check · outdated = 0", test::scaledMs(30000)), vorpix.out.constData());
        const long grown = test::procStatusKiB(pid(vorpix), "VmHWM:") - before;
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
        for (const QString &file : files)
            QCOMPARE(QFileInfo(file).size(), 400LL * 1024 * 1024);
    }
};

QTEST_MAIN(TestLongTextsE2E)
#include "tst_longtexts_e2e.moc"
