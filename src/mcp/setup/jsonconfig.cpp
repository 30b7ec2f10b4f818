#include "mcp/setup/jsonconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace vorpix::mcpsetup::jsonconfig {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text as strict JSON at the same byte offsets: a byte order mark and, with
// comments allowed, comments and trailing commas become blanks (line ends inside
// comments stay).
QByteArray plainJson(const QByteArray &text, Dialect dialect)
{
    QByteArray out = text;
    const qsizetype n = out.size();
    qsizetype i = 0;
    if (n >= 3 && uchar(out[0]) == 0xEF && uchar(out[1]) == 0xBB && uchar(out[2]) == 0xBF) {
        out[0] = out[1] = out[2] = ' ';
        i = 3;
    }
    if (dialect == Dialect::Strict)
        return out;
    qsizetype pendingComma = -1;
    while (i < n) {
        const char c = out[i];
        if (c == '"') {
            pendingComma = -1;
            for (++i; i < n && out[i] != '"'; ++i) {
                if (out[i] == '\\')
                    ++i;
            }
            ++i;
        } else if (c == '/' && i + 1 < n && out[i + 1] == '/') {
            while (i < n && out[i] != '\n' && out[i] != '\r')
                out[i++] = ' ';
        } else if (c == '/' && i + 1 < n && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            while (i < n && !(out[i] == '*' && i + 1 < n && out[i + 1] == '/')) {
                if (out[i] != '\n' && out[i] != '\r')
                    out[i] = ' ';
                ++i;
            }
            if (i < n) {
                out[i] = out[i + 1] = ' ';
                i += 2;
            }
        } else if (isBlank(c)) {
            ++i;
        } else {
            if ((c == '}' || c == ']') && pendingComma >= 0)
                out[pendingComma] = ' ';
            pendingComma = c == ',' ? i : -1;
            ++i;
        }
    }
    return out;
}

qsizetype skipBlanks(const QByteArray &t, qsizetype i)
{
    while (i < t.size() && isBlank(t[i]))
        ++i;
    return i;
}

// t[i] is the opening quote; returns the index after the closing one.
qsizetype skipString(const QByteArray &t, qsizetype i)
{
    for (++i; i < t.size() && t[i] != '"'; ++i) {
        if (t[i] == '\\')
            ++i;
    }
    return i + 1;
}

qsizetype skipValue(const QByteArray &t, qsizetype i)
{
    const qsizetype n = t.size();
    const char c = i < n ? t[i] : '\0';
    if (c == '"')
        return skipString(t, i);
    if (c == '{' || c == '[') {
        int depth = 0;
        while (i < n) {
            const char d = t[i];
            if (d == '"') {
                i = skipString(t, i);
                continue;
            }
            if (d == '{' || d == '[')
                ++depth;
            else if ((d == '}' || d == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return n;
    }
    while (i < n && !isBlank(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']')
        ++i;
    return i;
}

// A key as a client reads it. A byte order mark that begins the key is part of it:
// QString::fromUtf8, and Qt's JSON reader with it, would drop it, and the key would
// then name a member a client does not see.
QString decodeKey(const QByteArray &quoted)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QString lead;
    QByteArray body = quoted.mid(1, quoted.size() - 2);
    while (body.startsWith(bom)) {
        lead += QChar(0xFEFF);
        body.remove(0, bom.size());
    }
    if (!body.contains('\\'))
        return lead + QString::fromUtf8(body);
    return lead + QJsonDocument::fromJson("[\"" + body + "\"]").array().at(0).toString();
}

QByteArray scalarText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// The blanks before `pos` on its line, when nothing else stands there.
std::optional<QByteArray> leadIndent(const QByteArray &text, qsizetype pos)
{
    qsizetype i = pos;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t'))
        --i;
    if (i > 0 && text[i - 1] != '\n' && text[i - 1] != '\r')
        return std::nullopt;
    return text.mid(i, pos - i);
}

// The blanks that begin the line holding `pos`.
QByteArray lineIndent(const QByteArray &text, qsizetype pos)
{
    qsizetype start = pos;
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r')
        --start;
    qsizetype end = start;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    return text.mid(start, end - start);
}

// Where the line break before the line of `pos` begins (its CR when it is CR LF).
qsizetype breakBefore(const QByteArray &text, qsizetype lineStart)
{
    qsizetype b = lineStart - 1;
    if (b > 0 && text[b] == '\n' && text[b - 1] == '\r')
        --b;
    return b;
}

bool onlyBlanks(const QByteArray &text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!isBlank(text[i]))
            return false;
    }
    return true;
}

struct Style {
    QByteArray eol = "\n";
    QByteArray unit = "    ";
    bool compact = false;
};

Style styleOf(const QByteArray &text, const Document &doc)
{
    Style style;
    if (text.contains("\r\n"))
        style.eol = "\r\n";
    const Object &root = doc.rootObject;
    if (root.open < 0)
        return style;
    const qsizetype firstBreak = text.indexOf('\n', root.open);
    style.compact = !root.members.isEmpty() && (firstBreak < 0 || firstBreak > root.close);
    const QByteArray base = lineIndent(text, root.open);
    for (const Member &m : root.members) {
        const std::optional<QByteArray> lead = leadIndent(text, m.keyBegin);
        if (!lead)
            continue;
        QByteArray unit = lead->startsWith(base) ? lead->mid(base.size()) : *lead;
        if (!unit.isEmpty())
            style.unit = unit;
        break;
    }
    return style;
}

QByteArray serializeWith(const QJsonValue &value, const QByteArray &indent, const Style &style)
{
    const QByteArray colon = style.compact ? ":" : ": ";
    const QByteArray inner = indent + style.unit;
    const QByteArray lead = style.compact ? QByteArray() : style.eol + inner;
    const QByteArray tail = style.compact ? QByteArray() : style.eol + indent;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.isEmpty())
            return "{}";
        QByteArrayList parts;
        for (auto it = object.begin(); it != object.end(); ++it)
            parts << lead + scalarText(it.key()) + colon + serializeWith(it.value(), inner, style);
        return "{" + parts.join(',') + tail + "}";
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty())
            return "[]";
        QByteArrayList parts;
        for (const QJsonValue &item : array)
            parts << lead + serializeWith(item, inner, style);
        return "[" + parts.join(',') + tail + "]";
    }
    return scalarText(value);
}

} // namespace

Document parse(const QByteArray &text, Dialect dialect)
{
    Document doc;
    doc.plain = plainJson(text, dialect);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(doc.plain, &error);
    if (error.error != QJsonParseError::NoError) {
        doc.error = QStringLiteral("%1 (byte %2)").arg(error.errorString()).arg(error.offset);
        doc.plain.clear();
        return doc;
    }
    doc.parsed = true;
    // Qt's reader drops a byte order mark that begins a key or a string, where a client
    // keeps it; written as an escape it stays. The escapes move byte offsets, so the
    // values come from this second reading and every offset from the first.
    static const QByteArray bom("\xEF\xBB\xBF");
    const QJsonDocument values = doc.plain.contains(bom)
                                     ? QJsonDocument::fromJson(QByteArray(doc.plain).replace(bom, "\\ufeff"))
                                     : json;
    if (json.isObject()) {
        doc.root = values.object();
        doc.rootObject = objectAt(doc, skipBlanks(doc.plain, 0));
    } else {
        doc.root = values.array();
    }
    return doc;
}

Object objectAt(const Document &doc, qsizetype open)
{
    const QByteArray &t = doc.plain;
    Object object;
    if (open < 0 || open >= t.size() || t[open] != '{')
        return object;
    object.open = open;
    qsizetype i = skipBlanks(t, open + 1);
    while (i < t.size() && t[i] == '"') {
        Member m;
        m.keyBegin = i;
        const qsizetype keyEnd = skipString(t, i);
        m.key = decodeKey(t.mid(i, keyEnd - i));
        i = skipBlanks(t, keyEnd);   // at ':'
        i = skipBlanks(t, i + 1);
        m.valueBegin = i;
        m.valueEnd = skipValue(t, i);
        object.members.append(m);
        i = skipBlanks(t, m.valueEnd);
        if (i < t.size() && t[i] == ',')
            i = skipBlanks(t, i + 1);
    }
    object.close = i;
    return object;
}

int lastIndexOf(const Object &object, const QString &key)
{
    for (int i = int(object.members.size()) - 1; i >= 0; --i) {
        if (object.members.at(i).key == key)
            return i;
    }
    return -1;
}

QByteArray serialize(const QJsonValue &value, const QByteArray &indent, const QByteArray &unit, const QByteArray &eol,
                     bool compact)
{
    Style style;
    style.unit = unit;
    style.eol = eol;
    style.compact = compact;
    return serializeWith(value, indent, style);
}

QByteArray setMember(const QByteArray &text, const Document &doc, const Object &object, const QString &key,
                     const QJsonValue &value)
{
    const Style style = styleOf(text, doc);
    const int existing = lastIndexOf(object, key);
    if (existing >= 0) {
        const Member &m = object.members.at(existing);
        return text.left(m.valueBegin) + serializeWith(value, lineIndent(text, m.keyBegin), style)
               + text.mid(m.valueEnd);
    }

    QByteArray indent;
    bool found = false;
    for (const Member &m : object.members) {
        if (const std::optional<QByteArray> lead = leadIndent(text, m.keyBegin)) {
            indent = *lead;
            found = true;
            break;
        }
    }
    if (!found)
        indent = lineIndent(text, object.open) + style.unit;
    const QByteArray member = scalarText(key) + (style.compact ? ":" : ": ") + serializeWith(value, indent, style);

    if (!object.members.isEmpty()) {
        const qsizetype at = object.members.last().valueEnd;
        const QByteArray inserted = style.compact ? QByteArray("," + member) : QByteArray("," + style.eol + indent + member);
        return text.left(at) + inserted + text.mid(at);
    }
    if (onlyBlanks(text, object.open + 1, object.close)) {
        const QByteArray interior =
            style.compact ? member : QByteArray(style.eol + indent + member + style.eol + lineIndent(text, object.open));
        return text.left(object.open + 1) + interior + text.mid(object.close);
    }
    // Comments in an otherwise empty object stay after the new member.
    const QByteArray inserted = style.compact ? member : QByteArray(style.eol + indent + member);
    return text.left(object.open + 1) + inserted + text.mid(object.open + 1);
}

QByteArray removeMember(const QByteArray &text, const Document &doc, const Object &object, int index)
{
    if (index < 0 || index >= object.members.size())
        return text;
    const QByteArray &plain = doc.plain;
    const Member &m = object.members.at(index);
    const qsizetype afterValue = skipBlanks(plain, m.valueEnd);
    const qsizetype commaAfter = afterValue < plain.size() && plain[afterValue] == ',' ? afterValue : -1;
    const std::optional<QByteArray> lead = leadIndent(text, m.keyBegin);

    if (object.members.size() == 1) {
        const qsizetype end = commaAfter >= 0 ? commaAfter + 1 : m.valueEnd;
        if (onlyBlanks(text, object.open + 1, m.keyBegin) && onlyBlanks(text, end, object.close))
            return text.left(object.open + 1) + text.mid(object.close);
        return text.left(m.keyBegin) + text.mid(end);
    }
    // Blanks, and a line end right after them: the member's line holds nothing else.
    const auto blanksTo = [&text](qsizetype i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        return i;
    };
    const auto atLineEnd = [&text](qsizetype i) { return i >= text.size() || text[i] == '\n' || text[i] == '\r'; };
    if (commaAfter >= 0) {
        // Not the last: it goes with the comma after it. A line that held only it goes
        // whole; what stands on the lines around it (comments) stays.
        const qsizetype end = blanksTo(commaAfter + 1);
        if (lead && atLineEnd(end)) {
            const qsizetype lineBreak = breakBefore(text, m.keyBegin - lead->size());
            if (lineBreak > object.open)
                return text.left(lineBreak) + text.mid(end);
        }
        return text.left(m.keyBegin) + text.mid(end);
    }
    // The last of several: the comma after the previous member goes. What stands
    // between that comma and this member's line (a comment) stays, and so does what
    // follows the member on its line, on a line of its own.
    const qsizetype comma = skipBlanks(plain, object.members.at(index - 1).valueEnd);
    if (lead) {
        const qsizetype lineStart = m.keyBegin - lead->size();
        const qsizetype lineBreak = breakBefore(text, lineStart);
        if (lineBreak > comma) {
            // A trailing comma of the comment dialect stays, as the file had it.
            qsizetype end = blanksTo(m.valueEnd);
            if (end < text.size() && text[end] == ',')
                end = blanksTo(end + 1);
            if (atLineEnd(end))
                return text.left(comma) + text.mid(comma + 1, lineBreak - comma - 1) + text.mid(m.valueEnd);
            return text.left(comma) + text.mid(comma + 1, lineStart - comma - 1) + text.mid(m.valueEnd);
        }
    }
    return text.left(comma) + text.mid(m.valueEnd);
}

} // namespace vorpix::mcpsetup::jsonconfig
