// The background tools: start and stop the hidden desktop (a private display the
// program owns), launch programs there, list, capture and read their windows, and
// click, scroll, type and press keys in them, without touching the user's pointer,
// keyboard focus or screen. They reach the desktop only through the hook record the
// main program installs; without it (the headless mode) every tool says background
// mode is unavailable. Every hook call is bounded by the service, so a program that
// stops answering there costs one error, never the bridge. Answers are Chinese.

#include "mcp/tools/toolfamilies.h"

#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>

namespace vorpix::mcptools {

namespace backgroundfamily {

using Hooks = McpToolDispatcher::BackgroundHooks;

// What the service sends at most in one call (the answers say what was sent).
constexpr int kMaxScrollSteps = 30;
constexpr int kMaxKeyRepeat = 20;
constexpr int kDefaultElements = 120;

const Hooks &hooks()
{
    return McpToolDispatcher::backgroundHooks();
}

QString num(qint64 n)
{
    return QString::number(n);
}

std::optional<QJsonObject> bgUnavailable()
{
    if (hooks().available && hooks().available())
        return std::nullopt;
    return mcpError(QStringLiteral("后台模式不可用:隐藏桌面要由托盘里运行的 Vorpix 用 Xvfb 建一块私有显示 —— "
                                   "本模式(无界面的 --mcp)没有接入它,或这台电脑上没有装 Xvfb。"));
}

// The opening of every tool that works on the running desktop: available, then running.
std::optional<QJsonObject> notOnRunningDesktop()
{
    if (auto r = bgUnavailable())
        return r;
    if (hooks().running && hooks().running())
        return std::nullopt;
    if (const QString lost = hooks().lostReason ? hooks().lostReason() : QString(); !lost.isEmpty())
        return mcpError(lost);
    return mcpError(QStringLiteral("后台模式未启动 —— 先调 background_start。"));
}

// "hwnd" only as a JSON number; a string, 0 or anything else counts as missing.
quint64 handleArg(const QJsonObject &args)
{
    const QJsonValue v = args.value(QStringLiteral("hwnd"));
    if (!v.isDouble() || v.toDouble() < 1)
        return 0;
    return quint64(v.toDouble());
}

bool isTrue(const QJsonObject &args, const char *key)
{
    const QJsonValue v = args.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

QString compactJson(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The window a tool acts on; the error result when "hwnd" counts as missing.
std::optional<QJsonObject> missingWindow(const QJsonObject &args, quint64 *hwnd)
{
    *hwnd = handleArg(args);
    if (*hwnd)
        return std::nullopt;
    return mcpError(QStringLiteral("Missing 'hwnd' (来自 background_windows)"));
}

QImage capture(quint64 hwnd, QString *error)
{
    return hooks().screenshot ? hooks().screenshot(hwnd, error) : QImage();
}

QJsonObject captureFailure(const QString &error)
{
    return mcpError(error.isEmpty() ? QStringLiteral("抓图失败(窗口可能已关闭)") : QStringLiteral("抓图失败: %1").arg(error));
}

QJsonObject toolBackgroundStart(const QJsonObject &)
{
    if (auto r = bgUnavailable())
        return *r;
    if (hooks().running && hooks().running())
        return mcpOkText(QStringLiteral("后台模式已在运行(本调用无副作用)。"));
    QString error;
    if (hooks().start && hooks().start(&error))
        return mcpOkText(QStringLiteral("后台模式已启动 —— 已创建独立桌面,在其中启动的应用不会碰用户的鼠标/键盘/焦点。\n"
                                        "下一步:background_launch 启动目标应用 → background_windows 找窗口 → "
                                        "background_screenshot 看画面。用完请 background_stop 清理。"));
    return mcpError(QStringLiteral("启动后台模式失败: %1").arg(error));
}

QJsonObject toolBackgroundStop(const QJsonObject &)
{
    if (auto r = bgUnavailable())
        return *r;
    if (!(hooks().running && hooks().running()))
        return mcpOkText(QStringLiteral("后台模式本就未运行。"));
    if (hooks().stop)
        hooks().stop();
    return mcpOkText(QStringLiteral("后台模式已停止:桌面内启动的进程(含子进程树)已终止,桌面已销毁。"));
}

QJsonObject toolBackgroundLaunch(const QJsonObject &args)
{
    if (auto r = bgUnavailable())
        return *r;
    const QString path = args.value(QStringLiteral("path")).toString().trimmed();
    if (path.isEmpty())
        return mcpError(QStringLiteral("Missing 'path' (要启动的 exe 绝对路径)"));
    // The list goes on as it is, one argument each: never joined into one string.
    QStringList arguments;
    for (const QJsonValue &a : args.value(QStringLiteral("args")).toArray())
        arguments.append(a.toString());
    QString error;
    const quint64 pid = hooks().launch ? hooks().launch(path, arguments, &error) : 0;
    if (pid)
        return mcpOkText(QStringLiteral("已在后台桌面启动 \"%1\" (pid=%2)。\nGUI 应用需要几秒才会出现窗口 —— 用 "
                                        "background_windows 轮询查看。")
                             .arg(QFileInfo(QString(path).replace(u'\\', u'/')).fileName(), num(qint64(pid))));
    return mcpError(QStringLiteral("在后台桌面启动失败: %1\n⚠️ 若目标应用做了**单实例保护**且已在用户桌面运行,新进程通常会把"
                                   "请求转交给已有实例后自己退出 —— 此时后台桌面里什么都不会出现。请先退出已运行的实例;"
                                   "Chromium 系可加 --user-data-dir=<独立目录> 绕过。")
                        .arg(error));
}

QJsonObject toolBackgroundWindows(const QJsonObject &)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const QList<McpToolDispatcher::BgWindow> windows = hooks().windows ? hooks().windows()
                                                                        : QList<McpToolDispatcher::BgWindow>();
    if (windows.isEmpty())
        return mcpOkText(QStringLiteral("后台桌面上暂无顶层窗口。应用可能还在启动(GUI 冷启动几秒很常见),稍等重试;"
                                        "若一直为空,多半是目标进程已退出(单实例保护)。"));
    QString text = QStringLiteral("后台桌面上有 %1 个窗口:\n").arg(windows.size());
    QJsonArray json;
    for (const McpToolDispatcher::BgWindow &w : windows) {
        text += QStringLiteral("  · \"%1\"  %2x%3  hwnd=%4 pid=%5\n")
                    .arg(w.title, num(w.rect.width()), num(w.rect.height()), num(qint64(w.hwnd)), num(qint64(w.pid)));
        json.append(QJsonObject{{QStringLiteral("hwnd"), double(w.hwnd)},
                                {QStringLiteral("title"), w.title},
                                {QStringLiteral("w"), w.rect.width()},
                                {QStringLiteral("h"), w.rect.height()},
                                {QStringLiteral("pid"), double(w.pid)}});
    }
    return mcpOkText(text + QStringLiteral("\n注:尺寸是**物理像素**(该桌面无 DPI 缩放上下文)。用 background_screenshot{hwnd} "
                                           "看画面。\nJSON: ")
                     + compactJson(json));
}

QJsonObject toolBackgroundScreenshot(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    QString error;
    const QImage image = capture(hwnd, &error);
    if (image.isNull())
        return captureFailure(error);
    return {{QStringLiteral("content"), QJsonArray{pixmapToImageContent(QPixmap::fromImage(image))}}};
}

QJsonObject toolBackgroundElements(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    // Within the foreground listing's bounds: below 1 the default, above it the cap.
    int max = args.contains(QStringLiteral("max")) ? argInt(args, "max", kDefaultElements) : kDefaultElements;
    max = max < 1 ? kDefaultElements : std::min(max, kMaxListedElements);
    QString error;
    const QList<McpToolDispatcher::BgElement> elements =
        hooks().elements ? hooks().elements(hwnd, max, &error) : QList<McpToolDispatcher::BgElement>();
    if (elements.isEmpty()) {
        if (!error.isEmpty())
            return mcpError(error);
        return mcpError(QStringLiteral("该窗口内没有可交互元素(自绘/Canvas 界面可能不在无障碍总线上公布控件;可改用 "
                                       "background_screenshot 看图后判断)"));
    }
    QString text = QStringLiteral("%1 个可交互元素:\n").arg(elements.size());
    QJsonArray json;
    for (const McpToolDispatcher::BgElement &e : elements) {
        text += QStringLiteral("  [%1] %2 \"%3\"%4\n")
                    .arg(e.id, e.controlType, e.name, e.enabled ? QString() : QStringLiteral(" (disabled)"));
        json.append(QJsonObject{{QStringLiteral("id"), e.id},
                                {QStringLiteral("name"), e.name},
                                {QStringLiteral("controlType"), e.controlType},
                                {QStringLiteral("enabled"), e.enabled},
                                {QStringLiteral("patterns"), QJsonArray::fromStringList(e.patterns)}});
    }
    return mcpOkText(text + QStringLiteral("\n用 background_click{id} 点击 —— 走控件自己的无障碍动作(AT-SPI),不移动任何鼠标(后台桌面本就有自己的光标)。"
                                           "\nJSON: ")
                     + compactJson(json));
}

QJsonObject toolBackgroundClick(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const QString id = args.value(QStringLiteral("id")).toString().trimmed();
    const bool point = args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y"));
    const quint64 hwnd = handleArg(args);
    if (!id.isEmpty()) {
        QString action, error;
        if (hooks().clickElement && hooks().clickElement(id, &action, &error))
            return mcpOkText(QStringLiteral("已在后台桌面执行 %1(元素 %2)。用 background_screenshot 确认界面变化。")
                                 .arg(action.isEmpty() ? QStringLiteral("默认动作") : action, id));
        return mcpError(QStringLiteral("点击失败: %1(elementId 会在下次 background_elements 后失效,必要时重新枚举)").arg(error));
    }
    if (!point)
        return mcpError(QStringLiteral("需要 'id'(来自 background_elements,首选)或 'hwnd'+'x'+'y'(坐标兜底)。"));
    if (!hwnd)
        return mcpError(QStringLiteral("坐标模式还需要 'hwnd'(来自 background_windows) —— 坐标是相对该窗口左上角的。"));
    const int x = argInt(args, "x", 0), y = argInt(args, "y", 0);
    const QJsonValue b = args.value(QStringLiteral("button"));
    const QString button = (b.isString() ? b.toString() : QStringLiteral("left")).toLower();
    const int code = button == QLatin1String("right") ? 1 : button == QLatin1String("middle") ? 2 : 0;
    const bool twice = isTrue(args, "double");
    QString error;
    if (!(hooks().clickPoint && hooks().clickPoint(hwnd, x, y, code, twice, &error)))
        return mcpError(QStringLiteral("坐标点击失败: %1").arg(error));
    static const QString kButtonWords[] = {QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("中")};
    return mcpOkText(QStringLiteral("已向后台窗口 (%1,%2) 投递%3键%4。\n⚠️ 这是隐藏桌面私有显示上的**合成鼠标输入**,只保证已送达"
                                    "目标窗口,**不保证应用真的响应**。**务必用 background_screenshot 确认界面真的变了**。\n"
                                    "提示:能用 background_elements 拿到 id 就优先走 id 模式,那条路是无障碍接口(AT-SPI)的程序化调用,成功与否"
                                    "是确定的。")
                         .arg(num(x), num(y), kButtonWords[code], twice ? QStringLiteral("双击") : QStringLiteral("单击")));
}

QJsonObject toolBackgroundScroll(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    if (!args.contains(QStringLiteral("steps")))
        return mcpError(QStringLiteral("Missing 'steps'(正数向上滚,负数向下滚)"));
    const int steps = argInt(args, "steps", 0);
    const bool horizontal = isTrue(args, "horizontal");
    int x = argInt(args, "x", 0), y = argInt(args, "y", 0);
    if (!(args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y"))) && hooks().windows) {
        for (const McpToolDispatcher::BgWindow &w : hooks().windows()) {
            if (w.hwnd == hwnd) {
                x = w.rect.width() / 2;
                y = w.rect.height() / 2;
                break;
            }
        }
    }
    QString error;
    if (!(hooks().scroll && hooks().scroll(hwnd, x, y, steps, horizontal, &error)))
        return mcpError(QStringLiteral("滚动失败: %1").arg(error));
    const int sent = std::clamp(steps, -kMaxScrollSteps, kMaxScrollSteps);
    return mcpOkText(QStringLiteral("已向后台窗口 (%1,%2) 投递 %3 格%4滚动消息。\n⚠️ 同 background_click 的坐标模式:只保证消息已"
                                    "投递,不保证应用响应 ——用 background_screenshot 确认内容真的滚了。")
                         .arg(num(x), num(y), num(sent), horizontal ? QStringLiteral("水平") : QStringLiteral("垂直"))
                     + (sent != steps ? QStringLiteral("\n注:一次最多滚 %1 格,要的是 %2 格。").arg(kMaxScrollSteps).arg(steps)
                                      : QString()));
}

QJsonObject toolBackgroundType(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const QString id = args.value(QStringLiteral("id")).toString().trimmed();
    if (!args.contains(QStringLiteral("text")))
        return mcpError(QStringLiteral("Missing 'text'"));
    const QString text = args.value(QStringLiteral("text")).toString();
    const QString preview = text.left(60);
    QString error;
    if (!id.isEmpty()) {
        if (hooks().setElementText && hooks().setElementText(id, text, &error))
            return mcpOkText(QStringLiteral("已把元素 %1 的值设为 \"%2\"。\n注:这是**整体替换**(经 AT-SPI 改写控件的可编辑文本),不是逐字符"
                                            "输入,所以不触发按键级的输入联想/补全。用 background_elements 或 "
                                            "background_screenshot 确认。")
                                 .arg(id, preview));
        return mcpError(QStringLiteral("设值失败: %1\n该控件可能不提供可编辑文本接口(富文本/自绘编辑器常见)。可改走键入模式:先 "
                                       "background_click 点中它,再 background_type{hwnd, text} 逐键输入。")
                            .arg(error));
    }
    const quint64 hwnd = handleArg(args);
    if (!hwnd)
        return mcpError(QStringLiteral("需要 'id'(来自 background_elements,经 AT-SPI 设值,首选)或 'hwnd'(来自 "
                                       "background_windows,走逐字符打字,兜底)。"));
    if (!(hooks().typeText && hooks().typeText(hwnd, text, &error)))
        return mcpError(QStringLiteral("打字失败: %1").arg(error));
    return mcpOkText(QStringLiteral("已向后台窗口的**焦点控件**逐字符打入 \"%1\"。\n先决条件:目标输入框必须**已获得焦点** —— "
                                    "通常先 background_click 点它一下。\n与 id 模式的差别:这是逐字符输入,会触发 input/change "
                                    "事件与输入联想/实时校验,而 id 模式是整体替换控件文本。\n注:这是隐藏桌面私有显示上的"
                                    "真实按键(每个字都有按下和抬起),靠 keydown 驱动逻辑的界面也收得到。\n⚠️ 只保证投递,用 "
                                    "background_screenshot 确认真的输进去了。")
                         .arg(preview));
}

QJsonObject toolBackgroundPressKey(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    const QString key = args.value(QStringLiteral("key")).toString().trimmed();
    if (key.isEmpty())
        return mcpError(QStringLiteral("Missing 'key' (如 enter/tab/esc/f5/a)"));
    const bool ctrl = isTrue(args, "ctrl"), shift = isTrue(args, "shift"), alt = isTrue(args, "alt");
    const int repeat = args.contains(QStringLiteral("repeat")) ? argInt(args, "repeat", 1) : 1;
    QString error;
    if (!(hooks().pressKey && hooks().pressKey(hwnd, key, ctrl, shift, alt, repeat, &error)))
        return mcpError(QStringLiteral("按键失败: %1").arg(error));
    const int sent = std::clamp(repeat, 1, kMaxKeyRepeat);
    QString text = QStringLiteral("已向后台窗口的焦点控件投递 %1%2 键%3。\n⚠️ 只保证消息已投递,不保证应用响应 —— 用 "
                                  "background_screenshot 确认。")
                       .arg(ctrl ? QStringLiteral("Ctrl+") : QString(),
                            (shift ? QStringLiteral("Shift+") : QString()) + (alt ? QStringLiteral("Alt+") : QString()) + key,
                            sent > 1 ? QStringLiteral(" ×%1").arg(sent) : QString());
    if (sent != repeat && repeat > 1)
        text += QStringLiteral("\n注:一次最多按 %1 次,要的是 %2 次。").arg(kMaxKeyRepeat).arg(repeat);
    if (ctrl || shift || alt)
        text += QStringLiteral("\n注:修饰键在隐藏桌面上是真实按下的(私有显示上的键盘输入),Ctrl+S 这类快捷键会像用户按的一样"
                               "生效 —— 按之前想清楚它会做什么。");
    return mcpOkText(text);
}

QJsonObject toolBackgroundOcr(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const McpToolDispatcher::OcrHook &ocr = McpToolDispatcher::ocrHook();
    if (!ocr)
        return mcpError(QStringLiteral("OCR unavailable(未注入 OCR 实现)"));
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    const QString filter = args.value(QStringLiteral("text")).toString().trimmed();
    QString error;
    const QImage image = capture(hwnd, &error);
    if (image.isNull())
        return captureFailure(error);
    QList<McpToolDispatcher::OcrTextBox> boxes;
    if (!ocr(QPixmap::fromImage(image), &boxes, &error, 20000))
        return mcpError(QStringLiteral("OCR 失败: %1").arg(error));
    if (boxes.isEmpty())
        return mcpOkText(QStringLiteral("后台窗口里没识别到文字(纯图形界面?可用 background_screenshot 看图判断)"));
    QString lines;
    int taken = 0;
    for (const McpToolDispatcher::OcrTextBox &b : boxes) {
        if (!filter.isEmpty() && !b.text.contains(filter, Qt::CaseInsensitive))
            continue;
        const qint64 cx = (qint64(b.rect.left()) + b.rect.right()) / 2;
        const qint64 cy = (qint64(b.rect.top()) + b.rect.bottom()) / 2;
        lines += QStringLiteral("  \"%1\" → (%2,%3)\n").arg(b.text, num(cx), num(cy));
        ++taken;
    }
    if (taken == 0)
        return mcpOkText(QStringLiteral("识别到 %1 段文字,但没有包含 \"%2\" 的。去掉 text 参数可看全部。")
                             .arg(num(boxes.size()), filter));
    return mcpOkText(QStringLiteral("后台窗口里%1 %2 段文字(坐标=文字中心,已是 background_click 要的口径,**不用任何换算**直接传):\n"
                                    "%3\n点它:background_click{hwnd:%4, x:…, y:…} —— 注意那是合成消息,只保证投递,点完请 "
                                    "background_screenshot 确认。")
                         .arg(filter.isEmpty() ? QString() : QStringLiteral("匹配 \"%1\" 的").arg(filter), num(taken),
                              lines, num(qint64(hwnd))));
}

} // namespace backgroundfamily

void registerBackgroundTools(McpToolDispatcher &dispatcher)
{
    using namespace backgroundfamily;
    const auto prop = [](const char *type, const QString &description) {
        return objType({{"type", QLatin1String(type)}, {"description", description}});
    };
    const auto withDefault = [](const char *type, const QJsonValue &def, const QString &description) {
        return objType({{"type", QLatin1String(type)}, {"default", def}, {"description", description}});
    };
    const QJsonObject fromWindows = prop("integer", QStringLiteral("From background_windows"));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_start"), 2,
        QStringLiteral("Start BACKGROUND MODE: creates a separate, private desktop (its own display) that has its OWN "
                       "cursor and input queue. Apps launched into it cannot touch the user's mouse, keyboard or window "
                       "focus at all, so you get a private workspace. IMPORTANT SCOPE: it can drive only apps that you "
                       "yourself launch into it with background_launch — it cannot reach windows the user already has "
                       "open; for those use the normal foreground tools (click, type, screenshot_window). Needs the "
                       "desktop program (in the tray) and Xvfb on this computer. Like the other mouse/keyboard tools, "
                       "background_start, background_launch and the acting background tools need the user's automation "
                       "grant; what has the focus on the user's own display never refuses them. Call background_stop "
                       "when done."),
        schemaNoProps(), toolBackgroundStart));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_stop"), 2,
        QStringLiteral("Stop background mode: terminates every process launched into the hidden desktop (including "
                       "child process trees) and destroys the desktop. Always call this when finished — otherwise those "
                       "processes keep running on a desktop the user cannot see or close."),
        schemaNoProps(), toolBackgroundStop));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_launch"), 2,
        QStringLiteral("Launch an application INSIDE the hidden desktop (call background_start first). The app's windows "
                       "never appear on the user's screen. GOTCHA: an app with single-instance protection that is "
                       "already running on the user's desktop hands the new process off to the existing instance, "
                       "which then exits, and nothing shows up in the background desktop — ask the user to close it "
                       "first or, for Chromium-based apps, pass a --user-data-dir argument pointing to some temporary "
                       "folder in args."),
        objectSchema({{QStringLiteral("path"), prop("string", QStringLiteral("The program: an absolute path, or a name found on PATH"))},
                      {QStringLiteral("args"),
                       objType({{"type", QStringLiteral("array")},
                                {"items", objType({{"type", QStringLiteral("string")}})},
                                {"description", QStringLiteral("Command-line arguments")}})}},
                     {QStringLiteral("path")}),
        toolBackgroundLaunch));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_windows"), 0,
        QStringLiteral("List top-level windows on the hidden desktop. Poll it after background_launch: GUI apps take a "
                       "few seconds to show a window. Sizes are PHYSICAL pixels, because that desktop has no DPI "
                       "scaling context; the coordinates mean something only within background mode."),
        schemaNoProps(), toolBackgroundWindows));

    ToolSpec screenshot = toolSpec(
        QStringLiteral("background_screenshot"), 0,
        QStringLiteral("Capture a window on the hidden desktop (hwnd from background_windows). The window draws itself "
                       "into the capture, which is the only way that works there: the hidden desktop never renders to "
                       "the user's screen, so ordinary screen capture returns nothing. Its pixels are the coordinates "
                       "background_click and background_scroll take."),
        objectSchema({{QStringLiteral("hwnd"), prop("integer", QStringLiteral("Window handle from background_windows"))}},
                     {QStringLiteral("hwnd")}),
        toolBackgroundScreenshot);
    screenshot.screen = true;
    dispatcher.registerTool(withImageOutput(std::move(screenshot)));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_elements"), 0,
        QStringLiteral("List interactive UI elements inside a background-desktop window (hwnd from background_windows) "
                       "over the accessibility bus (AT-SPI) — the same idea as list_ui_elements, for background mode. Prefer it over "
                       "reading the screenshot and guessing coordinates, then call background_click with an id. It "
                       "returns nothing for canvas or custom-drawn UIs that publish no accessible controls; then fall "
                       "back to background_screenshot."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("max"), withDefault("integer", 120, QStringLiteral("Max elements (default 120)"))}},
                     {QStringLiteral("hwnd")}),
        toolBackgroundElements));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_click"), 2,
        QStringLiteral("Click in the background desktop. Two modes.\n"
                       "(1) PREFERRED: pass 'id' from background_elements — the element is acted on through its own "
                       "accessibility action (press, toggle or select), a programmatic call whose success is definite.\n"
                       "(2) FALLBACK: pass 'hwnd', 'x' and 'y' when the target publishes no accessible controls (canvas, "
                       "custom-drawn or legacy UIs); x and y are pixels relative to the window's top-left, exactly the "
                       "pixel coordinates read off the background_screenshot image, with no scaling.\n"
                       "Mode 2 sends a synthetic click on the hidden desktop's own pointer, so it guarantees only "
                       "delivery, not that the app reacted: always verify with background_screenshot afterwards.\n"
                       "Either way the user's real mouse never moves, because the background desktop has its own cursor "
                       "and input queue; element ids expire when background_elements runs again."),
        objectSchema(
            {{QStringLiteral("id"), prop("string", QStringLiteral("PREFERRED: element id from background_elements"))},
             {QStringLiteral("hwnd"), prop("integer", QStringLiteral("Coordinate mode: window handle from background_windows"))},
             {QStringLiteral("x"),
              prop("integer", QStringLiteral("Coordinate mode: X relative to the window's top-left (= pixel X in the "
                                             "background_screenshot image)"))},
             {QStringLiteral("y"), prop("integer", QStringLiteral("Coordinate mode: Y relative to the window's top-left"))},
             {QStringLiteral("button"),
              objType({{"type", QStringLiteral("string")},
                       {"enum", QJsonArray{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("middle")}},
                       {"default", QStringLiteral("left")},
                       {"description", QStringLiteral("Coordinate mode only")}})},
             {QStringLiteral("double"), withDefault("boolean", false, QStringLiteral("Coordinate mode only: double-click"))}}),
        toolBackgroundClick));

    ToolSpec ocr = toolSpec(
        QStringLiteral("background_ocr"), 0,
        QStringLiteral("OCR the text inside a background-desktop window (hwnd from background_windows) and get "
                       "coordinates you can feed straight into background_click. This is the way to act on background "
                       "apps that publish no accessible controls (canvas, custom-drawn or legacy UIs) — the role "
                       "click_ocr_text plays for foreground windows. The returned x and y are the CENTRE of each text "
                       "box, already in the frame background_click expects (pixels relative to the window's top-left, "
                       "the frame of the background_screenshot image) — do not scale them. Pass 'text' to keep only "
                       "matching strings. Prefer background_elements when the app does publish accessible controls: "
                       "that path is programmatic and its success definite."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("text"),
                       prop("string", QStringLiteral("Optional substring filter (case-insensitive); omit for all text"))}},
                     {QStringLiteral("hwnd")}),
        toolBackgroundOcr);
    ocr.screen = true;
    dispatcher.registerTool(std::move(ocr));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_scroll"), 2,
        QStringLiteral("Scroll inside a background-desktop window (hwnd from background_windows) with synthetic wheel "
                       "steps on the hidden desktop's own pointer. steps above 0 scroll up, below 0 down, one step being "
                       "one wheel notch (at most 30 per call). x and y are optional pixels relative to the window's "
                       "top-left (the frame of the background_screenshot image) that pick which scrollable area "
                       "receives the wheel — the window centre when omitted. Like background_click's coordinate mode it "
                       "guarantees only that the input was delivered, not that the app scrolled: verify with "
                       "background_screenshot."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("steps"), prop("integer", QStringLiteral("Wheel notches; positive = up, negative = down"))},
                      {QStringLiteral("x"), prop("integer", QStringLiteral("Optional X relative to window top-left (default: centre)"))},
                      {QStringLiteral("y"), prop("integer", QStringLiteral("Optional Y relative to window top-left (default: centre)"))},
                      {QStringLiteral("horizontal"), withDefault("boolean", false, QStringLiteral("Horizontal wheel instead"))}},
                     {QStringLiteral("hwnd"), QStringLiteral("steps")}),
        toolBackgroundScroll));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_type"), 2,
        QStringLiteral("Put text into an input in the background desktop. Two modes.\n"
                       "(1) PREFERRED: 'id' from background_elements — written as the control's editable text over "
                       "AT-SPI, which REPLACES the whole value, generates no keystrokes and needs neither focus nor the "
                       "desktop's input queue; as a side effect per-keystroke autocomplete and validation do not fire; "
                       "it works only on controls with editable text (Edit, ComboBox and the like).\n"
                       "(2) FALLBACK: 'hwnd' from background_windows — typed key by key on the hidden desktop's own "
                       "keyboard into whatever control currently has focus; this is the way into web input fields and "
                       "custom-drawn editors; click the field first with background_click so that it holds focus, then "
                       "type; being real keystrokes, it does fire autocomplete and validation.\n"
                       "Mode 2 guarantees only delivery; verify with background_screenshot."),
        objectSchema(
            {{QStringLiteral("id"), prop("string", QStringLiteral("PREFERRED: element id from background_elements"))},
             {QStringLiteral("hwnd"),
              prop("integer", QStringLiteral("Keystroke mode: window from background_windows; types into its focused control"))},
             {QStringLiteral("text"), prop("string", QStringLiteral("Text to enter ('\\n' becomes Enter in keystroke mode)"))}},
            {QStringLiteral("text")}),
        toolBackgroundType));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_press_key"), 2,
        QStringLiteral("Press a key in the background desktop — sent to the window's currently FOCUSED control (hwnd from "
                       "background_windows). Use it for Enter to submit, Tab to move focus, Esc to dismiss, arrows or "
                       "PageDown to move through a list, F5 to refresh; key names enter, tab, esc, space, backspace, "
                       "delete, insert, home, end, pageup, pagedown, up, down, left, right, f1 to f12, or a single "
                       "letter or digit.\n"
                       "MODIFIERS (ctrl, shift, alt) are pressed for real on the hidden desktop's own keyboard, so "
                       "shortcuts such as Ctrl+S take effect there as if a person pressed them — mean them.\n"
                       "Like every synthetic-input tool it only guarantees delivery; confirm with background_screenshot."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("key"),
                       prop("string", QStringLiteral("e.g. \"enter\", \"tab\", \"esc\", \"down\", \"f5\", \"a\""))},
                      {QStringLiteral("ctrl"), withDefault("boolean", false, QStringLiteral("Hold Ctrl while pressing"))},
                      {QStringLiteral("shift"), withDefault("boolean", false, QStringLiteral("Hold Shift while pressing"))},
                      {QStringLiteral("alt"), withDefault("boolean", false, QStringLiteral("Hold Alt while pressing"))},
                      {QStringLiteral("repeat"), withDefault("integer", 1, QStringLiteral("Press N times (max 20)"))}},
                     {QStringLiteral("hwnd"), QStringLiteral("key")}),
        toolBackgroundPressKey));
}

} // namespace vorpix::mcptools
