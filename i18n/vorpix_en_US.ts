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
    <message>
        <source>AI 正在独立桌面上操作，不碰你的键鼠</source>
        <translation>AI is working on the separate desktop without touching your keyboard and mouse</translation>
    </message>
</context>
<context>
    <name>RecordingService</name>
    <message>
        <source>录制区域太小（%1×%2），MP4 编码要求宽度至少 %3 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。</source>
        <translation>The selected area is too small (%1×%2). MP4 encoding needs a width of at least %3 pixels. Select a larger area, or switch the recording format to GIF in Settings.</translation>
    </message>
    <message>
        <source>这次完全没有采到声音。检查录音设备是否被静音，或在设置里换一个录音来源。</source>
        <translation>No audio was captured at all. Check whether the recording device is muted, or pick a different audio source in Settings.</translation>
    </message>
    <message>
        <source>这段录制有 %1 帧，一次合成放不下（命令行上限 %2 字符，本次需要 %3）。
可以：① 在裁剪框里裁短一些；② 改用 MP4 录制（不受此限制）；③ 降低帧率。
帧已保留在：%4</source>
        <translation>This recording has %1 frames, too many to put together in one go (the command line is limited to %2 characters; this needs %3).
You can: ① trim it shorter in the trim dialog; ② record to MP4 instead (no such limit); ③ lower the frame rate.
The frames are kept in: %4</translation>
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
Raise the microphone input level in the system's sound settings (the volume control's input devices), or make sure the system audio you want is actually playing on this machine (remote desktop carries the sound away).</translation>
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
    <name>vorpix::AudioLevelBar</name>
    <message>
        <source>录音电平 —— 有声音时会跳动。一直是平的就说明没采到声音</source>
        <translation>Recording level — it moves when there is sound. A flat line means nothing is being picked up</translation>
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
    <message>
        <source>Vorpix · 隔离桌面</source>
        <translation>English: Vorpix · isolated desktop</translation>
    </message>
    <message>
        <source>存进历史失败</source>
        <translation>English: saving to the history failed</translation>
    </message>
    <message>
        <source>「%1」已存进历史</source>
        <translation>English: the label was saved to the history</translation>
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
    <name>vorpix::OcrEngineInstaller</name>
    <message>
        <source>已取消。</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>程序目录不可写：%1
请把 Vorpix 装在当前用户可写的位置，或用「指定已下载的引擎目录」手动安装。</source>
        <translation>The program directory is not writable: %1
Install Vorpix somewhere the current user can write to, or install manually via "Point to a downloaded engine folder".</translation>
    </message>
    <message>
        <source>无法校验引擎清单：没有配置签名公钥（ocr/enginePublicKey）。</source>
        <translation>Cannot verify the engine manifest: no signing public key is configured (ocr/enginePublicKey).</translation>
    </message>
    <message>
        <source>获取引擎清单失败：%1
可改用「从官方手动下载」。</source>
        <translation>Failed to fetch the engine manifest: %1
You can use "Download manually from the official site" instead.</translation>
    </message>
    <message>
        <source>引擎清单没有可用的签名，已拒绝：%1</source>
        <translation>The engine manifest has no usable signature and was refused: %1</translation>
    </message>
    <message>
        <source>引擎清单签名无效，已拒绝：%1</source>
        <translation>The engine manifest's signature is invalid and was refused: %1</translation>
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
        <translation>%1 failed verification (size or hash mismatch) — the download may be incomplete or was altered in transit. Click "Download" again to retry.</translation>
    </message>
    <message>
        <source>下载 %1 失败：%2
再点一次「下载」会从断点继续。</source>
        <translation>Failed to download %1: %2
Click "Download" again to resume where it stopped.</translation>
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
        <source>这个目录里没有找到引擎程序（RapidOCR-json.exe）。
请选择解压后**包含 RapidOCR-json.exe 与 models 文件夹**的那一层目录。</source>
        <translation>The two pairs of asterisks are part of the text.</translation>
    </message>
    <message>
        <source>拷贝引擎失败：%1</source>
        <translation>Failed to copy the engine: %1</translation>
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
        <translation>Restored from the last session</translation>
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
        <translation>%1 → pinned_sessions</translation>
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
    <name>vorpix::RecordPage</name>
    <message>
        <source>Vorpix · 录屏</source>
        <translation>English: Vorpix · screen recording</translation>
    </message>
    <message>
        <source>录制选项已恢复出厂默认</source>
        <translation>English: recording options restored to factory defaults</translation>
    </message>
    <message>
        <source>Vorpix · 剪辑</source>
        <translation>English: Vorpix · trim</translation>
    </message>
    <message>
        <source>这一条现在剪不了（文件不在，或本平台不支持视频裁剪）</source>
        <translation>This item cannot be trimmed now (the file is missing, or this platform does not support video trimming)</translation>
    </message>
    <message>
        <source>剪辑失败，原文件没有被动过</source>
        <translation>English: trimming failed; the source file was not touched</translation>
    </message>
    <message>
        <source>正在重编码…（帧精确切割，会跑几秒）</source>
        <translation>Re-encoding… (frame-accurate cut, takes a few seconds)</translation>
    </message>
    <message>
        <source>已剪辑完成</source>
        <translation>English: trimming done</translation>
    </message>
    <message>
        <source>剪好了但替换原文件失败，结果留在 %1</source>
        <translation>English: trimmed, but replacing the source file failed; the result is at %1</translation>
    </message>
    <message>
        <source>导出录像</source>
        <translation>English: export recording</translation>
    </message>
    <message>
        <source>录像文件 (*.mp4 *.gif);;所有文件 (*)</source>
        <translation>English: recording files; all files</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>English: exported to %1</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>Vorpix · 删除录像</source>
        <translation>English: Vorpix · delete recording</translation>
    </message>
    <message>
        <source>从历史里删掉「%1」？
Vorpix 自己那份内部副本会一起清掉；你另存到别处的文件不动。</source>
        <translation>English: delete %1 from the history? The program's own internal copy goes with it; copies saved elsewhere stay.</translation>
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
        <translation>English: this item is no longer in the history</translation>
    </message>
    <message>
        <source>已重新问过系统：输入/输出设备清单已刷新</source>
        <translation>English: asked the system again; the input/output device list is refreshed</translation>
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
        <source>%1 段</source>
        <translation>%1 clips</translation>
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
        <source>掐头去尾 / 留多段 —— 帧精确重编码，原文件会被替换</source>
        <translation>Cut the start and end / keep several ranges — frame-accurate re-encoding; the original file is replaced</translation>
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
        <source>%1:%2（共 %3 台）</source>
        <translation>%1: %2 (%3 in all)</translation>
    </message>
    <message>
        <source>跟随系统默认设备，在系统声音设置里改 —— %1　·　%2</source>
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
        <translation>A region records without a time limit, until you stop it. "Full screen" records the screen under the pointer without a selection frame; "Window" records the rectangle a window has when you pick it.</translation>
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
        <source>两路混音会把系统声音和麦克风分别采集后再合成，不依赖「立体声混音」设备。⚠ 只有 MP4 装得下音轨，GIF 一律无声。</source>
        <translation>Two-way mixing captures system sound and the microphone separately and then mixes them; no "Stereo Mix" device is needed. ⚠ Only MP4 can hold a sound track; GIFs are always silent.</translation>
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
        <translation>rec.gain.off</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>rec.gain.auto</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>rec.gain.manual</translation>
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
        <translation>Key visualisation</translation>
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
        <translation>The recording bar first moves out of the recorded area; only when it cannot (full-screen recording) is it excluded at system level. Note: system-level exclusion makes the bar vanish entirely over remote desktop; for remote work keep "Move aside".</translation>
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
        <translation>Always excluded at system level. No capture path sees it — at the price that it vanishes entirely over remote desktop or screen sharing ("started recording remotely and cannot find the bar" is this setting).</translation>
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
        <translation>Every recording goes into the history (filter by the "Recording" type on the history page) — this only decides whether to disturb you, not whether to keep it.</translation>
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
        <translation>Choose "Custom" to enter a value</translation>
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
</context>
<context>
    <name>vorpix::RecordingFlow</name>
    <message>
        <source>已在录屏中，先停止再开始新录制</source>
        <translation>Already recording — stop the current one first</translation>
    </message>
    <message>
        <source>Vorpix · 录屏</source>
        <translation>English: Vorpix · screen recording</translation>
    </message>
    <message>
        <source>找不到可录的屏幕</source>
        <translation>3500 ms</translation>
    </message>
    <message>
        <source>没有找到可录的窗口</source>
        <translation>3500 ms</translation>
    </message>
    <message>
        <source>这个窗口现在读不到有效位置 —— 可能已经关掉了</source>
        <translation>3500 ms</translation>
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
        <source>已录 %1 帧</source>
        <translation>%1 frames recorded</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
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
Once framed, choose an action below — framing alone changes nothing, Save still gives you the whole clip. "Keep selection only" keeps it; "Cut selection" removes it (any range including the middle, as many cuts as you like — the rest is stitched back together)</translation>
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
        <source>保存后得到：%1 帧 · %2 秒（原片 %3 帧 · %4 秒）</source>
        <translation>You will get: %1 frames · %2 s (original %3 frames · %4 s)</translation>
    </message>
    <message>
        <source>  ·  已剪 %1 段</source>
        <translation>  ·  %1 segments cut</translation>
    </message>
    <message>
        <source>    |    框选中 %1 帧 · %2 秒（需点左侧按钮才生效）</source>
        <translation>    |    Framed: %1 frames · %2 s (click a button on the left to apply)</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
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
    <name>vorpix::SandboxPanel</name>
    <message>
        <source>记事本</source>
        <translation>Text editor</translation>
    </message>
    <message>
        <source>浏览器</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>资源管理器</source>
        <translation>File manager</translation>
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
        <source>程序路径或名称，如 xedit / /opt/tools/demo</source>
        <translation>Program path or name, e.g. xedit / /opt/tools/demo</translation>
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
        <source>0 个</source>
        <translation>0 items</translation>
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
        <translation>Size</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>English: actions</translation>
    </message>
    <message>
        <source>这里的「置前」只在隔离桌面内部生效，不会把窗口拽到你眼前来。关闭走的是正常的关闭消息，程序如果弹「要保存吗」，会作为一个新窗口出现在上面这张表里。</source>
        <translation>Bringing to front acts only inside the isolated desktop and never pulls the window in front of you; closing sends the ordinary close message, and a prompt to save changes shows up as a new window in the table above.</translation>
    </message>
    <message>
        <source>隔离模式下的点击是「合成消息」：只保证投递，不保证响应</source>
        <translation>In isolated mode a click is a synthetic message: delivery is guaranteed, a response is not</translation>
    </message>
    <message>
        <source>隔离桌面里没有真实鼠标，点击和按键是直接投给窗口的消息。大部分程序照单全收，但自绘界面 / 游戏 / 某些 Electron 应用可能装作没收到 —— 所以每一步操作之后都必须回读确认（截图或读控件状态），不能因为「发出去了」就认为「做成了」。</source>
        <translation>There is no real mouse on the isolated desktop; clicks and keys are messages posted straight to windows; most programs accept them, but self-drawn interfaces, games and some Electron apps may ignore them, so every step must be confirmed by reading back a screenshot or a control's state.</translation>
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
        <source>每 %1 秒刷新</source>
        <translation>Refreshes every %1 seconds</translation>
    </message>
    <message>
        <source>放大看</source>
        <translation>Look closer</translation>
    </message>
    <message>
        <source>存进历史</source>
        <translation>Save to the history</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>暂停刷新（省一点 CPU）</source>
        <translation>Pause the refresh, saves some CPU</translation>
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
        <source>隔离桌面里没有你的任务栏、没有桌面图标、也没有已经登录的窗口 —— 程序是全新起的，跟你平时那块桌面互不可见。

停止隔离桌面时，里面还没关的程序会一起结束，未保存的内容不会留下。</source>
        <translation>No taskbar, no desktop icons and none of your signed-in windows; programs start fresh and neither desktop sees the other; stopping the isolated desktop ends the programs still open on it and unsaved work is lost.</translation>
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
        <source>桌面名 %1 · 你的鼠标键盘完全没有被占用</source>
        <translation>Desktop name %1 · your mouse and keyboard are not taken at all</translation>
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
        <translation>private X display · never touches your screen</translation>
    </message>
    <message>
        <source>隔离桌面运行中 %1 · %2 个窗口 · 你的鼠标键盘未被占用 · %3</source>
        <translation>Running %1 · %2 windows · your mouse and keyboard are free · %3</translation>
    </message>
    <message>
        <source>隔离桌面未运行 · 你的鼠标键盘未被占用 · %1</source>
        <translation>Not running · your mouse and keyboard are free · %1</translation>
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
        <translation>Read the window's elements</translation>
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
        <translation>Minimised</translation>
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
        <translation>Drop a program in with the start button above, or let the AI open one itself through the MCP background_launch tool.</translation>
    </message>
    <message>
        <source>隔离桌面还没有启动</source>
        <translation>The isolated desktop has not been started</translation>
    </message>
    <message>
        <source>先在上面启动隔离桌面 —— 它起来之后，在里面开的程序会列在这里，可以逐个预览、置前和关闭。</source>
        <translation>Start it above first; its programs are then listed here to preview, bring to front and close one by one.</translation>
    </message>
    <message>
        <source>%1 个</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>选一个窗口就能在这里看到它</source>
        <translation>Pick a window to see it here</translation>
    </message>
    <message>
        <source>分辨率 %1 × %2（物理像素）</source>
        <translation>Resolution %1 × %2, physical pixels</translation>
    </message>
    <message>
        <source>抓不到这个窗口的画面</source>
        <translation>This window's picture cannot be captured</translation>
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
        <translation>The programs still open there end with it and their unsaved content is lost; an AI working there is interrupted halfway.</translation>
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
        <translation>First stops this desktop, ending its programs, then creates a new empty one.</translation>
    </message>
    <message>
        <source>重启失败</source>
        <translation>Restart failed</translation>
    </message>
    <message>
        <source>隔离桌面没能起来，程序也就没法在里面启动。

%1</source>
        <translation>The isolated desktop failed to start, so the program cannot start in it</translation>
    </message>
    <message>
        <source>未知原因</source>
        <translation>No reason given</translation>
    </message>
    <message>
        <source>启动 %1 失败。

%2

常见原因：这个程序做了单实例保护，而它已经在你自己的桌面上开着 —— 新进程把请求转交给了那一个，然后自己退出了。先把它关掉再试，或者换一个程序。</source>
        <translation>Starting %1 failed; common cause: a single-instance program already open on your own desktop received the request and the new process exited; close it and retry, or pick another program.</translation>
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
        <source>%1 里的元素（%2 个）</source>
        <translation>Elements in %1, %2 of them</translation>
    </message>
    <message>
        <source>给「%1」发一条关闭消息。程序如果有未保存的内容，它自己会弹确认框 —— 那个框会作为新窗口出现在表里。</source>
        <translation>Send %1 a close message; a program with unsaved content asks for itself, and that prompt shows up as a new window in the table.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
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
        <translation>Couldn't start auto-scroll · please scroll manually</translation>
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
        <translation>Nothing moved · the page may already be at the bottom, or this window doesn't accept auto-scroll; please scroll manually</translation>
    </message>
    <message>
        <source>自动滚动对不上画面 · 往回滚一点，再手动接着滚</source>
        <translation>Auto-scroll lost track · scroll back a little, then continue manually</translation>
    </message>
    <message>
        <source>抓不到画面 · 自动滚动已停止</source>
        <translation>Couldn't capture the screen · auto-scroll stopped</translation>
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
        <source>已截 %1 帧 · 累积 %2 × %3 px</source>
        <translation>%1 frames captured · %2 × %3 px so far</translation>
    </message>
    <message>
        <source>确认放弃</source>
        <translation>Confirm discard</translation>
    </message>
    <message>
        <source>再按一次 Esc 或点「确认放弃」，已拼的 %1 帧会丢掉</source>
        <translation>Press Esc again or click “Confirm discard” to throw away %1 stitched frames</translation>
    </message>
    <message>
        <source>停止滚动</source>
        <translation>Stop scrolling</translation>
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
    <name>vorpix::recordingfiles</name>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create the folder: %1</translation>
    </message>
    <message>
        <source>原文件不在了</source>
        <translation>The original file is gone</translation>
    </message>
    <message>
        <source>目标就是这段录像本身，没有另存</source>
        <translation>The target is this recording itself; nothing was exported</translation>
    </message>
    <message>
        <source>写入没有完整落盘（磁盘满了？）</source>
        <translation>The write did not fully reach the disk (disk full?)</translation>
    </message>
    <message>
        <source>剪好的文件不在了</source>
        <translation>The trimmed file is gone</translation>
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