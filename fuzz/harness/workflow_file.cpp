// Workflow files a user imports (and the names an export proposes). For every file:
// what imports exports to a file that imports to the same workflow, no step waits or
// retries beyond its limits, and no more than 1000 steps are taken; the confirmation
// shows the name on one line and every step on a line of its own, a step that starts
// a program marked with the program it names; for every workflow name the proposed
// file name is one name in the folder (no separator, no control character, no leading
// dot) of bounded length, ending ".workflow.json", with no surrogate pair cut.

#include "fuzzsupport.h"

#include "workflow/workflowfile.h"
#include "workflow/workflowreview.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace vorpix;

namespace {

bool sameWorkflow(const WorkflowRecord &a, const WorkflowRecord &b)
{
    return a.name == b.name && a.description == b.description && a.steps == b.steps;
}

// No line break, no other control character: one line on the screen.
bool oneLine(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    return true;
}

// The steps the file holds, counted here: its "steps" elements that are objects.
int stepsInFile(const QByteArray &bytes)
{
    int n = 0;
    for (const QJsonValue &v : QJsonDocument::fromJson(bytes).object().value(QStringLiteral("steps")).toArray())
        n += v.isObject() ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);

    const QString proposed = workflowfile::exportFileName(QString::fromUtf8(bytes.left(300)));
    fuzz::check(proposed.endsWith(QLatin1String(".workflow.json")) && proposed.size() <= 120 + 14,
                "a proposed file name of another form", proposed);
    fuzz::check(!proposed.startsWith(u'.') && !proposed.contains(u'/') && !proposed.contains(u'\\'),
                "a proposed file name leaves its folder", proposed);
    for (qsizetype i = 0; i < proposed.size(); ++i) {
        const QChar c = proposed.at(i);
        fuzz::check(c.category() != QChar::Other_Control, "a control character in a proposed file name", proposed);
        fuzz::check(!c.isHighSurrogate() || (i + 1 < proposed.size() && proposed.at(i + 1).isLowSurrogate()),
                    "a proposed file name cuts a character in two", proposed);
    }

    const workflowfile::Parsed parsed = workflowfile::parse(bytes);
    if (parsed.error == workflowfile::ParseError::TooManySteps)
        fuzz::check(stepsInFile(bytes) > 1000, "a file within the step limit refused");
    if (parsed.error != workflowfile::ParseError::None)
        return 0;
    const WorkflowRecord &record = parsed.record;
    fuzz::check(record.steps.size() <= 1000 && record.steps.size() == stepsInFile(bytes), "steps beyond the limit imported");

    // What the confirmation shows: every step that acts, marked, on a line of its own
    // that begins with its number, whatever its place; read-only steps only folded.
    const workflowreview::Preview shown = workflowreview::preview(record);
    fuzz::check(oneLine(shown.name) && shown.name.size() <= 81, "a name over more than one line", shown.name);
    fuzz::check(shown.lines.size() <= record.steps.size(), "more lines than steps in the confirmation");
    qsizetype at = 0;
    for (qsizetype i = 0; i < record.steps.size(); ++i) {
        const WorkflowStep &step = record.steps.at(i);
        if (!workflowreview::needsAttention(step.tool))
            continue;
        const QString head = QStringLiteral("⚠ %1. ").arg(i + 1);
        while (at < shown.lines.size() && !shown.lines.at(at).startsWith(head))
            ++at;
        fuzz::check(at < shown.lines.size(), "a step that acts left out of the confirmation", step.tool);
        const QString &line = shown.lines.at(at);
        fuzz::check(oneLine(line) && line.size() <= 900, "a step shown over more than one line", line);
        if (step.tool == QLatin1String("launch_app") || step.tool.startsWith(QLatin1String("background_"))) {
            // The program it names is shown (the start of it, on one line).
            QString target = step.args.value(QStringLiteral("target")).toString().left(20);
            for (QChar &c : target)
                if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar(0x2028)
                    || c == QChar(0x2029))
                    c = u' ';
            if (target.size() == 20 && target.back().isHighSurrogate())
                target.chop(1);
            const bool named = !step.args.value(QStringLiteral("_elementName")).toString().isEmpty()
                            || step.args.value(QStringLiteral("text")).isString()
                            || step.args.value(QStringLiteral("title_contains")).isString()
                            || step.args.value(QStringLiteral("key")).isString()
                            || step.args.value(QStringLiteral("id")).isString()
                            || step.args.value(QStringLiteral("path")).isString();
            if (!named)
                fuzz::check(line.contains(target), "a started program not named", line);
        }
        ++at;
    }
    for (const QString &line : shown.lines)
        fuzz::check(oneLine(line), "a line of the confirmation over more than one line", line);
    fuzz::check(!record.name.trimmed().isEmpty() && !record.steps.isEmpty(), "an import without a name or steps");
    for (const WorkflowStep &step : record.steps)
        fuzz::check(step.delayMs >= 0 && step.delayMs <= WorkflowStep::kMaxDelayMs && step.retry >= 0
                        && step.retry <= WorkflowStep::kMaxRetry,
                    "a step waits or retries beyond its limits");
    const QByteArray exported = workflowfile::serialize(record);
    const workflowfile::Parsed again = workflowfile::parse(exported);
    fuzz::check(again.error == workflowfile::ParseError::None && sameWorkflow(again.record, record),
                "an imported workflow does not survive its own export", QString::fromUtf8(exported));
    return 0;
}
