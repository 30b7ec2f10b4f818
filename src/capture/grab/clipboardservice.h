#pragma once

#include "base/singleton.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class QMimeData;

namespace vorpix {

// Puts texts, captured pixmaps and files on the system clipboard and reads its text.
// An image file goes three ways at once: as a file reference for file managers, as
// its own bytes under its MIME type, and as a decoded picture. GUI thread only.
class ClipboardService : public QObject, public Singleton<ClipboardService> {
    Q_OBJECT
public:
    // Files up to this size also travel as their own bytes.
    static constexpr qint64 kInlineLimit = 25165824; // 24 MiB

    ClipboardService() = default;

    QString text() const;
    void setText(const QString &text);
    // A text that holds a secret (a key): it carries the hint that asks clipboard
    // managers and histories not to keep it.
    void setSecretText(const QString &text);
    static QMimeData *mimeDataForSecret(const QString &text);
    // A null pixmap is refused and leaves the clipboard as it was. The picture is kept as
    // PNG bytes once a worker has encoded it (the raw pixels go then); every image
    // format a program asks for is made from them when asked.
    void setImage(const QPixmap &pixmap);
    // Whether the clipboard holds a picture of setImage's and keeps it as PNG bytes only.
    static bool holdsEncodedImage();
    // A path that is not an existing regular file is refused likewise.
    void setImageFile(const QString &path);

    // What setImageFile puts on the clipboard (null for a refused path).
    static QMimeData *mimeDataForFile(const QString &path, bool *inlined = nullptr, bool *firstFrame = nullptr);
};

} // namespace vorpix
