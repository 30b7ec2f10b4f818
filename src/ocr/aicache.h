#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>

namespace vorpix {

// The run's two result caches, kept in memory only: recognised texts keyed by the
// image, translations keyed by text and language. At most 100 entries each, the
// least recently used leaving first; insert every entry with cost 1.
class AiCache {
public:
    using Cache = QCache<QByteArray, QString>;
    static Cache &ocrCache();
    static Cache &translateCache();
};

} // namespace vorpix
