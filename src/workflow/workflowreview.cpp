#include "workflow/workflowreview.h"

#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QSet>

namespace vorpix::workflowreview {

namespace {

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("vorpix::workflowreview", text, disambiguation, n);
}

const QSet<QString> &neverRecordTools()
{
    static const QSet<QString> tools{QStringLiteral("workflow_record_start"), QStringLiteral("workflow_record_stop"),
                                     QStringLiteral("workflow_run")};
    return tools;
}

// Read-only tools a replay needs to wait and look up elements the way the take did.
const QSet<QString> &recordableReadonlyTools()
{
    static const QSet<QString> tools{QStringLiteral("wait_for_ui_idle"), QStringLiteral("list_ui_elements"),
                                     QStringLiteral("element_from_point"), QStringLiteral("activate_window")};
    return tools;
}

// `text`, or past `maxChars` characters its start and "…", never half a character.
QString cutAt(QString text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    text.truncate(maxChars);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text + QStringLiteral("…");
}

bool hasRecordablePrefix(const QString &tool)
{
    static const char *const prefixes[] = {"click",         "type",           "scroll",         "drag",
                                           "press_key",     "mouse_move",     "window_control", "select_text",
                                           "dismiss_dialog", "handle_file_dialog", "launch_app", "clipboard_set",
                                           "background_"};
    for (const char *prefix : prefixes) {
        if (tool.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace

bool isRecordableTool(const QString &tool)
{
    if (tool.isEmpty() || neverRecordTools().contains(tool))
        return false;
    if (recordableReadonlyTools().contains(tool))
        return true;
    return hasRecordablePrefix(tool);
}

bool isReadOnlyTool(const QString &tool)
{
    return mcptools::isReadOnlyTool(tool);
}

bool needsAttention(const QString &tool)
{
    return !isReadOnlyTool(tool);
}

QString oneLine(const QString &text, int maxChars)
{
    QString line;
    line.reserve(std::min<qsizetype>(text.size(), maxChars + 1));
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format
                          || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
        line += control ? QChar(u' ') : c;
        if (line.size() > maxChars)
            break;
    }
    return cutAt(line, maxChars);
}

QString visibleText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar::Category category = c.category();
        const bool hiding = category == QChar::Other_Control || category == QChar::Other_Format
                         || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                         || (c.isSurrogate() && !(c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()))
                         || (c.isLowSurrogate() && !(i > 0 && text.at(i - 1).isHighSurrogate()));
        if (!hiding) {
            shown += c;
            continue;
        }
        shown += QStringLiteral("⟨U+%1⟩").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return shown;
}

QString stepTarget(const WorkflowStep &step)
{
    const QString label = step.args.value(QStringLiteral("_elementName")).toString();
    if (!label.isEmpty())
        return label;
    for (const char *key : {"text", "title_contains", "key", "id", "path", "target"}) {
        const QString value = step.args.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            return value.left(40);
    }
    if (step.args.contains(QStringLiteral("x")) && step.args.contains(QStringLiteral("y")))
        return QStringLiteral("(%1, %2)")
            .arg(step.args.value(QStringLiteral("x")).toInt())
            .arg(step.args.value(QStringLiteral("y")).toInt());
    return {};
}

QString stepArguments(const WorkflowStep &step, int maxChars)
{
    if (step.args.isEmpty())
        return {};
    const QByteArray json = QJsonDocument(step.args).toJson(QJsonDocument::Compact);
    if (json.size() > McpToolDispatcher::kMaxArgumentBytes)
        return tr("%1 KB，超过回放时一步最多能带的 %2 KB —— 这一步回放时会被拒绝，不会执行")
            .arg((json.size() + 1023) / 1024)
            .arg(McpToolDispatcher::kMaxArgumentBytes / 1024);
    return cutAt(visibleText(QString::fromUtf8(json)), maxChars);
}

QString attentionNote()
{
    return tr("标 ⚠ 的步骤会启动程序、输入、点击或改动别的东西 —— 确认文件来源可信再导入。");
}

namespace {

QString markedStepLine(const WorkflowStep &step, qsizetype index, bool mark)
{
    QString line = (mark ? QStringLiteral("⚠ ") : QString()) + QString::number(index + 1) + QStringLiteral(". ")
                 + oneLine(step.tool, 60);
    const QString target = oneLine(stepTarget(step), 80);
    if (!target.isEmpty())
        line += QStringLiteral(" · ") + tr("目标 %1").arg(target);
    const QString arguments = stepArguments(step);
    if (!arguments.isEmpty())
        line += QStringLiteral(" · ") + tr("参数 %1").arg(arguments);
    return line;
}

// One line for the read-only steps first…last (zero-based): their numbers and tools.
QString foldedLine(const QList<WorkflowStep> &steps, qsizetype first, qsizetype last)
{
    QStringList tools;
    for (qsizetype i = first; i <= last; ++i) {
        const QString tool = oneLine(steps.at(i).tool, 60);
        if (!tools.contains(tool))
            tools.append(tool);
    }
    constexpr int kNamed = 4;
    QString named = tools.mid(0, kNamed).join(QStringLiteral(", "));
    if (tools.size() > kNamed)
        named += QStringLiteral(" …");
    return tr("%1–%2. %n 步只读查看：%3", nullptr, int(last - first + 1)).arg(first + 1).arg(last + 1).arg(named);
}

} // namespace

QString stepLine(const WorkflowStep &step, qsizetype index)
{
    return markedStepLine(step, index, needsAttention(step.tool));
}

Preview preview(const WorkflowRecord &record)
{
    Preview p;
    p.name = oneLine(record.name.trimmed(), kNameChars);
    p.stepCount = int(record.steps.size());
    // The catalogue is asked once per distinct tool, not once per step.
    QHash<QString, bool> acts;
    const auto marked = [&acts](const QString &tool) {
        auto it = acts.constFind(tool);
        if (it == acts.constEnd())
            it = acts.insert(tool, needsAttention(tool));
        return *it;
    };
    const qsizetype count = record.steps.size();
    qsizetype i = 0;
    while (i < count) {
        if (marked(record.steps.at(i).tool)) {
            p.attention = true;
            p.lines.append(markedStepLine(record.steps.at(i), i, true));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end + 1 < count && !marked(record.steps.at(end + 1).tool))
            ++end;
        if (end - i + 1 >= kFoldedRun) {
            p.lines.append(foldedLine(record.steps, i, end));
        } else {
            for (qsizetype k = i; k <= end; ++k)
                p.lines.append(markedStepLine(record.steps.at(k), k, false));
        }
        i = end + 1;
    }
    return p;
}

} // namespace vorpix::workflowreview
