<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>startup</name>
    <message>
        <source>当前系统没有可用的托盘区,Vorpix 无法在后台运行。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::FloatingToolbar</name>
    <message>
        <source>矩形 (R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>椭圆 (O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>箭头 (A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直线 (L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画笔 (P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高亮笔 (H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>马赛克 (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊 (B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字 (T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标注框 (G)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计数 (N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图章 (K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销 (Ctrl+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做 (Ctrl+Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滚动截图 （当前选区，滚目标窗自动拼接）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制 GIF （当前选区，可直接粘进聊天窗口）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制视频 MP4 （当前选区，体积小得多、可带声音）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>问 AI 关于此截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR 提取文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 翻译图中文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传并复制链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉桌面 (F7)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存 (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消 (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制并退出 (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线粗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图章</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大小</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::TrayService</name>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
