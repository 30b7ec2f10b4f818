#pragma once

#include "base/manager.h"
#include "history/storageservice.h"

#include <QImage>
#include <QPixmap>

namespace vorpix {

// Opens the history store (and the workflow store that shares its file) at start,
// purges old MCP audit rows, and records captures: prepareCapture on a worker
// thread, commitCapture on the GUI thread, or recordCapture in one step.
class HistoryManager : public Manager {
    Q_OBJECT
public:
    using Manager::Manager;

    void initialize() override;
    QString name() const override;

    // Writes the internal copy and hashes the pixels; touches no database, so it may
    // run on any thread. An empty path makes the row point at the internal copy.
    // `encodedPng` is the image's PNG when the caller encoded it already (else empty).
    PreparedShot prepareCapture(const QImage &image, double dpr, const QString &path,
                                const QString &category, const QByteArray &encodedPng = {}) const;
    // Commits a prepared capture on the GUI thread; the new id or -1.
    qint64 commitCapture(const PreparedShot &shot);
    // Prepares and commits on the calling (GUI) thread; nothing for a null pixmap. The
    // new id or -1.
    qint64 recordCapture(const QPixmap &pixmap, const QString &path, const QString &category);
};

} // namespace vorpix
