#include "platform/shellintegration.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "platform/childprocess.h"
#include "platform/desktopentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace vorpix {

namespace {

constexpr char kAutostartFile[] = "vorpix.desktop";
constexpr char kOpenerFile[] = "vorpix-image.desktop";

QString autostartPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + QLatin1String(kAutostartFile);
}

QString openerPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/")
           + QLatin1String(kOpenerFile);
}

QString exePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

// The value of `key` in the [Desktop Entry] group of a file; empty when absent.
QString desktopValue(const QString &path, const QString &key)
{
    return desktopentry::value(desktopentry::read(path), key);
}

// The program an entry's Exec line starts.
QString executableIn(const QString &exec)
{
    return desktopentry::execArguments(exec).value(0);
}

bool writeEntry(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!checkedfile::write(path, text.toUtf8(), &error)) {
        qCWarning(vpCore).noquote() << "Desktop entry not written ·" << error;
        return false;
    }
    return true;
}

QString mimeTypeOf(const QString &extension)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral(".png"), QStringLiteral("image/png")},   {QStringLiteral(".jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral(".jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral(".bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral(".gif"), QStringLiteral("image/gif")},   {QStringLiteral(".webp"), QStringLiteral("image/webp")},
        {QStringLiteral(".tif"), QStringLiteral("image/tiff")},  {QStringLiteral(".tiff"), QStringLiteral("image/tiff")}};
    return types.value(extension);
}

} // namespace

namespace AutoStart {

QString entryText(const QString &executable)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Vorpix\nExec=%1\nTerminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopentry::escapeValue(desktopentry::quoteExecArgument(executable) + QStringLiteral(" --minimized")));
}

QString executableOf(const QByteArray &entry)
{
    return executableIn(desktopentry::value(entry, QStringLiteral("Exec")));
}

bool isEnabled()
{
    // Paths on this system are case-sensitive: another spelling is another program.
    const QByteArray entry = desktopentry::read(autostartPath());
    return !entry.isEmpty() && executableOf(entry) == exePath();
}

bool setEnabled(bool enable)
{
    bool ok = true;
    if (enable) {
        ok = writeEntry(autostartPath(), entryText(exePath()));
    } else if (QFile::exists(autostartPath())) {
        ok = QFile::remove(autostartPath());
    }
    qCInfo(vpCore).noquote() << "AutoStart" << (enable ? "enabled" : "disabled") << "· ok =" << (ok ? "true" : "false");
    return ok;
}

} // namespace AutoStart

namespace Elevation {

bool isSupported()
{
    return false;
}

bool isRunningAsAdmin()
{
    return ::geteuid() == 0;
}

bool relaunchAsAdmin(const QStringList &args)
{
    qCInfo(vpCore).noquote() << "Relaunch as admin is not available on this desktop ·" << args.join(u' ');
    return false;
}

} // namespace Elevation

namespace FileAssociation {

const QStringList &supportedExtensions()
{
    static const QStringList list = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                     QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".webp"),
                                     QStringLiteral(".tif"), QStringLiteral(".tiff")};
    return list;
}

bool registerForImages(const QStringList &extensions)
{
    QStringList chosen;
    QStringList mimeTypes;
    for (const QString &ext : supportedExtensions()) {
        if (!extensions.contains(ext, Qt::CaseInsensitive))
            continue;
        chosen.append(ext);
        const QString mime = mimeTypeOf(ext);
        if (!mimeTypes.contains(mime))
            mimeTypes.append(mime);
    }
    // The chosen extensions are kept beside the MIME types: ".jpg" and ".jpeg" share one.
    // The file manager picks the name in the session's language.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vorpix Images\n"
                                        "Name[zh_CN]=Vorpix 图片\nGenericName=Open with Vorpix\n"
                                        "GenericName[zh_CN]=用 Vorpix 打开\nExec=%1\nTerminal=false\n"
                                        "NoDisplay=true\nMimeType=%2\nX-Vorpix-Extensions=%3\n")
                             .arg(desktopentry::escapeValue(desktopentry::quoteExecArgument(exePath())
                                                            + QStringLiteral(" --edit %f")),
                                  mimeTypes.isEmpty() ? QString() : mimeTypes.join(u';') + u';', chosen.join(u';'));
    if (!writeEntry(openerPath(), text)) {
        qCWarning(vpCore).noquote() << "FileAssociation: the desktop entry that offers the program as an image opener"
                                    << "could not be written ·" << openerPath();
        return false;
    }
    qCInfo(vpCore).noquote() << "FileAssociation registered for"
                             << (chosen.isEmpty() ? QStringLiteral("(none)") : chosen.join(QStringLiteral(", ")));
    return true;
}

bool registerForImages()
{
    return registerForImages(supportedExtensions());
}

QStringList registeredExtensions()
{
    const QStringList stored =
        desktopValue(openerPath(), QStringLiteral("X-Vorpix-Extensions")).split(u';', Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &ext : supportedExtensions())
        if (stored.contains(ext))
            out.append(ext);
    return out;
}

bool unregister()
{
    QFile::remove(openerPath());
    qCInfo(vpCore).noquote() << "FileAssociation unregistered";
    return true;
}

bool isRegistered()
{
    return executableIn(desktopValue(openerPath(), QStringLiteral("Exec"))) == exePath();
}

QStringList systemDefaultAppsSettingsCommand()
{
    // The desktop the session runs first, then any tool that is installed.
    static const QList<QStringList> tools = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("default-apps")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_componentchooser")},
        {QStringLiteral("systemsettings5"), QStringLiteral("kcm_componentchooser")},
        {QStringLiteral("xfce4-mime-settings")},
        {QStringLiteral("mate-default-applications-properties")},
        {QStringLiteral("cinnamon-settings"), QStringLiteral("default")},
        {QStringLiteral("lxqt-config-file-associations")},
    };
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower();
    QList<QStringList> ordered;
    for (const QStringList &tool : tools) {
        const QString name = tool.constFirst();
        const bool ofSession = (desktop.contains(QLatin1String("gnome")) && name.startsWith(QLatin1String("gnome")))
                               || (desktop.contains(QLatin1String("kde")) && name.startsWith(QLatin1String("systemsettings")))
                               || (desktop.contains(QLatin1String("xfce")) && name.startsWith(QLatin1String("xfce")))
                               || (desktop.contains(QLatin1String("mate")) && name.startsWith(QLatin1String("mate")))
                               || (desktop.contains(QLatin1String("cinnamon")) && name.startsWith(QLatin1String("cinnamon")))
                               || (desktop.contains(QLatin1String("lxqt")) && name.startsWith(QLatin1String("lxqt")));
        if (ofSession)
            ordered.prepend(tool);
        else
            ordered.append(tool);
    }
    for (QStringList tool : std::as_const(ordered)) {
        const QString program = QStandardPaths::findExecutable(tool.constFirst());
        if (program.isEmpty())
            continue;
        tool.first() = program;
        return tool;
    }
    return {};
}

bool openSystemDefaultAppsSettings()
{
    QStringList command = systemDefaultAppsSettingsCommand();
    if (command.isEmpty()) {
        qCInfo(vpCore).noquote() << "FileAssociation: this desktop has no tool for default applications";
        return false;
    }
    const QString program = command.takeFirst();
    const int failed = platform::startDetached({program, command, {}, {}});
    qCInfo(vpCore).noquote() << "FileAssociation: default applications ·" << program
                             << (failed ? "did not start · " + platform::startFailureText(program, failed) : QStringLiteral("started"));
    return failed == 0;
}

} // namespace FileAssociation

} // namespace vorpix
