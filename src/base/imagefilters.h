#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace vorpix {

// Name filters of the image file dialogs: only formats the image plug-ins present at
// run time can read (open) or write (save), in a fixed order.
QString imageOpenFilter();
QString imageSaveFilter();

namespace detail {
struct ImageFormat {
    const char *key;
    const char *alternative; // nullptr when none
    const char *label;
    const char *patterns;
};
extern const ImageFormat formatTable[6];
QSet<QString> toLowerSet(const QList<QByteArray> &formats);
// The filters for a given set of available formats.
QString openFilterFor(const QSet<QString> &available);
QString saveFilterFor(const QSet<QString> &available);
} // namespace detail

} // namespace vorpix
