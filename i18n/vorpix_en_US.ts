<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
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
</context>
<context>
    <name>vorpix::AnnotateOverlay</name>
    <message>
        <source>屏幕批注</source>
        <translation>Screen annotation</translation>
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
    <name>vorpix::EditorWindow</name>
    <message>
        <source>Vorpix · 图片</source>
        <translation>Vorpix · Image</translation>
    </message>
    <message>
        <source>钉到桌面</source>
        <translation>Pin to desktop</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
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
        <source>关闭</source>
        <translation>Close</translation>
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
</TS>