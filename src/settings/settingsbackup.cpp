#include "settings/settingsbackup.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"

#include <QFileInfo>

namespace vorpix::settingsbackup {

QString pendingConfigPath()
{
    return datapaths::appDataDir() + u'/' + QLatin1String(kPendingConfigName);
}

bool hasPendingImport()
{
    return QFileInfo::exists(pendingConfigPath());
}

bool stageConfig(const QByteArray &configText, QString *error)
{
    QString why;
    if (!checkedfile::write(pendingConfigPath(), configText, &why, checkedfile::Existing::Replace, 0600)) {
        if (error)
            *error = why;
        qCWarning(vpConfig).noquote() << "Settings import not staged ·" << why;
        return false;
    }
    qCInfo(vpConfig) << "config staged (applies on restart)";
    return true;
}

} // namespace vorpix::settingsbackup
