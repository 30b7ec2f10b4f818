#include "base/uilanguage.h"

#include "base/outsidetext.h"

#include <QFileInfo>
#include <QFile>

namespace vorpix::uilanguage {

QString ofSession(const QProcessEnvironment &environment)
{
    const auto languageOf = [](const QString &locale) -> QString {
        // "zh_TW.UTF-8", "en", "de_DE@euro": the part before "_", "." or "@".
        const QString language = locale.section(u'.', 0, 0).section(u'@', 0, 0).section(u'_', 0, 0).toLower();
        if (language.isEmpty() || language == QLatin1String("c") || language == QLatin1String("posix"))
            return {};
        return language == QLatin1String("zh") ? QStringLiteral("zh_CN") : QStringLiteral("en_US");
    };
    for (const QString &entry : environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts)) {
        const QString language = entry.section(u'_', 0, 0).section(u'.', 0, 0).toLower();
        if (language == QLatin1String("zh") || language == QLatin1String("en"))
            return languageOf(entry);
    }
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = environment.value(QLatin1String(name));
        if (locale.isEmpty())
            continue;
        const QString language = languageOf(locale);
        return language.isEmpty() ? QStringLiteral("zh_CN") : language;
    }
    return QStringLiteral("zh_CN");
}

QString configured(const QString &dataDir)
{
    // Read from the file as it is now: a settings object would keep what this process
    // read of it earlier.
    QFile file(dataDir + QStringLiteral("/config.ini"));
    // A file past the settings' bound is not read (the settings store sets it aside).
    if (file.size() <= outsidetext::kMaxSettingsBytes && file.open(QIODevice::ReadOnly)) {
        bool inUi = false;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(4096).trimmed();
            if (line.startsWith('['))
                inUi = line == "[ui]";
            else if (inUi && line.startsWith("language")) {
                const QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
                if (line.indexOf('=') > 0 && line.left(line.indexOf('=')).trimmed() == "language" && !value.isEmpty())
                    return QString::fromUtf8(value);
            }
        }
    }
    return ofSession(QProcessEnvironment::systemEnvironment());
}

} // namespace vorpix::uilanguage
