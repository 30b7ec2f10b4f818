#include "mcp/argumentcheck.h"

#include "mcp/clientbounds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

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

// The JSON kind a type is written in when a client writes it plainly.
bool plainKind(const QJsonValue &v, const QString &type)
{
    if (type == QLatin1String("string"))
        return v.isString();
    if (type == QLatin1String("integer") || type == QLatin1String("number"))
        return v.isDouble();
    if (type == QLatin1String("boolean"))
        return v.isBool();
    if (type == QLatin1String("array"))
        return v.isArray();
    if (type == QLatin1String("object"))
        return v.isObject();
    if (type == QLatin1String("null"))
        return v.isNull();
    return false;
}

// A string that is exactly the JSON text of a number ("12", "-0.5", "1e3").
bool isNumberText(const QString &s)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return s.size() <= 64 && number.match(s).hasMatch();
}

// The value as `type` reads it: itself when it is one already, the value it stands
// for when a client wrote it another way the type allows (the digits of a number in
// a string, a flag as a word or a whole number, one string for a list), nothing when
// it cannot be read so. Every reader of the arguments then sees one form: a tool that
// reads a number from a JSON number gets the number a client wrote as a string.
std::optional<QJsonValue> readAs(const QJsonValue &v, const QString &type)
{
    if (type == QLatin1String("string"))
        return v.isString() ? std::optional<QJsonValue>(v) : std::nullopt;
    if (type == QLatin1String("integer")) {
        if (const std::optional<qint64> n = clientbounds::wholeNumber(v))
            return QJsonValue(*n);
        return std::nullopt;
    }
    if (type == QLatin1String("number")) {
        double d = 0;
        if (v.isDouble())
            d = v.toDouble();
        else if (v.isString() && isNumberText(v.toString()))
            d = v.toString().toDouble();
        else
            return std::nullopt;
        return std::isfinite(d) ? std::optional<QJsonValue>(QJsonValue(d)) : std::nullopt;
    }
    if (type == QLatin1String("boolean")) {
        if (v.isBool())
            return v;
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (d != std::trunc(d) || !std::isfinite(d))
                return std::nullopt;
            return QJsonValue(d != 0);
        }
        if (v.isString()) {
            const QString word = v.toString().trimmed().toLower();
            if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("1"))
                return QJsonValue(true);
            if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("0"))
                return QJsonValue(false);
        }
        return std::nullopt;
    }
    if (type == QLatin1String("array"))
        return v.isArray() || v.isString() ? std::optional<QJsonValue>(v) : std::nullopt;
    if (type == QLatin1String("object"))
        return v.isObject() ? std::optional<QJsonValue>(v) : std::nullopt;
    if (type == QLatin1String("null"))
        return v.isNull() ? std::optional<QJsonValue>(v) : std::nullopt;
    return v; // a type this check does not know is the tool's to read
}

// Whether some type of the list takes values of this JSON kind in some form: then a
// refusal names the value, otherwise only its kind.
bool kindTakenInSomeForm(const QJsonValue &v, const QStringList &types)
{
    for (const QString &t : types) {
        if (plainKind(v, t))
            return true;
        if (v.isString() && (t == QLatin1String("integer") || t == QLatin1String("number") || t == QLatin1String("boolean")))
            return true;
        if (v.isDouble() && t == QLatin1String("boolean"))
            return true;
    }
    return false;
}

QString jsonText(const QJsonValue &v)
{
    const QByteArray json = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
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

// What was given, as the refusal names it: the value itself where the type takes its
// kind in some form ("1.5", "the string \" 12 \""), else its kind ("a list").
QString givenText(const QJsonValue &v, const QStringList &types)
{
    if (!kindTakenInSomeForm(v, types))
        return kindOf(v);
    if (v.isString())
        return QStringLiteral("the string \"%1\"").arg(clientbounds::clipped(v.toString(), 40));
    QString text = jsonText(v);
    const double d = v.toDouble();
    if (types.contains(QLatin1String("integer")) && std::isfinite(d) && d == std::trunc(d))
        text += QStringLiteral(" (whole numbers here lie between %1 and %2)")
                    .arg(-clientbounds::kMaxWholeNumber)
                    .arg(clientbounds::kMaxWholeNumber);
    return text;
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

// Names as a refusal lists them: each quoted and held to 64 characters, at most eight
// of them (a client may send thousands).
QString quoted(const QStringList &names)
{
    constexpr qsizetype kShown = 8;
    QStringList q;
    for (qsizetype i = 0; i < std::min(names.size(), kShown); ++i)
        q << QLatin1Char('\'') + clientbounds::clipped(names.at(i), 64) + QLatin1Char('\'');
    if (names.size() > kShown)
        q << QStringLiteral("… (%1 in all)").arg(names.size());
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

// A list may be written as one string only where its items are strings (a single
// modifier for a list of them); a list of objects or numbers takes a list.
bool takesOneStringForList(const QJsonObject &property)
{
    const QJsonValue items = property.value(QStringLiteral("items"));
    if (!items.isObject())
        return true;
    const QStringList itemTypes = typesOf(items.toObject());
    return itemTypes.isEmpty() || itemTypes.contains(QLatin1String("string"));
}

// What the walk found: the first value of a wrong type, every missing and every
// unknown name, each by its path from the top ("annotations[2].x").
struct Walk {
    UnknownArguments unknown = UnknownArguments::Refuse;
    QStringList missing;
    QStringList strangers;
    QString badPath;
    QString badSentence;
    bool badValue = false; // of its type, but outside what the tool takes
    bool done() const { return !badPath.isEmpty(); }
};

// A number as a refusal quotes it: whole numbers without a fraction or an exponent.
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= double(clientbounds::kMaxWholeNumber))
        return QString::number(qint64(d));
    return jsonText(QJsonValue(d));
}

// Whether the argument of this path holds an id of the program's or a window handle:
// the tools read those as 64-bit numbers, every other whole number as an int.
bool holdsIdOrHandle(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(u'.') + 1);
    name.truncate(name.indexOf(u'[') < 0 ? name.size() : name.indexOf(u'['));
    return name == QLatin1String("id") || name == QLatin1String("hwnd") || name.endsWith(QLatin1String("_id"));
}

// The value held to what its tool uses of it: one of the property's "enum" (a string
// that differs from one of them only in case or surrounding blanks becomes that one:
// the tools mean the same), and a whole number within what the tool reads (an int; an
// id or a window handle as far as a JSON whole number goes). Within what it reads a
// tool brings a number to the range it uses itself, as the number's description says.
// Empty when the value passes; otherwise the sentence of the refusal.
QString outsideWhatTheToolUses(const QString &path, const QJsonObject &property, const QStringList &types,
                               QJsonValue *value)
{
    const QString name = QLatin1Char('\'') + clientbounds::clipped(path, 64) + QLatin1Char('\'');
    const QJsonValue choices = property.value(QStringLiteral("enum"));
    if (choices.isArray()) {
        const QJsonArray list = choices.toArray();
        if (list.contains(*value))
            return {};
        if (value->isString()) {
            const QString given = value->toString().trimmed();
            for (const QJsonValue &c : list) {
                if (c.isString() && c.toString().compare(given, Qt::CaseInsensitive) == 0) {
                    *value = c;
                    return {};
                }
            }
        }
        QStringList names;
        for (const QJsonValue &c : list)
            names << (c.isString() ? c.toString() : jsonText(c));
        return QStringLiteral("%1 must be one of %2, not %3")
            .arg(name, quoted(names),
                 value->isString() ? QStringLiteral("the string \"%1\"").arg(clientbounds::clipped(value->toString(), 40))
                                   : value->isDouble() ? numberText(value->toDouble()) : kindOf(*value));
    }
    if (value->isDouble() && types.contains(QLatin1String("integer")) && !holdsIdOrHandle(path)) {
        const double d = value->toDouble();
        if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
            return QStringLiteral("%1 must lie between %2 and %3, not %4")
                .arg(name)
                .arg(std::numeric_limits<int>::min())
                .arg(std::numeric_limits<int>::max())
                .arg(numberText(d));
    }
    return {};
}

QString memberPath(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

void checkObject(const QString &path, const QJsonObject &schema, QJsonObject *object, Walk &walk);

// Checks one value against its property schema, in place, and walks into the lists
// and objects the schema describes: a value of a wrong type is found at any depth.
void checkValue(const QString &path, const QJsonObject &property, QJsonValue *value, Walk &walk)
{
    const QStringList types = typesOf(property);
    if (!types.isEmpty()) {
        std::optional<QJsonValue> read;
        // A value of a type's own kind is that type's first: "12" stays a string
        // where the schema takes a string as well as a whole number.
        for (const QString &t : types)
            if (!read && plainKind(*value, t))
                read = readAs(*value, t);
        for (const QString &t : types) {
            if (read)
                break;
            if (t == QLatin1String("array") && value->isString() && !takesOneStringForList(property))
                continue;
            read = readAs(*value, t);
        }
        if (!read) {
            walk.badPath = path;
            walk.badSentence = QStringLiteral("'%1' must be %2, not %3")
                                   .arg(clientbounds::clipped(path, 64), typeWords(types), givenText(*value, types));
            return;
        }
        // One string for a list of strings is held to what the list's items take.
        const bool oneForList = read->isString() && !types.contains(QLatin1String("string"))
                                && property.value(QStringLiteral("items")).isObject();
        const QJsonObject declared = oneForList ? property.value(QStringLiteral("items")).toObject() : property;
        const QStringList declaredTypes = oneForList ? typesOf(declared) : types;
        if (const QString why = outsideWhatTheToolUses(path, declared, declaredTypes, &*read); !why.isEmpty()) {
            walk.badPath = path;
            walk.badSentence = why;
            walk.badValue = true;
            return;
        }
        if (*read != *value)
            *value = *read;
    }
    if (value->isArray() && property.value(QStringLiteral("items")).isObject()) {
        const QJsonObject items = property.value(QStringLiteral("items")).toObject();
        QJsonArray list = value->toArray();
        bool changed = false;
        for (qsizetype i = 0; i < list.size() && !walk.done(); ++i) {
            QJsonValue item = list.at(i);
            const QJsonValue before = item;
            checkValue(QStringLiteral("%1[%2]").arg(path).arg(i), items, &item, walk);
            if (item != before) {
                list.replace(i, item);
                changed = true;
            }
        }
        if (changed)
            *value = list;
    } else if (value->isObject() && property.contains(QStringLiteral("properties"))) {
        QJsonObject object = value->toObject();
        const QJsonObject before = object;
        checkObject(path, property, &object, walk);
        if (object != before)
            *value = object;
    }
}

// Checks the members of an object against its schema, in place: null members removed
// (null stands for "not given"), required names present, no name the schema does not
// take (dropped instead for a stored step), each member as its property says.
void checkObject(const QString &path, const QJsonObject &schema, QJsonObject *object, Walk &walk)
{
    for (const QString &key : object->keys())
        if (object->value(key).isNull())
            object->remove(key);
    const bool named = schema.contains(QStringLiteral("properties"));
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    const QJsonValue extra = schema.value(QStringLiteral("additionalProperties"));
    const bool takesAnyName = !named || (extra.isBool() && extra.toBool()) || extra.isObject();
    for (const QJsonValue &r : schema.value(QStringLiteral("required")).toArray())
        if (!object->contains(r.toString()))
            walk.missing << memberPath(path, r.toString());
    if (!takesAnyName) {
        for (const QString &key : object->keys()) {
            if (properties.contains(key))
                continue;
            if (walk.unknown == UnknownArguments::Drop)
                object->remove(key);
            else
                walk.strangers << memberPath(path, key);
        }
    }
    for (auto it = object->begin(); it != object->end() && !walk.done(); ++it) {
        const QJsonObject property = properties.value(it.key()).toObject();
        if (property.isEmpty())
            continue;
        QJsonValue value = it.value();
        checkValue(memberPath(path, it.key()), property, &value, walk);
        if (value != it.value())
            it.value() = value;
    }
}

} // namespace

ArgumentProblem checkArguments(const QString &tool, const QJsonObject &schema, QJsonObject *args,
                               UnknownArguments unknown)
{
    Walk walk;
    walk.unknown = unknown;
    checkObject(QString(), schema, args, walk);
    if (walk.missing.isEmpty() && walk.strangers.isEmpty() && !walk.done())
        return {};

    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    QStringList required;
    for (const QJsonValue &r : schema.value(QStringLiteral("required")).toArray())
        required << r.toString();
    const QStringList &missing = walk.missing;
    const QStringList &strangers = walk.strangers;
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
    if (walk.done()) {
        sentences << walk.badSentence;
        details << (walk.badValue ? QStringLiteral("value out of range of '%1'") : QStringLiteral("wrong type of '%1'"))
                       .arg(clientbounds::clipped(walk.badPath, 64));
        if (problem.name.isEmpty())
            problem.name = walk.badPath;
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
