// What the user sees of the update service in the running program (its notices, the
// busy reason it is given) and the watch of the open descriptors, with an update
// service of the test's own over a loopback download server.
#include "../update/updatefixture.h"
#include "../widgets/widgettest.h"
#include "app/handlewatch.h"
#include "app/updatenotices.h"
#include "platform/processfunctions.h"
#include "update/updatedownloader.h"
#include "update/updateservice.h"
#include "widgets/toastnotification.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryFile>

using namespace vorpix;
using namespace vorpix::test::update;

namespace {

QString toastText()
{
    ToastNotification *toast = ToastNotification::current();
    return toast ? toast->title() + QStringLiteral(" | ") + toast->body() : QString();
}

} // namespace

class TestUpdateNotices : public QObject {
    Q_OBJECT

    ServiceUnderTest m_u;
    QObject m_context;
    int m_dialogs = 0;
    QStringList m_order;

    // The service with its notices connected as the start function connects them.
    void connectService(bool recording = false, bool overlay = false)
    {
        updatenotices::Targets targets;
        targets.recording = [recording] { return recording; };
        targets.captureOverlayOpen = [overlay] { return overlay; };
        targets.showDialog = [this] { ++m_dialogs; };
        targets.releaseInstallation = [this] { m_order << QStringLiteral("release"); };
        updatenotices::connectNotices(*m_u.service, &m_context, targets);
    }

private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void init()
    {
        delete ToastNotification::current();
        m_u.start();
        m_dialogs = 0;
        m_order.clear();
    }
    void cleanup() { m_u.stop(); }

    void busyReason_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<QString>("reason");
        QTest::newRow("recording and a capture") << true << true << "正在录屏";
        QTest::newRow("recording") << true << false << "正在录屏";
        QTest::newRow("a capture") << false << true << "正在截图";
        QTest::newRow("neither") << false << false << "";
    }
    void busyReason()
    {
        QFETCH(bool, recording);
        QFETCH(bool, overlay);
        QFETCH(QString, reason);
        connectService(recording, overlay);
        QVERIFY(m_u.service->busyHook);
        QCOMPARE(m_u.service->busyHook(), reason);
    }

    // A check's outcome: a found update opens the dialog, nothing newer and a failure
    // say so in a toast.
    void checkOutcomes()
    {
        connectService();
        m_u.server->offer(QStringLiteral("3.9.5"));
        m_u.service->checkManually();
        QTRY_COMPARE(toastText(), QStringLiteral("Vorpix · 检查更新 | 已是最新版本 v3.9.5"));
        m_u.server->manifest = "not json";
        m_u.service->checkManually();
        QTRY_VERIFY(toastText().startsWith(QStringLiteral("Vorpix · 检查更新失败 | 更新清单格式错误：")));
        QCOMPARE(m_dialogs, 0);
        m_u.server->offer(QStringLiteral("3.9.6"));
        m_u.service->checkManually();
        QTRY_COMPARE(m_dialogs, 1);
    }

    // A download the program started by itself fails quietly; the same failure of a
    // download the user asked for shows a toast.
    void failedDownloadNotice()
    {
        connectService();
        m_u.server->package[60] = 'X';
        m_u.server->offer(QStringLiteral("3.9.6"));
        QSignalSpy failed(m_u.service.get(), &UpdateService::downloadFailed);
        m_u.service->setAutoCheckEnabled(true);
        m_u.service->checkAutomatically();
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!m_u.service->downloadRequestedByUser());
        QCOMPARE(toastText(), QString());

        m_u.service->downloadUpdate();
        QTRY_COMPARE(failed.size(), 2);
        QCOMPARE(toastText(), QStringLiteral("Vorpix · 更新下载失败 | 安装包签名校验失败，已拒绝安装"));
    }

    // Ready: announced once in a toast. Installing: the OCR engine is released before
    // the installer starts, and a toast says the program closes.
    void readyAndInstalling()
    {
        connectService();
        m_u.server->offer(QStringLiteral("3.9.6"));
        m_u.service->checkManually();
        QTRY_COMPARE(m_u.service->phase(), UpdateService::Available);
        m_u.service->downloadUpdate();
        QTRY_COMPARE(toastText(), QStringLiteral("Vorpix · 新版本已就绪 | 已下载完成，托盘菜单点「重启更新」即可升级"));
        m_u.service->launcher = [this](const QString &, const QString &) {
            m_order << QStringLiteral("launch");
            return 0;
        };
        m_u.service->installAndRestart();
        QTRY_COMPARE(m_order, (QStringList{QStringLiteral("release"), QStringLiteral("launch")}));
        QCOMPARE(toastText(),
                 QStringLiteral("Vorpix · 正在安装新版本 | 应用将自动关闭并在装好后重新打开，请稍候…"));
    }

    // At exactly 70 % of the limit the check warns; one below it only informs.
    void handleCountRule_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("line"); // empty: nothing logged
        QTest::addColumn<bool>("warning");
        QTest::newRow("70 %") << qint64(700) << qint64(1000)
                              << "Open files · 700 of 1000 in use · more than 70 %; when none are left, opening files, network connections and windows fails" << true;
        QTest::newRow("one below") << qint64(699) << qint64(1000) << "Open files · 699 of 1000 in use" << false;
        QTest::newRow("70 % of 1024, rounded up") << qint64(717) << qint64(1024) << "Open files · 717 of 1024 in use · more than 70 %; when none are left, opening files, network connections and windows fails" << true;
        QTest::newRow("just below 70 % of 1024") << qint64(716) << qint64(1024) << "Open files · 716 of 1024 in use" << false;
        QTest::newRow("count unknown") << qint64(-1) << qint64(1000) << "" << false;
        QTest::newRow("no limit") << qint64(10) << qint64(0) << "" << false;
    }
    void handleCountRule()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, limit);
        QFETCH(QString, line);
        QFETCH(bool, warning);
        test::MessageCapture log;
        if (!line.isEmpty())
            QTest::ignoreMessage(warning ? QtWarningMsg : QtInfoMsg, line.toUtf8().constData());
        handlewatch::check(count, limit);
        QCOMPARE(log.matching(QStringLiteral("Open files ·")).size(), line.isEmpty() ? 0 : 1);
    }

    // The count is the process's own open descriptors: one more while a file is open.
    void descriptorCountFollowsOpenFiles()
    {
        const qint64 before = platform::openDescriptorCount();
        QVERIFY(before > 2);
        QVERIFY(platform::openDescriptorLimit() > before);
        {
            QTemporaryFile file;
            QVERIFY(file.open());
            QCOMPARE(platform::openDescriptorCount(), before + 1);
        }
        QCOMPARE(platform::openDescriptorCount(), before);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestUpdateNotices)
#include "tst_updatenotices.moc"
