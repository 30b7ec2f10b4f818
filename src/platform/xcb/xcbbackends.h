#pragma once

// The X11 implementations of the platform seams (chosen in backend.cpp).

#include <QByteArray>

#include <memory>

namespace vorpix::platform {
class DisplayBackend;
class DuplicationBackend;
class WindowBackend;
class InputBackend;
class HotkeyBackend;
class MouseHookBackend;
class WheelPostBackend;
class ClipboardBackend;
} // namespace vorpix::platform

namespace vorpix::platform::xcb {

std::unique_ptr<DisplayBackend> createDisplay();
std::unique_ptr<DuplicationBackend> createDuplication();
std::unique_ptr<WindowBackend> createWindows();
std::unique_ptr<InputBackend> createInput();
std::unique_ptr<HotkeyBackend> createHotkeys();
std::unique_ptr<MouseHookBackend> createMouseHook();
std::unique_ptr<WheelPostBackend> createWheelPoster();
std::unique_ptr<ClipboardBackend> createClipboard();

// The window and input seams over another X server than the program's own display
// (":N"), authenticated with the given MIT-MAGIC-COOKIE-1 (empty: none).
std::unique_ptr<WindowBackend> createWindowsOn(const QByteArray &display, const QByteArray &cookie);
std::unique_ptr<InputBackend> createInputOn(const QByteArray &display, const QByteArray &cookie);

} // namespace vorpix::platform::xcb
