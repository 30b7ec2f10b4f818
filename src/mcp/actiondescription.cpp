#include "mcp/actiondescription.h"

#include "base/keynames.h"
#include "desktop/a11y.h"
#include "desktop/winquery.h"
#include "mcp/keyboardguards.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"
#include "platform/vdesk.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QStringList>

namespace vorpix::mcptools {

namespace {

// The marker is read by the user: its verbs are in the interface's language.
QString shown(const char *verb)
{
    return QCoreApplication::translate("vorpix::ActionDescription", verb);
}

QString textArg(const QJsonObject &args, const char *key)
{
    return args.value(QLatin1String(key)).toString();
}

// The element an id names: its label and logical rectangle. An id no listing of this
// thread issued (or an element without a rectangle) leaves no rectangle and no detail:
// the id itself says nothing to the user.
void lookUpElement(ActionDescription &d, const QString &id)
{
    QRect rect;
    quint64 window = 0;
    QString label;
    if (!a11y::elementBriefById(id, &rect, &window, &label))
        return;
    d.rect = winquery::physicalRectToLogical(window, rect);
    d.detail = label;
}

// The key a key name of the tools stands for ("enter", "pagedown", "f5", "k"); no key
// for a name the tools do not know.
Qt::Key keyNamed(const QString &name)
{
    const int vk = vdesk::virtualKeyForName(name);
    switch (vk) {
    case 0x0D: return Qt::Key_Return;
    case 0x09: return Qt::Key_Tab;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x08: return Qt::Key_Backspace;
    case 0x2E: return Qt::Key_Delete;
    case 0x2D: return Qt::Key_Insert;
    case 0x24: return Qt::Key_Home;
    case 0x23: return Qt::Key_End;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    default: break;
    }
    if (vk >= 0x70 && vk <= 0x7B)
        return Qt::Key(Qt::Key_F1 + (vk - 0x70));
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return Qt::Key(vk); // Qt's codes of letters and digits are their ASCII codes
    return Qt::Key_unknown;
}

// The keys of a press as the user reads them on this desktop ("Super+Shift+K"), as
// the tool will press them (a combination written in "key" counts too); a name the
// tool does not know stays as the client wrote it.
QString keysShown(QString key, QStringList modifiers)
{
    splitKeyCombo(&key, &modifiers);
    Qt::KeyboardModifiers held;
    QStringList unknown;
    for (const QString &raw : std::as_const(modifiers)) {
        const QString m = raw.trimmed().toLower();
        if (m == QLatin1String("ctrl") || m == QLatin1String("control"))
            held |= Qt::ControlModifier;
        else if (m == QLatin1String("alt") || m == QLatin1String("menu"))
            held |= Qt::AltModifier;
        else if (m == QLatin1String("shift"))
            held |= Qt::ShiftModifier;
        else if (m == QLatin1String("meta") || m == QLatin1String("super") || m == QLatin1String("win"))
            held |= Qt::MetaModifier;
        else if (!m.isEmpty())
            unknown << raw.trimmed();
    }
    const Qt::Key k = keyNamed(key);
    const QString keyText = k == Qt::Key_unknown ? key.trimmed() : keynames::shown(QKeyCombination(k));
    unknown << keyText;
    return keynames::prefix(held) + unknown.join(u'+');
}

// What a window_control action does, in the user's words; an action the tool does not
// know stays as the client wrote it.
QString windowActionShown(const QString &action)
{
    static const QHash<QString, const char *> words{
        {QStringLiteral("maximize"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "最大化")},
        {QStringLiteral("minimize"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "最小化")},
        {QStringLiteral("restore"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "还原")},
        {QStringLiteral("close"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "关闭")},
        {QStringLiteral("topmost"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "置顶")},
        {QStringLiteral("untopmost"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "取消置顶")},
        {QStringLiteral("move_resize"), QT_TRANSLATE_NOOP("vorpix::ActionDescription", "移动和调整大小")},
    };
    const auto it = words.constFind(action);
    return it == words.constEnd() ? action : shown(it.value());
}

void lookUpPoint(ActionDescription &d, const QString &tool, const QJsonObject &args)
{
    if (!args.contains(QStringLiteral("x")) || !args.contains(QStringLiteral("y")))
        return;
    int x = argInt(args, "x", 0);
    int y = argInt(args, "y", 0);
    if (resolveOrigin(args, x, y, nullptr, defaultOriginFor(tool)))
        d.point = QPoint(x, y);
}

} // namespace

ActionDescription describeAction(const QString &tool, const QJsonObject &args)
{
    ActionDescription d;
    if (tool.startsWith(QLatin1String("background_")))
        return d;
    const QString id = textArg(args, "id");
    if (tool == QLatin1String("click_element_by_id")) {
        d.verb = argBool(args, "raw", false) ? shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "像素点击"))
                                             : shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "点击"));
        lookUpElement(d, id);
    } else if (tool == QLatin1String("click_mark")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "点击"));
        const QJsonValue index = args.value(QStringLiteral("index"));
        const bool whole = index.isDouble() && index.toDouble() == double(qint64(index.toDouble()));
        lookUpElement(d, QStringLiteral("el_%1").arg(whole ? qint64(index.toDouble()) : -1));
    } else if (tool == QLatin1String("type_into_element")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "输入"));
        if (!id.isEmpty())
            lookUpElement(d, id);
        d.detail = typedLengthShown(textArg(args, "text"));
    } else if (tool == QLatin1String("scroll_element_into_view")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "滚动到可见"));
        if (!id.isEmpty())
            lookUpElement(d, id);
    } else if (tool == QLatin1String("click_text")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "点击文字"));
        d.detail = textArg(args, "text");
    } else if (tool == QLatin1String("click_ocr_text")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "点击文字(OCR)"));
        d.detail = textArg(args, "text");
    } else if (tool == QLatin1String("click")) {
        const QJsonValue button = args.value(QStringLiteral("button"));
        d.verb = argBool(args, "double", false) ? shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "双击"))
                 : (button.isString() ? button.toString() : QStringLiteral("left")) == QLatin1String("right")
                     ? shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "右键点击"))
                     : shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "点击"));
        lookUpPoint(d, tool, args);
    } else if (tool == QLatin1String("mouse_move")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "移动鼠标"));
        lookUpPoint(d, tool, args);
    } else if (tool == QLatin1String("drag")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "拖拽"));
        lookUpPoint(d, tool, args);
    } else if (tool == QLatin1String("scroll")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "滚动"));
        lookUpPoint(d, tool, args);
    } else if (tool == QLatin1String("type_text")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "输入"));
        d.detail = typedLengthShown(textArg(args, "text"));
    } else if (tool == QLatin1String("press_key")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "按键"));
        // As the tool takes them: a list, or one name.
        const QJsonValue held = args.value(QStringLiteral("modifiers"));
        QStringList modifiers;
        for (const QJsonValue &m : held.toArray())
            modifiers << m.toString();
        if (held.isString())
            modifiers << held.toString();
        d.detail = keysShown(textArg(args, "key"), modifiers);
    } else if (tool == QLatin1String("activate_window")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "激活窗口"));
        d.detail = textArg(args, "title_contains");
    } else if (tool == QLatin1String("launch_app")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "启动"));
        d.detail = textArg(args, "target");
    } else if (tool == QLatin1String("dismiss_dialog")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "关闭弹窗"));
    } else if (tool == QLatin1String("handle_file_dialog")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "处理文件框"));
    } else if (tool == QLatin1String("select_text")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "选中文字"));
        d.detail = textArg(args, "text");
    } else if (tool == QLatin1String("window_control")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "窗口"));
        d.detail = windowActionShown(textArg(args, "action"));
    } else if (tool == QLatin1String("clipboard_set")) {
        d.verb = shown(QT_TRANSLATE_NOOP("vorpix::ActionDescription", "写剪贴板"));
        d.detail = typedLengthShown(textArg(args, "text"));
    } else {
        return d;
    }
    d.show = true;
    d.detail = d.detail.left(24);
    return d;
}

} // namespace vorpix::mcptools
