// A pin's opacity menu on a real X desktop: where no compositing manager runs it says
// that the pin stays opaque, where one runs it says nothing, and it tells the desktop
// as it is each time it opens, while the pin stays up.
#include "desktopsupport.h"
#include "pins/pinwindow.h"
#include "testsupport.h"

#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QWidgetAction>

using namespace vorpix;

namespace {

const QString kNote = QStringLiteral("无合成窗口管理器，钉图保持不透明");

// The rows the opacity menu shows once it is open, disabled ones in brackets, lines of
// text (a note, not a command) in braces.
QStringList shownRows(PinWindow *pin)
{
    QMenu *menu = pin->findChild<QMenu *>(QStringLiteral("opacityMenu"));
    if (!menu)
        return {QStringLiteral("no opacity menu")};
    menu->popup(pin->mapToGlobal(QPoint(10, 10)));
    const auto close = qScopeGuard([menu] { menu->close(); });
    if (!QTest::qWaitForWindowExposed(menu, test::scaledMs(5000)))
        return {QStringLiteral("menu not shown")};
    QStringList rows;
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            rows << (qobject_cast<QWidgetAction *>(action) ? QStringLiteral("{%1}").arg(action->text())
                     : action->isEnabled()                   ? action->text()
                                                             : QStringLiteral("[%1]").arg(action->text()));
    }
    return rows;
}

} // namespace

class TestPinOpacityX11 : public QObject {
    Q_OBJECT
private slots:
    void menuTellsWhetherOpacityShows()
    {
        QVERIFY(!test::compositorRunning());
        PinWindow pin(QPixmap::fromImage(test::solidImage(QSize(200, 120), Qt::red)));
        pin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pin, test::scaledMs(5000)));
        const QStringList levels{"100%", "80%", "60%", "40%", "20%"};
        QCOMPARE(shownRows(&pin), levels + QStringList{QStringLiteral("{%1}").arg(kNote)});

        QProcess xcompmgr;
        xcompmgr.start(QStringLiteral("xcompmgr"), QStringList());
        QVERIFY2(xcompmgr.waitForStarted(test::scaledMs(30000)), "xcompmgr is missing: scripts/setup.sh installs it");
        const auto stopCompositor = qScopeGuard([&xcompmgr] {
            xcompmgr.terminate();
            xcompmgr.waitForFinished(test::scaledMs(5000));
        });
        QTRY_VERIFY_WITH_TIMEOUT(test::compositorRunning(), test::scaledMs(10000));
        QCOMPARE(shownRows(&pin), levels);

        xcompmgr.terminate();
        QVERIFY(xcompmgr.waitForFinished(test::scaledMs(5000)));
        QTRY_VERIFY_WITH_TIMEOUT(!test::compositorRunning(), test::scaledMs(10000));
        QCOMPARE(shownRows(&pin), levels + QStringList{QStringLiteral("{%1}").arg(kNote)});
    }
};

QTEST_MAIN(TestPinOpacityX11)

#include "tst_pinopacity_x11.moc"
