#pragma once

// The X11 implementations of the platform seams (chosen in backend.cpp).

#include <memory>

namespace vorpix::platform {
class DisplayBackend;
class DuplicationBackend;
class WindowBackend;
class InputBackend;
class HotkeyBackend;
class MouseHookBackend;
class WheelPostBackend;
} // namespace vorpix::platform

namespace vorpix::platform::xcb {

std::unique_ptr<DisplayBackend> createDisplay();
std::unique_ptr<DuplicationBackend> createDuplication();
std::unique_ptr<WindowBackend> createWindows();
std::unique_ptr<InputBackend> createInput();
std::unique_ptr<HotkeyBackend> createHotkeys();
std::unique_ptr<MouseHookBackend> createMouseHook();
std::unique_ptr<WheelPostBackend> createWheelPoster();

} // namespace vorpix::platform::xcb
