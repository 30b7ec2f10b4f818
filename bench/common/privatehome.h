#pragma once

// What a benchmark's main() does before its application object: the program's data and
// settings go to folders of a temporary home ("data", "config"), never the user's own,
// and the platform is offscreen unless another is asked for.
#include <QTemporaryDir>

inline void usePrivateHome(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
}

inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
