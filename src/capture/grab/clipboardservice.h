#pragma once

#include "base/singleton.h"
#include "platform/clipboardreader.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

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

    // The clipboard's text through the toolkit, at once. Only for the program's own
    // content (readsThroughToolkit()); another program's goes through read().
    QString text() const;
    void setText(const QString &text);

    // Whether the clipboard is read through the toolkit: it holds this program's own
    // content, or the platform reads no other program's clipboard itself (tests).
    static bool readsThroughToolkit();
    // What the clipboard holds, within `limits`: this program's own content at once,
    // through the toolkit; another program's by the platform's bounded reader on a worker
    // thread, so that an owner that hands over endless bytes, or none, holds nothing
    // here. `done` runs on the GUI thread (unless `context` is gone by then).
    void read(const platform::ClipboardLimits &limits, QObject *context,
              std::function<void(const platform::ClipboardContent &)> done);
    // What the toolkit's clipboard holds, as read() reports it.
    static platform::ClipboardContent readToolkit(const platform::ClipboardLimits &limits);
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
