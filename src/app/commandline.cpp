/*
 * Turns the argument list into a StartOptions record and answers questions about it: which run it
 * selects, which messages a running instance gets, whether the elevated relaunch is skipped.
 * parseCommandLine comes first and stops at no error; it notes the first refusal and the first
 * unknown option and reads on. chooseRun then looks at those two notes before it looks at nearly
 * everything else, so the remaining fields may hold half-parsed values in a refused run. The other
 * functions only read the record.
 */
#include "app/commandline.h"

#include "app/instancecommands.h"

#include <QFileInfo>

namespace vorpix {

StartOptions parseCommandLine(const QStringList &arguments)
{
    StartOptions o;
    const qsizetype n = arguments.size();
    // The first argument that names nothing is the one the refusal names.
    const auto refuse = [&o](const QString &why) {
        if (o.badArgument.isEmpty())
            o.badArgument = why;
    };
    // Index 0 is the program. The helpers below capture `i` by reference and advance it, so a
    // value that an option takes is not parsed again as an argument of its own.
    for (qsizetype i = 1; i < n; ++i) {
        const QString &a = arguments.at(i);
        const bool hasNext = i + 1 < n;
        auto takeNext = [&]() { return arguments.at(++i); };
        // The value an option needs: refused when it is missing or empty.
        auto takeValue = [&](const QString &what) {
            // With "--edit" as the last argument, `i` stays put, badArgument becomes "--edit needs
            // the file to open" and the option's field gets an empty string. A following argument
            // is taken whatever it looks like, even with a leading "-", unlike the optional values
            // of "--settings" and "--hub".
            if (!hasNext) {
                refuse(QStringLiteral("%1 needs %2").arg(a, what));
                return QString();
            }
            const QString value = takeNext();
            if (value.isEmpty())
                refuse(QStringLiteral("%1 needs %2, not an empty argument").arg(a, what));
            return value;
        };

        if (a == QLatin1String("--minimized") || a == QLatin1String("--silent")) {
            o.minimized = true;
        } else if (a == QLatin1String("--annotate")) {
            o.annotate = true;
        } else if (a == QLatin1String("--mcp") || a == QLatin1String("--mcp-server")) {
            o.mcp = true;
        } else if (a == QLatin1String("--ensure-running")) {
            // Sets minimized as well, so that startsMinimized() covers this start without knowing
            // the option; "--relaunch" and "--elevated-restart" do the same.
            o.ensureRunning = o.minimized = true;
        } else if (a == QLatin1String("--quit")) {
            o.quit = true;
        } else if (a == QLatin1String("--update-manifest")) {
            o.updateManifest = true;
        } else if (a == QLatin1String("--relaunch")) {
            o.relaunch = o.minimized = true;
        } else if (a == QLatin1String("--elevated-restart")) {
            o.elevatedRestart = o.minimized = true;
        } else if (a == QLatin1String("--screenshot")) {
            o.screenshotMode = takeValue(QStringLiteral("its mode (vorpix --screenshot full [out.png])"));
            // `hasNext` is out of date here, because takeValue has moved `i` on to the mode. For
            // "vorpix --screenshot full", n is 3 and `i` is now 2, so no output is taken and
            // screenshotOutput stays empty.
            if (i + 1 < n) {
                o.screenshotOutput = takeNext();
                if (o.screenshotOutput.isEmpty())
                    refuse(QStringLiteral("--screenshot %1 needs a file to write, not an empty argument")
                               .arg(o.screenshotMode));
            }
        } else if (a == QLatin1String("--edit")) {
            const QString path = takeValue(QStringLiteral("the file to open"));
            // An empty path stays empty, since an empty imageToEdit is how forwardMessages and
            // skipsElevatedRelaunch see that there is no file.
            o.imageToEdit = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
        } else if (a == QLatin1String("--dump-aichat")) {
            o.dumpAiChat = takeValue(QStringLiteral("a folder"));
        } else if (a == QLatin1String("--dump-hubpanels")) {
            o.dumpHubPanels = takeValue(QStringLiteral("a folder"));
        } else if (a == QLatin1String("--dump-softs")) {
            o.dumpSofts = takeValue(QStringLiteral("a folder"));
        } else if (a == QLatin1String("--dump-histlist")) {
            o.dumpHistList = takeValue(QStringLiteral("a folder"));
        } else if (a == QLatin1String("--dump-mcppin")) {
            o.dumpMcpPin = takeValue(QStringLiteral("a folder"));
        } else if (a == QLatin1String("--dump-aiset")) {
            o.dumpAiSet = takeValue(QStringLiteral("a folder"));
        } else if (a == QLatin1String("--settings")) {
            o.settings = true;
            // Resets what an earlier "--settings" chose: "--settings 2 --settings" ends with -1,
            // the value for no tab named.
            o.settingsTab = -1;
            // What follows names the tab unless it is another option: a word that is no
            // tab is refused, not taken for a file to open.
            if (hasNext) {
                bool ok = false;
                const QString value = arguments.at(i + 1);
                const int tab = value.toInt(&ok, 10);
                // The number is tested before the leading "-", so "-1" goes to the tab check as a
                // number and is not left for the loop as an option. An empty refusal text leaves
                // badArgument empty, which means the tab is accepted.
                if (ok) {
                    o.settingsTab = tab;
                    ++i;
                    refuse(settingsTabRefusal(tab));
                } else if (!value.startsWith(u'-')) {
                    // Consumes the word although it is refused; otherwise the loop would meet it
                    // again and take it for a file to open.
                    ++i;
                    refuse(settingsTabRefusal(u'"' + value + u'"'));
                }
            }
        } else if (a == QLatin1String("--workflows")) {
            o.workflows = true;
        } else if (a == QLatin1String("--hub")) {
            o.hub = true;
            o.hubPage.clear();
            // An empty argument does not begin with "-", so it is taken as the page and refused
            // below. In "--hub --ai-chat" the second word is left for the loop and hubPage stays
            // empty.
            if (hasNext && !arguments.at(i + 1).startsWith(u'-')) {
                o.hubPage = takeNext();
                if (o.hubPage.trimmed().isEmpty())
                    refuse(QStringLiteral("--hub needs the page to open, not an empty argument"));
                else
                    refuse(hubPageRefusal(o.hubPage));
            }
        } else if (a == QLatin1String("--ai-chat")) {
            o.aiChat = true;
        } else if (a == QLatin1String("--run-workflow")) {
            const QString ref = takeValue(QStringLiteral("the name or id of a workflow"));
            o.workflowToRun = ref.trimmed();
            // Catches a value of blanks alone, such as "  ", which passes takeValue but trims to
            // nothing. An empty or missing value has already been refused there.
            if (!ref.isEmpty() && o.workflowToRun.isEmpty())
                refuse(QStringLiteral("--run-workflow needs the name or id of a workflow, not blanks"));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--version")) {
            o.version = true;
        } else if (a.startsWith(u'-')) {
            // A mistyped option must not turn into a capture of a second start.
            if (o.unknownOption.isEmpty())
                o.unknownOption = a;
        } else if (a.isEmpty()) {
            // An empty argument (a variable that was not set) names no file: taken for no
            // argument, a second start would capture instead.
            refuse(QStringLiteral("an empty argument names no file to open"));
        } else {
            // Any other argument names a file to open, as "--edit" does: one that is
            // missing, a folder or no image is refused with its reason when it is
            // opened, never passed over.
            o.imageToEdit = QFileInfo(a).absoluteFilePath();
        }
    }
    return o;
}

// The table decides, not the order on the command line: "--dump-aichat a --dump-softs b" gives
// "--dump-softs" with folder b, and the other dump is passed over.
RenderDump chosenRenderDump(const StartOptions &o)
{
    // The entries point into `o` and are used only within this call; the result holds its own
    // strings.
    const std::pair<const char *, const QString *> order[] = {
        {"--dump-hubpanels", &o.dumpHubPanels}, {"--dump-softs", &o.dumpSofts}, {"--dump-mcppin", &o.dumpMcpPin},
        {"--dump-histlist", &o.dumpHistList},   {"--dump-aiset", &o.dumpAiSet}, {"--dump-aichat", &o.dumpAiChat},
    };
    for (const auto &[option, folder] : order) {
        if (!folder->isEmpty())
            return {QString::fromLatin1(option), *folder};
    }
    return {};
}

RunKind chooseRun(const StartOptions &o)
{
    if (o.help)
        return RunKind::Help;
    // Stands before every run that acts, so a mistyped option stops the whole command: "--quit
    // --foo" refuses and does not quit. Only "--help" outranks it.
    if (!o.unknownOption.isEmpty() || !o.badArgument.isEmpty())
        return RunKind::BadOption;
    if (o.version)
        return RunKind::Version;
    if (o.quit)
        return RunKind::Quit;
    if (o.updateManifest)
        return RunKind::UpdateManifest;
    // A dump option without its folder never gets this far, as takeValue has put it in
    // badArgument.
    if (!chosenRenderDump(o).option.isEmpty())
        return RunKind::RenderDump;
    if (!o.screenshotMode.isEmpty())
        return RunKind::Screenshot;
    if (o.mcp)
        return RunKind::HeadlessMcp;
    // Window, file and workflow options select no run of their own; they end here, as a plain
    // start does.
    return RunKind::Interactive;
}

// Written by hand and not derived from the parser: an option added to parseCommandLine has to be
// added here too.
QString usageText()
{
    // "--relaunch" and "--elevated-restart" are the program's own (a restart), not listed.
    return QStringLiteral(
        "Usage: vorpix [option...] [image]\n"
        "  (no option)                  start Vorpix in the tray; when it runs, start a region capture\n"
        "  image                        open an image file (png, jpg, jpeg, bmp, gif, webp, tif, tiff) in the editor\n"
        "  --edit <file>                open the file in the editor\n"
        "  --minimized, --silent        start in the tray without showing a window\n"
        "  --annotate                   start live screen annotation\n"
        "  --hub [page]                 open the control center, at a page when one is named\n"
        "  --settings [tab]             open the settings (0 general, 1 hotkeys, 2 capture, 3 pin, 4 AI, 5 privacy, 6 about)\n"
        "  --workflows                  open the workflows page\n"
        "  --ai-chat                    open the AI chat\n"
        "  --run-workflow <name|id>     run a saved workflow\n"
        "  --screenshot full [out.png]  save a screenshot of every screen and exit\n"
        "  --mcp, --mcp-server          serve MCP over standard input and output\n"
        "  --ensure-running             start in the tray unless Vorpix already runs\n"
        "  --quit                       quit the running Vorpix\n"
        "  --version                    print the version and exit\n"
        "  -h, --help                   show this help and exit\n"
        "\n"
        "For developers:\n"
        "  --update-manifest            print the update manifest the update check reads and exit\n"
        "  --dump-hubpanels, --dump-softs, --dump-mcppin, --dump-histlist, --dump-aiset, --dump-aichat <folder>\n"
        "                               render windows into PNG files in the folder and exit\n");
}

// For example, "--ai-chat --annotate --settings 1" gives "annotate", "settings:1", "ai-chat",
// whatever the order on the command line. The list is never empty.
QStringList forwardMessages(const StartOptions &o)
{
    // Outranks the actions: "--ensure-running --hub" sends "noop" alone.
    if (o.ensureRunning)
        return {QStringLiteral("noop")};
    // The order of the start actions (startmodes::scheduleStartActions): live
    // annotation at once, then the settings, the hub or the workflows page, the chat
    // and the file; the workflow runs last.
    QStringList messages;
    if (o.annotate)
        messages << QStringLiteral("annotate");
    if (o.settings)
        messages << QStringLiteral("settings:") + QString::number(o.settingsTab);
    // The hub and the workflows page exclude each other, and the hub wins when both are given.
    // Without a page the message is just "hub:".
    if (o.hub)
        messages << QStringLiteral("hub:") + o.hubPage;
    else if (o.workflows)
        messages << QStringLiteral("workflows");
    if (o.aiChat)
        messages << QStringLiteral("ai-chat");
    if (!o.imageToEdit.isEmpty())
        messages << QStringLiteral("edit:") + o.imageToEdit;
    if (!o.workflowToRun.isEmpty())
        messages << QStringLiteral("run-workflow:") + o.workflowToRun;
    // Being minimised matters only when there is no action: "--minimized --ai-chat" still sends
    // "ai-chat".
    if (!messages.isEmpty())
        return messages;
    // Autostart and restarts start minimised: they ask for nothing, so nothing happens.
    return {o.minimized ? QStringLiteral("noop") : QStringLiteral("capture-region")};
}

// "vorpix a.png" skips it just as "--edit a.png" does, since both fill imageToEdit. "--relaunch"
// alone does not.
bool skipsElevatedRelaunch(const StartOptions &o)
{
    return o.elevatedRestart || o.ensureRunning || !o.imageToEdit.isEmpty();
}

} // namespace vorpix
