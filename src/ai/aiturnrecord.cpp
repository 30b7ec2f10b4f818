#include "ai/aiturnrecord.h"

#include "mcp/mcptools.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

constexpr int kArgsLimit = 2000;
constexpr int kArgStringLimit = 200;

const char *stateString(AiToolStep::State state)
{
    switch (state) {
    case AiToolStep::Ok: return "ok";
    case AiToolStep::Error: return "error";
    case AiToolStep::Denied: return "denied";
    case AiToolStep::Running: break;
    }
    return "running";
}

AiToolStep::State stateFromString(const QString &text)
{
    if (text == QLatin1String("ok"))
        return AiToolStep::Ok;
    if (text == QLatin1String("error"))
        return AiToolStep::Error;
    if (text == QLatin1String("denied"))
        return AiToolStep::Denied;
    return AiToolStep::Running;
}

// A JSON number that holds a whole value, else the default.
qint64 readInteger(const QJsonValue &v, qint64 def = 0)
{
    if (!v.isDouble())
        return def;
    const double d = v.toDouble();
    if (d != std::floor(d) || !std::isfinite(d))
        return def;
    return qint64(d);
}

QJsonValue sanitizeValue(const QString &key, const QJsonValue &value)
{
    if (!key.isEmpty() && AiTurnRecord::isSecretKey(key) && !value.isNull() && !value.isUndefined())
        return QStringLiteral("[REDACTED]");
    if (value.isString())
        return AiTurnRecord::clip(value.toString(), kArgStringLimit);
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), sanitizeValue(it.key(), it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &element : value.toArray())
            out.append(sanitizeValue(QString(), element));
        return out;
    }
    return value;
}

} // namespace

QString AiToolStep::resultHeadline() const
{
    const qsizetype nl = result.indexOf(QLatin1Char('\n'));
    return (nl < 0 ? result : result.left(nl)).trimmed();
}

QString AiTurnRecord::endToString(AiTurnEnd end)
{
    switch (end) {
    case AiTurnEnd::Completed: return QStringLiteral("completed");
    case AiTurnEnd::Stopped: return QStringLiteral("stopped");
    case AiTurnEnd::Truncated: return QStringLiteral("truncated");
    case AiTurnEnd::LoopLimit: return QStringLiteral("loop_limit");
    case AiTurnEnd::Stuck: return QStringLiteral("stuck");
    case AiTurnEnd::Error: return QStringLiteral("error");
    case AiTurnEnd::Interrupted: return QStringLiteral("interrupted");
    case AiTurnEnd::CutOff: return QStringLiteral("cut_off");
    case AiTurnEnd::Running: break;
    }
    return QStringLiteral("running");
}

AiTurnEnd AiTurnRecord::endFromString(const QString &text)
{
    for (AiTurnEnd end : {AiTurnEnd::Completed, AiTurnEnd::Stopped, AiTurnEnd::Truncated, AiTurnEnd::LoopLimit,
                          AiTurnEnd::Stuck, AiTurnEnd::Error, AiTurnEnd::Interrupted, AiTurnEnd::CutOff}) {
        if (text == endToString(end))
            return end;
    }
    return AiTurnEnd::Running;
}

AiTurnEnd AiTurnRecord::endFromStopReason(const QString &stopReason)
{
    return stopReason == QLatin1String("max_tokens") ? AiTurnEnd::Truncated : AiTurnEnd::Completed;
}

QString AiTurnRecord::deniedGate(const QString &resultText)
{
    static const struct {
        const char *needle;
        const char *gate;
    } kGates[] = {{"automation is not armed", "automation"},
                  {"automation via ai is disabled", "automation"},
                  {"recording via ai is disabled", "recording"},
                  {"screenshot via ai is disabled", "screenshot"},
                  {"screenshot access via ai is disabled", "screenshot"},
                  {"reading what is on the screen via ai is disabled", "screenshot"},
                  {"delete via ai is disabled", "delete"}};
    const QString lower = resultText.toLower();
    for (const auto &g : kGates) {
        if (lower.contains(QLatin1String(g.needle)))
            return QString::fromLatin1(g.gate);
    }
    return {};
}

bool AiTurnRecord::isSecretKey(const QString &key)
{
    static const QStringList kNeedles{QStringLiteral("password"),   QStringLiteral("passwd"),
                                      QStringLiteral("pwd"),        QStringLiteral("secret"),
                                      QStringLiteral("token"),      QStringLiteral("api_key"),
                                      QStringLiteral("apikey"),     QStringLiteral("credential"),
                                      QStringLiteral("authorization"), QStringLiteral("cookie")};
    const QString lower = key.toLower();
    for (const QString &needle : kNeedles) {
        if (lower.contains(needle))
            return true;
    }
    // "private_key", "access-key"; a key press ("key", "press_key" is the tool) stays.
    return lower.endsWith(QLatin1String("_key")) || lower.endsWith(QLatin1String("-key"));
}

QString AiTurnRecord::clip(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit) + QCoreApplication::translate("vorpix::AiTurnRecord", "…(共 %n 字)", nullptr, int(text.size()));
}

QString AiTurnRecord::sanitizeArgs(const QJsonObject &args, const QString &tool)
{
    QJsonObject shown = sanitizeValue(QString(), args).toObject();
    if (!tool.isEmpty() && mcptools::carriesPrivateText(tool)) {
        for (const char *key : {"text", "value"}) {
            const QJsonValue v = args.value(QLatin1String(key));
            if (v.isString())
                shown.insert(QLatin1String(key), mcptools::redactedTyping(v.toString()));
        }
    }
    return clip(QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact)), kArgsLimit);
}

AiTurnRecord AiTurnRecord::boundedForStorage(qsizetype maxTextChars) const
{
    AiTurnRecord out = *this;
    qsizetype room = maxTextChars;
    for (AiTurnRound &round : out.rounds) {
        const qsizetype whole = round.text.size();
        if (whole > room) {
            round.text.truncate(room);
            round.text += QCoreApplication::translate("AiTurnRecord", "\n\n…（回答太长，这里只保存了开头一部分，原文共 %n 字）",
                                                      nullptr, int(whole));
        }
        room = std::max<qsizetype>(room - whole, 0);
    }
    return out;
}

QJsonObject AiTurnRecord::toJson() const
{
    QJsonArray roundsOut;
    for (const AiTurnRound &round : rounds) {
        QJsonArray steps;
        for (const AiToolStep &s : round.steps) {
            QJsonObject o{{QStringLiteral("id"), s.id},         {QStringLiteral("name"), s.name},
                          {QStringLiteral("args"), s.args},     {QStringLiteral("result"), s.result},
                          {QStringLiteral("state"), QString::fromLatin1(stateString(s.state))},
                          {QStringLiteral("ms"), double(s.ms)}};
            if (!s.gate.isEmpty())
                o.insert(QStringLiteral("gate"), s.gate);
            if (!s.shots.isEmpty()) {
                QJsonArray shots;
                for (qint64 id : s.shots)
                    shots.append(double(id));
                o.insert(QStringLiteral("shots"), shots);
            }
            steps.append(o);
        }
        roundsOut.append(QJsonObject{{QStringLiteral("text"), round.text}, {QStringLiteral("steps"), steps}});
    }
    QJsonObject o{{QStringLiteral("v"), 1},
                  {QStringLiteral("end"), endToString(end)},
                  {QStringLiteral("model"), model},
                  {QStringLiteral("ms"), double(ms)},
                  {QStringLiteral("in"), tokensIn},
                  {QStringLiteral("out"), tokensOut},
                  {QStringLiteral("rounds"), roundsOut}};
    if (!error.isEmpty())
        o.insert(QStringLiteral("error"), error);
    if (grantAnswered)
        o.insert(QStringLiteral("grantAnswered"), true);
    return o;
}

QString AiTurnRecord::toJsonString() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

std::optional<AiTurnRecord> AiTurnRecord::fromJson(const QJsonObject &o)
{
    if (readInteger(o.value(QLatin1String("v"))) != 1 || !o.value(QLatin1String("rounds")).isArray())
        return std::nullopt;
    AiTurnRecord r;
    r.end = endFromString(o.value(QLatin1String("end")).toString());
    r.model = o.value(QLatin1String("model")).toString();
    r.ms = readInteger(o.value(QLatin1String("ms")));
    r.tokensIn = int(readInteger(o.value(QLatin1String("in"))));
    r.tokensOut = int(readInteger(o.value(QLatin1String("out"))));
    r.error = o.value(QLatin1String("error")).toString();
    r.grantAnswered = o.value(QLatin1String("grantAnswered")).toBool();
    for (const QJsonValue &rv : o.value(QLatin1String("rounds")).toArray()) {
        const QJsonObject ro = rv.toObject();
        AiTurnRound round;
        round.text = ro.value(QLatin1String("text")).toString();
        for (const QJsonValue &sv : ro.value(QLatin1String("steps")).toArray()) {
            const QJsonObject so = sv.toObject();
            AiToolStep s;
            s.id = so.value(QLatin1String("id")).toString();
            s.name = so.value(QLatin1String("name")).toString();
            s.args = so.value(QLatin1String("args")).toString();
            s.result = so.value(QLatin1String("result")).toString();
            s.state = stateFromString(so.value(QLatin1String("state")).toString());
            s.ms = readInteger(so.value(QLatin1String("ms")));
            s.gate = so.value(QLatin1String("gate")).toString();
            for (const QJsonValue &id : so.value(QLatin1String("shots")).toArray())
                s.shots << readInteger(id);
            round.steps << s;
        }
        r.rounds << round;
    }
    return r;
}

std::optional<AiTurnRecord> AiTurnRecord::fromJsonString(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

QString AiTurnRecord::answerText() const
{
    if (rounds.isEmpty() || !rounds.last().steps.isEmpty())
        return {};
    return rounds.last().text;
}

QString AiTurnRecord::fullText() const
{
    QStringList parts;
    for (const AiTurnRound &round : rounds) {
        const QString t = round.text.trimmed();
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QStringLiteral("\n\n"));
}

int AiTurnRecord::toolCount() const
{
    int n = 0;
    for (const AiTurnRound &round : rounds)
        n += int(round.steps.size());
    return n;
}

int AiTurnRecord::countSteps(AiToolStep::State state) const
{
    int n = 0;
    for (const AiTurnRound &round : rounds)
        for (const AiToolStep &s : round.steps)
            n += s.state == state ? 1 : 0;
    return n;
}

bool AiTurnRecord::keepsProcessOpen() const
{
    if (end != AiTurnEnd::Completed && end != AiTurnEnd::Truncated && end != AiTurnEnd::CutOff)
        return true;
    return countSteps(AiToolStep::Running) > 0;
}

} // namespace vorpix
