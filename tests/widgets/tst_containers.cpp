// Title bar, card, banner, form row, flow layout, reflowing row and tile grid.

#include "widgets/banner.h"
#include "widgets/card.h"
#include "widgets/flowlayout.h"
#include "widgets/formrow.h"
#include "widgets/reflowrow.h"
#include "widgets/tilegrid.h"
#include "widgets/titlebar.h"
#include "widgettest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace vorpix;
using namespace vorpix::ui;

namespace {

// A fixed-size item for the flow layout.
QLayoutItem *box(int w, int h)
{
    // QSpacerItem reports itself as empty, yet flowWraps expects a position for each of these, so
    // FlowLayout has to place empty items as well. With both policies fixed, hint, minimum and
    // maximum are the same size.
    return new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// An item that needs `w` at least and takes more when given.
QLayoutItem *stretchy(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// A part of a row or a tile, shown as a widget would be (a spacer counts as empty and
// takes no room in layouts that skip hidden parts).
class Part final : public QSpacerItem {
public:
    // The height is fixed, while the horizontal policy says whether the part may grow: in
    // reflowRow the main part is Minimum and the side part Fixed. A spacer keeps the rectangle it
    // is given, so geometry() later returns exactly what the layout decided.
    Part(int w, int h, QSizePolicy::Policy horizontal) : QSpacerItem(w, h, horizontal, QSizePolicy::Fixed) {}
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test runs the private slots as tests, calling init before each one. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH. Each test builds its own widgets or layouts, so the theme is the state they
// share.
class TestContainers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row. Tests that switch to the dark theme do not
    // switch back, so without this reset the light colours expected elsewhere would depend on the
    // order of the tests.
    void init() { test::useTheme(false); }

    // ---- title bar
    void captionButtons()
    {
        QWidget window;
        auto *bar = new TitleBar(&window);
        QCOMPARE(bar->height(), 40);
        QCOMPARE(bar->findChildren<QPushButton *>().size(), 3);
        QSignalSpy toggled(bar, &TitleBar::maximizeToggled);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(toggled.count(), 1);

        // The count is checked straight after the call, with no event loop in between. Buttons
        // merely scheduled with deleteLater would still be children of the bar and be counted, so
        // replaced ones must leave the bar at once.
        bar->setButtons(TitleBar::Button::Close);
        const auto buttons = bar->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->objectName(), QStringLiteral("VxCaptionBtnClose"));
        QCOMPARE(buttons.first()->size(), QSize(46, 40));
        QCOMPARE(buttons.first()->toolTip(), QStringLiteral("关闭"));
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(100, 20));
        // The spy is the one from above, so a count still at 1 means that the second double-click
        // emitted nothing: without a maximise button the bar does not ask for maximising.
        QCOMPARE(toggled.count(), 1);
        QSignalSpy closing(bar, &TitleBar::closeRequested);
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
    }

    void maximiseFromOutsideSwitchesTheIcon()
    {
        QWidget window;
        auto *bar = new TitleBar(&window);
        window.resize(600, 400);
        window.show();
        // Position 1 relies on the order in which the bar creates its buttons; the tooltip check
        // below confirms the choice. The pointer is used throughout the test, so a state change
        // has to update this button in place rather than replace it.
        QPushButton *maximise = bar->findChildren<QPushButton *>().at(1);
        QCOMPARE(maximise->toolTip(), QStringLiteral("最大化"));
        const QImage before = maximise->icon().pixmap(QSize(32, 32)).toImage();
        // The state is set on the window, not through the bar, so the bar has to notice the change
        // itself. The window system may report it late, hence the retrying comparison; once the
        // tooltip has changed, the name and icon must have changed with it.
        window.setWindowState(Qt::WindowMaximized);
        QTRY_COMPARE(maximise->toolTip(), QStringLiteral("还原"));
        QCOMPARE(maximise->accessibleName(), QStringLiteral("还原"));
        QVERIFY(maximise->icon().pixmap(QSize(32, 32)).toImage() != before);
        window.setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(maximise->toolTip(), QStringLiteral("最大化"));
    }

    void closeButtonHover()
    {
        QWidget window;
        auto *bar = new TitleBar(&window);
        QPushButton *close = bar->findChild<QPushButton *>(QStringLiteral("VxCaptionBtnClose"));
        QEvent enter(QEvent::Enter);
        // sendEvent delivers synchronously, so the style sheet can be read on the next line, and
        // the window need not be shown or the real pointer moved.
        QCoreApplication::sendEvent(close, &enter);
        QVERIFY(close->styleSheet().startsWith(QStringLiteral("QPushButton { background-color: #c0292e;")));
        QCOMPARE(test::iconColour(close->icon()), QColor(0xFF, 0xF8, 0xF0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(close, &leave);
        QVERIFY(close->styleSheet().startsWith(QStringLiteral("QPushButton { background-color: #ffffff;")));
        QCOMPARE(test::iconColour(close->icon()), c(Role::TextSecondary));

        // A theme change while the pointer rests on a button keeps it hovered.
        close->setAttribute(Qt::WA_UnderMouse, true);
        // The Leave event above ended the hover, so WA_UnderMouse is set by hand and no new Enter
        // event is sent. The restyle that follows the theme change therefore has to read the
        // attribute; resetting to the plain look would give the bar colour instead of the dark
        // theme's hover red.
        test::useTheme(true);
        QVERIFY(close->styleSheet().startsWith(QStringLiteral("QPushButton { background-color: #e5484d;")));
        QCOMPARE(test::iconColour(close->icon()), QColor(0xFF, 0xF8, 0xF0));
        QPushButton *minimise = bar->findChild<QPushButton *>(QStringLiteral("VxCaptionBtn"));
        // Not hovered: the bar colour; pressed: the active overlay over it.
        QVERIFY(minimise->styleSheet().contains(QStringLiteral("background-color: #26221a;")));
        // The expected colour is computed, not written out: the translucent overlay is blended
        // over the bar colour #26221a, and name() gives the result as #rrggbb without alpha. The
        // pressed state thus stays opaque in the style sheet.
        QVERIFY(minimise->styleSheet().contains(
            QStringLiteral("QPushButton:pressed { background-color: %1; }")
                .arg(blendOver(QColor(0x26, 0x22, 0x1A), activeOverlay()).name())));
    }

    void shellMode()
    {
        TitleBar bar;
        bar.setShellMode(true);
        // Shell mode raises the bar from 40 to 56 pixels, but the caption buttons keep their 46 by
        // 40 size, as the loop below checks. The right margin is 0, so nothing is reserved beyond
        // the last item.
        QCOMPARE(bar.height(), 56);
        QVERIFY(bar.styleSheet().contains(QStringLiteral("background-color: #fbeee1; border: none; border-bottom: none;")));
        QCOMPARE(bar.layout()->contentsMargins(), QMargins(8, 0, 0, 0));
        for (QPushButton *button : bar.findChildren<QPushButton *>())
            QCOMPARE(button->size(), QSize(46, 40));
        bar.setShellMode(false);
        QVERIFY(bar.styleSheet().contains(QStringLiteral("border-bottom: 1px solid #e4dfd6;")));
    }

    void leadingWidgetAndSubtitle()
    {
        TitleBar bar;
        // QPointer turns null when the label is destroyed, which is how the test sees that the bar
        // deletes a leading widget it has replaced. setLeading reparents the label, so from then
        // on the bar owns it.
        QPointer<QLabel> own = new QLabel(QStringLiteral("x"));
        bar.setLeading(own);
        QCOMPARE(own->parentWidget(), &bar);
        QCOMPARE(bar.layout()->itemAt(0)->widget(), own.data());
        bar.setLogo(QPixmap(20, 20));
        // The logo takes the first layout slot at once, but the old widget may be deleted later
        // from the event loop, so this check retries while events are processed.
        QTRY_VERIFY(!own);
        QCOMPARE(bar.leading()->objectName(), QStringLiteral("VxTitleBarLogo"));
        QCOMPARE(bar.leading()->size(), QSize(20, 20));
        QCOMPARE(bar.layout()->itemAt(0)->widget(), bar.leading());
        QPointer<QWidget> logo = bar.leading();
        // Passing null clears the slot: leading() is null immediately, whereas the logo itself may
        // live until the event loop runs. That is why its pointer was saved before the call.
        bar.setLeading(nullptr);
        QVERIFY(!bar.leading());
        QTRY_VERIFY(!logo);

        auto *sub = bar.findChild<QLabel *>(QStringLiteral("VxTitleBarSub"));
        bar.setSubtitle(QStringLiteral("v3.9.5"));
        // The bar is never shown in this test, so isVisible() would be false in either case.
        // isHidden() tells whether the label itself was hidden, which is what an empty subtitle
        // does.
        QVERIFY(!sub->isHidden());
        bar.setSubtitle(QString());
        QVERIFY(sub->isHidden());
    }

    void dragMovesTheWindow()
    {
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        auto *bar = new TitleBar(&window);
        window.resize(400, 300);
        window.move(100, 100);
        window.show();
        const QPoint start = window.pos();
        const QPoint at(150, 20);
        // The mouse events are built by hand to control the global position, which has to follow
        // the pointer and not the moving window. The press point is fixed here, before anything
        // moves.
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(bar, &press);
        const QPoint to = at + QPoint(30, 15);
        // A move event has no causing button, so button is NoButton and the held left button
        // appears in buttons(). The global point is 30 right and 15 down from the press, and the
        // window must shift by exactly that much.
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(at) + QPoint(30, 15), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(bar, &move);
        QCOMPARE(window.pos(), start + QPoint(30, 15));
        QMouseEvent release(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(bar, &release);
        // By now mapToGlobal includes the window's own shift, so both the release and this move
        // lie at new global points. The position must remain start plus (30, 15): neither the
        // release nor a move with no button held may drag the window.
        QMouseEvent after(QEvent::MouseMove, to, bar->mapToGlobal(to) + QPoint(50, 50), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(bar, &after);
        QCOMPARE(window.pos(), start + QPoint(30, 15));
    }

    // ---- card
    void cardHeader()
    {
        Card card;
        QPushButton stray;
        // The expected warning has to be registered before the call that prints it, and the test
        // fails if it does not come. The refused button gets no parent, so it still belongs to the
        // caller.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a head control was added before the card had a header")));
        card.addHeadWidget(&stray);
        QVERIFY(!stray.parentWidget());

        card.setHeader(QStringLiteral("快捷键"), QString(), Card::HeadNote::Trailing);
        QVERIFY(card.subtitleLabel()->isHidden());
        QCOMPARE(card.body()->parent(), card.layout());
        card.setHeader(QStringLiteral("快捷键"), QStringLiteral("已启用"), Card::HeadNote::Trailing);
        // The label is fetched once and checked after each later setHeader call, so the card must
        // reuse it. Changing the note's place renames it and moves it: trailing puts it directly
        // in the header, below puts it beside the title under the title's parent.
        QLabel *note = card.subtitleLabel();
        QCOMPARE(note->objectName(), QStringLiteral("VxCardNote"));
        QVERIFY(!note->isHidden());
        QCOMPARE(note->parentWidget(), card.header());
        // A trailing note longer than the row (as translations can be) wraps rather
        // than making the card wider than the window it is in.
        const QString longNote = QStringLiteral("A capability that is switched off is refused outright when the AI calls it, "
                                                "and the refusal is recorded in the audit below");
        card.setHeader(QStringLiteral("快捷键"), longNote, Card::HeadNote::Trailing);
        // A label without word wrap needs the full width of its text as its minimum. A card that
        // can be narrower than half of the one-line width is therefore possible only if the note
        // wraps.
        QVERIFY(card.minimumSizeHint().width() < note->fontMetrics().horizontalAdvance(longNote) / 2);

        card.setHeader(QStringLiteral("快捷键"), QStringLiteral("一段较长的说明"), Card::HeadNote::Below);
        QCOMPARE(note->objectName(), QStringLiteral("VxCardSub"));
        QVERIFY(note->wordWrap());
        QCOMPARE(note->parentWidget(), card.titleLabel()->parentWidget());
        // Both rules are in the style sheet together, and the note's object name selects one: 12px
        // when it stands below the title, 11px when it trails.
        QVERIFY(card.styleSheet().contains(QStringLiteral("#VxCardSub { color: #6b6255; font-size: 12px; }")));
        QVERIFY(card.styleSheet().contains(QStringLiteral("#VxCardNote { color: #6b6255; font-size: 11px; }")));

        auto *action = new QPushButton(QStringLiteral("编辑"));
        card.addHeadWidget(action);
        QCOMPARE(action->parentWidget(), card.header());
        // The header is created after the card and its body exist, so it has to be inserted at
        // index 0; appending it would put it under the content.
        QCOMPARE(card.layout()->itemAt(0)->widget(), card.header()); // header above the body
    }

    void cardLooks()
    {
        Card card;
        QVERIFY(card.styleSheet().contains(
            QStringLiteral("#VxCard { background-color: #ffffff; border: 1px solid #e4dfd6; border-radius: 8px; }")));
        card.setPadding(Card::Padding::Flush);
        QCOMPARE(card.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
        card.setPadding(Card::Padding::Compact);
        QCOMPARE(card.layout()->contentsMargins(), QMargins(12, 12, 12, 12));
        card.setAccent(Card::Accent::Warning);
        QVERIFY(card.styleSheet().contains(QStringLiteral("border: 1px solid #985a04;")));
        test::useTheme(true);
        card.setAccent(Card::Accent::Brand);
        QVERIFY(card.styleSheet().contains(
            QStringLiteral("background-color: rgba(255,146,39,0.141); border: 1px solid #ff9227;")));
        // Frameless wins over the brand accent set just before. The border turns transparent but
        // stays 1px wide, so the content does not shift, and the compact padding of 12 is kept.
        card.setFrameless(true);
        QVERIFY(card.styleSheet().contains(QStringLiteral("background-color: transparent; border: 1px solid transparent;")));
        QCOMPARE(card.layout()->contentsMargins(), QMargins(12, 12, 12, 12));
    }

    // ---- banner
    void bannerKinds()
    {
        Banner banner(Banner::Kind::Warning);
        QVERIFY(banner.styleSheet().contains(QStringLiteral("background-color: rgba(253,243,224,1.000);")));
        // Edges of an antialiased icon are partly transparent, so the most opaque pixel is the one
        // compared with the icon colour.
        QCOMPARE(test::mostOpaque(banner.iconLabel()->pixmap().toImage()), QColor(0x98, 0x5A, 0x04));
        test::useTheme(true);
        QVERIFY(banner.styleSheet().contains(QStringLiteral("background-color: rgba(224,160,48,0.141);")));
        QCOMPARE(test::mostOpaque(banner.iconLabel()->pixmap().toImage()), QColor(0xE0, 0xA0, 0x30));

        // Counting starts here, after the theme change. Setting the present kind again must cost
        // nothing, while a real change must restyle exactly once.
        test::RestyleCounter restyles(&banner);
        banner.setKind(Banner::Kind::Warning);
        QCOMPARE(restyles.count, 0);
        banner.setKind(Banner::Kind::Info);
        QCOMPARE(restyles.count, 1);
        const QImage infoIcon = banner.iconLabel()->pixmap().toImage();
        banner.setIcon(IconFactory::Close);
        QCOMPARE(test::mostOpaque(banner.iconLabel()->pixmap().toImage()), QColor(0x6E, 0x9B, 0xC4));
        QVERIFY(banner.iconLabel()->pixmap().toImage() != infoIcon);
        // The total of 2 is one restyle for the kind and one for the first setIcon; repeating the
        // same icon adds none. A custom icon still takes the colour of the kind, and nullopt
        // brings back the kind's own icon, pixel for pixel.
        banner.setIcon(IconFactory::Close);
        QCOMPARE(restyles.count, 2);
        banner.setIcon(std::nullopt);
        QCOMPARE(banner.iconLabel()->pixmap().toImage(), infoIcon);
    }

    void bannerTextColumn()
    {
        Banner banner(Banner::Kind::Info);
        // A space after each run of nine letters gives the label places to wrap: 400 letters make
        // 44 runs with 4 letters left over. One unbroken word would not wrap, and the height
        // checks below would mean nothing.
        banner.setText(QString(400, QLatin1Char('w')).replace(QRegularExpression(QStringLiteral("(w{9})")),
                                                             QStringLiteral("\\1 ")));
        const int zero = QFontMetrics(banner.textLabel()->font()).horizontalAdvance(QLatin1Char('0'));
        Banner::TextColumn *column = banner.textColumn();
        // The cap is 72 times the width of the digit 0 in the text's own font, so it follows the
        // font size. Long text makes the hint reach the cap, and the hint's height is the wrapped
        // height at that same width. The zero minimum width lets a narrow window squeeze the
        // column.
        QCOMPARE(column->maxTextWidth, 72 * zero);
        QCOMPARE(column->maximumWidth(), 72 * zero);
        QCOMPARE(column->sizeHint().width(), 72 * zero);
        QCOMPARE(column->sizeHint().height(), column->heightForWidth(72 * zero));
        QVERIFY(column->heightForWidth(200) > column->heightForWidth(72 * zero)); // narrower wraps more
        QCOMPARE(column->minimumSizeHint().width(), 0);

        auto *title = banner.titleLabel();
        QVERIFY(title->isHidden());
        banner.setTitle(QStringLiteral("注意"));
        QVERIFY(!title->isHidden());
        banner.setTitle(QString());
        QVERIFY(title->isHidden());
        banner.setText(QString());
        // Empty text leaves its label in place, unlike the title, which hides when it is empty.
        QVERIFY(!banner.textLabel()->isHidden());

        auto *action = new QPushButton(QStringLiteral("去设置"));
        banner.addAction(action);
        // addAction changes the policy, since a push button starts with Minimum and could be
        // stretched. Maximum keeps it no wider than its hint.
        QCOMPARE(action->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(action->parentWidget(), &banner);
    }

    // ---- form row
    void formRowColumnWidth_data()
    {
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("expected");
        QTest::newRow("default") << 0 << 62;
        // Zero and negative values both mean the default of 62 digits; a positive value such as 30
        // is taken as it is.
        QTest::newRow("negative") << -4 << 62;
        QTest::newRow("thirty") << 30 << 30;
    }
    void formRowColumnWidth()
    {
        QFETCH(int, ch);
        QFETCH(int, expected);
        FormRow row(QStringLiteral("截图后复制到剪贴板"), QStringLiteral("关闭后只保存文件"));
        row.setTextColumnCh(ch);
        QFont font = QApplication::font();
        // The width is measured in the label's 13px font and used for the hint too, although the
        // hint is drawn at 11px. Measuring each label in its own font would leave the two with
        // different widths.
        font.setPixelSize(13);
        const int width = expected * QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
        QCOMPARE(row.label()->width(), width);
        QCOMPARE(row.hint()->width(), width);
        QCOMPARE(row.textColumn()->maximumWidth(), width);
        // The static width stays at the default 62 digits even when this row was narrowed to 30,
        // so it does not describe a row with its own setting.
        QCOMPARE(FormRow::textColumnWidth(), 62 * QFontMetrics(font).horizontalAdvance(QLatin1Char('0')));
        QCOMPARE(row.label()->font().pixelSize(), 13);
        QCOMPARE(row.hint()->font().pixelSize(), 11);
    }

    void formRowParts()
    {
        FormRow row;
        QVERIFY(row.hint()->isHidden());
        row.setHint(QStringLiteral("提示"));
        QVERIFY(!row.hint()->isHidden());
        row.setHint(QString());
        QVERIFY(row.hint()->isHidden());

        QVERIFY(row.controlHost()->isHidden());
        // A null control is ignored and must not reveal the empty host; the first real control
        // does that.
        row.addControl(nullptr);
        QVERIFY(row.controlHost()->isHidden());
        row.addControl(new QPushButton(QStringLiteral("选择")));
        QVERIFY(!row.controlHost()->isHidden());

        auto *first = new QLabel(QStringLiteral("甲"));
        auto *second = new QPushButton(QStringLiteral("乙"));
        row.addTextExtra(first);
        row.addTextExtra(second);
        // Extras go between the label and the hint in the order they were added, so the hint stays
        // last: label, first, second, hint. Each new one must be inserted just before the hint,
        // not appended.
        auto *text = row.textColumn()->layout();
        QCOMPARE(text->itemAt(0)->widget(), row.label());
        QCOMPARE(text->itemAt(1)->widget(), first);
        QCOMPARE(text->itemAt(2)->widget(), second);
        QCOMPARE(text->itemAt(3)->widget(), row.hint());
        QCOMPARE(second->maximumWidth(), FormRow::textColumnWidth());

        // Stacked puts the controls under the text column.
        row.setLayoutMode(FormRow::Layout::Stacked);
        auto *root = qobject_cast<QVBoxLayout *>(row.layout());
        QCOMPARE(root->count(), 2);
        QCOMPARE(root->itemAt(1)->widget(), row.controlHost());
        row.setLayoutMode(FormRow::Layout::Inline);
        // Going back to inline takes the control host out of the root layout, which leaves a
        // single item there. The host's fixed horizontal policy keeps it at its hint width instead
        // of letting it spread.
        QCOMPARE(root->count(), 1);
        QCOMPARE(row.controlHost()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    void formRowTheme()
    {
        FormRow row(QStringLiteral("标签"), QStringLiteral("提示"));
        QVERIFY(row.styleSheet().contains(
            QStringLiteral("#VxFormRow { background-color: transparent; border-top: 1px solid rgba(28,24,20,0.071); }")));
        test::RestyleCounter restyles(&row);
        // These three calls repeat the row's defaults (no highlight, divider on, inline), so none
        // may restyle. The two calls after them change something and cost one restyle each.
        row.setHighlighted(false);
        row.setDivider(true);
        row.setLayoutMode(FormRow::Layout::Inline);
        QCOMPARE(restyles.count, 0);
        row.setHighlighted(true);
        row.setDivider(false);
        QCOMPARE(restyles.count, 2);
        QVERIFY(row.styleSheet().contains(
            QStringLiteral("#VxFormRow { background-color: rgba(255,242,226,1.000); border: none; }")));
        // The highlight is kept across the theme change: the row rebuilds its style from its
        // stored state with the dark colours.
        test::useTheme(true);
        QVERIFY(row.styleSheet().contains(QStringLiteral("background-color: rgba(255,146,39,0.141);")));
        QVERIFY(row.styleSheet().contains(QStringLiteral("#VxFormRowLabel { color: #f0ebe3; }")));
        QVERIFY(row.styleSheet().contains(QStringLiteral("#VxFormRowHint  { color: #b5ac9c; }")));
    }

    // ---- flow layout
    void flowWraps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<int>("height");
        // With 8 pixels between boxes, the second starts at 50 + 8 = 58 and ends before 108. The
        // third would start at 116, where the width is used up, so it opens a line at 20 + 8 = 28,
        // and the height is 28 + 20 = 48.
        QTest::newRow("two share a line, the third wraps")
            << 116 << QList<int>{50, 50, 50} << QList<QPoint>{{0, 0}, {58, 0}, {0, 28}} << 48;
        // An item keeps the line only if its start plus its width is less than the available
        // width. Here 58 + 50 = 108 is not less than 108, so it wraps; at 109 in the next row it
        // stays.
        QTest::newRow("ending on the last column inside wraps")
            << 108 << QList<int>{50, 50} << QList<QPoint>{{0, 0}, {0, 28}} << 48;
        QTest::newRow("one pixel more keeps the line")
            << 109 << QList<int>{50, 50} << QList<QPoint>{{0, 0}, {58, 0}} << 20;
        // The first item on a line is placed there even when it does not fit, so 90 in a width of
        // 40 leaves no blank line above it. The next item then wraps.
        QTest::newRow("too wide stays on the first line")
            << 40 << QList<int>{90, 30} << QList<QPoint>{{0, 0}, {0, 28}} << 48;
    }
    void flowWraps()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        QFETCH(QList<QPoint>, positions);
        QFETCH(int, height);
        FlowLayout flow(nullptr, 0, 8, 8);
        for (int w : widths)
            flow.addItem(box(w, 20));
        // The height is asked for before any geometry is set, so it has to come from the width
        // alone. The same wrapping rule must serve this and setGeometry, or the items would not
        // match the height reserved for them.
        QCOMPARE(flow.heightForWidth(width), height);
        flow.setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(flow.itemAt(i)->geometry().topLeft(), positions.at(i));
    }

    void flowBasics()
    {
        FlowLayout empty(nullptr, 6);
        // With no items the height is just the two margins, 6 + 6 = 12. Spacings left out of the
        // constructor come out as 4.
        QCOMPARE(empty.heightForWidth(300), 12);
        QCOMPARE(empty.horizontalSpacing(), 4);
        QCOMPARE(empty.verticalSpacing(), 4);
        // Out-of-range indexes must give null and not crash, because Qt walks a layout by raising
        // the index until itemAt or takeAt returns null.
        QVERIFY(!empty.itemAt(-1));
        QVERIFY(!empty.takeAt(0));
        QVERIFY(empty.hasHeightForWidth());
        QCOMPARE(empty.expandingDirections(), Qt::Orientations());

        FlowLayout flow(nullptr, 3, 12, 12);
        flow.addItem(box(40, 10));
        flow.addItem(box(20, 30));
        // The minimum combines the widest item (40) and the tallest (30), which are different
        // items here, and adds the margin of 3 on both sides: 46 by 36. Any single item then fits;
        // spacing plays no part.
        QCOMPARE(flow.minimumSize(), QSize(46, 36));
        QCOMPARE(flow.sizeHint(), flow.minimumSize());
        QVERIFY(!flow.takeAt(flow.count()));
        QLayoutItem *taken = flow.takeAt(0);
        QVERIFY(taken);
        // takeAt hands the item over to the caller, who has to delete it.
        delete taken;
        QCOMPARE(flow.count(), 1);

        // Margins shift the placement; the height counts the bottom margin.
        flow.setGeometry(QRect(10, 10, 200, 100));
        // The rectangle starts at 10 and the margin adds 3, so the item sits at 13. It is the
        // former second item, now first since the other was taken out.
        QCOMPARE(flow.itemAt(0)->geometry(), QRect(13, 13, 20, 30));
        QCOMPARE(flow.heightForWidth(200), 3 + 30 + 3);
    }

    // ---- reflowing row: the side part beside the main one while the main one keeps
    // its least width, under it below that; a box layout would squeeze the main part.
    void reflowRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("side");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("even");
        // The fixed side part keeps 60 and the main part takes the rest: 200 - 60 - 8 = 132. The
        // row stays side by side down to 100 + 8 + 60 = 168.
        QTest::newRow("room for both") << 200 << QRect(0, 0, 132, 20) << QRect(140, 0, 60, 20) << 20 << false;
        QTest::newRow("just room for both") << 168 << QRect(0, 0, 100, 20) << QRect(108, 0, 60, 20) << 20 << false;
        // Once stacked, both parts get the full width, even the side part with its Fixed policy.
        // The height is 20 + 8 + 20 = 48.
        QTest::newRow("one pixel short: under it") << 167 << QRect(0, 0, 167, 20) << QRect(0, 28, 167, 20) << 48 << false;
        QTest::newRow("narrower than the main part's least") << 80 << QRect(0, 0, 80, 20) << QRect(0, 28, 80, 20) << 48 << false;
        // Two parts of one rank share the width evenly, each at least at its least.
        QTest::newRow("even: halves") << 260 << QRect(0, 0, 126, 20) << QRect(134, 0, 126, 20) << 20 << true;
        // Halves must hold the wider part's least width, so the limit is 100 + 8 + 100 = 208, not
        // 168. Above it, the parts split what the gap leaves: at 260 each gets (260 - 8) / 2 =
        // 126.
        QTest::newRow("even: just room for both") << 208 << QRect(0, 0, 100, 20) << QRect(108, 0, 100, 20) << 20 << true;
        QTest::newRow("even: one pixel short") << 207 << QRect(0, 0, 207, 20) << QRect(0, 28, 207, 20) << 48 << true;
    }
    void reflowRow()
    {
        QFETCH(int, width);
        QFETCH(QRect, main);
        QFETCH(QRect, side);
        QFETCH(int, height);
        QFETCH(bool, even);
        ReflowRow row(nullptr, 8);
        row.setEvenParts(even);
        row.addItem(new Part(100, 20, QSizePolicy::Minimum));
        row.addItem(new Part(60, 20, QSizePolicy::Fixed));
        QCOMPARE(row.heightForWidth(width), height);
        // sideBySide, heightForWidth and setGeometry have to agree on the same limit. The expected
        // answer is read from the side part's rectangle: a top of 0 means beside, 28 means under.
        QCOMPARE(row.sideBySide(width), side.top() == 0);
        row.setGeometry(QRect(0, 0, width, height));
        QCOMPARE(row.itemAt(0)->geometry(), main);
        QCOMPARE(row.itemAt(1)->geometry(), side);
        // It asks for the wider part's width at least, and both side by side at best.
        QCOMPARE(row.minimumSize(), QSize(100, 48));
        // The hint is 100 + 8 + 60 = 168 wide and one part high, while the minimum above pairs the
        // wider part's 100 with the stacked height of 48. Both are expected with and without even
        // parts.
        QCOMPARE(row.sizeHint(), QSize(168, 20));
    }

    // ---- tile grid: as many equal columns as hold every tile at its least width.
    void tileGrid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("cells");
        QTest::addColumn<int>("height");
        // Three columns of 100 and two gaps of 12 need exactly 324. Five tiles then fill two rows,
        // 30 + 12 + 30 = 72 high.
        QTest::newRow("three columns") << 324
                                       << QList<QRect>{{0, 0, 100, 30}, {112, 0, 100, 30}, {224, 0, 100, 30}, {0, 42, 100, 30},
                                                       {112, 42, 100, 30}}
                                       << 72;
        // Two columns share 323 - 12 = 311, which rounds down to 155 each, so the second starts at
        // 167 and one pixel at the right stays unused. Three rows come to 3 * 30 + 2 * 12 = 114.
        QTest::newRow("one pixel short: two") << 323
                                              << QList<QRect>{{0, 0, 155, 30}, {167, 0, 155, 30}, {0, 42, 155, 30},
                                                              {167, 42, 155, 30}, {0, 84, 155, 30}}
                                              << 114;
        // Eight columns of 100 would fit in 900, but the grid was built with a limit of three, so
        // each gets (900 - 24) / 3 = 292.
        QTest::newRow("wide: three at most") << 900
                                             << QList<QRect>{{0, 0, 292, 30}, {304, 0, 292, 30}, {608, 0, 292, 30},
                                                             {0, 42, 292, 30}, {304, 42, 292, 30}}
                                             << 72;
        // There is at least one column, even when it must be narrower than the tiles ask: each
        // gets 50 here, and five rows make 5 * 30 + 4 * 12 = 198.
        QTest::newRow("too narrow for one: one") << 50
                                                 << QList<QRect>{{0, 0, 50, 30}, {0, 42, 50, 30}, {0, 84, 50, 30},
                                                                 {0, 126, 50, 30}, {0, 168, 50, 30}}
                                                 << 198;
    }
    void tileGrid()
    {
        QFETCH(int, width);
        QFETCH(QList<QRect>, cells);
        QFETCH(int, height);
        TileGrid grid(3, 12);
        // The third tile alone asks for 100; the others ask for 60. Since columns are equal, the
        // widest tile sets the limit for all: going by 60, three columns would already fit in 204,
        // and the 323 row would fail.
        for (int i = 0; i < 5; ++i)
            grid.addItem(new Part(i == 2 ? 100 : 60, 30, QSizePolicy::Minimum));
        QCOMPARE(grid.heightForWidth(width), height);
        grid.setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(grid.itemAt(i)->geometry(), cells.at(i));
        QCOMPARE(grid.minimumSize().width(), 100);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestContainers)

#include "tst_containers.moc"
