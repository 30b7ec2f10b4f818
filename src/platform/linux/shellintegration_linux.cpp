#include "platform/shellintegration.h"

#include "base/checkedfile.h"
#include "base/logger.h"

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

// An argument of an Exec line, quoted as desktop entries require.
QString quotedExec(const QString &arg)
{
    QString escaped;
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // The value itself is a string value: its backslashes are escaped once more.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

QString exePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

// The value of `key` in the [Desktop Entry] group of a file; empty when absent.
QString desktopValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(key + u'=')) {
            QString value = line.mid(key.size() + 1);
            value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            return value;
        }
    }
    return {};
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

QString executablePart(const QString &commandLine)
{
    const QString text = commandLine.trimmed();
    if (text.startsWith(u'"') && text.size() > 1) {
        const int close = text.indexOf(u'"', 1);
        if (close >= 2)
            return text.mid(1, close - 1);
    }
    const int space = text.indexOf(u' ');
    return space >= 1 ? text.left(space) : text;
}

bool isEnabled()
{
    const QString exec = desktopValue(autostartPath(), QStringLiteral("Exec"));
    if (exec.isEmpty())
        return false;
    QString exe = executablePart(exec);
    exe.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    // Paths on this system are case-sensitive: another spelling is another program.
    return QDir::toNativeSeparators(exe) == exePath();
}

bool setEnabled(bool enable)
{
    bool ok = true;
    if (enable) {
        ok = writeEntry(autostartPath(), QStringLiteral("[Desktop Entry]\nType=Application\nName=Vorpix\n"
                                                        "Exec=%1 --minimized\nTerminal=false\n"
                                                        "X-GNOME-Autostart-enabled=true\n")
                                             .arg(quotedExec(exePath())));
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
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vorpix 图片\n"
                                        "GenericName=用 Vorpix 打开\nExec=%1 --edit %f\nTerminal=false\n"
                                        "NoDisplay=true\nMimeType=%2\nX-Vorpix-Extensions=%3\n")
                             .arg(quotedExec(exePath()), mimeTypes.isEmpty() ? QString() : mimeTypes.join(u';') + u';',
                                  chosen.join(u';'));
    if (!writeEntry(openerPath(), text)) {
        qCWarning(vpCore).noquote() << "FileAssociation: write ProgID failed";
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
    const QString exec = desktopValue(openerPath(), QStringLiteral("Exec"));
    return !exec.isEmpty() && exec.contains(quotedExec(exePath()).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
}

bool openSystemDefaultAppsSettings()
{
    qCInfo(vpCore).noquote() << "FileAssociation: this desktop has no default-apps settings page to open";
    return false;
}

} // namespace FileAssociation

} // namespace vorpix
