<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AiChatSession</name>
    <message numerus="yes">
        <source>

&gt; 说明：模型这次的回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。

</source>
        <translation>
            <numerusform>

&gt; Note: the model&apos;s answer went past the %n character Vorpix takes of one answer; Vorpix did not take the rest.

</numerusform>
            <numerusform>

&gt; Note: the model&apos;s answer went past the %n characters Vorpix takes of one answer; Vorpix did not take the rest.

</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AiTurnRecord</name>
    <message numerus="yes">
        <source>

…（回答太长，这里只保存了开头一部分，原文共 %n 字）</source>
        <translation>
            <numerusform>

… (answer too long: only its beginning was kept, of %n character in all)</numerusform>
            <numerusform>

… (answer too long: only its beginning was kept, of %n characters in all)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AudioRenderer</name>
    <message>
        <source>找不到音频输出设备</source>
        <translation>No sound output device was found</translation>
    </message>
    <message>
        <source>音频格式无效（%1 Hz / %2 ch）</source>
        <translation>Invalid sound format (%1 Hz / %2 ch)</translation>
    </message>
    <message>
        <source>音频输出设备打开超时</source>
        <translation>Opening the sound output device timed out</translation>
    </message>
</context>
<context>
    <name>AudioSource</name>
    <message>
        <source>采集线程打开音频设备失败</source>
        <translation>The capture thread could not open the sound device</translation>
    </message>
    <message>
        <source>录制中音频设备失效，该时段没有声音</source>
        <translation>The sound device failed during the recording; that stretch has no sound</translation>
    </message>
    <message>
        <source>找不到音频输出设备，无法录制系统声音</source>
        <translation>No sound output device was found, so system sound cannot be recorded</translation>
    </message>
    <message>
        <source>找不到麦克风</source>
        <translation>No microphone was found</translation>
    </message>
    <message>
        <source>音频设备未打开</source>
        <translation>The sound device is not open</translation>
    </message>
</context>
<context>
    <name>AutomationNotice</name>
    <message>
        <source>外部 AI 客户端 %1（pid %2）</source>
        <translation>External AI client %1 (pid %2)</translation>
    </message>
    <message>
        <source>外部 AI 客户端</source>
        <translation>External AI client</translation>
    </message>
    <message>
        <source>AI 开始操作鼠标和键盘</source>
        <translation>The AI is taking control of mouse and keyboard</translation>
    </message>
    <message>
        <source>%1 正在控制鼠标和键盘。随时按 %2 收回授权；在控制中心「MCP 接入」页的「鼠键自动化」中可关闭 AI 控制。</source>
        <translation>%1 is controlling the mouse and keyboard. Press %2 at any time to revoke the grant; AI control can be switched off under &quot;Mouse and keyboard automation&quot; on the control center&apos;s &quot;MCP&quot; page.</translation>
    </message>
    <message>
        <source>AI 启动了一个程序</source>
        <translation>AI started a program</translation>
    </message>
    <message>
        <source>%1 启动了：%2
随时按 %3 收回授权。</source>
        <translation>%1 started: %2
Press %3 at any time to take the grant back.</translation>
    </message>
    <message>
        <source>你的操作流启动了一个程序</source>
        <translation>Your workflow started a program</translation>
    </message>
    <message>
        <source>%1 启动了：%2</source>
        <translation>%1 started: %2</translation>
    </message>
    <message>
        <source>Vorpix 的 AI 对话</source>
        <translation>Vorpix&apos;s AI chat</translation>
    </message>
    <message>
        <source>你的操作流</source>
        <translation>Your workflow</translation>
    </message>
    <message>
        <source>%1 正在控制鼠标和键盘。现在没有能急停的快捷键；在控制中心「MCP 接入」页的「鼠键自动化」中可收回授权、关闭 AI 控制。</source>
        <translation>%1 is controlling the mouse and keyboard. No key stops it right now; the grant can be taken back and AI control switched off under &quot;Mouse and keyboard automation&quot; on the MCP page of the control center.</translation>
    </message>
</context>
<context>
    <name>MixedAudioSource</name>
    <message>
        <source>混音器未初始化</source>
        <translation>The sound mixer is not set up</translation>
    </message>
</context>
<context>
    <name>Mp4Sink</name>
    <message>
        <source>开始写入</source>
        <translation>Starting to write</translation>
    </message>
    <message>
        <source>%1失败（错误码 0x%2）</source>
        <translation>%1 failed (error code 0x%2)</translation>
    </message>
    <message>
        <source>MP4 录制要求宽高均为正偶数，当前为 %1×%2</source>
        <translation>MP4 recording needs an even, positive width and height; the size is %1×%2</translation>
    </message>
    <message>
        <source>创建 MP4 输出「%1」</source>
        <translation>Creating the MP4 output &quot;%1&quot;</translation>
    </message>
    <message>
        <source>添加 H.264 视频流（系统的 FFmpeg 可能缺少 H.264 编码器 libx264）</source>
        <translation>Adding the H.264 video stream (the system&apos;s FFmpeg may lack the libx264 H.264 encoder)</translation>
    </message>
    <message>
        <source>配置 RGB32 输入格式</source>
        <translation>Setting the RGB32 input format</translation>
    </message>
    <message>
        <source>添加 AAC 音频流</source>
        <translation>Adding the AAC audio stream</translation>
    </message>
    <message>
        <source>配置 PCM 音频输入格式</source>
        <translation>Setting the PCM audio input format</translation>
    </message>
    <message>
        <source>「%1」所在的磁盘已满，录制没能开始</source>
        <translation>The disk of &quot;%1&quot; is full; the recording could not start</translation>
    </message>
    <message>
        <source>收尾 MP4</source>
        <translation>Finishing the MP4</translation>
    </message>
    <message>
        <source>AAC 只支持 44100/48000 Hz 与 1/2 声道，当前为 %1 Hz / %2 声道</source>
        <translation>AAC supports only 44100/48000 Hz with 1 or 2 channels; this sound is %1 Hz / %2 channels</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>内容是空的 —— 先复制一段 ai.profile 配置再来。</source>
        <translation>Nothing to import — copy an ai.profile config first.</translation>
    </message>
    <message>
        <source>这段内容不是合法的 JSON，没法当作配置读取。</source>
        <translation>This text is not valid JSON, so it can&apos;t be read as a config.</translation>
    </message>
    <message>
        <source>这段内容不是 ai.profile 配置 —— 读到的类型是「%1」。</source>
        <translation>This is not an ai.profile config — its kind is &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>这段 JSON 不是 ai.profile 配置（没有 kind 字段）。</source>
        <translation>This JSON is not an ai.profile config (no kind field).</translation>
    </message>
    <message>
        <source>这份配置的协议版本是 v%1，本应用只认到 v%2 —— 请升级 Vorpix。</source>
        <translation>This config uses protocol v%1, but this app only supports up to v%2 — please update Vorpix.</translation>
    </message>
    <message>
        <source>配置缺少 data 部分，没有可导入的内容。</source>
        <translation>The config has no data section, so there is nothing to import.</translation>
    </message>
    <message>
        <source>打包里没有可导入的配置。</source>
        <translation>No importable configs in this bundle.</translation>
    </message>
    <message>
        <source>无法识别这段配置。</source>
        <translation>Unable to recognize this config.</translation>
    </message>
    <message>
        <source>AI 截图</source>
        <translation>AI capture</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>标注图</source>
        <translation>Annotated image</translation>
    </message>
    <message>
        <source>已识别</source>
        <translation>Recognized</translation>
    </message>
    <message>
        <source>普通截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>已收藏</source>
        <translation>Favorited</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>Just now</translation>
    </message>
    <message>
        <source>还没有客户端接入 —— 点右上角「MCP 接入 →」一键写入</source>
        <translation>No client connected yet — click &quot;MCP access →&quot; at the top right to set it up in one step</translation>
    </message>
    <message>
        <source>未运行 —— AI 可在独立桌面操作，完全不碰你的键鼠</source>
        <translation>Not running — AI can work on a separate desktop without ever touching your keyboard and mouse</translation>
    </message>
    <message>
        <source>录一遍，以后一键重放</source>
        <translation>Record once, replay with one click</translation>
    </message>
    <message>
        <source>还没有录过 —— 在操作流页录第一条</source>
        <translation>Nothing recorded yet — record the first one on the workflow page</translation>
    </message>
    <message>
        <source>AI 正在独立桌面上操作，不碰你的键鼠</source>
        <translation>AI is working on the separate desktop without touching your keyboard and mouse</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟前</source>
        <translation>
            <numerusform>%n minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 小时前</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 天前</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张 · %1</source>
        <translation>
            <numerusform>%n item · %1</numerusform>
            <numerusform>%n items · %1</numerusform>
        </translation>
    </message>
    <message>
        <source>开发环境（默认）</source>
        <translation>Development instance (default)</translation>
    </message>
    <message>
        <source>本地生产环境（全局）</source>
        <translation>Local production instance (global)</translation>
    </message>
    <message>
        <source>开发实例 %1</source>
        <translation>Development instance %1</translation>
    </message>
    <message>
        <source>实例 %1</source>
        <translation>Instance %1</translation>
    </message>
    <message>
        <source>备份失败：%1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>无法写入：%1</source>
        <translation>Cannot write: %1</translation>
    </message>
    <message>
        <source>配置文件的顶层不是 JSON 对象，未改动原文件：%1</source>
        <translation>The top level of the file is not a JSON object — the file was left unchanged: %1</translation>
    </message>
    <message>
        <source>配置文件里的「%1」不是 JSON 对象，未改动原文件：%2</source>
        <translation>&quot;%1&quot; in the file is not a JSON object — the file was left unchanged: %2</translation>
    </message>
    <message>
        <source>未找到 MCP sidecar:%1
（它应与 vorpix 主程序在同一目录）。可能是安装包未携带或被杀软删除 —— 请重新安装 Vorpix 后再接入。</source>
        <translation>MCP sidecar not found: %1
(it should sit in the same folder as the main vorpix executable). It may be missing from the installer or removed by antivirus — reinstall Vorpix and try connecting again.</translation>
    </message>
    <message>
        <source>无法创建目录：%1</source>
        <translation>Cannot create directory: %1</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Cannot read: %1</translation>
    </message>
    <message>
        <source>原文件 JSON 解析失败：%1（已备份到 %2，未修改原文件）</source>
        <translation>Could not parse the file&apos;s JSON: %1 (backed up to %2; the file was not changed)</translation>
    </message>
    <message>
        <source>原文件 JSON 解析失败，未改动</source>
        <translation>Failed to parse the original JSON — nothing was changed</translation>
    </message>
    <message>
        <source>无法启动 MCP sidecar 子进程（vorpix-mcp）：%1</source>
        <translation>Cannot start the MCP sidecar process (vorpix-mcp): %1</translation>
    </message>
    <message>
        <source>MCP 子进程提前退出或响应异常 — 收到 initialize=%1 tools/list=%2</source>
        <translation>The MCP subprocess exited early or replied unexpectedly — received initialize=%1 tools/list=%2</translation>
    </message>
    <message>
        <source>MCP 握手超时（%1ms）— 收到 initialize=%2 tools/list=%3</source>
        <translation>MCP handshake timed out (%1 ms) — received initialize=%2 tools/list=%3</translation>
    </message>
    <message>
        <source>Codex 配置里 mcp_servers 的写法（第 %1 行）无法安全改写，原文件未改动。请把它改成每个服务一个 [mcp_servers.名称] 表后再试。</source>
        <translation>The way mcp_servers is written in the Codex config (line %1) cannot be rewritten safely; the file was left unchanged. Give each server its own [mcp_servers.name] table and try again.</translation>
    </message>
    <message>
        <source>本段写在 Claude Code 的全局记忆 `CLAUDE.md`,对所有项目生效。Vorpix 的工具以 `mcp__%1__` 前缀出现。</source>
        <translation>This section lives in Claude Code&apos;s global memory `CLAUDE.md` and applies to every project. Vorpix&apos;s tools appear with the `mcp__%1__` prefix.</translation>
    </message>
    <message>
        <source>本段写在 Codex 的全局指令 `AGENTS.md`。工具名形如 `%1_click`,若被收进工具搜索里,用「vorpix screenshot」「vorpix click」检索取用。</source>
        <translation>This section lives in Codex&apos;s global instructions `AGENTS.md`. Tool names look like `%1_click`; if they sit behind tool search, find them by searching for &quot;vorpix screenshot&quot; or &quot;vorpix click&quot;.</translation>
    </message>
    <message>
        <source>本段放到 Cursor 的**项目根** `AGENTS.md`,或 `.cursor/rules/` 下。Vorpix 的工具以 `mcp__%1__` 前缀出现。</source>
        <translation>Put this section in the **project root&apos;s** `AGENTS.md` for Cursor, or under `.cursor/rules/`. Vorpix&apos;s tools appear with the `mcp__%1__` prefix.</translation>
    </message>
    <message>
        <source>创建目录失败： %1</source>
        <translation>Failed to create directory: %1</translation>
    </message>
    <message>
        <source>备份失败： %1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>写入失败： %1</source>
        <translation>Write failed: %1</translation>
    </message>
    <message>
        <source>该路径已不在可写入的目标列表里</source>
        <translation>This path is no longer in the list of writable targets</translation>
    </message>
    <message>
        <source>○ 未创建</source>
        <translation>○ Not created</translation>
    </message>
    <message>
        <source>该文件还不存在 —— 写入会新建它，内容只有 Vorpix 的规则块。</source>
        <translation>This file does not exist yet — writing will create it, containing only Vorpix&apos;s rules block.</translation>
    </message>
    <message>
        <source>○ 未写入</source>
        <translation>○ Not written</translation>
    </message>
    <message>
        <source>文件已存在但还没有 Vorpix 规则 —— 写入会**追加到末尾**，你原有的内容一行不动。</source>
        <translation>The file exists but has no Vorpix rules yet — writing will **append to the end**, leaving every existing line untouched.</translation>
    </message>
    <message>
        <source>✓ 已是最新</source>
        <translation>✓ Up to date</translation>
    </message>
    <message>
        <source>规则已是最新版本 —— 再次写入只会用右栏内容替换标记块内部（改过右栏才需要写）。</source>
        <translation>The rules are already up to date — writing again just replaces the inside of the marker block with the right-hand pane (only needed if you edited it).</translation>
    </message>
    <message>
        <source>⚠ 可更新</source>
        <translation>⚠ Update available</translation>
    </message>
    <message>
        <source>规则是旧版本 —— 写入会**就地替换标记块内部**，块外你自己写的内容一行不动。</source>
        <translation>The rules are outdated — writing will **replace the inside of the marker block in place**, leaving everything you wrote outside it untouched.</translation>
    </message>
    <message numerus="yes">
        <source>打包里没有可导入的配置：%n 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。</source>
        <translation>
            <numerusform>No importable configs in this bundle: %n OAuth profile skipped (its credentials are bound to the device that issued them and won&apos;t work on another machine).</numerusform>
            <numerusform>No importable configs in this bundle: %n OAuth profiles skipped (their credentials are bound to the device that issued them and won&apos;t work on another machine).</numerusform>
        </translation>
    </message>
    <message>
        <source>OpenAI 兼容</source>
        <translation>OpenAI-compatible</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>端点上报</source>
        <translation>From endpoint</translation>
    </message>
    <message>
        <source>预置 · 可能过时</source>
        <translation>Preset · may be outdated</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>本地</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>✓ 实测 %1</source>
        <translation>✓ Verified %1</translation>
    </message>
    <message>
        <source>未核实</source>
        <translation>Not verified</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>限额 · 服务端报超长时才裁剪历史</source>
        <translation>Limits · history is trimmed only when the server reports it is too long</translation>
    </message>
    <message>
        <source>窗口 %1</source>
        <translation>Window %1</translation>
    </message>
    <message>
        <source>输出 %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>剩 &gt;1 小时</source>
        <translation>&gt;1h left</translation>
    </message>
    <message>
        <source>剩 %1 分</source>
        <translation>%1m left</translation>
    </message>
    <message>
        <source>Codex 配置里第 %1 行开始的值没有结束（缺少收尾的引号或括号），无法安全改写，原文件未改动。请先把它改正后再试。</source>
        <translation>The value that begins on line %1 of the Codex configuration is never closed (a closing quote or bracket is missing), so it cannot be rewritten safely; the file was left unchanged. Correct it and try again.</translation>
    </message>
    <message>
        <source>正在录屏</source>
        <translation>Recording the screen</translation>
    </message>
    <message>
        <source>正在截图</source>
        <translation>Taking a screenshot</translation>
    </message>
    <message>
        <source>Vorpix · 检查更新</source>
        <translation>Vorpix · Check Updates</translation>
    </message>
    <message>
        <source>已是最新版本 v%1</source>
        <translation>Already on the latest version v%1</translation>
    </message>
    <message>
        <source>Vorpix · 检查更新失败</source>
        <translation>Vorpix · Update Check Failed</translation>
    </message>
    <message>
        <source>Vorpix · 正在安装新版本</source>
        <translation>Vorpix · Installing Update</translation>
    </message>
    <message>
        <source>应用将自动关闭并在装好后重新打开，请稍候…</source>
        <translation>The app will close and reopen once the install finishes — please wait…</translation>
    </message>
    <message>
        <source>Vorpix · 新版本已就绪</source>
        <translation>Vorpix · Update Ready</translation>
    </message>
    <message>
        <source>已下载完成，托盘菜单点「重启更新」即可升级</source>
        <translation>Download complete — choose &quot;Restart to update&quot; in the tray menu to upgrade</translation>
    </message>
    <message>
        <source>Vorpix · 更新下载失败</source>
        <translation>Vorpix · Update Download Failed</translation>
    </message>
    <message numerus="yes">
        <source>剩 %n 秒</source>
        <translation>
            <numerusform>%ns left</numerusform>
            <numerusform>%ns left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>剩 %1 分 %n 秒</source>
        <translation>
            <numerusform>%1m %ns left</numerusform>
            <numerusform>%1m %ns left</numerusform>
        </translation>
    </message>
    <message>
        <source># Vorpix 截图与桌面操作 · AI 使用规则(由 Vorpix 自动写入,勿手改本区块内部)

你已接入 **Vorpix**(本机截图 / 标注 / 桌面自动化工具)的 MCP 服务。%1

## 何时主动用 + 边界

用户说「看看我的屏幕」「看下这个窗口」「帮我截个图」「我之前截过的那张……」时,直接调用工具,不要反问要不要截图。

**边界:管屏幕与原生桌面软件,不管网页。** 打开或阅读网页先交给会话里的浏览器自动化 MCP 服务器(如果有);只有会话里没有这样的服务器,或用户明确要用 Chrome / 系统浏览器时,才用 `launch_app` 打开网址。

Electron 等内嵌浏览器内核的应用里的页面,驱动和验证优先交给浏览器自动化 MCP 服务器(如果会话里有),它在后台操作,不动鼠标、不抢前台。Vorpix 负责原生控件的桌面程序(Qt / GTK 等)、截图、看屏幕、标注和 OCR,以及系统级操作(原生文件对话框、托盘、从文件管理器拖文件、真实输入法、拖动窗口)。只有三种情况才由 Vorpix 自己驱动这类应用(会接管前台和鼠标):会话里没有这样的服务器(它的工具失败或不存在);目标是用户已经打开的窗口(这类服务器通常只能附着它自己启动的实例);用户明确要用真实的鼠标键盘。

## 铁律一:能用元素就绝不猜坐标

操作控件的首选永远是 `list_ui_elements` → `click_element_by_id`(AT-SPI 无障碍元素,不移动鼠标,结果确定)。返回的 `clickX` / `clickY` 已是逻辑像素,和 `click` 的单位相同,不要再换算。只有没有无障碍元素时(画布、自绘或老程序)才退回 `click_ocr_text` 或坐标 `click`。Electron 等应用见上面的边界,先找浏览器自动化服务器。

## 铁律二:动完必须回读确认

点击、输入、滚动之后,先 `wait_for_ui_idle`,再截图或 `get_element_state` 回读,凭看到的结果判断成败,绝不凭工具报告「已执行」就算成功。后台模式(`background_*`)投递的是合成消息:送达是确定的,效果不确定,每一步都用 `background_screenshot` 确认。</source>
        <translation># Vorpix Screen &amp; Desktop Control · AI Usage Rules (written automatically by Vorpix — do not hand-edit inside this block)

You are connected to the MCP service of **Vorpix** (a local screenshot, annotation and desktop-automation tool). %1

## When to reach for it, and where the line is

When the user says &quot;look at my screen&quot;, &quot;look at this window&quot;, &quot;take a screenshot&quot; or &quot;that screenshot I took earlier…&quot;, call the tools right away instead of asking whether to take a screenshot.

**Boundary: the screen and native desktop programs, not web pages.** Opening or reading a web page goes to the session&apos;s browser-automation MCP server first, if it has one; use `launch_app` to open an address only when the session has no such server or the user explicitly wants Chrome or the system browser.

For pages inside Electron and other applications with an embedded browser engine, driving and verifying go to a browser-automation MCP server first, if the session has one: it works in the background, without moving the mouse or taking the foreground. Vorpix covers desktop programs with native controls (Qt / GTK and the like), screenshots, looking at the screen, annotation and OCR, and system-level work (native file dialogs, the tray, dragging files from the file manager, real input methods, dragging windows). Vorpix drives such applications itself (taking over the foreground and the mouse) only in three cases: the session has no such server (its tools fail or are absent); the target is a window the user already has open (such servers usually attach only to instances they started themselves); or the user explicitly wants a real mouse and keyboard.

## Rule one: if an element is available, never guess coordinates

The first choice for operating a control is always `list_ui_elements` → `click_element_by_id` (AT-SPI accessibility elements: no mouse movement, a definite outcome). The returned `clickX` / `clickY` are already logical pixels, the same units `click` takes, so do not convert them. Fall back to `click_ocr_text` or a coordinate `click` only when there are no accessibility elements (canvases, custom-drawn or old programs). For Electron and similar applications see the boundary above and go to a browser-automation server first.

## Rule two: after acting, always read back

After a click, typing or scrolling, first `wait_for_ui_idle`, then read back with a screenshot or `get_element_state`, and judge success from what you observe, never from a tool&apos;s report that it executed. Background mode (`background_*`) posts synthetic messages: their delivery is certain, their effect is not, so confirm every step with `background_screenshot`.</translation>
    </message>
    <message>
        <source>已写入 %1 · 还没有客户端调用过（重启客户端后生效）</source>
        <translation>Written to %1 · no client has called yet (restart the client to take effect)</translation>
    </message>
    <message>
        <source>Vorpix · 更新没有装上</source>
        <translation>Vorpix · Update Not Installed</translation>
    </message>
    <message>
        <source>MCP 子进程没有列出任何工具 —— 它找不到正在运行的 Vorpix</source>
        <translation>The MCP subprocess listed no tools: it cannot find the running Vorpix</translation>
    </message>
    <message>
        <source>隔离桌面运行中，不碰你的键鼠</source>
        <translation>The isolated desktop is running without touching your keyboard and mouse</translation>
    </message>
    <message>
        <source>文件超过 %1 MB，不像是规则文件：Vorpix 不读也不改它。</source>
        <translation>The file is larger than %1 MB, so it is not a rules file: Vorpix neither reads nor changes it.</translation>
    </message>
    <message>
        <source>读取失败：这不是一个可读的普通文件，Vorpix 不改它。</source>
        <translation>Could not read: this is no readable plain file, and Vorpix does not change it.</translation>
    </message>
    <message>
        <source>⚠ 未读取</source>
        <translation>⚠ Not read</translation>
    </message>
    <message>
        <source>这个文件超过 %1 MB 或不是普通文件，不像是规则文件 —— Vorpix 不读也不改它。</source>
        <translation>This file is larger than %1 MB or is no plain file, so it is not a rules file: Vorpix neither reads nor changes it.</translation>
    </message>
    <message>
        <source>外部 AI 客户端正在调用 Vorpix 的工具（最近一次：%1）· 已写入 %2</source>
        <translation>External AI clients are calling Vorpix&apos;s tools (last call: %1) · written to %2</translation>
    </message>
    <message>
        <source>已写入 %1 · 最近一次调用：%2</source>
        <translation>Written to %1 · last call: %2</translation>
    </message>
    <message>
        <source>没有哪个客户端的配置还指向 Vorpix（最近一次调用：%1）—— 点右上角「MCP 接入 →」一键写入</source>
        <translation>No client&apos;s configuration points to Vorpix any more (last call: %1) — click &quot;MCP access →&quot; at the top right to set it up in one step</translation>
    </message>
</context>
<context>
    <name>RecordingService</name>
    <message>
        <source>这次完全没有采到声音。检查录音设备是否被静音，或在设置里换一个录音来源。</source>
        <translation>No audio was captured at all. Check whether the recording device is muted, or pick a different audio source in Settings.</translation>
    </message>
    <message>
        <source>gifski 没能运行起来：%1
录制帧已保留在：%2</source>
        <translation>gifski could not be started: %1
The recorded frames are kept in: %2</translation>
    </message>
    <message>
        <source>gifski 失败（exit %1）： %2
录制帧已保留在：%3</source>
        <translation>gifski failed (exit %1): %2
The recorded frames are kept in: %3</translation>
    </message>
    <message>
        <source>这次录到的声音很轻（峰值仅 %1 dB） —— 放出来可能几乎听不见。
去系统的声音设置（音量控制的「输入设备」）把麦克风输入音量调大，或确认要录的系统声音确实在本机播放（远程桌面会把声音带走）。</source>
        <translation>The audio came out very quiet (peak only %1 dB) — it may be nearly inaudible on playback.
Raise the microphone input level in the system&apos;s sound settings (the volume control&apos;s input devices), or make sure the system audio you want is actually playing on this machine (remote desktop carries the sound away).</translation>
    </message>
    <message numerus="yes">
        <source>录制区域太小（%1×%2），MP4 编码要求宽度至少 %n 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。</source>
        <translation>
            <numerusform>The selected area is too small (%1×%2). MP4 encoding needs a width of at least %n pixel. Select a larger area, or switch the recording format to GIF in Settings.</numerusform>
            <numerusform>The selected area is too small (%1×%2). MP4 encoding needs a width of at least %n pixels. Select a larger area, or switch the recording format to GIF in Settings.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这段录制有 %n 帧，一次合成放不下（命令行上限 %1 字符，本次需要 %2）。
可以：① 在裁剪框里裁短一些；② 改用 MP4 录制（不受此限制）；③ 降低帧率。
帧已保留在：%3</source>
        <translation>
            <numerusform>This recording has %n frame, too many to put together in one go (the command line is limited to %1 characters; this needs %2).
You can: ① trim it shorter in the trim dialog; ② record to MP4 instead (no such limit); ③ lower the frame rate.
The frames are kept in: %3</numerusform>
            <numerusform>This recording has %n frames, too many to put together in one go (the command line is limited to %1 characters; this needs %2).
You can: ① trim it shorter in the trim dialog; ② record to MP4 instead (no such limit); ③ lower the frame rate.
The frames are kept in: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>「%1」所在的磁盘已满，GIF 没能写完。
录制帧已保留在：%2</source>
        <translation>The disk of &quot;%1&quot; is full; the GIF could not be finished.
The recorded frames are kept in: %2</translation>
    </message>
    <message>
        <source>录制未正确初始化</source>
        <translation>The recording was not set up properly</translation>
    </message>
    <message>
        <source>未录到任何帧</source>
        <translation>No frames were recorded</translation>
    </message>
    <message>
        <source>无可导出的录制帧</source>
        <translation>There are no recorded frames to export</translation>
    </message>
    <message>
        <source>录制帧丢失</source>
        <translation>Recorded frames are missing</translation>
    </message>
    <message>
        <source>无法写入 GIF 文件：%1</source>
        <translation>Can&apos;t write the GIF file: %1</translation>
    </message>
    <message>
        <source>写入 GIF 文件失败：%1（%2）</source>
        <translation>Writing the GIF file %1 failed (%2)</translation>
    </message>
    <message>
        <source>PNG 输出目录不存在：%1</source>
        <translation>The folder for the PNG frames does not exist: %1</translation>
    </message>
    <message numerus="yes">
        <source>有 %n 帧未能写入 PNG 输出目录：%1</source>
        <translation>
            <numerusform>%n frame could not be written to the PNG folder: %1</numerusform>
            <numerusform>%n frames could not be written to the PNG folder: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>内部错误：未能创建视频输出</source>
        <translation>Internal error: the video output could not be created</translation>
    </message>
    <message>
        <source>录屏只录画面、不带声音：声音设备打不开。接上设备或在设置里换一个录音来源之前，之后的录像也都没有声音。</source>
        <translation>Recording the picture only, without sound: no sound device could be opened. Until a device is connected or another audio source is picked in Settings, later recordings have no sound either.</translation>
    </message>
    <message>
        <source>裁剪失败：%1。已保留未裁剪的原始录制</source>
        <translation>Trimming failed: %1. The untrimmed recording is kept.</translation>
    </message>
    <message>
        <source>录像文件在录制时被移走或删掉了，这段录像没能保存：%1</source>
        <translation>The recording&apos;s file was moved or deleted while it was being recorded, so this recording could not be saved: %1</translation>
    </message>
    <message>
        <source>程序退出时没能合成 GIF：%1
录制帧已保留在：%2</source>
        <translation>The GIF could not be made as the program ended: %1
The recorded frames are kept in: %2</translation>
    </message>
</context>
<context>
    <name>ScrollCaptureService</name>
    <message>
        <source>区域宽度不一致（可能 DPI 变化）</source>
        <translation>Region widths differ (display scaling may have changed)</translation>
    </message>
</context>
<context>
    <name>VideoTrim</name>
    <message>
        <source>没有要保留的片段</source>
        <translation>Nothing is left to keep</translation>
    </message>
    <message>
        <source>打开源文件「%1」</source>
        <translation>Opening the source file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>源文件里没有可读的视频流</source>
        <translation>The source file has no video stream that can be read</translation>
    </message>
    <message>
        <source>配置视频解码输出（NV12）</source>
        <translation>Setting the video decoder output (NV12)</translation>
    </message>
    <message>
        <source>创建输出文件「%1」</source>
        <translation>Creating the output file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>配置输出视频流</source>
        <translation>Setting up the output video stream</translation>
    </message>
    <message>
        <source>配置视频输入格式</source>
        <translation>Setting the video input format</translation>
    </message>
    <message>
        <source>配置输出音频流</source>
        <translation>Setting up the output audio stream</translation>
    </message>
    <message>
        <source>读取源样本失败</source>
        <translation>Reading a sample of the source failed</translation>
    </message>
    <message>
        <source>写入输出样本失败</source>
        <translation>Writing a sample of the output failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>收尾输出文件失败</source>
        <translation>Finishing the output file failed</translation>
    </message>
</context>
<context>
    <name>vorpix</name>
    <message>
        <source>所有支持的图片</source>
        <translation>All supported images</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>没有可截的窗口</source>
        <translation>No capturable window</translation>
    </message>
    <message>
        <source>没有标题或进程名包含「%1」的窗口</source>
        <translation>No window has a title or process name containing &quot;%1&quot;</translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 个窗口未显示 —— 在上面输入关键词筛选</source>
        <translation>
            <numerusform>%n more window not shown — type a keyword above to filter</numerusform>
            <numerusform>%n more windows not shown — type a keyword above to filter</numerusform>
        </translation>
    </message>
    <message>
        <source>密钥不对（SecretAccessKey 或 AccessKeyId 有误）</source>
        <translation>Wrong credentials (bad SecretAccessKey or AccessKeyId)</translation>
    </message>
    <message>
        <source>AccessKeyId 不存在</source>
        <translation>AccessKeyId does not exist</translation>
    </message>
    <message>
        <source>桶不存在，检查 bucket 名和 region 是否匹配</source>
        <translation>Bucket not found — check that the bucket name and region match</translation>
    </message>
    <message>
        <source>这对密钥没有写入权限（需要 s3:PutObject）</source>
        <translation>These credentials cannot write (s3:PutObject is required)</translation>
    </message>
    <message>
        <source>本机时钟与服务器相差太多，校准系统时间后重试</source>
        <translation>This machine&apos;s clock is too far from the server&apos;s — fix the system time and try again</translation>
    </message>
    <message>
        <source>服务器拒绝：%1</source>
        <translation>Server refused: %1</translation>
    </message>
    <message>
        <source>被拒绝（403）—— 多半是密钥或权限问题</source>
        <translation>Refused (403) — most likely a credential or permission problem</translation>
    </message>
    <message>
        <source>找不到（404）—— 检查 endpoint 和 bucket</source>
        <translation>Not found (404) — check the endpoint and bucket</translation>
    </message>
    <message>
        <source>服务器出错（%1），稍后再试</source>
        <translation>Server error (%1), try again later</translation>
    </message>
    <message>
        <source>连不上服务器：%1</source>
        <translation>Cannot reach the server: %1</translation>
    </message>
    <message>
        <source>上传失败，HTTP %1</source>
        <translation>Upload failed, HTTP %1</translation>
    </message>
</context>
<context>
    <name>vorpix::AboutSources</name>
    <message>
        <source>随系统安装，版本以系统为准</source>
        <translation>Installed with the system; its version is the system&apos;s</translation>
    </message>
    <message>
        <source>界面、网络、数据库与图像</source>
        <translation>Interface, network, database and images</translation>
    </message>
    <message>
        <source>录屏的 MP4 编码与视频读取</source>
        <translation>MP4 encoding and video reading for recordings</translation>
    </message>
    <message>
        <source>高质量 GIF 编码（独立进程）</source>
        <translation>High-quality GIF encoding (separate process)</translation>
    </message>
    <message>
        <source>钉图里的二维码识别</source>
        <translation>QR code detection in pinned images</translation>
    </message>
    <message>
        <source>密钥的本机加密与签名校验</source>
        <translation>Local encryption of keys and signature checks</translation>
    </message>
    <message>
        <source>图标随程序打包</source>
        <translation>Icons bundled with the program</translation>
    </message>
    <message>
        <source>界面图标</source>
        <translation>Interface icons</translation>
    </message>
    <message>
        <source>开源软件声明</source>
        <translation>Open Source Software Notice</translation>
    </message>
    <message>
        <source>本地文字识别引擎 vorpix-ocr 的识别库（独立进程）</source>
        <translation>Recognition library of the local text recognition engine vorpix-ocr (separate process)</translation>
    </message>
</context>
<context>
    <name>vorpix::ActionDescription</name>
    <message>
        <source>像素点击</source>
        <translation>Pixel click</translation>
    </message>
    <message>
        <source>点击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>滚动到可见</source>
        <translation>Scroll into view</translation>
    </message>
    <message>
        <source>点击文字</source>
        <translation>Click text</translation>
    </message>
    <message>
        <source>点击文字(OCR)</source>
        <translation>Click text found by OCR</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double-click</translation>
    </message>
    <message>
        <source>右键点击</source>
        <translation>Right-click</translation>
    </message>
    <message>
        <source>移动鼠标</source>
        <translation>Move the mouse</translation>
    </message>
    <message>
        <source>拖拽</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>Scroll</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Key press</translation>
    </message>
    <message>
        <source>激活窗口</source>
        <translation>Activate window</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Launch</translation>
    </message>
    <message>
        <source>关闭弹窗</source>
        <translation>Close the dialog</translation>
    </message>
    <message>
        <source>处理文件框</source>
        <translation>Handle the file dialog</translation>
    </message>
    <message>
        <source>选中文字</source>
        <translation>Select text</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>写剪贴板</source>
        <translation>Write the clipboard</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>置顶</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>取消置顶</source>
        <translation>Stop keeping on top</translation>
    </message>
    <message>
        <source>移动和调整大小</source>
        <translation>Move and resize</translation>
    </message>
</context>
<context>
    <name>vorpix::AiActionOverlay</name>
    <message>
        <source>你正在操作 · AI 已暂停 %1s</source>
        <translation>You are working · AI paused, %1 seconds</translation>
    </message>
    <message>
        <source>你正在操作 · AI 已暂停</source>
        <translation>You are working · AI paused</translation>
    </message>
    <message>
        <source>你正在操作 · 回放已暂停 %1s</source>
        <translation>You are working · replay paused, %1 seconds</translation>
    </message>
    <message>
        <source>你正在操作 · 回放已暂停</source>
        <translation>You are working · replay paused</translation>
    </message>
</context>
<context>
    <name>vorpix::AiAnnotateService</name>
    <message>
        <source>空图像</source>
        <translation>Empty image</translation>
    </message>
    <message>
        <source>未配置 AI API Key — 请打开设置 · AI 填入</source>
        <translation>No AI API key is set up — open Settings · AI and enter one</translation>
    </message>
    <message>
        <source>已有标注任务进行中</source>
        <translation>An annotation is already running</translation>
    </message>
    <message>
        <source>AI 标注已中止</source>
        <translation>AI annotation stopped</translation>
    </message>
    <message>
        <source>AI 返回内容无法解析为标注 JSON,请重试</source>
        <translation>The AI reply could not be parsed as annotation JSON</translation>
    </message>
</context>
<context>
    <name>vorpix::AiApiService</name>
    <message>
        <source>AI 请求失败 · %1</source>
        <translation>AI request failed · %1</translation>
    </message>
    <message>
        <source>提示：聊天模型可能未设置，或填了该服务商不支持的模型名。请打开「设置 · AI」在「聊天模型」里选一个当前服务商支持的模型。</source>
        <translation>Hint: the chat model may not be set, or it names a model this service does not offer. Open Settings · AI and choose a model this service supports under &quot;Chat model&quot;.</translation>
    </message>
    <message>
        <source>AI 请求失败 · %1 (HTTP %2)%3%4</source>
        <translation>AI request failed · %1 (HTTP %2)%3%4</translation>
    </message>
    <message>
        <source>（默认）</source>
        <translation>(default)</translation>
    </message>
    <message>
        <source>AI 接口地址不对 —— 返回的是网页 HTML，不是 API 的回答。
当前地址：%1

请打开「设置 · AI」改成正确的 API 地址：
• Anthropic Claude: </source>
        <translation>The AI address is wrong — it answered with a web page (HTML), not with an API answer.
Current address: %1

Open Settings · AI and enter the right API address:
• Anthropic Claude: </translation>
    </message>
    <message>
        <source>
• 第三方中转请确认路径（通常含 /v1/messages 或 /v1/chat/completions）
（留空则用服务商的默认地址）</source>
        <translation>
• For a relay service, check the path (it usually holds /v1/messages or /v1/chat/completions)
(left empty, the service&apos;s default address is used)</translation>
    </message>
    <message>
        <source>AI 的回答里没有文字（HTTP %1，模型 %2）</source>
        <translation>The AI&apos;s answer held no text (HTTP %1, model %2)</translation>
    </message>
    <message>
        <source> · 没读完的剩余内容：%1</source>
        <translation> · what was left unread: %1</translation>
    </message>
    <message>
        <source>
请检查：① 模型是否支持看图（如 claude-sonnet-4 / claude-opus-4 / gpt-4o）② API Key 是否有效、有余额 ③ 设置 · AI 里的服务商是否与地址和密钥相符</source>
        <translation>
Check: ① that the model can read images (such as claude-sonnet-4 / claude-opus-4 / gpt-4o) ② that the API key is valid and has credit left ③ that the service in Settings · AI matches the address and the key</translation>
    </message>
    <message>
        <source>未配置 API Key — 请打开设置 · AI 填入</source>
        <translation>Meaning: no API key configured, open Settings · AI and enter one</translation>
    </message>
    <message>
        <source>AI 请求失败 · %1%2%3</source>
        <translation>AI request failed · %1%2%3</translation>
    </message>
    <message>
        <source>服务发来的一条消息超过了 %1 MB 还没有结束，已停止接收</source>
        <translation>The service sent one message of more than %1 MB that did not end, so Vorpix stopped reading</translation>
    </message>
    <message numerus="yes">
        <source>这次回答要调用的工具超过了 %n 个，已停止接收</source>
        <translation>
            <numerusform>This answer asked for more than %n tool call, so Vorpix stopped reading</numerusform>
            <numerusform>This answer asked for more than %n tool calls, so Vorpix stopped reading</numerusform>
        </translation>
    </message>
    <message>
        <source>这次回答里的工具调用超过了 %1 MB，已停止接收</source>
        <translation>The tool calls of this answer passed %1 MB, so Vorpix stopped reading</translation>
    </message>
    <message>
        <source>这次回答过了 %1还没有结束，已停止接收</source>
        <translation>This answer had not ended after %1, so Vorpix stopped reading</translation>
    </message>
    <message numerus="yes">
        <source>这次回答的文字（含模型的思考过程）超过了 %n 字，已停止接收</source>
        <translation>
            <numerusform>The text of this answer (the model&apos;s reasoning included) passed %n character, so Vorpix stopped reading</numerusform>
            <numerusform>The text of this answer (the model&apos;s reasoning included) passed %n characters, so Vorpix stopped reading</numerusform>
        </translation>
    </message>
    <message>
        <source>这次回答超过了 %1 MB 还没有结束，已停止接收</source>
        <translation>This answer passed %1 MB without ending, so Vorpix stopped reading</translation>
    </message>
    <message numerus="yes">
        <source>这次回答的消息超过了 %n 条还没有结束，已停止接收</source>
        <translation>
            <numerusform>This answer passed %n message without ending, so Vorpix stopped reading</numerusform>
            <numerusform>This answer passed %n messages without ending, so Vorpix stopped reading</numerusform>
        </translation>
    </message>
    <message>
        <source>服务没有接受这次请求</source>
        <translation>The service did not accept the request</translation>
    </message>
    <message>
        <source>服务 %1没有写出新的回答文字，已停止等待</source>
        <translation>The service wrote no new answer text for %1, so Vorpix stopped waiting</translation>
    </message>
</context>
<context>
    <name>vorpix::AiChatBubble</name>
    <message>
        <source>问 AI 关于这张图</source>
        <translation>Ask AI about this image</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>回答</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>点击下方按钮开始 · Esc 关闭</source>
        <translation>Click a button below to start · Esc to close</translation>
    </message>
    <message>
        <source>解释</source>
        <translation>Explain</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>总结</source>
        <translation>Summarize</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>OCR</translation>
    </message>
    <message>
        <source>停止生成</source>
        <translation>Stop generating</translation>
    </message>
    <message>
        <source>详细解释这张图里的内容。如果是代码,逐行说明;如果是报错,定位原因;如果是 UI,描述结构和交互。</source>
        <translation>Explain this image in detail. If it is code, walk through it line by line; if it is an error, pinpoint the cause; if it is a UI, describe its structure and interactions.</translation>
    </message>
    <message>
        <source>把图中所有文字翻译成中文(若图中是中文则翻译成英文)。仅输出译文,保持原始换行,不要解释。</source>
        <translation>Translate all text in the image into Chinese (or into English if the text is already Chinese). Output the translation only, keep the original line breaks, and add no commentary.</translation>
    </message>
    <message>
        <source>用 3-5 句话总结这张图的核心信息。要点先行,不要废话。</source>
        <translation>Summarize the key information in this image in 3-5 sentences. Lead with the main point and skip the filler.</translation>
    </message>
    <message>
        <source>提取图中所有可见文字,按原始排版返回。仅返回文字本身,不要任何说明。</source>
        <translation>Extract all visible text from the image, preserving the original layout. Return the text only, with no commentary.</translation>
    </message>
    <message>
        <source>请描述这张图。</source>
        <translation>Describe this image.</translation>
    </message>
    <message>
        <source>Vorpix · 需要 AI Key</source>
        <translation>Vorpix · API Key Required</translation>
    </message>
    <message>
        <source>请先在设置中填入 API Key</source>
        <translation>Please enter an API key in Settings first</translation>
    </message>
    <message>
        <source>[错误] %1</source>
        <translation>[Error] %1</translation>
    </message>
    <message numerus="yes">
        <source>说明：回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。</source>
        <translation>
            <numerusform>Note: the answer went past the %n character Vorpix takes of one answer; Vorpix did not take the rest.</numerusform>
            <numerusform>Note: the answer went past the %n characters Vorpix takes of one answer; Vorpix did not take the rest.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiChatDialog</name>
    <message>
        <source>（自定义服务）</source>
        <translation>(custom service)</translation>
    </message>
    <message>
        <source>询问 AI 关于此截图</source>
        <translation>Ask AI About This Screenshot</translation>
    </message>
    <message>
        <source>●  流式接收中</source>
        <translation>●  Streaming…</translation>
    </message>
    <message>
        <source>复制全部对话</source>
        <translation>Copy the whole conversation</translation>
    </message>
    <message>
        <source>打开 AI 设置</source>
        <translation>Open AI settings</translation>
    </message>
    <message>
        <source>MCP · 外部 AI 客户端接入</source>
        <translation>MCP · connect an external AI client</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>新对话</source>
        <translation>New chat</translation>
    </message>
    <message>
        <source>对话列表</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <source>已附加截图，将随下一条消息发送</source>
        <translation>Capture attached — it will be sent with your next message</translation>
    </message>
    <message>
        <source>移除附图</source>
        <translation>Remove attachment</translation>
    </message>
    <message>
        <source>输入消息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>问点什么…（Shift+Enter 换行，Enter 发送）</source>
        <translation>Ask anything… (Shift+Enter for newline, Enter to send)</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>发送 (Enter)</source>
        <translation>Send (Enter)</translation>
    </message>
    <message>
        <source>停止接收</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>已授权 · 剩 %1</source>
        <translation>Armed · %1 left</translation>
    </message>
    <message>
        <source>本次请求将发送到 %1</source>
        <translation>This request will be sent to %1</translation>
    </message>
    <message>
        <source>%1 token · 预计 ¥%2</source>
        <translation>%1 tokens · ¥%2 est.</translation>
    </message>
    <message>
        <source>已排队，本轮回复结束后自动发送</source>
        <translation>Queued. It will be sent when this reply finishes</translation>
    </message>
    <message>
        <source>Vorpix · 对话未保存</source>
        <translation>Vorpix · Conversation Not Saved</translation>
    </message>
    <message>
        <source>历史记录库不可用，这段对话不会被保存</source>
        <translation>The history database is unavailable; this conversation will not be saved</translation>
    </message>
    <message>
        <source>无图</source>
        <translation>No image</translation>
    </message>
    <message>
        <source>点击查看大图</source>
        <translation>Click to view full size</translation>
    </message>
    <message>
        <source>（无标题）</source>
        <translation>(Untitled)</translation>
    </message>
    <message>
        <source>重命名…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>重命名对话</source>
        <translation>Rename conversation</translation>
    </message>
    <message>
        <source>新标题：</source>
        <translation>New title:</translation>
    </message>
    <message>
        <source>删除对话</source>
        <translation>Delete conversation</translation>
    </message>
    <message>
        <source>删除这段对话和它的全部消息？删除后不能恢复。</source>
        <translation>Delete this conversation and all its messages? This cannot be undone.</translation>
    </message>
    <message>
        <source>你</source>
        <translation>You</translation>
    </message>
    <message>
        <source>当前没有可复制的对话</source>
        <translation>There is no conversation to copy</translation>
    </message>
    <message>
        <source>已授权操作电脑，请继续。</source>
        <translation>Computer control is allowed now, please continue.</translation>
    </message>
    <message>
        <source>还没有截图历史</source>
        <translation>No captures yet</translation>
    </message>
    <message>
        <source>先截几张图，这里就能直接挑了。</source>
        <translation>Take a few screenshots and you can pick them right here.</translation>
    </message>
    <message>
        <source>选一张加进对话</source>
        <translation>Pick one to add to the conversation</translation>
    </message>
    <message>
        <source>点一张即可加入；按 Esc 取消</source>
        <translation>Click one to add it; press Esc to cancel</translation>
    </message>
    <message>
        <source>这张图打不开</source>
        <translation>This image cannot be opened</translation>
    </message>
    <message>
        <source>追加截图</source>
        <translation>Attach a capture</translation>
    </message>
    <message>
        <source>截一张图作为附件加进当前对话；右键从截图历史里选</source>
        <translation>Take a capture and attach it to this conversation; right-click to pick one from history</translation>
    </message>
    <message>
        <source>从截图历史里选一张…</source>
        <translation>Pick one from capture history…</translation>
    </message>
    <message>
        <source>搜本对话</source>
        <translation>Search this conversation</translation>
    </message>
    <message>
        <source>折叠全部过程</source>
        <translation>Collapse all steps</translation>
    </message>
    <message>
        <source>把对话里每张回复卡片的执行过程都收起来</source>
        <translation>Collapse the steps in every reply of this conversation</translation>
    </message>
    <message>
        <source>（未附截图）</source>
        <translation>(no screenshot attached)</translation>
    </message>
    <message>
        <source>先截一张图，再问 AI</source>
        <translation>Take a capture first, then ask the AI</translation>
    </message>
    <message>
        <source>先用 %1 截图，再问 AI</source>
        <translation>Press %1 to capture first</translation>
    </message>
    <message>
        <source>当前截图.png</source>
        <translation>current.png</translation>
    </message>
    <message>
        <source>%1 × %2 · 点击大图</source>
        <translation>%1 × %2 · click to enlarge</translation>
    </message>
    <message>
        <source>我能帮你操作这台电脑</source>
        <translation>I can operate this computer for you</translation>
    </message>
    <message>
        <source>截图标注、识别文字、打开程序、操作软件窗口 —— 说一句就行</source>
        <translation>Capture and annotate, read text, launch programs, drive app windows — just ask</translation>
    </message>
    <message>
        <source>截图标注</source>
        <translation>Capture and annotate</translation>
    </message>
    <message>
        <source>截图并圈重点</source>
        <translation>Capture and highlight</translation>
    </message>
    <message>
        <source>帮我截一张图，并圈出其中的重点</source>
        <translation>Take a screenshot and circle the important parts</translation>
    </message>
    <message>
        <source>打开程序</source>
        <translation>Launch a program</translation>
    </message>
    <message>
        <source>启动应用/网址</source>
        <translation>Open an app or URL</translation>
    </message>
    <message>
        <source>打开浏览器并访问百度</source>
        <translation>Open a browser and go to Baidu</translation>
    </message>
    <message>
        <source>操作软件</source>
        <translation>Drive an app</translation>
    </message>
    <message>
        <source>找人并发消息</source>
        <translation>Find a contact and send a message</translation>
    </message>
    <message>
        <source>在 QQ 里找到我的好友，给他发一句</source>
        <translation>Find my friend in QQ and send them a </translation>
    </message>
    <message>
        <source>你好</source>
        <translation>hello</translation>
    </message>
    <message>
        <source>识别文字</source>
        <translation>Recognize text</translation>
    </message>
    <message>
        <source>屏幕 OCR</source>
        <translation>Screen OCR</translation>
    </message>
    <message>
        <source>识别当前屏幕上的文字内容（OCR）</source>
        <translation>Read the text currently on screen (OCR)</translation>
    </message>
    <message>
        <source>翻译内容</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>截图翻译</source>
        <translation>Translate a capture</translation>
    </message>
    <message>
        <source>把这张截图里的文字翻译成中文</source>
        <translation>Translate the text in this screenshot into Chinese</translation>
    </message>
    <message>
        <source>总结要点</source>
        <translation>Summarize</translation>
    </message>
    <message>
        <source>提炼关键信息</source>
        <translation>Pull out the key points</translation>
    </message>
    <message>
        <source>用 3-5 条要点总结这张截图的关键信息</source>
        <translation>Summarize the key information in this screenshot in 3-5 bullet points</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message numerus="yes">
        <source>已复制 %n 条对话</source>
        <translation>
            <numerusform>Copied %n message</numerusform>
            <numerusform>Copied %n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>已始终允许操作电脑</source>
        <translation>Always allowed to use the computer</translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation>AI chat</translation>
    </message>
    <message>
        <source>Provider 配置档 —— 在 设置 · AI 里增删改</source>
        <translation>AI service — add, edit or remove services in Settings · AI</translation>
    </message>
    <message>
        <source>AI 设置</source>
        <translation>AI settings</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>（未配置 Provider）</source>
        <translation>(no AI service set up)</translation>
    </message>
    <message>
        <source>（在 AI 设置里填模型名）</source>
        <translation>(enter the model name in AI settings)</translation>
    </message>
    <message>
        <source>搜索历史对话标题…</source>
        <translation>Search conversation titles…</translation>
    </message>
    <message>
        <source>带上当前屏幕</source>
        <translation>Attach the screen</translation>
    </message>
    <message>
        <source>不用框选，直接把当前整屏作为附件带上</source>
        <translation>Attach the whole current screen without selecting a region</translation>
    </message>
    <message>
        <source>允许操作电脑</source>
        <translation>Allow computer control</translation>
    </message>
    <message>
        <source>流式接收中 · %1</source>
        <translation>Receiving · %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 条消息</source>
        <translation>
            <numerusform>%n message</numerusform>
            <numerusform>%n messages</numerusform>
        </translation>
    </message>
    <message>
        <source>还没配置 API Key —— 现在发消息只会收到一条报错。</source>
        <translation>No API key yet — a message sent now only gets an error back.</translation>
    </message>
    <message>
        <source>去配置</source>
        <translation>Set up</translation>
    </message>
    <message>
        <source>%1 token · 预计 $%2</source>
        <translation>%1 tokens · about $%2</translation>
    </message>
    <message>
        <source>「MCP 接入」页的限时授权正在生效：所有 AI（包括通过 MCP 接入的外部 AI 客户端）现在都可以点击 / 输入 / 切换窗口。</source>
        <translation>The MCP page&apos;s timed grant is running: every AI, outside AI clients connected over MCP included, can now click, type and switch windows. </translation>
    </message>
    <message>
        <source>这个对话里的 AI 现在可以点击 / 输入 / 切换窗口；这份授权只对这个对话有效，通过 MCP 接入的外部 AI 客户端仍会被拒。</source>
        <translation>The AI of this chat can now click, type and switch windows; this grant covers this chat only, and outside AI clients connected over MCP are still refused. </translation>
    </message>
    <message>
        <source>再点一次立刻收回；你一动鼠标它就让路</source>
        <translation>Click again to take it back at once; it steps aside as soon as you move the mouse</translation>
    </message>
    <message>
        <source>再点一次立刻收回；你一动鼠标它就让路，%1 也能急停</source>
        <translation>Click again to take it back at once; it steps aside as soon as you move the mouse, and %1 stops it too</translation>
    </message>
    <message>
        <source>授权这个对话里的 AI 操作鼠标键盘（限时，过期自动收回）。只对这个对话有效：通过 MCP 接入的外部 AI 客户端要在「MCP 接入」页另行授权</source>
        <translation>Let the AI of this chat use the mouse and keyboard (for a limited time; taken back when it runs out). This covers this chat only: outside AI clients connected over MCP need their own grant on the MCP page</translation>
    </message>
    <message>
        <source>「MCP 接入」页开着「始终允许（不限时）」：所有 AI（包括通过 MCP 接入的外部 AI 客户端）随时可以点击 / 输入 / 切换窗口。</source>
        <translation>&quot;Always allow, no time limit&quot; is on in the MCP page: every AI, outside AI clients connected over MCP included, can click, type and switch windows at any time. </translation>
    </message>
    <message>
        <source>点一下收回（同时关掉「始终允许」）</source>
        <translation>Click to take it back (this also turns &quot;Always allow&quot; off)</translation>
    </message>
    <message>
        <source>点一下收回（同时关掉「始终允许」）；%1 也能急停</source>
        <translation>Click to take it back (this also turns &quot;Always allow&quot; off); %1 stops it at once too</translation>
    </message>
    <message>
        <source>%1 token · 价格未知</source>
        <translation>%1 tokens · price unknown</translation>
    </message>
</context>
<context>
    <name>vorpix::AiChatSession</name>
    <message>
        <source>说明：当前模型（或服务）不支持工具调用，这次只能纯文字回答，不会截图或操作界面。需要这些能力请换一个支持 function calling 的模型。</source>
        <translation>Note: this model (or service) cannot call tools, so this answer is text only: no screenshots and no actions on the screen. For those, choose a model that supports function calling.</translation>
    </message>
    <message numerus="yes">
        <source>说明：对话已经很长，这次省略了较早的 %n 条消息，模型看不到它们了。要引用前面的内容，请把关键信息重新说一遍。</source>
        <translation>
            <numerusform>Note: the conversation is long, so %n earlier message was left out and the model cannot see it. To refer back to it, say the key points again.</numerusform>
            <numerusform>Note: the conversation is long, so %n earlier messages were left out and the model cannot see them. To refer back to them, say the key points again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>说明：模型这一轮要调用 %n 个工具，一轮最多执行 %1 个，所以只执行了前 %1 个，其余 %2 个没有执行。</source>
        <translation>
            <numerusform>Note: the model asked for %n tool call in this round; at most %1 run in one round, so only the first %1 ran and the other %2 did not.</numerusform>
            <numerusform>Note: the model asked for %n tool calls in this round; at most %1 run in one round, so only the first %1 ran and the other %2 did not.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiTurnRecord</name>
    <message numerus="yes">
        <source>…(共 %n 字)</source>
        <translation>
            <numerusform>… (%n character in all)</numerusform>
            <numerusform>… (%n characters in all)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AnnotateToolbar</name>
    <message>
        <source>颜色 · 点击循环，悬浮选色</source>
        <translation>Color · click to cycle, hover to pick</translation>
    </message>
    <message>
        <source>变细</source>
        <translation>Thinner</translation>
    </message>
    <message>
        <source>变粗</source>
        <translation>Thicker</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>撤销 (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>重做 (Ctrl+Y)</source>
        <translation>Redo (Ctrl+Y)</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清除全部批注 (C)</source>
        <translation>Clear all annotations (C)</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>退出屏幕批注 (Esc)</source>
        <translation>Exit screen annotation (Esc)</translation>
    </message>
    <message>
        <source>指针</source>
        <translation>Pointer</translation>
    </message>
    <message>
        <source>指针(鼠标穿透到桌面,批注仍可见)</source>
        <translation>Pointer (clicks go through to the desktop; the annotations stay visible)</translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>荧光</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>荧光笔</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>箭头</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>文字(点击落字,回车/点别处提交)</source>
        <translation>Text (click to place it; Enter or a click elsewhere finishes it)</translation>
    </message>
    <message>
        <source>%1(%2)</source>
        <comment>a tool and its key</comment>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>vorpix::Application</name>
    <message>
        <source>驱动器</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>vorpix::ArrowTool</name>
    <message>
        <source>箭头</source>
        <translation>Arrow</translation>
    </message>
</context>
<context>
    <name>vorpix::AudioLevelBar</name>
    <message>
        <source>录音电平 —— 有声音时会跳动。一直是平的就说明没采到声音</source>
        <translation>Recording level — it moves when there is sound. A flat line means nothing is being picked up</translation>
    </message>
</context>
<context>
    <name>vorpix::BlurTool</name>
    <message>
        <source>模糊</source>
        <translation>Blur</translation>
    </message>
</context>
<context>
    <name>vorpix::BrushTool</name>
    <message>
        <source>画笔</source>
        <translation>Pen</translation>
    </message>
</context>
<context>
    <name>vorpix::CalloutTool</name>
    <message>
        <source>标注框</source>
        <translation>Callout</translation>
    </message>
</context>
<context>
    <name>vorpix::CaptureManager</name>
    <message>
        <source>Vorpix · 重复上次区域</source>
        <translation>Vorpix · Repeat last region</translation>
    </message>
    <message>
        <source>Vorpix · 窗口截图</source>
        <translation>Vorpix · Window capture</translation>
    </message>
    <message>
        <source>区域截图（原位）</source>
        <translation>Region capture (in place)</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>没有拿到前台窗口 —— 先点一下要截的窗口，再按热键</source>
        <translation>Couldn&apos;t get the foreground window. Click the window you want to capture, then press the hotkey.</translation>
    </message>
    <message>
        <source>这个窗口抓不到画面 —— 它可能拒绝被截取</source>
        <translation>Couldn&apos;t capture this window. It may refuse to be captured.</translation>
    </message>
    <message>
        <source>还没有可重复的区域 —— 先用区域截图截一次</source>
        <translation>No region to repeat yet. Take a region capture first.</translation>
    </message>
    <message>
        <source>上次的区域所在的屏幕现在不在了 —— 请重新框选</source>
        <translation>The screen the last region was on is no longer connected. Please select a new region.</translation>
    </message>
    <message>
        <source>没有截到画面，请重试</source>
        <translation>Nothing was captured. Please try again.</translation>
    </message>
    <message>
        <source>外部程序没启动</source>
        <translation>External program didn&apos;t start</translation>
    </message>
    <message>
        <source>「%1」启动失败，请到 设置 · 截图 检查程序路径。</source>
        <translation>&quot;%1&quot; failed to start. Check the program path in Settings · Capture.</translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation>Vorpix · Save failed</translation>
    </message>
    <message>
        <source>没能写入 %1：%2。请到 设置 · 截图 检查保存目录。</source>
        <translation>Couldn&apos;t write %1: %2. Check the save folder in Settings · Capture.</translation>
    </message>
    <message>
        <source>Vorpix · %1</source>
        <translation>Vorpix · %1</translation>
    </message>
    <message>
        <source>截图 %1×%2 已就绪</source>
        <translation>Screenshot %1×%2 is ready</translation>
    </message>
    <message>
        <source> · 已复制到剪贴板</source>
        <translation> · copied to clipboard</translation>
    </message>
    <message>
        <source>截图后自动钉图（原位）</source>
        <translation>Auto-pinned after capture (original position)</translation>
    </message>
    <message>
        <source>截图后自动钉图</source>
        <translation>Auto-pinned after capture</translation>
    </message>
    <message>
        <source>截图后自动上传已跳过</source>
        <translation>Auto-upload after capture skipped</translation>
    </message>
    <message>
        <source>上传还没配好（设置 · 截图 · 分享上传）</source>
        <translation>Upload isn&apos;t set up yet (Settings · Capture · Share and upload)</translation>
    </message>
    <message>
        <source>没有交给外部程序</source>
        <translation>Not sent to the external program</translation>
    </message>
    <message>
        <source>还没选程序（设置 · 截图 · 截图后还要做）</source>
        <translation>No program chosen yet (Settings · Capture · After capture)</translation>
    </message>
    <message>
        <source> · 已保存</source>
        <translation> · saved</translation>
    </message>
    <message>
        <source>Vorpix · 已保存</source>
        <translation>Vorpix · Saved</translation>
    </message>
    <message>
        <source>录 GIF</source>
        <translation>Record GIF</translation>
    </message>
    <message>
        <source>录 MP4</source>
        <translation>Record MP4</translation>
    </message>
    <message>
        <source>开始滚动截图</source>
        <translation>Start scrolling capture</translation>
    </message>
    <message>
        <source>Vorpix · 延时截图</source>
        <translation>Vorpix · Delayed Capture</translation>
    </message>
    <message>
        <source>保存截图</source>
        <translation>Save Screenshot</translation>
    </message>
    <message>
        <source>文字识别</source>
        <translation>Text recognition</translation>
    </message>
    <message>
        <source>问 AI</source>
        <translation>Ask AI</translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation>AI chat</translation>
    </message>
    <message>
        <source>AI 智能标注</source>
        <translation>AI smart annotation</translation>
    </message>
    <message>
        <source>Vorpix · 暂不可用</source>
        <translation>Vorpix · Not available yet</translation>
    </message>
    <message>
        <source>%1还不可用</source>
        <translation>%1 is not available yet</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>%1还不可用，这张截图已按普通截图保留（剪贴板、文件、历史）</source>
        <translation>%1 is not available yet; the capture was kept as a normal capture (clipboard, file, history)</translation>
    </message>
    <message numerus="yes">
        <source>将在 %n 秒后开始截图</source>
        <translation>
            <numerusform>Capture will start in %n second</numerusform>
            <numerusform>Capture will start in %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>区域截图</source>
        <translation>Capture region</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture full screen</translation>
    </message>
    <message>
        <source>窗口截图</source>
        <translation>Window capture</translation>
    </message>
    <message>
        <source>滚动截图</source>
        <translation>Scrolling capture</translation>
    </message>
    <message>
        <source>标注</source>
        <translation>Annotated</translation>
    </message>
    <message>
        <source>识别文字</source>
        <translation>Recognize text</translation>
    </message>
    <message>
        <source>剪贴板钉图（原位）</source>
        <translation>Clipboard pin (in place)</translation>
    </message>
    <message>
        <source>剪贴板钉图 %1（原位）</source>
        <translation>Clipboard pin %1 (in place)</translation>
    </message>
    <message>
        <source>本会话最近截图</source>
        <translation>Latest capture of this session</translation>
    </message>
    <message>
        <source>本会话最近截图 %1</source>
        <translation>Latest capture of this session %1</translation>
    </message>
    <message>
        <source>Vorpix · 打不开保存目录</source>
        <translation>Vorpix · Cannot Open the Save Folder</translation>
    </message>
    <message>
        <source>保存目录还不存在，也没能建立：%1</source>
        <translation>The save folder does not exist yet and could not be created: %1</translation>
    </message>
</context>
<context>
    <name>vorpix::CaptureOverlay</name>
    <message>
        <source>出图 %1×%2</source>
        <translation>Output %1×%2</translation>
    </message>
    <message>
        <source>拖动鼠标选择区域 · Esc 取消</source>
        <translation>Drag to select a region · Esc to cancel</translation>
    </message>
    <message>
        <source>拖动鼠标选择截图区域 · Esc 取消</source>
        <translation>Drag to select the capture region · Esc to cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输入文字</source>
        <translation>Enter text</translation>
    </message>
    <message>
        <source>输入标注文字</source>
        <translation>Enter annotation text</translation>
    </message>
    <message>
        <source>出图美化</source>
        <translation>Export styling</translation>
    </message>
    <message>
        <source>已开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>已关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>圆角</source>
        <translation>Rounded corners</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>边框</source>
        <translation>Border</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>选择边框颜色</source>
        <translation>Choose border color</translation>
    </message>
    <message>
        <source>边框宽度</source>
        <translation>Border width</translation>
    </message>
    <message>
        <source>阴影</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>强度</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>锁定比例（拖框、拖控制点都保持）</source>
        <translation>Lock aspect ratio (kept while dragging and resizing)</translation>
    </message>
    <message>
        <source>自由</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>固定尺寸（出图像素）</source>
        <translation>Fixed size (output pixels)</translation>
    </message>
    <message>
        <source>自定义尺寸…</source>
        <translation>Custom size…</translation>
    </message>
    <message>
        <source>这个尺寸比屏幕还大，放不下</source>
        <translation>That size is larger than the screen</translation>
    </message>
    <message>
        <source>自定义尺寸</source>
        <translation>Custom size</translation>
    </message>
    <message>
        <source>出图的宽 × 高（像素），例如 1280x720：</source>
        <translation>Output width × height in pixels, e.g. 1280x720:</translation>
    </message>
    <message>
        <source>没看懂这个尺寸 —— 请写成 宽x高，例如 1280x720</source>
        <translation>Couldn&apos;t read that size. Use width x height, e.g. 1280x720</translation>
    </message>
    <message>
        <source>点击锁定窗口</source>
        <translation>Click to lock this window</translation>
    </message>
    <message>
        <source>点击锁定 · 滚轮换范围</source>
        <translation>Click to lock · scroll to change scope</translation>
    </message>
    <message>
        <source>Shift 切换格式</source>
        <translation>Shift to switch format</translation>
    </message>
    <message>
        <source>C 复制色值</source>
        <translation>C to copy the color value</translation>
    </message>
    <message>
        <source>已复制 %1</source>
        <translation>Copied %1</translation>
    </message>
    <message>
        <source>切换工具</source>
        <translation>Switch tool</translation>
    </message>
    <message>
        <source>已选 %1×%2 px</source>
        <translation>Selected %1×%2 px</translation>
    </message>
    <message>
        <source>钉桌面</source>
        <translation>Pin to desktop</translation>
    </message>
    <message>
        <source>钉桌面 (%1)</source>
        <translation>Pin to desktop (%1)</translation>
    </message>
    <message>
        <source>复制并退出 (Enter)</source>
        <translation>Copy and close (Enter)</translation>
    </message>
    <message>
        <source>%1 (Enter)</source>
        <translation>%1 (Enter)</translation>
    </message>
    <message>
        <source>边框颜色</source>
        <translation>Border color</translation>
    </message>
</context>
<context>
    <name>vorpix::ColorPickerDialog</name>
    <message>
        <source>选择颜色</source>
        <translation>Choose Color</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>新 / 原</source>
        <translation>New / Old</translation>
    </message>
    <message>
        <source>品牌橙</source>
        <translation>Brand Orange</translation>
    </message>
    <message>
        <source>成功绿</source>
        <translation>Success Green</translation>
    </message>
    <message>
        <source>警告黄</source>
        <translation>Warning Yellow</translation>
    </message>
    <message>
        <source>危险红</source>
        <translation>Danger Red</translation>
    </message>
    <message>
        <source>信息蓝</source>
        <translation>Info Blue</translation>
    </message>
    <message>
        <source>AI 紫</source>
        <translation>AI Purple</translation>
    </message>
    <message>
        <source>主文字色</source>
        <translation>Primary Text</translation>
    </message>
    <message>
        <source>次文字色</source>
        <translation>Secondary Text</translation>
    </message>
    <message>
        <source>白</source>
        <translation>White</translation>
    </message>
    <message>
        <source>黑</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>颜色十六进制值</source>
        <translation>Color hex value</translation>
    </message>
    <message>
        <source>屏幕取色</source>
        <translation>Pick from screen</translation>
    </message>
    <message>
        <source>点一下，然后在屏幕任意处再点一下取那里的颜色</source>
        <translation>Click, then click anywhere on screen to take the color there</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>颜色透明度</source>
        <translation>Color opacity</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>原 %1，新 %2</source>
        <translation>Old %1, new %2</translation>
    </message>
</context>
<context>
    <name>vorpix::ConfigManager</name>
    <message>
        <source>Vorpix · 设置没能保存</source>
        <translation>Vorpix · Settings not saved</translation>
    </message>
    <message>
        <source>写入 %1 失败（磁盘已满或没有写权限）。文件保持原样，本次的更改退出后会丢失。</source>
        <translation>Writing %1 failed (the disk is full or not writable). The file is left as it was; the changes of this run are lost when it ends.</translation>
    </message>
    <message>
        <source>Vorpix · 密钥以明文保存</source>
        <translation>Vorpix · Secrets stored in plain text</translation>
    </message>
    <message>
        <source>加密用的密钥无法读取或创建（%1），密钥和密码改以明文存放在 %2。请检查该密钥文件后重新填写。</source>
        <translation>The encryption key cannot be read or created (%1): keys and passwords are stored in plain text in %2. Check the key file, then enter them again.</translation>
    </message>
    <message>
        <source>Vorpix · 导入的设置没有应用</source>
        <translation>Vorpix · Imported settings not applied</translation>
    </message>
    <message>
        <source>等待重启后应用的导入设置超出了设置文件的上限，没有应用，现在的设置保持不变。那个文件留在 %1。</source>
        <translation>The imported settings waiting for a restart go beyond what a settings file may hold, so they were not applied and your current settings stay as they are. The file was kept at %1.</translation>
    </message>
    <message>
        <source>Vorpix · 密钥文件太大，没有读入</source>
        <translation>Vorpix · Key file too large, not read</translation>
    </message>
    <message>
        <source>%1 超出了设置文件的上限（%2），没有读入。那个文件没法改名，留在原处没有改动；在它移走之前，存在里面的密钥都用不了，也存不进新的。</source>
        <translation>%1 is beyond what a settings file may hold (%2) and was not read. The file could not be renamed and was left as it is; until it is moved away, the keys stored in it cannot be used and no new ones can be stored.</translation>
    </message>
    <message>
        <source>%1 超出了设置文件的上限（%2），没有读入。原文件没有删除，改名留在 %3；存在里面的密钥需要重新填写。</source>
        <translation>%1 is beyond what a settings file may hold (%2) and was not read. The file was not deleted: it was renamed and kept as %3. Enter the keys that were stored in it again.</translation>
    </message>
    <message>
        <source>Vorpix · 设置文件太大，没有读入</source>
        <translation>Vorpix · Settings file too large, not read</translation>
    </message>
    <message>
        <source>%1 超出了设置文件的上限（%2），这次以默认设置启动。原文件没有删除，改名留在 %3。</source>
        <translation>%1 is beyond what a settings file may hold (%2), so the program started with the default settings. The file was not deleted: it was renamed and kept as %3.</translation>
    </message>
    <message>
        <source>%1 超出了设置文件的上限（%2），这次以默认设置启动。那个文件没法改名，留在原处没有改动；这次运行中的设置更改不会保存。</source>
        <translation>%1 is beyond what a settings file may hold (%2), so the program started with the default settings. The file could not be renamed and was left as it is; settings changed during this run will not be saved.</translation>
    </message>
    <message numerus="yes">
        <source>至多 %1 MB、%n 项设置</source>
        <translation>
            <numerusform>at most %1 MB and %n setting</numerusform>
            <numerusform>at most %1 MB and %n settings</numerusform>
        </translation>
    </message>
    <message>
        <source>（不设）</source>
        <translation>(not set)</translation>
    </message>
    <message>
        <source>不删除</source>
        <translation>nothing removed</translation>
    </message>
    <message numerus="yes">
        <source>%n 张</source>
        <translation>
            <numerusform>%n image</numerusform>
            <numerusform>%n images</numerusform>
        </translation>
    </message>
    <message>
        <source>连原图一起删</source>
        <translation>delete the image files too</translation>
    </message>
    <message>
        <source>只删历史记录，原图保留</source>
        <translation>remove only the history entries, keep the image files</translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>不限</source>
        <translation>Unlimited</translation>
    </message>
    <message numerus="yes">
        <source>%n GB</source>
        <translation>
            <numerusform>%n GB</numerusform>
            <numerusform>%n GB</numerusform>
        </translation>
    </message>
    <message>
        <source>历史容量</source>
        <translation>History capacity</translation>
    </message>
    <message>
        <source>裁剪时同时删除磁盘原图</source>
        <translation>Also delete the image file on disk when trimming</translation>
    </message>
    <message>
        <source>MCP 调用记录保留天数</source>
        <translation>Days the MCP call log is kept</translation>
    </message>
    <message>
        <source>截图目录上限</source>
        <translation>Screenshot folder limit</translation>
    </message>
    <message>
        <source>%1：读到「%2」，改用 %3</source>
        <translation>%1: read &quot;%2&quot;, using %3</translation>
    </message>
    <message numerus="yes">
        <source>……另有 %n 项，详见日志。</source>
        <translation>
            <numerusform>…and %n more; see the log.</numerusform>
            <numerusform>…and %n more; see the log.</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · config.ini 里有设置值用不了</source>
        <translation>Vorpix · Some values in config.ini cannot be used</translation>
    </message>
    <message>
        <source>%1 里这些值不在可用范围内，程序改用了右边的值（到设置里改一次就会写回文件）：
%2</source>
        <translation>These values in %1 are outside what can be used, so the program uses the value after each (changing it once in Settings writes it back to the file):
%2</translation>
    </message>
    <message>
        <source>%1：文件里是「%2」，确认前仍按「%3」</source>
        <translation>%1: the file says &quot;%2&quot;; until you confirm it, &quot;%3&quot; stays in force</translation>
    </message>
    <message>
        <source>Vorpix · 会删除数据的设置等你确认</source>
        <translation>Vorpix · Settings that remove data wait for your confirmation</translation>
    </message>
    <message>
        <source>config.ini 里这些设置会比之前删掉更多东西。在你到「设置 → 隐私与数据」里确认之前，程序不按它们删除任何东西：
%1</source>
        <translation>These settings in config.ini would remove more than before. Until you confirm them under Settings → Privacy and data, the program removes nothing because of them:
%1</translation>
    </message>
</context>
<context>
    <name>vorpix::ControlCenter</name>
    <message>
        <source>区域截图</source>
        <translation>Capture region</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture full screen</translation>
    </message>
    <message>
        <source>窗口截图</source>
        <translation>Window capture</translation>
    </message>
    <message>
        <source>可截被遮挡窗口</source>
        <translation>Works on covered windows</translation>
    </message>
    <message>
        <source>延时截图</source>
        <translation>Delayed capture</translation>
    </message>
    <message>
        <source>3 / 5 / 10 秒</source>
        <translation>3 / 5 / 10 s</translation>
    </message>
    <message>
        <source>滚动长截图</source>
        <translation>Scrolling screenshot</translation>
    </message>
    <message>
        <source>自动拼接</source>
        <translation>Stitched automatically</translation>
    </message>
    <message>
        <source>屏幕批注</source>
        <translation>Screen annotation</translation>
    </message>
    <message>
        <source>新</source>
        <translation>New</translation>
    </message>
    <message>
        <source>捕获</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>改快捷键 →</source>
        <translation>Change shortcuts →</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>MP4 · 录制系统声音 · 录完可剪</source>
        <translation>MP4 · records system sound · trim afterwards</translation>
    </message>
    <message>
        <source>录制设置</source>
        <translation>Recording settings</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>打开图片…</source>
        <translation>Open image…</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open image</translation>
    </message>
    <message>
        <source>打开本地图片文件（PNG / JPEG / WebP…），在查看器里看和标注</source>
        <translation>Open a local image file in the viewer to view and annotate it</translation>
    </message>
    <message>
        <source>全部历史 →</source>
        <translation>All history →</translation>
    </message>
    <message>
        <source>AI 与自动化</source>
        <translation>AI and automation</translation>
    </message>
    <message>
        <source>MCP 接入 →</source>
        <translation>MCP access →</translation>
    </message>
    <message>
        <source>延长</source>
        <translation>Extend</translation>
    </message>
    <message>
        <source>延长鼠键授权</source>
        <translation>Extend the mouse/keyboard grant</translation>
    </message>
    <message>
        <source>立即收回</source>
        <translation>Revoke now</translation>
    </message>
    <message>
        <source>立即收回鼠键授权</source>
        <translation>Revoke the grant now</translation>
    </message>
    <message>
        <source>未接入</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>开始录制 %1</source>
        <translation>Start recording %1</translation>
    </message>
    <message>
        <source>还没有截过图 —— 上面挑一种开始</source>
        <translation>No captures yet — pick one above to start</translation>
    </message>
    <message>
        <source>停止隔离桌面</source>
        <translation>Stop the isolated desktop</translation>
    </message>
    <message>
        <source>启动隔离桌面</source>
        <translation>Start the isolated desktop</translation>
    </message>
    <message>
        <source>MCP 已接入</source>
        <translation>MCP connected</translation>
    </message>
    <message>
        <source>MCP 未接入</source>
        <translation>MCP not connected</translation>
    </message>
    <message>
        <source>隔离桌面运行中</source>
        <translation>Isolated desktop running</translation>
    </message>
    <message>
        <source>隔离桌面</source>
        <translation>Isolated desktop</translation>
    </message>
    <message>
        <source>鼠键控制已授权 · 剩余 %1</source>
        <translation>Mouse and keyboard control armed · %1 remaining</translation>
    </message>
    <message>
        <source>截图、录屏、让 AI 替你操作这台电脑 —— 都从这里开始</source>
        <translation>Screenshots, recordings, letting the AI operate this computer for you — it all starts here</translation>
    </message>
    <message>
        <source>截过的图、录过的屏，都在这里</source>
        <translation>Everything captured or recorded is here</translation>
    </message>
    <message>
        <source>GIF 或 MP4，可录声音、可暂停、可剪辑 —— 参数在开录前就摆明白</source>
        <translation>GIF or MP4, with sound, pause and trimming — every setting is in plain view before you record</translation>
    </message>
    <message>
        <source>浮在所有窗口之上的参考图 —— 单张就能显示、隐藏、召回、关闭</source>
        <translation>Reference images above all windows — show, hide, recall or close each one on its own</translation>
    </message>
    <message>
        <source>自带屏幕上下文的对话 —— 它能看你的截图，也能反过来操作这台电脑</source>
        <translation>A conversation that carries screen context — it can see your screenshots, and it can operate this computer in return</translation>
    </message>
    <message>
        <source>你操作一遍，它记下来 —— 之后一个热键重放，或者交给 AI 去跑</source>
        <translation>Do it once and it is recorded — then replay it with a hotkey or let the AI run it</translation>
    </message>
    <message>
        <source>AI 在独立桌面里操作，不碰你的键鼠</source>
        <translation>The AI works on a separate desktop without touching your mouse and keyboard</translation>
    </message>
    <message>
        <source>把这台电脑的截屏与操作能力，以受控的方式交给外部 AI —— 每一次调用都留痕</source>
        <translation>Hands this computer&apos;s screen and controls to outside AI in a controlled way — every call leaves a trace</translation>
    </message>
    <message>
        <source>快捷键、保存目录、AI、隐私</source>
        <translation>Shortcuts, save folder, AI, privacy</translation>
    </message>
    <message>
        <source>控制中心</source>
        <translation>Control Center</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>钉图</source>
        <translation>Pins</translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation>AI chat</translation>
    </message>
    <message>
        <source>自动化</source>
        <translation>Automation</translation>
    </message>
    <message>
        <source>操作流</source>
        <translation>Workflows</translation>
    </message>
    <message>
        <source>MCP 接入</source>
        <translation>MCP</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>录屏走「先选区、再录」的流程：点下面的按钮会先让你在屏幕上框一块区域，框里有 GIF / MP4 两个按钮。录制期间的控制条会自动躲开录制区。</source>
        <translation>Recording starts with a region: the button below first lets you frame an area of the screen, with GIF and MP4 buttons inside the frame. While recording, the control bar keeps clear of the recorded area.</translation>
    </message>
    <message>
        <source>钉图是贴在桌面上的浮窗，不在这个窗口里 —— 它们要压在别的程序上才有用。这里只提供整体开关：全部隐藏 / 全部显示 / 清空。</source>
        <translation>Pins are floating windows on the desktop, not inside this window — they are only useful on top of other programs. Here are just the overall switches: hide all / show all / close all.</translation>
    </message>
    <message>
        <source>显示全部钉图</source>
        <translation>Show all pins</translation>
    </message>
    <message>
        <source>MCP 接入让 Claude Code / Claude Desktop / Codex 这些客户端直接调用 Vorpix 的截图与桌面操作能力。接入配置在设置里。</source>
        <translation>MCP lets clients such as Claude Code, Claude Desktop and Codex use Vorpix&apos;s screenshot and desktop-control abilities directly. The connection is set up in Settings.</translation>
    </message>
    <message>
        <source>去设置接入</source>
        <translation>Set it up in settings</translation>
    </message>
    <message>
        <source>设置是一个独立窗口 —— 它是 QDialog，依赖自己的模态与 accept/reject 生命周期，降成子控件会让「确定 / 取消」失效，所以保持独立弹出。</source>
        <translation>Settings open in a window of their own: as part of this window, their OK and Cancel would stop working, so they still pop up separately.</translation>
    </message>
    <message>
        <source>这个面板在独立窗口里打开。</source>
        <translation>This panel opens in its own window.</translation>
    </message>
    <message>
        <source>保存目录</source>
        <translation>Save folder</translation>
    </message>
    <message>
        <source>打开保存目录</source>
        <translation>Open save folder</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>打开设置的快捷键页</source>
        <translation>Open the Shortcuts page in Settings</translation>
    </message>
    <message>
        <source>输出目录</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>打开录屏输出目录</source>
        <translation>Open the recording output folder</translation>
    </message>
    <message>
        <source>打开设置 · 快捷键</source>
        <translation>Open Settings · Shortcuts</translation>
    </message>
    <message>
        <source>录制热键 %1 —— 打开设置 · 快捷键</source>
        <translation>Recording hotkey %1 — open Settings · Shortcuts</translation>
    </message>
    <message>
        <source>录制热键</source>
        <translation>Recording hotkey</translation>
    </message>
    <message>
        <source>按一次开始录制，录制中按同一组键停止 —— 在 设置 · 快捷键 里改</source>
        <translation>Press once to start, the same keys again to stop; change it under Settings · Shortcuts</translation>
    </message>
    <message>
        <source>钉图默认行为</source>
        <translation>Pin defaults</translation>
    </message>
    <message>
        <source>打开设置 · 钉图</source>
        <translation>Open Settings · Pins</translation>
    </message>
    <message>
        <source>新钉图的默认外观、位置、置顶与穿透 —— 在 设置 · 钉图 里改</source>
        <translation>Look, position, on-top and click-through of new pins — change them under Settings · Pins</translation>
    </message>
    <message>
        <source>钉图热键</source>
        <translation>Pin hotkeys</translation>
    </message>
    <message>
        <source>全部热键</source>
        <translation>All hotkeys</translation>
    </message>
    <message>
        <source>查看所有操作流的热键绑定</source>
        <translation>See the hotkeys of all workflows</translation>
    </message>
    <message>
        <source>怎么用</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>操作流怎么用</source>
        <translation>How workflows are used</translation>
    </message>
    <message>
        <source>MCP 是什么</source>
        <translation>What is MCP?</translation>
    </message>
    <message>
        <source>重新自检</source>
        <translation>Self-test again</translation>
    </message>
    <message>
        <source>重新自检 MCP 链路</source>
        <translation>Test the MCP link again</translation>
    </message>
    <message>
        <source>关闭控制中心</source>
        <translation>Close the control center</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation>Minimize to tray</translation>
    </message>
    <message numerus="yes">
        <source>%n 秒后</source>
        <translation>
            <numerusform>In %n second</numerusform>
            <numerusform>In %n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>操作流 %n 条</source>
        <translation>
            <numerusform>%n workflow</numerusform>
            <numerusform>%n workflows</numerusform>
        </translation>
    </message>
    <message>
        <source>隔离桌面</source>
        <comment>rail caption</comment>
        <translation>Sandbox</translation>
    </message>
    <message>
        <source>MCP 已配置</source>
        <translation>MCP configured</translation>
    </message>
    <message>
        <source>隔离桌面让 AI 在一块看不见的独立桌面上操作，完全不碰你的键鼠。它由 AI 通过 MCP 拉起，这里给你一个人类入口。</source>
        <translation>The isolated desktop lets the AI work on an invisible desktop of its own without touching your mouse or keyboard. The AI starts it through MCP; this is your way in.</translation>
    </message>
    <message>
        <source>AI 现在可以点击和输入。你一动鼠标它就会主动让路；要收回授权，点「立即收回」。</source>
        <translation>The AI can now click and type; it steps aside as soon as you move the mouse. To revoke the grant, click &quot;Revoke now&quot;.</translation>
    </message>
    <message>
        <source>AI 现在可以点击和输入。随时按 %1 收回授权；你一动鼠标它就会主动让路。</source>
        <translation>The AI can now click and type; %1 revokes the grant at any time; it steps aside as soon as you move the mouse.</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>%1 从剪贴板钉图 · %2 全部隐藏 · %3 全部显示 —— 在 设置 · 快捷键 里改</source>
        <translation>%1 pins the clipboard · %2 hides all · %3 shows all — change them under Settings · Shortcuts</translation>
    </message>
    <message>
        <source>关掉这个窗口之后要怎样？

· 最小化到托盘：程序继续在后台待命，全局热键照常可用。
· 退出程序：全部全局热键一并注销，钉图与录制也会结束。</source>
        <translation>What should happen when you close this window?

- Minimize to tray: the program keeps waiting in the background, and the global hotkeys keep working.
- Quit: all global hotkeys are released, and pins and recordings end too.</translation>
    </message>
    <message>
        <source>关掉这个窗口之后要怎样？

· 最小化到托盘：程序继续在后台待命，%1 等全局热键照常可用。
· 退出程序：全部全局热键一并注销，钉图与录制也会结束。</source>
        <translation>What should happen when you close this window?

- Minimize to tray: the program keeps waiting in the background, and global hotkeys such as %1 keep working.
- Quit: all global hotkeys are released, and pins and recordings end too.</translation>
    </message>
</context>
<context>
    <name>vorpix::CounterTool</name>
    <message>
        <source>计数</source>
        <translation>Counter</translation>
    </message>
</context>
<context>
    <name>vorpix::EditorWindow</name>
    <message>
        <source>钉到桌面</source>
        <translation>Pin to desktop</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>打开图片…</source>
        <translation>Open image…</translation>
    </message>
    <message>
        <source>打开本地图片 (Ctrl+O)</source>
        <translation>Open a local image (Ctrl+O)</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open image</translation>
    </message>
    <message>
        <source>缩小 (Ctrl+-)</source>
        <translation>Zoom out (Ctrl+-)</translation>
    </message>
    <message>
        <source>放大 (Ctrl++)</source>
        <translation>Zoom in (Ctrl++)</translation>
    </message>
    <message>
        <source>适应</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>适应窗口 (F)</source>
        <translation>Fit to window (F)</translation>
    </message>
    <message>
        <source>实际大小 (Ctrl+0)</source>
        <translation>Actual size (Ctrl+0)</translation>
    </message>
    <message>
        <source>动图已播完，点击重播</source>
        <translation>Animation finished — click to replay</translation>
    </message>
    <message>
        <source>重播</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>进入编辑标注 (E)</source>
        <translation>Edit annotations (E)</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制到剪贴板 (Ctrl+C)</source>
        <translation>Copy to clipboard (Ctrl+C)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为 (Ctrl+S)</source>
        <translation>Save as (Ctrl+S)</translation>
    </message>
    <message>
        <source>全屏 (F11) · 幻灯片放映 (F5)</source>
        <translation>Full screen (F11) · Slideshow (F5)</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>显示/隐藏缩略图条</source>
        <translation>Show / hide the thumbnail strip</translation>
    </message>
    <message>
        <source>上一张 (←)</source>
        <translation>Previous (←)</translation>
    </message>
    <message>
        <source>下一张 (→)</source>
        <translation>Next (→)</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>全屏 · Esc 退出 · F5 幻灯片</source>
        <translation>Full screen · Esc to exit · F5 for slideshow</translation>
    </message>
    <message>
        <source>Vorpix · 打开失败</source>
        <translation>Vorpix · Open Failed</translation>
    </message>
    <message>
        <source>未保存的编辑</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>当前图片有未保存的标注，关闭后将丢失。
是否关闭？</source>
        <translation>This image has unsaved annotations that will be lost if you close it.
Close anyway?</translation>
    </message>
    <message>
        <source>当前图片有未保存的标注，切换后将丢失。
是否继续？</source>
        <translation>This image has unsaved annotations that will be lost if you switch.
Continue?</translation>
    </message>
    <message>
        <source>Vorpix · 无法打开</source>
        <translation>Vorpix · Cannot Open</translation>
    </message>
    <message>
        <source>系统没有可播放 %1 的程序</source>
        <translation>No program installed that can play %1</translation>
    </message>
    <message>
        <source>删除到回收站</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>将「%1」移到回收站？</source>
        <translation>Move &quot;%1&quot; to the Trash?</translation>
    </message>
    <message>
        <source>Vorpix · 删除失败</source>
        <translation>Vorpix · Delete Failed</translation>
    </message>
    <message>
        <source>Vorpix · 已删除</source>
        <translation>Vorpix · Deleted</translation>
    </message>
    <message>
        <source>「%1」已移到回收站</source>
        <translation>&quot;%1&quot; was moved to the Trash</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Vorpix · 已保存</source>
        <translation>Vorpix · Saved</translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation>Vorpix · Save failed</translation>
    </message>
    <message>
        <source>Vorpix · 已复制</source>
        <translation>Vorpix · Copied</translation>
    </message>
    <message>
        <source>带标注图已复制到剪贴板</source>
        <translation>Annotated image copied to clipboard</translation>
    </message>
    <message>
        <source>Vorpix · 已钉到桌面</source>
        <translation>Vorpix · Pinned to Desktop</translation>
    </message>
    <message>
        <source>已生成桌面贴图，查看器保持打开</source>
        <translation>Pinned to the desktop — the viewer stays open</translation>
    </message>
    <message>
        <source>已暂停 · 空格继续</source>
        <translation>Paused · Space to resume</translation>
    </message>
    <message>
        <source>继续放映</source>
        <translation>Resumed</translation>
    </message>
    <message>
        <source>输入文字</source>
        <translation>Enter text</translation>
    </message>
    <message>
        <source>输入标注文字</source>
        <translation>Enter annotation text</translation>
    </message>
    <message>
        <source>只有这一张图，没有可放映的</source>
        <translation>There&apos;s only this one image, nothing to show</translation>
    </message>
    <message>
        <source>其余图片都打不开（源文件可能已删除），已停止放映</source>
        <translation>None of the other images can be opened (the files may have been deleted). Slideshow stopped.</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>顺时针旋转</source>
        <translation>Rotate clockwise</translation>
    </message>
    <message>
        <source>逆时针旋转</source>
        <translation>Rotate counter-clockwise</translation>
    </message>
    <message>
        <source>适应窗口</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>实际大小 1:1</source>
        <translation>Actual size 1:1</translation>
    </message>
    <message>
        <source>编辑标注</source>
        <translation>Edit annotations</translation>
    </message>
    <message>
        <source>退出全屏 (Esc)</source>
        <translation>Exit full screen (Esc)</translation>
    </message>
    <message>
        <source>全屏 (F11)</source>
        <translation>Full screen (F11)</translation>
    </message>
    <message>
        <source>停止幻灯片 (F5)</source>
        <translation>Stop slideshow (F5)</translation>
    </message>
    <message>
        <source>幻灯片放映 (F5)</source>
        <translation>Slideshow (F5)</translation>
    </message>
    <message>
        <source>本地识别文字</source>
        <translation>Recognize text locally</translation>
    </message>
    <message>
        <source>AI 识别文字</source>
        <translation>Recognize text with AI</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>打印…</source>
        <translation>Print…</translation>
    </message>
    <message numerus="yes">
        <source>幻灯片放映 · 每张 %n 秒 · 空格暂停 · ←→ 翻页 · Esc 退出</source>
        <translation>
            <numerusform>Slideshow · %n second per image · Space to pause · ←→ to flip · Esc to exit</numerusform>
            <numerusform>Slideshow · %n seconds per image · Space to pause · ←→ to flip · Esc to exit</numerusform>
        </translation>
    </message>
    <message>
        <source>在文件管理器中定位</source>
        <translation>Show in the file manager</translation>
    </message>
    <message>
        <source>Vorpix · 编辑</source>
        <translation>Vorpix · Edit</translation>
    </message>
    <message>
        <source>钉桌面 (F3)</source>
        <translation>Pin to desktop (F3)</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual size</translation>
    </message>
</context>
<context>
    <name>vorpix::EllipseTool</name>
    <message>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
</context>
<context>
    <name>vorpix::FloatingToolbar</name>
    <message>
        <source>矩形 (R)</source>
        <translation>Rectangle (R)</translation>
    </message>
    <message>
        <source>椭圆 (O)</source>
        <translation>Ellipse (O)</translation>
    </message>
    <message>
        <source>箭头 (A)</source>
        <translation>Arrow (A)</translation>
    </message>
    <message>
        <source>直线 (L)</source>
        <translation>Line (L)</translation>
    </message>
    <message>
        <source>画笔 (P)</source>
        <translation>Brush (P)</translation>
    </message>
    <message>
        <source>高亮笔 (H)</source>
        <translation>Highlighter (H)</translation>
    </message>
    <message>
        <source>马赛克 (M)</source>
        <translation>Mosaic (M)</translation>
    </message>
    <message>
        <source>模糊 (B)</source>
        <translation>Blur (B)</translation>
    </message>
    <message>
        <source>文字 (T)</source>
        <translation>Text (T)</translation>
    </message>
    <message>
        <source>标注框 (G)</source>
        <translation>Callout (G)</translation>
    </message>
    <message>
        <source>计数 (N)</source>
        <translation>Counter (N)</translation>
    </message>
    <message>
        <source>图章 (K)</source>
        <translation>Stamp (K)</translation>
    </message>
    <message>
        <source>撤销 (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message>
        <source>重做 (Ctrl+Y)</source>
        <translation>Redo (Ctrl+Y)</translation>
    </message>
    <message>
        <source>滚动截图 （当前选区，滚目标窗自动拼接）</source>
        <translation>Scrolling capture (current selection — scroll the target window and frames stitch automatically)</translation>
    </message>
    <message>
        <source>录制 GIF （当前选区，可直接粘进聊天窗口）</source>
        <translation>Record GIF (current selection, pastes straight into chat)</translation>
    </message>
    <message>
        <source>录制视频 MP4 （当前选区，体积小得多、可带声音）</source>
        <translation>Record video as MP4 (current selection, far smaller and can carry audio)</translation>
    </message>
    <message>
        <source>问 AI 关于此截图</source>
        <translation>Ask AI About This Shot</translation>
    </message>
    <message>
        <source>OCR 提取文字</source>
        <translation>OCR — Extract Text</translation>
    </message>
    <message>
        <source>AI 翻译图中文字</source>
        <translation>AI translate text in image</translation>
    </message>
    <message>
        <source>上传并复制链接</source>
        <translation>Upload and copy link</translation>
    </message>
    <message>
        <source>钉桌面 (F7)</source>
        <translation>Pin to desktop (F7)</translation>
    </message>
    <message>
        <source>保存 (Ctrl+S)</source>
        <translation>Save (Ctrl+S)</translation>
    </message>
    <message>
        <source>取消 (Esc)</source>
        <translation>Cancel (Esc)</translation>
    </message>
    <message>
        <source>复制并退出 (Enter)</source>
        <translation>Copy and close (Enter)</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>线粗</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>图章</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>出图美化 · 圆角、边框、阴影</source>
        <translation>Export styling · rounded corners, border, shadow</translation>
    </message>
    <message>
        <source>红色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>黄色</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>浅蓝色</source>
        <translation>Light blue</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>深灰色</source>
        <translation>Dark gray</translation>
    </message>
    <message>
        <source>颜色 %1</source>
        <translation>Color %1</translation>
    </message>
    <message>
        <source>图章 %1</source>
        <translation>Stamp %1</translation>
    </message>
</context>
<context>
    <name>vorpix::GestureManager</name>
    <message>
        <source>Vorpix · 全局鼠标已启用</source>
        <translation>Vorpix · Global mouse gestures enabled</translation>
    </message>
    <message>
        <source>在任何窗口上按住 &lt;b&gt;Alt&lt;/b&gt; 再按住鼠标键拖动即可触发：&lt;br&gt;&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 左键&lt;/b&gt;拖 → 截图并钉到桌面&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 中键&lt;/b&gt;拖 → 截图并复制到剪贴板&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 右键&lt;/b&gt;拖 → 截图并 OCR 复制文字&lt;br&gt;&lt;br&gt;按下即开始选区，松开鼠标即确认。&lt;br&gt;窗口管理器自己用 Alt + 拖动来移动窗口时，手势不会触发。&lt;br&gt;随时可在托盘菜单中关闭此功能。</source>
        <translation>Hold &lt;b&gt;Alt&lt;/b&gt; over any window, then press and drag a mouse button:&lt;br&gt;&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + left&lt;/b&gt; drag → capture and pin to desktop&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + middle&lt;/b&gt; drag → capture and copy to clipboard&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + right&lt;/b&gt; drag → capture and copy recognized text&lt;br&gt;&lt;br&gt;Pressing starts the selection; releasing confirms it.&lt;br&gt;Where the window manager uses Alt + drag to move windows, the gesture does not start.&lt;br&gt;You can turn this off any time from the tray menu.</translation>
    </message>
</context>
<context>
    <name>vorpix::GuidanceUpdateManager</name>
    <message>
        <source>Vorpix · AI 规则有新版本</source>
        <translation>Vorpix · AI Rules Out of Date</translation>
    </message>
    <message>
        <source>以下 AI 客户端里的 Vorpix 规则是旧版本。更新后，AI 才会按最新约定使用 Vorpix 的工具：</source>
        <translation>The Vorpix rules in the AI clients below are out of date. Update them so the AI uses Vorpix&apos;s tools by the latest conventions:</translation>
    </message>
    <message>
        <source>「立即更新」只替换 Vorpix 标记块内部，块外你自己写的内容不动；写入前会备份为同目录的 .vorpix.bak。</source>
        <translation>&quot;Update now&quot; only replaces the inside of the Vorpix marker block; anything you wrote outside it stays untouched. The file is first backed up as .vorpix.bak in the same folder.</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Vorpix · AI 规则已更新</source>
        <translation>Vorpix · AI Rules Updated</translation>
    </message>
    <message numerus="yes">
        <source>已更新 %n 个规则文件。</source>
        <translation>
            <numerusform>Updated %n rule file.</numerusform>
            <numerusform>Updated %n rule files.</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · AI 规则部分未更新</source>
        <translation>Vorpix · Some AI Rules Not Updated</translation>
    </message>
    <message numerus="yes">
        <source>成功 %1 个，失败 %n 个：
%2</source>
        <translation>
            <numerusform>%1 updated, %n failed:
%2</numerusform>
            <numerusform>%1 updated, %n failed:
%2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::HiddenDesktopService</name>
    <message>
        <source>Vorpix · 隔离桌面已停止</source>
        <translation>Vorpix · Isolated Desktop Stopped</translation>
    </message>
    <message>
        <source>隔离桌面的显示服务器意外结束了（%1），里面的程序已一并结束。</source>
        <translation>The isolated desktop&apos;s display server ended unexpectedly (%1); the programs on it were ended too.</translation>
    </message>
    <message>
        <source>被强行结束，多半是内存不够</source>
        <translation>it was killed, most likely for lack of memory</translation>
    </message>
    <message>
        <source>被信号 %1 结束</source>
        <translation>it was ended by signal %1</translation>
    </message>
    <message>
        <source>以退出码 %1 结束</source>
        <translation>it exited with code %1</translation>
    </message>
    <message>
        <source>后台模式未启动(先调 background_start)</source>
        <translation>Background mode not started; call background_start first</translation>
    </message>
    <message>
        <source>后台模式未启动(先调 start)</source>
        <translation>Background mode not started; call start first</translation>
    </message>
    <message>
        <source>内部错误:不能从 worker 线程自身同步调用</source>
        <translation>Internal error: no blocking call from the worker thread itself</translation>
    </message>
    <message>
        <source>该窗口不在后台桌面上 —— background_* 只能操作 background_launch 启动的应用。要操作用户当前打开的窗口请用前台工具(screenshot_window / click / type_text)。</source>
        <translation>The window is not on the background desktop; background_* tools act only on apps started with background_launch; for windows the user has open, use the foreground tools screenshot_window, click or type_text.</translation>
    </message>
    <message>
        <source>后台桌面还在等上一步做完(程序可能没有响应),这一步没有执行;稍后再试。</source>
        <translation>The background desktop is still waiting for the previous step to finish (the program may not be responding); this step was not run. Try again later.</translation>
    </message>
    <message>
        <source>后台桌面的显示服务器(Xvfb)意外结束了(%1),后台模式已停止,在里面启动的程序也一并结束。要继续就先调 background_start 重新开一块后台桌面。</source>
        <translation>The background desktop&apos;s display server (Xvfb) ended unexpectedly (%1); background mode has stopped, and the programs started in it have ended too. To go on, call background_start to open a new background desktop.</translation>
    </message>
    <message>
        <source>后台模式需要 Xvfb,这台电脑上找不到它</source>
        <translation>Background mode needs Xvfb, which is not installed on this computer</translation>
    </message>
    <message>
        <source>创建隐藏桌面失败: %1</source>
        <translation>Could not create the hidden desktop: %1</translation>
    </message>
    <message>
        <source>用户按了急停键，后台模式已停止，在里面启动的程序已一并结束。不要自己重新开始，先问用户要不要继续。</source>
        <translation>The user pressed the kill switch: background mode was stopped and the programs started in it were ended. Do not start it again on your own; ask the user whether to go on.</translation>
    </message>
</context>
<context>
    <name>vorpix::HighlighterTool</name>
    <message>
        <source>高亮笔</source>
        <translation>Highlighter</translation>
    </message>
</context>
<context>
    <name>vorpix::HistoryPanel</name>
    <message>
        <source>移除打不开的记录</source>
        <translation>Remove unreadable records</translation>
    </message>
    <message>
        <source>右键任意一张可直接复制 / 收藏 / 导出</source>
        <translation>Right-click any item to copy, favorite or export it</translation>
    </message>
    <message>
        <source>历史记录 — Vorpix</source>
        <translation>History — Vorpix</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>容量设置</source>
        <translation>Capacity settings</translation>
    </message>
    <message>
        <source>打开容量设置</source>
        <translation>Open the capacity settings</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>知道了，不再提示容量上限</source>
        <translation>Got it, don&apos;t show the capacity notice again</translation>
    </message>
    <message>
        <source>未选中</source>
        <translation>None selected</translation>
    </message>
    <message>
        <source>选中 1 张 · %1</source>
        <translation>1 selected · %1</translation>
    </message>
    <message>
        <source>搜索「%1」</source>
        <translation>Search &quot;%1&quot;</translation>
    </message>
    <message>
        <source>搜索文件名 / OCR 文本...</source>
        <translation>Search file names / OCR text...</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>本周</source>
        <translation>This Week</translation>
    </message>
    <message>
        <source>已收藏</source>
        <translation>Favorited</translation>
    </message>
    <message>
        <source>网格视图</source>
        <translation>Grid view</translation>
    </message>
    <message>
        <source>列表视图</source>
        <translation>List view</translation>
    </message>
    <message>
        <source>按类型过滤</source>
        <translation>Filter by type</translation>
    </message>
    <message>
        <source>全部类型</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>普通截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>标注</source>
        <translation>Annotated</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>识别</source>
        <translation>Recognized</translation>
    </message>
    <message>
        <source>最近创建在前</source>
        <translation>Newest first</translation>
    </message>
    <message>
        <source>最旧创建在前</source>
        <translation>Oldest first</translation>
    </message>
    <message>
        <source>文件大小降序</source>
        <translation>Largest first</translation>
    </message>
    <message>
        <source>刷新历史列表</source>
        <translation>Refresh the history list</translation>
    </message>
    <message>
        <source>重新读一遍库并重试打不开的缩略图 —— 外部程序改过库、或你把被移走的源文件放回来之后用它</source>
        <translation>Read the library again and retry the thumbnails that could not be opened — use it after another program changed the library or after you put moved source files back</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Filename</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>打不开</source>
        <translation>Cannot open</translation>
    </message>
    <message>
        <source>缩略图解码失败 —— 源文件可能被移走、删掉，或者写盘时被中断。
%1</source>
        <translation>Decoding the thumbnail failed — the source file may have been moved or deleted, or its writing was interrupted.
%1</translation>
    </message>
    <message>
        <source>已收藏 %1</source>
        <translation>Favorited: %1</translation>
    </message>
    <message>
        <source>这些筛选条件下没有内容</source>
        <translation>Nothing matches these filters</translation>
    </message>
    <message>
        <source>没有匹配「%1」的截图</source>
        <translation>No capture matches &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件名和 OCR 文本都搜过了。可能这张图还没识别过文字 —— 只有识别过的截图才进全文索引。</source>
        <translation>File names and OCR text were both searched. Perhaps this image&apos;s text was never recognized — only recognized captures are in the full-text index.</translation>
    </message>
    <message>
        <source>历史库是空的</source>
        <translation>The history is empty</translation>
    </message>
    <message>
        <source>截一张图，它就会出现在这里 —— 截图、录屏、AI 截的图都归这里管。</source>
        <translation>Take a screenshot and it shows up here — screenshots, recordings and AI captures all live here.</translation>
    </message>
    <message>
        <source>正在解码缩略图 %1 / %2 —— 解码在后台线程做，空着的格子马上会出图</source>
        <translation>Decoding thumbnails %1 / %2 — decoding runs in the background; the empty tiles fill in shortly</translation>
    </message>
    <message>
        <source>%1 读不出来 —— 源文件可能被移走或删掉了。记录还在库里，右键「定位原文件」可以确认。</source>
        <translation>%1 cannot be read — the source file may have been moved or deleted. The record is still in the library; right-click &quot;Locate Source File&quot; to check.</translation>
    </message>
    <message>
        <source>其中一张是 %1。源文件被移走 / 删掉 / 写盘中断都会这样；记录还在库里，右键「定位原文件」可以逐个确认。</source>
        <translation>One of them is %1. A moved or deleted source file or an interrupted write causes this; the records are still in the library, right-click &quot;Locate Source File&quot; to check them one by one.</translation>
    </message>
    <message>
        <source>知道了，暂时收起打不开提示</source>
        <translation>Got it, hide the unreadable-thumbnail notice for now</translation>
    </message>
    <message>
        <source>详情</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>选择一项查看预览</source>
        <translation>Select an item to preview</translation>
    </message>
    <message>
        <source>点击复制图片到剪贴板</source>
        <translation>Click to copy image to clipboard</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>用逗号分隔多个标签 · 回车保存</source>
        <translation>Separate tags with commas · Enter to save</translation>
    </message>
    <message>
        <source>OCR 文本</source>
        <translation>OCR text</translation>
    </message>
    <message>
        <source>（未识别 · 在覆盖层点 OCR 按钮可填充）</source>
        <translation>(not recognized yet — use the OCR button on the overlay to fill this in)</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favorite</translation>
    </message>
    <message>
        <source>收藏此截图（防止被自动清理）</source>
        <translation>Favorite this capture (protects it from automatic cleanup)</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Locate</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation>Unfavorite</translation>
    </message>
    <message>
        <source>取消收藏（之后可能被自动清理）</source>
        <translation>Unfavorite (it may then be cleaned up automatically)</translation>
    </message>
    <message>
        <source>无法加载预览</source>
        <translation>Cannot load preview</translation>
    </message>
    <message>
        <source>%1 × %2 px</source>
        <translation>%1 × %2 px</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>用查看器打开</source>
        <translation>Open in viewer</translation>
    </message>
    <message>
        <source>收藏 / 取消收藏</source>
        <translation>Favorite / unfavorite</translation>
    </message>
    <message>
        <source>钉到桌面</source>
        <translation>Pin to desktop</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>定位原文件</source>
        <translation>Locate Source File</translation>
    </message>
    <message>
        <source>修改标签...</source>
        <translation>Edit Tags...</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Vorpix · 未选中</source>
        <translation>Vorpix · Nothing selected</translation>
    </message>
    <message>
        <source>请先在左侧列表里选一张截图</source>
        <translation>Select a capture from the list on the left first</translation>
    </message>
    <message>
        <source>Vorpix · 已复制</source>
        <translation>Vorpix · Copied</translation>
    </message>
    <message>
        <source>录屏文件已复制到剪贴板，可直接粘贴发送</source>
        <translation>Recording copied to the clipboard — paste it anywhere</translation>
    </message>
    <message>
        <source>Vorpix · 复制失败</source>
        <translation>Vorpix · Copy Failed</translation>
    </message>
    <message>
        <source>源文件读不出来：%1</source>
        <translation>Cannot read the source file: %1</translation>
    </message>
    <message>
        <source>历史截图已复制到剪贴板</source>
        <translation>Capture copied to the clipboard</translation>
    </message>
    <message>
        <source>Vorpix · 钉图</source>
        <translation>Vorpix · Pin</translation>
    </message>
    <message>
        <source>Vorpix · 编辑</source>
        <translation>Vorpix · Edit</translation>
    </message>
    <message>
        <source>录屏文件 (*.%1)</source>
        <translation>Recording files (*.%1)</translation>
    </message>
    <message>
        <source>导出录屏</source>
        <translation>Export recording</translation>
    </message>
    <message>
        <source>导出截图</source>
        <translation>Export Screenshot</translation>
    </message>
    <message>
        <source>Vorpix · 导出失败</source>
        <translation>Vorpix · Export Failed</translation>
    </message>
    <message numerus="yes">
        <source>从历史里移除这 %n 条读不出图的记录？
只删历史库里的条目和 Vorpix 自己的内部副本；你保存目录里的文件（如果还在）不会动。</source>
        <translation>
            <numerusform>Remove %n unreadable record from the history?
Only the history entry and Vorpix&apos;s own internal copy are deleted; files in your save folder (if still there) stay untouched.</numerusform>
            <numerusform>Remove %n unreadable records from the history?
Only the history entries and Vorpix&apos;s own internal copies are deleted; files in your save folder (if still there) stay untouched.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>历史容量上限 %n 张 —— 超出会自动删掉最旧的一张</source>
        <translation>
            <numerusform>The history holds at most %n item — beyond that the oldest one is deleted automatically</numerusform>
            <numerusform>The history holds at most %n items — beyond that the oldest one is deleted automatically</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>共 %n 张 · %1</source>
        <translation>
            <numerusform>%n item · %1</numerusform>
            <numerusform>%n items · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>移除这 %n 条记录</source>
        <translation>
            <numerusform>Remove %n record</numerusform>
            <numerusform>Remove %n records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>移除打不开的 %n 条历史记录</source>
        <translation>
            <numerusform>Remove %n unreadable history record</numerusform>
            <numerusform>Remove %n unreadable history records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张缩略图打不开</source>
        <translation>
            <numerusform>%n thumbnail cannot be opened</numerusform>
            <numerusform>%n thumbnails cannot be opened</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>收藏过的不参与这个滚动删除 —— 想长期留着的图先点一下收藏。AI 客户端截的图另外计数，只在它们之间删，挤不掉你自己截的。当前库里共 %n 张。</source>
        <translation>
            <numerusform>Favorites are exempt from this rolling deletion — favorite any image you want to keep. Images taken by AI clients are counted separately and only replace each other, never your own. The library now holds %n item.</numerusform>
            <numerusform>Favorites are exempt from this rolling deletion — favorite any image you want to keep. Images taken by AI clients are counted separately and only replace each other, never your own. The library now holds %n items.</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · 删除记录</source>
        <translation>Vorpix · Delete Entry</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>从历史里删除「%1」？</source>
        <translation>Delete &quot;%1&quot; from the history?</translation>
    </message>
    <message>
        <source>这一张没有另存成文件，只在历史里：删除后就找不回来了。</source>
        <translation>This one was never saved as a file and exists only in the history: once deleted, it cannot be brought back.</translation>
    </message>
    <message>
        <source>它的文件已经不在原处了（%1）；删除后历史里也不再有它。</source>
        <translation>Its file is no longer where it was (%1); once deleted, the history no longer has it either.</translation>
    </message>
    <message>
        <source>只删历史里的这一条和 Vorpix 自己的内部副本，文件本身留在磁盘上：
%1</source>
        <translation>Only this history entry and Vorpix&apos;s own internal copy are deleted; the file itself stays on disk:
%1</translation>
    </message>
    <message>
        <source>Vorpix · 打不开文件夹</source>
        <translation>Vorpix · Cannot Open the Folder</translation>
    </message>
    <message>
        <source>这一项只存在历史里，磁盘上没有它的文件</source>
        <translation>This item exists only in the history; there is no file of it on disk</translation>
    </message>
    <message>
        <source>它的文件夹已经不在了，也没能重新建立：%1</source>
        <translation>Its folder is gone and could not be made again: %1</translation>
    </message>
    <message>
        <source>（录像不做文字识别）</source>
        <translation>(Recordings are not read for text)</translation>
    </message>
    <message>
        <source>这就是原文件本身</source>
        <translation>That is the original file itself</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message numerus="yes">
        <source>config.ini 里的历史容量 %n 张还没确认 —— 确认前不会因为它删除记录</source>
        <translation>
            <numerusform>The history capacity of %n image in config.ini is not confirmed yet — nothing is removed because of it until then</numerusform>
            <numerusform>The history capacity of %n images in config.ini is not confirmed yet — nothing is removed because of it until then</numerusform>
        </translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Vorpix · 已导出</source>
        <translation>Vorpix · Exported</translation>
    </message>
</context>
<context>
    <name>vorpix::HotkeyTable</name>
    <message>
        <source>区域截图</source>
        <translation>Capture region</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture full screen</translation>
    </message>
    <message>
        <source>打开历史</source>
        <translation>Open history</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>钉图</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>隐藏钉图</source>
        <translation>Hide pinned images</translation>
    </message>
    <message>
        <source>恢复钉图</source>
        <translation>Show pinned images</translation>
    </message>
    <message>
        <source>自动化紧急停止</source>
        <translation>Automation emergency stop</translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation>AI chat</translation>
    </message>
    <message>
        <source>屏幕批注</source>
        <translation>Screen annotation</translation>
    </message>
    <message>
        <source>窗口截图</source>
        <translation>Window capture</translation>
    </message>
    <message>
        <source>长截图</source>
        <translation>Scrolling capture</translation>
    </message>
    <message>
        <source>文字识别</source>
        <translation>Text recognition</translation>
    </message>
    <message>
        <source>重复上次区域</source>
        <translation>Repeat last region</translation>
    </message>
    <message>
        <source>操作流「%1」</source>
        <translation>Workflow &quot;%1&quot;</translation>
    </message>
    <message>
        <source>已有一条操作流正在回放,等它跑完再试</source>
        <translation>A workflow is already replaying, try again when it has finished</translation>
    </message>
    <message>
        <source>没找到叫「%1」的操作流</source>
        <translation>No workflow named %1</translation>
    </message>
    <message>
        <source>操作流没能启动</source>
        <translation>The workflow could not be started</translation>
    </message>
    <message>
        <source>自动化急停没有设置快捷键</source>
        <translation>The automation kill switch has no key set</translation>
    </message>
    <message>
        <source>自动化急停设的 %1 不能用作全局热键（%2）</source>
        <translation>The automation kill switch&apos;s keys %1 cannot be a global hotkey (%2)</translation>
    </message>
    <message>
        <source>自动化急停设的 %1 被别的程序占用了</source>
        <translation>The automation kill switch&apos;s keys %1 are held by another program</translation>
    </message>
    <message>
        <source>%1，备用的键也都注册不上：现在没有能急停自动化的快捷键。移动鼠标仍会让 AI 让路；请在设置的「快捷键」里给「自动化急停」换一组键。</source>
        <translation>%1, and none of the stand-in keys could be registered either: no key stops automation now. Moving the mouse still makes the AI step back; set other keys for &quot;Automation kill switch&quot; under Settings → Hotkeys.</translation>
    </message>
    <message>
        <source>%1。现在按 %2 急停自动化；可在设置的「快捷键」里换一组键。</source>
        <translation>%1. Press %2 to stop automation now; other keys can be set under Settings → Hotkeys.</translation>
    </message>
</context>
<context>
    <name>vorpix::HubWiring</name>
    <message>
        <source>MCP 是什么</source>
        <translation>What is MCP?</translation>
    </message>
    <message>
        <source>MCP（Model Context Protocol）是 AI 客户端调用外部工具的一套约定。

Vorpix 在这里是**被调用的那一方**：它把截屏、找界面元素、点按键盘鼠标、翻历史、隔离桌面这些能力打包成工具，交给你自己的 AI 客户端（Claude Code / Cursor / Codex 等）。

接上之后，你可以直接对 AI 说「看一下我屏幕」「帮我点那个按钮」，它就会通过这条通道调用 Vorpix 来做。

这条通道上的每一次调用都会写进本机审计（不上传），并且受本页的门控开关约束 —— 关掉的能力，AI 调到就直接被拒。</source>
        <translation>MCP (Model Context Protocol) is a convention by which AI clients call outside tools.

Here Vorpix is **the side being called**: it packages screenshots, finding interface elements, pressing keys and clicking, browsing the history and the isolated desktop as tools for your own AI client (Claude Code / Cursor / Codex and others).

Once connected, you can simply tell the AI &quot;look at my screen&quot; or &quot;click that button for me&quot;, and it calls Vorpix over this channel to do it.

Every call over this channel is written to the local audit (never uploaded) and obeys the switches on this page — a capability that is switched off is refused outright when the AI calls it.</translation>
    </message>
    <message>
        <source>Vorpix · 清空所有钉图</source>
        <translation>Vorpix · Close all pins</translation>
    </message>
    <message>
        <source>全部关闭</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Vorpix · 钉图会话</source>
        <translation>Vorpix · Pin session</translation>
    </message>
    <message>
        <source>上次会话里没有钉图</source>
        <translation>The last session had no pins</translation>
    </message>
    <message>
        <source>桌面上没有钉图可保存</source>
        <translation>There are no pins on the desktop to save</translation>
    </message>
    <message>
        <source>Vorpix · 清空会话记录</source>
        <translation>Vorpix · Clear session records</translation>
    </message>
    <message>
        <source>将删除磁盘库里保存的钉图会话。
桌面上现在开着的钉图不受影响，但下次启动就不会自动回来了。是否继续？</source>
        <translation>This deletes the pin sessions saved in the database.
Pins open on the desktop now stay, but they will not come back by themselves at the next start. Continue?</translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation>Clear records</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>MP4 · 录制系统声音 · 录完可剪</source>
        <translation>MP4 · records system sound · trim afterwards</translation>
    </message>
    <message>
        <source>GIF · 无声 · 录完可剪</source>
        <translation>GIF · silent · trim afterwards</translation>
    </message>
    <message>
        <source>Vorpix · 隔离桌面</source>
        <translation>Vorpix · Isolated desktop</translation>
    </message>
    <message>
        <source>存进历史失败</source>
        <translation>Could not save to the history</translation>
    </message>
    <message>
        <source>「%1」已存进历史</source>
        <translation>&quot;%1&quot; saved to the history</translation>
    </message>
    <message numerus="yes">
        <source>将关闭桌面上全部 %n 张钉图，并清空已保存的会话记录。
钉图本体不会另存到磁盘，关掉就没有了。是否继续？</source>
        <translation>
            <numerusform>This closes the %n pin on the desktop and clears the saved session records.
Pins are not saved to disk on their own; once closed, they are gone. Continue?</numerusform>
            <numerusform>This closes all %n pins on the desktop and clears the saved session records.
Pins are not saved to disk on their own; once closed, they are gone. Continue?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在还原 %n 张钉图</source>
        <translation>
            <numerusform>Restoring %n pin</numerusform>
            <numerusform>Restoring %n pins</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已保存当前布局（%n 张）</source>
        <translation>
            <numerusform>Current layout saved (%n pin)</numerusform>
            <numerusform>Current layout saved (%n pins)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个全局热键已注册</source>
        <translation>
            <numerusform>%n global hotkey registered</numerusform>
            <numerusform>%n global hotkeys registered</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个全局热键已注册（其余被别的程序占用）</source>
        <translation>
            <numerusform>%1 of %n global hotkey registered (the others are taken by other programs)</numerusform>
            <numerusform>%1 of %n global hotkeys registered (the others are taken by other programs)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在还原 %n 张钉图 · %1</source>
        <translation>
            <numerusform>Restoring %n pin · %1</numerusform>
            <numerusform>Restoring %n pins · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个全局热键已注册（其余是不能用作全局热键的组合，没有注册）</source>
        <translation>
            <numerusform>%1 of %n global hotkey registered (the other is a combination a global hotkey cannot use, so it was not registered)</numerusform>
            <numerusform>%1 of %n global hotkeys registered (the others are combinations a global hotkey cannot use, so they were not registered)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个全局热键已注册（%2 个是不能用作全局热键的组合，没有注册；%3 个被别的程序占用）</source>
        <translation>
            <numerusform>%1 of %n global hotkey registered (%2 not registered because a global hotkey cannot use its combination; %3 taken by other programs)</numerusform>
            <numerusform>%1 of %n global hotkeys registered (%2 not registered because a global hotkey cannot use their combinations; %3 taken by other programs)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ImagePreviewWindow</name>
    <message>
        <source>图片预览</source>
        <translation>Image preview</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>适应窗口</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>滚轮缩放 · 拖动平移 · 双击适应 · Esc/点击空白关闭</source>
        <translation>Wheel to zoom · drag to pan · double-click to fit · Esc or click empty area to close</translation>
    </message>
</context>
<context>
    <name>vorpix::ImagePrinter</name>
    <message>
        <source>打印为 PDF</source>
        <translation>Print to PDF</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>Vorpix · 未能打印</source>
        <translation>Vorpix · Not printed</translation>
    </message>
    <message>
        <source>「%1」没有开始打印</source>
        <translation>Printing did not start on &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Vorpix · 已存为 PDF</source>
        <translation>Vorpix · Saved as PDF</translation>
    </message>
    <message>
        <source>Vorpix · 已发送打印</source>
        <translation>Vorpix · Sent to printer</translation>
    </message>
    <message>
        <source>打印没有开始</source>
        <translation>Printing did not start</translation>
    </message>
    <message>
        <source>打印组件没能加载，没有开始打印</source>
        <translation>The print component could not be loaded; printing did not start</translation>
    </message>
    <message>
        <source>Vorpix · 没有存成 PDF</source>
        <translation>Vorpix · Not saved as PDF</translation>
    </message>
</context>
<context>
    <name>vorpix::IntentDialog</name>
    <message>
        <source>AI 智能标注</source>
        <translation>AI smart annotation</translation>
    </message>
    <message>
        <source>告诉 AI 想重点标什么（可选）</source>
        <translation>Tell the AI what to focus on (optional)</translation>
    </message>
    <message>
        <source>留空或跳过 = 让 AI 自主决定；填入意图 = 针对性标注</source>
        <translation>Leave blank or skip to let the AI decide; state an intent for targeted annotation</translation>
    </message>
    <message>
        <source>例：标出操作步骤 / 框出错误原因 / 只标可点击元素</source>
        <translation>e.g. the steps / the cause of an error / what can be clicked</translation>
    </message>
    <message>
        <source>错误原因</source>
        <translation>Error causes</translation>
    </message>
    <message>
        <source>标出所有错误信息和异常原因</source>
        <translation>Mark every error message and the cause behind it</translation>
    </message>
    <message>
        <source>操作步骤</source>
        <translation>Steps to follow</translation>
    </message>
    <message>
        <source>按操作流程顺序标出关键步骤</source>
        <translation>Mark the key steps in the order they are performed</translation>
    </message>
    <message>
        <source>可点击元素</source>
        <translation>Clickable elements</translation>
    </message>
    <message>
        <source>只标可点击的按钮和链接</source>
        <translation>Mark only clickable buttons and links</translation>
    </message>
    <message>
        <source>输入字段</source>
        <translation>Input fields</translation>
    </message>
    <message>
        <source>只标可填写的输入框和表单字段</source>
        <translation>Mark only editable inputs and form fields</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>开始标注</source>
        <translation>Start annotating</translation>
    </message>
</context>
<context>
    <name>vorpix::InteractiveWiring</name>
    <message>
        <source>Vorpix · 从剪贴板钉图</source>
        <translation>Vorpix · Pin from Clipboard</translation>
    </message>
    <message>
        <source>剪贴板里没有图片</source>
        <translation>No image on the clipboard</translation>
    </message>
    <message>
        <source>以下快捷键被占用，可在设置中改键：
%1</source>
        <translation>The following shortcuts are in use, change them in Settings:
%1</translation>
    </message>
    <message>
        <source>Vorpix · 部分热键注册失败</source>
        <translation>Vorpix · Some hotkeys failed to register</translation>
    </message>
    <message>
        <source>Vorpix · 已启动</source>
        <translation>Vorpix · Started</translation>
    </message>
    <message>
        <source>按 %1 截图，或右键托盘图标。</source>
        <translation>Press %1 to capture, or right-click the tray icon.</translation>
    </message>
    <message>
        <source>Vorpix · 钉图</source>
        <translation>Vorpix · Pin</translation>
    </message>
    <message>
        <source>已在滚动截图中</source>
        <translation>A scrolling capture is already in progress</translation>
    </message>
    <message>
        <source>编辑器</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Vorpix · 无法打开</source>
        <translation>Vorpix · Cannot Open</translation>
    </message>
    <message>
        <source>系统没有可播放 %1 的程序</source>
        <translation>No program installed that can play %1</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open image</translation>
    </message>
    <message numerus="yes">
        <source>按 %1 截图 · 已还原 %n 个钉图</source>
        <translation>
            <numerusform>Press %1 to capture · %n pinned image restored</numerusform>
            <numerusform>Press %1 to capture · %n pinned images restored</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — 可能被别的程序占用了</source>
        <translation>%1 — another program may be using them</translation>
    </message>
    <message>
        <source>、</source>
        <comment>list separator</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>这些快捷键没能注册</source>
        <translation>These shortcuts could not be registered</translation>
    </message>
    <message>
        <source>这个桌面没有托盘区，程序照常在后台运行：按 %1 截图，运行「vorpix --hub」打开控制中心，「vorpix --quit」退出。点这条提示打开控制中心。</source>
        <translation>This desktop has no tray area; the program keeps running in the background: press %1 to capture, run &quot;vorpix --hub&quot; to open the control center and &quot;vorpix --quit&quot; to quit. Click this notice to open the control center.</translation>
    </message>
    <message>
        <source>这个桌面没有托盘区，程序照常在后台运行：运行「vorpix --hub」打开控制中心，「vorpix --quit」退出。点这条提示打开控制中心。</source>
        <translation>This desktop has no tray area; the program keeps running in the background: run &quot;vorpix --hub&quot; to open the control center and &quot;vorpix --quit&quot; to quit. Click this notice to open the control center.</translation>
    </message>
    <message>
        <source>Vorpix · 没有托盘区</source>
        <translation>Vorpix · No tray area</translation>
    </message>
    <message>
        <source>剪贴板里是文字，钉图只能钉图片</source>
        <translation>The clipboard holds text, and only images can be pinned</translation>
    </message>
    <message>
        <source>已钉上这次最近的一张截图</source>
        <translation>pinned the latest capture of this session instead</translation>
    </message>
    <message>
        <source>已钉上历史里最新的一张：%1</source>
        <translation>pinned the newest image of the history instead: %1</translation>
    </message>
    <message>
        <source>还没有任何截图记录，先截一张再钉吧</source>
        <translation>No captures yet — take one first, then pin it</translation>
    </message>
    <message>
        <source>还没有任何截图记录，先截一张再按 %1 吧</source>
        <translation>No captures yet — take one first, then press %1</translation>
    </message>
    <message>
        <source>已急停</source>
        <translation>Emergency stop</translation>
    </message>
    <message>
        <source>AI 开的隔离桌面已关闭，在里面运行的程序都已结束。</source>
        <translation>The isolated desktop an AI started is closed; the programs running on it have ended.</translation>
    </message>
    <message>
        <source>Vorpix · 打不开保存目录</source>
        <translation>Vorpix · Cannot Open the Save Folder</translation>
    </message>
    <message>
        <source>保存目录还不存在，也没能建立：%1</source>
        <translation>The save folder does not exist yet and could not be created: %1</translation>
    </message>
    <message numerus="yes">
        <source>按 %1 截图 · 已还原 %n 个钉图 · %2</source>
        <translation>
            <numerusform>Press %1 to capture · %n pinned image restored · %2</numerusform>
            <numerusform>Press %1 to capture · %n pinned images restored · %2</numerusform>
        </translation>
    </message>
    <message>
        <source>AI 对鼠标和键盘的授权已全部收回，正在进行的操作已停止。</source>
        <translation>Every grant to the AI to use the mouse and keyboard is taken back, and what it was doing has stopped.</translation>
    </message>
    <message numerus="yes">
        <source>已还原 %n 个钉图 · %1</source>
        <translation>
            <numerusform>%n pin restored · %1</numerusform>
            <numerusform>%n pins restored · %1</numerusform>
        </translation>
    </message>
    <message>
        <source>以下快捷键是打字或日常操作要用的键，没有注册成全局热键，请在设置中换一组键：
%1</source>
        <translation>These shortcuts use keys for typing or everyday work and were not registered as global hotkeys; choose other keys in Settings:
%1</translation>
    </message>
    <message>
        <source>剪贴板里的图片超过 %1 MB，太大了，没有钉上</source>
        <translation>The picture on the clipboard is larger than %1 MB, too large to pin</translation>
    </message>
    <message numerus="yes">
        <source>放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有钉上</source>
        <translation>
            <numerusform>The program holding the clipboard did not hand its contents over within %n second (it may be busy or not responding), so nothing was pinned</numerusform>
            <numerusform>The program holding the clipboard did not hand its contents over within %n seconds (it may be busy or not responding), so nothing was pinned</numerusform>
        </translation>
    </message>
    <message>
        <source>现在按 %1 急停自动化。</source>
        <translation>Press %1 to stop automation now.</translation>
    </message>
    <message>
        <source>自动化急停键</source>
        <translation>Automation kill switch</translation>
    </message>
    <message>
        <source>Vorpix · 自动化急停键</source>
        <translation>Vorpix · Automation kill switch</translation>
    </message>
</context>
<context>
    <name>vorpix::LicenseNotices</name>
    <message>
        <source>以动态链接方式使用，未修改 Qt 库本身；您有权依据 LGPL v3 替换相应 Qt 动态库。</source>
        <translation>Used via dynamic linking without modifying the Qt libraries themselves; you are entitled to replace the corresponding Qt shared libraries under LGPL v3.</translation>
    </message>
    <message>
        <source>整个界面、网络、SQL 与跨平台层</source>
        <translation>The whole interface, networking, SQL and cross-platform layer</translation>
    </message>
    <message>
        <source>以独立可执行程序方式调用（未与本软件链接），用于高质量 GIF 编码；下方链接指向所用版本的源码。</source>
        <translation>Started as a separate program (not linked with this software) for high-quality GIF encoding; the link below points to the source of the version used.</translation>
    </message>
    <message>
        <source>录屏导出 GIF 时的高质量调色板编码（独立进程调用）</source>
        <translation>High-quality palette encoding when recordings are exported as GIF (separate process)</translation>
    </message>
    <message>
        <source>动态链接系统提供的库，用于识别图片里的二维码与条码。</source>
        <translation>The system&apos;s library, linked dynamically; recognizes QR codes and barcodes in images.</translation>
    </message>
    <message>
        <source>识别截图 / 钉图里的二维码与条码</source>
        <translation>Recognizing QR codes and barcodes in captures and pins</translation>
    </message>
    <message>
        <source>动态链接系统提供的库，用于本机加密保存的密钥和更新包的签名校验。</source>
        <translation>The system&apos;s library, linked dynamically; encrypts the keys kept on this computer and checks the signatures of update packages.</translation>
    </message>
    <message>
        <source>密钥加密与更新签名校验</source>
        <translation>Key encryption and update signature checks</translation>
    </message>
    <message>
        <source>公有领域</source>
        <translation>Public Domain</translation>
    </message>
    <message>
        <source>Qt 的 SQL 驱动使用系统提供的 SQLite 库，用于历史索引。</source>
        <translation>Qt&apos;s SQL driver uses the system&apos;s SQLite library; stores the history index.</translation>
    </message>
    <message>
        <source>历史索引与磁盘持久化（随 Qt SQL 驱动）</source>
        <translation>History index and storage (through the Qt SQL driver)</translation>
    </message>
    <message>
        <source>动态链接系统发行版构建的 FFmpeg 库（许可以库自身报告的配置为准），用于录屏的 MP4 编码与视频读取。</source>
        <translation>FFmpeg libraries as the system distribution builds them, linked dynamically (the licence is the one the libraries report for their configuration); MP4 encoding of recordings and video reading.</translation>
    </message>
    <message>
        <source>录屏 MP4 编码、视频播放与剪辑</source>
        <translation>MP4 encoding of recordings, video playback and trimming</translation>
    </message>
    <message>
        <source>本地文字识别引擎 vorpix-ocr 链接的识别库（独立进程，随程序构建）。</source>
        <translation>The recognition library that the local text recognition engine vorpix-ocr links (a separate process, built with the program).</translation>
    </message>
    <message>
        <source>本地离线文字识别（独立进程）</source>
        <translation>Local offline text recognition (separate process)</translation>
    </message>
    <message>
        <source>文字识别引擎读取图片所用的图像库。</source>
        <translation>The image library the text recognition engine reads pictures with.</translation>
    </message>
    <message>
        <source>文字识别引擎的图像读取</source>
        <translation>Image reading of the text recognition engine</translation>
    </message>
    <message>
        <source>Tesseract 语言数据（tessdata）</source>
        <translation>Tesseract language data (tessdata)</translation>
    </message>
    <message>
        <source>文字识别引擎所用的中英文识别模型，由系统的语言数据包提供。</source>
        <translation>The Chinese and English recognition models of the text recognition engine, from the system&apos;s language data packages.</translation>
    </message>
    <message>
        <source>本地文字识别的语言模型</source>
        <translation>Language models of local text recognition</translation>
    </message>
    <message>
        <source>界面图标的几何路径，编入程序资源。</source>
        <translation>Geometry of the interface icons, compiled into the program resources.</translation>
    </message>
    <message>
        <source>全套界面图标的几何路径来源</source>
        <translation>Source of the geometry of every interface icon</translation>
    </message>
    <message>
        <source>模型服务商预置与规则表，编入程序资源。</source>
        <translation>Model provider presets and rule tables, compiled into the program resources.</translation>
    </message>
    <message>
        <source>模型服务商预置与规则表（编入程序资源）</source>
        <translation>Model provider presets and rule tables (compiled into the program resources)</translation>
    </message>
    <message>
        <source>GCC 运行库（libgcc、libstdc++）</source>
        <translation>GCC runtime libraries (libgcc, libstdc++)</translation>
    </message>
    <message>
        <source>由编译器提供、动态链接的 C++ 运行库；GCC 运行库例外允许以任意条款分发链接它的程序。</source>
        <translation>The C++ runtime libraries that come with the compiler, linked dynamically; the GCC Runtime Library Exception lets programs linked with them be distributed under any terms.</translation>
    </message>
    <message>
        <source>C++ 运行库</source>
        <translation>C++ runtime</translation>
    </message>
    <message>
        <source>系统的 C 运行库（含线程库），动态链接。</source>
        <translation>The system&apos;s C library (threads included), linked dynamically.</translation>
    </message>
    <message>
        <source>C 运行库与线程</source>
        <translation>C runtime and threads</translation>
    </message>
    <message>
        <source>开源软件声明</source>
        <translation>Open Source Software Notice</translation>
    </message>
    <message>
        <source>Vorpix 使用了以下第三方开源组件，谨此致谢。各组件版权归各自作者所有。</source>
        <translation>Vorpix uses the third-party open source components listed below, with thanks. Copyright of each component remains with its respective authors.</translation>
    </message>
    <message>
        <source>许可全文：</source>
        <translation>Full license text: </translation>
    </message>
    <message>
        <source>点文件名可直接查看许可全文；同样的文件也随安装包附于程序安装目录的 licenses 文件夹中。</source>
        <translation>Click a file name to read the full license text; the same files also ship with the installer, in the &quot;licenses&quot; folder of the installation directory.</translation>
    </message>
    <message>
        <source>开源许可声明</source>
        <translation>Open Source License Notice</translation>
    </message>
    <message>
        <source>许可全文 - %1</source>
        <translation>Full License Text - %1</translation>
    </message>
    <message>
        <source>读不到许可全文：%1</source>
        <translation>Cannot read the license text: %1</translation>
    </message>
    <message>
        <source>随程序一起提供，没有单独的版本号。</source>
        <translation>Comes with the program; it has no version number of its own.</translation>
    </message>
</context>
<context>
    <name>vorpix::LineTool</name>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
</context>
<context>
    <name>vorpix::LocalOcrEngine</name>
    <message>
        <source>空图像</source>
        <translation>Empty image</translation>
    </message>
    <message>
        <source>本地 OCR 引擎不可用</source>
        <translation>Local OCR engine unavailable</translation>
    </message>
    <message>
        <source>临时图写入失败</source>
        <translation>Writing the temporary image failed</translation>
    </message>
    <message>
        <source>本地 OCR 失败 code=%1</source>
        <translation>Local OCR failed (code %1)</translation>
    </message>
    <message>
        <source>本地 OCR 失败</source>
        <translation>Local OCR failed</translation>
    </message>
    <message>
        <source>本地 OCR 超时</source>
        <translation>Local OCR timed out</translation>
    </message>
    <message>
        <source>本地 OCR 引擎已退出</source>
        <translation>Local OCR engine has exited</translation>
    </message>
    <message>
        <source>本地 OCR 引擎无法启动</source>
        <translation>The local OCR engine could not start</translation>
    </message>
    <message>
        <source>本地 OCR 引擎的回答超出上限（%1 MB），这次识别已放弃</source>
        <translation>The local OCR engine&apos;s answer went past its limit (%1 MB); this recognition was given up</translation>
    </message>
</context>
<context>
    <name>vorpix::LockedActivityNotifier</name>
    <message>
        <source>锁屏期间有人远程查看了画面</source>
        <translation>Someone viewed the screen remotely while it was locked</translation>
    </message>
    <message>
        <source>锁屏期间有远程操作</source>
        <translation>Remote activity while the screen was locked</translation>
    </message>
    <message>
        <source>锁屏期间有人远程查看了画面（%1）</source>
        <translation>Someone viewed the screen remotely while it was locked (%1)</translation>
    </message>
    <message>
        <source>%1；%2，点击查看</source>
        <translation>%1; %2 — click to review</translation>
    </message>
    <message>
        <source>%1 %2，点击查看</source>
        <translation>%1 %2 — click to review</translation>
    </message>
    <message>
        <source>%1，点击查看</source>
        <translation>%1 — click to review</translation>
    </message>
    <message numerus="yes">
        <source>远程执行了 %n 个操作</source>
        <translation>
            <numerusform>%n remote operation</numerusform>
            <numerusform>%n remote operations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>远程执行了 %n 个操作（%1 个被拒绝）</source>
        <translation>
            <numerusform>%n remote operation (%1 refused)</numerusform>
            <numerusform>%n remote operations (%1 refused)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::LongAnswerView</name>
    <message>
        <source>回答全文</source>
        <translation>Whole answer</translation>
    </message>
</context>
<context>
    <name>vorpix::McpGuidanceDialog</name>
    <message>
        <source>写入 AI 使用规则 · Codex (AGENTS.md)</source>
        <translation>Write AI usage rules · Codex (AGENTS.md)</translation>
    </message>
    <message>
        <source>写入 AI 使用规则 · Claude Code (CLAUDE.md)</source>
        <translation>Write AI usage rules · Claude Code (CLAUDE.md)</translation>
    </message>
    <message>
        <source>一键接入只是让 AI「连得上」，这一步告诉它「该怎么用」—— 优先用界面元素而不是猜坐标、操作完要回读确认、后台模式的边界在哪。规则写在一对标记之间，只替换标记内部，你自己写的内容原样保留，写前还会自动备份。</source>
        <translation>One-click setup only gets the AI connected; this step tells it how to actually use Vorpix — prefer UI elements over guessing coordinates, read back after acting to confirm, and where the limits of background mode are. The rules live between a pair of markers: only the text inside is replaced, anything you wrote yourself is left untouched, and the file is backed up first.</translation>
    </message>
    <message>
        <source>实例：</source>
        <translation>Instance:</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>Re-detect</translation>
    </message>
    <message>
        <source>该文件现在的内容（只读）</source>
        <translation>Current file contents (read-only)</translation>
    </message>
    <message>
        <source>将写入的规则（可编辑）</source>
        <translation>Rules to be written (editable)</translation>
    </message>
    <message>
        <source>恢复推荐内容</source>
        <translation>Restore recommended text</translation>
    </message>
    <message>
        <source>合并方式：规则被 `&lt;!-- VORPIX:GUIDANCE:BEGIN --&gt;` … `END` 一对标记圈起来。已有该块就只替换块内，没有就追加到末尾；块外内容（包括块后面的）一律不动。原文件会备份为同名 `.vorpix.bak`。写入后已在跑的 AI 会话需要重启才会读到新规则。</source>
        <translation>How merging works: the rules are wrapped in a `&lt;!-- VORPIX:GUIDANCE:BEGIN --&gt;` … `END` marker pair. If that block already exists only its contents are replaced; otherwise the block is appended at the end. Everything outside the block (including text after it) is left untouched. The original file is backed up as `.vorpix.bak`. AI sessions already running must be restarted to pick up the new rules.</translation>
    </message>
    <message>
        <source>复制规则</source>
        <translation>Copy rules</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>（该文件还不存在 —— 写入时会自动创建）</source>
        <translation>(this file does not exist yet — it will be created on write)</translation>
    </message>
    <message>
        <source>新建并写入</source>
        <translation>Create and write</translation>
    </message>
    <message>
        <source>写入失败</source>
        <translation>Write failed</translation>
    </message>
    <message>
        <source>目标不在可写入列表内（实例可能已被删除）：
%1</source>
        <translation>Target is not in the writable list (the instance may have been removed):
%1</translation>
    </message>
    <message>
        <source>规则已写入：
%1

注意：已经在跑的 AI 会话不会自动重读规则，需要重启该客户端才生效。</source>
        <translation>Rules written to:
%1

Note: AI sessions already running will not reload the rules automatically — restart that client for them to take effect.</translation>
    </message>
    <message>
        <source>规则已写入：
%1

原文件已备份为 %2

注意：已经在跑的 AI 会话不会自动重读规则，需要重启该客户端才生效。</source>
        <translation>Rules written to:
%1

The original file was backed up as %2

Note: AI sessions already running will not reload the rules automatically — restart that client for them to take effect.</translation>
    </message>
    <message>
        <source>已写入</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>（没有读取）</source>
        <translation>(not read)</translation>
    </message>
</context>
<context>
    <name>vorpix::McpPanel</name>
    <message>
        <source>已急停：AI 鼠键授权已全部收回（含「始终允许」）</source>
        <translation>Emergency stop: every AI mouse/keyboard grant is revoked, the always-allow setting included</translation>
    </message>
    <message>
        <source>未设置急停快捷键</source>
        <translation>No emergency-stop hotkey set</translation>
    </message>
    <message>
        <source>急停键 %1</source>
        <translation>Emergency stop: %1</translation>
    </message>
    <message>
        <source>AI 客户端</source>
        <translation>AI clients</translation>
    </message>
    <message>
        <source>安全门控与鼠键</source>
        <translation>Gates and input</translation>
    </message>
    <message>
        <source>链路自检</source>
        <translation>Link self-test</translation>
    </message>
    <message>
        <source>调用审计</source>
        <translation>Call audit</translation>
    </message>
    <message>
        <source>开发构建</source>
        <translation>Development build</translation>
    </message>
    <message>
        <source>生产构建</source>
        <translation>Production build</translation>
    </message>
    <message>
        <source>当前跑的是本地编译版。entry name = vorpix-dev，与生产版的 vorpix 隔离，
两份构建可以同时接入同一个客户端而不互相顶掉。</source>
        <translation>This is a locally compiled build. Entry name = vorpix-dev, kept apart from the production vorpix,
so both builds can be connected to the same client without replacing each other.</translation>
    </message>
    <message>
        <source>当前跑的是正式安装版。entry name = vorpix。</source>
        <translation>This is the installed release. Entry name = vorpix.</translation>
    </message>
    <message>
        <source>工具数未自检</source>
        <translation>Tools not self-tested yet</translation>
    </message>
    <message>
        <source>协议未协商</source>
        <translation>Protocol not negotiated yet</translation>
    </message>
    <message>
        <source>这是本地编译版 —— 走 .dev 桥，在客户端里写成另一条 entry。装好正式版之后请回来重新接入，生成指向新路径的配置。</source>
        <translation>This is a local build — it uses the .dev bridge and its own entry in each client. After installing the release, come back and connect again so the configuration points at the new path.</translation>
    </message>
    <message>
        <source>打开配置目录</source>
        <translation>Open the configuration folder</translation>
    </message>
    <message>
        <source>打开 MCP 配置目录</source>
        <translation>Open the MCP configuration folder</translation>
    </message>
    <message>
        <source>目录不存在：%1</source>
        <translation>Folder does not exist: %1</translation>
    </message>
    <message>
        <source>重新自检</source>
        <translation>Self-test again</translation>
    </message>
    <message>
        <source>重新自检 MCP 链路</source>
        <translation>Test the MCP link again</translation>
    </message>
    <message>
        <source>已接入 · 指向当前程序</source>
        <translation>Connected, points at this program</translation>
    </message>
    <message>
        <source>已接入 · 指向旧程序</source>
        <translation>Connected, points at an old program</translation>
    </message>
    <message>
        <source>配置文件无法解析</source>
        <translation>Configuration file cannot be parsed</translation>
    </message>
    <message>
        <source>未安装</source>
        <translation>Not installed</translation>
    </message>
    <message>
        <source>未接入</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>写规则 ●</source>
        <translation>Write rules ●</translation>
    </message>
    <message>
        <source>写规则</source>
        <translation>Write rules</translation>
    </message>
    <message>
        <source>全部更新指向</source>
        <translation>Re-point all</translation>
    </message>
    <message>
        <source>把所有指向旧程序的客户端更新为当前程序</source>
        <translation>Re-point every client that points at an old program to this program</translation>
    </message>
    <message>
        <source>一键写入</source>
        <translation>Write with one click</translation>
    </message>
    <message>
        <source>复制 TOML</source>
        <translation>Copy TOML</translation>
    </message>
    <message>
        <source>复制 JSON</source>
        <translation>Copy JSON</translation>
    </message>
    <message>
        <source>Cursor 没有全局记忆文件 —— 规则是项目级的，点开会把正文复制到剪贴板，粘到项目根的 AGENTS.md 或 .cursor/rules/ 里</source>
        <translation>Cursor has no global memory file — its rules are per project. A click copies the text to the clipboard; paste it into AGENTS.md at the project root or under .cursor/rules/</translation>
    </message>
    <message>
        <source>告诉 AI 该怎么用 Vorpix（优先用界面元素而不是猜坐标、操作完要回读确认、后台模式的边界）。写入前可与现有文件左右对照。</source>
        <translation>Tell the AI how to use Vorpix properly — prefer UI elements over guessing coordinates, read back after acting, and where background mode stops. You can diff against the existing file before writing.</translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>已复制 CLI 命令到剪贴板</source>
        <translation>CLI command copied to clipboard</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>打开配置文件所在目录</source>
        <translation>Open the folder containing the config file</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>已复制 TOML 片段到剪贴板</source>
        <translation>TOML snippet copied</translation>
    </message>
    <message>
        <source>已复制 JSON 片段到剪贴板</source>
        <translation>JSON snippet copied</translation>
    </message>
    <message>
        <source>规则已复制</source>
        <translation>Rules copied</translation>
    </message>
    <message>
        <source>Cursor 没有全局记忆文件，规则是「项目级」的。

已把规则复制到剪贴板 —— 粘到你项目根目录的 AGENTS.md，或 .cursor/rules/ 下的任一规则文件里即可。</source>
        <translation>Cursor has no global memory file; its rules are per project.

The rules are on the clipboard — paste them into AGENTS.md at your project root, or into any rules file under .cursor/rules/.</translation>
    </message>
    <message>
        <source>目录尚不存在 — 接入后会自动创建</source>
        <translation>The folder does not exist yet — it is created when you connect</translation>
    </message>
    <message>
        <source>移除失败：%1</source>
        <translation>Disconnect failed: %1</translation>
    </message>
    <message>
        <source>已从 %1 移除 —— 重启 %1 生效</source>
        <translation>Removed from %1; restart %1 for it to take effect</translation>
    </message>
    <message>
        <source>配置指向当前程序。多实例客户端 —— 「重新接入」会列出所有实例让你勾选。</source>
        <translation>Points at this program. This client has several instances — connecting again lists them all for you to tick.</translation>
    </message>
    <message>
        <source>配置指向当前程序，可以直接用。</source>
        <translation>Points at this program, ready to use.</translation>
    </message>
    <message>
        <source>重写配置</source>
        <translation>Rewrite the configuration</translation>
    </message>
    <message>
        <source>配置里写的是 %1 —— 那不是当前这个程序。客户端不会报错，但 spawn 出来的东西连不上。</source>
        <translation>The configuration names %1 — that is not this program. The client reports no error, but what it starts cannot connect.</translation>
    </message>
    <message>
        <source>更新指向</source>
        <translation>Re-point</translation>
    </message>
    <message>
        <source>更新为指向当前程序</source>
        <translation>Update the entry to point at this program</translation>
    </message>
    <message>
        <source>配置文件存在但读不出来（格式坏了？）。接入 / 移除都会拒绝改写 —— 先修好这个文件，免得把你原有的配置写没了。</source>
        <translation>The configuration file exists but cannot be read (broken format?). Connecting and removing both refuse to rewrite it — fix the file first, so your existing configuration is not lost.</translation>
    </message>
    <message>
        <source>没检测到这个客户端的配置目录 —— 装了之后回来点「一键写入」。</source>
        <translation>No configuration folder of this client was found — install it, then come back and click &quot;Write with one click&quot;.</translation>
    </message>
    <message numerus="yes">
        <source>%1 / %n 个客户端已接入</source>
        <translation>
            <numerusform>%1 of %n client connected</numerusform>
            <numerusform>%1 of %n clients connected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个指向旧程序</source>
        <translation>
            <numerusform>%n points at an old program</numerusform>
            <numerusform>%n point at an old program</numerusform>
        </translation>
    </message>
    <message>
        <source>没有指向旧程序的客户端 — 无需更新</source>
        <translation>No client points at an old program, nothing to update</translation>
    </message>
    <message numerus="yes">
        <source>%1 个成功，%n 个失败：%2</source>
        <translation>
            <numerusform>%1 succeeded, %n failed: %2</numerusform>
            <numerusform>%1 succeeded, %n failed: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已把 %n 个客户端更新为指向当前程序 — 重启对应客户端生效</source>
        <translation>
            <numerusform>Re-pointed %n client to this program — restart it to apply</numerusform>
            <numerusform>Re-pointed %n clients to this program — restart them to apply</numerusform>
        </translation>
    </message>
    <message>
        <source>接入 %1</source>
        <translation>Connect %1</translation>
    </message>
    <message>
        <source>将向以下配置文件写入 MCP 服务条目「%1」。
勾选需要接入的目标 —— 可只选部分，也可全选：</source>
        <translation>The MCP server entry &quot;%1&quot; will be written to the configuration files below.
Tick the targets to connect — some or all:</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>接入选中</source>
        <translation>Connect selected</translation>
    </message>
    <message numerus="yes">
        <source> · 并清理了 %n 个失效残留</source>
        <translation>
            <numerusform> · and cleaned up %n stale entry</numerusform>
            <numerusform> · and cleaned up %n stale entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已接入 %n 个配置 —— 重启对应客户端生效%1</source>
        <translation>
            <numerusform>Connected %n configuration — restart its client to apply%1</numerusform>
            <numerusform>Connected %n configurations — restart those clients to apply%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>部分成功：%1 个已接入，%n 个失败</source>
        <translation>
            <numerusform>Partly done: %1 connected, %n failed</numerusform>
            <numerusform>Partly done: %1 connected, %n failed</numerusform>
        </translation>
    </message>
    <message>
        <source>接入失败：%1</source>
        <translation>Connection failed: %1</translation>
    </message>
    <message>
        <source>未选择任何目标</source>
        <translation>No target selected</translation>
    </message>
    <message>
        <source>安全门控</source>
        <translation>Safety gates</translation>
    </message>
    <message>
        <source>关掉的能力，AI 调到就直接被拒 —— 拒绝同样会记进下面的审计</source>
        <translation>A capability that is switched off is refused outright when the AI calls it, and the refusal is recorded in the audit below</translation>
    </message>
    <message>
        <source>允许 AI 截屏</source>
        <translation>Allow the AI to take screenshots</translation>
    </message>
    <message>
        <source>screenshot_* 全家。关掉之后 MCP 基本等于废了 —— 这是它的核心价值</source>
        <translation>The whole screenshot_* family. Without it MCP is close to useless — this is what it is for</translation>
    </message>
    <message>
        <source>允许 AI 录屏</source>
        <translation>Allow AI to record the screen</translation>
    </message>
    <message>
        <source>recording_start。截屏是一帧，录屏会持续记录屏幕并存成文件 —— 所以单独一个开关，出厂是关的。AI 发起的录屏一律不录声音（麦克风和系统声音都不录），而且有时长上限；要录声音请自己到录屏页录</source>
        <translation>recording_start. A screenshot is a single frame; recording captures the screen continuously and saves it as a file — so it gets its own switch, and that switch is OFF out of the box. AI-initiated recordings never capture sound (neither microphone nor system audio) and have a time limit; record from the Recording page yourself if you need sound</translation>
    </message>
    <message>
        <source>允许 AI 删除历史记录</source>
        <translation>Allow the AI to delete history entries</translation>
    </message>
    <message>
        <source>delete_shot 只删记录和内部副本，保存目录里的原图不动；记录本身删了不可恢复</source>
        <translation>delete_shot removes only the entry and the internal copy; the original image in the save folder stays. A deleted entry cannot be restored</translation>
    </message>
    <message>
        <source>主程序没开时自动拉起</source>
        <translation>Start the main program when it is not running</translation>
    </message>
    <message>
        <source>AI 截的图自动进历史</source>
        <translation>Screenshots taken by the AI go into the history</translation>
    </message>
    <message>
        <source>带紫色 AI 徽章，方便回头翻。关掉则只进临时缓存 —— 代价是标注 / 钉图 / 复制拿不到 id</source>
        <translation>They carry the purple AI badge, so they are easy to find later. When off, they go to a temporary cache only — and annotate, pin and copy then get no id</translation>
    </message>
    <message>
        <source>鼠键自动化</source>
        <translation>Mouse and keyboard automation</translation>
    </message>
    <message>
        <source>这一栏和上面的门控不是一个量级：它让 AI 真的动你的鼠标和键盘</source>
        <translation>This is in a different league from the gates above: it lets the AI really move your mouse and keyboard</translation>
    </message>
    <message>
        <source>任何时候按下都会立刻把授权写成过期，正在进行的操作当场中断。此外你只要自己动一下鼠标，AI 就会让路 —— 它不会跟你抢光标。</source>
        <translation>Pressing it at any time marks the grant as expired at once and stops the running action; and as soon as you move the mouse yourself the AI gives way and never fights you for the cursor.</translation>
    </message>
    <message>
        <source>剩余授权时间</source>
        <translation>Remaining grant time</translation>
    </message>
    <message>
        <source>立即收回</source>
        <translation>Revoke now</translation>
    </message>
    <message>
        <source>立即收回 AI 鼠键授权</source>
        <translation>Revoke the AI&apos;s mouse and keyboard grant now</translation>
    </message>
    <message>
        <source>允许 AI 控制鼠标键盘</source>
        <translation>Allow the AI to control mouse and keyboard</translation>
    </message>
    <message>
        <source>始终允许 AI 控制鼠键，不限时</source>
        <translation>Always allow AI to control mouse and keyboard, no time limit</translation>
    </message>
    <message>
        <source>始终允许（不限时）</source>
        <translation>Always allow, no time limit</translation>
    </message>
    <message>
        <source>跳过下面的限时闸门。方便，但等于把钥匙一直插在门上 —— 建议只在自己的开发机上开</source>
        <translation>Skips the time-limited gate below. Convenient, but like leaving the key in the door — turn it on only on your own development machine</translation>
    </message>
    <message>
        <source>锁屏时允许 AI 做后台操作</source>
        <translation>Allow AI background operation while locked</translation>
    </message>
    <message>
        <source>锁屏时允许后台操作（远程协同用）</source>
        <translation>Allow background operation while locked (for remote use)</translation>
    </message>
    <message>
        <source>只对远程调用方有效（例如通过 SSH 启动的 AI 客户端）；本机的 AI 客户端在锁屏时照样被拒。锁屏期间 AI 仍可点按 / 填写界面元素、启动程序、操作隔离桌面里的程序；凡是需要真实鼠标键盘的（移动鼠标、坐标点击、打字、按键）仍一律拒绝。密码框和提权对话框照旧拒绝，锁屏界面本身绝不触碰，AI 也永远不会替你输入密码解锁</source>
        <translation>Only applies to remote callers (e.g. an AI client started over SSH); AI clients on this PC are still refused while it is locked. While this PC is locked, AI can still click / fill in elements, launch programs and drive programs in the isolated desktop; anything that needs a real mouse or keyboard (moving the mouse, coordinate clicks, typing, key presses) is still refused. Password boxes and privilege prompts are refused as before, the lock screen itself is never touched, and AI will never type your password to unlock</translation>
    </message>
    <message>
        <source>每次授权时长</source>
        <translation>Duration of each grant</translation>
    </message>
    <message>
        <source>1 分钟</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>5 分钟</source>
        <translation>5 minutes</translation>
    </message>
    <message>
        <source>15 分钟</source>
        <translation>15 minutes</translation>
    </message>
    <message>
        <source>30 分钟</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>点「立即授权」后能用多久。到点自动收回，不需要你记得关</source>
        <translation>How long a grant lasts after &quot;Grant now&quot;. It ends by itself; you need not remember to switch it off</translation>
    </message>
    <message>
        <source>立即授权</source>
        <translation>Grant now</translation>
    </message>
    <message>
        <source>授权状态</source>
        <translation>Grant state</translation>
    </message>
    <message>
        <source>三道闸依次生效：总开关 → 是否始终允许 → 限时授权。另外无论哪种状态，密码框 / 提权对话框 / 锁屏等敏感窗口前一律拒绝</source>
        <translation>Three gates apply in turn: master switch → always allow? → time-limited grant. In every state, sensitive windows such as password boxes, privilege prompts or the lock screen are refused</translation>
    </message>
    <message numerus="yes">
        <source>已授权 %n 秒 —— AI 现在可以控制鼠键</source>
        <translation>
            <numerusform>Granted for %n second — the AI can now control mouse and keyboard</numerusform>
            <numerusform>Granted for %n seconds — the AI can now control mouse and keyboard</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒（自定义）</source>
        <translation>
            <numerusform>%n second (custom)</numerusform>
            <numerusform>%n seconds (custom)</numerusform>
        </translation>
    </message>
    <message>
        <source>急停：未设置快捷键（到 设置 · 快捷键 里设一个）</source>
        <translation>Emergency stop: no hotkey set (set one under Settings · Shortcuts)</translation>
    </message>
    <message>
        <source>急停：%1</source>
        <translation>Emergency stop: %1</translation>
    </message>
    <message>
        <source>○ 总开关已关 —— 所有鼠键工具一律拒绝</source>
        <translation>○ Master switch off — every mouse and keyboard tool is refused</translation>
    </message>
    <message>
        <source>已关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>⚠ 始终允许（不限时）· AI 随时可控制鼠键</source>
        <translation>⚠ Always allowed (no time limit) · the AI can control mouse and keyboard at any time</translation>
    </message>
    <message>
        <source>○ 未授权（AI 鼠键操作会被拒）</source>
        <translation>○ Not granted (AI mouse and keyboard actions are refused)</translation>
    </message>
    <message>
        <source>✓ 已授权 · 剩余 %1</source>
        <translation>✓ Armed · %1 remaining</translation>
    </message>
    <message numerus="yes">
        <source>立即授权 %n 秒</source>
        <translation>
            <numerusform>Grant now for %n second</numerusform>
            <numerusform>Grant now for %n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>立即授权 %n 分钟</source>
        <translation>
            <numerusform>Grant now for %n minute</numerusform>
            <numerusform>Grant now for %n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>MCP 未自检</source>
        <translation>MCP not self-tested yet</translation>
    </message>
    <message numerus="yes">
        <source>MCP 链路正常 · %n 个工具</source>
        <translation>
            <numerusform>MCP link OK · %n tool</numerusform>
            <numerusform>MCP link OK · %n tools</numerusform>
        </translation>
    </message>
    <message>
        <source>MCP 自检未通过</source>
        <translation>MCP self-test failed</translation>
    </message>
    <message>
        <source>鼠键已关闭</source>
        <translation>Mouse and keyboard switched off</translation>
    </message>
    <message>
        <source>鼠键始终允许</source>
        <translation>Mouse and keyboard always allowed</translation>
    </message>
    <message>
        <source>鼠键未授权</source>
        <translation>Mouse and keyboard not granted</translation>
    </message>
    <message>
        <source>鼠键已授权 · 剩余 %1</source>
        <translation>Mouse and keyboard armed · %1 remaining</translation>
    </message>
    <message>
        <source>急停未设置</source>
        <translation>No emergency stop key</translation>
    </message>
    <message>
        <source>急停 %1</source>
        <translation>Emergency stop %1</translation>
    </message>
    <message>
        <source>还没跑过</source>
        <translation>Not run yet</translation>
    </message>
    <message>
        <source>开始自检</source>
        <translation>Start the self-test</translation>
    </message>
    <message>
        <source>开始 MCP 链路自检</source>
        <translation>Start the MCP link self-test</translation>
    </message>
    <message>
        <source>从「找得到 sidecar」一路验到「真跑一次工具调用能拿到结果」—— 不是只看进程还活着就算通</source>
        <translation>Checks every step from finding the sidecar to getting the result of a real tool call — a process that merely runs does not count as passing</translation>
    </message>
    <message>
        <source>自检日志</source>
        <translation>Self-test log</translation>
    </message>
    <message>
        <source>点「开始自检」—— 输出会逐行追加到这里（会 spawn 一个 MCP 子进程做真握手，约 1~2 秒）</source>
        <translation>Click &quot;Start the self-test&quot; — the output is appended here line by line (an MCP child process is started for a real handshake, about 1–2 seconds)</translation>
    </message>
    <message>
        <source>自检正在进行，请等它结束</source>
        <translation>A self-test is running — wait for it to finish</translation>
    </message>
    <message>
        <source>MCP 链路往返 OK · server=%1 · build=%2 · 协议=%3 · 工具数=%4 · 耗时=%5ms</source>
        <translation>MCP round trip OK · server=%1 · build=%2 · protocol=%3 · tools=%4 · %5 ms</translation>
    </message>
    <message>
        <source>MCP 链路往返失败：%1</source>
        <translation>MCP round trip failed: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 个工具可用</source>
        <translation>
            <numerusform>%n tool available</numerusform>
            <numerusform>%n tools available</numerusform>
        </translation>
    </message>
    <message>
        <source>工具清单取不到</source>
        <translation>No tool list</translation>
    </message>
    <message>
        <source>协议 %1</source>
        <translation>Protocol %1</translation>
    </message>
    <message>
        <source>（已允许 AI 删历史，谨慎）</source>
        <translation>(the AI may delete history — use with care)</translation>
    </message>
    <message>
        <source>（你已手动关闭）</source>
        <translation>(you turned this off)</translation>
    </message>
    <message>
        <source>（已允许 AI 录屏）</source>
        <translation> (AI is allowed to record)</translation>
    </message>
    <message>
        <source>命中原因：%1</source>
        <translation>Matched reason: %1</translation>
    </message>
    <message>
        <source>前台窗口：</source>
        <translation>Foreground window: </translation>
    </message>
    <message>
        <source>无法获取前台窗口</source>
        <translation>Cannot read the foreground window</translation>
    </message>
    <message>
        <source>虚拟桌面：(%1,%2) %3×%4</source>
        <translation>Virtual desktop: (%1,%2) %3×%4</translation>
    </message>
    <message>
        <source>当前光标：(%1, %2)</source>
        <translation>Cursor: (%1, %2)</translation>
    </message>
    <message>
        <source>光标已回到原位 (%1,%2)</source>
        <translation>The cursor is back at (%1,%2)</translation>
    </message>
    <message>
        <source>复位失败，请手动归位</source>
        <translation>Could not restore the cursor — please move it back manually</translation>
    </message>
    <message>
        <source>──── 同步阶段：%1 通过 / %2 失败 / %3 跳过 — 异步复位结果稍后追加 ────</source>
        <translation>Synchronous phase: %1 passed / %2 failed / %3 skipped — the asynchronous restore result follows later</translation>
    </message>
    <message>
        <source>%1 通过 · %2 跳过</source>
        <translation>%1 passed · %2 skipped</translation>
    </message>
    <message>
        <source>%1 通过 · %2 失败</source>
        <translation>%1 passed · %2 failed</translation>
    </message>
    <message>
        <source>时间,工具,参数摘要,结果,判定,发起方,来源,锁屏时</source>
        <translation>Time,Tool,Parameters,Result,Verdict,Caller,Origin,While locked</translation>
    </message>
    <message>
        <source>远程</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>This PC</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>按工具名 / 发起方筛</source>
        <translation>Filter by tool name or caller</translation>
    </message>
    <message>
        <source>按调用来源筛选审计</source>
        <translation>Filter the audit by caller origin</translation>
    </message>
    <message>
        <source>全部来源</source>
        <translation>All sources</translation>
    </message>
    <message>
        <source>只看远程</source>
        <translation>Remote only</translation>
    </message>
    <message>
        <source>只看本机</source>
        <translation>This PC only</translation>
    </message>
    <message>
        <source>锁屏期间的远程</source>
        <translation>Remote while locked</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>刷新调用审计</source>
        <translation>Refresh the call audit</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>参数摘要</source>
        <translation>Parameter summary</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>发起方</source>
        <translation>Caller</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Origin</translation>
    </message>
    <message>
        <source>图</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>显示全部</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>只显示 %1 – %2 锁屏期间的远程调用</source>
        <translation>Showing only remote calls made while locked, %1 – %2</translation>
    </message>
    <message>
        <source>远程 = 调用方的 vorpix-mcp 跑在另一个会话里（例如通过 SSH 启动）；本机 = 与 Vorpix 同一个桌面会话。锁屏 = 调用发生时这台电脑处于锁屏状态</source>
        <translation>Remote = the caller&apos;s vorpix-mcp runs in another session (e.g. started over SSH); This PC = the same desktop session as Vorpix. Locked = this PC&apos;s screen was locked when the call happened</translation>
    </message>
    <message>
        <source>门控拒绝</source>
        <translation>Refused by a gate</translation>
    </message>
    <message>
        <source> · 锁屏</source>
        <translation> · locked</translation>
    </message>
    <message>
        <source>这次调用返回的图像（因为你打开了「记录截屏返回的图像」）</source>
        <translation>The image this call returned (shown because &quot;Record the images that screenshots return&quot; is on)</translation>
    </message>
    <message numerus="yes">
        <source>最近 %n 条</source>
        <translation>
            <numerusform>Latest %n entry</numerusform>
            <numerusform>Latest %n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %n 条命中</source>
        <translation>
            <numerusform>%1 of %n entry matches</numerusform>
            <numerusform>%1 of %n entries match</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 次被拒</source>
        <translation>
            <numerusform>Refused %n time</numerusform>
            <numerusform>Refused %n times</numerusform>
        </translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>导出 MCP 调用审计</source>
        <translation>Export the MCP call audit</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>外部 AI 客户端按上面这个路径启动 vorpix-mcp：它把调用转给正在运行的 Vorpix，自己不会启动 Vorpix。程序移动过位置或升级换了目录，配置就会变成「指向旧程序」—— 客户端不会报错，但连不上。下面每张卡都会实时校验这一点。</source>
        <translation>External AI clients start vorpix-mcp at the path above: it hands their calls to the running Vorpix and never starts Vorpix itself. If the program moves or an upgrade changes its folder, the configuration points to the old program — the client shows no error, but cannot connect. Each card below checks this live.</translation>
    </message>
    <message>
        <source>只对用 vorpix --mcp 启动的客户端有效：Vorpix 没开时它会先把 Vorpix 拉起来。上面写进客户端的 vorpix-mcp 从不启动 Vorpix，没开时只回 need_gui（并告诉 AI 怎么请你打开）。关掉后两种都只回 need_gui</source>
        <translation>Applies only to clients started with vorpix --mcp: when Vorpix is not running, that command starts it first. The vorpix-mcp written into clients above never starts Vorpix; it only answers need_gui (and tells the AI how to ask you to open it). When off, both only answer need_gui</translation>
    </message>
    <message>
        <source>总开关。关掉之后 click / type_text / press_key / drag 一律拒绝，隔离桌面里的点击、输入和启动程序（background_*）也一样</source>
        <translation>Master switch: when off, click / type_text / press_key / drag are all refused, and so are clicks, typing and launching programs on the isolated desktop (background_*)</translation>
    </message>
    <message>
        <source>最近一次调用 %1 · %2</source>
        <translation>Last call %1 · %2</translation>
    </message>
    <message>
        <source>平台：Linux / X11（鼠键操作工具可用）</source>
        <translation>Platform: Linux / X11 (mouse and keyboard tools available)</translation>
    </message>
    <message>
        <source>允许</source>
        <translation>allowed</translation>
    </message>
    <message>
        <source>不允许</source>
        <translation>not allowed</translation>
    </message>
    <message>
        <source>AI 截屏：%1</source>
        <translation>AI screenshots: %1</translation>
    </message>
    <message>
        <source>AI 删除历史：%1 %2</source>
        <translation>AI deleting history: %1 %2</translation>
    </message>
    <message>
        <source>AI 录屏：%1 %2</source>
        <translation>AI recording: %1 %2</translation>
    </message>
    <message>
        <source>（出厂默认关，AI 开始录屏会被拒绝）</source>
        <translation>(off by default; an AI&apos;s recording is refused)</translation>
    </message>
    <message>
        <source>AI 操作鼠标键盘：%1 %2</source>
        <translation>AI using mouse and keyboard: %1 %2</translation>
    </message>
    <message>
        <source>（下面不试移动光标）</source>
        <translation>(the pointer test below is skipped)</translation>
    </message>
    <message>
        <source>限时授权：未授权（正常 —— AI 真要操作时才需要授权）</source>
        <translation>Timed grant: none (expected — it is needed only when the AI acts)</translation>
    </message>
    <message numerus="yes">
        <source>限时授权：还剩 %n 秒</source>
        <translation>
            <numerusform>Timed grant: %n second left</numerusform>
            <numerusform>Timed grant: %n seconds left</numerusform>
        </translation>
    </message>
    <message>
        <source>当前前台是敏感窗口 —— AI 的鼠键操作会被拒绝</source>
        <translation>The window in front is a sensitive one — the AI&apos;s mouse and keyboard actions are refused</translation>
    </message>
    <message>
        <source>当前前台不是敏感窗口 —— AI 的鼠键操作可以放行</source>
        <translation>The window in front is not a sensitive one — the AI&apos;s mouse and keyboard actions may go ahead</translation>
    </message>
    <message>
        <source>跳过移动光标的试验（读不到桌面范围）</source>
        <translation>Pointer test skipped (the desktop&apos;s size could not be read)</translation>
    </message>
    <message>
        <source>光标移到 (%1,%2) → 已发起，250 毫秒后自动复位</source>
        <translation>Pointer moved to (%1,%2); it goes back in 250 ms</translation>
    </message>
    <message>
        <source>移动光标失败 —— X 服务器拒绝了模拟输入（XTest）</source>
        <translation>Moving the pointer failed — the X server refused the simulated input (XTest)</translation>
    </message>
    <message>
        <source>%1 中本就没有这一项</source>
        <translation>%1 had no such entry to begin with</translation>
    </message>
    <message>
        <source>配置目录在，但还没有 %1 这一项。</source>
        <translation>The folder exists, but it has no %1 entry yet.</translation>
    </message>
    <message>
        <source>这里的授权对所有 AI 都有效：通过 MCP 接入的外部 AI 客户端，以及 Vorpix 自己的 AI 对话。AI 对话窗口里的「允许操作电脑」和「授权并继续」只放行那个对话本身，外部 AI 客户端用不上。</source>
        <translation>The grants here cover every AI: outside AI clients connected over MCP, and Vorpix&apos;s own AI chat. &quot;Allow computer control&quot; and &quot;Allow and continue&quot; in the AI chat window let only that chat act; outside AI clients get nothing from them.</translation>
    </message>
    <message>
        <source>AI 对话另有自己的授权（剩余 %1），只放行对话本身；外部 AI 客户端不在其内</source>
        <translation>The AI chat has a grant of its own (%1 left), which lets only the chat act; outside AI clients are not covered</translation>
    </message>
    <message>
        <source>从 %1 移除 Vorpix</source>
        <translation>Remove Vorpix from %1</translation>
    </message>
    <message>
        <source>从 %1 的配置文件里删掉 %2 这一项？%1 重启后就不能再调用 Vorpix。

改动前会把原文件备份在它旁边（文件名带 .bak 和时间），想恢复时把备份改回原名即可。</source>
        <translation>Remove the %2 entry from %1&apos;s configuration file? Once %1 restarts, it can no longer call Vorpix.

The file is first backed up beside itself (its name gets .bak and the time); to undo, rename the backup to the original name.</translation>
    </message>
    <message>
        <source>出错</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>%1 · 告诉 AI 客户端的是：%2</source>
        <translation>%1 · the AI client was told: %2</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>进行中 · 这次调用还在执行，结果还没有回来</source>
        <translation>Running · this call is still being carried out; its result has not come back yet</translation>
    </message>
    <message>
        <source>已中断</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>已中断 · 这次调用还没结束，Vorpix 就退出了（崩溃或被强行结束）：结果没有记下，它可能已经做了一部分</source>
        <translation>Interrupted · Vorpix ended (a crash or a forced stop) before this call finished: its result was not recorded, and it may have done part of its work</translation>
    </message>
    <message>
        <source>审计只留在本机的历史记录里，不上传。参数里的长文本会截断成摘要</source>
        <translation>The audit stays in this computer&apos;s history and is never uploaded; long texts in the parameters are cut to a summary</translation>
    </message>
</context>
<context>
    <name>vorpix::McpToolDispatcher</name>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>Internal error</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>vorpix::MosaicTool</name>
    <message>
        <source>马赛克</source>
        <translation>Mosaic</translation>
    </message>
</context>
<context>
    <name>vorpix::OcrEngineInstaller</name>
    <message>
        <source>已取消。</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>无法校验引擎清单：没有配置签名公钥（ocr/enginePublicKey）。</source>
        <translation>Cannot verify the engine manifest: no signing public key is configured (ocr/enginePublicKey).</translation>
    </message>
    <message>
        <source>获取引擎清单失败：%1
可改用「从官方手动下载」。</source>
        <translation>Failed to fetch the engine manifest: %1
You can use &quot;Download manually from the official site&quot; instead.</translation>
    </message>
    <message>
        <source>引擎清单没有可用的签名，已拒绝：%1</source>
        <translation>The engine manifest has no usable signature and was refused: %1</translation>
    </message>
    <message>
        <source>引擎清单签名无效，已拒绝：%1</source>
        <translation>The engine manifest&apos;s signature is invalid and was refused: %1</translation>
    </message>
    <message>
        <source>引擎清单格式错误：%1</source>
        <translation>Malformed engine manifest: %1</translation>
    </message>
    <message>
        <source>引擎清单版本不符（远端 %1，本程序需要 %2）。</source>
        <translation>Engine manifest version mismatch (remote %1, this build needs %2).</translation>
    </message>
    <message>
        <source>引擎清单为空。</source>
        <translation>The engine manifest is empty.</translation>
    </message>
    <message>
        <source>引擎清单条目不完整。</source>
        <translation>An entry in the engine manifest is incomplete.</translation>
    </message>
    <message>
        <source>引擎清单包含非法路径：%1</source>
        <translation>The engine manifest contains an illegal path: %1</translation>
    </message>
    <message>
        <source>%1 校验失败（文件大小或哈希不符），可能下载不完整或被中间网络篡改。再点一次「下载」重试。</source>
        <translation>%1 failed verification (size or hash mismatch) — the download may be incomplete or was altered in transit. Click &quot;Download&quot; again to retry.</translation>
    </message>
    <message>
        <source>下载 %1 失败：%2
再点一次「下载」会从断点继续。</source>
        <translation>Failed to download %1: %2
Click &quot;Download&quot; again to resume where it stopped.</translation>
    </message>
    <message>
        <source>无法创建目录：%1</source>
        <translation>Cannot create directory: %1</translation>
    </message>
    <message>
        <source>无法写入：%1</source>
        <translation>Cannot write: %1</translation>
    </message>
    <message>
        <source>无法替换已有引擎目录（可能正在被占用）：%1</source>
        <translation>Cannot replace the existing engine folder (it may be in use): %1</translation>
    </message>
    <message>
        <source>下载完成，但未在引擎包里找到可执行文件 —— 清单可能有误。</source>
        <translation>Download finished, but no executable was found in the engine package — the manifest may be wrong.</translation>
    </message>
    <message>
        <source>无法把引擎移动到 %1。</source>
        <translation>Cannot move the engine to %1.</translation>
    </message>
    <message>
        <source>拷贝引擎失败：%1</source>
        <translation>Failed to copy the engine: %1</translation>
    </message>
    <message>
        <source>这个目录里没有找到引擎程序（vorpix-ocr）。
请选择直接包含引擎程序的那一层目录。</source>
        <translation>No engine program (vorpix-ocr) was found in this folder.
Choose the folder that holds the engine program itself.</translation>
    </message>
    <message>
        <source>放引擎的文件夹不可写：%1</source>
        <translation>The folder for the engine cannot be written to: %1</translation>
    </message>
    <message>
        <source>源文件夹不存在：%1</source>
        <translation>The source folder does not exist: %1</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create the folder: %1</translation>
    </message>
    <message>
        <source>链接指向所选文件夹之外：%1</source>
        <translation>A link points outside the chosen folder: %1</translation>
    </message>
    <message>
        <source>无法复制文件：%1</source>
        <translation>Could not copy the file: %1</translation>
    </message>
    <message>
        <source>文件夹的层级超过 %1 层：%2</source>
        <translation>The folder is nested more than %1 levels deep: %2</translation>
    </message>
    <message>
        <source>文件夹超过 %1 GB，不像是引擎</source>
        <translation>The folder takes more than %1 GB, so it is not an engine</translation>
    </message>
    <message>
        <source>内容不是一个 JSON 对象</source>
        <translation>the content is not a JSON object</translation>
    </message>
    <message numerus="yes">
        <source>文件夹里超过 %n 个文件，不像是引擎</source>
        <translation>
            <numerusform>The folder holds more than %n file, so it is not an engine</numerusform>
            <numerusform>The folder holds more than %n files, so it is not an engine</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::OcrService</name>
    <message>
        <source>空图像</source>
        <translation>Empty image</translation>
    </message>
    <message>
        <source>本地 OCR 引擎未安装 — 请在设置改用 AI 或安装本地引擎</source>
        <translation>The local OCR engine is not installed — install it, or switch text recognition to the AI in Settings</translation>
    </message>
    <message>
        <source>未配置 AI API Key — 请打开设置 · AI 填入</source>
        <translation>No AI API key is set up — open Settings · AI and enter one</translation>
    </message>
    <message>
        <source>已有 AI 识别任务进行中</source>
        <translation>An AI recognition is already running</translation>
    </message>
    <message>
        <source>AI 未返回任何内容 — 可能原因:API Key 余额耗尽 / 模型不支持 Vision / 网络中断。请检查设置 · AI 选用支持 Vision 的模型(如 claude-sonnet-4)。</source>
        <translation>The AI returned nothing; possible causes: exhausted key balance, a model without vision, a broken connection; choose a vision model in the AI settings.</translation>
    </message>
    <message>
        <source>OCR 已中止</source>
        <translation>OCR aborted</translation>
    </message>
</context>
<context>
    <name>vorpix::PinManager</name>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>区域截图</source>
        <translation>Capture region</translation>
    </message>
    <message>
        <source>历史 #%1</source>
        <translation>History #%1</translation>
    </message>
    <message>
        <source>上次会话还原</source>
        <translation>Restored from the last session</translation>
    </message>
    <message>
        <source>未命名钉图 %1 × %2</source>
        <translation>Untitled pin %1 × %2</translation>
    </message>
    <message>
        <source>未知屏幕</source>
        <translation>Unknown screen</translation>
    </message>
    <message>
        <source>屏幕 %1(%2 × %3)</source>
        <translation>Screen %1 (%2 × %3)</translation>
    </message>
    <message>
        <source>剪贴板钉图</source>
        <translation>Clipboard pin</translation>
    </message>
    <message>
        <source>剪贴板钉图 %1</source>
        <translation>Clipboard pin %1</translation>
    </message>
    <message>
        <source>都还隐藏着，在钉图页点「全部显示」显示</source>
        <translation>still hidden: click &quot;Show all&quot; on the pins page to show them</translation>
    </message>
    <message>
        <source>都还隐藏着，按 %1 显示</source>
        <translation>still hidden: press %1 to show them</translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 个隐藏着，在钉图页点「全部显示」显示</source>
        <translation>
            <numerusform>%n of them hidden: click &quot;Show all&quot; on the pins page to show it</numerusform>
            <numerusform>%n of them hidden: click &quot;Show all&quot; on the pins page to show them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 个隐藏着，按 %1 显示</source>
        <translation>
            <numerusform>%n of them hidden: press %1 to show it</numerusform>
            <numerusform>%n of them hidden: press %1 to show them</numerusform>
        </translation>
    </message>
    <message>
        <source>AI 客户端钉图</source>
        <translation>Pinned by an AI client</translation>
    </message>
    <message>
        <source>桌面上没有钉图</source>
        <translation>No pins on the desktop</translation>
    </message>
    <message numerus="yes">
        <source>%n 个钉图在桌面上</source>
        <translation>
            <numerusform>%n pin on the desktop</numerusform>
            <numerusform>%n pins on the desktop</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个钉图都隐藏着，在钉图页点「全部显示」显示</source>
        <translation>
            <numerusform>%n pin, hidden: click &quot;Show all&quot; on the pins page to show it</numerusform>
            <numerusform>%n pins, all hidden: click &quot;Show all&quot; on the pins page to show them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个钉图都隐藏着，按 %1 显示</source>
        <translation>
            <numerusform>%n pin, hidden: press %1 to show it</numerusform>
            <numerusform>%n pins, all hidden: press %1 to show them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 个隐藏着，在钉图页点「全部显示」显示</source>
        <translation>
            <numerusform>%n more hidden: click &quot;Show all&quot; on the pins page to show it</numerusform>
            <numerusform>%n more hidden: click &quot;Show all&quot; on the pins page to show them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 个隐藏着，按 %1 显示</source>
        <translation>
            <numerusform>%n more hidden: press %1 to show it</numerusform>
            <numerusform>%n more hidden: press %1 to show them</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::PinWindow</name>
    <message>
        <source>Vorpix · 复制失败</source>
        <translation>Vorpix · Copy Failed</translation>
    </message>
    <message>
        <source>钉图源数据为空</source>
        <translation>The pinned image has no source data</translation>
    </message>
    <message>
        <source>Vorpix · 已复制</source>
        <translation>Vorpix · Copied</translation>
    </message>
    <message>
        <source>钉图已复制到剪贴板</source>
        <translation>Pinned image copied to clipboard</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制 (Ctrl+C)</source>
        <translation>Copy (Ctrl+C)</translation>
    </message>
    <message>
        <source>保存 (Ctrl+S)</source>
        <translation>Save (Ctrl+S)</translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>Vorpix · 点击穿透</source>
        <translation>Vorpix · Click-through</translation>
    </message>
    <message>
        <source>置顶</source>
        <translation>On Top</translation>
    </message>
    <message>
        <source>复制	Ctrl+C</source>
        <translation>Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>另存为...	Ctrl+S</source>
        <translation>Save as…	Ctrl+S</translation>
    </message>
    <message>
        <source>打印...	Ctrl+P</source>
        <translation>Print…	Ctrl+P</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>变换</source>
        <translation>Transform</translation>
    </message>
    <message>
        <source>顺时针 90°</source>
        <translation>Rotate 90° clockwise</translation>
    </message>
    <message>
        <source>逆时针 90°</source>
        <translation>Rotate 90° counter-clockwise</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>边框</source>
        <translation>Border</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>永远置顶</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>点击穿透</source>
        <translation>Click-through</translation>
    </message>
    <message>
        <source>本地识别文字</source>
        <translation>Recognize text locally</translation>
    </message>
    <message>
        <source>AI 识别文字</source>
        <translation>Recognize text with AI</translation>
    </message>
    <message>
        <source>问 AI</source>
        <translation>Ask AI</translation>
    </message>
    <message>
        <source>解释</source>
        <translation>Explain</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>总结</source>
        <translation>Summarize</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>OCR</translation>
    </message>
    <message>
        <source>自由提问…</source>
        <translation>Ask anything…</translation>
    </message>
    <message>
        <source>关闭	Esc</source>
        <translation>Close	Esc</translation>
    </message>
    <message>
        <source>Vorpix · 问 AI</source>
        <translation>Vorpix · Ask AI</translation>
    </message>
    <message>
        <source>这个版本还没有 AI 对话</source>
        <translation>This build has no AI chat yet</translation>
    </message>
    <message>
        <source>保存截图</source>
        <translation>Save Screenshot</translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation>Vorpix · Save failed</translation>
    </message>
    <message>
        <source>网页搜索</source>
        <translation>Search the web</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Vorpix · 需要 AI Key</source>
        <translation>Vorpix · API Key Required</translation>
    </message>
    <message>
        <source>翻译需要 AI API Key，请在设置中填入</source>
        <translation>Translation needs an API key — please enter one in Settings</translation>
    </message>
    <message>
        <source>Vorpix · 翻译</source>
        <translation>Vorpix · Translate</translation>
    </message>
    <message>
        <source>翻译中…</source>
        <translation>Translating…</translation>
    </message>
    <message>
        <source>翻译结果 · 已复制</source>
        <translation>Translation · copied</translation>
    </message>
    <message>
        <source>Vorpix · 翻译失败</source>
        <translation>Vorpix · Translation Failed</translation>
    </message>
    <message>
        <source>AI 识别需要 AI API Key，请在设置中填入</source>
        <translation>AI recognition needs an API key — please enter one in Settings</translation>
    </message>
    <message>
        <source>AI 识别</source>
        <translation>AI recognition</translation>
    </message>
    <message>
        <source>Vorpix · 本地引擎缺失</source>
        <translation>Vorpix · Local Engine Missing</translation>
    </message>
    <message>
        <source>未找到本地 OCR 引擎，请重新安装或改用 AI 识别</source>
        <translation>No local OCR engine found — reinstall it or switch to AI recognition</translation>
    </message>
    <message>
        <source>本地识别</source>
        <translation>Local recognition</translation>
    </message>
    <message>
        <source>Vorpix · %1</source>
        <translation>Vorpix · %1</translation>
    </message>
    <message>
        <source>正在 OCR…</source>
        <translation>Running OCR…</translation>
    </message>
    <message>
        <source>未识别到文字</source>
        <translation>No text recognized</translation>
    </message>
    <message>
        <source>Vorpix · 识别失败</source>
        <translation>Vorpix · Recognition Failed</translation>
    </message>
    <message>
        <source>识别文字中…</source>
        <translation>Recognizing text…</translation>
    </message>
    <message>
        <source>Vorpix · 二维码</source>
        <translation>Vorpix · QR Code</translation>
    </message>
    <message>
        <source>已复制内容：%1</source>
        <translation>Copied: %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n 字符 · 全部已复制</source>
        <translation>
            <numerusform>%1 · %n character · all copied</numerusform>
            <numerusform>%1 · %n characters · all copied</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个码 · %1</source>
        <translation>
            <numerusform>%n code · %1</numerusform>
            <numerusform>%n codes · %1</numerusform>
        </translation>
    </message>
    <message>
        <source>链接已复制，正在用浏览器打开</source>
        <translation>Link copied; opening it in the browser</translation>
    </message>
    <message>
        <source>已开启 · 在钉图页点「全部显示」退出所有贴图穿透</source>
        <translation>On · click &quot;Show all&quot; on the pins page to end click-through on all pins</translation>
    </message>
    <message>
        <source>已开启 · 按 %1 退出所有贴图穿透</source>
        <translation>On · press %1 to end click-through on all pins</translation>
    </message>
    <message>
        <source>无合成窗口管理器，钉图保持不透明</source>
        <translation>No compositing window manager: the pin stays opaque</translation>
    </message>
    <message>
        <source>编辑 (Ctrl+E)</source>
        <translation>Edit (Ctrl+E)</translation>
    </message>
    <message>
        <source>识别文字 (Ctrl+T)</source>
        <translation>Recognize text (Ctrl+T)</translation>
    </message>
</context>
<context>
    <name>vorpix::PinsPanel</name>
    <message>
        <source>全部显示</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>全部显示钉图</source>
        <translation>Show all pins</translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation>Hide all</translation>
    </message>
    <message>
        <source>全部隐藏钉图</source>
        <translation>Hide all pins</translation>
    </message>
    <message>
        <source>清空所有</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>清空所有钉图</source>
        <translation>Close all pins</translation>
    </message>
    <message>
        <source>从剪贴板钉图</source>
        <translation>Pin from clipboard</translation>
    </message>
    <message>
        <source>钉图筛选</source>
        <translation>Pin filter</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>显示中</source>
        <translation>Shown</translation>
    </message>
    <message>
        <source>已隐藏</source>
        <translation>Hidden</translation>
    </message>
    <message>
        <source>点击穿透</source>
        <translation>Click-through</translation>
    </message>
    <message>
        <source>桌面上还没有钉图</source>
        <translation>No pins on the desktop yet</translation>
    </message>
    <message>
        <source>从剪贴板钉图（空态）</source>
        <translation>Pin from clipboard (empty state)</translation>
    </message>
    <message>
        <source>从历史里挑一张</source>
        <translation>Pick one from the history</translation>
    </message>
    <message>
        <source>从历史里挑一张钉图</source>
        <translation>Pick a pin from the history</translation>
    </message>
    <message>
        <source>钉图会话</source>
        <translation>Pin session</translation>
    </message>
    <message>
        <source>关掉 Vorpix 甚至重启电脑，桌面上这几张图还在原位</source>
        <translation>Close the program or even restart the computer and these images stay where they were</translation>
    </message>
    <message>
        <source>上次保存</source>
        <translation>Last saved</translation>
    </message>
    <message>
        <source>程序启动后 · 托盘就绪时</source>
        <translation>After start · when the tray is ready</translation>
    </message>
    <message>
        <source>还原时机</source>
        <translation>Restored when</translation>
    </message>
    <message>
        <source>启动时自动恢复上次会话</source>
        <translation>Restore the last session on start</translation>
    </message>
    <message>
        <source>关掉后启动是干净桌面，会话记录仍保留，可随时手动恢复</source>
        <translation>When off, the desktop starts clean; the records stay and can be restored by hand</translation>
    </message>
    <message>
        <source>恢复上次会话</source>
        <translation>Restore last session</translation>
    </message>
    <message>
        <source>立即保存当前布局</source>
        <translation>Save the current layout now</translation>
    </message>
    <message>
        <source>清空会话记录</source>
        <translation>Clear the session records</translation>
    </message>
    <message>
        <source>尚未保存过会话</source>
        <translation>No session saved yet</translation>
    </message>
    <message>
        <source>（数据库尚未就绪）</source>
        <translation>(database not ready yet)</translation>
    </message>
    <message>
        <source>桌面上没有钉图</source>
        <translation>No pins on the desktop</translation>
    </message>
    <message>
        <source>全部（%1）</source>
        <translation>All (%1)</translation>
    </message>
    <message>
        <source>显示中（%1）</source>
        <translation>Shown (%1)</translation>
    </message>
    <message>
        <source>已隐藏（%1）</source>
        <translation>Hidden (%1)</translation>
    </message>
    <message>
        <source>点击穿透（%1）</source>
        <translation>Click-through (%1)</translation>
    </message>
    <message>
        <source>无预览</source>
        <translation>No preview</translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>QR code</translation>
    </message>
    <message>
        <source>穿透</source>
        <translation>Click-through</translation>
    </message>
    <message>
        <source>置顶</source>
        <translation>On Top</translation>
    </message>
    <message>
        <source>来源：%1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>显示钉图 %1</source>
        <translation>Show pin %1</translation>
    </message>
    <message>
        <source>定位到屏幕</source>
        <translation>Locate</translation>
    </message>
    <message>
        <source>定位到屏幕 %1</source>
        <translation>Locate on screen %1</translation>
    </message>
    <message>
        <source>挪到鼠标所在屏幕的中央，并退出点击穿透、提到最前</source>
        <translation>Moves it to the center of the screen under the mouse, ends click-through and raises it</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>复制钉图 %1</source>
        <translation>Copy pin %1</translation>
    </message>
    <message>
        <source>在编辑器中打开</source>
        <translation>Open in the editor</translation>
    </message>
    <message>
        <source>编辑钉图 %1</source>
        <translation>Edit pin %1</translation>
    </message>
    <message>
        <source>关闭这张钉图</source>
        <translation>Close this pin</translation>
    </message>
    <message>
        <source>关闭钉图 %1</source>
        <translation>Close pin %1</translation>
    </message>
    <message numerus="yes">
        <source>%1（%n 张 · %2）</source>
        <translation>
            <numerusform>%1 (%n pin · %2)</numerusform>
            <numerusform>%1 (%n pins · %2)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>恢复上次会话（%n 张）</source>
        <translation>
            <numerusform>Restore last session (%n pin)</numerusform>
            <numerusform>Restore last session (%n pins)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>上次会话里有 %n 张 —— 用右侧的「恢复上次会话」找回</source>
        <translation>
            <numerusform>The last session had %n pin — bring it back with &quot;Restore last session&quot; on the right</numerusform>
            <numerusform>The last session had %n pins — bring them back with &quot;Restore last session&quot; on the right</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张钉图 · %1 张显示中 · %2 张已隐藏</source>
        <translation>
            <numerusform>%n pin · %1 shown · %2 hidden</numerusform>
            <numerusform>%n pins · %1 shown · %2 hidden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · %n 张点击穿透</source>
        <translation>
            <numerusform> · %n click-through</numerusform>
            <numerusform> · %n click-through</numerusform>
        </translation>
    </message>
    <message>
        <source>桌面上的每张钉图都在这里</source>
        <translation>Every pin on your desktop is here</translation>
    </message>
    <message>
        <source>可以一张一张地找回、隐藏、复制或关掉 —— 开了点击穿透、鼠标点不着的那张也一样。</source>
        <translation>Bring back, hide, copy or close them one by one — even a click-through pin the mouse cannot reach.</translation>
    </message>
    <message>
        <source>每次钉图、拖动、缩放、切换置顶或穿透，都会存进历史数据库。程序下次启动时逐张还原：图、位置、缩放比例、置顶与穿透状态一并回来。</source>
        <translation>Every pin, drag, zoom and on-top or click-through change is saved in the history database. At the next start each pin comes back with its image, position, zoom and on-top and click-through state.</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Stored in</translation>
    </message>
    <message>
        <source>钉图会一直浮在所有窗口之上，边对照边打字很好用。截完图在工具条点「钉图」，或者复制一张图后点下面的「从剪贴板钉图」。</source>
        <translation>Pins float above all windows — handy for typing while you compare. After a capture click &quot;Pin&quot; on the toolbar, or copy an image and click &quot;Pin from clipboard&quot; below.</translation>
    </message>
    <message>
        <source>钉图会一直浮在所有窗口之上，边对照边打字很好用。截完图在工具条点「钉图」，或者复制一张图后按 %1 直接钉上来。</source>
        <translation>Pins float above all windows — handy for typing while you compare. After a capture click &quot;Pin&quot; on the toolbar, or copy an image and press %1 to pin it right away.</translation>
    </message>
</context>
<context>
    <name>vorpix::QrCodeBadge</name>
    <message>
        <source>识别到二维码 · 点击打开/复制</source>
        <translation>QR code detected · click to open or copy</translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>QR code</translation>
    </message>
    <message numerus="yes">
        <source>%n 个码</source>
        <translation>
            <numerusform>%n code</numerusform>
            <numerusform>%n codes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordPage</name>
    <message>
        <source>Vorpix · 录屏</source>
        <translation>Vorpix · Screen recording</translation>
    </message>
    <message>
        <source>录制选项已恢复出厂默认</source>
        <translation>Recording options restored to factory defaults</translation>
    </message>
    <message>
        <source>Vorpix · 剪辑</source>
        <translation>Vorpix · Trim</translation>
    </message>
    <message>
        <source>这一条现在剪不了（文件不在，或本平台不支持视频裁剪）</source>
        <translation>This item cannot be trimmed now (the file is missing, or this platform does not support video trimming)</translation>
    </message>
    <message>
        <source>剪辑失败，原文件没有被动过</source>
        <translation>Trimming failed; the original file was not touched</translation>
    </message>
    <message>
        <source>正在重编码…（帧精确切割，会跑几秒）</source>
        <translation>Re-encoding… (frame-accurate cut, takes a few seconds)</translation>
    </message>
    <message>
        <source>导出录像</source>
        <translation>Export recording</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>Vorpix · 删除录像</source>
        <translation>Vorpix · Delete recording</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>这一条已经不在历史里了</source>
        <translation>This item is no longer in the history</translation>
    </message>
    <message>
        <source>已重新问过系统：输入/输出设备清单已刷新</source>
        <translation>Asked the system again: the input and output device lists are refreshed</translation>
    </message>
    <message>
        <source>已另存为 %1（原文件没动）· 点击打开位置</source>
        <translation>Saved as %1 (the original is untouched) · click to show it</translation>
    </message>
    <message>
        <source>录像文件 (*.%1)</source>
        <translation>Recordings (*.%1)</translation>
    </message>
    <message>
        <source>Vorpix · 导出失败</source>
        <translation>Vorpix · Export Failed</translation>
    </message>
    <message>
        <source>正在导出到 %1…</source>
        <translation>Exporting to %1…</translation>
    </message>
</context>
<context>
    <name>vorpix::RecordPanel</name>
    <message>
        <source>最近录像</source>
        <translation>Recent recordings</translation>
    </message>
    <message>
        <source>在历史里查看全部</source>
        <translation>View all in history</translation>
    </message>
    <message>
        <source>在历史里查看全部录屏</source>
        <translation>View all recordings in the history</translation>
    </message>
    <message>
        <source>还没有录过屏</source>
        <translation>No recordings yet</translation>
    </message>
    <message>
        <source>左上角选好范围与格式，右边那个大按钮按下去就开始录。录完的片子会进历史库，也会回到这里 —— 就地可播、可剪、可导出。</source>
        <translation>Choose the area and format at the top left and press the big button on the right to start. Finished clips go into the history and come back here — to play, trim or export on the spot.</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>在内置播放器里打开</source>
        <translation>Open in the built-in player</translation>
    </message>
    <message>
        <source>播放 %1</source>
        <translation>Play %1</translation>
    </message>
    <message>
        <source>剪辑</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>这一条不能剪：GIF 的剪辑要用录制时留下的帧序列，合成之后就没有了；录完那次弹的裁剪框才是 GIF 的剪辑时机</source>
        <translation>This one cannot be trimmed: trimming a GIF needs the frames kept while recording, which are gone once it is assembled; the trim dialog right after recording is when a GIF can be trimmed</translation>
    </message>
    <message>
        <source>剪辑 %1</source>
        <translation>Trim %1</translation>
    </message>
    <message>
        <source>另存一份到别处</source>
        <translation>Save a copy elsewhere</translation>
    </message>
    <message>
        <source>导出 %1</source>
        <translation>Export %1</translation>
    </message>
    <message>
        <source>在文件管理器里定位原文件</source>
        <translation>Show the original file in the file manager</translation>
    </message>
    <message>
        <source>定位 %1</source>
        <translation>Locate %1</translation>
    </message>
    <message>
        <source>从历史里删掉这一条</source>
        <translation>Delete this entry from the history</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>（读不到设备名）</source>
        <translation>(device name unavailable)</translation>
    </message>
    <message>
        <source>%1：没有找到设备</source>
        <translation>%1: no device found</translation>
    </message>
    <message>
        <source>跟随系统默认设备，在系统声音设置里改 —— %1&#x3000;·&#x3000;%2</source>
        <translation>Follows the system default devices; change them in the system sound settings — %1 · %2</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>正在录制</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>未在录制</source>
        <translation>Not recording</translation>
    </message>
    <message>
        <source>gifski 可用（版本读不出来）</source>
        <translation>gifski available (version unreadable)</translation>
    </message>
    <message>
        <source>gifski %1 可用</source>
        <translation>gifski %1 available</translation>
    </message>
    <message>
        <source>未检测到 gifski（GIF 会退到内置低质编码）</source>
        <translation>gifski not found (GIF falls back to the built-in lower-quality encoder)</translation>
    </message>
    <message>
        <source>上次：%1</source>
        <translation>Last: %1</translation>
    </message>
    <message>
        <source>录制中同一组键停止</source>
        <translation>Press the same keys while recording to stop</translation>
    </message>
    <message>
        <source>全局热键</source>
        <translation>Global hotkey</translation>
    </message>
    <message>
        <source>录制范围</source>
        <translation>Recording area</translation>
    </message>
    <message>
        <source>区域录制不限时长，录到你手动停为止。「全屏」直接录光标所在那一块屏，不弹取景框；「窗口」先选一个窗口，录它当时所在的矩形。</source>
        <translation>A region records without a time limit, until you stop it. &quot;Full screen&quot; records the screen under the pointer without a selection frame; &quot;Window&quot; records the rectangle a window has when you pick it.</translation>
    </message>
    <message>
        <source>选区域</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>GIF 走 gifski 合成，画质好、体积大，聊天窗里粘上去会动；MP4 用 H.264 边录边编，停止即完成，能带声音。</source>
        <translation>GIF is assembled by gifski: good quality, large files, animated when pasted into a chat. MP4 is encoded as H.264 while recording, done the moment you stop, and can carry sound.</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>录制音频来源</source>
        <translation>Recording audio source</translation>
    </message>
    <message>
        <source>系统声音 + 麦克风（两路混音）</source>
        <translation>System sound + microphone (mixed)</translation>
    </message>
    <message>
        <source>仅系统声音</source>
        <translation>System sound only</translation>
    </message>
    <message>
        <source>仅麦克风</source>
        <translation>Microphone only</translation>
    </message>
    <message>
        <source>不录声音</source>
        <translation>No audio</translation>
    </message>
    <message>
        <source>输入设备</source>
        <translation>Input devices</translation>
    </message>
    <message>
        <source>当前输入电平 —— 进到这一页就开始试麦，离开立即停止采集</source>
        <translation>Current input level — the test starts when you open this page and stops the moment you leave it</translation>
    </message>
    <message>
        <source>重新枚举</source>
        <translation>Re-enumerate</translation>
    </message>
    <message>
        <source>重新枚举音频设备</source>
        <translation>Re-enumerate audio devices</translation>
    </message>
    <message>
        <source>重新问一次系统：现在有哪些输入/输出设备、默认是哪个</source>
        <translation>Ask the system again which input and output devices exist and which are the defaults</translation>
    </message>
    <message>
        <source>录音增益</source>
        <translation>Audio gain</translation>
    </message>
    <message>
        <source>默认自动即可 —— 外置麦克风的默认电平常低到听不见。要确定性的结果就选自定义，直接填 dB；抬到削波会在电平表上亮黄格。</source>
        <translation>Automatic is usually right — external microphones often default to a level too low to hear. For a fixed result choose Custom and enter dB; raising it into clipping lights the yellow cells of the meter.</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>自定义录音增益 dB</source>
        <translation>Custom recording gain in dB</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>录制中可暂停 / 继续</source>
        <translation>Pause / resume while recording</translation>
    </message>
    <message>
        <source>录制选项</source>
        <translation>Recording options</translation>
    </message>
    <message>
        <source>这些参数会直接画进成片 —— 录之前就该看得见</source>
        <translation>These settings are drawn into the recording — check them before you record</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>把录制选项恢复为出厂默认</source>
        <translation>Restore the recording options to factory defaults</translation>
    </message>
    <message>
        <source>录入鼠标指针</source>
        <translation>Record mouse pointer</translation>
    </message>
    <message>
        <source>把鼠标指针画进成片，做教程时看得出鼠标在哪。录纯界面的 GIF 或产品图时可以关掉。</source>
        <translation>Draw the mouse pointer into the recording so viewers can follow it in tutorials. Turn it off for clean UI GIFs or product shots.</translation>
    </message>
    <message>
        <source>下面两项会把你的操作画进成片</source>
        <translation>The next two options draw what you do into the recording</translation>
    </message>
    <message>
        <source>点击波纹暴露你点在了哪里；按键提示把你按下的键逐个渲染进画面，而且它扫的是全键盘、不区分你当时在哪个窗口打字。录登录、录后台、录带密码的界面之前，先看一眼这里 —— 关掉之后连采集这一步都不会发生。</source>
        <translation>Click ripples show where you clicked; key labels draw every key you press into the picture, and they watch the whole keyboard, whatever window you type in. Before recording a login, an admin screen or anything with a password, look here — turned off, nothing is even captured.</translation>
    </message>
    <message>
        <source>点击波纹</source>
        <translation>Click ripples</translation>
    </message>
    <message>
        <source>每次鼠标左键点击，在落点画一圈红色衰减圆环。做教程很好用；但它同时暴露了你点在哪里 —— 录制表单时能顺着圆环看出输入顺序。</source>
        <translation>Every left click draws a fading red ring where it landed. Great for tutorials, but it also shows where you clicked — when recording a form, the rings reveal the order of your input.</translation>
    </message>
    <message>
        <source>按键可视化</source>
        <translation>Key visualization</translation>
    </message>
    <message>
        <source>在录制区域底部居中显示刚按下的键（含 Ctrl / Alt / Shift 组合）。录密码、录验证码、录任何输入框内容时务必关掉 —— 逐键都会显示出来。</source>
        <translation>Shows the keys just pressed at the bottom centre of the recorded area (Ctrl / Alt / Shift combinations included). Always turn it off when recording passwords, verification codes or any input — every key is shown.</translation>
    </message>
    <message>
        <source>控制条防自录</source>
        <translation>Keep the bar out of the recording</translation>
    </message>
    <message>
        <source>录制控制条优先挪出录制区；实在躲不开（全屏录制）才用系统级排除。注意：系统级排除在远程桌面里会让控制条整个消失，远程办公建议保持「先挪开」。</source>
        <translation>The recording bar first moves out of the recorded area; only when it cannot (full-screen recording) is it excluded at system level. Note: system-level exclusion makes the bar vanish entirely over remote desktop; for remote work keep &quot;Move aside&quot;.</translation>
    </message>
    <message>
        <source>先挪开</source>
        <translation>Move aside</translation>
    </message>
    <message>
        <source>系统级排除</source>
        <translation>System exclusion</translation>
    </message>
    <message>
        <source>不处理</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>推荐。区域录制时把控制条挪到录制区外（基本都躲得开）；只有真的躲不开（全屏录制）才挂系统级排除 —— 所以大多数时候远程桌面里仍然看得见控制条。</source>
        <translation>Recommended. For a region the bar moves outside the recorded area (almost always possible); only when it cannot (full screen) is it excluded at system level — so most of the time the bar stays visible over remote desktop.</translation>
    </message>
    <message>
        <source>一律挂系统级排除。任何抓屏路径都拍不到它 —— 代价是远程桌面 / 投屏里它整个消失，「远程点了录制找不到控制条」就是这一档。</source>
        <translation>Always excluded at system level. No capture path sees it — at the price that it vanishes entirely over remote desktop or screen sharing (&quot;started recording remotely and cannot find the bar&quot; is this setting).</translation>
    </message>
    <message>
        <source>从不挂。远程一定看得见；代价是全屏录制时它会被录进成片。</source>
        <translation>Never excluded. Always visible remotely; at the price that a full-screen recording shows it.</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>此前只能改代码常量。GIF 每帧都是独立位图，10 fps 是画质与体积的平衡点；MP4 有帧间压缩，30 fps 的体积增幅远小于 3 倍。</source>
        <translation>Once a constant in the code. In a GIF every frame is a full picture, and 10 fps balances quality and size; MP4 compresses between frames, so 30 fps grows the file far less than threefold.</translation>
    </message>
    <message>
        <source>录制帧率</source>
        <translation>Recording frame rate</translation>
    </message>
    <message>
        <source>跟随格式</source>
        <translation>Follow the format</translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation>%1 fps</translation>
    </message>
    <message>
        <source>GIF 最大宽度</source>
        <translation>GIF maximum width</translation>
    </message>
    <message>
        <source>超过这个物理像素宽度就等比降采样。仅影响 GIF,MP4 不受此项限制。2K 屏上录一段 30 秒全屏 GIF 不降采样能到 40 MB 以上。</source>
        <translation>Wider frames are scaled down proportionally to this width in physical pixels. Only GIFs are affected, not MP4. A 30-second full-screen GIF on a 2K screen can exceed 40 MB without scaling.</translation>
    </message>
    <message>
        <source>不限制（原画质）</source>
        <translation>No limit (original quality)</translation>
    </message>
    <message>
        <source>%1 px</source>
        <translation>%1 px</translation>
    </message>
    <message>
        <source>停止后打开剪辑</source>
        <translation>Open trimming after stopping</translation>
    </message>
    <message>
        <source>GIF 录完先落 PNG 帧序列，停止时弹裁剪框，可掐头去尾、可留多段再合成；MP4 走帧精确重编码切割。关掉则停止即出成片，不再打断。</source>
        <translation>A GIF is first kept as PNG frames and the trim dialog opens when you stop: cut the start and end, keep several ranges, then assemble. MP4 is cut frame-accurately by re-encoding. Off: stopping gives the finished file without interrupting you.</translation>
    </message>
    <message>
        <source>录完自动做什么</source>
        <translation>After recording</translation>
    </message>
    <message>
        <source>成片一律进历史库（在历史页按「录屏」类型筛得出来）—— 这一项管的是「要不要打扰你」，不是「要不要留存」。</source>
        <translation>Every recording goes into the history (filter by the &quot;Recording&quot; type on the history page) — this only decides whether to disturb you, not whether to keep it.</translation>
    </message>
    <message>
        <source>复制文件并弹通知</source>
        <translation>Copy the file and notify</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Open containing folder</translation>
    </message>
    <message>
        <source>直接用播放器打开</source>
        <translation>Open in the player</translation>
    </message>
    <message>
        <source>什么都不做</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>填 dB，如 12 表示抬高 12 dB</source>
        <translation>Enter dB, e.g. 12 raises the level by 12 dB</translation>
    </message>
    <message>
        <source>选「自定义」后可填</source>
        <translation>Choose &quot;Custom&quot; to enter a value</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>本平台还不支持 MP4 录制，只能录 GIF</source>
        <translation>This platform does not support MP4 recording yet; only GIF</translation>
    </message>
    <message>
        <source>本平台还不能裁剪视频（videoTrimSupported() 为 false），这一项在这里不起作用 —— 录完直接出成片。</source>
        <translation>This platform cannot trim videos yet (videoTrimSupported() is false); this option has no effect here — stopping gives the finished file.</translation>
    </message>
    <message>
        <source>跟随格式（GIF %1 / MP4 %2）</source>
        <translation>Follow the format (GIF %1 / MP4 %2)</translation>
    </message>
    <message numerus="yes">
        <source>%n 段</source>
        <translation>
            <numerusform>%n clip</numerusform>
            <numerusform>%n clips</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1:%2（共 %n 台）</source>
        <translation>
            <numerusform>%1: %2 (%n device)</numerusform>
            <numerusform>%1: %2 (%n devices)</numerusform>
        </translation>
    </message>
    <message>
        <source>掐头去尾 / 留多段 —— 帧精确重编码，剪好的另存为一个新文件，原文件不动</source>
        <translation>Cut the start and end / keep several ranges — frame-accurate re-encoding; the result is saved as a new file and the original stays as it is</translation>
    </message>
    <message>
        <source>系统声音录的是默认输出设备放出的声音（它在 PulseAudio 里的监听源），麦克风录的是默认输入设备；两路都录时分别采集再合成。⚠ 只有 MP4 装得下音轨，GIF 一律无声。</source>
        <translation>System sound is what the default output device plays (its monitor in PulseAudio), the microphone is the default input device; with both, each is captured on its own and then mixed. ⚠ Only MP4 can hold a sound track; GIFs are always silent.</translation>
    </message>
    <message>
        <source>时长 %1</source>
        <translation>Duration %1</translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingFlow</name>
    <message>
        <source>已在录屏中，先停止再开始新录制</source>
        <translation>Already recording — stop the current one first</translation>
    </message>
    <message>
        <source>Vorpix · 录屏</source>
        <translation>Vorpix · Screen recording</translation>
    </message>
    <message>
        <source>找不到可录的屏幕</source>
        <translation>No screen to record was found</translation>
    </message>
    <message>
        <source>没有找到可录的窗口</source>
        <translation>No window to record was found</translation>
    </message>
    <message>
        <source>这个窗口现在读不到有效位置 —— 可能已经关掉了</source>
        <translation>This window&apos;s position cannot be read now — it may have been closed</translation>
    </message>
    <message>
        <source>Vorpix · 录屏失败</source>
        <translation>Vorpix · Recording Failed</translation>
    </message>
    <message>
        <source>Vorpix · 录屏声音不可用</source>
        <translation>Vorpix · Recording audio unavailable</translation>
    </message>
    <message>
        <source>Vorpix · 正在裁剪</source>
        <translation>Vorpix · Trimming</translation>
    </message>
    <message>
        <source>Vorpix · 已复制到剪贴板</source>
        <translation>Vorpix · Copied to Clipboard</translation>
    </message>
    <message>
        <source>Vorpix · 录屏完成</source>
        <translation>Vorpix · Recording Finished</translation>
    </message>
    <message>
        <source>%1 (%2) · 已存到本地 · 点击打开位置</source>
        <translation>%1 (%2) · saved locally · click to open its location</translation>
    </message>
    <message>
        <source>%1 (%2) · 已复制到剪贴板 · 点击打开位置</source>
        <translation>%1 (%2) · copied to clipboard · click to open its location</translation>
    </message>
    <message>
        <source>这个区域不在任何屏幕上</source>
        <translation>This region is on no screen</translation>
    </message>
    <message>
        <source>Vorpix · 磁盘已满</source>
        <translation>Vorpix · Disk full</translation>
    </message>
    <message>
        <source>%1 所在的磁盘快满了，录制已停止，已录下的部分照常保存。</source>
        <translation>The disk of %1 is nearly full: the recording has stopped and what was recorded is saved.</translation>
    </message>
    <message>
        <source>这段录制已丢弃，没有保存</source>
        <translation>This recording was discarded and not saved</translation>
    </message>
    <message numerus="yes">
        <source>电脑编码跟不上，这段录像少了 %n 帧（画面在那几处会跳一下）。可以降低帧率或缩小录制区域。</source>
        <translation>
            <numerusform>The computer could not encode fast enough: this recording is missing %n frame (the picture jumps there). Lower the frame rate or record a smaller area.</numerusform>
            <numerusform>The computer could not encode fast enough: this recording is missing %n frames (the picture jumps there). Lower the frame rate or record a smaller area.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingIndicator</name>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message numerus="yes">
        <source>已录 %n 帧</source>
        <translation>
            <numerusform>%n frame recorded</numerusform>
            <numerusform>%n frames recorded</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingTrimDialog</name>
    <message>
        <source>剪辑录制片段</source>
        <translation>Trim Recording</translation>
    </message>
    <message>
        <source>点时间轴任意位置 = 跳到那一帧看；拖两端手柄 = 框选一段。
框好之后选下面的动作 —— 只框不点，保存的仍是整段。「只留选中段」留下它；「剪掉选中段」删掉它（可删中间、可多刀，剩余自动拼接）</source>
        <translation>Click anywhere on the timeline to jump to that frame; drag the two handles to frame a range.
Once framed, choose an action below — framing alone changes nothing, Save still gives you the whole clip. &quot;Keep selection only&quot; keeps it; &quot;Cut selection&quot; removes it (any range including the middle, as many cuts as you like — the rest is stitched back together)</translation>
    </message>
    <message>
        <source>预览播放</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>只留选中段</source>
        <translation>Keep selection only</translation>
    </message>
    <message>
        <source>把选区以外的都剪掉，只留你框出的这一段</source>
        <translation>Cut everything outside the selection, keeping only the range you framed</translation>
    </message>
    <message>
        <source>剪掉选中段</source>
        <translation>Cut selection</translation>
    </message>
    <message>
        <source>反过来：删掉你框出的这一段，前后两截自动接上</source>
        <translation>The reverse: delete the range you framed; the parts before and after are joined automatically</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>用整段</source>
        <translation>Use full clip</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存并把视频文件放进剪贴板（粘贴出来是一个文件，不是动图）</source>
        <translation>Save and put the video file on the clipboard (it pastes as a file, not an animation)</translation>
    </message>
    <message>
        <source>保存并把 GIF 放进剪贴板，可直接粘到聊天窗口</source>
        <translation>Save and put the GIF on the clipboard, ready to paste into a chat window</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>至少要保留一段，不能把所有内容都剪掉</source>
        <translation>At least one segment must remain — you cannot cut everything</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message numerus="yes">
        <source>保存后得到：%n 帧 · %1 秒（原片 %2 帧 · %3 秒）</source>
        <translation>
            <numerusform>You will get: %n frame · %1 s (original: %2 frames · %3 s)</numerusform>
            <numerusform>You will get: %n frames · %1 s (original: %2 frames · %3 s)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  ·  已剪 %n 段</source>
        <translation>
            <numerusform>  ·  %n range cut</numerusform>
            <numerusform>  ·  %n ranges cut</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>    |    框选中 %n 帧 · %1 秒（需点左侧按钮才生效）</source>
        <translation>
            <numerusform>    |    Framed: %n frame · %1 s (click a button on the left to apply)</numerusform>
            <numerusform>    |    Framed: %n frames · %1 s (click a button on the left to apply)</numerusform>
        </translation>
    </message>
    <message>
        <source>丢弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>丢弃这段录制</source>
        <translation>Discard this recording</translation>
    </message>
    <message>
        <source>不保存这段录制：录下的内容会删掉</source>
        <translation>Do not save this recording: what was recorded is deleted</translation>
    </message>
    <message>
        <source>Vorpix · 剪辑录制片段</source>
        <translation>Vorpix · Trim Recording</translation>
    </message>
    <message>
        <source>丢弃这段录制？录下的内容会删掉，找不回来。</source>
        <translation>Discard this recording? What was recorded is deleted and cannot be brought back.</translation>
    </message>
    <message>
        <source>丢弃录制</source>
        <translation>Discard recording</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>这段录制还没有保存。
「保存整段」按原样保存整段录制，不做剪辑；「丢弃录制」不保存，录下的内容会删掉。
关掉这个提示可以回去接着剪。</source>
        <translation>This recording has not been saved yet.
&quot;Save full clip&quot; saves the whole recording as it is, without trimming; &quot;Discard recording&quot; does not save it, and what was recorded is deleted.
Close this message to go back to trimming.</translation>
    </message>
    <message>
        <source>保存整段</source>
        <translation>Save full clip</translation>
    </message>
</context>
<context>
    <name>vorpix::RectTool</name>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
</context>
<context>
    <name>vorpix::S3Uploader</name>
    <message>
        <source>上传配置不完整：endpoint / bucket / 密钥都要填</source>
        <translation>Upload settings are incomplete: endpoint, bucket and keys are all required</translation>
    </message>
    <message>
        <source>没有可上传的内容</source>
        <translation>Nothing to upload</translation>
    </message>
    <message numerus="yes">
        <source>服务器 %n 秒没有回应，上传已停止</source>
        <translation>
            <numerusform>The server did not respond for %n second; the upload was stopped</numerusform>
            <numerusform>The server did not respond for %n seconds; the upload was stopped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>上传 %n 分钟还没有完成，已停止</source>
        <translation>
            <numerusform>The upload had not finished after %n minute, so Vorpix stopped it</numerusform>
            <numerusform>The upload had not finished after %n minutes, so Vorpix stopped it</numerusform>
        </translation>
    </message>
    <message>
        <source>服务器的回答超过了 %1 MB 还没有结束，上传已停止</source>
        <translation>The server&apos;s answer passed %1 MB without ending, so Vorpix stopped the upload</translation>
    </message>
</context>
<context>
    <name>vorpix::SandboxPanel</name>
    <message>
        <source>浏览器</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>计算器</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>画图</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>已运行</source>
        <translation>Running for</translation>
    </message>
    <message>
        <source>个窗口</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>个进程</source>
        <translation>Processes</translation>
    </message>
    <message>
        <source>重启</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>重启隔离桌面</source>
        <translation>Restart the isolated desktop</translation>
    </message>
    <message>
        <source>启动隔离桌面</source>
        <translation>Start the isolated desktop</translation>
    </message>
    <message>
        <source>普通模式 AI 借你的鼠标；隔离模式 AI 用它自己的桌面</source>
        <translation>Normal mode: the AI borrows your mouse; isolated mode: the AI uses its own desktop</translation>
    </message>
    <message>
        <source>普通模式下，AI 点击就是真的把你的光标挪过去点一下 —— 那段时间你不能碰电脑，否则会互相打架。隔离模式下，AI 在一块独立的桌面里开程序、点按钮、打字，你的屏幕上什么都不会发生，鼠标键盘也不会被抢走 —— &lt;b&gt;你可以同时干别的事&lt;/b&gt;。代价是你看不见它在干什么，所以右边有一扇预览窗。</source>
        <translation>In normal mode an AI click really does move your cursor over and click — you cannot touch the computer while that happens, or the two of you end up fighting over it. In isolated mode the AI opens programs, clicks buttons and types on a separate desktop: nothing happens on your screen and your mouse and keyboard are never taken away — &lt;b&gt;you can get on with something else&lt;/b&gt;. The price is that you cannot see what it is doing, which is why there is a preview pane on the right.</translation>
    </message>
    <message>
        <source>看鼠键授权设置</source>
        <translation>See the mouse-and-keyboard permission settings</translation>
    </message>
    <message>
        <source>在隔离桌面里打开</source>
        <translation>Open in the isolated desktop</translation>
    </message>
    <message>
        <source>程序会在隔离桌面里启动，不会出现在你的屏幕上</source>
        <translation>The program starts on the isolated desktop and does not show on your screen</translation>
    </message>
    <message>
        <source>要在隔离桌面里启动的程序</source>
        <translation>The program to start on the isolated desktop</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>浏览选择程序</source>
        <translation>Browse for a program</translation>
    </message>
    <message>
        <source>在隔离桌面启动</source>
        <translation>Start on the isolated desktop</translation>
    </message>
    <message>
        <source>在隔离桌面里打开 %1</source>
        <translation>Open %1 in the isolated desktop</translation>
    </message>
    <message>
        <source>隔离桌面内的窗口</source>
        <translation>Windows in the isolated desktop</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>刷新窗口列表</source>
        <translation>Refresh the window list</translation>
    </message>
    <message>
        <source>截选中窗口</source>
        <translation>Capture the selected window</translation>
    </message>
    <message>
        <source>截取选中的窗口并存进历史</source>
        <translation>Capture the selected window and save it to the history</translation>
    </message>
    <message>
        <source>窗口标题</source>
        <translation>Window title</translation>
    </message>
    <message>
        <source>进程</source>
        <translation>Process</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>实时预览</source>
        <translation>Live preview</translation>
    </message>
    <message>
        <source>桌面没有运行</source>
        <translation>The desktop is not running</translation>
    </message>
    <message>
        <source>放大看</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>存进历史</source>
        <translation>Save to history</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>暂停刷新（省一点 CPU）</source>
        <translation>Pause refreshing (saves some CPU)</translation>
    </message>
    <message>
        <source>暂停预览刷新</source>
        <translation>Pause the preview refresh</translation>
    </message>
    <message>
        <source>这块桌面是干净的</source>
        <translation>This desktop is clean</translation>
    </message>
    <message>
        <source>这台电脑上没有隔离桌面</source>
        <translation>No isolated desktop on this computer</translation>
    </message>
    <message>
        <source>隔离桌面是一块私有的 X 显示（Xvfb）：AI 在里面操作时完全碰不到你的键鼠。这台电脑上找不到 Xvfb，所以 AI 只能走普通模式 —— 它借用你的光标去点，那段时间请不要同时操作电脑，否则会互相打架。</source>
        <translation>The isolated desktop is a private X display (Xvfb): while the AI works there it never touches your keyboard and mouse. Xvfb cannot be found on this computer, so the AI can only work in normal mode — it borrows your cursor to click, so do not use the computer at the same time, or the two of you end up fighting over it.</translation>
    </message>
    <message>
        <source>装上 Xvfb（Debian 软件包 xvfb）之后重开控制中心即可。</source>
        <translation>Install Xvfb (Debian package xvfb), then reopen the control center.</translation>
    </message>
    <message>
        <source>隔离桌面运行中</source>
        <translation>Isolated desktop running</translation>
    </message>
    <message>
        <source>停止隔离桌面</source>
        <translation>Stop the isolated desktop</translation>
    </message>
    <message>
        <source>隔离桌面未运行</source>
        <translation>Isolated desktop not running</translation>
    </message>
    <message>
        <source>启动之后，AI 可以在里面开程序、点按钮、打字 —— 你的屏幕上什么都不会发生。</source>
        <translation>Once started, the AI can open programs, click buttons and type in it; nothing happens on your screen.</translation>
    </message>
    <message>
        <source>隔离桌面 · 这台电脑上没有 Xvfb</source>
        <translation>Isolated desktop · Xvfb is not installed</translation>
    </message>
    <message>
        <source>私有 X 显示 · 不碰你的屏幕</source>
        <translation>Private X display · never touches your screen</translation>
    </message>
    <message>
        <source>隔离桌面未运行 · 你的鼠标键盘未被占用 · %1</source>
        <translation>Isolated desktop not running · your mouse and keyboard are free · %1</translation>
    </message>
    <message>
        <source>截图预览</source>
        <translation>Screenshot preview</translation>
    </message>
    <message>
        <source>在隔离桌面里置前</source>
        <translation>Bring to front in the isolated desktop</translation>
    </message>
    <message>
        <source>读取窗口里的元素</source>
        <translation>Read the window&apos;s elements</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>（无标题）</source>
        <translation>(Untitled)</translation>
    </message>
    <message>
        <source>已最小化</source>
        <translation>Minimized</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>这块桌面里还没有窗口</source>
        <translation>No windows on this desktop yet</translation>
    </message>
    <message>
        <source>用上面的「在隔离桌面启动」丢一个程序进去，或者让 AI 通过 MCP 的 background_launch 自己开。</source>
        <translation>Drop a program in with &quot;Start on the isolated desktop&quot; above, or let the AI open one itself through MCP&apos;s background_launch.</translation>
    </message>
    <message>
        <source>隔离桌面还没有启动</source>
        <translation>The isolated desktop has not been started</translation>
    </message>
    <message>
        <source>先在上面启动隔离桌面 —— 它起来之后，在里面开的程序会列在这里，可以逐个预览、置前和关闭。</source>
        <translation>Start the isolated desktop above first — once it is up, the programs opened in it are listed here to preview, bring to front and close one by one.</translation>
    </message>
    <message>
        <source>选一个窗口就能在这里看到它</source>
        <translation>Pick a window to see it here</translation>
    </message>
    <message>
        <source>分辨率 %1 × %2（物理像素）</source>
        <translation>Resolution %1 × %2 (physical pixels)</translation>
    </message>
    <message>
        <source>抓不到这个窗口的画面</source>
        <translation>This window&apos;s picture cannot be captured</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>继续预览刷新</source>
        <translation>Resume the preview refresh</translation>
    </message>
    <message>
        <source>已暂停刷新</source>
        <translation>Refresh paused</translation>
    </message>
    <message>
        <source>隔离桌面</source>
        <translation>Isolated desktop</translation>
    </message>
    <message>
        <source>启动失败</source>
        <translation>Start failed</translation>
    </message>
    <message>
        <source>隔离桌面里还没关的程序会一起结束，它们未保存的内容不会留下。

如果 AI 正在里面干活，这一步会把它做到一半的事也一起中断。</source>
        <translation>Programs still open on the isolated desktop end with it; what they have not saved is lost.

If the AI is working there, this also interrupts it halfway.</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>会先停掉当前这块桌面（里面的程序一起结束），再新建一块空的。</source>
        <translation>This first stops the current desktop (its programs end with it), then creates a new, empty one.</translation>
    </message>
    <message>
        <source>重启失败</source>
        <translation>Restart failed</translation>
    </message>
    <message>
        <source>隔离桌面没能起来，程序也就没法在里面启动。

%1</source>
        <translation>The isolated desktop could not start, so the program cannot start in it.

%1</translation>
    </message>
    <message>
        <source>未知原因</source>
        <translation>Unknown reason</translation>
    </message>
    <message>
        <source>先填一个程序路径或名称，比如 xedit。</source>
        <translation>Enter a program path or name first, for example xedit.</translation>
    </message>
    <message>
        <source>选择要在隔离桌面里启动的程序</source>
        <translation>Choose the program to start in the isolated desktop</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>先在上面的表里选一个窗口 —— 隐藏桌面不渲染到屏幕上，只能一个窗口一个窗口地抓。</source>
        <translation>Pick a window in the table above first; the hidden desktop is never drawn on a screen, so windows can only be captured one by one.</translation>
    </message>
    <message>
        <source>抓图失败</source>
        <translation>Capture failed</translation>
    </message>
    <message>
        <source>这个窗口没有暴露可读的 UI 元素 —— 自绘界面 / 游戏 / 部分 Electron 应用都这样。</source>
        <translation>This window exposes no readable UI elements; self-drawn interfaces, games and some Electron apps are like that.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message numerus="yes">
        <source>%n 个</source>
        <translation>
            <numerusform>%n window</numerusform>
            <numerusform>%n windows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 秒刷新</source>
        <translation>
            <numerusform>Refreshes every second</numerusform>
            <numerusform>Refreshes every %n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>隔离桌面运行中 %1 · %n 个窗口 · 你的鼠标键盘未被占用 · %2</source>
        <translation>
            <numerusform>Isolated desktop running %1 · %n window · your mouse and keyboard are free · %2</numerusform>
            <numerusform>Isolated desktop running %1 · %n windows · your mouse and keyboard are free · %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 里的元素（%n 个）</source>
        <translation>
            <numerusform>%n element in %1</numerusform>
            <numerusform>%n elements in %1</numerusform>
        </translation>
    </message>
    <message>
        <source>隔离桌面的显示服务器意外结束了（%1），里面的程序已一并结束。点「启动隔离桌面」重新开一块。</source>
        <translation>The isolated desktop&apos;s display server ended unexpectedly (%1); the programs on it were ended too. Click &quot;Start the isolated desktop&quot; to open a new one.</translation>
    </message>
    <message>
        <source>文件管理器</source>
        <translation>File manager</translation>
    </message>
    <message>
        <source>文本编辑器</source>
        <translation>Text editor</translation>
    </message>
    <message>
        <source>这里的「置前」只在隔离桌面内部生效，不会把窗口拽到你眼前来。关闭就是在窗口上按 Alt+F4，程序如果弹「要保存吗」，会作为一个新窗口出现在上面这张表里。</source>
        <translation>Bringing to front acts only inside the isolated desktop and never pulls the window in front of you; closing presses Alt+F4 in the window, and a prompt to save changes shows up as a new window in the table above.</translation>
    </message>
    <message>
        <source>隔离模式下的点击是「合成输入」：只保证送到，不保证响应</source>
        <translation>In isolated mode clicks and keys are synthetic input: delivery is guaranteed, a response is not</translation>
    </message>
    <message>
        <source>隔离桌面里没有真实鼠标，点击和按键是合成的输入事件，只送进那块桌面。大部分程序照单全收，但自绘界面 / 游戏 / 某些 Electron 应用可能装作没收到 —— 所以每一步操作之后都必须回读确认（截图或读控件状态），不能因为「发出去了」就认为「做成了」。</source>
        <translation>There is no real mouse on the isolated desktop: clicks and keys are synthetic input events sent into that desktop only. Most programs take them as they come, but self-drawn interfaces, games and some Electron apps may act as if nothing arrived — so every step must be confirmed by reading back (a screenshot or a control&apos;s state); &quot;sent&quot; never means &quot;done&quot;.</translation>
    </message>
    <message>
        <source>在「%1」上按 Alt+F4 关闭它。程序如果有未保存的内容，它自己会弹确认框 —— 那个框会作为新窗口出现在表里。</source>
        <translation>Presses Alt+F4 in &quot;%1&quot; to close it. If the program has unsaved content it asks for itself — that prompt shows up as a new window in the table.</translation>
    </message>
    <message>
        <source>%1 · 未安装</source>
        <translation>%1 · not installed</translation>
    </message>
    <message>
        <source>这台电脑上没有装 %1，所以这个磁贴点不了。</source>
        <translation>%1 is not installed on this computer, so this tile cannot start it.</translation>
    </message>
    <message>
        <source>程序路径或名称，可以带参数，如 xcalc -rpn</source>
        <translation>Program path or name, with arguments if needed, e.g. xcalc -rpn</translation>
    </message>
    <message>
        <source>启动 %1 失败。

%2</source>
        <translation>Starting %1 failed.

%2</translation>
    </message>
    <message>
        <source>在一块看不见的独立屏幕上运行 · 你的鼠标键盘完全没有被占用</source>
        <translation>Runs on a separate, invisible screen · your mouse and keyboard are not taken at all</translation>
    </message>
    <message>
        <source>命令里的引号没有成对 —— 补上缺的那个 &quot;，再启动。</source>
        <translation>The quotes in the command are not paired. Add the missing &quot;, then launch again.</translation>
    </message>
    <message>
        <source>你选择了让这里的程序共用你的会话：它们用你的主文件夹和总线，也能连上你的显示。</source>
        <translation>You chose to let programs here share your session: they use your home folder and buses, and can reach your display as well.</translation>
    </message>
    <message>
        <source>里面的程序以你的身份运行，能按完整路径打开你的文件、能上网，但有自己的主文件夹（%1）、运行文件夹和总线。</source>
        <translation>Programs there run as you and can open your files by their full path and use the network, but they have a home folder (%1), runtime folder and buses of their own.</translation>
    </message>
    <message>
        <source>它们碰不到你的显示、会话总线、无障碍总线和 X 凭据，也不能给这块桌面以外的程序发信号。</source>
        <translation>They cannot reach your display, session bus, accessibility bus or X credentials, nor signal programs outside this desktop.</translation>
    </message>
    <message>
        <source>你的 X 套接字、运行文件夹和 X 凭据对它们是隐藏的；但这台电脑的系统（Linux 6.12 以前）挡不住抽象命名空间里的套接字，专门去找的程序仍能连上你的显示和总线。</source>
        <translation>Your X sockets, runtime folder and X credentials are hidden from them; but this computer&apos;s system (Linux before 6.12) cannot block sockets in the abstract namespace, so a program that looks for them can still reach your display and buses.</translation>
    </message>
    <message>
        <source>抽象命名空间里的套接字和这块桌面以外的程序它们都碰不到；但这台电脑不允许普通程序建立私有的文件夹视图，专门按路径去找的程序仍能连上你的显示和总线。</source>
        <translation>They cannot reach sockets in the abstract namespace or programs outside this desktop; but this computer does not let ordinary programs make a private view of folders, so a program that looks for them by path can still reach your display and buses.</translation>
    </message>
    <message>
        <source>但这台电脑没有办法挡住专门去找你的显示和总线的程序。</source>
        <translation>But this computer has no way to stop a program that looks for your display and buses from reaching them.</translation>
    </message>
    <message>
        <source>隔离桌面里没有你的任务栏、没有桌面图标、也没有已经登录的窗口 —— 程序是全新起的。</source>
        <translation>There is no taskbar, no desktop icons and none of your signed-in windows on the isolated desktop — programs start fresh.</translation>
    </message>
    <message>
        <source>停止隔离桌面时，里面还没关的程序会一起结束，未保存的内容不会留下。</source>
        <translation>When the isolated desktop stops, programs still open there end with it; nothing unsaved is kept.</translation>
    </message>
    <message>
        <source>命令里的单引号没有成对 —— 补上缺的那个 &apos;，再启动。</source>
        <translation>The single quotes in the command are not paired. Add the missing &apos;, then launch again.</translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCaptureFlow</name>
    <message>
        <source>已在滚动截图中</source>
        <translation>A scrolling capture is already in progress</translation>
    </message>
    <message>
        <source>Vorpix · 滚动截图</source>
        <translation>Vorpix · Scrolling Capture</translation>
    </message>
    <message>
        <source>无法开始 · 区域太小或抓帧失败</source>
        <translation>Cannot start — the region is too small or frame capture failed</translation>
    </message>
    <message>
        <source>画面和上一帧一样 · 先滚一屏再点「捕获」</source>
        <translation>Nothing changed since the last frame · scroll a screen, then click Capture</translation>
    </message>
    <message>
        <source>滚得太少 · 再往下滚一点再点「捕获」</source>
        <translation>Not scrolled far enough · scroll down a bit more, then click Capture</translation>
    </message>
    <message>
        <source>没法开始自动滚动 · 请手动滚动</source>
        <translation>Couldn&apos;t start auto-scroll · please scroll manually</translation>
    </message>
    <message>
        <source>自动滚动中 · 滚一下鼠标滚轮或点「停止滚动」可接手</source>
        <translation>Auto-scrolling · roll the mouse wheel or click Stop scrolling to take over</translation>
    </message>
    <message>
        <source>已滚到底 · 按 Ctrl+Enter 或点「完成」保存</source>
        <translation>Reached the bottom · press Ctrl+Enter or click Done to save</translation>
    </message>
    <message>
        <source>画面没有动 · 页面可能已在底部，或这个窗口不接受自动滚动，请手动滚</source>
        <translation>Nothing moved · the page may already be at the bottom, or this window doesn&apos;t accept auto-scroll; please scroll manually</translation>
    </message>
    <message>
        <source>自动滚动对不上画面 · 往回滚一点，再手动接着滚</source>
        <translation>Auto-scroll lost track · scroll back a little, then continue manually</translation>
    </message>
    <message>
        <source>抓不到画面 · 自动滚动已停止</source>
        <translation>Couldn&apos;t capture the screen · auto-scroll stopped</translation>
    </message>
    <message>
        <source>已自动滚了很久 · 可以接着手动滚，或点「完成」保存</source>
        <translation>Auto-scrolled for a long time · continue manually, or click Done to save</translation>
    </message>
    <message>
        <source>画面没再变化 · 已到底部？点「完成」保存</source>
        <translation>Nothing changed · reached the bottom? Click Done to save</translation>
    </message>
    <message>
        <source>跟丢了 · 往回滚一点，让上次拼到的内容重新出现在框里</source>
        <translation>Lost track · scroll back a little so the last stitched part shows in the frame again</translation>
    </message>
    <message>
        <source>已撤销一帧 · 往回滚一点接上，或直接点「完成」</source>
        <translation>Last frame removed · scroll back a little to continue, or click Done</translation>
    </message>
    <message>
        <source>长图已到尺寸上限 · 点「完成」保存，再长就打不开了</source>
        <translation>The long image hit its size limit · click Done to save — any longer and it would not open</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>没有有效内容 · 请重新滚动</source>
        <translation>No usable content — please scroll again</translation>
    </message>
    <message>
        <source>Vorpix · 滚动截图只有一屏</source>
        <translation>Vorpix · Scrolling capture kept one screen</translation>
    </message>
    <message>
        <source>后面滚到的画面一帧也没有拼上，保存的只是开始时框里的画面</source>
        <translation>Nothing scrolled after the first frame could be stitched on: only what the rectangle showed at the start was saved</translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCaptureHud</name>
    <message>
        <source>请滚动目标窗口 · 自动拼接中</source>
        <translation>Scroll the target window · stitching automatically</translation>
    </message>
    <message>
        <source>自动滚动</source>
        <translation>Auto-scroll</translation>
    </message>
    <message>
        <source>自动往下滚并拼接，滚到底自己停；中途滚一下鼠标滚轮可接手</source>
        <translation>Scroll down and stitch automatically, stopping at the bottom. Roll the mouse wheel to take over.</translation>
    </message>
    <message>
        <source>捕获</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>手动抓一帧 —— 用键盘翻页或拖滚动条时，每滚一屏点一下</source>
        <translation>Capture one frame by hand — when paging with the keyboard or dragging the scrollbar, click once per screen</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>撤掉最后拼上的一帧</source>
        <translation>Remove the last stitched frame</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>结束并保存长图（Ctrl+Enter）</source>
        <translation>Finish and save the long image (Ctrl+Enter)</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>放弃这次长截图（Esc）· 已拼多帧时要确认一次</source>
        <translation>Discard this long screenshot (Esc) · asks once more when several frames are stitched</translation>
    </message>
    <message>
        <source>确认放弃</source>
        <translation>Confirm discard</translation>
    </message>
    <message>
        <source>停止滚动</source>
        <translation>Stop scrolling</translation>
    </message>
    <message numerus="yes">
        <source>已截 %n 帧 · 累积 %1 × %2 px</source>
        <translation>
            <numerusform>%n frame captured · %1 × %2 px so far</numerusform>
            <numerusform>%n frames captured · %1 × %2 px so far</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>再按一次 Esc 或点「确认放弃」，已拼的 %n 帧会丢掉</source>
        <translation>
            <numerusform>Press Esc again or click &quot;Confirm discard&quot; to throw away the %n stitched frame</numerusform>
            <numerusform>Press Esc again or click &quot;Confirm discard&quot; to throw away %n stitched frames</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCapturePreview</name>
    <message>
        <source>（滚动后此处显示预览）</source>
        <translation>(preview appears here once you scroll)</translation>
    </message>
</context>
<context>
    <name>vorpix::SettingsPanel</name>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>构建日期</source>
        <translation>Build date</translation>
    </message>
    <message>
        <source>Qt 版本</source>
        <translation>Qt version</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Commit</translation>
    </message>
    <message>
        <source>平台</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>安装位置</source>
        <translation>Install location</translation>
    </message>
    <message>
        <source>构建信息已复制，可以直接贴进问题反馈里。</source>
        <translation>Build information copied — paste it straight into a problem report.</translation>
    </message>
    <message>
        <source>一台电脑上的两件事：你自己截图标注，和让 AI 替你操作这台电脑。</source>
        <translation>Two things on one computer: your own screenshots and annotations, and AI operating this computer for you.</translation>
    </message>
    <message>
        <source>构建信息</source>
        <translation>Build information</translation>
    </message>
    <message>
        <source>提问题时把这几行一起贴上，能省掉一轮来回。</source>
        <translation>Paste these lines along with a question — it saves a round of back-and-forth.</translation>
    </message>
    <message>
        <source>复制全部</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>复制全部构建信息</source>
        <translation>Copy all build information</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>检查更新只发一次出站请求读 update.json，请求里只有版本号和平台，不带任何本机信息。</source>
        <translation>Checking for updates sends a single request for update.json, carrying only the version and the platform — nothing about this computer.</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>相关链接</source>
        <translation>Related links</translation>
    </message>
    <message>
        <source>官网与文档在同一个站点上；快捷键和 MCP 接入是应用内的页面。</source>
        <translation>The website and docs live on the same site; Shortcuts and MCP Access are pages inside the app.</translation>
    </message>
    <message>
        <source>官网</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>文档</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>使用手册与 MCP 接入指南（在官网同一个站点上）</source>
        <translation>User guide and MCP setup guide (on the same site as the website)</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>全局热键与窗口内快捷键都在「快捷键」页</source>
        <translation>Global hotkeys and in-window shortcuts are all on the Shortcuts page</translation>
    </message>
    <message>
        <source>MCP 接入</source>
        <translation>MCP</translation>
    </message>
    <message>
        <source>把这台电脑接给 AI 客户端</source>
        <translation>Connect this computer to AI clients</translation>
    </message>
    <message>
        <source>开源许可</source>
        <translation>Open Source Licenses</translation>
    </message>
    <message>
        <source>看本页下方的「开源依赖」表 —— 每个组件的许可证类型都在那儿</source>
        <translation>See the &quot;Open-source software&quot; table further down — every component&apos;s licence is listed there</translation>
    </message>
    <message>
        <source>开源依赖</source>
        <translation>Open-source software</translation>
    </message>
    <message>
        <source>Vorpix 站在这些项目肩上。gifski 是 AGPL —— 我们以独立进程调用的方式使用它，不与主程序静态链接；许可证全文随安装包分发（licenses 目录），所装版本的源码见表内「源码」列。</source>
        <translation>Vorpix stands on the shoulders of these projects. gifski is AGPL — we use it by invoking a separate process and never link it statically into the main program; the full license texts ship with the installer (licenses folder), and the source for the installed version is linked in the &quot;Source&quot; column.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>许可证</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>源码</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>用途</source>
        <translation>Purpose</translation>
    </message>
    <message>
        <source>打开 %1 —— 与你装的这一版对应的源码</source>
        <translation>Open %1 — the source code matching the version you have installed</translation>
    </message>
    <message>
        <source>%1 的源码</source>
        <translation>%1 source code</translation>
    </message>
    <message>
        <source>这一项的许可证没有要求我们提供源码获取途径。想看它的源码，点下方「开源软件声明」，里面有项目主页。</source>
        <translation>This component&apos;s license does not require us to provide a way to obtain its source. To see its source, click &quot;Open Source Software Notice&quot; below — the project home page is listed there.</translation>
    </message>
    <message>
        <source>开源软件声明</source>
        <translation>Open Source Software Notice</translation>
    </message>
    <message>
        <source>查看开源软件声明全文</source>
        <translation>View the full open source software notice</translation>
    </message>
    <message>
        <source>全部第三方组件的声明、项目主页与许可全文</source>
        <translation>Notices, project pages and full license texts of all third-party components</translation>
    </message>
    <message>
        <source>还没有检查过</source>
        <translation>Never checked</translation>
    </message>
    <message>
        <source>上次检查 今天 %1</source>
        <translation>Last checked today %1</translation>
    </message>
    <message>
        <source>上次检查 %1</source>
        <translation>Last checked %1</translation>
    </message>
    <message>
        <source>当前 v%1 · %2</source>
        <translation>Current v%1 · %2</translation>
    </message>
    <message>
        <source>&#x3000;更新内容：%1</source>
        <translation>&#x3000;Release notes: %1</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>Already up to date</translation>
    </message>
    <message>
        <source>尚未检查过更新</source>
        <translation>No update check yet</translation>
    </message>
    <message>
        <source>正在检查更新</source>
        <translation>Checking for updates</translation>
    </message>
    <message>
        <source>当前 v%1 · 正在读取 update.json。</source>
        <translation>Current version v%1 · reading update.json.</translation>
    </message>
    <message>
        <source>有新版本 v%1</source>
        <translation>New version v%1</translation>
    </message>
    <message>
        <source>新版本已下载，重启即可安装</source>
        <translation>New version downloaded, restart to install</translation>
    </message>
    <message>
        <source>正在安装新版本</source>
        <translation>Installing the new version</translation>
    </message>
    <message>
        <source>应用将自动关闭并在装好后重新打开。</source>
        <translation>The app closes itself and reopens once the update is installed.</translation>
    </message>
    <message>
        <source>截图行为</source>
        <translation>Capture behavior</translation>
    </message>
    <message>
        <source>框选确认之后立刻发生的几件事。</source>
        <translation>What happens right after the selection is confirmed.</translation>
    </message>
    <message>
        <source>截图后自动复制到剪贴板</source>
        <translation>Auto-copy to clipboard after capture</translation>
    </message>
    <message>
        <source>最高频路径：截完直接 Ctrl+V 粘进聊天窗口 / 文档。</source>
        <translation>The most common road: capture, then Ctrl+V straight into a chat or document.</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>上传后的链接</source>
        <translation>Upload link</translation>
    </message>
    <message>
        <source>识别出的文字</source>
        <translation>Recognized text</translation>
    </message>
    <message>
        <source>复制什么</source>
        <translation>What to copy</translation>
    </message>
    <message>
        <source>选链接或文字时，会先复制图片，上传 / 识别完成后再替换成链接或文字。</source>
        <translation>With link or text, the image is copied first and replaced once the upload or recognition finishes.</translation>
    </message>
    <message>
        <source>截图后自动保存到磁盘</source>
        <translation>Auto-save to disk after capture</translation>
    </message>
    <message>
        <source>关掉则只进历史库不落盘，需要时再从历史里另存。存到上面那张卡设置的默认目录。</source>
        <translation>When off, captures only go to the history and not to disk; save them from the history when needed. Files go to the default folder of the card above.</translation>
    </message>
    <message>
        <source>截图前自动隐藏钉图</source>
        <translation>Hide pins before capture</translation>
    </message>
    <message>
        <source>关掉后钉图会被一起截进去 —— 想要「所见即所得」才关它。</source>
        <translation>When off, pins are captured along with the screen — turn it off only for &quot;what you see is what you get&quot;.</translation>
    </message>
    <message>
        <source>启用全局鼠标手势</source>
        <translation>Enable global mouse gestures</translation>
    </message>
    <message>
        <source>截图后还要做</source>
        <translation>After capture, also</translation>
    </message>
    <message>
        <source>对热键 / Enter / 单击直接出的图生效；在浮条上点了某个按钮的那次只做那一件。</source>
        <translation>Applies to captures confirmed by hotkey, Enter or a single click. If you click a toolbar button, only that one action runs.</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>预设 %1</source>
        <translation>Preset %1</translation>
    </message>
    <message>
        <source>编辑哪一套</source>
        <translation>Editing set</translation>
    </message>
    <message>
        <source>没选预设的截图用「默认」。预设在 快捷键 页给区域 / 全屏 / 窗口 / 长截图各自选用。</source>
        <translation>Captures without a preset use &quot;Default&quot;. Choose a preset for region / fullscreen / window / scrolling capture on the Shortcuts page.</translation>
    </message>
    <message>
        <source>不动剪贴板</source>
        <translation>Leave clipboard unchanged</translation>
    </message>
    <message>
        <source>这一套截完往剪贴板放什么。</source>
        <translation>What this set puts on the clipboard after a capture.</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>每张截图都传到下面「分享 · 上传」配好的存储。没配好时会跳过并提示一次。</source>
        <translation>Upload every capture to the storage set up under &quot;Share and upload&quot; below. If it isn&apos;t set up, it&apos;s skipped with a one-time notice.</translation>
    </message>
    <message>
        <source>钉到桌面</source>
        <translation>Pin to desktop</translation>
    </message>
    <message>
        <source>区域截图钉回原来的位置，全屏 / 窗口 / 长截图钉在屏幕中间。</source>
        <translation>Region captures are pinned where they were taken; full-screen, window and scrolling captures in the middle of the screen.</translation>
    </message>
    <message>
        <source>打开编辑器标注</source>
        <translation>Open in the editor</translation>
    </message>
    <message>
        <source>截完直接进编辑器加箭头、文字、马赛克。</source>
        <translation>Go straight to the editor to add arrows, text and mosaics.</translation>
    </message>
    <message>
        <source>识别文字</source>
        <translation>Recognize text</translation>
    </message>
    <message>
        <source>结果存进历史；要不要进剪贴板看上面的「复制什么」。</source>
        <translation>The result is saved to history; whether it goes to the clipboard depends on &quot;What to copy&quot; above.</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Open containing folder</translation>
    </message>
    <message>
        <source>在文件管理器里选中刚存的文件。需要开着「截图后自动保存到磁盘」。</source>
        <translation>Selects the saved file in the file manager. Requires &quot;Auto-save to disk after capture&quot;.</translation>
    </message>
    <message>
        <source>交给外部程序</source>
        <translation>Open in external program</translation>
    </message>
    <message>
        <source>用你选的程序打开刚存的文件，比如图片编辑器或自己的上传脚本。需要开着「截图后自动保存到磁盘」。</source>
        <translation>Open the saved file with a program you choose, such as an image editor or your own upload script. Requires &quot;Auto-save to disk after capture&quot;.</translation>
    </message>
    <message>
        <source>可执行程序的完整路径</source>
        <translation>Full path to the program</translation>
    </message>
    <message>
        <source>选择...</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>程序</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>每张截图存好后启动一次。</source>
        <translation>Runs once for every capture, after it&apos;s saved.</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>{path} 会换成刚存的文件路径，不写就把路径放在最后。参数用空格分开，含空格的用双引号括起来。原样交给程序，不经过命令行解释器。</source>
        <translation>{path} is replaced with the saved file&apos;s path; if omitted, the path is added at the end. Separate arguments with spaces and wrap ones containing spaces in double quotes. They are passed to the program as-is, without a command shell.</translation>
    </message>
    <message>
        <source>截图后自动上传</source>
        <translation>Auto-upload after capture</translation>
    </message>
    <message>
        <source>打开后，之后每一张截图都会自动上传到你配置的存储，生成可分享的链接。
AI 和 MCP 截的图不会上传。确定打开吗？</source>
        <translation>Once on, every capture from now on will be uploaded to your storage to create a shareable link.
Screenshots taken by AI or MCP are never uploaded. Turn it on?</translation>
    </message>
    <message>
        <source>选择截图后要启动的程序</source>
        <translation>Choose the program to run after capture</translation>
    </message>
    <message>
        <source>分享 · 上传</source>
        <translation>Share · Upload</translation>
    </message>
    <message>
        <source>启用上传到 S3 兼容存储</source>
        <translation>Enable uploading to S3-compatible storage</translation>
    </message>
    <message>
        <source>支持 AWS S3 / Cloudflare R2 / MinIO / 阿里云 OSS 等。图片会发到你自己的存储，Vorpix 不经手、也不保存任何副本。</source>
        <translation>Works with AWS S3, Cloudflare R2, MinIO, Alibaba Cloud OSS and the like. Images go to your own storage — Vorpix never relays them and keeps no copy.</translation>
    </message>
    <message>
        <source>只填域名，不要带 https:// 和桶名</source>
        <translation>Host name only — no https:// and no bucket name</translation>
    </message>
    <message>
        <source>Cloudflare R2 填 auto；区域填错会报「桶不存在」</source>
        <translation>Use auto for Cloudflare R2. A wrong region shows up as &quot;bucket not found&quot;</translation>
    </message>
    <message>
        <source>路径前缀</source>
        <translation>Key prefix</translation>
    </message>
    <message>
        <source>可空。写不写斜杠都行</source>
        <translation>Optional. Trailing slash does not matter</translation>
    </message>
    <message>
        <source>公开域名</source>
        <translation>Public base URL</translation>
    </message>
    <message>
        <source>留空则用 endpoint 拼链接 —— 那样会暴露桶名</source>
        <translation>Leave empty to build links from the endpoint — which exposes the bucket name</translation>
    </message>
    <message>
        <source>Path-style 寻址（MinIO 等自建服务需要）</source>
        <translation>Path-style addressing (needed by self-hosted services such as MinIO)</translation>
    </message>
    <message>
        <source>使用 HTTPS</source>
        <translation>Use HTTPS</translation>
    </message>
    <message>
        <source>公网存储必须勾上。只有本地 / 内网自建服务（如 127.0.0.1:9000 的 MinIO）才关掉 —— 关掉意味着密钥和图片明文上网。</source>
        <translation>Required for storage on the public internet. Turn it off only for local or intranet services (such as MinIO on 127.0.0.1:9000) — with it off, your keys and images travel in the clear.</translation>
    </message>
    <message>
        <source>填完 Endpoint 和 Bucket 后这里会显示链接预览</source>
        <translation>A link preview appears here once Endpoint and Bucket are filled in</translation>
    </message>
    <message>
        <source>链接会长这样：%1</source>
        <translation>Links will look like: %1</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>GIF（体积大，任何地方都能贴）</source>
        <translation>GIF (large, pastes anywhere)</translation>
    </message>
    <message>
        <source>MP4（体积小得多，更流畅）</source>
        <translation>MP4 (far smaller, smoother)</translation>
    </message>
    <message>
        <source>不录声音</source>
        <translation>No audio</translation>
    </message>
    <message>
        <source>系统声音 + 麦克风（推荐，讲解录屏用）</source>
        <translation>System + microphone (recommended)</translation>
    </message>
    <message>
        <source>只录系统声音（电脑正在播的）</source>
        <translation>System sound only</translation>
    </message>
    <message>
        <source>只录麦克风</source>
        <translation>Microphone only</translation>
    </message>
    <message>
        <source>自动（推荐，声音太轻时自动补上来）</source>
        <translation>Auto (recommended, lifts quiet sound)</translation>
    </message>
    <message>
        <source>不处理（录到什么是什么）</source>
        <translation>Leave as captured</translation>
    </message>
    <message>
        <source>固定 +6 dB</source>
        <translation>Fixed +6 dB</translation>
    </message>
    <message>
        <source>固定 +12 dB</source>
        <translation>Fixed +12 dB</translation>
    </message>
    <message>
        <source>固定 +20 dB</source>
        <translation>Fixed +20 dB</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> px</translation>
    </message>
    <message>
        <source>不限制（保留原画质）</source>
        <translation>No limit (keep full quality)</translation>
    </message>
    <message>
        <source>GIF 输出的最大宽度（物理像素），超过则等比缩小。仅影响 GIF,MP4 不受此项限制。</source>
        <translation>Largest width of GIF output in physical pixels; wider recordings are scaled down proportionally. Only affects GIF; MP4 is not limited by this.</translation>
    </message>
    <message>
        <source>默认格式</source>
        <translation>Default format</translation>
    </message>
    <message>
        <source>录制声音</source>
        <translation>Record audio</translation>
    </message>
    <message>
        <source>录音增益</source>
        <translation>Audio gain</translation>
    </message>
    <message>
        <source>GIF 宽度</source>
        <translation>GIF width</translation>
    </message>
    <message>
        <source>录制时两个按钮当场选，这里只决定按 Enter 时用哪种。GIF 能直接粘进聊天窗口；MP4 体积小得多、更清楚，且只有它能带声音。4K 屏录 GIF 建议把宽度限到 1280 左右，体积约降到 1/9。</source>
        <translation>You choose between the two buttons while recording; this only decides what Enter uses. GIF pastes straight into chats; MP4 is far smaller and sharper, and only MP4 carries sound. For GIFs of a 4K screen, limit the width to about 1280 — the file shrinks to about 1/9.</translation>
    </message>
    <message>
        <source>GIF 没有音轨，会忽略此项 —— 要声音就录 MP4。增益只补小声、不会把大声推爆（超过上限会自动压住）。</source>
        <translation>GIF has no audio track and ignores this — record MP4 if you want sound. Gain only lifts quiet audio; loud passages are limited so they never clip.</translation>
    </message>
    <message>
        <source>先挪出录制区，躲不开才排除（推荐）</source>
        <translation>Move aside, else hide (recommended)</translation>
    </message>
    <message>
        <source>一律系统级排除（远程桌面里会看不见它）</source>
        <translation>Always hide it (also in remote desktop)</translation>
    </message>
    <message>
        <source>不处理（全屏录制时它会入镜）</source>
        <translation>Leave it (full-screen videos show it)</translation>
    </message>
    <message>
        <source>控制条防自录</source>
        <translation>Keep the bar out of the recording</translation>
    </message>
    <message>
        <source>区域录制时控制条会自动挪到区域外，本来就录不进去；全屏录制无处可躲，「推荐」这一档才会挂系统级排除。系统级排除对远程桌面 / 投屏同样隐身 —— 远程操作这台机器时会「点了录制却找不到控制条」，那正是这一项的取舍所在。</source>
        <translation>For region recordings the bar moves out of the region by itself, so it is never recorded; a full-screen recording leaves it nowhere to go, and only &quot;recommended&quot; then excludes it from capture. That exclusion also hides it from remote desktop and screen sharing — operating this machine remotely you may &quot;start a recording and find no bar&quot;, which is the trade-off of this setting.</translation>
    </message>
    <message>
        <source>下面两项会把你的操作画进成片里</source>
        <translation>The two options below draw what you do into the video</translation>
    </message>
    <message>
        <source>点击波纹暴露你点了屏幕上的哪个位置；按键提示会把你按下的键逐个渲染进画面 —— 录制期间在别的窗口输入的内容同样会被画上去。录教程时它们很有用，录报错窗口 / 后台管理页时建议关掉。关掉之后连采集这一步都不会发生，不是采集了却不画出来。</source>
        <translation>Click ripples show where on the screen you clicked; key hints draw every key you press into the picture — including what you type in other windows while recording. Useful for tutorials; turn them off when recording error dialogs or admin pages. Off means nothing is collected at all, not collected and then left undrawn.</translation>
    </message>
    <message>
        <source>鼠标点击时画一圈波纹</source>
        <translation>Draw a ripple on every mouse click</translation>
    </message>
    <message>
        <source>每次左键单击在落点画一圈 1.2 秒的扩散波纹，方便观众跟上你点了哪里</source>
        <translation>Each left click draws a 1.2-second spreading ripple where it landed, so viewers can follow what you clicked</translation>
    </message>
    <message>
        <source>在画面底部显示最近按下的键</source>
        <translation>Show the latest keys at the bottom of the video</translation>
    </message>
    <message>
        <source>底部居中显示最近 4 个按键（含 Ctrl / Alt 组合），每个停留 1.8 秒。⚠ 它扫的是全键盘，不区分你当时在哪个窗口打字</source>
        <translation>Shows the last 4 keys (Ctrl / Alt combinations included) at the bottom center, 1.8 seconds each. ⚠ It reads the whole keyboard, whatever window you type in</translation>
    </message>
    <message>
        <source>系统声音：%1</source>
        <translation>System audio: %1</translation>
    </message>
    <message>
        <source>（读不到设备名）</source>
        <translation>(device name unavailable)</translation>
    </message>
    <message>
        <source>麦克风：%1</source>
        <translation>Microphone: %1</translation>
    </message>
    <message>
        <source>（读不到设备名 —— 是否没插麦克风？）</source>
        <translation>(device name unavailable — is a microphone plugged in?)</translation>
    </message>
    <message>
        <source>当前设备（跟随系统默认，在系统声音设置里改）—— %1</source>
        <translation>Current devices (follows the system default; change it in the system sound settings) — %1</translation>
    </message>
    <message>
        <source>文字识别</source>
        <translation>Text recognition</translation>
    </message>
    <message>
        <source>识别引擎</source>
        <translation>Recognition engine</translation>
    </message>
    <message>
        <source>作用于：右键「识别文字」、AI 智能标注、截图后翻译、以及 MCP 的 OCR 工具。
不作用于：截图/钉图上的「拖选复制文字」—— 那是后台自动触发的，固定只用本地引擎。</source>
        <translation>Applies to: &quot;Recognize text&quot; in the context menu, AI smart annotation, post-capture translation, and the MCP OCR tools.
Does not apply to: drag-select-to-copy text on captures and pinned images — that runs automatically in the background and always uses the local engine.</translation>
    </message>
    <message>
        <source>自动（本地优先，失败用 AI）</source>
        <translation>Automatic (local first, AI on failure)</translation>
    </message>
    <message>
        <source>仅本地引擎（离线，不用 Key）</source>
        <translation>Local engine only (offline, no API key)</translation>
    </message>
    <message>
        <source>仅 AI（联网，需 API Key）</source>
        <translation>AI only (online, API key required)</translation>
    </message>
    <message>
        <source>作用于：右键「识别文字」、AI 智能标注、截图后翻译、MCP 的 OCR 工具。
「拖选复制文字」不受此项影响 —— 它后台自动触发，固定用本地引擎（不联网、不耗 AI 额度），未安装引擎时该功能静默关闭。</source>
        <translation>Applies to: &quot;Recognize text&quot; in the context menu, AI smart annotation, post-capture translation, and the MCP OCR tools.
Drag-select-to-copy text is unaffected — it runs automatically in the background and always uses the local engine (offline, no AI quota). Without the engine installed, that feature is silently disabled.</translation>
    </message>
    <message>
        <source>识别后自动复制到剪贴板</source>
        <translation>Copy to clipboard after recognition</translation>
    </message>
    <message>
        <source>关掉则只把结果存进历史、在提示里告诉你识别了多少字，由你自己去历史里挑要哪几行。</source>
        <translation>When off, the result only goes to the history and a notice says how much text was recognized; pick the lines you want from the history.</translation>
    </message>
    <message>
        <source>下载引擎</source>
        <translation>Download engine</translation>
    </message>
    <message>
        <source>指定已下载的目录…</source>
        <translation>Point to a downloaded folder…</translation>
    </message>
    <message>
        <source>卸载</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>正在获取引擎清单…</source>
        <translation>Fetching the engine manifest…</translation>
    </message>
    <message>
        <source>正在安装…</source>
        <translation>Installing…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>本地 OCR 引擎</source>
        <translation>Local OCR engine</translation>
    </message>
    <message>
        <source>引擎已安装，现在可以离线识别文字了。</source>
        <translation>The engine is installed — text recognition now works offline.</translation>
    </message>
    <message>
        <source>将删除 %1。
删除后「本地识别」不可用，可随时重新下载。</source>
        <translation>This deletes %1.
Local recognition will stop working, but you can download it again any time.</translation>
    </message>
    <message>
        <source>卸载本地 OCR 引擎</source>
        <translation>Uninstall the local OCR engine</translation>
    </message>
    <message>
        <source>下面每一项都落到 config.ini 的 [pin] 段，并在「下一次钉图」时套用。已经在桌面上的钉图不会被追改 —— 免得手工调好的窗口被一键重置；「交互」那一组是手感参数，改完立刻对手上的钉图生效。</source>
        <translation>Every item below goes to the [pin] section of config.ini and applies from the next pin on; pins already on the desktop are not changed afterwards, so hand-tuned windows are not reset in one click; the Interaction group holds feel parameters that act on existing pins at once.</translation>
    </message>
    <message>
        <source>默认外观</source>
        <translation>Default appearance</translation>
    </message>
    <message>
        <source>新钉出来的浮窗长什么样。已存在的钉图保持原样。</source>
        <translation>What a newly pinned window looks like; existing pins keep their look.</translation>
    </message>
    <message>
        <source>默认透明度</source>
        <translation>Default opacity</translation>
    </message>
    <message>
        <source>钉图窗口整体透明度。100% 为完全不透明；低于 30% 时点击穿透会很难瞄准。</source>
        <translation>Overall opacity of the pin window; 100 % is opaque; below 30 % a click-through pin is hard to aim at.</translation>
    </message>
    <message>
        <source>100%（原始像素）</source>
        <translation>100 %, actual pixels</translation>
    </message>
    <message>
        <source>适应屏幕</source>
        <translation>Fit to screen</translation>
    </message>
    <message>
        <source>默认缩放</source>
        <translation>Default zoom</translation>
    </message>
    <message>
        <source>按原图像素的百分比。选「适应屏幕」时超过屏幕 80% 的大图会自动缩到装得下。</source>
        <translation>Percent of the image&apos;s own pixels; with fit-to-screen, images larger than 80 % of the screen shrink to fit.</translation>
    </message>
    <message>
        <source>圆角</source>
        <translation>Rounded corners</translation>
    </message>
    <message>
        <source>关闭则是直角硬边，贴在深色桌面上更像一张纸。</source>
        <translation>Off gives square hard edges, more like a sheet of paper on a dark desktop.</translation>
    </message>
    <message>
        <source>边框</source>
        <translation>Border</translation>
    </message>
    <message>
        <source>钉图边框颜色</source>
        <translation>Pin border colour</translation>
    </message>
    <message>
        <source>投影</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>默认行为</source>
        <translation>Default behaviour</translation>
    </message>
    <message>
        <source>钉图出现在哪、以什么状态出现。</source>
        <translation>Where a pin shows up and in which state.</translation>
    </message>
    <message>
        <source>原位置（截图时那块区域）</source>
        <translation>Where it was captured</translation>
    </message>
    <message>
        <source>屏幕中心</source>
        <translation>Screen center</translation>
    </message>
    <message>
        <source>鼠标位置</source>
        <translation>At the mouse</translation>
    </message>
    <message>
        <source>右上角</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>右下角</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>默认位置</source>
        <translation>Default position</translation>
    </message>
    <message>
        <source>出厂「原位置」：图浮在它被截下来的那块屏幕区域上，可以直接对照「改之前 / 改之后」，多屏时按截图当时所在的那块屏计算。</source>
        <translation>Factory setting &quot;Original position&quot;: the image floats over the screen area it was captured from, so you can compare before and after directly; with several screens, the screen the capture was on counts.</translation>
    </message>
    <message>
        <source>默认置顶</source>
        <translation>On top by default</translation>
    </message>
    <message>
        <source>关掉后钉图会被别的窗口盖住 —— 一般只有拿它当「桌面便签」时才关。</source>
        <translation>When off, other windows cover the pin; usually turned off only when a pin serves as a desktop sticky note.</translation>
    </message>
    <message>
        <source>默认点击穿透</source>
        <translation>Click-through by default</translation>
    </message>
    <message>
        <source>关闭这张钉图</source>
        <translation>Close this pin</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>在编辑器中打开</source>
        <translation>Open in the editor</translation>
    </message>
    <message>
        <source>切换点击穿透</source>
        <translation>Toggle click-through</translation>
    </message>
    <message>
        <source>无动作</source>
        <translation>No action</translation>
    </message>
    <message>
        <source>双击钉图时</source>
        <translation>On double-click</translation>
    </message>
    <message>
        <source>出厂「关闭这张钉图」</source>
        <translation>Factory setting &quot;Close this pin&quot;</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>复制另有 Ctrl+C 和右键菜单，不必占着双击；想让双击去复制的，在这里选「复制到剪贴板」。怕误关就选「无动作」，关钉图仍可用 Esc。</source>
        <translation>Copying also has Ctrl+C and the context menu, so it need not take the double-click; choose &quot;Copy to clipboard&quot; if you want the double-click to copy. Afraid of closing by mistake? Choose &quot;No action&quot;; Esc still closes a pin.</translation>
    </message>
    <message>
        <source>交互</source>
        <translation>Interaction</translation>
    </message>
    <message>
        <source>桌面上直接操作钉图时的手感参数。</source>
        <translation>Feel parameters for handling pins on the desktop.</translation>
    </message>
    <message>
        <source>滚轮缩放步长</source>
        <translation>Wheel zoom step</translation>
    </message>
    <message>
        <source>在钉图上滚一格改变多少。5% 更细腻但要滚很多下；20% 两下就到位但容易过头。</source>
        <translation>How much one wheel notch changes a pin; 5 % is finer but needs many notches, 20 % gets there in two but overshoots.</translation>
    </message>
    <message>
        <source>Ctrl+[ / ] 透明度步长</source>
        <translation>Ctrl+[ / ] opacity step</translation>
    </message>
    <message>
        <source>在钉图上按一下增减多少透明度。</source>
        <translation>How much one key press on a pin raises or lowers its opacity.</translation>
    </message>
    <message>
        <source>Tab 在钉图间切换焦点</source>
        <translation>Tab moves focus between pins</translation>
    </message>
    <message>
        <source>开启后按 Tab 依次点亮每张钉图（被点亮的临时提到最前并加亮边框），钉图多的时候不用鼠标去桌面里翻。关闭则 Tab 交还给系统。</source>
        <translation>When on, Tab lights up each pin in turn, raising it for the moment with a brighter border; when off, Tab is left to the system.</translation>
    </message>
    <message>
        <source>拖动空白处移动窗口</source>
        <translation>Dragging blank space moves the window</translation>
    </message>
    <message>
        <source>钉图上开着无感选字时，在「文字上」拖 = 选字，在「空白处」拖 = 移动窗口。关掉本项则任何位置拖动都只选字，移动窗口需按住 Alt。</source>
        <translation>With touch-free text selection on a pin, dragging on text selects it and dragging on blank space moves the window; when off, every drag selects text and moving needs Alt held.</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>把桌面上的钉图布局跨重启保留下来。</source>
        <translation>Keeps the pin layout across restarts.</translation>
    </message>
    <message>
        <source>退出时保存钉图会话</source>
        <translation>Save pin sessions on exit</translation>
    </message>
    <message>
        <source>启动时恢复钉图</source>
        <translation>Restore pins at start</translation>
    </message>
    <message>
        <source>按上次退出时的位置逐张还原；原来所在的显示器已拔掉时会夹回可见区域，不会把窗口丢到屏幕外面去。这一项与 控制中心 · 钉图 页上那个「启动时自动恢复上次会话」是同一个开关。</source>
        <translation>Pins come back one by one at their last positions, clamped into the visible area when their monitor is gone; the same switch as the one on the hub&apos;s pins page.</translation>
    </message>
    <message>
        <source>恢复上限</source>
        <translation>Restore limit</translation>
    </message>
    <message>
        <source>超过这个数量只恢复「最近的」几张，避免开机瞬间弹出几十个浮窗。</source>
        <translation>Beyond this number only the most recent pins are restored.</translation>
    </message>
    <message>
        <source>查看钉图</source>
        <translation>View pins</translation>
    </message>
    <message>
        <source>清空已保存会话</source>
        <translation>Clear saved sessions</translation>
    </message>
    <message>
        <source>Vorpix · 清空已保存会话</source>
        <translation>Vorpix · Clear saved sessions</translation>
    </message>
    <message>
        <source>将删除磁盘库里保存的钉图会话记录。
桌面上现在开着的钉图不受影响，但下次启动就不会自动回来了。是否继续？</source>
        <translation>The saved pin session records will be deleted from the database; the pins open on the desktop are not affected, but they will not come back at the next start; continue?</translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation>Clear records</translation>
    </message>
    <message>
        <source>识别</source>
        <translation>Recognized</translation>
    </message>
    <message>
        <source>钉图上的两项后台识别。都在本地跑，不联网。</source>
        <translation>Two background recognitions on pins, both local and offline.</translation>
    </message>
    <message>
        <source>自动本地识字（无感选字）</source>
        <translation>Automatic local text recognition, touch-free selection</translation>
    </message>
    <message>
        <source>鼠标首次移到钉图上时在后台跑一次本地 OCR，平时「不画任何框」；只有你把光标拖过文字时才高亮，松手自动复制。识别失败静默跳过，不打扰。关掉后连 OCR 都不起。</source>
        <translation>The first time the mouse enters a pin, local OCR runs once in the background; nothing is drawn until the cursor is dragged over text, which is then highlighted and copied on release; failures are skipped silently; when off, no OCR runs.</translation>
    </message>
    <message>
        <source>二维码自动识别角标</source>
        <translation>QR code badge</translation>
    </message>
    <message>
        <source>图里检测到二维码时，在钉图角落浮一个小角标，点一下复制内容或打开链接。识别走本地 ZXing，不联网；关掉后连扫都不扫。</source>
        <translation>A small badge in the pin&apos;s corner when a QR code is found; one click copies the content or opens the link; local ZXing, offline; when off, nothing is scanned.</translation>
    </message>
    <message>
        <source>识别结果不落盘：每张钉图的 OCR 与二维码结果只存在这张窗口的内存里，关掉即消失 —— 所以没有缓存需要清理，这里也就没有「清除缓存」。</source>
        <translation>Recognition results are never written to disk: each pin&apos;s OCR and QR results live only in that window&apos;s memory and vanish with it, so there is no cache to clear and no clear-cache action here.</translation>
    </message>
    <message>
        <source>钉图边框颜色 %1</source>
        <translation>Pin border colour %1</translation>
    </message>
    <message>
        <source>当前没有已保存的会话</source>
        <translation>There are no saved sessions</translation>
    </message>
    <message>
        <source>（时间未知）</source>
        <translation>Time not available</translation>
    </message>
    <message>
        <source>AI 服务</source>
        <translation>AI services</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>只影响 OpenAI 兼容协议的服务。</source>
        <translation>Only affects services using the OpenAI-compatible protocol.</translation>
    </message>
    <message>
        <source>OpenAI 兼容服务走 Responses API</source>
        <translation>Use the Responses API for OpenAI-compatible services</translation>
    </message>
    <message>
        <source>默认走 /chat/completions，已能多步调用工具（「让 AI 操作这台电脑」可用）。只有服务明确支持 /responses 时才需要开；多数中转只实现了 /chat/completions，开了会 404 —— 这时「获取」依旧是绿的，因为它只查模型清单。</source>
        <translation>By default requests go to /chat/completions, which already supports multi-step tool calls (&quot;let AI operate this computer&quot; works). Only turn this on if the service explicitly supports /responses; most relays only implement /chat/completions and will return 404 — while &quot;Fetch&quot; still shows green, because it only checks the model list.</translation>
    </message>
    <message>
        <source>网络代理</source>
        <translation>Network proxy</translation>
    </message>
    <message>
        <source>打开 AI 对话页…</source>
        <translation>Open the AI chat page…</translation>
    </message>
    <message>
        <source>立即打开 AI 对话页测试当前配置</source>
        <translation>Open the AI chat page now to test this profile</translation>
    </message>
    <message>
        <source>你的东西存在哪、留多久、什么时候会离开这台机器 —— 这一页把这三件事说完。</source>
        <translation>Where your things are stored, how long they are kept and when they leave this machine; this page covers all three.</translation>
    </message>
    <message>
        <source>数据位置</source>
        <translation>Data locations</translation>
    </message>
    <message>
        <source>便携版：除截图目录外，所有东西都在程序旁的 data 文件夹里，整个程序文件夹拷走就能在别的电脑上接着用。</source>
        <translation>Portable edition: apart from the screenshot folder, everything lives in the data folder next to the program. Copy the whole program folder to keep using it on another computer.</translation>
    </message>
    <message>
        <source>截图目录</source>
        <translation>Screenshot folder</translation>
    </message>
    <message>
        <source>截图与录屏的原始文件。删这里的文件不会影响历史记录里的缩略图。</source>
        <translation>The files of the screenshots and recordings themselves; deleting files here does not affect the thumbnails in the history.</translation>
    </message>
    <message>
        <source>数据库</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>历史索引、OCR 文本、钉图会话、操作流、AI 对话、MCP 审计都在这一个文件里。</source>
        <translation>The history index, OCR text, pin sessions, workflows, AI conversations and the MCP audit are all in this one file.</translation>
    </message>
    <message>
        <source>日志目录</source>
        <translation>Log folder</translation>
    </message>
    <message>
        <source>按天滚动。不含截图内容，但会记录窗口标题 —— 发日志给我们前请自己过一眼。</source>
        <translation>Rolls over daily; holds no screenshot content but records window titles, so look through a log yourself before sending it to us.</translation>
    </message>
    <message>
        <source>统计中…</source>
        <translation>Counting</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开 %1</source>
        <translation>Open %1</translation>
    </message>
    <message>
        <source>重新统计</source>
        <translation>Count again</translation>
    </message>
    <message>
        <source>历史容量</source>
        <translation>History capacity</translation>
    </message>
    <message>
        <source>历史面板保留多少张。超出后自动裁掉最旧的，为磁盘和启动速度兜底。</source>
        <translation>How many shots the history keeps; beyond that the oldest are trimmed automatically, a safeguard for disk space and start-up speed.</translation>
    </message>
    <message>
        <source>保留最近</source>
        <translation>Keep the latest</translation>
    </message>
    <message>
        <source>始终生效</source>
        <translation>Always in effect</translation>
    </message>
    <message>
        <source>裁剪只在未收藏的记录里挑最旧的删，这条没有开关可关。</source>
        <translation>Trimming only picks the oldest among records that are not favourites; this rule has no switch.</translation>
    </message>
    <message>
        <source>收藏的不计入上限</source>
        <translation>Favourites do not count toward the limit</translation>
    </message>
    <message>
        <source>打了星的记录永远不会被自动裁掉，也不占用上面这个额度 —— 想长期留着的图记得点一下星，这是唯一保险。</source>
        <translation>Starred records are never trimmed automatically and use none of the quota above; star the images you want to keep, it is the only safeguard.</translation>
    </message>
    <message>
        <source>裁剪时同时删除磁盘原图</source>
        <translation>Also delete the image file on disk when trimming</translation>
    </message>
    <message>
        <source>默认「关闭」：只从历史库里移除记录、回收 Vorpix 自己那份内部副本，你保存目录里的原图文件原封不动。开启后才会连文件一起删 —— 这是不可逆操作，慎开。</source>
        <translation>Off by default: only the history record is removed and Vorpix reclaims its own internal copy; the image files in your save folder stay untouched. When on, the files are deleted too; this cannot be undone, turn it on with care.</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>Unlimited</translation>
    </message>
    <message>
        <source>截图目录上限</source>
        <translation>Screenshot folder limit</translation>
    </message>
    <message>
        <source>截图和标注目录里 Vorpix 存的图总共超过这个大小时，把最旧的移到回收站（还能找回），清到上限的九成。仍在历史面板里的图（含收藏）不会动，你自己放进去的文件也不会动。设为「不限」则从不清理。</source>
        <translation>When the images Vorpix saved in the screenshot and annotation folders exceed this size, the oldest ones are moved to the Recycle Bin (still recoverable) until usage is back to 90% of the limit. Images still in the history panel (including starred ones) are never touched, and neither are files you put there yourself. Set to &quot;Unlimited&quot; to never clean up.</translation>
    </message>
    <message>
        <source>打开历史</source>
        <translation>Open history</translation>
    </message>
    <message>
        <source>数据管理</source>
        <translation>Data management</translation>
    </message>
    <message>
        <source>带走或清空。两个操作都不联网。</source>
        <translation>Take it with you or clear it; neither operation uses the network.</translation>
    </message>
    <message>
        <source>导出所有截图为 ZIP</source>
        <translation>Export all screenshots as ZIP</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>把保存目录里的原图 + 一份 manifest.json（文件名、时间、来源、尺寸、OCR 文本、标签）打成一个包。换电脑或做备份用。包内不压缩（PNG / JPG / MP4 本来就是压缩过的），所以很快。</source>
        <translation>Packs the original images of the save folder plus a manifest.json (file name, time, source, size, OCR text, tags) into one archive, for a new computer or a backup. Nothing is compressed (PNG / JPG / MP4 are already compressed), so it is fast.</translation>
    </message>
    <message>
        <source>导出数据库</source>
        <translation>Export database</translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>只导 .db 文件本体，适合排查问题时发给我们（「会包含 OCR 文本和窗口标题」，先自行确认）。</source>
        <translation>Exports only the .db file itself, suitable for sending to us when chasing a problem; it contains OCR text and window titles, check first.</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Export settings</translation>
    </message>
    <message>
        <source>全部设置（快捷键、截图后动作、预设……）和操作流存成一个文件，换电脑或重装后导回来。AI Key、上传密钥、代理密码不会导出；服务地址、上传的 Access Key 与代理用户名会一起带走。</source>
        <translation>Saves all settings (hotkeys, after-capture actions, presets…) and workflows in one file, to bring back on a new computer or after a reinstall. AI keys, upload secrets and the proxy password are not exported; service addresses, the upload access key and the proxy user name go with it.</translation>
    </message>
    <message>
        <source>导入设置</source>
        <translation>Import settings</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>用导出的文件替换现在的设置（现在的会自动备份），重启后生效；操作流按名字合并，同名的保留现有的。</source>
        <translation>Replace the current settings with an exported file (the current ones are backed up automatically); takes effect after a restart. Workflows are merged by name, keeping existing ones with the same name.</translation>
    </message>
    <message>
        <source>清空所有本地数据</source>
        <translation>Clear all local data</translation>
    </message>
    <message>
        <source>遥测与联网</source>
        <translation>Telemetry and network</translation>
    </message>
    <message>
        <source>Vorpix 不统计你的任何使用行为；下面几行是它会用到网络的全部场合。</source>
        <translation>Vorpix collects nothing about how you use it; the lines below are every occasion on which it uses the network.</translation>
    </message>
    <message>
        <source>不联网上报任何使用数据</source>
        <translation>No usage data is reported over the network</translation>
    </message>
    <message>
        <source>「什么时候发」：开着「自动检查更新」时，启动时一次、之后每隔 4 小时一次；或你在「关于」页手动点检查。发现新版本时，还会从同一个发布服务器下载安装包（同样不带任何本机信息）。</source>
        <translation>&quot;When&quot;: with &quot;Check for updates automatically&quot; on, once at start and then every 4 hours; or when you click Check on the About page. When a new version is found, the installer is downloaded from the same release server (again with no information about this computer).</translation>
    </message>
    <message>
        <source>「发什么」：向发布服务器 GET 一个 update.json，请求里只有一个 User-Agent，内容是当前版本号（不带 cookie、不带 referer）。</source>
        <translation>What: a GET for update.json from the release server; the request carries only a User-Agent containing the current version (no cookies, no referer).</translation>
    </message>
    <message>
        <source>AI 请求</source>
        <translation>AI requests</translation>
    </message>
    <message>
        <source>「什么时候发」：只在你主动用 AI 功能时（AI 对话、AI 解释、AI 识字、翻译、智能标注）。</source>
        <translation>&quot;When&quot;: only when you use an AI feature yourself (AI chat, AI explain, AI OCR, translation, smart annotation).</translation>
    </message>
    <message>
        <source>「发什么」：你选中的截图和你输入的提问。</source>
        <translation>What: the screenshot you chose and the question you typed.</translation>
    </message>
    <message>
        <source>「发到哪」：「你自己配置的」 API 端点 —— 发给谁完全取决于你在 AI 页配的 profile；不配 Key 就一次都不会发。</source>
        <translation>Where: the API endpoint you configured yourself; who receives it depends only on the profile on the AI page, and without a key nothing is ever sent.</translation>
    </message>
    <message>
        <source>配置端点 →</source>
        <translation>Configure endpoint</translation>
    </message>
    <message>
        <source>图床上传</source>
        <translation>Image-host upload</translation>
    </message>
    <message>
        <source>「什么时候发」：只在你点「分享 / 上传」那一下，或你在「截图后还要做」里打开了自动上传。</source>
        <translation>&quot;When&quot;: only when you click &quot;Share / Upload&quot;, or when you turned on automatic upload under &quot;After capture&quot;.</translation>
    </message>
    <message>
        <source>「发什么」：被上传的那一张图。</source>
        <translation>What: the one image being uploaded.</translation>
    </message>
    <message>
        <source>「发到哪」：「你自己的」 S3 兼容存储（endpoint / bucket 都是你填的）。</source>
        <translation>Where: your own S3-compatible storage, endpoint and bucket filled in by you.</translation>
    </message>
    <message>
        <source>配置 S3 →</source>
        <translation>Configure S3</translation>
    </message>
    <message>
        <source>本地 OCR 引擎下载</source>
        <translation>Local OCR engine download</translation>
    </message>
    <message>
        <source>「发什么」：一个普通的文件下载请求，不带任何标识。</source>
        <translation>What: an ordinary file download request carrying no identification.</translation>
    </message>
    <message>
        <source>「发到哪」：https://download.vorpix.app/vorpix/ocr/（清单用 config.ini 的 ocr/engineManifestUrl 可改）</source>
        <translation>&quot;Where to&quot;: https://download.vorpix.app/vorpix/ocr/ (the manifest can be changed by ocr/engineManifestUrl in config.ini)</translation>
    </message>
    <message>
        <source>装好之后识字全程离线，一个字节都不出去。</source>
        <translation>Once installed, recognition is fully offline and not one byte leaves the machine.</translation>
    </message>
    <message>
        <source>OCR 设置 →</source>
        <translation>OCR settings</translation>
    </message>
    <message>
        <source>MCP 审计</source>
        <translation>MCP audit</translation>
    </message>
    <message>
        <source>外部 AI 客户端（Claude Code / Claude Desktop / Codex）经 MCP 调用本机能力的完整流水。截屏、点击、输入、删记录 —— 每一次都记，且不可由 AI 自己清除。</source>
        <translation>The complete log of the calls that outside AI clients make into this machine through MCP; screenshots, clicks, typing, deleted records: every one is logged and the AI cannot erase it.</translation>
    </message>
    <message>
        <source>审计日志保留</source>
        <translation>Audit log retention</translation>
    </message>
    <message>
        <source>超期自动清理（启动时清一次，改完这个数按「确定 / 应用」也立刻清一次）。排查「AI 到底点了什么」时往回翻这份记录，比看应用日志直接。</source>
        <translation>Expired entries are cleared automatically, once at start and once more right away when this number is changed and OK or Apply is pressed; looking back through this log answers what the AI actually clicked more directly than the application log.</translation>
    </message>
    <message>
        <source>记录截屏返回的图像</source>
        <translation>Record the images that screenshots return</translation>
    </message>
    <message>
        <source>默认「关闭」：只记「谁在什么时候截了哪块区域」，不留图，否则审计库会比截图目录还大。开启后仅存一张「缩略图」（不是原图），用于事后核对 AI 当时看到了什么。</source>
        <translation>Off by default: only &quot;who captured which area when&quot; is recorded, without the image, or the audit database would grow bigger than the screenshot folder. When on, only a thumbnail (not the original) is kept, to check afterwards what the AI saw.</translation>
    </message>
    <message>
        <source>1 分钟</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>5 分钟</source>
        <translation>5 minutes</translation>
    </message>
    <message>
        <source>15 分钟</source>
        <translation>15 minutes</translation>
    </message>
    <message>
        <source>30 分钟</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>鼠键控制授权时长</source>
        <translation>Duration of the mouse and keyboard grant</translation>
    </message>
    <message>
        <source>立即清理超期</source>
        <translation>Purge expired now</translation>
    </message>
    <message>
        <source>尚未创建</source>
        <translation>Not created yet</translation>
    </message>
    <message>
        <source>合计占用 %1</source>
        <translation>%1 in total</translation>
    </message>
    <message>
        <source>还没有任何 MCP 调用记录</source>
        <translation>No MCP calls recorded yet</translation>
    </message>
    <message>
        <source> · 最近一条 %1(%2)</source>
        <translation> · latest %1 (%2)</translation>
    </message>
    <message>
        <source> · 未存任何图像</source>
        <translation> · no images stored</translation>
    </message>
    <message>
        <source>Vorpix · MCP 审计</source>
        <translation>Vorpix · MCP audit</translation>
    </message>
    <message>
        <source>Vorpix 设置 (*.%1)</source>
        <translation>Vorpix settings (*.%1)</translation>
    </message>
    <message>
        <source>同名已存在、保留现有的操作流：</source>
        <translation>Workflows kept as they are (one of the same name exists):</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Vorpix · 导出完成</source>
        <translation>Vorpix · Export complete</translation>
    </message>
    <message>
        <source>Vorpix · 导出失败</source>
        <translation>Vorpix · Export Failed</translation>
    </message>
    <message>
        <source>读不到当前的配置文件。</source>
        <translation>Couldn&apos;t read the current settings file.</translation>
    </message>
    <message>
        <source>打不开这个文件。</source>
        <translation>Couldn&apos;t open this file.</translation>
    </message>
    <message>
        <source>这个文件是更新版本的 Vorpix 导出的（格式 %1），请先升级再导入。</source>
        <translation>This file was exported by a newer Vorpix (format %1). Please update before importing.</translation>
    </message>
    <message>
        <source>文件里没有可用的设置，可能不完整。</source>
        <translation>The file has no usable settings; it may be incomplete.</translation>
    </message>
    <message>
        <source>这不是 Vorpix 导出的设置文件。</source>
        <translation>This is not a settings file exported by Vorpix.</translation>
    </message>
    <message>
        <source>Vorpix · 导入失败</source>
        <translation>Vorpix · Import failed</translation>
    </message>
    <message>
        <source>导入完成</source>
        <translation>Import complete</translation>
    </message>
    <message>
        <source>设置已就绪，重启 Vorpix 后生效。%1。

AI Key、上传密钥、代理密码需要重新填。</source>
        <translation>Settings are ready and take effect after Vorpix restarts. %1.

AI keys, upload secrets and proxy passwords need to be entered again.</translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation>Restart now</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Vorpix · 导出</source>
        <translation>Vorpix · Export</translation>
    </message>
    <message>
        <source>历史里还没有任何记录</source>
        <translation>The history has no records yet</translation>
    </message>
    <message>
        <source>ZIP 压缩包 (*.zip)</source>
        <translation>ZIP archive (*.zip)</translation>
    </message>
    <message>
        <source>数据库文件还不存在</source>
        <translation>The database file does not exist yet</translation>
    </message>
    <message>
        <source>Vorpix · 导出数据库</source>
        <translation>Vorpix · Export database</translation>
    </message>
    <message>
        <source>这个 .db 文件里包含：
  · 每一张截图的 OCR 识别文本
  · AI 对话记录
  · MCP 审计流水（含被操作窗口的标题）
  · 钉图会话里的图像

发给别人之前请自己确认里面没有敏感内容。是否继续导出？</source>
        <translation>This .db file contains:
  · the OCR text of every capture
  · AI conversations
  · the MCP audit log (including the titles of the windows acted on)
  · the images of pin sessions

Make sure it holds nothing sensitive before sending it to anyone. Export anyway?</translation>
    </message>
    <message>
        <source>继续导出</source>
        <translation>Export anyway</translation>
    </message>
    <message>
        <source>SQLite 数据库 (*.db)</source>
        <translation>SQLite database (*.db)</translation>
    </message>
    <message>
        <source>已导出到
%1</source>
        <translation>Exported to
%1</translation>
    </message>
    <message>
        <source>Vorpix · 清空所有本地数据</source>
        <translation>Vorpix · Clear All Local Data</translation>
    </message>
    <message>
        <source>已清空。部分内容（数据库文件本体）会在下次启动时重建。</source>
        <translation>Cleared. Some parts (the database file itself) are rebuilt at the next start.</translation>
    </message>
    <message>
        <source>大部分已清空，但下面这些没能删除：
%1

可以关掉占用它们的程序后再清一次，或手动删除。</source>
        <translation>Most of it was cleared, but these could not be deleted:
%1

Close the programs that hold them and clear again, or delete them by hand.</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>通用 —— 外观、启动行为与文件关联</source>
        <translation>General — appearance, startup behavior and file associations</translation>
    </message>
    <message>
        <source>快捷键 —— 全局热键、操作流绑定与窗口内快捷键</source>
        <translation>Shortcuts — global hotkeys, workflow bindings and in-window shortcuts</translation>
    </message>
    <message>
        <source>截图与输出</source>
        <translation>Capture and output</translation>
    </message>
    <message>
        <source>截图与输出 —— 从框选到落盘、上传、识字的整条链路</source>
        <translation>Capture and output — the whole road from selection to disk, upload and recognized text</translation>
    </message>
    <message>
        <source>钉图</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>钉图 —— 贴在桌面上那些浮窗的默认样子与行为</source>
        <translation>Pin — how the floating windows on your desktop look and behave by default</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>隐私与数据</source>
        <translation>Privacy and data</translation>
    </message>
    <message>
        <source>隐私与数据 —— 东西存在哪、留多久、什么时候联网</source>
        <translation>Privacy and data — where things are stored, how long they stay, when anything goes online</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关于 —— 版本、构建信息与开源依赖</source>
        <translation>About — version, build information and open-source dependencies</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>把全部设置项恢复成全新安装时的样子（不会删除 AI 配置档与各档 API Key）</source>
        <translation>Restore every setting to how it was on a fresh install (AI profiles and their API keys are kept)</translation>
    </message>
    <message>
        <source>丢弃这次还没保存的改动，回到控制中心</source>
        <translation>Discard the changes not saved yet and return to the control center</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>保存改动并留在设置页</source>
        <translation>Save the changes and stay on the settings page</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>保存改动并回到控制中心</source>
        <translation>Save the changes and return to the control center</translation>
    </message>
    <message>
        <source>复制构建信息</source>
        <translation>Copy build info</translation>
    </message>
    <message>
        <source>把版本、构建日期、Qt 版本、提交与平台一次复制走</source>
        <translation>Copy version, build date, Qt version, commit and platform in one go</translation>
    </message>
    <message>
        <source>只发一次出站请求读 update.json，请求里只有版本号和平台</source>
        <translation>Sends a single request for update.json; it carries only the version and the platform</translation>
    </message>
    <message>
        <source>正在检查更新…</source>
        <translation>Checking for updates…</translation>
    </message>
    <message>
        <source>在文件管理器里定位到配置文件 —— 界面上没有的项也都在里面</source>
        <translation>Show the settings file in the file manager — settings not on this page are in there too</translation>
    </message>
    <message>
        <source>搜索设置项…</source>
        <translation>Search settings…</translation>
    </message>
    <message>
        <source>搜索设置项</source>
        <translation>Search settings</translation>
    </message>
    <message>
        <source>搜设置项的标题与说明文字，点结果直接跳到那一行</source>
        <translation>Searches setting titles and descriptions — click a result to jump to that row</translation>
    </message>
    <message>
        <source>没有匹配的设置项</source>
        <translation>No matching settings</translation>
    </message>
    <message>
        <source>开发构建不自动检查更新；可用托盘菜单「检查更新」手动触发。</source>
        <translation>Development builds don&apos;t check for updates automatically; use &quot;Check for updates&quot; in the tray menu.</translation>
    </message>
    <message>
        <source>启动时和之后每隔 4 小时读一次 update.json，不上传任何本机信息。发现新版本会在后台下载好再提示你，不会自动安装 —— 什么时候重启更新由你决定。</source>
        <translation>Reads update.json at startup and every 4 hours after that; no information about this machine is uploaded. New versions are downloaded in the background before you are notified, and are never installed automatically — you decide when to restart and update.</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>恢复默认设置</source>
        <translation>Restore default settings</translation>
    </message>
    <message>
        <source>操作流「%1」</source>
        <translation>Workflow &quot;%1&quot;</translation>
    </message>
    <message>
        <source>快捷键 %1 被多个动作占用：%2</source>
        <translation>Shortcut %1 is used by multiple actions: %2</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow system</translation>
    </message>
    <message>
        <source>亮色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>暗色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>「跟随系统」会订阅系统主题变化事件，切换时所有已打开窗口一起重绘，不需要重启。</source>
        <translation>&quot;Follow system&quot; listens for changes of the system theme and redraws every open window at once, no restart needed.</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>自动（跟随系统 DPI）</source>
        <translation>Auto (system DPI)</translation>
    </message>
    <message>
        <source>界面缩放</source>
        <translation>Interface scale</translation>
    </message>
    <message>
        <source>启动行为</source>
        <translation>Startup</translation>
    </message>
    <message>
        <source>这几项都会写到系统层（桌面会话的自启动项），不只是应用内偏好。</source>
        <translation>These settings are written to the system (the session&apos;s autostart entry), not only to Vorpix&apos;s own preferences.</translation>
    </message>
    <message>
        <source>开机时自动启动</source>
        <translation>Start with the session</translation>
    </message>
    <message>
        <source>写入桌面会话的自启动项（~/.config/autostart），指向「当前程序的完整路径」。换过安装位置、或在开发版与正式版之间切换过之后，这里会自动检出「指向已失效」——不再出现「勾着但不启动」。</source>
        <translation>Writes the session&apos;s autostart entry (~/.config/autostart) pointing to the full path of the running program. After moving the installation, or switching between development and release builds, this detects an entry that points elsewhere — no more &quot;ticked but never starts&quot;.</translation>
    </message>
    <message>
        <source>始终以管理员身份启动</source>
        <translation>Always start as administrator</translation>
    </message>
    <message>
        <source>每次启动都请求管理员权限，热键在以管理员运行的窗口里也生效。</source>
        <translation>Asks for administrator rights at every start, so hotkeys also work in windows run as administrator.</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>Check for updates automatically</translation>
    </message>
    <message>
        <source>启动后最小化到托盘</source>
        <translation>Minimize to tray after startup</translation>
    </message>
    <message>
        <source>关闭：手动启动后直接打开控制中心「开始」页。开启：只在托盘常驻、不弹任何窗口，需要时点托盘图标或按热键唤起。开机自启那条路径始终静默，不受本项影响。</source>
        <translation>Off: a manual start opens the control center&apos;s Start page. On: stays in the tray without any window; open it from the tray icon or a hotkey. Starting with the session is always silent, whatever this says.</translation>
    </message>
    <message>
        <source>文件关联</source>
        <translation>File associations</translation>
    </message>
    <message>
        <source>把 Vorpix 加入这些格式的右键「打开方式」列表。</source>
        <translation>Add Vorpix to the &quot;Open with&quot; list of these formats.</translation>
    </message>
    <message>
        <source>不抢默认程序</source>
        <translation>Not the default viewer</translation>
    </message>
    <message>
        <source>这里只往右键「打开方式」里加一项，并不会把 Vorpix 设成默认看图程序 —— 默认程序由你在桌面的「默认应用」设置里决定。想把它设成默认，请点下方的「打开系统默认应用设置」。</source>
        <translation>This only adds an entry to &quot;Open with&quot;; it does not make Vorpix the default image viewer — you choose defaults in the desktop&apos;s &quot;Default applications&quot; settings. To make it the default, click &quot;Open system default apps settings&quot; below.</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>全不选</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>打开系统默认应用设置</source>
        <translation>Open system default apps settings</translation>
    </message>
    <message>
        <source>应用关联</source>
        <translation>Apply associations</translation>
    </message>
    <message>
        <source>托盘与关闭</source>
        <translation>Tray and close</translation>
    </message>
    <message>
        <source>最小化到托盘（后台待命）</source>
        <translation>Minimize to tray</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>每次询问</source>
        <translation>Ask every time</translation>
    </message>
    <message>
        <source>关闭控制中心时</source>
        <translation>When closing the control center</translation>
    </message>
    <message>
        <source>选「退出程序」会同时注销全部全局热键，钉图与录制也一并结束。</source>
        <translation>&quot;Quit&quot; also unregisters every global hotkey and ends pins and recordings.</translation>
    </message>
    <message>
        <source>托盘图标显示录制状态</source>
        <translation>Show recording state on the tray icon</translation>
    </message>
    <message>
        <source>录制中托盘图标右下角带红点，方便在全屏应用里确认还在录 —— 全屏录制时控制条无处可躲（会被录进画面），托盘往往是唯一能确认的地方。</source>
        <translation>While recording, the tray icon has a red dot, so you can tell it is still recording in a full-screen app — a full-screen recording leaves the bar nowhere to hide, and the tray is often the only place to check.</translation>
    </message>
    <message>
        <source>当前没有关联任何格式 —— 勾选后点「应用关联」写入。勾选状态每次打开本页都现读桌面的关联项，不读 config.ini。</source>
        <translation>No formats are associated — tick some and click &quot;Apply associations&quot;. The boxes are read from the desktop&apos;s associations each time this page opens, not from config.ini.</translation>
    </message>
    <message>
        <source>当前已关联：%1。勾选状态每次打开本页都现读桌面的关联项，不读 config.ini —— 你可能在系统设置里改过，配置文件会与现实脱节。</source>
        <translation>Currently associated: %1. The boxes are read from the desktop&apos;s associations each time this page opens, not from config.ini — you may have changed them in the system settings, and a setting file would drift from reality.</translation>
    </message>
    <message>
        <source>文件关联已更新</source>
        <translation>File associations updated</translation>
    </message>
    <message>
        <source>写桌面关联项失败 —— 关联未改变</source>
        <translation>Could not write the desktop&apos;s associations — nothing changed</translation>
    </message>
    <message>
        <source>区域截图</source>
        <translation>Capture region</translation>
    </message>
    <message>
        <source>拖框选择区域</source>
        <translation>Drag a region to capture</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture full screen</translation>
    </message>
    <message>
        <source>截当前光标所在屏</source>
        <translation>Capture the screen under the cursor</translation>
    </message>
    <message>
        <source>弹出历史面板</source>
        <translation>Show the history panel</translation>
    </message>
    <message>
        <source>录制屏幕为 GIF / MP4</source>
        <translation>Record the screen as GIF / MP4</translation>
    </message>
    <message>
        <source>粘贴为钉图</source>
        <translation>Pin from clipboard</translation>
    </message>
    <message>
        <source>剪贴板图片钉到桌面</source>
        <translation>Pin the clipboard image to the desktop</translation>
    </message>
    <message>
        <source>隐藏钉图</source>
        <translation>Hide pinned images</translation>
    </message>
    <message>
        <source>隐藏所有钉图浮窗</source>
        <translation>Hide every pinned image window</translation>
    </message>
    <message>
        <source>恢复钉图</source>
        <translation>Show pinned images</translation>
    </message>
    <message>
        <source>重新显示已隐藏的钉图</source>
        <translation>Show the pinned images again</translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation>AI chat</translation>
    </message>
    <message>
        <source>唤起 AI 对话页提问</source>
        <translation>Open the AI chat page to ask something</translation>
    </message>
    <message>
        <source>自动化急停</source>
        <translation>Automation kill switch</translation>
    </message>
    <message>
        <source>立刻中断 AI 鼠键控制</source>
        <translation>Stop AI mouse and keyboard control now</translation>
    </message>
    <message>
        <source>屏幕批注</source>
        <translation>Screen annotation</translation>
    </message>
    <message>
        <source>桌面透明画布批注 / 穿透</source>
        <translation>Live annotation canvas / click-through</translation>
    </message>
    <message>
        <source>窗口截图</source>
        <translation>Window capture</translation>
    </message>
    <message>
        <source>截当前前台窗口</source>
        <translation>Capture the foreground window</translation>
    </message>
    <message>
        <source>长截图</source>
        <translation>Scrolling capture</translation>
    </message>
    <message>
        <source>选区后滚动拼接</source>
        <translation>Select a region, then scroll and stitch</translation>
    </message>
    <message>
        <source>选区后识别文字</source>
        <translation>Select a region, then recognize text</translation>
    </message>
    <message>
        <source>重复上次区域</source>
        <translation>Repeat last region</translation>
    </message>
    <message>
        <source>按上次的选区直接截</source>
        <translation>Capture the last selected region directly</translation>
    </message>
    <message>
        <source>截图覆盖层</source>
        <translation>Capture Overlay</translation>
    </message>
    <message>
        <source>确认 · 复制到剪贴板</source>
        <translation>Confirm · copy to clipboard</translation>
    </message>
    <message>
        <source>保存为文件</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>撤销 / 重做</source>
        <translation>Undo / Redo</translation>
    </message>
    <message>
        <source>选区 ±1px 微调</source>
        <translation>Selection ±1px nudge</translation>
    </message>
    <message>
        <source>选区 ±10px 微调</source>
        <translation>Selection ±10px nudge</translation>
    </message>
    <message>
        <source>Ctrl+拖选区</source>
        <translation>Ctrl+drag selection</translation>
    </message>
    <message>
        <source>整体平移选区</source>
        <translation>Move selection</translation>
    </message>
    <message>
        <source>循环切换工具</source>
        <translation>Cycle tools</translation>
    </message>
    <message>
        <source>直选工具（顺序与工具栏一致）</source>
        <translation>Direct tool select (same order as toolbar)</translation>
    </message>
    <message>
        <source>标注工具单键切换</source>
        <translation>Annotation Tools (single-key)</translation>
    </message>
    <message>
        <source>矩形 / 椭圆 / 箭头 / 直线</source>
        <translation>Rect / Ellipse / Arrow / Line</translation>
    </message>
    <message>
        <source>画笔 / 高亮笔 / 文字</source>
        <translation>Pencil / Highlighter / Text</translation>
    </message>
    <message>
        <source>马赛克 / 模糊 / 计数 / 图章</source>
        <translation>Pixelate / Blur / Counter / Stamp</translation>
    </message>
    <message>
        <source>钉图窗口</source>
        <translation>Pin Window</translation>
    </message>
    <message>
        <source>关闭钉图</source>
        <translation>Close pin</translation>
    </message>
    <message>
        <source>复制 / 另存为</source>
        <translation>Copy / Save as</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>在多个钉图间切焦点</source>
        <translation>Switch focus between pins</translation>
    </message>
    <message>
        <source>透明度 -10% / +10%</source>
        <translation>Opacity -10% / +10%</translation>
    </message>
    <message>
        <source>滚轮</source>
        <translation>Mouse wheel</translation>
    </message>
    <message>
        <source>缩放 10%-500%</source>
        <translation>Zoom 10%-500%</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double-click</translation>
    </message>
    <message>
        <source>关闭钉图（可在设置中改）</source>
        <translation>Close pin (changeable in Settings)</translation>
    </message>
    <message>
        <source>图片查看器</source>
        <translation>Image viewer</translation>
    </message>
    <message>
        <source>上一张 / 下一张</source>
        <translation>Previous / next image</translation>
    </message>
    <message>
        <source>第一张 / 最后一张</source>
        <translation>First / last image</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open image</translation>
    </message>
    <message>
        <source>顺时针 / 逆时针旋转</source>
        <translation>Rotate clockwise / counterclockwise</translation>
    </message>
    <message>
        <source>适应窗口 / 实际大小</source>
        <translation>Fit to window / actual size</translation>
    </message>
    <message>
        <source>放大 / 缩小</source>
        <translation>Zoom in / out</translation>
    </message>
    <message>
        <source>编辑标注（Esc 退回查看）</source>
        <translation>Edit annotations (Esc returns to viewing)</translation>
    </message>
    <message>
        <source>删除到回收站</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>关闭查看器</source>
        <translation>Close viewer</translation>
    </message>
    <message>
        <source>全局热键</source>
        <translation>Global hotkey</translation>
    </message>
    <message>
        <source>在任何程序里按下都生效。点键位框开始录制，按 Esc 取消，按 Backspace 清空。</source>
        <translation>They work in any program. Click a key box to record, press Esc to cancel, Backspace to clear.</translation>
    </message>
    <message>
        <source>清空这条热键（也可以在录制时按 Backspace）</source>
        <translation>Clear this hotkey (or press Backspace while recording)</translation>
    </message>
    <message>
        <source>恢复这条的出厂键位：%1</source>
        <translation>Restore this hotkey&apos;s factory key: %1</translation>
    </message>
    <message>
        <source>截完做哪一套动作。各套在 设置 · 截图 ·「截图后还要做」里编辑。</source>
        <translation>Which set of actions runs after this capture. Edit the sets in Settings · Capture · After capture.</translation>
    </message>
    <message>
        <source>截图后：默认</source>
        <translation>After capture: Default</translation>
    </message>
    <message>
        <source>截图后：预设 %1</source>
        <translation>After capture: Preset %1</translation>
    </message>
    <message>
        <source>截图后同「区域截图」</source>
        <translation>After capture: same as &quot;Region capture&quot;</translation>
    </message>
    <message>
        <source>操作流热键</source>
        <translation>Workflow hotkeys</translation>
    </message>
    <message>
        <source>录好的操作流可以绑一个全局键直接跑。它们与上面的全局热键共用同一套冲突检测。</source>
        <translation>A recorded workflow can be bound to a global key and run directly. These share the same conflict check as the global hotkeys above.</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>还没有录过操作流 —— 去「操作流」页录第一条，再回来给它绑个热键。</source>
        <translation>No workflow recorded yet: record the first one on the Workflows page, then come back to give it a hotkey.</translation>
    </message>
    <message>
        <source>管理操作流 →</source>
        <translation>Manage workflows →</translation>
    </message>
    <message>
        <source>窗口内快捷键</source>
        <translation>In-window shortcuts</translation>
    </message>
    <message>
        <source>只在对应窗口里生效，不占全局热键，也不能改键。</source>
        <translation>These only work inside their window, take no global hotkey and can&apos;t be remapped.</translation>
    </message>
    <message>
        <source>前台窗口以管理员身份运行时，系统会拦掉发给普通权限程序的热键 —— 状态仍显示「已注册」，但按键根本送不到。解法是让 Vorpix 也以管理员启动：通用页 → 始终以管理员身份启动。</source>
        <translation>While the foreground window runs as administrator, the system blocks hotkeys meant for programs with normal rights: the status still says &quot;Registered&quot;, but the keys never arrive. The fix is to start Vorpix as administrator too: General → Always start as administrator.</translation>
    </message>
    <message>
        <source>✓  已注册</source>
        <translation>✓  Registered</translation>
    </message>
    <message>
        <source>⚠ 被占用</source>
        <translation>⚠ Taken</translation>
    </message>
    <message>
        <source>这个键没能注册成全局热键：多半是别的程序已经占用了它，或者它不能用作全局热键。换一个键试试。</source>
        <translation>This key could not be registered as a global hotkey: most likely another program holds it, or it cannot be a global hotkey. Try another key.</translation>
    </message>
    <message>
        <source>按下截图热键</source>
        <translation>Press the capture hotkey</translation>
    </message>
    <message>
        <source>框选</source>
        <translation>select a region</translation>
    </message>
    <message>
        <source>标注</source>
        <translation>Annotated</translation>
    </message>
    <message>
        <source>复制 / 保存</source>
        <translation>Copy / save</translation>
    </message>
    <message>
        <source>进历史</source>
        <translation>add to history</translation>
    </message>
    <message>
        <source>本页配置「复制 / 保存」及之后的每一段</source>
        <translation>This page sets up &quot;Copy / save&quot; and every step after it</translation>
    </message>
    <message>
        <source>加水印</source>
        <translation>add the watermark</translation>
    </message>
    <message>
        <source>存成 %1.%2</source>
        <translation>save as %1.%2</translation>
    </message>
    <message>
        <source>交给 %1</source>
        <translation>open in %1</translation>
    </message>
    <message>
        <source>链接替换剪贴板里的图片</source>
        <translation>replace the clipboard image with the link</translation>
    </message>
    <message>
        <source>文字替换剪贴板里的图片</source>
        <translation>replace the clipboard image with the text</translation>
    </message>
    <message>
        <source>另外：浮条上会多一个云图标，点它才上传（不会自动传）。</source>
        <translation>Also: a cloud icon appears on the toolbar — uploading happens only when you click it, never automatically.</translation>
    </message>
    <message>
        <source>保存与输出</source>
        <translation>Saving and output</translation>
    </message>
    <message>
        <source>PNG 无损但体积大；JPG 体积小得多，代价是每存一次都再糊一点；BMP 完全不压缩，只在要喂给老程序时才用。</source>
        <translation>PNG is lossless but large; JPG is much smaller but blurs a little more with every save; BMP is uncompressed, only for feeding old programs.</translation>
    </message>
    <message>
        <source>JPG 质量</source>
        <translation>JPG quality</translation>
    </message>
    <message>
        <source>可用变量：</source>
        <translation>Available variables:</translation>
    </message>
    <message>
        <source>  %source%  截图方式（Region / Ai / Ocr …）</source>
        <translation>  %source%  how it was captured (Region / Ai / Ocr …)</translation>
    </message>
    <message>
        <source>  %app%     当前程序名</source>
        <translation>  %app%     active application name</translation>
    </message>
    <message>
        <source>  %title%   当前窗口标题</source>
        <translation>  %title%   active window title</translation>
    </message>
    <message>
        <source>  %seq%     序号</source>
        <translation>  %seq%     sequence number</translation>
    </message>
    <message>
        <source>非法字符会被自动去掉；重名自动加序号。</source>
        <translation>Illegal characters are stripped automatically; duplicate names get a number appended.</translation>
    </message>
    <message>
        <source>文件命名</source>
        <translation>File naming</translation>
    </message>
    <message>
        <source>默认保存目录</source>
        <translation>Default save folder</translation>
    </message>
    <message>
        <source>→ %1.%2</source>
        <translation>→ %1.%2</translation>
    </message>
    <message>
        <source>选择默认保存目录</source>
        <translation>Choose default save folder</translation>
    </message>
    <message>
        <source>水印</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>水印在截图确定的那一瞬间就烙进像素里，不可逆：复制到剪贴板的、自动保存的、进历史的都会带上。</source>
        <translation>The watermark is burnt into the pixels the moment a capture is confirmed, irreversibly: the copied, the saved and the history image all carry it.</translation>
    </message>
    <message>
        <source>启用水印</source>
        <translation>Enable watermark</translation>
    </message>
    <message>
        <source>默认关。开启后所有输出路径一视同仁 —— 因为开它的意图通常就是「我发出去的图都要有标记」，而发出去最常见的路径正是复制粘贴。</source>
        <translation>Off by default. When on, every output gets it alike — the point of turning it on is usually &quot;every image I send carries my mark&quot;, and the most common way out is copy and paste.</translation>
    </message>
    <message>
        <source>水印文字</source>
        <translation>Watermark text</translation>
    </message>
    <message>
        <source>支持与文件命名同一套变量（%date% 等），展开规则见上面那张卡的说明。</source>
        <translation>Uses the same variables as file naming (%date% and so on); see the card above for how they expand.</translation>
    </message>
    <message>
        <source>左上</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>上中</source>
        <translation>Top center</translation>
    </message>
    <message>
        <source>右上</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>左中</source>
        <translation>Middle left</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>右中</source>
        <translation>Middle right</translation>
    </message>
    <message>
        <source>左下</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>下中</source>
        <translation>Bottom center</translation>
    </message>
    <message>
        <source>右下</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>九宫格锚点，距边缘固定留 12px 安全边距。config.ini 里存的是枚举名（BottomRight）不是数字 —— 一眼看懂，也不怕以后加位置时序号错位。</source>
        <translation>One of nine anchors, always 12px from the edge. config.ini stores the name (BottomRight), not a number — readable at a glance, and safe when positions are added later.</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>低于 20% 在浅色截图上基本看不见。</source>
        <translation>Below 20% it is barely visible on light captures.</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>逻辑像素。高 DPI 屏上会按 DPR 放大绘制，不会糊。</source>
        <translation>Logical pixels. Drawn scaled by the device pixel ratio on high-DPI screens, so it stays sharp.</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>带一层同色描边保证在深浅两种底上都读得出。它不是设计令牌 —— 水印是烙进你图片的内容，不随亮/暗主题翻。</source>
        <translation>A thin outline in the same color keeps it readable on light and dark backgrounds. It is not a theme color — the watermark is part of your image and does not flip with the light/dark theme.</translation>
    </message>
    <message>
        <source>水印颜色</source>
        <translation>Watermark color</translation>
    </message>
    <message>
        <source>水印颜色 %1</source>
        <translation>Watermark color %1</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 个第三方组件 · 许可证类型见上表</source>
        <translation>
            <numerusform>%n third-party component · licence in the table above</numerusform>
            <numerusform>%n third-party components · licences in the table above</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在下载引擎… %1/%n 个文件 · %2 / %3 MB</source>
        <translation>
            <numerusform>Downloading the engine… %1/%n file · %2 / %3 MB</numerusform>
            <numerusform>Downloading the engine… %1/%n files · %2 / %3 MB</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张</source>
        <comment>pins</comment>
        <translation>
            <numerusform>%n pin</numerusform>
            <numerusform>%n pins</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>当前已保存会话：%n 张 · 上次写入 %1</source>
        <translation>
            <numerusform>Saved sessions now: %n pin, last written %1</numerusform>
            <numerusform>Saved sessions now: %n pins, last written %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张</source>
        <comment>images</comment>
        <translation>
            <numerusform>%n image</numerusform>
            <numerusform>%n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒（自定义）</source>
        <translation>
            <numerusform>%n second (custom)</numerusform>
            <numerusform>%n seconds (custom)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个文件</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>当前 %n 张（其中 %1 张已收藏）· 计入上限的 %2 张 · 距离上限还有 %3 张</source>
        <translation>
            <numerusform>%n image now, %1 of them favourites · %2 counted toward the limit · room for %3 more</numerusform>
            <numerusform>%n images now, %1 of them favourites · %2 counted toward the limit · room for %3 more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>共 %n 条</source>
        <translation>
            <numerusform>%n entry in all</numerusform>
            <numerusform>%n entries in all</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · 其中 %n 条存了缩略图</source>
        <translation>
            <numerusform> · %n with a thumbnail</numerusform>
            <numerusform> · %n with thumbnails</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>没有超过 %n 天的记录</source>
        <translation>
            <numerusform>No entries older than %n day</numerusform>
            <numerusform>No entries older than %n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>清理了 %n 条超过 %1 天的记录</source>
        <translation>
            <numerusform>Removed %n entry past the %1-day limit</numerusform>
            <numerusform>Removed %n entries past the %1-day limit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已把全部设置和 %n 条操作流导出到
%1

AI Key、上传密钥、代理密码没有导出，在新电脑上导入后需要重新填。
AI 服务地址、上传的 Access Key、代理用户名在文件里，发给别人前请留意。</source>
        <translation>
            <numerusform>All settings and %n workflow were exported to
%1

AI keys, upload secrets and the proxy password were not exported; enter them again after importing on the new computer.
AI service addresses, the upload access key and the proxy user name are in the file: take care before sending it to anyone.</numerusform>
            <numerusform>All settings and %n workflows were exported to
%1

AI keys, upload secrets and the proxy password were not exported; enter them again after importing on the new computer.
AI service addresses, the upload access key and the proxy user name are in the file: take care before sending it to anyone.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>操作流新增 %n 条</source>
        <translation>
            <numerusform>%n workflow added</numerusform>
            <numerusform>%n workflows added</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，%n 条同名的保留了现有的</source>
        <translation>
            <numerusform>; for %n workflow with a name already in use, the existing one was kept</numerusform>
            <numerusform>; for %n workflows with names already in use, the existing ones were kept</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 张到
%1</source>
        <translation>
            <numerusform>Exported %n image to
%1</numerusform>
            <numerusform>Exported %n images to
%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 步 · 已运行 %1 次</source>
        <translation>
            <numerusform>%n step · runs: %1</numerusform>
            <numerusform>%n steps · runs: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 条操作流没有绑定热键。</source>
        <translation>
            <numerusform>%n workflow has no hotkey yet.</numerusform>
            <numerusform>%n workflows have no hotkey yet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>全部 %n 条操作流都绑了热键。</source>
        <translation>
            <numerusform>The workflow has a hotkey.</numerusform>
            <numerusform>All %n workflows have a hotkey.</numerusform>
        </translation>
    </message>
    <message>
        <source>正在统计…</source>
        <translation>Counting…</translation>
    </message>
    <message>
        <source>你自己截的图和录屏最多留这么多张；AI 客户端（MCP 工具、AI 对话里的工具调用）截的图另外计数，也最多留这么多张，只在它们之间裁，挤不掉你自己的。调小时不会立刻删，下一次截图入库时才按新上限裁剪一次。</source>
        <translation>Your own captures and recordings are kept up to this number; images taken by AI clients (MCP tools, tool calls in AI chat) are counted separately, also up to this number, and only replace each other, never yours. Lowering it deletes nothing at once: the next capture that is stored trims once to the new limit.</translation>
    </message>
    <message>
        <source>删除历史记录、缩略图、OCR 缓存、钉图会话、操作流、AI 对话记录、MCP 审计和各个 AI 服务的 API Key，并把配置恢复出厂（上传密钥一并清空）。「保存目录里的原图不会被动」，需要的话请单独手动删除。此操作不可撤销，执行前会要求你输入 DELETE 二次确认。</source>
        <translation>Deletes history records, thumbnails, OCR cache, pin sessions, workflows, AI conversations, the MCP audit and the API keys of every AI service, and resets the settings to factory values (the upload secret is cleared too); the image files in the save folder are not touched, delete them by hand if needed; this cannot be undone and asks you to type DELETE to confirm first.</translation>
    </message>
    <message numerus="yes">
        <source>当前 %n 张（其中 %1 张已收藏，%2 张是 AI 客户端截的、另外计数）· 你的计入上限的 %3 张 · 距离上限还有 %4 张</source>
        <translation>
            <numerusform>%n image now, %1 of them favourites, %2 taken by AI clients and counted separately · %3 of yours counted toward the limit · room for %4 more</numerusform>
            <numerusform>%n images now, %1 of them favourites, %2 taken by AI clients and counted separately · %3 of yours counted toward the limit · room for %4 more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>……另有 %n 个</source>
        <translation>
            <numerusform>…and %n more</numerusform>
            <numerusform>…and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 条记录的文件没有打进包里（已不在磁盘上或读不出来），只写进了 manifest.json：
%1</source>
        <translation>
            <numerusform>%n record&apos;s file is not in the archive (it is no longer on disk or cannot be read); it is only listed in manifest.json:
%1</numerusform>
            <numerusform>%n records&apos; files are not in the archive (they are no longer on disk or cannot be read); they are only listed in manifest.json:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>将删除：历史记录与缩略图、OCR 缓存、钉图会话、操作流、AI 对话记录、MCP 审计、日志、各个 AI 服务的 API Key 和上传密钥，并把 config.ini 恢复出厂。
AI 服务本身会留下，要重新填 Key 才能再用。保存目录里的原图「不会」被动。

此操作不可撤销。确认请输入 DELETE:</source>
        <translation>This deletes the history and thumbnails, the OCR cache, pin sessions, workflows, AI conversations, the MCP audit, the logs, the API keys of every AI service and the upload secret, and resets config.ini to factory settings.
The AI services themselves stay; they need their keys entered again. The original images in the save folder are NOT touched.

This cannot be undone. To confirm, type DELETE:</translation>
    </message>
    <message>
        <source>还没有成功检查过</source>
        <translation>No check has succeeded yet</translation>
    </message>
    <message>
        <source>上次成功检查 今天 %1</source>
        <translation>Last successful check today %1</translation>
    </message>
    <message>
        <source>上次成功检查 %1</source>
        <translation>Last successful check %1</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>当前 v%1 · %2 · %3</source>
        <translation>Current v%1 · %2 · %3</translation>
    </message>
    <message>
        <source>没有埋点、没有崩溃自动上报、没有匿名统计、没有「改善用户体验计划」—— 程序不做任何统计上报，所以这里也没有对应的开关。你的截图、OCR 文本、窗口标题、操作流录制内容「永远不会离开这台机器」，除非你自己主动点了「AI 提问」或「上传图床」这两个入口。</source>
        <translation>No tracking, no automatic crash reports, no anonymous statistics, no &quot;experience improvement program&quot; — the program reports nothing, so there is no switch for it here. Your captures, recognised text, window titles and recorded workflows never leave this computer unless you use &quot;Ask AI&quot; or &quot;Upload&quot; yourself.</translation>
    </message>
    <message>
        <source>「什么时候发」：只在你点「下载引擎」那一下（装一次就不再下）。</source>
        <translation>When: only when you click &quot;Download engine&quot; (once installed, it is not downloaded again).</translation>
    </message>
    <message>
        <source>较旧的配置文件里可能还有 privacy/crashReport 与 privacy/usageStats 两项：它们从不上报任何东西，启动时会被自动从 config.ini 里清掉。</source>
        <translation>Older settings files may still hold privacy/crashReport and privacy/usageStats: they never reported anything and are removed from config.ini at start.</translation>
    </message>
    <message>
        <source>空 = %1</source>
        <translation>Empty = %1</translation>
    </message>
    <message>
        <source>截图、标注后的图、录屏、AI 图片和识别结果各存在其中的 Screenshots、Annotated、Recordings、AI、Recognition 文件夹里。</source>
        <translation>Captures, annotated images, recordings, AI images and recognition results each go into its Screenshots, Annotated, Recordings, AI and Recognition folders.</translation>
    </message>
    <message>
        <source>已安装 · 本地识别引擎 v%1（基于 Tesseract，用系统的中英文语言数据）· 占用 %2 · 离线可用，不消耗 AI 额度</source>
        <translation>Installed · local recognition engine v%1 (built on Tesseract, with the system&apos;s English and Chinese language data) · %2 on disk · works offline and uses no AI quota</translation>
    </message>
    <message>
        <source>未安装 —— 「本地识别」「拖选复制文字」以及 MCP 的 OCR 工具都不可用。
本地引擎是程序自带的 vorpix-ocr（放在程序目录的 ocr 文件夹里），装好后离线可用，不需要 API Key。</source>
        <translation>Not installed — local recognition, drag-select-to-copy text and the MCP OCR tools are unavailable.
The local engine is the program&apos;s own vorpix-ocr (in the ocr folder of the program&apos;s folder); once it is there it works offline, with no API key.</translation>
    </message>
    <message>
        <source>选择本地识别引擎所在的目录（内含引擎程序 vorpix-ocr）</source>
        <translation>Choose the folder of the local recognition engine (it holds the engine program vorpix-ocr)</translation>
    </message>
    <message>
        <source>不开边框时浅色截图会和浅色桌面糊在一起，分不清哪儿是图。出厂是品牌橙色，点开可自选。</source>
        <translation>Without a border a light capture blurs into a light desktop. The factory colour is the brand orange; click to choose another.</translation>
    </message>
    <message>
        <source>出厂「关闭」。开着时钉图四周有一圈投影；钉图很多（10 张以上）时会多一点绘制开销。</source>
        <translation>Off by default. When on, pins have a shadow around them; with many pins (10 or more) drawing costs a little more.</translation>
    </message>
    <message>
        <source>把每张钉图的图像、位置、缩放、透明度、置顶/穿透状态存进历史数据库。关掉后什么都不存；已经存下的记录用下面的「清空已保存会话」删除。</source>
        <translation>Saves each pin&apos;s image, position, zoom, opacity and on-top and click-through state in the history database. When off, nothing is saved; delete what was saved with &quot;Clear saved sessions&quot; below.</translation>
    </message>
    <message>
        <source>主题对所有窗口即时生效；截图遮罩 / 录制控制条刻意保持深色玻璃，不跟随。</source>
        <translation>The theme applies to every window at once; the capture overlay and the recording bar deliberately stay dark glass.</translation>
    </message>
    <message>
        <source>应用后控制中心、托盘菜单和 AI 对话立即换成新语言；已经打开的编辑器、钉图等窗口下次打开时换。</source>
        <translation>After Apply, the control center, the tray menu and the AI chat switch at once; editors, pins and other windows already open switch the next time they open.</translation>
    </message>
    <message>
        <source>只影响控制中心与各窗口的绘制大小，「截图坐标始终按逻辑像素计算」，不受它影响。改完需要重启 Vorpix 才生效。</source>
        <translation>Only changes how large the control center and the windows are drawn; capture coordinates are always logical pixels and do not change. Restart Vorpix to apply it.</translation>
    </message>
    <message>
        <source>这里只往右键「打开方式」里加一项，并不会把 Vorpix 设成默认看图程序。想把它设成默认，请在文件管理器里右键一张图片，在「打开方式」里选 Vorpix 并设为默认。</source>
        <translation>This only adds Vorpix to the &quot;Open with&quot; list; it does not make Vorpix the default image viewer. To make it the default, right-click an image in your file manager, choose Vorpix under &quot;Open with&quot; and set it as the default.</translation>
    </message>
    <message>
        <source>桌面的「默认应用」设置没能打开，请到系统设置里手动打开</source>
        <translation>The desktop&apos;s default applications settings did not open; open them from the system settings yourself</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <comment>flow step</comment>
        <translation>copy to the clipboard</translation>
    </message>
    <message>
        <source>钉到桌面</source>
        <comment>flow step</comment>
        <translation>pin to the desktop</translation>
    </message>
    <message>
        <source>打开编辑器</source>
        <comment>flow step</comment>
        <translation>open the editor</translation>
    </message>
    <message>
        <source>上传</source>
        <comment>flow step</comment>
        <translation>upload</translation>
    </message>
    <message>
        <source>识别文字</source>
        <comment>flow step</comment>
        <translation>recognize the text</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <comment>flow step</comment>
        <translation>open its folder</translation>
    </message>
    <message>
        <source>按下截图热键后依次：%1</source>
        <translation>After the capture hotkey, in order: %1</translation>
    </message>
    <message>
        <source>、</source>
        <comment>list separator</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>每次授权 AI 操作鼠键的有效期，到点自动收回。⚠️ 与它同族的「始终允许（不限时）」在 控制中心 · MCP 接入 页 —— 那个开着时本项不起作用。</source>
        <translation>How long each grant of mouse and keyboard control to AI lasts before it is withdrawn automatically. ⚠️ Its sibling &quot;Always allow (no time limit)&quot; is on the Control Center · MCP page: while that is on, this setting has no effect.</translation>
    </message>
    <message>
        <source>每次授权 AI 操作鼠键的有效期，到点自动收回。随时可按 %1 立刻收回。⚠️ 与它同族的「始终允许（不限时）」在 控制中心 · MCP 接入 页 —— 那个开着时本项不起作用。</source>
        <translation>How long each grant of mouse and keyboard control to AI lasts before it is withdrawn automatically. %1 withdraws it at once at any time. ⚠️ Its sibling &quot;Always allow (no time limit)&quot; is on the Control Center · MCP page: while that is on, this setting has no effect.</translation>
    </message>
    <message>
        <source>⚠ 冲突</source>
        <translation>⚠ Clash</translation>
    </message>
    <message>
        <source>%1 也用在「%2」上：同一组键只能给一个动作，换一个键或清空其中一条。</source>
        <translation>%1 is also used by &quot;%2&quot;: one key combination can serve only one action. Choose another key or clear one of the rows.</translation>
    </message>
    <message>
        <source>待应用</source>
        <translation>Not applied</translation>
    </message>
    <message>
        <source>点「应用」或「确定」后生效。</source>
        <translation>Takes effect after &quot;Apply&quot; or &quot;OK&quot;.</translation>
    </message>
    <message>
        <source>⚠️ 它只对「截图钉图」成立；从剪贴板或历史钉出来的图没有原位坐标，会退回屏幕中心。嫌它盖住原区域的，改选「屏幕中心」。</source>
        <translation>⚠️ This holds only for pins made from a capture; images pinned from the clipboard or the history have no original position and go to the screen centre. If it covers the original area, choose &quot;Screen centre&quot;.</translation>
    </message>
    <message>
        <source>⚠️ 它只对「截图钉图」成立；从剪贴板（%1）或历史钉出来的图没有原位坐标，会退回屏幕中心。嫌它盖住原区域的，改选「屏幕中心」。</source>
        <translation>⚠️ This holds only for pins made from a capture; images pinned from the clipboard (%1) or the history have no original position and go to the screen centre. If it covers the original area, choose &quot;Screen centre&quot;.</translation>
    </message>
    <message>
        <source>开启后鼠标点在钉图上会直接落到下面的窗口，钉图只当参考图看，不挡事。穿透中的钉图鼠标点不着 —— 在 控制中心 · 钉图 里「全部显示」或单张召回。</source>
        <translation>When on, clicks fall through to the window below; a click-through pin cannot be clicked, so recall them with &quot;Show all&quot; or one by one on the hub&apos;s pins page.</translation>
    </message>
    <message>
        <source>开启后鼠标点在钉图上会直接落到下面的窗口，钉图只当参考图看，不挡事。穿透中的钉图鼠标点不着 —— 按 %1 或在 控制中心 · 钉图 里单张召回。</source>
        <translation>When on, clicks fall through to the window below; a click-through pin cannot be clicked, so recall it with %1 or one by one on the hub&apos;s pins page.</translation>
    </message>
    <message>
        <source>这个文件还会改下面这些设置。不勾的保持现在的值：</source>
        <translation>This file would also change the settings below. Unticked ones keep their current values:</translation>
    </message>
    <message numerus="yes">
        <source>「%1」· %n 步</source>
        <translation>
            <numerusform>&quot;%1&quot; · %n step</numerusform>
            <numerusform>&quot;%1&quot; · %n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>超过 %n 步上限、不会导入的操作流：</source>
        <translation>
            <numerusform>Workflows over the limit of %n step, not imported:</numerusform>
            <numerusform>Workflows over the limit of %n steps, not imported:</numerusform>
        </translation>
    </message>
    <message>
        <source>不会带上本机 Key 的 AI 服务（导入后需要重新填）：</source>
        <translation>AI services that will not get this computer&apos;s key (enter it again after importing):</translation>
    </message>
    <message>
        <source>加密后存在本机（密钥在你的配置目录里），不写进 config.ini</source>
        <translation>Encrypted and stored on this computer (the key is kept in your configuration folder), never written to config.ini</translation>
    </message>
    <message>
        <source>你的东西都在这三个地方；另外缓存目录里有下载的更新包和画好的图标，删掉也会自动重建或重新下载。</source>
        <translation>Everything of yours is in these three places; the cache folder also holds downloaded update packages and drawn icons, which come back by themselves if deleted.</translation>
    </message>
    <message>
        <source>AI —— 模型服务与网络代理</source>
        <translation>AI — model services and network proxy</translation>
    </message>
    <message>
        <source>→ %1.%2（默认）</source>
        <translation>→ %1.%2 (default)</translation>
    </message>
    <message>
        <source>这里不能在线下载引擎：config.ini 里没有校验引擎清单用的签名公钥（ocr/enginePublicKey）。已有一份引擎时，用「指定已下载的目录…」装上。</source>
        <translation>The engine cannot be downloaded here: config.ini holds no signing key to check the engine list with (ocr/enginePublicKey). If you have a copy of the engine, install it with &quot;Point to a downloaded folder…&quot;.</translation>
    </message>
    <message numerus="yes">
        <source>%n 张图片的原文件已不在，包里放的是历史里存的同一画面（PNG 副本）：
%1</source>
        <translation>
            <numerusform>%n picture&apos;s own file is gone; the archive holds the same picture from the history (a PNG copy):
%1</numerusform>
            <numerusform>%n pictures&apos; own files are gone; the archive holds the same pictures from the history (PNG copies):
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>「发到哪」：%1</source>
        <translation>&quot;Where to&quot;: %1</translation>
    </message>
    <message>
        <source>全部导入</source>
        <translation>Import all</translation>
    </message>
    <message>
        <source>写不进数据目录，设置和操作流都没有改动。</source>
        <translation>Could not write to the data folder; neither the settings nor the workflows were changed.</translation>
    </message>
    <message>
        <source>这个文件有 %1 MB，超过了设置文件 %2 MB 的上限，没有导入。</source>
        <translation>This file is %1 MB, more than the %2 MB a settings file may have. It was not imported.</translation>
    </message>
    <message numerus="yes">
        <source>文件里有 %n 项设置，超过了 %1 项的上限，不像是 Vorpix 导出的设置，没有导入。</source>
        <translation>
            <numerusform>The file holds %n setting, more than the limit of %1; it does not look like Vorpix settings and was not imported.</numerusform>
            <numerusform>The file holds %n settings, more than the limit of %1; it does not look like Vorpix settings and was not imported.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件里有 %n 条操作流，超过了一次最多导入 %1 条的上限，没有导入。</source>
        <translation>
            <numerusform>The file holds %n workflow, more than the %1 one import may add. It was not imported.</numerusform>
            <numerusform>The file holds %n workflows, more than the %1 one import may add. It was not imported.</numerusform>
        </translation>
    </message>
    <message>
        <source>上传存储的区域</source>
        <translation>Storage region</translation>
    </message>
    <message>
        <source>上传用的 Access Key</source>
        <translation>Upload access key</translation>
    </message>
    <message>
        <source>录入鼠标指针</source>
        <translation>Record mouse pointer</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>录制范围</source>
        <translation>Recording area</translation>
    </message>
    <message>
        <source>区域</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>停止后打开剪辑</source>
        <translation>Open trimming after stopping</translation>
    </message>
    <message>
        <source>录完自动做什么</source>
        <translation>After recording</translation>
    </message>
    <message>
        <source>复制文件并弹通知</source>
        <translation>Copy the file and notify</translation>
    </message>
    <message>
        <source>直接用播放器打开</source>
        <translation>Open in the player</translation>
    </message>
    <message>
        <source>什么都不做</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>代理类型</source>
        <translation>Proxy type</translation>
    </message>
    <message>
        <source>代理用户名</source>
        <translation>Proxy user name</translation>
    </message>
    <message>
        <source>%1还不存在，也没能建立：%2</source>
        <translation>%1 does not exist yet and could not be created: %2</translation>
    </message>
    <message>
        <source>已有一份引擎（含引擎程序的目录）时用这个：它会被复制到你的数据文件夹里的 ocr 文件夹</source>
        <translation>Use this if you already have a copy of the engine (a folder holding the engine program): it is copied into the ocr folder of your data folder</translation>
    </message>
    <message>
        <source>已安装 · 本地识别引擎 v%1（基于 Tesseract，用系统的中英文语言数据）· 随 Vorpix 一起安装 · 离线可用，不消耗 AI 额度</source>
        <translation>Installed · local recognition engine v%1 (built on Tesseract, with the system&apos;s English and Chinese language data) · installed with Vorpix · works offline and uses no AI quota</translation>
    </message>
    <message>
        <source>将删除你另外装的引擎 %1。
之后改用随 Vorpix 一起安装的引擎。</source>
        <translation>This deletes the engine you added, %1.
The engine installed with Vorpix is used from then on.</translation>
    </message>
    <message>
        <source>将删除 %1。
删除后「本地识别」不可用；这里不能在线下载引擎，要再用时请用「指定已下载的目录…」装上。</source>
        <translation>This deletes %1.
Local recognition will stop working, and the engine cannot be downloaded here: to use it again, install a copy with &quot;Point to a downloaded folder…&quot;.</translation>
    </message>
    <message>
        <source>之前导入的设置还在等重启生效：这次的改动会加在它上面，两次都改到的设置以这次为准。</source>
        <translation>Settings imported earlier are still waiting for a restart: this import&apos;s changes are added to them, and where both change a setting, this one wins.</translation>
    </message>
    <message numerus="yes">
        <source>这次导入的设置加上之前等重启生效的导入，一共有 %n 项，超过了 %1 项的上限，没有导入。先重启 Vorpix 让之前的导入生效，再导入这个文件。</source>
        <translation>
            <numerusform>Together with the earlier import still waiting for a restart, this import would hold %n setting, more than the limit of %1, so it was not imported. Restart Vorpix to apply the earlier import first, then import this file.</numerusform>
            <numerusform>Together with the earlier import still waiting for a restart, this import would hold %n settings, more than the limit of %1, so it was not imported. Restart Vorpix to apply the earlier import first, then import this file.</numerusform>
        </translation>
    </message>
    <message>
        <source>热键在以管理员身份运行的窗口里按了没反应？那不是冲突</source>
        <translation>A hotkey does nothing in windows that run as administrator? That is not a conflict</translation>
    </message>
    <message>
        <source>」「</source>
        <translation>&quot;, &quot;</translation>
    </message>
    <message>
        <source>在任意窗口按住 Alt 拖动：左键 = 截图并钉到桌面，中键 = 普通区域截图，右键 = 截图并识别文字。窗口管理器自己用 Alt + 拖动来移动窗口时，手势不会触发。与托盘菜单里的同名开关是同一个。</source>
        <translation>Hold Alt and drag in any window: left button captures and pins, middle button makes a plain region capture, right button captures and recognizes text. Where the window manager uses Alt + drag to move windows, the gesture does not start. The same setting as the tray menu&apos;s switch of that name.</translation>
    </message>
    <message>
        <source>打开 config.ini 所在文件夹</source>
        <translation>Open the folder containing config.ini</translation>
    </message>
    <message>
        <source>导入只改下面列出的设置（现在的设置文件会自动备份），重启 Vorpix 后生效。</source>
        <translation>The import changes only the settings listed below (the current settings file is backed up), from the next start of Vorpix.</translation>
    </message>
    <message>
        <source>这个文件里的设置和现在用的一样，导入不会改动任何设置。</source>
        <translation>The settings in this file are the ones in use: the import changes no setting.</translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 项外观设置（主题、字号等）不用勾选，会直接采用。</source>
        <translation>
            <numerusform>%n more look-and-feel setting (theme, text size…) is taken without ticking.</numerusform>
            <numerusform>%n more look-and-feel settings (theme, text size…) are taken without ticking.</numerusform>
        </translation>
    </message>
    <message>
        <source>勾选的操作流会马上加进来，同名的保留现有的。</source>
        <translation>The ticked workflows are added at once; where a name is already in use, the existing workflow stays.</translation>
    </message>
    <message>
        <source>继续吗？</source>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>文件里的操作流（勾选的才导入；回放时会按步骤操作鼠键，选中一条看它的步骤。标了 ⚠ 的会操作电脑，默认不勾；导入的操作流都不带热键，要用再到操作流页设置）：</source>
        <translation>Workflows in the file (only ticked ones are imported; a replay works the mouse and keyboard step by step, select one to see its steps. Those marked ⚠ act on the computer and are not ticked at first; imported workflows come without hotkeys, give one on the Workflows page if you want):</translation>
    </message>
    <message>
        <source> · 原来的热键 %1 不随导入生效</source>
        <translation> · its hotkey %1 is not taken over</translation>
    </message>
    <message numerus="yes">
        <source>这个文件的设置按 Vorpix 的写法写下来有 %n 项（AI 服务列表会按每个服务的每一项展开），超过了 %1 项的上限，没有导入。</source>
        <translation>
            <numerusform>Written out as Vorpix writes its settings, this file comes to %n setting (the AI service list item by item), more than the limit of %1; nothing was imported.</numerusform>
            <numerusform>Written out as Vorpix writes its settings, this file comes to %n settings (the AI service list item by item), more than the limit of %1; nothing was imported.</numerusform>
        </translation>
    </message>
    <message>
        <source>这个文件里的设置和现在用的一样：导入不会改动任何东西。</source>
        <translation>The settings in this file are the ones in use: importing it would change nothing.</translation>
    </message>
    <message>
        <source>这个文件里的设置和现在用的一样，里面的操作流这里也都已经有了：导入不会改动任何东西。</source>
        <translation>The settings in this file are the ones in use and its workflows are all here already: importing it would change nothing.</translation>
    </message>
    <message>
        <source>写入 ZIP 时出错</source>
        <translation>Error writing the ZIP archive</translation>
    </message>
    <message>
        <source>⚠ 不能用</source>
        <translation>⚠ Not usable</translation>
    </message>
    <message>
        <source>确认，按新值删除</source>
        <translation>Confirm, remove by the new values</translation>
    </message>
    <message>
        <source>确认 config.ini 里这些会删除数据的设置，从现在起按它们删除</source>
        <translation>Confirms these settings from config.ini that remove data; removal follows them from now on</translation>
    </message>
    <message>
        <source>保留原来的值</source>
        <translation>Keep the previous values</translation>
    </message>
    <message>
        <source>不用 config.ini 里的这些值，设置改回确认前的值</source>
        <translation>Does not use these values from config.ini; the settings go back to the values confirmed before</translation>
    </message>
    <message>
        <source>%1：config.ini 里是「%2」，现在仍按「%3」</source>
        <translation>%1: config.ini says &quot;%2&quot;; &quot;%3&quot; is still in force</translation>
    </message>
    <message>
        <source>config.ini 里有会删除数据的设置等你确认</source>
        <translation>Settings in config.ini that remove data wait for your confirmation</translation>
    </message>
    <message>
        <source>这些值是直接写进设置文件的，会比之前删掉更多东西；确认之前程序不按它们删除任何东西。
%1</source>
        <translation>These values were written straight into the settings file and would remove more than before; until you confirm them, the program removes nothing because of them.
%1</translation>
    </message>
    <message>
        <source>在文件夹中显示</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>除下面列出的几项，所有设置项都会回到全新安装时的值，并且：
· 删除已保存的 S3 上传 Secret Key；
· 关闭开机自动启动（移除自启动项）；
· 全局热键恢复出厂键位（出厂键位已被操作流占用的留空，操作流的快捷键不动）；
· 收回鼠键控制授权，关掉「始终允许」。
保持不变的：AI 配置档与各档 API Key、网络代理、截图目录上限、操作流和它们的快捷键、各项 AI 权限开关（截图、删除、录屏、自动打开窗口、鼠键控制、锁屏时也允许、AI 截图留在历史里），以及录屏时是否录入鼠标指针。
确定恢复吗？</source>
        <translation>Apart from the items listed below, every setting goes back to the value of a new installation, and:
· the saved S3 upload secret key is deleted;
· starting with the session is switched off (the autostart entry is removed);
· the global hotkeys get their factory keys (a factory key a workflow holds is left empty; the workflows keep their keys);
· the mouse and keyboard grant is taken back and &quot;Always allow&quot; is switched off.
Left as they are: the AI profiles and their API keys, the network proxy, the screenshot folder limit, the workflows and their hotkeys, each AI permission switch (screenshots, deleting, recording, opening windows automatically, mouse and keyboard control, also while locked, keeping AI screenshots in the history), and whether recordings show the mouse pointer.
Restore the defaults?</translation>
    </message>
    <message>
        <source>已恢复默认。这些快捷键的出厂键位被操作流占用，留空了：%1</source>
        <translation>Defaults restored. The factory keys of these hotkeys are held by workflows, so they were left empty: %1</translation>
    </message>
    <message>
        <source>无选区时 Enter</source>
        <translation>Enter without a selection</translation>
    </message>
    <message>
        <source>选中指针下的窗口（或整块屏幕）</source>
        <translation>Select the window under the pointer (or the whole screen)</translation>
    </message>
    <message>
        <source>进入 / 离开工具栏（Tab 逐个、Enter 或空格按下）</source>
        <translation>Into / out of the toolbar (Tab moves, Enter or Space presses)</translation>
    </message>
    <message>
        <source>编辑 / 识别文字</source>
        <translation>Edit / recognize text</translation>
    </message>
    <message>
        <source>打开菜单</source>
        <translation>Open the menu</translation>
    </message>
    <message>
        <source>进入工具栏与按钮（Esc 回到图片）</source>
        <translation>Into the toolbar and buttons (Esc back to the picture)</translation>
    </message>
</context>
<context>
    <name>vorpix::StampTool</name>
    <message>
        <source>图章</source>
        <translation>Stamp</translation>
    </message>
</context>
<context>
    <name>vorpix::StorageService</name>
    <message>
        <source>(新对话)</source>
        <translation>(new conversation)</translation>
    </message>
    <message>
        <source>Vorpix · 历史</source>
        <translation>Vorpix · History</translation>
    </message>
    <message numerus="yes">
        <source>AI 客户端录的「%1」已移出历史（AI 的条目超过了 %n 条的上限）。视频文件没有删，仍在：%2</source>
        <translation>
            <numerusform>The recording &quot;%1&quot; that an AI client made has left the history (the AI&apos;s entries went past the limit of %n). The video file was not deleted; it is still in: %2</numerusform>
            <numerusform>The recording &quot;%1&quot; that an AI client made has left the history (the AI&apos;s entries went past the limit of %n). The video file was not deleted; it is still in: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>历史记录数据库读不出来（%1），已原样保留为 %2，并新建了空的历史记录。它还在那里时，Vorpix 不会自动清理任何旧截图和副本；确认不再需要后可以删掉它。</source>
        <translation>The history database could not be read (%1). It was kept unchanged as %2, and a new, empty history was started. While that file is there, Vorpix cleans up no old screenshots or copies by itself; delete it once you no longer need it.</translation>
    </message>
    <message>
        <source>历史记录数据库 history.db 不见了（或是空文件），只剩下它的写入日志。日志已原样保留为 %1，并新建了空的历史记录。它还在那里时，Vorpix 不会自动清理任何旧截图和副本；确认不再需要后可以删掉它。</source>
        <translation>The history database history.db is missing (or empty); only its log of writes is left. The log is kept as it was at %1, and a new, empty history has been started. While it lies there, Vorpix removes none of the earlier screenshots or copies by itself; delete it once you are sure you no longer need it.</translation>
    </message>
    <message>
        <source>Vorpix · 历史没有裁剪</source>
        <translation>Vorpix · History not trimmed</translation>
    </message>
    <message numerus="yes">
        <source>历史已有 %n 条，超过了 config.ini 里写的上限 %1 条；这个上限还没在程序里确认，所以一条都没删。到「设置 → 隐私与数据」里确认后才会按它裁剪。</source>
        <translation>
            <numerusform>The history holds %n entry, more than the limit of %1 written in config.ini; that limit is not confirmed in the program, so nothing was removed. The history is trimmed by it once you confirm it under Settings → Privacy and data.</numerusform>
            <numerusform>The history holds %n entries, more than the limit of %1 written in config.ini; that limit is not confirmed in the program, so nothing was removed. The history is trimmed by it once you confirm it under Settings → Privacy and data.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::TextTool</name>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>vorpix::ThumbnailStrip</name>
    <message>
        <source>缩略图</source>
        <translation>Thumbnails</translation>
    </message>
</context>
<context>
    <name>vorpix::ToastNotification</name>
    <message>
        <source>（无内容）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1×%2 · 左键打开目录 / 右键编辑</source>
        <translation>%1×%2 · left-click to open the folder / right-click to edit</translation>
    </message>
    <message numerus="yes">
        <source>Vorpix · 已复制 %n 字</source>
        <translation>
            <numerusform>Vorpix · Copied %n character</numerusform>
            <numerusform>Vorpix · Copied %n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>「%1」</source>
        <comment>quoted text</comment>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 · 点击打开位置</source>
        <translation>%1 · click to open location</translation>
    </message>
</context>
<context>
    <name>vorpix::TranslateService</name>
    <message>
        <source>源文本为空</source>
        <translation>The source text is empty</translation>
    </message>
    <message>
        <source>已有翻译任务进行中</source>
        <translation>A translation is already running</translation>
    </message>
    <message>
        <source>翻译已中止</source>
        <translation>Translation aborted</translation>
    </message>
</context>
<context>
    <name>vorpix::TrayService</name>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Vorpix · %1 截图</source>
        <translation>Vorpix · %1 to capture</translation>
    </message>
    <message>
        <source>Vorpix · v%1</source>
        <translation>Vorpix · v%1</translation>
    </message>
    <message>
        <source>⏺ 后台模式运行中（AI 隔离桌面）</source>
        <translation>⏺ Background mode active (isolated AI desktop)</translation>
    </message>
    <message>
        <source>AI 已创建一个独立桌面并在其中运行应用。该桌面不显示在屏幕上，里面的程序碰不到你的鼠标/键盘/焦点。</source>
        <translation>The AI has created a separate desktop and is running apps inside it. That desktop is never shown on screen, and the programs in it cannot touch your mouse, keyboard or focus.</translation>
    </message>
    <message>
        <source>停止后台模式</source>
        <translation>Stop background mode</translation>
    </message>
    <message>
        <source>销毁隐藏桌面，并终止其中启动的所有进程（含子进程）</source>
        <translation>Destroy the hidden desktop and terminate every process started in it (including child processes)</translation>
    </message>
    <message>
        <source>区域截图</source>
        <translation>Capture region</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture full screen</translation>
    </message>
    <message>
        <source>重复上次区域</source>
        <translation>Repeat last region</translation>
    </message>
    <message>
        <source>延时截图</source>
        <translation>Delayed capture</translation>
    </message>
    <message>
        <source>自定义...</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>录屏…</source>
        <translation>Record screen…</translation>
    </message>
    <message>
        <source>滚动截图…</source>
        <translation>Scrolling capture…</translation>
    </message>
    <message>
        <source>屏幕批注</source>
        <translation>Screen annotation</translation>
    </message>
    <message>
        <source>从剪贴板钉图</source>
        <translation>Pin from clipboard</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>打开保存目录</source>
        <translation>Open save folder</translation>
    </message>
    <message>
        <source>钉图会话</source>
        <translation>Pinned images</translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation>Hide all</translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>清空所有钉图</source>
        <translation>Close all pins</translation>
    </message>
    <message>
        <source>AI 工具</source>
        <translation>AI tools</translation>
    </message>
    <message>
        <source>AI 对话…</source>
        <translation>AI chat…</translation>
    </message>
    <message>
        <source>操作流…</source>
        <translation>Workflows…</translation>
    </message>
    <message>
        <source>快速 OCR</source>
        <translation>Quick OCR</translation>
    </message>
    <message>
        <source>问 AI 关于…</source>
        <translation>Ask AI about…</translation>
    </message>
    <message>
        <source>AI 智能标注</source>
        <translation>AI smart annotation</translation>
    </message>
    <message>
        <source>AI 自动识别截图中关键 UI 元素并画框标注</source>
        <translation>Let the AI find key UI elements in a capture and box them automatically</translation>
    </message>
    <message>
        <source>全局鼠标手势</source>
        <translation>Global mouse gestures</translation>
    </message>
    <message>
        <source>启用后，在任何窗口上按 Alt + 鼠标键拖动即可触发截图操作</source>
        <translation>Once enabled, hold Alt and drag with a mouse button over any window to trigger a capture</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>亮色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>暗色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow system</translation>
    </message>
    <message>
        <source>延时秒数 (1-60):</source>
        <translation>Delay seconds (1-60):</translation>
    </message>
    <message>
        <source>正在检查更新…</source>
        <translation>Checking for updates…</translation>
    </message>
    <message>
        <source>下载更新中 %1%</source>
        <translation>Downloading update %1%</translation>
    </message>
    <message>
        <source>更新下载已暂停</source>
        <translation>Update download paused</translation>
    </message>
    <message>
        <source>更新下载已暂停 %1%</source>
        <translation>Update download paused %1%</translation>
    </message>
    <message>
        <source>重启更新 ✓</source>
        <translation>Restart to update ✓</translation>
    </message>
    <message>
        <source>正在安装…</source>
        <translation>Installing…</translation>
    </message>
    <message>
        <source> · 后台模式运行中</source>
        <translation> · background mode active</translation>
    </message>
    <message>
        <source>后台模式已启动</source>
        <translation>Background mode started</translation>
    </message>
    <message>
        <source>AI 创建了一个独立桌面并在其中运行应用。它碰不到你的鼠标/键盘/焦点；可在托盘菜单里随时停止。</source>
        <translation>The AI has created a separate desktop and is running apps inside it. It cannot touch your mouse, keyboard or focus, and you can stop it any time from the tray menu.</translation>
    </message>
    <message>
        <source>控制中心…</source>
        <translation>Control center…</translation>
    </message>
    <message>
        <source>应用总入口：历史 / 钉图 / 操作流 / 设置集中在一处</source>
        <translation>The main entry: history, pins, workflows and settings in one place</translation>
    </message>
    <message numerus="yes">
        <source>%n 秒后</source>
        <translation>
            <numerusform>In %n second</numerusform>
            <numerusform>In %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · 正在录制</source>
        <translation>Vorpix · Recording</translation>
    </message>
    <message>
        <source>⏺ 隔离桌面运行中</source>
        <translation>⏺ Isolated desktop running</translation>
    </message>
    <message>
        <source>你启动的隔离桌面：它不显示在屏幕上，里面的程序碰不到你的鼠标/键盘/焦点。</source>
        <translation>The isolated desktop you started: it is never shown on screen, and the programs in it cannot touch your mouse, keyboard or focus.</translation>
    </message>
    <message>
        <source> · 隔离桌面运行中</source>
        <translation> · Isolated desktop running</translation>
    </message>
    <message>
        <source>停止隔离桌面</source>
        <translation>Stop the isolated desktop</translation>
    </message>
    <message>
        <source>关闭隔离桌面，并结束在里面启动的所有程序（含子程序）</source>
        <translation>Close the isolated desktop and end every program started in it (with the programs they started)</translation>
    </message>
</context>
<context>
    <name>vorpix::TurnCard</name>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>执行过程</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>第 %1 轮</source>
        <translation>Round %1</translation>
    </message>
    <message>
        <source>旧版记录</source>
        <translation>Older reply</translation>
    </message>
    <message>
        <source>调用工具 · 第 %1 轮</source>
        <translation>Using tools · round %1</translation>
    </message>
    <message>
        <source>思考中</source>
        <translation>Thinking</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>达到批次上限，已暂停</source>
        <translation>Batch limit reached, paused</translation>
    </message>
    <message>
        <source>原地打转，已暂停</source>
        <translation>Going in circles, paused</translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation>Request failed</translation>
    </message>
    <message>
        <source>进行中 · 正常完成后自动收起</source>
        <translation>In progress · collapses when it finishes</translation>
    </message>
    <message>
        <source> · %1 成功</source>
        <translation> · %1 succeeded</translation>
    </message>
    <message>
        <source> %1 失败</source>
        <translation> %1 failed</translation>
    </message>
    <message>
        <source> %1 未获许可</source>
        <translation> %1 not permitted</translation>
    </message>
    <message>
        <source> · 全部成功</source>
        <translation> · all succeeded</translation>
    </message>
    <message>
        <source>点击收起</source>
        <translation>Click to collapse</translation>
    </message>
    <message>
        <source>点击展开</source>
        <translation>Click to expand</translation>
    </message>
    <message>
        <source>执行中…</source>
        <translation>Running…</translation>
    </message>
    <message>
        <source>没有操作电脑的许可 · 未执行</source>
        <translation>No permission to use the computer · not run</translation>
    </message>
    <message>
        <source>读屏未开启 · 未执行</source>
        <translation>Screen reading is turned off · not run</translation>
    </message>
    <message>
        <source>录屏未开启 · 未执行</source>
        <translation>Screen recording is turned off · not run</translation>
    </message>
    <message>
        <source>删除未开启 · 未执行</source>
        <translation>Delete is turned off · not run</translation>
    </message>
    <message>
        <source>已复制</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>去 MCP 页开启</source>
        <translation>Turn on in MCP</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview, kind 34</translation>
    </message>
    <message>
        <source>AI 需要操作鼠标键盘的许可才能做这一步</source>
        <translation>AI needs permission to use your mouse and keyboard for this step</translation>
    </message>
    <message>
        <source>授权 %1 并继续</source>
        <translation>Allow for %1 and continue</translation>
    </message>
    <message>
        <source>一直允许</source>
        <translation>Always allow</translation>
    </message>
    <message>
        <source>不允许</source>
        <translation>Don&apos;t allow</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>你在第 %1 轮停止了这次回复，已收到的内容和工具结果都保留了。</source>
        <translation>You stopped this reply at round %1. Everything received so far, including tool results, is kept.</translation>
    </message>
    <message>
        <source>接着跑一批</source>
        <translation>Run another batch</translation>
    </message>
    <message>
        <source>同一个动作连续几轮都得到同样的结果，判断为卡住，已停下。可能某一步没成功——换个说法，或告诉它屏幕上现在是什么样。</source>
        <translation>The same action got the same result several rounds in a row, so it stopped as stuck. A step may not have worked — rephrase, or tell it what the screen shows now.</translation>
    </message>
    <message>
        <source>补充说明后继续</source>
        <translation>Add details and continue</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>去 AI 设置</source>
        <translation>AI settings</translation>
    </message>
    <message>
        <source>复制错误</source>
        <translation>Copy error</translation>
    </message>
    <message>
        <source>继续生成</source>
        <translation>Keep writing</translation>
    </message>
    <message>
        <source>（模型没有返回任何内容）</source>
        <translation>(The model returned nothing)</translation>
    </message>
    <message>
        <source>复制含工具过程</source>
        <translation>Copy with steps</translation>
    </message>
    <message>
        <source>重新生成</source>
        <translation>Regenerate</translation>
    </message>
    <message numerus="yes">
        <source>%n 步未获许可</source>
        <translation>
            <numerusform>%n step not allowed</numerusform>
            <numerusform>%n steps not allowed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 步失败</source>
        <translation>
            <numerusform>%n step failed</numerusform>
            <numerusform>%n steps failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · 本轮 %n 个工具，依次执行</source>
        <translation>
            <numerusform> · %n tool this round</numerusform>
            <numerusform> · %n tools, run one after another</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 轮</source>
        <translation>
            <numerusform>%n round</numerusform>
            <numerusform>%n rounds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 次工具</source>
        <translation>
            <numerusform>%n tool call</numerusform>
            <numerusform>%n tool calls</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · %n 个工具</source>
        <translation>
            <numerusform> · %n tool</numerusform>
            <numerusform> · %n tools</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
… 还有 %n 行，点「复制」拿到完整内容</source>
        <translation>
            <numerusform>
… %n more line. Use Copy to get everything</numerusform>
            <numerusform>
… %n more lines. Use Copy to get everything</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n min</numerusform>
            <numerusform>%n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n s</numerusform>
            <numerusform>%n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这次任务已连续跑了 %n 轮，按批次自动暂停，防止单次无限消耗 token。</source>
        <translation>
            <numerusform>This task has run %n round in a row and paused at the batch limit so it can&apos;t use tokens without end.</numerusform>
            <numerusform>This task has run %n rounds in a row and paused at the batch limit so it can&apos;t use tokens without end.</numerusform>
        </translation>
    </message>
    <message>
        <source>〔本地图片未显示〕</source>
        <translation>[local picture not shown]</translation>
    </message>
    <message numerus="yes">
        <source>回答很长（%n 字），这里按纯文本显示；「复制」可拿到全文。</source>
        <translation>
            <numerusform>This answer is long (%n character), so it is shown as plain text; &quot;Copy&quot; gives the whole of it.</numerusform>
            <numerusform>This answer is long (%n characters), so it is shown as plain text; &quot;Copy&quot; gives the whole of it.</numerusform>
        </translation>
    </message>
    <message>
        <source>授权期间它可以点击、输入、切换窗口；你一动鼠标它就让路。与输入栏的「允许操作电脑」是同一份状态。</source>
        <translation>While allowed, it can click, type and switch windows. It backs off as soon as you move the mouse. This is the same switch as &quot;Allow computer control&quot; below the input box.</translation>
    </message>
    <message>
        <source>授权期间它可以点击、输入、切换窗口；你一动鼠标它就让路，随时按 %1 收回。与输入栏的「允许操作电脑」是同一份状态。</source>
        <translation>While allowed, it can click, type and switch windows. It backs off as soon as you move the mouse; press %1 anytime to revoke. This is the same switch as &quot;Allow computer control&quot; below the input box.</translation>
    </message>
    <message>
        <source>等你许可</source>
        <translation>Waiting for your permission</translation>
    </message>
    <message>
        <source>部分步骤未执行</source>
        <translation>Some steps did not run</translation>
    </message>
    <message>
        <source>「授权 %1 并继续」只放行这个对话里的 AI；通过 MCP 接入的外部 AI 客户端仍要在「MCP 接入」页另行授权。「一直允许」会打开那一页的「始终允许（不限时）」，对所有 AI 都有效，外部 AI 客户端也包括在内。</source>
        <translation>&quot;Allow for %1 and continue&quot; lets only the AI of this chat act; outside AI clients connected over MCP still need a grant of their own on the &quot;MCP&quot; page. &quot;Always allow&quot; turns on &quot;Always allow, no time limit&quot; on that page, which covers every AI, outside AI clients included.</translation>
    </message>
    <message>
        <source>已获许可 · 可以继续</source>
        <translation>Permitted · ready to go on</translation>
    </message>
    <message>
        <source>已允许 AI 操作鼠标键盘</source>
        <translation>The AI may now use your mouse and keyboard</translation>
    </message>
    <message>
        <source>这一步当时没有许可；现在已经允许了，点「继续」让它接着做。</source>
        <translation>This step had no permission then; it has now. Click &quot;Resume&quot; to let the AI go on.</translation>
    </message>
    <message>
        <source>已中断</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>输出被模型的上限截断</source>
        <translation>Output cut off by the model&apos;s output limit</translation>
    </message>
    <message>
        <source>输出被 Vorpix 截断</source>
        <translation>Output cut off by Vorpix</translation>
    </message>
    <message>
        <source>Vorpix 在第 %1 轮回复途中退出了，这次回复被中断；退出前收到的内容和工具结果都保留了。</source>
        <translation>Vorpix quit during round %1 of this reply, so it was interrupted; what had arrived and the tool results are kept.</translation>
    </message>
    <message>
        <source>模型达到了它单次输出的上限，回答没写完。</source>
        <translation>The model hit its output limit for one reply, so the answer is incomplete.</translation>
    </message>
    <message numerus="yes">
        <source>回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。</source>
        <translation>
            <numerusform>The answer went past the %n character Vorpix takes of one answer; Vorpix did not take the rest.</numerusform>
            <numerusform>The answer went past the %n characters Vorpix takes of one answer; Vorpix did not take the rest.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::UpdateBadge</name>
    <message>
        <source>正在检查更新…</source>
        <translation>Checking for updates…</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>发现新版本 v%1，点击查看更新内容</source>
        <translation>Version %1 available — click to see what&apos;s new</translation>
    </message>
    <message>
        <source>正在下载新版本 v%1，点击查看进度</source>
        <translation>Downloading v%1 — click to see progress</translation>
    </message>
    <message>
        <source>已暂停 %1%</source>
        <translation>Paused %1%</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>新版本 v%1 下载已暂停，点击继续</source>
        <translation>Download of v%1 is paused. Click to resume</translation>
    </message>
    <message>
        <source>v%1 · 重启</source>
        <translation>v%1 · Restart</translation>
    </message>
    <message>
        <source>新版本 v%1 已下载，点击查看更新内容并重启</source>
        <translation>v%1 downloaded — click to review and restart</translation>
    </message>
    <message>
        <source>重启中…</source>
        <translation>Restarting…</translation>
    </message>
    <message>
        <source>正在启动安装程序…</source>
        <translation>Launching installer…</translation>
    </message>
    <message>
        <source>点击检查更新</source>
        <translation>Click to check for updates</translation>
    </message>
    <message>
        <source>发现新版本，点击查看更新内容</source>
        <translation>A new version is available — click to see what&apos;s new</translation>
    </message>
</context>
<context>
    <name>vorpix::UpdateDialog</name>
    <message>
        <source>发现新版本</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>Vorpix %1 已发布</source>
        <translation>Vorpix %1 released</translation>
    </message>
    <message>
        <source>当前版本 v%1</source>
        <translation>Current version v%1</translation>
    </message>
    <message>
        <source>发布于 %1</source>
        <translation>Released %1</translation>
    </message>
    <message>
        <source>更新内容</source>
        <translation>Release notes</translation>
    </message>
    <message>
        <source>下载失败：%1</source>
        <translation>Download failed: %1</translation>
    </message>
    <message>
        <source>已取消下载</source>
        <translation>Download canceled</translation>
    </message>
    <message>
        <source>（暂无更新说明）</source>
        <translation>(No release notes)</translation>
    </message>
    <message>
        <source>正在下载安装包…</source>
        <translation>Downloading installer…</translation>
    </message>
    <message>
        <source>取消下载</source>
        <translation>Cancel download</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>已暂停，已下载的部分会保留</source>
        <translation>Paused. What has been downloaded is kept.</translation>
    </message>
    <message>
        <source>继续下载</source>
        <translation>Resume download</translation>
    </message>
    <message>
        <source>下载完成，点「立即重启更新」升级</source>
        <translation>Download complete — click &quot;Restart and Update&quot; to upgrade</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Open containing folder</translation>
    </message>
    <message>
        <source>稍后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>立即重启更新</source>
        <translation>Restart and Update</translation>
    </message>
    <message>
        <source>正在安装…</source>
        <translation>Installing…</translation>
    </message>
    <message>
        <source>跳过此版本</source>
        <translation>Skip this version</translation>
    </message>
    <message>
        <source>下载绿色版</source>
        <translation>Download portable</translation>
    </message>
    <message>
        <source>立即下载</source>
        <translation>Download Now</translation>
    </message>
    <message>
        <source>现在重启更新？</source>
        <translation>Restart to update now?</translation>
    </message>
    <message>
        <source>%1。重启更新会关闭 Vorpix，正在进行的操作会被中断。

也可以先点「稍后」，忙完再从托盘菜单点「重启更新」。</source>
        <translation>%1. Restarting to update will close Vorpix and interrupt it.

You can also click &quot;Later&quot; and choose &quot;Restart to Update&quot; from the tray menu when you are done.</translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation>Restart now</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>已在浏览器里开始下载。解压到当前文件夹覆盖即可，data 文件夹里的设置和历史会保留。</source>
        <translation>The download has started in your browser. Extract it over the current folder; settings and history in the data folder are kept.</translation>
    </message>
</context>
<context>
    <name>vorpix::UpdateDownloader</name>
    <message>
        <source>没有可用的下载地址</source>
        <translation>No download URL available</translation>
    </message>
    <message>
        <source>无法写入临时文件：%1</source>
        <translation>Cannot write temporary file: %1</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>续传位置不一致</source>
        <translation>Resume position mismatch</translation>
    </message>
    <message>
        <source>文件长度超出预期</source>
        <translation>File is longer than expected</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>所有下载源都失败了（%1）</source>
        <translation>All download sources failed (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n 秒没有收到数据</source>
        <translation>
            <numerusform>No data received for %n second</numerusform>
            <numerusform>No data received for %n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>连接提前结束（%1 / %n 字节）</source>
        <translation>
            <numerusform>Connection ended early (%1 / %n byte)</numerusform>
            <numerusform>Connection ended early (%1 / %n bytes)</numerusform>
        </translation>
    </message>
    <message>
        <source>；</source>
        <comment>list separator</comment>
        <translation>; </translation>
    </message>
    <message>
        <source>安装包超过 %1 仍未结束，已停止下载并删除已下载的部分</source>
        <translation>The package passed %1 without ending: the download was stopped and the part already downloaded deleted</translation>
    </message>
</context>
<context>
    <name>vorpix::UpdateService</name>
    <message>
        <source>更新清单缺少有效的 SHA-256 校验值，已拒绝安装，请到官网手动下载</source>
        <translation>The update manifest has no valid SHA-256 checksum, so the installer was rejected. Please download it manually from the website.</translation>
    </message>
    <message>
        <source>下载到的安装包为空</source>
        <translation>The downloaded installer is empty.</translation>
    </message>
    <message>
        <source>安装包校验失败（SHA-256 不符），已拒绝安装</source>
        <translation>Installer verification failed (SHA-256 mismatch), so it was rejected.</translation>
    </message>
    <message>
        <source>无法写入临时文件：%1</source>
        <translation>Cannot write temporary file: %1</translation>
    </message>
    <message>
        <source>更新清单缺少安装包签名，已拒绝安装，请到官网手动下载</source>
        <translation>The update manifest has no package signature. Installation refused; please download manually from the website</translation>
    </message>
    <message>
        <source>安装包签名校验失败，已拒绝安装</source>
        <translation>Package signature check failed. Installation refused</translation>
    </message>
    <message>
        <source>更新清单里的安装包签名格式不对，已拒绝安装</source>
        <translation>The package signature in the update manifest is malformed. Installation refused</translation>
    </message>
    <message>
        <source>安装包签名不是官方密钥签的，已拒绝安装</source>
        <translation>The package was not signed with the official key. Installation refused</translation>
    </message>
    <message>
        <source>读取安装包失败，无法校验签名</source>
        <translation>Could not read the package to check its signature</translation>
    </message>
    <message>
        <source>签名校验出错（%1），已拒绝安装</source>
        <translation>Signature check error (%1). Installation refused</translation>
    </message>
    <message>
        <source>安装包签名不是为版本 %1 签发的，已拒绝安装</source>
        <translation>The package signature was not made for version %1. Installation refused</translation>
    </message>
    <message>
        <source>网络异常，无法连接更新服务器：%1</source>
        <translation>Network error — cannot reach update server: %1</translation>
    </message>
    <message>
        <source>更新清单格式错误：%1</source>
        <translation>Invalid update manifest: %1</translation>
    </message>
    <message>
        <source>更新清单缺少 version 字段</source>
        <translation>Update manifest missing &quot;version&quot; field</translation>
    </message>
    <message>
        <source>更新清单里的版本号不合规范：%1</source>
        <translation>The version in the update manifest is not valid: %1</translation>
    </message>
    <message>
        <source>没找到这一版的绿色包下载地址</source>
        <translation>Couldn&apos;t find the portable package for this version</translation>
    </message>
    <message numerus="yes">
        <source>安装包大小不符（应为 %n 字节，实际 %1 字节），可能下载不完整</source>
        <translation>
            <numerusform>Installer size mismatch (expected %n byte, got %1) — the download may be incomplete.</numerusform>
            <numerusform>Installer size mismatch (expected %n bytes, got %1) — the download may be incomplete.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒内没有答复</source>
        <translation>
            <numerusform>no answer within %n second</numerusform>
            <numerusform>no answer within %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>更新清单过大（超过 %1 MiB），没有读取</source>
        <translation>Update manifest too large (over %1 MiB); not read</translation>
    </message>
    <message>
        <source>下载的安装包无法解开，没有安装任何东西。请重新检查更新。</source>
        <translation>The downloaded package could not be unpacked; nothing was installed. Check for updates again.</translation>
    </message>
    <message>
        <source>这里已经装了更新的版本 %1，没有换成旧版本。</source>
        <translation>A newer version (%1) is installed here; it was not replaced with an older one.</translation>
    </message>
    <message>
        <source>系统缺少 Vorpix 需要的库（%1），没有安装。请用管理员权限装上 %2 里列出的软件包，再重启更新。</source>
        <translation>This system lacks libraries Vorpix needs (%1); nothing was installed. Install the packages listed in %2 as administrator, then restart to update again.</translation>
    </message>
    <message>
        <source>无法写入安装目录 %1，没有安装。</source>
        <translation>Cannot write to the installation folder %1; nothing was installed.</translation>
    </message>
    <message>
        <source>安装程序出错（代码 %1），没有安装。详情见 %2。</source>
        <translation>The installer failed (code %1); nothing was installed. See %2 for details.</translation>
    </message>
    <message>
        <source>未注明</source>
        <translation>not named</translation>
    </message>
    <message>
        <source>安装包签名是为另一个文件（%1）签发的，不是这个安装包，已拒绝安装</source>
        <translation>The package signature was made for another file (%1), not this package. Installation refused</translation>
    </message>
</context>
<context>
    <name>vorpix::VideoOpener</name>
    <message>
        <source>Vorpix · 播放</source>
        <translation>Vorpix · Playback</translation>
    </message>
    <message>
        <source>文件不在了：%1</source>
        <translation>The file is gone: %1</translation>
    </message>
    <message>
        <source>内置播放器解不出这个视频，已交给系统默认播放器</source>
        <translation>The built-in player cannot decode this video — handed it to the system default player</translation>
    </message>
    <message>
        <source>这个视频内置播放器解不出画面，系统里也没有能放它的程序</source>
        <translation>The built-in player cannot decode this video, and no program on this system can play it either</translation>
    </message>
</context>
<context>
    <name>vorpix::VideoPlayerWindow</name>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>播放进度</source>
        <translation>Playback progress</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>用系统默认播放器打开</source>
        <translation>Open in the system default player</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>取消静音</source>
        <translation>Unmute</translation>
    </message>
</context>
<context>
    <name>vorpix::VorpixMessageBox</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowPanel</name>
    <message>
        <source>操作流</source>
        <translation>Workflows</translation>
    </message>
    <message>
        <source>操作流 — Vorpix</source>
        <translation>Workflows — Vorpix</translation>
    </message>
    <message>
        <source>已保存的操作流</source>
        <translation>Saved workflows</translation>
    </message>
    <message>
        <source>按名称 / 步骤里的工具名搜</source>
        <translation>Search by name or step tool</translation>
    </message>
    <message>
        <source>搜索操作流</source>
        <translation>Search workflows</translation>
    </message>
    <message>
        <source>还没有操作流。

点上面的「录制新操作流」开录，
或者用「导入…」把别人
分享的流程装进来。</source>
        <translation>No workflows yet.

Click &quot;Record a new workflow&quot; above to start one,
or use &quot;Import…&quot; to bring in
a workflow someone shared.</translation>
    </message>
    <message>
        <source>流程名（唯一，AI 按它调用）</source>
        <translation>Workflow name (unique — the AI calls it by this)</translation>
    </message>
    <message>
        <source>流程名称</source>
        <translation>Workflow name</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>这条流程是干嘛的（可空）</source>
        <translation>What this workflow does (optional)</translation>
    </message>
    <message>
        <source>流程说明</source>
        <translation>Workflow notes</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>流程热键</source>
        <translation>Workflow hotkey</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>解除绑定（流程本身不受影响）</source>
        <translation>Unbind (the workflow itself is unaffected)</translation>
    </message>
    <message>
        <source>清除热键</source>
        <translation>Clear hotkey</translation>
    </message>
    <message>
        <source>热键</source>
        <translation>Hotkey</translation>
    </message>
    <message>
        <source>步骤</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>动作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>目标</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>删除这一步</source>
        <translation>Delete step</translation>
    </message>
    <message>
        <source>保存改动</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>改动已保存</source>
        <translation>Changes saved</translation>
    </message>
    <message>
        <source>▶ 运行</source>
        <translation>▶ Run</translation>
    </message>
    <message>
        <source>删除流程</source>
        <translation>Delete workflow</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>没有匹配「%1」的操作流。

搜索同时匹配流程名称和步骤里的工具名。</source>
        <translation>No workflow matches &quot;%1&quot;.

The search covers workflow names and the tool names in their steps.</translation>
    </message>
    <message>
        <source>点这里，按下想用的组合键</source>
        <translation>Click here, then press the combination you want</translation>
    </message>
    <message numerus="yes">
        <source>创建于 %1 · 上次运行 %2 · 共运行 %n 次</source>
        <translation>
            <numerusform>Created %1 · last run %2 · run %n time</numerusform>
            <numerusform>Created %1 · last run %2 · run %n times</numerusform>
        </translation>
    </message>
    <message>
        <source>从未</source>
        <translation>never</translation>
    </message>
    <message>
        <source>已调整顺序 —— 点「保存改动」生效</source>
        <translation>Order changed — click &quot;Save changes&quot; to apply</translation>
    </message>
    <message>
        <source>不能删</source>
        <translation>Cannot delete</translation>
    </message>
    <message>
        <source>这是最后一步。流程至少要有一步 —— 要整个不要，请用「删除流程」。</source>
        <translation>This is the last step, and a workflow needs at least one. To get rid of it entirely, use &quot;Delete workflow&quot;.</translation>
    </message>
    <message>
        <source>已删除第 %1 步 —— 点「保存改动」生效</source>
        <translation>Step %1 deleted — click &quot;Save changes&quot; to apply</translation>
    </message>
    <message>
        <source>名称不能为空</source>
        <translation>Name required</translation>
    </message>
    <message>
        <source>流程名是 AI 调用它的句柄，必须填。</source>
        <translation>The name is how the AI refers to this workflow — it cannot be blank.</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>多半是名称「%1」已被另一条流程占用。换个名字再试。</source>
        <translation>Most likely the name &quot;%1&quot; is already taken by another workflow. Try a different one.</translation>
    </message>
    <message>
        <source>删除操作流</source>
        <translation>Delete workflow</translation>
    </message>
    <message>
        <source>确定删除「%1」？此操作不可撤销。</source>
        <translation>Delete &quot;%1&quot;? This cannot be undone.</translation>
    </message>
    <message>
        <source>已删除「%1」</source>
        <translation>Deleted &quot;%1&quot;</translation>
    </message>
    <message>
        <source>■ 停止</source>
        <translation>■ Stop</translation>
    </message>
    <message>
        <source>停止回放</source>
        <translation>Stop replay</translation>
    </message>
    <message>
        <source>运行操作流</source>
        <translation>Run workflow</translation>
    </message>
    <message>
        <source>Vorpix · 操作流</source>
        <translation>Vorpix · Workflows</translation>
    </message>
    <message>
        <source>录制记的是**经 MCP 工具调用**发生的桌面动作，也就是 AI 通过 MCP 工具（点击 / 输入 / 切窗口）做的那些。

你自己用鼠标键盘直接操作**不会**被记下来 —— 与点的是哪个程序无关，点 Vorpix 自己的界面同样不记。</source>
        <translation>A recording captures the desktop actions that happen **through MCP tool calls** — what the AI does with the MCP tools (click / type / switch windows).

What you do yourself with the mouse and keyboard is **not** recorded — whichever program you use, Vorpix&apos;s own interface included.</translation>
    </message>
    <message>
        <source>录制新操作流</source>
        <translation>Record a new workflow</translation>
    </message>
    <message>
        <source>导入 .json</source>
        <translation>Import .json</translation>
    </message>
    <message>
        <source>导入 .json 操作流</source>
        <translation>Import .json workflow</translation>
    </message>
    <message>
        <source>把别人分享的 .json 操作流装进来</source>
        <translation>Bring in a .json workflow shared by someone else</translation>
    </message>
    <message>
        <source>录制原理：认得出控件就记控件，认不出才记坐标</source>
        <translation>How recording works: controls are recorded when they can be identified, coordinates only when they cannot</translation>
    </message>
    <message>
        <source>录下来的是经 MCP 工具调用发生的动作（AI 或回放引擎做的），不会记你自己的鼠标键盘，也不记对 Vorpix 自己界面的点击。按元素操作的步骤（click_element_by_id、type_into_element 等）会同时记下元素的名字，窗口挪了位置、分辨率变了，回放时照样按名字找回来；只给了坐标的动作（click 的 x / y、拖动、滚动）按坐标记，布局或分辨率一变就可能点偏。自己开的录制用这张卡片上的「停止并保存」结束，AI 开的录制由 AI 自己结束。</source>
        <translation>What gets recorded are the actions that go through MCP tool calls (made by the AI or by the replay engine) — never your own mouse and keyboard, nor clicks on Vorpix&apos;s own interface. Steps that address an element (click_element_by_id, type_into_element and the like) also store the element&apos;s name, so a replay finds it again by name after the window moved or the resolution changed; actions given only as coordinates (the x / y of click, drags, scrolls) are stored as coordinates and may miss once the layout or resolution changes. A recording you started ends with &quot;Stop and save&quot; on this card; one the AI started is ended by the AI.</translation>
    </message>
    <message>
        <source>不用写脚本、也不用跟 AI 说话 —— 但只有**经 MCP 工具**发生的动作（点击 / 输入 / 切窗口）才会被记下来。</source>
        <translation>No script, no talking to the AI — but only actions made **through MCP tools** (click / type / switch windows) are recorded.</translation>
    </message>
    <message>
        <source>录完直接落到左边列表里。</source>
        <translation>When done, it lands in the list on the left.</translation>
    </message>
    <message>
        <source>正在回放，回放结束后才能开始录制</source>
        <translation>A replay is running; recording can start when it ends</translation>
    </message>
    <message>
        <source>开始把工具调用记成一条可重放的流程</source>
        <translation>Start recording tool calls as a workflow that can be replayed</translation>
    </message>
    <message numerus="yes">
        <source>停止并保存 · 已记 %n 步</source>
        <translation>
            <numerusform>Stop and save · %n step recorded</numerusform>
            <numerusform>Stop and save · %n steps recorded</numerusform>
        </translation>
    </message>
    <message>
        <source>停下并把已录的步骤存成一条操作流</source>
        <translation>Stop and store the recorded steps as a workflow</translation>
    </message>
    <message>
        <source>正在录制 —— 还没有任何一步进来。</source>
        <translation>Recording — no step has come in yet.</translation>
    </message>
    <message>
        <source>正在录制 · 刚刚：%1。右上角角标里也能随时停。</source>
        <translation>Recording · just now: %1. The badge in the top-right corner can stop it at any time.</translation>
    </message>
    <message numerus="yes">
        <source>AI 正在录制 · 已记 %n 步</source>
        <translation>
            <numerusform>The AI is recording · %n step recorded</numerusform>
            <numerusform>The AI is recording · %n steps recorded</numerusform>
        </translation>
    </message>
    <message>
        <source>AI 正在录制操作流 —— 录完会自动出现在左边列表里。</source>
        <translation>The AI is recording a workflow — it shows up in the list on the left when done.</translation>
    </message>
    <message>
        <source>已开始录制 —— 右上角有常驻提示，随时可以停</source>
        <translation>Recording started — a badge stays in the top-right corner; stop whenever you like</translation>
    </message>
    <message numerus="yes">
        <source>已保存 · %n 步。可以在右侧改名和调整步骤。</source>
        <translation>
            <numerusform>Saved · %n step. Rename it and adjust the steps on the right.</numerusform>
            <numerusform>Saved · %n steps. Rename it and adjust the steps on the right.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已录到 %n 步，但写库失败了。录制还在继续、步骤都还在 —— 稍后再点一次「停止并保存」。</source>
        <translation>
            <numerusform>%n step was recorded, but saving it failed. The recording goes on and keeps its steps — click &quot;Stop and save&quot; again shortly.</numerusform>
            <numerusform>%n steps were recorded, but saving them failed. The recording goes on and keeps its steps — click &quot;Stop and save&quot; again shortly.</numerusform>
        </translation>
    </message>
    <message>
        <source>这次录制里没有一步进来，所以没有东西可存。

</source>
        <translation>No step came in during this recording, so there is nothing to save.

</translation>
    </message>
    <message>
        <source>没录到任何步骤</source>
        <translation>No steps recorded</translation>
    </message>
    <message>
        <source>无法运行</source>
        <translation>Cannot run</translation>
    </message>
    <message>
        <source>已有流程正在回放，或这条流程没有步骤。</source>
        <translation>Another workflow is already replaying, or this one has no steps.</translation>
    </message>
    <message>
        <source>正在回放「%1」…</source>
        <translation>Replaying &quot;%1&quot;…</translation>
    </message>
    <message>
        <source>第 %1/%2 步 · %3</source>
        <translation>Step %1/%2 · %3</translation>
    </message>
    <message>
        <source>回放完成 · %1</source>
        <translation>Replay finished · %1</translation>
    </message>
    <message>
        <source>回放中断 · %1</source>
        <translation>Replay stopped · %1</translation>
    </message>
    <message>
        <source>Vorpix · 回放完成</source>
        <translation>Vorpix · Replay Finished</translation>
    </message>
    <message>
        <source>Vorpix · 回放中断</source>
        <translation>Vorpix · Replay Stopped</translation>
    </message>
    <message>
        <source>导出操作流</source>
        <translation>Export workflow</translation>
    </message>
    <message>
        <source>操作流 (*.json)</source>
        <translation>Workflows (*.json)</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>已导出「%1」</source>
        <translation>Exported &quot;%1&quot;</translation>
    </message>
    <message>
        <source>导入操作流</source>
        <translation>Import workflow</translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation>Import failed</translation>
    </message>
    <message>
        <source>读不了文件：%1</source>
        <translation>Cannot read the file: %1</translation>
    </message>
    <message>
        <source>文件太大（超过 16 MB），不像是操作流。</source>
        <translation>The file is too large (over 16 MB) to be a workflow.</translation>
    </message>
    <message>
        <source>这不是合法的 JSON:%1</source>
        <translation>This is not valid JSON: %1</translation>
    </message>
    <message>
        <source>这个文件不是 Vorpix 操作流。</source>
        <translation>This file is not a Vorpix workflow.</translation>
    </message>
    <message>
        <source>文件里没有可用的步骤。</source>
        <translation>The file contains no usable steps.</translation>
    </message>
    <message>
        <source>确定导入？</source>
        <translation>Import it?</translation>
    </message>
    <message>
        <source>写入数据库失败。</source>
        <translation>Failed to write to the database.</translation>
    </message>
    <message numerus="yes">
        <source>已导入「%1」· %n 步</source>
        <translation>
            <numerusform>Imported &quot;%1&quot; · %n step</numerusform>
            <numerusform>Imported &quot;%1&quot; · %n steps</numerusform>
        </translation>
    </message>
    <message>
        <source>操作流怎么用</source>
        <translation>How workflows are used</translation>
    </message>
    <message>
        <source>1. 点「录制新操作流」，然后正常操作 —— 让 AI 通过 MCP 工具去点、去输入、去切窗口。记下来的是点了哪个控件，而不是点在哪个位置，所以窗口挪了、分辨率变了，回放照样找得到。

2. 录完在右侧给它起个名字。这个名字也是 AI 用 workflow_run 调用它的句柄。

3. 回放有两种办法：在右侧「热键」那一行绑一个全局热键，随时按；或者直接让 AI 运行它。

———— 边界 ————

%1</source>
        <translation>1. Click &quot;Record a new workflow&quot;, then work as usual — let the AI click, type and switch windows through the MCP tools. What gets recorded is which control was clicked, not where, so a replay still finds it after a window moved or the resolution changed.

2. When done, give it a name on the right. That name is also how the AI runs it with workflow_run.

3. Replay it in one of two ways: bind a global hotkey in the Hotkey row on the right and press it any time, or simply ask the AI to run it.

———— Limits ————

%1</translation>
    </message>
    <message>
        <source>全部热键</source>
        <translation>All hotkeys</translation>
    </message>
    <message>
        <source>还没有操作流，自然也没有热键。

先用「录制新操作流」录一条，再在右侧「热键」那一行按下想用的组合键。</source>
        <translation>No workflows yet, so no hotkeys either.

Record one with &quot;Record a new workflow&quot; first, then press the combination you want in the Hotkey row on the right.</translation>
    </message>
    <message numerus="yes">
        <source>已绑热键 %n 条：

%1</source>
        <translation>
            <numerusform>%n hotkey bound:

%1</numerusform>
            <numerusform>%n hotkeys bound:

%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

另有 %n 条未绑 —— 选中它，在右侧「热键」行按下组合键。</source>
        <translation>
            <numerusform>

%n more without a hotkey — select it and press a combination in the Hotkey row on the right.</numerusform>
            <numerusform>

%n more without a hotkey — select one and press a combination in the Hotkey row on the right.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条操作流，**都还没绑热键**。

选中左侧任一条，在右侧「热键」那一行按下想用的组合键即可。</source>
        <translation>
            <numerusform>%n workflow, **without a hotkey yet**.

Select it on the left and press the combination you want in the Hotkey row on the right.</numerusform>
            <numerusform>%n workflows, **none with a hotkey yet**.

Select any one on the left and press the combination you want in the Hotkey row on the right.</numerusform>
        </translation>
    </message>
    <message>
        <source>

热键在全局生效（不必让 Vorpix 在前台）。若某个键按下去没反应，多半是被别的软件先占了，换一组即可。</source>
        <translation>

Hotkeys work globally (Vorpix need not be in front). If a key does nothing, another program most likely took it first — pick another one.</translation>
    </message>
    <message numerus="yes">
        <source>%n 步</source>
        <translation>
            <numerusform>%n step</numerusform>
            <numerusform>%n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>跑过 %n 次</source>
        <translation>
            <numerusform>%n run</numerusform>
            <numerusform>%n runs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条</source>
        <translation>
            <numerusform>%n workflow</numerusform>
            <numerusform>%n workflows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %n 条</source>
        <translation>
            <numerusform>%1 of %n workflow</numerusform>
            <numerusform>%1 of %n workflows</numerusform>
        </translation>
    </message>
    <message>
        <source>这条录制是 AI 开的，由它自己结束；要强行中断请在控制中心收回鼠键控制权。</source>
        <translation>The AI started this recording and ends it itself. To break in, take back mouse and keyboard control in the control center.</translation>
    </message>
    <message>
        <source>这条录制是 AI 开的，由它自己结束；要强行中断请按 %1 收回鼠键控制权。</source>
        <translation>The AI started this recording and ends it itself. To break in, press %1 to take back mouse and keyboard control.</translation>
    </message>
    <message numerus="yes">
        <source>已记满 %n 步（每条操作流最多这么多步），后面的动作不再记录 —— 请停止并保存。</source>
        <translation>
            <numerusform>%n step recorded, the most a workflow holds; later actions are not recorded. Stop and save.</numerusform>
            <numerusform>%n steps recorded, the most a workflow holds; later actions are not recorded. Stop and save.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这个操作流有 %1 步，超过了每条操作流最多 %n 步的上限，没有导入。</source>
        <translation>
            <numerusform>This workflow has %1 steps, more than the %n step a workflow may hold; it was not imported.</numerusform>
            <numerusform>This workflow has %1 steps, more than the %n steps a workflow may hold; it was not imported.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1%2</source>
        <comment>two sentences of a hint in a row</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>快捷键 %1 已被占用：%2。请换一组按键再保存。</source>
        <translation>The shortcut %1 is already taken: %2. Choose other keys and save again.</translation>
    </message>
    <message>
        <source>热键已被占用</source>
        <translation>Shortcut already taken</translation>
    </message>
    <message>
        <source>按下想用的组合键，要带 Ctrl、Alt 或 Super（也可以只用 F1–F12）。打字和日常编辑要用的键（如 Ctrl+C、Ctrl+A）不能用。</source>
        <translation>Press the combination you want, with Ctrl, Alt or Super (or one of F1–F12 alone). Keys for typing and everyday editing (such as Ctrl+C or Ctrl+A) cannot be used.</translation>
    </message>
    <message>
        <source>这组键不能做热键</source>
        <translation>These keys cannot be a hotkey</translation>
    </message>
    <message>
        <source>这条操作流的热键没有生效：%1</source>
        <translation>This workflow&apos;s hotkey does not work: %1</translation>
    </message>
    <message>
        <source>导入后会执行的步骤</source>
        <translation>Steps that run once imported</translation>
    </message>
    <message>
        <source>所选步骤</source>
        <translation>Selected step</translation>
    </message>
    <message>
        <source>选中的这一步会做什么，完整的参数</source>
        <translation>What the selected step does, with all of its arguments</translation>
    </message>
    <message>
        <source>选中一步，这里显示它完整的动作和参数</source>
        <translation>Select a step to see its whole action and arguments here</translation>
    </message>
    <message numerus="yes">
        <source>「%1」有 %n 步，导入后回放时会按下面的顺序执行。</source>
        <translation>
            <numerusform>&quot;%1&quot; has %n step; once imported, a replay runs it as listed below.</numerusform>
            <numerusform>&quot;%1&quot; has %n steps; once imported, a replay runs them in the order below.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条的热键不能用作全局热键，没有绑定，按下去不会回放：

%1</source>
        <translation>
            <numerusform>%n workflow has a hotkey a global hotkey cannot use: it is not bound, and pressing it replays nothing:

%1</numerusform>
            <numerusform>%n workflows have hotkeys a global hotkey cannot use: they are not bound, and pressing them replays nothing:

%1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowPlayer</name>
    <message>
        <source>第 %1/%2 步失败(%3):%4</source>
        <translation>Step %1/%2 failed (%3): %4</translation>
    </message>
    <message>
        <source>屏幕已锁定，回放不会操作锁屏。解锁后再运行一次。</source>
        <translation>The screen is locked; a replay does not act on the lock screen. Unlock it and run the workflow again.</translation>
    </message>
    <message>
        <source>最前面是锁屏、登录或输入密码的窗口，回放不会去操作它。关掉那个窗口后再运行一次。</source>
        <translation>A lock screen, login or password window is in front; a replay does not act on it. Close that window and run the workflow again.</translation>
    </message>
    <message>
        <source>你一直在用鼠标或键盘，回放一直在让路，没能接着做。停手后再运行一次。</source>
        <translation>You kept using the mouse or keyboard, so the replay kept giving way and could not go on. Run it again once you stop.</translation>
    </message>
    <message>
        <source>另一个操作还没做完，这一步没有执行。稍后再运行一次。</source>
        <translation>Another action was still running, so this step did not run. Run the workflow again in a moment.</translation>
    </message>
    <message>
        <source>这一步用的操作「%1」在这个版本里没有。</source>
        <translation>This version has no action &quot;%1&quot;, which this step uses.</translation>
    </message>
    <message>
        <source>这一步被「MCP 接入」页的权限开关拦下了。</source>
        <translation>A permission switch on the MCP page stopped this step.</translation>
    </message>
    <message>
        <source>这一步要操作的地方不能操作（比如落在桌面或面板上、控件不可用或被挡住）。</source>
        <translation>What this step acts on cannot be used (for example it is on the desktop or a panel, or the control is disabled or covered).</translation>
    </message>
    <message>
        <source>这一步没有做成。详细原因记在「MCP 接入」页的调用记录里。</source>
        <translation>This step did not succeed. The reason is in the call audit on the MCP page.</translation>
    </message>
    <message numerus="yes">
        <source>%n 步全部完成</source>
        <translation>
            <numerusform>%n step completed</numerusform>
            <numerusform>All %n steps completed</numerusform>
        </translation>
    </message>
    <message>
        <source>这一步要往密码框里输入,录制时没有保存密码 —— 回放在这里停下,请自己输入后再继续</source>
        <translation>This step types into a password field, and no password was recorded — the replay stops here; type it yourself and go on</translation>
    </message>
    <message>
        <source>已被用户停止(第 %1/%2 步)</source>
        <translation>Stopped by the user (step %1/%2)</translation>
    </message>
    <message>
        <source>断言失败:界面上找不到元素「%1」</source>
        <translation>Check failed: no element &quot;%1&quot; on the screen</translation>
    </message>
    <message>
        <source>断言失败:窗口文本里没有「%1」</source>
        <translation>Check failed: the window&apos;s text does not contain &quot;%1&quot;</translation>
    </message>
    <message>
        <source>未知的断言类型:%1</source>
        <translation>Unknown kind of check: %1</translation>
    </message>
    <message>
        <source>键盘或鼠标上一直有键按着（%1），回放没有往下做，免得和按着的键凑成别的快捷键。松开后再运行一次。</source>
        <translation>Keys stayed held down on the keyboard or mouse (%1), so the replay went no further: what it sends would have combined with them into other shortcuts. Let go of them and run it again.</translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowRecordBadge</name>
    <message>
        <source>停止并保存</source>
        <translation>Stop and save</translation>
    </message>
    <message>
        <source>停止并保存操作流录制</source>
        <translation>Stop and save the workflow recording</translation>
    </message>
    <message>
        <source>AI 正在录制操作流</source>
        <translation>AI is recording a workflow</translation>
    </message>
    <message>
        <source>正在录制操作流</source>
        <translation>Recording a workflow</translation>
    </message>
    <message numerus="yes">
        <source>AI 正在录制操作流 · 已记 %n 步</source>
        <translation>
            <numerusform>The AI is recording a workflow · %n step so far</numerusform>
            <numerusform>The AI is recording a workflow · %n steps so far</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在录制操作流 · 已记 %n 步</source>
        <translation>
            <numerusform>Recording a workflow · %n step so far</numerusform>
            <numerusform>Recording a workflow · %n steps so far</numerusform>
        </translation>
    </message>
    <message>
        <source>刚刚：%1</source>
        <translation>Just now: %1</translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowRecorder</name>
    <message>
        <source>录制 %1</source>
        <translation>Recording %1</translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowWiring</name>
    <message>
        <source>Vorpix · 操作流</source>
        <translation>Vorpix · Workflows</translation>
    </message>
    <message numerus="yes">
        <source>已保存 · %n 步</source>
        <translation>
            <numerusform>Saved · %n step</numerusform>
            <numerusform>Saved · %n steps</numerusform>
        </translation>
    </message>
    <message>
        <source>没录到任何步骤 —— 只有经 Vorpix 工具发生的动作才算数</source>
        <translation>No steps recorded — only actions taken through Vorpix&apos;s tools count</translation>
    </message>
    <message numerus="yes">
        <source>已录 %n 步但写库失败 —— 录制还在继续，稍后再点一次停止</source>
        <translation>
            <numerusform>Recorded %n step but saving failed — the recording goes on; press stop again shortly</numerusform>
            <numerusform>Recorded %n steps but saving failed — the recording goes on; press stop again shortly</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · 回放完成</source>
        <translation>Vorpix · Replay Finished</translation>
    </message>
    <message>
        <source>Vorpix · 回放中断</source>
        <translation>Vorpix · Replay Stopped</translation>
    </message>
</context>
<context>
    <name>vorpix::ZipWriter</name>
    <message>
        <source>%1 超过 4 GiB,本打包器不支持 ZIP64</source>
        <translation>%1 is over 4 GiB; this ZIP writer does not support ZIP64</translation>
    </message>
    <message numerus="yes">
        <source>条目有 %n 个,超过 65535 个,本打包器不支持 ZIP64</source>
        <translation>
            <numerusform>There is %n entry, more than 65,535; this ZIP writer does not support ZIP64</numerusform>
            <numerusform>There are %n entries, more than 65,535; this ZIP writer does not support ZIP64</numerusform>
        </translation>
    </message>
    <message>
        <source>有文件名超过 65535 字节,ZIP 放不下</source>
        <translation>A file name is longer than 65,535 bytes, too long for a ZIP</translation>
    </message>
    <message>
        <source>其中一个文件</source>
        <translation>One of the files</translation>
    </message>
    <message>
        <source>整个压缩包</source>
        <translation>The whole archive</translation>
    </message>
    <message>
        <source>无法写入 %1:%2</source>
        <translation>%1 the path, %2 the system&apos;s error text for the failed open</translation>
    </message>
    <message>
        <source>条目已满 65535 个,本打包器不支持 ZIP64,%1 没有加进去</source>
        <translation>The archive already holds 65,535 entries and this ZIP writer does not support ZIP64; %1 was not added</translation>
    </message>
    <message>
        <source>%1 的名字超过 65535 字节,ZIP 放不下</source>
        <translation>The name of %1 is longer than 65,535 bytes, too long for a ZIP</translation>
    </message>
    <message>
        <source>加上 %1 后整个压缩包</source>
        <translation>The whole archive with %1</translation>
    </message>
    <message>
        <source>写入 %1 失败:%2</source>
        <translation>%1 the entry name, %2 the system&apos;s error text</translation>
    </message>
    <message>
        <source>读不出 %1:%2</source>
        <translation>%1 the source path, %2 the system&apos;s error text</translation>
    </message>
    <message>
        <source>文件在读的时候变短了</source>
        <translation>The file became shorter while it was read</translation>
    </message>
    <message>
        <source>写中央目录失败:%1</source>
        <translation>%1 the system&apos;s error text</translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiImportDialog</name>
    <message>
        <source>粘贴导入</source>
        <translation>Paste to import</translation>
    </message>
    <message>
        <source>粘贴别的软件分享的 ai.profile 配置</source>
        <translation>Paste an ai.profile config shared by another app</translation>
    </message>
    <message>
        <source>单条、打包都认；字段拼写（baseURL / baseUrl / base_url）也都认。只在本机解析。</source>
        <translation>Single configs and bundles both work, and so do field spellings like baseURL / baseUrl / base_url. Parsed only on this machine.</translation>
    </message>
    <message>
        <source>配置文本</source>
        <translation>Config text</translation>
    </message>
    <message>
        <source>从剪贴板读取</source>
        <translation>Read from clipboard</translation>
    </message>
    <message>
        <source>填入模板</source>
        <translation>Insert template</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导入后不会自动设为当前</source>
        <translation>Imported services are not made current automatically</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message numerus="yes">
        <source>导入 %n 条</source>
        <translation>
            <numerusform>Import %n config</numerusform>
            <numerusform>Import %n configs</numerusform>
        </translation>
    </message>
    <message>
        <source>导入后不会自动设为当前；重名会自动加序号</source>
        <translation>Imported services are not made current automatically; duplicate names get a number</translation>
    </message>
    <message>
        <source>⚠ 这段内容不是可导入的 ai.profile 配置</source>
        <translation>⚠ This is not an importable ai.profile config</translation>
    </message>
    <message>
        <source>✓ 识别到 1 条配置</source>
        <translation>✓ Found 1 config</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>协议</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>服务商</source>
        <translation>Provider</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>（未提供，使用服务商默认地址）</source>
        <translation>(not provided — the provider&apos;s default address is used)</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>（未提供）</source>
        <translation>(not provided)</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Fetch</translation>
    </message>
    <message>
        <source>来源未提供，已填默认值 · 请确认</source>
        <translation>Not provided by the source; default filled in · please confirm</translation>
    </message>
    <message>
        <source>获取中…</source>
        <translation>Fetching…</translation>
    </message>
    <message numerus="yes">
        <source>✓ 发现 %n 个可对话模型</source>
        <translation>
            <numerusform>✓ Found %n chat model</numerusform>
            <numerusform>✓ Found %n chat models</numerusform>
        </translation>
    </message>
    <message>
        <source>✗ 获取失败（%1）—— 导入后可以在编辑里细查</source>
        <translation>✗ Fetch failed (%1) — you can look into it in Edit after importing</translation>
    </message>
    <message numerus="yes">
        <source>✓ 识别到 %n 条配置，将全部导入</source>
        <translation>
            <numerusform>✓ Found %n config; it will be imported</numerusform>
            <numerusform>✓ Found %n configs; all will be imported</numerusform>
        </translation>
    </message>
    <message>
        <source>模型待确认</source>
        <translation>Model to confirm</translation>
    </message>
    <message>
        <source>（无密钥）</source>
        <translation>(no key)</translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 条已跳过：OAuth 档案的凭据与签发它的设备绑定，换一台机器用不了。</source>
        <translation>
            <numerusform>%n more skipped: OAuth credentials are bound to the device that issued them and won&apos;t work on another machine.</numerusform>
            <numerusform>%n more skipped: OAuth credentials are bound to the device that issued them and won&apos;t work on another machine.</numerusform>
        </translation>
    </message>
    <message>
        <source>我的 DeepSeek</source>
        <translation>My DeepSeek</translation>
    </message>
    <message>
        <source>剪贴板里的文字超过 %1 MB，不会是分享文本，没有贴进来。</source>
        <translation>The text on the clipboard is larger than %1 MB, too large for a share text, so nothing was pasted.</translation>
    </message>
    <message numerus="yes">
        <source>放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有贴进来。</source>
        <translation>
            <numerusform>The program holding the clipboard did not hand its contents over within %n second (it may be busy or not responding), so nothing was pasted.</numerusform>
            <numerusform>The program holding the clipboard did not hand its contents over within %n seconds (it may be busy or not responding), so nothing was pasted.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiProxyCard</name>
    <message>
        <source>网络代理</source>
        <translation>Network proxy</translation>
    </message>
    <message>
        <source>AI 请求、获取模型清单、检查更新和上传都走这里的代理；点底部「应用」后保存，不会改动系统自己的代理设置。</source>
        <translation>AI requests, model fetching, update checks and uploads all go through this proxy. It is saved with &quot;Apply&quot; below and doesn&apos;t change the system&apos;s own proxy settings.</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow system</translation>
    </message>
    <message>
        <source>直连</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>代理模式</source>
        <translation>Proxy mode</translation>
    </message>
    <message>
        <source>代理类型</source>
        <translation>Proxy type</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Clash / v2rayN 这类工具两种都开，选哪个都行；公司代理多是 HTTP。</source>
        <translation>Tools like Clash / v2rayN open both, so either works; corporate proxies are usually HTTP.</translation>
    </message>
    <message>
        <source>代理主机</source>
        <translation>Proxy host</translation>
    </message>
    <message>
        <source>代理端口</source>
        <translation>Proxy port</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>主机名或 IP，不要带 http:// 前缀。</source>
        <translation>Host name or IP, without an http:// prefix.</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>代理用户名</source>
        <translation>Proxy user name</translation>
    </message>
    <message>
        <source>代理密码</source>
        <translation>Proxy password</translation>
    </message>
    <message>
        <source>认证（可选）</source>
        <translation>Authentication (optional)</translation>
    </message>
    <message>
        <source>所有请求直连，忽略系统代理。</source>
        <translation>All requests connect directly, ignoring the system proxy.</translation>
    </message>
    <message>
        <source>只对 Vorpix 生效。</source>
        <translation>Applies to Vorpix only.</translation>
    </message>
    <message>
        <source>读系统的代理设置（含 PAC 自动配置脚本）。开了 Clash 等工具的「系统代理」时选这个就行。</source>
        <translation>Reads the system proxy settings (including PAC scripts). Pick this if a tool like Clash has &quot;system proxy&quot; turned on.</translation>
    </message>
    <message>
        <source>留空 = 保留原密码</source>
        <translation>Leave empty to keep the saved password</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>⚠ 主机和端口都要填 —— 填不全时保存后按直连处理。</source>
        <translation>⚠ Fill in both host and port — otherwise connections go direct after saving.</translation>
    </message>
    <message>
        <source>密码与 AI 密钥一样加密后单独存放（密钥在你的配置目录里），不进 config.ini。</source>
        <translation>Like AI keys, the password is encrypted and stored separately (the key is kept in your configuration folder), never in config.ini.</translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiServiceDialog</name>
    <message>
        <source>新建模型服务</source>
        <translation>New model service</translation>
    </message>
    <message>
        <source>编辑模型服务</source>
        <translation>Edit model service</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>只给你自己区分用，不会发给服务端。</source>
        <translation>Only for telling services apart; never sent to the server.</translation>
    </message>
    <message>
        <source>服务商 &lt;span style=&quot;color:%1&quot;&gt;*&lt;/span&gt;</source>
        <translation>Provider &lt;span style=&quot;color:%1&quot;&gt;*&lt;/span&gt;</translation>
    </message>
    <message>
        <source>接口地址</source>
        <translation>API address</translation>
    </message>
    <message>
        <source>这个服务商没有预置地址，填好后才能获取、测试和创建。</source>
        <translation>This provider has no preset address. Fill it in to fetch, test and create.</translation>
    </message>
    <message>
        <source>API 密钥</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>显示 / 隐藏</source>
        <translation>Show / hide</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>选一个，或直接输入</source>
        <translation>Pick one or type it</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Fetch</translation>
    </message>
    <message>
        <source>零成本：只查模型清单，不产生费用</source>
        <translation>Free: only lists models, no charge</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>换回预置的建议清单</source>
        <translation>Switch back to the preset&apos;s suggested list</translation>
    </message>
    <message>
        <source>限额</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>用于裁剪历史、给 max_tokens 封顶</source>
        <translation>Used to trim history and cap max_tokens</translation>
    </message>
    <message>
        <source>上下文窗口（token）</source>
        <translation>Context window (tokens)</translation>
    </message>
    <message>
        <source>单次输出上限（token）</source>
        <translation>Max output (tokens)</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>真发一句对话，约几十 token</source>
        <translation>Sends one real message, a few dozen tokens</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>本地服务：先在本机把它跑起来，再回来点「获取」</source>
        <translation>Local service: start it on this machine first, then come back and click &quot;Fetch&quot;</translation>
    </message>
    <message>
        <source>去申请密钥</source>
        <translation>Get a key</translation>
    </message>
    <message>
        <source>✓ %1 实测调通</source>
        <translation>✓ Verified working %1</translation>
    </message>
    <message>
        <source>接口地址 &lt;span style=&quot;color:%1&quot;&gt;*&lt;/span&gt;</source>
        <translation>API address &lt;span style=&quot;color:%1&quot;&gt;*&lt;/span&gt;</translation>
    </message>
    <message>
        <source>选好服务商后自动填入</source>
        <translation>Filled in after you choose a provider</translation>
    </message>
    <message>
        <source>Anthropic 协议：只填到主机名也行，会按约定补 /v1；末尾加 # 表示别补。</source>
        <translation>Anthropic protocol: a bare host name is fine, /v1 is appended by convention; end with # to prevent that.</translation>
    </message>
    <message>
        <source>照服务商文档填，写什么就用什么（OpenAI 兼容不替你补 /v1）。误粘了完整的 /chat/completions 会自动剥掉。</source>
        <translation>Enter it as the provider documents it; it&apos;s used as-is (no /v1 is added for OpenAI-compatible). A pasted full /chat/completions is stripped automatically.</translation>
    </message>
    <message>
        <source>留空 = 保留原密钥</source>
        <translation>Leave empty to keep the saved key</translation>
    </message>
    <message>
        <source>已保存（%1）</source>
        <translation>Saved (%1)</translation>
    </message>
    <message>
        <source>地址已换：请填这个地址的密钥</source>
        <translation>Address changed: enter the key for this address</translation>
    </message>
    <message>
        <source>新地址不沿用已保存的密钥</source>
        <translation>The saved key is not used for a new address</translation>
    </message>
    <message>
        <source>可留空（本地服务常不校验）</source>
        <translation>Optional (local services often don&apos;t check)</translation>
    </message>
    <message>
        <source>窗口 %1 · 输出 %2</source>
        <translation>Window %1 · output %2</translation>
    </message>
    <message>
        <source>先选服务商</source>
        <translation>Choose a provider first</translation>
    </message>
    <message>
        <source>先填接口地址</source>
        <translation>Enter the API address first</translation>
    </message>
    <message>
        <source>获取中…</source>
        <translation>Fetching…</translation>
    </message>
    <message>
        <source>测试中…</source>
        <translation>Testing…</translation>
    </message>
    <message>
        <source>端点上报 %1</source>
        <translation>Endpoint reports %1</translation>
    </message>
    <message>
        <source>预估 %1</source>
        <translation>Estimated %1</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>优先于端点与预置</source>
        <translation>Overrides endpoint and preset</translation>
    </message>
    <message>
        <source>点「获取」时取得</source>
        <translation>Obtained when you click &quot;Fetch&quot;</translation>
    </message>
    <message>
        <source>留空即沿用；每次现查，不落库</source>
        <translation>Leave empty to use it; looked up each time, not saved</translation>
    </message>
    <message>
        <source>照常发送，服务端报超长时再自动裁掉较早的历史</source>
        <translation>Sent as-is; older history is trimmed automatically if the server says it is too long</translation>
    </message>
    <message>
        <source>对话时按默认 2048 封顶</source>
        <translation>Capped at the default 2048</translation>
    </message>
    <message>
        <source>⚠ 端点返回了空清单，仍可从建议里选或直接输入</source>
        <translation>⚠ The endpoint returned an empty list; you can still pick a suggestion or type a model</translation>
    </message>
    <message>
        <source>⚠ 端点清单里没有「%1」（清单不一定全），要换一个吗？</source>
        <translation>⚠ &quot;%1&quot; is not in the endpoint&apos;s list (the list may be incomplete). Switch to another?</translation>
    </message>
    <message numerus="yes">
        <source>✓ 发现 %n 个可对话模型（已滤掉 %1 个向量 / 重排 / 语音等）· 往返 %2</source>
        <translation>
            <numerusform>✓ Found %n chat model (%1 embedding / rerank / audio models filtered out) · round trip %2</numerusform>
            <numerusform>✓ Found %n chat models (%1 embedding / rerank / audio models filtered out) · round trip %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✓ 发现 %n 个可对话模型 · 往返 %1</source>
        <translation>
            <numerusform>✓ Found %n chat model · round trip %1</numerusform>
            <numerusform>✓ Found %n chat models · round trip %1</numerusform>
        </translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>✓ 可以使用 · %1 · %2</source>
        <translation>✓ Works · %1 · %2</translation>
    </message>
    <message>
        <source>模型回复：%1</source>
        <translation>Model replied: %1</translation>
    </message>
    <message>
        <source>模型名大小写、日期后缀不对</source>
        <translation>The model name&apos;s case or date suffix is wrong</translation>
    </message>
    <message>
        <source>中转站列了这个模型，但没接上游</source>
        <translation>The relay lists this model but isn&apos;t connected upstream</translation>
    </message>
    <message>
        <source>这把密钥没开通该模型，或余额 / 额度用完</source>
        <translation>The key doesn&apos;t have access to this model, or the balance / quota is used up</translation>
    </message>
    <message>
        <source>✗ 地址和密钥没问题，但这个模型调用失败</source>
        <translation>✗ The address and key are fine, but calling this model failed</translation>
    </message>
    <message>
        <source>端点原话：%1</source>
        <translation>Endpoint said: %1</translation>
    </message>
    <message>
        <source>✗ 测试失败</source>
        <translation>✗ Test failed</translation>
    </message>
    <message>
        <source>原因：%1</source>
        <translation>Reason: %1</translation>
    </message>
    <message>
        <source>✗ 密钥无效或已过期：%1</source>
        <translation>✗ The key is invalid or expired: %1</translation>
    </message>
    <message>
        <source>这个地址上没有模型接口（HTTP 404，或返回的是网页）。实际请求：%1</source>
        <translation>There is no model API at this address (HTTP 404, or a web page was returned). Requested: %1</translation>
    </message>
    <message>
        <source>这个地址没有版本段，多半应该是 &lt;b&gt;%1&lt;/b&gt;</source>
        <translation>This address has no version segment; it&apos;s most likely &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>改用这个地址</source>
        <translation>Use this address</translation>
    </message>
    <message>
        <source>地址已经带了版本段，问题不在「少 /v1」—— 请对照服务商文档核对路径。</source>
        <translation>The address already has a version segment, so a missing /v1 isn&apos;t the problem — check the path against the provider&apos;s docs.</translation>
    </message>
    <message>
        <source>恢复预置地址</source>
        <translation>Restore preset address</translation>
    </message>
    <message>
        <source>✗ 端点不存在</source>
        <translation>✗ Endpoint not found</translation>
    </message>
    <message>
        <source>地址和密钥不一定有错 —— 国内访问这个站点通常需要代理。可以在设置页「网络代理」里配置，点底部「应用」后回来重试。</source>
        <translation>The address and key may be fine — this site usually needs a proxy from mainland China. Set one up under &quot;Network proxy&quot; on the settings page, click &quot;Apply&quot;, then retry.</translation>
    </message>
    <message>
        <source>地址和密钥不一定有错 —— 请检查网络或稍后重试。</source>
        <translation>The address and key may be fine — check your network or retry later.</translation>
    </message>
    <message>
        <source>⚠ 连不上 %1（超时或无法连接）</source>
        <translation>⚠ Can&apos;t reach %1 (timed out or connection failed)</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message numerus="yes">
        <source>⚠ 端点不认识当前模型，已为你载入它提供的 %n 个可用模型</source>
        <translation>
            <numerusform>⚠ The endpoint doesn&apos;t know this model; loaded the %n model it offers</numerusform>
            <numerusform>⚠ The endpoint doesn&apos;t know this model; loaded the %n models it offers</numerusform>
        </translation>
    </message>
    <message>
        <source>⚠ 这把密钥要求另一种协议</source>
        <translation>⚠ This key requires a different protocol</translation>
    </message>
    <message>
        <source>请换用对应的服务商模板（如「Claude Code 客户端」）。</source>
        <translation>Switch to the matching provider template (for example &quot;Claude Code client&quot;).</translation>
    </message>
    <message>
        <source>✗ 这个服务商模板没有预填地址，请先填接口地址</source>
        <translation>✗ This provider template has no default address — enter the API address first</translation>
    </message>
    <message>
        <source>✗ 缺少必填配置项</source>
        <translation>✗ A required setting is missing</translation>
    </message>
    <message>
        <source>请先填写该服务商要求的配置项：%1</source>
        <translation>Fill in the setting this provider requires first: %1</translation>
    </message>
    <message>
        <source>✗ 端点返回了预期外的内容</source>
        <translation>✗ The endpoint returned something unexpected</translation>
    </message>
    <message>
        <source>✗ 验证失败，请检查配置</source>
        <translation>✗ Verification failed — check the settings</translation>
    </message>
    <message>
        <source>未核实：按服务商的公开文档填写，还没有用真实密钥试过</source>
        <translation>Not verified: filled in from the service&apos;s public documentation, not yet tried with a real key</translation>
    </message>
    <message numerus="yes">
        <source>⚠ 端点列出了 %1 个模型名，超出一份清单能列的数量：这里只列出前 %n 个，其余的可直接输入</source>
        <translation>
            <numerusform>⚠ The endpoint named %1 models, more than one list can hold: only the first %n is listed here; type any other name.</numerusform>
            <numerusform>⚠ The endpoint named %1 models, more than one list can hold: only the first %n are listed here; type any other name.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiServicesCard</name>
    <message>
        <source>模型服务</source>
        <translation>Model services</translation>
    </message>
    <message>
        <source>粘贴导入</source>
        <translation>Paste to import</translation>
    </message>
    <message>
        <source>新建模型服务</source>
        <translation>New model service</translation>
    </message>
    <message>
        <source>还没有模型服务</source>
        <translation>No model services yet</translation>
    </message>
    <message>
        <source>新建一个，或粘贴别的软件分享的 ai.profile 配置。AI 对话、识字、翻译都用「当前」那一条。</source>
        <translation>Create one, or paste an ai.profile config shared by another app. AI chat, OCR and translation all use the current one.</translation>
    </message>
    <message>
        <source>删除模型服务</source>
        <translation>Delete model service</translation>
    </message>
    <message>
        <source>删除「%1」？它的密钥会一并从本机删除，无法恢复。</source>
        <translation>Delete &quot;%1&quot;? Its key will also be removed from this machine. This can&apos;t be undone.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>（未填接口地址）</source>
        <translation>(no API address)</translation>
    </message>
    <message>
        <source>测试中…</source>
        <translation>Testing…</translation>
    </message>
    <message>
        <source>去修改</source>
        <translation>Fix it</translation>
    </message>
    <message>
        <source>设为当前</source>
        <translation>Make current</translation>
    </message>
    <message>
        <source>测试连接（真发一句对话）</source>
        <translation>Test connection (sends one real message)</translation>
    </message>
    <message>
        <source>分享（复制 ai.profile，不含密钥）</source>
        <translation>Share (copies ai.profile, without the key)</translation>
    </message>
    <message>
        <source>分享（含明文密钥）</source>
        <translation>Share with the key (in plain text)</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>✓ 可以使用 · %1 ms</source>
        <translation>✓ Works · %1 ms</translation>
    </message>
    <message>
        <source>✗ 测试失败</source>
        <translation>✗ Test failed</translation>
    </message>
    <message>
        <source>✗ 地址与密钥正常，但模型没回话</source>
        <translation>✗ Address and key are fine, but the model didn&apos;t reply</translation>
    </message>
    <message>
        <source>✗ 密钥无效</source>
        <translation>✗ Invalid key</translation>
    </message>
    <message>
        <source>✗ 接口地址不对</source>
        <translation>✗ Wrong API address</translation>
    </message>
    <message>
        <source>✗ 连不上（这个站点通常要代理，见下方「网络代理」）</source>
        <translation>✗ Can&apos;t connect (this site usually needs a proxy — see &quot;Network proxy&quot; below)</translation>
    </message>
    <message>
        <source>✗ 连不上</source>
        <translation>✗ Can&apos;t connect</translation>
    </message>
    <message>
        <source>✗ 缺少必填项</source>
        <translation>✗ Missing required field</translation>
    </message>
    <message>
        <source>⚠ 已复制「%1」（含明文密钥）—— 对方粘进任意支持 ai.profile 的软件就能直接用。只发给你自己的另一台机器或完全信任的人，别发到群里。</source>
        <translation>⚠ Copied &quot;%1&quot; (with the plain-text key) — anyone can paste it into an app that supports ai.profile and use it right away. Only send it to your own machines or people you fully trust, never to a group chat.</translation>
    </message>
    <message>
        <source>✓ 已复制「%1」（这条没有密钥）</source>
        <translation>✓ Copied &quot;%1&quot; (it has no key)</translation>
    </message>
    <message>
        <source>已删除「%1」</source>
        <translation>Deleted &quot;%1&quot;</translation>
    </message>
    <message>
        <source>✓ 已添加「%1」</source>
        <translation>✓ Added &quot;%1&quot;</translation>
    </message>
    <message>
        <source>✓ 已导入「%1」</source>
        <translation>✓ Imported &quot;%1&quot;</translation>
    </message>
    <message numerus="yes">
        <source>✓ 已导入 %n 条模型服务</source>
        <translation>
            <numerusform>✓ Imported %n model service</numerusform>
            <numerusform>✓ Imported %n model services</numerusform>
        </translation>
    </message>
    <message>
        <source>✗ 缺少 API Key</source>
        <translation>✗ No API key</translation>
    </message>
    <message>
        <source>去填写</source>
        <translation>Enter it</translation>
    </message>
    <message>
        <source>这个服务还没有 API Key，AI 对话、识字和翻译用不了它。</source>
        <translation>This service has no API key yet; AI chat, text recognition and translation cannot use it.</translation>
    </message>
    <message>
        <source>密钥加密后单独存放在你的配置目录里（不是系统的钥匙串），不进 config.ini · 增删改即时生效，不受底部「应用」影响</source>
        <translation>Keys are encrypted and kept apart in your configuration folder (not in a system keyring), never in config.ini · changes apply at once, without &quot;Apply&quot; below</translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::ConnectionTester</name>
    <message>
        <source>请求超时</source>
        <translation>The request timed out</translation>
    </message>
    <message>
        <source>回一句话证明你在听。</source>
        <translation>Reply with one sentence to prove you&apos;re listening.</translation>
    </message>
    <message>
        <source>请求没有发出</source>
        <translation>The request was not sent</translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::ProviderPicker</name>
    <message>
        <source>搜索服务商（名称、地址片段都行）</source>
        <translation>Search providers (name or part of the address)</translation>
    </message>
    <message>
        <source>搜索服务商</source>
        <translation>Search providers</translation>
    </message>
    <message>
        <source>选择服务商…</source>
        <translation>Choose a provider…</translation>
    </message>
    <message>
        <source>服务商：未选择</source>
        <translation>Provider: not chosen</translation>
    </message>
    <message>
        <source>（规范数据加载失败）</source>
        <translation>(failed to load spec data)</translation>
    </message>
    <message>
        <source>服务商：%1</source>
        <translation>Provider: %1</translation>
    </message>
    <message>
        <source>服务商清单 v%1 ·「未核实」表示按服务商的公开文档填写，还没有用真实密钥试过</source>
        <translation>Service list v%1 · &quot;Not verified&quot; means filled in from the service&apos;s public documentation, not yet tried with a real key</translation>
    </message>
    <message>
        <source>服务商</source>
        <translation>Provider</translation>
    </message>
</context>
<context>
    <name>vorpix::aiannotateflow</name>
    <message>
        <source>Vorpix · 需要 AI Key</source>
        <translation>Vorpix · API Key Required</translation>
    </message>
    <message>
        <source>AI 标注需要 AI API Key，正在打开设置…</source>
        <translation>AI annotation needs an API key — opening Settings…</translation>
    </message>
    <message>
        <source>Vorpix · AI 标注</source>
        <translation>Vorpix · AI Annotation</translation>
    </message>
    <message>
        <source>AI 没识别到关键元素 · 可在编辑器手工标注</source>
        <translation>The AI found no key elements — you can annotate manually in the editor</translation>
    </message>
    <message numerus="yes">
        <source>已生成 %n 处标注 · 可在编辑器调整</source>
        <translation>
            <numerusform>%n mark added · adjust it in the editor</numerusform>
            <numerusform>%n marks added · adjust them in the editor</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · AI 标注失败</source>
        <translation>Vorpix · AI Annotation Failed</translation>
    </message>
    <message>
        <source>正在 OCR 识别文字位置…</source>
        <translation>Locating text via OCR…</translation>
    </message>
    <message>
        <source>AI 推理 UI 元素分类中…</source>
        <translation>AI is classifying UI elements…</translation>
    </message>
</context>
<context>
    <name>vorpix::aiprofile</name>
    <message>
        <source>顶层必须是 JSON 对象</source>
        <translation>The top level must be a JSON object</translation>
    </message>
    <message>
        <source>`kind` 必须是字符串</source>
        <translation>Kind must be a string</translation>
    </message>
    <message>
        <source>`v` 必须是非负整数</source>
        <translation>V must be a non-negative integer</translation>
    </message>
    <message>
        <source>打包的 `data` 必须是对象</source>
        <translation>The bundle&apos;s data must be an object</translation>
    </message>
    <message>
        <source>duplicate field `profiles`</source>
        <translation>duplicate field `profiles`</translation>
    </message>
    <message>
        <source>`profiles` 必须是数组</source>
        <translation>Profiles must be an array</translation>
    </message>
    <message>
        <source>OpenAI 兼容（自定义接口地址）</source>
        <translation>OpenAI-compatible (custom address)</translation>
    </message>
</context>
<context>
    <name>vorpix::aiprofile::Verifier</name>
    <message>
        <source>（一份超过 %1 MB 的回答，已停止接收）</source>
        <translation>(an answer of more than %1 MB; Vorpix stopped reading it)</translation>
    </message>
</context>
<context>
    <name>vorpix::aiprofile::presets</name>
    <message>
        <source>Anthropic / 协议档</source>
        <translation>Anthropic-compatible</translation>
    </message>
    <message>
        <source>Anthropic 官方</source>
        <translation>Anthropic (official)</translation>
    </message>
    <message>
        <source>Claude Code 中转（Anthropic 协议）</source>
        <translation>Claude Code relay (Anthropic protocol)</translation>
    </message>
    <message>
        <source>填写中转服务给出的接口地址</source>
        <translation>Enter the address the relay service gives you</translation>
    </message>
    <message>
        <source>国际</source>
        <translation>International</translation>
    </message>
    <message>
        <source>Codex 中转（OpenAI 协议）</source>
        <translation>Codex relay (OpenAI protocol)</translation>
    </message>
    <message>
        <source>国内</source>
        <translation>Mainland China</translation>
    </message>
    <message>
        <source>DeepSeek 深度求索</source>
        <translation>DeepSeek</translation>
    </message>
    <message>
        <source>智谱 GLM</source>
        <translation>Zhipu GLM</translation>
    </message>
    <message>
        <source>阿里云百炼（通义千问）</source>
        <translation>Alibaba Cloud Bailian (Qwen)</translation>
    </message>
    <message>
        <source>月之暗面 Kimi</source>
        <translation>Moonshot Kimi</translation>
    </message>
    <message>
        <source>硅基流动 SiliconFlow</source>
        <translation>SiliconFlow</translation>
    </message>
    <message>
        <source>火山方舟（豆包）</source>
        <translation>Volcano Ark (Doubao)</translation>
    </message>
    <message>
        <source>腾讯混元</source>
        <translation>Tencent Hunyuan</translation>
    </message>
    <message>
        <source>百度千帆</source>
        <translation>Baidu Qianfan</translation>
    </message>
    <message>
        <source>阶跃星辰</source>
        <translation>StepFun</translation>
    </message>
    <message>
        <source>百川智能</source>
        <translation>Baichuan</translation>
    </message>
    <message>
        <source>小米 MiMo</source>
        <translation>Xiaomi MiMo</translation>
    </message>
    <message>
        <source>OpenAI 官方</source>
        <translation>OpenAI (official)</translation>
    </message>
    <message>
        <source>本地 / 自建</source>
        <translation>Local / self-hosted</translation>
    </message>
    <message>
        <source>Ollama（本机）</source>
        <translation>Ollama (this computer)</translation>
    </message>
    <message>
        <source>LM Studio（本机）</source>
        <translation>LM Studio (this computer)</translation>
    </message>
    <message>
        <source>vLLM（自建）</source>
        <translation>vLLM (self-hosted)</translation>
    </message>
    <message>
        <source>其它 OpenAI 兼容（自定义接口地址）</source>
        <translation>Other OpenAI-compatible (custom address)</translation>
    </message>
    <message>
        <source>填写服务的接口地址，例如 https://example.com/v1</source>
        <translation>Enter the service&apos;s address, for example https://example.com/v1</translation>
    </message>
</context>
<context>
    <name>vorpix::aiprovider</name>
    <message numerus="yes">
        <source>…（服务发来的这段文字共 %n 字，这里只显示开头）</source>
        <translation>
            <numerusform>… (the service sent %n character in all; only the beginning is shown)</numerusform>
            <numerusform>… (the service sent %n characters in all; only the beginning is shown)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::captureflows</name>
    <message>
        <source>Vorpix · 需要 AI Key</source>
        <translation>Vorpix · API Key Required</translation>
    </message>
    <message>
        <source>问 AI 需要 API Key，正在打开设置…</source>
        <translation>Ask-AI needs an API key — opening Settings…</translation>
    </message>
    <message>
        <source>Vorpix · 暂不可用</source>
        <translation>Vorpix · Not available yet</translation>
    </message>
    <message>
        <source>%1还不可用</source>
        <translation>%1 is not available yet</translation>
    </message>
    <message>
        <source>问 AI</source>
        <translation>Ask AI</translation>
    </message>
    <message>
        <source>OCR 需要 AI API Key，正在打开设置…</source>
        <translation>OCR needs an API key — opening Settings…</translation>
    </message>
    <message>
        <source>截图后识别文字已跳过</source>
        <translation>Text recognition after capture skipped</translation>
    </message>
    <message>
        <source>识别文字还没配好（设置 · AI）</source>
        <translation>Text recognition isn&apos;t set up yet (Settings · AI)</translation>
    </message>
    <message>
        <source>Vorpix · OCR 中</source>
        <translation>Vorpix · OCR Running</translation>
    </message>
    <message>
        <source>正在识别文字…</source>
        <translation>Recognizing text…</translation>
    </message>
    <message>
        <source>Vorpix · OCR 完成</source>
        <translation>Vorpix · OCR Done</translation>
    </message>
    <message>
        <source>未识别到文字</source>
        <translation>No text recognized</translation>
    </message>
    <message numerus="yes">
        <source>识别 %n 字符 · 已复制到剪贴板</source>
        <translation>
            <numerusform>%n character recognised · copied to the clipboard</numerusform>
            <numerusform>%n characters recognised · copied to the clipboard</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>识别 %n 字符 · 已存进历史（按设置未自动复制）</source>
        <translation>
            <numerusform>%n character recognised · saved in the history (not copied, as set)</numerusform>
            <numerusform>%n characters recognised · saved in the history (not copied, as set)</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · OCR 失败</source>
        <translation>Vorpix · OCR Failed</translation>
    </message>
    <message>
        <source>翻译需要 AI API Key，正在打开设置…</source>
        <translation>Translation needs an API key — opening Settings…</translation>
    </message>
    <message>
        <source>Vorpix · 翻译中</source>
        <translation>Vorpix · Translating</translation>
    </message>
    <message>
        <source>正在 OCR 提取文字…</source>
        <translation>Extracting text via OCR…</translation>
    </message>
    <message>
        <source>Vorpix · 翻译</source>
        <translation>Vorpix · Translate</translation>
    </message>
    <message numerus="yes">
        <source>识别 %n 字符 · 正在翻译…</source>
        <translation>
            <numerusform>%n character recognised · translating…</numerusform>
            <numerusform>%n characters recognised · translating…</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · 翻译完成</source>
        <translation>Vorpix · Translation Done</translation>
    </message>
    <message numerus="yes">
        <source>%n 字符 · 已复制到剪贴板</source>
        <translation>
            <numerusform>%n character · copied to the clipboard</numerusform>
            <numerusform>%n characters · copied to the clipboard</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · 翻译失败</source>
        <translation>Vorpix · Translation Failed</translation>
    </message>
</context>
<context>
    <name>vorpix::filechooser</name>
    <message>
        <source>「%1」已经存在。要替换它吗？</source>
        <translation>&quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>换个名字</source>
        <translation>Choose another name</translation>
    </message>
</context>
<context>
    <name>vorpix::fileopencheck</name>
    <message>
        <source>文件不存在：%1</source>
        <translation>The file does not exist: %1</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是图片：%1</source>
        <translation>This is a folder, not an image: %1</translation>
    </message>
    <message>
        <source>不支持或文件损坏：%1</source>
        <translation>Unsupported or corrupted file: %1</translation>
    </message>
</context>
<context>
    <name>vorpix::hotkeyrule</name>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>新窗口</source>
        <translation>New window</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>地址栏</source>
        <translation>Address bar</translation>
    </message>
    <message>
        <source>新标签页</source>
        <translation>New tab</translation>
    </message>
    <message>
        <source>重新打开关掉的标签页</source>
        <translation>Reopen closed tab</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>终端里的复制</source>
        <translation>Copy in a terminal</translation>
    </message>
    <message>
        <source>终端里的粘贴</source>
        <translation>Paste in a terminal</translation>
    </message>
    <message>
        <source>删除前一个词</source>
        <translation>Delete the word before</translation>
    </message>
    <message>
        <source>切换输入法</source>
        <translation>Switch input method</translation>
    </message>
    <message>
        <source>切换标签页</source>
        <translation>Switch tabs</translation>
    </message>
    <message>
        <source>切换窗口</source>
        <translation>Switch windows</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>关闭标签页</source>
        <translation>Close tab</translation>
    </message>
    <message>
        <source>窗口菜单</source>
        <translation>Window menu</translation>
    </message>
    <message>
        <source>显示桌面</source>
        <translation>Show desktop</translation>
    </message>
    <message>
        <source>锁屏</source>
        <translation>Lock screen</translation>
    </message>
    <message>
        <source>打开终端</source>
        <translation>Open a terminal</translation>
    </message>
    <message>
        <source>结束桌面会话</source>
        <translation>End the desktop session</translation>
    </message>
    <message>
        <source>%1 不能做全局热键：热键的主键只能是 F1–F12、字母、数字、空格、Esc、Tab、Backspace 或 Enter。</source>
        <translation>%1 cannot be a global hotkey: its key can only be F1–F12, a letter, a digit, Space, Esc, Tab, Backspace or Enter.</translation>
    </message>
    <message>
        <source>%1 是打字和日常操作要按的键，做全局热键会在每个程序里把它抢走。请加上 Ctrl、Alt 或 Super，或者换成 F1–F12。</source>
        <translation>%1 is a key for typing and everyday work: as a global hotkey it would be taken from every program. Add Ctrl, Alt or Super, or use one of F1–F12.</translation>
    </message>
    <message>
        <source>%1 是各个程序日常要用的「%2」，做全局热键会让它在别的程序里失灵。请换一组键。</source>
        <translation>%1 is &quot;%2&quot;, which programs use every day: as a global hotkey it would stop working in other programs. Choose other keys.</translation>
    </message>
</context>
<context>
    <name>vorpix::http::Exchange</name>
    <message>
        <source>回答的第一行不是 HTTP 状态行</source>
        <translation>the first line of the answer is no HTTP status line</translation>
    </message>
    <message>
        <source>回答头超过了 %1</source>
        <translation>the head of the answer passed %1</translation>
    </message>
    <message>
        <source>回答的长度不是一个数</source>
        <translation>the length of the answer is not a number</translation>
    </message>
    <message>
        <source>回答用了不支持的传输编码</source>
        <translation>the answer uses a transfer coding Vorpix does not support</translation>
    </message>
    <message>
        <source>回答的分块格式不对</source>
        <translation>the chunks of the answer are malformed</translation>
    </message>
    <message>
        <source>一个分块的长度行超过了 %1</source>
        <translation>a chunk&apos;s size line passed %1</translation>
    </message>
    <message>
        <source>回答末尾的附加头超过了 %1</source>
        <translation>the trailer fields at the end of the answer passed %1</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message numerus="yes">
        <source>%n 字节</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>服务器 %1内没有答完，已停止等待</source>
        <translation>The server had not finished its answer within %1, so Vorpix stopped waiting</translation>
    </message>
    <message>
        <source>服务器 %1没有任何动静，已停止等待</source>
        <translation>Nothing came from the server for %1, so Vorpix stopped waiting</translation>
    </message>
    <message>
        <source>%1内没能把请求发到 %2，已停止</source>
        <translation>The request could not be sent to %2 within %1, so Vorpix stopped</translation>
    </message>
    <message>
        <source>不是可以请求的网址：%1</source>
        <translation>Not an address Vorpix can request: %1</translation>
    </message>
    <message>
        <source>代理服务器 %1 拒绝了连接</source>
        <translation>The proxy server %1 refused the connection</translation>
    </message>
    <message>
        <source>找不到代理服务器 %1</source>
        <translation>Proxy server %1 not found</translation>
    </message>
    <message>
        <source>与代理服务器 %1 的连接出错：%2</source>
        <translation>The connection to the proxy server %1 failed: %2</translation>
    </message>
    <message>
        <source>%1 拒绝了连接</source>
        <translation>%1 refused the connection</translation>
    </message>
    <message>
        <source>找不到服务器 %1</source>
        <translation>Server %1 not found</translation>
    </message>
    <message>
        <source>无法与 %1 建立加密连接：%2</source>
        <translation>Could not set up an encrypted connection with %1: %2</translation>
    </message>
    <message>
        <source>代理服务器不接受这个用户名和密码</source>
        <translation>The proxy server does not accept this user name and password</translation>
    </message>
    <message>
        <source>代理服务器没能连上 %1：%2</source>
        <translation>The proxy server could not reach %1: %2</translation>
    </message>
    <message>
        <source>与 %1 的连接出错：%2</source>
        <translation>The connection to %1 failed: %2</translation>
    </message>
    <message>
        <source>服务器的回答不是有效的 HTTP：%1</source>
        <translation>The server&apos;s answer is not valid HTTP: %1</translation>
    </message>
    <message>
        <source>压缩的内容无法解开</source>
        <translation>the compressed content cannot be unpacked</translation>
    </message>
    <message>
        <source>服务器的回答超过了 %1 还没有结束，已停止接收</source>
        <translation>The server&apos;s answer passed %1 without ending, so Vorpix stopped reading</translation>
    </message>
    <message>
        <source>服务器在回答完之前断开了连接</source>
        <translation>The server closed the connection before its answer was complete</translation>
    </message>
    <message numerus="yes">
        <source>服务器转了 %n 次地址还没有给出回答，已停止</source>
        <translation>
            <numerusform>The server redirected %n time without answering, so Vorpix stopped</numerusform>
            <numerusform>The server redirected %n times without answering, so Vorpix stopped</numerusform>
        </translation>
    </message>
    <message>
        <source>服务器转去的地址无效</source>
        <translation>The server redirected to an invalid address</translation>
    </message>
    <message>
        <source>服务器要把加密的请求转到不加密的地址 %1，已拒绝</source>
        <translation>The server tried to redirect an encrypted request to the unencrypted address %1; refused</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::imagefile</name>
    <message>
        <source>SVG 文件超过 %1 MB，没有打开</source>
        <translation>The SVG file is larger than %1 MB and was not opened</translation>
    </message>
    <message>
        <source>SVG 文件解压后超过 %1 MB，没有打开</source>
        <translation>The SVG file unpacks to more than %1 MB and was not opened</translation>
    </message>
    <message>
        <source>压缩的 SVG 文件已损坏</source>
        <translation>The compressed SVG file is damaged</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a plain file</translation>
    </message>
    <message>
        <source>文件超过 %1 MB，没有打开</source>
        <translation>The file is larger than %1 MB and was not opened</translation>
    </message>
    <message>
        <source>图片大小为 %1 × %2，超过可以打开的大小</source>
        <translation>The picture measures %1 × %2, more than can be opened</translation>
    </message>
</context>
<context>
    <name>vorpix::languageswitch</name>
    <message>
        <source>界面语言已切换</source>
        <translation>Interface language switched</translation>
    </message>
</context>
<context>
    <name>vorpix::localdata</name>
    <message>
        <source>不能导出到正在使用的数据库文件本身，请换一个文件名。</source>
        <translation>You cannot export onto the database file in use. Choose another file name.</translation>
    </message>
    <message>
        <source>数据库没有打开</source>
        <translation>The database is not open</translation>
    </message>
    <message>
        <source>AI 对话记录</source>
        <translation>AI conversations</translation>
    </message>
    <message>
        <source>钉图会话</source>
        <translation>Pinned images</translation>
    </message>
    <message>
        <source>MCP 审计</source>
        <translation>MCP audit</translation>
    </message>
    <message>
        <source>操作流</source>
        <translation>Workflows</translation>
    </message>
    <message numerus="yes">
        <source>历史记录 %n 条</source>
        <translation>
            <numerusform>%n history record</numerusform>
            <numerusform>%n history records</numerusform>
        </translation>
    </message>
    <message>
        <source>没有留下写了一半的文件。</source>
        <translation>No half-written file was left behind.</translation>
    </message>
    <message>
        <source>SQLite 没能写出副本：%1</source>
        <translation>SQLite could not write the copy: %1</translation>
    </message>
</context>
<context>
    <name>vorpix::manifestfetch</name>
    <message>
        <source>检查更新的进程以代码 %1 结束</source>
        <translation>The update check process ended with code %1</translation>
    </message>
    <message>
        <source>检查更新的进程意外退出</source>
        <translation>The update check process ended unexpectedly</translation>
    </message>
</context>
<context>
    <name>vorpix::mcphooks</name>
    <message>
        <source>已暂停 AI 操作</source>
        <translation>AI actions paused</translation>
    </message>
    <message numerus="yes">
        <source>检测到你在操作 · 停手约 %n 秒后自动继续</source>
        <translation>
            <numerusform>You are using the computer · AI continues about %n second after you stop</numerusform>
            <numerusform>You are using the computer · AI continues about %n seconds after you stop</numerusform>
        </translation>
    </message>
    <message>
        <source>已恢复</source>
        <translation>Resumed</translation>
    </message>
    <message>
        <source>AI 可以继续操作了</source>
        <translation>AI can carry on now</translation>
    </message>
    <message>
        <source>已暂停回放</source>
        <translation>Replay paused</translation>
    </message>
    <message>
        <source>回放继续进行</source>
        <translation>The replay goes on</translation>
    </message>
</context>
<context>
    <name>vorpix::mcpsetup</name>
    <message>
        <source>%1 属于另一个用户（uid %2），Vorpix 不会替换它。请用那个用户接入，或把文件交还给你自己后再试。</source>
        <translation>%1 belongs to another user (uid %2); Vorpix does not replace it. Connect as that user, or make the file yours again and retry.</translation>
    </message>
    <message>
        <source>%1 是只读的，没有改动。要改它，请先给它加上写权限（chmod u+w），再试一次。</source>
        <translation>%1 is read-only and was not changed. To change it, give it write permission first (chmod u+w), then try again.</translation>
    </message>
</context>
<context>
    <name>vorpix::mcptools</name>
    <message numerus="yes">
        <source>%n 字</source>
        <translation>
            <numerusform>%n character</numerusform>
            <numerusform>%n characters</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::minisign</name>
    <message>
        <source>签名校验功能不可用（缺少 libsodium）</source>
        <translation>the signature check is unavailable (libsodium is missing)</translation>
    </message>
    <message>
        <source>签名公钥的格式不对</source>
        <translation>the signing public key is malformed</translation>
    </message>
    <message>
        <source>签名文件的格式不对</source>
        <translation>the signature file is malformed</translation>
    </message>
    <message>
        <source>签名用了不支持的算法</source>
        <translation>the signature uses an algorithm that is not supported</translation>
    </message>
    <message>
        <source>签名用的是另一把密钥</source>
        <translation>it was signed with another key</translation>
    </message>
    <message>
        <source>签名与内容不符</source>
        <translation>the signature does not match the content</translation>
    </message>
    <message>
        <source>签名里的可信注释被改动过</source>
        <translation>the signature&apos;s trusted comment was changed</translation>
    </message>
</context>
<context>
    <name>vorpix::platform::ChildProcess</name>
    <message>
        <source>「%1」没有安装</source>
        <translation>%1 is not installed</translation>
    </message>
    <message>
        <source>「%1」没有运行的权限</source>
        <translation>%1 is not allowed to run</translation>
    </message>
    <message>
        <source>「%1」不是这台电脑能运行的程序</source>
        <translation>%1 is not a program this computer can run</translation>
    </message>
    <message>
        <source>「%1」正在被改写，现在不能运行</source>
        <translation>%1 is being written to and cannot run right now</translation>
    </message>
    <message>
        <source>给「%1」的参数太长，它没能启动</source>
        <translation>The arguments for %1 are too long, so it did not start</translation>
    </message>
    <message>
        <source>系统资源不够，「%1」没能启动</source>
        <translation>The system is short of resources, so %1 did not start</translation>
    </message>
    <message>
        <source>「%1」没能启动</source>
        <translation>%1 could not be started</translation>
    </message>
    <message>
        <source>「%1」是文件夹，不是程序</source>
        <translation>%1 is a folder, not a program</translation>
    </message>
</context>
<context>
    <name>vorpix::postcapture</name>
    <message>
        <source>没有图像可保存</source>
        <translation>There is no image to save</translation>
    </message>
    <message>
        <source>图像编码失败（内存不足？）</source>
        <translation>The image could not be encoded (out of memory?)</translation>
    </message>
</context>
<context>
    <name>vorpix::promo</name>
    <message>
        <source>%1 已复制到剪贴板</source>
        <translation>%1 copied to clipboard</translation>
    </message>
    <message>
        <source>作者 QQ</source>
        <translation>Author&apos;s QQ</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>访问官网</source>
        <translation>Visit website</translation>
    </message>
    <message>
        <source>下载页</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>推荐应用</source>
        <translation>Recommended apps</translation>
    </message>
    <message>
        <source>加入社群</source>
        <translation>Join the community</translation>
    </message>
    <message>
        <source>B站</source>
        <translation>English label: the video site&apos;s name</translation>
    </message>
    <message>
        <source>知识星球</source>
        <translation>ZSXQ</translation>
    </message>
    <message>
        <source>知识星球号</source>
        <translation>ZSXQ ID</translation>
    </message>
    <message>
        <source>QQ群</source>
        <translation>QQ group</translation>
    </message>
    <message>
        <source>QQ 群号</source>
        <translation>QQ group ID</translation>
    </message>
    <message>
        <source>作者QQ</source>
        <translation>Author&apos;s QQ</translation>
    </message>
    <message>
        <source>把命令、输出和想法记在同一页的终端</source>
        <translation>A terminal that keeps commands, output and notes on one page</translation>
    </message>
    <message>
        <source>每条命令连同输出自动存档，可以加批注、打标签、全文搜索；出问题时回头翻，比翻 shell 历史快得多。</source>
        <translation>Every command is archived with its output, ready for notes, tags and full-text search; when something breaks, looking back is much faster than digging through the shell history.</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>downloads</translation>
    </message>
    <message>
        <source>评分</source>
        <translation>rating</translation>
    </message>
    <message>
        <source>配色</source>
        <translation>color schemes</translation>
    </message>
    <message>
        <source>GPU 渲染</source>
        <translation>GPU rendering</translation>
    </message>
    <message>
        <source>命令存档</source>
        <translation>Command archive</translation>
    </message>
    <message>
        <source>每条命令和它的输出、退出码、耗时一起保存</source>
        <translation>Each command is kept with its output, exit code and run time</translation>
    </message>
    <message>
        <source>随手批注</source>
        <translation>Quick notes</translation>
    </message>
    <message>
        <source>在任意一段输出旁写下当时的判断</source>
        <translation>Write down what you thought next to any piece of output</translation>
    </message>
    <message>
        <source>全文搜索</source>
        <translation>Full-text search</translation>
    </message>
    <message>
        <source>按命令、输出或批注查找，几毫秒出结果</source>
        <translation>Find by command, output or note in milliseconds</translation>
    </message>
    <message>
        <source>导出分享</source>
        <translation>Export and share</translation>
    </message>
    <message>
        <source>把一次排查整理成 Markdown 发给同事</source>
        <translation>Turn an investigation into Markdown for your colleagues</translation>
    </message>
    <message>
        <source>使用文档</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>更新日志</source>
        <translation>Changelog</translation>
    </message>
    <message>
        <source>只存在你自己电脑上的密钥与令牌保险箱</source>
        <translation>A vault for keys and tokens that lives only on your computer</translation>
    </message>
    <message>
        <source>云端上传</source>
        <translation>cloud uploads</translation>
    </message>
    <message>
        <source>位加密</source>
        <translation>bit encryption</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>users</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>命令行</source>
        <translation>command line</translation>
    </message>
    <message>
        <source>本机保存</source>
        <translation>Stored locally</translation>
    </message>
    <message>
        <source>数据只在本机，主密码派生的密钥加密</source>
        <translation>Data stays on this computer, encrypted with a key derived from your master password</translation>
    </message>
    <message>
        <source>命令行注入</source>
        <translation>Command injection</translation>
    </message>
    <message>
        <source>把令牌临时注入到一条命令的环境变量里</source>
        <translation>Hands a token to one command through its environment, for that run only</translation>
    </message>
    <message>
        <source>到期提醒</source>
        <translation>Expiry reminders</translation>
    </message>
    <message>
        <source>令牌快过期时提前提醒你更换</source>
        <translation>Reminds you to replace a token before it expires</translation>
    </message>
    <message>
        <source>一键轮换</source>
        <translation>One-click rotation</translation>
    </message>
    <message>
        <source>记下每次更换的时间和原因</source>
        <translation>Records when and why each token was replaced</translation>
    </message>
    <message>
        <source>交流群 </source>
        <translation>Group </translation>
    </message>
    <message>
        <source>一眼看清本机在跑哪些服务、占了哪些端口</source>
        <translation>See at a glance which services run here and which ports they hold</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>refresh</translation>
    </message>
    <message>
        <source>平台</source>
        <translation>platforms</translation>
    </message>
    <message>
        <source>托盘常驻</source>
        <translation>tray</translation>
    </message>
    <message>
        <source>端口总览</source>
        <translation>Port overview</translation>
    </message>
    <message>
        <source>监听端口、进程和启动命令列在一张表里</source>
        <translation>Listening ports, processes and their start commands in one table</translation>
    </message>
    <message>
        <source>一键结束</source>
        <translation>End with one click</translation>
    </message>
    <message>
        <source>占着端口的进程，点一下就结束</source>
        <translation>End the process that holds a port with one click</translation>
    </message>
    <message>
        <source>健康检查</source>
        <translation>Health checks</translation>
    </message>
    <message>
        <source>给常用服务配一个 URL，挂了就提醒</source>
        <translation>Give a service a URL and be told when it goes down</translation>
    </message>
    <message>
        <source>日志尾随</source>
        <translation>Log tail</translation>
    </message>
    <message>
        <source>直接看服务最近的输出</source>
        <translation>See a service&apos;s latest output directly</translation>
    </message>
    <message>
        <source>把一个文件夹变成可以分享的网页，一条命令上线</source>
        <translation>Turn a folder into a web page to share, online with one command</translation>
    </message>
    <message>
        <source>上线</source>
        <translation>to go online</translation>
    </message>
    <message>
        <source>站点</source>
        <translation>sites</translation>
    </message>
    <message>
        <source>可用</source>
        <translation>uptime</translation>
    </message>
    <message>
        <source>一条命令</source>
        <translation>One command</translation>
    </message>
    <message>
        <source>在文件夹里运行一次就得到网址</source>
        <translation>Run it once in a folder and get an address</translation>
    </message>
    <message>
        <source>自动证书</source>
        <translation>Automatic certificates</translation>
    </message>
    <message>
        <source>HTTPS 证书自动申请和续期</source>
        <translation>HTTPS certificates requested and renewed for you</translation>
    </message>
    <message>
        <source>版本回滚</source>
        <translation>Roll back</translation>
    </message>
    <message>
        <source>每次发布都保留，随时退回</source>
        <translation>Every release is kept; go back at any time</translation>
    </message>
    <message>
        <source>访问统计</source>
        <translation>Visitor statistics</translation>
    </message>
    <message>
        <source>不用 Cookie 的访问量统计</source>
        <translation>Visit counts without cookies</translation>
    </message>
    <message>
        <source>一个快捷键打开任何程序、文件和网址</source>
        <translation>One shortcut opens any program, file or address</translation>
    </message>
    <message>
        <source>响应</source>
        <translation>response</translation>
    </message>
    <message>
        <source>插件</source>
        <translation>plugins</translation>
    </message>
    <message>
        <source>模糊匹配</source>
        <translation>fuzzy matching</translation>
    </message>
    <message>
        <source>全局热键</source>
        <translation>Global hotkey</translation>
    </message>
    <message>
        <source>模糊搜索</source>
        <translation>Fuzzy search</translation>
    </message>
    <message>
        <source>敲几个字母就找到想开的东西</source>
        <translation>Type a few letters to find what you want to open</translation>
    </message>
    <message>
        <source>计算与换算</source>
        <translation>Calculations and conversions</translation>
    </message>
    <message>
        <source>直接在输入框里算数、换单位</source>
        <translation>Calculate and convert units right in the input box</translation>
    </message>
    <message>
        <source>剪贴板历史</source>
        <translation>Clipboard history</translation>
    </message>
    <message>
        <source>最近复制过的内容随时取回</source>
        <translation>Bring back anything you copied recently</translation>
    </message>
    <message>
        <source>用几十行脚本写自己的命令</source>
        <translation>Write your own commands in a few dozen lines of script</translation>
    </message>
    <message>
        <source>插件市场</source>
        <translation>Plugin store</translation>
    </message>
    <message>
        <source>作者 QQ </source>
        <translation>Author&apos;s QQ </translation>
    </message>
    <message>
        <source>拖一下就把窗口排成整齐的格子</source>
        <translation>Drag windows into a tidy grid</translation>
    </message>
    <message>
        <source>为大屏和多屏设计的窗口排布工具：预设布局、按应用记忆位置，开会投屏时一键恢复。</source>
        <translation>A window layout tool for large and multiple screens: preset layouts, positions remembered per application, and one click to restore them when you present.</translation>
    </message>
    <message>
        <source>预设布局</source>
        <translation>preset layouts</translation>
    </message>
    <message>
        <source>多屏</source>
        <translation>multi-screen</translation>
    </message>
    <message>
        <source>多显示器</source>
        <translation>Multiple monitors</translation>
    </message>
    <message>
        <source>拖放吸附</source>
        <translation>Drag and snap</translation>
    </message>
    <message>
        <source>拖到屏幕边缘就落进对应格子</source>
        <translation>Drag to a screen edge and the window drops into its cell</translation>
    </message>
    <message>
        <source>布局记忆</source>
        <translation>Layout memory</translation>
    </message>
    <message>
        <source>每个应用记住它上次的位置</source>
        <translation>Each application keeps its last position</translation>
    </message>
    <message>
        <source>场景切换</source>
        <translation>Scenes</translation>
    </message>
    <message>
        <source>写代码、开会、看资料各一套布局</source>
        <translation>One layout for coding, one for meetings, one for reading</translation>
    </message>
    <message>
        <source>键盘操作</source>
        <translation>Keyboard control</translation>
    </message>
    <message>
        <source>不碰鼠标也能移动和缩放窗口</source>
        <translation>Move and resize windows without the mouse</translation>
    </message>
    <message>
        <source>读 PDF 和网页时顺手做的笔记，都连回原文</source>
        <translation>Reading notes that link back to their source</translation>
    </message>
    <message>
        <source>高亮和笔记始终指回原文的那一页、那一段；复习时从笔记一步跳回上下文。</source>
        <translation>Highlights and notes always point back to their page and paragraph; when you review, one step takes you from a note back to its context.</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>formats</translation>
    </message>
    <message>
        <source>本地</source>
        <translation>local</translation>
    </message>
    <message>
        <source>原文锚点</source>
        <translation>Source anchors</translation>
    </message>
    <message>
        <source>每条笔记都记住它在原文的位置</source>
        <translation>Every note remembers where it stands in the source</translation>
    </message>
    <message>
        <source>双向链接</source>
        <translation>Two-way links</translation>
    </message>
    <message>
        <source>笔记之间互相引用，形成自己的知识网</source>
        <translation>Notes refer to each other and grow into your own web of knowledge</translation>
    </message>
    <message>
        <source>间隔复习</source>
        <translation>Spaced review</translation>
    </message>
    <message>
        <source>按遗忘曲线安排复习</source>
        <translation>Reviews planned along the forgetting curve</translation>
    </message>
    <message>
        <source>纯文本存储</source>
        <translation>Plain-text storage</translation>
    </message>
    <message>
        <source>笔记就是 Markdown 文件，不被锁住</source>
        <translation>Notes are Markdown files; nothing is locked in</translation>
    </message>
    <message>
        <source>把 Markdown 排成能直接打印的 PDF</source>
        <translation>Typesets Markdown into print-ready PDFs</translation>
    </message>
    <message>
        <source>版式</source>
        <translation>layouts</translation>
    </message>
    <message>
        <source>出 PDF</source>
        <translation>to a PDF</translation>
    </message>
    <message>
        <source>CJK 排版</source>
        <translation>CJK typesetting</translation>
    </message>
    <message>
        <source>中文排版</source>
        <translation>Chinese typesetting</translation>
    </message>
    <message>
        <source>标点挤压、行首行尾禁则都照规范来</source>
        <translation>Punctuation spacing and line-break rules done by the book</translation>
    </message>
    <message>
        <source>版式模板</source>
        <translation>Layout templates</translation>
    </message>
    <message>
        <source>简历、报告、讲义各有模板</source>
        <translation>Templates for résumés, reports and handouts</translation>
    </message>
    <message>
        <source>代码高亮</source>
        <translation>Code highlighting</translation>
    </message>
    <message>
        <source>代码块带行号和高亮</source>
        <translation>Code blocks with line numbers and highlighting</translation>
    </message>
    <message>
        <source>批量导出</source>
        <translation>Batch export</translation>
    </message>
    <message>
        <source>整个文件夹一次转完</source>
        <translation>Convert a whole folder at once</translation>
    </message>
</context>
<context>
    <name>vorpix::promo::PromoDetailDialog</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>vorpix::recordingfiles</name>
    <message>
        <source>原文件不在了</source>
        <translation>The original file is gone</translation>
    </message>
    <message>
        <source>目标就是这段录像本身，没有另存</source>
        <translation>The target is this recording itself; nothing was exported</translation>
    </message>
    <message>
        <source>剪好的文件不在了</source>
        <translation>The trimmed file is gone</translation>
    </message>
    <message>
        <source>录屏文件夹「%1」建不起来，可以在设置里换一个保存位置</source>
        <translation>The recordings folder &quot;%1&quot; cannot be created; you can choose another place to save them in Settings</translation>
    </message>
    <message>
        <source>录屏文件没能建立：%1。可以在设置里换一个保存位置</source>
        <translation>The recording file could not be created: %1. You can choose another save folder in the settings.</translation>
    </message>
</context>
<context>
    <name>vorpix::recordingrecovery</name>
    <message>
        <source>没有一帧读得出来</source>
        <translation>No frame could be read</translation>
    </message>
</context>
<context>
    <name>vorpix::savefailure</name>
    <message>
        <source>「%1」所在的磁盘空间不足</source>
        <translation>The disk holding &quot;%1&quot; is full</translation>
    </message>
    <message>
        <source>文件超出了这个磁盘或系统允许的大小</source>
        <translation>The file is larger than this disk or the system allows</translation>
    </message>
    <message>
        <source>没有在「%1」里写文件的权限</source>
        <translation>No permission to write files in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>「%1」所在的磁盘是只读的</source>
        <translation>The disk holding &quot;%1&quot; is read-only</translation>
    </message>
    <message>
        <source>文件夹「%1」不存在</source>
        <translation>The folder &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <source>「%1」是一个文件夹</source>
        <translation>&quot;%1&quot; is a folder</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>The file name is too long</translation>
    </message>
    <message>
        <source>已经有同名的文件</source>
        <translation>A file of that name already exists</translation>
    </message>
    <message>
        <source>文件没有写完整</source>
        <translation>The file was not written completely</translation>
    </message>
    <message>
        <source>系统报告：%1</source>
        <translation>The system reports: %1</translation>
    </message>
    <message>
        <source>原文件读不出来（已不在或已损坏）</source>
        <translation>The original file cannot be read (it is gone or damaged)</translation>
    </message>
    <message>
        <source>文件名没有扩展名，看不出要存成哪种格式（可用：%1）</source>
        <translation>The name has no extension to tell the format (possible: %1)</translation>
    </message>
    <message>
        <source>图片不能存成「.%1」格式（可用：%2）</source>
        <translation>Images cannot be saved as &quot;.%1&quot; (possible: %2)</translation>
    </message>
    <message>
        <source>没有保存 %1：%2</source>
        <translation>%1 was not saved: %2</translation>
    </message>
</context>
<context>
    <name>vorpix::settingsbackup</name>
    <message>
        <source>新增 AI 服务「%1」：请求发送到 %2</source>
        <translation>New AI service &quot;%1&quot;: requests go to %2</translation>
    </message>
    <message>
        <source>AI 服务「%1」的名称、模型或上限会改（地址不变）</source>
        <translation>AI service &quot;%1&quot; gets another name, model or limits (same address)</translation>
    </message>
    <message>
        <source>AI 服务「%1」会从列表里去掉</source>
        <translation>AI service &quot;%1&quot; is removed from the list</translation>
    </message>
    <message>
        <source>当前使用的 AI 服务改为「%1」：之后的对话、AI 识别和翻译都发送到 %2</source>
        <translation>The AI service in use becomes &quot;%1&quot;: chats, AI recognition and translation from then on go to %2</translation>
    </message>
    <message>
        <source>（未指定的程序）</source>
        <translation>(no program set)</translation>
    </message>
    <message>
        <source>（未填写的地址）</source>
        <translation>(no address set)</translation>
    </message>
    <message>
        <source>AI 服务「%1」换成文件里的同名服务：请求发送到 %2（不带本机的 Key，导入后要重新填）</source>
        <translation>AI service &quot;%1&quot; is replaced by the one of that name in the file: requests go to %2 (without the key stored here; enter it again after the import)</translation>
    </message>
    <message>
        <source>AI 服务「%1」改为发送到 %2（不带本机的 Key，导入后要重新填）</source>
        <translation>AI service &quot;%1&quot; now sends to %2 (without the key stored here; enter it again after the import)</translation>
    </message>
</context>
<context>
    <name>vorpix::settingsbackup::guard</name>
    <message>
        <source>默认位置</source>
        <translation>Default position</translation>
    </message>
    <message>
        <source>AI 服务</source>
        <translation>AI services</translation>
    </message>
    <message>
        <source>，识别时截图会发送到 %1</source>
        <translation>; the capture is sent to %1 for recognition</translation>
    </message>
    <message>
        <source>，本机引擎不可用时截图会发送到 %1</source>
        <translation>; when the local engine is unavailable the capture is sent to %1</translation>
    </message>
    <message>
        <source>AI 服务：用哪个服务、发到哪个地址</source>
        <translation>AI services: which one is used and where requests go</translation>
    </message>
    <message>
        <source>AI / MCP 权限与鼠键授权</source>
        <translation>AI / MCP permissions and mouse and keyboard grant</translation>
    </message>
    <message>
        <source>截图后启动的外部程序</source>
        <translation>External program started after a capture</translation>
    </message>
    <message>
        <source>上传目的地与自动上传</source>
        <translation>Upload destination and automatic upload</translation>
    </message>
    <message>
        <source>截图后自动做的事</source>
        <translation>What happens after each capture</translation>
    </message>
    <message>
        <source>文字识别：引擎、下载地址与签名公钥</source>
        <translation>Text recognition: engine, download address and signing key</translation>
    </message>
    <message>
        <source>截图历史与截图文件的清理</source>
        <translation>Capture history and cleanup of capture files</translation>
    </message>
    <message>
        <source>保存的文件：位置、文件名、格式与水印</source>
        <translation>Saved files: folder, file names, format and watermark</translation>
    </message>
    <message>
        <source>网络代理</source>
        <translation>Network proxy</translation>
    </message>
    <message>
        <source>全局快捷键与鼠标手势</source>
        <translation>Global hotkeys and mouse gestures</translation>
    </message>
    <message>
        <source>启动、关闭与更新检查</source>
        <translation>Start, close and update checks</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>钉图的行为</source>
        <translation>How pins behave</translation>
    </message>
    <message>
        <source>其它设置</source>
        <translation>Other settings</translation>
    </message>
    <message>
        <source>（未设置）</source>
        <translation>(not set)</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>用截图预设 %1 时，截图后会运行 %2</source>
        <translation>With capture preset %1, %2 runs after each capture</translation>
    </message>
    <message>
        <source>截图预设 %1 不再在截图后运行外部程序</source>
        <translation>Capture preset %1 no longer runs an external program after capturing</translation>
    </message>
    <message>
        <source>截图预设 %1 截图后运行的程序改为 %2</source>
        <translation>The program capture preset %1 runs after capturing becomes %2</translation>
    </message>
    <message>
        <source>截图预设 %1 传给外部程序的参数改为 %2</source>
        <translation>The arguments capture preset %1 passes to the external program become %2</translation>
    </message>
    <message>
        <source>用截图预设 %1 时，截图会自动上传到 %2</source>
        <translation>With capture preset %1, captures are uploaded to %2 automatically</translation>
    </message>
    <message>
        <source>截图预设 %1 不再自动上传</source>
        <translation>Capture preset %1 no longer uploads automatically</translation>
    </message>
    <message>
        <source>用截图预设 %1 时，截图会自动识别文字</source>
        <translation>With capture preset %1, text in captures is recognised automatically</translation>
    </message>
    <message>
        <source>截图预设 %1 不再自动识别文字</source>
        <translation>Capture preset %1 no longer recognises text automatically</translation>
    </message>
    <message>
        <source>AI 客户端可以截屏、读取截图历史</source>
        <translation>AI clients can take screenshots and read the capture history</translation>
    </message>
    <message>
        <source>AI 客户端不能截屏</source>
        <translation>AI clients cannot take screenshots</translation>
    </message>
    <message>
        <source>AI 客户端可以删除截图历史</source>
        <translation>AI clients can delete capture history</translation>
    </message>
    <message>
        <source>AI 客户端不能删除截图历史</source>
        <translation>AI clients cannot delete capture history</translation>
    </message>
    <message>
        <source>AI 客户端可以录屏</source>
        <translation>AI clients can record the screen</translation>
    </message>
    <message>
        <source>AI 客户端不能录屏</source>
        <translation>AI clients cannot record the screen</translation>
    </message>
    <message>
        <source>AI 客户端调用时会自动启动 Vorpix</source>
        <translation>AI clients start Vorpix when they call it</translation>
    </message>
    <message>
        <source>AI 客户端调用时不再自动启动 Vorpix</source>
        <translation>AI clients no longer start Vorpix when they call it</translation>
    </message>
    <message>
        <source>AI 可以操作鼠标键盘</source>
        <translation>AI can use the mouse and keyboard</translation>
    </message>
    <message>
        <source>AI 不能操作鼠标键盘</source>
        <translation>AI cannot use the mouse and keyboard</translation>
    </message>
    <message>
        <source>AI 操作鼠标键盘不再需要你每次授权</source>
        <translation>AI uses the mouse and keyboard without asking you each time</translation>
    </message>
    <message>
        <source>AI 操作鼠标键盘前要先经你授权</source>
        <translation>AI needs your grant before it uses the mouse and keyboard</translation>
    </message>
    <message>
        <source>锁屏时 AI 也能操作电脑</source>
        <translation>AI can operate the computer while the screen is locked</translation>
    </message>
    <message>
        <source>锁屏时 AI 不能操作电脑</source>
        <translation>AI cannot operate the computer while the screen is locked</translation>
    </message>
    <message numerus="yes">
        <source>每次鼠键授权的时长改为 %n 秒</source>
        <translation>
            <numerusform>Each mouse-and-keyboard grant lasts %n second</numerusform>
            <numerusform>Each mouse-and-keyboard grant lasts %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>AI 截的图保存进截图历史</source>
        <translation>Screenshots taken by AI are kept in the capture history</translation>
    </message>
    <message>
        <source>AI 截的图不再保存进截图历史</source>
        <translation>Screenshots taken by AI are no longer kept in the capture history</translation>
    </message>
    <message numerus="yes">
        <source>AI 调用记录保留 %n 天</source>
        <translation>
            <numerusform>The AI call audit is kept for %n day</numerusform>
            <numerusform>The AI call audit is kept for %n days</numerusform>
        </translation>
    </message>
    <message>
        <source>AI 调用记录里保存截图的缩略图</source>
        <translation>The AI call audit keeps thumbnails of screenshots</translation>
    </message>
    <message>
        <source>AI 调用记录里不再保存截图</source>
        <translation>The AI call audit no longer keeps screenshots</translation>
    </message>
    <message>
        <source>你动鼠标键盘时，AI 暂停操作，把控制让给你</source>
        <translation>When you use the mouse or keyboard, AI pauses and hands control back to you</translation>
    </message>
    <message>
        <source>你动鼠标键盘时，AI 不再让出控制，会继续操作</source>
        <translation>When you use the mouse or keyboard, AI no longer hands control back and keeps going</translation>
    </message>
    <message>
        <source>AI 操作电脑时，屏幕上标出它点在哪里</source>
        <translation>While AI operates the computer, the screen marks where it clicks</translation>
    </message>
    <message>
        <source>AI 操作电脑时，屏幕上不再标出它点在哪里</source>
        <translation>While AI operates the computer, the screen no longer marks where it clicks</translation>
    </message>
    <message>
        <source>每次截图后都会运行 %1</source>
        <translation>%1 runs after every capture</translation>
    </message>
    <message>
        <source>截图后不再运行外部程序</source>
        <translation>No external program runs after capturing</translation>
    </message>
    <message>
        <source>截图后运行的程序改为 %1</source>
        <translation>The program run after capturing becomes %1</translation>
    </message>
    <message>
        <source>传给外部程序的参数改为 %1</source>
        <translation>The arguments passed to the external program become %1</translation>
    </message>
    <message>
        <source>打开上传：截图可以上传到 %1</source>
        <translation>Uploads on: captures can be uploaded to %1</translation>
    </message>
    <message>
        <source>关闭上传</source>
        <translation>Uploads off</translation>
    </message>
    <message>
        <source>每张新截图都会自动上传到 %1</source>
        <translation>Every new capture is uploaded to %1 automatically</translation>
    </message>
    <message>
        <source>新截图不再自动上传</source>
        <translation>New captures are no longer uploaded automatically</translation>
    </message>
    <message>
        <source>截图上传到 %1</source>
        <translation>Captures are uploaded to %1</translation>
    </message>
    <message>
        <source>上传到存储桶 %1</source>
        <translation>Uploads go to bucket %1</translation>
    </message>
    <message>
        <source>每张新截图都会自动识别文字</source>
        <translation>Text in every new capture is recognised automatically</translation>
    </message>
    <message>
        <source>新截图不再自动识别文字</source>
        <translation>Text in new captures is no longer recognised automatically</translation>
    </message>
    <message>
        <source>截图自动保存到 %1</source>
        <translation>Captures are saved to %1 automatically</translation>
    </message>
    <message>
        <source>截图不再自动保存到磁盘</source>
        <translation>Captures are no longer saved to disk automatically</translation>
    </message>
    <message>
        <source>截图保存到 %1</source>
        <translation>Captures are saved to %1</translation>
    </message>
    <message>
        <source>每张截图都会加上水印</source>
        <translation>Every capture gets a watermark</translation>
    </message>
    <message>
        <source>截图不再加水印</source>
        <translation>Captures no longer get a watermark</translation>
    </message>
    <message>
        <source>水印文字改为「%1」</source>
        <translation>The watermark text becomes &quot;%1&quot;</translation>
    </message>
    <message numerus="yes">
        <source>截图历史只保留最新的 %n 条</source>
        <translation>
            <numerusform>The capture history keeps only the newest %n entry</numerusform>
            <numerusform>The capture history keeps only the newest %n entries</numerusform>
        </translation>
    </message>
    <message>
        <source>超出历史容量的截图，文件会从 %1 删除</source>
        <translation>Captures beyond the history&apos;s capacity have their files deleted from %1</translation>
    </message>
    <message>
        <source>清理历史时不再删除截图文件</source>
        <translation>Cleaning up the history no longer deletes capture files</translation>
    </message>
    <message>
        <source>%1 超过 %2 GB 时，最旧的截图文件会被移到回收站</source>
        <translation>When %1 grows past %2 GB, the oldest capture files are moved to the trash</translation>
    </message>
    <message>
        <source>截图文件夹不再限制大小</source>
        <translation>The capture folder no longer has a size limit</translation>
    </message>
    <message>
        <source>识别文字改用 AI 服务：要识别的图片会发送到 %1</source>
        <translation>Text recognition uses the AI service: the images to read are sent to %1</translation>
    </message>
    <message>
        <source>识别文字只用本机引擎</source>
        <translation>Text recognition uses the local engine only</translation>
    </message>
    <message>
        <source>识别文字先用本机引擎，本机引擎不可用时图片会发送到 %1</source>
        <translation>Text recognition uses the local engine first; when it is unavailable the images are sent to %1</translation>
    </message>
    <message>
        <source>OCR 引擎改从 %1 下载</source>
        <translation>The OCR engine is downloaded from %1</translation>
    </message>
    <message>
        <source>不再信任任何 OCR 引擎的签名（无法下载引擎）</source>
        <translation>No OCR engine signature is trusted any more (the engine cannot be downloaded)</translation>
    </message>
    <message>
        <source>下载 OCR 引擎时信任的签名公钥改为 %1（决定信任谁发布的引擎）</source>
        <translation>The public key trusted for OCR engine downloads becomes %1 (it decides whose engine is trusted)</translation>
    </message>
    <message>
        <source>钉图会自动识别文字</source>
        <translation>Text in pins is recognised automatically</translation>
    </message>
    <message>
        <source>钉图不再自动识别文字</source>
        <translation>Text in pins is no longer recognised automatically</translation>
    </message>
    <message>
        <source>紧急停止快捷键改为 %1</source>
        <translation>The emergency-stop hotkey becomes %1</translation>
    </message>
    <message>
        <source>打开鼠标手势：按住修饰键再按鼠标键会由 Vorpix 接管</source>
        <translation>Mouse gestures on: a modifier held with a mouse button is taken by Vorpix</translation>
    </message>
    <message>
        <source>关闭鼠标手势</source>
        <translation>Mouse gestures off</translation>
    </message>
    <message>
        <source>登录后自动启动 Vorpix</source>
        <translation>Vorpix starts when you log in</translation>
    </message>
    <message>
        <source>登录后不再自动启动 Vorpix</source>
        <translation>Vorpix no longer starts when you log in</translation>
    </message>
    <message>
        <source>总是以管理员身份启动</source>
        <translation>Always start as administrator</translation>
    </message>
    <message>
        <source>不再以管理员身份启动</source>
        <translation>No longer start as administrator</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>Check for updates automatically</translation>
    </message>
    <message>
        <source>不再自动检查更新</source>
        <translation>No longer check for updates automatically</translation>
    </message>
    <message>
        <source>网络请求（AI 服务、上传、更新检查）改走代理 %1</source>
        <translation>Network requests (AI services, uploads, update checks) go through proxy %1</translation>
    </message>
    <message>
        <source>网络请求不再经过任何代理</source>
        <translation>Network requests no longer go through any proxy</translation>
    </message>
    <message>
        <source>网络请求跟随系统的代理设置</source>
        <translation>Network requests follow the system&apos;s proxy settings</translation>
    </message>
    <message>
        <source>代理服务器改为 %1</source>
        <translation>The proxy server becomes %1</translation>
    </message>
    <message>
        <source>录屏里会显示你按下的键</source>
        <translation>Recordings show the keys you press</translation>
    </message>
    <message>
        <source>录屏里不再显示按下的键</source>
        <translation>Recordings no longer show the keys pressed</translation>
    </message>
    <message>
        <source>新钉图默认鼠标穿透（点不到它）</source>
        <translation>New pins let clicks through by default (they cannot be clicked)</translation>
    </message>
    <message>
        <source>新钉图默认可以点击</source>
        <translation>New pins can be clicked by default</translation>
    </message>
    <message>
        <source>去掉设置「%1」</source>
        <translation>Removes the setting &quot;%1&quot;</translation>
    </message>
    <message>
        <source>设置「%1」设为 %2（这个版本的 Vorpix 自己不用它）</source>
        <translation>Sets &quot;%1&quot; to %2 (this version of Vorpix does not use it)</translation>
    </message>
    <message>
        <source>开</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>%1：%2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>快捷键「%1」</source>
        <translation>Shortcut &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1用哪一套截图后动作</source>
        <translation>After-capture set for %1</translation>
    </message>
    <message>
        <source>设置「%1」</source>
        <translation>Setting &quot;%1&quot;</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>截图预设 %1 · %2</source>
        <translation>Capture preset %1 · %2</translation>
    </message>
    <message>
        <source>快捷键「%1」不会改成 %2：%3</source>
        <translation>The shortcut &quot;%1&quot; is not changed to %2: %3</translation>
    </message>
    <message>
        <source>紧急停止快捷键被清除：急停改用 %1（它被其他程序占用时，用下一个备用键）</source>
        <translation>The emergency-stop hotkey is cleared: %1 stops automation instead (the next stand-in key when another program holds it)</translation>
    </message>
</context>
<context>
    <name>vorpix::startcleanup</name>
    <message>
        <source>上次的录屏中途被打断，录到的部分已保存为 %1 · 点击打开位置</source>
        <translation>The last recording was cut short; what was recorded is saved as %1 · click to show it</translation>
    </message>
    <message numerus="yes">
        <source>上次有 %n 段录屏中途被打断，录到的部分都已保存 · 点击打开位置</source>
        <translation>
            <numerusform>%n recording was cut short last time; what was recorded is saved · click to show it</numerusform>
            <numerusform>%n recordings were cut short last time; what was recorded is saved · click to show them</numerusform>
        </translation>
    </message>
    <message>
        <source>Vorpix · 录屏</source>
        <translation>Vorpix · Screen recording</translation>
    </message>
    <message>
        <source>Vorpix · 历史</source>
        <translation>Vorpix · History</translation>
    </message>
    <message numerus="yes">
        <source>历史记录是新建的（原来的 history.db 不在或是空文件），而截图副本文件夹里还有 %n 张以前的截图。它们都原样保留在 %1，Vorpix 不会自动删除。</source>
        <translation>
            <numerusform>The history is new (the earlier history.db is missing or empty), yet the copies folder still holds %n earlier screenshot. It is kept as it is in %1; Vorpix does not remove it by itself.</numerusform>
            <numerusform>The history is new (the earlier history.db is missing or empty), yet the copies folder still holds %n earlier screenshots. They are all kept as they are in %1; Vorpix does not remove them by itself.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::startup</name>
    <message>
        <source>Vorpix · 没有可用的文件管理器</source>
        <translation>Vorpix · No file manager available</translation>
    </message>
    <message>
        <source>Vorpix · 没有可用的浏览器</source>
        <translation>Vorpix · No browser available</translation>
    </message>
    <message>
        <source>Vorpix · 已改用私有的通信目录</source>
        <translation>Vorpix · Using a private socket folder</translation>
    </message>
    <message>
        <source>共用的通信目录不安全，可能被其他用户抢先创建：%1</source>
        <translation>The shared socket folder is unsafe; another user may have created it first: %1</translation>
    </message>
    <message>
        <source>它在 %1 · 点这里复制路径</source>
        <translation>It is at %1 · click here to copy the path</translation>
    </message>
    <message>
        <source>没有浏览器打开 %1 · 点这里复制网址</source>
        <translation>No browser opened %1 · click here to copy the address</translation>
    </message>
</context>
<context>
    <name>vorpix::ui</name>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>vorpix::ui::KeyField</name>
    <message>
        <source>按下组合键…（Esc 取消）</source>
        <translation>Press a key combo… (Esc to cancel)</translation>
    </message>
</context>
<context>
    <name>vorpix::ui::PagedTextView</name>
    <message>
        <source>上一页</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>第 %1 / %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>vorpix::ui::TitleBar</name>
    <message>
        <source>应用图标</source>
        <translation>Application icon</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>vorpix::updatemanifest</name>
    <message>
        <source>内容不是一个 JSON 对象</source>
        <translation>the content is not a JSON object</translation>
    </message>
</context>
<context>
    <name>vorpix::uploadflow</name>
    <message>
        <source>已上传 · 链接已复制</source>
        <translation>Uploaded · link copied</translation>
    </message>
    <message>
        <source>已上传 · 链接已复制（替换了剪贴板里的图片）</source>
        <translation>Uploaded · Link copied (replaced the image on the clipboard)</translation>
    </message>
    <message>
        <source>已上传 · 点这里复制链接</source>
        <translation>Uploaded · Click here to copy the link</translation>
    </message>
    <message>
        <source>先配一下上传去哪</source>
        <translation>Set up where to upload first</translation>
    </message>
    <message>
        <source>支持 S3 / R2 / 阿里云 OSS / MinIO —— 填好 endpoint、bucket 和密钥就能一键上传并复制链接</source>
        <translation>Works with S3 / R2 / Alibaba Cloud OSS / MinIO — fill in the endpoint, bucket and keys to upload and copy the link in one click</translation>
    </message>
    <message>
        <source>截图后自动上传已跳过</source>
        <translation>Auto-upload after capture skipped</translation>
    </message>
    <message>
        <source>上传还没配好（设置 · 截图 · 分享上传）</source>
        <translation>Upload isn&apos;t set up yet (Settings · Capture · Share and upload)</translation>
    </message>
    <message>
        <source>上传失败</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>图片编码失败</source>
        <translation>Failed to encode the image</translation>
    </message>
    <message>
        <source>正在上传…</source>
        <translation>Uploading…</translation>
    </message>
</context>
<context>
    <name>vorpix::vdesk</name>
    <message>
        <source>窗口无效或已关闭</source>
        <translation>Window invalid or closed</translation>
    </message>
    <message>
        <source>坐标 (%1,%2) 超出窗口范围 %3x%4</source>
        <translation>The point (%1,%2) is outside the window (%3x%4)</translation>
    </message>
    <message>
        <source>找不到 Xvfb(隐藏桌面需要它)</source>
        <translation>Xvfb was not found (the hidden desktop needs it)</translation>
    </message>
    <message>
        <source>窗口尺寸无效</source>
        <translation>Invalid window size</translation>
    </message>
    <message>
        <source>窗口整个在屏幕之外,没有可截的画面</source>
        <translation>The window lies entirely outside the screen; there is nothing to capture</translation>
    </message>
    <message>
        <source>steps 不能为 0</source>
        <translation>Steps must not be 0</translation>
    </message>
    <message>
        <source>text 不能为空</source>
        <translation>Text must not be empty</translation>
    </message>
    <message>
        <source>认不出键名 &quot;%1&quot;(可用:enter/tab/esc/space/backspace/delete/insert/home/end/pageup/pagedown/up/down/left/right/f1..f12/单个字母或数字)</source>
        <translation>Unknown key name &quot;%1&quot; (valid: enter/tab/esc/space/backspace/delete/insert/home/end/pageup/pagedown/up/down/left/right/f1..f12/a single letter or digit)</translation>
    </message>
    <message>
        <source>无法写入隐藏桌面的连接凭据：%1</source>
        <translation>Cannot write the hidden desktop&apos;s connection key: %1</translation>
    </message>
    <message>
        <source>窗口没有可读的画面(未映射或已关闭)</source>
        <translation>The window has no picture to read (it is not mapped, or it has closed)</translation>
    </message>
    <message>
        <source>隐藏桌面已经停止，程序没有启动</source>
        <translation>The hidden desktop has stopped, so the program was not started</translation>
    </message>
    <message>
        <source>隐藏桌面已关闭</source>
        <translation>The hidden desktop has been closed</translation>
    </message>
    <message>
        <source>读不到窗口的大小（窗口已关闭？）</source>
        <translation>Cannot read the window&apos;s size (has it been closed?)</translation>
    </message>
    <message>
        <source>「%1」没有启动：没能把它和你的桌面隔开（%2）</source>
        <translation>&quot;%1&quot; did not start: it could not be kept apart from your desktop (%2)</translation>
    </message>
    <message>
        <source>无法为隐藏桌面建立运行文件夹</source>
        <translation>Could not make a runtime folder for the hidden desktop</translation>
    </message>
    <message>
        <source>无法建立隐藏桌面程序的主文件夹 %1</source>
        <translation>Could not make the home folder for programs of the hidden desktop: %1</translation>
    </message>
    <message numerus="yes">
        <source>隐藏桌面的 X 服务器(Xvfb)没能在 %n 秒内起来</source>
        <translation>
            <numerusform>The hidden desktop&apos;s X server (Xvfb) did not start within %n second</numerusform>
            <numerusform>The hidden desktop&apos;s X server (Xvfb) did not start within %n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::windowpicker</name>
    <message>
        <source>Vorpix · 窗口截图</source>
        <translation>Vorpix · Window capture</translation>
    </message>
    <message>
        <source>这个窗口抓不到画面 —— 可能已关闭，或它拒绝被截取</source>
        <translation>Couldn&apos;t capture this window — it may have been closed, or it refuses to be captured</translation>
    </message>
    <message>
        <source>%1  （已最小化）</source>
        <translation>%1  (minimised)</translation>
    </message>
    <message>
        <source>没有找到可截的窗口</source>
        <translation>No capturable window found</translation>
    </message>
    <message>
        <source>按窗口标题 / 程序名筛选…</source>
        <translation>Filter by window title / program name…</translation>
    </message>
</context>
<context>
    <name>vorpix::workflowreview</name>
    <message>
        <source>目标 %1</source>
        <translation>target %1</translation>
    </message>
    <message>
        <source>参数 %1</source>
        <translation>arguments %1</translation>
    </message>
    <message>
        <source>标 ⚠ 的步骤会启动程序、输入、点击或改动别的东西 —— 确认文件来源可信再导入。</source>
        <translation>Steps marked ⚠ start programs, type, click or change something — import only a file from a source you trust.</translation>
    </message>
    <message numerus="yes">
        <source>%1–%2. %n 步只读查看：%3</source>
        <translation>
            <numerusform>%1–%2. %n read-only step: %3</numerusform>
            <numerusform>%1–%2. %n read-only steps: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 KB，超过回放时一步最多能带的 %2 KB —— 这一步回放时会被拒绝，不会执行</source>
        <translation>%1 KB, more than the %2 KB a replayed step may carry: this step will be refused when it replays and does nothing</translation>
    </message>
</context>
</TS>
