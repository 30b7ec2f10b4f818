#include "pins/imageprinter.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "pins/printmodule.h"
#include "platform/programmodule.h"
#include "widgets/toastnotification.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vorpix {

namespace {

// The print module, opened on the first print; null when it cannot be opened, which is
// logged once.
printmodule::PrintFunction printModule()
{
    static const printmodule::PrintFunction print = [] {
        static platform::ProgramModule module;
        if (!module.open(printmodule::kStem)) {
            qCWarning(vpUi).noquote() << "Print module not loaded ·" << module.error();
            return printmodule::PrintFunction(nullptr);
        }
        auto function = reinterpret_cast<printmodule::PrintFunction>(module.find(printmodule::kPrintSymbol));
        if (!function)
            qCWarning(vpUi).noquote() << "Print module lacks" << printmodule::kPrintSymbol;
        return function;
    }();
    return print;
}

} // namespace

// Empty: the system's print dialog, shown by the print module.
ImagePrinter::PrintDialog ImagePrinter::printDialog;

ImagePrinter::SaveDialog ImagePrinter::saveDialog = [](QWidget *parent, const QString &caption,
                                                       const QString &suggested, const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
};

void ImagePrinter::print(QWidget *parent, const Job &job)
{
    if (job.pixmap.isNull())
        return;
    auto failed = [](const QString &printerLabel, const QString &why) {
        qCWarning(vpUi).noquote() << "Print failed ·" << printerLabel << why;
        ToastNotification::notify(tr("Vorpix · 未能打印"), tr("「%1」没有开始打印").arg(printerLabel), 3500);
    };
    const printmodule::PrintFunction printWith = printModule();
    if (!printWith) {
        failed(QString(), QStringLiteral("no print module"));
        return;
    }
    printmodule::Request request;
    request.parent = parent;
    request.job = &job;
    request.printDialog = printDialog ? &printDialog : nullptr;
    request.saveDialog = &saveDialog;
    request.pdfCaption = tr("打印为 PDF");
    request.pdfFilter = tr("PDF 文件 (*.pdf)");
    printmodule::Outcome outcome;
    printWith(request, &outcome);

    switch (outcome.kind) {
    case printmodule::Outcome::Cancelled:
        return;
    case printmodule::Outcome::Failed:
        failed(outcome.printerLabel, outcome.reason);
        return;
    case printmodule::Outcome::PdfMade: {
        QString error;
        if (!checkedfile::write(outcome.pdfPath, outcome.pdf, &error)) {
            failed(outcome.printerLabel, error);
            return;
        }
        ToastNotification::notify(tr("Vorpix · 已存为 PDF"), QFileInfo(outcome.pdfPath).fileName(), 3500);
        return;
    }
    case printmodule::Outcome::Printed:
        ToastNotification::notify(tr("Vorpix · 已发送打印"), outcome.printerLabel, 3500);
        return;
    }
}

} // namespace vorpix
