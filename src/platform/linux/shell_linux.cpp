#include "platform/shell.h"

#include "base/logger.h"
#include "platform/childprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vorpix::platform::linuxshell {

namespace {

class LinuxShell final : public ShellBackend {
public:
    bool showFileSelected(const QString &absolutePath) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
        // A file manager started on demand can take a moment before it answers.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qCInfo(vpCore).noquote() << "Reveal · no file manager on the session bus ·" << reply.errorName();
            return false;
        }
        return true;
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
