#include "workflow/workflowreview.h"

#include "mcp/mcptools.h"

#include <QCoreApplication>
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

bool needsAttention(const QString &tool)
{
    return tool == QLatin1String("launch_app") || tool.startsWith(QLatin1String("background_")) || !isRecordableTool(tool);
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
    if (line.size() > maxChars) {
        line.truncate(maxChars);
        // Never leave half of a surrogate pair at the cut.
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
        line += QStringLiteral("…");
    }
    return line;
}

QString stepTarget(const WorkflowStep &step)
{
    const QString label = step.args.value(QStringLiteral("_elementName")).toString();
    if (!label.isEmpty())
        return label;
    for (const char *key : {"text", "title_contains", "key", "id", "path", "target"}) {
        const QString value = step.args.value(QLatin1String(key)).toString();
        if (value.isEmpty())
            continue;
        // Typed and clipboard texts show by their length only.
        if (qstrcmp(key, "text") == 0 && mcptools::carriesPrivateText(step.tool))
            return mcptools::typedLengthShown(value);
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
    return mcptools::argumentsText(step.tool, step.args, maxChars, mcptools::typedLengthShown);
}

Preview preview(const WorkflowRecord &record, int maxSteps)
{
    Preview p;
    p.name = oneLine(record.name.trimmed(), kNameChars);
    p.stepCount = int(record.steps.size());
    for (qsizetype i = 0; i < record.steps.size(); ++i) {
        const WorkflowStep &step = record.steps.at(i);
        const bool mark = needsAttention(step.tool);
        p.attention = p.attention || mark;
        if (i >= maxSteps)
            continue;
        QString line = (mark ? QStringLiteral("⚠ ") : QString()) + QString::number(i + 1) + QStringLiteral(". ")
                     + oneLine(step.tool, 60);
        const QString target = oneLine(stepTarget(step), 80);
        if (!target.isEmpty())
            line += QStringLiteral(" · ") + tr("目标 %1").arg(target);
        const QString arguments = oneLine(stepArguments(step, kArgumentChars), kArgumentChars + 1);
        if (!arguments.isEmpty())
            line += QStringLiteral(" · ") + tr("参数 %1").arg(arguments);
        p.lines.append(line);
    }
    if (record.steps.size() > maxSteps)
        p.lines.append(tr("…另有 %n 步", nullptr, int(record.steps.size() - maxSteps)));
    return p;
}

} // namespace vorpix::workflowreview
