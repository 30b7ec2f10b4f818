// The guards of the key-sending tools: the target window, moved focus, typing that
// stops part-way, the read-back, key combinations.

#include "desktop/userpresenceservice.h"
#include "mcp/hostguard.h"
#include "mcp/keyboardguards.h"
#include "mcp/mcptools.h"
#include "mcptesting.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace vorpix;
using namespace vorpix::mcptools;

namespace {
QString textOf(const QJsonObject &result)
{
    return result.value(QStringLiteral("content")).toArray().at(0).toObject().value(QStringLiteral("text")).toString();
}
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
constexpr quint64 kHost = 100, kOther = 200, kForm = 300;
} // namespace

class TestKeyboardGuards : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    QProcess m_other; // a program outside the test's own launching chain
    qint64 m_now = 10'000;

    static void addWindow(quint64 id, const QString &title, quint32 pid)
    {
        test::addAppWindow(id, title, pid, QRect(int(id), 50, 400, 300));
    }
    // One click or key press of the user at `at` into `root`.
    void userInput(qint64 at, quint64 root)
    {
        m_now = at;
        UserPresenceService::markUserInput(true, root);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(m_other.waitForStarted(test::scaledMs(30000)));
        UserPresenceService::setClockForTesting([this] { return m_now; });
    }
    void cleanupTestCase()
    {
        UserPresenceService::setClockForTesting({});
        m_other.kill();
        m_other.waitForFinished(test::scaledMs(30000));
    }
    void init()
    {
        platform::fake::FakeWindows &windows = platform::fake::windows();
        windows.clear();
        addWindow(kForm, QStringLiteral("Form"), quint32(m_other.processId()));
        addWindow(kOther, QStringLiteral("Other Program"), quint32(m_other.processId()));
        addWindow(kHost, QStringLiteral("AI terminal"), quint32(::getpid()));
        windows.active = kOther;
        platform::fake::FakeInput &input = platform::fake::input();
        input.injected.clear();
        input.accepting = true;
        input.accept = {};
        m_now = 10'000;
        UserPresenceService::instance().resetForTesting();
        UserPresenceService::instance().setTrackingForTesting(true);
    }

    void keyboardTarget_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<quint64>("foreground");
        QTest::addColumn<bool>("activationWorks");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text"); // start of the refusal or error
        QTest::addColumn<quint64>("activated");
        QTest::newRow("no target, another window in front") << QByteArray("{}") << kOther << true << true << QString()
                                                             << quint64(0);
        QTest::newRow("no target, own host in front") << QByteArray("{}") << kHost << true << false
                                                      << QStringLiteral("Refused: the foreground window \"AI terminal\"")
                                                      << quint64(0);
        QTest::newRow("named own host") << QByteArray(R"({"title_contains":"terminal"})") << kOther << true << false
                                        << QStringLiteral("Refused: the target window \"AI terminal\"") << quint64(0);
        QTest::newRow("named window brought to the front")
            << QByteArray(R"({"hwnd":300})") << kHost << true << true << QString() << kForm;
        QTest::newRow("switch blocked")
            << QByteArray(R"({"title_contains":"form"})") << kOther << false << false
            << QStringLiteral("Could not bring \"Form\" (hwnd=300) to the foreground — the window manager did not give "
                              "it the focus, so nothing was typed (keys would have gone to whatever window is in "
                              "front). Retry once, or ask the user to click that window.")
            << kForm;
        QTest::newRow("unresolvable") << QByteArray(R"({"hwnd":999})") << kOther << true << false
                                      << QStringLiteral("hwnd 999 is not a valid window") << quint64(0);
    }
    void keyboardTarget()
    {
        QFETCH(QByteArray, args);
        QFETCH(quint64, foreground);
        QFETCH(bool, activationWorks);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(quint64, activated);
        platform::fake::FakeWindows &windows = platform::fake::windows();
        windows.active = foreground;
        windows.activationWorks = activationWorks;
        windows.activations.clear();
        CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));

        QJsonObject out;
        QString note;
        QCOMPARE(prepareKeyboardTarget(parse(args), QStringLiteral("type_text"), &out, &note), ok);
        QCOMPARE(windows.activations, activated ? QList<quint64>{activated} : QList<quint64>{});
        if (ok) {
            QVERIFY(out.isEmpty());
            if (activated)
                QCOMPARE(windows.active, activated);
        } else {
            QVERIFY2(textOf(out).startsWith(text), qPrintable(textOf(out)));
            QCOMPARE(out.value(QStringLiteral("_denied")).toBool(), text.startsWith(QLatin1String("Refused")));
        }
    }

    void focusMoved_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<QList<quint64>>("inputs"); // user inputs at 11000, 11100, … into these windows
        QTest::addColumn<QString>("expected");      // empty: not refused
        QTest::addColumn<bool>("screenshots");      // the user's switch "允许 AI 截屏"
        const QString other = QStringLiteral("Refused: the user clicked or pressed a key in \"Other Program\" (sleep) "
                                             "%1 ms ago — after your previous action (%2 ms ago) — so keyboard focus "
                                             "may no longer be where you left it, and %3 would send the keys to "
                                             "whatever the user clicked. Do NOT just retry the same call. Re-establish "
                                             "focus first: %4. If you have already verified that focus is on the right "
                                             "control (get_element_state shows focused=true, or a fresh screenshot), "
                                             "retry with focus_confirmed:true.");
        const QString typeHint = QStringLiteral("pass the target to this call (type_text{id} / {automation_id|name} / "
                                                "{x,y}), use type_into_element, or click the field again");
        const QString keyHint = QStringLiteral("click the target field again (or activate_window), check it with "
                                               "get_element_state / a screenshot");
        QTest::newRow("click elsewhere, type_text")
            << QByteArray("{}") << QStringLiteral("type_text") << qint64(10'500) << QList<quint64>{kOther}
            << other.arg(QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("type_text"), typeHint) << true;
        QTest::newRow("newest outside the host is named, press_key")
            << QByteArray("{}") << QStringLiteral("press_key") << qint64(10'500)
            << QList<quint64>{kForm, kOther, kHost}
            << other.arg(QStringLiteral("900"), QStringLiteral("1500"), QStringLiteral("press_key"), keyHint) << true;
        QTest::newRow("only the AI's own terminal") << QByteArray("{}") << QStringLiteral("type_text") << qint64(10'500)
                                                    << QList<quint64>{kHost} << QString() << true;
        QTest::newRow("before the first AI action") << QByteArray("{}") << QStringLiteral("type_text") << qint64(0)
                                                    << QList<quint64>{kOther} << QString() << true;
        QTest::newRow("input before the anchor") << QByteArray("{}") << QStringLiteral("type_text") << qint64(11'050)
                                                 << QList<quint64>{kOther} << QString() << true;
        QTest::newRow("focus confirmed") << QByteArray(R"({"focus_confirmed":true})") << QStringLiteral("type_text")
                                         << qint64(10'500) << QList<quint64>{kOther} << QString() << true;
        QTest::newRow("focus confirmed as a word") << QByteArray(R"({"focus_confirmed":"yes"})")
                                                   << QStringLiteral("type_text") << qint64(10'500)
                                                   << QList<quint64>{kOther} << QString() << true;
        QTest::newRow("window closed since")
            << QByteArray("{}") << QStringLiteral("press_key") << qint64(10'500) << QList<quint64>{999}
            << QString(other)
                   .replace(QStringLiteral(" in \"Other Program\" (sleep)"), QString())
                   .arg(QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("press_key"), keyHint) << true;
        // With the screenshot switch off no answer names what the screen shows: the
        // refusal says the user clicked elsewhere, not in which window.
        const QString nowhere = QString(other).replace(QStringLiteral(" in \"Other Program\" (sleep)"), QString());
        QTest::newRow("click elsewhere, type_text, screenshots off")
            << QByteArray("{}") << QStringLiteral("type_text") << qint64(10'500) << QList<quint64>{kOther}
            << nowhere.arg(QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("type_text"), typeHint) << false;
        QTest::newRow("newest outside the host, press_key, screenshots off")
            << QByteArray("{}") << QStringLiteral("press_key") << qint64(10'500)
            << QList<quint64>{kForm, kOther, kHost}
            << nowhere.arg(QStringLiteral("900"), QStringLiteral("1500"), QStringLiteral("press_key"), keyHint) << false;
        QTest::newRow("only the AI's own terminal, screenshots off")
            << QByteArray("{}") << QStringLiteral("type_text") << qint64(10'500) << QList<quint64>{kHost} << QString()
            << false;
    }

    void focusMoved()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, tool);
        QFETCH(qint64, anchor);
        QFETCH(QList<quint64>, inputs);
        QFETCH(QString, expected);
        QFETCH(bool, screenshots);
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpAllowScreenshot"), screenshots}});
        CallerHostScope host(hostguard::buildHostChainFromProc(quint64(::getpid())));
        UserPresenceService &presence = UserPresenceService::instance();
        presence.noteFocusAnchor(anchor);
        qint64 at = 11'000;
        for (quint64 root : inputs) {
            userInput(at, root);
            at += 100;
        }
        m_now = 12'000;

        QJsonObject out;
        QCOMPARE(refuseIfFocusMayHaveMoved(parse(args), tool, &out), !expected.isEmpty());
        if (!expected.isEmpty()) {
            QCOMPARE(textOf(out), expected);
            QVERIFY(out.value(QStringLiteral("_denied")).toBool());
        }

        // Without the input watch the guard cannot know, and lets the call go.
        presence.setTrackingForTesting(false);
        QVERIFY(!refuseIfFocusMayHaveMoved(parse(args), tool, &out));
    }

    // The keystroke service types 1000 units a call; a longer text is typed whole, in
    // passes that keep a surrogate pair (here across the 1000th unit) together.
    void typingCompletes()
    {
        const QString text = QString(999, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(200, u'y');
        QJsonObject out;
        QVERIFY(typeTextWithFocusGuard(text, &out));
        QVERIFY(out.isEmpty());
        const QList<platform::InputEvent> &events = platform::fake::input().injected;
        QCOMPARE(events.size(), 2 * text.size());
        QString sent;
        for (const platform::InputEvent &e : events)
            if (e.down)
                sent += QChar(e.unit);
        QCOMPARE(sent, text);
    }

    void typingStops_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cause"); // "foreground", "user", "send"
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("screenshots"); // the user's switch "允许 AI 截屏"
        const QString typedUnits(8, u'a');
        QTest::newRow("foreground changed")
            << 10 << QStringLiteral("foreground")
            << QStringLiteral("Stopped: the foreground window changed after 8 of 10 characters. The first 8 went to "
                              "\"Other Program\"; the rest were NOT typed. The foreground is now \"Form\". Check what is "
                              "already in the field, re-establish focus on the target (type_into_element, or type_text "
                              "with id / x,y), and type only the remaining text: \"bb\".") << true;
        QTest::newRow("81 units left")
            << 89 << QStringLiteral("foreground")
            << QStringLiteral("Stopped: the foreground window changed after 8 of 89 characters. The first 8 went to "
                              "\"Other Program\"; the rest were NOT typed. The foreground is now \"Form\". Check what is "
                              "already in the field, re-establish focus on the target (type_into_element, or type_text "
                              "with id / x,y), and type only the remaining text: \"%1\"\u2026.")
                   .arg(QString(80, u'b')) << true;
        QTest::newRow("the user clicked")
            << 10 << QStringLiteral("user")
            << QStringLiteral("Stopped: the user clicked or pressed a key while typing after 8 of 10 characters. The "
                              "first 8 went to \"Other Program\"; the rest were NOT typed. Check what is already in "
                              "the field, re-establish focus on the target (type_into_element, or type_text with id / "
                              "x,y), and type only the remaining text: \"bb\".") << true;
        QTest::newRow("input failed part-way")
            << 10 << QStringLiteral("send")
            << QStringLiteral("Stopped: synthetic input failed after 8 of 10 characters. The first 8 went to \"Other "
                              "Program\"; the rest were NOT typed. Check what is already in the field, re-establish "
                              "focus on the target (type_into_element, or type_text with id / x,y), and type only the "
                              "remaining text: \"bb\".") << true;
        // With the screenshot switch off the answer names no window.
        QTest::newRow("foreground changed, screenshots off")
            << 10 << QStringLiteral("foreground")
            << QStringLiteral("Stopped: the foreground window changed after 8 of 10 characters. The first 8 went to the "
                              "window in front when typing began; the rest were NOT typed. Another window is in front "
                              "now. Check what is already in the field, re-establish focus on the target "
                              "(type_into_element, or type_text with id / x,y), and type only the remaining text: \"bb\".")
            << false;
        QTest::newRow("the user clicked, screenshots off")
            << 10 << QStringLiteral("user")
            << QStringLiteral("Stopped: the user clicked or pressed a key while typing after 8 of 10 characters. The "
                              "first 8 went to the window in front when typing began; the rest were NOT typed. Check "
                              "what is already in the field, re-establish focus on the target (type_into_element, or "
                              "type_text with id / x,y), and type only the remaining text: \"bb\".")
            << false;
    }
    void typingStops()
    {
        QFETCH(int, length);
        QFETCH(QString, cause);
        QFETCH(QString, expected);
        QFETCH(bool, screenshots);
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpAllowScreenshot"), screenshots}});
        const QString text = QString(8, u'a') + QString(length - 8, u'b');
        platform::fake::input().accept = [this, cause](const platform::InputEvent &e) {
            // The guards look between chunks of 8 units: a change during the eighth
            // unit stops the typing before the ninth; a send can fail on the ninth.
            const int sent = int(platform::fake::input().injected.size());
            if (!e.down)
                return true;
            if (cause == QLatin1String("send"))
                return sent != 16;
            if (sent == 14) {
                if (cause == QLatin1String("foreground"))
                    platform::fake::windows().active = kForm;
                else
                    userInput(m_now + 5, kOther);
            }
            return true;
        };
        QJsonObject out;
        QVERIFY(!typeTextWithFocusGuard(text, &out));
        QCOMPARE(textOf(out), expected);
        QVERIFY(out.value(QStringLiteral("_denied")).toBool());
        QCOMPARE(out.value(QStringLiteral("typed_chars")).toInt(), 8);
        QCOMPARE(out.value(QStringLiteral("total_chars")).toInt(), length);
    }

    void typingThatNeverStartsIsAnError()
    {
        platform::fake::input().accepting = false;
        QJsonObject out;
        QVERIFY(!typeTextWithFocusGuard(QStringLiteral("hello"), &out));
        QCOMPARE(textOf(out), QStringLiteral("typeText failed (synthetic input failed — platform unsupported, or input "
                                             "blocked by a higher-privilege window)"));
        QVERIFY(out.value(QStringLiteral("isError")).toBool());
        QVERIFY(!out.contains(QStringLiteral("_denied")));
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("values"); // what successive reads show; empty: unreadable
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("minReads");
        QTest::addColumn<bool>("screenshots"); // the user's switch "允许 AI 截屏"
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList{QStringLiteral("x")} << 400 << QString()
                                     << 0 << true;
        QTest::newRow("different inner spacing") << QStringLiteral(" hello   world ")
                                                 << QStringList{QStringLiteral("say hello\tworld!")} << 400 << QString()
                                                 << 1 << true;
        QTest::newRow("arrives on the second read")
            << QStringLiteral("abc") << QStringList{QString(), QStringLiteral("abc")} << 2000 << QString() << 2 << true;
        QTest::newRow("unreadable field") << QStringLiteral("abc") << QStringList{} << 400 << QString() << 1 << true;
        QTest::newRow("elsewhere, read once at least")
            << QStringLiteral("abc") << QStringList{QStringLiteral("  other  text ")} << 0
            << QStringLiteral("\nWARNING: read-back of the Name field does not contain the typed text (current "
                              "value: \"other text\"). The text may have landed in another field, or the app "
                              "reformatted it — check with a screenshot / get_element_state before continuing; do not "
                              "retype blindly.")
            << 1 << true;
        QTest::newRow("long value cut")
            << QStringLiteral("abc") << QStringList{QString(130, u'z')} << 0
            << QStringLiteral("\nWARNING: read-back of the Name field does not contain the typed text (current "
                              "value: \"%1\"\u2026). The text may have landed in another field, or the app reformatted "
                              "it — check with a screenshot / get_element_state before continuing; do not retype "
                              "blindly.")
                   .arg(QString(120, u'z'))
            << 1 << true;
        // With the screenshot switch off the field's text is not quoted.
        QTest::newRow("elsewhere, screenshots off")
            << QStringLiteral("abc") << QStringList{QStringLiteral("  other  text ")} << 0
            << QStringLiteral("\nWARNING: read-back of the Name field does not contain the typed text. The text may have "
                              "landed in another field, or the app reformatted it — check with a screenshot / "
                              "get_element_state before continuing; do not retype blindly.")
            << 1 << false;
    }
    void readBack()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, values);
        QFETCH(int, timeoutMs);
        QFETCH(QString, expected);
        QFETCH(int, minReads);
        QFETCH(bool, screenshots);
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpAllowScreenshot"), screenshots}});
        int reads = 0;
        const auto read = [&](QString *current) {
            if (values.isEmpty())
                return ++reads, false;
            *current = values.at(std::min<qsizetype>(reads, values.size() - 1));
            ++reads;
            return true;
        };
        QCOMPARE(readBackWarning(typed, read, QStringLiteral("the Name field"), timeoutMs), expected);
        QVERIFY(reads >= minReads);
        if (minReads == 0)
            QCOMPARE(reads, 0);
    }

    void keyCombos_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("modifiers");
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<QStringList>("expectedModifiers");
        const QStringList alt{QStringLiteral("alt")};
        QTest::newRow("combination") << QStringLiteral("ctrl+shift+s") << alt << QStringLiteral("s")
                                     << QStringList{QStringLiteral("ctrl"), QStringLiteral("shift"), QStringLiteral("alt")};
        QTest::newRow("blanks") << QStringLiteral(" ctrl + enter ") << QStringList{} << QStringLiteral("enter")
                                << QStringList{QStringLiteral("ctrl")};
        for (const char *kept : {"+", "a+", "+a", "F1", "ctrl++s", "ctrl+ "})
            QTest::newRow(kept) << QString::fromLatin1(kept) << alt << QString::fromLatin1(kept) << alt;
    }
    void keyCombos()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, modifiers);
        QFETCH(QString, expectedKey);
        QFETCH(QStringList, expectedModifiers);
        splitKeyCombo(&key, &modifiers);
        QCOMPARE(key, expectedKey);
        QCOMPARE(modifiers, expectedModifiers);
    }

    void unconfirmedAction()
    {
        QCOMPARE(unconfirmedActionText(QStringLiteral("button 'Save'"), QString()),
                 QStringLiteral("UNCONFIRMED — the action was sent to button 'Save', but the app did not answer in "
                                "time (its UI thread looks busy or stuck). It has most likely taken effect, or will "
                                "once the app recovers. Do NOT repeat it: read back first (list_ui_elements / "
                                "get_element_state / read_window_text) and only redo it if it really did not happen. "
                                "No Enter / follow-up step was sent."));
        QVERIFY(unconfirmedActionText(QStringLiteral("x"), QStringLiteral("Invoke")).startsWith(
            QStringLiteral("UNCONFIRMED — Invoke was sent to x,")));
    }
};

QTEST_MAIN(TestKeyboardGuards)
#include "tst_keyboardguards.moc"
