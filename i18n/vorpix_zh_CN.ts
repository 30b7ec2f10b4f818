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
    <name>vorpix</name>
    <message>
        <source>所有支持的图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ColorPickerDialog</name>
    <message>
        <source>选择颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新 / 原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>品牌橙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功绿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告黄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>危险红</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息蓝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 紫</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主文字色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次文字色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色十六进制值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>屏幕取色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点一下，然后在屏幕任意处再点一下取那里的颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>透明度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色透明度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原 %1，新 %2</source>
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
    <name>vorpix::IntentDialog</name>
    <message>
        <source>AI 智能标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>告诉 AI 想重点标什么（可选）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>留空或跳过 = 让 AI 自主决定；填入意图 = 针对性标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例：标出操作步骤 / 框出错误原因 / 只标可点击元素</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标出所有错误信息和异常原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作步骤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按操作流程顺序标出关键步骤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可点击元素</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只标可点击的按钮和链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只标可填写的输入框和表单字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始标注</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ToastNotification</name>
    <message>
        <source>Vorpix · 已复制 %1 字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（无内容）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1×%2 · 左键打开目录 / 右键编辑</source>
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
<context>
    <name>vorpix::VorpixMessageBox</name>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ui::TitleBar</name>
    <message>
        <source>应用图标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
