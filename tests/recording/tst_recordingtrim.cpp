// The trim dialog and its timeline: which frames cuts leave, where preview playback
// starts and goes, what the duration line says, and what the dialog hands back.

#include "recording/recordingtrimdialog.h"
#include "recording/trimrangebar.h"
#include "recording/videoplayback.h"
#include "widgets/button.h"
#include "widgets/vorpixmessagebox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorpix;
using Ranges = QList<std::pair<int, int>>;

// Lets QTest store a list of ranges in a data column and QFETCH read it back. A pair is inclusive
// at both ends, so {2, 5} stands for four frames and {7, 7} for one.
Q_DECLARE_METATYPE(Ranges)

class TestRecordingTrim : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of this object. The folder and the frames in it are deleted when the
    // object goes.
    QTemporaryDir m_dir;

    QString pngFolder(int n)
    {
        // The name depends on the count alone, so the second call of pngFolder(10) returns the
        // folder the first one filled. Tests must leave these frames as they are, or they change
        // the input of later tests.
        const QString dir = m_dir.filePath(QStringLiteral("f%1").arg(n));
        if (QDir(dir).exists())
            return dir;
        QDir().mkpath(dir);
        for (int i = 0; i < n; ++i) {
            QImage frame(40, 30, QImage::Format_RGB32);
            // The red channel carries the frame number, so no two frames of a short clip look the
            // same.
            frame.fill(qRgb(i, 100, 100));
            // The number is padded to six digits: frame 7 becomes frame_000007.png, which keeps
            // name order equal to frame order.
            frame.save(QStringLiteral("%1/frame_%2.png").arg(dir).arg(i, 6, 10, QLatin1Char('0')));
        }
        return dir;
    }

    // Once the question box is up: its text into `asked`, then `answer` pressed (an
    // empty one closes the box).
    void answerQuestion(const QString &answer, QString *asked = nullptr)
    {
        // Callers arm this with a timer before the click that raises the question, because it has
        // to run while that click is still being handled. If the box is not up yet, it tries again
        // every 10 ms. `asked` is written at that later moment, so it must outlive the wait.
        auto *box = qobject_cast<VorpixMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, this, [this, answer, asked] { answerQuestion(answer, asked); });
            return;
        }
        if (asked)
            *asked = box->findChild<QLabel *>(QStringLiteral("MsgBody"))->text();
        if (answer.isEmpty()) {
            box->reject();
            return;
        }
        // The text must match the button's label exactly. With no match nothing is pressed and the
        // box stays open.
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->text() == answer)
                button->click();
    }

    static void click(RecordingTrimDialog &d, const char *name)
    {
        auto *b = d.findChild<QPushButton *>(QLatin1String(name));
        // A missing button fails the test with its name and leaves the helper before the null
        // pointer is used.
        QVERIFY2(b, name);
        b->click();
    }

private Q_SLOTS:
    void initialFraming_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The expected numbers fit one third and two thirds of the last index, rounded. Ten frames
        // end at index 9, giving 3 and 6; three frames end at index 2, giving 0.67 and 1.33, which
        // both round to 1.
        QTest::newRow("10") << 10 << 3 << 6;
        QTest::newRow("3") << 3 << 1 << 1;
        QTest::newRow("1") << 1 << 0 << 0;
        QTest::newRow("0 counts as 1") << 0 << 0 << 0;
    }
    void initialFraming()
    {
        QFETCH(int, frames);
        TrimRangeBar bar(frames);
        QTEST(bar.selStart, "start");
        QTEST(bar.selEnd, "end");
    }

    void cutsLeaveKeptRanges_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<Ranges>("cuts");
        QTest::addColumn<Ranges>("merged");
        QTest::addColumn<Ranges>("kept");
        // No frame lies between 5 and 6, so the two cuts become one although they do not overlap.
        QTest::newRow("touching cuts join") << 10 << Ranges{{2, 5}, {6, 8}} << Ranges{{2, 8}} << Ranges{{0, 1}, {9, 9}};
        // The later entry starts first, so merging cannot rely on the order of the list. The union
        // is 1..6, which leaves frame 0 and frames 7..19, 14 in all.
        QTest::newRow("overlap in any order") << 20 << Ranges{{4, 6}, {1, 5}} << Ranges{{1, 6}} << Ranges{{0, 0}, {7, 19}};
        QTest::newRow("apart") << 10 << Ranges{{7, 7}, {2, 3}} << Ranges{{2, 3}, {7, 7}}
                               << Ranges{{0, 1}, {4, 6}, {8, 9}};
        // With every frame cut the kept list is empty, not a list with an empty range, and the
        // count is 0.
        QTest::newRow("everything") << 5 << Ranges{{0, 2}, {3, 4}} << Ranges{{0, 4}} << Ranges{};
        QTest::newRow("none") << 4 << Ranges{} << Ranges{} << Ranges{{0, 3}};
    }
    void cutsLeaveKeptRanges()
    {
        QFETCH(int, frames);
        QFETCH(Ranges, cuts);
        QFETCH(Ranges, kept);
        TrimRangeBar bar(frames);
        bar.cuts = cuts;
        QTEST(bar.mergedCuts(), "merged");
        QCOMPARE(bar.keepRanges(), kept);
        int count = 0;
        // Both ends belong to the range, hence the + 1: {0, 1} and {9, 9} add up to 2 + 1 = 3
        // frames.
        for (const auto &r : kept)
            count += r.second - r.first + 1;
        QCOMPARE(bar.keptFrameCount(), count);
    }

    void keepOnlyAndUndo()
    {
        TrimRangeBar bar(10); // framed 3..6
        bar.cutSelection();
        // The cut just made is {3, 6}. If it stayed in the list beside {0, 2} and {7, 9}, the
        // three together would cover all ten frames and nothing would be kept.
        bar.keepOnlySelection(); // earlier cuts are dropped
        QCOMPARE(bar.cuts, (Ranges{{0, 2}, {7, 9}}));
        bar.selStart = 0;
        bar.selEnd = 9;
        // The selection now spans the whole clip, so there is nothing before or after it to cut.
        // The list must end up empty rather than hold ranges such as {0, -1}.
        bar.keepOnlySelection();
        QVERIFY(bar.cuts.isEmpty());
        bar.cuts = {{1, 1}, {4, 5}};
        // Undo takes the entry added last, so the order of `cuts` is the order of the user's steps
        // and must not be sorted in place.
        bar.undoCut();
        QCOMPARE(bar.cuts, (Ranges{{1, 1}}));
        bar.resetCuts();
        QVERIFY(bar.cuts.isEmpty());
        QSignalSpy changed(&bar, &TrimRangeBar::cutsChanged);
        // The list is already empty here, so neither call changes anything and neither may emit
        // cutsChanged.
        bar.undoCut();
        bar.resetCuts();
        QCOMPARE(changed.size(), 0);
    }

    void playbackSkipsCuts_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("next");
        // 12 frames, kept (0,1), (5,8), (11,11).
        QTest::newRow("inside a kept range") << 6 << 6 << 7;
        // Frame 2 lies in the cut 2..4, so both starting there and stepping on from there lead to
        // 5.
        QTest::newRow("on a cut jumps forward") << 2 << 5 << 5;
        // Frame 8 is kept, yet playback starts at 11: no frame of its own range follows it, and
        // 9..10 are cut.
        QTest::newRow("end of a range") << 8 << 11 << 11;
        // The two functions differ at the end of the clip. Starting there wraps round to frame 0,
        // while stepping on gives -1, the sign that no kept frame follows.
        QTest::newRow("last kept frame starts over") << 11 << 0 << -1;
    }
    void playbackSkipsCuts()
    {
        QFETCH(int, from);
        TrimRangeBar bar(12);
        bar.cuts = {{2, 4}, {9, 10}};
        QTEST(bar.playStartFrom(from), "start");
        QTEST(bar.nextKeptFrame(from), "next");
    }

    void framePositions()
    {
        TrimRangeBar bar(11);
        // A margin of 16 px on either side leaves 232 - 32 = 200 px. Eleven frames have ten steps
        // between them, so frame 10 sits at 16 + 200 = 216.
        bar.resize(232, 52); // usable width 200, 20 px per frame
        QCOMPARE(bar.xForFrame(0), 16);
        QCOMPARE(bar.xForFrame(10), 216);
        // Positions go to the nearest frame: 29 px is 1.45 steps and gives 1, 31 px is 1.55 steps
        // and gives 2. Points beyond either end are held to the first or last frame.
        QCOMPARE(bar.frameAtX(16 + 29), 1);
        QCOMPARE(bar.frameAtX(16 + 31), 2);
        QCOMPARE(bar.frameAtX(-50), 0);
        QCOMPARE(bar.frameAtX(900), 10);
        // A single frame has no steps, so its place cannot come from dividing by their number; it
        // sits at the left margin.
        TrimRangeBar one(1);
        one.resize(232, 52);
        QCOMPARE(one.xForFrame(0), 16);
    }

    void draggingTheHandlesAndTheRange()
    {
        TrimRangeBar bar(11);
        bar.resize(232, 52);
        QSignalSpy selection(&bar, &TrimRangeBar::selectionChanged);
        QSignalSpy seeked(&bar, &TrimRangeBar::seeked);
        // Framed 3..7: the start handle sits at x 76.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(78, 26));
        // The press was 2 px beside the handle and still takes hold of it. Position 36 is 16 + 20,
        // so the handle lands on frame 1.
        QTest::mouseMove(&bar, QPoint(36, 26));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(36, 26));
        QCOMPARE(bar.selStart, 1);
        // The signal carries both ends, the untouched one too.
        QCOMPARE(selection.last(), (QList<QVariant>{1, 7}));
        // Inside the range: a click puts the playhead there, a drag moves the range.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(116, 26));
        QCOMPARE(bar.playhead, 5);
        QCOMPARE(seeked.last().at(0).toInt(), 5);
        // The press is on frame 5 and the release on frame 8 (16 + 8 * 20 = 176). The range 1..7
        // therefore moves to 4..10, which just reaches the last frame.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(116, 26));
        QTest::mouseMove(&bar, QPoint(176, 26));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(176, 26));
        QCOMPARE(bar.selStart, 4); // moved by 3 frames, length kept
        QCOMPARE(bar.selEnd, 10);
        // Outside: scrub.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, 26));
        QCOMPARE(bar.playhead, 0);
    }

    void saveRefusesWhenEverythingIsCut()
    {
        RecordingTrimDialog dialog(pngFolder(10), 10, 10);
        TrimRangeBar *bar = dialog.rangeBar();
        bar->selStart = 0;
        bar->selEnd = 9;
        click(dialog, "cut");
        QVERIFY(dialog.durationLabel()->text().startsWith(QStringLiteral("保存后得到：0 帧 · 0.0 秒")));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        click(dialog, "primary");
        QCOMPARE(accepted.size(), 0);
        QCOMPARE(dialog.durationLabel()->text(), QStringLiteral("✗ 至少要保留一段，不能把所有内容都剪掉"));
        QVERIFY(!dialog.durationLabel()->styleSheet().isEmpty());
        // The refused save leaves the whole clip here instead of an empty list.
        QCOMPARE(dialog.keptRanges, (Ranges{{0, 9}}));
        // Playback cannot start with nothing kept.
        dialog.playback()->setPlaying(true);
        QVERIFY(!dialog.isPlaying());
        // Undoing the cut also takes the error and its style off the line, and the same save
        // button now goes through.
        click(dialog, "TrimUndo");
        QVERIFY(dialog.durationLabel()->styleSheet().isEmpty());
        click(dialog, "primary");
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(dialog.keptRanges, (Ranges{{0, 9}}));
        QVERIFY(!dialog.copyRequested);
    }

    void copyHandsBackTheKeptRanges()
    {
        // The third argument is the frame rate: 10 frames at 5 per second make the 2.0 seconds in
        // the line below.
        RecordingTrimDialog dialog(pngFolder(10), 10, 5);
        TrimRangeBar *bar = dialog.rangeBar();
        bar->selStart = 2;
        bar->selEnd = 5;
        click(dialog, "cut");
        bar->selStart = 6;
        bar->selEnd = 8;
        click(dialog, "cut");
        // The cuts 2..5 and 6..8 touch and leave one gap, yet the line counts both steps. Frames
        // 0, 1 and 9 remain, 3 / 5 = 0.6 seconds. The selection still frames 6..8, hence its own 3
        // frames.
        QCOMPARE(dialog.durationLabel()->text(),
                 QStringLiteral("保存后得到：3 帧 · 0.6 秒（原片 10 帧 · 2.0 秒）  ·  已剪 2 段    |    "
                                "框选中 3 帧 · 0.6 秒（需点左侧按钮才生效）"));
        click(dialog, "TrimCopy");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.keptRanges, (Ranges{{0, 1}, {9, 9}}));
        QVERIFY(dialog.copyRequested);
    }

    // Closing the trim of a saved clip leaves it as it was, without a question. Closing
    // a fresh recording's trim never saves it unasked: the question names both ways
    // out (the whole clip, or discard), and closing the question goes back to
    // trimming. The discard button throws the recording away at once.
    void closingAFreshRecordingAsks_data()
    {
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<QString>("answer"); // the question's button, "" to close it, "-" for none asked
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("discarded");
        QTest::newRow("saved clip") << false << QStringLiteral("-") << int(QDialog::Rejected) << false;
        QTest::newRow("save the whole clip") << true << QStringLiteral("保存整段") << int(QDialog::Accepted) << false;
        QTest::newRow("discard") << true << QStringLiteral("丢弃录制") << int(QDialog::Rejected) << true;
        // No dialog result is negative, so -1 can stand for a dialog that is still open.
        QTest::newRow("question closed") << true << QString() << -1 << false;
    }
    void closingAFreshRecordingAsks()
    {
        QFETCH(bool, fresh);
        QFETCH(QString, answer);
        QFETCH(int, result);
        QFETCH(bool, discarded);
        // Given a count of 0, the dialog takes the number of frames from the folder.
        RecordingTrimDialog dialog(pngFolder(10), 0, 10);
        QCOMPARE(dialog.frameCount, 10);
        dialog.setFreshRecording(fresh);
        // isVisibleTo answers for the button as if the dialog were shown, so this works before
        // show().
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("TrimDiscard"))->isVisibleTo(&dialog), fresh);
        dialog.show();
        // One cut is in place before closing. It shows that saving the whole clip ignores cuts,
        // and that closing the question keeps them.
        dialog.rangeBar()->cutSelection();
        QString asked;
        if (fresh)
            QTimer::singleShot(0, this, [this, answer, &asked] { answerQuestion(answer, &asked); });
        dialog.findChild<QToolButton *>(QStringLiteral("TitleClose"))->click();
        QCOMPARE(asked.isEmpty(), !fresh);
        if (fresh)
            QVERIFY2(asked.contains(QStringLiteral("「保存整段」")) && asked.contains(QStringLiteral("「丢弃录制」")), qPrintable(asked));
        if (result < 0) {
            QVERIFY(dialog.isVisible()); // still trimming
            QCOMPARE(dialog.rangeBar()->cuts.size(), 1);
            return;
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        // Discarding and plain closing both end as Rejected; only this flag tells them apart.
        QCOMPARE(dialog.discardRequested, discarded);
        QCOMPARE(dialog.keptRanges, (Ranges{{0, 9}}));
        QVERIFY(!dialog.copyRequested);
    }

    // The discard button asks once more (the recording exists nowhere else): "取消"
    // goes back to trimming, "丢弃录制" throws it away.
    void discardButtonAsksThenThrowsTheRecordingAway()
    {
        RecordingTrimDialog dialog(pngFolder(10), 10, 10);
        dialog.setFreshRecording(true);
        dialog.show();
        // The order matters: "取消" leaves the dialog open for the second round, while the other
        // answer closes it.
        for (const QString &answer : {QStringLiteral("取消"), QStringLiteral("丢弃录制")}) {
            QTimer::singleShot(0, this, [this, answer] { answerQuestion(answer); });
            click(dialog, "TrimDiscard");
            const bool discarded = answer == QStringLiteral("丢弃录制");
            QCOMPARE(dialog.isVisible(), !discarded);
            QCOMPARE(dialog.discardRequested, discarded);
        }
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void previewPlaysOnlyKeptFrames()
    {
        // At 100 frames per second the four kept frames pass quickly, well inside the time
        // QTRY_VERIFY waits.
        RecordingTrimDialog dialog(pngFolder(10), 10, 100);
        dialog.rangeBar()->cuts = {{2, 7}};
        QList<int> shown;
        connect(dialog.playback(), &VideoPlayback::frameChanged, this, [&shown](int i) { shown << i; });
        dialog.playback()->seekTo(9); // the last kept frame: starts over
        // Drops whatever the seek reported, so the list holds just the frames of the playback
        // itself.
        shown.clear();
        click(dialog, "TrimPlay");
        QVERIFY(dialog.isPlaying());
        QTRY_VERIFY(!dialog.isPlaying());
        // From 1 playback steps over the cut 2..7 to 8. After 9 no kept frame follows, so it stops
        // there and the playhead stays on 9.
        QCOMPARE(shown, (QList<int>{0, 1, 8, 9}));
        QCOMPARE(dialog.rangeBar()->playhead, 9);
        QCOMPARE(dialog.currentPlayIndex(), 9);
        QCOMPARE(dialog.firstKeptFrame(), 0);
        QCOMPARE(dialog.nextKeptFrame(1), 8);
    }
};

QTEST_MAIN(TestRecordingTrim)
#include "tst_recordingtrim.moc"
