#pragma once

#include "workflow/workflowstore.h"

#include <QByteArray>
#include <QString>

// Workflow files: one export object of kind "vorpix.workflow" per file, indented UTF-8
// JSON, offered with names ending ".workflow.json". Pure functions over bytes and
// names, so that the import can be checked (and fuzzed) without a dialog or a store.
namespace vorpix::workflowfile {

enum class ParseError {
    None,
    NotJson,     // not JSON, or a top level that is not an object
    NotWorkflow, // "kind" is not exactly "vorpix.workflow"
    NoSteps,     // an empty trimmed name, or no step
    TooManySteps, // more than WorkflowRecord::kMaxSteps steps
};

struct Parsed {
    ParseError error = ParseError::None;
    QString detail;        // the JSON parser's error text for NotJson
    int stepCount = 0;     // the steps the file holds (also for TooManySteps)
    WorkflowRecord record; // id -1, no hotkey, no history; valid for None only
};

// Reads a workflow file's bytes. "version" and keys other than the export object's are
// not examined.
Parsed parse(const QByteArray &bytes);

// The bytes a workflow is exported as.
QByteArray serialize(const WorkflowRecord &record);

// The file name an export proposes for a workflow name: the name with path
// separators, characters that file systems refuse and control characters replaced by
// "_", leading dots and blanks dropped and the length held to 120, then
// ".workflow.json". A name with nothing left becomes "workflow".
QString exportFileName(const QString &workflowName);

} // namespace vorpix::workflowfile
