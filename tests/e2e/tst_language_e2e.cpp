// The program's language as a new user meets it, read over the accessibility bus as a
// screen reader does: started in an English session on a fresh configuration, the
// tray menu and the control center speak English; Chinese chosen in General and
// applied, the open control center and the tray menu speak Chinese, without a restart;
// Restore defaults and the wipe keep the session's language. The log of an English
// session, read from its file, is English too.

#include "a11yclient.h"
#include "e2eprogram.h"
#include "traymenu.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

using namespace vorpix;

namespace {

bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    return han.match(text).hasMatch();
}

// Han characters, or the Chinese punctuation ("，", "：", "（", "「") an English line
// does not carry either.
bool hasChineseOrItsPunctuation(const QString &text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{3001}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff60}]"));
    return chinese.match(text).hasMatch();
}

// The names among `names` with Chinese in them; a language's own name ("简体中文", the
// language list) is Chinese in every language.
QStringList chineseIn(const QStringList &names)
{
    QStringList found;
    for (const QString &name : names) {
        if (hasChinese(name) && name != QLatin1String("简体中文"))
            found << name;
    }
    return found;
}

// Starts the program in an English session.
void speakEnglish(test::Program &vorpix)
{
    vorpix.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        vorpix.env.remove(QLatin1String(name));
    vorpix.process.setProcessEnvironment(vorpix.env);
}

} // namespace

class TestLanguageE2E : public QObject {
    Q_OBJECT

    test::A11yClient m_a11y;

    QStringList trayMenuNames(qint64 pid) { return test::trayMenuNames(m_a11y, pid); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_a11y.start(), "pyatspi did not start"); }

    // An English session's day as a user has it: the program starts, every page of the
    // control center opens, a region is captured, the start's own checks run, and the
    // program is told to quit from outside. The log file, which these starts all append
    // to, holds no line with Chinese in it.
    void englishSessionLogsInEnglish()
    {
        test::Program vorpix;
        speakEnglish(vorpix);
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        for (const char *page : {"start", "history", "record", "pins", "ai", "workflow", "sandbox", "mcp", "settings"}) {
            const QByteArray shown = QByteArray("Control center · page ") + page + '\n';
            const int before = int(vorpix.out.count(shown));
            QCOMPARE(vorpix.run({QStringLiteral("--hub"), QLatin1String(page)}), 0);
            QVERIFY2(vorpix.waitFor(shown, test::kHubOpenMs, before + 1), vorpix.out.right(3000).constData());
        }

        // A plain second start asks the running program for a region.
        QCOMPARE(vorpix.run({}), 0);
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.right(3000).constData());
        QVERIFY(test::dragWithXdotool(QPoint(300, 200), QPoint(500, 320)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(!vorpix.waitForScreenshot().isNull(), vorpix.out.right(3000).constData());
        // The look for outdated AI usage rules that every start makes a few seconds in
        // (whether it ran is checked after the language of the log).
        const bool rulesChecked = vorpix.waitFor("AI usage rules · outdated check", test::scaledMs(30000));

        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(15000)));

        const QDir logs(vorpix.dataDir() + QStringLiteral("/logs"));
        const QStringList files = logs.entryList({QStringLiteral("app-*.log")}, QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), qPrintable(logs.path()));
        QString log;
        for (const QString &file : files)
            log += QString::fromUtf8(test::readFile(logs.filePath(file)));
        // The file holds the whole run, from the start to the quit.
        QVERIFY2(log.contains(QStringLiteral("Vorpix ready")) && log.contains(QStringLiteral("command received · quit")),
                 qUtf8Printable(log.right(3000)));
        QStringList chinese;
        for (const QString &line : log.split(u'\n', Qt::SkipEmptyParts)) {
            if (hasChineseOrItsPunctuation(line))
                chinese << line;
        }
        for (const QString &line : std::as_const(chinese))
            qWarning().noquote() << line;
        QVERIFY2(chinese.isEmpty(), qUtf8Printable(QStringLiteral("%1 log line(s) with Chinese in an English session "
                                                                  "(listed above)")
                                                       .arg(chinese.size())));
        QVERIFY2(rulesChecked, vorpix.out.right(3000).constData());
    }

    void englishSessionThenChineseChosen()
    {
        test::Program vorpix;
        // An English session; the settings file is new.
        speakEnglish(vorpix);
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        const QStringList englishMenu = trayMenuNames(pid);
        QVERIFY2(englishMenu.contains(QStringLiteral("Control center…")), qUtf8Printable(englishMenu.join(u'|')));
        QVERIFY2(chineseIn(englishMenu).isEmpty(), qUtf8Printable(chineseIn(englishMenu).join(u'|')));

        // The control center at General: English throughout what it shows.
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        const test::A11yNode language = m_a11y.waitFor(pid, test::A11yQuery{QStringLiteral("general-language")}, test::kHubOpenMs);
        QVERIFY2(!language.isNull(), qUtf8Printable(m_a11y.names(pid).join(u'|')));
        QStringList names;
        QVERIFY(QTest::qWaitFor([&] { return (names = m_a11y.names(pid)).contains(QStringLiteral("Interface language")); }, test::scaledMs(5000)));
        QVERIFY2(names.contains(QStringLiteral("Settings")), qUtf8Printable(names.join(u'|')));
        QVERIFY2(chineseIn(names).isEmpty(), qUtf8Printable(chineseIn(names).join(u'|')));

        // Chinese chosen with the keyboard in the language box, then applied.
        QVERIFY(m_a11y.focus(language));
        QVERIFY(QTest::qWaitFor([&] { return m_a11y.refresh(language).has("focused"); }, test::scaledMs(5000)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Home")}));
        QVERIFY(QTest::qWaitFor([&] { return m_a11y.names(pid).contains(QStringLiteral("简体中文")); }, test::scaledMs(5000)));
        QVERIFY(m_a11y.press(pid, QStringLiteral("settings-apply")));

        // The open control center speaks Chinese now, on the same page; so does the menu.
        QVERIFY2(QTest::qWaitFor([&] { return (names = m_a11y.names(pid)).contains(QStringLiteral("界面语言")); }, test::kHubOpenMs),
                 qUtf8Printable(names.join(u'|')));
        QVERIFY2(names.contains(QStringLiteral("设置")), qUtf8Printable(names.join(u'|')));
        QVERIFY2(!names.contains(QStringLiteral("Interface language")), qUtf8Printable(names.join(u'|')));
        const QStringList chineseMenu = trayMenuNames(pid);
        QVERIFY2(chineseMenu.contains(QStringLiteral("控制中心…")), qUtf8Printable(chineseMenu.join(u'|')));
        QVERIFY(!chineseMenu.contains(QStringLiteral("Control center…")));

        // It stays Chinese at the next start in the same English session.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(15000)));
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QStringList again = trayMenuNames(vorpix.process.processId());
        QVERIFY2(again.contains(QStringLiteral("控制中心…")), qUtf8Printable(again.join(u'|')));
    }

    // Restore defaults, in an English session on a new configuration, gives what a new
    // installation has in this session: closed with OK after it, config.ini keeps
    // English and the screenshot folder limit of 2; the wipe of the local data (which
    // restores the defaults too) says it is done in English.
    void resetAndWipeKeepTheSessionLanguage()
    {
        test::Program vorpix;
        speakEnglish(vorpix);
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        const auto stored = [&config](const char *key) {
            return QSettings(config, QSettings::IniFormat).value(QLatin1String(key)).toString();
        };

        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
        QVERIFY(m_a11y.press(pid, test::A11yQuery{QStringLiteral("settings-reset")}, test::kHubOpenMs));
        QVERIFY(m_a11y.press(pid, test::A11yQuery{QStringLiteral("Restore defaults"), QStringLiteral("push button")}));
        QVERIFY(m_a11y.press(pid, test::A11yQuery{QStringLiteral("settings-ok")}));
        QVERIFY(m_a11y.waitGone(pid, test::A11yQuery{QStringLiteral("settings-ok")}));
        QCOMPARE(stored("ui/language"), QStringLiteral("en_US"));
        QCOMPARE(stored("history/screenshotDirCapGb"), QStringLiteral("2"));

        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
        QVERIFY(m_a11y.press(pid, test::A11yQuery{QStringLiteral("privacy-wipe-all")}, test::kHubOpenMs));
        const test::A11yNode ask =
            m_a11y.waitFor(pid, test::A11yQuery{QStringLiteral("Vorpix · Clear All Local Data"), QStringLiteral("dialog")});
        QVERIFY2(!ask.isNull(), qUtf8Printable(m_a11y.names(pid).join(u'|')));
        QList<test::A11yNode> fields;
        QVERIFY(QTest::qWaitFor(
            [&] { return !(fields = m_a11y.find(pid, test::A11yQuery{QString(), QStringLiteral("text"), false, true, ask.ref})).isEmpty(); },
            test::scaledMs(10000)));
        QVERIFY(m_a11y.setText(fields.first(), QStringLiteral("DELETE")));
        QVERIFY(m_a11y.press(pid, test::A11yQuery{QStringLiteral("OK"), QStringLiteral("push button"), false, true, ask.ref}));
        const test::A11yNode done = m_a11y.waitFor(
            pid, test::A11yQuery{QStringLiteral("Cleared. Some parts (the database file itself) are rebuilt at the next start."), QString()});
        QVERIFY2(!done.isNull(), qUtf8Printable(m_a11y.names(pid).join(u'|')));
        QCOMPARE(stored("ui/language"), QStringLiteral("en_US"));
    }
};

QTEST_GUILESS_MAIN(TestLanguageE2E)

#include "tst_language_e2e.moc"
