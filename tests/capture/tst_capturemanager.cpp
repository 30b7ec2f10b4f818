// The capture manager over the platform stand-ins, on two offscreen screens (the
// second at 1.5 device pixels per logical pixel): the post-capture pipeline with its
// files, history rows, toasts and after-capture actions, the overlay outcomes, the
// memory of the last region and capture, and the requests that need no overlay.
#include "base/pathdisplay.h"
#include "capture/capturemanager.h"
#include "capture/grab/capturememory.h"
#include "capture/grab/screencaptureservice.h"
#include "capture/output/capturenaming.h"
#include "capture/output/postcapture.h"
#include "capture/overlay/captureoverlay.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "overlaytesting.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// Drives a CaptureManager both through its public requests and through the signals of overlays it
// adopts, then reads the outcome from the clipboard, the saved files, the history store, the pins
// and the current toast. The history and pin managers live for the whole run, while init() builds
// a new CaptureManager for each test function and data row and cleanup() drains its saves before
// deleting it. Settings and history rows are shared, so resetSettings() puts switches back and row
// counts are taken relative to a starting count. Much of the work ends on background workers,
// which is why tests wait on captureProcessed or pendingSaves() before looking. The two metatypes
// declared first let decideActions_data() carry its structs in table columns.
Q_DECLARE_METATYPE(vorpix::postcapture::Switches)
Q_DECLARE_METATYPE(vorpix::postcapture::PostActions)

using namespace vorpix;
using postcapture::Clipboard;

namespace {

// A region overlay over an 800x600 screen, shown, with a scripted selection.
CaptureOverlay *regionOverlay(const QRect &selection = QRect())
{
    // The single cyan colour lets a test recognise pixels composed from this overlay. The pointer
    // is handed out raw: once adoptOverlay() has it, the manager disposes of the overlay, and
    // tests keep a QPointer to see that happen.
    auto *overlay = new CaptureOverlay({test::solidSnapshot(QRect(0, 0, 800, 600), Qt::cyan)});
    // Writes the selection directly instead of dragging it out with the mouse. The default null
    // rectangle leaves the overlay without a selection, the case in which
    // pinCurrentOverlaySelection() must return false.
    CaptureOverlayTestAccess{*overlay}.selection() = selection;
    overlay->show();
    return overlay;
}

// QImage comparison counts images of different formats as different even when they look alike, so
// both sides are brought to one format first. The four bytes per pixel also leave no padding
// between rows, which the digest in rowSaysTheSavedFile() relies on.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The top-left quarter is yellow and the rest is the given colour, so a crop or a shifted copy
// does not pass for the original. At 64x64 the yellow covers 0 to 31 both ways, and a probe at
// (60, 60) reads the given colour. A width of 1 halves to 0 and gets no yellow.
QPixmap picture(QSize size, QColor colour = QColor(0x30, 0x70, 0xb0))
{
    QImage img = test::solidImage(size, colour);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is turned into a pixmap.
    QPainter(&img).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::yellow);
    return QPixmap::fromImage(img);
}

// Gives an empty string when no toast is up, so a comparison fails with a readable difference
// instead of dereferencing null.
QString toastTitle()
{
    ToastNotification *t = ToastNotification::current();
    return t ? t->title() : QString();
}

QString toastBody()
{
    ToastNotification *t = ToastNotification::current();
    return t ? t->body() : QString();
}

// One finished capture as captureProcessed reports it.
struct Processed {
    QString path;
    bool saved = false;
    // Stays -1 when nothing was reported; a row that was really written has an id above 0, which
    // the tests check.
    qint64 historyId = -1;
};

} // namespace

class TestCaptureManager : public QObject {
    Q_OBJECT
private:
    // Constructed with the test object, so it is in place before initTestCase() loads the
    // settings. Its root holds the save folder as well as the scripts and the files that tests
    // write by hand.
    test::ScopedDataHome m_home;
    QString m_saveRoot;
    HistoryManager *m_history = nullptr;
    PinManager *m_pins = nullptr;
    // Replaced around each test function and data row, so the intent, the last capture and its
    // origin do not leak from one to the next.
    CaptureManager *m_capture = nullptr;

    ConfigManager &cfg() { return ConfigManager::instance(); }
    QString screenshots() const { return m_saveRoot + QStringLiteral("/Screenshots"); }

    // Waits for the next `count` captures to finish.
    QList<Processed> waitProcessed(QSignalSpy &spy, int count = 1)
    {
        // The spy is read but not emptied, so count is the total since the spy was made or last
        // cleared. A test that reuses its spy either calls clear() first or asks for the running
        // total, as repeatLastRegionAcrossScreensAndPinsInPlace() does with 2.
        QList<Processed> out;
        // A timeout returns an empty list rather than failing here, because a check macro would
        // only leave this helper. Callers compare the size of the list to catch it.
        if (!QTest::qWaitFor([&] { return spy.size() >= count; }, test::scaledMs(10000)))
            return out;
        // The signal's arguments come in the order path, saved flag, history id. The const view
        // keeps the loop from detaching the spy's list.
        for (const QList<QVariant> &args : std::as_const(spy))
            out.append({args.at(0).toString(), args.at(1).toBool(), args.at(2).toLongLong()});
        return out;
    }

    Processed publishAndWait(const QPixmap &pixmap, const QString &source)
    {
        // The spy has to be connected before the capture is published, or a quick finish could be
        // missed. A timeout yields a default Processed, whose saved flag is false and whose id is
        // -1.
        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->publishCapturedPixmap(pixmap, source);
        const QList<Processed> p = waitProcessed(spy);
        return p.isEmpty() ? Processed{} : p.first();
    }

    void resetSettings()
    {
        // The configuration is one object for the whole process, so a switch turned on by one test
        // would otherwise act on the following ones. The watermark's look, the JPG quality and the
        // last capture region are not put back here; a test whose result depends on them sets them
        // itself.
        ConfigManager &c = cfg();
        c.setDefaultDir(m_saveRoot);
        c.setSaveAfterCapture(true);
        c.setDefaultFormat(QStringLiteral("png"));
        c.setNameTemplate(QString());
        c.setClipboardAfterCapture(QStringLiteral("image"));
        c.setWatermarkEnabled(false);
        c.setUploadAfterCapture(false);
        c.setPinAfterCapture(false);
        c.setEditAfterCapture(false);
        c.setOcrAfterCapture(false);
        c.setOpenFolderAfterCapture(false);
        c.setExternalAfterCapture(false);
        c.setExternalProgram(QString());
        c.setExternalArgs(QStringLiteral("{path}"));
        c.setHidePinsBeforeCapture(false);
        c.setS3Enabled(false);
        c.setPinDefaultPosition(QStringLiteral("origin"));
        // Number 0 detaches a source from its preset. Preset 1 stays stored with pinning on after
        // presetAppliesToItsSourceOnly(), and without this step window captures in later tests
        // would go on making pins.
        for (const char *source : postcapture::kPresetSources)
            c.setCapturePresetFor(QString::fromLatin1(source), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The screens come from the description in main(). The region tests compute with their
        // positions and densities, so a different layout would make their numbers meaningless.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        // The kept picture is read after the work is done, which a loaded machine can
        // stretch past the pause after which capture memory goes back.
        capturememory::setQuietMsForTesting(10 * 60 * 1000);
        cfg().load();
        m_saveRoot = m_home.root() + QStringLiteral("/Pictures/Vorpix");
        test::scriptTwoMonitorDesktop();

        m_history = new HistoryManager(qApp);
        m_history->initialize();
        // Nearly every pipeline check reads rows from the store. Failing here makes Qt Test skip
        // the test functions instead of letting each one fail for the same cause.
        QVERIFY(StorageService::instance().isReady());
        m_pins = new PinManager(qApp);
    }

    void init()
    {
        resetSettings();
        QDir(m_saveRoot).removeRecursively();
        m_capture = new CaptureManager(qApp);
        m_capture->setPinManager(m_pins);
        m_capture->setHistoryManager(m_history);
        platform::fake::shell() = platform::fake::FakeShell();
        platform::fake::windows().clear();
    }

    void cleanup()
    {
        // Saves run in the background and report to the manager, so they must be finished before
        // it is deleted. Waiting also keeps a late file or history row from landing in the next
        // test, where it would upset the row counts.
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
        delete m_capture;
        for (PinWindow *pin : m_pins->livePins())
            delete pin;
        if (ToastNotification *toast = ToastNotification::current())
            toast->close();
        // Closing may take effect only after events are handled. The next test reads whatever
        // toast is current, so this one has to be gone first.
        QTRY_VERIFY(!ToastNotification::current());
    }

    // ---- decisions and argument vectors

    void decideActions_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<postcapture::Switches>("switches");
        QTest::addColumn<postcapture::PostActions>("expected");

        // A default Switches already asks for the image on the clipboard and nothing else, so the
        // rows below start from it and change only what they are about.
        postcapture::Switches s;
        postcapture::PostActions a;
        a.copyImage = true;
        QTest::newRow("plain region") << "region" << s << a;

        postcapture::Switches link = s;
        link.clipboard = Clipboard::Link;
        // Link mode without a working upload still copies the image, and the skipped upload is
        // flagged so that the user can be told. The capitalised label in this row also shows that
        // the source is matched without regard to case.
        postcapture::PostActions skipped = a;
        skipped.uploadSkipped = true;
        QTest::newRow("link without upload set up") << "Region" << link << skipped;
        // Each table row took its own copy when the value was streamed in, so changing link now
        // leaves the row above as it was. With upload ready, link mode turns the upload on
        // although the upload switch itself is off, and the image is copied as well.
        link.uploadReady = true;
        postcapture::PostActions uploads = a;
        uploads.upload = uploads.copyLink = true;
        QTest::newRow("link with upload set up") << "scroll" << link << uploads;

        postcapture::Switches text = s;
        text.clipboard = Clipboard::Text;
        postcapture::PostActions ocr = a;
        ocr.ocr = ocr.copyText = true;
        QTest::newRow("text mode recognises without the switch") << "window" << text << ocr;

        postcapture::Switches all = s;
        all.clipboard = Clipboard::None;
        // The chain leaves uploadReady out, so the upload switch is on but cannot be served. The
        // row for everything switched on therefore expects uploadSkipped instead of upload.
        all.upload = all.pin = all.edit = all.ocr = all.openFolder = all.external = all.programSet = true;
        postcapture::PostActions none;
        QTest::newRow("other labels get no actions") << "ocr" << all << none;
        postcapture::PostActions every;
        every.upload = false;
        every.uploadSkipped = true;
        every.ocr = every.pin = every.edit = every.openFolder = every.runExternal = true;
        QTest::newRow("everything on") << "fullscreen" << all << every;

        // Opening the folder and running the program both need a file on disk, so they drop out
        // when saving is off. Recognition, pinning and editing work from the picture and stay.
        postcapture::Switches noSave = all;
        noSave.save = false;
        postcapture::PostActions unsaved = every;
        unsaved.openFolder = unsaved.runExternal = false;
        QTest::newRow("folder and program need saving") << "fullscreen" << noSave << unsaved;

        // Wanting the external program without having chosen one gives a flag for a notice, in the
        // same way as the skipped upload, and leaves the other actions alone.
        postcapture::Switches noProgram = all;
        noProgram.programSet = false;
        postcapture::PostActions notice = every;
        notice.runExternal = false;
        notice.externalSkipped = true;
        QTest::newRow("no program chosen") << "fullscreen" << noProgram << notice;
    }

    void decideActions()
    {
        QFETCH(QString, label);
        QFETCH(postcapture::Switches, switches);
        QFETCH(postcapture::PostActions, expected);
        QVERIFY(postcapture::decideActions(label, switches) == expected);
    }

    // The text is split into a list of arguments, with quotes grouping words, and the placeholder
    // is replaced inside each item. The sample path contains a space to show that it still ends up
    // as one argument. If no item holds the placeholder, the path is appended: -a "two words"
    // becomes -a, two words and the path.
    void externalArguments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QString p = QStringLiteral("/shots/a b.png");
        QTest::newRow("path only") << "{path}" << QStringList{p};
        QTest::newRow("empty text") << "" << QStringList{p};
        QTest::newRow("two items") << R"(--in "{path}" x{path}y)" << QStringList{"--in", p, "x" + p + "y"};
        QTest::newRow("no placeholder") << R"(-a "two words")" << QStringList{"-a", "two words", p};
        // A placeholder in capitals is not recognised, so it is passed on as written and the path
        // is added after it.
        QTest::newRow("case matters") << "{PATH}" << QStringList{"{PATH}", p};
        // No shell reads the text, so the semicolon is merely the first of four arguments and does
        // not start a second command.
        QTest::newRow("shell text stays text") << "; rm -rf {path}" << QStringList{";", "rm", "-rf", p};
    }

    void externalArguments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(postcapture::externalArguments(text, QStringLiteral("/shots/a b.png")), expected);
    }

    // ---- the pipeline

    void captureIsCopiedSavedRecordedAndAnnounced()
    {
        platform::fake::shell().fileManagerAvailable = true;
        const QPixmap shot = picture({320, 200});
        // The history keeps the rows of earlier tests, so only the difference from this count
        // means anything.
        const int rowsBefore = StorageService::instance().totalCount();
        test::MessageCapture log;
        QSignalSpy edits(m_capture, &CaptureManager::editRequested);

        const Processed done = publishAndWait(shot, QStringLiteral("fullscreen"));
        QVERIFY(done.saved);
        QCOMPARE(QFileInfo(done.path).absolutePath(), screenshots());
        QVERIFY2(QRegularExpression(QStringLiteral("^Vorpix_Fullscreen_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.png$"))
                     .match(QFileInfo(done.path).fileName())
                     .hasMatch(),
                 qPrintable(done.path));
        // PNG is lossless, so the file can be compared pixel by pixel with the capture.
        QCOMPARE(argb(QImage(done.path)), argb(shot.toImage()));
        QCOMPARE(argb(QGuiApplication::clipboard()->image()), argb(shot.toImage()));
        QVERIFY(done.historyId > 0);
        QCOMPARE(StorageService::instance().totalCount(), rowsBefore + 1);
        QCOMPARE(StorageService::instance().findShot(done.historyId).width, 320);
        QVERIFY(log.contains(QStringLiteral("Post-capture · clipboard")));

        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast);
        QCOMPARE(toast->title(), QStringLiteral("Vorpix · 全屏截图"));
        QVERIFY(!toast->thumbnail().isNull());
        QTest::mouseClick(toast, Qt::LeftButton);
        QTRY_COMPARE(platform::fake::shell().shown, QStringList{done.path});
        // A second capture is published so that the right click has a toast of its own to land on.
        // It is not waited for here; cleanup() holds until its save is done.
        m_capture->publishCapturedPixmap(shot, QStringLiteral("fullscreen"));
        QTest::mouseClick(ToastNotification::current(), Qt::RightButton);
        QTRY_COMPARE(edits.size(), 1);
        QCOMPARE(edits.first().first().value<QPixmap>().size(), shot.size());
    }

    void namesStayFreeWhileFilesAreWritten()
    {
        // A fixed template makes both captures want the same name. With shot.png and shot_3.png on
        // disk the first takes shot_2; the second must skip that name even if its file is not
        // written yet, then skip shot_3 as well, and gets shot_4.
        cfg().setNameTemplate(QStringLiteral("shot"));
        QDir().mkpath(screenshots());
        QVERIFY(test::writeFile(screenshots() + QStringLiteral("/shot.png"), "taken"));
        QVERIFY(test::writeFile(screenshots() + QStringLiteral("/shot_3.png"), "taken"));

        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->publishCapturedPixmap(picture({64, 64}, Qt::red), QStringLiteral("region"));
        m_capture->publishCapturedPixmap(picture({64, 64}, Qt::green), QStringLiteral("region"));
        const QList<Processed> done = waitProcessed(spy, 2);
        QCOMPARE(done.size(), 2);
        QStringList names;
        for (const Processed &p : done) {
            QVERIFY(p.saved);
            names.append(QFileInfo(p.path).fileName());
        }
        // The two saves may finish in either order, so the names are sorted. The colours below tie
        // them to the order of publishing: red came first and must be in shot_2. The probed corner
        // lies outside the yellow quarter.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("shot_2.png"), QStringLiteral("shot_4.png")}));
        QCOMPARE(QImage(screenshots() + QStringLiteral("/shot_2.png")).pixelColor(60, 60), QColor(Qt::red));
        QCOMPARE(QImage(screenshots() + QStringLiteral("/shot_4.png")).pixelColor(60, 60), QColor(Qt::green));
        QCOMPARE(test::readFile(screenshots() + QStringLiteral("/shot.png")), QByteArray("taken"));
        // Written names are released: the next capture finds the next free one on disk.
        QCOMPARE(QFileInfo(buildSavePath(QStringLiteral("region"), QStringLiteral("png"))).fileName(),
                 QStringLiteral("shot_5.png"));
    }

    void failedSaveIsReportedAndTheRestGoesOn()
    {
        // A plain file where the save folder should be makes creating the folder fail for any
        // user, which a folder without write permission would not do for root.
        const QString blocker = m_home.root() + QStringLiteral("/not-a-folder");
        QVERIFY(test::writeFile(blocker, "a file where the save folder should be"));
        cfg().setDefaultDir(blocker);
        cfg().setOpenFolderAfterCapture(true);
        platform::fake::shell().fileManagerAvailable = true;

        const Processed done = publishAndWait(picture({40, 30}), QStringLiteral("region"));
        QVERIFY(!done.saved);
        // The path that was tried is still reported after a failure, since the toast has to name
        // it. The history row is written all the same.
        QVERIFY(done.path.startsWith(blocker + QStringLiteral("/Screenshots/")));
        QVERIFY(!QFileInfo::exists(done.path));
        QVERIFY(done.historyId > 0);
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 保存失败"));
        QVERIFY(toastBody().contains(done.path));
        // Opening the folder is switched on and a file manager is available, so the only thing
        // that holds it back is that no file was written.
        QVERIFY(platform::fake::shell().shown.isEmpty());
    }

    // A flow that takes the capture over starts once the capture is kept and its
    // record written, with that record, and the pipeline shows no toast of its own (it
    // would push the flow's off the screen).
    void handOffFollowsTheRecord()
    {
        const QPixmap shot = picture({50, 40});
        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        // These spies do more than count. A connected receiver is what tells the manager that a
        // flow exists; without one the capture would be kept as a plain one and a notice shown, as
        // outcomesWithoutAFlowKeepTheCapture() checks.
        QSignalSpy ocr(m_capture, &CaptureManager::ocrRequested);
        QSignalSpy ai(m_capture, &CaptureManager::aiRequested);
        // This toast is a marker. If the pipeline showed one of its own, the title read afterwards
        // would no longer be "before".
        ToastNotification::notify(QStringLiteral("before"), QStringLiteral("before"));
        m_capture->onOverlayOcrRequested(shot);
        // Nothing may go out yet: the request carries the id of the history row as its second
        // argument, and that row is still being written.
        QCOMPARE(ocr.size(), 0);
        const QList<Processed> done = waitProcessed(spy);
        QCOMPARE(done.size(), 1);
        QVERIFY(done.first().saved);
        QCOMPARE(QFileInfo(done.first().path).absolutePath(), m_saveRoot + QStringLiteral("/Recognition"));
        // Compared without a further wait, so the request must be out by the time waitProcessed()
        // returns.
        QCOMPARE(ocr.size(), 1);
        QCOMPARE(ocr.first().at(1).toLongLong(), done.first().historyId);
        QVERIFY(done.first().historyId > 0);
        QCOMPARE(toastTitle(), QStringLiteral("before"));

        // The AI action from the tray likewise: one toast, the flow's.
        spy.clear();
        m_capture->setIntent(CaptureManager::IntentAi);
        m_capture->onOverlayConfirmed(shot);
        QCOMPARE(waitProcessed(spy).size(), 1);
        QCOMPARE(ai.size(), 1);
        QCOMPARE(toastTitle(), QStringLiteral("before"));
        QVERIFY(QFileInfo(spy.first().at(0).toString()).fileName().startsWith(QStringLiteral("Vorpix_Ai_")));
    }

    void messageToastClaimsSavedOnlyOnceWritten()
    {
        const QPixmap shot = picture({50, 40});
        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        // Connected so that the upload counts as available. Without it the outcome would bring up
        // the notice about a missing flow and not the message checked here.
        QSignalSpy upload(m_capture, &CaptureManager::uploadRequested);
        m_capture->onOverlayUploadRequested(shot);
        QVERIFY(!toastBody().contains(QStringLiteral("已保存")));
        const QList<Processed> done = waitProcessed(spy);
        QCOMPARE(done.size(), 1);
        QVERIFY(done.first().saved);
        // The title names the source as the user knows it.
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 上传"));
        QCOMPARE(toastBody(), QStringLiteral("截图 50×40 已就绪 · 已复制到剪贴板 · 已保存"));

        // With saving off nothing is written, and the finished worker must not claim otherwise.
        cfg().setSaveAfterCapture(false);
        // With copying off as well, both the clipboard part and the saved part must drop out of
        // the message, leaving only the size and that the capture is ready.
        cfg().setClipboardAfterCapture(QStringLiteral("none"));
        spy.clear();
        m_capture->onOverlayUploadRequested(shot);
        QCOMPARE(toastBody(), QStringLiteral("截图 50×40 已就绪"));
        const QList<Processed> unsaved = waitProcessed(spy);
        QCOMPARE(unsaved.size(), 1);
        QVERIFY(!unsaved.first().saved);
        // Checked a second time because the worker has reported by now, and that report is the
        // moment at which the message gains its saved part in the other case.
        QCOMPARE(toastBody(), QStringLiteral("截图 50×40 已就绪"));
    }

    void watermarkGoesOnWhatIsKeptNotOnHandOffs()
    {
        cfg().setWatermarkEnabled(true);
        cfg().setWatermarkText(QStringLiteral("VORPIX"));
        cfg().setWatermarkOpacity(100);
        cfg().setSaveAfterCapture(false);
        QPixmap shot = picture({300, 120}, Qt::black);
        // A density other than 1 shows whether drawing the watermark keeps it. If it were lost,
        // the picture would be treated as larger than it was on the screen.
        shot.setDevicePixelRatio(1.5);

        QSignalSpy uploads(m_capture, &CaptureManager::uploadRequested);
        QSignalSpy ai(m_capture, &CaptureManager::aiRequested);
        m_capture->onOverlayUploadRequested(shot);
        // Read straight away, since this signal goes out during the call above. The uploaded
        // picture, the last processed one and the clipboard must hold the same marked pixels.
        const QPixmap uploaded = uploads.first().first().value<QPixmap>();
        QVERIFY(argb(uploaded.toImage()) != argb(shot.toImage()));
        QCOMPARE(uploaded.devicePixelRatio(), 1.5);
        QCOMPARE(argb(m_capture->lastProcessedPixmap().toImage()), argb(uploaded.toImage()));
        QCOMPARE(argb(QGuiApplication::clipboard()->image()), argb(uploaded.toImage()));

        // The AI flow starts once the capture is kept, and gets it without the watermark.
        m_capture->onOverlayAiRequested(shot);
        QTRY_COMPARE(ai.size(), 1);
        QCOMPARE(argb(ai.first().first().value<QPixmap>().toImage()), argb(shot.toImage()));
    }

    // An 8K capture at two device pixels per logical pixel: the text sits 12 logical
    // (24 physical) pixels from the bottom-right corner, at the configured opacity.
    void watermarkOnAnEightKCapture_data()
    {
        QTest::addColumn<int>("opacity");
        // The highest value expected in any pixel when white text is blended onto black: at 50
        // percent, 255 × 0.5 = 127.5, which rounds to 128.
        QTest::addColumn<int>("brightest");
        QTest::newRow("half") << 50 << 128;
    }

    void watermarkOnAnEightKCapture()
    {
        QFETCH(int, opacity);
        QFETCH(int, brightest);
        cfg().setWatermarkEnabled(true);
        cfg().setWatermarkText(QStringLiteral("Vorpix"));
        cfg().setWatermarkAnchor(QStringLiteral("bottomright"));
        cfg().setWatermarkOpacity(opacity);
        cfg().setWatermarkFontSize(16);
        cfg().setWatermarkColor(Qt::white);
        cfg().setSaveAfterCapture(false);
        QImage black(7680, 4320, QImage::Format_RGB32);
        black.fill(Qt::black);
        QPixmap shot = QPixmap::fromImage(black);
        shot.setDevicePixelRatio(2.0);
        CaptureManager bare; // no history: nothing to encode besides the copy
        bare.publishCapturedPixmap(shot, QStringLiteral("fullscreen"));
        QTRY_COMPARE(bare.pendingSaves(), 0);

        const QImage marked = bare.lastProcessedPixmap().toImage();
        QCOMPARE(marked.size(), QSize(7680, 4320));
        QCOMPARE(marked.devicePixelRatio(), 2.0);
        // Only the corner where the text belongs is scanned, 80,000 pixels instead of some 33
        // million. It starts at (7280, 4120), which is added back to the painted area afterwards.
        const QRect corner(7680 - 400, 4320 - 200, 400, 200);
        const QImage tail = marked.copy(corner).convertToFormat(QImage::Format_ARGB32);
        QRect painted;
        int peak = 0;
        for (int y = 0; y < tail.height(); ++y) {
            for (int x = 0; x < tail.width(); ++x) {
                // White on black has equal channels, so red alone gives the brightness. A value
                // above 0 marks a pixel as painted, which takes in the soft edges of the letters.
                const int v = qRed(tail.pixel(x, y));
                if (v > 0)
                    painted |= QRect(x, y, 1, 1);
                peak = std::max(peak, v);
            }
        }
        QVERIFY(!painted.isEmpty());
        painted.translate(corner.topLeft());
        // The last column is 7679, so text that ends exactly 24 pixels from the edge has its right
        // side at 7655 and the difference is 0. The allowance of 8 covers the empty space that a
        // font leaves around its glyphs.
        QVERIFY2(qAbs(7679 - painted.right() - 24) <= 8, qPrintable(QString::number(painted.right())));
        QVERIFY2(qAbs(4319 - painted.bottom() - 24) <= 8, qPrintable(QString::number(painted.bottom())));
        QVERIFY2(qAbs(peak - brightest) <= 3, qPrintable(QString::number(peak)));
    }

    void clipboardLinkAndTextModes()
    {
        cfg().setClipboardAfterCapture(QStringLiteral("link"));
        // Upload is not set up in these tests, so link mode must not emit this signal at all; the
        // image goes to the clipboard in its place.
        QSignalSpy uploads(m_capture, &CaptureManager::autoUploadRequested);
        publishAndWait(picture({30, 30}), QStringLiteral("region"));
        // The upload that did not happen is the capture's notice's last word, after its
        // picture's, and it stays.
        QCOMPARE(toastTitle(), QStringLiteral("截图后自动上传已跳过"));
        QCOMPARE(toastBody(), QStringLiteral("区域截图：30×30 · 左键打开目录 / 右键编辑\n上传还没配好（设置 · 截图 · 分享上传）"));
        QVERIFY(ToastNotification::current()->isSticky());
        publishAndWait(picture({30, 30}), QStringLiteral("region"));
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 区域截图")); // the notice comes once per run
        QVERIFY(uploads.isEmpty());
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());

        cfg().setClipboardAfterCapture(QStringLiteral("text"));
        QSignalSpy ocr(m_capture, &CaptureManager::autoOcrRequested);
        const Processed done = publishAndWait(picture({30, 30}), QStringLiteral("window"));
        QCOMPARE(ocr.size(), 1);
        QCOMPARE(ocr.first().at(1).toLongLong(), done.historyId);
        // In text mode the third argument is true. The second is the history row, so that the
        // recognised text can be stored with its capture.
        QVERIFY(ocr.first().at(2).toBool());

        cfg().setClipboardAfterCapture(QStringLiteral("none"));
        // A text put there beforehand shows that the mode without copying leaves the clipboard
        // untouched rather than clearing it.
        QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
        publishAndWait(picture({30, 30}), QStringLiteral("region"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
    }

    void presetAppliesToItsSourceOnly()
    {
        postcapture::Preset preset;
        // The general pin switch is off, so a pin can come only from the preset. The region
        // capture is made first and shows that linking the preset to window captures does not
        // affect other sources.
        preset.pin = true;
        cfg().setCapturePreset(1, preset);
        cfg().setCapturePresetFor(QStringLiteral("window"), 1);
        publishAndWait(picture({40, 40}), QStringLiteral("region"));
        QCOMPARE(m_pins->livePins().size(), 0);
        publishAndWait(picture({40, 40}), QStringLiteral("window"));
        QCOMPARE(m_pins->livePins().size(), 1);
        // A picture published directly has no known place on the screen, so the label lacks the
        // in-place suffix that a repeated region gets.
        QCOMPARE(m_pins->livePins().first()->source(), QStringLiteral("截图后自动钉图"));
    }

    void externalProgramRunsWithThePath()
    {
        const QString out = m_home.root() + QStringLiteral("/args.txt");
        const QString script = m_home.root() + QStringLiteral("/viewer.sh");
        // The script writes one argument per line to a temporary file and renames it at the end.
        // The test waits only for the final name to exist, so it cannot read a half-written list.
        QVERIFY(test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.toUtf8()
                                            + ".tmp'\nmv '" + out.toUtf8() + ".tmp' '" + out.toUtf8() + "'\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        cfg().setExternalAfterCapture(true);
        cfg().setExternalProgram(script);
        // Splits into three arguments: --open, the path by itself, and --also= with the path
        // joined to it.
        cfg().setExternalArgs(QStringLiteral(R"(--open "{path}" --also={path})"));

        const Processed done = publishAndWait(picture({30, 30}), QStringLiteral("region"));
        QVERIFY(done.saved);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), test::scaledMs(10000));
        QCOMPARE(QString::fromUtf8(test::readFile(out)).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("--open"), done.path, QStringLiteral("--also=") + done.path}));

        // A program that cannot be started is reported after the capture, in the toast and in the
        // log. Leaving the program empty, further down, is a different case with a different
        // title, because nothing was tried.
        cfg().setExternalProgram(m_home.root() + QStringLiteral("/missing-viewer"));
        test::MessageCapture log;
        publishAndWait(picture({30, 30}), QStringLiteral("region"));
        QCOMPARE(toastTitle(), QStringLiteral("外部程序没启动"));
        QVERIFY(log.contains(QStringLiteral("Post-capture external program FAILED:")));

        cfg().setExternalProgram(QString());
        publishAndWait(picture({30, 30}), QStringLiteral("region"));
        QCOMPARE(toastTitle(), QStringLiteral("没有交给外部程序"));
    }

    void jpegFormatUsesTheQuality()
    {
        // The format is given in capitals on purpose; the file must still end in .jpg.
        cfg().setDefaultFormat(QStringLiteral("JPG"));
        cfg().setJpgQuality(30);
        const Processed low = publishAndWait(picture({400, 300}), QStringLiteral("region"));
        QVERIFY(low.path.endsWith(QLatin1String(".jpg")));
        QCOMPARE(QImageReader(low.path).format(), QByteArray("jpeg"));
        cfg().setJpgQuality(95);
        const Processed high = publishAndWait(picture({400, 300}), QStringLiteral("region"));
        // Both files have to exist for this comparison. The captures can fall within the same
        // second of the name template, and the search for a free name keeps the second from
        // overwriting the first.
        QVERIFY(QFileInfo(low.path).size() < QFileInfo(high.path).size());
    }

    // A capture's row says the file the user has, whichever way it was saved (the
    // pipeline in the chosen format, or the overlay's save under a name of the user's):
    // that file's format, its size on disk and the digest of the pixels it holds
    // (SHA-256 of its 32-bit ARGB rows). A JPG holds other pixels than the capture.
    void rowSaysTheSavedFile_data()
    {
        QTest::addColumn<QString>("format"); // the save format, or the suffix of the name chosen
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("png") << QStringLiteral("png") << false;
        QTest::newRow("jpg") << QStringLiteral("jpg") << false;
        QTest::newRow("bmp") << QStringLiteral("bmp") << false;
        QTest::newRow("saved as .jpeg") << QStringLiteral("jpeg") << true;
        QTest::newRow("saved as .png") << QStringLiteral("png") << true;
    }
    void rowSaysTheSavedFile()
    {
        QFETCH(QString, format);
        QFETCH(bool, saveAs);
        const QPixmap shot = picture({160, 100});
        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        if (saveAs) {
            // Here the suffix of the chosen path selects the format, and the row must keep it as
            // it was typed: jpeg is not turned into jpg.
            m_capture->startSaveAs(shot.toImage(), m_home.root() + QStringLiteral("/chosen.") + format, -1);
        } else {
            // Set in capitals, while the file suffix and the row's format are expected in lower
            // case.
            cfg().setDefaultFormat(format.toUpper());
            m_capture->publishCapturedPixmap(shot, QStringLiteral("region"));
        }
        const QList<Processed> done = waitProcessed(spy);
        QCOMPARE(done.size(), 1);
        QVERIFY(done.first().saved);
        QVERIFY(done.first().historyId > 0);
        const ShotRecord row = StorageService::instance().findShot(done.first().historyId);
        QCOMPARE(row.path, done.first().path);
        QCOMPARE(QFileInfo(row.path).suffix(), format);
        QCOMPARE(row.format, format);
        QCOMPARE(row.sizeBytes, QFileInfo(row.path).size());
        // The file is read back and the digest is taken from what it decodes to, so that it also
        // holds for a JPG, whose pixels differ from the capture. At 160x100 it covers 160 × 100 ×
        // 4 = 64,000 bytes.
        const QImage held = argb(QImage(row.path));
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char *>(held.constBits()), held.sizeInBytes()), QCryptographicHash::Sha256);
        QCOMPARE(row.sha256, QString::fromLatin1(digest.toHex()));
        QCOMPARE(row.width, 160);
    }

    // ---- requests without an overlay

    void repeatLastRegionOnAHighDensityScreen()
    {
        // The region lies on the second screen, which starts at x = 800. Its odd size makes the
        // rounding visible: 101 × 1.5 = 151.5 becomes 152 pixels and 51 × 1.5 = 76.5 becomes 77.
        cfg().setLastCaptureRegion(QRect(850, 20, 101, 51));
        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->requestLastRegion();
        QCOMPARE(waitProcessed(spy).size(), 1);
        const QPixmap got = m_capture->lastProcessedPixmap();
        QCOMPARE(got.size(), QSize(152, 77));
        QCOMPARE(got.devicePixelRatio(), 1.5);
        QCOMPARE(got.toImage().pixelColor(5, 5), QColor(Qt::darkBlue));
        QVERIFY(m_capture->hasLastRegionCapture());
        // The origin is kept in logical desktop coordinates, not in pixels of the screen or
        // relative to it.
        QCOMPARE(m_capture->lastRegionCaptureOrigin(), QPoint(850, 20));
        QVERIFY(!m_capture->pendingPinPoint()); // consumed by the pipeline
    }

    void repeatLastRegionAcrossScreensAndPinsInPlace()
    {
        cfg().setPinAfterCapture(true);
        cfg().setLastCaptureRegion(QRect(700, 100, 80, 40)); // wholly on the main screen
        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->requestLastRegion();
        const QList<Processed> pinned = waitProcessed(spy);
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(m_pins->livePins().size(), 1);
        QCOMPARE(m_pins->livePins().first()->historyShotId(), pinned.first().historyId);
        // A repeated region has a known place, so the automatic pin appears exactly over the area
        // it shows and its label says so.
        QCOMPARE(m_pins->livePins().first()->pos(), QPoint(700, 100));
        QCOMPARE(m_pins->livePins().first()->source(), QStringLiteral("截图后自动钉图（原位）"));

        cfg().setPinAfterCapture(false);
        // The region spans x = 700 to 999 across both screens. The screen under its centre is used
        // and the rest is cut off, which leaves 800 to 999, or 200 × 1.5 = 300 pixels, by 40 × 1.5
        // = 60.
        cfg().setLastCaptureRegion(QRect(700, 100, 300, 40)); // centre on the right-hand screen
        m_capture->requestLastRegion();
        // The spy still holds the first capture, so this waits for a total of two.
        QCOMPARE(waitProcessed(spy, 2).size(), 2);
        QCOMPARE(m_capture->lastProcessedPixmap().size(), QSize(300, 60)); // 200 logical × 1.5
    }

    void repeatLastRegionRefusals_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QString>("text");
        QTest::newRow("none yet") << QRect() << QStringLiteral("还没有可重复的区域 —— 先用区域截图截一次");
        // The two screens together reach only to x = 1199, so this region touches neither of them.
        QTest::newRow("screen gone") << QRect(5000, 5000, 50, 50)
                                     << QStringLiteral("上次的区域所在的屏幕现在不在了 —— 请重新框选");
    }

    void repeatLastRegionRefusals()
    {
        QFETCH(QRect, region);
        QFETCH(QString, text);
        cfg().setLastCaptureRegion(region);
        m_capture->requestLastRegion();
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 重复上次区域"));
        QCOMPARE(toastBody(), text);
    }

    void activeWindow()
    {
        // init() has emptied the window list, so there is no active window to find and the request
        // ends in a message.
        m_capture->requestActiveWindow();
        QCOMPARE(toastBody(), QStringLiteral("没有拿到前台窗口 —— 先点一下要截的窗口，再按热键"));

        platform::WindowProps w;
        w.id = 77;
        w.title = QStringLiteral("Report: Q3/Q4");
        // The window claims to belong to this test process, which is why the application part of
        // the file name comes out as tst_capturemanager.
        w.pid = quint32(QCoreApplication::applicationPid());
        w.frameRect = QRect(100, 100, 240, 160);
        w.mapped = true;
        w.windowTypes = {QStringLiteral("NORMAL")};
        platform::fake::FakeWindows &windows = platform::fake::windows();
        windows.addWindow(w);
        windows.active = 77;
        // Supplies the window's picture at the size of its frame rectangle, 240x160, which the
        // saved file must have too.
        windows.painter = [](quint64) { return picture({240, 160}).toImage(); };
        cfg().setNameTemplate(QStringLiteral("%app%-%title%-%source%"));

        QSignalSpy spy(m_capture, &CaptureManager::captureProcessed);
        m_capture->requestActiveWindow();
        const QList<Processed> done = waitProcessed(spy);
        QCOMPARE(done.size(), 1);
        // The colon and the slash cannot stay in a file name and are dropped without a
        // replacement, so "Report: Q3/Q4" becomes "Report Q3Q4".
        QCOMPARE(QFileInfo(done.first().path).fileName(), QStringLiteral("tst_capturemanager-Report Q3Q4-Window.png"));
        QCOMPARE(QImage(done.first().path).size(), QSize(240, 160));

        windows.hung.insert(77); // a window that does not answer gives no picture
        m_capture->requestActiveWindow();
        QCOMPARE(toastBody(), QStringLiteral("这个窗口抓不到画面 —— 它可能拒绝被截取"));
    }

    void fullScreenForTheChat()
    {
        QSignalSpy attach(m_capture, &CaptureManager::aiAttachRequested);
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        m_capture->requestFullScreenForAiAttach();
        QCOMPARE(attach.size(), 1);
        QVERIFY(!attach.first().first().value<QPixmap>().isNull());
        // That something did not happen can be checked only when no work is left that could still
        // cause it, so background work is drained first.
        QVERIFY(test::settleBackgroundWork());
        QVERIFY(processed.isEmpty());
    }

    // ---- overlay outcomes

    void confirmRoutesByIntent_data()
    {
        QTest::addColumn<int>("intent");
        // Empty when the intent has no signal of its own. A name is kept as text so that the spy
        // can be built from the table.
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<bool>("pipeline");
        QTest::addColumn<int>("pins");
        QTest::newRow("capture") << 0 << QByteArray() << true << 0;
        QTest::newRow("ocr") << 1 << QByteArray(SIGNAL(ocrRequested(QPixmap))) << true << 0;
        QTest::newRow("ai") << 2 << QByteArray(SIGNAL(aiRequested(QPixmap))) << true << 0;
        QTest::newRow("attach") << 3 << QByteArray(SIGNAL(aiAttachRequested(QPixmap))) << false << 0;
        QTest::newRow("pin") << 4 << QByteArray() << false << 1;
        QTest::newRow("annotate") << 5 << QByteArray(SIGNAL(annotateRequested(QPixmap))) << false << 0;
        // A number outside the known intents is treated as a plain capture, so the picture is not
        // lost.
        QTest::newRow("unknown") << 9 << QByteArray() << true << 0;
    }

    void confirmRoutesByIntent()
    {
        QFETCH(int, intent);
        QFETCH(QByteArray, signal);
        QFETCH(bool, pipeline);
        QFETCH(int, pins);
        const int rowsBefore = StorageService::instance().totalCount();
        // Made before the outcome is triggered, because being connected decides whether the intent
        // has a flow to go to. It stays null for rows without a signal.
        std::unique_ptr<QSignalSpy> spy;
        if (!signal.isEmpty())
            spy = std::make_unique<QSignalSpy>(m_capture, signal.constData());
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        m_capture->setIntent(intent);
        m_capture->onOverlayConfirmed(picture({60, 40}));
        // An intent holds for one capture only. It must be back at 0 as soon as the outcome is
        // handled, or the next ordinary capture would be routed the same way.
        QCOMPARE(m_capture->currentIntent(), 0);
        QCOMPARE(m_pins->livePins().size(), pins);
        if (pipeline)
            QCOMPARE(waitProcessed(processed).size(), 1);
        // Flows that keep the capture first get it once it is kept.
        if (spy)
            QTRY_COMPARE(spy->size(), 1);
        // Gives a surplus signal or row time to appear, so that the counts below are final.
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(processed.size(), pipeline ? 1 : 0);
        // One row is expected if the capture went through the pipeline or became a pin. The attach
        // and annotate intents pass the picture on without recording it.
        QCOMPARE(StorageService::instance().totalCount(), rowsBefore + (pipeline || pins ? 1 : 0));
        // A pin knows its row: text recognised on it goes there.
        if (pins) {
            // Relies on the list starting with the newest row, so a limit of one gives the row
            // that was just added.
            HistoryFilter newest;
            newest.limit = 1;
            QCOMPARE(m_pins->livePins().first()->historyShotId(), StorageService::instance().listShots(newest).value(0).id);
        }
    }

    void confirmFromAnOverlayRemembersTheRegion()
    {
        cfg().setLastCaptureRegion(QRect());
        QPointer<CaptureOverlay> overlay = regionOverlay(QRect(10, 20, 60, 40));
        // Connects the overlay's signals to the manager. From here on the test emits them as a
        // user's action would, which covers those connections as well as the handlers.
        m_capture->adoptOverlay(overlay);
        QVERIFY(m_capture->hasActiveOverlay());
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        emit overlay->confirmed(picture({60, 40}));
        // The overlay is deleted a little after the outcome, not inside the emission of its own
        // signal, so the pointer is polled until it is null.
        QTRY_VERIFY(overlay.isNull());
        QVERIFY(!m_capture->hasActiveOverlay());
        QCOMPARE(cfg().lastCaptureRegion(), QRect(10, 20, 60, 40));
        QVERIFY(m_capture->hasLastRegionCapture());
        QCOMPARE(m_capture->lastRegionCaptureOrigin(), QPoint(10, 20));
        QCOMPARE(waitProcessed(processed).size(), 1);

        // Another intent records the region but keeps the last capture.
        overlay = regionOverlay(QRect(300, 200, 30, 30));
        m_capture->adoptOverlay(overlay);
        m_capture->setIntent(CaptureManager::IntentAnnotate);
        emit overlay->confirmed(picture({30, 30}));
        QCOMPARE(cfg().lastCaptureRegion(), QRect(300, 200, 30, 30));
        QCOMPARE(m_capture->lastRegionCaptureOrigin(), QPoint(10, 20));

        // A sliver is not worth repeating.
        overlay = regionOverlay(QRect(0, 0, 1, 40));
        m_capture->adoptOverlay(overlay);
        m_capture->setIntent(CaptureManager::IntentAnnotate);
        emit overlay->confirmed(picture({1, 40}));
        QCOMPARE(cfg().lastCaptureRegion(), QRect(300, 200, 30, 30));
    }

    void cancelEndsTheCapture()
    {
        QSignalSpy attach(m_capture, &CaptureManager::aiAttachRequested);
        PinWindow *pin = m_pins->createPin(picture({20, 20}), {}, {});
        // Puts the pins into the state they have while an overlay is up, so that the cancel has
        // something to bring back.
        m_pins->hideForCapture();
        QPointer<CaptureOverlay> overlay = regionOverlay();
        m_capture->adoptOverlay(overlay);
        m_capture->setIntent(CaptureManager::IntentOcr);
        emit overlay->cancelled();
        QTRY_VERIFY(overlay.isNull());
        QVERIFY(attach.isEmpty());
        QVERIFY(pin->isVisible());
        QCOMPARE(m_capture->currentIntent(), 0);

        // With the attach intent somebody is waiting for a picture, so a cancel is answered with a
        // null pixmap. For the other intent above, the signal must stay silent.
        m_capture->setIntent(CaptureManager::IntentAiAttach);
        m_capture->onOverlayCancelled();
        QCOMPARE(attach.size(), 1);
        QVERIFY(attach.first().first().value<QPixmap>().isNull());
    }

    // Pins hidden for a capture come back on every way out of it, pinning included.
    void pinOutcomesShowHiddenPinsAgain()
    {
        PinWindow *earlier = m_pins->createPin(picture({20, 20}), {}, {});
        m_pins->hideForCapture();
        // This request carries a position, so the pin goes there and gets the in-place label; the
        // one after it has no position and gets the plain label. Pins are listed in order of
        // creation, with the earlier one at index 0.
        m_capture->onOverlayPinRequestedAt(picture({50, 30}), QPoint(120, 80));
        QVERIFY(earlier->isVisible());
        m_pins->hideForCapture();
        m_capture->onOverlayPinRequested(picture({50, 30}));
        QVERIFY(earlier->isVisible());
        const QList<PinWindow *> pins = m_pins->livePins();
        QCOMPARE(pins.size(), 3);
        QCOMPARE(pins.at(1)->pos(), QPoint(120, 80));
        QCOMPARE(pins.at(1)->source(), QStringLiteral("区域截图（原位）"));
        QCOMPARE(pins.at(2)->source(), QStringLiteral("截图"));

        CaptureManager orphan;
        // Besides silencing the warning, this makes the test fail if the warning does not come. A
        // manager without a pin manager must drop the request and not crash.
        QTest::ignoreMessage(QtWarningMsg, "PinManager not set, ignore pin request");
        orphan.pinPixmap(picture({10, 10}));
    }

    void copyAndExitInPinModeCopiesInstead()
    {
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        // The pin intent would turn a confirmed selection into a pin. Copying is an explicit
        // choice in the overlay and wins over it, so the capture takes the normal pipeline.
        m_capture->setIntent(CaptureManager::IntentPin);
        m_capture->onOverlayCopyAndExit(picture({44, 33}));
        QCOMPARE(waitProcessed(processed).size(), 1);
        QVERIFY(m_pins->livePins().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(44, 33));
    }

    void regionPicks()
    {
        QSignalSpy gif(m_capture, &CaptureManager::regionPickedForGifRecording);
        QSignalSpy scroll(m_capture, &CaptureManager::regionPickedForScrollCapture);
        // The same overlay signal serves two purposes, and the intent decides which. For a scroll
        // capture only the rectangle is passed on; for a recording the format goes with it. The
        // separate scroll request needs no intent, which makes two scroll picks and one recording
        // pick.
        m_capture->setIntent(CaptureManager::IntentScrollCapture);
        m_capture->onOverlayRegionPickedForRecording(QRect(1, 2, 30, 40), QStringLiteral("mp4"));
        m_capture->setIntent(CaptureManager::IntentRecording);
        m_capture->onOverlayRegionPickedForRecording(QRect(5, 6, 70, 80), QStringLiteral("gif"));
        m_capture->onOverlayScrollCaptureRequested(QRect(9, 9, 90, 90));
        QCOMPARE(scroll.size(), 2);
        QCOMPARE(scroll.at(0).first().toRect(), QRect(1, 2, 30, 40));
        QCOMPARE(gif.size(), 1);
        QCOMPARE(gif.first().at(1).toString(), QStringLiteral("gif"));
        QCOMPARE(m_capture->currentIntent(), 0);
    }

    // An outcome whose flow is not there yet keeps the capture as a plain one and says
    // so; once a flow is connected to its signal, the flow gets the capture instead.
    void outcomesWithoutAFlowKeepTheCapture_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QString>("action");
        QTest::newRow("AI annotation intent") << "annotate" << QByteArray(SIGNAL(annotateRequested(QPixmap))) << "AI 智能标注";
        QTest::newRow("record button") << "record" << QByteArray(SIGNAL(regionPickedForGifRecording(QRect,QString)))
                                       << "录屏";
        QTest::newRow("recording pick") << "pick" << QByteArray(SIGNAL(regionPickedForGifRecording(QRect,QString)))
                                        << "录屏";
        QTest::newRow("OCR button") << "ocr" << QByteArray(SIGNAL(ocrRequested(QPixmap))) << "文字识别";
        QTest::newRow("upload button") << "upload" << QByteArray(SIGNAL(uploadRequested(QPixmap))) << "上传";
    }
    void outcomesWithoutAFlowKeepTheCapture()
    {
        QFETCH(QString, way);
        QFETCH(QByteArray, signal);
        QFETCH(QString, action);
        const QRect selection(10, 20, 60, 40);
        // The checks inside return from this lambda only. A failure in it is recorded, but the
        // rest of the test function still runs.
        auto runOutcome = [&] {
            QPointer<CaptureOverlay> overlay = regionOverlay(selection);
            m_capture->adoptOverlay(overlay);
            if (way == QLatin1String("annotate")) {
                m_capture->setIntent(CaptureManager::IntentAnnotate);
                emit overlay->confirmed(overlay->composeSelection());
            } else if (way == QLatin1String("record")) {
                emit overlay->recordRequested(selection, QStringLiteral("gif"));
            } else if (way == QLatin1String("pick")) {
                m_capture->setIntent(CaptureManager::IntentRecording);
                emit overlay->regionPickedForRecording(selection, QStringLiteral("mp4"));
            } else if (way == QLatin1String("ocr")) {
                emit overlay->ocrRequested(overlay->composeSelection());
            } else {
                emit overlay->uploadRequested(overlay->composeSelection());
            }
            QTRY_VERIFY(overlay.isNull());
            QCOMPARE(m_capture->currentIntent(), 0);
        };

        const int rowsBefore = StorageService::instance().totalCount();
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        // The first run has to happen before any spy is attached to the flow's signal, since a spy
        // would already count as a flow.
        runOutcome();
        QCOMPARE(waitProcessed(processed).size(), 1);
        // The selection's pixels are on the clipboard, in a file and in the history.
        const QImage kept = QGuiApplication::clipboard()->image();
        QCOMPARE(kept.size(), selection.size());
        QCOMPARE(kept.pixelColor(5, 5), QColor(Qt::cyan));
        QVERIFY(processed.first().at(1).toBool());
        QCOMPARE(QImage(processed.first().at(0).toString()).size(), selection.size());
        QCOMPARE(StorageService::instance().totalCount(), rowsBefore + 1);
        // The notice is still there once the file is written.
        QCOMPARE(toastTitle(), QStringLiteral("Vorpix · 暂不可用"));
        QCOMPARE(toastBody(), action + QStringLiteral("还不可用，这张截图已按普通截图保留（剪贴板、文件、历史）"));
        // Closed so that the check at the end cannot read this notice again and mistake it for a
        // new one.
        ToastNotification::current()->close();
        QTRY_VERIFY(!ToastNotification::current());

        // With a flow connected the outcome is the flow's.
        QSignalSpy flow(m_capture, signal.constData());
        runOutcome();
        QTRY_COMPARE(flow.size(), 1);
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
        QVERIFY(toastTitle() != QStringLiteral("Vorpix · 暂不可用"));
    }

    void pinShortcutChain()
    {
        QPointer<CaptureOverlay> empty = regionOverlay();
        m_capture->adoptOverlay(empty);
        QVERIFY(!m_capture->pinCurrentOverlaySelection());
        m_capture->dismissAllOverlays();

        // A region capture whose image is still on the clipboard pins where it was taken.
        QPointer<CaptureOverlay> overlay = regionOverlay(QRect(200, 150, 60, 40));
        // The steps below follow the order in which the pin shortcut can be served: the selection
        // of an open overlay, then the clipboard if it still holds the last region capture, then
        // the last capture of the session.
        m_capture->adoptOverlay(overlay);
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        emit overlay->confirmed(picture({60, 40}));
        const QList<Processed> kept = waitProcessed(processed);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().historyId > 0);
        QVERIFY(m_capture->tryPinClipboardAtOrigin());
        QCOMPARE(m_pins->livePins().constLast()->pos(), QPoint(200, 150));
        QCOMPARE(m_pins->livePins().constLast()->source(), QStringLiteral("剪贴板钉图 F7（原位）"));
        // Both pins of the capture know its row: text recognised on them goes there.
        QCOMPARE(m_pins->livePins().constLast()->historyShotId(), kept.first().historyId);

        // The new image has the size of the capture but other pixels, so a comparison by size
        // alone would wrongly pin it at the old place.
        QGuiApplication::clipboard()->setImage(test::solidImage({60, 40}, Qt::white));
        QVERIFY(!m_capture->tryPinClipboardAtOrigin());
        // The last capture is kept apart from the clipboard, so it can still be pinned after the
        // clipboard has changed, and it still knows its history row.
        QVERIFY(m_capture->pinLastShot());
        QCOMPARE(m_pins->livePins().constLast()->source(), QStringLiteral("本会话最近截图 F7"));
        QCOMPARE(m_pins->livePins().constLast()->historyShotId(), kept.first().historyId);

        QPointer<CaptureOverlay> selecting = regionOverlay(QRect(5, 5, 20, 20));
        m_capture->adoptOverlay(selecting);
        const int before = int(m_pins->livePins().size());
        QVERIFY(m_capture->pinCurrentOverlaySelection());
        QCOMPARE(int(m_pins->livePins().size()), before + 1);
        QCOMPARE(m_pins->livePins().constLast()->pos(), QPoint(5, 5));
        // Pinning the selection ends the capture, and the overlay goes away once events have been
        // handled.
        QTRY_VERIFY(!m_capture->hasActiveOverlay());
    }

    void saveAsReportsItsOutcome()
    {
        platform::fake::shell().fileManagerAvailable = true;
        const QString path = m_home.root() + QStringLiteral("/chosen.png");
        m_capture->startSaveAs(picture({20, 10}).toImage(), path, -1);
        QTRY_COMPARE(toastTitle(), QStringLiteral("Vorpix · 已保存"));
        QCOMPARE(toastBody(), QStringLiteral("%1 · 点击打开位置").arg(pathdisplay::forDisplay(path)));
        QCOMPARE(QImage(path).size(), QSize(20, 10));
        QTest::mouseClick(ToastNotification::current(), Qt::LeftButton);
        QTRY_COMPARE(platform::fake::shell().shown, QStringList{path});

        // The folders in this path do not exist and are not created for a chosen name, so the save
        // fails. The message gives the short file name, and the reason must say that something
        // does not exist.
        const QString bad = m_home.root() + QStringLiteral("/no/such/folder/x.png");
        m_capture->startSaveAs(picture({20, 10}).toImage(), bad, -1);
        QTRY_COMPARE(toastTitle(), QStringLiteral("Vorpix · 保存失败"));
        // The name and the reason, in words.
        QVERIFY2(toastBody().startsWith(QStringLiteral("没有保存 x.png：")) && toastBody().contains(QStringLiteral("不存在")),
                 qPrintable(toastBody()));
    }
};

int main(int argc, char **argv)
{
    // Must come before the application, because the platform plugin reads the screen layout when
    // the application is constructed; this is why the usual test main macro is not used. The
    // second screen begins where the first ends and covers x = 800 to 1199 in logical pixels.
    const test::OffscreenScreens screens(R"([
        {"name": "main", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "hidpi", "x": 800, "y": 0, "width": 400, "height": 300, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestCaptureManager t;
    // The return value is 0 only if no check failed, and it becomes the exit code of the program.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_capturemanager.moc"
