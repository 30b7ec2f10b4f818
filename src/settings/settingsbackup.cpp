#include "settings/settingsbackup.h"

#include "app/datapaths.h"
#include "app/logger.h"

#include <QFileInfo>
#include <QSaveFile>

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
    QSaveFile file(pendingConfigPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(configText) != configText.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        qCWarning(vpConfig).noquote() << "Settings import not staged ·" << file.errorString();
        return false;
    }
    qCInfo(vpConfig) << "config staged (applies on restart)";
    return true;
}

} // namespace vorpix::settingsbackup
