#pragma once

class QProcess;

namespace vorpix::platform {

// Makes the child that `process` starts next end when this program ends, even when
// it crashes: the child asks the kernel for SIGKILL at its parent's death before it
// runs the new program, and ends at once when the parent is already gone. Call it
// before QProcess::start; it replaces any child-process modifier set before.
void killChildWithParent(QProcess &process);

} // namespace vorpix::platform
