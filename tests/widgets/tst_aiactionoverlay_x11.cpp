// The marker of AI actions on a real X display with a window manager: it is only seen.
// A real click at the point it marks reaches the window below it, and a lookup of the
// window at that point finds that window, not the marker (the click tools decide by
// that lookup whether a point is on the desktop or in the caller's own terminal).
#include "platform/backend.h"
#include "platform/windowsystem.h"
#include "widgets/aiactionoverlay.h"
#include "widgettest.h"

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

using namespace vorpix;

class TestAiActionOverlayX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicksPassThroughTheMarker()
    {
        QPushButton below(QStringLiteral("Below"));
        below.setGeometry(300, 250, 400, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below, test::scaledMs(5000)));
        QSignalSpy clicked(&below, &QPushButton::clicked);
        const QRect target(below.mapToGlobal(QPoint(0, 0)), below.size());
        const QPoint centre = target.center();

        AiActionOverlay overlay;
        overlay.showAction(target.adjusted(100, 50, -100, -50), QStringLiteral("点击"), QStringLiteral("Below"));
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, test::scaledMs(5000)));
        QVERIFY(overlay.geometry().contains(centre));

        QTRY_COMPARE(platform::windows().windowAt(centre), quint64(below.winId()));
        QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                                               QString::number(centre.y()), QStringLiteral("click"),
                                                               QStringLiteral("1")})
                == 0);
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(overlay.isVisible());
    }
};

QTEST_MAIN(TestAiActionOverlayX11)
#include "tst_aiactionoverlay_x11.moc"
