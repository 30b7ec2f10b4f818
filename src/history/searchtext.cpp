#include "history/searchtext.h"

#include <QChar>
#include <QStringList>

namespace vorpix::searchtext {

bool isUnspacedScript(char32_t codePoint)
{
    switch (QChar::script(codePoint)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

QString searchableText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 2);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t cp = text.at(i).unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        if (isUnspacedScript(cp)) {
            if (!out.isEmpty() && !out.back().isSpace())
                out += u' ';
            out.append(text.constData() + i, len);
            out += u' ';
        } else {
            out.append(text.constData() + i, len);
        }
        i += len;
    }
    return out;
}

QString matchExpression(const QString &text)
{
    QStringList terms;
    QString word;
    auto endWord = [&terms, &word] {
        if (word.isEmpty())
            return;
        QString term = searchableText(word).trimmed();
        term.replace(u'"', QStringLiteral("\"\""));
        terms << u'"' + term + u'"';
        word.clear();
    };
    // Control characters part words as white space does: the index never keeps them
    // in a word, and SQLite reads a query only up to its first NUL, so a NUL inside a
    // quoted word would leave the query unterminated. (Character by character, as a
    // regular expression does not match inside text with a lone surrogate.)
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            endWord();
        else
            word += c;
    }
    endWord();
    if (terms.isEmpty())
        return {};
    terms.last() += u'*';
    return terms.join(u' ');
}

} // namespace vorpix::searchtext
