#include "settings/importguard.h"

#include "base/keynames.h"
#include "capture/input/hotkeyrule.h"
#include "hub/hotkeytable.h"
#include "settings/hotkeyrows_p.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <vector>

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
        QStringLiteral("ui/theme"),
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

// A choice of a setting and the words the settings page shows for it.
struct Choice {
    const char *value;
    const char *text; // translated in the SettingsPanel context, as the page shows it
};

// A setting the review names as the settings page does, and its values in the page's
// words where the page offers a fixed choice.
struct Named {
    const char *key;
    const char *label; // translated in the SettingsPanel context
    std::vector<Choice> choices;
};

const std::vector<Choice> kClipboardChoices = {{"image", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "图片")},
                                    {"link", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "上传后的链接")},
                                    {"text", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "识别出的文字")},
                                    {"none", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "不动剪贴板")}};

const std::vector<Named> &namedSettings()
{
    static const std::vector<Named> named = {
        {"ui/closeAction", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "关闭控制中心时"),
         {{"tray", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "最小化到托盘（后台待命）")},
          {"quit", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "退出程序")},
          {"ask", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "每次询问")}}},
        {"startup/minimizeToTray", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "启动后最小化到托盘"), {}},
        {"capture/jpgQuality", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "JPG 质量"), {}},
        {"capture/nameTemplate", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "文件命名"), {}},
        {"capture/clipboard", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "复制什么"), kClipboardChoices},
        {"capture/afterPin", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "钉到桌面"), {}},
        {"capture/afterEdit", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开编辑器标注"), {}},
        {"capture/afterOpenFolder", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开所在文件夹"), {}},
        {"capture/hidePinsBeforeCapture", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "截图前自动隐藏钉图"), {}},
        {"capture/gifMaxWidth", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "GIF 宽度"),
         {{"0", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "不限制（保留原画质）")}}},
        {"capture/s3Region", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "上传存储的区域"), {}},
        {"capture/s3Prefix", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "路径前缀"), {}},
        {"capture/s3PublicBaseUrl", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "公开域名"), {}},
        {"capture/s3PathStyle", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "Path-style 寻址（MinIO 等自建服务需要）"), {}},
        {"capture/s3UseHttps", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "使用 HTTPS"), {}},
        {"capture/s3AccessKeyId", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "上传用的 Access Key"), {}},
        {"recording/format", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "默认格式"),
         {{"gif", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "GIF（体积大，任何地方都能贴）")},
          {"mp4", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "MP4（体积小得多，更流畅）")}}},
        {"recording/audio", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录制声音"),
         {{"none", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "不录声音")},
          {"both", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "系统声音 + 麦克风（推荐，讲解录屏用）")},
          {"system", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "只录系统声音（电脑正在播的）")},
          {"mic", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "只录麦克风")}}},
        {"recording/gain", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录音增益"),
         {{"auto", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "自动（推荐，声音太轻时自动补上来）")},
          {"off", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "不处理（录到什么是什么）")},
          {"6", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "固定 +6 dB")},
          {"12", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "固定 +12 dB")},
          {"20", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "固定 +20 dB")}}},
        {"recording/barCaptureMode", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "控制条防自录"),
         {{"auto", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "先挪出录制区，躲不开才排除（推荐）")},
          {"always", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "一律系统级排除（远程桌面里会看不见它）")},
          {"off", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "不处理（全屏录制时它会入镜）")}}},
        {"recording/showClicks", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "鼠标点击时画一圈波纹"), {}},
        {"recording/showCursor", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录入鼠标指针"), {}},
        {"recording/fps", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "帧率"), {{"0", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "自动")}}},
        {"recording/scope", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录制范围"),
         {{"region", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "区域")},
          {"screen", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "全屏")},
          {"window", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "窗口")}}},
        {"recording/openTrim", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "停止后打开剪辑"), {}},
        {"recording/afterAction", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录完自动做什么"),
         {{"copy", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "复制文件并弹通知")},
          {"open", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "直接用播放器打开")},
          {"folder", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开所在文件夹")},
          {"none", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "什么都不做")}}},
        {"pin/doubleClickAction", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "双击钉图时"),
         {{"close", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "关闭这张钉图")},
          {"copy", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "复制到剪贴板")},
          {"edit", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "在编辑器中打开")},
          {"through", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "切换点击穿透")},
          {"none", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "无动作")}}},
        {"pin/tabSwitchFocus", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "Tab 在钉图间切换焦点"), {}},
        {"pin/dragBlankMoves", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "拖动空白处移动窗口"), {}},
        {"pin/saveSessionOnExit", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "退出时保存钉图会话"), {}},
        {"pin/restoreOnStart", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "启动时恢复钉图"), {}},
        {"pin/restoreLimit", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "恢复上限"), {}},
        {"pin/qrBadge", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "二维码自动识别角标"), {}},
        {"ocr/autoCopy", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "识别后自动复制到剪贴板"), {}},
        {"ocr/engine", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "识别引擎"),
         {{"auto", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "自动（本地优先，失败用 AI）")},
          {"local", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "仅本地引擎（离线，不用 Key）")},
          {"ai", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "仅 AI（联网，需 API Key）")}}},
        {"ai/useResponsesApi", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "OpenAI 兼容服务走 Responses API"), {}},
        {"network/proxyType", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "代理类型"), {}},
        {"network/proxyUser", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "代理用户名"), {}},
    };
    return named;
}

QString pageText(const char *text)
{
    return QCoreApplication::translate("vorpix::SettingsPanel", text);
}

// A value in the page's words: on and off, a choice as the page names it, "未设置"
// for a key with none, or the value itself.
QString inWords(const QVariant &value, const std::vector<Choice> &choices = {})
{
    const QString text = value.typeId() == QMetaType::Bool ? QString() : value.toString();
    for (const Choice &c : choices)
        if (text == QLatin1String(c.value))
            return pageText(c.text);
    if (value.typeId() == QMetaType::Bool || text == QLatin1String("true") || text == QLatin1String("false"))
        return value.toBool() ? tr("开") : tr("关");
    return shown(value);
}

// A global hotkey's row on the Hotkeys page, by its key ("captureRegion").
QString hotkeyLabel(const QString &row)
{
    const settingshotkeys::Row *r = settingshotkeys::row(row);
    return r ? QCoreApplication::translate("vorpix::SettingsPanel", r->label) : QString();
}

QString changed(const QString &label, const QString &now, const QString &after)
{
    return tr("%1：%2 → %3").arg(label, now, after);
}

// The capture sources whose preset the Hotkeys page chooses, named as its rows are.
const char *sourceLabel(const QString &source)
{
    for (const settingshotkeys::Row &r : settingshotkeys::rows())
        if (r.presetSource && source == QLatin1String(r.presetSource))
            return r.label;
    return nullptr;
}

QString presetChoice(const QVariant &value)
{
    const int n = value.toInt();
    if (n >= 1 && n <= 3)
        return pageText(QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "预设 %1")).arg(n);
    return pageText(QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "默认"));
}

// Any other setting of the store, named as the settings page names it; a key no page
// shows keeps its name.
QString generic(const QString &key, const QVariant &now, const QVariant &after)
{
    for (const Named &n : namedSettings())
        if (key == QLatin1String(n.key))
            return changed(pageText(n.label), inWords(now, n.choices), inWords(after, n.choices));
    if (key == QLatin1String("capture/defaultFormat"))
        return changed(pageText(QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "默认格式")), now.toString().toUpper(),
                       after.toString().toUpper());
    if (key.startsWith(QLatin1String("hotkey/"))) {
        const QString label = hotkeyLabel(key.mid(7));
        const auto keys = [](const QVariant &v) {
            return v.toString().isEmpty() ? tr("未设置") : keynames::shownFromText(v.toString());
        };
        return changed(tr("快捷键「%1」").arg(label.isEmpty() ? key.mid(7) : label), keys(now), keys(after));
    }
    if (key.startsWith(QLatin1String("capture/presetFor_"))) {
        const char *source = sourceLabel(key.mid(18));
        if (source)
            return changed(tr("%1用哪一套截图后动作").arg(pageText(source)), presetChoice(now), presetChoice(after));
    }
    return changed(tr("设置「%1」").arg(key), inWords(now), inWords(after));
}


} // namespace

QString refusedHotkey(const QString &key, const QVariant &value)
{
    if (!key.startsWith(QLatin1String("hotkey/")) || value.toString().trimmed().isEmpty())
        return {};
    const QKeySequence keys = QKeySequence::fromString(value.toString().trimmed(), QKeySequence::PortableText);
    // Text that names no key is the settings reader's to make sense of.
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown)
        return {};
    return hotkeyrule::refusal(keys);
}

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
    if (key == QLatin1String("ui/language"))
        return QStringLiteral("language");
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
            QStringLiteral("proxy"),   QStringLiteral("hotkeys"),  QStringLiteral("startup"),  QStringLiteral("language"),
            QStringLiteral("recording"), QStringLiteral("pin"),    QStringLiteral("other")};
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
        {QStringLiteral("language"), QT_TRANSLATE_NOOP("vorpix::settingsbackup::guard", "界面语言")},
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
        const char *label = rest == QLatin1String("clipboard") ? QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "复制什么")
                          : rest == QLatin1String("pin")       ? QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "钉到桌面")
                          : rest == QLatin1String("edit")      ? QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开编辑器标注")
                          : rest == QLatin1String("openFolder") ? QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开所在文件夹")
                                                                : nullptr;
        if (label) {
            const QString named = tr("截图预设 %1 · %2").arg(preset).arg(pageText(label));
            if (rest == QLatin1String("clipboard"))
                return changed(named, inWords(now, kClipboardChoices), inWords(after, kClipboardChoices));
            return changed(named, inWords(now), inWords(after));
        }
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

    // The interface language, by the names the language list shows.
    if (key == QLatin1String("ui/language")) {
        const auto name = [](const QVariant &v) {
            return v.toString() == QLatin1String("en_US") ? QStringLiteral("English") : QStringLiteral("简体中文");
        };
        return changed(pageText(QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "界面语言")), name(now), name(after));
    }
    // Said with "capture/clipboard", which it follows.
    if (key == QLatin1String("capture/copyAfter"))
        return {};

    // Keys and gestures. Keys no global hotkey may have are said so, and not taken.
    if (const QString refused = refusedHotkey(key, after); !refused.isEmpty())
        return tr("快捷键「%1」不会改成 %2：%3")
            .arg(hotkeyLabel(key.mid(7)).isEmpty() ? key.mid(7) : hotkeyLabel(key.mid(7)),
                 keynames::shownFromText(after.toString()), refused);
    if (key == QLatin1String("hotkey/killSwitch"))
        return after.toString().isEmpty()
                   ? tr("紧急停止快捷键被清除：急停改用 %1（它被其他程序占用时，用下一个备用键）")
                         .arg(keynames::shownFromText(QLatin1String(app::kKillSwitchStandIns[0])))
                   : tr("紧急停止快捷键改为 %1").arg(keynames::shownFromText(after.toString()));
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
