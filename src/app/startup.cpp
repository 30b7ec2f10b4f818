/*
 * Settles the process environment and run kind from raw argv, and gives the desktop start its
 * tray, failure notices and timing lines. The scale and platform steps work through
 * QT_SCALE_FACTOR and QT_QPA_PLATFORM, which Qt reads while the GUI application object is built,
 * so they must run before that. The run-kind checks parse argv afresh on each call and keep no
 * state. The offscreen choice carries the earlier platform value with it, so that the environment
 * can be put back later.
 */
#include "app/startup.h"

#include "app/commandline.h"

#include "app/application.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "platform/windowfunctions.h"
#include "base/usernotice.h"
#include "desktop/hiddendesktopservice.h"
#include "hub/trayservice.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vorpix::startup {

// "150" gives "1.50" and "133" gives "1.33". "auto", "99" and "301" give an empty string, which
// the caller takes as leaving Qt's own scaling alone; 100 and 300 themselves are accepted.
QString scaleFactorForSetting(const QString &text)
{
    bool ok = false;
    const int percent = text.toInt(&ok, 10);
    if (!ok || percent < 100 || percent > 300)
        return {};
    return QString::number(percent / 100.0, 'f', 2);
}

TrayService &trayAfterHiddenDesktop()
{
    // Made first, the desktop's about-to-quit slot runs first.
    HiddenDesktopService::instance();
    TrayService &tray = TrayService::instance();
    tray.initialize();
    return tray;
}

QString executablePath(const char *argv0)
{
    // The kernel's link names the real binary even when argv[0] is a bare name found through PATH;
    // argv[0], resolved against the working directory, is only the fallback.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!self.isEmpty())
        return self;
    return QFileInfo(QString::fromLocal8Bit(argv0 ? argv0 : "")).absoluteFilePath();
}

// True only when this call set the variable; a non-empty QT_SCALE_FACTOR from the environment wins
// over the setting.
bool applyUiScaleFromSettings(const char *argv0)
{
    if (!qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        return false;
    const QString exe = executablePath(argv0);
    // The mark comes before isDevWorld() is asked, because that answer picks both the application
    // name and the data folder whose config.ini is read.
    if (Application::looksLikeDevBuildPath(exe))
        datapaths::markDevWorld();
    const bool dev = datapaths::isDevWorld();
    QCoreApplication::setOrganizationName(QStringLiteral("VorpixQt"));
    QCoreApplication::setApplicationName(dev ? QStringLiteral("Vorpix-Dev") : QStringLiteral("Vorpix"));

    const QString exeDir = QFileInfo(exe).absolutePath();
    // Only the presence of portable.ini counts here; its content is not read.
    const bool portable = !exeDir.isEmpty() && QFileInfo::exists(exeDir + QStringLiteral("/portable.ini"));
    const QString dataDir = datapaths::appDataDirFor(exeDir, portable, dev);
    const QString config = dataDir + QStringLiteral("/config.ini");
    // A file past the settings' bounds is not read here; the settings store sets it aside.
    if (!ConfigManager::isWithinForeignLimits(config) && QFileInfo(config).isReadable())
        return false;
    const QSettings settings(config, QSettings::IniFormat);
    const QString factor = scaleFactorForSetting(settings.value(QStringLiteral("ui/scale"), QStringLiteral("auto")).toString());
    if (factor.isEmpty())
        return false;
    qputenv("QT_SCALE_FACTOR", factor.toLatin1());
    return true;
}

PlatformChoice chooseOffscreenWithoutDesktop(int argc, char **argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return {};
    // Qt takes "-platform" and "-display" (also written with two dashes) from the
    // command line before the program sees it.
    QByteArray display;
    // The bound leaves out a last argument, which has no value after it. With "--display :1" the
    // dash is trimmed and display becomes ":1"; a later -display replaces an earlier one.
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArray arg(argv[i]);
        if (arg.startsWith("--"))
            arg.remove(0, 1);
        // A platform named on the command line is the user's choice, so the display is not even
        // probed.
        if (arg == "-platform")
            return {};
        if (arg == "-display")
            display = argv[i + 1];
    }
    if (platform::desktopReachable(display))
        return {};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return {true, platform};
}

// Call it once the application object exists; earlier, Qt would no longer see "offscreen". Child
// processes started afterwards then inherit the user's own value. A variable that was set but
// empty ends up unset.
void PlatformChoice::restoreEnvironment() const
{
    if (!offscreen)
        return;
    if (previous.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", previous);
}

namespace {
RunKind runOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return chooseRun(parseCommandLine(arguments));
}
} // namespace

bool isUpdateManifestRun(int argc, char **argv)
{
    return runOf(argc, argv) == RunKind::UpdateManifest;
}

bool isOneShotRun(int argc, char **argv)
{
    switch (runOf(argc, argv)) {
    case RunKind::Help:
    case RunKind::BadOption:
    case RunKind::Version:
    case RunKind::Quit:
    case RunKind::Screenshot:
    case RunKind::UpdateManifest:
        return true;
    // A run kind added later counts as not one-shot until it is listed above.
    default:
        return false;
    }
}

namespace {

// The text goes on the clipboard only when the user asks for it (a click on the notice).
void copyOnRequest(const QString &text)
{
    ClipboardService::instance().setText(text);
    ToastNotification::notifyCopied(text);
}

} // namespace

void showRevealFailure(const QString &path)
{
    // The notice shows the display form of the path, while the click copies the path as it was
    // given.
    ToastNotification::notify(QCoreApplication::translate("vorpix::startup", "Vorpix · 没有可用的文件管理器"),
                              QCoreApplication::translate("vorpix::startup", "它在 %1 · 点这里复制路径")
                                  .arg(pathdisplay::forDisplay(path)),
                              8000, [path] { copyOnRequest(path); });
}

void showBrowserFailure(const QString &url)
{
    ToastNotification::notify(QCoreApplication::translate("vorpix::startup", "Vorpix · 没有可用的浏览器"),
                              QCoreApplication::translate("vorpix::startup", "没有浏览器打开 %1 · 点这里复制网址").arg(url), 8000,
                              [url] { copyOnRequest(url); });
}

void postPrivateSocketFolderNotice(const QString &notice)
{
    usernotice::post(QStringLiteral("socket-folder"),
                     QCoreApplication::translate("vorpix::startup", "Vorpix · 已改用私有的通信目录"),
                     QCoreApplication::translate("vorpix::startup", "共用的通信目录不安全，可能被其他用户抢先创建：%1").arg(notice));
}

void StartClock::mark(const char *label) const
{
    if (!vpCore().isInfoEnabled())
        return;
    // The negative width pads the label on the right to 22 characters, so the times line up; a
    // longer label is not cut.
    qCInfo(vpCore).noquote() << QStringLiteral("perf · %1 · %2 ms")
                                    .arg(QString::fromLatin1(label), -22)
                                    .arg(m_timer.elapsed());
}

} // namespace vorpix::startup
