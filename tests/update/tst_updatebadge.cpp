// The update badge of the control center's title bar over a real update service: what
// each phase shows, the remembered percentage, what a click does in each phase, hover
// and theme tints, and the animation of its state icon.
#include "../widgets/widgettest.h"
#include "update/updatebadge.h"
#include "update/updatedialog.h"
#include "updatefixture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QSignalSpy>

using namespace vorpix;
using namespace vorpix::test::update;

namespace {

// A press on the badge; whether the badge accepted it.
bool press(QWidget *badge, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(10, 10), badge->mapToGlobal(QPointF(10, 10)), button, button,
                      Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(badge, &event);
    return event.isAccepted();
}

void hover(QWidget *w, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }
}

} // namespace

class TestUpdateBadge : public QObject {
    Q_OBJECT

    ServiceUnderTest m_u;

private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        test::useTheme(false);
    }
    void init()
    {
        m_u.start();
        m_u.server->offer(QStringLiteral("3.9.6"));
    }
    void cleanup()
    {
        delete UpdateDialog::current();
        m_u.stop();
    }

    // A new badge shows the running version, the refresh icon in the secondary text
    // colour and how to check, and asks the service once whether a check is due.
    void freshBadge()
    {
        test::MessageCapture log;
        UpdateBadge badge(nullptr, m_u.service.get());
        QCOMPARE(badge.objectName(), QStringLiteral("UpdateBadge"));
        QCOMPARE(badge.currentLabel()->text(), QStringLiteral("v3.9.5"));
        QCOMPARE(int(badge.stateIcon()->kind), int(IconFactory::Refresh));
        QCOMPARE(badge.stateIcon()->color, ui::Light::TextSecondary);
        QCOMPARE(badge.toolTip(), QStringLiteral("点击检查更新"));
        QVERIFY(!badge.newLabel()->isVisibleTo(&badge));
        QVERIFY(!log.contains(QStringLiteral("Update auto-check skipped")));
        QTRY_VERIFY(log.contains(QStringLiteral("Update auto-check skipped · disabled by user")));
        QCOMPARE(log.matching(QStringLiteral("Update auto-check skipped")).size(), 1);
    }

    void phaseTable_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("offered"); // the service knows a newer version
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("newText"); // empty: hidden with the arrow
        QTest::addColumn<QString>("percentText");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<int>("motion");
        QTest::addColumn<int>("fill");
        QTest::addColumn<double>("fraction");
        QTest::newRow("checking") << 1 << -1 << false << int(IconFactory::Refresh) << "" << "" << "正在检查更新…" << false
                                  << 1 << 0 << 0.0;
        QTest::newRow("available") << 2 << -1 << true << int(IconFactory::Download) << "v3.9.6" << ""
                                   << "发现新版本 v3.9.6，点击查看更新内容" << true << 0 << 0 << 0.0;
        QTest::newRow("available, no version") << 2 << -1 << false << int(IconFactory::Download) << "新版本" << ""
                                               << "发现新版本，点击查看更新内容" << true << 0 << 0 << 0.0;
        QTest::newRow("downloading, no percent") << 3 << -1 << true << int(IconFactory::Download) << "v3.9.6" << "…"
                                                 << "正在下载新版本 v3.9.6，点击查看进度" << true << 2 << 1 << 0.0;
        QTest::newRow("downloading 100") << 3 << 100 << true << int(IconFactory::Download) << "v3.9.6" << "100%"
                                         << "正在下载新版本 v3.9.6，点击查看进度" << true << 2 << 1 << 1.0;
        QTest::newRow("paused") << 4 << -1 << true << int(IconFactory::Download) << "v3.9.6" << "已暂停"
                                << "新版本 v3.9.6 下载已暂停，点击继续" << true << 0 << 2 << 0.0;
        QTest::newRow("ready") << 5 << -1 << true << int(IconFactory::CircleCheckBig) << "v3.9.6 · 重启" << ""
                               << "新版本 v3.9.6 已下载，点击查看更新内容并重启" << true << 0 << 0 << 0.0;
        QTest::newRow("installing") << 6 << -1 << true << int(IconFactory::Refresh) << "重启中…" << ""
                                    << "正在启动安装程序…" << false << 1 << 0 << 0.0;
    }
    void phaseTable()
    {
        QFETCH(int, phase);
        QFETCH(int, percent);
        QFETCH(bool, offered);
        QFETCH(int, icon);
        QFETCH(QString, newText);
        QFETCH(QString, percentText);
        QFETCH(QString, tooltip);
        QFETCH(bool, clickable);
        QFETCH(int, motion);
        QFETCH(int, fill);
        QFETCH(double, fraction);
        if (offered) {
            m_u.service->checkManually();
            QTRY_COMPARE(m_u.service->phase(), UpdateService::Available);
        }
        UpdateBadge badge(nullptr, m_u.service.get());
        badge.applyPhase(UpdateService::Phase(phase), percent);
        QCOMPARE(int(badge.stateIcon()->kind), icon);
        QCOMPARE(badge.newLabel()->isVisibleTo(&badge), !newText.isEmpty());
        QCOMPARE(badge.arrowIcon()->isVisibleTo(&badge), !newText.isEmpty());
        if (!newText.isEmpty()) {
            QCOMPARE(badge.newLabel()->text(), newText);
            QCOMPARE(int(badge.arrowIcon()->kind), int(IconFactory::ArrowRight));
        }
        QCOMPARE(badge.percentLabel()->isVisibleTo(&badge), !percentText.isEmpty());
        QCOMPARE(badge.percentLabel()->text(), percentText);
        QCOMPARE(badge.toolTip(), tooltip);
        QCOMPARE(badge.isClickable(), clickable);
        QCOMPARE(badge.cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QCOMPARE(int(badge.motion()), motion);
        QCOMPARE(int(badge.fill()), fill);
        QCOMPARE(badge.targetFraction(), fraction);
        const QColor accent = phase == 1 ? ui::Light::TextSecondary
                              : phase >= 5 ? ui::Light::Info
                                           : ui::Light::Success;
        QCOMPARE(badge.stateIcon()->color, accent);
        QCOMPARE(int(badge.emphasis()), phase == 5 ? 2 : phase == 1 ? 0 : 1);
    }

    // A phase change without a percentage keeps the last one: 57 % is still what the
    // paused badge says.
    void percentIsRemembered()
    {
        UpdateBadge badge(nullptr, m_u.service.get());
        badge.applyPhase(UpdateService::Downloading, 57);
        badge.applyPhase(UpdateService::Downloading, -1);
        QCOMPARE(badge.percentLabel()->text(), QStringLiteral("57%"));
        badge.applyPhase(UpdateService::Paused, -1);
        QCOMPARE(badge.percentLabel()->text(), QStringLiteral("已暂停 57%"));
        QCOMPARE(badge.targetFraction(), 0.57);
    }

    // The badge follows the service's own signals.
    void followsTheService()
    {
        UpdateBadge badge(nullptr, m_u.service.get());
        m_u.service->checkManually();
        QCOMPARE(badge.phase(), UpdateService::Checking);
        QTRY_COMPARE(badge.phase(), UpdateService::Available);
        QCOMPARE(badge.newLabel()->text(), QStringLiteral("v3.9.6"));
    }

    // Idle: a left click checks; checking and installing: a click does nothing and is
    // not taken; any other phase: the update dialog opens (once) with the badge as its
    // parent. Other buttons do nothing.
    void clicks()
    {
        UpdateBadge badge(nullptr, m_u.service.get());
        QVERIFY(!press(&badge, Qt::RightButton));
        QVERIFY(press(&badge));
        QCOMPARE(m_u.service->phase(), UpdateService::Checking);
        QVERIFY(!press(&badge));
        QTRY_COMPARE(m_u.service->phase(), UpdateService::Available);
        QVERIFY(!UpdateDialog::current());
        QVERIFY(press(&badge));
        UpdateDialog *dialog = UpdateDialog::current();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->parentWidget(), &badge);
        QVERIFY(press(&badge));
        QCOMPARE(UpdateDialog::current(), dialog);
        badge.applyPhase(UpdateService::Installing, -1);
        QVERIFY(!press(&badge));
        delete dialog;
        QVERIFY(!UpdateDialog::current());
    }

    // Hovering a neutral badge lights its icon and texts; a coloured one keeps its
    // accent. A theme switch re-tints without a phase change.
    void hoverAndTheme()
    {
        UpdateBadge badge(nullptr, m_u.service.get());
        hover(&badge, true);
        QCOMPARE(badge.stateIcon()->color, ui::Light::TextPrimary);
        QVERIFY(badge.percentLabel()->styleSheet().contains(ui::Light::TextPrimary.name()));
        hover(&badge, false);
        QCOMPARE(badge.stateIcon()->color, ui::Light::TextSecondary);
        badge.applyPhase(UpdateService::Available, -1);
        hover(&badge, true);
        QCOMPARE(badge.stateIcon()->color, ui::Light::Success);
        hover(&badge, false);

        test::useTheme(true);
        QCOMPARE(badge.phase(), UpdateService::Available);
        QCOMPARE(badge.stateIcon()->color, ui::Color::SuccessV2);
        QVERIFY(badge.currentLabel()->styleSheet().contains(ui::Color::TextSecondary.name()));
        test::useTheme(false);
        QCOMPARE(badge.stateIcon()->color, ui::Light::Success);
    }

    // The state icon spins while checking and bobs while downloading; afterwards it
    // stands upright again.
    void stateIconMotion()
    {
        test::ManualAnimationClock clock;
        UpdateBadge badge(nullptr, m_u.service.get());
        badge.applyPhase(UpdateService::Checking, -1);
        clock.advanceBy(225);
        QVERIFY2(qAbs(badge.stateIcon()->angle - 90.0) < 1.0, qPrintable(QString::number(badge.stateIcon()->angle)));
        badge.applyPhase(UpdateService::Available, -1);
        QCOMPARE(badge.stateIcon()->angle, 0.0);
        QCOMPARE(badge.stateIcon()->offsetY, 0.0);
        badge.applyPhase(UpdateService::Downloading, 10);
        clock.advanceBy(275); // half way through the sine: the middle of -1 and 2
        QVERIFY2(qAbs(badge.stateIcon()->offsetY - 0.5) < 0.05, qPrintable(QString::number(badge.stateIcon()->offsetY)));
        // It keeps bobbing between -1 and +2 px.
        double low = 2, high = -1;
        for (int step = 0; step < 100; ++step) {
            clock.advanceBy(25);
            low = qMin(low, badge.stateIcon()->offsetY);
            high = qMax(high, badge.stateIcon()->offsetY);
        }
        QVERIFY2(low >= -1.0 && low < -0.9 && high <= 2.0 && high > 1.9,
                 qPrintable(QStringLiteral("%1 %2").arg(low).arg(high)));
        badge.applyPhase(UpdateService::Ready, -1);
        QCOMPARE(badge.stateIcon()->offsetY, 0.0);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestUpdateBadge)
#include "tst_updatebadge.moc"
