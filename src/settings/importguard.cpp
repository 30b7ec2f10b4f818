#include "settings/importguard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace vorpix::settingsbackup::guard {

namespace {

// The context is the one lupdate files these texts under: this namespace.
QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("vorpix::settingsbackup::guard", text, disambiguation, n);
}

// Look and feel only: what a bundle sets here changes how the program looks, never what
// it does with the user's screen, files, keys or network.
const QSet<QString> &presentationKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("ui/theme"),           QStringLiteral("ui/language"),
        QStringLiteral("ui/scale"),           QStringLiteral("ui/trayRecordingIndicator"),
        QStringLiteral("pin/defaultOpacity"), QStringLiteral("pin/defaultZoom"),
        QStringLiteral("pin/roundedCorners"), QStringLiteral("pin/border"),
        QStringLiteral("pin/borderColor"),    QStringLiteral("pin/shadow"),
        QStringLiteral("pin/wheelZoomStep"),  QStringLiteral("pin/opacityStep"),
        QStringLiteral("pin/defaultPosition"), QStringLiteral("pin/defaultOnTop"),
        QStringLiteral("capture/watermarkAnchor"), QStringLiteral("capture/watermarkOpacity"),
        QStringLiteral("capture/watermarkFontSize"), QStringLiteral("capture/watermarkColor"),
    };
    return keys;
}

// This installation's own: a time-limited grant, a remembered screen region, notices
// already seen, and the store's record of which migrations ran.
const QSet<QString> &localStateKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("ai/mcpAutomationArmedUntil"),
        QStringLiteral("capture/lastRegion"),
        QStringLiteral("history/capacityNoticeSeen"),
        QStringLiteral("globalMouse/onboardingShown"),
        QStringLiteral("mcp/guidanceDismissedSignature"),
        QStringLiteral("capture/saveAfterDefaultVersion"),
        QStringLiteral("pin/defaultPositionDefaultVersion"),
        QStringLiteral("pin/doubleClickActionDefaultVersion"),
    };
    return keys;
}

bool isPreset(const QString &key, QString *rest = nullptr, int *number = nullptr)
{
    static const QRegularExpression preset(QStringLiteral("^capturePreset([1-3])/(.+)$"));
    const QRegularExpressionMatch m = preset.match(key);
    if (!m.hasMatch())
        return false;
    if (rest)
        *rest = m.captured(2);
    if (number)
        *number = m.captured(1).toInt();
    return true;
}

bool isOn(const QVariant &value)
{
    return value.toBool();
}

QString orDefaultPlace(const QString &text)
{
    return text.trimmed().isEmpty() ? tr("默认位置") : text;
}

QString orAiService(const QString &address)
{
    return address.isEmpty() ? tr("AI 服务") : address;
}

// Where a capture goes for recognition with this engine setting, said after a comma.
QString recognitionClause(const Context &c)
{
    if (c.ocrEngine == QLatin1String("ai"))
        return tr("，识别时截图会发送到 %1").arg(orAiService(c.aiAddress));
    if (c.ocrEngine == QLatin1String("auto"))
        return tr("，本机引擎不可用时截图会发送到 %1").arg(orAiService(c.aiAddress));
    return {};
}

QString generic(const QString &key, const QVariant &now, const QVariant &after)
{
    return QStringLiteral("%1: %2 → %3").arg(key, shown(now), shown(after));
}

} // namespace

Kind kindOf(const QString &key)
{
    if (presentationKeys().contains(key))
        return Kind::Presentation;
    if (localStateKeys().contains(key))
        return Kind::LocalState;
    return Kind::Guarded;
}

QString groupOf(const QString &key)
{
    QString rest;
    if (isPreset(key, &rest)) {
        if (rest.startsWith(QLatin1String("external")))
            return QStringLiteral("external");
        if (rest == QLatin1String("upload"))
            return QStringLiteral("upload");
        return QStringLiteral("capture");
    }
    if (key.startsWith(QLatin1String("ai/mcp")) || key.startsWith(QLatin1String("mcp/")))
        return QStringLiteral("aigates");
    if (key.startsWith(QLatin1String("ai/")) || key.startsWith(QLatin1String("aiProfiles/")))
        return QStringLiteral("ai");
    if (key == QLatin1String("capture/afterExternal") || key == QLatin1String("capture/externalProgram")
        || key == QLatin1String("capture/externalArgs"))
        return QStringLiteral("external");
    if (key.startsWith(QLatin1String("capture/s3")) || key == QLatin1String("capture/afterUpload"))
        return QStringLiteral("upload");
    static const QSet<QString> saving{QStringLiteral("capture/defaultDir"),      QStringLiteral("capture/nameTemplate"),
                                      QStringLiteral("capture/defaultFormat"),   QStringLiteral("capture/jpgQuality"),
                                      QStringLiteral("capture/gifMaxWidth"),     QStringLiteral("capture/watermarkEnabled"),
                                      QStringLiteral("capture/watermarkText")};
    if (saving.contains(key))
        return QStringLiteral("savedir");
    if (key.startsWith(QLatin1String("capture/")))
        return QStringLiteral("capture");
    if (key.startsWith(QLatin1String("history/")))
        return QStringLiteral("history");
    if (key.startsWith(QLatin1String("ocr/")))
        return QStringLiteral("ocr");
    if (key.startsWith(QLatin1String("hotkey/")) || key.startsWith(QLatin1String("globalMouse/")))
        return QStringLiteral("hotkeys");
    if (key.startsWith(QLatin1String("startup/")) || key == QLatin1String("ui/closeAction"))
        return QStringLiteral("startup");
    if (key.startsWith(QLatin1String("network/")))
        return QStringLiteral("proxy");
    if (key.startsWith(QLatin1String("recording/")))
        return QStringLiteral("recording");
    if (key.startsWith(QLatin1String("pin/")))
        return QStringLiteral("pin");
    return QStringLiteral("other");
}

QStringList groupOrder()
{
    return {QStringLiteral("ai"),      QStringLiteral("aigates"),  QStringLiteral("external"), QStringLiteral("upload"),
            QStringLiteral("capture"), QStringLiteral("ocr"),      QStringLiteral("history"),  QStringLiteral("savedir"),
            QStringLiteral("proxy"),   QStringLiteral("hotkeys"),  QStringLiteral("startup"),  QStringLiteral("recording"),
            QStringLiteral("pin"),     QStringLiteral("other")};
}

QString groupTitle(const QString &group)
{
    static const QHash<QString, const char *> titles{
        {QStringLiteral("ai"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "AI 服务：用哪个服务、发到哪个地址")},
        {QStringLiteral("aigates"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "AI / MCP 权限与鼠键授权")},
        {QStringLiteral("external"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "截图后启动的外部程序")},
        {QStringLiteral("upload"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "上传目的地与自动上传")},
        {QStringLiteral("capture"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "截图后自动做的事")},
        {QStringLiteral("ocr"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "文字识别：引擎、下载地址与签名公钥")},
        {QStringLiteral("history"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "截图历史与截图文件的清理")},
        {QStringLiteral("savedir"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "保存的文件：位置、文件名、格式与水印")},
        {QStringLiteral("proxy"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "网络代理")},
        {QStringLiteral("hotkeys"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "全局快捷键与鼠标手势")},
        {QStringLiteral("startup"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "启动、关闭与更新检查")},
        {QStringLiteral("recording"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "录屏")},
        {QStringLiteral("pin"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "钉图的行为")},
    };
    const auto it = titles.constFind(group);
    return it == titles.constEnd() ? tr("其它设置") : tr(*it);
}

QVariant outsideDefault(const QString &key)
{
    static const QHash<QString, QVariant> defaults{
        {QStringLiteral("ai/mcpYieldToUser"), true},
        {QStringLiteral("ai/mcpShowActionOverlay"), true},
        {QStringLiteral("ai/mcpYieldWindowMs"), 2500},
        {QStringLiteral("ai/mcpYieldGiveUpMs"), 120000},
    };
    return defaults.value(key);
}

bool isConsumedAtStart(const QString &key)
{
    static const QSet<QString> keys{
        // migrated into the AI service list when the file has none
        QStringLiteral("ai/provider"), QStringLiteral("ai/endpoint"), QStringLiteral("ai/modelChat"),
        // read only when "recording/barCaptureMode" holds nothing valid
        QStringLiteral("capture/recordingBarVisibleToCapture"),
        // removed by every start
        QStringLiteral("hotkey/captureWindow"), QStringLiteral("hotkey/pinSelected"), QStringLiteral("hotkey/cheatsheet"),
        QStringLiteral("privacy/crashReport"), QStringLiteral("privacy/usageStats"),
    };
    return keys.contains(key);
}

QString shown(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (!value.isValid())
        return tr("（未设置）");
    const QString text = value.toString();
    return text.isEmpty() ? tr("（空）") : text;
}

QString describe(const QString &key, const QVariant &now, const QVariant &after, const Context &c)
{
    const bool on = isOn(after);
    QString rest;
    int preset = 0;
    if (isPreset(key, &rest, &preset)) {
        if (rest == QLatin1String("external"))
            return on ? tr("用截图预设 %1 时，截图后会运行 %2").arg(preset).arg(c.externalAfter)
                      : tr("截图预设 %1 不再在截图后运行外部程序").arg(preset);
        if (rest == QLatin1String("externalProgram"))
            return tr("截图预设 %1 截图后运行的程序改为 %2").arg(preset).arg(shown(after));
        if (rest == QLatin1String("externalArgs"))
            return tr("截图预设 %1 传给外部程序的参数改为 %2").arg(preset).arg(shown(after));
        if (rest == QLatin1String("upload"))
            return on ? tr("用截图预设 %1 时，截图会自动上传到 %2").arg(preset).arg(c.uploadTarget)
                      : tr("截图预设 %1 不再自动上传").arg(preset);
        if (rest == QLatin1String("ocr"))
            return on ? tr("用截图预设 %1 时，截图会自动识别文字").arg(preset) + recognitionClause(c)
                      : tr("截图预设 %1 不再自动识别文字").arg(preset);
        return generic(key, now, after);
    }

    // AI and MCP permissions.
    if (key == QLatin1String("ai/mcpAllowScreenshot"))
        return on ? tr("AI 客户端可以截屏、读取截图历史") : tr("AI 客户端不能截屏");
    if (key == QLatin1String("ai/mcpAllowDelete"))
        return on ? tr("AI 客户端可以删除截图历史") : tr("AI 客户端不能删除截图历史");
    if (key == QLatin1String("ai/mcpAllowRecording"))
        return on ? tr("AI 客户端可以录屏") : tr("AI 客户端不能录屏");
    if (key == QLatin1String("ai/mcpAutoLaunchGui"))
        return on ? tr("AI 客户端调用时会自动启动 Vorpix") : tr("AI 客户端调用时不再自动启动 Vorpix");
    if (key == QLatin1String("ai/mcpAllowAutomation"))
        return on ? tr("AI 可以操作鼠标键盘") : tr("AI 不能操作鼠标键盘");
    if (key == QLatin1String("ai/mcpAutomationAlwaysAllow"))
        return on ? tr("AI 操作鼠标键盘不再需要你每次授权") : tr("AI 操作鼠标键盘前要先经你授权");
    if (key == QLatin1String("ai/mcpAllowWhileLocked"))
        return on ? tr("锁屏时 AI 也能操作电脑") : tr("锁屏时 AI 不能操作电脑");
    if (key == QLatin1String("ai/mcpAutomationArmDefaultSecs"))
        return tr("每次鼠键授权的时长改为 %n 秒", nullptr, after.toInt());
    if (key == QLatin1String("ai/mcpKeepAiShotsInHistory"))
        return on ? tr("AI 截的图保存进截图历史") : tr("AI 截的图不再保存进截图历史");
    if (key == QLatin1String("ai/mcpAuditRetentionDays"))
        return tr("AI 调用记录保留 %n 天", nullptr, after.toInt());
    if (key == QLatin1String("ai/mcpAuditKeepImages"))
        return on ? tr("AI 调用记录里保存截图的缩略图") : tr("AI 调用记录里不再保存截图");
    if (key == QLatin1String("ai/mcpYieldToUser"))
        return on ? tr("你动鼠标键盘时，AI 暂停操作，把控制让给你")
                  : tr("你动鼠标键盘时，AI 不再让出控制，会继续操作");
    if (key == QLatin1String("ai/mcpShowActionOverlay"))
        return on ? tr("AI 操作电脑时，屏幕上标出它点在哪里") : tr("AI 操作电脑时，屏幕上不再标出它点在哪里");

    // The program run after a capture.
    if (key == QLatin1String("capture/afterExternal"))
        return on ? tr("每次截图后都会运行 %1").arg(c.externalAfter) : tr("截图后不再运行外部程序");
    if (key == QLatin1String("capture/externalProgram"))
        return tr("截图后运行的程序改为 %1").arg(shown(after));
    if (key == QLatin1String("capture/externalArgs"))
        return tr("传给外部程序的参数改为 %1").arg(shown(after));

    // Uploads.
    if (key == QLatin1String("capture/s3Enabled"))
        return on ? tr("打开上传：截图可以上传到 %1").arg(c.uploadTarget) : tr("关闭上传");
    if (key == QLatin1String("capture/afterUpload"))
        return on ? tr("每张新截图都会自动上传到 %1").arg(c.uploadTarget) : tr("新截图不再自动上传");
    if (key == QLatin1String("capture/s3Endpoint"))
        return tr("截图上传到 %1").arg(shown(after));
    if (key == QLatin1String("capture/s3Bucket"))
        return tr("上传到存储桶 %1").arg(shown(after));

    // After a capture; saving.
    if (key == QLatin1String("capture/afterOcr"))
        return on ? tr("每张新截图都会自动识别文字") + recognitionClause(c) : tr("新截图不再自动识别文字");
    if (key == QLatin1String("capture/saveAfter"))
        return on ? tr("截图自动保存到 %1").arg(c.screenshotDir) : tr("截图不再自动保存到磁盘");
    if (key == QLatin1String("capture/defaultDir"))
        return tr("截图保存到 %1").arg(orDefaultPlace(after.toString()));
    if (key == QLatin1String("capture/watermarkEnabled"))
        return on ? tr("每张截图都会加上水印") : tr("截图不再加水印");
    if (key == QLatin1String("capture/watermarkText"))
        return tr("水印文字改为「%1」").arg(after.toString());

    // History and the screenshot folder.
    if (key == QLatin1String("history/capacity"))
        return tr("截图历史只保留最新的 %n 条", nullptr, after.toInt());
    if (key == QLatin1String("history/trimDeletesFiles"))
        return on ? tr("超出历史容量的截图，文件会从 %1 删除").arg(c.screenshotDir)
                  : tr("清理历史时不再删除截图文件");
    if (key == QLatin1String("history/screenshotDirCapGb"))
        return after.toInt() > 0
                   ? tr("%1 超过 %2 GB 时，最旧的截图文件会被移到回收站").arg(c.screenshotDir).arg(after.toInt())
                   : tr("截图文件夹不再限制大小");

    // Recognition.
    if (key == QLatin1String("ocr/engine")) {
        const QString engine = after.toString();
        if (engine == QLatin1String("ai"))
            return tr("识别文字改用 AI 服务：要识别的图片会发送到 %1").arg(orAiService(c.aiAddress));
        if (engine == QLatin1String("local"))
            return tr("识别文字只用本机引擎");
        if (engine == QLatin1String("auto"))
            return tr("识别文字先用本机引擎，本机引擎不可用时图片会发送到 %1").arg(orAiService(c.aiAddress));
        return generic(key, now, after);
    }
    if (key == QLatin1String("ocr/engineManifestUrl"))
        return tr("OCR 引擎改从 %1 下载").arg(shown(after));
    if (key == QLatin1String("ocr/enginePublicKey"))
        return after.toString().trimmed().isEmpty()
                   ? tr("不再信任任何 OCR 引擎的签名（无法下载引擎）")
                   : tr("下载 OCR 引擎时信任的签名公钥改为 %1（决定信任谁发布的引擎）").arg(after.toString());
    if (key == QLatin1String("pin/autoOcr"))
        return on ? tr("钉图会自动识别文字") + recognitionClause(c) : tr("钉图不再自动识别文字");

    // Keys and gestures.
    if (key == QLatin1String("hotkey/killSwitch"))
        return after.toString().isEmpty()
                   ? tr("紧急停止快捷键被清除：AI 操作电脑时，不能再用快捷键立刻收回控制")
                   : tr("紧急停止快捷键改为 %1").arg(after.toString());
    if (key == QLatin1String("globalMouse/enabled"))
        return on ? tr("打开鼠标手势：按住修饰键再按鼠标键会由 Vorpix 接管") : tr("关闭鼠标手势");

    // Start-up.
    if (key == QLatin1String("startup/autoStart"))
        return on ? tr("登录后自动启动 Vorpix") : tr("登录后不再自动启动 Vorpix");
    if (key == QLatin1String("startup/alwaysAdmin"))
        return on ? tr("总是以管理员身份启动") : tr("不再以管理员身份启动");
    if (key == QLatin1String("startup/checkUpdate"))
        return on ? tr("自动检查更新") : tr("不再自动检查更新");

    // The network.
    if (key == QLatin1String("network/proxyMode")) {
        const QString mode = after.toString();
        if (mode == QLatin1String("manual"))
            return tr("网络请求（AI 服务、上传、更新检查）改走代理 %1").arg(c.proxyAfter);
        if (mode == QLatin1String("none"))
            return tr("网络请求不再经过任何代理");
        return tr("网络请求跟随系统的代理设置");
    }
    if (key == QLatin1String("network/proxyHost") || key == QLatin1String("network/proxyPort"))
        return tr("代理服务器改为 %1").arg(c.proxyAfter);

    // Recording.
    if (key == QLatin1String("recording/showKeys"))
        return on ? tr("录屏里会显示你按下的键") : tr("录屏里不再显示按下的键");
    if (key == QLatin1String("pin/defaultClickThrough"))
        return on ? tr("新钉图默认鼠标穿透（点不到它）") : tr("新钉图默认可以点击");

    if (groupOf(key) == QLatin1String("other")) {
        if (!after.isValid())
            return tr("去掉设置「%1」").arg(key);
        return tr("设置「%1」设为 %2（这个版本的 Vorpix 自己不用它）").arg(key, shown(after));
    }
    return generic(key, now, after);
}

} // namespace vorpix::settingsbackup::guard
