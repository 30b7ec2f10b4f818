#pragma once

#include <QByteArray>
#include <QString>

namespace vorpix::settingsbackup {

// An imported configuration waits beside "config.ini" under this name until the
// next start moves it into place (keeping a dated backup of the old file).
inline constexpr const char *kPendingConfigName = "config.ini.import-pending";

// The staged file in the data directory.
QString pendingConfigPath();
// True while an import waits for the next start.
bool hasPendingImport();
// Stages a complete settings file for the next start: written atomically (there
// completely or not at all); the running settings are not touched. A second stage
// before that start replaces the first. False, with `error`, when it cannot be written.
bool stageConfig(const QByteArray &configText, QString *error = nullptr);

} // namespace vorpix::settingsbackup
