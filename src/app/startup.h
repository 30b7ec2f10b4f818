#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace vorpix {
class TrayService;
}

namespace vorpix::startup {

// The value "QT_SCALE_FACTOR" takes for a "ui/scale" text: a whole percentage from
// 100 to 300 gives the factor with two decimals ("150" → "1.50"); anything else
// ("auto", out of range, not a number) gives an empty text: Qt's own scaling applies.
QString scaleFactorForSetting(const QString &text);

// The program's own executable path, absolute.
QString executablePath(const char *argv0);

// Before the application object exists: when QT_SCALE_FACTOR is not set, decides the
// world and the names exactly as the application object will, reads "ui/scale" from
// the settings file of that data directory and sets QT_SCALE_FACTOR from it. True
// when it set the variable: the start function removes it again once the application
// object has read it, so programs the instance starts do not inherit the scale.
bool applyUiScaleFromSettings(const char *argv0);

// Before the application object exists: when Qt would run on X11 (QT_QPA_PLATFORM
// unset or naming xcb, no "-platform" argument) but no X server answers at the
// display it would open, selects Qt's "offscreen" platform instead. Qt would abort
// there; this way the runs that need no screen (--quit, a command for the running
// instance, --mcp) still work and the others can say what is missing.
struct PlatformChoice {
    bool offscreen = false; // QT_QPA_PLATFORM was set to "offscreen"
    QByteArray previous;    // its value before (empty when it was unset)
    // Once the application object exists: puts the variable back as it was, so that
    // child processes do not inherit the choice.
    void restoreEnvironment() const;
};
PlatformChoice chooseOffscreenWithoutDesktop(int argc, char **argv);

// Before the application object exists: whether the command line asks for a
// one-shot run ("--help", an unknown option, "--quit", "--screenshot"), whose
// terminal shows only its result while the log keeps the rest.
bool isOneShotRun(int argc, char **argv);
// The command line asks for the update check's child run ("--update-manifest").
bool isUpdateManifestRun(int argc, char **argv);

// Tells the user that no file manager could show `path`, naming where it is (a
// notice); a click on it copies the path, and nothing else does.
void showRevealFailure(const QString &path);

// Tells the user that no browser opened `url`, naming it (a notice); a click on it
// copies the address, and nothing else does.
void showBrowserFailure(const QString &url);

// Posts the notice of a socket folder that was unsafe to share, so the program uses a
// private one (`notice` names it).
void postPrivateSocketFolderNotice(const QString &notice);

// The tray of the interactive instance, initialised, made after the hidden desktop:
// quitting stops the desktop and what runs on it (its own about-to-quit slot) while
// the tray's icon and menu, which it reports to, are still there; the tray lets them go
// in its slot, which runs after.
TrayService &trayAfterHiddenDesktop();

// Start-time marks on the core category: "perf · <label padded to 22> · <ms> ms".
class StartClock {
public:
    StartClock() { m_timer.start(); }
    void mark(const char *label) const;
    qint64 elapsedMs() const { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

} // namespace vorpix::startup
