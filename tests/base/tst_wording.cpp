// A text kept by what it says: worded in the language in force where and when it shows,
// however it was kept (stored, or handed over by another process), and read back only
// within its bounds.
#include "base/wording.h"

#include "../common/generatedcases.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using namespace vorpix;

namespace {

// English for the few sources the tests word, as a catalogue would give it.
class English final : public QTranslator {
public:
    QString translate(const char *context, const char *source, const char *, int n) const override
    {
        const QByteArray key = QByteArray(context) + '|' + source;
        if (key == "vorpix::Fixture|网络异常，无法连接更新服务器：%1")
            return QStringLiteral("Network error — cannot reach update server: %1");
        if (key == "vorpix::Fixture|找不到服务器 %1")
            return QStringLiteral("Server %1 not found");
        if (key == "vorpix::Fixture|%n 秒内没有答复")
            return n == 1 ? QStringLiteral("no answer within %n second").replace(QLatin1String("%n"), QString::number(n))
                          : QStringLiteral("no answer within %n seconds").replace(QLatin1String("%n"), QString::number(n));
        if (key == "vorpix::Fixture|%1 与 %2")
            return QStringLiteral("%1 and %2");
        return {};
    }
    bool isEmpty() const override { return false; }
};

Wording fixture(const char *source, int n = -1)
{
    return Wording::of("vorpix::Fixture", source, n);
}

// A wording nested `depth` times: "%1" filled with "%1" … with a plain text at the end.
QByteArray nestedForm(int depth)
{
    QByteArray inner = "\"x\"";
    for (int i = 0; i < depth; ++i)
        inner = "{\"c\":\"vorpix::Fixture\",\"s\":\"[%1]\",\"a\":[" + inner + "]}";
    return "{\"w\":" + inner + '}';
}

} // namespace

class TestWording : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A reason made in one language, kept, and shown after a switch reads in the new
    // one, its parts too; what fills it in as it stands (a host name) stays.
    void keptReasonReadsInTheLanguageOfTheMoment()
    {
        const Wording reason =
            fixture("网络异常，无法连接更新服务器：%1").arg(fixture("找不到服务器 %1").arg(QStringLiteral("download.vorpix.app")));
        QCOMPARE(reason.text(), QStringLiteral("网络异常，无法连接更新服务器：找不到服务器 download.vorpix.app"));
        const QByteArray kept = reason.stored();
        QVERIFY(!kept.contains('\n'));
        QCOMPARE(Wording::fromStored(kept), reason);

        English english;
        QVERIFY(QCoreApplication::installTranslator(&english));
        QCOMPARE(Wording::fromStored(kept).text(),
                 QStringLiteral("Network error — cannot reach update server: Server download.vorpix.app not found"));
        QCOMPARE(fixture("%n 秒内没有答复", 1).text(), QStringLiteral("no answer within 1 second"));
        QCOMPARE(Wording::fromStored(fixture("%n 秒内没有答复", 30).stored()).text(), QStringLiteral("no answer within 30 seconds"));
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(Wording::fromStored(kept).text(), reason.text());
    }

    // Each %1 … is filled once, in one pass: a filled-in text that holds "%2" or "%1"
    // is shown as it stands.
    void placesAreFilledOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "a" << "b" << "a 与 b";
        QTest::newRow("a %2 in the first") << "100%2" << "b" << "100%2 与 b";
        QTest::newRow("a %1 in the second") << "a" << "%1%1" << "a 与 %1%1";
        QTest::newRow("empty") << "" << "" << " 与 ";
    }
    void placesAreFilledOnce()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const Wording w = fixture("%1 与 %2").arg(first).arg(second);
        QTEST(w.text(), "shown");
        QTEST(Wording::fromStored(w.stored()).text(), "shown");
    }

    // What is not a kept wording reads as the text it is: a reason an older version
    // kept as a text, a line damaged on the way; a form past its bounds (size, depth,
    // number of parts) is not read as one, and never shows another language's words.
    void othersReadAsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an older version's text") << QByteArray("网络异常：旧的原因") << QStringLiteral("网络异常：旧的原因");
        QTest::newRow("cut short") << QByteArray("{\"w\":{\"c\":\"vorpix::Fixture\",\"s\":\"找") << QStringLiteral("{\"w\":{\"c\":\"vorpix::Fixture\",\"s\":\"找");
        QTest::newRow("no source") << QByteArray("{\"w\":{\"c\":\"vorpix::Fixture\"}}") << QStringLiteral("{\"w\":{\"c\":\"vorpix::Fixture\"}}");
        QTest::newRow("a part of another kind") << QByteArray("{\"w\":{\"c\":\"vorpix::Fixture\",\"s\":\"%1\",\"a\":[3]}}")
                                                << QStringLiteral("{\"w\":{\"c\":\"vorpix::Fixture\",\"s\":\"%1\",\"a\":[3]}}");
        QTest::newRow("nested to the bound") << nestedForm(Wording::kMaxDepth) << QStringLiteral("[[[[x]]]]");
        QTest::newRow("nested past the bound") << nestedForm(Wording::kMaxDepth + 1) << QString::fromUtf8(nestedForm(Wording::kMaxDepth + 1));
        QByteArray manyParts = "{\"w\":{\"c\":\"vorpix::Fixture\",\"s\":\"%1\",\"a\":[";
        for (int i = 0; i <= Wording::kMaxArgs; ++i)
            manyParts += QByteArray(i ? "," : "") + "\"p\"";
        manyParts += "]}}";
        QTest::newRow("too many parts") << manyParts << QString::fromUtf8(manyParts);
        const QByteArray large = "{\"w\":\"" + QByteArray(Wording::kMaxStoredBytes, 'x') + "\"}";
        QTest::newRow("past the size") << large << QString::fromUtf8(large.left(Wording::kMaxStoredBytes));
    }
    void othersReadAsText()
    {
        QFETCH(QByteArray, bytes);
        QTEST(Wording::fromStored(bytes).text(), "shown");
    }

    // Whatever bytes come back (a file edited by hand, a child's line), reading them
    // ends, keeps to its bound and never shows more than was given.
    void anyBytesReadWithinBounds()
    {
        const int cases = test::attackCases(300);
        for (int n = 0; n < cases; ++n) {
            test::CaseRng rng(test::attackSeed(), n);
            QByteArray bytes = nestedForm(int(rng.between(0, 12)));
            for (qint64 cuts = rng.between(0, 3); cuts > 0; --cuts)
                bytes.insert(rng.between(0, bytes.size()), char(rng.between(0, 255)));
            if (rng.chance(12))
                bytes += QByteArray(rng.size(4 * Wording::kMaxStoredBytes), 'x');
            const QString shown = Wording::fromStored(bytes).text();
            QVERIFY2(shown.size() <= Wording::kMaxStoredBytes, qPrintable(rng.label()));
        }
    }
};

QTEST_GUILESS_MAIN(TestWording)

#include "tst_wording.moc"
