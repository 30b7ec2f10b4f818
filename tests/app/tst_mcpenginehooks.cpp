// The OCR hook the main program lends the MCP tools: a blocking wait on the OCR
// service that ends with the engine's answer, its error, or the time-out.

#include "app/mcpenginehooks.h"
#include "ocr/ocrservice.h"
#include "testsupport.h"

#include <QPixmap>
#include <QTest>
#include <QTimer>

using namespace vorpix;

class TestMcpEngineHooks : public QObject {
    Q_OBJECT

    QPixmap m_image{QPixmap(64, 32)};

private Q_SLOTS:
    void pauseNoticeSeconds()
    {
        QCOMPARE(mcphooks::yieldSeconds(2000), 2);
        QCOMPARE(mcphooks::yieldSeconds(2500), 3);
        QCOMPARE(mcphooks::yieldSeconds(300), 1);
    }

    void answersErrorsAndTimeOuts()
    {
        QList<McpToolDispatcher::OcrTextBox> boxes;
        QString error;
        // No engine installed and no AI key: the service's refusal comes back.
        LocalOcrEngine::instance().setBackend({});
        QVERIFY(!mcphooks::recognizeBoxesBlocking(m_image, &boxes, &error, 2000));
        QCOMPARE(error, OcrService::noKeyText());

        // A later answer of the engine ends the wait with its lines.
        LocalOcrEngine::instance().setBackend([](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback) {
            QTimer::singleShot(30, qApp, [onBoxes] { onBoxes({{QStringLiteral("Save"), QRect(1, 2, 30, 10)}}); });
        });
        QVERIFY(mcphooks::recognizeBoxesBlocking(m_image, &boxes, &error, 2000));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("Save"));
        QCOMPARE(boxes.first().rect, QRect(1, 2, 30, 10));
        QCOMPARE(error, QString());

        // An engine that answers after the time-out: "OCR timeout", and the late
        // answer does no harm.
        bool lateAnswerRan = false;
        LocalOcrEngine::instance().setBackend(
            [&lateAnswerRan](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback) {
                QTimer::singleShot(300, qApp, [onBoxes, &lateAnswerRan] {
                    onBoxes({{QStringLiteral("late"), QRect()}});
                    lateAnswerRan = true;
                });
            });
        QVERIFY(!mcphooks::recognizeBoxesBlocking(m_image, &boxes, &error, 50));
        QCOMPARE(error, QStringLiteral("OCR timeout"));
        QVERIFY(boxes.isEmpty());
        QTRY_VERIFY(lateAnswerRan);
        LocalOcrEngine::instance().setBackend({});
    }
};

QTEST_MAIN(TestMcpEngineHooks)
#include "tst_mcpenginehooks.moc"
