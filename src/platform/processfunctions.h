#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace vorpix::platform {

// Standard input and output carry MCP lines unchanged. The C library on Linux makes
// no text-mode translation, so there is nothing to switch.
void setStdioBinaryMode();

// The user's configuration folder (XDG_CONFIG_HOME, else ~/.config), with forward
// slashes: where AI clients keep their configuration files.
QString userConfigRoot();

// How the process maps logical to physical pixels, for the log.
QString dpiAwarenessDescription();

// A running process of this user that runs a given program file.
struct RunningProgram {
    quint32 pid = 0;
    quint64 startedAt = 0; // clock ticks since boot: a larger value started later
    QHash<QString, QString> environment; // what it was started with
};
// The processes of this user that run the program file `programPath` (compared by the
// file they run, links resolved), this process left out. Processes whose start
// environment cannot be read are left out too.
QList<RunningProgram> processesRunningProgram(const QString &programPath);

// The argument that asks the installer to run without its interface.
inline constexpr const char *kSilentInstallArgument = "--silent";

// Where the running program was installed: the prefix of an installation laid out as
// the install target and the release package lay it out (`<prefix>/lib/vorpix/vorpix`,
// `<prefix>/bin/vorpix`), when this user can write there; empty otherwise (a build
// folder, a portable folder, a system installation of another user).
QString writableInstallationPrefix();

// Starts the downloaded installer (the release package's self-extracting installer)
// detached, silently, for this user: into the installation the program runs from when
// it can write there (else the installer's own default, ~/.local), and told to start
// the new version once this process has ended. Its output goes to "install.log" beside
// it. If that start fails (a file system mounted without the right to run programs),
// once more through /bin/sh. 0 when it was started, non-zero when not.
// Precondition: the caller has checked the package's size, digest and signature.
// This function starts whatever file it is given (marking it executable for its owner).
int launchDownloadedInstaller(const QString &installerPath, const QString &unused = QString());

// The resource the handle-count watch keeps an eye on: the process's open file
// descriptors and the most it may have open (the soft RLIMIT_NOFILE). Running out of
// them makes every further file, socket and window-system connection fail. -1 when
// the count or the limit cannot be read; a limit without bound reads as -1 too.
qint64 openDescriptorCount();
qint64 openDescriptorLimit();

// All threads allocate from one memory arena. By default the C library gives threads
// arenas of their own as they meet contention; each keeps what it once held, so a
// resident program whose pools woke up a few times carries several partly used arenas
// (about 0.7 MB at rest here). The program's threads seldom allocate at the same moment,
// and small allocations come from each thread's own cache first. Call first thing in
// main, before any thread exists.
void useOneMemoryArena();

} // namespace vorpix::platform
