#pragma once

#include <QString>

// Facts fixed when the program was built, written by the build into a generated
// source (cmake/BuildInfo.cmake); every call returns the same value. An empty text
// means the build did not know it.
namespace vorpix::buildinfo {

// Local date and time of the build with its UTC offset: "2026-11-18 14:12 +0800".
QString buildDate();
// The compiler family and its dotted version as the build system names them ("GNU 12.2.0").
QString compiler();
// The first seven hexadecimal digits of the source revision; empty outside a checkout.
QString commit();
// The tree had uncommitted changes to tracked files.
bool commitDirty();
// Versions of outside components the build pins or builds against.
QString depZxing();     // the barcode library
QString depGifski();    // the GIF encoder program placed beside the program
QString depTesseract(); // the recognition library of the local OCR engine
QString depLeptonica(); // the image library the OCR engine reads with
QString depLucide();    // the icon set compiled into the resources

} // namespace vorpix::buildinfo
