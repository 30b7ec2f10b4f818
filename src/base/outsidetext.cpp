#include "base/outsidetext.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vorpix::outsidetext {

namespace {

bool breaksLine(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

} // namespace

bool turnsDirection(char16_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

QString name(const QString &text, qsizetype maxChars)
{
    maxChars = std::max<qsizetype>(maxChars, 1);
    QString out;
    out.reserve(std::min(text.size(), maxChars + 1));
    // One character past the bound says that the name goes on.
    for (qsizetype i = 0; i < text.size() && out.size() <= maxChars; ++i) {
        const char16_t c = text.at(i).unicode();
        if (turnsDirection(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(++i);
            continue;
        }
        out += breaksLine(c) || QChar::isSurrogate(c) ? QChar(u' ') : QChar(c);
    }
    if (out.size() <= maxChars)
        return out;
    qsizetype cut = maxChars - 1;
    if (cut > 0 && out.at(cut - 1).isHighSurrogate())
        --cut;
    out.truncate(cut);
    return out + QChar(0x2026);
}

QString fromUtf8Prefix(const QByteArray &bytes)
{
    // A cut inside a character leaves up to three bytes of its start: leave them out.
    qsizetype end = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((b & 0xc0) == 0x80)
            continue; // a continuation byte
        if (b >= 0xc0) {
            const qsizetype length = b >= 0xf0 ? 4 : (b >= 0xe0 ? 3 : 2);
            if (back < length)
                end = bytes.size() - back;
        }
        break;
    }
    return QString::fromUtf8(bytes.constData(), end);
}

Read readFile(const QString &path, qint64 maxBytes, QByteArray *out)
{
    out->clear();
    QFile file(path);
    if (!file.exists())
        return Read::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Read::Unreadable;
    if (file.size() > maxBytes)
        return Read::TooLarge;
    // The size a file claims is not what it holds: read one byte past the bound at most.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return Read::TooLarge;
    if (file.error() != QFileDevice::NoError)
        return Read::Unreadable;
    *out = data;
    return Read::Whole;
}

bool fitsBound(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    return !info.exists() || info.size() <= maxBytes;
}

} // namespace vorpix::outsidetext
