#include "platform/userinputwatch.h"

// No system-wide watch of real input is built for this platform yet: presence then
// never asks automation to yield, as when the watch fails to start.
namespace vorpix::platform {

bool startUserInputWatch(std::function<void(bool, quint64)>)
{
    return false;
}

void stopUserInputWatch() {}

} // namespace vorpix::platform
