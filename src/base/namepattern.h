#pragma once

#include <QDir>
#include <QFileInfoList>
#include <QStringView>

// Listing a folder by a name pattern without a regular expression. QDir's name filters
// compile one (and JIT it) for every listing; the few listings made at start only ever
// need a '*' wildcard, and this keeps the expression engine out of the idle program.
namespace vorpix::namepattern {

// Whether `name` fits `pattern`, where '*' stands for any run of characters (none too)
// and every other character for itself, letter case ignored as QDir's name filters do.
bool matches(QStringView pattern, QStringView name);

// The entries QDir(folder).entryInfoList gives for `filters` and `sort`, keeping those
// whose names fit `pattern`, in the same order.
QFileInfoList entries(const QString &folder, QStringView pattern, QDir::Filters filters,
                      QDir::SortFlags sort = QDir::NoSort);
// The same for several patterns: an entry is kept when its name fits any of them.
QFileInfoList entries(const QString &folder, const QStringList &patterns, QDir::Filters filters,
                      QDir::SortFlags sort = QDir::NoSort);

// Plain checks for the shapes of the program's own names.
bool isAsciiAlnum(QStringView text);   // non-empty, only A-Z, a-z, 0-9
bool isAsciiDigits(QStringView text);  // non-empty, only 0-9

} // namespace vorpix::namepattern
