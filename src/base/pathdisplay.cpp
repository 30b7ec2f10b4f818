/*
 * Shortens paths for people to read and quotes words for a POSIX shell. forDisplay asks folds for
 * a fresh list on each call, so a change in the environment shows at once. The list's order
 * decides which token wins. The results of forDisplay are for reading only: forShell puts a
 * leading "~" in quotes, where the shell does not expand it.
 */
#include "base/pathdisplay.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace vorpix::pathdisplay {

namespace {

void addFold(QList<Fold> &out, const QString &token, const QString &folder)
{
    if (folder.isEmpty())
        return;
    QString dir = QDir::fromNativeSeparators(folder);
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    if (dir.isEmpty())
        return;
    // The first token for a folder stays: where USERPROFILE is also the home folder,
    // "%USERPROFILE%" wins over "~".
    for (const Fold &f : std::as_const(out)) {
        if (f.dir == dir)
            return;
    }
    out.append({token, dir});
}

} // namespace

QList<Fold> folds()
{
    QList<Fold> out;
    addFold(out, QStringLiteral("%LOCALAPPDATA%"), qEnvironmentVariable("LOCALAPPDATA"));
    addFold(out, QStringLiteral("%APPDATA%"), qEnvironmentVariable("APPDATA"));
    addFold(out, QStringLiteral("%USERPROFILE%"), qEnvironmentVariable("USERPROFILE"));
    addFold(out, QStringLiteral("~"), QDir::homePath());
    // Longest first, because forDisplay stops at the first match: a profile folder ahead of the
    // application data folder inside it would hide the more exact token.
    std::stable_sort(out.begin(), out.end(), [](const Fold &a, const Fold &b) { return a.dir.size() > b.dir.size(); });
    return out;
}

QString forDisplay(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString p = QDir::fromNativeSeparators(path);
    for (const Fold &f : folds()) {
        // The root folder alone would fold every absolute path; it is not a profile.
        if (f.dir == QLatin1String("/"))
            continue;
        // With "/home/ann" as the folder, "/home/ann/x" becomes "~/x", but "/home/anna" has "a"
        // where the slash must be and stays.
        if (p.startsWith(f.dir) && (p.size() == f.dir.size() || p.at(f.dir.size()) == u'/'))
            return QDir::toNativeSeparators(f.token + p.mid(f.dir.size()));
    }
    return QDir::toNativeSeparators(p);
}

QString forShell(const QString &word)
{
    // "=" not first: zsh expands a word that begins with it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+:,./-][A-Za-z0-9_@%+=:,./-]*$"));
    if (plain.match(word).hasMatch())
        return word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped one and opens it again: it's becomes 'it'\''s'.
    return u'\'' + QString(word).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace vorpix::pathdisplay
