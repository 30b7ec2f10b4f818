<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>MfMp4Sink</name>
    <message>
        <source>开始写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1失败（HRESULT 0x%2）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MixedAudioSource</name>
    <message>
        <source>混音器未初始化</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>内容是空的 —— 先复制一段 ai.profile 配置再来。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这段内容不是合法的 JSON，没法当作配置读取。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这段内容不是 ai.profile 配置 —— 读到的类型是「%1」。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这段 JSON 不是 ai.profile 配置（没有 kind 字段）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这份配置的协议版本是 v%1，本应用只认到 v%2 —— 请升级 Vorpix。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置缺少 data 部分，没有可导入的内容。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打包里没有可导入的配置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打包里没有可导入的配置：%1 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法识别这段配置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标注图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 天前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 张 · %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有客户端接入 —— 点右上角「MCP 接入 →」一键写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未运行 —— AI 可在独立桌面操作，完全不碰你的键鼠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录一遍，以后一键重放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有录过 —— 在操作流页录第一条</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个钉图在桌面上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面上没有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 正在独立桌面上操作，不碰你的键鼠</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordingService</name>
    <message>
        <source>录制区域太小（%1×%2），MP4 编码要求宽度至少 %3 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这次完全没有采到声音。检查录音设备是否被静音，或在设置里换一个录音来源。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这段录制有 %1 帧，一次合成放不下（命令行上限 %2 字符，本次需要 %3）。
可以：① 在裁剪框里裁短一些；② 改用 MP4 录制（不受此限制）；③ 降低帧率。
帧已保留在：%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gifski 没能运行起来：%1
录制帧已保留在：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gifski 失败（exit %1）： %2
录制帧已保留在：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这次录到的声音很轻（峰值仅 %1 dB） —— 放出来可能几乎听不见。
去系统的声音设置（音量控制的「输入设备」）把麦克风输入音量调大，或确认要录的系统声音确实在本机播放（远程桌面会把声音带走）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScrollCaptureService</name>
    <message>
        <source>区域宽度不一致（可能 DPI 变化）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
    <message>
        <source>没有可截的窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有标题或进程名包含「%1」的窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 个窗口未显示 —— 在上面输入关键词筛选</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AnnotateToolbar</name>
    <message>
        <source>颜色 · 点击循环，悬浮选色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变细</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变粗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销 (Ctrl+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做 (Ctrl+Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除全部批注 (C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出屏幕批注 (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::AudioLevelBar</name>
    <message>
        <source>录音电平 —— 有声音时会跳动。一直是平的就说明没采到声音</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::CaptureManager</name>
    <message>
        <source>Vorpix · 重复上次区域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 窗口截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区域截图（原位）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有拿到前台窗口 —— 先点一下要截的窗口，再按热键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个窗口抓不到画面 —— 它可能拒绝被截取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有可重复的区域 —— 先用区域截图截一次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次的区域所在的屏幕现在不在了 —— 请重新框选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有截到画面，请重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪贴板钉图 F7（原位）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本会话最近截图 F7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外部程序没启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」启动失败，请到 设置 · 截图 检查程序路径。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没能写入 %1：%2。请到 设置 · 截图 检查保存目录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图 %1×%2 已就绪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · 已复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图后自动钉图（原位）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图后自动钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图后自动上传已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传还没配好（设置 · 截图 · 分享上传）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有交给外部程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没选程序（设置 · 截图 · 截图后还要做）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · 已保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · 点击打开位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录 GIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录 MP4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始滚动截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 延时截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将在 %1 秒后开始截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>问 AI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 智能标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 暂不可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1还不可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>翻译</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上传</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1还不可用，这张截图已按普通截图保留（剪贴板、文件、历史）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::CaptureOverlay</name>
    <message>
        <source>出图 %1×%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拖动鼠标选择区域 · Esc 取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拖动鼠标选择截图区域 · Esc 取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入标注文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出图美化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>圆角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>半径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>边框</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择边框颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>边框宽度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>阴影</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>强度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁定比例（拖框、拖控制点都保持）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自由</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固定尺寸（出图像素）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义尺寸…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个尺寸比屏幕还大，放不下</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义尺寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出图的宽 × 高（像素），例如 1280x720：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没看懂这个尺寸 —— 请写成 宽x高，例如 1280x720</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击锁定窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击锁定 · 滚轮换范围</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift 切换格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C 复制色值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已复制 %1</source>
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
    <name>vorpix::ConfigManager</name>
    <message>
        <source>Vorpix · 设置没能保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入 %1 失败（磁盘已满或没有写权限）。文件保持原样，本次的更改退出后会丢失。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 密钥以明文保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密用的密钥无法读取或创建（%1），密钥和密码改以明文存放在 %2。请检查该密钥文件后重新填写。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ControlCenter</name>
    <message>
        <source>区域截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可截被遮挡窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3 / 5 / 10 秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滚动长截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动拼接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>屏幕批注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 秒后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>捕获</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改快捷键 →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 · 录制系统声音 · 录完可剪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开图片…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开本地图片文件（PNG / JPEG / WebP…），在查看器里看和标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部历史 →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 与自动化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP 接入 →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延长鼠键授权</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即收回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即收回鼠键授权</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未接入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始录制 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有截过图 —— 上面挑一种开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP 已接入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP 未接入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面运行中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作流 %1 条</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>鼠键控制已授权 · 剩余 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 现在可以点击和输入。随时按 Ctrl+Alt+Esc 收回授权；你一动鼠标它就会主动让路。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图、录屏、让 AI 替你操作这台电脑 —— 都从这里开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截过的图、录过的屏，都在这里</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF 或 MP4，可录声音、可暂停、可剪辑 —— 参数在开录前就摆明白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浮在所有窗口之上的参考图 —— 单张就能显示、隐藏、召回、关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自带屏幕上下文的对话 —— 它能看你的截图，也能反过来操作这台电脑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>你操作一遍，它记下来 —— 之后一个热键重放，或者交给 AI 去跑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 在独立桌面里操作，不碰你的键鼠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把这台电脑的截屏与操作能力，以受控的方式交给外部 AI —— 每一次调用都留痕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键、保存目录、AI、隐私</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>控制中心</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 对话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP 接入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏走「先选区、再录」的流程：点下面的按钮会先让你在屏幕上框一块区域，框里有 GIF / MP4 两个按钮。录制期间的控制条会自动躲开录制区。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图是贴在桌面上的浮窗，不在这个窗口里 —— 它们要压在别的程序上才有用。这里只提供整体开关：全部隐藏 / 全部显示 / 清空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示全部钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面让 AI 在一个独立的 Windows 桌面上操作，完全不碰你的键鼠。它由 AI 通过 MCP 拉起，这里给你一个人类入口。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP 接入让 Claude Code / Claude Desktop / Codex 这些客户端直接调用 Vorpix 的截图与桌面操作能力。接入配置在设置里。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去设置接入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置是一个独立窗口 —— 它是 QDialog，依赖自己的模态与 accept/reject 生命周期，降成子控件会让「确定 / 取消」失效，所以保持独立弹出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个面板在独立窗口里打开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设置的快捷键页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开录屏输出目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设置 · 快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制热键 %1 —— 打开设置 · 快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制热键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按一次开始录制，录制中按同一组键停止 —— 在 设置 · 快捷键 里改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图默认行为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设置 · 钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新钉图的默认外观、位置、置顶与穿透 —— 在 设置 · 钉图 里改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图热键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F7 从剪贴板钉图 · F8 全部隐藏 · F9 全部显示 —— 在 设置 · 快捷键 里改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部热键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看所有操作流的热键绑定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>怎么用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作流怎么用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP 是什么</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新自检</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新自检 MCP 链路</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭控制中心</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关掉这个窗口之后要怎样？

· 最小化到托盘：程序继续在后台待命，F6 等全局热键照常可用。
· 退出程序：全部全局热键一并注销，钉图与录制也会结束。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::EditorWindow</name>
    <message>
        <source>钉到桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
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
        <source>打开图片…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开本地图片 (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩小 (Ctrl+-)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>放大 (Ctrl++)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适应窗口 (F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际大小 (Ctrl+0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动图已播完，点击重播</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重播</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入编辑标注 (E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制到剪贴板 (Ctrl+C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为 (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏 (F11) · 幻灯片放映 (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示/隐藏缩略图条</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一张 (←)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一张 (→)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏 · Esc 退出 · F5 幻灯片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 打开失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未保存的编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前图片有未保存的标注，关闭后将丢失。
是否关闭？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前图片有未保存的标注，切换后将丢失。
是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 无法打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统没有可播放 %1 的程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除到回收站</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将「%1」移到回收站？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 删除失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」已移到回收站</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>带标注图已复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已钉到桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已生成桌面贴图，查看器保持打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已暂停 · 空格继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续放映</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入标注文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只有这一张图，没有可放映的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>幻灯片放映 · 每张 %1 秒 · 空格暂停 · ←→ 翻页 · Esc 退出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其余图片都打不开（源文件可能已删除），已停止放映</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺时针旋转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆时针旋转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适应窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实际大小 1:1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出全屏 (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏 (F11)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止幻灯片 (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>幻灯片放映 (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地识别文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 识别文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在资源管理器中定位</source>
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
    <name>vorpix::GestureManager</name>
    <message>
        <source>Vorpix · 全局鼠标已启用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在任何窗口上按住 &lt;b&gt;Alt&lt;/b&gt; 再按住鼠标键拖动即可触发：&lt;br&gt;&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 左键&lt;/b&gt;拖 → 截图并钉到桌面&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 中键&lt;/b&gt;拖 → 截图并复制到剪贴板&lt;br&gt;&amp;nbsp;&amp;nbsp;&lt;b&gt;Alt + 右键&lt;/b&gt;拖 → 截图并 OCR 复制文字&lt;br&gt;&lt;br&gt;按下即开始选区，松开鼠标即确认。&lt;br&gt;随时可在托盘菜单中关闭此功能。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::HistoryPanel</name>
    <message>
        <source>移除打不开的记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从历史里移除这 %1 条读不出图的记录？
只删历史库里的条目和 Vorpix 自己的内部副本；你保存目录里的文件（如果还在）不会动。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右键任意一张可直接复制 / 收藏 / 导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史记录 — Vorpix</source>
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
        <source>还原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>容量设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开容量设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>知道了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>知道了，不再提示容量上限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史容量上限 %1 张 —— 超出会自动删掉最旧的一张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏过的不参与这个滚动删除 —— 想长期留着的图先点一下收藏。当前库里共 %1 张。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 张 · %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未选中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选中 1 张 · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索「%1」</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索文件名 / OCR 文本...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本周</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网格视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按类型过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近创建在前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最旧创建在前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件大小降序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新历史列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新读一遍库并重试打不开的缩略图 —— 外部程序改过库、或你把被移走的源文件放回来之后用它</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打不开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩略图解码失败 —— 源文件可能被移走、删掉，或者写盘时被中断。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已收藏 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这些筛选条件下没有内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有匹配「%1」的截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名和 OCR 文本都搜过了。可能这张图还没识别过文字 —— 只有识别过的截图才进全文索引。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史库是空的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截一张图，它就会出现在这里 —— 截图、录屏、AI 截的图都归这里管。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在解码缩略图 %1 / %2 —— 解码在后台线程做，空着的格子马上会出图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移除这 %1 条记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移除打不开的 %1 条历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 张缩略图打不开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 读不出来 —— 源文件可能被移走或删掉了。记录还在库里，右键「定位原文件」可以确认。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其中一张是 %1。源文件被移走 / 删掉 / 写盘中断都会这样；记录还在库里，右键「定位原文件」可以逐个确认。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>知道了，暂时收起打不开提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>详情</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择一项查看预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击复制图片到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用逗号分隔多个标签 · 回车保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR 文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（未识别 · 在覆盖层点 OCR 按钮可填充）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏此截图（防止被自动清理）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消收藏（之后可能被自动清理）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法加载预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 × %2 px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用查看器打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏 / 取消收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉到桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位原文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改标签...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 未选中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先在左侧列表里选一张截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏文件已复制到剪贴板，可直接粘贴发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 复制失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源文件读不出来：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史截图已复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏文件 (*.%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 导出失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::HubWiring</name>
    <message>
        <source>MCP 是什么</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP（Model Context Protocol）是 AI 客户端调用外部工具的一套约定。

Vorpix 在这里是**被调用的那一方**：它把截屏、找界面元素、点按键盘鼠标、翻历史、隔离桌面这些能力打包成工具，交给你自己的 AI 客户端（Claude Code / Cursor / Codex 等）。

接上之后，你可以直接对 AI 说「看一下我屏幕」「帮我点那个按钮」，它就会通过这条通道调用 Vorpix 来做。

这条通道上的每一次调用都会写进本机审计（不上传），并且受本页的门控开关约束 —— 关掉的能力，AI 调到就直接被拒。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 清空所有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将关闭桌面上全部 %1 张钉图，并清空已保存的会话记录。
钉图本体不会另存到磁盘，关掉就没有了。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 钉图会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次会话里没有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在还原 %1 张钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面上没有钉图可保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存当前布局（%1 张）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 清空会话记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将删除磁盘库里保存的钉图会话。
桌面上现在开着的钉图不受影响，但下次启动就不会自动回来了。是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个全局热键已注册</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/%2 个全局热键已注册（其余被别的程序占用）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 · 录制系统声音 · 录完可剪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF · 无声 · 录完可剪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存进历史失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」已存进历史</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ImagePrinter</name>
    <message>
        <source>打印为 PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 未能打印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」没有开始打印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已存为 PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已发送打印</source>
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
    <name>vorpix::InteractiveWiring</name>
    <message>
        <source>Vorpix · 从剪贴板钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪贴板里没有图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以下快捷键被占用，可在设置中改键：
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 部分热键注册失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按 %1 截图，或右键托盘图标。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有任何截图记录，先截一张再按 F7 吧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已在滚动截图中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按 %1 截图 · 已还原 %2 个钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 无法打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统没有可播放 %1 的程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持或文件损坏：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::LockedActivityNotifier</name>
    <message>
        <source>锁屏期间有人远程查看了画面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁屏期间有远程操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁屏期间有人远程查看了画面（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>远程执行了 %1 个操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>远程执行了 %1 个操作（%2 个被拒绝）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1；%2，点击查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2，点击查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1，点击查看</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::OcrEngineInstaller</name>
    <message>
        <source>已取消。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序目录不可写：%1
请把 Vorpix 装在当前用户可写的位置，或用「指定已下载的引擎目录」手动安装。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法校验引擎清单：没有配置签名公钥（ocr/enginePublicKey）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取引擎清单失败：%1
可改用「从官方手动下载」。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单没有可用的签名，已拒绝：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单签名无效，已拒绝：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单格式错误：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单版本不符（远端 %1，本程序需要 %2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单为空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单条目不完整。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引擎清单包含非法路径：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 校验失败（文件大小或哈希不符），可能下载不完整或被中间网络篡改。再点一次「下载」重试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载 %1 失败：%2
再点一次「下载」会从断点继续。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建目录：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法替换已有引擎目录（可能正在被占用）：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载完成，但未在引擎包里找到可执行文件 —— 清单可能有误。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法把引擎移动到 %1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个目录里没有找到引擎程序（RapidOCR-json.exe）。
请选择解压后**包含 RapidOCR-json.exe 与 models 文件夹**的那一层目录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拷贝引擎失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::PinManager</name>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区域截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪贴板钉图 F7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史 #%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次会话还原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未命名钉图 %1 × %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知屏幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>屏幕 %1(%2 × %3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::PinWindow</name>
    <message>
        <source>Vorpix · 复制失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图源数据为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图已复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制 (Ctrl+C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存 (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>识别文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 点击穿透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已开启 · 按 F9 退出所有贴图穿透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>置顶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制	Ctrl+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为...	Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印...	Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺时针 90°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆时针 90°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>边框</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>透明度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>永远置顶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击穿透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地识别文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 识别文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>问 AI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解释</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>翻译</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总结</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自由提问…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭	Esc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 问 AI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个版本还没有 AI 对话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持的图片格式：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有保存 %1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网页搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 需要 AI Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>翻译需要 AI API Key，请在设置中填入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 翻译</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>翻译中…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>翻译结果 · 已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 翻译失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 识别需要 AI API Key，请在设置中填入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 本地引擎缺失</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到本地 OCR 引擎，请重新安装或改用 AI 识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在 OCR…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未识别到文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2 字符 · 全部已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 识别失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>识别文字中…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个码 · %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 二维码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已复制内容：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已在浏览器打开并复制链接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没能打开浏览器 · 链接已复制</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::PinsPanel</name>
    <message>
        <source>钉图第一次有了列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以前钉图只能从托盘右键的二级菜单里管，而且只有「全部隐藏 / 全部显示 / 清空所有」三个一刀切动作。开了点击穿透的那张更是鼠标点不着 —— 现在可以在这里逐张召回。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部显示钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部隐藏钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空所有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空所有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从剪贴板钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图筛选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击穿透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面上还没有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图会一直浮在所有窗口之上，边对照边打字很好用。截完图在工具条点「钉图」，或者复制一张图后按 F7 直接钉上来。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从剪贴板钉图（空态）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从历史里挑一张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从历史里挑一张钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关掉 Vorpix 甚至重启电脑，桌面上这几张图还在原位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次钉图、拖动、缩放、切换置顶或穿透，都会写进磁盘库的 pinned_sessions 表（位图异步落盘，不卡主线程）。程序下次启动时逐行还原：图、位置、缩放比例、置顶与穿透状态一并回来。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序启动后 · 托盘就绪时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原时机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动时自动恢复上次会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关掉后启动是干净桌面，会话记录仍保留，可随时手动恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复上次会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即保存当前布局</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空会话记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（%2 张 · %3）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尚未保存过会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（数据库尚未就绪）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → pinned_sessions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复上次会话（%1 张）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次会话里有 %1 张 —— 用右侧的「恢复上次会话」找回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面上没有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 张钉图 · %2 张显示中 · %3 张已隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · %1 张点击穿透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示中（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已隐藏（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击穿透（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二维码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>穿透</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>置顶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>来源：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示钉图 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位到屏幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位到屏幕 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>挪到鼠标所在屏幕的中央，并退出点击穿透、提到最前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制钉图 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在编辑器中打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑钉图 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭这张钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭钉图 %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::QrCodeBadge</name>
    <message>
        <source>识别到二维码 · 点击打开/复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二维码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个码</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::RecordPage</name>
    <message>
        <source>Vorpix · 录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制选项已恢复出厂默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 剪辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一条现在剪不了（文件不在，或本平台不支持视频裁剪）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪辑失败，原文件没有被动过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在重编码…（帧精确切割，会跑几秒）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已剪辑完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪好了但替换原文件失败，结果留在 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像文件 (*.mp4 *.gif);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 删除录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从历史里删掉「%1」？
Vorpix 自己那份内部副本会一起清掉；你另存到别处的文件不动。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一条已经不在历史里了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已重新问过系统：输入/输出设备清单已刷新</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::RecordPanel</name>
    <message>
        <source>最近录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在历史里查看全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在历史里查看全部录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有录过屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左上角选好范围与格式，右边那个大按钮按下去就开始录。录完的片子会进历史库，也会回到这里 —— 就地可播、可剪、可导出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在内置播放器里打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>掐头去尾 / 留多段 —— 帧精确重编码，原文件会被替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这一条不能剪：GIF 的剪辑要用录制时留下的帧序列，合成之后就没有了；录完那次弹的裁剪框才是 GIF 的剪辑时机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪辑 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存一份到别处</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在文件管理器里定位原文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从历史里删掉这一条</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（读不到设备名）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：没有找到设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:%2（共 %3 台）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随系统默认设备，在系统声音设置里改 —— %1&#x3000;·&#x3000;%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未在录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gifski 可用（版本读不出来）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gifski %1 可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到 gifski（GIF 会退到内置低质编码）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制中同一组键停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全局热键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制范围</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区域录制不限时长，录到你手动停为止。「全屏」直接录光标所在那一块屏，不弹取景框；「窗口」先选一个窗口，录它当时所在的矩形。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选区域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF 走 gifski 合成，画质好、体积大，聊天窗里粘上去会动；MP4 用 H.264 边录边编，停止即完成，能带声音。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>两路混音会把系统声音和麦克风分别采集后再合成，不依赖「立体声混音」设备。⚠ 只有 MP4 装得下音轨，GIF 一律无声。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制音频来源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统声音 + 麦克风（两路混音）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仅系统声音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仅麦克风</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不录声音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前输入电平 —— 进到这一页就开始试麦，离开立即停止采集</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新枚举</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新枚举音频设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新问一次系统：现在有哪些输入/输出设备、默认是哪个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录音增益</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认自动即可 —— 外置麦克风的默认电平常低到听不见。要确定性的结果就选自定义，直接填 dB；抬到削波会在电平表上亮黄格。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义录音增益 dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制中可暂停 / 继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制选项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这些参数会直接画进成片 —— 录之前就该看得见</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把录制选项恢复为出厂默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录入鼠标指针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把鼠标指针画进成片，做教程时看得出鼠标在哪。录纯界面的 GIF 或产品图时可以关掉。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下面两项会把你的操作画进成片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击波纹暴露你点在了哪里；按键提示把你按下的键逐个渲染进画面，而且它扫的是全键盘、不区分你当时在哪个窗口打字。录登录、录后台、录带密码的界面之前，先看一眼这里 —— 关掉之后连采集这一步都不会发生。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击波纹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次鼠标左键点击，在落点画一圈红色衰减圆环。做教程很好用；但它同时暴露了你点在哪里 —— 录制表单时能顺着圆环看出输入顺序。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键可视化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在录制区域底部居中显示刚按下的键（含 Ctrl / Alt / Shift 组合）。录密码、录验证码、录任何输入框内容时务必关掉 —— 逐键都会显示出来。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>控制条防自录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制控制条优先挪出录制区；实在躲不开（全屏录制）才用系统级排除。注意：系统级排除在远程桌面里会让控制条整个消失，远程办公建议保持「先挪开」。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先挪开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统级排除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>推荐。区域录制时把控制条挪到录制区外（基本都躲得开）；只有真的躲不开（全屏录制）才挂系统级排除 —— 所以大多数时候远程桌面里仍然看得见控制条。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一律挂系统级排除。任何抓屏路径都拍不到它 —— 代价是远程桌面 / 投屏里它整个消失，「远程点了录制找不到控制条」就是这一档。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从不挂。远程一定看得见；代价是全屏录制时它会被录进成片。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>此前只能改代码常量。GIF 每帧都是独立位图，10 fps 是画质与体积的平衡点；MP4 有帧间压缩，30 fps 的体积增幅远小于 3 倍。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录制帧率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF 最大宽度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超过这个物理像素宽度就等比降采样。仅影响 GIF,MP4 不受此项限制。2K 屏上录一段 30 秒全屏 GIF 不降采样能到 40 MB 以上。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不限制（原画质）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止后打开剪辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF 录完先落 PNG 帧序列，停止时弹裁剪框，可掐头去尾、可留多段再合成；MP4 走帧精确重编码切割。关掉则停止即出成片，不再打断。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录完自动做什么</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成片一律进历史库（在历史页按「录屏」类型筛得出来）—— 这一项管的是「要不要打扰你」，不是「要不要留存」。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制文件并弹通知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直接用播放器打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>什么都不做</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填 dB，如 12 表示抬高 12 dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选「自定义」后可填</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本平台还不支持 MP4 录制，只能录 GIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本平台还不能裁剪视频（videoTrimSupported() 为 false），这一项在这里不起作用 —— 录完直接出成片。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随格式（GIF %1 / MP4 %2）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingFlow</name>
    <message>
        <source>已在录屏中，先停止再开始新录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到可录的屏幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有找到可录的窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个窗口现在读不到有效位置 —— 可能已经关掉了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 录屏失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 录屏声音不可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 正在裁剪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 已复制到剪贴板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 录屏完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) · 已存到本地 · 点击打开位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) · 已复制到剪贴板 · 点击打开位置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingIndicator</name>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已录 %1 帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingTrimDialog</name>
    <message>
        <source>剪辑录制片段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点时间轴任意位置 = 跳到那一帧看；拖两端手柄 = 框选一段。
框好之后选下面的动作 —— 只框不点，保存的仍是整段。「只留选中段」留下它；「剪掉选中段」删掉它（可删中间、可多刀，剩余自动拼接）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只留选中段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把选区以外的都剪掉，只留你框出的这一段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪掉选中段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>反过来：删掉你框出的这一段，前后两截自动接上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用整段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存并把视频文件放进剪贴板（粘贴出来是一个文件，不是动图）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存并把 GIF 放进剪贴板，可直接粘到聊天窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>至少要保留一段，不能把所有内容都剪掉</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存后得到：%1 帧 · %2 秒（原片 %3 帧 · %4 秒）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ·  已剪 %1 段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    |    框选中 %1 帧 · %2 秒（需点左侧按钮才生效）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::S3Uploader</name>
    <message>
        <source>上传配置不完整：endpoint / bucket / 密钥都要填</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可上传的内容</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::SandboxPanel</name>
    <message>
        <source>记事本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浏览器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>资源管理器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>计算器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个进程</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通模式 AI 借你的鼠标；隔离模式 AI 用它自己的桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通模式下，AI 点击就是真的把你的光标挪过去点一下 —— 那段时间你不能碰电脑，否则会互相打架。隔离模式下，AI 在一块独立的桌面里开程序、点按钮、打字，你的屏幕上什么都不会发生，鼠标键盘也不会被抢走 —— &lt;b&gt;你可以同时干别的事&lt;/b&gt;。代价是你看不见它在干什么，所以右边有一扇预览窗。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>看鼠键授权设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在隔离桌面里打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序会在隔离桌面里启动，不会出现在你的屏幕上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序路径或名称，如 xedit / /opt/tools/demo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要在隔离桌面里启动的程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浏览选择程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在隔离桌面启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在隔离桌面里打开 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面内的窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新窗口列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截选中窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截取选中的窗口并存进历史</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口标题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进程</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这里的「置前」只在隔离桌面内部生效，不会把窗口拽到你眼前来。关闭走的是正常的关闭消息，程序如果弹「要保存吗」，会作为一个新窗口出现在上面这张表里。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离模式下的点击是「合成消息」：只保证投递，不保证响应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面里没有真实鼠标，点击和按键是直接投给窗口的消息。大部分程序照单全收，但自绘界面 / 游戏 / 某些 Electron 应用可能装作没收到 —— 所以每一步操作之后都必须回读确认（截图或读控件状态），不能因为「发出去了」就认为「做成了」。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面没有运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每 %1 秒刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>放大看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存进历史</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停刷新（省一点 CPU）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停预览刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这块桌面是干净的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面里没有你的任务栏、没有桌面图标、也没有已经登录的窗口 —— 程序是全新起的，跟你平时那块桌面互不可见。

停止隔离桌面时，里面还没关的程序会一起结束，未保存的内容不会留下。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这台电脑上没有隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面是一块私有的 X 显示（Xvfb）：AI 在里面操作时完全碰不到你的键鼠。这台电脑上找不到 Xvfb，所以 AI 只能走普通模式 —— 它借用你的光标去点，那段时间请不要同时操作电脑，否则会互相打架。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>装上 Xvfb（Debian 软件包 xvfb）之后重开控制中心即可。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面运行中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桌面名 %1 · 你的鼠标键盘完全没有被占用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面未运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动之后，AI 可以在里面开程序、点按钮、打字 —— 你的屏幕上什么都不会发生。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面 · 这台电脑上没有 Xvfb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>私有 X 显示 · 不碰你的屏幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面运行中 %1 · %2 个窗口 · 你的鼠标键盘未被占用 · %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面未运行 · 你的鼠标键盘未被占用 · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在隔离桌面里置前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取窗口里的元素</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（无标题）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已最小化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这块桌面里还没有窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用上面的「在隔离桌面启动」丢一个程序进去，或者让 AI 通过 MCP 的 background_launch 自己开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面还没有启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先在上面启动隔离桌面 —— 它起来之后，在里面开的程序会列在这里，可以逐个预览、置前和关闭。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选一个窗口就能在这里看到它</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分辨率 %1 × %2（物理像素）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抓不到这个窗口的画面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续预览刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已暂停刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面里还没关的程序会一起结束，它们未保存的内容不会留下。

如果 AI 正在里面干活，这一步会把它做到一半的事也一起中断。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会先停掉当前这块桌面（里面的程序一起结束），再新建一块空的。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隔离桌面没能起来，程序也就没法在里面启动。

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动 %1 失败。

%2

常见原因：这个程序做了单实例保护，而它已经在你自己的桌面上开着 —— 新进程把请求转交给了那一个，然后自己退出了。先把它关掉再试，或者换一个程序。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先填一个程序路径或名称，比如 xedit。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择要在隔离桌面里启动的程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先在上面的表里选一个窗口 —— 隐藏桌面不渲染到屏幕上，只能一个窗口一个窗口地抓。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抓图失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个窗口没有暴露可读的 UI 元素 —— 自绘界面 / 游戏 / 部分 Electron 应用都这样。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 里的元素（%2 个）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>给「%1」发一条关闭消息。程序如果有未保存的内容，它自己会弹确认框 —— 那个框会作为新窗口出现在表里。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCaptureFlow</name>
    <message>
        <source>已在滚动截图中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · 滚动截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法开始 · 区域太小或抓帧失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面和上一帧一样 · 先滚一屏再点「捕获」</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滚得太少 · 再往下滚一点再点「捕获」</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没法开始自动滚动 · 请手动滚动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动滚动中 · 滚一下鼠标滚轮或点「停止滚动」可接手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已滚到底 · 按 Ctrl+Enter 或点「完成」保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面没有动 · 页面可能已在底部，或这个窗口不接受自动滚动，请手动滚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动滚动对不上画面 · 往回滚一点，再手动接着滚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抓不到画面 · 自动滚动已停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已自动滚了很久 · 可以接着手动滚，或点「完成」保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面没再变化 · 已到底部？点「完成」保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟丢了 · 往回滚一点，让上次拼到的内容重新出现在框里</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已撤销一帧 · 往回滚一点接上，或直接点「完成」</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>长图已到尺寸上限 · 点「完成」保存，再长就打不开了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有有效内容 · 请重新滚动</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCaptureHud</name>
    <message>
        <source>请滚动目标窗口 · 自动拼接中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动滚动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动往下滚并拼接，滚到底自己停；中途滚一下鼠标滚轮可接手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>捕获</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动抓一帧 —— 用键盘翻页或拖滚动条时，每滚一屏点一下</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤掉最后拼上的一帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束并保存长图（Ctrl+Enter）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>放弃这次长截图（Esc）· 已拼多帧时要确认一次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已截 %1 帧 · 累积 %2 × %3 px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认放弃</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>再按一次 Esc 或点「确认放弃」，已拼的 %1 帧会丢掉</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止滚动</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCapturePreview</name>
    <message>
        <source>（滚动后此处显示预览）</source>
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
    <message>
        <source>Vorpix · %1 截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorpix · v%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>⏺ 后台模式运行中（AI 隔离桌面）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 已创建一个独立桌面并在其中运行应用。该桌面不显示在屏幕上，里面的程序碰不到你的鼠标/键盘/焦点。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止后台模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>销毁隐藏桌面，并终止其中启动的所有进程（含子进程）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区域截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重复上次区域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 秒后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滚动截图…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>屏幕批注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从剪贴板钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉图会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空所有钉图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 工具</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 对话…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作流…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速 OCR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>问 AI 关于…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 智能标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 自动识别截图中关键 UI 元素并画框标注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全局鼠标手势</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启用后，在任何窗口上按 Alt + 鼠标键拖动即可触发截图操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>亮色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暗色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时秒数 (1-60):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在检查更新…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载更新中 %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新下载已暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新下载已暂停 %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启更新 ✓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在安装…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · 后台模式运行中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后台模式已启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI 创建了一个独立桌面并在其中运行应用。它碰不到你的鼠标/键盘/焦点；可在托盘菜单里随时停止。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::VideoOpener</name>
    <message>
        <source>Vorpix · 播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不在了：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内置播放器解不出这个视频，已交给系统默认播放器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个视频内置播放器解不出画面，系统里也没有能放它的程序</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::VideoPlayerWindow</name>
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
        <source>播放进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>静音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用系统默认播放器打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消静音</source>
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
    <name>vorpix::postcapture</name>
    <message>
        <source>没有图像可保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持的图片格式「%1」</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图像编码失败（内存不足？）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::recordingfiles</name>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原文件不在了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标就是这段录像本身，没有另存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入没有完整落盘（磁盘满了？）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪好的文件不在了</source>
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
<context>
    <name>vorpix::windowpicker</name>
    <message>
        <source>Vorpix · 窗口截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个窗口抓不到画面 —— 可能已关闭，或它拒绝被截取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  （已最小化）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有找到可截的窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按窗口标题 / 程序名筛选…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
