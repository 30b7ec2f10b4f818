/*
 * Shows real toasts through the static notify functions and inspects the one that current()
 * returns: its texts, timer, window flags, position and painted pixels. The current toast and the
 * actions outlive a single test, so cleanup() dismisses what is left and waits until none is
 * current. Toasts delete themselves from the event loop, so the tests hold them in a QPointer
 * where they may go away, and wait with QTRY_VERIFY for the pointer to become null. The kinds
 * differ in what may replace them: timed, passing, persistent, and failures that stay until
 * closed.
 */
#include "widgets/toastnotification.h"
#include "widgettest.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

using namespace vorpix;

namespace {

QToolButton *closeButton(ToastNotification *toast)
{
    // Returns the first tool button among the toast's children. The callers use it without a
    // check, so a toast without one would crash the test.
    return toast->findChild<QToolButton *>();
}

QTimer *dismissTimer(ToastNotification *toast)
{
    // Repeating timers are skipped, and the single-shot one is taken as the timer that ends the
    // toast. Null means that the toast has no such timer.
    for (QTimer *timer : toast->findChildren<QTimer *>())
        if (timer->isSingleShot())
            return timer;
    return nullptr;
}

bool clickThrough(ToastNotification *toast)
{
    // With this flag mouse input goes to the window underneath, so it must be off wherever a toast
    // has something to click.
    return toast->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

QColor edgeColour(ToastNotification *toast)
{
    // grab() paints the widget itself, so the result doesn't depend on the window opacity of a
    // toast that is still fading in.
    const QImage image = toast->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The middle of the top row lies on the outline, away from the corners.
    return image.pixelColor(image.width() / 2, 0);
}

} // namespace

class TestToastNotification : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { test::useTheme(false); }
    void cleanup()
    {
        // This runs after a failed test as well, so one test's toast is not left for the next.
        ToastNotification::dismissAll();
        // QTRY_VERIFY keeps the event loop running while it waits, which fades and deletions need.
        QTRY_VERIFY(!ToastNotification::current());
    }

    // A toast never covers a window it must keep clear of (the recording bar with its
    // stop button): above it when there is room, else at the top of the screen.
    void placementKeepsClear_data()
    {
        QTest::addColumn<QList<QRect>>("avoid");
        QTest::addColumn<QPoint>("expected");
        // The screen is 1920 × 1080; the usual place is 16 px from the bottom-right.
        QTest::newRow("nothing to avoid") << QList<QRect>{} << QPoint(1603, 983);
        QTest::newRow("elsewhere") << QList<QRect>{QRect(100, 100, 400, 40)} << QPoint(1603, 983);
        // The toast moves up to 16 px above the bar: 1000 - 80 - 16 = 904.
        QTest::newRow("bar over the corner") << QList<QRect>{QRect(1500, 1000, 420, 40)} << QPoint(1603, 904);
        // Moving above the first rectangle gives y = 904, where the toast would cover the second
        // one, which spans 850 to 949. It has to move again, to 850 - 80 - 16 = 754, so one pass
        // over the list is not enough.
        QTest::newRow("two in a column")
            << QList<QRect>{QRect(1500, 1000, 420, 40), QRect(1600, 850, 200, 100)} << QPoint(1603, 754);
        // Nothing is free above a rectangle of full height, so the toast goes to the other side,
        // 16 px from the top-left corner.
        QTest::newRow("full height") << QList<QRect>{QRect(1700, 0, 220, 1080)} << QPoint(16, 16);
    }
    void placementKeepsClear()
    {
        QFETCH(QList<QRect>, avoid);
        QFETCH(QPoint, expected);
        const QRect area(0, 0, 1920, 1080);
        const QPoint at = ToastNotification::placement(area, QSize(300, 80), avoid);
        QCOMPARE(at, expected);
        // Checked separately from the expected point, so a new row with a wrongly worked out
        // position can't pass while it covers something.
        for (const QRect &a : std::as_const(avoid))
            QVERIFY(!a.intersects(QRect(at, QSize(300, 80))));
    }

    void oneToastAtATime()
    {
        ToastNotification::notify(QStringLiteral("第一"), QStringLiteral("正文"));
        // A QPointer becomes null when its object is deleted, so the old toast can still be asked
        // about after it was replaced.
        QPointer<ToastNotification> first = ToastNotification::current();
        QVERIFY(first && first->isVisible());
        ToastNotification::notify(QStringLiteral("第二"), QStringLiteral("正文"));
        QPointer<ToastNotification> second = ToastNotification::current();
        QVERIFY(second && second != first);
        QVERIFY(second->isVisible());
        // The old toast may be gone already or just hidden at this point. Its deletion is waited
        // for on the next line.
        QVERIFY(!first || !first->isVisible()); // closed at once, no fade
        QTRY_VERIFY(!first);
        QCOMPARE(second->title(), QStringLiteral("第二"));
    }

    // A notice of a passing state never takes the place of a toast that says something
    // else; it replaces its own kind, and any toast replaces it.
    void passingNoticeYields()
    {
        // The return value says whether the notice was shown. There is no toast to yield to yet.
        QVERIFY(ToastNotification::notifyPassing(QStringLiteral("已暂停"), QStringLiteral("正文"), 5000));
        QPointer<ToastNotification> paused = ToastNotification::current();
        QVERIFY(paused && paused->isVisible());

        ToastNotification::notify(QStringLiteral("回放中断"), QStringLiteral("第 1/1 步失败"), 5000);
        QPointer<ToastNotification> failure = ToastNotification::current();
        QVERIFY(failure != paused);
        QTRY_VERIFY(!paused);

        // Refused: the toast with the failure text keeps its place, and the caller learns it from
        // the false.
        QVERIFY(!ToastNotification::notifyPassing(QStringLiteral("已恢复"), QStringLiteral("正文"), 1800));
        QCOMPARE(ToastNotification::current(), failure.data());
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->title(), QStringLiteral("回放中断"));

        // Once the other toast is on its way out, the notice shows.
        failure->startFadeOut();
        QVERIFY(ToastNotification::notifyPassing(QStringLiteral("已恢复"), QStringLiteral("正文"), 1800));
        QPointer<ToastNotification> resumed = ToastNotification::current();
        QVERIFY(resumed && resumed != failure);
        // One passing notice replaces another, even before the earlier one's time is up.
        QVERIFY(ToastNotification::notifyPassing(QStringLiteral("已暂停"), QStringLiteral("正文"), 5000));
        QVERIFY(ToastNotification::current() != resumed);
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("已暂停"));
    }

    // One action's notices, in the orders its flows may tell them (a capture's copy and
    // save, its upload, its recognition): whatever comes after a failure, the notice says
    // every outcome, the failure last and in its title, and stays until it is closed.
    void aFailureOfAnActionStaysAndSaysItLast_data()
    {
        using O = ToastNotification::Outcome;
        // Outcomes are stored as ints and cast back in the test. The three lists run in parallel:
        // entry i of each makes up one call.
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString capture = QStringLiteral("Vorpix · 区域截图");
        // Each success becomes a line of its title and text, without the title's prefix up to the
        // middle dot. The failure gives its title to the notice, so its own text stands last
        // without a label.
        QTest::newRow("saved after the upload failed")
            << QList<int>{int(O::Done), int(O::Failed), int(O::Done)}
            << QStringList{capture, QStringLiteral("上传失败"), capture}
            << QStringList{QStringLiteral("已复制"), QStringLiteral("密钥不对"), QStringLiteral("已复制 · 已保存")}
            << QStringLiteral("上传失败") << QStringLiteral("区域截图：已复制\n区域截图：已复制 · 已保存\n密钥不对");
        // The notice keeps the failure's title as it was given, prefix included. The success that
        // comes later is put above the failure's text, not below it.
        QTest::newRow("failed first") << QList<int>{int(O::Failed), int(O::Done)}
                                      << QStringList{QStringLiteral("Vorpix · 保存失败"), QStringLiteral("Vorpix · OCR 完成")}
                                      << QStringList{QStringLiteral("磁盘已满"), QStringLiteral("识别 12 字符")}
                                      << QStringLiteral("Vorpix · 保存失败") << QStringLiteral("OCR 完成：识别 12 字符\n磁盘已满");
        // Progress leaves no line behind, so only the failure's text remains in the body.
        QTest::newRow("a passing state is forgotten")
            << QList<int>{int(O::Progress), int(O::Failed)} << QStringList{QStringLiteral("正在上传…"), QStringLiteral("上传失败")}
            << QStringList{QStringLiteral("a.png · 1 KB"), QStringLiteral("超时")} << QStringLiteral("上传失败")
            << QStringLiteral("超时");
        // The second failure takes over the title and the last line. The first one gets its title
        // back as a label and moves below the success, although it was told before it.
        QTest::newRow("the newest failure last")
            << QList<int>{int(O::Failed), int(O::Done), int(O::Failed)}
            << QStringList{QStringLiteral("Vorpix · 保存失败"), capture, QStringLiteral("上传失败")}
            << QStringList{QStringLiteral("磁盘已满"), QStringLiteral("已复制"), QStringLiteral("超时")}
            << QStringLiteral("上传失败") << QStringLiteral("区域截图：已复制\n保存失败：磁盘已满\n超时");
    }
    void aFailureOfAnActionStaysAndSaysItLast()
    {
        QFETCH(QList<int>, outcomes);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, bodies);
        QFETCH(QString, title);
        QFETCH(QString, body);
        // The number ties the calls below together. Without a common action they would be separate
        // notices.
        const quint64 action = ToastNotification::newAction();
        // Each call asks for a mere 60 ms, so a toast that still obeyed the time would soon run
        // out.
        for (int i = 0; i < outcomes.size(); ++i)
            ToastNotification::notifyOutcome(action, ToastNotification::Outcome(outcomes.at(i)), titles.at(i), bodies.at(i), 60);
        QPointer<ToastNotification> toast = ToastNotification::current();
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->title(), title);
        QCOMPARE(toast->body(), body);
        // It stays: no time runs out on it, and it takes the click of its close button.
        QVERIFY(toast->isSticky());
        // Both forms are accepted: a toast that never had a timer, and one whose timer was stopped
        // when the failure joined.
        QVERIFY(!dismissTimer(toast) || !dismissTimer(toast)->isActive());
        QVERIFY(!clickThrough(toast));
        QVERIFY(!closeButton(toast)->isHidden());
        toast->startFadeOut();
        // One animation is allowed, since the fade-in may still be there.
        QVERIFY(toast->findChildren<QPropertyAnimation *>().size() <= 1); // no fade begins
        // The close button still ends a toast that startFadeOut() can't.
        closeButton(toast)->click();
        QTRY_VERIFY(!toast);
    }

    // A failure that stays is not covered: the notices of other actions show beside it,
    // and successes of the same action never take its place.
    void anotherNoticeShowsBesideAFailure()
    {
        const quint64 capture = ToastNotification::newAction();
        ToastNotification::notifyOutcome(capture, ToastNotification::Outcome::Failed, QStringLiteral("上传失败"),
                                         QStringLiteral("密钥不对"));
        QPointer<ToastNotification> failure = ToastNotification::current();
        // This notice belongs to no action. It becomes the current toast, yet the failure stays
        // visible and the two don't overlap.
        ToastNotification::notify(QStringLiteral("Vorpix · 已复制"), QStringLiteral("别的事"));
        QPointer<ToastNotification> other = ToastNotification::current();
        QVERIFY(other != failure);
        QVERIFY(failure && failure->isVisible() && other->isVisible());
        QVERIFY(!failure->frameGeometry().intersects(other->frameGeometry()));
        // A later success of the same action joins the failure's notice instead.
        ToastNotification::notifyOutcome(capture, ToastNotification::Outcome::Done, QStringLiteral("Vorpix · 区域截图"),
                                         QStringLiteral("已保存"));
        // The call updates the existing toast and makes it current again, so current() is the
        // toast last written to and not always the newest one.
        QCOMPARE(ToastNotification::current(), failure.data());
        QCOMPARE(failure->body(), QStringLiteral("区域截图：已保存\n密钥不对"));
        // A waiting notice shown meanwhile still goes when its work ends.
        ToastNotification::notifyPersistent(QStringLiteral("Vorpix · OCR 中"), QStringLiteral("正在识别文字…"));
        QPointer<ToastNotification> waiting = ToastNotification::current();
        // This outcome goes to the failure's notice while the waiting one is open.
        // dismissPersistent() must still find the waiting toast, whether or not it is the current
        // one.
        ToastNotification::notifyOutcome(capture, ToastNotification::Outcome::Done, QStringLiteral("Vorpix · OCR 完成"),
                                         QStringLiteral("识别 3 字符"));
        ToastNotification::dismissPersistent();
        QTRY_VERIFY(!waiting);
        QVERIFY(failure && failure->isVisible());
    }

    // Without a failure the newest word of an action takes the place of the one before.
    void successesOfAnActionReplaceEachOther()
    {
        const quint64 capture = ToastNotification::newAction();
        ToastNotification::notifyOutcome(capture, ToastNotification::Outcome::Progress, QStringLiteral("正在上传…"),
                                         QStringLiteral("a.png"));
        QPointer<ToastNotification> first = ToastNotification::current();
        // Without a failure nothing is collected: a new toast is made, and the body holds the
        // newest text alone.
        ToastNotification::notifyOutcome(capture, ToastNotification::Outcome::Done, QStringLiteral("已上传"),
                                         QStringLiteral("https://example.test/a.png"), 5000);
        QPointer<ToastNotification> second = ToastNotification::current();
        QVERIFY(second != first);
        QTRY_VERIFY(!first);
        QCOMPARE(second->body(), QStringLiteral("https://example.test/a.png"));
        QVERIFY(!second->isSticky());
        // A success keeps its time limit. Only a failure makes the notice sticky.
        QVERIFY(dismissTimer(second)->isActive());
    }

    void timedToastFadesAndGoes()
    {
        ToastNotification::notify(QStringLiteral("保存成功"), QStringLiteral("/tmp/a.png"), 3500);
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast);
        // Read before the event loop runs again, so the fade has not moved yet.
        QCOMPARE(toast->windowOpacity(), 0.0); // fades in from nothing
        auto *fadeIn = toast->findChild<QPropertyAnimation *>();
        QVERIFY(fadeIn);
        QCOMPARE(fadeIn->duration(), 180);
        QCOMPARE(fadeIn->propertyName(), QByteArray("windowOpacity"));
        QVERIFY(dismissTimer(toast));
        QCOMPARE(dismissTimer(toast)->interval(), 3500);
        // With no action there is nothing to click, so input passes through and the close button
        // is hidden.
        QVERIFY(clickThrough(toast));
        QVERIFY(closeButton(toast)->isHidden());
        QCOMPARE(toast->width(), 360);
        QVERIFY(toast->height() >= 78);

        // The corner of the primary screen's work area, 16 px in.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The 16 px are counted from right() and bottom(), as in the placement rows above.
        QCOMPARE(toast->pos(), QPoint(area.right() - toast->width() - 16, area.bottom() - toast->height() - 16));

        // The fade-in has to be finished first, so that the animation counted below is the
        // fade-out.
        QTRY_COMPARE(toast->windowOpacity(), 1.0);
        toast->startFadeOut();
        toast->startFadeOut(); // a second start does nothing
        const auto fades = toast->findChildren<QPropertyAnimation *>();
        // A second animation would mean that the repeated call had started another fade.
        QCOMPARE(fades.size(), 1);
        QCOMPARE(fades.first()->duration(), 280);
        QTRY_VERIFY(!ToastNotification::current());
    }

    void shortToastClosesByItself()
    {
        ToastNotification::notify(QStringLiteral("t"), QStringLiteral("b"), 60);
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast);
        QTimer *dismiss = dismissTimer(toast);
        QVERIFY(dismiss);
        QVERIFY(dismiss->isActive());
        QCOMPARE(dismiss->interval(), 60);
        // start(0) replaces the interval, so the check for 60 has to come before it. The toast
        // then closes without waiting for the real time.
        dismiss->start(0); // its time is up
        QTRY_VERIFY(!ToastNotification::current());
    }

    void persistentToast()
    {
        // A time of 0 makes the toast persistent: it has no timer, so it needs the close button
        // and must accept clicks.
        ToastNotification::notify(QStringLiteral("正在识别"), QString(), 0);
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast->isPersistent());
        QVERIFY(!dismissTimer(toast));
        QVERIFY(!clickThrough(toast));
        QVERIFY(!closeButton(toast)->isHidden());
        // The label is recognised by its first text, the hourglass, so the search has to happen
        // before the event loop lets the spinner change it.
        QLabel *spinner = nullptr;
        for (QLabel *label : toast->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("\u23F3"))
                spinner = label;
        QVERIFY(spinner);
        QTRY_COMPARE(spinner->text(), QStringLiteral("\u2819"));

        ToastNotification::notify(QStringLiteral("timed"), QString(), 3500);
        QPointer<ToastNotification> timed = ToastNotification::current();
        // The timed toast has taken the place of the persistent one, so there is nothing for this
        // call to end.
        ToastNotification::dismissPersistent(); // a timed toast is left alone
        QCOMPARE(ToastNotification::current(), timed.data());
        QVERIFY(timed->findChildren<QPropertyAnimation *>().size() <= 1);

        ToastNotification::notifyPersistent(QStringLiteral("上传中"), QStringLiteral("请稍候"));
        QPointer<ToastNotification> persistent = ToastNotification::current();
        QVERIFY(persistent->isPersistent());
        ToastNotification::dismissPersistent();
        // The toast stops being current as soon as it is dismissed, while the object lives on
        // until its fade is over.
        QVERIFY(!ToastNotification::current());
        QVERIFY(persistent); // fading out
        QTRY_VERIFY(!persistent);
    }

    void clickActions()
    {
        int clicks = 0;
        bool closedBeforeAction = false;
        ToastNotification::notify(QStringLiteral("点我"), QString(), 3500, [&] {
            ++clicks;
            // Noted inside the action to show the order: by then the toast is no longer current or
            // no longer visible, so an action isn't hampered by the toast that started it.
            closedBeforeAction = !ToastNotification::current() || !ToastNotification::current()->isVisible();
        });
        QPointer<ToastNotification> toast = ToastNotification::current();
        // An action turns input on and brings the close button and the hand cursor, even though
        // the toast is timed.
        QVERIFY(!clickThrough(toast));
        QVERIFY(!closeButton(toast)->isHidden());
        QCOMPARE(toast->cursor().shape(), Qt::PointingHandCursor);

        // The resting colour has to be read before the enter event, which changes the outline.
        const QColor resting = edgeColour(toast);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(toast, &enter);
        const QColor hovered = edgeColour(toast);
        QVERIFY2(hovered != resting, qPrintable(hovered.name()));
        QVERIFY(hovered.red() > hovered.green() && hovered.green() > hovered.blue()); // the brand orange

        QTest::mouseClick(toast, Qt::LeftButton);
        // The action must not run inside the click handler. Still 0 here, the count reaches 1 once
        // the event loop runs.
        QCOMPARE(clicks, 0); // runs from the event loop, after the toast closed
        QTRY_COMPARE(clicks, 1);
        QVERIFY(closedBeforeAction);
        QTRY_VERIFY(!toast);
    }

    void copiedText()
    {
        ToastNotification::notifyCopied(QString());
        // Empty text produces no toast at all.
        QVERIFY(!ToastNotification::current());
        ToastNotification::notifyCopied(QStringLiteral("a\nb"));
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast);
        // The count of 3 includes the line break, which the body shows as a space to stay on one
        // line.
        QCOMPARE(toast->title(), QStringLiteral("Vorpix · 已复制 3 字"));
        QCOMPARE(toast->body(), QStringLiteral("「a b」"));
        ToastNotification::notifyCopied(QString(400, QLatin1Char('x')));
        QVERIFY(ToastNotification::current()->body().contains(QChar(0x2026))); // elided
        // Only the shown text is shortened. The title counts the full 400 characters.
        QCOMPARE(ToastNotification::current()->title(), QStringLiteral("Vorpix · 已复制 400 字"));
    }

    void thumbnailToast()
    {
        QPixmap shot(1920, 1080);
        shot.fill(Qt::darkCyan);
        int left = 0;
        int right = 0;
        ToastNotification::notifyThumbnail(QStringLiteral("截图已保存"), shot, [&] { ++left; }, [&] { ++right; });
        QPointer<ToastNotification> toast = ToastNotification::current();
        QVERIFY(toast->body().startsWith(QStringLiteral("1920×1080")));
        // Scaled by 64 / 1920 = 1/30, so the height is 1080 / 30 = 36.
        QCOMPARE(toast->thumbnail().size(), QSize(64, 36));
        QVERIFY(!clickThrough(toast));
        // The middle button has no action and must not close the toast either.
        QTest::mouseClick(toast, Qt::MiddleButton);
        QVERIFY(toast && toast->isVisible());
        QTest::mouseClick(toast, Qt::RightButton);
        QTRY_COMPARE(right, 1);
        // Each button runs its own action only. The left one is tried on a new toast, since the
        // first was used up by the right click.
        QCOMPARE(left, 0);

        ToastNotification::notifyThumbnail(QStringLiteral("截图已保存"), shot, [&] { ++left; }, [&] { ++right; });
        QTest::mouseClick(ToastNotification::current(), Qt::LeftButton);
        QTRY_COMPARE(left, 1);
        QCOMPARE(right, 1);

        // An empty picture turns the toast into a plain notice: the left action given here is
        // disregarded, so clicks pass through, and the time is 3500 ms and not the 9000 asked for.
        ToastNotification::notifyThumbnail(QStringLiteral("空"), QPixmap(), [&] { ++left; }, {}, 9000);
        QCOMPARE(ToastNotification::current()->body(), QStringLiteral("（无内容）"));
        QVERIFY(clickThrough(ToastNotification::current()));
        QCOMPARE(dismissTimer(ToastNotification::current())->interval(), 3500);
    }

    // The thumbnail keeps the capture's proportions: a long strip stays a strip, centred
    // in the frame, not stretched into the frame's shape.
    void thumbnailKeepsProportions_data()
    {
        QTest::addColumn<QSize>("capture");
        QTest::addColumn<QSizeF>("shown"); // the capture fitted into the 64 × 48 frame
        // The tighter side sets the scale. The width allows 64 / 349 = 0.18, so the height becomes
        // 41 × 0.18 = 7.5 px and not the frame's 48.
        QTest::newRow("wide strip") << QSize(349, 41) << QSizeF(64, 64 * 41 / 349.0);
        // Here the height decides: 48 / 349 = 0.14 makes the strip 5.6 px wide.
        QTest::newRow("tall strip") << QSize(41, 349) << QSizeF(48 * 41 / 349.0, 48);
        QTest::newRow("16:9") << QSize(1920, 1080) << QSizeF(64, 36);
    }
    void thumbnailKeepsProportions()
    {
        QFETCH(QSize, capture);
        QFETCH(QSizeF, shown);
        // The drawn area is found by this colour, so it has to be one that the rest of the toast
        // doesn't use.
        const QColor colour(0xE0, 0x10, 0xB0);
        QPixmap shot(capture);
        shot.fill(colour);
        ToastNotification::notifyThumbnail(QStringLiteral("截图已保存"), shot, [] {}, [] {});
        ToastNotification *toast = ToastNotification::current();
        QVERIFY(toast);
        const QImage picture = toast->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The part of the picture in the capture's colour.
        QRect drawn;
        // Collects the bounding rectangle of the matching pixels. Uniting with an empty rectangle
        // gives the other one, so the first match starts it.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The tolerance of 12 per channel allows for small changes from scaling and
                // conversion.
                if (qAbs(c.red() - colour.red()) <= 12 && qAbs(c.green() - colour.green()) <= 12
                    && qAbs(c.blue() - colour.blue()) <= 12)
                    drawn |= QRect(x / picture.devicePixelRatio(), y / picture.devicePixelRatio(), 1, 1);
            }
        }
        // Two pixels of slack cover rounding and soft edges. A strip stretched to the frame would
        // be 48 px high where 7.5 is expected, far outside it.
        QVERIFY2(qAbs(drawn.width() - shown.width()) <= 2 && qAbs(drawn.height() - shown.height()) <= 2,
                 qPrintable(QStringLiteral("%1×%2 shown as %3×%4").arg(capture.width()).arg(capture.height())
                                .arg(drawn.width()).arg(drawn.height())));
    }

    void outsideTextIsPlain()
    {
        // QLabel guesses the format by default and would render such text as rich text. File names
        // and other outside text must appear as typed, so both labels are set to plain text.
        ToastNotification::notify(QStringLiteral("<b>a.png</b>"), QStringLiteral("<img src=x>"));
        ToastNotification *toast = ToastNotification::current();
        QCOMPARE(toast->findChild<QLabel *>(QStringLiteral("ToastTitle"))->textFormat(), Qt::PlainText);
        QCOMPARE(toast->findChild<QLabel *>(QStringLiteral("ToastBody"))->textFormat(), Qt::PlainText);
    }

    void themeChangeRestyles()
    {
        ToastNotification::notify(QStringLiteral("t"), QStringLiteral("b"));
        // The pointer is kept across the switch, so the test shows that the open toast's own label
        // is restyled and not replaced by a new one.
        auto *title = ToastNotification::current()->findChild<QLabel *>(QStringLiteral("ToastTitle"));
        // #1c1814 and #f0ebe3 are the primary text colour in light and in dark.
        QVERIFY(title->styleSheet().contains(QStringLiteral("#1c1814")));
        test::useTheme(true);
        QVERIFY(title->styleSheet().contains(QStringLiteral("#f0ebe3")));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestToastNotification)

#include "tst_toastnotification.moc"
