// The hub window: its page table and keys, first size, lazily installed pages, the
// close actions, the style sheet in both themes and the start page's recent captures,
// countdown and status rows.
#include "base/durationtext.h"
#include "base/quitwatch.h"
#include "hub/controlcenter.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

// Builds n made-up captures whose names count up from shot0, so a test can tell the cards apart by
// tooltip and path. The pixmaps need a running GUI application, so call this only from inside a
// test.
QList<ControlCenter::RecentItem> items(int n)
{
    QList<ControlCenter::RecentItem> out;
    for (int i = 0; i < n; ++i) {
        QPixmap thumb(40, 30);
        // A new QPixmap has undefined content until it is filled.
        thumb.fill(Qt::darkCyan);
        // The values are matched to the fields by position, so a change in the order of
        // RecentItem's fields has to be repeated here. The tag text stays empty and the kind None;
        // tagsTakeTheirColours sets both itself.
        out.append({QStringLiteral("/tmp/shot%1.png").arg(i), QStringLiteral("shot%1.png").arg(i),
                    QStringLiteral("刚刚"), QString(), ControlCenter::TagKind::None, thumb});
    }
    return out;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot ending in _data feeds rows to
// the slot of the same name. Tests that need a window build their own, so no window state carries
// over, but the theme is shared by the whole program, and the tests that switch it put the light
// one back at the end. quitClosesWithoutAsking has to stay the last slot.
class TestControlCenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys are matched without regard to surrounding blanks or letter case, and whatever matches
    // no page, the empty string included, leads to Start rather than to an error.
    void pageFromKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Page>("page");
        QTest::newRow("padded, other case") << QStringLiteral(" MCP ") << Page::Mcp;
        QTest::newRow("settings") << QStringLiteral("settings") << Page::Settings;
        QTest::newRow("pins") << QStringLiteral("Pins") << Page::Pins;
        QTest::newRow("unknown") << QStringLiteral("hub") << Page::Start;
        QTest::newRow("empty") << QString() << Page::Start;
    }
    void pageFromKey()
    {
        QFETCH(QString, key);
        QFETCH(Page, page);
        QCOMPARE(ControlCenter::pageFromKey(key), page);
    }

    // The rows fit a width of about 78 % of the available one, up to 1600: 1920 gives 1497.6, so
    // 1498, while 3840 would give 2995 and is cut to 1600. The height fits about 92 %, up to 902:
    // 728 gives 669.8, so 670, while 1040 would give 956.8 and is cut.
    void firstSize_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(1498, 902);
        QTest::newRow("1366x728") << QSize(1366, 728) << QSize(1065, 670);
        QTest::newRow("wide 4K") << QSize(3840, 2120) << QSize(1600, 902);
    }
    void firstSize()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(ControlCenter::initialSizeFor(available), expected);
    }

    // The page table, the stack and the rail must agree on the number of rows, because the other
    // tests address pages by row: 0 is Start, 1 is History and 7 is Mcp.
    void railAndTable()
    {
        ControlCenter hub;
        const auto &specs = ControlCenter::navSpecs();
        QCOMPARE(specs.size(), 9);
        auto *stack = hub.findChild<QStackedWidget *>();
        QVERIFY(stack);
        QCOMPARE(stack->count(), 9);
        // findChildren returns siblings in the order they were added to their parent, which is
        // what lets an index stand for a table row here.
        const QList<QPushButton *> items = hub.findChildren<QPushButton *>(QStringLiteral("HubNavItem"));
        QCOMPARE(items.size(), 9);
        QPushButton *mcp = items.at(7);
        // The tooltip carries the long name and the caption under the icon the short one, so the
        // two are checked apart.
        QCOMPARE(mcp->toolTip(), QStringLiteral("MCP 接入"));
        auto *caption = mcp->findChild<QLabel *>(QStringLiteral("HubNavText"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("MCP"));
        QCOMPARE(hub.currentPage(), Page::Start);
        QCOMPARE(hub.closeAction, ControlCenter::CloseAction::MinimizeToTray);
    }

    // A page without its widget asks once per showPage; after installation nothing;
    // the stack keeps one widget per table row.
    void pagesAttachLazily()
    {
        ControlCenter hub;
        auto *stack = hub.findChild<QStackedWidget *>();
        QSignalSpy attach(&hub, &ControlCenter::pageAttachRequested);
        hub.showPage(Page::History);
        QCOMPARE(attach.size(), 1);
        QCOMPARE(attach.at(0).at(0).value<Page>(), Page::History);
        QCOMPARE(stack->currentIndex(), 1);
        // The placeholder is remembered here because the same widget, not a new one, has to return
        // to row 1 once the real page is taken out.
        QWidget *placeholder = hub.placeholder(Page::History);
        QCOMPARE(stack->widget(1), placeholder);

        auto *real = new QWidget;
        hub.setPageWidget(Page::History, real);
        QVERIFY(hub.hasPageWidget(Page::History));
        // Installing swaps the widget at its row instead of adding one. A count of 10, or a
        // shifted index, would make every later row show the wrong page.
        QCOMPARE(stack->count(), 9);
        QCOMPARE(stack->indexOf(real), 1);
        QCOMPARE(stack->currentWidget(), real);
        hub.showPage(Page::History);
        QCOMPARE(attach.size(), 1);

        // Passing null takes the page out again. History is still the current page at this point,
        // yet the removal by itself asks for no new widget: the signal count is still 1 at the
        // end.
        hub.setPageWidget(Page::History, nullptr);
        QCOMPARE(stack->count(), 9);
        QCOMPARE(stack->widget(1), placeholder);
        // The removed page comes back without a parent, so the caller owns it again and has to
        // delete it.
        QVERIFY(!real->parent());
        delete real;

        // A value outside the table is ignored: the current page stays and no page is asked for.
        hub.showPage(Page(42));
        QCOMPARE(hub.currentPage(), Page::History);
        QCOMPARE(attach.size(), 1);
    }

    // The separator shows only while the current page has something in the head: Start does from
    // the beginning, History only once a widget is set for it. The window has to be shown first,
    // since isVisible is false for every child of a hidden window.
    void headSeparatorFollowsHeadButtons()
    {
        ControlCenter hub;
        hub.show();
        auto *sep = hub.findChild<QFrame *>(QStringLiteral("HubHeadSep"));
        QVERIFY(sep);
        QVERIFY(sep->isVisible());
        hub.showPage(Page::History);
        QVERIFY(!sep->isVisible());
        auto *extra = new QLabel(QStringLiteral("extra"));
        hub.setPageHeadWidget(Page::History, extra);
        QVERIFY(sep->isVisible());
        QVERIFY(extra->isVisible());
        hub.showPage(Page::Start);
        QVERIFY(!extra->isVisible());
        // Deleted while another page is shown, and without telling the hub. On the return to
        // History the separator has to stay hidden, so the hub must notice that the widget is
        // gone.
        delete extra;
        hub.showPage(Page::History);
        QVERIFY(!sep->isVisible());
    }

    void closeActions_data()
    {
        QTest::addColumn<ControlCenter::CloseAction>("action");
        QTest::addColumn<int>("answer"); // -1 no box, 0 primary, 1 closed
        QTest::addColumn<bool>("quits");
        QTest::newRow("hide") << ControlCenter::CloseAction::MinimizeToTray << -1 << false;
        QTest::newRow("quit") << ControlCenter::CloseAction::Quit << -1 << true;
        QTest::newRow("ask, quit chosen") << ControlCenter::CloseAction::Ask << 0 << true;
        QTest::newRow("ask, box closed") << ControlCenter::CloseAction::Ask << 1 << false;
    }
    void closeActions()
    {
        QFETCH(ControlCenter::CloseAction, action);
        QFETCH(int, answer);
        QFETCH(bool, quits);
        QPointer<ControlCenter> hub = new ControlCenter;
        hub->closeAction = action;
        hub->bringToFront();
        QVERIFY(hub->isVisible());
        QSignalSpy quit(hub.data(), &ControlCenter::quitRequested);
        // The answer has to be arranged before close(), which does not return until the box is
        // answered. Without a box in the row nothing is arranged.
        if (answer >= 0)
            test::answerNextMessageBox(answer == 0);
        // close() returns false in all four rows: the window never accepts the close itself, it
        // hides or emits quitRequested instead.
        QVERIFY(!hub->close());
        QCoreApplication::processEvents();
        // The QPointer would be null here if closing had deleted the window.
        QVERIFY(hub);
        QCOMPARE(quit.size(), quits ? 1 : 0);
        // Quitting is the owner's job: the window stays as it was; otherwise it hides.
        QCOMPARE(hub->isVisible(), quits);
        delete hub;
    }

    // hubStyleSheet reads the current theme when it is called, so each sheet is fetched right
    // after its switch. The light colours come from ui::Light, the dark ones from ui::Color.
    void styleSheetFollowsTheme()
    {
        test::useTheme(false);
        const QString light = ControlCenter::hubStyleSheet();
        test::useTheme(true);
        const QString dark = ControlCenter::hubStyleSheet();
        test::useTheme(false);
        QVERIFY(!light.contains(u'@'));
        QVERIFY(!dark.contains(u'@'));
        QVERIFY(light != dark);
        QVERIFY(light.contains(ui::Light::WindowTint.name()));
        QVERIFY(dark.contains(ui::Color::WindowTint.name()));
        // Radii and sizes are the same in both themes.
        QVERIFY(light.contains(QStringLiteral("border-radius: 12px")));
        QVERIFY(dark.contains(QStringLiteral("border-radius: 12px")));
    }

    // Of seven items only the first six get a card, filled row by row in three columns: item 4
    // lands in row 4 / 3 = 1, column 4 % 3 = 1.
    void recentItemsAtMostSix()
    {
        ControlCenter hub;
        hub.setRecentItems(items(7));
        QCoreApplication::processEvents();
        auto *grid = hub.findChild<QWidget *>(QStringLiteral("HubRecentGrid"));
        auto *layout = qobject_cast<QGridLayout *>(grid->layout());
        QCOMPARE(layout->count(), 6);
        for (int i = 0; i < 6; ++i) {
            int row, column, rs, cs;
            layout->getItemPosition(i, &row, &column, &rs, &cs);
            QCOMPARE(row, i / 3);
            QCOMPARE(column, i % 3);
            QCOMPARE(layout->itemAt(i)->widget()->toolTip(), QStringLiteral("shot%1.png").arg(i));
        }

        hub.setRecentItems({});
        // The old cards leave the layout at once, without a turn of the event loop. The single
        // notice that replaces them spans the full grid of two rows by three columns.
        QCOMPARE(layout->count(), 1);
        QCOMPARE(layout->itemAt(0)->widget()->objectName(), QStringLiteral("HubRecentEmpty"));
        int row, column, rs, cs;
        layout->getItemPosition(0, &row, &column, &rs, &cs);
        QCOMPARE(rs, 2);
        QCOMPARE(cs, 3);
    }

    // The kind decides the label's object name. Text with the kind None still gets a label, named
    // HubThumbTagFav.
    void tagsTakeTheirColours()
    {
        ControlCenter hub;
        QList<ControlCenter::RecentItem> list = items(3);
        list[0].tagText = QStringLiteral("AI");
        list[0].tag = ControlCenter::TagKind::Ai;
        list[1].tagText = QStringLiteral("MP4");
        list[1].tag = ControlCenter::TagKind::Recording;
        list[2].tagText = QStringLiteral("已收藏");
        list[2].tag = ControlCenter::TagKind::None;
        hub.setRecentItems(list);
        QVERIFY(hub.findChild<QLabel *>(QStringLiteral("HubThumbTagAi")));
        QVERIFY(hub.findChild<QLabel *>(QStringLiteral("HubThumbTagRec")));
        QCOMPARE(hub.findChild<QLabel *>(QStringLiteral("HubThumbTagFav"))->text(), QStringLiteral("已收藏"));
    }

    void clickOnCardOpensItsFile()
    {
        ControlCenter hub;
        hub.setRecentItems(items(1));
        hub.show();
        QCoreApplication::processEvents();
        auto *card = hub.findChild<QFrame *>(QStringLiteral("HubThumb"));
        QVERIFY(card);
        QSignalSpy open(&hub, &ControlCenter::openItemRequested);
        // A card opens on the release of the left button inside its area. The right button does
        // nothing, and neither does a release 5 pixels beyond the right edge, which is how a user
        // backs out of a click.
        QTest::mouseRelease(card, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(card->width() + 5, 5));
        QCOMPARE(open.size(), 0);
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("/tmp/shot0.png"));
    }

    void automationCountdown()
    {
        ControlCenter hub;
        hub.show();
        auto *banner = hub.findChild<ui::Banner *>();
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());
        // 305 seconds are 5 minutes and 5 seconds; the seconds are padded to two digits, hence
        // 5:05.
        hub.setAutomationState(true, 305);
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->titleLabel()->text(), QStringLiteral("鼠键控制已授权 · 剩余 5:05"));
        QCOMPARE(duration::countdown(59), QStringLiteral("0:59"));
        // The warning is expected as well as tolerated: Qt Test fails the test if it never
        // arrives. The banner shows a negative time as 0:00.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Duration countdown · negative seconds = -3")));
        hub.setAutomationState(true, -3);
        QCOMPARE(banner->titleLabel()->text(), QStringLiteral("鼠键控制已授权 · 剩余 0:00"));
        // The first argument alone decides whether the banner shows; the 100 seconds left do not
        // keep it open.
        hub.setAutomationState(false, 100);
        QVERIFY(!banner->isVisible());
    }

    void statusRows()
    {
        ControlCenter hub;
        hub.setWorkflowSummary(0, QStringLiteral("none"));
        auto titles = [&hub] {
            QStringList out;
            for (QLabel *l : hub.findChildren<QLabel *>(QStringLiteral("HubCardTitle")))
                out << l->text();
            return out;
        };
        // Widgets released with deleteLater remain children, and findChildren keeps finding them,
        // until their deferred delete event is delivered. Delivering it after each change keeps
        // replaced rows out of the titles and the dot counts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(titles().contains(QStringLiteral("操作流 0 条")));
        QCOMPARE(hub.findChildren<QLabel *>(QStringLiteral("HubDotSuccess")).size(), 0);
        hub.setWorkflowSummary(1, QStringLiteral("one"));
        hub.setMcpSummary(ControlCenter::McpLink::Connected, QStringLiteral("Claude Code"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(titles().contains(QStringLiteral("操作流 1 条")));
        QVERIFY(titles().contains(QStringLiteral("MCP 已接入")));
        // One success dot comes from the single workflow and one from the connected MCP link; with
        // 0 workflows there was none.
        QCOMPARE(hub.findChildren<QLabel *>(QStringLiteral("HubDotSuccess")).size(), 2);
        hub.setSandboxState(true, QStringLiteral("running"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(titles().contains(QStringLiteral("隔离桌面运行中")));
    }

    // The shortcut is appended to the accessible name after a blank, and an empty one leaves the
    // bare text with no trailing blank.
    void recordingHotkeyChip()
    {
        ControlCenter hub;
        QPushButton *start = nullptr;
        for (auto *b : hub.findChildren<ui::Button *>())
            if (b->text() == QStringLiteral("开始录制") && b->variant() == ui::Button::Variant::DangerSolid)
                start = b;
        QVERIFY(start);
        hub.setRecordingHotkey(QStringLiteral("Ctrl+Alt+R"));
        QCOMPARE(start->accessibleName(), QStringLiteral("开始录制 Ctrl+Alt+R"));
        hub.setRecordingHotkey(QString());
        QCOMPARE(start->accessibleName(), QStringLiteral("开始录制"));
    }

    void delayMenuOffersThreeDelays()
    {
        ControlCenter hub;
        hub.show();
        QPushButton *delayed = nullptr;
        for (auto *b : hub.findChildren<QPushButton *>())
            if (b->accessibleDescription() == QLatin1String("hub-capture-delayed"))
                delayed = b;
        QVERIFY(delayed);
        QSignalSpy spy(&hub, &ControlCenter::captureDelayedRequested);
        QStringList texts;
        // Queued before the click because the click does not return while the menu is open; the
        // timer fires inside the menu's own event loop, reads the entries, picks the second and
        // closes the menu. By the time click() returns, both the texts and the signal are there.
        QTimer::singleShot(0, [&texts] {
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
            for (QAction *a : menu->actions())
                texts << a->text();
            menu->actions().at(1)->trigger();
            menu->close();
        });
        delayed->click();
        QCOMPARE(texts, (QStringList{QStringLiteral("3 秒后"), QStringLiteral("5 秒后"), QStringLiteral("10 秒后")}));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 5);
    }

    // A theme switch repaints the rail, tiles and dots in place: same page widgets, the
    // new theme's colours, and no complaint about tiles left out.
    void themeSwitchRepaintsInPlace()
    {
        test::useTheme(false);
        ControlCenter hub;
        hub.setWorkflowSummary(2, QStringLiteral("two"));
        hub.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *start = hub.placeholder(Page::Start);
        // The dot is a pixmap, so its colour is read from the centre pixel, away from the smoothed
        // edge. The label is looked up anew on each call, as the switch may replace it.
        auto dotColour = [&hub] {
            const QImage dot = hub.findChild<QLabel *>(QStringLiteral("HubDotSuccess"))->pixmap().toImage();
            return dot.pixelColor(dot.width() / 2, dot.height() / 2);
        };
        auto homeIconColour = [&hub] {
            return test::iconColour(hub.findChildren<QPushButton *>(QStringLiteral("HubNavItem")).at(0)->icon());
        };
        QCOMPARE(dotColour(), ui::Light::Success);
        QCOMPARE(homeIconColour(), ui::Light::BrandText);
        // Set just before the switch so that a matching message from then on fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("icons recoloured for the theme")));
        test::useTheme(true);
        QCOMPARE(hub.placeholder(Page::Start), start);
        QCOMPARE(dotColour(), ui::Color::SuccessV2);
        QCOMPARE(homeIconColour(), ui::Color::BrandText);
        QVERIFY(hub.styleSheet().contains(ui::Color::WindowTint.name()));
        test::useTheme(false);
    }

    // The first opening centres the window on the primary screen; a window that
    // drifted off every screen comes back onto one.
    void placement()
    {
        ControlCenter hub;
        hub.bringToFront();
        const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is left + width - 1, so the sums work on last pixels. On a screen from 0
        // to 1919 with a window 1498 wide, x is 959 - 748 = 211. The max keeps the top left corner
        // on the screen when the window is larger than it.
        const QPoint centred(std::max(a.left(), (a.left() + a.right()) / 2 - (hub.width() - 1) / 2),
                             std::max(a.top(), (a.top() + a.bottom()) / 2 - (hub.height() - 1) / 2));
        QCOMPARE(hub.pos(), centred);
        hub.move(a.right() + 5000, a.bottom() + 5000);
        QCoreApplication::processEvents();
        hub.bringToFront();
        const QRect shown = hub.frameGeometry().intersected(a);
        // Being back means that at least 80 by 40 pixels of the frame lie on the primary screen,
        // enough to grab; the exact position is left open.
        QVERIFY2(shown.width() >= 80 && shown.height() >= 40, qPrintable(QStringLiteral("%1,%2").arg(hub.x()).arg(hub.y())));
    }

    // A page wider than the window grows it, unless the user made it smaller.
    void growsForPagesButNotAfterUserShrink()
    {
        ControlCenter hub;
        hub.bringToFront();
        auto *wide = new QWidget;
        wide->setMinimumWidth(hub.width() + 200);
        QScrollArea *page = ControlCenter::makePageScroll(wide);
        hub.setPageWidget(Page::History, page);
        const int before = hub.width();
        hub.showPage(Page::History);
        // The growth may come only after some turns of the event loop, so the test waits for it.
        QTRY_VERIFY(hub.width() > before);

        hub.showPage(Page::Start);
        // A resize from outside the hub counts as the user's choice, and from then on the wide
        // page must fit into the smaller window.
        hub.resize(hub.width() - 300, hub.height());
        const QSize shrunk = hub.size();
        hub.showPage(Page::History);
        // Growth that is still queued gets its chance to run here; comparing at once could pass
        // before it happened.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(hub.size(), shrunk);
    }

    void navBadge()
    {
        ControlCenter hub;
        hub.show();
        // Badge 1 belongs to table row 1, History. An empty text hides it again.
        auto *badge = hub.findChildren<QLabel *>(QStringLiteral("HubNavBadge")).at(1);
        hub.setNavBadge(Page::History, QStringLiteral("3"));
        QVERIFY(badge->isVisible());
        QVERIFY(badge->width() >= 16);
        hub.setNavBadge(Page::History, QString());
        QVERIFY(!badge->isVisible());
    }

    // Last: the quit event leaves the test without nested event loops. The program's
    // quit closes the window at once, whatever the close action: it neither asks nor
    // only hides, which would cancel the quit.
    void quitClosesWithoutAsking()
    {
        // Called before the quit event is sent, so that the watch already exists when the event
        // arrives.
        QuitWatch::instance();
        QPointer<ControlCenter> hub = new ControlCenter;
        hub->closeAction = ControlCenter::CloseAction::Ask;
        hub->bringToFront();
        QVERIFY(hub->isVisible());
        QSignalSpy quit(hub.data(), &ControlCenter::quitRequested);
        bool asked = false;
        // Should a box appear after all, it is answered instead of blocking the run, and the flag
        // records it.
        test::answerNextMessageBox(true, &asked);
        QEvent quitEvent(QEvent::Quit);
        // sendEvent delivers at once, so the outcome can be read on the next line. A window that
        // refused to close would leave the event unaccepted.
        QCoreApplication::sendEvent(qApp, &quitEvent);
        QVERIFY(quitEvent.isAccepted());
        QVERIFY(!asked);
        QCOMPARE(quit.size(), 0);
        // The window may have been deleted or merely closed, and both are fine; deleting a null
        // QPointer does nothing.
        QVERIFY(!hub || !hub->isVisible());
        delete hub;
    }
};

VORPIX_WIDGET_TEST_MAIN(TestControlCenter)
#include "tst_controlcenter.moc"
