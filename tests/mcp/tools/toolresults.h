#pragma once

// Reading MCP tool results in tests: their text and their image.

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace vorpix::test {

// Every text item, joined by line feeds.
inline QString textOf(const QJsonObject &result)
{
    QStringList parts;
    for (const QJsonValue &item : result.value(QStringLiteral("content")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("text"))
            parts << item.toObject().value(QStringLiteral("text")).toString();
    return parts.join(u'\n');
}

// The first image item; empty when there is none.
inline QJsonObject imageItem(const QJsonObject &result)
{
    for (const QJsonValue &item : result.value(QStringLiteral("content")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("image"))
            return item.toObject();
    return {};
}

inline QImage imageOf(const QJsonObject &result)
{
    return QImage::fromData(QByteArray::fromBase64(imageItem(result).value(QStringLiteral("data")).toString().toLatin1()));
}

} // namespace vorpix::test
