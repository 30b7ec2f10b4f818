// The minisign signature check against signatures made as the minisign tool makes
// them: both algorithms, and each part that must be signed.
#include "update/minisign.h"
#include "minisignkey.h"

#include <QFile>
#include <QTest>

using namespace vorpix;

// Runs minisign::verify over two tables of cases and compares both its result and the reason it
// writes. One table signs a short message with a key pair made on the spot, the other reads a
// message, signatures and a public key from the fixture directory. A row names one alteration,
// which the test body applies to the finished signature, the message or the key just before the
// check. The expected reason also decides the expected result: an empty one means the check must
// succeed.
class TestMinisign : public QObject {
    Q_OBJECT

private slots:
    // sodium_init returns 0 the first time, 1 when the library is already set up and -1 on
    // failure, so 0 and 1 both pass. Qt Test runs this slot before the others and skips them if it
    // fails.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void verifies_data()
    {
        QTest::addColumn<bool>("prehash");
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("error");
        for (const bool prehash : {true, false}) {
            const char *alg = prehash ? "ED" : "Ed";
            QTest::addRow("%s good", alg) << prehash << "" << "";
            QTest::addRow("%s message changed", alg) << prehash << "message" << "签名与内容不符";
            QTest::addRow("%s trusted comment changed", alg) << prehash << "comment" << "签名里的可信注释被改动过";
            QTest::addRow("%s other key", alg) << prehash << "key" << "签名用的是另一把密钥";
            QTest::addRow("%s truncated", alg) << prehash << "truncated" << "签名文件的格式不对";
            // The expected error is empty: verify must take a key with its comment line in front
            // as well as the bare key line.
            QTest::addRow("%s whole .pub file", alg) << prehash << "pubfile" << "";
        }
    }
    void verifies()
    {
        QFETCH(bool, prehash);
        QFETCH(QString, tamper);
        QFETCH(QString, error);
        KeyPair key;
        QByteArray message("{\"version\":\"0.2.0\"}\n");
        QByteArray signature = key.sign(message, prehash);
        QString publicKey = key.publicLine();
        // The signature already exists here, so a changed message no longer matches it. The "good"
        // rows have an empty tamper value and pass through every branch unaltered.
        if (tamper == QLatin1String("message"))
            message += ' ';
        else if (tamper == QLatin1String("comment"))
            signature.replace("timestamp:1760000000", "timestamp:1760000001");
        else if (tamper == QLatin1String("key"))
            publicKey = KeyPair().publicLine();
        else if (tamper == QLatin1String("truncated"))
            signature = signature.left(signature.indexOf("trusted comment"));
        else if (tamper == QLatin1String("pubfile"))
            publicKey = QStringLiteral("untrusted comment: minisign public key\n") + publicKey + u'\n';
        QString why;
        QCOMPARE(minisign::verify(message, signature, publicKey, &why), error.isEmpty());
        // On success the reason must stay empty.
        QCOMPARE(why, error);
    }

    // Signatures the minisign program itself made (tests/update/fixtures/minisign).
    void verifiesTheMinisignProgramsSignatures_data()
    {
        QTest::addColumn<QString>("signatureFile");
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("error");
        // Two signature files with five cases each give ten rows.
        for (const char *file : {"message.json.minisig", "message.json.legacy.minisig"}) {
            QTest::addRow("%s good", file) << file << "" << "";
            QTest::addRow("%s key line only", file) << file << "keyline" << "";
            QTest::addRow("%s message changed", file) << file << "message" << "签名与内容不符";
            QTest::addRow("%s trusted comment changed", file) << file << "comment"
                                                              << "签名里的可信注释被改动过";
            QTest::addRow("%s own test key", file) << file << "key" << "签名用的是另一把密钥";
        }
    }
    void verifiesTheMinisignProgramsSignatures()
    {
        QFETCH(QString, signatureFile);
        QFETCH(QString, tamper);
        QFETCH(QString, error);
        const QString dir = QStringLiteral(VORPIX_SOURCE_DIR "/tests/update/fixtures/minisign/");
        // A file that cannot be opened reads as empty, which the check on all three inputs below
        // turns into a failure.
        const auto read = [&](const QString &name) {
            QFile f(dir + name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QByteArray message = read(QStringLiteral("message.json"));
        QByteArray signature = read(signatureFile);
        QString publicKey = QString::fromLatin1(read(QStringLiteral("test.pub")));
        QVERIFY(!message.isEmpty() && !signature.isEmpty() && !publicKey.isEmpty());
        // Counting from 0, section 1 is the second line of test.pub, the key without its comment.
        if (tamper == QLatin1String("keyline"))
            publicKey = publicKey.section(u'\n', 1, 1);
        else if (tamper == QLatin1String("message"))
            message.replace("3.9.6", "3.9.7");
        else if (tamper == QLatin1String("comment"))
            signature.replace("trusted comment: ", "trusted comment:  ");
        else if (tamper == QLatin1String("key"))
            publicKey = KeyPair().publicLine();
        QString why;
        QCOMPARE(minisign::verify(message, signature, publicKey, &why), error.isEmpty());
        QCOMPARE(why, error);
    }
};

QTEST_MAIN(TestMinisign)
#include "tst_minisign.moc"
