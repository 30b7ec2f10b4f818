#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>

class QProcess;

namespace vorpix {
class Wording;
}

// Every program this one starts holds its standard streams and nothing else of this
// program's: no descriptor it opened (its sockets, files, pipes) and none it was given
// by whoever started it (a pipe of a terminal or of the program that started the first
// one would otherwise be held open by everything this one starts, for as long as that
// runs). Every start goes through here: QProcess starts are set up by prepareChild,
// programs that outlive this one are started by startDetached, and code that forks by
// itself calls closeOnExecFrom in the child.
namespace vorpix::platform {

// How long a child started with QProcess may live.
enum class ChildLife {
    // It may go on after this program ends (QProcess's own behaviour).
    MayOutlive,
    // It is killed when this program ends, even when it crashes: the child asks the
    // kernel for SIGKILL at its parent's death, and ends at once when the parent is
    // already gone.
    EndsWithThisProgram,
};

// Sets up the child that `process` starts next (call before QProcess::start): it holds
// only its standard streams and lives as `life` says. Replaces any child-process
// modifier set before. QProcess::startDetached does not apply it: use startDetached.
void prepareChild(QProcess &process, ChildLife life = ChildLife::MayOutlive);

// A program that outlives this one: started in a session of its own (a terminal's
// signals for this program do not reach it), with its standard input on /dev/null and
// its output and errors on /dev/null or appended to `outputFile`, holding nothing else
// of this program's. `program` is a path, or a name looked up on PATH. Returns 0 when
// it started (its process id in `pid`), else the errno of the failed start (ENOENT when
// there is no such program, EACCES when it may not run, …). Any thread.
struct DetachedStart {
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: this program's
    QString outputFile;       // empty: /dev/null
};
int startDetached(const DetachedStart &start, qint64 *pid = nullptr);

// The program file a start names: a path as it stands, else the name found on PATH
// (empty when there is none).
QString programFile(const QString &program);

// Why a program could not start, in the user's words and naming it, from the errno of
// the start (or of the fork or pipe before it): "「gifski」没有安装" for ENOENT. These are
// the main program's texts (linux/startfailure_linux.cpp); the sidecar has none.
QString startFailureText(const QString &program, int errorCode);
// The same for a QProcess whose start failed (QProcess::FailedToStart): it keeps no
// errno, only its text of one, which is matched against the system's texts.
QString startFailureText(const QProcess &process);
// Both kept by what they say, to be worded where and when they are shown.
Wording startFailureWording(const QString &program, int errorCode);
Wording startFailureWording(const QProcess &process);

// In a child between fork and exec (async-signal-safe): every descriptor from `first`
// up closes when the child execs (those below stay: its standard streams, and whatever
// the caller placed there on purpose), and the child's limit of open descriptors is
// the one this program was started with (see raiseDescriptorLimit).
void closeOnExecFrom(int first) noexcept;
// The same for a child that never execs: every descriptor from `first` up but `keep`
// (-1 for none) is closed now.
void closeFrom(int first, int keep = -1) noexcept;

// Descriptors this program was given when it started, beyond its standard streams,
// close in every program it starts, also in those a library starts for it (a web
// browser opened for a link). Call first thing in main, before any other descriptor
// is opened.
void closeInheritedOnExec() noexcept;

// Raises this program's soft limit of open descriptors as far as its hard limit allows
// (at most kDescriptorLimit), so that it keeps room for its own work (windows, pipes,
// files) whatever its peers hold open. The programs it starts get the limit it was
// started with. Call first thing in main; the new soft limit, or the old one when it
// could not be raised.
inline constexpr quint64 kDescriptorLimit = 65536;
quint64 raiseDescriptorLimit() noexcept;

} // namespace vorpix::platform
