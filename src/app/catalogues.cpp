/*
 * Builds the translators for one language and installs each one that loads; one that fails is
 * deleted at once and comes back as null. English returns early, and any other `language` value
 * ends in the Chinese branch.
 */
#include "app/catalogues.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <functional>

namespace vorpix::catalogues {

Installed install(const QString &language, QObject *owner)
{
    Installed installed;
    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const auto loaded = [owner](const std::function<bool(QTranslator &)> &load) -> QTranslator * {
        auto *translator = new QTranslator(owner);
        if (load(*translator) && QCoreApplication::installTranslator(translator))
            return translator;
        delete translator;
        return nullptr;
    };
    if (language == QLatin1String("en_US")) {
        installed.program = loaded([](QTranslator &t) { return t.load(QStringLiteral(":/i18n/vorpix_en_US")); });
        installed.qt = loaded([&qtDir](QTranslator &t) {
            return t.load(QLocale(QLocale::English), QStringLiteral("qtbase"), QStringLiteral("_"), qtDir);
        });
        return installed;
    }
    installed.qt = loaded([&qtDir](QTranslator &t) {
        // The catalogue in the program's own resources is tried first; the one in Qt's translation
        // folder is read only when that load fails.
        return t.load(QStringLiteral(":/i18n/qtbase_zh_CN")) || t.load(QStringLiteral("qtbase_zh_CN"), qtDir);
    });
    return installed;
}

} // namespace vorpix::catalogues
