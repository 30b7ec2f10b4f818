// Names and files from outside, bounded where they come in: a name is kept on one line,
// without turns of writing direction, within its bound; UTF-8 cut short decodes without
// a broken character; a file is read whole only within its bound, whatever its size
// claims.

#include "base/outsidetext.h"
#include "generatedcases.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// What a name as the program keeps it may not hold.
QString faultOf(const QString &kept, qsizetype maxChars)
{
    // Lengths are UTF-16 units here, as in QString::size(), so an emoji counts as two.
    if (kept.size() > maxChars)
        return QStringLiteral("%1 characters, more than %2").arg(kept.size()).arg(maxChars);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const char16_t c = kept.at(i).unicode();
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029)
            return QStringLiteral("a line-breaking character U+%1 at %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(i);
        // This leans on the same function the library offers. The fixed rows of name_data() spell
        // the characters out and so check the removal independently of it.
        if (outsidetext::turnsDirection(c))
            return QStringLiteral("a turn of direction U+%1 at %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(i);
        // A high half directly followed by a low half is one whole character, and the low half is
        // skipped. Without the skip the next round would report it as half a character.
        const bool pairStart = QChar::isHighSurrogate(c) && i + 1 < kept.size() && kept.at(i + 1).isLowSurrogate();
        if (pairStart)
            ++i;
        else if (QChar::isSurrogate(c))
            return QStringLiteral("half a character at %1").arg(i);
    }
    // An empty text means no fault was found; generatedNames() tests for just that.
    return {};
}

} // namespace

class TestOutsideNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void name_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a plain name") << QStringLiteral("Mousepad — notes.txt") << 1024 << QStringLiteral("Mousepad — notes.txt");
        // Each control character becomes a blank of its own, so "\r\n" leaves two blanks between
        // "second" and "third".
        QTest::newRow("line breaks become blanks")
            << QStringLiteral("first\nsecond\r\nthird\tfourth") << 1024 << QStringLiteral("first second  third fourth");
        // QStringLiteral takes its length from the literal, so the text after U+0000 is part of
        // the input.
        QTest::newRow("other control characters and separators")
            << QStringLiteral("a\u0000b\u007fc\u0085d\u2028e\u2029f") << 1024 << QStringLiteral("a b c d e f");
        // U+202E shows what follows it from right to left: "fdp.exe" would read as "exe.pdf" and
        // hide the real extension. The character is dropped without a blank in its place.
        QTest::newRow("an override that turns a name around is left out")
            << QStringLiteral("invoice\u202Efdp.exe") << 1024 << QStringLiteral("invoicefdp.exe");
        QTest::newRow("embeddings and isolates are left out")
            << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069") << 1024 << QStringLiteral("abcdefg");
        // These letters run right to left by themselves, without any control character, so nothing
        // is taken out.
        QTest::newRow("right-to-left letters stay as written")
            << QStringLiteral("שלום עולם") << 1024 << QStringLiteral("שלום עולם");
        QTest::newRow("as long as the bound: whole") << QString(16, u'x') << 16 << QString(16, u'x');
        // The ellipsis counts towards the bound: 15 letters and the ellipsis make 16.
        QTest::newRow("one past the bound: cut with an ellipsis")
            << QString(17, u'x') << 16 << QString(15, u'x') + QChar(0x2026);
        // The text has 14 + 4 = 18 units. Beside the ellipsis there is room for 15, but the 15th
        // is the first half of an emoji, so that goes too and 15 units remain in all.
        QTest::newRow("the cut never halves a character")
            << QString(14, u'x') + QStringLiteral("😀😀") << 16 << QString(14, u'x') + QChar(0x2026);
        // The bound applies to what is left after the removal: 18 units come in, 16 stay, and no
        // ellipsis is added.
        QTest::newRow("turns of direction past the bound cut nothing")
            << QString(16, u'x') + QStringLiteral("\u202E\u202E") << 16 << QString(16, u'x');
        QTest::newRow("half a character becomes a blank") << QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b") << 16
                                                          << QStringLiteral("a b");
    }
    void name()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, kept);
        QCOMPARE(outsidetext::name(text, maxChars), kept);
    }

    // Names of every size made of every kind of character: what is kept is one line of
    // whole characters within the bound, and a name within the bound made of ordinary
    // characters is kept as it is.
    void generatedNames()
    {
        // The two halves of an emoji are listed apart, so random draws give lone halves, halves in
        // the wrong order and now and then a whole pair.
        const QList<char16_t> hostile = {u'\n', u'\r', u'\t', 0x0000, 0x001b, 0x007f, 0x0085, 0x2028, 0x2029,
                                         0x202a, 0x202b, 0x202c, 0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069,
                                         0xd83d, 0xde00, u'a', u'ש', u'中', u' '};
        const int cases = test::attackCases(60);
        for (int n = 0; n < cases; ++n) {
            // Each case has its own generator made from the seed and the case number, so its draws
            // do not depend on the cases before it. The label goes into the failure message.
            test::CaseRng rng(test::attackSeed(), n);
            const qsizetype length = qsizetype(rng.size(4 * 1024 * 1024));
            const int maxChars = int(rng.pick({1, 2, 16, 1024}));
            QString text(length, Qt::Uninitialized);
            // The plain side ends at 0x20 + 0x5e = 0x7e, just short of the control character 0x7f.
            for (qsizetype i = 0; i < length; ++i)
                text[i] = QChar(rng.chance(50) ? rng.pick(hostile) : char16_t(0x20 + rng.between(0, 0x5e)));
            const QString kept = outsidetext::name(text, maxChars);
            const QString fault = faultOf(kept, maxChars);
            QVERIFY2(fault.isEmpty(), qPrintable(rng.label() + QStringLiteral(": ") + fault));
            // Never longer than the bound, and exactly as long when the generated length reaches
            // it, so any cut here is wrong.
            QString ordinary(std::min<qsizetype>(length, maxChars), Qt::Uninitialized);
            // Starts at 0x21 rather than 0x20, so the comparison does not depend on how blanks are
            // treated.
            for (qsizetype i = 0; i < ordinary.size(); ++i)
                ordinary[i] = QChar(char16_t(0x21 + rng.between(0, 0x5d)));
            QVERIFY2(outsidetext::name(ordinary, maxChars) == ordinary, qPrintable(rng.label()));
        }
    }

    void utf8Prefix_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray euro = QStringLiteral("a€").toUtf8(); // 61 e2 82 ac
        const QByteArray smile = QStringLiteral("b😀").toUtf8(); // 62 f0 9f 98 80
        QTest::newRow("whole") << euro << QStringLiteral("a€");
        // The bytes 61 e2 remain. e2 announces a three-byte character, so the unfinished tail must
        // vanish instead of decoding to a replacement character.
        QTest::newRow("a three-byte character cut after one") << euro.left(2) << QStringLiteral("a");
        QTest::newRow("a three-byte character cut after two") << euro.left(3) << QStringLiteral("a");
        QTest::newRow("a four-byte character cut after three") << smile.left(4) << QStringLiteral("b");
        QTest::newRow("a two-byte character cut after one") << QStringLiteral("cé").toUtf8().left(2) << QStringLiteral("c");
        QTest::newRow("nothing") << QByteArray() << QString();
    }
    void utf8Prefix()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(outsidetext::fromUtf8Prefix(bytes), text);
    }

    // A file is read whole within its bound; past it nothing is read, also where the
    // size a file claims is not what it holds (files under /proc claim none).
    void readFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("entry"));
        QVERIFY(test::writeFile(path, QByteArray(100, 'x')));
        QByteArray read;
        // The bound is inclusive: 100 bytes fit a bound of 100, and 99 is the first to refuse
        // them.
        QCOMPARE(outsidetext::readFile(path, 100, &read), outsidetext::Read::Whole);
        QCOMPARE(read, QByteArray(100, 'x'));
        QCOMPARE(outsidetext::readFile(path, 99, &read), outsidetext::Read::TooLarge);
        // The buffer still held the 100 bytes of the previous call, so this shows that a refused
        // read clears it.
        QVERIFY(read.isEmpty());
        QCOMPARE(outsidetext::readFile(dir.filePath(QStringLiteral("none")), 100, &read), outsidetext::Read::Missing);

        const QString status = QStringLiteral("/proc/self/status");
        // Confirms the premise of the next checks: the size says 0 although there is content, so a
        // bound checked against the size alone would let it all through.
        QCOMPARE(QFileInfo(status).size(), 0);
        QCOMPARE(outsidetext::readFile(status, 16, &read), outsidetext::Read::TooLarge);
        QCOMPARE(outsidetext::readFile(status, 1024 * 1024, &read), outsidetext::Read::Whole);
        QVERIFY(read.contains("VmRSS"));

        QVERIFY(outsidetext::fitsBound(path, 100));
        QVERIFY(!outsidetext::fitsBound(path, 99));
        // A missing file fits even a bound of 0, so a true answer does not mean that the file
        // exists; readFile() tells that case apart as Missing.
        QVERIFY(outsidetext::fitsBound(dir.filePath(QStringLiteral("none")), 0));
    }
};

QTEST_GUILESS_MAIN(TestOutsideNames)
#include "tst_outsidenames.moc"
