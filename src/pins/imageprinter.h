#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace vorpix {

// The program's one printing path, used by pins and by the annotation editor: the
// system print dialog, then the image centred inside 10 mm margins at its logical
// size (one logical pixel = 1/96 inch), scaled down to fit but never enlarged. A PDF
// printer (or Qt's own print-to-file) writes a PDF file instead. The outcome is told
// in a toast.
class ImagePrinter {
    Q_DECLARE_TR_FUNCTIONS(vorpix::ImagePrinter)
public:
    struct Job {
        QPixmap pixmap;       // its device pixel ratio is honoured
        QString documentName; // also the suggested PDF base name
        QString directory;    // where a PDF file is suggested
    };

    // The dialogs, replaceable so tests can answer them. printDialog returns true when
    // the user accepted (empty: the system's print dialog); saveDialog returns the
    // chosen path, empty when cancelled. Printing itself runs in the print module,
    // opened on the first print.
    using PrintDialog = std::function<bool(QPrinter *printer, QWidget *parent)>;
    using SaveDialog = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                             const QString &filter)>;
    static PrintDialog printDialog;
    static SaveDialog saveDialog;
    // The stem of the print module's file (libvorpix-print.so); tests name one that is
    // not there.
    static const char *moduleStem;

    static void print(QWidget *parent, const Job &job);

    // True for the PDF printer named "Microsoft Print to PDF" (by name or make and
    // model, any case).
    static bool isPdfPrinterName(const QString &name, const QString &makeAndModel);
    // Where the image goes on the page, relative to the printable area's top-left.
    // `paper` and `page` are the paper and printable rectangles in device pixels.
    static QRect targetRect(const QRect &paper, const QRect &page, int dpi, const QSizeF &logicalSize);
};

} // namespace vorpix
