// What AI clients read to decide what to call — every tool's description and the
// descriptions in its arguments, the server's instructions, the prompts and the
// usage-rules block written into clients' instruction files — describes this system.
// The Windows-only names below (written here, not taken from the program) may appear
// only where the README lists them as kept deliberately; no other product is named.

#include "mcp/mcpproto.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/setup/mcpguidance.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace vorpix;

namespace {

// Names of Windows mechanisms (and of another product) that say nothing true here.
// Case matters where a lower-case word is ordinary English ("windows", "hwnd").
const QList<QPair<QString, QRegularExpression>> &forbiddenTerms()
{
    static const QList<QPair<QString, QRegularExpression>> terms = [] {
        const QStringList caseSensitive{
            QStringLiteral("Windows"), QStringLiteral("HWND"), QStringLiteral("UIA"), QStringLiteral("COM"),
            QStringLiteral("DWM"),     QStringLiteral("UAC"),  QStringLiteral("WPF"), QStringLiteral("UWP"),
            // The UI Automation property; "automationId", a key of the tools' answers, stays.
            QStringLiteral("AutomationId")};
        const QStringList anyCase{QStringLiteral("DPAPI"),
                                  QStringLiteral("UI Automation"),
                                  QStringLiteral("SendInput"),
                                  QStringLiteral("WinForms"),
                                  QStringLiteral("WebView2"),
                                  QStringLiteral("Tauri"),
                                  QStringLiteral("Start menu"),
                                  QStringLiteral("Notification Centre"),
                                  QStringLiteral("Notification Center"),
                                  QStringLiteral("Action Center"),
                                  QStringLiteral("Explorer"),
                                  QStringLiteral("PrintWindow"),
                                  QStringLiteral("PW_RENDERFULLCONTENT"),
                                  QStringLiteral("PostMessage"),
                                  QStringLiteral("SetForegroundWindow"),
                                  QStringLiteral("foreground lock"),
                                  QStringLiteral("GetLastError"),
                                  QStringLiteral("Win32"),
                                  QStringLiteral("PowerShell"),
                                  QStringLiteral("ShellExecute"),
                                  QStringLiteral("App Paths"),
                                  QStringLiteral("Toolhelp"),
                                  QStringLiteral("job object"),
                                  QStringLiteral("secure desktop"),
                                  QStringLiteral("LockApp"),
                                  QStringLiteral("LogonUI"),
                                  QStringLiteral("Quillmate"),
                                  // Calls of the Windows accessibility client and its result codes.
                                  QStringLiteral("ElementFromHandle"),
                                  QStringLiteral("ElementFromPoint"),
                                  QStringLiteral("FindAllBuildCache"),
                                  QStringLiteral("RapidOCR")};
        QList<QPair<QString, QRegularExpression>> out;
        for (const QString &t : caseSensitive)
            out.append({t, QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(t)))});
        for (const QString &t : anyCase)
            out.append({t, QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(t)),
                                              QRegularExpression::CaseInsensitiveOption)});
        // A program file name of Windows, a window message, a UI Automation pattern.
        out.append({QStringLiteral(".exe"), QRegularExpression(QStringLiteral("\\.exe\\b"), QRegularExpression::CaseInsensitiveOption)});
        out.append({QStringLiteral("WM_*"), QRegularExpression(QStringLiteral("\\bWM_[A-Z]+"))});
        out.append({QStringLiteral("*Pattern"), QRegularExpression(QStringLiteral("\\b[A-Z][A-Za-z]*Pattern\\b"))});
        out.append({QStringLiteral("hr=0x…"), QRegularExpression(QStringLiteral("\\bhr=0x"))});
        return out;
    }();
    return terms;
}

// The terms the README's bullet on texts for AI clients lists as kept deliberately
// (the `quoted` words of the bullet that says so).
QStringList deliberateTerms()
{
    QFile readme(QStringLiteral(VORPIX_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    QString bullet;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("- ")) || !lines[i].contains(QLatin1String("Texts for AI clients")))
            continue;
        bullet = lines[i];
        for (qsizetype j = i + 1; j < lines.size() && lines[j].startsWith(QLatin1String("  ")); ++j)
            bullet += u' ' + lines[j].trimmed();
        break;
    }
    if (!bullet.contains(QLatin1String("deliberately")))
        return {};
    QStringList terms;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("`([^`]+)`")).globalMatch(bullet);
    while (it.hasNext())
        terms << it.next().captured(1);
    return terms;
}

void collectDescriptions(const QJsonValue &value, const QString &where, QList<QPair<QString, QString>> *out)
{
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == QLatin1String("description") && it.value().isString())
                out->append({where, it.value().toString()});
            else
                collectDescriptions(it.value(), where + u'.' + it.key(), out);
        }
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectDescriptions(v, where, out);
    }
}

// Every text an AI client reads before it calls: (where, text).
QList<QPair<QString, QString>> textsForAiClients()
{
    QList<QPair<QString, QString>> texts;
    for (const QJsonValue &tool : McpToolDispatcher::instance().toolsList())
        collectDescriptions(tool, tool.toObject().value(QStringLiteral("name")).toString(), &texts);
    texts.append({QStringLiteral("server instructions"), mcpproto::instructionsText(false)});
    texts.append({QStringLiteral("server instructions (development)"), mcpproto::instructionsText(true)});
    for (const QJsonValue &p : mcpproto::promptsList()) {
        const QJsonObject prompt = p.toObject();
        const QString name = prompt.value(QStringLiteral("name")).toString();
        collectDescriptions(prompt, QStringLiteral("prompt ") + name, &texts);
        QJsonObject args;
        for (const QJsonValue &a : prompt.value(QStringLiteral("arguments")).toArray())
            args.insert(a.toObject().value(QStringLiteral("name")).toString(), QStringLiteral("3"));
        const QJsonObject got = mcpproto::promptGet(name, args);
        for (const QJsonValue &m : got.value(QStringLiteral("messages")).toArray())
            texts.append({QStringLiteral("prompt ") + name,
                          m.toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("text")).toString()});
    }
    for (const mcpguidance::Kind kind : {mcpguidance::Kind::ClaudeCode, mcpguidance::Kind::Codex, mcpguidance::Kind::Cursor})
        texts.append({QStringLiteral("usage-rules block %1").arg(int(kind)), mcpguidance::suggestedBody(kind)});
    return texts;
}

// The English sentences in the sources of what answers AI clients (the tools, the
// dispatcher and its refusals, the accessibility and hidden-desktop code, the launcher and
// input, workflows, the sidecar): (file:line, text). Comments, log lines, texts with
// Chinese (the interface's, checked by the catalogue) and single words (names matched
// against, not said) are left out.
QList<QPair<QString, QString>> answerTextsInSources()
{
    QList<QPair<QString, QString>> texts;
    const QString root = QStringLiteral(VORPIX_SOURCE_DIR "/src/");
    QStringList files;
    for (const char *folder : {"mcp", "desktop", "capture/input", "workflow", "sidecar"}) {
        QDirIterator it(root + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression logLine(QStringLiteral("\\bq(C?(Info|Warning|Debug|Critical)|Warning|Debug|Info)\\b"));
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.startsWith(QLatin1String("//")) || logLine.match(line).hasMatch())
                continue;
            QRegularExpressionMatchIterator it = literal.globalMatch(line);
            while (it.hasNext()) {
                const QString text = it.next().captured(1);
                if (text.contains(u' ') && !cjk.match(text).hasMatch())
                    texts.append({QStringLiteral("%1:%2").arg(path.mid(root.size())).arg(i + 1), text});
            }
        }
    }
    return texts;
}

// An English text for an AI client that quotes a name in the interface's 「」: the
// text outside the brackets holds no Chinese but does hold English words. (A Chinese
// text, the usage rules for one, quotes with 「」 as Chinese does.)
bool englishWithChineseBrackets(const QString &text)
{
    if (!text.contains(u'「') && !text.contains(u'」'))
        return false;
    QString outside = text;
    outside.remove(QRegularExpression(QStringLiteral("「[^」]*」")));
    static const QRegularExpression chinese(QStringLiteral("[\\x{3400}-\\x{9fff}\\x{f900}-\\x{faff}]"));
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"));
    return !chinese.match(outside).hasMatch() && english.match(outside).hasMatch();
}

// The literals in the sources of what answers AI clients (those of the answer texts
// above, and the chat's) that are English quoting with 「」: (file:line, text).
QList<QPair<QString, QString>> englishLiteralsWithChineseBrackets()
{
    QList<QPair<QString, QString>> found;
    const QString root = QStringLiteral(VORPIX_SOURCE_DIR "/src/");
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (const char *folder : {"mcp", "desktop", "capture/input", "workflow", "sidecar", "ai"}) {
        QDirIterator it(root + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines.at(i).trimmed().startsWith(QLatin1String("//")))
                    continue;
                QRegularExpressionMatchIterator m = literal.globalMatch(lines.at(i));
                while (m.hasNext()) {
                    const QString text = m.next().captured(1);
                    if (englishWithChineseBrackets(text))
                        found.append({QStringLiteral("%1:%2").arg(path.mid(root.size())).arg(i + 1), text});
                }
            }
        }
    }
    return found;
}

QStringList offencesIn(const QList<QPair<QString, QString>> &texts, const QStringList &deliberate)
{
    QStringList offences;
    for (const auto &[where, text] : texts) {
        for (const auto &[term, pattern] : forbiddenTerms()) {
            QRegularExpressionMatchIterator it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                if (deliberate.contains(m.captured(0)))
                    continue;
                const qsizetype from = std::max<qsizetype>(0, m.capturedStart() - 40);
                offences << QStringLiteral("%1: \"%2\" in …%3…")
                                .arg(where, m.captured(0), text.mid(from, m.capturedLength() + 80).simplified());
            }
        }
    }
    // One line each: a failure message of its own would be cut short.
    for (const QString &offence : std::as_const(offences))
        qWarning().noquote() << offence;
    return offences;
}

} // namespace

class TestAiTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { McpToolDispatcher::instance().registerBuiltinTools(); }

    // The test's own list catches what it is written to catch.
    void theListCatchesWindowsNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caught");
        QTest::newRow("key store") << "API keys are encrypted with DPAPI" << true;
        QTest::newRow("input") << "types through Windows SendInput Unicode" << true;
        QTest::newRow("wheel") << "120 = 1 wheel notch (Windows standard)" << true;
        QTest::newRow("toolkits") << "WinForms / WPF apps" << true;
        QTest::newRow("prompt") << "a UAC prompt or the Start menu" << true;
        QTest::newRow("pattern") << "no writable ValuePattern" << true;
        QTest::newRow("program file") << "launch notepad.exe" << true;
        QTest::newRow("other product") << "use quillmate's browser tools" << true;
        QTest::newRow("plural windows") << "list the top-level windows by hwnd" << false;
        QTest::newRow("this system") << "reads controls over AT-SPI and types through XTest" << false;
    }
    void theListCatchesWindowsNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, caught);
        bool found = false;
        for (const auto &[term, pattern] : forbiddenTerms())
            found = found || pattern.match(text).hasMatch();
        QCOMPARE(found, caught);
    }

    // English for AI clients quotes the names of the program's switches and pages in
    // double quotes, as English does; 「」 belong to Chinese text. The check catches
    // what it is written to catch.
    void englishQuotesWithDoubleQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caught");
        QTest::newRow("a switch in brackets") << "Ask them to turn on 「允许 AI 截屏」 on Vorpix's 「MCP 接入」 page" << true;
        QTest::newRow("a placeholder in brackets") << "turn on 「%2」 on the 「%3」 page of Vorpix's settings" << true;
        QTest::newRow("double quotes") << "Ask them to turn on \"允许 AI 截屏\" on Vorpix's \"MCP 接入\" page" << false;
        QTest::newRow("Chinese text") << "用户在「MCP 接入」页关了这项能力" << false;
        QTest::newRow("a word in brackets") << "「%1」" << false;
    }
    void englishQuotesWithDoubleQuotes()
    {
        QFETCH(QString, text);
        QFETCH(bool, caught);
        QCOMPARE(englishWithChineseBrackets(text), caught);
    }

    // Every text a client reads before it calls, and every English sentence in the
    // sources of what answers it.
    void noChineseBracketsInEnglish()
    {
        QStringList offences;
        for (const auto &[where, text] : textsForAiClients())
            if (englishWithChineseBrackets(text))
                offences << where + QStringLiteral(": ") + text.left(200);
        for (const auto &[where, text] : englishLiteralsWithChineseBrackets())
            offences << where + QStringLiteral(": ") + text.left(200);
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }

    void noWindowsOnlyNames()
    {
        const QList<QPair<QString, QString>> texts = textsForAiClients();
        QVERIFY(texts.size() > 100);
        const QStringList offences = offencesIn(texts, deliberateTerms());
        QVERIFY2(offences.isEmpty(), qPrintable(QStringLiteral("%1 Windows-only names (listed above)").arg(offences.size())));
    }

    // What a client reads after it called: the answers, errors and refusals the code
    // builds, read from the sentences in its sources.
    void noWindowsOnlyNamesInAnswers()
    {
        const QList<QPair<QString, QString>> texts = answerTextsInSources();
        QVERIFY(texts.size() > 500);
        QVERIFY(std::any_of(texts.cbegin(), texts.cend(), [](const QPair<QString, QString> &t) {
            return t.second.startsWith(QLatin1String("No control can be read at physical"));
        }));
        const QStringList offences = offencesIn(texts, deliberateTerms());
        QVERIFY2(offences.isEmpty(), qPrintable(QStringLiteral("%1 Windows-only names (listed above)").arg(offences.size())));
    }
};

QTEST_MAIN(TestAiTexts)
#include "tst_aitexts.moc"
