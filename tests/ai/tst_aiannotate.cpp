// AI annotation: the reply's marks, the prompt with the OCR boxes, and a run through
// a scripted OCR engine and a scripted AI service, which ends exactly once.

#include "ai/aiannotateservice.h"
#include "ai/aiapiservice.h"
#include "ai/aiprofile.h"
#include "config/configmanager.h"
#include "ocr/ocrservice.h"

#include "aitestutil.h"
#include "chatscript.h"
#include "loopbackaiserver.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using Marks = QList<AiAnnotateService::Annotation>;
using Boxes = QList<OcrService::TextBox>;

Q_DECLARE_METATYPE(Boxes)

namespace {

QPixmap shot(int w = 200, int h = 100)
{
    QPixmap p(w, h);
    p.fill(Qt::white);
    return p;
}

// What a run ended with: "done:<count>" or "error:<text>", in order.
struct Ends {
    QStringList list;
    std::function<void(const Marks &)> done()
    {
        return [this](const Marks &m) { list << QStringLiteral("done:%1").arg(m.size()); marks = m; };
    }
    std::function<void(const QString &)> error()
    {
        return [this](const QString &e) { list << QStringLiteral("error:") + e; };
    }
    Marks marks;
};

QString promptSent(const LoopbackAiServer &server)
{
    return aitest::lastUserText(server.requests.last().body);
}

} // namespace

class TestAiAnnotate : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackAiServer> m_server;
    // The scripted OCR engine keeps its callbacks until the test answers.
    OcrService::BoxesCallback m_ocrBoxes;
    OcrService::ErrorCallback m_ocrError;
    int m_ocrRequests = 0;

    void answerOcr(const Boxes &boxes)
    {
        auto cb = std::exchange(m_ocrBoxes, {});
        m_ocrError = {};
        cb(boxes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        LocalOcrEngine::instance().setBackend(
            [this](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback onError) {
                ++m_ocrRequests;
                m_ocrBoxes = std::move(onBoxes);
                m_ocrError = std::move(onError);
            });
    }

    void init()
    {
        m_server = std::make_unique<LoopbackAiServer>();
        m_ocrRequests = 0;
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(QStringLiteral("/v1")),
                           QStringLiteral("vision-1"), std::nullopt, QStringLiteral("sk-test"));
    }

    void cleanup()
    {
        AiAnnotateService::instance().abort();
        QTRY_COMPARE(AiApiService::instance().activeCount(), 0);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<QString>("expected"); // "none", or marks as "label|type|x,y,w,h|callout;…"
        const Boxes save{{QStringLiteral("保存按钮的文字"), QRect(10, 10, 50, 20)}};
        QTest::newRow("fenced, ocr route")
            << "```json\n[{\"label\":\"保存\",\"type\":\"action\",\"ocr_idx\":0}]\n```" << QSize(200, 100) << save
            << "保存|1|10,10,50,20|0";
        QTest::newRow("empty label takes the box text")
            << "[{\"label\":\"\",\"type\":\"action\",\"ocr_idx\":0}]" << QSize(200, 100) << save << "保存按钮的文字|1|10,10,50,20|0";
        QTest::newRow("ocr box never dropped for size")
            << "[{\"label\":\"全部\",\"ocr_idx\":0}]" << QSize(200, 100) << Boxes{{QStringLiteral("x"), QRect(0, 0, 200, 100)}}
            << "全部|4|0,0,200,100|0";
        QTest::newRow("bad index, box route")
            << "[{\"label\":\"a\",\"type\":\" INFO \",\"ocr_idx\":7,\"box\":[0.1,0.1,0.2,0.2]}]" << QSize(1000, 500) << save
            << "a|3|100,50,200,100|0";
        QTest::newRow("whole image dropped") << "[{\"label\":\"all\",\"box\":[0,0,1,1]}]" << QSize(300, 300) << Boxes{} << "";
        QTest::newRow("0.42 stays") << "[{\"label\":\"big\",\"type\":\"highlight\",\"box\":[0,0,0.6,0.7]}]" << QSize(1000, 500)
                                    << Boxes{} << "big|4|0,0,600,350|0";
        QTest::newRow("three entries dropped") << "[{\"label\":\"x\",\"box\":[0.1,0.1,0.2]}]" << QSize(100, 100) << Boxes{} << "";
        QTest::newRow("no box, no index dropped") << "[{\"label\":\"x\",\"type\":\"error\"}]" << QSize(100, 100) << save << "";
        QTest::newRow("clipped at the edge")
            << "[{\"label\":\"edge\",\"shape\":\"Callout \",\"box\":[0.9,0.5,0.5,0.2]}]" << QSize(100, 100) << Boxes{}
            << "edge|4|90,50,10,20|1";
        QTest::newRow("3 px after clipping dropped")
            << "[{\"label\":\"thin\",\"box\":[0.97,0.5,0.5,0.2]}]" << QSize(100, 100) << Boxes{} << "";
        QTest::newRow("label cut at 32") << "[{\"label\":\"" + QString(40, u'标') + "\",\"box\":[0,0,0.1,0.1]}]"
                                         << QSize(100, 100) << Boxes{} << QString(32, u'标') + "|4|0,0,10,10|0";
        QTest::newRow("empty array") << "[]" << QSize(100, 100) << Boxes{} << "";
        QTest::newRow("object") << "{}" << QSize(100, 100) << Boxes{} << "none";
        QTest::newRow("prose") << "Here are the marks." << QSize(100, 100) << Boxes{} << "none";
        QTest::newRow("blank") << "  ``` ``` " << QSize(100, 100) << Boxes{} << "none";
    }
    void parse()
    {
        QFETCH(QString, reply);
        QFETCH(QSize, size);
        QFETCH(Boxes, boxes);
        QFETCH(QString, expected);
        const auto marks = AiAnnotateService::parseAnnotations(reply, size, boxes);
        if (expected == QLatin1String("none")) {
            QVERIFY(!marks);
            return;
        }
        QVERIFY(marks);
        QStringList got;
        for (const auto &m : *marks)
            got << QStringLiteral("%1|%2|%3,%4,%5,%6|%7")
                       .arg(m.label)
                       .arg(m.type)
                       .arg(m.box.x())
                       .arg(m.box.y())
                       .arg(m.box.width())
                       .arg(m.box.height())
                       .arg(int(m.callout));
        QCOMPARE(got.join(u';'), expected);
    }

    void prompt()
    {
        const QString none = AiAnnotateService::annotatePromptHybrid({}, QSize(10, 10), QStringLiteral("   "));
        QVERIFY(none.startsWith(QStringLiteral("Analyze the screenshot and identify the most important UI elements.")));
        QVERIFY(!none.contains(QStringLiteral("USER INTENT")));
        QVERIFY(none.contains(QStringLiteral("- box: [x,y,w,h] normalized to [0,1] relative to image dimensions")));
        QVERIFY(!none.contains(QStringLiteral("OCR text boxes")));
        QVERIFY(none.endsWith(QStringLiteral("- If nothing notable, return []\n")));

        Boxes many;
        for (int i = 0; i < 75; ++i)
            many << OcrService::TextBox{i == 3 ? QString(50, u'x') : QStringLiteral("t%1").arg(i), QRect(0, 0, 5, 5)};
        const QString with = AiAnnotateService::annotatePromptHybrid(many, QSize(10, 10), QStringLiteral("  找保存  "));
        QVERIFY(with.contains(QStringLiteral("USER INTENT (prioritize this over generic salience):\n  找保存\n\n")));
        QVERIFY(with.contains(QStringLiteral("OCR text boxes (index | text):\n  0 | t0\n")));
        QVERIFY(with.contains(QStringLiteral("\n  3 | %1\n").arg(QString(40, u'x'))));
        QVERIFY(with.contains(QStringLiteral("\n  59 | t59\n")));
        QVERIFY(!with.contains(QStringLiteral("  60 | t60")));
        QVERIFY(!with.contains(QStringLiteral("- box: [x,y,w,h] normalized to [0,1]")));
    }

    void layer()
    {
        const QPixmap empty = AiAnnotateService::renderAnnotationAsLayer({}, QSize(40, 30));
        QCOMPARE(empty.size(), QSize(40, 30));
        const QImage img = empty.toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(qAlpha(img.pixel(x, y)), 0);
        AiAnnotateService::Annotation mark{QStringLiteral("a"), QRect(5, 5, 20, 10), 0, false};
        QVERIFY(qAlpha(AiAnnotateService::renderAnnotationAsLayer(mark, QSize(40, 30)).toImage().pixel(5, 10)) > 0);
    }

    // The OCR boxes reach the model; its answer by index becomes the box.
    void aRunEndsOnce()
    {
        AiAnnotateService &service = AiAnnotateService::instance();
        QSignalSpy stages(&service, &AiAnnotateService::stageChanged);
        QSignalSpy finished(&service, &AiAnnotateService::annotationFinished);
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(
            chatscript::Chat, QStringLiteral("```json\n[{\"label\":\"保存\",\"type\":\"action\",\"ocr_idx\":1}]\n```")))};
        Ends ends;
        service.annotate(shot(), QStringLiteral("保存在哪"), ends.done(), ends.error());
        QVERIFY(service.isBusy());
        QCOMPARE(m_ocrRequests, 1);
        answerOcr({{QStringLiteral("Cancel"), QRect(10, 60, 40, 16)}, {QStringLiteral("Save"), QRect(120, 60, 40, 16)}});
        QTRY_COMPARE(ends.list, QStringList{"done:1"});
        QCOMPARE(ends.marks.first().box, QRect(120, 60, 40, 16));
        QCOMPARE(ends.marks.first().type, int(AiAnnotateService::Action));
        QVERIFY(promptSent(*m_server).contains(QStringLiteral("  0 | Cancel\n  1 | Save\n")));
        QVERIFY(promptSent(*m_server).contains(QStringLiteral("USER INTENT (prioritize this over generic salience):\n  保存在哪")));
        QCOMPARE(stages.size(), 3);
        QCOMPARE(stages.at(2).first().value<AiAnnotateService::Stage>(), AiAnnotateService::Done);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!service.isBusy());
        service.abort(); // after the end: nothing more
        QCoreApplication::processEvents();
        QCOMPARE(ends.list.size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    void ocrFailureGoesOnVisionOnly()
    {
        m_server->answers = {LoopbackAiServer::sse(chatscript::round(chatscript::Chat, QStringLiteral("[]")))};
        Ends ends;
        AiAnnotateService::instance().annotate(shot(), QString(), ends.done(), ends.error());
        std::exchange(m_ocrError, {})(QStringLiteral("本地 OCR 引擎未安装"));
        QTRY_COMPARE(ends.list, QStringList{"done:0"});
        QVERIFY(promptSent(*m_server).contains(QStringLiteral("- box: [x,y,w,h] normalized to [0,1]")));
        QVERIFY(!promptSent(*m_server).contains(QStringLiteral("OCR text boxes")));
    }

    // A run is busy from the start, its OCR stage included.
    void busyDuringOcr()
    {
        AiAnnotateService &service = AiAnnotateService::instance();
        m_server->answers = {LoopbackAiServer::sse(
            chatscript::round(chatscript::Chat, QStringLiteral("[{\"label\":\"x\",\"box\":[0.1,0.1,0.2,0.2]}]")))};
        Ends first, second;
        service.annotate(shot(), QString(), first.done(), first.error());
        service.annotate(shot(), QString(), second.done(), second.error());
        QCOMPARE(second.list, QStringList{"error:已有标注任务进行中"});
        QCOMPARE(m_ocrRequests, 1);
        answerOcr({});
        QTRY_COMPARE(first.list, QStringList{"done:1"});
        QCOMPARE(m_server->requests.size(), 1);
    }

    void abortInEveryStage_data()
    {
        QTest::addColumn<bool>("duringOcr");
        QTest::newRow("locating text") << true;
        QTest::newRow("reasoning") << false;
    }
    void abortInEveryStage()
    {
        QFETCH(bool, duringOcr);
        AiAnnotateService &service = AiAnnotateService::instance();
        QSignalSpy finished(&service, &AiAnnotateService::annotationFinished);
        LoopbackAiServer::Answer open = LoopbackAiServer::sse(chatscript::round(chatscript::Chat, "[]").left(60));
        open.holdOpen = true;
        m_server->answers = {open};
        Ends ends;
        service.annotate(shot(), QString(), ends.done(), ends.error());
        if (!duringOcr) {
            answerOcr({});
            QTRY_COMPARE(m_server->requests.size(), 1);
        }
        service.abort();
        QCOMPARE(ends.list, QStringList{"error:" + AiAnnotateService::abortedText()});
        QCOMPARE(finished.size(), 1);
        QVERIFY(!service.isBusy());
        if (duringOcr)
            answerOcr({{QStringLiteral("late"), QRect(0, 0, 9, 9)}}); // the late answer finds no run
        QCOMPARE(AiApiService::instance().activeCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(ends.list.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_server->requests.size(), duringOcr ? 0 : 1);
    }

    void refusals()
    {
        AiAnnotateService &service = AiAnnotateService::instance();
        QSignalSpy started(&service, &AiAnnotateService::annotationStarted);
        Ends ends;
        service.annotate(QPixmap(), QString(), ends.done(), ends.error());
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), m_server->url(), QString());
        QVERIFY(!service.isConfigured());
        service.annotate(shot(), QString(), ends.done(), ends.error());
        QCOMPARE(ends.list, (QStringList{"error:空图像", "error:未配置 AI API Key — 请打开设置 · AI 填入"}));
        QCOMPARE(started.size(), 0);
        QCOMPARE(m_ocrRequests, 0);
    }
};

QTEST_MAIN(TestAiAnnotate)
#include "tst_aiannotate.moc"
