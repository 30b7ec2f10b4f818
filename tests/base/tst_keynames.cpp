// Keys as the user reads them: this desktop's names ("Super", not the Windows key's),
// wherever the program names a key; and no text of the program calls the Super key
// by another system's name.
#include "base/keynames.h"
#include "platform/keypressscanner.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

using namespace vorpix;

// shown_data fills the table that shown runs through row by row; the other two slots stand alone.
// The last one reads the source tree at run time through VORPIX_SOURCE_DIR, so the test must run
// where that tree can be read.
class TestKeyNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shown_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Super+F") << QKeySequence(Qt::META | Qt::Key_F) << QStringLiteral("Super+F");
        // OR-ed flags carry no order, so the order Super, Ctrl, Alt, Shift has to come from the
        // code that makes the text.
        QTest::newRow("every modifier") << QKeySequence(Qt::META | Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_7)
                                        << QStringLiteral("Super+Ctrl+Alt+Shift+7");
        QTest::newRow("stored as Qt writes it") << QKeySequence(QStringLiteral("Meta+Ctrl+K"), QKeySequence::PortableText)
                                                << QStringLiteral("Super+Ctrl+K");
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << QStringLiteral("F6");
        QTest::newRow("Ctrl+Alt+Esc") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Escape) << QStringLiteral("Ctrl+Alt+Esc");
        // Qt's own text for this combination has "Num+" in it; the user reads only Ctrl+Enter.
        QTest::newRow("the keypad flag is no key") << QKeySequence(QKeyCombination(Qt::KeypadModifier | Qt::ControlModifier, Qt::Key_Enter))
                                                   << QStringLiteral("Ctrl+Enter");
        QTest::newRow("two chords") << QKeySequence(QStringLiteral("Ctrl+K, Meta+S"), QKeySequence::PortableText)
                                    << QStringLiteral("Ctrl+K, Super+S");
        QTest::newRow("none") << QKeySequence() << QString();
    }
    void shown()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, shown);
        QCOMPARE(keynames::shown(keys), shown);
        // The same keys by way of their stored text: both functions must give the same result,
        // also for the empty sequence, whose text is empty.
        QCOMPARE(keynames::shownFromText(keys.toString(QKeySequence::PortableText)), shown);
    }

    // The key overlay of recordings names the Super key so as well.
    void keyOverlayNamesSuper()
    {
        platform::VirtualKeyStates held;
        // The source captures held by reference, so a key set later is seen by the next poll.
        platform::KeyPressScanner scanner{platform::KeyPressScanner::Source{[&held] { return held; }, {}}};
        held.set(91); // the left Super key
        // A modifier alone gives no entry. It stays held, so the F that follows is named together
        // with it.
        QCOMPARE(scanner.poll(), QStringList());
        held.set('F');
        QCOMPARE(scanner.poll(), QStringList{QStringLiteral("Super+F")});
    }

    // No text the user reads (a literal of the sources, the English catalogue) names the
    // Super key after another system: "Win+F", "the Windows key", "Win 键", "徽标键".
    void noTextNamesTheSuperKeyAfterWindows()
    {
        // Case counts, and the word boundaries let WIN32 pass. A plain "Windows" passes too, since
        // that alternative needs a word for the key after it, as in "Windows-key".
        const QRegularExpression foreign(QStringLiteral("\\bWin\\b|\\bWIN\\b|Windows[ -]?(key|Key|键|徽标)|Win ?键|徽标键|"
                                                        "Windows logo key"));
        // A backslash is taken together with the character after it, so "a\"b" is one literal. A
        // bare line break can't be part of a match, which keeps a stray quote from running on into
        // the next lines.
        const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\\\n]|\\\\.)*\""));
        QStringList found;
        int files = 0;
        QDirIterator it(QStringLiteral(VORPIX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            const QString text = QString::fromUtf8(test::readFile(path));
            for (auto m = literal.globalMatch(text); m.hasNext();) {
                const QString quoted = m.next().captured();
                if (foreign.match(quoted).hasMatch())
                    found << QStringLiteral("%1: %2").arg(QDir(QStringLiteral(VORPIX_SOURCE_DIR)).relativeFilePath(path), quoted);
            }
        }
        // A wrong path would give no files and so no findings; the count keeps that from passing
        // as success.
        QVERIFY2(files > 100, qPrintable(QString::number(files)));
        for (const char *catalogue : {"/i18n/glossary.tsv", "/i18n/vorpix_en_US.ts"}) {
            const QStringList lines = QString::fromUtf8(test::readFile(QLatin1String(VORPIX_SOURCE_DIR) + QLatin1String(catalogue)))
                                          .split(u'\n');
            QVERIFY(lines.size() > 100);
            // Here the whole line is searched, not only what stands in quotes.
            for (const QString &line : lines)
                if (foreign.match(line).hasMatch())
                    found << QLatin1String(catalogue) + QStringLiteral(": ") + line.trimmed();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestKeyNames)
#include "tst_keynames.moc"
