// The program's language as a new user meets it, read over the accessibility bus as a
// screen reader does: started in an English session on a fresh configuration, the
// tray menu and the control center speak English; Chinese chosen in General and
// applied, the open control center and the tray menu speak Chinese, without a restart;
// Restore defaults and the wipe keep the session's language.

#include "a11yclient.h"
#include "e2eprogram.h"
#include "traymenu.h"

#include <QRegularExpression>
#include <QSettings>

using namespace vorpix;

namespace {

bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    return han.match(text).hasMatch();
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
        QVERIFY(QTest::qWaitFor([&] { return (names = m_a11y.names(pid)).contains(QStringLiteral("Interface language")); }));
        QVERIFY2(names.contains(QStringLiteral("Settings")), qUtf8Printable(names.join(u'|')));
        QVERIFY2(chineseIn(names).isEmpty(), qUtf8Printable(chineseIn(names).join(u'|')));

        // Chinese chosen with the keyboard in the language box, then applied.
        QVERIFY(m_a11y.focus(language));
        QVERIFY(QTest::qWaitFor([&] { return m_a11y.refresh(language).has("focused"); }, 5000));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Home")}));
        QVERIFY(QTest::qWaitFor([&] { return m_a11y.names(pid).contains(QStringLiteral("简体中文")); }, 5000));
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
        QVERIFY(vorpix.process.waitForFinished(15000));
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
            10000));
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
