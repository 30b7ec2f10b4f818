// The English of the program's own texts is its English catalogue: the same file the
// English interface loads, read here as a list of (Chinese text, English forms), so a
// failure a service wrote for the user reaches an AI client as the English interface
// would have shown it, without a second copy of any text.
#include "mcp/clienttext.h"

#include "base/logger.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace vorpix::mcptools {

namespace {

constexpr int kMaxNesting = 3;

bool isHan(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff);
}

// A placeholder of a catalogue text: %1 … %99, %L1 …, %n.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("%L?(\\d{1,2}|n)"));
    return pattern;
}

struct Message {
    QString source;
    QStringList english; // the plural forms, singular first, where the text has %n
    // Texts with placeholders: the pattern a filled-in text matches, which group holds
    // which placeholder, and how much fixed text the pattern has (the longest wins).
    QRegularExpression pattern;
    QList<QString> groupNames;
    int fixedLength = 0;
};

struct Catalogue {
    QHash<QString, qsizetype> exact;
    QList<Message> messages;
    QList<qsizetype> patterned; // longest fixed text first
};

// The messages of a .qm file: blocks of (tag, 32-bit length, data); in the messages
// block every message is a run of (tag, value) items up to an end tag.
QList<std::pair<QString, QStringList>> readQm(const QByteArray &file)
{
    static const QByteArray kMagic = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
    QList<std::pair<QString, QStringList>> out;
    if (!file.startsWith(kMagic))
        return out;
    const auto u32 = [&file](qsizetype at) -> quint32 {
        if (at + 4 > file.size())
            return 0xffffffffu;
        const auto *p = reinterpret_cast<const uchar *>(file.constData() + at);
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    };
    constexpr char kMessagesBlock = 0x69;
    enum Item : char { End = 1, SourceText16 = 2, Translation = 3, Context16 = 4, Obsolete1 = 5, SourceText = 6,
                       Context = 7, Comment = 8, Obsolete2 = 9 };
    qsizetype at = kMagic.size();
    while (at + 5 <= file.size()) {
        const char block = file.at(at);
        const quint32 length = u32(at + 1);
        const qsizetype start = at + 5;
        if (length > quint32(file.size() - start))
            break;
        at = start + qsizetype(length);
        if (block != kMessagesBlock)
            continue;
        QString source;
        QStringList forms;
        qsizetype p = start;
        while (p < at) {
            const char item = file.at(p++);
            if (item == End) {
                if (!source.isEmpty() && !forms.isEmpty())
                    out.append({source, forms});
                source.clear();
                forms.clear();
                continue;
            }
            if (item == Obsolete1 || item == Obsolete2) {
                p += 4;
                continue;
            }
            if (item != SourceText16 && item != Translation && item != Context16 && item != SourceText
                && item != Context && item != Comment)
                break; // not a file this reader knows
            const quint32 size = u32(p);
            p += 4;
            if (size == 0xffffffffu)
                continue;
            if (size > quint32(at - p))
                break;
            const QByteArray bytes = file.mid(p, qsizetype(size));
            p += qsizetype(size);
            if (item == Translation) {
                QString text(int(bytes.size() / 2), Qt::Uninitialized);
                for (int i = 0; i < text.size(); ++i)
                    text[i] = QChar(char16_t((uchar(bytes.at(2 * i)) << 8) | uchar(bytes.at(2 * i + 1))));
                forms.append(text);
            } else if (item == SourceText) {
                source = QString::fromUtf8(bytes);
            }
        }
    }
    return out;
}

// A catalogue text with placeholders as the pattern its filled-in form matches; false
// when its fixed parts hold no Chinese (such a text would match far too much).
bool makePattern(Message *m)
{
    QString regex = QStringLiteral("^");
    QHash<QString, int> seen;
    qsizetype last = 0;
    int hanInFixed = 0;
    QRegularExpressionMatchIterator it = placeholderPattern().globalMatch(m->source);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        const QString fixed = m->source.mid(last, found.capturedStart() - last);
        for (const QChar c : fixed)
            hanInFixed += isHan(c) ? 1 : 0;
        m->fixedLength += int(fixed.size());
        regex += QRegularExpression::escape(fixed);
        const QString name = found.captured(1);
        if (const auto group = seen.constFind(name); group != seen.constEnd()) {
            regex += QStringLiteral("\\%1").arg(*group);
        } else {
            m->groupNames.append(name);
            seen.insert(name, int(m->groupNames.size()));
            regex += QStringLiteral("([\\s\\S]*?)");
        }
        last = found.capturedEnd();
    }
    const QString tail = m->source.mid(last);
    for (const QChar c : tail)
        hanInFixed += isHan(c) ? 1 : 0;
    m->fixedLength += int(tail.size());
    regex += QRegularExpression::escape(tail) + u'$';
    if (hanInFixed == 0)
        return false;
    m->pattern = QRegularExpression(regex);
    return m->pattern.isValid();
}

const Catalogue &catalogue()
{
    static const Catalogue loaded = [] {
        Catalogue c;
        QFile file(QStringLiteral(":/i18n/vorpix_en_US.qm"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(vpService).noquote() << "MCP · client texts · the English catalogue cannot be read";
            return c;
        }
        for (auto &[source, forms] : readQm(file.readAll())) {
            Message m;
            m.source = source;
            m.english = forms;
            if (!placeholderPattern().match(source).hasMatch()) {
                c.exact.insert(source, c.messages.size());
                c.messages.append(std::move(m));
            } else if (makePattern(&m)) {
                c.patterned.append(c.messages.size());
                c.messages.append(std::move(m));
            }
        }
        std::stable_sort(c.patterned.begin(), c.patterned.end(), [&c](qsizetype a, qsizetype b) {
            return c.messages.at(a).fixedLength > c.messages.at(b).fixedLength;
        });
        return c;
    }();
    return loaded;
}

bool hasHan(const QString &text)
{
    for (const QChar c : text)
        if (isHan(c))
            return true;
    return false;
}

QString knownEnglish(const QString &text, int depth);

// The English form for `count` (English: one, other), its placeholders filled.
QString fillEnglish(const Message &m, const QHash<QString, QString> &values, int depth)
{
    const QString countText = values.value(QStringLiteral("n"));
    bool isNumber = false;
    const qlonglong count = countText.toLongLong(&isNumber);
    const QString form = m.english.size() > 1 && !(isNumber && count == 1) ? m.english.at(1) : m.english.first();
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = placeholderPattern().globalMatch(form);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        out += form.mid(last, found.capturedStart() - last);
        const QString name = found.captured(1);
        QString value = values.value(name, found.captured(0));
        // A value that is itself a text of the program (a reason inside a reason) is
        // English too; anything else in it (a file name, a window title) stays, and so
        // does a quoted one: the name of a control as the user's screen shows it.
        const bool quoted = found.capturedStart() > 0 && QStringLiteral("\"“「'‘").contains(form.at(found.capturedStart() - 1));
        if (name != QLatin1String("n") && !quoted && hasHan(value)) {
            const QString inner = knownEnglish(value, depth + 1);
            if (!inner.isEmpty())
                value = inner;
        }
        out += value;
        last = found.capturedEnd();
    }
    return out + form.mid(last);
}

QString knownEnglish(const QString &text, int depth)
{
    if (depth > kMaxNesting || text.isEmpty())
        return {};
    const Catalogue &c = catalogue();
    if (const auto it = c.exact.constFind(text); it != c.exact.constEnd())
        return c.messages.at(*it).english.first();
    for (const qsizetype index : c.patterned) {
        const Message &m = c.messages.at(index);
        const QRegularExpressionMatch found = m.pattern.match(text);
        if (!found.hasMatch())
            continue;
        QHash<QString, QString> values;
        for (qsizetype g = 0; g < m.groupNames.size(); ++g)
            values.insert(m.groupNames.at(g), found.captured(int(g) + 1));
        return fillEnglish(m, values, depth);
    }
    return {};
}

// Where a caller put its own (English) words before a text of the user's: after ": ",
// "：" or a line break.
qsizetype userPartStart(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isHan(text.at(i)))
            continue;
        for (qsizetype j = i; j > 0; --j) {
            const QChar before = text.at(j - 1);
            if (before == u'\n' || before == u'：' || (before == u' ' && j >= 2 && text.at(j - 2) == u':'))
                return j;
        }
        return 0;
    }
    return -1;
}

} // namespace

bool hasUserLanguage(const QString &text)
{
    QChar closing;
    for (const QChar c : text) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == u'"')
            closing = u'"';
        else if (c == u'“')
            closing = u'”';
        else if (c == u'「')
            closing = u'」';
        else if (isHan(c))
            return true;
    }
    return false;
}

QString clientText(const QString &userText)
{
    if (!hasUserLanguage(userText))
        return userText;
    if (const QString english = knownEnglish(userText, 0); !english.isEmpty())
        return english;
    // The caller's own words, then a text of the user's.
    const qsizetype split = userPartStart(userText);
    if (split > 0) {
        const QString head = userText.left(split);
        if (!hasUserLanguage(head)) {
            const QString tail = userText.mid(split);
            if (const QString english = knownEnglish(tail, 0); !english.isEmpty())
                return head + english;
            qCInfo(vpService).noquote() << "MCP · a text for a client has no English ·" << tail;
            return head + QStringLiteral("(the reason is written in the user's language only; it is in Vorpix's log)");
        }
    }
    qCInfo(vpService).noquote() << "MCP · a text for a client has no English ·" << userText;
    return QStringLiteral("(the reason is written in the user's language only; it is in Vorpix's log)");
}

} // namespace vorpix::mcptools
