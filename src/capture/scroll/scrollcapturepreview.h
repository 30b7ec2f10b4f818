#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

class QLabel;

namespace vorpix {

// The small panel beside the capture rectangle that shows the long image growing.
class ScrollCapturePreview : public QWidget {
    Q_OBJECT
public:
    explicit ScrollCapturePreview(QWidget *parent = nullptr);

    void setAnchorRect(const QRect &r);
    // Shows the image whole, fitted into the box; a null image keeps what shows.
    void setPreview(const QPixmap &image);

    QLabel *box() const { return previewBox; }

private:
    QLabel *previewBox = nullptr;
};

} // namespace vorpix
