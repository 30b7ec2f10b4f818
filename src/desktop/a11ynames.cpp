// Matching requested texts against element names, and the closest names of a miss.
#include "desktop/a11y.h"

#include <QSet>

#include <algorithm>

namespace vorpix::a11y {

namespace {

QString normalizedName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c.toLower());
    }
    return out;
}

} // namespace

bool nameMatches(const QString &candidate, const QString &query, bool contains)
{
    if (query.trimmed().isEmpty())
        return false;
    if (contains ? candidate.contains(query, Qt::CaseInsensitive)
                 : candidate.compare(query, Qt::CaseInsensitive) == 0)
        return true;
    const QString q = normalizedName(query);
    if (q.isEmpty())
        return false;
    const QString c = normalizedName(candidate);
    return contains ? c.contains(q) : c == q;
}

QList<QString> nearestNames(const QList<QString> &names, const QString &query, int n)
{
    const QString q = normalizedName(query);
    if (n <= 0 || q.isEmpty())
        return {};
    // The query's distinct pairs of characters, in a set: a query of a client's is as
    // long as its arguments allow, and a list searched per pair grows with its square.
    QSet<QStringView> bigrams;
    for (int i = 0; i + 1 < q.size(); ++i)
        bigrams.insert(QStringView(q).mid(i, 2));
    struct Scored {
        QString name;
        double score;
    };
    QList<Scored> kept;
    QSet<QString> seen;
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        const QString c = normalizedName(name);
        double score = 0.0;
        if (c.contains(q)) {
            score = 1.0;
        } else if (c.size() >= 2 && 2 * c.size() >= q.size() && q.contains(c)) {
            score = 1.0;
        } else if (!bigrams.isEmpty()) {
            // The query's pairs the name holds: each of the name's distinct pairs once.
            QSet<QStringView> found;
            for (int i = 0; i + 1 < c.size(); ++i) {
                const QStringView b = QStringView(c).mid(i, 2);
                if (bigrams.contains(b))
                    found.insert(b);
            }
            const qsizetype hits = found.size();
            score = double(hits) / double(bigrams.size());
            if (score < 0.3333333323333333)
                continue;
        } else {
            continue;
        }
        kept.append({name, score});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    QList<QString> out;
    for (int i = 0; i < kept.size() && i < n; ++i)
        out.append(kept.at(i).name);
    return out;
}

} // namespace vorpix::a11y
