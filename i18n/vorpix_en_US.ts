<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>MfMp4Sink</name>
    <message>
        <source>开始写入</source>
        <translation>Starting to write</translation>
    </message>
    <message>
        <source>%1失败（HRESULT 0x%2）</source>
        <translation>%1 failed (HRESULT 0x%2)</translation>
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
    <name>QObject</name>
    <message>
        <source>内容是空的 —— 先复制一段 ai.profile 配置再来。</source>
        <translation>Nothing to import — copy an ai.profile config first.</translation>
    </message>
    <message>
        <source>这段内容不是合法的 JSON，没法当作配置读取。</source>
        <translation>This text is not valid JSON, so it can't be read as a config.</translation>
    </message>
    <message>
        <source>这段内容不是 ai.profile 配置 —— 读到的类型是「%1」。</source>
        <translation>This is not an ai.profile config — its kind is "%1".</translation>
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
        <source>打包里没有可导入的配置：%1 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。</source>
        <translation>No importable configs in this bundle: %1 OAuth profile(s) skipped (their credentials are bound to the device that issued them and won't work on another machine).</translation>
    </message>
    <message>
        <source>无法识别这段配置。</source>
        <translation>Unable to recognize this config.</translation>
    </message>
    <message>
        <source>AI 截图</source>
        <translation>English: AI screenshot</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>标注图</source>
        <translation>English: annotated image</translation>
    </message>
    <message>
        <source>已识别</source>
        <translation>English: recognised</translation>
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
        <source>%1 分钟前</source>
        <translation>%1 minutes ago</translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation>%1 hours ago</translation>
    </message>
    <message>
        <source>%1 天前</source>
        <translation>%1 days ago</translation>
    </message>
    <message>
        <source>%1 张 · %2</source>
        <translation>%1 items · %2</translation>
    </message>
    <message>
        <source>还没有客户端接入 —— 点右上角「MCP 接入 →」一键写入</source>
        <translation>No client connected yet — click "MCP access →" at the top right to set it up in one step</translation>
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
        <source>%1 个钉图在桌面上</source>
        <translation>%1 pins on the desktop</translation>
    </message>
    <message>
        <source>桌面上没有钉图</source>
        <translation>No pins on the desktop</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>当前系统没有可用的托盘区,Vorpix 无法在后台运行。</source>
        <translation>The system has no notification area; Vorpix cannot run in the background.</translation>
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
        <translation>No window has a title or process name containing “%1”</translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 个窗口未显示 —— 在上面输入关键词筛选</source>
        <translation>
            <numerusform>%n more window not shown — type a keyword above to filter</numerusform>
            <numerusform>%n more windows not shown — type a keyword above to filter</numerusform>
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
        <translation>Couldn't get the foreground window. Click the window you want to capture, then press the hotkey.</translation>
    </message>
    <message>
        <source>这个窗口抓不到画面 —— 它可能拒绝被截取</source>
        <translation>Couldn't capture this window. It may refuse to be captured.</translation>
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
        <source>剪贴板钉图 F7（原位）</source>
        <translation>Clipboard pin F7 (in place)</translation>
    </message>
    <message>
        <source>本会话最近截图 F7</source>
        <translation>Latest capture since start</translation>
    </message>
    <message>
        <source>外部程序没启动</source>
        <translation>External program didn't start</translation>
    </message>
    <message>
        <source>「%1」启动失败，请到 设置 · 截图 检查程序路径。</source>
        <translation>“%1” failed to start. Check the program path in Settings · Capture.</translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation>Vorpix · Save failed</translation>
    </message>
    <message>
        <source>没能写入 %1：%2。请到 设置 · 截图 检查保存目录。</source>
        <translation>Couldn't write %1: %2. Check the save folder in Settings · Capture.</translation>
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
        <translation>Upload isn't set up yet (Settings · Capture · Share &amp; upload)</translation>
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
        <source>%1 · 点击打开位置</source>
        <translation>%1 · click to open location</translation>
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
        <source>将在 %1 秒后开始截图</source>
        <translation>Capture will start in %1 second(s)</translation>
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
        <translation>AI Smart Annotation</translation>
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
        <translation>Couldn't read that size. Use width x height, e.g. 1280x720</translation>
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
</context>
<context>
    <name>vorpix::ControlCenter</name>
    <message>
        <source>区域截图</source>
        <translation>Capture Region</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture Full Screen</translation>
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
        <translation>Delayed Capture</translation>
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
        <source>%1 秒后</source>
        <translation>%1 seconds later</translation>
    </message>
    <message>
        <source>捕获</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>改快捷键 →</source>
        <translation>Change shortcuts</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>MP4 · 录制系统声音 · 录完可剪</source>
        <translation>English: MP4 · records system sound · can be trimmed afterwards</translation>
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
        <translation>All history: variant Ghost, size Small, pointing-hand cursor, text as accessible name; a click shows page History</translation>
    </message>
    <message>
        <source>AI 与自动化</source>
        <translation>AI and automation</translation>
    </message>
    <message>
        <source>MCP 接入 →</source>
        <translation>MCP access: variant Ghost, size Small, pointing-hand cursor; a click shows page Mcp</translation>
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
        <source>操作流 %1 条</source>
        <translation>%1 workflows</translation>
    </message>
    <message>
        <source>鼠键控制已授权 · 剩余 %1</source>
        <translation>Mouse and keyboard control armed · %1 remaining</translation>
    </message>
    <message>
        <source>AI 现在可以点击和输入。随时按 Ctrl+Alt+Esc 收回授权；你一动鼠标它就会主动让路。</source>
        <translation>The AI can now click and type; Ctrl+Alt+Esc revokes the grant at any time; it steps aside as soon as you move the mouse.</translation>
    </message>
    <message>
        <source>截图、录屏、让 AI 替你操作这台电脑 —— 都从这里开始</source>
        <translation>Screenshots, recordings, letting the AI operate this computer: it all starts here</translation>
    </message>
    <message>
        <source>截过的图、录过的屏，都在这里</source>
        <translation>Everything captured or recorded is here</translation>
    </message>
    <message>
        <source>GIF 或 MP4，可录声音、可暂停、可剪辑 —— 参数在开录前就摆明白</source>
        <translation>GIF or MP4, with sound, pause and trimming; settings are visible before recording</translation>
    </message>
    <message>
        <source>浮在所有窗口之上的参考图 —— 单张就能显示、隐藏、召回、关闭</source>
        <translation>Reference images above all windows, each shown, hidden, recalled or closed on its own</translation>
    </message>
    <message>
        <source>自带屏幕上下文的对话 —— 它能看你的截图，也能反过来操作这台电脑</source>
        <translation>A conversation that carries screen context — it can see your screenshots, and it can operate this computer in return</translation>
    </message>
    <message>
        <source>你操作一遍，它记下来 —— 之后一个热键重放，或者交给 AI 去跑</source>
        <translation>Do it once, it is recorded; replay it with a hotkey or let the AI run it</translation>
    </message>
    <message>
        <source>AI 在独立桌面里操作，不碰你的键鼠</source>
        <translation>The AI works on a separate desktop without touching your mouse and keyboard</translation>
    </message>
    <message>
        <source>把这台电脑的截屏与操作能力，以受控的方式交给外部 AI —— 每一次调用都留痕</source>
        <translation>Hands screen and control abilities to outside AI in a controlled way; every call is logged</translation>
    </message>
    <message>
        <source>快捷键、保存目录、AI、隐私</source>
        <translation>Shortcuts, save folder, AI, privacy</translation>
    </message>
    <message>
        <source>控制中心</source>
        <translation>Control center</translation>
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
        <translation>Pin</translation>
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
        <translation>Recording first asks for a region; the region offers GIF and MP4; the control bar keeps clear of it.</translation>
    </message>
    <message>
        <source>钉图是贴在桌面上的浮窗，不在这个窗口里 —— 它们要压在别的程序上才有用。这里只提供整体开关：全部隐藏 / 全部显示 / 清空。</source>
        <translation>Pins float on the desktop; only global switches here.</translation>
    </message>
    <message>
        <source>显示全部钉图</source>
        <translation>Show all pins</translation>
    </message>
    <message>
        <source>隔离桌面让 AI 在一个独立的 Windows 桌面上操作，完全不碰你的键鼠。它由 AI 通过 MCP 拉起，这里给你一个人类入口。</source>
        <translation>The AI works on a separate Windows desktop; this is the human entrance.</translation>
    </message>
    <message>
        <source>MCP 接入让 Claude Code / Claude Desktop / Codex 这些客户端直接调用 Vorpix 的截图与桌面操作能力。接入配置在设置里。</source>
        <translation>MCP lets these clients use the program; set it up in settings.</translation>
    </message>
    <message>
        <source>去设置接入</source>
        <translation>Set it up in settings</translation>
    </message>
    <message>
        <source>设置是一个独立窗口 —— 它是 QDialog，依赖自己的模态与 accept/reject 生命周期，降成子控件会让「确定 / 取消」失效，所以保持独立弹出。</source>
        <translation>Settings stay a separate dialog.</translation>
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
        <translation>Open Save Folder</translation>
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
        <translation>%1 = the hotkey</translation>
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
        <translation>Defaults of new pins; change them under Settings · Pins</translation>
    </message>
    <message>
        <source>钉图热键</source>
        <translation>Pin hotkeys</translation>
    </message>
    <message>
        <source>F7 从剪贴板钉图 · F8 全部隐藏 · F9 全部显示 —— 在 设置 · 快捷键 里改</source>
        <translation>F7 pins the clipboard, F8 hides all, F9 shows all</translation>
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
        <translation>English: What is MCP</translation>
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
        <source>关掉这个窗口之后要怎样？

· 最小化到托盘：程序继续在后台待命，F6 等全局热键照常可用。
· 退出程序：全部全局热键一并注销，钉图与录制也会结束。</source>
        <translation>What should happen: minimizing to the tray keeps the program and global hotkeys such as F6 running; quitting unregisters all hotkeys and ends pins and recording.</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation>Minimize to tray</translation>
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
        <translation>Move to Recycle Bin</translation>
    </message>
    <message>
        <source>将「%1」移到回收站？</source>
        <translation>Move "%1" to the Trash?</translation>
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
        <translation>"%1" was moved to the Trash</translation>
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
        <translation>There's only this one image, nothing to show</translation>
    </message>
    <message>
        <source>幻灯片放映 · 每张 %1 秒 · 空格暂停 · ←→ 翻页 · Esc 退出</source>
        <translation>Slideshow · %1 s per image · Space to pause · ←→ to flip · Esc to exit</translation>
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
    <message>
        <source>在资源管理器中定位</source>
        <translation>Show in File Explorer</translation>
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
        <translation>Copy and Quit (Enter)</translation>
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
</context>
<context>
    <name>vorpix::GestureManager</name>
    <message>
        <source>Vorpix · 全局鼠标已启用</source>
        <translation>Vorpix · Global mouse gestures enabled</translation>
    </message>
    <message>
        <source>在任何窗口上按住 &lt;b&gt;Alt&lt;/b&gt; 再按住鼠标键拖动即可触发：&lt;br&gt;&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 左键&lt;/b&gt;拖 → 截图并钉到桌面&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 中键&lt;/b&gt;拖 → 截图并复制到剪贴板&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 右键&lt;/b&gt;拖 → 截图并 OCR 复制文字&lt;br&gt;&lt;br&gt;按下即开始选区，松开鼠标即确认。&lt;br&gt;随时可在托盘菜单中关闭此功能。</source>
        <translation>Hold &lt;b&gt;Alt&lt;/b&gt; over any window, then press and drag a mouse button:&lt;br&gt;&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + left&lt;/b&gt; drag → capture and pin to desktop&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + middle&lt;/b&gt; drag → capture and copy to clipboard&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + right&lt;/b&gt; drag → capture and copy recognized text&lt;br&gt;&lt;br&gt;Pressing starts the selection; releasing confirms it.&lt;br&gt;You can turn this off any time from the tray menu.</translation>
    </message>
</context>
<context>
    <name>vorpix::HistoryPanel</name>
    <message>
        <source>移除打不开的记录</source>
        <translation>Remove unreadable records</translation>
    </message>
    <message>
        <source>从历史里移除这 %1 条读不出图的记录？
只删历史库里的条目和 Vorpix 自己的内部副本；你保存目录里的文件（如果还在）不会动。</source>
        <translation>Remove these %1 records whose images can no longer be read from history?
Only the history entries and Vorpix's own internal copies are deleted; files in your save folder (if still there) are left untouched.</translation>
    </message>
    <message>
        <source>右键任意一张可直接复制 / 收藏 / 导出</source>
        <translation>English: right-click any item to copy / favourite / export</translation>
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
        <translation>English: capacity settings</translation>
    </message>
    <message>
        <source>打开容量设置</source>
        <translation>English: open the capacity settings</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>English: got it</translation>
    </message>
    <message>
        <source>知道了，不再提示容量上限</source>
        <translation>English: got it, do not show the capacity notice again</translation>
    </message>
    <message>
        <source>历史容量上限 %1 张 —— 超出会自动删掉最旧的一张</source>
        <translation>English: history capacity %1 items — beyond it the oldest one is deleted automatically</translation>
    </message>
    <message>
        <source>收藏过的不参与这个滚动删除 —— 想长期留着的图先点一下收藏。当前库里共 %1 张。</source>
        <translation>English: favourites are exempt from this rolling deletion — favourite what you want to keep; the library now holds %1 items.</translation>
    </message>
    <message>
        <source>共 %1 张 · %2</source>
        <translation>%1 items · %2</translation>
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
        <translation>Search "%1"</translation>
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
        <translation type="unfinished" />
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
        <translation>English: refresh the history list</translation>
    </message>
    <message>
        <source>重新读一遍库并重试打不开的缩略图 —— 外部程序改过库、或你把被移走的源文件放回来之后用它</source>
        <translation>English: read the library again and retry the thumbnails that could not be opened — use it after another program changed the library or after you put moved source files back</translation>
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
        <translation>Size</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation>English: created at</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>English: actions</translation>
    </message>
    <message>
        <source>打不开</source>
        <translation>English: cannot open</translation>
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
        <translation>English: nothing under these filters</translation>
    </message>
    <message>
        <source>没有匹配「%1」的截图</source>
        <translation>No capture matches "%1"</translation>
    </message>
    <message>
        <source>文件名和 OCR 文本都搜过了。可能这张图还没识别过文字 —— 只有识别过的截图才进全文索引。</source>
        <translation>English: file names and OCR text were both searched; perhaps this image was never recognised — only recognised captures enter the full-text index.</translation>
    </message>
    <message>
        <source>历史库是空的</source>
        <translation>English: the history library is empty</translation>
    </message>
    <message>
        <source>截一张图，它就会出现在这里 —— 截图、录屏、AI 截的图都归这里管。</source>
        <translation>English: take a screenshot and it shows up here — screenshots, recordings and AI images all live here.</translation>
    </message>
    <message>
        <source>正在解码缩略图 %1 / %2 —— 解码在后台线程做，空着的格子马上会出图</source>
        <translation>English: decoding thumbnails %1 / %2 — decoding runs on a background thread; the empty tiles will fill in shortly</translation>
    </message>
    <message>
        <source>移除这 %1 条记录</source>
        <translation>Remove these %1 records</translation>
    </message>
    <message>
        <source>移除打不开的 %1 条历史记录</source>
        <translation>Remove %1 unreadable history records</translation>
    </message>
    <message>
        <source>%1 张缩略图打不开</source>
        <translation>English: %1 thumbnails cannot be opened</translation>
    </message>
    <message>
        <source>%1 读不出来 —— 源文件可能被移走或删掉了。记录还在库里，右键「定位原文件」可以确认。</source>
        <translation>%1 cannot be read — the source file may have been moved or deleted. The record is still in the library; right-click "Locate Source File" to check.</translation>
    </message>
    <message>
        <source>其中一张是 %1。源文件被移走 / 删掉 / 写盘中断都会这样；记录还在库里，右键「定位原文件」可以逐个确认。</source>
        <translation>One of them is %1. A moved or deleted source file or an interrupted write causes this; the records are still in the library, right-click "Locate Source File" to check them one by one.</translation>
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
        <translation type="unfinished" />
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
        <translation type="unfinished" />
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
        <translation>Snapshot copied to clipboard</translation>
    </message>
    <message>
        <source>Vorpix · 钉图</source>
        <translation>Vorpix · Pin</translation>
    </message>
    <message>
        <source>Vorpix · 编辑</source>
        <translation>A fixed text, not translated</translation>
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
</context>
<context>
    <name>vorpix::HubWiring</name>
    <message>
        <source>MCP 是什么</source>
        <translation>English: What is MCP</translation>
    </message>
    <message>
        <source>MCP（Model Context Protocol）是 AI 客户端调用外部工具的一套约定。

Vorpix 在这里是**被调用的那一方**：它把截屏、找界面元素、点按键盘鼠标、翻历史、隔离桌面这些能力打包成工具，交给你自己的 AI 客户端（Claude Code / Cursor / Codex 等）。

接上之后，你可以直接对 AI 说「看一下我屏幕」「帮我点那个按钮」，它就会通过这条通道调用 Vorpix 来做。

这条通道上的每一次调用都会写进本机审计（不上传），并且受本页的门控开关约束 —— 关掉的能力，AI 调到就直接被拒。</source>
        <translation>English, in short: MCP is a convention by which AI clients call outside tools; this program is the side being called and offers screenshots, element search, keyboard and mouse, history and the isolated desktop as tools; every call is written to the local audit and obeys the page's permission switches.</translation>
    </message>
    <message>
        <source>Vorpix · 清空所有钉图</source>
        <translation>English: Vorpix · clear all pins</translation>
    </message>
    <message>
        <source>将关闭桌面上全部 %1 张钉图，并清空已保存的会话记录。
钉图本体不会另存到磁盘，关掉就没有了。是否继续？</source>
        <translation>English: this closes all %1 pins on the desktop and clears the stored session records; the pins are not saved to disk separately, so once closed they are gone; continue?</translation>
    </message>
    <message>
        <source>全部关闭</source>
        <translation>English: close all</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Vorpix · 钉图会话</source>
        <translation>English: Vorpix · pin session</translation>
    </message>
    <message>
        <source>上次会话里没有钉图</source>
        <translation>English: the last session held no pins</translation>
    </message>
    <message>
        <source>正在还原 %1 张钉图</source>
        <translation>English: restoring %1 pins</translation>
    </message>
    <message>
        <source>桌面上没有钉图可保存</source>
        <translation>English: there are no pins on the desktop to save</translation>
    </message>
    <message>
        <source>已保存当前布局（%1 张）</source>
        <translation>Current layout saved (%1 pins)</translation>
    </message>
    <message>
        <source>Vorpix · 清空会话记录</source>
        <translation>English: Vorpix · clear session records</translation>
    </message>
    <message>
        <source>将删除磁盘库里保存的钉图会话。
桌面上现在开着的钉图不受影响，但下次启动就不会自动回来了。是否继续？</source>
        <translation>English: this deletes the pin sessions stored in the database; pins open now stay, but they will not come back at the next start; continue?</translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation>English: clear records</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>%1 个全局热键已注册</source>
        <translation>English: %1 global hotkeys registered</translation>
    </message>
    <message>
        <source>%1/%2 个全局热键已注册（其余被别的程序占用）</source>
        <translation>%1/%2 global hotkeys registered (the others are taken by other programs)</translation>
    </message>
    <message>
        <source>MP4 · 录制系统声音 · 录完可剪</source>
        <translation>English: MP4 · records system sound · can be trimmed afterwards</translation>
    </message>
    <message>
        <source>GIF · 无声 · 录完可剪</source>
        <translation>English: GIF · silent · can be trimmed afterwards</translation>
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
        <translation>Printing did not start on "%1"</translation>
    </message>
    <message>
        <source>Vorpix · 已存为 PDF</source>
        <translation>Vorpix · Saved as PDF</translation>
    </message>
    <message>
        <source>Vorpix · 已发送打印</source>
        <translation>Vorpix · Sent to printer</translation>
    </message>
</context>
<context>
    <name>vorpix::IntentDialog</name>
    <message>
        <source>AI 智能标注</source>
        <translation>AI Smart Annotation</translation>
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
        <translation>e.g. mark the steps / highlight the cause of the error / only mark clickable elements</translation>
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
        <source>还没有任何截图记录，先截一张再按 F7 吧</source>
        <translation>No captures yet — take one first, then press F7</translation>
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
        <source>按 %1 截图 · 已还原 %2 个钉图</source>
        <translation>Press %1 to capture · %2 pinned images restored</translation>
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
        <source>不支持或文件损坏：%1</source>
        <translation>Unsupported or corrupted file: %1</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open image</translation>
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
        <source>远程执行了 %1 个操作</source>
        <translation>%1 remote operation(s)</translation>
    </message>
    <message>
        <source>远程执行了 %1 个操作（%2 个被拒绝）</source>
        <translation>%1 remote operation(s) (%2 refused)</translation>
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
</context>
<context>
    <name>vorpix::OcrService</name>
    <message>
        <source>没有可识别的图片</source>
        <translation>No image to recognize</translation>
    </message>
    <message>
        <source>AI 识别暂不可用</source>
        <translation>AI recognition is not available yet</translation>
    </message>
    <message>
        <source>本地 OCR 引擎未安装</source>
        <translation>The local OCR engine is not installed</translation>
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
        <translation>Capture Region</translation>
    </message>
    <message>
        <source>剪贴板钉图 F7</source>
        <translation>Clipboard pin F7</translation>
    </message>
    <message>
        <source>历史 #%1</source>
        <translation>History #%1</translation>
    </message>
    <message>
        <source>上次会话还原</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未命名钉图 %1 × %2</source>
        <translation>Untitled pin %1 × %2</translation>
    </message>
    <message>
        <source>未知屏幕</source>
        <translation>No screen found</translation>
    </message>
    <message>
        <source>屏幕 %1(%2 × %3)</source>
        <translation>Screen %1 (%2 × %3)</translation>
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
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>识别文字</source>
        <translation>Recognize text</translation>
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
        <source>已开启 · 按 F9 退出所有贴图穿透</source>
        <translation>Enabled · press F9 to turn click-through off for all pinned images</translation>
    </message>
    <message>
        <source>置顶</source>
        <translation>On Top</translation>
    </message>
    <message>
        <source>复制	Ctrl+C</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>另存为...	Ctrl+S</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>打印...	Ctrl+P</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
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
        <source>不支持的图片格式：%1</source>
        <translation>Unsupported image format: %1</translation>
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
        <source>没有保存 %1：%2</source>
        <translation>%1 was not saved: %2</translation>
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
        <source>%1 · %2 字符 · 全部已复制</source>
        <translation>%1 · %2 characters · all copied</translation>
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
        <source>%1 个码 · %2</source>
        <translation>%1 codes · %2</translation>
    </message>
    <message>
        <source>Vorpix · 二维码</source>
        <translation>Vorpix · QR Code</translation>
    </message>
    <message>
        <source>已复制内容：%1</source>
        <translation>Copied: %1</translation>
    </message>
    <message>
        <source>已在浏览器打开并复制链接</source>
        <translation>Opened in your browser and copied the link</translation>
    </message>
    <message>
        <source>没能打开浏览器 · 链接已复制</source>
        <translation>Could not open the browser · link copied</translation>
    </message>
</context>
<context>
    <name>vorpix::PinsPanel</name>
    <message>
        <source>钉图第一次有了列表</source>
        <translation>Pins have a list at last</translation>
    </message>
    <message>
        <source>以前钉图只能从托盘右键的二级菜单里管，而且只有「全部隐藏 / 全部显示 / 清空所有」三个一刀切动作。开了点击穿透的那张更是鼠标点不着 —— 现在可以在这里逐张召回。</source>
        <translation>Pins used to be managed only from the tray submenu with three all-or-nothing actions; click-through pins were out of the mouse's reach; now each can be recalled here.</translation>
    </message>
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
        <translation>Close all pinned images</translation>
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
        <source>钉图会一直浮在所有窗口之上，边对照边打字很好用。截完图在工具条点「钉图」，或者复制一张图后按 F7 直接钉上来。</source>
        <translation>Pins float above all windows, handy to type while comparing; pin from the capture tool bar or copy an image and press F7.</translation>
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
        <translation>Pinned images</translation>
    </message>
    <message>
        <source>关掉 Vorpix 甚至重启电脑，桌面上这几张图还在原位</source>
        <translation>Close the program or even restart the computer and these images stay where they were</translation>
    </message>
    <message>
        <source>每次钉图、拖动、缩放、切换置顶或穿透，都会写进磁盘库的 pinned_sessions 表（位图异步落盘，不卡主线程）。程序下次启动时逐行还原：图、位置、缩放比例、置顶与穿透状态一并回来。</source>
        <translation>Every pin, drag, zoom, on-top or click-through change is written to the pinned_sessions table, images written asynchronously; the next start restores image, position, zoom, on-top and click-through row by row.</translation>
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
        <source>数据表</source>
        <translation>Table</translation>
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
        <source>%1（%2 张 · %3）</source>
        <translation>%1 (%2 pins · %3)</translation>
    </message>
    <message>
        <source>尚未保存过会话</source>
        <translation>No session saved yet</translation>
    </message>
    <message>
        <source>（数据库尚未就绪）</source>
        <translation>Database not ready yet</translation>
    </message>
    <message>
        <source>%1 → pinned_sessions</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>恢复上次会话（%1 张）</source>
        <translation>Restore last session (%1 pins)</translation>
    </message>
    <message>
        <source>上次会话里有 %1 张 —— 用右侧的「恢复上次会话」找回</source>
        <translation>%1 pin(s) in the last session — bring them back with "Restore last session" on the right</translation>
    </message>
    <message>
        <source>桌面上没有钉图</source>
        <translation>No pins on the desktop</translation>
    </message>
    <message>
        <source>%1 张钉图 · %2 张显示中 · %3 张已隐藏</source>
        <translation>%1 pins · %2 shown · %3 hidden</translation>
    </message>
    <message>
        <source> · %1 张点击穿透</source>
        <translation> · %1 click-through</translation>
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
        <translation>%1 the title</translation>
    </message>
    <message>
        <source>定位到屏幕</source>
        <translation>Locate on screen</translation>
    </message>
    <message>
        <source>定位到屏幕 %1</source>
        <translation>Locate on screen %1</translation>
    </message>
    <message>
        <source>挪到鼠标所在屏幕的中央，并退出点击穿透、提到最前</source>
        <translation>Moves it to the centre of the screen under the mouse, leaves click-through and raises it</translation>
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
    <message>
        <source>%1 个码</source>
        <translation>%1 codes</translation>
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
</context>
<context>
    <name>vorpix::ToastNotification</name>
    <message>
        <source>Vorpix · 已复制 %1 字</source>
        <translation>Vorpix · Copied %1 characters</translation>
    </message>
    <message>
        <source>（无内容）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1×%2 · 左键打开目录 / 右键编辑</source>
        <translation>%1×%2 · left-click to open the folder / right-click to edit</translation>
    </message>
</context>
<context>
    <name>vorpix::TranslateService</name>
    <message>
        <source>翻译需要 AI API Key，请在设置中填入</source>
        <translation>Translation needs an API key — please enter one in Settings</translation>
    </message>
</context>
<context>
    <name>vorpix::TrayService</name>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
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
        <translation>Capture Region</translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation>Capture Full Screen</translation>
    </message>
    <message>
        <source>重复上次区域</source>
        <translation>Repeat last region</translation>
    </message>
    <message>
        <source>延时截图</source>
        <translation>Delayed Capture</translation>
    </message>
    <message>
        <source>%1 秒后</source>
        <translation>%1 seconds later</translation>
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
        <translation>Open Save Folder</translation>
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
        <translation>Close all pinned images</translation>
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
        <translation>Ask AI About…</translation>
    </message>
    <message>
        <source>AI 智能标注</source>
        <translation>AI Smart Annotation</translation>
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
        <translation>Check for Updates</translation>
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
    <name>vorpix::postcapture</name>
    <message>
        <source>没有图像可保存</source>
        <translation>There is no image to save</translation>
    </message>
    <message>
        <source>不支持的图片格式「%1」</source>
        <translation>Unsupported image format “%1”</translation>
    </message>
    <message>
        <source>图像编码失败（内存不足？）</source>
        <translation>The image could not be encoded (out of memory?)</translation>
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
    <name>vorpix::windowpicker</name>
    <message>
        <source>Vorpix · 窗口截图</source>
        <translation>Vorpix · Window capture</translation>
    </message>
    <message>
        <source>这个窗口抓不到画面 —— 可能已关闭，或它拒绝被截取</source>
        <translation>Couldn't capture this window — it may have been closed, or it refuses to be captured</translation>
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
</TS>