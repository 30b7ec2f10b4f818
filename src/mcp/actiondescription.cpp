#include "mcp/actiondescription.h"

#include "desktop/a11y.h"
#include "desktop/winquery.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"

#include <QCoreApplication>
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
// thread issued (or an element without a rectangle) leaves the id and no rectangle.
void lookUpElement(ActionDescription &d, const QString &id)
{
    QRect rect;
    quint64 window = 0;
    QString label;
    if (!a11y::elementBriefById(id, &rect, &window, &label)) {
        d.detail = id;
        return;
    }
    d.rect = winquery::physicalRectToLogical(window, rect);
    d.detail = label.isEmpty() ? id : label;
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
        QStringList parts;
        for (const QJsonValue &m : args.value(QStringLiteral("modifiers")).toArray())
            parts << m.toString();
        parts << textArg(args, "key");
        d.detail = parts.join(QLatin1Char('+'));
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
        d.detail = textArg(args, "action");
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
