// Starting programs for automation and finding their running windows. Targets and
// arguments come from AI clients: a program is always started from an argument
// vector, never through a shell.
#include "capture/input/automation.h"

#include "base/logger.h"
#include "platform/backend.h"
#include "platform/childprocess.h"
#include "platform/desktopentry.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/windowsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

namespace vorpix::automation {

namespace {

// The launch failures, numbered as the tools report them.
enum LaunchError { FileNotFound = 2, PathNotFound = 3, AccessDenied = 5, BadExeFormat = 11, NoAssociation = 31 };

QString launchErrorText(int code)
{
    switch (code) {
    case FileNotFound: return QStringLiteral("no such program or file");
    case PathNotFound: return QStringLiteral("no such folder, or nothing here opens this kind of address");
    case AccessDenied: return QStringLiteral("the system did not let it start");
    case BadExeFormat: return QStringLiteral("not a program this system can run");
    case NoAssociation: return QStringLiteral("no installed application opens this kind of file");
    default: return QStringLiteral("it could not be started");
    }
}

struct LaunchPlan {
    QString program;
    QStringList arguments;
    int error = 0;
    QString refusal; // a target the launcher does not start, and why
};

// A desktop entry runs its Exec line: only those of installed applications are started.
bool inApplicationFolders(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString &folder : applicationFolders()) {
        const QString dir = QFileInfo(folder).canonicalFilePath();
        if (!dir.isEmpty() && canonical.startsWith(dir + u'/'))
            return true;
    }
    return false;
}

bool isDesktopEntryFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile()
        && (info.suffix() == QLatin1String("desktop")
            || QMimeDatabase().mimeTypeForFile(info).inherits(QStringLiteral("application/x-desktop")));
}

QString foreignEntryRefusal(const QString &target)
{
    return QStringLiteral("Refused: '%1' is a desktop entry outside the desktop's application folders (%2) — only "
                          "installed applications are started from desktop entries. Pass the program's name or path "
                          "instead.")
        .arg(target, applicationFolders().join(QStringLiteral(", ")));
}

QString expandHome(const QString &t);

// Programs that start a desktop entry their arguments name (a path or a file address):
// the rule for entries holds for them as for a target.
bool startsDesktopEntries(const QString &program)
{
    static const QStringList kLaunchers{
        QStringLiteral("gio"),        QStringLiteral("gtk-launch"), QStringLiteral("gtk4-launch"),
        QStringLiteral("dex"),        QStringLiteral("xdg-open"),   QStringLiteral("exo-open"),
        QStringLiteral("gvfs-open"),  QStringLiteral("kde-open"),   QStringLiteral("kde-open5"),
        QStringLiteral("kde-open6"),  QStringLiteral("kioclient"),  QStringLiteral("kioclient5"),
        QStringLiteral("kioclient6"), QStringLiteral("mimeopen"),   QStringLiteral("handlr")};
    return kLaunchers.contains(QFileInfo(program).fileName())
        || kLaunchers.contains(QFileInfo(QFileInfo(program).canonicalFilePath()).fileName());
}

// The first argument that names a desktop entry outside the application folders.
QString foreignEntryArgument(const QStringList &args)
{
    for (const QString &arg : args) {
        const QUrl url(arg);
        const QString local = url.isLocalFile() ? url.toLocalFile() : expandHome(arg);
        if (!local.isEmpty() && isDesktopEntryFile(local) && !inApplicationFolders(local))
            return arg;
    }
    return {};
}

// Only web pages and local files go to the desktop's opener: other schemes name
// handlers (terminals, package managers, remote shells) an AI client must not reach.
bool looksLikeUrl(const QString &t)
{
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || QFileInfo::exists(t) || !t.contains(QLatin1String("://")))
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

QString expandHome(const QString &t)
{
    if (t == QLatin1String("~"))
        return QDir::homePath();
    if (t.startsWith(QLatin1String("~/")))
        return QDir::homePath() + t.mid(1);
    return t;
}

// A program file the system can start: an ELF binary or a script with "#!".
bool isStartableProgram(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

// The Exec line of a desktop entry's main group; empty when it has none or is hidden.
QString desktopEntryExec(const QString &path)
{
    const QByteArray text = desktopentry::read(path);
    if (desktopentry::value(text, QStringLiteral("Hidden")) == QLatin1String("true"))
        return {};
    return desktopentry::value(text, QStringLiteral("Exec"));
}

QString findDesktopEntry(const QString &name)
{
    const QString file = name.endsWith(QLatin1String(".desktop")) ? name : name + QStringLiteral(".desktop");
    if (file.contains(u'/'))
        return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, file);
}

LaunchPlan planFromDesktopEntry(const QString &path, const QStringList &args)
{
    LaunchPlan plan;
    const QStringList words = desktopentry::execArguments(desktopEntryExec(path));
    if (words.isEmpty()) {
        plan.error = NoAssociation;
        return plan;
    }
    const QString program = QStandardPaths::findExecutable(words.first());
    if (program.isEmpty() && !QFileInfo(words.first()).isExecutable()) {
        plan.error = FileNotFound;
        return plan;
    }
    plan.program = program.isEmpty() ? words.first() : program;
    plan.arguments = words.mid(1) + args;
    return plan;
}

// A document or folder opens with the desktop's handler for its type. A desktop entry
// is no document: some desktops' openers run it.
LaunchPlan planOpen(const QString &target)
{
    LaunchPlan plan;
    const QUrl url(target);
    const QString local = url.isLocalFile() ? url.toLocalFile() : target.contains(QLatin1String("://")) ? QString() : target;
    if (!local.isEmpty() && isDesktopEntryFile(local) && !inApplicationFolders(local)) {
        plan.refusal = foreignEntryRefusal(target);
        return plan;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        plan.error = NoAssociation;
        return plan;
    }
    const QFileInfo info(target);
    if (info.exists() && !info.isDir()) {
        const QString mime = QMimeDatabase().mimeTypeForFile(info).name();
        const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (!query.isEmpty()) {
            QProcess p;
            platform::prepareChild(p);
            p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mime});
            if (p.waitForFinished(3000) && p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty()) {
                plan.error = NoAssociation;
                return plan;
            }
        }
    }
    plan.program = opener;
    plan.arguments = {target};
    return plan;
}

LaunchPlan planLaunch(const QString &target, const QStringList &args)
{
    LaunchPlan plan;
    if (looksLikeUrl(target))
        return planOpen(target);
    const QString t = expandHome(target);
    if (t.contains(u'/')) {
        const QFileInfo info(t);
        if (!info.exists()) {
            plan.error = QFileInfo(info.absolutePath()).isDir() ? FileNotFound : PathNotFound;
            return plan;
        }
        if (info.isDir())
            return planOpen(info.absoluteFilePath());
        if (!info.isReadable()) {
            plan.error = AccessDenied;
            return plan;
        }
        if (info.suffix() == QLatin1String("desktop")) {
            if (!inApplicationFolders(info.absoluteFilePath())) {
                plan.refusal = foreignEntryRefusal(target);
                return plan;
            }
            return planFromDesktopEntry(info.absoluteFilePath(), args);
        }
        if (info.isExecutable()) {
            if (!isStartableProgram(info.absoluteFilePath())) {
                plan.error = BadExeFormat;
                return plan;
            }
            plan.program = info.absoluteFilePath();
            plan.arguments = args;
            return plan;
        }
        return planOpen(info.absoluteFilePath());
    }
    // A bare name: a program on the PATH, else an installed application's entry.
    QString program = QStandardPaths::findExecutable(t);
    if (program.isEmpty() && t.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        program = QStandardPaths::findExecutable(t.chopped(4));
    if (!program.isEmpty()) {
        plan.program = program;
        plan.arguments = args;
        return plan;
    }
    const QString entry = findDesktopEntry(t);
    if (!entry.isEmpty())
        return planFromDesktopEntry(entry, args);
    plan.error = FileNotFound;
    return plan;
}

// The app names a target can stand for: its own, and the program it resolves to.
QStringList candidateNames(const QString &target)
{
    QStringList names;
    const auto add = [&names](const QString &path) {
        const QString n = exeBaseLower(path);
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    };
    add(target);
    const LaunchPlan plan = planLaunch(target, {});
    if (!plan.error && plan.refusal.isEmpty() && !plan.program.isEmpty()
        && !plan.program.endsWith(QLatin1String("/xdg-open"))) {
        add(plan.program);
        add(QFileInfo(plan.program).canonicalFilePath());
    }
    return names;
}

} // namespace

QString exeBaseLower(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.toLower();
}

QStringList applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

bool launchApp(const QString &target, const QStringList &args, QString *error, StartedProgram *started)
{
    const QString t = target.trimmed();
    if (t.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty target");
        return false;
    }
    // A leading dash would reach the program or the opener as one of their options.
    if (t.startsWith(u'-')) {
        if (error)
            *error = QStringLiteral("refused target '%1': a program, file or address never begins with '-'").arg(t);
        return false;
    }
    LaunchPlan plan = planLaunch(t, args);
    if (plan.refusal.isEmpty() && !plan.error && startsDesktopEntries(plan.program)) {
        const QString entry = foreignEntryArgument(plan.arguments);
        if (!entry.isEmpty())
            plan.refusal = foreignEntryRefusal(entry);
    }
    if (!plan.refusal.isEmpty()) {
        qCWarning(vpService).noquote() << "launchApp refused:" << t << "· a desktop entry outside the application folders";
        if (error)
            *error = plan.refusal;
        return false;
    }
    if (!plan.error) {
        switch (platform::startDetached({plan.program, plan.arguments, {}, {}})) {
        case 0:
            break;
        case ENOENT:
        case ENOTDIR:
            plan.error = FileNotFound;
            break;
        case ENOEXEC:
        case ELIBBAD:
            plan.error = BadExeFormat;
            break;
        default:
            plan.error = AccessDenied;
            break;
        }
    }
    if (plan.error) {
        if (error)
            *error = QStringLiteral("Cannot start '%1': %2").arg(t, launchErrorText(plan.error));
        return false;
    }
    if (started)
        *started = {plan.program, plan.arguments};
    qCInfo(vpService).noquote() << "launchApp ok:" << t << "· started" << plan.program << plan.arguments;
    return true;
}

bool activateExistingApp(const QString &target, QString *error)
{
    const QString t = target.trimmed();
    if (t.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty target");
        return false;
    }
    const QStringList candidates = candidateNames(t);
    if (candidates.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot resolve exe name");
        return false;
    }
    platform::WindowBackend &windows = platform::windows();
    quint64 best = 0;
    int bestScore = -1;
    for (quint64 id : windows.topLevelWindows()) {
        const std::optional<platform::WindowProps> w = windows.properties(id);
        if (!w || w->owner || w->toolWindow || w->title.isEmpty())
            continue;
        const QString app = exeBaseLower(platform::processImagePath(w->pid));
        if (app.isEmpty() || !candidates.contains(app))
            continue;
        const int score = w->mapped ? 2 : w->minimized ? 1 : 0;
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    if (!best) {
        if (error)
            *error = QStringLiteral("no running window for '%1'").arg(t);
        return false;
    }
    // Activating restores a minimised window; while the session is locked nothing is
    // brought forward.
    if (!platform::isSessionLocked())
        windows.requestActivate(best);
    qCInfo(vpService).noquote() << "activateExistingApp focused existing window for:" << t;
    return true;
}

} // namespace vorpix::automation
