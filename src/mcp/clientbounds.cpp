#include "mcp/clientbounds.h"

#include "base/outsidetext.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace vorpix::clientbounds {

namespace {

QString count(qsizetype n)
{
    return QLocale(QLocale::English).toString(qlonglong(n));
}

// A character that would end or break a line where the text is quoted, or turn the
// direction of the text after it (a reader would see the quote's end elsewhere).
bool breaksLine(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029
           || outsidetext::turnsDirection(c);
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
            if (tail.isEmpty()) { // escapes made a short text longer: cut it all the same
                while (out.size() + 1 > maxChars && !out.isEmpty())
                    out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() && out.at(out.size() - 2).isHighSurrogate() ? 2 : 1);
                return out + QStringLiteral("…");
            }
            break;
        }
        out += piece;
        if (pair)
            out += text.at(++i);
    }
    return out + tail;
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!(std::abs(d) <= double(kMaxWholeNumber)) || d != std::trunc(d))
            return std::nullopt;
        return qint64(d);
    }
    if (!value.isString())
        return std::nullopt;
    // Exactly the digits a whole number is written with: no blanks, no sign but a
    // leading minus, no leading zero, no exponent, no "-0".
    const QString s = value.toString();
    const qsizetype start = s.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = s.size() - start;
    if (digits < 1 || digits > 16 || (s.at(start) == u'0' && (digits > 1 || start == 1)))
        return std::nullopt;
    for (qsizetype i = start; i < s.size(); ++i)
        if (s.at(i) < u'0' || s.at(i) > u'9')
            return std::nullopt;
    const qint64 n = s.toLongLong();
    if (std::abs(n) > kMaxWholeNumber)
        return std::nullopt;
    return n;
}

} // namespace vorpix::clientbounds
