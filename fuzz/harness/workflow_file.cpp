// Workflow files a user imports (and the names an export proposes). For every file:
// what imports exports to a file that imports to the same workflow, no step waits or
// retries beyond its limits; for every workflow name the proposed file name is one
// name in the folder (no separator, no control character, no leading dot) of bounded
// length, ending ".workflow.json", with no surrogate pair cut.

#include "fuzzsupport.h"

#include "workflow/workflowfile.h"

using namespace vorpix;

namespace {

bool sameWorkflow(const WorkflowRecord &a, const WorkflowRecord &b)
{
    return a.name == b.name && a.description == b.description && a.steps == b.steps;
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
    if (parsed.error != workflowfile::ParseError::None)
        return 0;
    const WorkflowRecord &record = parsed.record;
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
