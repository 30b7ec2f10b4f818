#pragma once

#include <QString>

#include <functional>

namespace vorpix::usernotice {

// Tells the user about a problem that no open window shows: settings that could not
// be written, secrets that had to be stored in plain text, a socket folder someone
// else took. Each kind (`key`) is told, and logged as a warning, once per run. Until
// the interactive instance sets a sink (its tray), notices wait for it; one-shot and
// headless runs only log them.
void post(const QString &key, const QString &title, const QString &text);

// Where notices go from now on (the GUI thread calls it); waiting ones are handed over
// at once. An empty sink makes notices wait again.
void setSink(std::function<void(const QString &title, const QString &text)> sink);

} // namespace vorpix::usernotice
