<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AiChatSession</name>
    <message numerus="yes">
        <source>

&gt; 说明：模型这次的回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。

</source>
        <translation>
            <numerusform>

&gt; 说明：模型这次的回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。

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

…（回答太长，这里只保存了开头一部分，原文共 %n 字）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message numerus="yes">
        <source>%n 分钟前</source>
        <translation>
            <numerusform>%n 分钟前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 小时前</source>
        <translation>
            <numerusform>%n 小时前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 天前</source>
        <translation>
            <numerusform>%n 天前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张 · %1</source>
        <translation>
            <numerusform>%n 张 · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>打包里没有可导入的配置：%n 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。</source>
        <translation>
            <numerusform>打包里没有可导入的配置：%n 条 OAuth 档案已跳过（凭据与签发它的设备绑定，换一台机器用不了）。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>剩 %n 秒</source>
        <translation>
            <numerusform>剩 %n 秒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>剩 %1 分 %n 秒</source>
        <translation>
            <numerusform>剩 %1 分 %n 秒</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RecordingService</name>
    <message numerus="yes">
        <source>录制区域太小（%1×%2），MP4 编码要求宽度至少 %n 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。</source>
        <translation>
            <numerusform>录制区域太小（%1×%2），MP4 编码要求宽度至少 %n 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这段录制有 %n 帧，一次合成放不下（命令行上限 %1 字符，本次需要 %2）。
可以：① 在裁剪框里裁短一些；② 改用 MP4 录制（不受此限制）；③ 降低帧率。
帧已保留在：%3</source>
        <translation>
            <numerusform>这段录制有 %n 帧，一次合成放不下（命令行上限 %1 字符，本次需要 %2）。
可以：① 在裁剪框里裁短一些；② 改用 MP4 录制（不受此限制）；③ 降低帧率。
帧已保留在：%3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>有 %n 帧未能写入 PNG 输出目录：%1</source>
        <translation>
            <numerusform>有 %n 帧未能写入 PNG 输出目录：%1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix</name>
    <message numerus="yes">
        <source>还有 %n 个窗口未显示 —— 在上面输入关键词筛选</source>
        <translation>
            <numerusform>还有 %n 个窗口未显示 —— 在上面输入关键词筛选</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiApiService</name>
    <message numerus="yes">
        <source>这次回答要调用的工具超过了 %n 个，已停止接收</source>
        <translation>
            <numerusform>这次回答要调用的工具超过了 %n 个，已停止接收</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这次回答的文字（含模型的思考过程）超过了 %n 字，已停止接收</source>
        <translation>
            <numerusform>这次回答的文字（含模型的思考过程）超过了 %n 字，已停止接收</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这次回答的消息超过了 %n 条还没有结束，已停止接收</source>
        <translation>
            <numerusform>这次回答的消息超过了 %n 条还没有结束，已停止接收</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiChatBubble</name>
    <message numerus="yes">
        <source>说明：回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。</source>
        <translation>
            <numerusform>说明：回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiChatDialog</name>
    <message numerus="yes">
        <source>已复制 %n 条对话</source>
        <translation>
            <numerusform>已复制 %n 条对话</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条消息</source>
        <translation>
            <numerusform>%n 条消息</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiChatSession</name>
    <message numerus="yes">
        <source>说明：对话已经很长，这次省略了较早的 %n 条消息，模型看不到它们了。要引用前面的内容，请把关键信息重新说一遍。</source>
        <translation>
            <numerusform>说明：对话已经很长，这次省略了较早的 %n 条消息，模型看不到它们了。要引用前面的内容，请把关键信息重新说一遍。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>说明：模型这一轮要调用 %n 个工具，一轮最多执行 %1 个，所以只执行了前 %1 个，其余 %2 个没有执行。</source>
        <translation>
            <numerusform>说明：模型这一轮要调用 %n 个工具，一轮最多执行 %1 个，所以只执行了前 %1 个，其余 %2 个没有执行。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::AiTurnRecord</name>
    <message numerus="yes">
        <source>…(共 %n 字)</source>
        <translation>
            <numerusform>…(共 %n 字)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::CaptureManager</name>
    <message numerus="yes">
        <source>将在 %n 秒后开始截图</source>
        <translation>
            <numerusform>将在 %n 秒后开始截图</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ConfigManager</name>
    <message numerus="yes">
        <source>至多 %1 MB、%n 项设置</source>
        <translation>
            <numerusform>至多 %1 MB、%n 项设置</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张</source>
        <translation>
            <numerusform>%n 张</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n 天</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n GB</source>
        <translation>
            <numerusform>%n GB</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>……另有 %n 项，详见日志。</source>
        <translation>
            <numerusform>……另有 %n 项，详见日志。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ControlCenter</name>
    <message numerus="yes">
        <source>%n 秒后</source>
        <translation>
            <numerusform>%n 秒后</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>操作流 %n 条</source>
        <translation>
            <numerusform>操作流 %n 条</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::EditorWindow</name>
    <message numerus="yes">
        <source>幻灯片放映 · 每张 %n 秒 · 空格暂停 · ←→ 翻页 · Esc 退出</source>
        <translation>
            <numerusform>幻灯片放映 · 每张 %n 秒 · 空格暂停 · ←→ 翻页 · Esc 退出</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::GuidanceUpdateManager</name>
    <message numerus="yes">
        <source>已更新 %n 个规则文件。</source>
        <translation>
            <numerusform>已更新 %n 个规则文件。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>成功 %1 个，失败 %n 个：
%2</source>
        <translation>
            <numerusform>成功 %1 个，失败 %n 个：
%2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::HistoryPanel</name>
    <message numerus="yes">
        <source>从历史里移除这 %n 条读不出图的记录？
只删历史库里的条目和 Vorpix 自己的内部副本；你保存目录里的文件（如果还在）不会动。</source>
        <translation>
            <numerusform>从历史里移除这 %n 条读不出图的记录？
只删历史库里的条目和 Vorpix 自己的内部副本；你保存目录里的文件（如果还在）不会动。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>历史容量上限 %n 张 —— 超出会自动删掉最旧的一张</source>
        <translation>
            <numerusform>历史容量上限 %n 张 —— 超出会自动删掉最旧的一张</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>共 %n 张 · %1</source>
        <translation>
            <numerusform>共 %n 张 · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>移除这 %n 条记录</source>
        <translation>
            <numerusform>移除这 %n 条记录</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>移除打不开的 %n 条历史记录</source>
        <translation>
            <numerusform>移除打不开的 %n 条历史记录</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张缩略图打不开</source>
        <translation>
            <numerusform>%n 张缩略图打不开</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>收藏过的不参与这个滚动删除 —— 想长期留着的图先点一下收藏。AI 客户端截的图另外计数，只在它们之间删，挤不掉你自己截的。当前库里共 %n 张。</source>
        <translation>
            <numerusform>收藏过的不参与这个滚动删除 —— 想长期留着的图先点一下收藏。AI 客户端截的图另外计数，只在它们之间删，挤不掉你自己截的。当前库里共 %n 张。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>config.ini 里的历史容量 %n 张还没确认 —— 确认前不会因为它删除记录</source>
        <translation>
            <numerusform>config.ini 里的历史容量 %n 张还没确认 —— 确认前不会因为它删除记录</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::HubWiring</name>
    <message numerus="yes">
        <source>将关闭桌面上全部 %n 张钉图，并清空已保存的会话记录。
钉图本体不会另存到磁盘，关掉就没有了。是否继续？</source>
        <translation>
            <numerusform>将关闭桌面上全部 %n 张钉图，并清空已保存的会话记录。
钉图本体不会另存到磁盘，关掉就没有了。是否继续？</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在还原 %n 张钉图</source>
        <translation>
            <numerusform>正在还原 %n 张钉图</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已保存当前布局（%n 张）</source>
        <translation>
            <numerusform>已保存当前布局（%n 张）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个全局热键已注册</source>
        <translation>
            <numerusform>%n 个全局热键已注册</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个全局热键已注册（其余被别的程序占用）</source>
        <translation>
            <numerusform>%1/%n 个全局热键已注册（其余被别的程序占用）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在还原 %n 张钉图 · %1</source>
        <translation>
            <numerusform>正在还原 %n 张钉图 · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个全局热键已注册（其余是不能用作全局热键的组合，没有注册）</source>
        <translation>
            <numerusform>%1/%n 个全局热键已注册（其余是不能用作全局热键的组合，没有注册）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n 个全局热键已注册（%2 个是不能用作全局热键的组合，没有注册；%3 个被别的程序占用）</source>
        <translation>
            <numerusform>%1/%n 个全局热键已注册（%2 个是不能用作全局热键的组合，没有注册；%3 个被别的程序占用）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::InteractiveWiring</name>
    <message numerus="yes">
        <source>按 %1 截图 · 已还原 %n 个钉图</source>
        <translation>
            <numerusform>按 %1 截图 · 已还原 %n 个钉图</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>按 %1 截图 · 已还原 %n 个钉图 · %2</source>
        <translation>
            <numerusform>按 %1 截图 · 已还原 %n 个钉图 · %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已还原 %n 个钉图 · %1</source>
        <translation>
            <numerusform>已还原 %n 个钉图 · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有钉上</source>
        <translation>
            <numerusform>放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有钉上</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::LockedActivityNotifier</name>
    <message numerus="yes">
        <source>远程执行了 %n 个操作</source>
        <translation>
            <numerusform>远程执行了 %n 个操作</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>远程执行了 %n 个操作（%1 个被拒绝）</source>
        <translation>
            <numerusform>远程执行了 %n 个操作（%1 个被拒绝）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::McpPanel</name>
    <message numerus="yes">
        <source>%1 / %n 个客户端已接入</source>
        <translation>
            <numerusform>%1 / %n 个客户端已接入</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个指向旧程序</source>
        <translation>
            <numerusform>%n 个指向旧程序</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 个成功，%n 个失败：%2</source>
        <translation>
            <numerusform>%1 个成功，%n 个失败：%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已把 %n 个客户端更新为指向当前程序 — 重启对应客户端生效</source>
        <translation>
            <numerusform>已把 %n 个客户端更新为指向当前程序 — 重启对应客户端生效</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · 并清理了 %n 个失效残留</source>
        <translation>
            <numerusform> · 并清理了 %n 个失效残留</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已接入 %n 个配置 —— 重启对应客户端生效%1</source>
        <translation>
            <numerusform>已接入 %n 个配置 —— 重启对应客户端生效%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>部分成功：%1 个已接入，%n 个失败</source>
        <translation>
            <numerusform>部分成功：%1 个已接入，%n 个失败</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已授权 %n 秒 —— AI 现在可以控制鼠键</source>
        <translation>
            <numerusform>已授权 %n 秒 —— AI 现在可以控制鼠键</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒（自定义）</source>
        <translation>
            <numerusform>%n 秒（自定义）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>立即授权 %n 秒</source>
        <translation>
            <numerusform>立即授权 %n 秒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>立即授权 %n 分钟</source>
        <translation>
            <numerusform>立即授权 %n 分钟</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>MCP 链路正常 · %n 个工具</source>
        <translation>
            <numerusform>MCP 链路正常 · %n 个工具</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个工具可用</source>
        <translation>
            <numerusform>%n 个工具可用</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>最近 %n 条</source>
        <translation>
            <numerusform>最近 %n 条</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %n 条命中</source>
        <translation>
            <numerusform>%1 / %n 条命中</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 次被拒</source>
        <translation>
            <numerusform>%n 次被拒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>限时授权：还剩 %n 秒</source>
        <translation>
            <numerusform>限时授权：还剩 %n 秒</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::OcrEngineInstaller</name>
    <message numerus="yes">
        <source>文件夹里超过 %n 个文件，不像是引擎</source>
        <translation>
            <numerusform>文件夹里超过 %n 个文件，不像是引擎</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::PinManager</name>
    <message numerus="yes">
        <source>其中 %n 个隐藏着，在钉图页点「全部显示」显示</source>
        <translation>
            <numerusform>其中 %n 个隐藏着，在钉图页点「全部显示」显示</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 个隐藏着，按 %1 显示</source>
        <translation>
            <numerusform>其中 %n 个隐藏着，按 %1 显示</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个钉图在桌面上</source>
        <translation>
            <numerusform>%n 个钉图在桌面上</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个钉图都隐藏着，在钉图页点「全部显示」显示</source>
        <translation>
            <numerusform>%n 个钉图都隐藏着，在钉图页点「全部显示」显示</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个钉图都隐藏着，按 %1 显示</source>
        <translation>
            <numerusform>%n 个钉图都隐藏着，按 %1 显示</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 个隐藏着，在钉图页点「全部显示」显示</source>
        <translation>
            <numerusform>另有 %n 个隐藏着，在钉图页点「全部显示」显示</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 个隐藏着，按 %1 显示</source>
        <translation>
            <numerusform>另有 %n 个隐藏着，按 %1 显示</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::PinWindow</name>
    <message numerus="yes">
        <source>%1 · %n 字符 · 全部已复制</source>
        <translation>
            <numerusform>%1 · %n 字符 · 全部已复制</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个码 · %1</source>
        <translation>
            <numerusform>%n 个码 · %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::PinsPanel</name>
    <message numerus="yes">
        <source>%1（%n 张 · %2）</source>
        <translation>
            <numerusform>%1（%n 张 · %2）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>恢复上次会话（%n 张）</source>
        <translation>
            <numerusform>恢复上次会话（%n 张）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>上次会话里有 %n 张 —— 用右侧的「恢复上次会话」找回</source>
        <translation>
            <numerusform>上次会话里有 %n 张 —— 用右侧的「恢复上次会话」找回</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张钉图 · %1 张显示中 · %2 张已隐藏</source>
        <translation>
            <numerusform>%n 张钉图 · %1 张显示中 · %2 张已隐藏</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · %n 张点击穿透</source>
        <translation>
            <numerusform> · %n 张点击穿透</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::QrCodeBadge</name>
    <message numerus="yes">
        <source>%n 个码</source>
        <translation>
            <numerusform>%n 个码</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordPanel</name>
    <message numerus="yes">
        <source>%n 段</source>
        <translation>
            <numerusform>%n 段</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1:%2（共 %n 台）</source>
        <translation>
            <numerusform>%1:%2（共 %n 台）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingFlow</name>
    <message numerus="yes">
        <source>电脑编码跟不上，这段录像少了 %n 帧（画面在那几处会跳一下）。可以降低帧率或缩小录制区域。</source>
        <translation>
            <numerusform>电脑编码跟不上，这段录像少了 %n 帧（画面在那几处会跳一下）。可以降低帧率或缩小录制区域。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingIndicator</name>
    <message numerus="yes">
        <source>已录 %n 帧</source>
        <translation>
            <numerusform>已录 %n 帧</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::RecordingTrimDialog</name>
    <message numerus="yes">
        <source>保存后得到：%n 帧 · %1 秒（原片 %2 帧 · %3 秒）</source>
        <translation>
            <numerusform>保存后得到：%n 帧 · %1 秒（原片 %2 帧 · %3 秒）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  ·  已剪 %n 段</source>
        <translation>
            <numerusform>  ·  已剪 %n 段</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>    |    框选中 %n 帧 · %1 秒（需点左侧按钮才生效）</source>
        <translation>
            <numerusform>    |    框选中 %n 帧 · %1 秒（需点左侧按钮才生效）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::S3Uploader</name>
    <message numerus="yes">
        <source>服务器 %n 秒没有回应，上传已停止</source>
        <translation>
            <numerusform>服务器 %n 秒没有回应，上传已停止</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>上传 %n 分钟还没有完成，已停止</source>
        <translation>
            <numerusform>上传 %n 分钟还没有完成，已停止</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::SandboxPanel</name>
    <message numerus="yes">
        <source>%n 个</source>
        <translation>
            <numerusform>%n 个</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 秒刷新</source>
        <translation>
            <numerusform>每 %n 秒刷新</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>隔离桌面运行中 %1 · %n 个窗口 · 你的鼠标键盘未被占用 · %2</source>
        <translation>
            <numerusform>隔离桌面运行中 %1 · %n 个窗口 · 你的鼠标键盘未被占用 · %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 里的元素（%n 个）</source>
        <translation>
            <numerusform>%1 里的元素（%n 个）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ScrollCaptureHud</name>
    <message numerus="yes">
        <source>已截 %n 帧 · 累积 %1 × %2 px</source>
        <translation>
            <numerusform>已截 %n 帧 · 累积 %1 × %2 px</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>再按一次 Esc 或点「确认放弃」，已拼的 %n 帧会丢掉</source>
        <translation>
            <numerusform>再按一次 Esc 或点「确认放弃」，已拼的 %n 帧会丢掉</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::SettingsPanel</name>
    <message numerus="yes">
        <source>共 %n 个第三方组件 · 许可证类型见上表</source>
        <translation>
            <numerusform>共 %n 个第三方组件 · 许可证类型见上表</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在下载引擎… %1/%n 个文件 · %2 / %3 MB</source>
        <translation>
            <numerusform>正在下载引擎… %1/%n 个文件 · %2 / %3 MB</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张</source>
        <comment>pins</comment>
        <translation>
            <numerusform>%n 张</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>当前已保存会话：%n 张 · 上次写入 %1</source>
        <translation>
            <numerusform>当前已保存会话：%n 张 · 上次写入 %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张</source>
        <comment>images</comment>
        <translation>
            <numerusform>%n 张</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n 天</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒（自定义）</source>
        <translation>
            <numerusform>%n 秒（自定义）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个文件</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>当前 %n 张（其中 %1 张已收藏）· 计入上限的 %2 张 · 距离上限还有 %3 张</source>
        <translation>
            <numerusform>当前 %n 张（其中 %1 张已收藏）· 计入上限的 %2 张 · 距离上限还有 %3 张</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>共 %n 条</source>
        <translation>
            <numerusform>共 %n 条</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · 其中 %n 条存了缩略图</source>
        <translation>
            <numerusform> · 其中 %n 条存了缩略图</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>没有超过 %n 天的记录</source>
        <translation>
            <numerusform>没有超过 %n 天的记录</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>清理了 %n 条超过 %1 天的记录</source>
        <translation>
            <numerusform>清理了 %n 条超过 %1 天的记录</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已把全部设置和 %n 条操作流导出到
%1

AI Key、上传密钥、代理密码没有导出，在新电脑上导入后需要重新填。
AI 服务地址、上传的 Access Key、代理用户名在文件里，发给别人前请留意。</source>
        <translation>
            <numerusform>已把全部设置和 %n 条操作流导出到
%1

AI Key、上传密钥、代理密码没有导出，在新电脑上导入后需要重新填。
AI 服务地址、上传的 Access Key、代理用户名在文件里，发给别人前请留意。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>操作流新增 %n 条</source>
        <translation>
            <numerusform>操作流新增 %n 条</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，%n 条同名的保留了现有的</source>
        <translation>
            <numerusform>，%n 条同名的保留了现有的</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 张到
%1</source>
        <translation>
            <numerusform>已导出 %n 张到
%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 步 · 已运行 %1 次</source>
        <translation>
            <numerusform>%n 步 · 已运行 %1 次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 条操作流没有绑定热键。</source>
        <translation>
            <numerusform>还有 %n 条操作流没有绑定热键。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>全部 %n 条操作流都绑了热键。</source>
        <translation>
            <numerusform>全部 %n 条操作流都绑了热键。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>当前 %n 张（其中 %1 张已收藏，%2 张是 AI 客户端截的、另外计数）· 你的计入上限的 %3 张 · 距离上限还有 %4 张</source>
        <translation>
            <numerusform>当前 %n 张（其中 %1 张已收藏，%2 张是 AI 客户端截的、另外计数）· 你的计入上限的 %3 张 · 距离上限还有 %4 张</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>……另有 %n 个</source>
        <translation>
            <numerusform>……另有 %n 个</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 条记录的文件没有打进包里（已不在磁盘上或读不出来），只写进了 manifest.json：
%1</source>
        <translation>
            <numerusform>另有 %n 条记录的文件没有打进包里（已不在磁盘上或读不出来），只写进了 manifest.json：
%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>「%1」· %n 步</source>
        <translation>
            <numerusform>「%1」· %n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>超过 %n 步上限、不会导入的操作流：</source>
        <translation>
            <numerusform>超过 %n 步上限、不会导入的操作流：</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件里有 %n 项设置，超过了 %1 项的上限，不像是 Vorpix 导出的设置，没有导入。</source>
        <translation>
            <numerusform>文件里有 %n 项设置，超过了 %1 项的上限，不像是 Vorpix 导出的设置，没有导入。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件里有 %n 条操作流，超过了一次最多导入 %1 条的上限，没有导入。</source>
        <translation>
            <numerusform>文件里有 %n 条操作流，超过了一次最多导入 %1 条的上限，没有导入。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 张图片的原文件已不在，包里放的是历史里存的同一画面（PNG 副本）：
%1</source>
        <translation>
            <numerusform>%n 张图片的原文件已不在，包里放的是历史里存的同一画面（PNG 副本）：
%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这次导入的设置加上之前等重启生效的导入，一共有 %n 项，超过了 %1 项的上限，没有导入。先重启 Vorpix 让之前的导入生效，再导入这个文件。</source>
        <translation>
            <numerusform>这次导入的设置加上之前等重启生效的导入，一共有 %n 项，超过了 %1 项的上限，没有导入。先重启 Vorpix 让之前的导入生效，再导入这个文件。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 项外观设置（主题、字号等）不用勾选，会直接采用。</source>
        <translation>
            <numerusform>另有 %n 项外观设置（主题、字号等）不用勾选，会直接采用。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这个文件的设置按 Vorpix 的写法写下来有 %n 项（AI 服务列表会按每个服务的每一项展开），超过了 %1 项的上限，没有导入。</source>
        <translation>
            <numerusform>这个文件的设置按 Vorpix 的写法写下来有 %n 项（AI 服务列表会按每个服务的每一项展开），超过了 %1 项的上限，没有导入。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::StorageService</name>
    <message numerus="yes">
        <source>AI 客户端录的「%1」已移出历史（AI 的条目超过了 %n 条的上限）。视频文件没有删，仍在：%2</source>
        <translation>
            <numerusform>AI 客户端录的「%1」已移出历史（AI 的条目超过了 %n 条的上限）。视频文件没有删，仍在：%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>历史已有 %n 条，超过了 config.ini 里写的上限 %1 条；这个上限还没在程序里确认，所以一条都没删。到「设置 → 隐私与数据」里确认后才会按它裁剪。</source>
        <translation>
            <numerusform>历史已有 %n 条，超过了 config.ini 里写的上限 %1 条；这个上限还没在程序里确认，所以一条都没删。到「设置 → 隐私与数据」里确认后才会按它裁剪。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ToastNotification</name>
    <message numerus="yes">
        <source>Vorpix · 已复制 %n 字</source>
        <translation>
            <numerusform>Vorpix · 已复制 %n 字</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::TrayService</name>
    <message numerus="yes">
        <source>%n 秒后</source>
        <translation>
            <numerusform>%n 秒后</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::TurnCard</name>
    <message numerus="yes">
        <source>%n 步未获许可</source>
        <translation>
            <numerusform>%n 步未获许可</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 步失败</source>
        <translation>
            <numerusform>%n 步失败</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · 本轮 %n 个工具，依次执行</source>
        <translation>
            <numerusform> · 本轮 %n 个工具，依次执行</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 轮</source>
        <translation>
            <numerusform>%n 轮</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 次工具</source>
        <translation>
            <numerusform>%n 次工具</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · %n 个工具</source>
        <translation>
            <numerusform> · %n 个工具</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
… 还有 %n 行，点「复制」拿到完整内容</source>
        <translation>
            <numerusform>
… 还有 %n 行，点「复制」拿到完整内容</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n 分钟</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这次任务已连续跑了 %n 轮，按批次自动暂停，防止单次无限消耗 token。</source>
        <translation>
            <numerusform>这次任务已连续跑了 %n 轮，按批次自动暂停，防止单次无限消耗 token。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>回答很长（%n 字），这里按纯文本显示；「复制」可拿到全文。</source>
        <translation>
            <numerusform>回答很长（%n 字），这里按纯文本显示；「复制」可拿到全文。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。</source>
        <translation>
            <numerusform>回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::UpdateDownloader</name>
    <message numerus="yes">
        <source>%n 秒没有收到数据</source>
        <translation>
            <numerusform>%n 秒没有收到数据</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>连接提前结束（%1 / %n 字节）</source>
        <translation>
            <numerusform>连接提前结束（%1 / %n 字节）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::UpdateService</name>
    <message numerus="yes">
        <source>安装包大小不符（应为 %n 字节，实际 %1 字节），可能下载不完整</source>
        <translation>
            <numerusform>安装包大小不符（应为 %n 字节，实际 %1 字节），可能下载不完整</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒内没有答复</source>
        <translation>
            <numerusform>%n 秒内没有答复</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowPanel</name>
    <message numerus="yes">
        <source>创建于 %1 · 上次运行 %2 · 共运行 %n 次</source>
        <translation>
            <numerusform>创建于 %1 · 上次运行 %2 · 共运行 %n 次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>停止并保存 · 已记 %n 步</source>
        <translation>
            <numerusform>停止并保存 · 已记 %n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>AI 正在录制 · 已记 %n 步</source>
        <translation>
            <numerusform>AI 正在录制 · 已记 %n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已保存 · %n 步。可以在右侧改名和调整步骤。</source>
        <translation>
            <numerusform>已保存 · %n 步。可以在右侧改名和调整步骤。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已录到 %n 步，但写库失败了。录制还在继续、步骤都还在 —— 稍后再点一次「停止并保存」。</source>
        <translation>
            <numerusform>已录到 %n 步，但写库失败了。录制还在继续、步骤都还在 —— 稍后再点一次「停止并保存」。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导入「%1」· %n 步</source>
        <translation>
            <numerusform>已导入「%1」· %n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已绑热键 %n 条：

%1</source>
        <translation>
            <numerusform>已绑热键 %n 条：

%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

另有 %n 条未绑 —— 选中它，在右侧「热键」行按下组合键。</source>
        <translation>
            <numerusform>

另有 %n 条未绑 —— 选中它，在右侧「热键」行按下组合键。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条操作流，**都还没绑热键**。

选中左侧任一条，在右侧「热键」那一行按下想用的组合键即可。</source>
        <translation>
            <numerusform>%n 条操作流，**都还没绑热键**。

选中左侧任一条，在右侧「热键」那一行按下想用的组合键即可。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 步</source>
        <translation>
            <numerusform>%n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>跑过 %n 次</source>
        <translation>
            <numerusform>跑过 %n 次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条</source>
        <translation>
            <numerusform>%n 条</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %n 条</source>
        <translation>
            <numerusform>%1 / %n 条</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已记满 %n 步（每条操作流最多这么多步），后面的动作不再记录 —— 请停止并保存。</source>
        <translation>
            <numerusform>已记满 %n 步（每条操作流最多这么多步），后面的动作不再记录 —— 请停止并保存。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这个操作流有 %1 步，超过了每条操作流最多 %n 步的上限，没有导入。</source>
        <translation>
            <numerusform>这个操作流有 %1 步，超过了每条操作流最多 %n 步的上限，没有导入。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>「%1」有 %n 步，导入后回放时会按下面的顺序执行。</source>
        <translation>
            <numerusform>「%1」有 %n 步，导入后回放时会按下面的顺序执行。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 条的热键不能用作全局热键，没有绑定，按下去不会回放：

%1</source>
        <translation>
            <numerusform>%n 条的热键不能用作全局热键，没有绑定，按下去不会回放：

%1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowPlayer</name>
    <message numerus="yes">
        <source>%n 步全部完成</source>
        <translation>
            <numerusform>%n 步全部完成</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowRecordBadge</name>
    <message numerus="yes">
        <source>AI 正在录制操作流 · 已记 %n 步</source>
        <translation>
            <numerusform>AI 正在录制操作流 · 已记 %n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在录制操作流 · 已记 %n 步</source>
        <translation>
            <numerusform>正在录制操作流 · 已记 %n 步</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::WorkflowWiring</name>
    <message numerus="yes">
        <source>已保存 · %n 步</source>
        <translation>
            <numerusform>已保存 · %n 步</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已录 %n 步但写库失败 —— 录制还在继续，稍后再点一次停止</source>
        <translation>
            <numerusform>已录 %n 步但写库失败 —— 录制还在继续，稍后再点一次停止</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::ZipWriter</name>
    <message numerus="yes">
        <source>条目有 %n 个,超过 65535 个,本打包器不支持 ZIP64</source>
        <translation>
            <numerusform>条目有 %n 个,超过 65535 个,本打包器不支持 ZIP64</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiImportDialog</name>
    <message numerus="yes">
        <source>导入 %n 条</source>
        <translation>
            <numerusform>导入 %n 条</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✓ 发现 %n 个可对话模型</source>
        <translation>
            <numerusform>✓ 发现 %n 个可对话模型</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✓ 识别到 %n 条配置，将全部导入</source>
        <translation>
            <numerusform>✓ 识别到 %n 条配置，将全部导入</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 条已跳过：OAuth 档案的凭据与签发它的设备绑定，换一台机器用不了。</source>
        <translation>
            <numerusform>另有 %n 条已跳过：OAuth 档案的凭据与签发它的设备绑定，换一台机器用不了。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有贴进来。</source>
        <translation>
            <numerusform>放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有贴进来。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiServiceDialog</name>
    <message numerus="yes">
        <source>✓ 发现 %n 个可对话模型（已滤掉 %1 个向量 / 重排 / 语音等）· 往返 %2</source>
        <translation>
            <numerusform>✓ 发现 %n 个可对话模型（已滤掉 %1 个向量 / 重排 / 语音等）· 往返 %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✓ 发现 %n 个可对话模型 · 往返 %1</source>
        <translation>
            <numerusform>✓ 发现 %n 个可对话模型 · 往返 %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>⚠ 端点不认识当前模型，已为你载入它提供的 %n 个可用模型</source>
        <translation>
            <numerusform>⚠ 端点不认识当前模型，已为你载入它提供的 %n 个可用模型</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>⚠ 端点列出了 %1 个模型名，超出一份清单能列的数量：这里只列出前 %n 个，其余的可直接输入</source>
        <translation>
            <numerusform>⚠ 端点列出了 %1 个模型名，超出一份清单能列的数量：这里只列出前 %n 个，其余的可直接输入</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiaccess::AiServicesCard</name>
    <message numerus="yes">
        <source>✓ 已导入 %n 条模型服务</source>
        <translation>
            <numerusform>✓ 已导入 %n 条模型服务</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiannotateflow</name>
    <message numerus="yes">
        <source>已生成 %n 处标注 · 可在编辑器调整</source>
        <translation>
            <numerusform>已生成 %n 处标注 · 可在编辑器调整</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::aiprovider</name>
    <message numerus="yes">
        <source>…（服务发来的这段文字共 %n 字，这里只显示开头）</source>
        <translation>
            <numerusform>…（服务发来的这段文字共 %n 字，这里只显示开头）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::captureflows</name>
    <message numerus="yes">
        <source>识别 %n 字符 · 已复制到剪贴板</source>
        <translation>
            <numerusform>识别 %n 字符 · 已复制到剪贴板</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>识别 %n 字符 · 已存进历史（按设置未自动复制）</source>
        <translation>
            <numerusform>识别 %n 字符 · 已存进历史（按设置未自动复制）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>识别 %n 字符 · 正在翻译…</source>
        <translation>
            <numerusform>识别 %n 字符 · 正在翻译…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 字符 · 已复制到剪贴板</source>
        <translation>
            <numerusform>%n 字符 · 已复制到剪贴板</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::http::Exchange</name>
    <message numerus="yes">
        <source>%n 字节</source>
        <translation>
            <numerusform>%n 字节</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>服务器转了 %n 次地址还没有给出回答，已停止</source>
        <translation>
            <numerusform>服务器转了 %n 次地址还没有给出回答，已停止</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n 分钟</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::localdata</name>
    <message numerus="yes">
        <source>历史记录 %n 条</source>
        <translation>
            <numerusform>历史记录 %n 条</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::mcphooks</name>
    <message numerus="yes">
        <source>检测到你在操作 · 停手约 %n 秒后自动继续</source>
        <translation>
            <numerusform>检测到你在操作 · 停手约 %n 秒后自动继续</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::mcptools</name>
    <message numerus="yes">
        <source>%n 字</source>
        <translation>
            <numerusform>%n 字</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::settingsbackup::guard</name>
    <message numerus="yes">
        <source>每次鼠键授权的时长改为 %n 秒</source>
        <translation>
            <numerusform>每次鼠键授权的时长改为 %n 秒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>AI 调用记录保留 %n 天</source>
        <translation>
            <numerusform>AI 调用记录保留 %n 天</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>截图历史只保留最新的 %n 条</source>
        <translation>
            <numerusform>截图历史只保留最新的 %n 条</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::startcleanup</name>
    <message numerus="yes">
        <source>上次有 %n 段录屏中途被打断，录到的部分都已保存 · 点击打开位置</source>
        <translation>
            <numerusform>上次有 %n 段录屏中途被打断，录到的部分都已保存 · 点击打开位置</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>历史记录是新建的（原来的 history.db 不在或是空文件），而截图副本文件夹里还有 %n 张以前的截图。它们都原样保留在 %1，Vorpix 不会自动删除。</source>
        <translation>
            <numerusform>历史记录是新建的（原来的 history.db 不在或是空文件），而截图副本文件夹里还有 %n 张以前的截图。它们都原样保留在 %1，Vorpix 不会自动删除。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::vdesk</name>
    <message numerus="yes">
        <source>隐藏桌面的 X 服务器(Xvfb)没能在 %n 秒内起来</source>
        <translation>
            <numerusform>隐藏桌面的 X 服务器(Xvfb)没能在 %n 秒内起来</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vorpix::workflowreview</name>
    <message numerus="yes">
        <source>%1–%2. %n 步只读查看：%3</source>
        <translation>
            <numerusform>%1–%2. %n 步只读查看：%3</numerusform>
        </translation>
    </message>
</context>
</TS>
