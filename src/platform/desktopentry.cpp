#include "platform/desktopentry.h"

#include "base/outsidetext.h"

namespace vorpix::desktopentry {

namespace {

// Spaces and tabs around a line, a key and a value carry nothing (nor the CR of a CR LF
// line end); any other character, also other white space, belongs to the value.
QStringView trimBlanks(QStringView text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

QByteArray read(const QString &path)
{
    QByteArray text;
    outsidetext::readFile(path, kMaxEntryBytes, &text);
    return text;
}

QString value(const QByteArray &text, const QString &key)
{
    bool inEntry = false;
    QString found;
    for (const QByteArray &raw : text.split('\n')) {
        const QString decoded = QString::fromUtf8(raw);
        const QStringView line = trimBlanks(decoded);
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || key.isEmpty() || !line.startsWith(key))
            continue;
        // "Key=value", "Key = value"; never "KeyOther=" or "Key[de]=".
        const QStringView rest = trimBlanks(line.mid(key.size()));
        if (!rest.startsWith(u'='))
            continue;
        const QStringView escaped = trimBlanks(rest.mid(1));
        found.clear();
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            const QChar c = escaped.at(i);
            if (c != u'\\' || i + 1 >= escaped.size()) {
                found += c;
                continue;
            }
            const QChar e = escaped.at(++i);
            if (e == u's')
                found += u' ';
            else if (e == u'n')
                found += u'\n';
            else if (e == u't')
                found += u'\t';
            else if (e == u'r')
                found += u'\r';
            else if (e == u'\\')
                found += u'\\';
            else
                found += escaped.mid(i - 1, 2); // not an escape of the format: kept as written
        }
    }
    return found;
}

QString escapeValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u' ' && (i == 0 || i == text.size() - 1))
            out += QLatin1String("\\s"); // the reader trims blanks around a value
        else
            out += c;
    }
    return out;
}

QString quoteExecArgument(const QString &argument)
{
    QString escaped;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return u'"' + escaped + u'"';
}

QStringList execArguments(const QString &exec)
{
    QStringList words;
    QString current;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(current);
            current.clear();
            inWord = false;
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            if (code == u'%') {
                current += u'%';
                inWord = true;
            }
            // Field codes (%f, %U, %i, ...) stand for things the launcher fills in:
            // the caller's own arguments follow instead.
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted)
        return {};
    if (inWord)
        words.append(current);
    return words;
}

} // namespace vorpix::desktopentry
