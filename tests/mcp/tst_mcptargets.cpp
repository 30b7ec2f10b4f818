// Which window and point a tool acts on, and the guard against the caller's own window.

#include "mcp/actiondescription.h"
#include "mcp/hostguard.h"
#include "mcp/mcptargets.h"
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

class TestMcpTargets : public QObject {
    Q_OBJECT

    QProcess m_other; // a program outside the test's own launching chain

    static QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(m_other.waitForStarted());
        test::addAppWindow(200, QStringLiteral("Other Program"), quint32(m_other.processId()), QRect(500, 400, 300, 200));
        test::addAppWindow(100, QStringLiteral("notes.txt - Editor"), quint32(::getpid()), QRect(100, 50, 800, 600));
        platform::fake::windows().active = 100;
    }

    void cleanupTestCase()
    {
        m_other.kill();
        m_other.waitForFinished();
    }

    void targetWindows_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("hwnd");
        QTest::addColumn<QString>("text"); // the note on success, the error otherwise
        QTest::newRow("live hwnd wins over title") << QByteArray(R"({"hwnd":200,"title_contains":"editor"})") << true
                                                   << quint64(200) << QString();
        QTest::newRow("hwnd as digits") << QByteArray(R"({"hwnd":"100"})") << true << quint64(100) << QString();
        QTest::newRow("title anywhere, any case") << QByteArray(R"({"title_contains":"  EDITOR "})") << true
                                                  << quint64(100) << QString();
        QTest::newRow("stale recovered")
            << QByteArray(R"({"hwnd":999,"title_contains":"editor"})") << true << quint64(100)
            << QStringLiteral("\n\nNOTE — stale handle recovered: hwnd 999 no longer exists (the window was closed or "
                              "recreated, e.g. by a hot reload), so the target was re-resolved by title to hwnd 100. "
                              "USE 100 FROM NOW ON; the old handle will keep failing.");
        QTest::newRow("stale, no title") << QByteArray(R"({"hwnd":999})") << false << quint64(0)
                                         << QStringLiteral("hwnd 999 is not a valid window");
        QTest::newRow("stale and no match") << QByteArray(R"({"hwnd":999,"title_contains":"Paint"})") << false
                                            << quint64(0)
                                            << QStringLiteral("hwnd 999 is stale AND no current window's title "
                                                              "contains \"Paint\".");
        QTest::newRow("blank title is absent") << QByteArray(R"({"title_contains":"   "})") << false << quint64(0)
                                               << QStringLiteral("Provide either 'hwnd'");
    }
    void targetWindows()
    {
        QFETCH(QByteArray, args);
        QFETCH(bool, ok);
        QFETCH(quint64, hwnd);
        QFETCH(QString, text);
        winquery::WindowInfo out;
        QString err, note;
        QCOMPARE(resolveTargetWindow(parse(args.constData()), &out, &err, &note), ok);
        if (ok) {
            QCOMPARE(out.hwnd, hwnd);
            QCOMPARE(note, text);
        } else {
            QVERIFY2(err.startsWith(text), qPrintable(err));
        }
    }

    void pointsFollowTheirOrigin()
    {
        QCOMPARE(defaultOriginFor(QStringLiteral("click")), QStringLiteral("desktop"));
        QCOMPARE(defaultOriginFor(QStringLiteral("element_from_point")), QStringLiteral("active_window"));
        QCOMPARE(defaultOriginFor(QStringLiteral("press_key")), QString());
        const QRect fg = winquery::foregroundWindow().rect;
        int x = 10, y = 10;
        QVERIFY(resolveOrigin(parse(R"({"origin":"Active_Window"})"), x, y, nullptr, QString()));
        QCOMPARE(QPoint(x, y), fg.topLeft() + QPoint(10, 10));
        x = y = 10;
        QVERIFY(resolveOrigin(parse(R"({"origin":"somewhere"})"), x, y, nullptr, QString()));
        QCOMPARE(QPoint(x, y), QPoint(10, 10));
        QPoint p;
        QVERIFY(resolveLogicalPoint(parse(R"({"x":"5","y":6,"origin":"desktop","hwnd":200})"), &p, nullptr, QString()));
        QCOMPARE(p, QPoint(5, 6));
        QVERIFY(resolveLogicalPoint(parse(R"({"x":5,"y":6,"hwnd":200})"), &p, nullptr, QString()));
        QCOMPARE(p, winquery::windowInfo(200).rect.topLeft() + QPoint(5, 6));
    }

    void actionDescriptions_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("detail");
        QTest::newRow("background") << "background_click" << QByteArray("{}") << false << "" << "";
        QTest::newRow("read-only") << "list_ui_elements" << QByteArray("{}") << false << "" << "";
        QTest::newRow("double wins") << "click" << QByteArray(R"({"button":"right","double":true})") << true << "双击" << "";
        QTest::newRow("Right is not right") << "click" << QByteArray(R"({"button":"Right"})") << true << "点击" << "";
        QTest::newRow("right") << "click" << QByteArray(R"({"button":"right"})") << true << "右键点击" << "";
        QTest::newRow("typed text hidden") << "type_text" << QByteArray(R"({"text":"pw1"})") << true << "输入" << "3 字";
        QTest::newRow("key combination") << "press_key" << QByteArray(R"({"key":"s","modifiers":["ctrl","shift"]})")
                                         << true << "按键" << "ctrl+shift+s";
        QTest::newRow("key alone") << "press_key" << QByteArray(R"({"key":"enter"})") << true << "按键" << "enter";
        QTest::newRow("mark without index") << "click_mark" << QByteArray("{}") << true << "点击" << "el_-1";
        QTest::newRow("title cut to 24") << "activate_window" << QByteArray(R"({"title_contains":"abcdefghijklmnopqrstuvwxyz1234"})")
                                         << true << "激活窗口" << "abcdefghijklmnopqrstuvwx";
        QTest::newRow("scroll into view without id") << "scroll_element_into_view" << QByteArray("{}") << true
                                                     << "滚动到可见" << "";
        QTest::newRow("clipboard hidden") << "clipboard_set" << QByteArray(R"({"text":"secret!"})") << true << "写剪贴板"
                                          << "7 字";
    }
    void actionDescriptions()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(bool, show);
        QFETCH(QString, verb);
        QFETCH(QString, detail);
        const ActionDescription d = describeAction(tool, parse(args.constData()));
        QCOMPARE(d.show, show);
        QCOMPARE(d.verb, verb);
        QCOMPARE(d.detail, detail);
        QVERIFY(!d.rect.isValid());
    }

    void actionPointsFollowTheOrigin()
    {
        QCOMPARE(describeAction(QStringLiteral("click"), {}).point, QPoint(0, 0));
        const QPoint fg = winquery::foregroundWindow().rect.topLeft();
        QCOMPARE(describeAction(QStringLiteral("click"), parse(R"({"x":5,"y":6,"origin":"active_window"})")).point,
                 fg + QPoint(5, 6));
        QCOMPARE(describeAction(QStringLiteral("drag"), parse(R"({"x":5,"y":6})")).point, QPoint(5, 6));
    }

    void theCallersOwnWindowIsRefused()
    {
        const winquery::WindowInfo own = winquery::windowInfo(100);
        const winquery::WindowInfo other = winquery::windowInfo(200);
        QVERIFY(!isCallerHostWindow(own)); // no bridged call: no chain, no guard
        {
            CallerHostScope scope(hostguard::buildHostChainFromProc(quint64(::getpid())));
            QVERIFY(!callerHostChain().isEmpty());
            QVERIFY(isCallerHostWindow(own));
            QVERIFY(!isCallerHostWindow(other));
            const QJsonObject refusal = hostWindowRefusal(own, QStringLiteral("type_text"), true);
            QVERIFY(refusal.value(QStringLiteral("_denied")).toBool());
            QVERIFY(refusal.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text"))
                        .toString()
                        .startsWith(QStringLiteral("Refused: the target window \"notes.txt - Editor\"")));
        }
        // What a client claims can add to the chain but never take the real one away.
        const QList<hostguard::HostProc> merged =
            hostguard::mergeChains(hostguard::buildHostChainFromProc(quint64(::getpid())), {});
        QCOMPARE(merged.first().pid, quint64(::getpid()));
    }
};

QTEST_MAIN(TestMcpTargets)
#include "tst_mcptargets.moc"
