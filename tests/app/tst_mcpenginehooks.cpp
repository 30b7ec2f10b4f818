// The OCR hook the main program lends the MCP tools: a blocking wait on the OCR
// service that ends with the engine's answer, its error, the time-out or the kill
// switch.

#include "app/mcpenginehooks.h"
#include "history/storageservice.h"
#include "mcp/mcptools.h"
#include "ocr/ocrservice.h"
#include "platform/session.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QPixmap>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vorpix;

class TestMcpEngineHooks : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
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

    // The kill switch while a tool waits for the engine (which would answer only after
    // 100 s): the wait ends at once, the call is answered as stopped and audited as
    // denied, and the engine's request is ended, so the next call reads afresh.
    void killSwitchEndsTheWait()
    {
        QVERIFY(StorageService::instance().initialize());
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        {
            QSettings config(m_home.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
            config.setValue(QStringLiteral("ai/mcpAutomationAlwaysAllow"), true);
        }
        McpToolDispatcher::resyncConfigForTesting();
        auto answered = std::make_shared<bool>(false);
        LocalOcrEngine::instance().setBackend(
            [answered](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback) {
                QTimer::singleShot(100000, qApp, [onBoxes, answered] {
                    *answered = true;
                    onBoxes({{QStringLiteral("too late"), QRect()}});
                });
            });
        QString error = QStringLiteral("not asked");
        ToolSpec reader;
        reader.name = QStringLiteral("read_window_text");
        reader.description = QStringLiteral("reads a window's text");
        reader.inputSchema = mcptools::schemaNoProps();
        reader.handler = [&](const QJsonObject &) {
            QList<McpToolDispatcher::OcrTextBox> boxes;
            const mcptools::BusyWaitScope busy;
            if (!mcphooks::recognizeBoxesBlocking(m_image, &boxes, &error, 100000))
                return mcptools::mcpError(error);
            return mcptools::mcpOkText(boxes.value(0).text);
        };
        McpToolDispatcher &dispatcher = McpToolDispatcher::instance();
        dispatcher.registerTool(reader);
        QTimer::singleShot(60, this, [] { mcptools::stopRunningToolCalls(); });
        const QJsonObject stopped = dispatcher.dispatch(QStringLiteral("external_mcp"), reader.name, {});
        const QString text = stopped.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString();
        QVERIFY2(text.startsWith(QStringLiteral("Refused: the user pressed the kill switch (")), qPrintable(text));
        QVERIFY2(!*answered, "the wait ran until the engine answered");
        QCOMPARE(error, QStringLiteral("OCR stopped by the kill switch"));
        QSqlQuery audit(QSqlDatabase::database(StorageService::dbConnectionName()));
        QVERIFY(audit.exec(QStringLiteral("SELECT tool, result, verdict FROM mcp_audit ORDER BY id DESC LIMIT 1")));
        QVERIFY(audit.next());
        QCOMPARE(audit.value(0).toString(), reader.name);
        QCOMPARE(audit.value(1).toString(), QStringLiteral("stopped by the kill switch"));
        QCOMPARE(audit.value(2).toString(), QStringLiteral("denied"));

        LocalOcrEngine::instance().setBackend([](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback) {
            QTimer::singleShot(10, qApp, [onBoxes] { onBoxes({{QStringLiteral("Save"), QRect(1, 2, 30, 10)}}); });
        });
        QCOMPARE(dispatcher.dispatch(QStringLiteral("external_mcp"), reader.name, {})
                     .value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Save"));
        LocalOcrEngine::instance().setBackend({});
    }
};

QTEST_MAIN(TestMcpEngineHooks)
#include "tst_mcpenginehooks.moc"
