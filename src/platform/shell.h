#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vorpix::platform {

// The desktop's file manager and default handlers: where saved files are shown.
class ShellBackend {
public:
    virtual ~ShellBackend() = default;

    // Opens the folder of an existing file in the file manager with the file
    // selected; `done` hears (on this thread, never before the file manager has
    // answered or its time is over) false when no file manager took the request.
    virtual void showFileSelected(const QString &absolutePath, std::function<void(bool shown)> done) = 0;
    // Opens a folder (or file) with the desktop's default handler; false when none
    // could be started.
    virtual bool openWithDefaultHandler(const QString &absolutePath) = 0;
    // Opens a web address in the user's browser, or a local folder, with the desktop's
    // opener; `done` hears (on this thread) false when nothing took it, true once a
    // program did or is at work.
    virtual void openWithOpener(const QUrl &url, std::function<void(bool opened)> done) = 0;
};

} // namespace vorpix::platform

namespace vorpix::platform::linuxshell {
// The file manager over the freedesktop FileManager1 D-Bus interface, default
// handlers through xdg-open (Qt's desktop services), web addresses through xdg-open,
// whose error end says that no browser took the address.
std::unique_ptr<ShellBackend> createShell();
} // namespace vorpix::platform::linuxshell
