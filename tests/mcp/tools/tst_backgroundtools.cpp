// The background tool family over a scripted hook record: the catalogue, the order of
// the checks (available, running, arguments, hook), what each tool hands the hooks and
// how it words their answers, and the answers of the headless mode, where no hook is
// installed.

#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "../mcptesting.h"
#include "testsupport.h"
#include "toolresults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

using namespace vorpix;
using test::textOf;
using D = McpToolDispatcher;

namespace {

constexpr quint64 kWindow = 0x564400c00007ull;

// What the hooks were asked, and what they answer.
struct Script {
    bool available = true;
    bool running = true;
    bool ok = true;             // the acting hooks succeed
    bool ocrOk = true;
    QString error;              // and otherwise say this
    QString action;             // clickElement's action name
    QImage picture;
    QList<D::BgElement> elements;
    QList<D::OcrTextBox> boxes;
    QStringList calls;          // "name(arguments)" in order
};
Script g;

void installHooks()
{
    D::BackgroundHooks h;
    h.available = [] { return g.available; };
    h.running = [] { return g.running; };
    h.start = [](QString *e) {
        g.calls << QStringLiteral("start");
        *e = g.error;
        return g.ok;
    };
    h.stop = [] { g.calls << QStringLiteral("stop"); };
    h.launch = [](const QString &path, const QStringList &args, QString *e) -> quint64 {
        g.calls << QStringLiteral("launch(%1|%2)").arg(path, args.join(u'|'));
        *e = g.error;
        return g.ok ? 4242 : 0;
    };
    h.windows = [] {
        g.calls << QStringLiteral("windows");
        return QList<D::BgWindow>{{kWindow, QStringLiteral("Peer %1"), QRect(10, 20, 801, 600), 77},
                                  {kWindow + 1, QString(), QRect(0, 0, 120, 130), 78}};
    };
    h.screenshot = [](quint64 hwnd, QString *e) {
        g.calls << QStringLiteral("screenshot(%1)").arg(hwnd);
        *e = g.error;
        return g.ok ? g.picture : QImage();
    };
    h.elements = [](quint64 hwnd, int max, QString *e) {
        g.calls << QStringLiteral("elements(%1,%2)").arg(hwnd).arg(max);
        *e = g.error;
        return g.ok ? g.elements : QList<D::BgElement>();
    };
    h.clickElement = [](const QString &id, QString *action, QString *e) {
        g.calls << QStringLiteral("clickElement(%1)").arg(id);
        *action = g.action;
        *e = g.error;
        return g.ok;
    };
    h.setElementText = [](const QString &id, const QString &text, QString *e) {
        g.calls << QStringLiteral("setElementText(%1,%2)").arg(id, text);
        *e = g.error;
        return g.ok;
    };
    h.clickPoint = [](quint64 hwnd, int x, int y, int button, bool twice, QString *e) {
        g.calls << QStringLiteral("clickPoint(%1,%2,%3,%4,%5)").arg(hwnd).arg(x).arg(y).arg(button).arg(twice);
        *e = g.error;
        return g.ok;
    };
    h.scroll = [](quint64 hwnd, int x, int y, int steps, bool horizontal, QString *e) {
        g.calls << QStringLiteral("scroll(%1,%2,%3,%4,%5)").arg(hwnd).arg(x).arg(y).arg(steps).arg(horizontal);
        *e = g.error;
        return g.ok;
    };
    h.pressKey = [](quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat, QString *e) {
        g.calls << QStringLiteral("pressKey(%1,%2,%3%4%5,%6)").arg(hwnd).arg(key).arg(ctrl).arg(shift).arg(alt).arg(repeat);
        *e = g.error;
        return g.ok;
    };
    h.typeText = [](quint64 hwnd, const QString &text, QString *e) {
        g.calls << QStringLiteral("typeText(%1,%2)").arg(hwnd).arg(text);
        *e = g.error;
        return g.ok;
    };
    D::setBackgroundHooks(std::move(h));
    D::setOcrHook([](const QPixmap &picture, QList<D::OcrTextBox> *boxes, QString *e, int timeoutMs) {
        g.calls << QStringLiteral("ocr(%1x%2,%3)").arg(picture.width()).arg(picture.height()).arg(timeoutMs);
        *boxes = g.boxes;
        *e = g.error;
        return g.ocrOk;
    });
}

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

const QStringList kTools{"background_start",    "background_stop",  "background_launch",
                         "background_windows",  "background_screenshot", "background_elements",
                         "background_click",    "background_ocr",   "background_scroll",
                         "background_type",     "background_press_key"};

} // namespace

class TestBackgroundTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;

    QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return D::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }
    void setConfig(const QVariantMap &values) { test::setDispatcherConfig(m_home.dataDir(), values); }

private Q_SLOTS:
    void initTestCase()
    {
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        platform::WindowProps editor;
        editor.id = 100;
        editor.title = QStringLiteral("Editor");
        editor.className = QStringLiteral("editor");
        editor.mapped = true;
        editor.frameRect = QRect(0, 0, 800, 600);
        editor.windowTypes = {QStringLiteral("NORMAL")};
        platform::fake::windows().addWindow(editor);
        platform::fake::windows().active = 100;
        QVERIFY(StorageService::instance().initialize());
        D::instance().registerBuiltinTools();
    }

    void init()
    {
        setConfig({});
        g = Script();
        installHooks();
    }

    // Without the hook record (the headless mode) every tool says so, whatever it is given.
    void headlessModeIsUnavailable()
    {
        D::setBackgroundHooks({});
        D::setOcrHook({});
        for (const QString &tool : kTools) {
            const QJsonObject r = call(tool, parse(R"({"hwnd":1,"id":"el_1","text":"x","key":"a","steps":1,"path":"/bin/true"})"));
            QVERIFY(r.value(QStringLiteral("isError")).toBool());
            QCOMPARE(textOf(r), QStringLiteral("后台模式不可用:隐藏桌面要由托盘里运行的 Vorpix 用 Xvfb 建一块私有显示 —— "
                                               "本模式(无界面的 --mcp)没有接入它,或这台电脑上没有装 Xvfb。"));
        }
    }

    void catalogue()
    {
        QStringList names;
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue &t : D::instance().toolsList()) {
            names << t.toObject().value(QStringLiteral("name")).toString();
            byName.insert(names.last(), t.toObject());
        }
        // Directly after the history tools (the first family, eight tools).
        QCOMPARE(names.indexOf(QStringLiteral("background_start")), 8);
        QCOMPARE(names.mid(8, kTools.size()), kTools);
        for (const QString &tool : kTools) {
            const bool reads = tool == QLatin1String("background_windows") || tool == QLatin1String("background_screenshot")
                               || tool == QLatin1String("background_elements") || tool == QLatin1String("background_ocr");
            const QJsonObject spec = byName.value(tool);
            QCOMPARE(spec.value(QStringLiteral("annotations")).toObject().value(QStringLiteral("readOnlyHint")).toBool(), reads);
            QCOMPARE(spec.value(QStringLiteral("inputSchema")).toObject().value(QStringLiteral("properties")).toObject()
                         .contains(QStringLiteral("max_edge")),
                     tool == QLatin1String("background_screenshot"));
        }
        // Screenshots off: the two tools that return what a window shows are refused.
        setConfig({{"ai/mcpAllowScreenshot", false}});
        for (const QString &tool : kTools) {
            const bool refused = textOf(call(tool, {{"hwnd", double(kWindow)}})).startsWith(QStringLiteral("Screenshot via AI is disabled"));
            QCOMPARE(refused, tool == QLatin1String("background_screenshot") || tool == QLatin1String("background_ocr"));
        }
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("calls");
        const QString notStarted = QStringLiteral("后台模式未启动 —— 先调 background_start。");
        QTest::newRow("click, not running, no arguments") << "background_click" << false << QByteArray("{}") << notStarted << QStringList{};
        QTest::newRow("ocr, not running") << "background_ocr" << false << QByteArray(R"({"hwnd":5})") << notStarted << QStringList{};
        QTest::newRow("windows, not running") << "background_windows" << false << QByteArray("{}") << notStarted << QStringList{};
        // Launch leaves the running check to its hook.
        QTest::newRow("launch, not running") << "background_launch" << false << QByteArray(R"({"path":" /opt/app/run "})")
                                             << "已在后台桌面启动 \"run\" (pid=4242)。" << QStringList{"launch(/opt/app/run|)"};
        QTest::newRow("hwnd as a string") << "background_screenshot" << true << QByteArray(R"({"hwnd":"94850070347783"})")
                                          << "Missing 'hwnd' (来自 background_windows)" << QStringList{};
        QTest::newRow("hwnd 0") << "background_elements" << true << QByteArray(R"({"hwnd":0})")
                                << "Missing 'hwnd' (来自 background_windows)" << QStringList{};
        QTest::newRow("path of blanks") << "background_launch" << true << QByteArray(R"({"path":"  "})")
                                        << "Missing 'path' (要启动的 exe 绝对路径)" << QStringList{};
        QTest::newRow("scroll without steps") << "background_scroll" << true << QByteArray(R"({"hwnd":5})")
                                              << "Missing 'steps'(正数向上滚,负数向下滚)" << QStringList{};
        QTest::newRow("type without text") << "background_type" << true << QByteArray("{}") << "Missing 'text'" << QStringList{};
        QTest::newRow("type, neither mode") << "background_type" << true << QByteArray(R"({"text":"x"})")
                                            << "需要 'id'(来自 background_elements,经 AT-SPI 设值,首选)" << QStringList{};
        QTest::newRow("key of blanks") << "background_press_key" << true << QByteArray(R"({"hwnd":5,"key":"  "})")
                                       << "Missing 'key' (如 enter/tab/esc/f5/a)" << QStringList{};
        QTest::newRow("click, neither mode") << "background_click" << true << QByteArray(R"({"id":"  ","hwnd":5})")
                                             << "需要 'id'(来自 background_elements,首选)或 'hwnd'+'x'+'y'(坐标兜底)。" << QStringList{};
        QTest::newRow("click, point without hwnd") << "background_click" << true << QByteArray(R"({"x":1,"y":2})")
                                                   << "坐标模式还需要 'hwnd'(来自 background_windows)" << QStringList{};
    }
    void checksInOrder()
    {
        QFETCH(QString, tool);
        QFETCH(bool, running);
        QFETCH(QByteArray, args);
        QFETCH(QString, answer);
        QFETCH(QStringList, calls);
        g.running = running;
        const QString text = textOf(call(tool, parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls, calls);
    }

    void startAndStop()
    {
        g.running = false;
        g.ok = false;
        g.error = QStringLiteral("创建隐藏桌面失败: Xvfb exited");
        QCOMPARE(textOf(call(QStringLiteral("background_start"), {{"anything", 1}})),
                 QStringLiteral("启动后台模式失败: 创建隐藏桌面失败: Xvfb exited"));
        g.ok = true;
        const QString started = textOf(call(QStringLiteral("background_start")));
        QCOMPARE(started.count(u'\n'), 1);
        QVERIFY(started.startsWith(QStringLiteral("后台模式已启动 —— ")));
        QCOMPARE(textOf(call(QStringLiteral("background_stop"))), QStringLiteral("后台模式本就未运行。"));
        g.running = true;
        QCOMPARE(textOf(call(QStringLiteral("background_start"))), QStringLiteral("后台模式已在运行(本调用无副作用)。"));
        // Stop calls the stop hook and nothing else.
        g.calls.clear();
        QCOMPARE(textOf(call(QStringLiteral("background_stop"))),
                 QStringLiteral("后台模式已停止:桌面内启动的进程(含子进程树)已终止,桌面已销毁。"));
        QCOMPARE(g.calls, QStringList{"stop"});
    }

    // The argument list reaches the hook as a list, never joined.
    void launchPassesTheListOn()
    {
        QCOMPARE(textOf(call(QStringLiteral("background_launch"),
                             {{"path", "C:\\Apps\\tool.exe"}, {"args", QJsonArray{"a b \"c\"", 1, "x"}}})),
                 QStringLiteral("已在后台桌面启动 \"tool.exe\" (pid=4242)。\nGUI 应用需要几秒才会出现窗口 —— 用 background_windows 轮询查看。"));
        QCOMPARE(g.calls, QStringList{"launch(C:\\Apps\\tool.exe|a b \"c\"||x)"});
        g.calls.clear();
        g.ok = false;
        g.error = QStringLiteral("后台模式未启动(先调 background_start)");
        QVERIFY(textOf(call(QStringLiteral("background_launch"), {{"path", "/bin/app"}, {"args", "one string"}}))
                    .startsWith(QStringLiteral("在后台桌面启动失败: 后台模式未启动(先调 background_start)\n⚠️")));
        QCOMPARE(g.calls, QStringList{"launch(/bin/app|)"});
    }

    void windowsListing()
    {
        const QString text = textOf(call(QStringLiteral("background_windows")));
        const QString w1 = QString::number(kWindow), w2 = QString::number(kWindow + 1);
        QCOMPARE(text, QStringLiteral("后台桌面上有 2 个窗口:\n  · \"Peer %1\"  801x600  hwnd=") + w1
                           + QStringLiteral(" pid=77\n  · \"\"  120x130  hwnd=") + w2
                           + QStringLiteral(" pid=78\n\n注:尺寸是**物理像素**(该桌面无 DPI 缩放上下文)。用 background_screenshot{hwnd} 看画面。\n"
                                            "JSON: [{\"h\":600,\"hwnd\":")
                           + w1 + QStringLiteral(",\"pid\":77,\"title\":\"Peer %1\",\"w\":801},{\"h\":130,\"hwnd\":") + w2
                           + QStringLiteral(",\"pid\":78,\"title\":\"\",\"w\":120}]"));
    }

    void elements_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("asked");
        QTest::newRow("default") << QByteArray("{}") << 120;
        QTest::newRow("string") << QByteArray(R"({"max":"30"})") << 30;
        QTest::newRow("words") << QByteArray(R"({"max":"many"})") << 120;
        // Bounded like the foreground listing.
        QTest::newRow("zero") << QByteArray(R"({"max":0})") << 120;
        QTest::newRow("negative") << QByteArray(R"({"max":-5})") << 120;
        QTest::newRow("huge") << QByteArray(R"({"max":1000000})") << 500;
    }
    void elements()
    {
        QFETCH(QByteArray, args);
        QFETCH(int, asked);
        g.elements = {{QStringLiteral("el_0"), QStringLiteral("OK %1"), QStringLiteral("Button"), {QStringLiteral("Invoke")}, true},
                      {QStringLiteral("el_1"), QStringLiteral("Later"), QStringLiteral("Button"), {}, false}};
        QJsonObject a = parse(args.constData());
        a.insert(QStringLiteral("hwnd"), double(kWindow));
        const QString text = textOf(call(QStringLiteral("background_elements"), a));
        QCOMPARE(g.calls, QStringList{QStringLiteral("elements(%1,%2)").arg(kWindow).arg(asked)});
        QVERIFY2(text.startsWith(QStringLiteral("2 个可交互元素:\n  [el_0] Button \"OK %1\"\n  [el_1] Button \"Later\" (disabled)\n")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("JSON: [{\"controlType\":\"Button\",\"enabled\":true,\"id\":\"el_0\",\"name\":\"OK %1\","
                                             "\"patterns\":[\"Invoke\"]},{\"controlType\":\"Button\",\"enabled\":false,\"id\":\"el_1\","
                                             "\"name\":\"Later\",\"patterns\":[]}]")));
    }

    void emptyListings()
    {
        QCOMPARE(textOf(call(QStringLiteral("background_elements"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("该窗口内没有可交互元素(自绘/Canvas 界面可能不在无障碍总线上公布控件;可改用 background_screenshot 看图后判断)"));
        g.error = QStringLiteral("该窗口不在后台桌面上 —— x");
        QCOMPARE(textOf(call(QStringLiteral("background_elements"), {{"hwnd", double(kWindow)}})), g.error);
    }

    void screenshot()
    {
        g.picture = test::solidImage({321, 123}, Qt::blue);
        const QJsonObject r = call(QStringLiteral("background_screenshot"), {{"hwnd", double(kWindow)}});
        const QJsonArray content = r.value(QStringLiteral("content")).toArray();
        QCOMPARE(content.size(), 1);
        QCOMPARE(test::imageOf(r).size(), QSize(321, 123));
        QVERIFY(!r.contains(QStringLiteral("isError")));
        g.ok = false;
        QCOMPARE(textOf(call(QStringLiteral("background_screenshot"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("抓图失败(窗口可能已关闭)"));
        g.error = QStringLiteral("该窗口不在后台桌面上");
        QCOMPARE(textOf(call(QStringLiteral("background_screenshot"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("抓图失败: 该窗口不在后台桌面上"));
    }

    void clicks_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        QTest::newRow("element first") << QByteArray(R"({"id":" el_3 ","hwnd":5,"x":1,"y":2})") << "clickElement(el_3)"
                                       << "已在后台桌面执行 默认动作(元素 el_3)。用 background_screenshot 确认界面变化。";
        QTest::newRow("RIGHT") << QByteArray(R"({"hwnd":5,"x":"7","y":9,"button":"RIGHT"})") << "clickPoint(5,7,9,1,0)"
                               << "已向后台窗口 (7,9) 投递右键单击。";
        QTest::newRow("blank right") << QByteArray(R"({"hwnd":5,"x":0,"y":0,"button":" right"})") << "clickPoint(5,0,0,0,0)"
                                     << "已向后台窗口 (0,0) 投递左键单击。";
        QTest::newRow("middle double") << QByteArray(R"({"hwnd":5,"x":3,"y":4,"button":"middle","double":true})")
                                       << "clickPoint(5,3,4,2,1)" << "已向后台窗口 (3,4) 投递中键双击。";
        QTest::newRow("double as a string") << QByteArray(R"({"hwnd":5,"x":3,"y":4,"double":"true"})")
                                            << "clickPoint(5,3,4,0,0)" << "已向后台窗口 (3,4) 投递左键单击。";
        QTest::newRow("blank id, point") << QByteArray(R"({"id":"  ","hwnd":5,"x":3,"y":4})") << "clickPoint(5,3,4,0,0)"
                                         << "已向后台窗口 (3,4) 投递左键单击。";
    }
    void clicks()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, call);
        QFETCH(QString, answer);
        const QString text = textOf(this->call(QStringLiteral("background_click"), parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls, QStringList{call});
        // The failures carry the hook's words.
        g.ok = false;
        g.error = QStringLiteral("坐标 (900,0) 超出窗口范围 801x600");
        const QString failed = textOf(this->call(QStringLiteral("background_click"), parse(args.constData())));
        QVERIFY2(failed.startsWith(call.startsWith(QLatin1String("clickElement")) ? QStringLiteral("点击失败: ")
                                                                                 : QStringLiteral("坐标点击失败: "))
                     && failed.contains(g.error),
                 qPrintable(failed));
    }

    void scrolls_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        // The window's centre by default (801 × 600 → 400, 300).
        QTest::newRow("centre") << QByteArray(R"({"hwnd":@W@,"steps":-2})")
                                << "scroll(@W@,400,300,-2,0)" << "已向后台窗口 (400,300) 投递 -2 格垂直滚动消息。";
        QTest::newRow("lone x") << QByteArray(R"({"hwnd":@W@,"steps":1,"x":5,"horizontal":true})")
                                << "scroll(@W@,400,300,1,1)" << "已向后台窗口 (400,300) 投递 1 格水平滚动消息。";
        QTest::newRow("unlisted window") << QByteArray(R"({"hwnd":5,"steps":3})") << "scroll(5,0,0,3,0)"
                                         << "已向后台窗口 (0,0) 投递 3 格垂直滚动消息。";
        // What is sent, not what was asked: the desktop scrolls at most 30 notches.
        QTest::newRow("beyond 30") << QByteArray(R"({"hwnd":5,"steps":-100,"x":1,"y":1})") << "scroll(5,1,1,-100,0)"
                                   << "已向后台窗口 (1,1) 投递 -30 格垂直滚动消息。";
    }
    void scrolls()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, call);
        QFETCH(QString, answer);
        args.replace("@W@", QByteArray::number(kWindow));
        call.replace(QStringLiteral("@W@"), QString::number(kWindow));
        const QString text = textOf(this->call(QStringLiteral("background_scroll"), parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls.last(), call);
    }

    void typing()
    {
        const QString hundred = QString(100, u'x');
        const QString set = textOf(call(QStringLiteral("background_type"), {{"id", "el_2"}, {"text", hundred}, {"hwnd", 5}}));
        QVERIFY(set.startsWith(QStringLiteral("已把元素 el_2 的值设为 \"%1\"。\n").arg(QString(60, u'x'))));
        QCOMPARE(g.calls, QStringList{QStringLiteral("setElementText(el_2,%1)").arg(hundred)});
        // A failed element write does not fall back to typing.
        g.calls.clear();
        g.ok = false;
        g.error = QStringLiteral("Element has no editable text (type it with keystrokes instead)");
        QVERIFY(textOf(call(QStringLiteral("background_type"), {{"id", "el_2"}, {"text", ""}, {"hwnd", 5}}))
                    .startsWith(QStringLiteral("设值失败: Element has no editable text (type it with keystrokes instead)\n")));
        QCOMPARE(g.calls, QStringList{"setElementText(el_2,)"});
        g.calls.clear();
        g.ok = true;
        const QString typed = textOf(call(QStringLiteral("background_type"), {{"hwnd", 5}, {"text", "a\nb"}}));
        QVERIFY(typed.startsWith(QStringLiteral("已向后台窗口的**焦点控件**逐字符打入 \"a\nb\"。")));
        // Real key presses here: no remark that key-downs are missing.
        QVERIFY(!typed.contains(QStringLiteral("WM_CHAR")));
        QVERIFY(typed.contains(QStringLiteral("⚠️ 只保证投递")));
        QCOMPARE(g.calls, QStringList{"typeText(5,a\nb)"});
    }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("modifierNote");
        QTest::newRow("trimmed") << QByteArray(R"({"hwnd":5,"key":" Enter "})") << "pressKey(5,Enter,000,1)"
                                 << "已向后台窗口的焦点控件投递 Enter 键。" << false;
        QTest::newRow("ctrl shift") << QByteArray(R"({"hwnd":5,"key":"s","ctrl":true,"shift":true})") << "pressKey(5,s,110,1)"
                                    << "已向后台窗口的焦点控件投递 Ctrl+Shift+s 键。" << true;
        QTest::newRow("ctrl as a string") << QByteArray(R"({"hwnd":5,"key":"s","ctrl":"true"})") << "pressKey(5,s,000,1)"
                                          << "已向后台窗口的焦点控件投递 s 键。" << false;
        QTest::newRow("three") << QByteArray(R"({"hwnd":5,"key":"down","repeat":3})") << "pressKey(5,down,000,3)"
                               << "已向后台窗口的焦点控件投递 down 键 ×3。" << false;
        QTest::newRow("zero") << QByteArray(R"({"hwnd":5,"key":"down","repeat":0})") << "pressKey(5,down,000,0)"
                              << "已向后台窗口的焦点控件投递 down 键。" << false;
        // What is sent: at most 20 presses.
        QTest::newRow("fifty") << QByteArray(R"({"hwnd":5,"key":"tab","repeat":50,"alt":true})") << "pressKey(5,tab,001,50)"
                               << "已向后台窗口的焦点控件投递 Alt+tab 键 ×20。" << true;
    }
    void keys()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, call);
        QFETCH(QString, answer);
        QFETCH(bool, modifierNote);
        const QString text = textOf(this->call(QStringLiteral("background_press_key"), parse(args.constData())));
        QVERIFY2(text.startsWith(answer), qPrintable(text));
        QCOMPARE(g.calls, QStringList{call});
        QCOMPARE(text.contains(QStringLiteral("修饰键在隐藏桌面上是真实按下的")), modifierNote);
        QVERIFY(!text.contains(QStringLiteral("🔴")));
    }

    void ocr()
    {
        g.picture = test::solidImage({400, 300}, Qt::white);
        g.boxes = {{QStringLiteral("OK"), QRect(QPoint(10, 5), QPoint(21, 6))},
                   {QStringLiteral("Cookie %1"), QRect(100, 100, 50, 20)},
                   {QStringLiteral("Submit"), QRect(200, 200, 80, 30)}};
        const QString all = textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}}));
        QVERIFY2(all.startsWith(QStringLiteral("后台窗口里 3 段文字(坐标=文字中心,已是 background_click 要的口径,**不用任何换算**直接传):\n"
                                               "  \"OK\" → (15,5)\n  \"Cookie %1\" → (124,109)\n  \"Submit\" → (239,214)\n")),
                 qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("background_click{hwnd:%1, x:…, y:…}").arg(kWindow)));
        QCOMPARE(g.calls, (QStringList{QStringLiteral("screenshot(%1)").arg(kWindow), "ocr(400x300,20000)"}));
        const QString filtered = textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}, {"text", " ok "}}));
        QVERIFY2(filtered.startsWith(QStringLiteral("后台窗口里匹配 \"ok\" 的 2 段文字")), qPrintable(filtered));
        QVERIFY(!filtered.contains(QStringLiteral("Submit")));
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}, {"text", "zzz"}})),
                 QStringLiteral("识别到 3 段文字,但没有包含 \"zzz\" 的。去掉 text 参数可看全部。"));
        g.boxes.clear();
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}})),
                 QStringLiteral("后台窗口里没识别到文字(纯图形界面?可用 background_screenshot 看图判断)"));
        g.ocrOk = false;
        g.error = QStringLiteral("OCR timeout");
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"), {{"hwnd", double(kWindow)}})), QStringLiteral("OCR 失败: OCR timeout"));
        // No recogniser installed: said before the arguments are read.
        D::setOcrHook({});
        QCOMPARE(textOf(call(QStringLiteral("background_ocr"))), QStringLiteral("OCR unavailable(未注入 OCR 实现)"));
    }
};

QTEST_MAIN(TestBackgroundTools)
#include "tst_backgroundtools.moc"
