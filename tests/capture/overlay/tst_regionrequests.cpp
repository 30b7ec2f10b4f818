// Region capture requests over the platform stand-ins on two offscreen screens (the
// second at ratio 1.5): one overlay per screen, refusals, intents, the countdown, the
// gesture's drag start, hidden pins, and saving from the overlay through a dialog.
#include "annotate/floatingtoolbar.h"
#include "capture/capturemanager.h"
#include "capture/overlay/captureoverlay.h"
#include "capture/output/postcapture.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "../overlaytesting.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorpix;

namespace {

using test::openOverlays;

// With no toast showing this gives an empty string, so a comparison against a title fails as a
// normal check and never dereferences null.
QString toastTitle()
{
    ToastNotification *t = ToastNotification::current();
    return t ? t->title() : QString();
}

// A pop-up that will not close.
class StubbornPopup : public QWidget {
public:
    // The pop-up window flag is what lets a shown instance become
    // QApplication::activePopupWidget(), which the last test waits for.
    StubbornPopup() : QWidget(nullptr, Qt::Popup) { resize(50, 50); }

protected:
    // An ignored close event makes close() return false and leaves the widget visible. hide() does
    // not pass through here, so the test can still take the pop-up down.
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

} // namespace

// Drives a CaptureManager through its public requests, with keys sent to the overlays it opens,
// and checks signals, toasts and written files. The history and pin managers are made once and
// shared by the tests, while the capture manager is new for each one. Configuration, fake platform
// state and the save dialog hook outlive a test, so init() puts back the values the tests rely on.
class TestRegionRequests : public QObject {
    Q_OBJECT
private:
    // Constructed together with the test object, so it is in place before initTestCase() loads the
    // configuration and initializes the history.
    test::ScopedDataHome m_home;
    QString m_saveRoot;
    PinManager *m_pins = nullptr;
    HistoryManager *m_history = nullptr;
    // Replaced for each test: init() creates it and cleanup() deletes it, so no open session or
    // intent carries over. The pointers above stay the same for the whole run.
    CaptureManager *m_capture = nullptr;

    ConfigManager &cfg() { return ConfigManager::instance(); }

    // Cancels whatever capture is open and waits for its overlays to go.
    void closeCapture()
    {
        // Only the first overlay gets Escape, since one that ends the capture takes the others
        // with it. A failed check in here returns from this helper alone: the test is marked as
        // failed, but the caller goes on with its next line.
        const QList<CaptureOverlay *> open = openOverlays();
        if (!open.isEmpty())
            QTest::keyClick(open.first(), Qt::Key_Escape);
        QTRY_VERIFY(openOverlays().isEmpty());
        QTRY_VERIFY(!m_capture->hasActiveOverlay());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests index overlays 0 and 1 and rely on the second screen starting at x = 800, so a
        // run without the layout from main() must stop here.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        cfg().load();
        m_saveRoot = m_home.root() + QStringLiteral("/Pictures/Vorpix");
        // Saves without a dialog go below this folder, which lies under m_home's root; later tests
        // build the paths they expect from m_saveRoot.
        cfg().setDefaultDir(m_saveRoot);
        test::scriptTwoMonitorDesktop();
        m_history = new HistoryManager(qApp);
        m_history->initialize();
        m_pins = new PinManager(qApp);
    }

    void init()
    {
        // The configuration is a singleton, so changes last beyond a test: the pin test turns
        // hiding on, and savePixmapNamesTheFileItself() ends with a format that cannot be written.
        cfg().setHidePinsBeforeCapture(false);
        cfg().setDefaultFormat(QStringLiteral("png"));
        m_capture = new CaptureManager(qApp);
        m_capture->setPinManager(m_pins);
        m_capture->setHistoryManager(m_history);
        platform::fake::windows().clear();
        platform::fake::display().readFails = false;
        // An empty answer counts as a cancelled dialog. Resetting the hook here also drops a
        // function left by an earlier test; the one in cancelledSaveReturnsToTheOverlay() captures
        // a local list by reference and must not be called once that test has returned.
        CaptureManager::saveDialog = [](const QString &, const QString &, const QString &) { return QString(); };
    }

    void cleanup()
    {
        if (m_capture->hasActiveOverlay())
            closeCapture();
        // Saves may still be running after the overlays have gone, so the manager is deleted only
        // when none is pending.
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
        delete m_capture;
        // Pins belong to the shared pin manager and do not go with m_capture; left alone, they
        // would still be there in the next test.
        for (PinWindow *pin : m_pins->livePins())
            delete pin;
    }

    void oneOverlayPerScreenAndTheCursorsIsActive()
    {
        // The point lies on the second screen, which spans x 800 to 1199, so overlay 1 is the one
        // expected to hold the keyboard.
        QCursor::setPos(QPoint(900, 100));
        m_capture->requestRegion();
        const QList<CaptureOverlay *> overlays = openOverlays();
        QCOMPARE(overlays.size(), 2);
        QCOMPARE(overlays.at(0)->geometry(), QRect(0, 0, 800, 600));
        // Geometry is in logical units and does not show the ratio of 1.5; that appears in the
        // pixmap's device pixel ratio, checked below.
        QCOMPARE(overlays.at(1)->geometry(), QRect(800, 0, 400, 300));
        for (CaptureOverlay *o : overlays)
            QCOMPARE(CaptureOverlayTestAccess{*o}.screens().size(), 1);
        QCOMPARE(CaptureOverlayTestAccess{*overlays.at(1)}.screens().first().pixmap.devicePixelRatio(), 1.5);
        if (QCursor::pos() == QPoint(900, 100)) // the offscreen platform may not move its cursor
            QCOMPARE(QWidget::keyboardGrabber(), overlays.at(1));
        QVERIFY(m_capture->hasActiveOverlay());

        // A second request while the capture is open is ignored.
        test::MessageCapture log(true);
        m_capture->requestRegion();
        // The message is needed as well as the count: two overlays would also be found if the
        // second request had closed the session and opened a new one.
        QVERIFY(log.contains(QStringLiteral("Overlay session already active · ignore")));
        QCOMPARE(openOverlays().size(), 2);

        // An overlay that ends the capture closes the others.
        QSignalSpy cancelled(overlays.at(0), &CaptureOverlay::cancelled);
        QTest::keyClick(overlays.at(0), Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
        QTRY_VERIFY(openOverlays().isEmpty());
        QVERIFY(!m_capture->hasActiveOverlay());
    }

    // The overlay says what Enter does: a copy, or in a quick OCR the recognition, in
    // its key hints and on the ✓ button.
    void aWrapperCalledWhileOpenChangesTheIntent()
    {
        // Joins both texts with a bar so that one comparison covers them. Until the button exists
        // the result is empty, which lets QTRY_COMPARE wait for the tool bar to be built.
        const auto confirmTip = [](CaptureOverlay *o) {
            const QToolButton *b = o->findChild<QToolButton *>(QStringLiteral("confirm"));
            return b ? b->toolTip() + u'|' + b->accessibleName() : QString();
        };
        m_capture->requestRegion();
        // An empty action stands for the default, copying; the button's text below spells it out.
        QCOMPARE(openOverlays().first()->enterAction(), QString());
        // The tool bar is built once the overlay has painted, not on the way to the screen.
        QVERIFY(!CaptureOverlayTestAccess{*openOverlays().first()}.toolbar()->isBuilt());
        QTRY_COMPARE(confirmTip(openOverlays().first()), QStringLiteral("复制并退出 (Enter)|复制并退出 (Enter)"));
        // Unlike a repeated requestRegion(), this request takes effect on the open session: the
        // same two overlays stay and their Enter action changes.
        m_capture->requestRegionForOcr();
        QCOMPARE(openOverlays().size(), 2);
        for (CaptureOverlay *each : openOverlays()) {
            QCOMPARE(each->enterAction(), QStringLiteral("识别文字"));
            QTRY_COMPARE(confirmTip(each), QStringLiteral("识别文字 (Enter)|识别文字 (Enter)"));
        }
        QSignalSpy ocr(m_capture, &CaptureManager::ocrRequested);
        CaptureOverlay *o = openOverlays().first();
        // The test access hands out the selection by reference, so assigning to it replaces a
        // mouse drag. The first screen has ratio 1, so 100 by 50 logical units give a pixmap of
        // 100 by 50 pixels.
        CaptureOverlayTestAccess{*o}.selection() = QRect(10, 10, 100, 50);
        QTest::keyClick(o, Qt::Key_Return);
        QTRY_COMPARE(ocr.size(), 1); // once the capture is kept
        QCOMPARE(ocr.first().first().value<QPixmap>().size(), QSize(100, 50));
        // The recognition intent must end with its capture, or the next plain request would
        // inherit it.
        QCOMPARE(m_capture->currentIntent(), 0);
    }

    void pickerButtonsFollowTheRecordingFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The configured format comes first and the other one is offered as the second button, so
        // the two rows swap the labels.
        QTest::newRow("mp4") << "mp4" << "录 MP4" << "录 GIF";
        QTest::newRow("gif") << "gif" << "录 GIF" << "录 MP4";
    }
    void pickerButtonsFollowTheRecordingFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, first);
        QFETCH(QString, second);
        cfg().setRecordingFormat(format);
        m_capture->requestRegionForGifRecording();
        for (CaptureOverlay *o : openOverlays()) {
            QVERIFY(o->isPickerMode());
            QCOMPARE(CaptureOverlayTestAccess{*o}.pickerOptions().primaryLabel, first);
            QCOMPARE(CaptureOverlayTestAccess{*o}.pickerOptions().secondaryLabel, second);
            QCOMPARE(CaptureOverlayTestAccess{*o}.pickerOptions().primaryFormat, format);
        }
        QSignalSpy picked(m_capture, &CaptureManager::regionPickedForGifRecording);
        CaptureOverlay *o = openOverlays().last();
        CaptureOverlayTestAccess{*o}.selection() = QRect(10, 20, 100, 50);
        QTest::keyClick(o, Qt::Key_Return);
        // Checked without waiting: the signal has to be emitted while the key press is handled,
        // whereas ocrRequested above may arrive later.
        QCOMPARE(picked.size(), 1);
        // The region is reported in desktop coordinates. The selection starts at (10, 20) on the
        // overlay whose screen begins at (800, 0), which gives (810, 20). The size stays 100 by 50
        // and is not multiplied by the ratio of 1.5.
        QCOMPARE(picked.first().at(0).toRect(), QRect(810, 20, 100, 50));
        QCOMPARE(picked.first().at(1).toString(), format);
        QTRY_VERIFY(openOverlays().isEmpty());
    }

    void scrollCapturePicker()
    {
        m_capture->requestRegionForScrollCapture();
        CaptureOverlay *o = openOverlays().first();
        QCOMPARE(CaptureOverlayTestAccess{*o}.pickerOptions().primaryLabel, QStringLiteral("开始滚动截图"));
        QVERIFY(CaptureOverlayTestAccess{*o}.pickerOptions().secondaryLabel.isEmpty());
        QSignalSpy scroll(m_capture, &CaptureManager::regionPickedForScrollCapture);
        CaptureOverlayTestAccess{*o}.selection() = QRect(10, 20, 100, 50);
        // Key_Enter is the keypad's key and Key_Return the main one; the other tests use Return,
        // so this covers the second way to confirm.
        QTest::keyClick(o, Qt::Key_Enter);
        QCOMPARE(scroll.size(), 1);
    }

    void gesturePressStartsTheDragOnItsScreen()
    {
        m_capture->pendingGesturePress = QPoint(900, 120);
        m_capture->requestRegion();
        // The request consumes the press before it returns, even though the drag itself starts
        // later from the event loop. A null point means that no press is pending.
        QCOMPARE(m_capture->pendingGesturePress, QPoint());
        const QList<CaptureOverlay *> overlays = openOverlays();
        // The press at (900, 120) falls on the second screen, so only overlay 1 may leave Idle.
        QCOMPARE(CaptureOverlayTestAccess{*overlays.at(1)}.mode(), CaptureOverlay::Idle); // queued
        QTRY_COMPARE(CaptureOverlayTestAccess{*overlays.at(1)}.mode(), CaptureOverlay::NewSelection);
        QCOMPARE(CaptureOverlayTestAccess{*overlays.at(0)}.mode(), CaptureOverlay::Idle);

        // A press that reaches a capture already open is dropped, not kept for later.
        m_capture->pendingGesturePress = QPoint(100, 100);
        m_capture->requestRegionForPin();
        QCOMPARE(m_capture->pendingGesturePress, QPoint());
    }

    void countdown()
    {
        // Zero and negative delays skip the countdown: the overlays are already open when the call
        // returns, and no countdown toast appears.
        m_capture->requestDelayed(0);
        QCOMPARE(openOverlays().size(), 2);
        closeCapture();
        m_capture->requestDelayed(-3);
        QCOMPARE(openOverlays().size(), 2);
        closeCapture();
        QVERIFY(toastTitle() != QStringLiteral("Vorpix · 延时截图"));

        m_capture->requestDelayed(3);
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 延时截图"));
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("将在 3 秒后开始截图"));
        auto *countdown = m_capture->findChild<QTimer *>(QStringLiteral("delayedCaptureCountdown"));
        QVERIFY(countdown);
        QVERIFY(countdown->isActive());
        QCOMPARE(countdown->interval(), 3000);
        QVERIFY(openOverlays().isEmpty());
        // Restarts the manager's own timer with no interval, so its timeout fires on the next pass
        // of the event loop and the test need not wait 3000 ms.
        countdown->start(0); // the three seconds are up
        QTRY_COMPARE(openOverlays().size(), 2);
        // The countdown's toast left the screen before the grab.
        QVERIFY(!ToastNotification::current());
    }

    void hiddenPinsComeBackOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("confirm") << "confirm";
        QTest::newRow("ocr") << "ocr";
        QTest::newRow("save") << "save";
        // This value has no branch of its own in the test and is handled by the final else.
        QTest::newRow("save cancelled, then cancel") << "save-cancelled";
    }
    void hiddenPinsComeBackOnEveryWayOut()
    {
        QFETCH(QString, way);
        cfg().setHidePinsBeforeCapture(true);
        PinWindow *pin = m_pins->createPin(QPixmap::fromImage(test::solidImage({20, 20}, Qt::green)), {}, {});
        QVERIFY(pin->isVisible());
        m_capture->requestRegion();
        // No waiting here: the pins must be hidden by the time the request returns, so that they
        // are not in the picture.
        QVERIFY(!pin->isVisible());
        CaptureOverlay *o = openOverlays().first();
        CaptureOverlayTestAccess{*o}.selection() = QRect(10, 10, 100, 50);
        const QString target = m_home.root() + QStringLiteral("/saved.png");
        if (way == QLatin1String("cancel")) {
            QTest::keyClick(o, Qt::Key_Escape);
        } else if (way == QLatin1String("confirm")) {
            QTest::keyClick(o, Qt::Key_Return);
        } else if (way == QLatin1String("ocr")) {
            QTest::keyClick(o, Qt::Key_C, Qt::ShiftModifier);
        } else if (way == QLatin1String("save")) {
            CaptureManager::saveDialog = [target](const QString &, const QString &, const QString &) { return target; };
            QTest::keyClick(o, Qt::Key_S, Qt::ControlModifier);
        } else {
            // The dialog is still the one from init(), which returns an empty name, so this save
            // counts as cancelled and the overlay stays until Escape.
            QTest::keyClick(o, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!pin->isVisible()); // the capture is still open
            QTest::keyClick(o, Qt::Key_Escape);
        }
        QTRY_VERIFY(openOverlays().isEmpty());
        QVERIFY(pin->isVisible());
    }

    void cancelledSaveReturnsToTheOverlay()
    {
        m_capture->requestRegion();
        CaptureOverlay *o = openOverlays().first();
        CaptureOverlayTestAccess access{*o};
        access.selection() = QRect(10, 10, 100, 50);
        // The counter is a witness: if the overlay were rebuilt or reset around the dialog, this
        // annotation would be missing afterwards.
        access.counters().append(CounterItem{QPoint(20, 20), 1, Qt::red});
        QStringList asked;
        CaptureManager::saveDialog = [&asked](const QString &caption, const QString &suggested, const QString &) {
            asked << caption << suggested;
            QTest::qWait(1); // a dialog runs the event loop while it asks
            return QString();
        };
        QTest::keyClick(o, Qt::Key_S, Qt::ControlModifier);
        // value() yields an empty string when the dialog was never asked, so the check fails
        // cleanly where at() would be out of range.
        QCOMPARE(asked.value(0), QStringLiteral("保存截图"));
        QVERIFY(asked.value(1).startsWith(m_saveRoot + QStringLiteral("/Screenshots/Vorpix_Region_")));
        QVERIFY(asked.value(1).endsWith(QStringLiteral(".png")));
        // Background work is finished first, so that a close arriving late would be noticed by the
        // checks that follow.
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(openOverlays().size(), 2);
        QVERIFY(m_capture->hasActiveOverlay());
        QCOMPARE(access.counters().size(), 1); // nothing was lost
        QCOMPARE(access.selection(), QRect(10, 10, 100, 50));

        // The next save goes through.
        const QString target = m_home.root() + QStringLiteral("/again.png");
        CaptureManager::saveDialog = [target](const QString &, const QString &, const QString &) { return target; };
        QTest::keyClick(o, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(openOverlays().isEmpty());
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 已保存"));
        QCOMPARE(QImage(target).size(), QSize(100, 50));
        QCOMPARE(m_capture->currentIntent(), 0);
    }

    void saveFormatFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        // init() sets the default format to png, so the two JPEG rows show that the chosen name
        // wins over the configuration, whatever the case of its suffix.
        QTest::newRow("upper-case .JPG") << "shot.JPG" << QByteArray("jpeg");
        QTest::newRow(".jpeg") << "shot.jpeg" << QByteArray("jpeg");
        QTest::newRow(".png") << "shot.png" << QByteArray("png");
    }
    void saveFormatFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const QString target = m_home.root() + u'/' + name;
        // A leftover file would satisfy the wait for existence below before this save had written
        // anything.
        QFile::remove(target);
        CaptureManager::saveDialog = [target](const QString &, const QString &, const QString &) { return target; };
        m_capture->requestRegion();
        CaptureOverlay *o = openOverlays().first();
        CaptureOverlayTestAccess{*o}.selection() = QRect(10, 10, 100, 50);
        QTest::keyClick(o, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo::exists(target));
        // The file can exist before it is complete, so the save must be finished before the image
        // is read.
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
        QTRY_COMPARE(toastTitle(), QStringLiteral("Vorpix · 已保存"));
        QImageReader reader(target);
        // The reader examines the written file, so PNG data stored under a .JPG name would not
        // pass.
        QCOMPARE(reader.format(), format);
        // The capture the user kept this way is in the history, as the file it is.
        QVERIFY(StorageService::instance().isPathReferenced(target));
    }

    void savePixmapNamesTheFileItself()
    {
        const QPixmap shot = QPixmap::fromImage(test::solidImage({30, 20}, Qt::yellow));
        const QString path = m_capture->savePixmap(shot);
        QVERIFY(path.startsWith(m_saveRoot + QStringLiteral("/Screenshots/Vorpix_Region_")));
        QVERIFY(path.endsWith(QStringLiteral(".png")));
        QCOMPARE(QImage(path).size(), QSize(30, 20));
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 已保存"));
        // The same name again (the same second): the first file stays, the second gets its own.
        const QByteArray first = test::readFile(path);
        const QString second = postcapture::writeImageFileUnderNewName(test::solidImage({8, 8}, Qt::blue), path,
                                                                       QByteArray(), -1, nullptr);
        // chopped(4) removes ".png", so a name ending in "X.png" is expected to become "X_2.png"
        // in the same folder.
        QCOMPARE(second, path.chopped(4) + QStringLiteral("_2.png"));
        // The second image differs in size and colour, so equal bytes prove that the first file
        // was not overwritten.
        QCOMPARE(test::readFile(path), first);
        QCOMPARE(QImage(second).size(), QSize(8, 8));

        // A label is made safe for a file name: it never reaches another folder.
        const QString odd = m_capture->savePixmap(shot, false, QStringLiteral("../../evil/x"), false);
        QVERIFY(!odd.isEmpty());
        QCOMPARE(QFileInfo(odd).absolutePath(), QDir(m_saveRoot + QStringLiteral("/Screenshots")).absolutePath());
        QVERIFY(!QFileInfo(odd).fileName().contains(u'/'));

        // "editor" goes to the annotated folder; a failed write tells where.
        const QString edited = m_capture->savePixmap(shot, false, QStringLiteral("editor"), false);
        QCOMPARE(QFileInfo(edited).absolutePath(), QDir(cfg().saveDirFor(ConfigManager::Annotated)).absolutePath());
        cfg().setDefaultFormat(QStringLiteral("nosuchformat"));
        // Failure is reported in two ways, an empty path for the caller and a toast for the user.
        QCOMPARE(m_capture->savePixmap(shot, false, QStringLiteral("Region"), false), QString());
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 保存失败"));
    }

    void popupsThatWillNotCloseDoNotHangTheRequest()
    {
        StubbornPopup popup;
        popup.show();
        // The request must meet a pop-up that is really active, otherwise the test would pass
        // without trying the case.
        QTRY_COMPARE(QApplication::activePopupWidget(), &popup);
        m_capture->requestRegion(); // returns although the pop-up stays
        QCOMPARE(openOverlays().size(), 2);
        // Taken down before cleanup() sends Escape to the overlays; close() would be ignored.
        popup.hide();
    }
};

int main(int argc, char **argv)
{
    // The screens must be described before QApplication is constructed, because that is when the
    // platform plugin sets them up. Being declared first, this object also outlives the
    // application.
    const test::OffscreenScreens screens(R"([
        {"name": "main", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "hidpi", "x": 800, "y": 0, "width": 400, "height": 300, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestRegionRequests t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_regionrequests.moc"
