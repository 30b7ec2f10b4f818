// The update packages' signature check on packages and signatures the minisign
// program made (tests/update/fixtures/packages): the verifier's codes, the reasons
// the user reads, the binding of a signature to the offered version, and the key the
// program trusts.
#include "testsupport.h"
#include "update/update_sig.h"
#include "update/updateservice.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// The trailing slash matters, because fixture() and the service tests append a bare file name
// directly to this string.
const QString kFixtures = QStringLiteral(VORPIX_SOURCE_DIR "/tests/update/fixtures/packages/");

QByteArray fixture(const QString &name)
{
    return test::readFile(kFixtures + name);
}

QByteArray crlf(QByteArray text)
{
    // Works on its own copy, so the caller's text keeps its line ends. Input must have bare LF
    // ends: an existing CRLF would turn into CR CR LF.
    return text.replace("\n", "\r\n");
}

// The key id of a minisign public-key file (bytes 2 to 9 of its key line).
QByteArray keyIdOf(const QByteArray &publicKeyFile)
{
    // value(1) gives an empty array when there is no second line, so a malformed file yields an
    // empty id instead of an index out of range. Trimming drops a CR left by the split.
    const QList<QByteArray> lines = publicKeyFile.split('\n');
    return QByteArray::fromBase64(lines.value(1).trimmed()).mid(2, 8);
}

} // namespace

// Covers two layers: rt_update_verify_file takes the key and signature as plain text and answers
// with a number, while UpdateService::verifySignature takes both in base64 and answers with the
// text for the user, empty when the package is accepted.
class TestUpdateSignature : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void verifierCodes_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("code");
        const QByteArray pub = fixture(QStringLiteral("test.pub"));
        const QByteArray pkg = fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run"));
        const QByteArray sig = fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"));
        QByteArray changed = pkg;
        // Flipping the lowest bit guarantees a different byte whatever its value, and keeps the
        // length, so the row tests content and not size. pkg is unaffected because changed
        // detaches on write.
        changed[40] = char(changed.at(40) ^ 1);
        QByteArray otherComment = sig;
        // If the fixture's trusted comment lacked this text, the replacement would do nothing and
        // the row would fail with 0. The package itself is untouched, so code 1 here shows that
        // the comment is covered by the signature too.
        otherComment.replace("version:3.9.6", "version:3.9.7");
        QTest::newRow("valid") << pub << sig << pkg << 0;
        QTest::newRow("CRLF line ends") << crlf(pub) << crlf(sig) << pkg << 0;
        QTest::newRow("one byte changed") << pub << sig << changed << 1;
        QTest::newRow("trusted comment altered") << pub << otherComment << pkg << 1;
        // The verifier reads no names: a valid signature is valid whatever file its
        // trusted comment names (the service checks the name).
        QTest::newRow("names another file")
            << pub << fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.otherfile.minisig")) << pkg << 0;
        QTest::newRow("key without its comment line") << pub.split('\n').value(1) << sig << pkg << 2;
        // The character @ is outside the base64 alphabet, while the two-line shape is kept, so the
        // row differs from the previous one in what is broken.
        QTest::newRow("key line not base64") << QByteArray("c\n@@@@\n") << sig << pkg << 2;
        QTest::newRow("legacy signature") << pub << fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.legacy.minisig"))
                                          << pkg << 3;
        QTest::newRow("signature cut short") << pub << sig.left(sig.indexOf("trusted comment")) << pkg << 3;
        QTest::newRow("another key") << pub << fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.otherkey.minisig"))
                                     << pkg << 4;
        // An empty array stands for no file at all, since verifierCodes() then writes nothing. An
        // empty package therefore can't be expressed in this table.
        QTest::newRow("file missing") << pub << sig << QByteArray() << 5;
    }
    void verifierCodes()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, file);
        QFETCH(int, code);
        const QString path = m_dir.filePath(QStringLiteral("package.run"));
        // The rows share one path in a directory that outlives them. Without the removal, the
        // package written by an earlier row would still be there for "file missing", whose key and
        // signature are valid, and the result would be 0 instead of 5.
        QFile::remove(path);
        if (!file.isEmpty())
            QVERIFY(test::writeFile(path, file));
        QCOMPARE(rt_update_verify_file(key.constData(), signature.constData(), path.toUtf8().constData()), code);
    }

    void verifierArguments()
    {
        const QByteArray pub = fixture(QStringLiteral("test.pub"));
        const QByteArray sig = fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"));
        const QByteArray path = QByteArray(kFixtures.toUtf8() + "Vorpix-Setup-v3.9.6-linux-x86_64.run");
        QCOMPARE(rt_update_verify_file(nullptr, sig.constData(), path.constData()), 6);
        QCOMPARE(rt_update_verify_file(pub.constData(), nullptr, path.constData()), 6);
        QCOMPARE(rt_update_verify_file(pub.constData(), sig.constData(), nullptr), 6);
        // The bytes FF and FE never occur in UTF-8. The answer is 6, as for a null argument, and
        // not the 5 of a missing file.
        QCOMPARE(rt_update_verify_file(pub.constData(), sig.constData(), "/tmp/\xff\xfe.run"), 6);
        // The same three values, all intact, give 0, which proves that the 6s above come from the
        // one argument replaced in each call.
        QCOMPARE(rt_update_verify_file(pub.constData(), sig.constData(), path.constData()), 0);
    }

    // What the service tells the user for each outcome; a valid signature counts only
    // when its trusted comment names the offered version and its package file.
    void reasons_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("signature"); // base64 as in the manifest
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("version");
        // reasons() also reads this column for the digit 2: a reason containing it must come with
        // a logged rc = 2. A new row whose text names a version such as 3.9.2 would break that
        // check.
        QTest::addColumn<QString>("reason");
        // The whole key file is encoded, comment line included, so its key line ends up in base64
        // twice.
        const QString pub = QString::fromLatin1(fixture(QStringLiteral("test.pub")).toBase64());
        const auto b64 = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); };
        const QString sig = b64(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig")));
        const QString pkg = QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run");
        QTest::newRow("valid") << pkg << sig << pub << "3.9.6" << "";
        QTest::newRow("valid, version with v") << pkg << sig << pub << "v3.9.6" << "";
        QTest::newRow("blanks around the value") << pkg << (QStringLiteral("\n  ") + sig + QStringLiteral(" \n")) << pub
                                                 << "3.9.6" << "";
        QTest::newRow("no signature") << pkg << "" << pub << "3.9.6"
                                      << "更新清单缺少安装包签名，已拒绝安装，请到官网手动下载";
        QTest::newRow("decodes to nothing") << pkg << "  @@@ " << pub << "3.9.6"
                                            << "更新清单缺少安装包签名，已拒绝安装，请到官网手动下载";
        QTest::newRow("signed for another version") << pkg << sig << pub << "3.9.7"
                                                    << "安装包签名不是为版本 3.9.7 签发的，已拒绝安装";
        // The signature is genuine for these 3.9.4 bytes, so the version binding alone refuses it.
        // Without that, an old package could be passed off as an update under a high number.
        QTest::newRow("older package offered as 99.0.0")
            << "Vorpix-Setup-v3.9.4-linux-x86_64.run" << b64(fixture(QStringLiteral("Vorpix-Setup-v3.9.4-linux-x86_64.run.minisig"))) << pub
            << "99.0.0" << "安装包签名不是为版本 99.0.0 签发的，已拒绝安装";
        QTest::newRow("signed for another file of this version")
            << pkg << b64(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.otherfile.minisig"))) << pub << "3.9.6"
            << "安装包签名是为另一个文件（Vorpix-portable-v3.9.6-linux-x86_64.tar.xz）签发的，不是这个安装包，已拒绝安装";
        // Every release names its file; a valid signature whose trusted comment names
        // none could stand for any file of that version.
        QTest::newRow("signed without naming a file")
            << pkg << b64(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.nofile.minisig")))
            << QString::fromLatin1(fixture(QStringLiteral("nofile.pub")).toBase64()) << "3.9.6"
            << "安装包签名是为另一个文件（未注明）签发的，不是这个安装包，已拒绝安装";
        // Offered version and signature agree on 3.9.6 here, so the refusal comes from the
        // package's bytes.
        QTest::newRow("package of another version") << "Vorpix-Setup-v3.9.4-linux-x86_64.run" << sig << pub << "3.9.6"
                                                    << "安装包签名校验失败，已拒绝安装";
        QTest::newRow("legacy") << pkg << b64(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.legacy.minisig"))) << pub
                                << "3.9.6" << "更新清单里的安装包签名格式不对，已拒绝安装";
        QTest::newRow("another key") << pkg << b64(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.otherkey.minisig")))
                                     << pub << "3.9.6" << "安装包签名不是官方密钥签的，已拒绝安装";
        QTest::newRow("missing file") << "gone.run" << sig << pub << "3.9.6" << "读取安装包失败，无法校验签名";
        QTest::newRow("key without comment line")
            << pkg << sig << b64(fixture(QStringLiteral("test.pub")).split('\n').value(1)) << "3.9.6"
            << "签名校验出错（2），已拒绝安装";
    }
    void reasons()
    {
        QFETCH(QString, package);
        QFETCH(QString, signature);
        QFETCH(QString, key);
        QFETCH(QString, version);
        QFETCH(QString, reason);
        // Must exist before the call below, or the verifier's log line would be missed.
        test::MessageCapture log;
        QCOMPARE(UpdateService::verifySignature(kFixtures + package, signature, key, version), reason);
        // Codes outside the table are logged with their number.
        QCOMPARE(log.contains(QStringLiteral("Update signature verifier error, rc = 2")), reason.contains(u'2'));
    }

    // The key the program trusts is the release key: a well-formed minisign public
    // key file, and none of the keys the tests sign with.
    void builtInKeyIsTheReleaseKey()
    {
        const QString builtIn = UpdateService::builtInPublicKey();
        // Matches the decoded size checked below: 113 bytes make 38 groups of three, the last one
        // padded, and 38 times 4 is 152 characters.
        QCOMPARE(builtIn.size(), 152);
        // With this option a stray character gives an empty result, which the size check catches,
        // instead of being skipped.
        const QByteArray file = QByteArray::fromBase64(builtIn.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QCOMPARE(file.size(), 113);
        QVERIFY(file.startsWith("untrusted comment: "));
        const QByteArray id = keyIdOf(file);
        // A truncated key would give a shorter id, and the comparisons in the loop would then pass
        // without meaning anything.
        QCOMPARE(id.size(), 8);
        // Counted so that a search that finds no key files fails the test instead of passing with
        // nothing compared.
        int testKeys = 0;
        QDirIterator it(QStringLiteral(VORPIX_SOURCE_DIR "/tests"), {QStringLiteral("*.pub")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray testKey = test::readFile(it.next());
            QVERIFY2(keyIdOf(testKey) != id, qPrintable(it.filePath()));
            QVERIFY(testKey.split('\n').value(1).trimmed() != file.split('\n').value(1).trimmed());
            ++testKeys;
        }
        QVERIFY(testKeys >= 1);
        // A fixture package signed with the test key fails against the built-in key.
        QCOMPARE(UpdateService::verifySignature(
                     kFixtures + QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run"),
                     QString::fromLatin1(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig")).toBase64()), builtIn,
                     QStringLiteral("3.9.6")),
                 QStringLiteral("安装包签名不是官方密钥签的，已拒绝安装"));
    }

    // The key may be replaced for tests only in the development world.
    void keyOverrideOnlyInTheDevelopmentWorld()
    {
        const QByteArray testKey = fixture(QStringLiteral("test.pub")).toBase64();
        // Stays set through both halves of the test, so VORPIX_DEV is what makes the difference.
        test::ScopedEnv key("VORPIX_UPDATE_PUBKEY", testKey);
        {
            test::ScopedEnv dev("VORPIX_DEV", QByteArray());
            QCOMPARE(UpdateService::updatePublicKey(), UpdateService::builtInPublicKey());
        }
        test::ScopedEnv dev("VORPIX_DEV", "1");
        QCOMPARE(UpdateService::updatePublicKey(), QString::fromLatin1(testKey));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_updatesignature.moc"
