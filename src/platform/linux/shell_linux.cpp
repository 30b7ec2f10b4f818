#include "platform/shell.h"

#include "base/logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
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
};

} // namespace

std::unique_ptr<ShellBackend> createShell()
{
    return std::make_unique<LinuxShell>();
}

} // namespace vorpix::platform::linuxshell
