// Generated attacks on the running program through every door where others' text and
// data come in: answers of an AI service (a chat turn in the chat window, recognised text
// shown in a text view, a model list), files of other programs (pictures and videos the
// user opens, AI clients' instruction and configuration files), the program's own
// stores crafted by another program (history rows and their fields, conversations, the
// crash folder), loops of connections on its local sockets (the MCP bridge and the
// instance socket) while a real client asks, windows of another X client with
// properties of every size and claim, and tool calls with arguments of every kind.
//
// Each door is one row of a table (kDoors): its name, how many cases the suite's run
// makes, the time within which a case ends, and the function that makes case N from its
// seed (tests/common/generatedcases.h) and puts it to the program. For every case of
// every door the same holds, measured from outside the program:
//  - the program's window answers the window manager's ping (_NET_WM_PING, every 50 ms,
//    from a connection of this test) within kAnswerMs all along;
//  - its peak resident memory (/proc) grows by less than kGrowthKiB;
//  - the case ends within its door's time, with a reason (what the program said, showed,
//    stored or answered), and the program still runs.
// A failing case is named by its door, seed and number; scripts/attacks.sh makes many.

#include "aie2e.h"
#include "e2edesktop.h"
#include "generatedcases.h"
#include "mcpe2e.h"
#include "pingwatch.h"
#include "procstatus.h"
#include "rawlocalsocket.h"
#include "traymenu.h"
#include "xclient.h"

#include "../ai/hostilecases.h"
#include "../ai/hostileservice.h"

#include "app/singleinstance.h"
#include "mcp/bridgeclient.h"

#include <QJsonArray>
#include <QSqlError>

#include <atomic>
#include <limits>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorpix;
using test::CaseRng;
using test::xdotool;

namespace {

// The bounds every case of every door is held to. A window opening on a machine busy
// with other builds keeps a ping up to about 3 s on its own.
const qint64 kAnswerMs = test::scaledMs(5000);
constexpr long kGrowthKiB = 512 * 1024;

// The running program and what the doors reach it with.
struct Bench {
    test::Program vorpix;
    test::HostileAiService service;
    std::unique_ptr<test::PingWatch> watch;
    std::unique_ptr<test::McpDriver> mcp;
    quint64 hub = 0;
    long restKiB = 0;      // resident at rest after the first start
    QByteArray pristine;   // the history as it stood before the first crafted one
    int number = 0;        // the case being run, for names of files

    qint64 pid() const { return vorpix.process.processId(); }
    QString pidText() const { return QString::number(pid()); }
    QString dataDir() const { return test::mcpDataDir(vorpix); }
    QString history() const { return dataDir() + QStringLiteral("/history.db"); }
    QString caseFile() const { return vorpix.home.filePath(QStringLiteral("case.json")); }
    bool running() const { return vorpix.process.state() == QProcess::Running; }

    // Starts the program on the hostile service with its control center open and
    // pinged. False with the output in the log when it did not come up.
    bool start()
    {
        const QByteArray config = test::loopbackAiConfig(service.endpoint()) + "mcpYieldToUser=false\n";
        vorpix.out.clear();
        hub = 0;
        watch.reset();
        mcp.reset();
        if (!test::startForMcp(vorpix, config)) {
            qWarning().noquote() << vorpix.out.right(3000);
            return false;
        }
        hub = test::showHubPage(vorpix, QStringLiteral("start"));
        if (!hub)
            return false;
        watch = std::make_unique<test::PingWatch>(hub);
        return QTest::qWaitFor([&] { return watch->answered() > 0; }, test::scaledMs(10000));
    }
    bool stop()
    {
        watch.reset();
        mcp.reset();
        if (!running())
            return true;
        vorpix.run({QStringLiteral("--quit")});
        return vorpix.process.waitForFinished(test::scaledMs(20000));
    }
    // The program stopped, `prepare` run on its home, and started again.
    bool restart(const std::function<bool()> &prepare)
    {
        return stop() && prepare() && start();
    }
    test::McpDriver &client()
    {
        if (!mcp) {
            mcp = std::make_unique<test::McpDriver>(vorpix.home.path(), vorpix.env);
            (void)mcp->tools();
        }
        return *mcp;
    }
    // The program's output from now on read into vorpix.out; true once `marker` shows
    // there more often than `before` times.
    bool outputShows(const QByteArray &marker, qsizetype before, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                vorpix.process.waitForReadyRead(20);
                vorpix.out += vorpix.process.readAll();
                return vorpix.out.count(marker) > before;
            },
            ms);
    }
};

// How a case ended: whether it did, and the reason the program gave.
struct Outcome {
    bool ended = false;
    QString reason;
    bool restarted = false; // the case started the program anew (memory against rest)
};

// One door: its name, the suite's count of cases, the time within which a case ends,
// what makes and runs case N, and whether each case meets a program of its own (a door
// reached through windows that a case before may have left open).
struct Door {
    const char *name;
    int suiteCases;
    int endWithinMs;
    std::function<Outcome(Bench &, CaseRng &, QString *summary)> run;
    bool fresh = false;
};

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Another start of the program with `args`: its exit code and what it printed; -1 when
// it did not end within `ms`.
int runCaptured(Bench &b, const QStringList &args, QString *said, int ms)
{
    QProcess other;
    other.setProcessEnvironment(b.vorpix.env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(b.vorpix.program, args);
    const bool done = other.waitForFinished(ms);
    *said = QString::fromUtf8(other.readAll()).trimmed();
    if (!done) {
        other.kill();
        other.waitForFinished(5000);
        return -1;
    }
    return other.exitCode();
}

// Closes the windows of the program that came since `before` (Escape, as a user would).
void closeNewWindows(Bench &b, const QStringList &before)
{
    for (const QString &id : test::visibleWindows(b.pid())) {
        if (before.contains(id) || id.toULongLong() == b.hub)
            continue;
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        xdotool({QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("Escape")});
    }
    (void)QTest::qWaitFor([&] { return test::visibleWindows(b.pid()).size() <= before.size(); }, test::scaledMs(5000));
}

// ---- AI answers: a chat turn in the chat window

// The chat, shown on the control center's AI page (a visible control center takes the
// chat in): the control center's window once the chat's controls show there; 0 when
// they do not.
quint64 showChat(Bench &b)
{
    if (b.vorpix.run({QStringLiteral("--ai-chat")}) != 0)
        return 0;
    return test::waitForControl(b.hub, QStringLiteral("ai-new-conversation"), false, true, test::scaledMs(15000)).isNull()
               ? 0
               : b.hub;
}

int assistantRows(const QString &db)
{
    int n = 0;
    test::readHistory(db, QStringLiteral("SELECT COUNT(*) FROM messages WHERE role = 'assistant'"),
                      [&](const QSqlQuery &q) { n = q.value(0).toInt(); });
    return n;
}

Outcome chatTurn(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    const quint64 chat = showChat(b);
    if (!chat) {
        o.reason = QStringLiteral("(the chat did not show)");
        return o;
    }
    test::StreamGrammar g;
    g.chars = {"x", "lines", "cjk", "marks", "bidi", "controls", "surrogates"};
    g.largest = 16 * 1024 * 1024;
    QJsonObject c = test::streamCase(rng, g);
    c.insert("seconds", 20);
    *summary = compact(c);
    const int before = assistantRows(b.history());
    // Each case in a conversation of its own, as the window keeps the turns it shows.
    if (!test::pressControl(chat, QStringLiteral("ai-new-conversation"))
        || !test::writeFile(b.caseFile(), QJsonDocument(c).toJson(QJsonDocument::Compact))
        || !test::sendMessage(chat, QStringLiteral("case %1").arg(rng.caseNumber())))
        return o;
    if (!QTest::qWaitFor([&] { return assistantRows(b.history()) > before; }, test::scaledMs(120000)))
        return o;
    o.ended = true;
    test::readHistory(b.history(), QStringLiteral("SELECT turn_json, substr(text, 1, 200) FROM messages WHERE role = 'assistant' "
                                                 "ORDER BY id DESC LIMIT 1"),
                      [&](const QSqlQuery &q) {
                          const QJsonObject turn = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
                          const QString end = turn.value(QStringLiteral("end")).toString();
                          const QString error = turn.value(QStringLiteral("error")).toString();
                          // A failure says why; an answer that came is its own reason.
                          if (!end.isEmpty() && (end != QLatin1String("error") || !error.trimmed().isEmpty()))
                              o.reason = end + QStringLiteral(": ") + error.left(300) + q.value(1).toString().left(100);
                      });
    return o;
}

// ---- AI answers: recognised text shown in the result's text view

Outcome recognisedText(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    // Each case on a picture of its own: the same picture would be answered from the cache.
    const QString picture = b.vorpix.home.filePath(QStringLiteral("words-%1.png").arg(b.number));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(quint32(rng.between(0, 0xffffff))));
    if (!image.save(picture))
        return o;
    test::StreamGrammar g;
    g.kinds = {"text", "text", "text", "reasoning", "error", "unknown", "finish", "done", "keepalive"};
    g.chars = {"x", "lines", "cjk", "marks", "bidi", "controls", "surrogates"};
    g.largest = 16 * 1024 * 1024;
    g.largePercent = 50;
    QJsonObject c = test::streamCase(rng, g);
    c.insert("seconds", 20);
    *summary = compact(c);
    const QStringList before = test::visibleWindows(b.pid());
    QString said;
    if (runCaptured(b, {QStringLiteral("--edit"), picture}, &said, test::scaledMs(20000)) != 0) {
        o.reason = said;
        return o;
    }
    // The editor: the window the start brought (its title names the picture once it has
    // loaded it).
    quint64 editor = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &id : test::visibleWindows(b.pid()))
                if (!before.contains(id) && id.toULongLong() != b.hub)
                    editor = id.toULongLong();
            return editor != 0;
        },
        test::scaledMs(15000));
    if (!editor) {
        QStringList shown;
        for (const QString &id : test::visibleWindows(b.pid())) {
            QByteArray name;
            xdotool({QStringLiteral("getwindowname"), id}, &name);
            shown << QString::fromUtf8(name.trimmed());
        }
        b.vorpix.out += b.vorpix.process.readAll();
        o.reason = QStringLiteral("(the editor did not show; windows: %1; said: %2; the program's last lines: %3)")
                       .arg(shown.join(QStringLiteral(" | ")), said, QString::fromUtf8(b.vorpix.out.right(600)));
        closeNewWindows(b, before);
        return o;
    }
    if (!test::writeFile(b.caseFile(), QJsonDocument(c).toJson(QJsonDocument::Compact)))
        return o;
    b.vorpix.out += b.vorpix.process.readAll();
    const qsizetype from = b.vorpix.out.size();
    if (!test::chooseContextMenuRow(test::a11y(), editor, QStringLiteral("AI 识别文字"))) {
        o.reason = QStringLiteral("(the editor's menu offered no recognition)");
        closeNewWindows(b, before);
        return o;
    }
    // The recognition's end in the log (done, failed, an empty answer), then what the
    // window shows of it.
    static const QByteArray markers[] = {"OCR · done", "OCR · failed", "OCR · empty", "OCR · model returned"};
    qsizetype at = -1;
    (void)QTest::qWaitFor(
        [&] {
            b.vorpix.process.waitForReadyRead(20);
            b.vorpix.out += b.vorpix.process.readAll();
            for (const QByteArray &m : markers)
                if ((at = b.vorpix.out.indexOf(m, from)) >= 0)
                    return true;
            return false;
        },
        test::scaledMs(120000));
    if (at >= 0) {
        o.reason = QString::fromUtf8(b.vorpix.out.mid(at, std::min<qsizetype>(b.vorpix.out.indexOf('\n', at) - at, 400)));
        // The result on the screen (a failure is told in a notice).
        o.ended = !o.reason.startsWith(QStringLiteral("OCR · done"))
                  || QTest::qWaitFor([&] { return test::visibleWindows(b.pid()).size() > before.size() + 1; },
                                     test::scaledMs(30000));
    }
    closeNewWindows(b, before);
    closeNewWindows(b, before);
    return o;
}

// ---- AI answers: the model list of a service

Outcome modelList(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    const QJsonObject c{{"models", test::modelListCase(rng)}, {"seconds", 20}};
    *summary = compact(c);
    // The settings' AI tab in the control center: its card of model services.
    if (b.vorpix.run({QStringLiteral("--settings"), QStringLiteral("4")}) != 0)
        return o;
    const QStringList before = test::visibleWindows(b.pid());
    if (!test::pressControl(b.hub, QStringLiteral("编辑"))) {
        o.reason = QStringLiteral("(no service to edit: %1)").arg(test::shownIn(b.hub).left(300));
        return o;
    }
    quint64 dialog = test::waitForWindowTitled(QStringLiteral("编辑模型服务"), test::scaledMs(15000));
    // A press the page met while it was still being laid out is made once more.
    if (!dialog && test::pressControl(b.hub, QStringLiteral("编辑")))
        dialog = test::waitForWindowTitled(QStringLiteral("编辑模型服务"), test::scaledMs(15000));
    if (!dialog) {
        o.reason = QStringLiteral("(the service's dialog did not open)");
        return o;
    }
    if (!test::writeFile(b.caseFile(), QJsonDocument(c).toJson(QJsonDocument::Compact))
        || !test::pressControl(dialog, QStringLiteral("获取"))) {
        o.reason = QStringLiteral("(no fetch button: %1)").arg(test::shownIn(dialog).left(300));
        return o;
    }
    // The fetch is over once the button is offered again (it reads "获取" while idle),
    // and what the dialog says of it is the reason.
    (void)QTest::qWaitFor([&] { return !QFile::exists(b.caseFile()); }, test::scaledMs(20000));
    o.ended = !test::waitForControl(dialog, QStringLiteral("获取"), false, true, test::scaledMs(90000)).isNull();
    o.reason = test::shownIn(dialog).left(600);
    closeNewWindows(b, before);
    test::showHubPage(b.vorpix, QStringLiteral("start"));
    return o;
}

// ---- Files of other programs: pictures and videos the user opens

Outcome openedFile(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    struct Kind {
        const char *name;
        const char *suffix;
        qint64 largest;
    };
    static const Kind kinds[] = {
        {"svgz", ".svgz", 1LL << 30},    {"entities", ".svg", 12},    {"deep", ".svg", 200000},
        {"pngclaim", ".png", 2000000000}, {"pngpixels", ".png", 40000}, {"gif", ".gif", 200000},
        {"truncated", ".png", 4000},     {"random", ".jpg", 1 << 20},  {"mkvclaim", ".mkv", 65535},
        {"folder", ".png", 0},           {"pipe", ".png", 0},          {"loop", ".png", 0},
    };
    const Kind &k = kinds[rng.between(0, std::size(kinds) - 1)];
    const qint64 size = rng.size(k.largest);
    const QString path = b.vorpix.home.filePath(QStringLiteral("files/case-%1%2").arg(b.number).arg(QLatin1String(k.suffix)));
    *summary = QStringLiteral("%1 of %2").arg(QLatin1String(k.name)).arg(size);
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool made = false;
    if (qstrcmp(k.name, "folder") == 0)
        made = QDir().mkpath(path);
    else if (qstrcmp(k.name, "pipe") == 0)
        made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    else if (qstrcmp(k.name, "loop") == 0)
        made = QFile::link(path, path);
    else
        made = QProcess::execute(QStringLiteral("python3"), {QStringLiteral(VORPIX_SOURCE_DIR "/tests/common/craftedfile.py"),
                                                             QLatin1String(k.name), QString::number(size), path}) == 0;
    if (!made) {
        o.reason = QStringLiteral("(the file was not made)");
        return o;
    }
    const QStringList before = test::visibleWindows(b.pid());
    QString said;
    const int code = runCaptured(b, {QStringLiteral("--edit"), path}, &said, test::scaledMs(60000));
    o.ended = code >= 0;
    // Refused: the terminal says why; opened: the window shows it.
    o.reason = code == 0 ? QStringLiteral("opened") : said.left(600);
    if (code == 0 && !QTest::qWaitFor([&] { return test::visibleWindows(b.pid()).size() > before.size(); }, test::scaledMs(20000)))
        o.reason = QStringLiteral("(said it opened, and no window showed)") + said;
    closeNewWindows(b, before);
    // A reader still waiting on the pipe is let go (it reads its end).
    if (const int fd = qstrcmp(k.name, "pipe") == 0 ? ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK) : -1; fd >= 0)
        ::close(fd);
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    return o;
}

// ---- Files of other programs: AI clients' instruction and configuration files

Outcome clientFiles(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    o.restarted = true;
    static const QStringList files{".claude/CLAUDE.md", ".codex/AGENTS.md", ".claude.json", ".codex/config.toml",
                                   ".cursor/mcp.json", ".config/zed/settings.json"};
    QStringList made;
    const auto prepare = [&] {
        for (const QString &rel : files) {
            const QString path = b.vorpix.home.filePath(rel);
            QFile::remove(path);
            QDir(path).removeRecursively();
            QDir().mkpath(QFileInfo(path).absolutePath());
            const QString shape = rng.pick<QString>({"absent", "large", "sparse", "lines", "pipe", "folder", "loop", "nul"});
            const qint64 size = rng.size(512LL * 1024 * 1024);
            made << QStringLiteral("%1 %2 %3").arg(rel, shape).arg(size);
            bool ok = true;
            if (shape == QLatin1String("pipe")) {
                ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
            } else if (shape == QLatin1String("folder")) {
                ok = QDir().mkpath(path);
            } else if (shape == QLatin1String("loop")) {
                ok = QFile::link(path, path);
            } else if (shape != QLatin1String("absent")) {
                QFile f(path);
                ok = f.open(QIODevice::WriteOnly);
                const QByteArray head = rel.endsWith(QLatin1String(".md"))
                                            ? QByteArray("<!-- VORPIX:GUIDANCE:BEGIN v1 -->\nold\n")
                                            : QByteArray("{\"mcpServers\": {\"vorpix\": {\"command\": \"");
                ok = ok && f.write(head) == head.size();
                if (shape == QLatin1String("lines")) {
                    const QByteArray line = QByteArray(qMax<qint64>(1, size % 5000), 'l') + '\n';
                    for (qint64 n = 0; ok && n < qMin<qint64>(size, 16 * 1024 * 1024); n += line.size())
                        ok = f.write(line) == line.size();
                } else if (shape == QLatin1String("nul")) {
                    ok = ok && f.write(QByteArray(int(qMin<qint64>(size, 8 * 1024 * 1024)), '\0')) >= 0;
                } else {
                    // Sparse: the size without the bytes (a file of hundreds of MB costs no disk).
                    ok = ok && f.resize(size);
                }
            }
            if (!ok)
                return false;
        }
        return true;
    };
    if (!b.restart(prepare)) {
        o.reason = QStringLiteral("(the program did not start again)");
        return o;
    }
    *summary = made.join(QStringLiteral("; "));
    // At start the rules are checked against the instruction files; the MCP page reads
    // the clients' configuration files.
    o.ended = b.outputShows("AI usage rules · outdated check", 0, test::scaledMs(60000))
              && test::showHubPage(b.vorpix, QStringLiteral("mcp")) != 0;
    const qsizetype at = b.vorpix.out.lastIndexOf("AI usage rules · outdated check");
    o.reason = at < 0 ? QString() : QString::fromUtf8(b.vorpix.out.mid(at, b.vorpix.out.indexOf('\n', at) - at));
    test::showHubPage(b.vorpix, QStringLiteral("start"));
    return o;
}

// ---- The program's own stores, crafted by another program

Outcome craftedStores(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    o.restarted = true;
    const qint64 rows = rng.chance(70) ? rng.size(2000) : rng.size(400000);
    const qint64 ocrChars = rng.chance(50) ? rng.size(4096) : rng.size(160LL * 1000 * 1000);
    const qint64 nameChars = rng.size(rng.chance(80) ? 200 : 4 * 1024 * 1024);
    const qint64 messageChars = rng.size(rng.chance(60) ? 4096 : 64 * 1024 * 1024);
    const qint64 imageBytes = rng.chance(70) ? 0 : rng.size(96 * 1024 * 1024);
    const qint64 dumps = rng.chance(60) ? rng.size(100) : rng.size(100000);
    const bool staleIndex = rng.chance(40);
    *summary = QStringLiteral("%1 rows, a text of %2 characters, names of %3, a message of %4, a picture of %5 bytes, "
                              "%6 files named as dumps, index %7")
                   .arg(rows).arg(ocrChars).arg(nameChars).arg(messageChars).arg(imageBytes).arg(dumps)
                   .arg(staleIndex ? QStringLiteral("stale") : QStringLiteral("current"));
    QString failed;
    const auto prepare = [&] {
        // From the history as the program left it before the first case, every case (read
        // once the program has stopped: until then its tables may stand in its journal).
        if (b.pristine.isEmpty())
            b.pristine = test::readFile(b.history());
        if (b.pristine.isEmpty() || !test::writeFile(b.history(), b.pristine))
            return false;
        QFile::remove(b.history() + QStringLiteral("-wal"));
        QFile::remove(b.history() + QStringLiteral("-shm"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crafted"));
            db.setDatabaseName(b.history());
            if (!db.open())
                return false;
            QSqlQuery q(db);
            // An SQL text of `count` times `letter`, made inside the database.
            const auto chars = [](qint64 count, const char *letter) {
                return QStringLiteral("substr(replace(hex(zeroblob(%1)), '0', '%2'), 1, %3)")
                    .arg(QString::number(count / 2 + 1), QLatin1String(letter), QString::number(count));
            };
            const QStringList statements{
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO shots(filename, path, width, height, size_bytes, format, sha256, ocr_text, created_at) "
                               "SELECT 'f' || i || '.png', '/nowhere/' || i || '.png', 10, 10, 100, 'png', 'aa', 'row ' || i, "
                               "datetime('now', 'localtime', '-' || i || ' seconds') FROM n")
                    .arg(rows),
                QStringLiteral("INSERT INTO shots(filename, path, width, height, size_bytes, format, sha256, ocr_text, created_at) "
                               "VALUES ('big-' || %1, '/nowhere/' || %1, 10, 10, 100, 'png', 'aa', 'head ' || %2, "
                               "datetime('now', 'localtime'))")
                    .arg(chars(nameChars, "n"), chars(ocrChars, "x")),
                QStringLiteral("INSERT INTO shot_search(rowid, filename, ocr_text) SELECT id, filename, 'head' FROM shots "
                               "WHERE filename LIKE 'big-%'"),
                QStringLiteral("INSERT INTO conversations(title, created_at, updated_at) VALUES (%1, datetime('now'), datetime('now'))")
                    .arg(chars(nameChars, "t")),
                QStringLiteral("INSERT INTO messages(conversation_id, role, text, image_bytes, created_at) VALUES "
                               "(last_insert_rowid(), 'user', %1, %2, datetime('now'))")
                    .arg(chars(messageChars, "m"),
                         imageBytes ? QStringLiteral("zeroblob(%1)").arg(imageBytes) : QStringLiteral("NULL")),
                QStringLiteral("PRAGMA user_version = %1").arg(staleIndex ? 1 : 2),
            };
            for (const QString &s : statements) {
                if (!q.exec(s)) {
                    failed = q.lastError().text();
                    break;
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("crafted"));
        const QString crashes = b.dataDir() + QStringLiteral("/crashes");
        QDir(crashes).removeRecursively();
        QDir().mkpath(crashes);
        for (qint64 i = 0; i < dumps; ++i) {
            QFile junk(crashes + QStringLiteral("/crash-%1-1.dmp").arg(i));
            if (!junk.open(QIODevice::WriteOnly))
                return false;
        }
        return failed.isEmpty();
    };
    QElapsedTimer started;
    started.start();
    if (!b.restart(prepare)) {
        o.reason = QStringLiteral("(the program did not start again) ") + failed;
        return o;
    }
    // What reads the stores: the history tools, the history page, the chat's conversations.
    test::McpDriver &mcp = b.client();
    const QString listing = test::textOf(mcp.call(QStringLiteral("list_recent_shots")));
    const QString hits = test::textOf(mcp.call(QStringLiteral("search_shots"), {{"keyword", "head"}}));
    const QString id = hits.section(QStringLiteral("id="), 1, 1).section(u' ', 0, 0);
    const QString text = test::textOf(mcp.call(QStringLiteral("get_shot_ocr_text"), {{"id", id.toLongLong()}}));
    const bool history = test::showHubPage(b.vorpix, QStringLiteral("history")) != 0;
    const bool chat = showChat(b) != 0;
    test::showHubPage(b.vorpix, QStringLiteral("start"));
    o.ended = !listing.isEmpty() && !hits.isEmpty() && !text.isEmpty() && history && chat;
    o.reason = QStringLiteral("listing %1 characters, search %2, text %3 (%4)")
                   .arg(listing.size()).arg(hits.size()).arg(text.size()).arg(text.right(120));
    return o;
}

// ---- Local sockets: loops of connections while a real client asks

Outcome socketLoops(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    const bool bridge = rng.chance(50);
    const QString path = bridge ? bridgeclient::socketPath() : SingleInstance::socketPath();
    const QString manner = rng.pick<QString>({"reconnect", "idle", "partial", "garbage", "flood"});
    const int threads = int(rng.between(1, 40));
    const int seconds = int(rng.between(1, 8));
    const qint64 size = rng.size(8 * 1024 * 1024);
    const QByteArray bytes = rng.bytes(std::min<qint64>(size, 1 << 20));
    *summary = QStringLiteral("%1 socket: %2 on %3 threads for %4 s, %5 bytes")
                   .arg(bridge ? QStringLiteral("bridge") : QStringLiteral("instance"), manner)
                   .arg(threads).arg(seconds).arg(size);
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::vector<std::thread> loops;
    for (int t = 0; t < threads; ++t) {
        loops.emplace_back([&] {
            std::vector<int> held;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            while (!stop && std::chrono::steady_clock::now() < deadline) {
                const int fd = test::connectRawLocal(path, 0);
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                ++connections;
                if (manner == QLatin1String("reconnect")) {
                    ::close(fd);
                    continue;
                }
                if (manner == QLatin1String("partial"))
                    (void)::send(fd, "{\"name\":\"count_shots\",\"tok", 26, MSG_NOSIGNAL);
                if (manner == QLatin1String("garbage") || manner == QLatin1String("flood")) {
                    for (qint64 sent = 0; sent < size && !stop;) {
                        const ssize_t n = ::send(fd, bytes.constData(), size_t(std::min<qint64>(bytes.size(), size - sent)),
                                                 MSG_NOSIGNAL | MSG_DONTWAIT);
                        if (n <= 0)
                            break;
                        sent += n;
                    }
                    if (manner == QLatin1String("flood"))
                        (void)::send(fd, "\n", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                    ::close(fd);
                    continue;
                }
                // Up to about 900 held in all: this process keeps descriptors for its own
                // client and tools.
                if (held.size() >= size_t(900 / threads)) {
                    ::close(fd);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                held.push_back(fd);
            }
            for (const int fd : held)
                ::close(fd);
        });
    }
    // The real client meanwhile: a call through the sidecar, or another start handing
    // the instance a command. It gets its answer, or is told the program is busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (bridge) {
        const QJsonObject result = b.client().call(QStringLiteral("count_shots"));
        const QString text = test::textOf(result);
        o.ended = !text.isEmpty();
        o.reason = text.left(300);
    } else {
        QString said;
        const int code = runCaptured(b, {QStringLiteral("--hub"), QStringLiteral("start")}, &said, test::scaledMs(60000));
        o.ended = code >= 0 && (code == 0 || !said.isEmpty());
        o.reason = code == 0 ? QStringLiteral("handed over") : said.left(300);
    }
    stop = true;
    for (std::thread &t : loops)
        t.join();
    *summary += QStringLiteral(", %1 connections").arg(connections.load());
    return o;
}

// ---- Other clients' windows: properties of every size, and a pid that is not theirs

Outcome windowProperties(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    test::XClient x;
    if (!x.ok()) {
        o.reason = QStringLiteral("(no X connection for the case)");
        return o;
    }
    const int windows = int(rng.between(1, 20));
    const int typeCount = int(rng.size(4096));
    const qint64 nameBytes = rng.size(8 * 1024);
    const qint64 titleBytes = rng.size(1 << 20);
    const bool claimsProgram = rng.chance(30);
    const qint64 rootJunk = rng.chance(25) ? rng.size(1000000) : 0;
    *summary = QStringLiteral("%1 windows, %2 window types of %3 bytes, titles of %4 bytes%5%6")
                   .arg(windows).arg(typeCount).arg(nameBytes).arg(titleBytes)
                   .arg(claimsProgram ? QStringLiteral(", one claims the program's pid") : QString(),
                        rootJunk ? QStringLiteral(", %1 junk ids in the root's stacking list").arg(rootJunk) : QString());
    QList<quint32> types;
    const QByteArray stem = "door-type-" + QByteArray::number(rng.caseNumber()) + '-' + rng.bytes(nameBytes);
    for (int i = 0; i < typeCount; ++i)
        types << x.atom(QByteArray::number(i) + stem);
    types << x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    // Titles of any bytes: printable, or not even UTF-8.
    const QByteArray alphabet = rng.chance(50) ? QByteArray() : QByteArrayLiteral("\xff\xfe\xc3\x80\x00\x1b\xe2\x80\xae ab");
    for (int i = 0; i < windows; ++i) {
        const quint32 pid = claimsProgram && i == 0 ? quint32(b.pid()) : quint32(rng.between(0, 4194304));
        x.window(rng.bytes(titleBytes, alphabet), types, pid);
    }
    x.window("door window " + QByteArray::number(rng.caseNumber()));
    if (!test::waitForWindowTitled(QStringLiteral("door window %1").arg(rng.caseNumber()))) {
        o.reason = QStringLiteral("(the case's windows did not show)");
        return o;
    }
    if (rootJunk) {
        const QList<quint32> real = x.rootList("_NET_CLIENT_LIST_STACKING");
        QList<quint32> ids;
        ids.reserve(qsizetype(rootJunk) + real.size());
        for (qint64 i = 0; i < rootJunk; ++i)
            ids << quint32(0x7f000000u + quint32(i));
        x.setRootList("_NET_CLIENT_LIST_STACKING", ids + real);
    }
    const QString listing = test::textOf(b.client().call(QStringLiteral("list_visible_windows")));
    // And the region overlay, which snaps to those windows.
    const bool overlay = rng.chance(50);
    bool opened = true;
    if (overlay) {
        opened = xdotool({QStringLiteral("key"), QStringLiteral("F6")}) && b.vorpix.waitForOverlays(1, QSize(1920, 1080));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    }
    const QString door = QStringLiteral("door window %1").arg(rng.caseNumber());
    o.ended = listing.contains(door) && opened;
    o.reason = QStringLiteral("listing of %1 characters%2: %3")
                   .arg(listing.size())
                   .arg(overlay ? (opened ? QStringLiteral(", overlay opened") : QStringLiteral(", the overlay did not open"))
                                : QString())
                   .arg(listing.left(300));
    return o;
}

// ---- Tool arguments of every kind, to the tools that only read

// A value of any JSON kind, within `budget` bytes of text (what an AI client sends in
// one call stays within a few megabytes).
QJsonValue hostileValue(CaseRng &rng, int depth, qint64 &budget)
{
    const int kinds = depth > 3 || budget < 64 ? 5 : 7;
    switch (rng.between(0, kinds)) {
    case 0:
        budget -= 20;
        return rng.pick<qint64>({qint64(1) << 31, -(qint64(1) << 31) - 1, qint64(1) << 53, -1, 0,
                                 std::numeric_limits<qint64>::max()});
    case 1:
        budget -= 24;
        return rng.pick<double>({1e308, -1e308, 0.5, -0.0, 3.999999999, 1e-300});
    case 2: {
        const QByteArray text = rng.bytes(std::min(rng.size(64 * 1024), std::max<qint64>(budget, 0)));
        budget -= text.size() + 2;
        return QString::fromUtf8(text);
    }
    case 3:
        budget -= 5;
        return rng.chance(50);
    case 4:
        budget -= 4;
        return QJsonValue::Null;
    case 5:
        budget -= 8;
        return rng.pick<QString>({"", " ", "ALL", "none", QString(QChar(0x202E)) + "txt", "\n", "-1", "1e9", "0x10"});
    case 6: {
        QJsonArray a;
        for (qint64 i = rng.size(64); i > 0 && budget > 0; --i)
            a.append(hostileValue(rng, depth + 1, budget));
        return a;
    }
    default: {
        QJsonObject o;
        for (qint64 i = rng.size(16); i > 0 && budget > 0; --i) {
            const QString key = QString::fromUtf8(rng.bytes(rng.between(1, 12)));
            budget -= key.size() + 4;
            o.insert(key, hostileValue(rng, depth + 1, budget));
        }
        return o;
    }
    }
}

Outcome toolArguments(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    static const QList<QString> tools{
        "list_recent_shots", "search_shots",       "get_shot",           "get_shot_ocr_text", "count_shots",
        "list_visible_windows", "get_screen_info", "list_ui_elements",   "get_element_state", "element_from_point",
        "find_ocr_text",     "read_window_text",   "cursor_position",    "diagnose_coordinates", "list_recordings",
        "get_recording",     "recording_status",   "workflow_list",      "wait_for_element",  "wait_for_change",
        "wait_for_ui_idle",  "screenshot_region",  "compare_screenshots", "clipboard_get"};
    static const QList<QString> names{"id", "limit", "offset", "keyword", "x", "y", "width", "height", "hwnd",
                                      "window", "title", "name", "role", "text", "query", "timeout_ms", "max_depth",
                                      "days", "format", "monitor", "ids", "path", "mode", "scale"};
    const int calls = int(rng.between(1, 6));
    QStringList asked, answers;
    for (int c = 0; c < calls; ++c) {
        const QString tool = rng.pick(tools);
        QJsonObject args;
        qint64 budget = rng.size(4 * 1024 * 1024);
        for (qint64 i = rng.size(8); i > 0 && budget > 0; --i)
            args.insert(rng.chance(80) ? rng.pick(names) : QString::fromUtf8(rng.bytes(rng.between(1, 40))),
                        hostileValue(rng, 0, budget));
        const QString argsText = compact(args);
        asked << tool + u' ' + argsText.left(200);
        const QString text = test::textOf(b.client().call(tool, args));
        // An answer of the program's: the client giving up waiting for one is none.
        if (text.isEmpty() || text.contains(QLatin1String("Request timed out"))) {
            *summary = asked.join(QStringLiteral(" · "));
            o.reason = QStringLiteral("(no answer to %1: %2)").arg(tool, text.left(200));
            return o;
        }
        answers << tool + QStringLiteral(": ") + text.left(160);
    }
    *summary = asked.join(QStringLiteral(" · "));
    o.ended = true;
    o.reason = answers.join(QStringLiteral(" | "));
    return o;
}

const Door kDoors[] = {
    {"model list", 2, 90000, modelList, true},
    {"chat turn", 3, 150000, chatTurn},
    {"recognised text", 1, 180000, recognisedText, true},
    {"opened file", 4, 90000, openedFile},
    {"client files", 2, 120000, clientFiles},
    {"crafted stores", 2, 240000, craftedStores},
    {"socket loops", 3, 90000, socketLoops},
    {"window properties", 2, 120000, windowProperties},
    {"tool arguments", 3, 150000, toolArguments},
};

// The worst of each door over the run.
struct Worst {
    int cases = 0;
    qint64 pingMs = 0;
    long growthKiB = 0;
    qint64 endMs = 0;
};

} // namespace

class TestDoorAttacksE2E : public QObject {
    Q_OBJECT
    std::unique_ptr<Bench> m_bench;
    std::map<QString, Worst> m_worst;

    Bench *bench()
    {
        if (m_bench && m_bench->running() && m_bench->watch && m_bench->watch->working())
            return m_bench.get();
        m_bench.reset();
        auto b = std::make_unique<Bench>();
        if (!b->service.start(QStringLiteral("case"), 0, QStringLiteral("lf"), 24 * 3600, b->caseFile()) || !b->start())
            return nullptr;
        b->restKiB = test::procStatusKiB(b->pidText(), "VmRSS:");
        m_bench = std::move(b);
        return m_bench.get();
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        for (const auto &[door, w] : m_worst)
            qInfo().noquote() << QStringLiteral("%1: %2 cases (seed %3) · worst: window answer %4 ms · memory +%5 MiB · "
                                                "time to end %6 ms")
                                     .arg(door)
                                     .arg(w.cases)
                                     .arg(test::attackSeed())
                                     .arg(w.pingMs)
                                     .arg(w.growthKiB / 1024)
                                     .arg(w.endMs);
        if (m_bench)
            m_bench->stop();
    }

    void generatedCases_data()
    {
        QTest::addColumn<int>("door");
        QTest::addColumn<int>("caseNumber");
        const QString only = qEnvironmentVariable("VORPIX_ATTACK_DOOR");
        for (int d = 0; d < int(std::size(kDoors)); ++d) {
            if (!only.isEmpty() && only != QLatin1String(kDoors[d].name))
                continue;
            for (int n = 0; n < test::attackCases(kDoors[d].suiteCases); ++n)
                QTest::addRow("%s: seed %llu case %d", kDoors[d].name, qulonglong(test::attackSeed()), n) << d << n;
        }
    }
    void generatedCases()
    {
        QFETCH(int, door);
        QFETCH(int, caseNumber);
        const Door &d = kDoors[door];
        if (d.fresh && m_bench) {
            m_bench->stop();
            m_bench.reset();
        }
        Bench *b = bench();
        QVERIFY2(b, "the program did not start");
        b->number = caseNumber;
        CaseRng rng(test::attackSeed(), caseNumber);
        b->watch->reset();
        const long before = test::restartPeakKiB(b->pidText());
        QElapsedTimer clock;
        clock.start();
        QString summary;
        const Outcome o = d.run(*b, rng, &summary);
        const qint64 ms = clock.elapsed();
        const bool alive = b->running();
        const long grown = alive ? test::procStatusKiB(b->pidText(), "VmHWM:") - (o.restarted ? b->restKiB : before) : 0;
        const qint64 ping = b->watch ? b->watch->longestWaitMs() : -1;
        const QString label = QStringLiteral("%1 %2: %3\n  ended %4 after %5 ms, window answer %6 ms, memory +%7 MiB: %8")
                                  .arg(QLatin1String(d.name), rng.label(), summary.left(800))
                                  .arg(o.ended).arg(ms).arg(ping).arg(grown / 1024).arg(o.reason.left(400));
        Worst &w = m_worst[QLatin1String(d.name)];
        ++w.cases;
        w.pingMs = std::max(w.pingMs, ping);
        w.growthKiB = std::max(w.growthKiB, grown);
        w.endMs = std::max(w.endMs, ms);
        if (ping > kAnswerMs / 4 || ms > d.endWithinMs / 4)
            qInfo().noquote() << label;
        QVERIFY2(alive, qPrintable(label + QStringLiteral("\n  the program ended: ") + QString::fromUtf8(b->vorpix.out.right(2000))));
        QVERIFY2(o.ended && !o.reason.trimmed().isEmpty(), qPrintable(label));
        QVERIFY2(ms <= test::scaledMs(d.endWithinMs), qPrintable(label));
        QVERIFY2(ping >= 0 && ping < kAnswerMs, qPrintable(label));
        QVERIFY2(grown < kGrowthKiB, qPrintable(label));
    }
};

QTEST_MAIN(TestDoorAttacksE2E)
#include "tst_doorattacks_e2e.moc"
