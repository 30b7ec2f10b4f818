#include "mcp/argumentcheck.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace vorpix::mcptools {

namespace {

QStringList typesOf(const QJsonObject &property)
{
    const QJsonValue type = property.value(QStringLiteral("type"));
    if (type.isString())
        return {type.toString()};
    QStringList types;
    for (const QJsonValue &t : type.toArray())
        types << t.toString();
    return types;
}

bool readsAsNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble());
    if (!v.isString())
        return false;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d);
}

bool readsAsFlag(const QJsonValue &v)
{
    if (v.isBool() || v.isDouble())
        return true;
    static const QStringList kWords{QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("1"),
                                    QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("0")};
    return v.isString() && kWords.contains(v.toString().trimmed().toLower());
}

bool fits(const QJsonValue &v, const QString &type)
{
    if (type == QLatin1String("string"))
        return v.isString();
    if (type == QLatin1String("integer") || type == QLatin1String("number"))
        return readsAsNumber(v);
    if (type == QLatin1String("boolean"))
        return readsAsFlag(v);
    if (type == QLatin1String("array"))
        return v.isArray() || v.isString();
    if (type == QLatin1String("object"))
        return v.isObject();
    if (type == QLatin1String("null"))
        return v.isNull();
    return true; // a type this check does not know is the tool's to read
}

QString kindOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return QStringLiteral("a true/false value");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("null");
    }
}

QString typeWords(const QStringList &types)
{
    QStringList words;
    for (const QString &t : types) {
        if (t == QLatin1String("string"))
            words << QStringLiteral("a string");
        else if (t == QLatin1String("integer"))
            words << QStringLiteral("a whole number");
        else if (t == QLatin1String("number"))
            words << QStringLiteral("a number");
        else if (t == QLatin1String("boolean"))
            words << QStringLiteral("true or false");
        else if (t == QLatin1String("array"))
            words << QStringLiteral("a list");
        else if (t == QLatin1String("object"))
            words << QStringLiteral("an object");
    }
    return words.join(QStringLiteral(" or "));
}

QString quoted(const QStringList &names)
{
    QStringList q;
    for (const QString &n : names)
        q << QLatin1Char('\'') + n + QLatin1Char('\'');
    return q.join(QStringLiteral(", "));
}

// What the tool takes, as a client reads it: "keyword (string, required), limit (integer)".
QString takes(const QJsonObject &properties, const QStringList &required)
{
    QStringList parts;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QStringList types = typesOf(it.value().toObject());
        QStringList notes;
        if (!types.isEmpty())
            notes << types.join(u'/');
        if (required.contains(it.key()))
            notes << QStringLiteral("required");
        parts << (notes.isEmpty() ? it.key() : QStringLiteral("%1 (%2)").arg(it.key(), notes.join(QStringLiteral(", "))));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

ArgumentProblem checkArguments(const QString &tool, const QJsonObject &schema, QJsonObject *args,
                               UnknownArguments unknown)
{
    // Null stands for "not given": a tool never sees it.
    for (const QString &key : args->keys())
        if (args->value(key).isNull())
            args->remove(key);
    const bool named = schema.contains(QStringLiteral("properties"));
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    const QJsonValue extra = schema.value(QStringLiteral("additionalProperties"));
    const bool takesAnyName = !named || (extra.isBool() && extra.toBool()) || extra.isObject();
    QStringList required;
    for (const QJsonValue &r : schema.value(QStringLiteral("required")).toArray())
        required << r.toString();

    QStringList missing;
    for (const QString &name : std::as_const(required))
        if (!args->contains(name))
            missing << name;
    QStringList strangers;
    if (!takesAnyName) {
        for (const QString &key : args->keys()) {
            if (properties.contains(key))
                continue;
            if (unknown == UnknownArguments::Drop)
                args->remove(key);
            else
                strangers << key;
        }
    }
    QString badName;
    QString badSentence;
    for (auto it = args->constBegin(); it != args->constEnd() && badName.isEmpty(); ++it) {
        const QStringList types = typesOf(properties.value(it.key()).toObject());
        if (types.isEmpty())
            continue;
        bool ok = false;
        for (const QString &t : types)
            ok = ok || fits(it.value(), t);
        if (!ok) {
            badName = it.key();
            badSentence = QStringLiteral("'%1' must be %2, not %3").arg(it.key(), typeWords(types), kindOf(it.value()));
        }
    }
    if (missing.isEmpty() && strangers.isEmpty() && badName.isEmpty())
        return {};

    ArgumentProblem problem;
    QStringList sentences, details;
    if (!missing.isEmpty()) {
        sentences << QStringLiteral("the required argument%1 %2 %3 missing")
                         .arg(missing.size() > 1 ? QStringLiteral("s") : QString(), quoted(missing),
                              missing.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
        details << QStringLiteral("missing %1").arg(quoted(missing));
        problem.name = missing.first();
    }
    if (!strangers.isEmpty()) {
        sentences << QStringLiteral("it takes no argument%1 %2")
                         .arg(strangers.size() > 1 ? QStringLiteral("s") : QString(), quoted(strangers));
        details << QStringLiteral("unknown %1").arg(quoted(strangers));
        if (problem.name.isEmpty())
            problem.name = strangers.first();
    }
    if (!badName.isEmpty()) {
        sentences << badSentence;
        details << QStringLiteral("wrong type of '%1'").arg(badName);
        if (problem.name.isEmpty())
            problem.name = badName;
    }
    problem.detail = QStringLiteral("invalid arguments: ") + details.join(QStringLiteral("; "));
    problem.text = properties.isEmpty()
                       ? QStringLiteral("Refused: invalid arguments for %1 — %2. Nothing was done. %1 takes no arguments: "
                                        "call it again without any.")
                             .arg(tool, sentences.join(QStringLiteral("; ")))
                       : QStringLiteral("Refused: invalid arguments for %1 — %2. Nothing was done. %1 takes: %3. Call it "
                                        "again with those names.")
                             .arg(tool, sentences.join(QStringLiteral("; ")), takes(properties, required));
    return problem;
}

} // namespace vorpix::mcptools
