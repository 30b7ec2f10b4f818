/*
 * Keeps a message as a catalogue key with its parts, and turns it into words when text() is
 * called. of() and plain() start a value, and each arg() returns a longer copy, leaving the one it
 * is called on as it was. text() translates the source first and fills in the parts afterwards,
 * each part worded by its own text(). stored() and fromStored() carry the same tree through JSON,
 * so the keys w, c, s, n and a must stay alike in both.
 */
#include "base/wording.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace vorpix {

namespace {

// %1 … %9 filled from `args` in one pass, so that a filled-in text holding "%2" stays
// as it is.
QString filled(const QString &text, const QStringList &args)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // One digit is read after the percent sign, so "%12" with the single argument "x" gives
        // "x2"; a place without an argument stays visible, as does "%0".
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
            const int index = text.at(i + 1).unicode() - u'1';
            if (index < args.size()) {
                out += args.at(index);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// One bad part refuses the whole tree. The string test comes before the depth test: with the root
// at depth 0, objects pass at depths 0 to 3, and a plain string still passes at 4.
std::optional<Wording> fromJson(const QJsonValue &value, int depth)
{
    if (value.isString())
        return Wording::plain(value.toString());
    if (!value.isObject() || depth >= Wording::kMaxDepth)
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QString context = o.value(QLatin1String("c")).toString();
    const QString source = o.value(QLatin1String("s")).toString();
    if (context.isEmpty() || source.isEmpty())
        return std::nullopt;
    const QJsonValue count = o.value(QLatin1String("n"));
    // A missing count, or a fraction such as 2.5, becomes -1, which means no count.
    const int n = count.isDouble() ? count.toInt(-1) : -1;
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray sourceBytes = source.toUtf8();
    Wording w = Wording::of(contextBytes.constData(), sourceBytes.constData(), n);
    const QJsonArray args = o.value(QLatin1String("a")).toArray();
    if (args.size() > Wording::kMaxArgs)
        return std::nullopt;
    for (const QJsonValue &a : args) {
        const std::optional<Wording> part = fromJson(a, depth + 1);
        if (!part)
            return std::nullopt;
        w = w.arg(*part);
    }
    return w;
}

} // namespace

Wording Wording::of(const char *context, const char *source, int n)
{
    Wording w;
    w.m_plain = false;
    w.m_context = QByteArray(context);
    w.m_source = QString::fromUtf8(source);
    w.m_n = n;
    return w;
}

Wording Wording::plain(const QString &text)
{
    Wording w;
    w.m_source = text;
    return w;
}

Wording Wording::arg(const QString &text) const
{
    return arg(plain(text));
}

Wording Wording::arg(qint64 number) const
{
    return arg(plain(QString::number(number)));
}

Wording Wording::arg(const Wording &part) const
{
    Wording w = *this;
    w.m_args.append(part);
    return w;
}

QString Wording::text() const
{
    if (m_plain)
        return m_source;
    const QByteArray source = m_source.toUtf8();
    // translate() gives back the source when the catalogue has no entry, and puts the count in for
    // %n before the parts are filled, so a "%n" inside a part stays.
    const QString words = QCoreApplication::translate(m_context.constData(), source.constData(), nullptr, m_n);
    QStringList args;
    for (const Wording &a : m_args)
        args << a.text();
    return filled(words, args);
}

QByteArray Wording::stored() const
{
    // Nested objects, a plain part as its string.
    std::function<QJsonValue(const Wording &)> json = [&json](const Wording &w) -> QJsonValue {
        if (w.m_plain)
            return w.m_source;
        QJsonObject o{{QStringLiteral("c"), QString::fromUtf8(w.m_context)}, {QStringLiteral("s"), w.m_source}};
        if (w.m_n >= 0)
            o.insert(QStringLiteral("n"), w.m_n);
        if (!w.m_args.isEmpty()) {
            QJsonArray args;
            for (const Wording &a : w.m_args)
                args.append(json(a));
            o.insert(QStringLiteral("a"), args);
        }
        return o;
    };
    const QJsonValue value = json(*this);
    // The outer object makes even a plain text start with a brace, as fromStored() expects: "Disk
    // full" becomes {"w":"Disk full"}.
    return QJsonDocument(QJsonObject{{QStringLiteral("w"), value}}).toJson(QJsonDocument::Compact);
}

Wording Wording::fromStored(const QByteArray &bytes)
{
    const auto asText = [&bytes] { return plain(QString::fromUtf8(bytes.left(kMaxStoredBytes)).trimmed()); };
    if (bytes.size() > kMaxStoredBytes || !bytes.trimmed().startsWith('{'))
        return asText();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject() || !doc.object().contains(QLatin1String("w")))
        return asText();
    const std::optional<Wording> w = fromJson(doc.object().value(QLatin1String("w")), 0);
    // A form that fromJson() refuses is shown as its raw JSON text.
    return w ? *w : asText();
}

} // namespace vorpix
