// Key chip, empty state, level meter, button, pill, badge, switch and segment.

#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgets/kbd.h"
#include "widgets/levelmeter.h"
#include "widgets/pill.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgettest.h"
#include "contrastchecks.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <cmath>

using namespace vorpix;
using namespace vorpix::ui;

namespace {

// Rendering goes through grab(), so the widget need not be shown first. The result is converted to
// one fixed format, which lets the tests read pixels the same way whatever format the platform
// grabs in.
QImage grabImage(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each slot builds its widget on the stack and checks it through public getters, the generated
// style sheet text or sampled pixels. Colours depend on the theme set through test::useTheme,
// which is shared state: a test that switches it midway expects widgets that already exist to
// restyle themselves without a further call.
class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so a test
    // that ends in the dark theme does not leak it into the next one.
    void init() { test::useTheme(false); }

    // ---- key chip
    void chipSize()
    {
        // The chip is never narrower than it is high: no text and a single letter both give the 20
        // by 20 square. Longer text grows only in width, to the text's advance plus 10 pixels.
        QCOMPARE(Kbd::chipSize(QString()), QSize(20, 20));
        QCOMPARE(Kbd::chipSize(QStringLiteral("K")), QSize(20, 20));
        const QSize wide = Kbd::chipSize(QStringLiteral("Ctrl+Shift+S"));
        QCOMPARE(wide.height(), 20);
        QCOMPARE(wide.width(), QFontMetrics(Kbd::chipFont()).horizontalAdvance(QStringLiteral("Ctrl+Shift+S")) + 10);
        QCOMPARE(Kbd::chipFont().pixelSize(), 11);
        Kbd kbd(QStringLiteral("Esc"));
        QCOMPARE(kbd.sizeHint(), Kbd::chipSize(QStringLiteral("Esc")));
    }

    void chipWithoutTextDrawsNothing()
    {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        Kbd::paintChip(&p, image.rect(), QString());
        // A null painter has to be tolerated just like an empty text. The check is that the call
        // returns and the image stays blank.
        Kbd::paintChip(nullptr, image.rect(), QStringLiteral("A"));
        // The painter has to end before the image is compared and before a second painter opens on
        // it, since a QImage takes one active painter at a time.
        p.end();
        QCOMPARE(image, [] {
            QImage blank(40, 20, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }());
        QPainter q(&image);
        Kbd::paintChip(&q, image.rect(), QStringLiteral("A"));
        q.end();
        QCOMPARE(image.pixelColor(20, 3), QColor(0xF1, 0xED, 0xE6)); // the chip's fill
    }

    // ---- level meter
    void levelMeterBars_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("lit");
        // The rows fit the level times eight bars, rounded up: 0.5 gives exactly 4, while 0.51
        // gives 4.08 and so lights a fifth. Rounding up is also why 0.001 still lights one bar,
        // and 1.7 is held to the full eight.
        QTest::newRow("0.5") << 0.5 << 4;
        QTest::newRow("0.51") << 0.51 << 5;
        QTest::newRow("1.0") << 1.0 << 8;
        QTest::newRow("tiny") << 0.001 << 1;
        QTest::newRow("above one") << 1.7 << 8;
    }
    void levelMeterBars()
    {
        QFETCH(double, level);
        QFETCH(int, lit);
        QCOMPARE((QList<int>{LevelMeter::barHeight(0), LevelMeter::barHeight(1), LevelMeter::barHeight(2),
                              LevelMeter::barHeight(3), LevelMeter::barHeight(4), LevelMeter::barHeight(5),
                              LevelMeter::barHeight(6), LevelMeter::barHeight(7)}),
                 (QList<int>{5, 6, 8, 9, 11, 12, 13, 15}));
        LevelMeter meter;
        // Activation comes first because an inactive meter reports no lit bars, whatever level it
        // holds.
        meter.setActive(true);
        meter.setLevel(level);
        QCOMPARE(meter.litBars(), lit);
        // The width matches eight bars at a pitch of 7 pixels: the last one starts at 7 * 7 = 49
        // and the remaining 4 pixels make 53.
        QCOMPARE(meter.sizeHint(), QSize(53, 16));
    }

    void levelMeterPaintsSuccessThenWarning()
    {
        LevelMeter meter;
        meter.resize(meter.sizeHint());
        meter.setActive(true);
        meter.setLevel(1.0);
        const QImage image = grabImage(&meter);
        // Bars are sampled at 7 * index + 2, which is inside the bar, and on row 15, the bottom
        // row of the 16 pixel widget, so the bar's height does not matter. Indexes 4 and 5 lie on
        // either side of the change from success to warning colour.
        QCOMPARE(image.pixelColor(7 * 4 + 2, 15), c(Role::Success));
        QCOMPARE(image.pixelColor(7 * 5 + 2, 15), c(Role::Warning));
        meter.setLevel(0.25);
        // A level of 0.25 lights two of the eight bars, so the bar at index 5 falls back to the
        // unlit colour.
        QCOMPARE(grabImage(&meter).pixelColor(7 * 5 + 2, 15), borderStrong());
    }

    void levelMeterClampsAndSignals()
    {
        LevelMeter meter;
        QSignalSpy spy(&meter, &LevelMeter::levelChanged);
        meter.setLevel(0.6); // inactive: stored and signalled, nothing lit
        QCOMPARE(spy.count(), 1);
        QCOMPARE(meter.level(), 0.6);
        QCOMPARE(meter.litBars(), 0);
        // The difference is far below the relative tolerance of Qt's fuzzy comparison, about one
        // part in 10^12, so no second signal may follow. Listeners are thus spared updates caused
        // by rounding noise.
        meter.setLevel(0.6 + 1e-15); // equal in the fuzzy sense
        QCOMPARE(spy.count(), 1);
        meter.setLevel(-3);
        QCOMPARE(spy.last().at(0).toDouble(), 0.0);
        meter.setLevel(2);
        QCOMPARE(spy.last().at(0).toDouble(), 1.0);
        // NaN compares false with everything, so a plain range clamp can let it through. The level
        // was 1.0 just before, so reading 0.0 from the last signal proves that NaN was turned into
        // zero and announced.
        meter.setLevel(std::nan(""));
        QCOMPARE(spy.last().at(0).toDouble(), 0.0);
        meter.setActive(true);
        meter.setLevel(0.9);
        // The count is taken after the meter is active at 0.9, so the comparison below isolates
        // what deactivation does: the level drops to zero but listeners are not told.
        const int announced = spy.count();
        meter.setActive(false); // resets silently
        QCOMPARE(meter.level(), 0.0);
        QCOMPARE(spy.count(), announced);
    }

    // ---- empty state
    void emptyState()
    {
        Empty empty;
        auto *footnote = empty.findChild<QLabel *>(QStringLiteral("VxEmptyFootnote"));
        auto *text = empty.findChild<QLabel *>(QStringLiteral("VxEmptyText"));
        auto *icon = empty.findChild<QLabel *>(QStringLiteral("VxEmptyIcon"));
        // The footnote label exists from the start and is shown or hidden by whether its text is
        // empty. isHidden() is used because isVisible() would stay false while the parent itself
        // is not shown.
        QVERIFY(footnote->isHidden());
        empty.setFootnote(QStringLiteral("脚注"));
        QVERIFY(!footnote->isHidden());
        empty.setFootnote(QString());
        QVERIFY(footnote->isHidden());

        empty.setText(QStringLiteral("还没有任何截图。"));
        // The text column is 46 digit widths of the label's own font, so it scales with the font
        // instead of being a fixed pixel count.
        QCOMPARE(text->width(), 46 * QFontMetrics(text->font()).horizontalAdvance(QLatin1Char('0')));

        QWidget *host = nullptr;
        // The container for the actions is found by elimination: it is the direct child that is
        // not a QLabel. Another non-label child added directly to the widget could be picked up
        // here instead, because the loop keeps the last match.
        for (QWidget *child : empty.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel *>(child))
                host = child;
        QVERIFY(host && host->isHidden());
        // A null action must be ignored and must not reveal the empty row; the first real button
        // does that.
        empty.addAction(nullptr);
        QVERIFY(host->isHidden());
        empty.addAction(new Button(QStringLiteral("截图"), Button::Variant::Primary));
        QVERIFY(!host->isHidden());

        empty.setIcon(IconFactory::Stop);
        const QImage light = icon->pixmap().toImage();
        QCOMPARE(light.pixelColor(11, 11), c(Role::TextSecondary));
        // Nothing is called on the widget after the theme switch. The pixmap is fetched again from
        // the label because the image taken above is a copy of the light rendering.
        test::useTheme(true);
        QCOMPARE(icon->pixmap().toImage().pixelColor(11, 11), QColor(0xB5, 0xAC, 0x9C));
    }

    // ---- button
    void buttonColours_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("fragments");
        using V = Button::Variant;
        // The fragments are matched as literal text, down to the spacing and the three decimals of
        // the alpha values. A change in how the sheet is formatted therefore fails here even if
        // the colours stay the same.
        QTest::newRow("default light") << int(V::Default) << false
                                       << QStringList{"background: #f1ede6; border: 1px solid #ccc7bf;",
                                                      "color: #1c1814;", "font-weight: 400;",
                                                      "QPushButton:hover { background: rgba(28,24,20,0.059); "
                                                      "border-color: #b8b0a2; }",
                                                      "QPushButton:pressed { background: rgba(28,24,20,0.102); }"};
        QTest::newRow("primary") << int(V::Primary) << true
                                 << QStringList{"background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
                                                "#f07a1f, stop:1 #d35a0c); border: 1px solid transparent;",
                                                "color: #17140f;", "font-weight: 700;",
                                                "QPushButton:hover { background: #f07a1f; border-color: "
                                                "transparent; }",
                                                "QPushButton:pressed { background: #d35a0c; }"};
        QTest::newRow("ghost") << int(V::Ghost) << false
                               << QStringList{"background: transparent; border: 1px solid transparent;",
                                              "color: #6b6255;",
                                              "QPushButton:disabled { background: transparent; color: #b8b0a2; "
                                              "border-color: #e4dfd6; }"};
        QTest::newRow("danger dark") << int(V::Danger) << true
                                     << QStringList{"color: #f47c7f;", "QPushButton:hover { background: "
                                                                       "rgba(229,72,77,0.141); border-color: #f47c7f; }"};
        QTest::newRow("danger solid light")
            << int(V::DangerSolid) << false
            << QStringList{"background: #c0292e; border: 1px solid #c0292e;", "color: #fff8f0;",
                           "QPushButton:hover { background: rgba(192,41,46,0.863); border-color: #c0292e; }"};
        QTest::newRow("success solid light")
            << int(V::SuccessSolid) << false
            << QStringList{"QPushButton:hover { background: #37b34a; border-color: #37b34a; }"};
    }
    void buttonColours()
    {
        QFETCH(int, variant);
        QFETCH(bool, dark);
        QFETCH(QStringList, fragments);
        test::useTheme(dark);
        Button button(QStringLiteral("确定"), Button::Variant(variant));
        // Each row lists only the rules that matter for its variant, so the sheet may hold more
        // than these. On failure the whole sheet is printed, which shows what the rule became.
        for (const QString &fragment : fragments)
            QVERIFY2(button.styleSheet().contains(fragment), qPrintable(button.styleSheet()));
    }

    void solidPressedIsDarker_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("expected");
        // QColor::darker(112); its HSV rounding moves a channel by one between Qt releases.
        QTest::newRow("danger light") << int(Button::Variant::DangerSolid) << false << QColor(0xAC, 0x24, 0x29);
        QTest::newRow("danger dark") << int(Button::Variant::DangerSolid) << true << QColor(0xDA, 0x6F, 0x71);
        QTest::newRow("success light") << int(Button::Variant::SuccessSolid) << false << QColor(0x13, 0x6F, 0x35);
        QTest::newRow("success dark") << int(Button::Variant::SuccessSolid) << true << QColor(0x38, 0xAB, 0x4D);
    }
    void solidPressedIsDarker()
    {
        QFETCH(int, variant);
        QFETCH(bool, dark);
        QFETCH(QColor, expected);
        test::useTheme(dark);
        Button button(QStringLiteral("确定"), Button::Variant(variant));
        // The pattern accepts only an opaque six-digit colour, so a pressed rule written as rgba()
        // fails to match rather than being compared wrongly.
        const QRegularExpression pressed(QStringLiteral("QPushButton:pressed \\{ background: (#[0-9a-f]{6}); \\}"));
        const QRegularExpressionMatch match = pressed.match(button.styleSheet());
        QVERIFY(match.hasMatch());
        const QColor actual(match.captured(1));
        // The exact check is made against the running Qt's own darker(112), which divides the HSV
        // value by 1.12, so it holds on any release.
        QCOMPARE(actual.name(), button.backgroundColor().darker(112).name());
        // The fixed colours guard against the background itself changing, with one step of slack
        // per channel. For the light danger button, red 192 over 1.12 is about 171.4 and the row
        // holds 172.
        QVERIFY(qAbs(actual.red() - expected.red()) <= 1 && qAbs(actual.green() - expected.green()) <= 1
                && qAbs(actual.blue() - expected.blue()) <= 1);
    }

    void buttonSizesAndKeyChip()
    {
        Button button;
        QCOMPARE(button.height(), 30);
        button.setSizeVariant(Button::SizeVariant::Small);
        QCOMPARE(button.height(), 24);
        QVERIFY(button.styleSheet().contains(QStringLiteral("font-size: 12px;")));
        // Back to the medium size, because the chip geometry below is worked out for a height of
        // 30.
        button.setSizeVariant(Button::SizeVariant::Medium);

        button.setText(QStringLiteral("保存"));
        button.setKbd(QStringLiteral("Ctrl+S"));
        const QSize chip = Kbd::chipSize(QStringLiteral("Ctrl+S"));
        // The 20 extra pixels are the 12 pixel right margin, which the chip's position confirms
        // below, plus an 8 pixel gap between the label and the chip. Without this padding the
        // label would run under the chip.
        QVERIFY(button.styleSheet().contains(QStringLiteral("padding-right: %1px;").arg(20 + chip.width())));
        QVERIFY(button.styleSheet().contains(QStringLiteral("padding-left: 12px;")));
        button.resize(160, button.height());
        const QRect rect = button.kbdChipRect();
        QCOMPARE(rect.size(), chip);
        // The edge is computed as x plus width because QRect::right() returns one pixel less than
        // that.
        QCOMPARE(button.width() - (rect.x() + rect.width()), 12);
        QCOMPARE(rect.y(), (30 - 20) / 2);

        // The counter is attached only once the button is set up. Setting the same key text and
        // the variant it already has must then cost no restyle.
        test::RestyleCounter restyles(&button);
        button.setKbd(QStringLiteral("Ctrl+S"));
        button.setVariant(Button::Variant::Default);
        QCOMPARE(restyles.count, 0);
        // Removing the key text has to undo both effects: the padding returns to 12 and the chip's
        // rectangle becomes null.
        button.setKbd(QString());
        QVERIFY(button.styleSheet().contains(QStringLiteral("padding-right: 12px;")));
        QVERIFY(button.kbdChipRect().isNull());
    }

    void buttonIconFollowsTheme()
    {
        Button button(QStringLiteral("删除"), Button::Variant::Danger);
        test::RestyleCounter restyles(&button);
        button.clearLeadingIcon(); // nothing to clear
        QCOMPARE(restyles.count, 0);
        button.setLeadingIcon(IconFactory::Stop);
        QCOMPARE(button.iconSize(), QSize(14, 14));
        // The icon is tinted with the variant's own text colour, here the light theme's red, not
        // with a general icon colour.
        QCOMPARE(test::iconColour(button.icon()), QColor(0xC0, 0x29, 0x2E));
        test::useTheme(true);
        // The dark theme's red, made light enough to read on the button's ground.
        QCOMPARE(button.backgroundColor(), QColor(0x2F, 0x2A, 0x21));
        // The exact dark shade is left open. What is fixed is a contrast of at least 4.5 to 1 and
        // a hue within 3 degrees of the base red, so the lightening can be tuned without turning
        // the button another colour.
        QVERIFY(test::contrast::ratio(button.foregroundColor(), button.backgroundColor()) >= 4.5);
        QVERIFY(qAbs(button.foregroundColor().hsvHue() - QColor(0xE5, 0x48, 0x4D).hsvHue()) <= 3);
        // rgb() compares the three 8-bit channels alone, so alpha or QColor's finer internal
        // precision cannot make equal-looking colours differ.
        QCOMPARE(test::iconColour(button.icon()).rgb(), button.foregroundColor().rgb());
        button.clearLeadingIcon();
        QVERIFY(button.icon().isNull());
    }

    // ---- pill and badge
    void pillColours()
    {
        test::useTheme(true);
        Pill success(QStringLiteral("运行中"), Tone::Success);
        QCOMPARE(success.height(), 22);
        // Green on its soft green (toneTextsRead checks that it reads there).
        const QString ink = success.foregroundColor().name();
        // As with the danger button, the ink may be adjusted for contrast, so its hue is checked
        // with some slack and the colour in use is then looked for in the sheet.
        QVERIFY(qAbs(success.foregroundColor().hsvHue() - c(Role::Success).hsvHue()) <= 6);
        QVERIFY(success.styleSheet().contains(QStringLiteral(
            "background-color: rgba(63,191,86,0.141); color: %1; border: 1px solid %1;").arg(ink)));
        QVERIFY(success.styleSheet().contains(QStringLiteral("#VxPill:hover { border-color: %1; color: %1; }").arg(ink)));

        test::useTheme(false);
        Pill neutral(QStringLiteral("未连接"));
        // A pill without a tone is neutral. It has separate border and text colours, both of which
        // change on hover, whereas the success pill above uses one ink for text, border and hover.
        QVERIFY(neutral.styleSheet().contains(
            QStringLiteral("background-color: #f1ede6; color: #6b6255; border: 1px solid #e4dfd6;")));
        QVERIFY(neutral.styleSheet().contains(QStringLiteral("#VxPill:hover { border-color: #ccc7bf; color: #1c1814; }")));
        // Existing pills recolour with the theme.
        QVERIFY(success.foregroundColor().name() != ink);
        QVERIFY(success.styleSheet().contains(QStringLiteral("color: ") + success.foregroundColor().name()));
        test::useTheme(true);
        // Going back to dark must give exactly the first ink again, so the colour is derived from
        // the theme each time and not from the previously adjusted one.
        QVERIFY(success.styleSheet().contains(QStringLiteral("color: ") + ink));
        QVERIFY(neutral.styleSheet().contains(QStringLiteral("color: #b5ac9c")));
    }

    void pillIcon()
    {
        Pill pill(QStringLiteral("AI"), Tone::Ai);
        test::RestyleCounter restyles(&pill);
        pill.setLeadingIcon(IconFactory::Stop);
        // Setting the same icon twice restyles once. A different icon restyles again, and setting
        // the tone the pill already has does not.
        pill.setLeadingIcon(IconFactory::Stop);
        QCOMPARE(restyles.count, 1);
        QCOMPARE(pill.iconSize(), QSize(10, 10));
        QCOMPARE(test::iconColour(pill.icon()), QColor(0x7A, 0x4C, 0xA8));
        pill.setLeadingIcon(IconFactory::Plus);
        QCOMPARE(restyles.count, 2);
        pill.setTone(Tone::Ai);
        QCOMPARE(restyles.count, 2);
    }

    void badgeColours()
    {
        Badge neutral(QStringLiteral("PNG"));
        QCOMPARE(neutral.height(), 18);
        // The fragment stops at the hash because the text colour is adjusted for legibility and is
        // checked by its contrast in toneTextsRead.
        QVERIFY(neutral.styleSheet().contains(QStringLiteral("background-color: rgba(28,24,20,0.102); color: #")));
        Badge warning(QStringLiteral("过期"), Tone::Warning);
        QVERIFY(warning.styleSheet().contains(QStringLiteral("background-color: rgba(253,243,224,1.000); color: #")));
        QVERIFY(!warning.styleSheet().contains(QStringLiteral("border:")));
        // The fallback is compared through the complete sheets, which works because both badges
        // live under the same theme.
        warning.setTone(Tone(42)); // outside the enumeration: as a neutral one
        QCOMPARE(warning.styleSheet(), neutral.styleSheet());
    }

    // Every tone's badge and pill can be read on its own fill, as painted on each surface
    // of both themes.
    void toneTextsRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("surface");
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("%s, page", theme) << dark << int(Role::SurfaceBase);
            QTest::addRow("%s, card", theme) << dark << int(Role::SurfaceRaised);
            QTest::addRow("%s, canvas", theme) << dark << int(Role::SurfaceCanvas);
            QTest::addRow("%s, settings sheet", theme) << dark << int(Role::SheetCanvas);
        }
    }
    void toneTextsRead()
    {
        QFETCH(bool, dark);
        QFETCH(int, surface);
        test::useTheme(dark);
        QWidget ground;
        ground.setObjectName(QStringLiteral("Ground"));
        // The id selector keeps this background on the ground widget alone. A bare background rule
        // would cascade to the badges and pills and spoil what is being measured.
        ground.setStyleSheet(QStringLiteral("#Ground { background: %1; }").arg(c(Role(surface)).name()));
        ground.setAttribute(Qt::WA_StyledBackground);
        auto *layout = new QVBoxLayout(&ground);
        for (const Tone tone : {Tone::Neutral, Tone::Brand, Tone::Success, Tone::Warning, Tone::Danger, Tone::Info, Tone::Ai}) {
            auto *row = new QHBoxLayout;
            // The tone's number is part of each text, so a reported string tells which tone
            // failed. The texts mix Chinese and Latin glyphs.
            row->addWidget(new Badge(QStringLiteral("已过期 Expired %1").arg(int(tone)), tone));
            row->addWidget(new Pill(QStringLiteral("运行中 Running %1").arg(int(tone)), tone));
            // Adding the row to the installed layout makes the ground widget the parent of its
            // badge and pill, so they are deleted with it.
            layout->addLayout(row);
        }
        ground.resize(480, 320);
        ground.show();
        // The helper returns one entry for each text that is too faint, so an empty list is the
        // passing result and the joined list is the failure message.
        const QStringList faint = test::contrast::lowContrastTexts(&ground, QStringLiteral("tones"));
        QVERIFY2(faint.isEmpty(), qUtf8Printable(faint.join(u'\n')));
    }

    // ---- switch
    void switchSlides()
    {
        // The clock replaces real time, so the knob moves only when the test advances it. It is
        // declared before the switch so that it is destroyed after it.
        test::ManualAnimationClock clock;
        Switch sw;
        QCOMPARE(sw.size(), QSize(36, 20));
        QCOMPARE(sw.knobPosition(), 0.0);
        QSignalSpy toggled(&sw, &Switch::toggled);
        sw.setChecked(true);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(sw.isChecked()); // the state changes at once, the knob follows
        QCOMPARE(sw.knobPosition(), 0.0);
        clock.advanceBy(180);
        QCOMPARE(sw.knobPosition(), 1.0);
        QCOMPARE(sw.trackColor(), c(Role::BrandFillDeep));
        QCOMPARE(sw.knobColor(), c(Role::SurfaceBase));

        // A quick second toggle reverses from where the knob is.
        sw.setChecked(false);
        // 60 of the 180 ms leaves the knob between the ends. Only that is asserted, so the easing
        // curve can change freely.
        clock.advanceBy(60);
        const double mid = sw.knobPosition();
        QVERIFY(mid > 0.0 && mid < 1.0);
        sw.setChecked(true);
        auto *animation = sw.findChild<QVariantAnimation *>();
        QCOMPARE(animation->duration(), 180);
        // The reversed slide starts at the knob's current position, so it does not jump, and still
        // runs the full 180 ms although the distance is shorter.
        QCOMPARE(animation->startValue().toDouble(), mid);
        QCOMPARE(animation->endValue().toDouble(), 1.0);
        clock.advanceBy(180);
        QCOMPARE(sw.knobPosition(), 1.0);
    }

    void switchPainting()
    {
        QWidget host;
        auto *sw = new Switch(&host);
        host.resize(60, 40);
        const auto render = [sw] {
            QImage image(sw->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // Passing DrawChildren alone leaves out DrawWindowBackground, so pixels the switch
            // does not paint stay transparent and the alpha it paints with can be measured below.
            sw->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        QCOMPARE(render().pixelColor(10, 10), c(Role::TextSecondary)); // the small knob while off
        QCOMPARE(render().pixelColor(28, 10), c(Role::SurfaceSunken)); // the track
        sw->setEnabled(false);
        const QColor dim = render().pixelColor(28, 10);
        // The track is painted at 45% opacity when disabled. The slack is needed because alpha is
        // stored in 8 bits: 0.45 * 255 is 114.75, and 115 / 255 reads back as about 0.451.
        QVERIFY2(qAbs(dim.alphaF() - 0.45) < 0.01, qPrintable(QString::number(dim.alphaF())));

        // Keyboard focus draws the accent ring along the edge.
        sw->setEnabled(true);
        host.show();
        // A widget gets keyboard focus only inside the active window, and activation may arrive
        // late, hence the retrying check below.
        QApplication::setActiveWindow(&host);
        sw->setFocus();
        QTRY_VERIFY(sw->hasFocus());
        const QColor ring = render().pixelColor(18, 1);
        // The ring is blended at the edge, so only the order of the channels, which marks an
        // orange, and a non-zero alpha are checked.
        QVERIFY2(ring.red() > ring.green() && ring.green() > ring.blue() && ring.alpha() > 0,
                 qPrintable(ring.name(QColor::HexArgb)));
    }

    // ---- segment
    void segmentSelection()
    {
        Segment segment;
        QSignalSpy spy(&segment, &Segment::currentIndexChanged);
        QCOMPARE(segment.currentIndex(), -1);
        segment.addItem(QStringLiteral("列表"), IconFactory::Stop, "list view");
        // The first item added is selected at once and announced, moving the index from -1 to 0.
        // The later items are added without touching the selection or the signal.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
        segment.addItem(QStringLiteral("网格"), IconFactory::Stop);
        segment.addItem(QStringLiteral("无图标"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(segment.count(), 3);
        QCOMPARE(segment.itemAt(0)->accessibleDescription(), QStringLiteral("list view"));
        QCOMPARE(segment.itemAt(0)->iconSize(), QSize(13, 13));
        // Indexes outside 0 to count - 1 give a null pointer, so callers can probe without
        // checking the range first.
        QVERIFY(!segment.itemAt(3));
        QVERIFY(!segment.itemAt(-1));

        QCOMPARE(test::iconColour(segment.itemAt(0)->icon()), c(Role::TextPrimary));
        QCOMPARE(test::iconColour(segment.itemAt(1)->icon()), c(Role::TextSecondary));

        segment.setCurrentIndex(0);
        // Neither -1 nor 3 is a valid index for three items. Both are ignored, so the selection
        // cannot be cleared this way.
        segment.setCurrentIndex(-1);
        segment.setCurrentIndex(3);
        QCOMPARE(spy.count(), 1);
        // A click on the chosen item must not uncheck it or signal again.
        QTest::mouseClick(segment.itemAt(0), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QTest::mouseClick(segment.itemAt(1), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).toInt(), 1);
        QVERIFY(segment.itemAt(1)->isChecked());
        QVERIFY(!segment.itemAt(0)->isChecked());
        QCOMPARE(test::iconColour(segment.itemAt(1)->icon()), c(Role::TextPrimary));
        QCOMPARE(test::iconColour(segment.itemAt(0)->icon()), c(Role::TextSecondary));
        QVERIFY(segment.styleSheet().contains(QStringLiteral("padding: 0px 12px 0px 12px;")));
        // A remaining @ would mean that a placeholder of the style template was not replaced by a
        // theme value.
        QVERIFY(!segment.styleSheet().contains(u'@'));

        // A screen reader toggles an item rather than clicking it: that chooses it too.
        segment.itemAt(2)->toggle();
        QCOMPARE(segment.currentIndex(), 2);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.last().at(0).toInt(), 2);
        // The choice is exclusive however it was made, so toggling one item on has to release the
        // previous one.
        QVERIFY(!segment.itemAt(1)->isChecked());
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output is included after it;
// without that its meta-object would be missing at link time.
VORPIX_WIDGET_TEST_MAIN(TestControls)

#include "tst_controls.moc"
