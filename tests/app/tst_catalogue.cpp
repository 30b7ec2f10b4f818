// The translation catalogues as shipped: every English message reads as the program's
// own text (no "English:" prefix, no design note, no raw key, nothing empty, no
// Chinese left over, the same %1 … as its source), counts are Qt plurals (%n) in both
// catalogues, and the translation memory they are filled from holds no such entries.
// The fixture table shows that each kind of fault is caught when it comes back.
// The log is English in every language: no log statement of the sources prints a
// Chinese text of its own (a translated text it passes on is the user's), and none
// names a call of another system or an id only the code knows in place of words. Nor does any
// other text of the sources: a Chinese text outside the translation (a reason handed
// back through a variable, a status, an error) reaches an English session as it is;
// the few that are data (names other programs show, words matched in a reply) are
// listed with what they are for.

#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace CatalogueFaults {
Q_NAMESPACE
enum class Fault {
    None,
    EnglishPrefix,
    DesignNote,
    RawKey,
    Empty,
    CountWithoutPlural,
    Placeholders,
    ChineseLeft,
    PluralForms,
    Ampersand,
    CurlyQuotes,
    ForeignName,
};
Q_ENUM_NS(Fault)
} // namespace CatalogueFaults
using CatalogueFaults::Fault;

namespace {

struct Message {
    QString context;
    QString source;
    bool plural = false;
    QStringList forms; // the translation, or each plural form
};

QList<Message> parseCatalogue(const QByteArray &xml, QString *error)
{
    QList<Message> messages;
    QXmlStreamReader reader(xml);
    QString context;
    Message current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == u"name")
                context = reader.readElementText();
            else if (name == u"message")
                current = Message{context, {}, reader.attributes().value(QLatin1String("numerus")) == QLatin1String("yes"), {}};
            else if (name == u"source")
                current.source = reader.readElementText();
            else if (name == u"translation" && !current.plural)
                current.forms = {reader.readElementText()};
            else if (name == u"numerusform")
                current.forms << reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"message") {
            messages << current;
        }
    }
    if (reader.hasError() && error)
        *error = reader.errorString();
    return messages;
}

QStringList placeholdersOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%(\\d+)"));
    QSet<QString> found;
    for (const auto &m : re.globalMatch(text))
        found << m.captured(1);
    QStringList list(found.begin(), found.end());
    list.sort();
    return list;
}

// A count in a Chinese text: a placeholder followed by a measure word ("%1 张",
// "%1 分钟"), not an ordinal ("第 %1 步").
bool hasCount(const QString &source)
{
    static const QRegularExpression ordinal(QStringLiteral("第\\s*%\\d(\\s*/\\s*%\\d)?"));
    static const QRegularExpression re(QStringLiteral(
        "%\\d\\s*(个|张|条|步|帧|次|段|台|项|字|行|秒|分钟|小时|天|毫秒|周|像素|处|份|页|种|组|件|位|码|列|轮|遍)"));
    if (QString(source).remove(ordinal).contains(re))
        return true;
    // A measure word at the start of a text that follows a number built elsewhere.
    static const QRegularExpression lead(QStringLiteral("^\\s+(个|张|条|步|帧|次|段|秒|分钟|小时|天)"));
    return lead.match(source).hasMatch();
}

// What is wrong with one translation of `source` (a plural form when `plural`).
Fault translationFault(const QString &source, const QString &text, bool plural)
{
    static const QRegularExpression prefix(QStringLiteral("^\\s*(in\\s+)?english\\s*:"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression designNote(
        QStringLiteral("\\bvariant\\b|accessible name|pointing[- ]hand|a click shows|not translated|untranslated|"
                       "translation entry"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dottedKey(QStringLiteral("^[a-z][a-z0-9_]*(\\.[a-z0-9_]+)+$"));
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    if (text.trimmed().isEmpty())
        return source.trimmed().isEmpty() ? Fault::None : Fault::Empty;
    if (prefix.match(text).hasMatch())
        return Fault::EnglishPrefix;
    if (designNote.match(text).hasMatch())
        return Fault::DesignNote;
    // A file name ("current.png") looks like a key but is not one.
    static const QRegularExpression fileName(QStringLiteral("\\.(png|jpe?g|gif|webp|mp4|json|toml|ini|txt|md|db|zip|log)$"));
    if (dottedKey.match(text).hasMatch() && !source.contains(text) && !fileName.match(text).hasMatch())
        return Fault::RawKey;
    if (han.match(text).hasMatch())
        return Fault::ChineseLeft;
    // A lone "&" of the translation underlines the next letter on a button or menu
    // ("Safety gates _input"); a text of several lines is a body, not a button.
    static const QRegularExpression loneAmpersand(QStringLiteral("(?<!&)&(?!&)"));
    if (!source.contains(u'&') && !text.contains(u'\n') && loneAmpersand.match(text).hasMatch())
        return Fault::Ampersand;
    // The interface font is a CJK face first, whose typographic quotes are as wide as a
    // Chinese character: “Write” shows with a gap on each side.
    static const QRegularExpression curly(QStringLiteral("[\\x{2018}\\x{2019}\\x{201c}\\x{201d}]"));
    if (curly.match(text).hasMatch())
        return Fault::CurlyQuotes;
    // What the user knows on this desktop, not what another system or the code calls it:
    // no Windows programs, places or prompts, no internal names of a desktop or a writer.
    static const QRegularExpression foreign(
        QStringLiteral("\\bUAC\\b|\\bnotepad\\b|\\.exe\\b|Program Files|AppData|%(LOCALAPPDATA|APPDATA|USERPROFILE)%|"
                       "\\bregistry\\b|注册表|资源管理器|File Explorer|任务管理器|Task Manager|Media Foundation|\\bmp4-mf\\b|"
                       "VorpixBg|VorpixQt|\\bHWND\\b|"
                       // The history's tables, by the names only its code uses.
                       "\\b(mcp_audit|pinned_sessions|shot_tags|shot_search)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (foreign.match(text).hasMatch() || foreign.match(source).hasMatch())
        return Fault::ForeignName;
    // "(s)" is a plural left to the reader: the message should be a %n plural.
    if (text.contains(QLatin1String("(s)")))
        return Fault::CountWithoutPlural;
    if (placeholdersOf(text) != placeholdersOf(source))
        return Fault::Placeholders;
    Q_UNUSED(plural)
    return Fault::None;
}

// What is wrong with a message of a catalogue in `language` ("en_US" or the source
// language "zh_CN", whose catalogue only carries the plural forms).
Fault messageFault(const Message &m, const QString &language)
{
    const bool hasN = m.source.contains(QLatin1String("%n"));
    if (!m.plural && (hasCount(m.source) || hasN))
        return Fault::CountWithoutPlural;
    if (m.plural && !hasN)
        return Fault::PluralForms;
    if (m.plural && m.forms.size() != (language == QLatin1String("zh_CN") ? 1 : 2))
        return Fault::PluralForms;
    if (m.forms.isEmpty())
        return Fault::Empty;
    for (const QString &form : m.forms) {
        if (language == QLatin1String("zh_CN")) {
            if (form.trimmed().isEmpty())
                return Fault::Empty;
            continue;
        }
        const Fault f = translationFault(m.source, form, m.plural);
        if (f != Fault::None)
            return f;
    }
    // The plural form says how many.
    if (m.plural && !m.forms.constLast().contains(QLatin1String("%n")))
        return Fault::PluralForms;
    return Fault::None;
}

// One line per faulty message, with what to change: most faults are mended in the
// memory; a count is mended in the code.
QString describe(const Message &m, Fault f)
{
    QString fix;
    switch (f) {
    case Fault::CountWithoutPlural:
        fix = QStringLiteral("in the code pass the count as %n: tr(\"…%n…\", nullptr, count); "
                             "in i18n/glossary.tsv give \"one|other\"");
        break;
    case Fault::PluralForms:
        fix = QStringLiteral("in i18n/glossary.tsv give both forms, singular first: \"%n pin|%n pins\"");
        break;
    case Fault::Empty:
        fix = QStringLiteral("add \"Chinese<TAB>English\" to i18n/glossary.tsv");
        break;
    default:
        fix = QStringLiteral("mend its line in i18n/glossary.tsv");
        break;
    }
    return m.context + QStringLiteral(" · ") + m.source + QStringLiteral(" → ") + m.forms.join(QLatin1String(" | "))
        + QLatin1String(" [") + QString::fromLatin1(QMetaEnum::fromType<Fault>().valueToKey(int(f)))
        + QLatin1String("]: ") + fix;
}

QByteArray catalogueOf(const QString &messages, const QString &language = QStringLiteral("en_US"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TS version=\"2.1\" language=\"%1\" "
                          "sourcelanguage=\"zh_CN\"><context><name>vorpix::Fixture</name>%2</context></TS>")
        .arg(language, messages)
        .toUtf8();
}

// Han characters and the Chinese punctuation ("，", "：", "（", "「") an English line does
// not carry.
bool hasChinese(const QString &text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{3001}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff60}]"));
    return chinese.match(text).hasMatch();
}

// A name another system or the program's own code gives a thing, where a log line
// should say in words what happened: the Windows calls and constants the design names
// (the program does none of them here), its window handles, and the id of a hidden
// desktop.
bool namesWhatOnlyCodeKnows(const QString &text)
{
    static const QRegularExpression names(QStringLiteral(
        "\\b(RegisterHotKey|UnregisterHotKey|SetWindowsHookExW?|WH_(MOUSE|KEYBOARD)_LL|SendInput|ProgID|"
        "CreateDesktopW?|OpenDesktopW?|SetThreadDesktop|ShellExecute(Ex)?W?|PrintWindow|BitBlt|DXGI|Direct3D|"
        "GetLastError|WTS[A-Z]\\w*|CoCreateInstance|IUIAutomation\\w*|MiniDumpWriteDump|CryptProtectData|"
        "CreateToolhelp32Snapshot|HWND)\\b|VorpixBg"));
    return names.match(text).hasMatch();
}

// What a C++ source holds for the log scan: names, string literals (their contents) and
// brackets; comments, character literals, numbers and directives are left out.
struct Token {
    enum Kind { Name, Text, Bracket } kind;
    QString value;
    qsizetype at;
};

QList<Token> tokensOf(const QString &s)
{
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool lineStart = true;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            lineStart = lineStart || c == u'\n';
            ++i;
            continue;
        }
        if (lineStart && c == u'#') { // a directive, to the end of its line
            i = s.indexOf(u'\n', i);
            i = i < 0 ? n : i;
            continue;
        }
        lineStart = false;
        if (QStringView(s).mid(i, 2) == u"//") {
            i = s.indexOf(u'\n', i);
            i = i < 0 ? n : i;
        } else if (QStringView(s).mid(i, 2) == u"/*") {
            i = s.indexOf(QLatin1String("*/"), i + 2);
            i = i < 0 ? n : i + 2;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype from = i++;
            QString text;
            while (i < n && s.at(i) != c) {
                if (s.at(i) == u'\\' && i + 1 < n)
                    text += s.at(i++);
                text += s.at(i++);
            }
            ++i;
            if (c == u'"')
                tokens.append({Token::Text, text, from});
        } else if (c.isDigit()) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'.' || s.at(i) == u'\''))
                ++i;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype from = i;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'_'))
                ++i;
            const QString name = s.mid(from, i - from);
            if (name.endsWith(u'R') && i < n && s.at(i) == u'"') { // a raw literal: R"x(…)x"
                const qsizetype open = s.indexOf(u'(', i);
                const QString close = u')' + s.mid(i + 1, open - i - 1) + u'"';
                const qsizetype end = open < 0 ? -1 : s.indexOf(close, open);
                tokens.append({Token::Text, end < 0 ? s.mid(i) : s.mid(open + 1, end - open - 1), from});
                i = end < 0 ? n : end + close.size();
            } else {
                tokens.append({Token::Name, name, from});
            }
        } else {
            if (QStringView(u"()[]{};").contains(c))
                tokens.append({Token::Bracket, QString(c), i});
            ++i;
        }
    }
    return tokens;
}

struct LogStatement {
    int line = 0;
    QString text;    // the statement, on one line
    bool chinese = false;
    QStringList own; // the texts of its own (not those passed through a translation)
};

// The log statements of a source (qCInfo(…) << …; qWarning() << …; however many lines
// they take) and whether a text of their own holds Chinese. The texts a statement
// passes through tr() or QT_TRANSLATE_NOOP are the user's, in the user's language.
QList<LogStatement> logStatementsOf(const QString &source)
{
    static const QStringList logs{QStringLiteral("qDebug"),    QStringLiteral("qInfo"),     QStringLiteral("qWarning"),
                                  QStringLiteral("qCritical"), QStringLiteral("qFatal"),    QStringLiteral("qCDebug"),
                                  QStringLiteral("qCInfo"),    QStringLiteral("qCWarning"), QStringLiteral("qCCritical"),
                                  QStringLiteral("qCFatal")};
    static const QStringList translated{QStringLiteral("tr"),
                                        QStringLiteral("translate"),
                                        QStringLiteral("QT_TR_NOOP"),
                                        QStringLiteral("QT_TR_N_NOOP"),
                                        QStringLiteral("QT_TRANSLATE_NOOP"),
                                        QStringLiteral("QT_TRANSLATE_NOOP3"),
                                        QStringLiteral("QT_TRANSLATE_N_NOOP"),
                                        QStringLiteral("QT_TRANSLATE_N_NOOP3"),
                                        QStringLiteral("qtTrId")};
    const QList<Token> tokens = tokensOf(source);
    const auto opens = [&tokens](qsizetype k) {
        return k < tokens.size() && tokens[k].kind == Token::Bracket && tokens[k].value == u"(";
    };
    QList<LogStatement> statements;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Name || !logs.contains(tokens[i].value) || !opens(i + 1))
            continue;
        LogStatement statement;
        int depth = 0;
        int translatedFrom = -1; // the bracket depth inside which texts are translated
        qsizetype j = i + 1;
        for (; j < tokens.size(); ++j) {
            const Token &t = tokens[j];
            if (t.kind == Token::Bracket) {
                if (t.value == u";" && depth == 0)
                    break;
                if (t.value == u"(" || t.value == u"[" || t.value == u"{")
                    ++depth;
                else if (t.value != u";" && --depth < translatedFrom)
                    translatedFrom = -1;
            } else if (t.kind == Token::Name) {
                if (translatedFrom < 0 && translated.contains(t.value) && opens(j + 1))
                    translatedFrom = depth + 1;
            } else if (translatedFrom < 0) {
                statement.own << t.value;
                statement.chinese = statement.chinese || hasChinese(t.value);
            }
        }
        const qsizetype end = j < tokens.size() ? tokens[j].at + 1 : source.size();
        statement.line = int(QStringView(source).left(tokens[i].at).count(u'\n')) + 1;
        statement.text = source.mid(tokens[i].at, end - tokens[i].at).simplified();
        statements.append(statement);
        i = j;
    }
    return statements;
}

// The Chinese texts of a source that no translation call carries (tr(), translate(),
// the QT_*_NOOP marks, and mcpPageLabel(), which names an MCP page switch in that page's
// own translation): each with its line.
QList<QPair<int, QString>> untranslatedTextsOf(const QString &source)
{
    static const QStringList translated{QStringLiteral("tr"),
                                        QStringLiteral("translate"),
                                        QStringLiteral("QT_TR_NOOP"),
                                        QStringLiteral("QT_TR_N_NOOP"),
                                        QStringLiteral("QT_TRANSLATE_NOOP"),
                                        QStringLiteral("QT_TRANSLATE_NOOP3"),
                                        QStringLiteral("QT_TRANSLATE_N_NOOP"),
                                        QStringLiteral("QT_TRANSLATE_N_NOOP3"),
                                        QStringLiteral("qtTrId"),
                                        QStringLiteral("mcpPageLabel")};
    const QList<Token> tokens = tokensOf(source);
    QList<QPair<int, QString>> found;
    QList<int> open; // the bracket depths inside which texts are translated
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind == Token::Bracket) {
            if (t.value == u"(" || t.value == u"[" || t.value == u"{") {
                ++depth;
            } else if (t.value != u";") {
                --depth;
                while (!open.isEmpty() && open.constLast() > depth)
                    open.removeLast();
            }
        } else if (t.kind == Token::Name) {
            if (translated.contains(t.value) && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Bracket
                && tokens[i + 1].value == u"(")
                open.append(depth + 1);
        } else if (open.isEmpty() && hasChinese(t.value)) {
            found.append({int(QStringView(source).left(t.at).count(u'\n')) + 1, t.value});
        }
    }
    return found;
}

} // namespace


class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedCatalogues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en_US");
        QTest::newRow("Chinese") << QStringLiteral("zh_CN");
    }
    void shippedCatalogues()
    {
        QFETCH(QString, language);
        const QByteArray xml = vorpix::test::readFile(QStringLiteral(VORPIX_SOURCE_DIR "/i18n/vorpix_%1.ts").arg(language));
        QVERIFY(!xml.isEmpty());
        QString error;
        const QList<Message> messages = parseCatalogue(xml, &error);
        QVERIFY2(error.isEmpty(), qUtf8Printable(error));
        QStringList faults;
        int plurals = 0;
        for (const Message &m : messages) {
            plurals += m.plural;
            const Fault f = messageFault(m, language);
            if (f != Fault::None)
                faults << describe(m, f);
        }
        // One line each: the failure message below is cut short by the test framework.
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qUtf8Printable(QStringLiteral("%1 faulty message(s); after mending, run "
                                                             "python3 scripts/i18n-update.py and rebuild:\n")
                                                  .arg(faults.size())
                                              + faults.join(u'\n')));
        // Both catalogues carry the plurals; the English one every message besides.
        QVERIFY(plurals >= 10);
        if (language == QLatin1String("en_US"))
            QVERIFY(messages.size() > 1000);
        else
            QCOMPARE(messages.size(), plurals);
    }

    // The memory the catalogues are filled from: a bad line there comes back into the
    // catalogue the next time it is refreshed.
    void translationMemory()
    {
        const QStringList lines = QString::fromUtf8(vorpix::test::readFile(QStringLiteral(VORPIX_SOURCE_DIR "/i18n/glossary.tsv")))
                                      .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 1000);
        QStringList faults;
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(u'\t');
            if (fields.size() < 2 || fields.size() > 4) {
                faults << QStringLiteral("line %1: %2 field(s)").arg(i + 1).arg(fields.size());
                continue;
            }
            const QString source = QString(fields[0]).replace(QLatin1String("\\n"), QLatin1String("\n"));
            const bool plural = source.contains(QLatin1String("%n"));
            // A plural's English forms are split at "|"; "\\|" is a "|" of the text.
            static const QRegularExpression formBreak(QStringLiteral("(?<!\\\\)\\|"));
            QStringList forms = plural ? fields[1].split(formBreak) : QStringList{fields[1]};
            for (QString &form : forms)
                form.replace(QLatin1String("\\|"), QLatin1String("|"));
            for (const QString &form : std::as_const(forms)) {
                const Fault f = translationFault(source, QString(form).replace(QLatin1String("\\n"), QLatin1String("\n")), plural);
                if (f != Fault::None)
                    faults << QStringLiteral("line %1: ").arg(i + 1) + fields[0] + QLatin1String(" → ") + fields[1];
            }
        }
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // Each kind of fault, put back into a small catalogue, is found; the look-alikes
    // that are right are not.
    void findsEachKind_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Fault>("expected");
        const QString en = QStringLiteral("en_US");
        const auto plain = [](const char *source, const char *translation) {
            return QStringLiteral("<message><source>%1</source><translation>%2</translation></message>")
                .arg(QString::fromUtf8(source), QString::fromUtf8(translation));
        };
        const auto plural = [](const char *source, const QStringList &forms) -> QString {
            QString xml = QStringLiteral("<message numerus=\"yes\"><source>%1</source><translation>").arg(QString::fromUtf8(source));
            for (const QString &form : forms)
                xml += QStringLiteral("<numerusform>%1</numerusform>").arg(form);
            return xml + QStringLiteral("</translation></message>");
        };
        QTest::newRow("English prefix") << en << plain("AI 截图", "English: AI screenshot") << Fault::EnglishPrefix;
        QTest::newRow("design note") << en
                                     << plain("全部历史 →", "All history: variant Ghost, size Small, pointing-hand cursor, "
                                                            "text as accessible name; a click shows page History")
                                     << Fault::DesignNote;
        QTest::newRow("note of an untranslated text") << en << plain("控制中心…", "Untranslated; means control center…")
                                                      << Fault::DesignNote;
        QTest::newRow("raw key") << en << plain("自动", "rec.gain.auto") << Fault::RawKey;
        QTest::newRow("empty") << en << plain("关", "") << Fault::Empty;
        QTest::newRow("unfinished") << en
                                    << QStringLiteral("<message><source>关</source><translation type=\"unfinished\"></translation></message>")
                                    << Fault::Empty;
        QTest::newRow("count by arg") << en << plain("%1 分钟前", "%1 minutes ago") << Fault::CountWithoutPlural;
        QTest::newRow("count concatenated") << en << plain(" 张", " items") << Fault::CountWithoutPlural;
        QTest::newRow("(s) plural") << en << plain("已更新规则文件", "Updated rule file(s).") << Fault::CountWithoutPlural;
        QTest::newRow("lone ampersand") << en << plain("安全门控与鼠键", "Safety gates &amp; input") << Fault::Ampersand;
        QTest::newRow("typographic quotes") << en << plain("点「一键写入」", "Click \u201cWrite with one click\u201d")
                                            << Fault::CurlyQuotes;
        QTest::newRow("typographic apostrophe") << en << plain("组件的许可证", "This component\u2019s license")
                                                << Fault::CurlyQuotes;
        QTest::newRow("a Windows program") << en << plain("先填一个程序路径或名称，比如 notepad.exe。", "Enter a program, for example notepad.exe.")
                                           << Fault::ForeignName;
        QTest::newRow("a Windows window") << en << plain("热键在「任务管理器」这类窗口里按了没反应？", "A hotkey does nothing in the Task Manager?")
                                          << Fault::ForeignName;
        QTest::newRow("an internal name") << en << plain("桌面名 %1", "Desktop name VorpixBg_%1") << Fault::ForeignName;
        QTest::newRow("a table of the history") << en << plain("审计在 mcp_audit 表", "The audit is in the mcp_audit table")
                                                << Fault::ForeignName;
        QTest::newRow("right: doubled ampersand") << en << plain("安全门控与鼠键", "Safety gates &amp;&amp; input")
                                                  << Fault::None;
        QTest::newRow("lost placeholder") << en << plain("「%1」已存进历史", "The label was saved to the history")
                                          << Fault::Placeholders;
        QTest::newRow("Chinese left") << en << plain("点「立即授权」后", "After 「立即授权」") << Fault::ChineseLeft;
        QTest::newRow("one English form") << en << plural("%n 个钉图在桌面上", {QStringLiteral("%n pins on the desktop")})
                                          << Fault::PluralForms;
        QTest::newRow("plural without %n") << en << plural("钉图", {QStringLiteral("Pin"), QStringLiteral("Pins")})
                                           << Fault::PluralForms;
        QTest::newRow("Chinese catalogue: empty plural form")
            << QStringLiteral("zh_CN") << plural("%n 个钉图在桌面上", {QString()}) << Fault::Empty;
        QTest::newRow("Chinese catalogue: count by arg")
            << QStringLiteral("zh_CN") << plain("%1 个钉图在桌面上", "%1 个钉图在桌面上") << Fault::CountWithoutPlural;

        QTest::newRow("right: plural") << en
                                       << plural("%n 张钉图 · %1 张显示中",
                                                 {QStringLiteral("One pin · %1 shown"), QStringLiteral("%n pins · %1 shown")})
                                       << Fault::None;
        QTest::newRow("right: ordinal") << en << plain("第 %1/%2 步 · %3", "Step %1/%2 · %3") << Fault::None;
        QTest::newRow("right: file name") << en << plain("当前截图.png", "current.png") << Fault::None;
        QTest::newRow("right: file name in both") << en << plain("不写入 config.ini", "Never written to config.ini")
                                                  << Fault::None;
        QTest::newRow("right: Chinese plural") << QStringLiteral("zh_CN") << plural("%n 个钉图", {QStringLiteral("%n 个钉图")})
                                               << Fault::None;
    }
    void findsEachKind()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(Fault, expected);
        QString error;
        const QList<Message> messages = parseCatalogue(catalogueOf(message, language), &error);
        QVERIFY2(error.isEmpty(), qUtf8Printable(error));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messageFault(messages.first(), language), expected);
    }

    // The log is read by the user and by whoever helps them, in one language: the
    // program's own lines are English. Each form of a log statement with a Chinese text
    // of its own is found; the look-alikes that are right are not.
    void logScanFindsEachForm_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("statements");
        QTest::addColumn<int>("chinese");
        QTest::newRow("qCInfo") << QStringLiteral("qCInfo(vpCore).noquote() << \"收到 quit 命令\";") << 1 << 1;
        QTest::newRow("qCWarning over lines") << QStringLiteral("qCWarning(vpService).noquote() << \"Recording ·\"\n"
                                                                "    << why\n    << \"剪辑失败\";")
                                              << 1 << 1;
        QTest::newRow("qCDebug") << QStringLiteral("qCDebug(vpService) << \"Workflow ·\" << n << \"步\";") << 1 << 1;
        QTest::newRow("qCCritical, a literal split over lines")
            << QStringLiteral("qCCritical(vpService).noquote()\n    << QStringLiteral(\"McpBridge · \"\n"
                              "                      \"写鉴权令牌失败 %1\").arg(path);")
            << 1 << 1;
        QTest::newRow("qWarning, qInfo, qDebug, qCritical")
            << QStringLiteral("qWarning() << \"负值\"; qInfo() << \"已启动\";\nqDebug() << \"调试\"; qCritical() << \"失败\";")
            << 4 << 4;
        QTest::newRow("Chinese punctuation") << QStringLiteral("qCInfo(vpCore) << \"done：\" << n;") << 1 << 1;
        QTest::newRow("after an escaped quote") << QStringLiteral("qCInfo(vpCore) << \"say \\\"hi\\\";\" << \"完成\";") << 1 << 1;
        QTest::newRow("after a lambda") << QStringLiteral("qCInfo(vpCore) << [] { return 1; }() << \"完成\";") << 1 << 1;
        QTest::newRow("raw literal") << QStringLiteral("qCInfo(vpCore) << R\"x(目录 \"%1\")x\";") << 1 << 1;
        QTest::newRow("a condition's texts") << QStringLiteral("qCInfo(vpCore) << (ok ? \"可用\" : \"不可用\");") << 1 << 1;

        QTest::newRow("right: English") << QStringLiteral("qCInfo(vpCore).noquote() << \"Quit requested ·\" << reason;") << 1 << 0;
        QTest::newRow("right: a translated text")
            << QStringLiteral("qCWarning(vpUi) << \"Save failed ·\" << tr(\"磁盘已满\");\n"
                              "qCWarning(vpService) << \"VideoTrim ·\"\n    << failed(trimText(QT_TRANSLATE_NOOP(\"VideoTrim\", "
                              "\"配置输出音频流\")), rc);\n"
                              "qCInfo(vpCore) << QCoreApplication::translate(\"vorpix::Tray\", \"已启动\") << \"·\" << n;")
            << 3 << 0;
        QTest::newRow("right: a comment") << QStringLiteral("qCInfo(vpCore) << \"Started\" // 启动\n    << n; /* 完成 */") << 1 << 0;
        QTest::newRow("right: Chinese after the statement")
            << QStringLiteral("qCInfo(vpCore) << \"ok\";\nconst QString s = QStringLiteral(\"中文\");") << 1 << 0;
        QTest::newRow("right: a log name in a comment or a text")
            << QStringLiteral("// qCInfo(vpCore) << \"中文\";\nconst char *s = \"qWarning( 中文\"; myqInfo(\"中文\");") << 0 << 0;
    }
    void logScanFindsEachForm()
    {
        QFETCH(QString, source);
        const QList<LogStatement> found = logStatementsOf(source);
        QTEST(int(found.size()), "statements");
        QTEST(int(std::count_if(found.cbegin(), found.cend(), [](const LogStatement &s) { return s.chinese; })), "chinese");
    }

    // Each form of a Chinese text outside the translation is found; translated ones
    // (however the call is spread over lines or nested) are not.
    void untranslatedScanFindsEachForm_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a reason through a pointer")
            << QStringLiteral("*error = QStringLiteral(\"链接指向目录之外:%1\").arg(name);") << QStringList{QStringLiteral("链接指向目录之外:%1")};
        QTest::newRow("returned") << QStringLiteral("QString why() { return \"失败\"; }") << QStringList{QStringLiteral("失败")};
        QTest::newRow("in a table") << QStringLiteral("const Row rows[] = {{\"a\", \"说明\"}};") << QStringList{QStringLiteral("说明")};
        QTest::newRow("an argument of a translated text")
            << QStringLiteral("tr(\"冲突：%1\").arg(names.join(QStringLiteral(\"」「\")));") << QStringList{QStringLiteral("」「")};
        QTest::newRow("Chinese punctuation only") << QStringLiteral("sep = \"，\";") << QStringList{QStringLiteral("，")};
        QTest::newRow("right: translated forms")
            << QStringLiteral("tr(\"已取消\"); QCoreApplication::translate(\"ctx\",\n \"拷贝失败：%1\").arg(f);\n"
                              "const char *k[] = {QT_TRANSLATE_NOOP(\"ctx\", \"关\")}; tr(\"%n 张\", nullptr, n);\n"
                              "mcptools::mcpPageLabel(\"允许 AI 截屏\"); tr(cond ? \"是\" : \"否\");")
            << QStringList{};
        QTest::newRow("right: comments and English") << QStringLiteral("// 中文\nx = \"English\"; /* 完成 */") << QStringList{};
    }
    void untranslatedScanFindsEachForm()
    {
        QFETCH(QString, source);
        QStringList texts;
        for (const auto &[line, text] : untranslatedTextsOf(source))
            texts << text;
        QTEST(texts, "found");
    }

    // Every Chinese text of the sources is translated, but for the data listed here.
    void textsOutsideTranslationAreData()
    {
        // Per source, the texts that are data, and what they are for.
        struct Data {
            const char *path;
            const char *texts; // a pattern of the texts, or empty for every text of the file
            const char *why;
        };
        static const Data data[] = {
            {"mcp/mcpelements.cpp", "", "names other programs' file dialogs show, matched on the screen"},
            {"mcp/tools/elementtools_query.cpp", "", "names of other programs' title bar buttons, matched on the screen"},
            {"mcp/tools/windowuitools.cpp", "", "names of other programs' buttons and fields, matched on the screen"},
            {"ocr/aiocrreply.cpp", "", "what a model answers when it finds no text, matched in its reply"},
            {"mcp/clienttext.cpp", "", "quotation marks matched in a text"},
            {"mcp/mcpproto.cpp", "", "the prompts and usage rules served to AI clients as written"},
            {"app/renderdumps.cpp", "", "sample contents of the render dumps"},
            {"widgets/aichat/aichatdialog.cpp", "^(\\[dump\\]|\\[blocked\\]|先找到|9 个窗口|142 个元素|被弹层|还没有操作电脑|.*Vorpix 设置)",
             "sample contents of the chat's render dump"},
            {"platform/linux/shellintegration_linux.cpp", "\\[zh_CN\\]=", "the Chinese names of a desktop entry, as the format keeps them"},
            {"mcp/tools/windowtools.cpp", "确定/关闭|打开/另存为", "names of other programs' buttons, told the AI client"},
            {"mcp/tools/misctools.cpp", "打开百度官网", "a user's request quoted to the AI client as an example"},
            {"settings/settingspanel_general.cpp", "^简体中文$", "the language's own name"},
            {"settings/importguard.cpp", "^简体中文$", "the language's own name"},
            {"pins/pinwindow_text.cpp", "^简体中文$", "the language a pin's text is translated into, told the translator"},
            {"annotate/tools/callouttool.cpp", "^标注$", "the width an empty callout is sized for"},
            {"widgets/paintedicons.cpp", "^文$", "the glyph of the translation icon"},
            {"widgets/aichat/imagepreviewwindow.cpp", "^[－＋]$", "the glyphs of the zoom buttons"},
            {"mcp/mcptools.cpp", "字", "the stored form of a private text's length, shown through the translation"},
        };
        const QString root = QStringLiteral(VORPIX_SOURCE_DIR "/src/");
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList untranslated;
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size());
            ++files;
            for (const auto &[line, text] : untranslatedTextsOf(QString::fromUtf8(vorpix::test::readFile(path)))) {
                const bool isData = std::any_of(std::begin(data), std::end(data), [&](const Data &d) {
                    return relative == QLatin1String(d.path)
                           && (!*d.texts || QRegularExpression(QString::fromUtf8(d.texts)).match(text).hasMatch());
                });
                if (!isData)
                    untranslated << QStringLiteral("%1:%2: \"%3\"").arg(relative).arg(line).arg(text);
            }
        }
        for (const QString &line : std::as_const(untranslated))
            qWarning().noquote() << line;
        QVERIFY2(untranslated.isEmpty(), qUtf8Printable(QStringLiteral("%1 Chinese text(s) outside the translation (listed above): "
                                                                       "pass them through tr() or translate()")
                                                           .arg(untranslated.size())));
        QVERIFY2(files > 400, qPrintable(QString::number(files)));
    }

    void logStatementsAreEnglish()
    {
        const QString root = QStringLiteral(VORPIX_SOURCE_DIR "/src/");
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        int statements = 0;
        QStringList chinese;
        while (it.hasNext()) {
            const QString path = it.next();
            for (const LogStatement &s : logStatementsOf(QString::fromUtf8(vorpix::test::readFile(path)))) {
                ++statements;
                if (s.chinese)
                    chinese << QStringLiteral("%1:%2: %3").arg(path.mid(root.size())).arg(s.line).arg(s.text);
            }
        }
        for (const QString &line : std::as_const(chinese))
            qWarning().noquote() << line;
        QVERIFY2(chinese.isEmpty(), qUtf8Printable(QStringLiteral("%1 log statement(s) with Chinese of their own (listed "
                                                                  "above): write them in English")
                                                       .arg(chinese.size())));
        // The scan reads the sources it is meant to: the program logs in some 700 places.
        QVERIFY2(statements > 600, qPrintable(QString::number(statements)));
    }

    // A log line says in words what failed: not by the name of a call of another system
    // ("RegisterHotKey FAILED · error = 10"), nor by an id only the code knows. Each form
    // is found; the same facts in words are not.
    void logNamesFindsEachForm_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("found");
        QTest::newRow("a Windows call") << QStringLiteral("qCWarning(vpService) << \"RegisterHotKey FAILED · error =\" << e;") << true;
        QTest::newRow("a hook's constant")
            << QStringLiteral("qCWarning(vpService) << \"SetWindowsHookExW(WH_MOUSE_LL) FAILED · err =\" << error;") << true;
        QTest::newRow("a handle") << QStringLiteral("qCInfo(vpCore) << QStringLiteral(\"HWND 0x%1 hung\").arg(h);") << true;
        QTest::newRow("a desktop's id") << QStringLiteral("qCInfo(vpService) << \"started ·\" << QStringLiteral(\"VorpixBg_%1\");")
                                        << true;
        QTest::newRow("right: in words")
            << QStringLiteral("qCWarning(vpService) << \"Hotkey not registered ·\" << platform::hotkeyFailureText(error);")
            << false;
        QTest::newRow("right: a variable's name") << QStringLiteral("qCWarning(vpService) << \"no such window\" << hwnd;") << false;
    }
    void logNamesFindsEachForm()
    {
        QFETCH(QString, source);
        const QList<LogStatement> found = logStatementsOf(source);
        QCOMPARE(found.size(), 1);
        QTEST(std::any_of(found.constFirst().own.cbegin(), found.constFirst().own.cend(), namesWhatOnlyCodeKnows), "found");
    }

    void logStatementsSayWhatFailedInWords()
    {
        const QString root = QStringLiteral(VORPIX_SOURCE_DIR "/src/");
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList named;
        while (it.hasNext()) {
            const QString path = it.next();
            for (const LogStatement &s : logStatementsOf(QString::fromUtf8(vorpix::test::readFile(path)))) {
                if (std::any_of(s.own.cbegin(), s.own.cend(), namesWhatOnlyCodeKnows))
                    named << QStringLiteral("%1:%2: %3").arg(path.mid(root.size())).arg(s.line).arg(s.text);
            }
        }
        QVERIFY2(named.isEmpty(), qUtf8Printable(QStringLiteral("log statement(s) naming what only code knows; say in words "
                                                                "what failed:\n")
                                                 + named.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
