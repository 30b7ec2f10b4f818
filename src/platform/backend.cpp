#include "platform/backend.h"

#include "base/logger.h"
#include "platform/accessibility.h"
#include "platform/clipboardreader.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
#include "platform/linux/accessibility_atspi.h"
#include "platform/shell.h"
#include "platform/wheelinjection.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbsupport.h"

namespace vorpix::platform {

namespace {

bool useFakes()
{
    static const bool fake = [] {
        if (qgetenv("VORPIX_PLATFORM") == "fake")
            return true;
        if (xcb::qtConnection())
            return false;
        qCWarning(vpService).noquote() << "Platform · no X11 desktop · desktop services stay inert";
        return true;
    }();
    return fake;
}

// The implementations live until the process ends, never destroyed: detached
// capture workers may still use them while the process exits.
template <class Seam, class Fake>
Seam &choose(Fake &(*fake)(), std::unique_ptr<Seam> (*real)())
{
    static Seam *chosen = useFakes() ? static_cast<Seam *>(&fake()) : real().release();
    return *chosen;
}

} // namespace

DisplayBackend &display()
{
    return choose<DisplayBackend, fake::FakeDisplay>(&fake::display, &xcb::createDisplay);
}

namespace {
DuplicationBackend *g_duplicationOverride = nullptr;
}

DuplicationBackend &duplication()
{
    if (g_duplicationOverride)
        return *g_duplicationOverride;
    return choose<DuplicationBackend, fake::FakeDuplication>(&fake::duplication, &xcb::createDuplication);
}

void setDuplicationForTesting(DuplicationBackend *replacement)
{
    g_duplicationOverride = replacement;
}

WindowBackend &windows()
{
    return choose<WindowBackend, fake::FakeWindows>(&fake::windows, &xcb::createWindows);
}

InputBackend &input()
{
    return choose<InputBackend, fake::FakeInput>(&fake::input, &xcb::createInput);
}

HotkeyBackend &hotkeys()
{
    return choose<HotkeyBackend, fake::FakeHotkeys>(&fake::hotkeys, &xcb::createHotkeys);
}

MouseHookBackend &mouseHook()
{
    return choose<MouseHookBackend, fake::FakeMouseHook>(&fake::mouseHook, &xcb::createMouseHook);
}

ShellBackend &shell()
{
    return choose<ShellBackend, fake::FakeShell>(&fake::shell, &linuxshell::createShell);
}

AccessibilityBackend &accessibility()
{
    return choose<AccessibilityBackend, fake::FakeAccessibility>(&fake::accessibility, +[] { return atspi::createBackend(); });
}

WheelPostBackend &wheelPoster()
{
    return choose<WheelPostBackend, fake::FakeWheelPoster>(&fake::wheelPoster, &xcb::createWheelPoster);
}

ClipboardBackend &clipboard()
{
    return choose<ClipboardBackend, fake::FakeClipboard>(&fake::clipboard, &xcb::createClipboard);
}

} // namespace vorpix::platform
