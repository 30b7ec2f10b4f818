#pragma once

#include <QImage>
#include <QImageReader>
#include <QString>

namespace vorpix {

namespace {

QImage readImageFile(const QString &path, QString *error = nullptr)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

} // namespace

} // namespace vorpix
