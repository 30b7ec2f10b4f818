#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the program fits into the user's desktop session: starting with it, being
// offered as an opener of image files, and whether it runs with raised rights. Each
// call reads or writes the desktop's own entries (on Linux, XDG desktop entries in the
// user's configuration and data folders); nothing is kept in between.

namespace vorpix {

namespace AutoStart {
// The session's autostart entry names this executable. An entry of another copy of
// the program (another folder) counts as disabled.
bool isEnabled();
// Writes the entry (this executable with "--minimized") or removes it; true when the
// desktop's entry is as asked afterwards. Development and installed builds share it.
bool setEnabled(bool enable);
// The autostart entry that starts `executable` minimized, and the program an entry
// starts (the first word of its Exec line; empty when it has none): whatever the
// path holds, the one reads back what the other wrote.
QString entryText(const QString &executable);
QString executableOf(const QByteArray &entry);
} // namespace AutoStart

namespace Elevation {
// Whether the desktop offers a raised-rights restart at all; false here, so the rows
// that offer one stay hidden.
bool isSupported();
bool isRunningAsAdmin();
// Not available here: logs and returns false.
bool relaunchAsAdmin(const QStringList &args);
} // namespace Elevation

namespace FileAssociation {
// ".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tif", ".tiff", in this order.
const QStringList &supportedExtensions();
// Offers the program as an opener ("--edit <file>") for exactly those supported
// extensions that `extensions` names (any case; entries without the dot match
// nothing); the others are no longer offered. False when the entry cannot be written.
bool registerForImages(const QStringList &extensions);
bool registerForImages();
// The supported extensions the program is offered for, in the supported order.
QStringList registeredExtensions();
// Removes everything registration wrote; always true.
bool unregister();
// The registration opens files with this executable.
bool isRegistered();
// The command of the desktop's own tool for choosing default applications (GNOME's,
// KDE's, Xfce's, MATE's, Cinnamon's or LXQt's, the first installed one); empty where
// the desktop has none.
QStringList systemDefaultAppsSettingsCommand();
// Starts that tool; false where there is none or it did not start.
bool openSystemDefaultAppsSettings();
} // namespace FileAssociation

} // namespace vorpix
