#include "history/searchtext.h"

#include <QChar>
#include <QRegularExpression>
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
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList terms;
    for (const QString &word : text.split(whiteSpace, Qt::SkipEmptyParts)) {
        QString term = searchableText(word).trimmed();
        term.replace(u'"', QStringLiteral("\"\""));
        terms << u'"' + term + u'"';
    }
    if (terms.isEmpty())
        return {};
    terms.last() += u'*';
    return terms.join(u' ');
}

} // namespace vorpix::searchtext
