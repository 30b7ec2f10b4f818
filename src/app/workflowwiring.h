#pragma once

class QObject;

namespace vorpix {
class WorkflowRecordBadge;
}

namespace vorpix::app {

// Joins the workflow player and recorder to the rest of the interactive instance:
// the player behind app::g_workflowPlayer (workflow hotkeys, "--run-workflow",
// "run-workflow:", the kill-switch hotkey), and the recording badge, shown while a
// recording runs with its step counter, whose stop button saves the take, says so in
// a toast and opens the hub on the new workflow. Connections live as long as
// `context`.
void installWorkflowWiring(QObject *context);

// The badge while it exists (created by the first recording).
WorkflowRecordBadge *workflowRecordBadge();

// The badge's stop button: saves the recording under the recorder's own name and
// reports the outcome.
void stopAndSaveFromBadge();

} // namespace vorpix::app
