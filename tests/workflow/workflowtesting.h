#pragma once

// What the workflow tests share.

#include "testsupport.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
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
    return finished.wait(test::scaledMs(5000));
}

// The stand-in desktop with one window, id 10 (800 × 600, another program's, in
// front), and its root element, and nothing else: the path of the root, under which a
// test adds the window's controls.
inline QString oneFakeWindow(const QString &title)
{
    platform::fake::FakeAccessibility &tree = platform::fake::accessibility();
    tree.clear();
    platform::fake::windows().clear();
    platform::WindowProps w;
    w.id = 10;
    w.title = title;
    w.pid = 4242;
    w.frameRect = QRect(0, 0, 800, 600);
    w.mapped = true;
    platform::fake::windows().addWindow(w);
    platform::fake::windows().active = 10;
    platform::ElementProps root;
    root.controlType = platform::controltype::Window;
    root.name = title;
    root.rect = w.frameRect;
    return tree.addWindow(10, root);
}

} // namespace vorpix::test
