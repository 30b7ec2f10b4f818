// Full-screen and active-window captures through the capture manager on a real X
// desktop of two monitors, with the real capture, clipboard, window and history
// services: another program finds the image on the clipboard, the file lies in the
// screenshot folder under the name template, the history gains one row and the
// thumbnail toast shows.
#include "app/windowpicker.h"
#include "capture/capturemanager.h"
#include "capture/overlay/captureoverlay.h"
#include "capture/grab/monitorreader.h"
#include "config/configmanager.h"
#include "desktop/winquery.h"
#include "desktopsupport.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "platform/windowfunctions.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <unistd.h>

using namespace vorpix;

class TestCaptureX11 : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_saveRoot;
    HistoryManager *m_history = nullptr;
    CaptureManager *m_capture = nullptr;

    // The path and history id of the next finished capture.
    bool waitProcessed(QSignalSpy &spy, QString *path, qint64 *id)
    {
        if (!QTest::qWaitFor([&] { return !spy.isEmpty(); }, test::scaledMs(20000)))
            return false;
        const QList<QVariant> args = spy.takeFirst();
        *path = args.at(0).toString();
        *id = args.at(2).toLongLong();
        return args.at(1).toBool();
    }

    // The size of the image another program finds on the clipboard.
    static QString clipboardImageElsewhere(test::ProbeProcess &probe, const QString &expected)
    {
        QString seen;
        for (int attempt = 0; attempt < 60 && seen != expected; ++attempt) {
            probe.clearLines();
            probe.send("clipboard");
            if (!probe.waitForLine(QStringLiteral("clipboard image")))
                return {};
            seen = probe.linesStartingWith(QStringLiteral("clipboard image")).value(0);
            if (seen != expected)
                QTest::qWait(50);
        }
        return seen;
    }

    // The window manager of this test's X session, which the session script started
    // beside the test.
    static pid_t windowManager()
    {
        const QString parent = QString::number(getppid());
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
        if (!children.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &pid : children.readAll().split(' ')) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "openbox")
                return pid_t(pid.trimmed().toInt());
        }
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        ConfigManager &cfg = ConfigManager::instance();
        cfg.load();
        cfg.setDefaultDir(m_saveRoot.path());
        cfg.setSaveAfterCapture(true);
        cfg.setDefaultFormat(QStringLiteral("png"));
        cfg.setClipboardAfterCapture(QStringLiteral("image"));
        // The test's home (and its history) outlives a run: keep earlier runs' shots
        // from filling the store, or the oldest is pruned as each capture lands.
        cfg.setHistoryCapacity(100000);
        m_history = new HistoryManager(qApp);
        m_history->initialize();
        m_capture = new CaptureManager(qApp);
        m_capture->setHistoryManager(m_history);
        m_capture->setPinManager(new PinManager(qApp));
    }

    // On a busy machine the window manager may take long to map the overlay, and no
    // keyboard grab succeeds until it has: the overlay takes the keyboard once it is
    // on the screen, however long that took (here the window manager is held still
    // while far more grab attempts go by than the overlay makes once it is shown).
    void overlayTakesTheKeyboardOnceMapped()
    {
        const pid_t wm = windowManager();
        QVERIFY(wm > 0);
        QCOMPARE(::kill(wm, SIGSTOP), 0);
        auto resume = qScopeGuard([wm] { ::kill(wm, SIGCONT); });
        ScreenSnapshot screen;
        screen.geometry = screen.nativeRect = screen.overlayRect = QGuiApplication::primaryScreen()->geometry();
        screen.pixmap = QPixmap(screen.geometry.size());
        screen.pixmap.fill(Qt::darkGray);
        QPointer<CaptureOverlay> overlay = new CaptureOverlay({screen});
        auto close = qScopeGuard([&overlay] { delete overlay; });
        overlay->show();
        overlay->activateForInput();
        for (int attempt = 0; attempt < 120; ++attempt)
            QVERIFY(test::passTimersDueWithin(20));
        QVERIFY(!overlay->windowHandle()->isExposed());
        QVERIFY(!test::keyboardHeldElsewhere());
        resume.dismiss();
        QCOMPARE(::kill(wm, SIGCONT), 0);
        QVERIFY(QTest::qWaitFor([] { return test::keyboardHeldElsewhere(); }, test::scaledMs(30000)));
    }

    void fullScreenOfTheScreenUnderTheCursor()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("2100,200,300,200"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#c04020")});
        QVERIFY(probe.waitReady());
        ConfigManager::instance().setNameTemplate(QString());
        QCursor::setPos(2500, 600);
        QTRY_COMPARE(QCursor::pos(), QPoint(2500, 600));
        const int rows = StorageService::instance().totalCount();

        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->requestFullScreen();
        QString path;
        qint64 id = -1;
        QVERIFY(waitProcessed(spy, &path, &id));
        QCOMPARE(QFileInfo(path).absolutePath(), m_saveRoot.path() + QStringLiteral("/Screenshots"));
        QVERIFY2(QRegularExpression(QStringLiteral("^Vorpix_Fullscreen_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.png$"))
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
                 qPrintable(path));
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(1920, 1080)); // the right-hand monitor only
        // The probe's window sits on that monitor at (180, 200) of it.
        QCOMPARE(saved.pixelColor(230, 250), QColor(0xc0, 0x40, 0x20));
        QCOMPARE(clipboardImageElsewhere(probe, QStringLiteral("clipboard image 1920x1080")),
                 QStringLiteral("clipboard image 1920x1080"));
        QVERIFY(id > 0);
        QCOMPARE(StorageService::instance().totalCount(), rows + 1);
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->title(), QStringLiteral("Vorpix · 全屏截图"));
        QVERIFY(!toast->thumbnail().isNull());
    }

    // The preparation after the start reads the screens as a press would, so that the
    // first press finds its frame memory in place (and an unchanged screen in the frame
    // cache); not while a window excluded from captures shows, which the read would
    // have to hide for a moment.
    void startPreparationReadsTheScreens()
    {
        const auto restore = qScopeGuard([] { globalMonitorReader() = MonitorReader(); });
        test::Swatch excluded(Qt::magenta);
        excluded.setGeometry(2100, 500, 120, 80);
        platform::setExcludedFromCapture(&excluded, true);
        excluded.show();
        QVERIFY(QTest::qWaitForWindowExposed(&excluded, test::scaledMs(20000)));
        for (const bool excludedShows : {true, false}) {
            globalMonitorReader() = MonitorReader();
            test::MessageCapture log;
            m_capture->initialize();
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Overlay prepared")), test::scaledMs(20000));
            QCOMPARE(log.contains(QStringLiteral("screens read beforehand")), !excludedShows);
            QCOMPARE(log.contains(QStringLiteral("screens not read")), excludedShows);
            QCOMPARE(int(globalMonitorReader().outputs().size()), 2);
            for (const MonitorReader::Output &o : globalMonitorReader().outputs()) {
                QCOMPARE(o.lastFrame.isNull(), excludedShows);
                if (!excludedShows)
                    QCOMPARE(o.lastFrame.size(), o.size);
            }
            excluded.hide();
        }
    }

    void activeWindowOfAnotherProgram()
    {
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("Probe: notes"), QStringLiteral("--rect"),
                                  QStringLiteral("300,250,420,260"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                  QStringLiteral("#2080c0")});
        const quint64 id = probe.waitReady();
        QVERIFY(id);
        QVERIFY(QTest::qWaitFor([&] { return winquery::activateWindow(id); }, test::scaledMs(5000)));
        ConfigManager::instance().setNameTemplate(QStringLiteral("%app%_%title%_%source%"));
        const int rows = StorageService::instance().totalCount();

        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->requestActiveWindow();
        QString path;
        qint64 historyId = -1;
        QVERIFY(waitProcessed(spy, &path, &historyId));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("inputprobe_Probe notes_Window.png"));
        const QImage saved(path);
        QVERIFY2(saved.width() >= 420 && saved.height() >= 260, qPrintable(QStringLiteral("%1x%2").arg(saved.width()).arg(saved.height())));
        QCOMPARE(saved.pixelColor(saved.width() / 2, saved.height() / 2), QColor(0x20, 0x80, 0xc0));
        const QString expected = QStringLiteral("clipboard image %1x%2").arg(saved.width()).arg(saved.height());
        QCOMPARE(clipboardImageElsewhere(probe, expected), expected);
        QVERIFY(historyId > 0);
        QCOMPARE(StorageService::instance().totalCount(), rows + 1);
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 窗口截图"));
    }

    // The window picker lists another program's window; filtering by its title and
    // choosing it captures that window, even under another one, into the pipeline.
    void pickedWindowOfAnotherProgram()
    {
        test::ProbeProcess target({QStringLiteral("--caption"), QStringLiteral("Picker target"), QStringLiteral("--rect"),
                                   QStringLiteral("300,250,420,260"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                   QStringLiteral("#30a050")});
        QVERIFY(target.waitReady());
        test::ProbeProcess cover({QStringLiteral("--caption"), QStringLiteral("Cover"), QStringLiteral("--rect"),
                                  QStringLiteral("350,280,200,150"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                  QStringLiteral("#101010")});
        QVERIFY(cover.waitReady());
        ConfigManager::instance().setNameTemplate(QStringLiteral("%source%_picked"));

        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        pickAndCaptureWindow(m_capture, nullptr);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qApp->findChild<QMenu *>(QStringLiteral("VxWindowPicker")))
                    || [&] {
                           for (QWidget *w : QApplication::topLevelWidgets())
                               if (w->objectName() == QStringLiteral("VxWindowPicker"))
                                   menu = qobject_cast<QMenu *>(w);
                           return menu != nullptr;
                       }());
        QLineEdit *filter = menu->findChild<QLineEdit *>();
        QVERIFY(filter);
        filter->setText(QStringLiteral("  picker TARGET "));
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Picker target"))
                entry = a;
        QVERIFY(entry);
        QCOMPARE(menu->actions().size(), 3); // the filter, the separator and the one match
        entry->trigger();
        menu->close();

        QString path;
        qint64 historyId = -1;
        QVERIFY(waitProcessed(spy, &path, &historyId));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Window_picked.png"));
        const QImage saved(path);
        QVERIFY2(saved.width() >= 420 && saved.height() >= 260, qPrintable(QStringLiteral("%1x%2").arg(saved.width()).arg(saved.height())));
        // The covered middle shows the target's own colour, not the cover's.
        QCOMPARE(saved.pixelColor(saved.width() / 2, saved.height() / 2), QColor(0x30, 0xa0, 0x50));
        QVERIFY(historyId > 0);
    }
};

QTEST_MAIN(TestCaptureX11)
#include "tst_capture_x11.moc"
