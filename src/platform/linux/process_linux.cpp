#include "platform/process.h"

#include <QFile>

namespace vorpix::platform {

QString processImagePath(quint32 pid)
{
    if (pid == 0)
        return {};
    // The kernel marks the link of a program file that was replaced while it runs.
    QString path = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}

} // namespace vorpix::platform
