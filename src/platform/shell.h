#pragma once

#include <QString>

#include <memory>

namespace vorpix::platform {

// The desktop's file manager and default handlers: where saved files are shown.
class ShellBackend {
public:
    virtual ~ShellBackend() = default;

    // Opens the folder of an existing file in the file manager with the file
    // selected. False when no file manager took the request.
    virtual bool showFileSelected(const QString &absolutePath) = 0;
    // Opens a folder (or file) with the desktop's default handler; false when none
    // could be started.
    virtual bool openWithDefaultHandler(const QString &absolutePath) = 0;
};

} // namespace vorpix::platform

namespace vorpix::platform::linuxshell {
// The file manager over the freedesktop FileManager1 D-Bus interface, default
// handlers through xdg-open (Qt's desktop services).
std::unique_ptr<ShellBackend> createShell();
} // namespace vorpix::platform::linuxshell
