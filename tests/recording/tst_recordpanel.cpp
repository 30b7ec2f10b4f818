// The record page as the hub sees it: what it reports (and when it stays quiet), the
// summary and hotkey caps, the level-test requests, and the clip rows.

#include "recording/recordpanel.h"
#include "testsupport.h"
#include "widgets/button.h"
#include "widgets/segment.h"
#include "widgets/switch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using namespace vorpix::test;

// Drives a RecordPanel from both sides: setters and state calls play the hub, clicks and typed
// keys play the user, and signal spies show what the page reports back. Controls are reached
// through their object name, accessible name or accessible description, so changing one of those
// strings in the page breaks the lookup here even when the page still works. Each test builds its
// own page, so no state passes from one to the next.
class TestRecordPanel : public QObject
{
    Q_OBJECT

private:
    template<typename T>
    static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }
    static ui::Switch *switchNamed(RecordPanel &p, const QString &name)
    {
        // The accessible name is the key here, as in comboNamed below, because these controls are
        // told apart by their spoken label. The result is null when no name matches.
        for (ui::Switch *s : p.findChildren<ui::Switch *>()) {
            if (s->accessibleName() == name)
                return s;
        }
        return nullptr;
    }
    static QComboBox *comboNamed(RecordPanel &p, const QString &name)
    {
        for (QComboBox *c : p.findChildren<QComboBox *>()) {
            if (c->accessibleName() == name)
                return c;
        }
        return nullptr;
    }
    static ui::Segment *segmentWith(RecordPanel &p, const char *description)
    {
        for (ui::Segment *s : p.findChildren<ui::Segment *>()) {
            // A segment is recognised by the description of its first item. The null check passes
            // over segments that have no items.
            if (s->itemAt(0) && s->itemAt(0)->accessibleDescription() == QLatin1String(description))
                return s;
        }
        return nullptr;
    }
    static QList<bool> monitorRequests(const QSignalSpy &spy)
    {
        QList<bool> out;
        // Keeps the first argument of each request, on or off, so a test can compare the whole
        // sequence at once. The second argument, whether the microphone is wanted, is read from
        // the spy directly.
        for (const QList<QVariant> &args : spy)
            out << args.at(0).toBool();
        return out;
    }

private Q_SLOTS:
    void reportsOnlyWhatTheUserChanges()
    {
        RecordPanel page;
        QSignalSpy changed(&page, &RecordPanel::optionsChanged);
        QCOMPARE(page.options(), RecordPanel::Options{});
        RecordPanel::Options other;
        other.scope = RecordPanel::Scope::Window;
        other.mp4 = true;
        other.audio = QStringLiteral("mic");
        other.gain = QStringLiteral("-6");
        other.fps = 24;
        other.afterAction = QStringLiteral("none");
        page.setOptions(other);
        // Neither a real change nor a repeat may emit when it comes from a setter; optionsChanged
        // is kept for what the user does.
        page.setOptions(other);
        QCOMPARE(changed.size(), 0);
        // The widgets have to show the new values too, not just the options the page stores.
        QCOMPARE(comboNamed(page, QStringLiteral("录制帧率"))->currentData().toInt(), 24);
        QCOMPARE(child<QLineEdit>(page, "RecGainEdit")->text(), QStringLiteral("-6"));

        ui::Switch *clicks = switchNamed(page, QStringLiteral("点击波纹"));
        // Click ripples start switched on, so two clicks go off and on again. Both are reported,
        // and the last report says true.
        clicks->click();
        clicks->click();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).value<RecordPanel::Options>().showClicks, true);
        // Choosing the item already chosen reports nothing.
        segmentWith(page, "rec.scope.region")->setCurrentIndex(2);
        // Index 2 is the Window scope that setOptions chose above, so the call changes nothing.
        QCOMPARE(changed.size(), 2);
    }

    void gainField()
    {
        RecordPanel page;
        page.show();
        QSignalSpy changed(&page, &RecordPanel::optionsChanged);
        // Index 0 is off, 1 is automatic and 2 takes the number from the field, which is enabled
        // for index 2 alone.
        ui::Segment *gain = segmentWith(page, "rec.gain.off");
        QLineEdit *field = child<QLineEdit>(page, "RecGainEdit");
        QVERIFY(!field->isEnabled());
        gain->setCurrentIndex(2);
        QVERIFY(field->isEnabled());
        QCOMPARE(field->toolTip(), QStringLiteral("填 dB，如 12 表示抬高 12 dB"));
        QCOMPARE(changed.size(), 1);
        // With nothing typed yet the page reports a gain of "0", so a listener does not get an
        // empty string to parse.
        QCOMPARE(changed.last().at(0).value<RecordPanel::Options>().gain, QStringLiteral("0")); // empty field
        field->setFocus();
        // The x is dropped as it is typed while the keys around it go in, which leaves +12.
        QTest::keyClicks(field, QStringLiteral("+1x2"));
        QCOMPARE(field->text(), QStringLiteral("+12")); // letters are refused
        QCOMPARE(changed.size(), 1);                  // nothing until editing finishes
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(changed.size(), 2);
        // The field shows +12 but the report is "12": the leading plus is taken off on the way
        // out.
        QCOMPARE(changed.last().at(0).value<RecordPanel::Options>().gain, QStringLiteral("12"));
        gain->setCurrentIndex(1);
        // The number typed before no longer counts once the automatic mode is chosen.
        QCOMPARE(changed.last().at(0).value<RecordPanel::Options>().gain, QStringLiteral("auto"));
        QVERIFY(!field->isEnabled());
    }

    void valuesNoControlShowsAreReportedAsShown()
    {
        RecordPanel page;
        RecordPanel::Options odd;
        // Neither 60 nor "loopback" has an entry in its combo box, so the boxes cannot show what
        // was set.
        odd.fps = 60;
        odd.audio = QStringLiteral("loopback");
        page.setOptions(odd);
        // The spy starts after setOptions, so the one report counted below comes from the click.
        QSignalSpy changed(&page, &RecordPanel::optionsChanged);
        switchNamed(page, QStringLiteral("按键可视化"))->click();
        QCOMPARE(changed.size(), 1);
        const auto reported = changed.last().at(0).value<RecordPanel::Options>();
        // The click on a different control reports the complete set as the page displays it: frame
        // rate 0, which follows the format, and audio "both". The values that could not be shown
        // are not passed on.
        QCOMPARE(reported.fps, 0);
        QCOMPARE(reported.audio, QStringLiteral("both"));
        QCOMPARE(reported.showKeys, false);
    }

    void startButtonAsksOnly()
    {
        RecordPanel page;
        QSignalSpy start(&page, &RecordPanel::startRecordingRequested);
        QSignalSpy stop(&page, &RecordPanel::stopRecordingRequested);
        auto *button = child<ui::Button>(page, "RecStart");
        // Index 1 is the full screen. The request has to carry the scope chosen at the moment of
        // the click.
        segmentWith(page, "rec.scope.region")->setCurrentIndex(1);
        button->click();
        QCOMPARE(start.size(), 1);
        QCOMPARE(start.last().at(0).value<RecordPanel::Scope>(), RecordPanel::Scope::FullScreen);
        // The click alone does not turn the button into a stop button. That waits for
        // setRecordingState, so a start that the hub turns down leaves the page as it was.
        QCOMPARE(button->text(), QStringLiteral("开始录制"));
        page.setRecordingState(true);
        QCOMPARE(button->text(), QStringLiteral("停止录制"));
        // The same button now sends the stop request, and the count of start requests must stay at
        // 1.
        button->click();
        QCOMPARE(stop.size(), 1);
        QCOMPARE(start.size(), 1);
    }

    void platformAbilities()
    {
        RecordPanel page;
        ui::Segment *format = segmentWith(page, "rec.format.gif");
        RecordPanel::Options mp4;
        mp4.mp4 = true;
        // MP4 is chosen first and its support taken away afterwards, so the test meets a stored
        // choice the platform cannot fulfil.
        page.setOptions(mp4);
        page.setMp4Supported(false);
        QVERIFY(!format->itemAt(1)->isEnabled());
        QVERIFY(format->itemAt(0)->isEnabled());
        // The choice stays on the disabled MP4 item; the page does not switch it to GIF by itself.
        QCOMPARE(format->currentIndex(), 1);
        QCOMPARE(format->itemAt(1)->toolTip(), QStringLiteral("本平台还不支持 MP4 录制，只能录 GIF"));
        QComboBox *fps = comboNamed(page, QStringLiteral("录制帧率"));
        // A GIF rate of 0 means there is no number to show, and the caption then leaves out the
        // MP4 rate as well.
        page.setFormatDefaultFps(0, 30);
        QCOMPARE(fps->itemText(0), QStringLiteral("跟随格式"));
        page.setFormatDefaultFps(10, 30);
        QCOMPARE(fps->itemText(0), QStringLiteral("跟随格式（GIF 10 / MP4 30）"));
        page.setVideoTrimSupported(false);
        QVERIFY(!switchNamed(page, QStringLiteral("停止后打开剪辑"))->isEnabled());
    }

    void summaryParts()
    {
        RecordPanel page;
        QSignalSpy summary(&page, &RecordPanel::summaryChanged);
        page.setGifskiInfo(false, QString());
        QCOMPARE(summary.last().at(0).toString(),
                 QStringLiteral("未在录制　·　未检测到 gifski（GIF 会退到内置低质编码）"));
        // Available with an empty version is a case of its own: the tool is there, but its version
        // could not be read.
        page.setGifskiInfo(true, QString());
        QVERIFY(page.summaryText().contains(QStringLiteral("gifski 可用（版本读不出来）")));
        page.setGifskiInfo(true, QStringLiteral("1.32.0"));
        page.setLastRecording(QStringLiteral("Vorpix_1.gif · 1.5 MB"));
        page.setRecordingState(true);
        // The parts keep a fixed order, state, then gifski, then last recording, though the
        // setters were called in another order.
        QCOMPARE(page.summaryText(),
                 QStringLiteral("正在录制　·　gifski 1.32.0 可用　·　上次：Vorpix_1.gif · 1.5 MB"));
    }

    void outputFolderFolds()
    {
        const QString home = QDir::homePath();
        RecordPanel page;
        page.setOutputDir(home + QStringLiteral("/Videos/Vorpix"));
        // A folder below the home directory is shortened, so the home path must not appear in the
        // summary.
        QVERIFY2(!page.summaryText().contains(home), qPrintable(page.summaryText()));
        // This path begins with the same characters but is a sibling of the home directory. For a
        // home of /home/u it would be /home/uextra/Rec. Comparing text without regard to the
        // separator would shorten it wrongly, so the full path must remain.
        page.setOutputDir(home + QStringLiteral("extra/Rec"));
        QVERIFY(page.summaryText().endsWith(home + QStringLiteral("extra/Rec")));
    }

    void hotkeyCaps_data()
    {
        QTest::addColumn<QString>("hotkey");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("three keys") << "Ctrl+Alt+R" << QStringList{"Ctrl", "Alt", "R"};
        QTest::newRow("one key") << "F6" << QStringList{"F6"};
        // Plus is both the separator and the key here. Splitting would leave empty caps, so such a
        // hotkey stays in one piece, and so does a lone plus.
        QTest::newRow("ends with plus") << "Ctrl++" << QStringList{"Ctrl++"};
        QTest::newRow("lone plus") << "+" << QStringList{"+"};
        QTest::newRow("spaces") << " Ctrl + R " << QStringList{"Ctrl", "R"};
        // Blank text gives an empty list, not a list holding one empty cap.
        QTest::newRow("empty") << "  " << QStringList{};
    }
    void hotkeyCaps()
    {
        QFETCH(QString, hotkey);
        QFETCH(QStringList, keys);
        QCOMPARE(RecordPanel::splitHotkey(hotkey), keys);
    }

    void hotkeyRowsNeverStartWithPlus()
    {
        RecordPanel page;
        page.setHotkey(QString());
        // Without a hotkey there is no caption row either, and the hint about stopping with the
        // same keys is blank.
        QVERIFY(page.hotkeyRows().isEmpty());
        QVERIFY(child<QLabel>(page, "RecGoHint")->text().isEmpty());
        page.setHotkey(QStringLiteral("Ctrl+Shift+Alt+PgDown"));
        QCOMPARE(child<QLabel>(page, "RecGoHint")->text(), QStringLiteral("录制中同一组键停止"));
        const QList<QStringList> rows = page.hotkeyRows();
        QStringList flat;
        for (const QStringList &row : rows) {
            QVERIFY(!row.isEmpty());
            // When the chips wrap, the plus stays at the end of the row above, so no row opens
            // with it.
            QVERIFY(row.first() != QStringLiteral("+"));
            flat << row;
        }
        // Joined together, the rows must give the caption, four keys in brackets and the three
        // separators between them, with nothing lost or doubled at a row break.
        QCOMPARE(flat, (QStringList{"全局热键", "[Ctrl]", "+", "[Shift]", "+", "[Alt]", "+", "[PgDown]"}));
        QVERIFY(rows.size() >= 2); // four chips do not fit 168 px with the caption
    }

    void devicesLine_data()
    {
        QTest::addColumn<int>("micCount");
        QTest::addColumn<QString>("text");
        // The count separates two cases: -1 says that nobody counted, so the name is merely
        // unreadable, while 0 says that a search found no microphone.
        QTest::newRow("not counted") << -1
                                     << "跟随系统默认设备，在系统声音设置里改 —— 麦克风:（读不到设备名）　·　系统:（读不到设备名）";
        QTest::newRow("no microphone") << 0 << "跟随系统默认设备，在系统声音设置里改 —— 麦克风：没有找到设备　·　系统:（读不到设备名）";
    }
    void devicesLine()
    {
        QFETCH(int, micCount);
        RecordPanel page;
        RecordPanel::AudioDevices d;
        d.micCount = micCount;
        page.setAudioDevices(d);
        QTEST(child<QLabel>(page, "RecDeviceHint")->text(), "text");
        d.micName = QStringLiteral("Sine");
        d.micCount = 2;
        d.systemName = QStringLiteral("Null");
        d.systemCount = 1;
        // The second call replaces the whole line, so nothing of the earlier wording may be left.
        page.setAudioDevices(d);
        QCOMPARE(child<QLabel>(page, "RecDeviceHint")->text(),
                 QStringLiteral("跟随系统默认设备，在系统声音设置里改 —— 麦克风:Sine（共 2 台）　·　系统:Null（共 1 台）"));
    }

    void levelTestFollowsVisibilityAudioAndRecording()
    {
        RecordPanel page;
        QSignalSpy monitor(&page, &RecordPanel::inputMonitorRequested);
        page.show();
        QCOMPARE(monitorRequests(monitor), QList<bool>{true});
        QCOMPARE(monitor.last().at(1).toBool(), true); // "both" wants the microphone
        QComboBox *audio = comboNamed(page, QStringLiteral("录制音频来源"));
        // Plays the hub's answer that the level test is now running.
        page.setMonitoring(true);
        audio->setCurrentIndex(audio->findData(QStringLiteral("none")));
        QCOMPARE(monitorRequests(monitor), (QList<bool>{true, false}));
        // Without audio the test is switched off, and the request does not ask for the microphone.
        QCOMPARE(monitor.last().at(1).toBool(), false);
        audio->setCurrentIndex(audio->findData(QStringLiteral("system")));
        QCOMPARE(monitorRequests(monitor), (QList<bool>{true, false, true}));
        // System sound alone needs a level test but no microphone, so the two arguments differ
        // here.
        QCOMPARE(monitor.last().at(1).toBool(), false);
        page.setRecordingState(true);
        // A recording ends the level test although page and audio source have not changed, and the
        // end of the recording starts it again.
        QCOMPARE(monitorRequests(monitor).last(), false);
        page.setRecordingState(false);
        QCOMPARE(monitorRequests(monitor).last(), true);
        page.hide();
        QCOMPARE(monitorRequests(monitor).last(), false);
        // The timer asks again every second; the same decision is not sent twice.
        const qsizetype before = monitor.size();
        page.syncMonitor();
        page.syncMonitor();
        QCOMPARE(monitor.size(), before);
    }

    void clipRows()
    {
        RecordPanel page;
        page.resize(1200, 800);
        page.show();
        QSignalSpy actions(&page, &RecordPanel::clipActionRequested);
        // With no clips there must not be a first row either.
        QVERIFY(page.findChildren<QFrame *>(QStringLiteral("RecClipRowFirst")).isEmpty());

        RecordPanel::Clip gif;
        gif.id = 7;
        gif.name = QStringLiteral("Vorpix_20250101_120000.gif");
        gif.path = QStringLiteral("/tmp/") + gif.name;
        gif.format = QStringLiteral("GIF");
        gif.sizeText = QStringLiteral("2.0 MB");
        gif.timeText = QStringLiteral("01-01 12:00");
        // White is unlike the badge colour, so pixels of the badge can be counted against it
        // below.
        gif.thumbnail = QPixmap(72, 40);
        gif.thumbnail.fill(Qt::white);
        gif.durationText = QStringLiteral("00:59");
        // The copy is taken once thumbnail and duration are set, so both clips share them and
        // differ just in the fields changed here.
        RecordPanel::Clip mp4 = gif;
        mp4.id = 8;
        mp4.format = QStringLiteral("MP4");
        mp4.trimmable = true;
        mp4.dimensionsText = QStringLiteral("640 × 360 · 15 fps");
        page.setClips({gif, mp4});
        // Lets the layouts run, since the geometry of the badge is measured further down.
        QApplication::processEvents();
        // The first row has an object name of its own, so two clips give one row of each name.
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("RecClipRowFirst")).size(), 1);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("RecClipRow")).size(), 1);
        const QList<QLabel *> metas = page.findChildren<QLabel *>(QStringLiteral("RecClipMeta"));
        // The GIF has no dimensions text, and its line must not start with a stray separator.
        QCOMPARE(metas.at(0)->text(), QStringLiteral("2.0 MB · 01-01 12:00"));
        QCOMPARE(metas.at(1)->text(), QStringLiteral("640 × 360 · 15 fps · 2.0 MB · 01-01 12:00"));
        const QList<ui::Button *> trims = page.findChildren<ui::Button *>(QStringLiteral("RecClipTrim"));
        // The GIF never had trimmable set, so its button is off and the tooltip says why.
        QVERIFY(!trims.at(0)->isEnabled());
        QVERIFY(trims.at(0)->toolTip().startsWith(QStringLiteral("这一条不能剪")));
        QVERIFY(trims.at(1)->isEnabled());
        // The duration sits on the thumbnail's corner, whole, in the dark palette's glass
        // colour; the picture itself stays as it is.
        QLabel *thumbLabel = page.findChildren<QLabel *>(QStringLiteral("RecClipThumb")).at(0);
        auto *badge = thumbLabel->findChild<QLabel *>(QStringLiteral("RecClipDuration"));
        QVERIFY(badge);
        QCOMPARE(badge->text(), QStringLiteral("00:59"));
        QVERIFY(thumbLabel->rect().contains(badge->geometry()));
        // The text must fit the space inside the badge, otherwise the time would be cut off.
        QVERIFY(badge->fontMetrics().horizontalAdvance(badge->text()) <= badge->contentsRect().width());
        // grab() paints the label together with the badge on top of it, whereas pixmap() further
        // down returns the picture alone. Widget coordinates can index this image because main
        // sets up a screen of ratio 1.
        const QImage shown = thumbLabel->grab().toImage();
        int glass = 0;
        // Counts the pixels that have exactly the glass colour. Digits and blended edges differ
        // from it, so the check asks for more than 40 rather than for the full area.
        for (int y = badge->geometry().top(); y <= badge->geometry().bottom(); ++y) {
            for (int x = badge->geometry().left(); x <= badge->geometry().right(); ++x)
                glass += shown.pixel(x, y) == QColor(0x2C, 0x28, 0x20).rgb();
        }
        QVERIFY2(glass > 40, qPrintable(QString::number(glass)));
        const QImage picture = thumbLabel->pixmap().toImage();
        // This point is 3 px from the lower right corner, where the badge lies on screen. It is
        // still white, so the badge was not painted into the picture.
        QCOMPARE(picture.pixelColor(picture.width() - 3, picture.height() - 3).rgb(), QColor(Qt::white).rgb());

        // Index 1 is the second row, the MP4 with id 8. The request names the clip by its id, not
        // by its row.
        page.findChildren<ui::Button *>(QStringLiteral("RecClipPlay")).at(1)->click();
        page.findChildren<ui::Button *>(QStringLiteral("RecClipDelete")).at(0)->click();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0).at(0).toLongLong(), 8);
        QCOMPARE(actions.at(0).at(1).value<RecordPanel::ClipAction>(), RecordPanel::ClipAction::Play);
        QCOMPARE(actions.at(1).at(1).value<RecordPanel::ClipAction>(), RecordPanel::ClipAction::Delete);

        QList<RecordPanel::Clip> six(6, gif);
        page.setClips(six);
        bool counted = false;
        // Several cards may have a label of this name, so one match is enough.
        for (QLabel *l : page.findChildren<QLabel *>(QStringLiteral("VxCardSub")))
            counted = counted || l->text() == QStringLiteral("6 段");
        QVERIFY(counted);
    }

    void inspectorMovesUnderTheOptionsWhenNarrow()
    {
        RecordPanel page;
        page.resize(1400, 800);
        page.show();
        // The inspector may move some time after the resize, so the test waits for it instead of
        // checking at once.
        QTRY_VERIFY(page.isInspectorDockedRight());
        page.resize(600, 800);
        QTRY_VERIFY(!page.isInspectorDockedRight());
        QCOMPARE(child<QFrame>(page, "RecInspector")->property("docked").toString(), QStringLiteral("bottom"));
        // Going back to the first width shows that the move works in both directions.
        page.resize(1400, 800);
        QTRY_VERIFY(page.isInspectorDockedRight());
    }
};

int main(int argc, char **argv)
{
    // The screens are described before QApplication is built, because its constructor loads the
    // platform and reads the screen setup. QTEST_MAIN would leave no room for this, hence the
    // hand-written main. The object stays alive until the tests are done.
    const OffscreenScreens screens(R"([{"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1}])");
    QApplication app(argc, argv);
    TestRecordPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordpanel.moc"
