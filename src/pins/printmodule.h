#pragma once

// The print module (libvorpix-print.so): the print dialog, the printer and the PDF
// writer behind one function, so that the program in the tray maps Qt's printing
// library only once something is printed. Both sides are built from this tree with the
// same Qt; the program writes the files and tells the outcome.
#include "pins/imageprinter.h"

#include <QByteArray>
#include <QString>

namespace vorpix::printmodule {

inline constexpr const char *kStem = "vorpix-print";
inline constexpr const char *kPrintSymbol = "vorpix_print_image";

struct Request {
    QWidget *parent = nullptr;
    const ImagePrinter::Job *job = nullptr;
    // Null for the system's print dialog.
    const ImagePrinter::PrintDialog *printDialog = nullptr;
    const ImagePrinter::SaveDialog *saveDialog = nullptr;
    QString pdfCaption; // the save dialog's title and filter, in the program's language
    QString pdfFilter;
};

struct Outcome {
    enum Kind { Cancelled, Printed, PdfMade, Failed };
    Kind kind = Cancelled;
    QString printerLabel; // the printer's name, "PDF" for an unnamed PDF printer
    QString pdfPath;      // PdfMade: where `pdf` is to be written
    QByteArray pdf;
    QString reason;       // Failed: for the log
};

using PrintFunction = void (*)(const Request &request, Outcome *outcome);

} // namespace vorpix::printmodule
