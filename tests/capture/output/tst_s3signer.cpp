// Signature Version 4 signing of uploads: the known answers of an independent signer
// (botocore's S3SigV4Auth, computed once into data/s3sig_reference.json), and the
// rules of the canonical request that the table does not reach.
#include "capture/output/s3signer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vorpix;

namespace {

// A file that cannot be opened, broken JSON and a missing "cases" entry all give an empty array.
// The size check in the _data method turns that into a failure.
QJsonArray referenceCases()
{
    // The source directory is a macro joined to the literal at compile time, so the test finds the
    // file from any working directory.
    QFile f(QStringLiteral(VORPIX_SOURCE_DIR "/tests/capture/data/s3sig_reference.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("cases")).toArray();
}

// Turns one recorded case into a signer request. The method is deliberately in small letters, so
// the recorded canonical request matches only if the signer raises it.
s3sig::Request requestOf(const QJsonObject &c)
{
    s3sig::Request r;
    r.method = QStringLiteral("put"); // upper-cased when signed
    r.host = c.value(QStringLiteral("host")).toString();
    r.path = c.value(QStringLiteral("path")).toString();
    // Base64 lets the table hold payloads that are not text.
    r.payload = QByteArray::fromBase64(c.value(QStringLiteral("payload")).toString().toLatin1());
    r.region = c.value(QStringLiteral("region")).toString();
    // A time that does not parse gives an invalid QDateTime, which the signer reads as now; the
    // comparison with the recorded date would then fail.
    r.time = QDateTime::fromString(c.value(QStringLiteral("time")).toString(), Qt::ISODate);
    const QJsonObject headers = c.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        r.headers.insert(it.key(), it.value().toString());
    return r;
}

// Gives small hex digits, the form Signature Version 4 requires. It uses Qt's hash directly, so
// the expected values do not come from the signer under test.
QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The base request for tests that change one thing at a time. The region is left at its default,
// which oneInstantForEverything expects to be us-east-1.
s3sig::Request plainPut()
{
    s3sig::Request r;
    r.method = QStringLiteral("PUT");
    r.host = QStringLiteral("127.0.0.1:9000");
    r.path = QStringLiteral("/b/a.png");
    r.payload = "abc";
    r.time = QDateTime(QDate(2025, 3, 1), QTime(8, 15, 2), Qt::UTC);
    return r;
}

} // namespace

// Tests the signer from the finished headers down to its single steps: canonical request, string
// to sign, key derivation and path encoding. Nothing is sent over the network.
class TestS3Signer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesTheReferenceSigner_data()
    {
        QTest::addColumn<QJsonObject>("c");
        const QJsonArray cases = referenceCases();
        // Without this check an unreadable reference file would leave an empty table and no case
        // compared.
        QVERIFY(cases.size() >= 5);
        for (const QJsonValue &v : cases)
            QTest::newRow(qPrintable(v.toObject().value(QStringLiteral("name")).toString())) << v.toObject();
    }
    void matchesTheReferenceSigner()
    {
        QFETCH(QJsonObject, c);
        const s3sig::Request r = requestOf(c);
        const QString keyId = c.value(QStringLiteral("accessKeyId")).toString();
        const QString secret = c.value(QStringLiteral("secretAccessKey")).toString();

        const QString payloadHash = c.value(QStringLiteral("contentSha256")).toString();
        // The stages are compared in the order in which they build on each other: payload hash,
        // canonical request, string to sign, Authorization. The first failing line therefore shows
        // the stage that went wrong.
        QCOMPARE(sha256Hex(r.payload), payloadHash);
        const QString canonical = s3sig::canonicalRequest(r, payloadHash);
        QCOMPARE(canonical, c.value(QStringLiteral("canonicalRequest")).toString());
        // The string to sign carries the hash of the canonical request, not its text.
        QCOMPARE(s3sig::stringToSign(r, sha256Hex(canonical.toUtf8())), c.value(QStringLiteral("stringToSign")).toString());

        const QMap<QString, QString> headers = s3sig::signedHeaders(r, keyId, secret);
        QCOMPARE(headers.value(QStringLiteral("Authorization")), c.value(QStringLiteral("authorization")).toString());
        QCOMPARE(headers.value(QStringLiteral("x-amz-date")), c.value(QStringLiteral("amzDate")).toString());
        QCOMPARE(headers.value(QStringLiteral("x-amz-content-sha256")), payloadHash);
        QCOMPARE(headers.value(QStringLiteral("host")), r.host);
        // Exactly the signed headers and the Authorization header, in this order.
        QStringList expected {QStringLiteral("Authorization")};
        // The expected list grows by content-type alone, so a reference case with other extra
        // headers needs this step extended.
        if (!r.headers.isEmpty())
            expected << QStringLiteral("content-type");
        // keys() of a QMap is sorted, and capitals sort before small letters; that puts
        // Authorization first. New names must be added in sorted order.
        expected << QStringLiteral("host") << QStringLiteral("x-amz-content-sha256") << QStringLiteral("x-amz-date");
        QCOMPARE(headers.keys(), expected);
    }

    // The documented example of the key derivation (AWS General Reference, "Examples
    // of how to derive a signing key for Signature Version 4").
    void signingKeyOfTheDocumentedExample()
    {
        // The service is a parameter of the derivation: iam in this example, s3 in the scope of
        // uploads.
        const QByteArray key = s3sig::signingKey(QStringLiteral("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"),
                                                 QStringLiteral("20120215"), QStringLiteral("us-east-1"),
                                                 QStringLiteral("iam"));
        // The function returns the raw key bytes; hex is used just for the comparison.
        QCOMPARE(key.toHex(), QByteArray("f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d"));
    }

    void pathEncoding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "/b/a.png" << "/b/a.png";
        QTest::newRow("unreserved stay") << "/b/A-z_0.9~" << "/b/A-z_0.9~";
        // A space becomes %20 and a plus %2B; the form-encoding habit of writing a space as a plus
        // would break the signature.
        QTest::newRow("space, plus, brackets") << "/b/a b+(1).png" << "/b/a%20b%2B%281%29.png";
        QTest::newRow("non-ASCII, upper-case hex") << "/b/截图é" << "/b/%E6%88%AA%E5%9B%BE%C3%A9";
        // The path is taken as plain text, so a percent sign in a name is encoded once, to %25.
        // Passing an already encoded path would encode it twice.
        QTest::newRow("percent encoded once") << "/b/100%.png" << "/b/100%25.png";
        // Empty segments and the final slash belong to the object key in S3, so the path is not
        // tidied up.
        QTest::newRow("slashes kept") << "//b//c/" << "//b//c/";
    }
    void pathEncoding()
    {
        QFETCH(QString, path);
        QFETCH(QString, encoded);
        QCOMPARE(s3sig::encodedPath(path), encoded);
        s3sig::Request r = plainPut();
        r.path = path;
        // Section 1 is the second line, after the method. The payload hash is copied in as given,
        // so a dummy "h" will do.
        QCOMPARE(s3sig::canonicalRequest(r, QStringLiteral("h")).section(u'\n', 1, 1), encoded);
    }

    void headersAreNormalised()
    {
        s3sig::Request r = plainPut();
        r.headers.insert(QStringLiteral(" Content-Type "), QStringLiteral("  image/png "));
        // The host comes from the request's own field, so this differently spelled header must not
        // replace or double it. The same holds for the date in the next line.
        r.headers.insert(QStringLiteral("Host"), QStringLiteral("evil.example"));
        r.headers.insert(QStringLiteral("X-Amz-Date"), QStringLiteral("19990101T000000Z"));
        const QString canonical = s3sig::canonicalRequest(r, QStringLiteral("h"));
        // The empty line after the path is the empty query string. The one after the headers
        // closes their list, before the signed names and the payload hash.
        QCOMPARE(canonical,
                 QStringLiteral("PUT\n/b/a.png\n\ncontent-type:image/png\nhost:127.0.0.1:9000\nx-amz-content-sha256:h\n"
                                "x-amz-date:20250301T081502Z\n\ncontent-type;host;x-amz-content-sha256;x-amz-date\nh"));
        const QMap<QString, QString> headers = s3sig::signedHeaders(r, QStringLiteral("k"), QStringLiteral("s"));
        QCOMPARE(headers.value(QStringLiteral("host")), QStringLiteral("127.0.0.1:9000"));
        QVERIFY(!headers.contains(QStringLiteral("Host")));
    }

    // An invalid time means now, taken once: the date header, the scope and the string
    // to sign carry the same instant.
    void oneInstantForEverything()
    {
        s3sig::Request r = plainPut();
        r.time = QDateTime();
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QMap<QString, QString> headers = s3sig::signedHeaders(r, QStringLiteral("k"), QStringLiteral("s"));
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        const QString amzDate = headers.value(QStringLiteral("x-amz-date"));
        // T and Z are quoted literals, so the digits are parsed without a time zone; the checks
        // below rebuild the value as UTC.
        const QDateTime signedAt = QDateTime::fromString(amzDate, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        QVERIFY(signedAt.isValid());
        // The header has whole seconds, so the lower bound loses its milliseconds too: 02.700 is
        // compared as 02.000.
        QVERIFY(QDateTime(signedAt.date(), signedAt.time(), Qt::UTC) >= before.addMSecs(-before.time().msec()));
        QVERIFY(QDateTime(signedAt.date(), signedAt.time(), Qt::UTC) <= after);
        const QString scope = amzDate.left(8) + QStringLiteral("/us-east-1/s3/aws4_request");
        QVERIFY2(headers.value(QStringLiteral("Authorization")).contains(QStringLiteral("Credential=k/") + scope),
                 qPrintable(headers.value(QStringLiteral("Authorization"))));

        // Signing the same request at that instant gives the same signature.
        r.time = QDateTime(signedAt.date(), signedAt.time(), Qt::UTC);
        QCOMPARE(s3sig::signedHeaders(r, QStringLiteral("k"), QStringLiteral("s")), headers);

        // A local time is converted to UTC first.
        s3sig::Request local = plainPut();
        // The same instant written with another offset: 08:15:02 UTC becomes 16:15:02 at +08:00.
        // The headers must not differ.
        local.time = local.time.toOffsetFromUtc(8 * 3600);
        QCOMPARE(s3sig::signedHeaders(local, QStringLiteral("k"), QStringLiteral("s")),
                 s3sig::signedHeaders(plainPut(), QStringLiteral("k"), QStringLiteral("s")));
    }
};

// The signer needs no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestS3Signer)
#include "tst_s3signer.moc"
