#include "platform/shell.h"

#include "base/logger.h"
#include "platform/childprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vorpix::platform::linuxshell {

namespace {

class LinuxShell final : public ShellBackend {
public:
    void showFileSelected(const QString &absolutePath, std::function<void(bool shown)> done) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            done(false);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
        // A file manager started on demand can take a moment before it answers; the
        // program goes on meanwhile.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), qApp);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done] {
            watcher->deleteLater();
            if (watcher->isError()) {
                qCInfo(vpCore).noquote() << "Reveal · no file manager on the session bus ·" << watcher->error().name();
                done(false);
                return;
            }
            done(true);
        });
    }

    bool openWithDefaultHandler(const QString &absolutePath) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
    }

    void openWithOpener(const QUrl &url, std::function<void(bool opened)> done) override
    {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            qCInfo(vpCore).noquote() << "Opener · no xdg-open on the PATH";
            done(false);
            return;
        }
        // xdg-open ends with an error when no program takes the address; one that is
        // still running is a browser or file manager at work.
        auto *process = new QProcess(qApp);
        process->setProgram(opener);
        process->setArguments({url.toString(QUrl::FullyEncoded)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        prepareChild(*process);
        QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            done(status == QProcess::NormalExit && code == 0);
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            done(false);
        });
        process->start();
    }
};

} // namespace

std::unique_ptr<ShellBackend> createShell()
{
    return std::make_unique<LinuxShell>();
}

} // namespace vorpix::platform::linuxshell
