#pragma once

#include "base/imagefile.h"

#include <QImage>
#include <QString>

namespace vorpix {

namespace {

// A picture the user opened, read within the bounds of pictures from outside.
QImage readImageFile(const QString &path, QString *error = nullptr)
{
    return imagefile::read(path, QSize(), error);
}

} // namespace

} // namespace vorpix
