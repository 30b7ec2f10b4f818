#pragma once

#include <QtGlobal>

#include <functional>

namespace vorpix::platform {

// Watches real mouse and keyboard input of the whole desktop on a thread of its own.
// Input this program injected itself does not count; pointer motion alone is no input.
// `onInput` runs on the watch thread: focusInput is true for button and key presses,
// rootWindow the top-level window they went to (0 when none). False when no watch
// can run here (then automation is never asked to yield).
bool startUserInputWatch(std::function<void(bool focusInput, quint64 rootWindow)> onInput);
void stopUserInputWatch();

// The input injector calls this before each press or release it sends, so the watch
// can tell our own input from the user's.
void noteOwnInjectedInput();

} // namespace vorpix::platform
