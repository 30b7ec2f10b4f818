// Generated attacks at the MCP door: hostile JSON-RPC lines from a small grammar of the
// door (every member at every depth: ids, methods, params, tool names, arguments of
// every type and nesting, sizes from nothing to megabytes, members missing, null or of
// the wrong type, lines that are no JSON), written to vorpix-mcp as a client would, and
// bridge requests written straight to the program's socket with its token. The real
// program runs on the private display with its control center open, and for every
// case the same invariants hold:
//  - the request ends with its reason (a well-formed JSON-RPC error, or a tool result
//    whose error says why) within the bound of a request;
//  - the next request works (a call through the sidecar and the bridge answers);
//  - the program's window answers the window manager's ping within a second all along;
//  - the program's memory and its log stay within their bounds.
// The suite's run makes a few cases from a fixed seed; scripts/attacks.sh makes many
// (see tests/common/generatedcases.h). A failing case is named by its seed and number.

#include "generatedcases.h"
#include "mcpe2e.h"
#include "procstatus.h"
#include "pingwatch.h"

#include "mcp/bridgeclient.h"
#include "mcp/jsonrpclines.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>

#include <cmath>
#include <limits>

using namespace vorpix;
using test::CaseRng;

namespace {

// Tools left out of the cases: they wait by design for as long as they are given (up
// to 30 s), which their own tests hold to their bounds; every other tool is called.
const QStringList kWaitingTools{QStringLiteral("wait_for_change"), QStringLiteral("wait_for_ui_idle"),
                                QStringLiteral("wait_for_element"), QStringLiteral("get_presence_state")};

// The bounds every case is held to.
constexpr int kRequestBoundMs = 45000;      // a request ends within this, its reason given
constexpr int kGuiAnswerMs = 1000;          // the program's window answers a ping within this
constexpr long kMemoryGrowthKiB = 400 * 1024; // the program's resident memory above its start
constexpr qint64 kLogPerCaseBytes = 64 * 1024; // what one case may add to the day's log
constexpr qint64 kMaxReplyBytes = 48 * 1024 * 1024;

// How many strings of megabytes the case being made may still have: sizes go from
// nothing to megabytes, a line's whole from bytes to some megabytes (a line of hundreds
// of megabytes says nothing more than one past the 4 MB bound).
int g_bigStringsLeft = 0;

qint64 stringSize(CaseRng &rng)
{
    return g_bigStringsLeft-- > 0 ? rng.size(3 * 1024 * 1024) : rng.size(4096);
}

// A string of `length` characters: printable text, other scripts, control characters,
// direction marks, quotes and backslashes, as a hostile client might send.
QString hostileText(CaseRng &rng, qint64 length)
{
    static const QString pieces[] = {QStringLiteral("a"),      QStringLiteral("\u4e2d"), QStringLiteral("\n"),
                                     QStringLiteral("\r"),     QStringLiteral("\t"),     QStringLiteral("\u202e"),
                                     QStringLiteral("\""),     QStringLiteral("\\"),     QStringLiteral("\u0000"),
                                     QStringLiteral("\U0001F600"), QStringLiteral("<b>"), QStringLiteral("%1")};
    if (length <= 0)
        return {};
    if (length > 64) // long strings are mostly plain, built quickly
        return QString::fromLatin1(rng.bytes(length));
    QString s;
    while (s.size() < length)
        s += pieces[rng.between(0, std::size(pieces) - 1)];
    return s.left(int(length));
}

QJsonValue hostileValue(CaseRng &rng, int depth);

QJsonArray hostileArray(CaseRng &rng, int depth)
{
    QJsonArray a;
    const qint64 n = rng.chance(10) ? rng.size(2000) : rng.between(0, 4);
    for (qint64 i = 0; i < n; ++i)
        a.append(depth > 0 ? hostileValue(rng, depth - 1) : QJsonValue(qint64(i)));
    return a;
}

QJsonObject hostileObject(CaseRng &rng, int depth)
{
    QJsonObject o;
    const qint64 n = rng.between(0, 4);
    for (qint64 i = 0; i < n; ++i)
        o.insert(hostileText(rng, rng.size(40)), depth > 0 ? hostileValue(rng, depth - 1) : QJsonValue());
    return o;
}

// Any JSON value, of any type, nesting and size.
QJsonValue hostileValue(CaseRng &rng, int depth)
{
    switch (rng.between(0, 11)) {
    case 0: return QJsonValue();
    case 1: return rng.chance(50);
    case 2: return rng.pick({0.5, -0.0, 1e308, -1e308, 9007199254740993.0, 1e-300, 10.5});
    case 3: return qint64(rng.between(-(qint64(1) << 53), qint64(1) << 53));
    case 4: return rng.pick({0, 1, -1, 2147483647, 65536});
    case 5: return hostileText(rng, stringSize(rng));
    case 6:
        return QString(QString::number(rng.between(-100000, 100000))
                       + rng.pick({QString(), QStringLiteral(".5"), QStringLiteral("e3"), QStringLiteral(" ")}));
    case 7: return hostileText(rng, rng.size(64));
    case 8: case 9: return hostileArray(rng, depth);
    default: return hostileObject(rng, depth);
    }
}

// A value as a schema property asks for it (its sizes still from nothing to megabytes),
// or, when `hostile`, now and then a hostile one in its place.
QJsonValue valueFor(CaseRng &rng, const QJsonObject &property, int depth, bool hostile);

// The arguments of a call: as the schema asks for them (every required one, some of the
// others), or, when `hostile`, with members left out, of other types or unknown.
QJsonObject argumentsFor(CaseRng &rng, const QJsonObject &schema, int depth, bool hostile)
{
    QJsonObject args;
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    const QJsonArray required = schema.value(QStringLiteral("required")).toArray();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const int choice = int(rng.between(0, 99));
        if (choice < 35 && (hostile || !required.contains(it.key())))
            continue; // left out
        args.insert(it.key(), !hostile || choice < 80 ? valueFor(rng, it.value().toObject(), depth, hostile)
                                                      : hostileValue(rng, 3));
    }
    if (hostile && rng.chance(10))
        args.insert(hostileText(rng, rng.size(200)), hostileValue(rng, 2)); // a name the tool does not take
    return args;
}

QJsonValue valueFor(CaseRng &rng, const QJsonObject &property, int depth, bool hostile)
{
    QString type = property.value(QStringLiteral("type")).toString();
    if (property.value(QStringLiteral("type")).isArray())
        type = property.value(QStringLiteral("type")).toArray().first().toString();
    const QJsonArray choices = property.value(QStringLiteral("enum")).toArray();
    if (!choices.isEmpty() && rng.chance(80))
        return choices.at(rng.between(0, choices.size() - 1));
    if (type == QLatin1String("integer"))
        return rng.chance(80) ? QJsonValue(qint64(rng.between(-5, 2000))) : QJsonValue(QString::number(rng.between(0, 99)));
    if (type == QLatin1String("number"))
        return double(rng.between(0, 1000)) / 4;
    if (type == QLatin1String("boolean"))
        return rng.chance(50);
    if (type == QLatin1String("string"))
        return hostileText(rng, rng.chance(5) ? stringSize(rng) : rng.size(80));
    if (type == QLatin1String("array")) {
        QJsonArray a;
        const QJsonObject items = property.value(QStringLiteral("items")).toObject();
        const qint64 n = rng.chance(5) ? rng.size(3000) : rng.between(0, 4);
        for (qint64 i = 0; i < n; ++i)
            a.append(depth > 0 && !items.isEmpty() && (!hostile || rng.chance(90)) ? valueFor(rng, items, depth - 1, hostile)
                                                                                : hostileValue(rng, 1));
        return a;
    }
    if (type == QLatin1String("object"))
        return depth > 0 ? QJsonValue(argumentsFor(rng, property, depth - 1, hostile)) : QJsonValue(QJsonObject());
    return hostile ? hostileValue(rng, 2) : QJsonValue(hostileText(rng, rng.size(40)));
}

// One generated request line and what it should bring back.
struct Case {
    QByteArray line;
    bool toBridge = false;   // straight to the program's socket, else to vorpix-mcp
    QJsonValue id;           // the reply's id when one reply is owed with it
    bool owesReply = false;  // one reply with `id`
    QString summary;         // for a failure message
};

QByteArray compact(const QJsonValue &v)
{
    return v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                        : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
}

QJsonObject toolCallParams(CaseRng &rng, const QJsonArray &tools)
{
    QJsonObject params;
    const QJsonObject tool = tools.at(rng.between(0, tools.size() - 1)).toObject();
    const int nameChoice = int(rng.between(0, 99));
    if (nameChoice < 82)
        params.insert(QStringLiteral("name"), tool.value(QStringLiteral("name")));
    else if (nameChoice < 92)
        params.insert(QStringLiteral("name"), hostileText(rng, stringSize(rng)));
    else if (nameChoice < 96)
        params.insert(QStringLiteral("name"), hostileValue(rng, 1));
    const int argsChoice = int(rng.between(0, 99));
    if (argsChoice < 85)
        params.insert(QStringLiteral("arguments"),
                      argumentsFor(rng, tool.value(QStringLiteral("inputSchema")).toObject(), 3, rng.chance(50)));
    else if (argsChoice < 95)
        params.insert(QStringLiteral("arguments"), hostileValue(rng, 3));
    if (rng.chance(10))
        params.insert(QStringLiteral("_meta"), QJsonObject{{QStringLiteral("progressToken"), hostileValue(rng, 1)}});
    return params;
}

Case sidecarCase(CaseRng &rng, const QJsonArray &tools, int number)
{
    Case c;
    const int shape = int(rng.between(0, 99));
    if (shape < 4) {
        // No JSON object at all: bytes, a broken document, a bare value.
        c.line = rng.pick({rng.bytes(rng.size(5000), QByteArrayLiteral("{}[]\",:\\0\x01\xff\xfe\xc3\x28 ab")),
                           QByteArray("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"tools/call\",\"params\":{\"name\":"),
                           QByteArray("42"), QByteArray("null"), QByteArray("\"a string\"")});
        c.summary = QStringLiteral("bytes that are no request");
        return c;
    }
    QJsonObject request;
    const int jsonrpc = int(rng.between(0, 99));
    if (jsonrpc < 90)
        request.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    else if (jsonrpc < 95)
        request.insert(QStringLiteral("jsonrpc"), hostileValue(rng, 0));
    const int idChoice = int(rng.between(0, 99));
    QJsonValue id;
    if (idChoice < 70)
        id = qint64(1000000 + number);
    else if (idChoice < 80)
        id = QString(QStringLiteral("case-%1-").arg(number) + hostileText(rng, rng.chance(20) ? stringSize(rng) : rng.size(40)));
    else if (idChoice < 88)
        id = QJsonValue(QJsonValue::Undefined); // a notification
    else
        id = hostileValue(rng, 1);
    if (!id.isUndefined())
        request.insert(QStringLiteral("id"), id);
    static const QStringList methods{QStringLiteral("tools/call"),     QStringLiteral("tools/list"),
                                     QStringLiteral("resources/list"), QStringLiteral("resources/read"),
                                     QStringLiteral("prompts/list"),   QStringLiteral("prompts/get"),
                                     QStringLiteral("ping"),           QStringLiteral("initialize")};
    const int methodChoice = int(rng.between(0, 99));
    QString method;
    if (methodChoice < 60)
        method = QStringLiteral("tools/call");
    else if (methodChoice < 88)
        method = methods.at(int(rng.between(0, methods.size() - 1)));
    if (!method.isEmpty())
        request.insert(QStringLiteral("method"), method);
    else if (methodChoice < 95)
        request.insert(QStringLiteral("method"), hostileText(rng, stringSize(rng)));
    else if (methodChoice < 98)
        request.insert(QStringLiteral("method"), hostileValue(rng, 1));
    const int paramsChoice = int(rng.between(0, 99));
    if (paramsChoice < 88) {
        if (method == QLatin1String("tools/call"))
            request.insert(QStringLiteral("params"), toolCallParams(rng, tools));
        else if (method == QLatin1String("resources/read"))
            request.insert(QStringLiteral("params"),
                           QJsonObject{{QStringLiteral("uri"), rng.chance(50) ? QJsonValue(QStringLiteral("vorpix://shot/%1").arg(rng.between(-5, 50)))
                                                                              : hostileValue(rng, 1)}});
        else if (method == QLatin1String("prompts/get") || method == QLatin1String("initialize"))
            request.insert(QStringLiteral("params"), hostileObject(rng, 3));
        else
            request.insert(QStringLiteral("params"), QJsonObject{});
    } else if (paramsChoice < 96) {
        request.insert(QStringLiteral("params"), hostileValue(rng, 2));
    }
    // A second protocol version in the middle of a session is a case of its own.
    if (method == QLatin1String("initialize") && rng.chance(70))
        request.insert(QStringLiteral("params"),
                       QJsonObject{{QStringLiteral("protocolVersion"), QStringLiteral("2025-03-26")},
                                   {QStringLiteral("capabilities"), QJsonObject{}},
                                   {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("attacks")}}}});
    if (rng.chance(3)) {
        // A batch of such requests.
        QJsonArray batch{request};
        const qint64 more = rng.between(0, 3);
        for (qint64 i = 0; i < more; ++i)
            batch.append(rng.chance(80) ? QJsonValue(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                                 {QStringLiteral("id"), qint64(2000000 + number * 10 + i)},
                                                                 {QStringLiteral("method"), QStringLiteral("ping")}})
                                        : hostileValue(rng, 1));
        c.line = compact(batch);
        c.summary = QStringLiteral("a batch of %1").arg(batch.size());
        return c;
    }
    c.line = compact(request);
    // One reply owed with this id: a well-formed request of a whole-number id.
    c.owesReply = id.isDouble() && id.toDouble() >= 1000000 && request.value(QStringLiteral("jsonrpc")) == QLatin1String("2.0")
                  && !method.isEmpty() && c.line.size() < 4 * 1024 * 1024;
    c.id = id;
    c.summary = QStringLiteral("%1 %2 (%3 bytes)").arg(method.isEmpty() ? QStringLiteral("(no method)") : method,
                                                       request.value(QStringLiteral("params")).toObject().value(QStringLiteral("name")).toString().left(40))
                    .arg(c.line.size());
    return c;
}

Case bridgeCase(CaseRng &rng, const QJsonArray &tools, const QString &token)
{
    Case c;
    c.toBridge = true;
    QJsonObject request;
    const QJsonObject params = toolCallParams(rng, tools);
    for (const char *key : {"name", "arguments"})
        if (params.contains(QLatin1String(key)))
            request.insert(QLatin1String(key), params.value(QLatin1String(key)));
    const int tokenChoice = int(rng.between(0, 99));
    if (tokenChoice < 85)
        request.insert(QStringLiteral("token"), token);
    else if (tokenChoice < 95)
        request.insert(QStringLiteral("token"), hostileValue(rng, 1));
    if (rng.chance(15))
        request.insert(QStringLiteral("kind"), rng.chance(50) ? QJsonValue(QStringLiteral("resources/read")) : hostileValue(rng, 1));
    if (rng.chance(15))
        request.insert(QStringLiteral("hostChain"), hostileValue(rng, 3));
    c.line = compact(request);
    c.summary = QStringLiteral("bridge %1 (%2 bytes)").arg(request.value(QStringLiteral("name")).toString().left(40)).arg(c.line.size());
    return c;
}

// Whether one reply of the sidecar is a well-formed JSON-RPC 2.0 reply that ends its
// request with a reason; `why` says what is wrong otherwise.
bool wellFormedReply(const QJsonObject &reply, QString *why)
{
    if (reply.value(QStringLiteral("jsonrpc")) != QLatin1String("2.0")) {
        *why = QStringLiteral("no \"jsonrpc\": \"2.0\"");
        return false;
    }
    if (!reply.contains(QStringLiteral("id"))) {
        *why = QStringLiteral("no id");
        return false;
    }
    const bool result = reply.contains(QStringLiteral("result")), error = reply.contains(QStringLiteral("error"));
    if (result == error) {
        *why = QStringLiteral("not exactly one of result and error");
        return false;
    }
    if (error) {
        const QJsonObject e = reply.value(QStringLiteral("error")).toObject();
        const QString message = e.value(QStringLiteral("message")).toString();
        if (!e.value(QStringLiteral("code")).isDouble() || message.trimmed().isEmpty() || message.size() > 64 * 1024) {
            *why = QStringLiteral("an error without its code or a bounded reason");
            return false;
        }
        return true;
    }
    const QJsonObject r = reply.value(QStringLiteral("result")).toObject();
    if (r.value(QStringLiteral("isError")).toBool()) {
        const QString text = test::textOf(r);
        if (text.trimmed().isEmpty() || text.size() > 256 * 1024) {
            *why = QStringLiteral("a tool error without a bounded reason");
            return false;
        }
    }
    return true;
}

qint64 logBytes(const QString &dataDir)
{
    qint64 total = 0;
    QDirIterator it(dataDir + QStringLiteral("/logs"), {QStringLiteral("app-*.log")}, QDir::Files);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

} // namespace

class TestMcpAttacksE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generatedRequestsEndWithTheirReason()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const QString dataDir = test::mcpDataDir(vorpix);
        // The control center open: the window whose answers to the window manager
        // show whether the GUI thread is free.
        QCOMPARE(vorpix.run({QStringLiteral("--hub")}), 0);
        QStringList windows;
        QVERIFY(QTest::qWaitFor([&] { return !(windows = test::visibleWindows(pid)).isEmpty(); }, test::kHubOpenMs));
        test::PingWatch pinger(windows.first().toULongLong());
        QVERIFY(QTest::qWaitFor([&] { return pinger.answered() > 2; }, test::scaledMs(10000)));

        const QString token = QString::fromLatin1(test::readFile(dataDir + QStringLiteral("/mcp-bridge.token")).trimmed());
        QJsonArray tools;
        for (const QJsonValue &t : QJsonDocument::fromJson(test::readFile(dataDir + QStringLiteral("/mcp-tools.json")))
                                       .object()
                                       .value(QStringLiteral("tools"))
                                       .toArray())
            if (!kWaitingTools.contains(t.toObject().value(QStringLiteral("name")).toString()))
                tools.append(t);
        QVERIFY(tools.size() > 40);

        // The sidecar as a client starts it, its lines read by this test.
        QProcess sidecar;
        QProcessEnvironment env;
        for (const char *k : {"PATH", "VORPIX_SOCKET_DIR"})
            if (vorpix.env.contains(QLatin1String(k)))
                env.insert(QLatin1String(k), vorpix.env.value(QLatin1String(k)));
        env.insert(QStringLiteral("HOME"), vorpix.home.path());
        sidecar.setProcessEnvironment(env);
        sidecar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sidecar.start(QStringLiteral(VORPIX_SIDECAR), {});
        QVERIFY(sidecar.waitForStarted(test::scaledMs(10000)));
        QByteArray pending;
        // The lines the sidecar writes until the reply of id `probeId`, which is kept
        // apart; false when it does not come within the bound.
        const auto readUntil = [&](const QJsonValue &probeId, QList<QByteArray> *lines, QJsonObject *probe, qint64 *ms) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < test::scaledMs(kRequestBoundMs) && sidecar.state() == QProcess::Running) {
                sidecar.waitForReadyRead(20);
                pending += sidecar.readAllStandardOutput();
                qsizetype lf;
                while ((lf = pending.indexOf('\n')) >= 0) {
                    const QByteArray line = pending.left(lf);
                    pending.remove(0, lf + 1);
                    const QJsonObject o = QJsonDocument::fromJson(line).object();
                    if (o.value(QStringLiteral("id")) == probeId) {
                        *probe = o;
                        *ms = t.elapsed();
                        return true;
                    }
                    lines->append(line);
                }
            }
            return false;
        };
        const auto send = [&](const QJsonObject &o) { sidecar.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'); };
        send({{"jsonrpc", "2.0"}, {"id", "init"}, {"method", "initialize"},
              {"params", QJsonObject{{"protocolVersion", "2025-03-26"}, {"capabilities", QJsonObject()},
                                     {"clientInfo", QJsonObject{{"name", "attacks"}, {"version", "1"}}}}}});
        send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
        {
            QList<QByteArray> lines;
            QJsonObject init;
            qint64 ms = 0;
            QVERIFY(readUntil(QJsonValue(QStringLiteral("init")), &lines, &init, &ms));
        }

        const long baseKiB = test::procStatusKiB(QString::number(pid), "VmRSS:");
        QVERIFY(baseKiB > 0);
        const quint64 seed = test::attackSeed();
        const int cases = test::attackCases(16);
        long worstKiB = baseKiB;
        int toolResults = 0, toolErrors = 0; // tool results that came back, and how many of them were errors
        qint64 worstGuiMs = 0, worstEndMs = 0, worstLogBytes = 0;
        for (int n = 0; n < cases; ++n) {
            CaseRng rng(seed, n);
            g_bigStringsLeft = 2;
            const Case c = rng.chance(20) ? bridgeCase(rng, tools, token) : sidecarCase(rng, tools, n);
            const QString label = rng.label() + QStringLiteral(": ") + c.summary;
            const qint64 logBefore = logBytes(dataDir);
            pinger.reset();
            QElapsedTimer clock;
            clock.start();
            QList<QByteArray> replies;
            if (c.toBridge) {
                QLocalSocket bridge;
                bridge.connectToServer(bridgeclient::socketPath());
                QVERIFY2(bridge.waitForConnected(test::scaledMs(5000)), qPrintable(label));
                bridge.write(c.line + '\n');
                QByteArray got;
                while (!got.contains('\n') && clock.elapsed() < test::scaledMs(kRequestBoundMs)
                       && bridge.state() == QLocalSocket::ConnectedState) {
                    bridge.waitForReadyRead(20);
                    got += bridge.readAll();
                }
                got += bridge.readAll();
                // Every request line is answered, a refused one with its reason; a line
                // past the bound ends the connection, and a client still writing it may
                // lose the refusal with the connection.
                const bool pastBound = c.line.size() + 1 > jsonrpc::kMaxLineBytes;
                QVERIFY2(got.contains('\n') || (pastBound && bridge.state() != QLocalSocket::ConnectedState),
                         qPrintable(label + QStringLiteral(": no reply from the bridge")));
                if (!got.contains('\n'))
                    got = "{\"__error__\":\"the connection ended\"}\n";
                const QJsonObject reply = QJsonDocument::fromJson(got.left(got.indexOf('\n'))).object();
                QVERIFY2(!reply.isEmpty(), qPrintable(label + QStringLiteral(": a reply that is no JSON object")));
                if (reply.contains(QStringLiteral("content"))) {
                    ++toolResults;
                    toolErrors += reply.value(QStringLiteral("isError")).toBool();
                }
                const QString why = reply.value(QStringLiteral("__error__")).toString() + test::textOf(reply);
                QVERIFY2(!why.trimmed().isEmpty() || !reply.value(QStringLiteral("isError")).toBool(), qPrintable(label));
                QVERIFY2(got.size() < kMaxReplyBytes, qPrintable(label));
            } else {
                sidecar.write(c.line + '\n');
            }
            // The next request: a call through the sidecar, the bridge and the dispatcher.
            const QJsonValue probeId = QStringLiteral("probe-%1").arg(n);
            send({{"jsonrpc", "2.0"}, {"id", probeId}, {"method", "tools/call"},
                  {"params", QJsonObject{{"name", "count_shots"}, {"arguments", QJsonObject()}}}});
            QJsonObject probe;
            qint64 endMs = 0;
            QVERIFY2(readUntil(probeId, &replies, &probe, &endMs),
                     qPrintable(label + QStringLiteral(": nothing answered within %1 ms").arg(test::scaledMs(kRequestBoundMs))));
            QVERIFY2(test::textOf(probe.value(QStringLiteral("result")).toObject()).startsWith(QStringLiteral("Total shots in history: ")),
                     qPrintable(label + QStringLiteral(": the next request failed: ") + QString::fromUtf8(compact(probe).left(400))));
            int owed = 0;
            for (const QByteArray &line : std::as_const(replies)) {
                QVERIFY2(line.size() < kMaxReplyBytes, qPrintable(label));
                const QJsonDocument doc = QJsonDocument::fromJson(line);
                QVERIFY2(doc.isObject() || doc.isArray(), qPrintable(label + QStringLiteral(": a reply that is no JSON: ") + QString::fromUtf8(line.left(200))));
                const QJsonArray each = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
                for (const QJsonValue &r : each) {
                    QString why;
                    QVERIFY2(wellFormedReply(r.toObject(), &why),
                             qPrintable(label + QStringLiteral(": ") + why + QStringLiteral(": ") + QString::fromUtf8(line.left(400))));
                    owed += c.owesReply && r.toObject().value(QStringLiteral("id")) == c.id;
                    const QJsonObject result = r.toObject().value(QStringLiteral("result")).toObject();
                    if (result.contains(QStringLiteral("content"))) {
                        ++toolResults;
                        toolErrors += result.value(QStringLiteral("isError")).toBool();
                    }
                }
            }
            if (c.owesReply)
                QVERIFY2(owed == 1, qPrintable(label + QStringLiteral(": %1 replies with its id").arg(owed)));

            const qint64 guiMs = pinger.longestWaitMs();
            const long kib = test::procStatusKiB(QString::number(pid), "VmRSS:");
            const qint64 logGrowth = logBytes(dataDir) - logBefore;
            QVERIFY2(guiMs >= 0 && guiMs < test::scaledMs(kGuiAnswerMs),
                     qPrintable(label + QStringLiteral(": the program's window answered a ping after %1 ms").arg(guiMs)));
            QVERIFY2(kib - baseKiB < kMemoryGrowthKiB,
                     qPrintable(label + QStringLiteral(": %1 MiB resident, %2 MiB at the start").arg(kib / 1024).arg(baseKiB / 1024)));
            QVERIFY2(logGrowth < kLogPerCaseBytes, qPrintable(label + QStringLiteral(": the log grew by %1 bytes").arg(logGrowth)));
            if (guiMs > test::scaledMs(kGuiAnswerMs) / 4 || clock.elapsed() > test::scaledMs(kRequestBoundMs) / 4)
                qInfo().noquote() << label << QStringLiteral("· window answer %1 ms · time to end %2 ms")
                                                  .arg(guiMs)
                                                  .arg(clock.elapsed());
            worstKiB = std::max(worstKiB, kib);
            worstGuiMs = std::max(worstGuiMs, guiMs);
            worstEndMs = std::max(worstEndMs, qint64(clock.elapsed()));
            worstLogBytes = std::max(worstLogBytes, logGrowth);
        }
        qInfo().noquote() << QStringLiteral("MCP door: %1 cases from seed %2 (%8 tool results, %9 of them errors) · worst: "
                                            "resident memory %3 MiB (%4 MiB at the start) · window answer %5 ms · time to "
                                            "end %6 ms · log growth %7 bytes")
                                 .arg(cases)
                                 .arg(seed)
                                 .arg(worstKiB / 1024)
                                 .arg(baseKiB / 1024)
                                 .arg(worstGuiMs)
                                 .arg(worstEndMs)
                                 .arg(worstLogBytes)
                                 .arg(toolResults)
                                 .arg(toolErrors);
        sidecar.closeWriteChannel();
        sidecar.waitForFinished(test::scaledMs(10000));
    }
};

QTEST_MAIN(TestMcpAttacksE2E)
#include "tst_mcpattacks_e2e.moc"
