// The hidden desktop as the start function lends it to the background_* tools: every
// member of the dispatcher's record reaches the running service, with windows and
// elements copied over and the click button mapped.
#include "app/mcpenginehooks.h"
#include "desktop/hiddendesktopservice.h"
#include "mcp/mcptooldispatcher.h"
#include "deskpeerlog.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using D = McpToolDispatcher;

namespace {

QStringList readLog(const QString &path)
{
    return test::readPeerLog(path);
}

D::BgWindow findWindow(const QString &title)
{
    for (const D::BgWindow &w : D::backgroundHooks().windows()) {
        if (w.title == title)
            return w;
    }
    return {};
}

} // namespace

class TestBackgroundHooks : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!D::backgroundHooks().available);
        mcphooks::install({}); // what the start function does
    }

    void cleanupTestCase() { HiddenDesktopService::instance().stop(); }

    void everyMemberReachesTheService()
    {
        const D::BackgroundHooks &bg = D::backgroundHooks();
        HiddenDesktopService &service = HiddenDesktopService::instance();
        QVERIFY(bg.available());
        QVERIFY(!bg.running());
        // Failures come back as the service gives them.
        QString err;
        QCOMPARE(bg.launch(QStringLiteral(VORPIX_DESKPEER), {}, &err), quint64(0));
        QCOMPARE(err, QStringLiteral("后台模式未启动(先调 background_start)"));

        QVERIFY2(bg.start(&err), qPrintable(err));
        QVERIFY(bg.running() && service.isRunning());
        const QString title = QStringLiteral("peer-hooks");
        const QString log = m_dir.filePath(QStringLiteral("peer.log"));
        const quint64 pid = bg.launch(QStringLiteral(VORPIX_DESKPEER),
                                      {QStringLiteral("--title"), title, QStringLiteral("--log"), log}, &err);
        QVERIFY2(pid, qPrintable(err));
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(title).hwnd != 0, test::scaledMs(30000));
        // The window's place and the button's (the peer reports it again after each
        // move) once both are read after the peer settled: the button inside the window.
        D::BgWindow w;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                w = findWindow(title);
                const QPoint centre = test::peerButtonCentre(log, w.rect);
                return !centre.isNull() && QRect(QPoint(0, 0), w.rect.size()).contains(centre);
            }(),
            test::scaledMs(10000));
        bool listed = false;
        for (const vdesk::DeskWindow &d : service.listWindowsSync()) {
            if (d.hwnd == w.hwnd) {
                listed = true;
                QCOMPARE(w.rect, d.rect);
                QCOMPARE(w.pid, d.pid);
            }
        }
        QVERIFY(listed);

        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(!(shot = bg.screenshot(w.hwnd, &err)).isNull(), test::scaledMs(10000));
        QCOMPARE(shot.size(), w.rect.size());

        // Button 5 is no button: a left click, which presses the peer's button.
        const QPoint at = test::peerButtonCentre(log, w.rect);
        QVERIFY2(bg.clickPoint(w.hwnd, at.x(), at.y(), 5, false, &err), qPrintable(err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("clicked")));
        QVERIFY2(bg.typeText(w.hwnd, QStringLiteral("ab"), &err), qPrintable(err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("text:ab")));
        QVERIFY(bg.pressKey(w.hwnd, QStringLiteral("c"), false, true, false, 2, &err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("text:abCC")));
        QVERIFY(bg.scroll(w.hwnd, w.rect.width() / 2, w.rect.height() - 20, -1, false, &err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("wheel 0 -120")));
        QVERIFY(!bg.scroll(w.hwnd, 1, 1, 0, false, &err));
        QCOMPARE(err, QStringLiteral("steps 不能为 0"));

        // Elements: the five fields of the service's own listing, in its order.
        QList<D::BgElement> elements;
        QTRY_VERIFY_WITH_TIMEOUT(!(elements = bg.elements(w.hwnd, 60, &err)).isEmpty(), test::scaledMs(20000));
        const QList<a11y::UiElement> own = service.listElementsSync(w.hwnd, 60, &err);
        QCOMPARE(elements.size(), own.size());
        for (int i = 0; i < own.size(); ++i) {
            QCOMPARE(elements.at(i).name, own.at(i).name);
            QCOMPARE(elements.at(i).controlType, own.at(i).controlType);
            QCOMPARE(elements.at(i).patterns, own.at(i).patterns);
            QCOMPARE(elements.at(i).enabled, own.at(i).enabled);
        }
        QCOMPARE(elements.first().id, own.first().id);
        // The listing just made voids the hook's ids; these are the live ones.
        QString editId, buttonId;
        for (const a11y::UiElement &e : own) {
            if (e.controlType == QLatin1String("Edit"))
                editId = e.id;
            if (e.controlType == QLatin1String("Button") && e.name == QLatin1String("Pressed"))
                buttonId = e.id;
        }
        QVERIFY(!editId.isEmpty() && !buttonId.isEmpty());
        QVERIFY2(bg.setElementText(editId, QStringLiteral("filled"), &err), qPrintable(err));
        QTRY_VERIFY(readLog(log).contains(QStringLiteral("text:filled")));
        QString method;
        QVERIFY2(bg.clickElement(buttonId, &method, &err), qPrintable(err));
        QVERIFY(!method.isEmpty());
        QTRY_COMPARE(readLog(log).count(QStringLiteral("clicked")), 2);
        QVERIFY(!bg.clickElement(QStringLiteral("el_999"), &method, &err));
        QVERIFY(!err.isEmpty());

        bg.stop();
        QVERIFY(!bg.running() && !service.isRunning());
    }
};

QTEST_MAIN(TestBackgroundHooks)
#include "tst_backgroundhooks_x11.moc"
