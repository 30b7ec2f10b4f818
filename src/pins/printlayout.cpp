// Where the image lies on the page and which printer writes PDF: plain geometry and
// names, built into both the program and the print module.
#include "pins/imageprinter.h"

namespace vorpix {

bool ImagePrinter::isPdfPrinterName(const QString &name, const QString &makeAndModel)
{
    static const QString windowsPdfPrinter = QStringLiteral("Microsoft Print to PDF");
    return name.compare(windowsPdfPrinter, Qt::CaseInsensitive) == 0
        || makeAndModel.contains(windowsPdfPrinter, Qt::CaseInsensitive);
}

QRect ImagePrinter::targetRect(const QRect &paper, const QRect &page, int dpi, const QSizeF &logicalSize)
{
    const double margin = 10.0 * dpi / 25.4;
    QRectF area = page;
    const QRectF inset = QRectF(paper).adjusted(margin, margin, -margin, -margin);
    if (inset.width() > 0 && inset.height() > 0) {
        const QRectF both = inset.intersected(page);
        if (both.width() > 0 && both.height() > 0)
            area = both;
    }
    QSizeF natural = logicalSize * (dpi / 96.0);
    if (natural.width() > area.width() || natural.height() > area.height())
        natural.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), natural);
    target.moveCenter(area.center());
    target.translate(-QPointF(page.topLeft()));
    return target.toRect();
}

} // namespace vorpix
