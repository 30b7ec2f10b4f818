// SHA-256 on both routes (the processor's SHA instructions and libsodium's portable
// code): the published test vectors whole and in pieces, and a large uneven input on
// which the two must agree.
#include "base/sha256.h"

#include <QRandomGenerator>
#include <QTest>

#include <sodium.h>

using namespace vorpix;

Q_DECLARE_METATYPE(vorpix::Sha256::Route)

class TestSha256 : public QObject {
    Q_OBJECT
private:
    static void addRoutes()
    {
        QTest::addColumn<Sha256::Route>("route");
    }
    static void skipUnlessAvailable(Sha256::Route route)
    {
        if (route == Sha256::Route::Fastest && !Sha256::processorInstructions())
            QSKIP("this processor has no SHA instructions; the portable rows cover it");
    }

private Q_SLOTS:
    void publishedVectors_data()
    {
        QTest::addColumn<Sha256::Route>("route");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("digest");
        const QList<std::tuple<const char *, QByteArray, QByteArray>> vectors = {
            {"empty", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
            {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
            // 56 bytes: the length no longer fits the block, the padding takes a second one.
            {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
             "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
            {"896 bits",
             "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
             "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
            {"a million a", QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        };
        for (const auto &[name, data, digest] : vectors) {
            QTest::addRow("%s, processor", name) << Sha256::Route::Fastest << data << digest;
            QTest::addRow("%s, portable", name) << Sha256::Route::Portable << data << digest;
        }
    }
    void publishedVectors()
    {
        QFETCH(Sha256::Route, route);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, digest);
        skipUnlessAvailable(route);
        Sha256 whole(route);
        whole.addData(data);
        QCOMPARE(whole.result().toHex(), digest);
        // In uneven pieces, as rows of an image come.
        Sha256 pieces(route);
        for (qsizetype at = 0, step = 1; at < data.size(); at += step, step = step * 3 + 1)
            pieces.addData(QByteArrayView(data).sliced(at, qMin(step, data.size() - at)));
        QCOMPARE(pieces.result().toHex(), digest);
    }

    // A screen's worth of random bytes fed as rows of odd length (every offset within a
    // block, every tail length) gives libsodium's one-shot digest on both routes.
    void largeInputAgreesWithLibsodium_data()
    {
        addRoutes();
        QTest::newRow("processor") << Sha256::Route::Fastest;
        QTest::newRow("portable") << Sha256::Route::Portable;
    }
    void largeInputAgreesWithLibsodium()
    {
        QFETCH(Sha256::Route, route);
        skipUnlessAvailable(route);
        QByteArray data(8 * 1024 * 1024 + 37, Qt::Uninitialized);
        QRandomGenerator random(53);
        random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        QByteArray expected(crypto_hash_sha256_BYTES, Qt::Uninitialized);
        crypto_hash_sha256(reinterpret_cast<unsigned char *>(expected.data()),
                           reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));

        QCOMPARE(Sha256::hash(data), expected); // the default route
        Sha256 rows(route);
        for (qsizetype at = 0, row = 0; at < data.size(); ++row) {
            const qsizetype length = qMin<qsizetype>(7681 + row % 67, data.size() - at);
            rows.addData(QByteArrayView(data).sliced(at, length));
            at += length;
        }
        QCOMPARE(rows.result(), expected);
    }
};

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_sha256.moc"
