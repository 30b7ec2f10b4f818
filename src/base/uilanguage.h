#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace vorpix::uilanguage {

// The interface language a new configuration takes from the session ("zh_CN" or
// "en_US"): the first of LANGUAGE's entries that is Chinese or English, else the first
// of LC_ALL, LC_MESSAGES and LANG that is set (Chinese for Chinese, English for any
// other language, Chinese for C and POSIX), else Chinese.
QString ofSession(const QProcessEnvironment &environment);

// The interface language of the configuration in `dataDir` (its config.ini), or the
// session's where none is set yet. For programs that speak for the main one without
// its settings store (the MCP sidecar).
QString configured(const QString &dataDir);

} // namespace vorpix::uilanguage
