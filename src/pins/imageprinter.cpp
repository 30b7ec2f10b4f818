#include "pins/imageprinter.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "widgets/toastnotification.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace vorpix {

namespace {

const QString kWindowsPdfPrinter = QStringLiteral("Microsoft Print to PDF");

bool paintJob(QPaintDevice *device, const QPageLayout &layout, int dpi, const QPixmap &pixmap)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double r = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    const QRect target = ImagePrinter::targetRect(layout.fullRectPixels(dpi), layout.paintRectPixels(dpi), dpi,
                                                  QSizeF(pixmap.width() / r, pixmap.height() / r));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPixmap flat = pixmap;
    flat.setDevicePixelRatio(1.0);
    painter.drawPixmap(target, flat);
    return painter.end();
}

} // namespace

ImagePrinter::PrintDialog ImagePrinter::printDialog = [](QPrinter *printer, QWidget *parent) {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
};

ImagePrinter::SaveDialog ImagePrinter::saveDialog = [](QWidget *parent, const QString &caption,
                                                       const QString &suggested, const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
};

bool ImagePrinter::isPdfPrinterName(const QString &name, const QString &makeAndModel)
{
    return name.compare(kWindowsPdfPrinter, Qt::CaseInsensitive) == 0
        || makeAndModel.contains(kWindowsPdfPrinter, Qt::CaseInsensitive);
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

void ImagePrinter::print(QWidget *parent, const Job &job)
{
    if (job.pixmap.isNull())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(job.pixmap.width() > job.pixmap.height() ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    printer.setDocName(job.documentName);
    if (!printDialog || !printDialog(&printer, parent))
        return;

    // Qt's own print-to-file has already asked for its file; a PDF printer asks here.
    const bool qtPdf = printer.outputFormat() == QPrinter::PdfFormat;
    const QString name = printer.printerName();
    bool pdf = qtPdf;
    if (!qtPdf) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (isPdfPrinterName(name, info.makeAndModel())) {
            pdf = true;
            const QString suggested = QDir(job.directory).filePath(job.documentName + QStringLiteral(".pdf"));
            const QString path = saveDialog ? saveDialog(parent, tr("打印为 PDF"), suggested,
                                                          tr("PDF 文件 (*.pdf)"))
                                            : QString();
            if (path.isEmpty())
                return;
            printer.setOutputFileName(path);
        }
    }
    const QString printerLabel = pdf && name.isEmpty() ? QStringLiteral("PDF") : name;
    auto failed = [&printerLabel](const QString &why) {
        qCWarning(vpUi).noquote() << "Print failed ·" << printerLabel << why;
        ToastNotification::notify(tr("Vorpix · 未能打印"), tr("「%1」没有开始打印").arg(printerLabel), 3500);
    };

    if (pdf) {
        // The PDF is made in memory and written through the checked writer, so a full
        // disk or a read-only folder is reported instead of leaving half a file.
        const QString path = printer.outputFileName();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(job.documentName);
        writer.setCreator(QStringLiteral("Vorpix"));
        QString error;
        if (!paintJob(&writer, writer.pageLayout(), writer.resolution(), job.pixmap)) {
            failed(QStringLiteral("painter"));
            return;
        }
        buffer.close();
        if (!checkedfile::write(path, buffer.data(), &error)) {
            failed(error);
            return;
        }
        ToastNotification::notify(tr("Vorpix · 已存为 PDF"), QFileInfo(path).fileName(), 3500);
        return;
    }
    if (!paintJob(&printer, printer.pageLayout(), printer.resolution(), job.pixmap)) {
        failed(QStringLiteral("painter"));
        return;
    }
    ToastNotification::notify(tr("Vorpix · 已发送打印"), name, 3500);
}

} // namespace vorpix
