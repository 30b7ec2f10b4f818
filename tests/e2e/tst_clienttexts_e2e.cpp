// What the official SDK client receives, through vorpix-mcp, when a service of the
// running program fails: text recognition set to the AI with no key configured, the
// hidden desktop not started. The program runs in its own language (Chinese), and
// every answer to the client is English: Chinese is allowed only inside the double
// quotes that quote a label of the program's window.

#include "mcpe2e.h"

using namespace vorpix;
using test::textOf;

class TestClientTextsE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failuresReachTheClientInEnglish()
    {
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("Probe"), QStringLiteral("--rect"),
                                  QStringLiteral("200,200,400,300")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED "[ocr]\nengine=ai\n"), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("find_ocr_text")));

        const QList<QPair<QString, QJsonObject>> calls{
            {QStringLiteral("find_ocr_text"), {{"hwnd", double(probeWindow)}, {"text", "Save"}}},
            {QStringLiteral("background_launch"), {{"path", "/usr/bin/true"}}}};
        const QStringList english{QStringLiteral("Text recognition (OCR) failed: No AI API key is set up"),
                                  QStringLiteral("Could not start it on the background desktop: Background mode not "
                                                 "started; call background_start first")};
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const QJsonObject result = mcp.call(calls.at(i).first, calls.at(i).second);
            const QString text = textOf(result);
            QVERIFY2(result.value(QStringLiteral("isError")).toBool(), qPrintable(text));
            QVERIFY2(test::userLanguageIn(text).isEmpty(), qPrintable(calls.at(i).first + u' ' + text));
            QVERIFY2(text.startsWith(english.at(i)), qPrintable(calls.at(i).first + u' ' + text));
        }
    }
};

QTEST_MAIN(TestClientTextsE2E)
#include "tst_clienttexts_e2e.moc"
