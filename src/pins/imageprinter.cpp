/*
 * Prints a picture through a separately loaded module and tells the user how it ended. print()
 * fills a request with the picture, the dialogs and the captions, lets the module run it, then
 * acts on the outcome it reports. For a PDF the module only delivers the bytes; the file is
 * written here. Cancelling the print stays silent, while failures are logged and shown as a toast.
 */
#include "pins/imageprinter.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "pins/printmodule.h"
#include "platform/programmodule.h"
#include "widgets/toastnotification.h"
#include "widgets/filechooser.h"

#include <QFileInfo>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vorpix {

namespace {

// The print module named `stem`, opened on its first print; null when it cannot be
// opened, which is logged once. The program only ever names one module.
printmodule::PrintFunction printModule(const char *stem)
{
    // print points into the code of module, so the two are kept together; it is null both when the
    // module did not open and when it lacks the symbol.
    struct Opened {
        std::unique_ptr<platform::ProgramModule> module; // stays open with the process
        printmodule::PrintFunction print = nullptr;
    };
    // Failures are stored too, so a module that did not load is not tried again until the program
    // restarts. The transparent std::less<> lets find() take a string_view without building a
    // std::string.
    static std::map<std::string, Opened, std::less<>> opened;
    if (const auto it = opened.find(std::string_view(stem)); it != opened.end())
        return it->second.print;
    Opened entry{std::make_unique<platform::ProgramModule>()};
    if (!entry.module->open(stem)) {
        qCWarning(vpUi).noquote() << "Print module not loaded ·" << entry.module->error();
    } else {
        // Nothing checks this cast: the module's function must have exactly the signature of
        // PrintFunction.
        entry.print = reinterpret_cast<printmodule::PrintFunction>(entry.module->find(printmodule::kPrintSymbol));
        if (!entry.print)
            qCWarning(vpUi).noquote() << "Print module lacks" << printmodule::kPrintSymbol;
    }
    const printmodule::PrintFunction print = entry.print;
    opened.emplace(stem, std::move(entry));
    return print;
}

} // namespace

// Empty: the system's print dialog, shown by the print module.
ImagePrinter::PrintDialog ImagePrinter::printDialog;
const char *ImagePrinter::moduleStem = printmodule::kStem;

// Held in a variable so that another function can take the chooser's place; print() passes its
// address to the module.
ImagePrinter::SaveDialog ImagePrinter::saveDialog = [](QWidget *parent, const QString &caption,
                                                       const QString &suggested, const QString &filter) {
    return filechooser::saveFile(parent, caption, suggested, filter);
};

void ImagePrinter::print(QWidget *parent, const Job &job)
{
    // A null picture ends the call without a toast or a log line.
    if (job.pixmap.isNull())
        return;
    // The toast names the printer when there is one to name.
    auto failed = [](const QString &printerLabel, const QString &why) {
        qCWarning(vpUi).noquote() << "Print failed ·" << printerLabel << why;
        ToastNotification::notify(tr("Vorpix · 未能打印"),
                                  printerLabel.isEmpty() ? tr("打印没有开始") : tr("「%1」没有开始打印").arg(printerLabel),
                                  3500);
    };
    const printmodule::PrintFunction printWith = printModule(moduleStem);
    if (!printWith) {
        // No printer was chosen yet: the toast says what is missing instead.
        qCWarning(vpUi).noquote() << "Print failed · no print module";
        ToastNotification::notify(tr("Vorpix · 未能打印"), tr("打印组件没能加载，没有开始打印"), 3500);
        return;
    }
    printmodule::Request request;
    request.parent = parent;
    // The request borrows the job and the dialogs by address; they have to stay valid until
    // printWith() returns.
    request.job = &job;
    // The address of an empty std::function is not null, so emptiness is tested here and passed on
    // as a null pointer.
    request.printDialog = printDialog ? &printDialog : nullptr;
    request.saveDialog = &saveDialog;
    request.pdfCaption = tr("打印为 PDF");
    request.pdfFilter = tr("PDF 文件 (*.pdf)");
    printmodule::Outcome outcome;
    // The outcome is read as soon as this returns, so the module must have filled it by then.
    printWith(request, &outcome);

    switch (outcome.kind) {
    case printmodule::Outcome::Cancelled:
        return;
    case printmodule::Outcome::Failed:
        // With the label "Office" the toast names that printer; with an empty label it says only
        // that printing did not start.
        failed(outcome.printerLabel, outcome.reason);
        return;
    case printmodule::Outcome::PdfMade: {
        QString error;
        // The detailed error goes to the log, while the toast gets a reason worked out from the
        // path and the last failure.
        if (!checkedfile::write(outcome.pdfPath, outcome.pdf, &error)) {
            qCWarning(vpUi).noquote() << "Print to PDF failed ·" << outcome.pdfPath << "·" << error;
            ToastNotification::notify(
                tr("Vorpix · 没有存成 PDF"),
                savefailure::notSaved(outcome.pdfPath, savefailure::why(outcome.pdfPath, checkedfile::lastFailure())),
                3500);
            return;
        }
        ToastNotification::notifyFile(tr("Vorpix · 已存为 PDF"), outcome.pdfPath);
        return;
    }
    case printmodule::Outcome::Printed:
        ToastNotification::notify(tr("Vorpix · 已发送打印"), outcome.printerLabel, 3500);
        return;
    }
}

} // namespace vorpix
