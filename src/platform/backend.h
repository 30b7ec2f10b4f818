#pragma once

namespace vorpix::platform {

class DisplayBackend;
class DuplicationBackend;
class WindowBackend;
class InputBackend;
class HotkeyBackend;
class MouseHookBackend;
class ShellBackend;
class AccessibilityBackend;
class WheelPostBackend;
class ClipboardBackend;

// The one place that chooses how the program reaches the desktop, decided on first
// use: the X11 implementations when Qt runs on xcb, the in-process stand-ins when
// "VORPIX_PLATFORM" is "fake" (tests) or when there is no X11 desktop. The stand-ins
// never pretend to succeed: unscripted, they list nothing and inject nothing.
DisplayBackend &display();
DuplicationBackend &duplication();
WindowBackend &windows();
InputBackend &input();
HotkeyBackend &hotkeys();
MouseHookBackend &mouseHook();
ShellBackend &shell();
// The controls inside windows (accessibility.h).
AccessibilityBackend &accessibility();
WheelPostBackend &wheelPoster();
// Other programs' clipboard, read within bounds (clipboardreader.h).
ClipboardBackend &clipboard();

// Tests: duplication() answers with `replacement` until this is called with null, so
// that a test can watch what the real backend answers.
void setDuplicationForTesting(DuplicationBackend *replacement);

} // namespace vorpix::platform
