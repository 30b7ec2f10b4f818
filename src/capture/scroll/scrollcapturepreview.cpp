// The preview panel of a scrolling capture.
#include "capture/scroll/scrollcapturepreview.h"

#include "capture/scroll/scrollcapturehud.h"
#include "platform/windowfunctions.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace vorpix {

ScrollCapturePreview::ScrollCapturePreview(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ScrollCapturePreview"));
    // Showing the panel must not take the focus from the window being scrolled.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setAttribute(Qt::WA_StyledBackground, true);
    using namespace ui;
    setStyleSheet(QStringLiteral("QWidget#ScrollCapturePreview { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QLabel#PreviewBox { background: %3; border: 1px solid %2; border-radius: 4px;"
                                 " color: %4; font-size: 11px; }")
                      .arg(Color::SurfaceRaised.name(), Color::Border.name(), Color::SurfaceBase.name(),
                           Color::TextSecondary.name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    previewBox = new QLabel(tr("（滚动后此处显示预览）"), this);
    previewBox->setObjectName(QStringLiteral("PreviewBox"));
    // The fixed size keeps the panel the same for a short and a very long image, so new previews
    // never move or resize it.
    previewBox->setFixedSize(220, 280);
    previewBox->setAlignment(Qt::AlignCenter);
    layout->addWidget(previewBox);
    resize(sizeHint());
}

void ScrollCapturePreview::setPreview(const QPixmap &image)
{
    if (image.isNull())
        return;
    // Scales to device pixels and then marks the result with the ratio, so it is sharp yet fits
    // the box. A contents area of 200 × 260 at ratio 1.5 gives a target of 300 × 390 pixels, shown
    // as at most 200 × 260.
    const qreal d = previewBox->devicePixelRatioF();
    const QSize box = previewBox->contentsRect().size();
    QPixmap fitted = image.scaled(QSize(int(std::round(box.width() * d)), int(std::round(box.height() * d))),
                                  Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(d);
    previewBox->setPixmap(fitted);
}

void ScrollCapturePreview::setAnchorRect(const QRect &r)
{
    resize(sizeHint());
    const int W = width(), H = height();
    const QRect a = scrollAnchorArea(r);
    // Centred on the rectangle, then held 4 pixels inside the area; xc serves the places below and
    // above, yc those at the sides.
    const int yc = std::max(std::min((r.top() + r.bottom()) / 2 - H / 2, a.bottom() - H - 4), a.top() + 4);
    const int xc = std::max(std::min((r.left() + r.right()) / 2 - W / 2, a.right() - W - 4), a.left() + 4);
    QPoint at;
    // Takes the first place with room: right, left, below, above, else inside the top right
    // corner. A panel 236 wide beside a rectangle with right() = 1500 ends at 1748 and fits an
    // area with right() = 1919; with right() = 1700 it would reach 1948, so the left is tried.
    if (r.right() + 12 + W < a.right() - 3)
        at = QPoint(r.right() + 12, yc);
    else if (a.left() + 3 < r.left() - W - 12)
        at = QPoint(r.left() - W - 12, yc);
    else if (r.bottom() + 12 + H < a.bottom() - 3)
        at = QPoint(xc, r.bottom() + 12);
    else if (a.top() + 3 < r.top() - H - 12)
        at = QPoint(xc, r.top() - H - 12);
    else
        at = QPoint(std::max(std::min(r.right() - W - 12, a.right() - W - 4), a.left() + 4),
                    std::max(std::min(r.top() + 12, a.bottom() - H - 4), a.top() + 4));
    move(at);
    // The four places outside keep a gap to the rectangle, so only the last one can overlap it and
    // turn the exclusion on.
    platform::setExcludedFromCapture(this, QRect(at, QSize(W, H)).intersects(r));
}

} // namespace vorpix
