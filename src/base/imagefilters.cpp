/*
 * Builds the filter strings of the file dialogs by matching a fixed table of formats against what
 * Qt's image plug-ins report. The public functions ask Qt for the readable or writable formats,
 * lower the names into a set, and pass it to the builders in detail, which depend on nothing but
 * that set and the translations.
 */
#include "base/imagefilters.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>

namespace vorpix {

namespace detail {

const ImageFormat formatTable[6] = {
    {"png", nullptr, "PNG", "*.png"},   {"jpg", "jpeg", "JPEG", "*.jpg *.jpeg"}, {"webp", nullptr, "WebP", "*.webp"},
    {"bmp", nullptr, "BMP", "*.bmp"},   {"tiff", "tif", "TIFF", "*.tif *.tiff"}, {"gif", nullptr, "GIF", "*.gif"},
};

// Lower case matters because the table's keys are lower case and the set lookup is exact.
QSet<QString> toLowerSet(const QList<QByteArray> &formats)
{
    QSet<QString> set;
    for (const QByteArray &f : formats)
        set.insert(QString::fromLatin1(f).toLower());
    return set;
}

namespace {

// Either name is enough: a plug-in that reports only "jpeg" still enables the "jpg" row.
bool isAvailable(const ImageFormat &row, const QSet<QString> &available)
{
    return available.contains(QLatin1String(row.key)) || (row.alternative && available.contains(QLatin1String(row.alternative)));
}

QString entry(const ImageFormat &row)
{
    return QStringLiteral("%1 (%2)").arg(QLatin1String(row.label), QLatin1String(row.patterns));
}

} // namespace

// For {"png", "jpeg"} the entries are all pictures (*.png *.jpg *.jpeg), then PNG, then JPEG, then
// all files.
QString openFilterFor(const QSet<QString> &available)
{
    QStringList entries;
    QStringList patterns;
    for (const ImageFormat &row : formatTable) {
        if (isAvailable(row, available)) {
            entries << entry(row);
            patterns << QLatin1String(row.patterns);
        }
    }
    // With no known format the dialog still gets a PNG entry; filling both lists keeps the
    // combined entry's pattern from being empty.
    if (entries.isEmpty()) {
        patterns << QStringLiteral("*.png");
        entries << QStringLiteral("PNG (*.png)");
    }
    entries.prepend(QStringLiteral("%1 (%2)").arg(QCoreApplication::translate("vorpix", "所有支持的图片"),
                                                  patterns.join(u' ')));
    entries << QStringLiteral("%1 (*)").arg(QCoreApplication::translate("vorpix", "所有文件"));
    return entries.join(QStringLiteral(";;"));
}

QString saveFilterFor(const QSet<QString> &available)
{
    QStringList entries;
    for (const ImageFormat &row : formatTable) {
        if (isAvailable(row, available))
            entries << entry(row);
    }
    if (entries.isEmpty())
        entries << QStringLiteral("PNG (*.png)");
    return entries.join(QStringLiteral(";;"));
}

} // namespace detail

QString imageOpenFilter()
{
    return detail::openFilterFor(detail::toLowerSet(QImageReader::supportedImageFormats()));
}

QString imageSaveFilter()
{
    return detail::saveFilterFor(detail::toLowerSet(QImageWriter::supportedImageFormats()));
}

} // namespace vorpix
