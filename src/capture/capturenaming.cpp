/*
 * Turns a name template and the facts of a capture into a file base name, and maps a source label
 * to a save category. expandNameTemplate runs expandOnce on the given template, again on the
 * default one when nothing is left, then tidies the underscores. sanitizeSegment cleans each text
 * value under its own length cap and later the whole name. The sequence counter is the one piece
 * of state that changes between calls.
 */
#include "capture/capturenaming.h"

#include <QRegularExpression>

#include <atomic>

namespace vorpix {

namespace {

const QRegularExpression &illegalChars()
{
    static const QRegularExpression kBad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    return kBad;
}

const QRegularExpression &underscoreRuns()
{
    static const QRegularExpression kDupUnderscore(QStringLiteral("_{2,}"));
    return kDupUnderscore;
}

// Steps 2 to 4 of the expansion: tokens, whole-name cleaning, dots and spaces at the ends.
QString expandOnce(const QString &templ, const NameContext &ctx, const QDateTime &time)
{
    QString out = templ.trimmed();
    out.replace(QStringLiteral("%date%"), time.toString(QStringLiteral("yyyy-MM-dd")));
    // Hyphens, because the cleaning below removes colons: 14:05:09 would end up as 140509.
    out.replace(QStringLiteral("%time%"), time.toString(QStringLiteral("HH-mm-ss")));
    out.replace(QStringLiteral("%source%"), naming::sanitizeSegment(ctx.source, 24));
    out.replace(QStringLiteral("%app%"), naming::sanitizeSegment(ctx.app, 32));
    out.replace(QStringLiteral("%title%"), naming::sanitizeSegment(ctx.title, 60));
    out.replace(QStringLiteral("%seq%"), QString::number(ctx.seq));
    out = naming::sanitizeSegment(out, 120);

    qsizetype lead = 0;
    while (lead < out.size() && out.at(lead) == u'.')
        ++lead;
    out.remove(0, lead);
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    return out.trimmed();
}

} // namespace

QString naming::sanitizeSegment(const QString &text, int cap)
{
    QString s = text;
    // Must come before the removal, whose range also covers line breaks and tabs: "a", line break,
    // "b" becomes "a b" and not "ab".
    for (QChar &ch : s) {
        if (ch == u'\n' || ch == u'\r' || ch == u'\t')
            ch = u' ';
    }
    s.remove(illegalChars());
    s = s.simplified();
    // The cut can land just after a space, so the ends are trimmed again.
    if (s.size() > cap)
        s = s.left(cap).trimmed();
    return s;
}

int nextNameSequence()
{
    static std::atomic<int> counter{0};
    // fetch_add returns the value before the addition, hence the + 1.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

QString expandNameTemplate(const QString &templ, const NameContext &ctx)
{
    const QDateTime time = ctx.time.isValid() ? ctx.time : QDateTime::currentDateTime();
    QString name = expandOnce(templ, ctx, time);
    if (name.isEmpty())
        name = expandOnce(QString::fromLatin1(kDefaultNameTemplate), ctx, time);
    if (name.isEmpty())
        name = QStringLiteral("Vorpix");
    // An empty value leaves its separators touching: without a source the default template starts
    // "Vorpix__", which becomes "Vorpix_" here.
    name.replace(underscoreRuns(), QStringLiteral("_"));
    while (name.startsWith(u'_'))
        name.remove(0, 1);
    while (name.endsWith(u'_'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Vorpix") : name;
}

ConfigManager::SaveCategory categoryForSourceLabel(const QString &label)
{
    const QString l = label.toLower();
    if (l == QLatin1String("editor"))
        return ConfigManager::Annotated;
    if (l == QLatin1String("ocr") || l == QLatin1String("tray-ocr") || l == QLatin1String("translate"))
        return ConfigManager::Recognition;
    return ConfigManager::Screenshot;
}

} // namespace vorpix
