// SHA-256 through the system library: the published test vectors, whether the data
// comes whole or in pieces.
#include "base/sha256.h"

#include <QTest>

using namespace vorpix;

class TestSha256 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void publishedVectors_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("two blocks")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        QTest::newRow("a million a") << QByteArray(1000000, 'a')
                                     << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }
    void publishedVectors()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, digest);
        QCOMPARE(Sha256::hash(data).toHex(), digest);
        // In uneven pieces, as rows of an image come.
        Sha256 pieces;
        for (qsizetype at = 0, step = 1; at < data.size(); at += step, step = step * 3 + 1)
            pieces.addData(QByteArrayView(data).sliced(at, qMin(step, data.size() - at)));
        QCOMPARE(pieces.result().toHex(), digest);
    }
};

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_sha256.moc"
