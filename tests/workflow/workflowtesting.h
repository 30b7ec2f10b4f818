#pragma once

// What the workflow tests share.

#include "workflow/workflowplayer.h"

#include <QSignalSpy>

namespace vorpix::test {

// Ends the replay a test left running, if any; false when it did not end.
inline bool endReplay()
{
    WorkflowPlayer &player = WorkflowPlayer::instance();
    if (!player.isRunning())
        return true;
    QSignalSpy finished(&player, &WorkflowPlayer::finished);
    player.stop();
    return finished.wait(5000);
}

} // namespace vorpix::test
