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
    <name>vorpix::TrayService</name>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
</TS>