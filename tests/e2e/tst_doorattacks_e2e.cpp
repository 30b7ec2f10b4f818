// Generated attacks on the running program through every door where others' text and
// data come in: answers of an AI service (a chat turn in the chat window, recognised text
// shown in a text view, a model list), files of other programs (pictures and videos the
// user opens, AI clients' instruction and configuration files), the program's own
// stores crafted by another program (history rows and their fields, conversations, the
// crash folder), loops of connections on its local sockets (the MCP bridge and the
// instance socket) while a real client asks, windows of another X client with
// properties of every size and claim, tool calls with arguments of every kind, trees an
// accessibility app publishes (read by the element tools), floods of the signals the
// program hears on the session and system buses (the portal's colour scheme, the login
// manager's lock and sleep, the tray's StatusNotifierWatcher), and bursts of the tools
// whose calls leave pins, programs or recordings behind.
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
#include "buspeers.h"
#include "e2edesktop.h"
#include "generatedcases.h"
#include "hostilea11y.h"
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

#include <QDBusObjectPath>
#include <QDirIterator>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlError>

#include <atomic>
#include <limits>
#include <map>
#include <thread>

#include <fcntl.h>
#include <signal.h>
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

// Programs on the buses the program listens to, in place before it starts (the door of
// bus signals): a login manager on a system bus of the case's own, the tray's
// StatusNotifierWatcher and the desktop portal on the session bus.
struct BusPeers {
    test::PrivateBus system;
    std::unique_ptr<test::BusPeer> logind, watcher, portal;
};

// The running program and what the doors reach it with.
struct Bench {
    std::unique_ptr<BusPeers> peers; // outlives the program, which holds connections to them
    test::Program vorpix;
    test::HostileAiService service;
    QByteArray extraConfig; // config.ini lines after the usual ones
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
        const QByteArray config = test::loopbackAiConfig(service.endpoint()) + "mcpYieldToUser=false\n" + extraConfig;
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
    // The AI client; a new one when the last one ended (a case it did not survive
    // fails, and the next case meets a client of its own).
    test::McpDriver &client()
    {
        if (!mcp || !mcp->running()) {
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
// what makes and runs case N, whether each case meets a program of its own (a door
// reached through windows that a case before may have left open, or that counts what
// the program made), and what is set up for that program before it starts.
struct Door {
    const char *name;
    int suiteCases;
    int endWithinMs;
    std::function<Outcome(Bench &, CaseRng &, QString *summary)> run;
    bool fresh = false;
    std::function<bool(Bench &)> before = {};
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

// Closes the windows of the program that `pick` names, one at a time as a user would:
// Escape on the window with the focus, pressed and let go as one (sent to a window
// that is gone before the key is up, the key would stay held down for the next case).
void closeWindows(Bench &b, const std::function<bool(const QString &id)> &pick, int ms)
{
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &id : test::visibleWindows(b.pid())) {
                if (pick(id)) {
                    if (xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}))
                        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
                    return false;
                }
            }
            return true;
        },
        ms);
}

// Closes the windows of the program that came since `before`.
void closeNewWindows(Bench &b, const QStringList &before)
{
    closeWindows(b, [&](const QString &id) { return !before.contains(id) && id.toULongLong() != b.hub; }, test::scaledMs(5000));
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

// ---- Other programs' accessibility trees, read by the element tools

// A tree of the accessibility app's shape (hostilepeers/hostile_a11y.py, --shape): as
// wide and deep as the bounds of a read and past them, in a circle, with names and
// texts of any characters up to tens of millions of them, many actions and attributes,
// elements that are gone once asked.
QJsonObject treeShape(CaseRng &rng)
{
    QJsonArray widths;
    const bool deep = rng.chance(25);
    const int depth = int(deep ? rng.between(8, 200) : rng.between(0, 4));
    for (int d = 0; d < depth; ++d)
        widths.append(rng.chance(deep ? 2 : 25) ? rng.size(200000) : rng.size(deep ? 3 : 12));
    QJsonObject shape{{"widths", widths}, {"seed", rng.between(0, 1 << 30)},
                      {"alphabet", rng.pick<QString>({"ascii", "controls", "bidi", "cjk", "marks", "astral", "nonchars", "mixed"})}};
    if (rng.chance(25))
        shape.insert("cycle", true);
    if (rng.chance(40))
        shape.insert("text", rng.size(40LL * 1000 * 1000));
    if (rng.chance(20))
        shape.insert("liar", true);
    shape.insert("nameChars", rng.chance(30) ? rng.size(24LL * 1000 * 1000) : rng.size(256));
    shape.insert("descriptionChars", rng.chance(30) ? rng.size(24LL * 1000 * 1000) : rng.size(256));
    shape.insert("actions", rng.chance(30) ? rng.size(2000) : rng.size(4));
    shape.insert("attributes", rng.chance(30) ? rng.size(2000) : rng.size(8));
    if (rng.chance(30))
        shape.insert("vanish", rng.between(1, 100));
    return shape;
}

Outcome accessibilityTrees(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    const QJsonObject shape = treeShape(rng);
    *summary = compact(shape);
    const QString file = b.vorpix.home.filePath(QStringLiteral("tree-%1.json").arg(b.number));
    if (!test::writeFile(file, QJsonDocument(shape).toJson(QJsonDocument::Compact)))
        return o;
    const QString title = QStringLiteral("door tree %1").arg(rng.caseNumber());
    test::HostileA11yApp app(title, {QStringLiteral("--shape"), file});
    if (!app.window()) {
        o.reason = QStringLiteral("(the accessibility app did not come up)");
        return o;
    }
    // Each call is answered by the program, with what it read or why it read nothing;
    // the client giving up waiting, or losing its connection, is no answer.
    QStringList answers;
    const auto ask = [&](const QString &tool, const QJsonObject &args) {
        const QString text = test::textOf(b.client().call(tool, args));
        const bool answered = !text.trimmed().isEmpty() && !text.contains(QLatin1String("Request timed out"))
                              && !text.contains(QLatin1String("Connection closed")) && !text.startsWith(QLatin1String("Not connected"));
        answers << tool + QStringLiteral(": ") + (answered ? text.left(160) : QStringLiteral("(no answer: %1)").arg(text.left(160)));
        return answered ? text : QString();
    };
    const double hwnd = double(app.window());
    const QString listing = ask(QStringLiteral("list_ui_elements"),
                                {{"hwnd", hwnd}, {"max", rng.pick<int>({1, 120, 400, 5000, 1000000})}, {"detail", rng.chance(50)}});
    bool answered = !listing.isEmpty();
    // The state of an element the listing named (or of one by its name), and a wait for
    // an element that is there or never is, within the wait's own time.
    const QString id = QRegularExpression(QStringLiteral("\\[(el_\\d+)\\]")).match(listing).captured(1);
    const QJsonObject byName{{"hwnd", hwnd}, {"name", rng.pick<QString>({"Huge text", "0", "never there"})}};
    const QString state = ask(QStringLiteral("get_element_state"), id.isEmpty() || rng.chance(30) ? byName : QJsonObject{{"id", id}});
    answered = !state.isEmpty() && answered;
    // A value is told up to its bound (its length says the rest), however long it is.
    if (state.size() > 1024 * 1024) {
        answers << QStringLiteral("(a state of %1 characters)").arg(state.size());
        answered = false;
    }
    const int waitMs = int(rng.between(200, 3000));
    QElapsedTimer waited;
    waited.start();
    answered = !ask(QStringLiteral("wait_for_element"),
                    {{"hwnd", hwnd}, {"text", rng.pick<QString>({"never there", "0", "1_", "Huge text"})}, {"timeout_ms", waitMs}})
                    .isEmpty()
               && answered;
    const qint64 waitTook = waited.elapsed();
    if (waitTook > waitMs + test::scaledMs(5000))
        answers << QStringLiteral("(the wait of %1 ms took %2 ms)").arg(waitMs).arg(waitTook);
    o.ended = answered && waitTook <= waitMs + test::scaledMs(5000);
    o.reason = answers.join(QStringLiteral(" | "));
    return o;
}

// ---- Signals on the session and system buses: the portal, the login manager, the tray's watcher

constexpr auto kWatcherService = "org.kde.StatusNotifierWatcher";
constexpr auto kWatcherPath = "/StatusNotifierWatcher";
constexpr auto kLogindService = "org.freedesktop.login1";
constexpr auto kSessionPath = "/org/freedesktop/login1/session/c1";

// The peers in place, and the program told of the system bus they are on.
bool placeBusPeers(Bench &b)
{
    auto p = std::make_unique<BusPeers>();
    if (p->system.address().isEmpty())
        return false;
    // The login manager: the program's session, unlocked and active.
    p->logind = std::make_unique<test::BusPeer>(QStringLiteral("door-logind"), p->system.address());
    const bool logind = p->logind->own(QLatin1String(kLogindService))
                        && p->logind->serve(QStringLiteral("/org/freedesktop/login1"), [](const QDBusMessage &m) -> std::optional<QVariantList> {
                               if (m.member() == QLatin1String("GetSessionByPID") || m.member() == QLatin1String("GetSession"))
                                   return QVariantList{QVariant::fromValue(QDBusObjectPath(QLatin1String(kSessionPath)))};
                               if (m.member() != QLatin1String("Get") || m.arguments().size() != 2)
                                   return std::nullopt;
                               static const QVariantMap properties{{"LockedHint", false}, {"Active", true},
                                                                   {"Remote", false}, {"Id", QStringLiteral("c1")}};
                               const QString name = m.arguments().at(1).toString();
                               if (!properties.contains(name))
                                   return std::nullopt;
                               return QVariantList{QVariant::fromValue(QDBusVariant(properties.value(name)))};
                           });
    // The tray's watcher, a host registered with it: the program's tray icon is one of
    // its items.
    p->watcher = std::make_unique<test::BusPeer>(QStringLiteral("door-watcher"));
    const bool watcher =
        p->watcher->own(QLatin1String(kWatcherService))
        && p->watcher->serve(
            QLatin1String(kWatcherPath),
            [](const QDBusMessage &m) -> std::optional<QVariantList> {
                if (m.member() == QLatin1String("RegisterStatusNotifierItem") || m.member() == QLatin1String("RegisterStatusNotifierHost"))
                    return QVariantList{};
                const QVariantMap properties{{"IsStatusNotifierHostRegistered", true}, {"ProtocolVersion", 0},
                                             {"RegisteredStatusNotifierItems", QStringList()}};
                if (m.member() == QLatin1String("GetAll"))
                    return QVariantList{properties};
                if (m.member() == QLatin1String("Get") && m.arguments().size() == 2
                    && properties.contains(m.arguments().at(1).toString()))
                    return QVariantList{QVariant::fromValue(QDBusVariant(properties.value(m.arguments().at(1).toString())))};
                return std::nullopt;
            },
            QStringLiteral("<interface name=\"org.kde.StatusNotifierWatcher\">"
                           "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
                           "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
                           "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
                           "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
                           "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
                           "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
                           "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
                           "<signal name=\"StatusNotifierHostRegistered\"/></interface>"));
    // The desktop portal, with no preference for a scheme yet.
    p->portal = std::make_unique<test::BusPeer>(QStringLiteral("door-portal"));
    const bool portal = p->portal->own(QStringLiteral("org.freedesktop.portal.Desktop"))
                        && p->portal->serve(QStringLiteral("/org/freedesktop/portal/desktop"), [](const QDBusMessage &m) -> std::optional<QVariantList> {
                               if (m.member() != QLatin1String("ReadOne") && m.member() != QLatin1String("Read"))
                                   return std::nullopt;
                               return QVariantList{QVariant::fromValue(QDBusVariant(uint(0)))};
                           });
    if (!logind || !watcher || !portal)
        return false;
    b.vorpix.env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), p->system.address());
    b.extraConfig = "[ui]\ntheme=auto\n";
    b.peers = std::move(p);
    return true;
}

// A value of any D-Bus type a flood carries, up to `largest` bytes.
QVariant busValue(CaseRng &rng, qint64 largest)
{
    switch (rng.between(0, 6)) {
    case 0: return uint(rng.between(0, 3));
    case 1: return int(rng.between(-2, 5));
    case 2: return QString::fromUtf8(rng.bytes(rng.size(largest)));
    case 3: return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(rng.between(0, 2))))));
    case 4: return rng.bytes(rng.size(largest));
    case 5: return QStringList(int(rng.size(std::min<qint64>(largest / 8 + 1, 4096))), QStringLiteral("dark"));
    default: return rng.chance(50);
    }
}

QDBusMessage signalOf(const QString &path, const QString &interface, const QString &member, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createSignal(path, interface, member);
    m.setArguments(args);
    return m;
}

Outcome busSignals(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    BusPeers &p = *b.peers;
    // Which peers flood, how fast (0: as fast as the bus takes it) and how long, with
    // payloads of which size.
    const int which = int(rng.between(1, 7));
    const bool portal = which & 1, logind = which & 2, watcher = which & 4;
    const auto rate = [&] { return rng.chance(30) ? 0 : int(std::max<qint64>(1, rng.size(20000))); };
    const int portalRate = rate(), logindRate = rate(), watcherRate = rate();
    const double seconds = double(rng.between(1000, 5000)) / 1000;
    const qint64 largest = rng.size(1 << 20);
    const uint lastScheme = uint(rng.between(1, 2));
    const bool lastLocked = rng.chance(50);
    const bool reown = rng.chance(70);
    const auto rateText = [](int perSecond) {
        return perSecond ? QStringLiteral("%1 a second").arg(perSecond) : QStringLiteral("as fast as it goes");
    };
    QStringList told;
    if (portal)
        told << QStringLiteral("portal %1").arg(rateText(portalRate));
    if (logind)
        told << QStringLiteral("login manager %1, last %2").arg(rateText(logindRate), lastLocked ? "Lock" : "Unlock");
    if (watcher)
        told << QStringLiteral("tray watcher %1%2").arg(rateText(watcherRate), reown ? ", owning its name anew" : "");
    *summary = QStringLiteral("%1 for %2 s, payloads up to %3 bytes").arg(told.join(QStringLiteral(", "))).arg(seconds).arg(largest);
    // Each peer's messages are made from a generator of its own, so the three threads
    // share nothing.
    const quint64 seed = rng.engine().generate64();
    b.vorpix.out += b.vorpix.process.readAll();
    const qsizetype from = b.vorpix.out.size();
    if (portal) {
        auto own = std::make_shared<CaseRng>(seed, 1);
        p.portal->flood(portalRate, seconds, [own, largest](int) {
            CaseRng &r = *own;
            const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
            const QString iface = QStringLiteral("org.freedesktop.portal.Settings");
            switch (r.between(0, 4)) {
            case 0: return test::colourSchemeChange(uint(r.between(0, 2)));
            case 1: return test::colourSchemeChange(busValue(r, largest));
            case 2: // another setting, or another namespace
                return signalOf(path, iface, QStringLiteral("SettingChanged"),
                                {QString::fromUtf8(r.bytes(r.size(largest))), QStringLiteral("color-scheme"),
                                 QVariant::fromValue(QDBusVariant(busValue(r, largest)))});
            case 3: // a wrong signature
                return signalOf(path, iface, QStringLiteral("SettingChanged"), {busValue(r, largest), busValue(r, largest)});
            default:
                return signalOf(path, iface, QStringLiteral("SettingChanged"),
                                {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), busValue(r, largest)});
            }
        }, test::colourSchemeChange(lastScheme));
    }
    if (logind) {
        auto own = std::make_shared<CaseRng>(seed, 2);
        p.logind->flood(logindRate, seconds, [own, largest](int) {
            CaseRng &r = *own;
            const QString session = QLatin1String(kSessionPath);
            const QString sessionIface = QStringLiteral("org.freedesktop.login1.Session");
            switch (r.between(0, 5)) {
            case 0: return signalOf(session, sessionIface, QStringLiteral("Lock"), {});
            case 1: return signalOf(session, sessionIface, QStringLiteral("Unlock"), {});
            case 2:
                return signalOf(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                                QStringLiteral("PrepareForSleep"), {r.chance(80) ? QVariant(r.chance(50)) : busValue(r, largest)});
            case 3:
                return signalOf(session, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                                {sessionIface,
                                 QVariantMap{{"LockedHint", r.chance(80) ? QVariant(r.chance(50)) : busValue(r, largest)},
                                             {"Active", busValue(r, largest)},
                                             {QString::fromUtf8(r.bytes(r.size(64))), busValue(r, largest)}},
                                 QStringList()});
            default: // wrong signatures
                return signalOf(session, sessionIface, r.chance(50) ? QStringLiteral("Lock") : QStringLiteral("Unlock"),
                                {busValue(r, largest), busValue(r, largest)});
            }
        }, signalOf(QLatin1String(kSessionPath), QStringLiteral("org.freedesktop.login1.Session"),
                    lastLocked ? QStringLiteral("Lock") : QStringLiteral("Unlock"), {}));
    }
    const auto lastOwnedMs = std::make_shared<std::atomic<qint64>>(0);
    if (watcher) {
        auto own = std::make_shared<CaseRng>(seed, 3);
        test::BusPeer *peer = p.watcher.get();
        p.watcher->flood(watcherRate, seconds, [own, largest, peer, reown, lastOwnedMs](int) {
            CaseRng &r = *own;
            const QString path = QLatin1String(kWatcherPath);
            const QString iface = QLatin1String(kWatcherService);
            // The name let go of and owned again: every item registers anew.
            if (reown && r.chance(30)) {
                peer->disown(iface);
                peer->own(iface);
                *lastOwnedMs = test::BusPeer::nowMs();
            }
            switch (r.between(0, 3)) {
            case 0: return signalOf(path, iface, QStringLiteral("StatusNotifierHostRegistered"), {});
            case 1:
                return signalOf(path, iface, QStringLiteral("StatusNotifierItemRegistered"),
                                {QString::fromUtf8(r.bytes(r.size(largest)))});
            case 2:
                return signalOf(path, iface, QStringLiteral("StatusNotifierItemUnregistered"), {busValue(r, largest)});
            default: // a wrong signature
                return signalOf(path, iface, r.chance(50) ? QStringLiteral("StatusNotifierHostRegistered")
                                                          : QStringLiteral("StatusNotifierItemRegistered"),
                                {busValue(r, largest), busValue(r, largest)});
            }
        });
    }
    const bool done = QTest::qWaitFor([&] { return p.portal->done() && p.logind->done() && p.watcher->done(); },
                                      test::scaledMs(int(seconds * 1000) + 60000));
    *summary += QStringLiteral("; sent %1, %2, %3").arg(p.portal->sent()).arg(p.logind->sent()).arg(p.watcher->sent());
    if (!done) {
        o.reason = QStringLiteral("(the floods did not end)");
        return o;
    }
    // What the program made of the last of each: the scheme it shows, the lock state it
    // tells an AI client, the tray icon registered with the watcher that owns the name.
    QStringList reasons;
    bool followed = true;
    if (portal) {
        const QByteArray scheme = lastScheme == 1 ? "effective = dark" : "effective = light";
        const bool shown = QTest::qWaitFor(
            [&] {
                b.vorpix.process.waitForReadyRead(20);
                b.vorpix.out += b.vorpix.process.readAll();
                const qsizetype at = b.vorpix.out.lastIndexOf("Theme applied");
                return at >= 0 && b.vorpix.out.indexOf('\n', at) > at
                       && b.vorpix.out.mid(at, b.vorpix.out.indexOf('\n', at) - at).contains(scheme);
            },
            test::scaledMs(10000));
        followed = followed && shown;
        reasons << QStringLiteral("%1 (%2 times applied)").arg(QString::fromLatin1(shown ? scheme : "(the last scheme is not shown)"))
                       .arg(b.vorpix.out.mid(from).count("Theme applied"));
    }
    QString presence;
    const bool lockFollowed = QTest::qWaitFor(
        [&] {
            presence = test::textOf(b.client().call(QStringLiteral("get_presence_state")));
            return !logind || presence.startsWith(QLatin1String("LOCKED")) == lastLocked;
        },
        test::scaledMs(10000));
    followed = followed && lockFollowed && !presence.isEmpty();
    reasons << QStringLiteral("presence: ") + presence.left(120);
    if (watcher) {
        const qint64 owned = lastOwnedMs->load();
        const bool registered = QTest::qWaitFor(
            [&] { return owned == 0 || p.watcher->lastCallMs(QStringLiteral("RegisterStatusNotifierItem")) >= owned; },
            test::scaledMs(10000));
        followed = followed && registered;
        reasons << QStringLiteral("tray icon registered %1 times%2")
                       .arg(p.watcher->calls(QStringLiteral("RegisterStatusNotifierItem")))
                       .arg(registered ? QString() : QStringLiteral(", not with the last owner of the name"));
    }
    o.ended = followed;
    o.reason = reasons.join(QStringLiteral(" · "));
    return o;
}

// ---- Tools whose calls leave something behind, in bursts

// The user's grants: the AI may drive the desktop and record the screen (recordings
// without sound, kept with nothing opened after them).
bool placeAutomationGrant(Bench &b)
{
    b.extraConfig = VORPIX_AUTOMATION_ALLOWED "mcpAllowRecording=true\n"
                    "[recording]\naudio=none\nopenTrim=false\nafterAction=none\n";
    return true;
}

// Processes whose command line holds `marker`, seen in /proc.
QList<qint64> processesWith(const QByteArray &marker)
{
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && test::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0').contains(marker))
            found << pid;
    }
    return found;
}

// Files of recordings under `folder`.
int recordingFiles(const QString &folder)
{
    int n = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.gif"), QStringLiteral("*.mp4")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++n;
    return n;
}

Outcome toolsThatPileUp(Bench &b, CaseRng &rng, QString *summary)
{
    Outcome o;
    // The tool, its bound of calls a minute (what a refusal names), and the burst.
    struct Pile {
        const char *tool;
        int perMinute;
    };
    static const Pile piles[] = {{"pin_shot", 10}, {"launch_app", 10}, {"background_launch", 10}, {"recording_start", 6}};
    const Pile &pile = piles[rng.between(0, std::size(piles) - 1)];
    const QString tool = QLatin1String(pile.tool);
    const int burst = int(std::max<qint64>(1, rng.size(400)));
    const int gapMs = rng.chance(40) ? 0 : int(rng.size(std::max<qint64>(1, 20000 / burst)));
    const QSize shotSize(int(rng.between(40, 800)), int(rng.between(30, 600)));
    *summary = QStringLiteral("%1 × %2, %3 ms apart").arg(tool).arg(burst).arg(gapMs);
    test::McpDriver &mcp = b.client();
    // What is there to count: pins are the program's windows of the shot's size,
    // programs are processes with the case's marker, recordings are files.
    const QByteArray marker = QByteArray::number(600 + rng.caseNumber()) + '.' + QByteArray::number(rng.between(100000, 999999));
    const QString home = b.vorpix.home.path();
    const auto pins = [&] {
        int n = 0;
        for (const QString &id : test::visibleWindows(b.pid()))
            n += test::windowGeometry(id).size() == shotSize ? 1 : 0;
        return n;
    };
    const auto count = [&] {
        if (tool == QLatin1String("pin_shot"))
            return pins();
        if (tool == QLatin1String("recording_start"))
            return recordingFiles(home);
        return int(processesWith(marker).size());
    };
    QJsonObject args;
    QStringList failures;
    if (tool == QLatin1String("pin_shot")) {
        *summary += QStringLiteral(", shots of %1x%2").arg(shotSize.width()).arg(shotSize.height());
        const QString taken = test::textOf(mcp.call(QStringLiteral("screenshot_region"),
                                                    {{"x", 0}, {"y", 0}, {"w", shotSize.width()}, {"h", shotSize.height()}}));
        const qint64 shot = QRegularExpression(QStringLiteral("shot id=(\\d+)")).match(taken).captured(1).toLongLong();
        if (shot <= 0) {
            o.reason = QStringLiteral("(no shot to pin: %1)").arg(taken.left(300));
            return o;
        }
        args = {{"id", shot}};
    } else if (tool == QLatin1String("recording_start")) {
        // Regions MP4 takes too (160 pixels wide at least).
        args = {{"x", rng.between(0, 1000)}, {"y", rng.between(0, 600)}, {"w", rng.between(160, 800)}, {"h", rng.between(64, 400)},
                {"max_seconds", 5}, {"format", rng.pick<QString>({"gif", "mp4"})}};
    } else {
        // A program that waits its marker's seconds and leaves no window.
        const QString key = tool == QLatin1String("launch_app") ? QStringLiteral("target") : QStringLiteral("path");
        args = {{key, "/bin/sleep"}, {"args", QJsonArray{QString::fromLatin1(marker)}}};
        if (tool == QLatin1String("background_launch")) {
            const QString started = test::textOf(mcp.call(QStringLiteral("background_start")));
            if (!started.startsWith(QLatin1String("Background mode started"))) {
                o.reason = QStringLiteral("(the background desktop did not start: %1)").arg(started.left(300));
                return o;
            }
        }
    }
    const int before = count();
    // The burst, within less than a minute from its first call (the bound's window).
    int made = 0, refused = 0, calls = 0;
    QString refusal;
    QElapsedTimer clock;
    clock.start();
    for (; calls < burst && clock.elapsed() < 45000; ++calls) {
        const QJsonObject result = mcp.call(tool, args);
        const QString text = test::textOf(result);
        const bool isError = result.value(QStringLiteral("isError")).toBool();
        if (!isError) {
            ++made;
        } else if (text.startsWith(QLatin1String("Refused: "))) {
            ++refused;
            refusal = text;
            // A refusal past the bound says the bound, and that nothing was done.
            if (!text.contains(QStringLiteral("at most %1 calls a minute").arg(pile.perMinute))
                || !text.contains(QLatin1String("Nothing was done")))
                failures << QStringLiteral("a refusal without its bound: ") + text.left(300);
        } else {
            failures << QStringLiteral("call %1 failed: %2").arg(calls).arg(text.left(300));
            break;
        }
        if (tool == QLatin1String("recording_start") && !isError) {
            // Stopped once it holds a frame (a recording of none is not kept).
            const QRegularExpression frames(QStringLiteral("elapsed, (\\d+) frame"));
            (void)QTest::qWaitFor(
                [&] {
                    return frames.match(test::textOf(mcp.call(QStringLiteral("recording_status")))).captured(1).toInt() > 0;
                },
                test::scaledMs(10000));
            const QJsonObject stopped = mcp.call(QStringLiteral("recording_stop"), {});
            if (stopped.value(QStringLiteral("isError")).toBool())
                failures << QStringLiteral("the recording did not stop: ") + test::textOf(stopped).left(300);
        }
        if (gapMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs)); // the burst's own rate
    }
    *summary += QStringLiteral(" (%1 called)").arg(calls);
    const int expected = std::min(calls, pile.perMinute);
    if (made != expected)
        failures << QStringLiteral("%1 of %2 calls ran, the bound lets %3").arg(made).arg(calls).arg(expected);
    // What was made is there, and nothing more: the count is taken once it came, and
    // again after a call the program answered after every one of the burst.
    const bool came = QTest::qWaitFor([&] { return count() - before >= made; }, test::scaledMs(20000));
    (void)mcp.call(QStringLiteral("count_shots"));
    const int there = count() - before;
    if (!came || there != made)
        failures << QStringLiteral("%1 made for %2 calls that ran").arg(there).arg(made);
    // Cleaned up for the next case: the pins closed, the programs ended, the recording stopped.
    if (tool == QLatin1String("pin_shot")) {
        closeWindows(b, [&](const QString &id) { return test::windowGeometry(id).size() == shotSize; }, test::scaledMs(30000));
    } else if (tool == QLatin1String("recording_start")) {
        if (test::textOf(mcp.call(QStringLiteral("recording_status"))).startsWith(QLatin1String("Yes")))
            (void)mcp.call(QStringLiteral("recording_stop"));
    } else {
        if (tool == QLatin1String("background_launch"))
            (void)mcp.call(QStringLiteral("background_stop"));
        for (const qint64 pid : processesWith(marker))
            ::kill(pid_t(pid), SIGKILL);
    }
    if (tool != QLatin1String("recording_start")
        && !QTest::qWaitFor([&] { return count() == before; }, test::scaledMs(20000)))
        failures << QStringLiteral("%1 left after the clean-up").arg(count() - before);
    o.ended = failures.isEmpty();
    o.reason = failures.isEmpty() ? QStringLiteral("%1 made, %2 refused: %3").arg(made).arg(refused).arg(refusal.left(200))
                                  : failures.join(QStringLiteral("; "));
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
    {"accessibility trees", 2, 120000, accessibilityTrees},
    {"session-bus signals", 2, 90000, busSignals, true, placeBusPeers},
    {"tools that pile up", 2, 150000, toolsThatPileUp, true, placeAutomationGrant},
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

    Bench *bench(const Door &d)
    {
        if (m_bench && m_bench->running() && m_bench->watch && m_bench->watch->working())
            return m_bench.get();
        m_bench.reset();
        auto b = std::make_unique<Bench>();
        if (!b->service.start(QStringLiteral("case"), 0, QStringLiteral("lf"), 24 * 3600, b->caseFile())
            || (d.before && !d.before(*b)) || !b->start())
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
        Bench *b = bench(d);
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
