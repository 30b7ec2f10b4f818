#include "mcp/clientbounds.h"

#include <QLocale>

namespace vorpix::clientbounds {

namespace {

QString count(qsizetype n)
{
    return QLocale(QLocale::English).toString(qlonglong(n));
}

// A character that would end or break a line where the text is quoted.
bool breaksLine(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

QString escaped(char16_t c)
{
    switch (c) {
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case u'\t': return QStringLiteral("\\t");
    default: return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
}

} // namespace

QString overlong(const QString &what, const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return {};
    return QStringLiteral("%1 is %2 characters long; at most %3 are taken").arg(what, count(text.size()), count(maxChars));
}

QString clipped(const QString &text, qsizetype maxChars)
{
    const QString tail = text.size() > maxChars ? QStringLiteral("… (%1 characters)").arg(count(text.size())) : QString();
    const qsizetype room = tail.isEmpty() ? maxChars : std::max<qsizetype>(maxChars - tail.size(), 1);
    QString out;
    out.reserve(std::min(text.size(), room) + tail.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const QString piece = breaksLine(c) ? escaped(c) : QString(QChar(c));
        // Never half a surrogate pair at the cut.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode());
        if (out.size() + piece.size() + (pair ? 1 : 0) > room) {
            if (tail.isEmpty()) // escapes made a short text longer: cut it all the same
                return out + QStringLiteral("…");
            break;
        }
        out += piece;
        if (pair)
            out += text.at(++i);
    }
    return out + tail;
}

} // namespace vorpix::clientbounds
