/*
 * Computes the headers that authenticate one S3 request with AWS Signature Version 4.
 * signedHeaders drives the chain: payload hash, canonical request, string to sign, derived key,
 * signature. Each stage feeds the next, and the server repeats the same computation, so a single
 * differing byte in any of them makes the signature fail. The stages must also agree on one
 * instant, which signedHeaders fixes before it starts.
 */
#include "capture/output/s3signer.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

namespace vorpix::s3sig {

namespace {

const QString kAlgorithm = QStringLiteral("AWS4-HMAC-SHA256");

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    // Qt takes the message first and the key second, the reverse of this helper's own order.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The one instant of a signature, in UTC.
QDateTime signingInstant(const Request &request)
{
    return request.time.isValid() ? request.time.toUTC() : QDateTime::currentDateTimeUtc();
}

QString amzDateOf(const QDateTime &utc)
{
    // The quoted T and Z are literal characters. The Z is true only because callers pass a time
    // already converted to UTC.
    return utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString dateOf(const QDateTime &utc)
{
    return utc.toString(QStringLiteral("yyyyMMdd"));
}

QString scopeOf(const Request &request, const QDateTime &utc)
{
    return dateOf(utc) + u'/' + request.region + u'/' + request.service + QStringLiteral("/aws4_request");
}

QMap<QString, QString> allSignedHeaders(const Request &request, const QString &payloadHash)
{
    // The map does the sorting by name that the signature scheme demands, and lower-casing before
    // insertion makes that order right and merges names that differ only in case.
    QMap<QString, QString> headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        headers.insert(it.key().toLower().trimmed(), it.value().trimmed());
    // These three go in last, so they replace headers of the same name supplied by the request.
    headers.insert(QStringLiteral("host"), request.host);
    headers.insert(QStringLiteral("x-amz-content-sha256"), payloadHash);
    headers.insert(QStringLiteral("x-amz-date"), amzDateOf(signingInstant(request)));
    return headers;
}

QString signedHeaderList(const QMap<QString, QString> &headers)
{
    return headers.keys().join(u';');
}

} // namespace

QString encodedPath(const QString &path)
{
    return QString::fromLatin1(path.toUtf8().toPercentEncoding("/"));
}

QString canonicalRequest(const Request &request, const QString &payloadHash)
{
    const QMap<QString, QString> headers = allSignedHeaders(request, payloadHash);
    QString canonicalHeaders;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        canonicalHeaders += it.key() + u':' + it.value() + u'\n';
    // Every header line already ends in a newline, so the extra one after canonicalHeaders makes
    // the required blank line before the list of names. The empty query keeps its own line too.
    return request.method.toUpper() + u'\n' + encodedPath(request.path) + u'\n'
           + QString() /* no query */ + u'\n' + canonicalHeaders + u'\n' + signedHeaderList(headers) + u'\n'
           + payloadHash;
}

QString stringToSign(const Request &request, const QString &canonicalRequestHash)
{
    const QDateTime utc = signingInstant(request);
    return kAlgorithm + u'\n' + amzDateOf(utc) + u'\n' + scopeOf(request, utc) + u'\n' + canonicalRequestHash;
}

QByteArray signingKey(const QString &secretAccessKey, const QString &date, const QString &region,
                      const QString &service)
{
    // Each HMAC result is the key of the next, as raw bytes and not as hex. The date has to be the
    // same yyyyMMdd day as in the credential scope.
    const QByteArray kDate = hmac((QStringLiteral("AWS4") + secretAccessKey).toUtf8(), date.toUtf8());
    const QByteArray kRegion = hmac(kDate, region.toUtf8());
    const QByteArray kService = hmac(kRegion, service.toUtf8());
    return hmac(kService, QByteArrayLiteral("aws4_request"));
}

QMap<QString, QString> signedHeaders(const Request &request, const QString &accessKeyId,
                                     const QString &secretAccessKey)
{
    // One instant for the date header, the scope and the string to sign.
    Request fixed = request;
    // Without this, an invalid time would be read from the clock at each stage, and a signature
    // made across a second boundary would contradict its own date header.
    fixed.time = signingInstant(request);

    const QString payloadHash = sha256Hex(fixed.payload);
    QMap<QString, QString> headers = allSignedHeaders(fixed, payloadHash);
    // Taken before Authorization joins the map, since that header carries the signature and cannot
    // be part of what is signed.
    const QString headerList = signedHeaderList(headers);
    const QString canonical = canonicalRequest(fixed, payloadHash);
    const QString toSign = stringToSign(fixed, sha256Hex(canonical.toUtf8()));
    const QByteArray key = signingKey(secretAccessKey, dateOf(fixed.time), fixed.region, fixed.service);
    const QString signature = QString::fromLatin1(hmac(key, toSign.toUtf8()).toHex());

    // The multi-argument arg() replaces all the places in one pass, so a "%" followed by a digit
    // in a value is not taken for a placeholder.
    headers.insert(QStringLiteral("Authorization"),
                   QStringLiteral("%1 Credential=%2/%3, SignedHeaders=%4, Signature=%5")
                       .arg(kAlgorithm, accessKeyId, scopeOf(fixed, fixed.time), headerList, signature));
    return headers;
}

} // namespace vorpix::s3sig
