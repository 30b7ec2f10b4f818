// A pin's text layer over a stand-in for the local OCR engine: loading once on hover,
// selecting across boxes, copying on release, Esc, stale answers after an image
// change, and whole-image recognition with its result dialog.
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "ocr/ocrservice.h"
#include "pins/pinwindow.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QPlainTextEdit>

using namespace vorpix;

namespace {

using Box = OcrService::TextBox;

// The stand-in engine: every request is kept and answered when the test says so.
struct Engine {
    struct Request {
        QImage image;
        OcrService::BoxesCallback onBoxes;
        OcrService::ErrorCallback onError;
    };
    QList<Request> requests;
    void install()
    {
        LocalOcrEngine::instance().setBackend(
            [this](const QImage &image, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback onError) {
                requests.append({image, std::move(onBoxes), std::move(onError)});
            });
    }
};

void hover(QWidget *w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &enter);
}

void mouse(QWidget *w, QEvent::Type type, QPoint p)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

// Three lines of 10 characters, each box 100 × 20 logical pixels.
const QList<Box> kLines{{QStringLiteral("0123456789"), QRect(10, 10, 100, 20)},
                        {QStringLiteral("abcdefghij"), QRect(10, 40, 100, 20)},
                        {QStringLiteral("ABCDEFGHIJ"), QRect(10, 70, 100, 20)}};

} // namespace

class TestPinText : public QObject {
    Q_OBJECT
private:
    test::ScopedDataHome m_home;
    Engine m_engine;

    PinWindow *pinWithBoxes(const QList<Box> &boxes)
    {
        auto *pin = new PinWindow(QPixmap::fromImage(test::solidImage({200, 100}, Qt::white)));
        pin->move(100, 100);
        pin->show();
        hover(pin);
        if (m_engine.requests.isEmpty())
            return nullptr;
        m_engine.requests.takeLast().onBoxes(boxes);
        return pin;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().load();
        ConfigManager::instance().setPinQrBadge(false);
        ConfigManager::instance().setPinAutoOcr(true);
        ConfigManager::instance().setPinDragBlankMoves(true);
        m_engine.install();
    }

    void init() { m_engine.requests.clear(); }

    void cleanup()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<PinWindow *>(w) || w->objectName() == QLatin1String("ResultDlg"))
                windows.append(w);
        qDeleteAll(windows);
    }

    void hoverLoadsTheLayerOnce()
    {
        PinWindow *pin = pinWithBoxes({});
        QVERIFY(pin);
        QVERIFY(!pin->isTextLayerActive());
        hover(pin);
        QCOMPARE(m_engine.requests.size(), 0); // an image without text is not read again

        auto *other = new PinWindow(QPixmap::fromImage(test::solidImage({50, 50}, Qt::white)));
        other->show();
        hover(other);
        QCOMPARE(m_engine.requests.size(), 1);
        QVERIFY(other->isTextLayerRunning());
        m_engine.requests.takeFirst().onError(QStringLiteral("engine busy"));
        QVERIFY(!other->isTextLayerRunning());
        hover(other); // a failure is tried again on the next hover
        QCOMPARE(m_engine.requests.size(), 1);
    }

    void selectionCoversCharactersProportionally_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("text");
        // Inside one box: floor at the start, ceiling at the end.
        QTest::newRow("one box") << QPoint(35, 15) << QPoint(64, 25) << QStringLiteral("2345");
        QTest::newRow("three lines") << QPoint(45, 15) << QPoint(75, 80)
                                     << QStringLiteral("3456789\nabcdefghij\nABCDEFG");
        QTest::newRow("tiny drag") << QPoint(50, 15) << QPoint(52, 17) << QString();
    }

    void selectionCoversCharactersProportionally()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, text);
        PinWindow *pin = pinWithBoxes(kLines);
        QVERIFY(pin->isTextLayerActive());
        QApplication::clipboard()->setText(QStringLiteral("before"));
        drag(pin, from, to);
        QCOMPARE(pin->selectedBoxesText(), text);
        QCOMPARE(QApplication::clipboard()->text(), text.isEmpty() ? QStringLiteral("before") : text);
        QCOMPARE(pin->pos(), QPoint(100, 100)); // a drag on text selects, it does not move
    }

    void blankDragMovesAndEscClearsFirst()
    {
        PinWindow *pin = pinWithBoxes(kLines);
        drag(pin, QPoint(15, 15), QPoint(100, 25));
        QVERIFY(pin->textSelection().isValid());
        QTest::keyClick(pin, Qt::Key_Escape);
        QVERIFY(!pin->textSelection().isValid());
        QVERIFY(pin->isVisible());

        // A drag that starts on blank image moves the pin.
        drag(pin, QPoint(150, 95), QPoint(160, 97));
        QCOMPARE(pin->pos(), QPoint(110, 102));

        // Zooming keeps the boxes on the image: the same text sits twice as far in.
        drag(pin, QPoint(15, 15), QPoint(100, 25));
        pin->setZoom(2.0);
        QVERIFY(!pin->textSelection().isValid());
        QCOMPARE(pin->mapTextBoxToWidget(kLines[1].rect), QRect(20, 80, 200, 40));
        QPointer<PinWindow> guarded(pin);
        QTest::keyClick(pin, Qt::Key_Escape);
        QTRY_VERIFY(guarded.isNull());
    }

    void answerForAnOldImageIsDropped()
    {
        auto *pin = new PinWindow(QPixmap::fromImage(test::solidImage({200, 100}, Qt::white)));
        pin->show();
        hover(pin);
        QCOMPARE(m_engine.requests.size(), 1);
        pin->rotateClockwise(); // the image changes while the engine reads the old one
        m_engine.requests.takeFirst().onBoxes(kLines);
        QVERIFY(!pin->isTextLayerActive());
        QVERIFY(pin->textBoxes().isEmpty());
        hover(pin); // the new image is read on the next hover
        QCOMPARE(m_engine.requests.size(), 1);
        QCOMPARE(m_engine.requests.first().image.size(), QSize(100, 200));
    }

    // What the text layer reads (on hover, by itself) reaches the pin's history row,
    // also when the row is written after the reading (a capture's row comes from a
    // worker); a text the row holds already (read on the user's command) stays.
    void textLayerFillsTheShotsRow_data()
    {
        QTest::addColumn<bool>("rowFirst");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("kept");
        const QString read = QStringLiteral("0123456789\nabcdefghij\nABCDEFGHIJ");
        QTest::newRow("row known before the reading") << true << QString() << read;
        QTest::newRow("row known after the reading") << false << QString() << read;
        QTest::newRow("row read already") << true << QStringLiteral("AI 读出的文字") << QStringLiteral("AI 读出的文字");
    }
    void textLayerFillsTheShotsRow()
    {
        QFETCH(bool, rowFirst);
        QFETCH(QString, held);
        QFETCH(QString, kept);
        StorageService &store = StorageService::instance();
        QVERIFY(store.isReady() || store.initialize());
        // Pixels of its own, so no other row holds them.
        const QImage picture = test::solidImage({200, 100}, QColor(rowFirst ? 10 : 20, held.isEmpty() ? 30 : 40, 50));
        auto *pin = new PinWindow(QPixmap::fromImage(picture));
        const qint64 shot = store.insertShot(QPixmap::fromImage(picture), QString(), QString(), QString());
        QVERIFY(shot > 0);
        if (!held.isEmpty())
            QVERIFY(store.setOcrText(shot, held));
        if (rowFirst)
            pin->setHistoryShotId(shot);
        pin->show();
        hover(pin);
        QCOMPARE(m_engine.requests.size(), 1);
        m_engine.requests.takeFirst().onBoxes(kLines);
        QVERIFY(pin->isTextLayerActive());
        if (!rowFirst)
            pin->setHistoryShotId(shot);
        QTRY_COMPARE(store.findShot(shot).ocrText, kept);
        HistoryFilter search;
        search.text = kept.section(u'\n', 1, 1).isEmpty() ? kept : kept.section(u'\n', 1, 1);
        bool found = false;
        for (const ShotRecord &r : store.listShots(search))
            found = found || r.id == shot;
        QVERIFY(found);
        QVERIFY(store.deleteShot(shot));
    }

    void wholeImageRecognitionShowsAndCopiesTheText()
    {
        // The text layer has read the pin already (and found nothing), so the one request
        // that follows is the command's, sent once its cache key is made.
        PinWindow *pin = pinWithBoxes({});
        QVERIFY(pin);
        pin->recognizeText(OcrService::Local);
        QVERIFY(ToastNotification::current() && ToastNotification::current()->isPersistent());
        QTRY_COMPARE(m_engine.requests.size(), 1);
        m_engine.requests.takeFirst().onBoxes(kLines.mid(0, 2));
        QTRY_VERIFY(pin->findChild<QDialog *>(QStringLiteral("ResultDlg")));
        auto *dialog = pin->findChild<QDialog *>(QStringLiteral("ResultDlg"));
        QCOMPARE(dialog->findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("0123456789\nabcdefghij"));
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("ResultTitleText"))->text() ==
                QStringLiteral("本地识别 · 21 字符 · 全部已复制"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0123456789\nabcdefghij"));

        // A pin of a history shot keeps what it read in that shot's row, so the History
        // shows the text and its search finds the words; a pin of none writes no row.
        StorageService &store = StorageService::instance();
        store.initialize();
        pin->setPixmap(QPixmap::fromImage(test::solidImage({200, 100}, Qt::yellow))); // not read before
        const qint64 shot = store.insertShot(pin->pixmap(), QString(), QString(), QString());
        const qint64 other = store.insertShot(pin->pixmap(), QString(), QString(), QString());
        QVERIFY(shot > 0 && other > 0);
        pin->setHistoryShotId(shot);
        pin->recognizeText(OcrService::Local);
        QTRY_COMPARE(m_engine.requests.size(), 1);
        m_engine.requests.takeFirst().onBoxes(kLines.mid(1, 1));
        QTRY_COMPARE(store.findShot(shot).ocrText, QStringLiteral("abcdefghij"));
        HistoryFilter search;
        search.text = QStringLiteral("abcdefghij");
        QCOMPARE(store.listShots(search).size(), 1);
        QCOMPARE(store.findShot(other).ocrText, QString());

        // Without a local engine the explicit command says so and sends nothing.
        LocalOcrEngine::instance().setBackend({});
        pin->recognizeText(OcrService::Local);
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 本地引擎缺失"));
        pin->recognizeText(OcrService::Ai);
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 需要 AI Key"));
        m_engine.install();
    }
};

QTEST_MAIN(TestPinText)
#include "tst_pintext.moc"
