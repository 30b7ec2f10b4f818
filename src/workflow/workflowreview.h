#pragma once

#include "workflow/workflowstore.h"

#include <QString>
#include <QStringList>

// What a workflow would do, as an import puts it to the user before storing it (the
// workflow page's import and the settings bundle's review), and as the page's step
// table shows each step. Pure functions of the record, one line of text per step.
namespace vorpix::workflowreview {

// Steps a review lists before it says how many more there are.
inline constexpr int kPreviewSteps = 30;
// A step's arguments are shown up to this many characters.
inline constexpr int kArgumentChars = 600;
// A workflow's name in a review: one line, at most this many characters.
inline constexpr int kNameChars = 80;

// The tools a recording keeps (calls that act, and the look-ups a replay needs).
bool isRecordableTool(const QString &tool);
// A step an import marks: it starts a program, works on the hidden desktop, or is
// nothing a recording makes (a hand-written file can hold any tool).
bool needsAttention(const QString &tool);

// `text` on one line: line breaks and other control characters become blanks, and
// past `maxChars` characters it is cut with "…".
QString oneLine(const QString &text, int maxChars);

// The element, text, key, window, program or point a step acts on (typed and
// clipboard texts by their length only); empty when it names none.
QString stepTarget(const WorkflowStep &step);
// The step's arguments as compact JSON (typed and clipboard texts by their length),
// at most `maxChars` characters.
QString stepArguments(const WorkflowStep &step, int maxChars);

struct Preview {
    QString name;      // one line
    int stepCount = 0;
    QStringList lines; // "⚠ 3. launch_app · 目标 sh · 参数 {...}", then "…另有 N 步" when cut
    bool attention = false; // some step, shown or not, is marked
};
Preview preview(const WorkflowRecord &record, int maxSteps = kPreviewSteps);

} // namespace vorpix::workflowreview
