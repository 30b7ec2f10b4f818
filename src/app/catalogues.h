#pragma once

#include <QString>

class QObject;
class QTranslator;

namespace vorpix::catalogues {

// The catalogues of the program in `language` ("en_US", or the sources' own Chinese)
// installed in the running application: for English the program's translation and
// Qt's English texts, for Chinese Qt's Chinese texts (the program's own are its
// sources). The translators belong to `owner`; those that loaded are returned (null
// where none did), for the caller to remove again on a switch of language. Every
// process of the program that words a text for the user loads them, the short-lived
// ones too (the update check's child).
struct Installed {
    QTranslator *program = nullptr;
    QTranslator *qt = nullptr;
};
Installed install(const QString &language, QObject *owner);

} // namespace vorpix::catalogues
