#pragma once

#include <QFuture>
#include <QImage>
#include <QPixmap>

namespace vorpix {

// The full-image effect (mosaic, blur) of the latest source image, built once on a
// worker thread as soon as the source is known, so that a press with the tool does not
// wait for it. One per effect; GUI thread only.
class PreparedEffect {
public:
    using Builder = QImage (*)(const QImage &source);
    // Instances live as long as the program (function-local statics).
    explicit PreparedEffect(Builder build);

    // Starts building the effect of `source` unless it is already built or under way.
    void prepare(const QPixmap &source);
    // The effect of `source`: the prepared one (waiting for the worker when it is still
    // busy), or one built now. Null for a null source.
    QPixmap effectFor(const QPixmap &source);
    // Forgets the kept effect (its memory is freed once no pixmap uses it).
    void clear();

private:
    Builder m_build;
    qint64 m_key = 0;
    QFuture<QImage> m_future;
    QPixmap m_effect;
};

} // namespace vorpix
