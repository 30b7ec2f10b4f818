#include "mcp/mcpproto.h"

#include "base/datapaths.h"
#include "base/localsockets.h"
#include "base/pathdisplay.h"
#include "base/uilanguage.h"
#include "mcp/clientbounds.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vorpix::mcpproto {

namespace {

struct PromptArgDef {
    const char *name;
    const char *description;
    bool required;
};

struct PromptDef {
    const char *name;
    const char *description;
    const PromptArgDef *args;
    int argCount;
    QString (*build)(const QJsonObject &arguments);
};

const PromptArgDef kArgsMakeTutorial[] = {{"steps", "教程总步数(默认 5,范围 2-10)", false}};
const PromptArgDef kArgsArchiveRecent[] = {{"count", "考察最近多少张(默认 30,范围 5-200)", false}};

// The argument as a whole number in [lo, hi]; `def` for anything else.
int promptArg(const QJsonObject &arguments, const char *key, int def, int lo, int hi)
{
    const QJsonValue v = arguments.value(QLatin1String(key));
    QString text = v.isString() ? v.toString().trimmed() : QString();
    if (text.isEmpty())
        text = QString::number(def);
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok && n >= lo && n <= hi ? n : def;
}

QString buildAnnotate(const QJsonObject &)
{
    return QStringLiteral(
        "请按以下顺序帮我标注当前窗口:\n\n1. `screenshot_active_window()` 截前台窗口,记下返回的 shot id\n"
        "2. `annotate_image(id=<上一步 id>)` 把图里的关键 UI 元素\n   (按钮 / 输入框 / 告警 / 错误标识)用红框圈出 + "
        "加序号 ① ② ③\n3. `copy_shot_to_clipboard(id=<标注后 id>)` 复制到剪贴板\n4. 用 markdown "
        "列表告诉我每个序号对应的元素是什么、用途是什么\n\n做完告诉我:\"标注图已在剪贴板,可以 Ctrl+V 贴出来\"");
}

QString buildCompare(const QJsonObject &)
{
    return QStringLiteral(
        "我们做两步截图对比工作流。**不要跳过等待步骤**。\n\n**第 1 步 · 基线**\n1. `screenshot_fullscreen()`(或 "
        "`screenshot_active_window` 若我只关心一个窗口)\n2. `list_recent_shots(count=1)` 拿到这张图的 id,把 id "
        "告诉我\n3. 然后**停下来**,告诉我:\"基线已截 (id=N),请操作完后回复 OK\"\n\n**第 2 步 · 等我回复 OK 后**\n4. "
        "再调一次相同的截图工具\n5. `get_shot(id=...)` 两张都看一下\n6. 描述差异:**出现了什么 / 消失了什么 / 移动了什么 "
        "/ 内容变了什么**\n7. 可选:`annotate_image` 在第 2 张上用黄框圈出变化区域\n");
}

QString buildFindError(const QJsonObject &)
{
    return QStringLiteral(
        "请帮我诊断屏幕上的错误:\n\n1. `screenshot_fullscreen()`(若我明确说\"这个窗口\"则改 "
        "`screenshot_active_window`)\n2. `get_shot_ocr_text(id=<上一步 id>)` 拿到全屏文字\n3. 在文字里找:`Error:` / "
        "`Exception` / `Failed` / `堆栈跟踪` / 红色告警关键词\n4. **引用**找到的关键错误行(放在 markdown 引用块里)\n5. "
        "**先解释原因**(是什么导致的)\n6. **再给 2-3 个修复方向**,按可能性从高到低排\n7. 如果是代码错误 + "
        "提到了具体文件/行号 — 提醒我在 IDE 跳过去看\n\n若 OCR 没抓到明显错误,先把屏幕主要文字给我看一下,问我哪里报错。");
}

QString buildTutorial(const QJsonObject &arguments)
{
    const int steps = promptArg(arguments, "steps", 5, 2, 10);
    return QStringLiteral(
               "我们做一份 %1 步的操作教程。**每步必须停下来等我确认**。\n\n**循环 %1 次,每次:**\n1. "
               "告诉我\"请执行第 N 步:[请描述这一步用户该做什么]\"\n   — 第一次问我教程主题,后续按主题推断每步\n2. "
               "**停下**,等我回复\"OK\"(可能附带补充说明)\n3. 我回 OK 后:`screenshot_active_window()` 截当前状态\n4. "
               "`annotate_image(id=...)` 加一个圆圈 + 序号 N(对应步骤编号)\n5. 记下这张 annotated id,进下一轮\n\n**全部 "
               "%1 步完成后:**\n6. 输出一份 markdown 教程草稿,每步含:\n   - ### 第 N 步:<标题>\n   - <一句话说明>\n   - "
               "`(截图 id=<annotated id>)` — 我会自己去 Vorpix 历史面板拿图\n\n**严禁**自己截图凑数 — 必须等我每一步回 OK。")
        .replace(QStringLiteral("%1"), QString::number(steps));
}

QString buildArchive(const QJsonObject &arguments)
{
    const int count = promptArg(arguments, "count", 30, 5, 200);
    return QStringLiteral(
               "请帮我整理历史截图:\n\n1. `list_recent_shots(count=%1)` 列最近 %1 张\n2. 对每张调 "
               "`get_shot_ocr_text(id=...)` 拿主题文字(失败的跳过)\n3. 按主题/内容分组(如:代码截图 / 网页 / 报错 / 聊天 / "
               "设计稿 / 其他)\n4. 给我一份 markdown 表格:\n   | 组 | 张数 | 代表 id | 建议 |\n   | --- | --- | --- | --- "
               "|\n   | 代码片段 | 8 | 123, 130, 145 | 保留,可能后续要查 |\n   | 重复截图 | 5 | 110-115 | **建议删除**(每组留 "
               "1 张) |\n5. **不要自动删** — 列建议后停下,让我手动挑\n6. 我说\"删 id=X,Y,Z\"后,再用 `delete_shot` "
               "逐个删\n\n注:`delete_shot` 摘掉记录并回收 Vorpix 的内部副本,但**保存目录里的原图仍在** —— "
               "讲省了多少空间时说清是哪一份,别让我以为原图也一起没了。要连原图清掉,我自己去保存目录删。\n若 `delete_shot` "
               "返回 `[denied]`,告诉我去 控制中心 · MCP 接入 打开\"允许 AI 删除\"开关。")
        .replace(QStringLiteral("%1"), QString::number(count));
}

const PromptDef kPromptDefs[] = {
    {"annotate-active-window", "截当前活动窗口 + AI 圈出关键 UI 元素 + 复制到剪贴板", nullptr, 0, &buildAnnotate},
    {"compare-before-after", "截基线图 → 等用户操作 → 再截 → diff + 标差异", nullptr, 0, &buildCompare},
    {"find-error-on-screen", "截屏 + OCR 抓堆栈/告警 → 解释错误 + 给修复建议", nullptr, 0, &buildFindError},
    {"make-tutorial", "引导用户按步骤操作 + 连续截图加序号 → 输出 markdown 教程", kArgsMakeTutorial, 1,
     &buildTutorial},
    {"archive-recent", "列最近 N 张历史截图 → 按主题分组 → 建议保留/删", kArgsArchiveRecent, 1, &buildArchive},
};

const char kRules[] =
    "# Vorpix MCP — 用户本机的截图 / 标注 / 桌面操作助手\n"
    "\n"
    "Vorpix 把截屏、历史、标注、OCR、钉图、鼠键自动化以受控方式交给你:调用都过本地门控 + 审计,\n"
    "你拿不到任何凭据(用户的 AI API Key 加密存在本机,密钥文件在用户自己的配置目录里)。\n"
    "\n"
    "## 选路(先看这里)\n"
    "- 网页不归这里管:打开网站 / 看网页内容 → 交给会话里的浏览器自动化 MCP 服务器(如果有);\n"
    "  只有会话里没有这样的服务器,或用户明确要用 Chrome / 系统浏览器时,才用 `launch_app` 打开网址。\n"
    "- Electron 等内嵌浏览器内核的应用里的页面:优先交给会话里的浏览器自动化 MCP 服务器(如果有;它在后台操作,\n"
    "  不抢前台);只有这三种情况才换 Vorpix(会抢前台和鼠标):① 会话里没有这样的服务器\n"
    "  (工具报错或不存在);② 要操作用户自己已打开的窗口(这类服务器通常只接管它自己启动的实例);\n"
    "  ③ 用户要求真实的鼠标键盘输入。\n"
    "- 原生控件程序(Qt / GTK 等 X11 程序)、截图 / 看屏幕 / OCR、原生文件对话框、托盘、拖文件、\n"
    "  输入法、窗口拖动 → Vorpix。\n"
    "- 后台模式(`background_*`)在 Vorpix 自己的私有 X 桌面(Xvfb)里启动和操作程序,不碰用户的屏幕、鼠标、键盘\n"
    "  和前台窗口;其中的点击、输入、启动和别的鼠键工具一样要用户允许(见下面的 `Automation is not armed`)。\n"
    "\n"
    "## 铁律\n"
    "1. **能用元素就别猜坐标**:点控件用 `click_text`(按可见文字)或 `list_ui_elements` →\n"
    "   `click_element_by_id`(走 AT-SPI 无障碍接口,不动鼠标);元素列不出来的自绘窗口用 `click_ocr_text`;\n"
    "   坐标 `click` / `raw:true` 只留给画布和拖拽手柄。返回的坐标已是逻辑像素,别再缩放。\n"
    "2. **动完必须回读**:点击 / 输入后先 `wait_for_ui_idle`,再截图或 `get_element_state` 确认真生效,\n"
    "   别凭工具说\"已执行\"就往下走。\n"
    "\n"
    "## 工具失败时 → 处置策略\n"
    "按失败文本里的原文片段判断(每条都是代码里真会发出的文字):\n"
    "- `via AI is disabled` — 用户在「MCP 接入」页关了这项能力(截屏 / 录屏 / 删除 / 鼠键)\n"
    "  → 把报错里引号中的开关名原样转告用户,**不要重试**\n"
    "- `Automation is not armed` — 鼠键还没授权或授权已过期(新装的 Vorpix 默认不授权)→ 请用户在\n"
    "  「MCP 接入 · 鼠键自动化」点「立即授权」,或打开「始终允许（不限时）」;授权前别重试\n"
    "- `[need_gui]` — Vorpix 主程序没在运行 → 按报错里写的办法告诉用户**先打开 Vorpix**(常驻托盘)再重试,\n"
    "  别反复重试\n"
    "- `Automation rejected:` — 前台是锁屏 / 登录界面 / polkit 授权框 / pinentry、ssh-askpass 等输密码的窗口\n"
    "  → 照报错办法处理,不要绕过\n"
    "- `Refused:` — 护栏拒绝(落点是桌面 / 任务栏、控件被禁用、被遮挡、前台是你自己所在的终端……)→ "
    "按报错里给的办法换做法\n"
    "- `Yielded:` — 用户正在操作,AI **临时**让路(不是失败)→ 调 `get_presence_state` 带 "
    "`wait_until_idle_ms`(如 20000),用户一停手就返回,再重发同一调用;别因此结束本轮或去问用户。"
    "只有报错里明确说用户已连续操作很久、叫你暂停时,才跟用户说一声\n"
    "- `[timeout]` — 主程序无响应 → 只读工具稍等后重试一次;点击 / 输入类的**动作可能已执行**,先回读确认,别直接重发\n"
    "- 其它失败 → 读正文,里面会写下一步(如 `Call list_visible_windows ...`、最相近的窗口 / 元素名)\n"
    "\n"
    "## 何时主动用(别等用户问\"你能不能\",也别说\"请你自己截一下\")\n"
    "- 看屏幕 / 当前窗口 → `screenshot_fullscreen` / `screenshot_active_window`;局部 → `screenshot_region`\n"
    "  (逻辑像素);被挡住 / 后台 / 最小化的窗口 → `screenshot_window`;几个屏 → `get_screen_info`\n"
    "- 刚才截的 / 历史里找 → `list_recent_shots` / `search_shots`(文件名 + OCR 全文)→ `get_shot`\n"
    "- 标注 / 圈出 / 打码 → `annotate_image`;识字 → `get_shot_ocr_text`;复制 → `copy_shot_to_clipboard`;\n"
    "  钉到桌面 → `pin_shot`\n"
    "- 有哪些窗口 → `list_visible_windows`;调到前台 / 还原最小化 → `activate_window`\n"
    "- 录屏 → `recording_start` / `recording_stop`(出厂关闭,被拒就把开关名转告用户,别重试)\n"
    "\n"
    "## 工作流\n"
    "- 不确定截哪个 → 先 `list_visible_windows` 让用户选,别盲猜。\n"
    "- 截图结果末尾附 `shot id=N`:标注 / 钉图 / 复制直接用这个 id,别靠路径猜。AI 截的图会进用户历史\n"
    "  (紫色 [AI] 徽章);用户关掉「内置 AI 截图自动入历史」后不入历史,id 类工具对该图不可用。\n"
    "- 看图定位到某点 → `element_from_point` 问是什么控件;往输入框写字 → `type_into_element`;\n"
    "  原生打开 / 保存对话框 → `handle_file_dialog`;等元素出现 / 消失 → `wait_for_element`;\n"
    "  窗口最大化 / 移动 → `window_control`;长文本 → `clipboard_set` + `press_key{ctrl+v}`;拖拽 → `drag`\n"
    "- `mouse_move` / `click` / `scroll` 是高危工具:先用 `cursor_position` + `get_screen_info` 看清,\n"
    "  告诉用户要点哪里,**等用户回 OK 再调**;用户按 `Ctrl+Alt+Esc` 可随时收回全部自动化权限。\n"
    "\n"
    "替用户**自己**截图、找图、标图、贴图 —— 任何能用工具完成的事,都由你来做。\n";

} // namespace

QStringList supportedProtocolVersions()
{
    return {QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"), QStringLiteral("2024-11-05")};
}

QString protocolVersion()
{
    return supportedProtocolVersions().constFirst();
}

QString negotiateProtocolVersion(const QString &requested)
{
    return supportedProtocolVersions().contains(requested) ? requested : protocolVersion();
}

QString serverEntryName()
{
    return datapaths::isDevBuild() ? QStringLiteral("vorpix-dev") : QStringLiteral("vorpix");
}

QJsonObject initializeResult(const QString &requested)
{
    const QString version = QCoreApplication::applicationVersion();
    const bool dev = datapaths::isDevWorld();
    return QJsonObject{
        {QStringLiteral("protocolVersion"), negotiateProtocolVersion(requested)},
        {QStringLiteral("capabilities"),
         QJsonObject{{QStringLiteral("tools"), QJsonObject{{QStringLiteral("listChanged"), false}}},
                     {QStringLiteral("prompts"), QJsonObject{{QStringLiteral("listChanged"), false}}},
                     {QStringLiteral("resources"),
                      QJsonObject{{QStringLiteral("subscribe"), false}, {QStringLiteral("listChanged"), false}}}}},
        {QStringLiteral("serverInfo"),
         QJsonObject{{QStringLiteral("name"), serverEntryName()},
                     {QStringLiteral("version"), version.isEmpty() ? QStringLiteral("unknown") : version},
                     {QStringLiteral("build"), dev ? QStringLiteral("dev") : QStringLiteral("prod")}}},
        {QStringLiteral("instructions"), instructionsText(dev)},
    };
}

QString describeClient(const QJsonObject &params)
{
    const QJsonObject info = params.value(QStringLiteral("clientInfo")).toObject();
    const QString version = params.value(QStringLiteral("protocolVersion")).toString();
    QStringList capabilities = params.value(QStringLiteral("capabilities")).toObject().keys();
    const qsizetype all = capabilities.size();
    capabilities = capabilities.mid(0, 16);
    for (QString &c : capabilities)
        c = clientbounds::clipped(c, 64);
    if (all > capabilities.size())
        capabilities << QStringLiteral("… (%1 in all)").arg(all);
    return QStringLiteral("client=%1 v%2 · protocol=%3 · capabilities=[%4]")
        .arg(clientbounds::clipped(info.value(QStringLiteral("name")).toString(QStringLiteral("(unknown)"))),
             clientbounds::clipped(info.value(QStringLiteral("version")).toString(QStringLiteral("?")), 64),
             version.isEmpty() ? QStringLiteral("(none)") : clientbounds::clipped(version, 64),
             capabilities.join(QStringLiteral(", ")));
}

QString instructionsText(bool devWorld)
{
    const QString rules = QString::fromUtf8(kRules);
    if (!devWorld)
        return rules;
    return QStringLiteral("**注意:你正连接的是 Vorpix 开发实例**(VORPIX_DEV 世界)— "
                          "行为可能与生产版有差异;若用户报怪现象,先请他们尝试切到正式安装版。\n\n")
           + rules;
}

QJsonArray promptsList()
{
    QJsonArray list;
    for (const PromptDef &def : kPromptDefs) {
        QJsonObject p{{QStringLiteral("name"), QString::fromUtf8(def.name)},
                      {QStringLiteral("description"), QString::fromUtf8(def.description)}};
        if (def.argCount > 0) {
            QJsonArray args;
            for (int i = 0; i < def.argCount; ++i)
                args.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(def.args[i].name)},
                                        {QStringLiteral("description"), QString::fromUtf8(def.args[i].description)},
                                        {QStringLiteral("required"), def.args[i].required}});
            p.insert(QStringLiteral("arguments"), args);
        }
        list.append(p);
    }
    return list;
}

QJsonObject promptGet(const QString &name, const QJsonObject &arguments, bool *found)
{
    for (const PromptDef &def : kPromptDefs) {
        if (name != QLatin1String(def.name))
            continue;
        if (found)
            *found = true;
        const QJsonObject message{
            {QStringLiteral("role"), QStringLiteral("user")},
            {QStringLiteral("content"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), def.build(arguments)}}}};
        return {{QStringLiteral("description"), QString::fromUtf8(def.description)},
                {QStringLiteral("messages"), QJsonArray{message}}};
    }
    if (found)
        *found = false;
    return {};
}

QJsonObject makeError(const QString &text)
{
    return {{QStringLiteral("content"),
             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}},
            {QStringLiteral("isError"), true}};
}

QString socketName()
{
    // The development and portable suffixes are the ones every local socket of the
    // program carries; the folder around it is private to the user.
    return QStringLiteral("Vorpix.McpBridge.v1") + localsockets::nameSuffix();
}

QString bridgeTokenFileName()
{
    return QStringLiteral("mcp-bridge.token");
}

QByteArray readBridgeToken(const QString &dataDir)
{
    QFile f(dataDir + QLatin1Char('/') + bridgeTokenFileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A token is 64 characters; a file far larger than that is not ours to slurp.
    return f.read(4096).trimmed();
}

bool bridgeTokenMatches(const QByteArray &expected, const QByteArray &presented)
{
    if (expected.isEmpty() || expected.size() != presented.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected.at(i) ^ presented.at(i));
    return diff == 0;
}

BridgeLine bridgeLineState(const QByteArray &buffer, qsizetype maxBytes)
{
    const qsizetype lf = buffer.indexOf('\n');
    if (lf > maxBytes || (lf < 0 && buffer.size() > maxBytes))
        return BridgeLine::TooLong;
    return lf < 0 ? BridgeLine::Incomplete : BridgeLine::Complete;
}

BridgeRequest parseBridgeRequest(const QByteArray &line)
{
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    BridgeRequest r;
    r.name = request.value(QStringLiteral("name")).toString();
    r.arguments = request.value(QStringLiteral("arguments")).toObject();
    // No token is longer than an id may be: a longer one is none.
    const QString token = request.value(QStringLiteral("token")).toString();
    r.token = token.size() <= clientbounds::kMaxIdChars ? token.toLatin1() : QByteArray();
    r.kind = request.value(QStringLiteral("kind")).toString();
    r.hostChain = request.value(QStringLiteral("host_chain")).toArray();
    return r;
}

int bridgeReadTimeoutMs(const QString &tool, const QJsonObject &args)
{
    qint64 base = (tool == QLatin1String("workflow_run") || tool == QLatin1String("recording_stop")) ? 60000 : 0;
    // Read as the program reads them before the tool runs: a whole number, also one
    // written as a string of its digits; anything else the program refuses at once.
    const std::optional<qint64> timeout = clientbounds::wholeNumber(args.value(QStringLiteral("timeout_ms")));
    if (timeout && *timeout > 0)
        base = std::min<qint64>(*timeout, 660000);
    const std::optional<qint64> wait = clientbounds::wholeNumber(args.value(QStringLiteral("wait_until_idle_ms")));
    if (wait && *wait > 0)
        base = std::max<qint64>(base, std::min<qint64>(*wait, 30000));
    if (tool == QLatin1String("handle_file_dialog")) {
        // The dialog's wait, the field's budget and the confirmation, plus the time
        // the accessibility calls of a last attempt may take.
        const qint64 requested = timeout ? std::clamp<qint64>(*timeout, -1, 1000000) : 3000;
        base = std::clamp<qint64>(requested, 0, kFileDialogMaxWaitMs) + std::clamp<qint64>(requested, 2000, kFileDialogMaxWaitMs)
               + kFileDialogConfirmMs + 5000;
    }
    return int(std::clamp<qint64>(base + 15000, 30000, 660000));
}

QString bridgeTimeoutText(const QString &tool, int elapsedMs, bool readOnly)
{
    const int seconds = (std::max(elapsedMs, 0) + 500) / 1000;
    const QString text =
        readOnly ? QStringLiteral("[timeout] The Vorpix main program did not answer within %1 s (tool %2 timed out). "
                                  "This tool only reads: wait a moment and retry it once.")
                 : QStringLiteral(
                       "[timeout] The Vorpix main program did not answer within %1 s (tool %2 timed out). ⚠ The "
                       "request reached the main program, so the action **may already have happened** (typically the "
                       "action was done and a confirmation step after it is stuck on the target program). Do not "
                       "resend it at once — read back first (list_ui_elements / get_element_state / read_window_text "
                       "/ screenshot_window) to see whether it took effect, and redo it only if it did not. The main "
                       "program may still be busy with this call, so the next call may time out too: wait ten-odd "
                       "seconds before reading back.");
    return text.arg(seconds).arg(tool);
}

QString bridgeClosedText(const QString &tool, int elapsedMs, bool readOnly)
{
    const QString seconds = QString::number(double(std::max(elapsedMs, 0)) / 1000.0, 'f', 1);
    return (readOnly ? QStringLiteral("[no_answer] The Vorpix main program closed the connection after %1 s without "
                                      "answering (tool %2): it quit, restarted or could not take the call. This tool "
                                      "only reads: retry it once.")
                     : QStringLiteral("[no_answer] The Vorpix main program closed the connection after %1 s without "
                                      "answering (tool %2): it quit, restarted or could not take the call. The action "
                                      "may or may not have happened: read back first (list_ui_elements / "
                                      "get_element_state / read_window_text / screenshot_window) and redo it only if "
                                      "it did not."))
        .arg(seconds, tool);
}

QByteArray bridgeBusyLine()
{
    const QString text = QStringLiteral("Busy: Vorpix is serving as many connections as it takes; this call was not "
                                        "read and nothing was done. Retry it in a moment.");
    const QJsonObject busy{{QStringLiteral("isError"), true},
                           {QStringLiteral("content"),
                            QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                   {QStringLiteral("text"), text}}}},
                           {QStringLiteral("retry_after_ms"), 200},
                           {QStringLiteral("__error__"), text},
                           {QStringLiteral("busy"), QStringLiteral("connections")}};
    return QJsonDocument(busy).toJson(QJsonDocument::Compact) + '\n';
}

bool isBridgeBusyLine(const QByteArray &line)
{
    // Cheap before it parses: a reply of a call may be megabytes.
    if (line.size() > 1024 || !line.contains("\"busy\""))
        return false;
    return QJsonDocument::fromJson(line).object().value(QStringLiteral("busy")) == QLatin1String("connections");
}

bool catalogSaysReadOnly(const QJsonArray &catalog, const QString &tool)
{
    for (const QJsonValue &v : catalog) {
        const QJsonObject entry = v.toObject();
        if (entry.value(QStringLiteral("name")).toString() == tool)
            return entry.value(QStringLiteral("annotations")).toObject().value(QStringLiteral("readOnlyHint")).toBool();
    }
    return false;
}

bool isNotification(const QJsonObject &message)
{
    const QJsonValue id = message.value(QStringLiteral("id"));
    return id.isUndefined() || id.isNull();
}

QString needGuiText(const QString &program, bool autoLaunchOff)
{
    // The switches and pages by the names the user's screen shows them (the main
    // program's translator is not at hand here).
    const bool english = uilanguage::configured(datapaths::appDataDir()) != QLatin1String("zh_CN");
    // Pasted into a terminal as it is written: a folder with a blank is one word.
    const QString command = pathdisplay::forShell(program);
    QString text = QStringLiteral(
                       "[need_gui] The Vorpix main program is not running — ask the user to open Vorpix (it stays in "
                       "the tray), then retry this call. Tell the user how: start Vorpix from the desktop's "
                       "application menu, or run `%1` in a terminal; to have it start with every login, turn on "
                       "\"%2\" on the \"%3\" page of Vorpix's settings. This tool (the MCP forwarder) never "
                       "starts Vorpix by itself.")
                       .arg(command, english ? QStringLiteral("Start with the session") : QStringLiteral("开机时自动启动"),
                            english ? QStringLiteral("General") : QStringLiteral("通用"));
    if (autoLaunchOff)
        text += QStringLiteral(" (The user can also turn on \"%2\" on the \"%3\" page of Vorpix's "
                               "control center: clients started with `%1 --mcp` then start Vorpix when it is not "
                               "running.)")
                    .arg(command,
                         english ? QStringLiteral("Start the main program when it is not running")
                                 : QStringLiteral("主程序没开时自动拉起"),
                         english ? QStringLiteral("MCP") : QStringLiteral("MCP 接入"));
    return text;
}

QString mainProgramCommand()
{
    const QString sibling = QCoreApplication::applicationDirPath() + QStringLiteral("/vorpix");
    const QFileInfo file(sibling);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QStringLiteral("vorpix");
}

QString invalidBridgeReplyText()
{
    return QStringLiteral("Invalid reply from the Vorpix main program: not a JSON object");
}

} // namespace vorpix::mcpproto
