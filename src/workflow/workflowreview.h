#pragma once

#include "workflow/workflowstore.h"

#include <QString>
#include <QStringList>

#include <limits>

// What a workflow would do, as an import puts it to the user before storing it (the
// workflow page's import and the settings bundle's review), and as the page's step
// table shows each step. Pure functions of the record, one line of text per step.
namespace vorpix::workflowreview {

// A run of at least this many read-only steps in a row is folded into one line.
inline constexpr int kFoldedRun = 3;
// A workflow's name in a review: one line, at most this many characters.
inline constexpr int kNameChars = 80;

// The tools a recording keeps (calls that act, and the look-ups a replay needs).
bool isRecordableTool(const QString &tool);
// A tool that only reads: the tool catalogue says so of it. A tool the catalogue does
// not know (a hand-written file can name any) is not one.
bool isReadOnlyTool(const QString &tool);
// A step an import marks: it starts a program, types, clicks or changes anything —
// every step whose tool is not read-only.
bool needsAttention(const QString &tool);

// `text` on one line: line breaks and other control characters become blanks, and
// past `maxChars` characters it is cut with "…".
QString oneLine(const QString &text, int maxChars);

// `text` with every character that could hide or fake what is shown (control and
// format characters: line breaks, direction overrides, zero-width marks) written as
// its code ("⟨U+202E⟩"), so that what shows is what the text holds.
QString visibleText(const QString &text);

// The element a step acts on by its label, or the start of the text, key, window,
// program or point; empty when it names none.
QString stepTarget(const WorkflowStep &step);
// The step's arguments as compact JSON, texts whole (visibleText), at most `maxChars`
// characters. Arguments past what a replayed step may carry are not shown: it says
// so, since such a step is refused when it plays.
QString stepArguments(const WorkflowStep &step, int maxChars = std::numeric_limits<int>::max());
// One step as a review shows it, whole: its number, ⚠ when it acts, its tool, its
// target and all of its arguments ("⚠ 3. type_text · 目标 … · 参数 {…}").
QString stepLine(const WorkflowStep &step, qsizetype index);

// What a ⚠ before a step means, said below a review that has one.
QString attentionNote();

struct Preview {
    QString name;      // one line
    int stepCount = 0;
    // Every step that acts, wherever it stands, whole (stepLine): what it types,
    // presses, launches with which arguments, clicks or drags; read-only steps one by
    // one, except that a run of kFoldedRun or more is one line ("1–30. 30 步只读查看：…").
    QStringList lines;
    bool attention = false; // some step is marked
};
Preview preview(const WorkflowRecord &record);

} // namespace vorpix::workflowreview
