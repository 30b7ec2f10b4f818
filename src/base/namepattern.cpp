/*
 * Filters folder listings by '*' wildcards and tests names for plain ASCII shapes, keeping no
 * state between calls. The single-pattern listing wraps its pattern in a list and hands over to
 * the other overload, which applies matches() to what QDir returns.
 */
#include "base/namepattern.h"

#include <algorithm>

namespace vorpix::namepattern {

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool matches(QStringView pattern, QStringView name)
{
    // Greedy match with one back-track point: the last '*' seen. Linear in practice,
    // and never worse than pattern × name.
    qsizetype p = 0, n = 0;
    // starAt stays -1 until a '*' is met; resumeAt is where the text after that star is currently
    // tried.
    qsizetype starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && sameLetter(pattern[p], name[n])) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // The star swallows one more character and the rest is retried: "a*bc" on "abbc" fails
            // at the second 'b', resumes there and fits.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left once the name is used up match nothing, so "app-*" fits "app-".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QFileInfoList entries(const QString &folder, QStringView pattern, QDir::Filters filters, QDir::SortFlags sort)
{
    return entries(folder, QStringList{pattern.toString()}, filters, sort);
}

QFileInfoList entries(const QString &folder, const QStringList &patterns, QDir::Filters filters, QDir::SortFlags sort)
{
    // No name filter at all: QDir's own default ("*") is compiled to an expression too.
    QFileInfoList all = QDir(folder).entryInfoList(QStringList(), filters, sort);
    // An empty pattern list removes every entry, since none_of is then true.
    all.removeIf([&patterns](const QFileInfo &info) {
        const QString name = info.fileName();
        return std::none_of(patterns.begin(), patterns.end(),
                            [&name](const QString &pattern) { return matches(pattern, name); });
    });
    return all;
}

bool isAsciiAlnum(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}

bool isAsciiDigits(QStringView text)
{
    // Without this check, empty text would pass the loop.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

} // namespace vorpix::namepattern
