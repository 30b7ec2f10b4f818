#include "mcp/setup/codextoml.h"

#include "mcp/setup/mcpsetup.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace vorpix::mcpsetup::toml {

namespace {

const QString kServers = QStringLiteral("mcp_servers");

// A dotted key: quoted parts ("…" or '…', no escapes) keep their dots; bare parts are
// trimmed. The last part is appended even when empty.
QStringList splitKeyPath(QStringView key)
{
    QStringList path;
    QString current;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = key.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? key.size() : end;
            current += key.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'.') {
            path << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    path << current.trimmed();
    return path;
}

// Where the first '=' outside quotes stands in a key/value line; -1 when none.
qsizetype keyEnd(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = line.indexOf(c, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == u'=') {
            return i;
        } else if (c == u'#') {
            return -1;
        }
    }
    return -1;
}

// A header's path; empty when it has no closing bracket.
QStringList headerPath(const QString &trimmed, bool array)
{
    const qsizetype open = array ? 2 : 1;
    for (qsizetype i = open; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = trimmed.indexOf(c, i + 1);
            if (end < 0)
                return {};
            i = end;
        } else if (c == u']') {
            if (array && (i + 1 >= trimmed.size() || trimmed[i + 1] != u']'))
                return {};
            return splitKeyPath(QStringView(trimmed).mid(open, i - open));
        }
    }
    return {};
}

enum class Mode { Normal, MultiBasic, MultiLiteral };

struct ScanState {
    Mode mode = Mode::Normal;
    int depth = 0; // open [ and { of a value
    bool inValue() const { return mode != Mode::Normal || depth > 0; }
};

// Follows a value from `from` to the end of the line: strings, multi-line strings,
// arrays and inline tables; a comment ends the line.
void scanValue(const QString &line, qsizetype from, ScanState &st)
{
    const qsizetype n = line.size();
    qsizetype i = from;
    auto closeMulti = [&](QChar quote) {
        i += 3;
        for (int extra = 0; extra < 2 && i < n && line[i] == quote; ++extra)
            ++i;
        st.mode = Mode::Normal;
    };
    while (i < n) {
        const QChar c = line[i];
        if (st.mode == Mode::MultiBasic) {
            if (c == u'\\')
                i += 2;
            else if (line.mid(i, 3) == QLatin1String("\"\"\""))
                closeMulti(u'"');
            else
                ++i;
            continue;
        }
        if (st.mode == Mode::MultiLiteral) {
            if (line.mid(i, 3) == QLatin1String("'''"))
                closeMulti(u'\'');
            else
                ++i;
            continue;
        }
        if (c == u'#')
            return;
        if (c == u'"') {
            if (line.mid(i, 3) == QLatin1String("\"\"\"")) {
                st.mode = Mode::MultiBasic;
                i += 3;
                continue;
            }
            for (++i; i < n && line[i] != u'"'; ++i) {
                if (line[i] == u'\\')
                    ++i;
            }
            ++i;
            continue;
        }
        if (c == u'\'') {
            if (line.mid(i, 3) == QLatin1String("'''")) {
                st.mode = Mode::MultiLiteral;
                i += 3;
                continue;
            }
            const qsizetype end = line.indexOf(u'\'', i + 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'[' || c == u'{')
            ++st.depth;
        else if ((c == u']' || c == u'}') && st.depth > 0)
            --st.depth;
        ++i;
    }
}

bool startsWithOurs(const QStringList &path, const QString &name)
{
    return path.size() >= 2 && path.at(0) == kServers && path.at(1) == name;
}

// The value text of a statement: after its '=', its continuation lines joined.
QString statementValue(const QStringList &lines, const Statement &s)
{
    QStringList parts = lines.mid(s.firstLine, s.lastLine - s.firstLine + 1);
    if (parts.isEmpty())
        return {};
    parts[0] = parts[0].mid(keyEnd(parts[0]) + 1);
    return parts.join(u'\n').trimmed();
}

// The string under `key` in an inline table "{ a = …, key = "…" }"; empty otherwise.
QString inlineTableString(const QString &table, const QString &key)
{
    qsizetype i = 1;
    const qsizetype n = table.size();
    while (i < n) {
        while (i < n && (table[i].isSpace() || table[i] == u','))
            ++i;
        if (i >= n || table[i] == u'}')
            return {};
        const qsizetype eq = keyEnd(table.mid(i));
        if (eq < 0)
            return {};
        const QStringList path = splitKeyPath(QStringView(table).mid(i, eq));
        i += eq + 1;
        while (i < n && table[i].isSpace())
            ++i;
        if (path == QStringList{key})
            return readStringValue(table.mid(i));
        // Skip this value up to the comma that ends it.
        ScanState st;
        qsizetype j = i;
        for (; j < n; ++j) {
            const QChar c = table[j];
            if (c == u'"' || c == u'\'') {
                const qsizetype end = table.indexOf(c, j + 1);
                j = end < 0 ? n : end;
            } else if (c == u'[' || c == u'{') {
                ++st.depth;
            } else if (c == u']' || c == u'}') {
                if (st.depth == 0)
                    return {};
                --st.depth;
            } else if (c == u',' && st.depth == 0) {
                break;
            }
        }
        i = j + 1;
    }
    return {};
}

QString refusal(int line)
{
    return QObject::tr("Codex 配置里 mcp_servers 的写法（第 %1 行）无法安全改写，原文件未改动。"
                       "请把它改成每个服务一个 [mcp_servers.名称] 表后再试。")
        .arg(line);
}

} // namespace

Doc parse(const QString &text)
{
    Doc doc;
    if (text.contains(QLatin1String("\r\n")))
        doc.eol = QStringLiteral("\r\n");
    const QStringList lines = text.split(doc.eol);
    ScanState st;
    QStringList *target = &doc.preamble;
    QList<Statement> *statements = &doc.preambleStatements;
    QStringList tablePath;
    for (const QString &line : lines) {
        const int local = int(target->size());
        if (st.inValue()) {
            scanValue(line, 0, st);
            target->append(line);
            if (!statements->isEmpty())
                statements->last().lastLine = local;
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            Section section;
            section.isArrayTable = trimmed.startsWith(QLatin1String("[["));
            section.path = headerPath(trimmed, section.isArrayTable);
            section.lines << line;
            doc.sections.append(section);
            target = &doc.sections.last().lines;
            statements = &doc.sections.last().statements;
            tablePath = doc.sections.last().path;
            continue;
        }
        target->append(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype eq = keyEnd(line);
        if (eq < 0)
            continue;
        Statement s;
        s.firstLine = s.lastLine = local;
        s.path = tablePath + splitKeyPath(QStringView(line).left(eq));
        s.inlineTable = line.mid(eq + 1).trimmed().startsWith(u'{');
        scanValue(line, eq + 1, st);
        statements->append(s);
    }
    return doc;
}

bool sectionIsOurs(const Section &section, const QString &name)
{
    return !section.isArrayTable && startsWithOurs(section.path, name);
}

QStringList ourSectionLines()
{
    static const QRegularExpression bareKey(QStringLiteral("^[A-Za-z0-9_-]+$"));
    auto quoted = [](QString text) -> QString {
        text.replace(u'\\', QLatin1String("\\\\"));
        text.replace(u'"', QLatin1String("\\\""));
        return u'"' + text + u'"';
    };
    const QString name = serverEntryName();
    QString sidecar = sidecarExePath();
    sidecar.replace(u'\\', u'/');
    QStringList lines{QStringLiteral("[mcp_servers.%1]").arg(bareKey.match(name).hasMatch() ? name : quoted(name)),
                      QStringLiteral("command = %1").arg(quoted(sidecar)), QStringLiteral("args = []")};
    if (isDevWorld())
        lines << QStringLiteral("env = { VORPIX_DEV = \"1\" }");
    return lines;
}

bool rewrite(const QString &text, const QString &name, bool install, QString *result, bool *changed, QString *error)
{
    const Doc doc = parse(text);
    bool dropped = false;
    QStringList out;

    // Lines of statements that define this program's server go. Install refuses a form
    // that cannot take a [mcp_servers.<name>] table beside it (Codex could not read
    // the result); remove leaves such forms alone, as the check does not see into them.
    auto keep = [&](const QStringList &lines, const QList<Statement> &statements, int firstLine, bool *refused) {
        QList<bool> skip(lines.size(), false);
        for (const Statement &s : statements) {
            if (install && s.path == QStringList{kServers}) {
                *refused = true;
                if (error)
                    *error = refusal(firstLine + s.firstLine + 1);
                return;
            }
            if (startsWithOurs(s.path, name)) {
                dropped = true;
                for (int i = s.firstLine; i <= s.lastLine && i < skip.size(); ++i)
                    skip[i] = true;
            }
        }
        for (int i = 0; i < lines.size(); ++i) {
            if (!skip.at(i))
                out << lines.at(i);
        }
    };

    bool refused = false;
    keep(doc.preamble, doc.preambleStatements, 0, &refused);
    int lineNo = int(doc.preamble.size());
    for (const Section &section : doc.sections) {
        if (refused)
            break;
        if (install && section.isArrayTable && section.path.value(0) == kServers
            && (section.path.size() == 1 || (section.path.size() == 2 && section.path.at(1) == name))) {
            if (error)
                *error = refusal(lineNo + 1);
            return false;
        }
        if (sectionIsOurs(section, name)) {
            dropped = true;
            // Comments after its last key introduce what follows (as "# tools" above
            // [tools]): they are the user's and stay.
            int first = section.statements.isEmpty() ? 1 : section.statements.last().lastLine + 1;
            while (first < section.lines.size() && !section.lines.at(first).trimmed().startsWith(u'#'))
                ++first;
            for (int i = first; i < section.lines.size(); ++i)
                out << section.lines.at(i);
        } else {
            keep(section.lines, section.statements, lineNo, &refused);
        }
        lineNo += int(section.lines.size());
    }
    if (refused)
        return false;

    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    if (install) {
        if (!out.isEmpty())
            out << QString();
        out << ourSectionLines();
    }
    if (changed)
        *changed = dropped;
    if (result)
        *result = out.isEmpty() ? QString() : out.join(doc.eol) + doc.eol;
    return true;
}

QString readStringValue(const QString &value)
{
    if (value.startsWith(u'"')) {
        QString out;
        for (qsizetype i = 1; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c == u'"')
                break;
            if (c == u'\\' && i + 1 < value.size()) {
                const QChar e = value[++i];
                out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
            } else {
                out += c;
            }
        }
        return out;
    }
    if (value.startsWith(u'\'')) {
        const qsizetype end = value.indexOf(u'\'', 1);
        return end < 0 ? QString() : value.mid(1, end - 1);
    }
    return {};
}

QString readCommand(const QString &text, const QString &name, bool *found)
{
    const Doc doc = parse(text);
    const QStringList commandPath{kServers, name, QStringLiteral("command")};
    const QStringList serverPath{kServers, name};
    for (const Section &section : doc.sections) {
        if (section.isArrayTable || section.path != serverPath)
            continue;
        if (found)
            *found = true;
        for (const Statement &s : section.statements) {
            if (s.path == commandPath)
                return readStringValue(statementValue(section.lines, s));
        }
        return {};
    }
    bool any = false;
    QString command;
    auto look = [&](const QStringList &lines, const QList<Statement> &statements) {
        for (const Statement &s : statements) {
            if (!startsWithOurs(s.path, name))
                continue;
            any = true;
            if (command.isEmpty() && s.path == commandPath)
                command = readStringValue(statementValue(lines, s));
            else if (command.isEmpty() && s.path == serverPath && s.inlineTable)
                command = inlineTableString(statementValue(lines, s), QStringLiteral("command"));
        }
    };
    look(doc.preamble, doc.preambleStatements);
    for (const Section &section : doc.sections) {
        if (!section.isArrayTable && !sectionIsOurs(section, name))
            look(section.lines, section.statements);
    }
    if (found)
        *found = any;
    return command;
}

} // namespace vorpix::mcpsetup::toml
