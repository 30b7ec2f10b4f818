/*
 * Turns the bytes of a manifest reply into a Manifest and decides which version texts may go
 * further. Parsing judges only the JSON shape: a missing field still leaves ok true, so the caller
 * has to test the version itself, and with isPlainVersion before it becomes part of a file name.
 */
#include "update/updatemanifest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace vorpix::updatemanifest {

Parsed parse(const QByteArray &body)
{
    Parsed result;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // A valid document that is not an object has no parse error to tell.
        result.error = error.error != QJsonParseError::NoError
                           ? error.errorString()
                           : QCoreApplication::translate("vorpix::updatemanifest", "内容不是一个 JSON 对象");
        return result;
    }
    const QJsonObject o = doc.object();
    Manifest &m = result.manifest;
    m.version = o.value(QLatin1String("version")).toString();
    m.notes = o.value(QLatin1String("notes")).toString();
    m.downloadUrl = o.value(QLatin1String("download_url")).toString();
    m.pubDate = o.value(QLatin1String("pub_date")).toString();
    const QJsonValue size = o.value(QLatin1String("size"));
    if (size.isDouble()) {
        // The fraction is cut before the range test: 1048576.9 gives 1048576, while 0.5 becomes 0
        // and, like a negative number, leaves the size at 0.
        const double d = std::trunc(size.toDouble());
        // Only what fits a signed 64-bit count; 2^63 itself does not.
        if (std::isfinite(d) && d > 0 && d < 9223372036854775808.0)
            m.size = qint64(d);
    }
    m.sha256 = o.value(QLatin1String("sha256")).toString().trimmed().toLower();
    m.signature = o.value(QLatin1String("signature")).toString().trimmed();
    result.ok = true;
    return result;
}

bool isPlainVersion(const QString &version)
{
    // The pattern is anchored at both ends, so "3.9.6/x" fails on the slash instead of passing by
    // its first part.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[vV]?[0-9]+(\\.[0-9]+)*[A-Za-z0-9.\\-]*")));
    return version.size() <= 64 && plain.match(version).hasMatch();
}

} // namespace vorpix::updatemanifest
