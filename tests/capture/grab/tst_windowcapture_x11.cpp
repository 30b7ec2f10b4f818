// Window capture on a real X server with openbox: a covered window of another
// program comes back with its own content; a frozen one is given up quickly.
#include "capture/grab/framestats.h"
#include "capture/grab/screencaptureservice.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QTest>

using namespace vorpix;

namespace {

// How much of the image shows the colour (within a small tolerance).
double share(const QImage &image, QColor c)
{
    qint64 hits = 0, total = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QColor p = image.pixelColor(x, y);
            ++total;
            if (std::abs(p.red() - c.red()) < 8 && std::abs(p.green() - c.green()) < 8 && std::abs(p.blue() - c.blue()) < 8)
                ++hits;
        }
    }
    return total ? double(hits) / total : 0;
}

} // namespace

class TestWindowCaptureX11 : public QObject {
    Q_OBJECT
private:
    ScreenCaptureService &service() { return ScreenCaptureService::instance(); }

private Q_SLOTS:
    void coveredWindowKeepsItsContent()
    {
        const QColor base(0x20, 0x60, 0xc0);
        test::ProbeProcess below({QStringLiteral("--caption"), QStringLiteral("below"), QStringLiteral("--rect"),
                                  QStringLiteral("200,200,400,300"), QStringLiteral("--colour"), base.name()});
        const quint64 belowId = below.waitReady();
        QVERIFY(belowId);
        test::ProbeProcess above({QStringLiteral("--caption"), QStringLiteral("above"), QStringLiteral("--rect"),
                                  QStringLiteral("150,150,600,500"), QStringLiteral("--colour"), QStringLiteral("#ff00ff"),
                                  QStringLiteral("--solid")});
        const quint64 aboveId = above.waitReady();
        QVERIFY(aboveId);
        QTRY_COMPARE(platform::windows().activeWindow(), aboveId);

        // The screen shows the cover where the window is.
        const std::optional<platform::WindowProps> props = platform::windows().properties(belowId);
        QVERIFY(props);
        QTRY_VERIFY(share(service().grabScreenContaining(props->frameRect.center()).image.copy(props->frameRect),
                          QColor(0xff, 0x00, 0xff))
                    > 0.9);

        FrameConfidence conf = FrameConfidence::Blank;
        const QPixmap pm = service().captureWindow(belowId, &conf);
        QVERIFY(!pm.isNull());
        QCOMPARE(pm.size(), props->frameRect.size());
        const QImage img = pm.toImage();
        QVERIFY2(share(img, QColor(0xff, 0x00, 0xff)) < 0.01, "the cover shows in the capture");
        QVERIFY(share(img, base) > 0.2);
        QVERIFY(share(img, base.lighter(160)) > 0.2);
        QCOMPARE(conf, FrameConfidence::Stable);
        // Nothing was brought forward for it.
        QCOMPARE(platform::windows().activeWindow(), aboveId);

        // Both windows are listed, the cover first; the tray's dock is not.
        const QList<ScreenCaptureService::VisibleWindow> list = service().listVisibleWindows();
        QVERIFY(list.size() >= 2);
        QCOMPARE(list[0].hwnd, aboveId);
        QCOMPARE(list[1].hwnd, belowId);
        QCOMPARE(list[1].rect, props->frameRect);
        for (const auto &w : list)
            QVERIFY(!platform::windows().properties(w.hwnd)->windowTypes.contains(QStringLiteral("DOCK")));

        const winquery::WindowInfo fg = winquery::foregroundWindow();
        QCOMPARE(fg.hwnd, aboveId);
        QCOMPARE(fg.title, QStringLiteral("above"));
        QCOMPARE(fg.exeName, QStringLiteral("inputprobe"));
    }

    void frozenWindowIsGivenUp()
    {
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("frozen")});
        const quint64 id = probe.waitReady();
        QVERIFY(id);
        QVERIFY(!service().captureWindow(id, nullptr, FramePolicy::SingleFrame).isNull());
        probe.send("freeze 3000");
        QVERIFY(probe.waitForLine(QStringLiteral("freezing")));
        test::MessageCapture log;
        // Known hung from the window manager's ping: skipped without asking it to paint
        // (no wait for the 3 s limit).
        QVERIFY(service().captureWindow(id, nullptr, FramePolicy::SingleFrame).isNull());
        QVERIFY(log.contains(QStringLiteral("captureWindow: target window is hung, skip the window paint")));
        QVERIFY(!log.contains(QStringLiteral("window paint timed out")));
        QVERIFY(log.contains(QStringLiteral("captureWindow: target window not responding, giving up on window")));
        QTRY_VERIFY_WITH_TIMEOUT(!service().captureWindow(id, nullptr, FramePolicy::SingleFrame).isNull(), test::scaledMs(6000));
    }

    void activationReportsTheResult()
    {
        test::ProbeProcess a({QStringLiteral("--caption"), QStringLiteral("a"), QStringLiteral("--rect"),
                              QStringLiteral("100,100,300,200")});
        const quint64 ida = a.waitReady();
        QVERIFY(ida);
        QTRY_COMPARE(platform::windows().activeWindow(), ida);
        test::ProbeProcess b({QStringLiteral("--caption"), QStringLiteral("b"), QStringLiteral("--rect"),
                              QStringLiteral("150,150,300,200")});
        const quint64 idb = b.waitReady();
        QVERIFY(idb);
        QTRY_COMPARE(platform::windows().activeWindow(), idb);
        QVERIFY(winquery::activateWindow(ida));
        QCOMPARE(platform::windows().activeWindow(), ida);
        test::MessageCapture log;
        QVERIFY(!winquery::activateWindow(0x7fffff0));
        QVERIFY(log.contains(QStringLiteral("activateWindow: no such window")));
    }
};

QTEST_MAIN(TestWindowCaptureX11)
#include "tst_windowcapture_x11.moc"
