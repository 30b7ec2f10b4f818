#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

// Signing of one request to S3-compatible object storage (AWS S3, Cloudflare R2,
// Alibaba Cloud OSS, MinIO) with AWS Signature Version 4 in header form: the
// "Authorization" header with the algorithm "AWS4-HMAC-SHA256". Pure functions over a
// request record: no network, no state, callable from any thread. Nothing is checked:
// empty keys, regions or hosts are signed as they are and the server refuses them.
namespace vorpix::s3sig {

struct Request {
    QString method;                  // upper-cased when signed
    QString host;                    // the Host header: name, with ":port" when the endpoint has one
    QString path;                    // not percent-encoded, beginning with "/"
    QByteArray payload;              // the body; its SHA-256 is signed in full
    QString region = QStringLiteral("us-east-1");
    QString service = QStringLiteral("s3");
    QDateTime time;                  // the signing instant; invalid means "now"
    QMap<QString, QString> headers;  // further headers to sign and send ("content-type")
};

// Every header the request must carry: the signed ones (host, x-amz-content-sha256,
// x-amz-date and the request's own, keys in lower case) plus "Authorization".
QMap<QString, QString> signedHeaders(const Request &request, const QString &accessKeyId,
                                     const QString &secretAccessKey);

// The canonical request for the headers signedHeaders would sign at the request's time.
QString canonicalRequest(const Request &request, const QString &payloadHash);
// "AWS4-HMAC-SHA256", the request's amz date, its credential scope and the hash of
// its canonical request, one per line.
QString stringToSign(const Request &request, const QString &canonicalRequestHash);
// The 32-byte key derived from the secret for one day, region and service.
QByteArray signingKey(const QString &secretAccessKey, const QString &date, const QString &region,
                      const QString &service);

// The path as the canonical request carries it: UTF-8, every byte percent-encoded
// (upper-case hex) except the unreserved characters and "/".
QString encodedPath(const QString &path);

} // namespace vorpix::s3sig
