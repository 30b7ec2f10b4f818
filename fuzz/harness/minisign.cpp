// Minisign signatures as the update check and the OCR engine installer verify them:
// a signature file, a public key and the signed bytes, any of which may come from an
// attacker. Each input replaces one of the three in a signature made with the test
// key. For every input: whatever verifies is the signed message with its own trusted
// comment, never anything else.

#include "fuzzsupport.h"

#include "update/minisign.h"

#include <QFile>

namespace {

QByteArray g_message;
QByteArray g_signature;
QByteArray g_legacySignature;
QString g_publicKey;

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VORPIX_SOURCE_ROOT "/tests/update/fixtures/minisign/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail("fixture missing", file.fileName());
    return file.readAll();
}

// The trusted comment line of a signature file, as the checker splits it.
QByteArray trustedLine(const QByteArray &signatureFile)
{
    QByteArray line = signatureFile.split('\n').value(2);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    g_message = fixture("message.json");
    g_signature = fixture("message.json.minisig");
    g_legacySignature = fixture("message.json.legacy.minisig");
    g_publicKey = QString::fromLatin1(fixture("test.pub"));
    if (!vorpix::minisign::verify(g_message, g_signature, g_publicKey)
        || !vorpix::minisign::verify(g_message, g_legacySignature, g_publicKey))
        fuzz::fail("the fixtures do not verify");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int part = in.ConsumeIntegralInRange(0, 2);
    const QByteArray input = fuzz::restBytes(in);

    QString error;
    switch (part) {
    case 0: // a signature file for the real message and key
        if (vorpix::minisign::verify(g_message, input, g_publicKey, &error))
            fuzz::check(trustedLine(input) == trustedLine(g_signature) || trustedLine(input) == trustedLine(g_legacySignature),
                        "a signature file with another trusted comment verified");
        else
            fuzz::check(!error.isEmpty() && !error.contains(u'\n'), "a refusal without a one-line reason", error);
        break;
    case 1: // a public key for the real message and signature
        if (vorpix::minisign::verify(g_message, g_signature, QString::fromLatin1(input), &error))
            fuzz::check(QString::fromLatin1(input).contains(g_publicKey.split(u'\n').value(1)),
                        "another public key verified the signature");
        break;
    default: // a message under the real signatures
        fuzz::check(!vorpix::minisign::verify(input, g_signature, g_publicKey)
                        && !vorpix::minisign::verify(input, g_legacySignature, g_publicKey)
                        || input == g_message,
                    "another message verified");
        break;
    }
    return 0;
}
