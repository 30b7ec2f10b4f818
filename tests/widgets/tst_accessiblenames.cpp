// Names for screen readers taken from what a control shows: which texts count as ids
// rather than words, and the mnemonic marks that are not read.
#include "widgettest.h"

#include "widgets/accessiblenames.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace vorpix;

class TestAccessibleNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("id");
        // Two shapes count as ids once outer spaces are gone: a lowercase start with parts joined
        // by -, _ or ., and camel case. Capitals may follow a separator but not come before one,
        // so a-B is an id and aB-c is not. a1B fails because only lowercase letters may stand
        // before the first capital of the camel form.
        const std::pair<const char *, bool> rows[] = {
            {"update-badge", true},     {"rec.scope.region", true}, {"captureRegion", true},
            {"ai_provider-combo", true}, {"a-B", true},              {" captureRegion ", true},
            {"x2.y", true},             {"Re-detect", false},       {"a-", false},
            {"a--b", false},            {"a1B", false},             {"abc", false},
            {"", false},                {"-abc", false},            {"a b-c", false},
            {"caPture-x", false},       {"aB-c", false},            {"é-x", false},
        };
        for (const auto &[text, id] : rows)
            QTest::newRow(text) << QString::fromUtf8(text) << id;
    }
    void ids()
    {
        QFETCH(QString, text);
        QFETCH(bool, id);
        QCOMPARE(ui::looksLikeId(text), id);
    }

    // Generated texts against the rule written as expressions.
    void idsAgainstTheRule()
    {
        static const QRegularExpression joined(QStringLiteral("^[a-z][a-z0-9]*(?:[-_.][A-Za-z0-9]+)+$"));
        static const QRegularExpression camel(QStringLiteral("^[a-z]+[A-Z][A-Za-z0-9]*$"));
        // The alphabet is small so that ids turn up by chance; the space, é and 字 bring in
        // trimming and letters outside ASCII.
        const QString alphabet = QStringLiteral("abzAZ09-_. é字");
        // The fixed seed gives the same texts in every run, so a failure can be repeated.
        QRandomGenerator rng(20261218);
        int ids = 0;
        for (int n = 0; n < 20000; ++n) {
            QString text;
            // Lengths run from 0 to 11, so the empty text is covered too.
            const int length = int(rng.bounded(12));
            for (int i = 0; i < length; ++i)
                text += alphabet[int(rng.bounded(int(alphabet.size())))];
            // The expressions are anchored and allow no space, so they get the trimmed text while
            // looksLikeId gets the raw one.
            const QString t = text.trimmed();
            const bool expected = joined.match(t).hasMatch() || camel.match(t).hasMatch();
            ids += expected;
            QVERIFY2(ui::looksLikeId(text) == expected, qPrintable(QStringLiteral("\"%1\"").arg(text)));
        }
        // Without this floor, a function that always answers false would pass if the texts held no
        // ids.
        QVERIFY2(ids > 100, "the generated texts hold too few ids to tell");
    }

    void mnemonicMarksAreNotRead_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("mark") << QStringLiteral("&Save") << QStringLiteral("Save");
        QTest::newRow("doubled") << QStringLiteral("R&&D") << QStringLiteral("R&D");
        QTest::newRow("last") << QStringLiteral("Save &") << QStringLiteral("Save &");
        // Single marks vanish and a doubled one leaves one &, all in the same text.
        QTest::newRow("several") << QStringLiteral("&Open && &Close") << QStringLiteral("Open & Close");
        QTest::newRow("colon") << QStringLiteral("&Name:") << QStringLiteral("Name");
        QTest::newRow("chinese") << QStringLiteral("保存(&S)") << QStringLiteral("保存(S)");
    }
    void mnemonicMarksAreNotRead()
    {
        QFETCH(QString, shown);
        QFETCH(QString, spoken);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(&window);
        // The button has no text of its own, so its label has to come from the tooltip.
        button->setToolTip(shown);
        layout->addWidget(button);
        QCOMPARE(ui::visibleLabel(button), spoken);
        ui::nameForReaders(button);
        QCOMPARE(button->accessibleName(), spoken);
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
