// The print module: built as libvorpix-print.so and opened by ImagePrinter on the first
// print. It links Qt's printing library; the program writes the PDF it hands back.
#include "pins/printmodule.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vorpix {

namespace {

bool paintPrintJob(QPaintDevice *device, const QPageLayout &layout, int dpi, const QPixmap &pixmap)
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

void printImage(const printmodule::Request &request, printmodule::Outcome *outcome)
{
    using Outcome = printmodule::Outcome;
    const ImagePrinter::Job &job = *request.job;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(job.pixmap.width() > job.pixmap.height() ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    printer.setDocName(job.documentName);
    bool accepted = false;
    if (request.printDialog) {
        accepted = *request.printDialog && (*request.printDialog)(&printer, request.parent);
    } else {
        QPrintDialog dialog(&printer, request.parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return; // Cancelled

    // Qt's own print-to-file has already asked for its file; a PDF printer asks here.
    const bool qtPdf = printer.outputFormat() == QPrinter::PdfFormat;
    const QString name = printer.printerName();
    bool pdf = qtPdf;
    if (!qtPdf) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (ImagePrinter::isPdfPrinterName(name, info.makeAndModel())) {
            pdf = true;
            const QString suggested = QDir(job.directory).filePath(job.documentName + QStringLiteral(".pdf"));
            const ImagePrinter::SaveDialog *save = request.saveDialog;
            const QString path = save && *save ? (*save)(request.parent, request.pdfCaption, suggested, request.pdfFilter)
                                               : QString();
            if (path.isEmpty())
                return; // Cancelled
            printer.setOutputFileName(path);
        }
    }
    outcome->printerLabel = pdf && name.isEmpty() ? QStringLiteral("PDF") : name;

    if (pdf) {
        // The PDF is made in memory; the program writes it through its checked writer,
        // so a full disk or a read-only folder is reported instead of leaving half a file.
        QBuffer buffer(&outcome->pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(job.documentName);
        writer.setCreator(QStringLiteral("Vorpix"));
        if (!paintPrintJob(&writer, writer.pageLayout(), writer.resolution(), job.pixmap)) {
            outcome->kind = Outcome::Failed;
            outcome->reason = QStringLiteral("painter");
            return;
        }
        buffer.close();
        outcome->kind = Outcome::PdfMade;
        outcome->pdfPath = printer.outputFileName();
        return;
    }
    if (!paintPrintJob(&printer, printer.pageLayout(), printer.resolution(), job.pixmap)) {
        outcome->kind = Outcome::Failed;
        outcome->reason = QStringLiteral("painter");
        return;
    }
    outcome->kind = Outcome::Printed;
}

} // namespace

} // namespace vorpix

extern "C" __attribute__((visibility("default"))) void vorpix_print_image(const vorpix::printmodule::Request &request,
                                                                          vorpix::printmodule::Outcome *outcome)
{
    vorpix::printImage(request, outcome);
}
