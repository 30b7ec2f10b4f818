/*
 * Turns the line of text a later start sends into a command and carries it out in the running
 * instance. The parsed command goes to the caller's targets or to the process-wide callbacks, and
 * a settings tab or hub page is checked before its callback is called. A refusal is one line of
 * text that is logged and handed back. Quitting is here too: an orderly quit through the event
 * loop, a forced exit if that takes too long, and the exit code kept for the end of the run.
 */
#include "app/instancecommands.h"

#include "app/appcallbacks.h"
#include "base/logger.h"
#include "hub/controlcenter.h"
#include "settings/settingspanel.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace vorpix {

ParsedInstanceCommand parseInstanceCommand(const QString &received)
{
    ParsedInstanceCommand parsed;
    // A sender may pad the line (" capture-region", "quit \t"): the words match without
    // the blanks around them. What follows a prefix is kept as sent after it, so a path
    // whose name ends in blanks still names that file.
    qsizetype lead = 0;
    while (lead < received.size() && received.at(lead).isSpace())
        ++lead;
    const QString tail = received.mid(lead);
    const QString message = tail.trimmed();
    // Cuts from the text that still has its trailing blanks: "  edit:/tmp/a " gives the argument
    // "/tmp/a ". Call it only after the prefix has matched, since it drops that many characters
    // unseen.
    auto rest = [&tail](QLatin1String prefix) { return tail.mid(prefix.size()); };

    static const QLatin1String kEdit("edit:"), kSettings("settings:"), kHub("hub:"), kRun("run-workflow:");
    if (message == QLatin1String("capture-region")) {
        parsed.command = InstanceCommand::CaptureRegion;
    } else if (message.startsWith(kEdit)) {
        parsed.command = InstanceCommand::Edit;
        parsed.argument = rest(kEdit);
    } else if (message.startsWith(kSettings)) {
        parsed.command = InstanceCommand::Settings;
        parsed.argument = rest(kSettings);
        bool ok = false;
        const int tab = parsed.argument.trimmed().toInt(&ok, 10);
        // A failed toInt() gives 0, which is a real tab, so -1 takes its place. "settings:3" gives
        // tab 3, "settings:" gives -1 and counts as readable, "settings:abc" gives -1 and is
        // marked unreadable.
        parsed.settingsTab = ok ? tab : -1;
        parsed.settingsTabUnreadable = !ok && !parsed.argument.trimmed().isEmpty();
    } else if (message.startsWith(kHub)) {
        parsed.command = InstanceCommand::Hub;
        parsed.argument = rest(kHub);
    } else if (message == QLatin1String("ai-chat")) {
        parsed.command = InstanceCommand::AiChat;
    } else if (message == QLatin1String("workflows")) {
        parsed.command = InstanceCommand::Workflows;
    } else if (message.startsWith(kRun)) {
        parsed.command = InstanceCommand::RunWorkflow;
        parsed.argument = rest(kRun);
    } else if (message == QLatin1String("quit")) {
        parsed.command = InstanceCommand::Quit;
    } else if (message == QLatin1String("annotate")) {
        parsed.command = InstanceCommand::Annotate;
    }
    return parsed;
}

QString settingsTabRefusal(int tab)
{
    if (tab == -1 || (tab >= SettingsPanel::General && tab <= SettingsPanel::About))
        return {};
    return settingsTabRefusal(QString::number(tab));
}

QString settingsTabRefusal(const QString &tab)
{
    return QStringLiteral("there is no settings tab %1 (0 general, 1 hotkeys, 2 capture, 3 pin, 4 AI, 5 privacy, "
                          "6 about)")
        .arg(tab);
}

QString hubPageRefusal(const QString &key)
{
    const QStringList pages = ControlCenter::pageKeys();
    // Outer blanks and letter case do not matter for the match, while the refusal below quotes the
    // key as it came.
    if (key.trimmed().isEmpty() || pages.contains(key.trimmed(), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("the control center has no page \"%1\" (its pages: %2)")
        .arg(key, pages.join(QStringLiteral(", ")));
}

QString handleInstanceCommand(const QString &message, const InstanceCommandTargets &targets)
{
    const ParsedInstanceCommand cmd = parseInstanceCommand(message);
    // An unknown line leaves before the log entry, with the same empty text that a finished
    // command returns.
    if (cmd.command == InstanceCommand::None)
        return {};
    qCInfo(vpCore).noquote() << "SingleInstance · command received ·" << message;

    // Stays empty when the target or callback for a command is not set.
    QString refusal;
    switch (cmd.command) {
    case InstanceCommand::CaptureRegion:
        if (targets.captureRegion)
            targets.captureRegion();
        break;
    case InstanceCommand::Edit:
        if (targets.openFile)
            refusal = targets.openFile(cmd.argument);
        break;
    case InstanceCommand::Settings:
        // Text that is no number is refused in quotes, so the sender sees what was read; a number
        // goes through the range check, where -1 passes.
        refusal = cmd.settingsTabUnreadable ? settingsTabRefusal(u'"' + cmd.argument + u'"')
                                            : settingsTabRefusal(cmd.settingsTab);
        if (refusal.isEmpty() && app::g_openSettingsPage)
            app::g_openSettingsPage(cmd.settingsTab);
        break;
    case InstanceCommand::Hub:
        refusal = hubPageRefusal(cmd.argument);
        if (refusal.isEmpty() && app::g_openHubAtPage)
            app::g_openHubAtPage(cmd.argument);
        break;
    case InstanceCommand::AiChat:
        if (app::g_openEmptyAiChat)
            app::g_openEmptyAiChat();
        break;
    case InstanceCommand::Workflows:
        if (app::g_openHubAtPage)
            app::g_openHubAtPage(QStringLiteral("workflow"));
        break;
    case InstanceCommand::RunWorkflow:
        if (targets.runWorkflow)
            refusal = targets.runWorkflow(cmd.argument);
        break;
    case InstanceCommand::Quit:
        qCInfo(vpCore).noquote() << "Quit requested by another start (--quit) · closing";
        if (targets.quit)
            targets.quit();
        else
            requestGracefulQuit(QStringLiteral("quit"));
        break;
    case InstanceCommand::Annotate:
        if (targets.startScreenAnnotation)
            targets.startScreenAnnotation();
        break;
    case InstanceCommand::None:
        break;
    }
    if (!refusal.isEmpty())
        qCWarning(vpCore).noquote() << "SingleInstance · command not done ·" << message << "·" << refusal;
    return refusal;
}

namespace {
// QCoreApplication::quit() ends the loop with code 0, so the code that was asked for is kept here
// to be read afterwards.
std::atomic<int> g_requestedExitCode{0};
} // namespace

int requestedExitCode()
{
    return g_requestedExitCode;
}

// Sets two timers on the application: the quit itself and the fallback that forces it. The
// fallback gets its turn only if events are still handled once the time is up. Without an
// application nothing happens and the stored exit code stays as it was.
void requestGracefulQuit(const QString &reason, int forceAfterMs, int exitCode)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    g_requestedExitCode = exitCode;
    // Posted rather than called, so the code that asked can finish first; a quit() before the
    // event loop runs would have no effect.
    QTimer::singleShot(0, app, [] { QCoreApplication::quit(); });
    QTimer::singleShot(forceAfterMs, Qt::CoarseTimer, app, [reason, exitCode] {
        QStringList visible;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                visible << QStringLiteral("%1(%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        }
        qCWarning(vpCore).noquote() << QStringLiteral("%1 did not finish · windows still open: %2 · quitting anyway")
                                           .arg(reason, visible.isEmpty() ? QStringLiteral("(none)")
                                                                          : visible.join(QStringLiteral(", ")));
        // exit() leaves the loop without asking the windows to close, so one that refuses cannot
        // hold it up. It also passes the code directly.
        QCoreApplication::exit(exitCode);
    });
}

} // namespace vorpix
