/*
 * Drives a FloatingToolbar through its setters and through clicks on its child buttons, then
 * compares widget state and emitted signals with fixed expectations. Anonymous-namespace helpers
 * locate the children by object name, dynamic property or text, so those strings are part of what
 * is being tested. Control runs two ways: clicks must change the bar's choice and emit, while
 * setters must update the checked buttons without emitting. Most tests use a bar that already has
 * its buttons after construction; those using Build::Later also cover values stored before the
 * buttons exist.
 */
#include "annotate/floatingtoolbar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace vorpix;

namespace {

// Searches all descendants, not just direct children, and returns null when the name is absent.
// Callers dereference the result at once, so the name must match exactly and the bar must already
// be built.
QToolButton *button(FloatingToolbar &bar, const QString &name)
{
    return bar.findChild<QToolButton *>(name);
}

// The list follows child order, and tests index into it: 0 is #ff3b30, 1 is #ff9500, 5 is #007aff
// and 7 is white. Reordering the chips means changing those indexes.
QList<QToolButton *> chips(FloatingToolbar &bar)
{
    return bar.findChildren<QToolButton *>(QStringLiteral("ColorChip"));
}

// As with the chips, position matters: index 2 is the 3 px button and index 4 the 8 px one.
QList<QToolButton *> widths(FloatingToolbar &bar)
{
    return bar.findChildren<QToolButton *>(QStringLiteral("ThickBtn"));
}

// Tool buttons have no common object name, so the "tool_" prefix separates them from the action,
// chip, width and glyph buttons. Child order is kept, which lets startState() compare the whole
// sequence of ids.
QList<QToolButton *> toolButtons(FloatingToolbar &bar)
{
    QList<QToolButton *> tools;
    for (auto *b : bar.findChildren<QToolButton *>())
        if (b->objectName().startsWith(QLatin1String("tool_")))
            tools << b;
    return tools;
}

// Glyph buttons are recognised by their text, so the list follows stampGlyphs() without a second
// copy of the glyphs here.
QList<QToolButton *> glyphButtons(FloatingToolbar &bar)
{
    QList<QToolButton *> glyphs;
    for (auto *b : bar.findChildren<QToolButton *>())
        if (FloatingToolbar::stampGlyphs().contains(b->text()))
            glyphs << b;
    return glyphs;
}

// Returns the given property of each checked button, in list order. Comparing the whole list
// catches both a missing check and an extra one: two checked chips give two entries. A checked
// button lacking the property adds an empty string rather than being skipped.
QStringList checkedNames(const QList<QToolButton *> &buttons, const char *property)
{
    QStringList names;
    for (auto *b : buttons)
        if (b->isChecked())
            names << b->property(property).toString();
    return names;
}

// Relies on the caption label being a direct child of its group. Returns null when no label has
// exactly this text, which toolMeta() uses to check the caption itself.
QWidget *labelledGroup(FloatingToolbar &bar, const QString &caption)
{
    for (auto *label : bar.findChildren<QLabel *>())
        if (label->text() == caption)
            return label->parentWidget();
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// its namesake, which then runs once per row. Every test constructs its own bar, so no state
// carries over between tests or rows.
class TestFloatingToolbar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startState()
    {
        QWidget host;
        FloatingToolbar bar(&host);
        QCOMPARE(bar.objectName(), QStringLiteral("FloatingToolbar"));
        QVERIFY(bar.findChild<QWidget *>(QStringLiteral("FloatingMainBar")));
        QVERIFY(bar.findChild<QFrame *>(QStringLiteral("AttrPanel")));

        const QList<QToolButton *> tools = toolButtons(bar);
        QStringList ids;
        for (auto *t : tools) {
            ids << t->property("toolId").toString();
            // The object name must be "tool_" plus the toolId property, because tests find buttons
            // by the first and read selections through the second.
            QCOMPARE(t->objectName(), QStringLiteral("tool_") + ids.last());
            QCOMPARE(t->size(), QSize(33, 33));
            QVERIFY(t->text().isEmpty());
            QVERIFY(!t->toolTip().isEmpty());
            QVERIFY(!t->isChecked());
        }
        QCOMPARE(ids, QStringList({"rect", "ellipse", "arrow", "line", "pencil", "highlighter",
                                   "mosaic", "blur", "text", "callout", "counter", "stamp"}));
        QCOMPARE(button(bar, "tool_callout")->toolTip(), QStringLiteral("标注框 (G)"));

        QVERIFY(!button(bar, "undo")->isEnabled());
        QVERIFY(!button(bar, "redo")->isEnabled());
        // The cursor follows the enabled state: an arrow while disabled, a pointing hand once
        // enabled, as actionButtonsEmit() checks.
        QCOMPARE(button(bar, "undo")->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(button(bar, "ai")->accessibleName(), QStringLiteral("ai-ask-about-shot"));
        // MP4 recording is available: the record group has three buttons.
        QVERIFY(button(bar, "record-mp4"));

        QCOMPARE(chips(bar).size(), 9);
        QCOMPARE(checkedNames(chips(bar), "chipColor"), QStringList({"#ff3b30"}));
        QCOMPARE(checkedNames(widths(bar), "thickPx"), QStringList({"3"}));
        auto *combo = bar.findChild<QComboBox *>();
        QCOMPARE(combo->currentText(), QStringLiteral("18 pt"));
        QCOMPARE(combo->count(), 5);
        const QList<QToolButton *> glyphs = glyphButtons(bar);
        QCOMPARE(glyphs.size(), 12);
        QVERIFY(glyphs.first()->isChecked() && glyphs.first()->text() == QString(QChar(0x2713)));
        // isHidden() reads the group's own flag. isVisible() would be false for every child here,
        // since no window is shown.
        QVERIFY(labelledGroup(bar, "字号")->isHidden());
        QVERIFY(labelledGroup(bar, "图章")->isHidden());
        QVERIFY(!bar.isObjectMode());
        QCOMPARE(bar.toolColor(), QColor(0xFF, 0x3B, 0x30));
        QCOMPARE(bar.toolThickness(), 3);
    }

    // SIGNAL() strings let signals with different signatures share one column. An empty argument
    // marks a signal without parameters; the gif and mp4 rows expect the same signal and differ
    // only in its argument.
    void actionButtonsEmit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QString>("argument");
        QTest::newRow("undo") << "undo" << QByteArray(SIGNAL(undoRequested())) << QString();
        QTest::newRow("redo") << "redo" << QByteArray(SIGNAL(redoRequested())) << QString();
        QTest::newRow("scroll") << "scroll" << QByteArray(SIGNAL(scrollCaptureRequested())) << QString();
        QTest::newRow("gif") << "record" << QByteArray(SIGNAL(recordRequested(QString))) << "gif";
        QTest::newRow("mp4") << "record-mp4" << QByteArray(SIGNAL(recordRequested(QString))) << "mp4";
        QTest::newRow("ai") << "ai" << QByteArray(SIGNAL(aiRequested())) << QString();
        QTest::newRow("ocr") << "ocr" << QByteArray(SIGNAL(ocrRequested())) << QString();
        QTest::newRow("translate") << "translate" << QByteArray(SIGNAL(translateRequested())) << QString();
        QTest::newRow("upload") << "upload" << QByteArray(SIGNAL(uploadRequested())) << QString();
        QTest::newRow("pin") << "pin" << QByteArray(SIGNAL(pinRequested())) << QString();
        QTest::newRow("save") << "save" << QByteArray(SIGNAL(saveRequested())) << QString();
        QTest::newRow("cancel") << "cancel" << QByteArray(SIGNAL(cancelRequested())) << QString();
        QTest::newRow("confirm") << "confirm" << QByteArray(SIGNAL(confirmRequested())) << QString();
    }
    void actionButtonsEmit()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, signal);
        QFETCH(QString, argument);
        FloatingToolbar bar;
        // Undo and redo start disabled, and click() does nothing on a disabled button, so their
        // rows would record no signal without these calls.
        bar.setUndoEnabled(true);
        bar.setRedoEnabled(true);
        QCOMPARE(button(bar, "undo")->cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy spy(&bar, signal.constData());
        // Watches for a side effect: an action button must not also select a tool.
        QSignalSpy tools(&bar, &FloatingToolbar::toolSelected);
        button(bar, key)->click();
        QCOMPARE(spy.size(), 1);
        // A signal without parameters records an empty argument list, so first().first() must not
        // be evaluated for it.
        if (!argument.isEmpty())
            QCOMPARE(spy.first().first().toString(), argument);
        QVERIFY(tools.isEmpty());
    }

    // The export-styling button is a toggle: a click opens (then closes) its host's
    // panel; the host checking it says nothing back, a bar built later shows it.
    void stylingToggle()
    {
        QWidget host;
        FloatingToolbar bar(&host, FloatingToolbar::Build::Later);
        QSignalSpy toggled(&bar, &FloatingToolbar::stylingToggled);
        // Set before any button exists, so the bar has to remember it and apply it when
        // ensureBuilt() creates the toggle.
        bar.setStylingOpen(true);
        bar.ensureBuilt();
        QToolButton *styling = button(bar, "styling");
        QVERIFY(styling->isCheckable() && styling->isChecked());
        QCOMPARE(styling->accessibleName(), QStringLiteral("出图美化 · 圆角、边框、阴影"));
        // The toggle starts checked, so the first click closes and the second opens, giving the
        // reports false, then true.
        styling->click();
        QVERIFY(!bar.isStylingOpen());
        styling->click();
        QCOMPARE(toggled.size(), 2);
        QCOMPARE(toggled.at(0).first().toBool(), false);
        QCOMPARE(toggled.at(1).first().toBool(), true);
        // The host's own change unchecks the button but adds no report, so the count stays at 2.
        bar.setStylingOpen(false);
        QVERIFY(!styling->isChecked());
        QCOMPARE(toggled.size(), 2);
    }

    void disabledUndoDoesNothing()
    {
        FloatingToolbar bar;
        QSignalSpy spy(&bar, &FloatingToolbar::undoRequested);
        button(bar, "undo")->click();
        QVERIFY(spy.isEmpty());
    }

    void toolButtonsReportTheirTool()
    {
        FloatingToolbar bar;
        QSignalSpy spy(&bar, &FloatingToolbar::toolSelected);
        button(bar, "tool_arrow")->click();
        QCOMPARE(spy.size(), 1);
        // takeFirst() also empties the spy, so the next size of 1 counts the second click alone.
        QCOMPARE(spy.takeFirst().first().toString(), QStringLiteral("arrow"));
        QVERIFY(button(bar, "tool_arrow")->isChecked());

        // The checked tool clicked again stays checked and is reported again.
        button(bar, "tool_arrow")->click();
        QVERIFY(button(bar, "tool_arrow")->isChecked());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().first().toString(), QStringLiteral("arrow"));

        button(bar, "tool_stamp")->click();
        QVERIFY(button(bar, "tool_stamp")->isChecked());
        QVERIFY(!button(bar, "tool_arrow")->isChecked());
        // Drops the click reports so that the final isEmpty() covers just the setActiveToolId()
        // calls.
        spy.clear();

        bar.setActiveToolId("blur");
        QCOMPARE(checkedNames(toolButtons(bar), "toolId"), QStringList({"blur"}));
        // An unknown id leaves the current check in place, whereas an empty id clears it.
        bar.setActiveToolId("nothing");
        QCOMPARE(checkedNames(toolButtons(bar), "toolId"), QStringList({"blur"}));
        bar.setActiveToolId(QString());
        QVERIFY(checkedNames(toolButtons(bar), "toolId").isEmpty());
        // Exclusivity is back after the empty id.
        bar.setActiveToolId("rect");
        bar.setActiveToolId("line");
        QCOMPARE(checkedNames(toolButtons(bar), "toolId"), QStringList({"line"}));
        QVERIFY(spy.isEmpty());
    }

    void colourChips()
    {
        FloatingToolbar bar;
        QSignalSpy spy(&bar, &FloatingToolbar::colorChanged);
        QList<QToolButton *> all = chips(bar);
        // The checked chip clicked again stays checked and reports its colour again.
        all[0]->click();
        QVERIFY(all[0]->isChecked());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().first().value<QColor>(), QColor(0xFF, 0x3B, 0x30));

        all[5]->click();
        QCOMPARE(checkedNames(all, "chipColor"), QStringList({"#007aff"}));
        QCOMPARE(spy.takeFirst().first().value<QColor>(), QColor(0x00, 0x7A, 0xFF));
        QCOMPARE(bar.toolColor(), QColor(0x00, 0x7A, 0xFF));
    }

    void widthButtons()
    {
        FloatingToolbar bar;
        QSignalSpy spy(&bar, &FloatingToolbar::thicknessChanged);
        QList<QToolButton *> all = widths(bar);
        QCOMPARE(all.size(), 5);
        QCOMPARE(all[2]->toolTip(), QStringLiteral("3 px"));
        all[2]->click();
        QVERIFY(all[2]->isChecked());
        QCOMPARE(spy.takeFirst().first().toInt(), 3);
        all[4]->click();
        QCOMPARE(checkedNames(all, "thickPx"), QStringList({"8"}));
        QCOMPARE(spy.takeFirst().first().toInt(), 8);
        QCOMPARE(bar.toolThickness(), 8);
    }

    void fontSizeAndGlyphs()
    {
        FloatingToolbar bar;
        QSignalSpy sizes(&bar, &FloatingToolbar::fontSizeChanged);
        // The combo starts at 18 pt, so index 3 is a real change and the combo reports it. The
        // bar's signal carries the point size 24, not the index or the displayed text.
        bar.findChild<QComboBox *>()->setCurrentIndex(3);
        QCOMPARE(sizes.size(), 1);
        QCOMPARE(sizes.first().first().toInt(), 24);

        QSignalSpy glyphs(&bar, &FloatingToolbar::stampGlyphChanged);
        const QList<QToolButton *> buttons = glyphButtons(bar);
        buttons[10]->click();
        QCOMPARE(glyphs.size(), 1);
        QCOMPARE(glyphs.first().first().toString(), QString::fromUtf8("🔥"));
        QVERIFY(buttons[10]->isChecked());
        QVERIFY(!buttons[0]->isChecked());
    }

    void objectProperties()
    {
        FloatingToolbar bar;
        QSignalSpy colours(&bar, &FloatingToolbar::colorChanged);
        QSignalSpy thickness(&bar, &FloatingToolbar::thicknessChanged);

        // An invalid colour and a zero width still enter object mode, with no chip or width button
        // checked.
        bar.showObjectProperties(QColor(), 0);
        QVERIFY(bar.isObjectMode());
        QVERIFY(checkedNames(chips(bar), "chipColor").isEmpty());
        QVERIFY(checkedNames(widths(bar), "thickPx").isEmpty());

        bar.showObjectProperties(QColor(0x34, 0xC7, 0x59), 5);
        QCOMPARE(checkedNames(chips(bar), "chipColor"), QStringList({"#34c759"}));
        QCOMPARE(checkedNames(widths(bar), "thickPx"), QStringList({"5"}));
        // Neither this colour nor 4 px is among the presets, so the checks from the previous
        // object must go rather than stay on the old values.
        bar.showObjectProperties(QColor(1, 2, 3), 4);
        QVERIFY(checkedNames(chips(bar), "chipColor").isEmpty());
        QVERIFY(checkedNames(widths(bar), "thickPx").isEmpty());

        // Leaving object mode brings back the tool's own colour and width, #ff3b30 and 3, not the
        // last object's #34c759 and 5.
        bar.clearObjectProperties();
        QVERIFY(!bar.isObjectMode());
        QCOMPARE(checkedNames(chips(bar), "chipColor"), QStringList({"#ff3b30"}));
        QCOMPARE(checkedNames(widths(bar), "thickPx"), QStringList({"3"}));
        // A second clear changes nothing, even after the checks were moved by hand.
        chips(bar)[1]->setChecked(true);
        bar.clearObjectProperties();
        // Both chips stay checked: setChecked() on one does not uncheck the other here, and a
        // clear outside object mode does not reapply the tool's choice.
        QCOMPARE(checkedNames(chips(bar), "chipColor"), QStringList({"#ff3b30", "#ff9500"}));

        // Reflecting never reports and never changes the tool's choice.
        QVERIFY(colours.isEmpty() && thickness.isEmpty());
        QCOMPARE(bar.toolColor(), QColor(0xFF, 0x3B, 0x30));

        // A click in object mode also becomes the tool's colour.
        bar.showObjectProperties(QColor(0x33, 0x33, 0x33), 2);
        chips(bar)[7]->click();
        QCOMPARE(colours.size(), 1);
        QCOMPARE(bar.toolColor(), QColor(Qt::white));
        // The clear now restores white, because the click replaced the tool colour that it returns
        // to.
        bar.clearObjectProperties();
        QCOMPARE(checkedNames(chips(bar), "chipColor"), QStringList({"#ffffff"}));
    }

    void toolMeta_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("font");
        QTest::addColumn<bool>("stamp");
        QTest::addColumn<QString>("caption");
        QTest::newRow("text") << "text" << true << false << "线粗";
        QTest::newRow("callout") << "callout" << true << false << "线粗";
        QTest::newRow("stamp") << "stamp" << false << true << "大小";
        QTest::newRow("counter") << "counter" << false << false << "大小";
        QTest::newRow("rect") << "rect" << false << false << "线粗";
    }
    void toolMeta()
    {
        QFETCH(QString, id);
        QFETCH(bool, font);
        QFETCH(bool, stamp);
        QFETCH(QString, caption);
        FloatingToolbar bar;
        // Shows the stamp group and then the font group first, so each row must also hide what an
        // earlier tool left open. On a fresh bar, the rect and counter rows would pass even if
        // nothing were ever hidden.
        bar.setActiveToolMeta("stamp");
        bar.setActiveToolMeta("text");
        bar.setActiveToolMeta(id);
        QWidget *fontGroup = bar.findChild<QComboBox *>()->parentWidget();
        QWidget *stampGroup = glyphButtons(bar).first()->parentWidget();
        QCOMPARE(!fontGroup->isHidden(), font);
        QCOMPARE(!stampGroup->isHidden(), stamp);
        // The separator before the groups shows with either of them.
        int visibleSeparators = 0;
        // QLabel derives from QFrame, so labels turn up in this search too; the VLine shape picks
        // out the separators.
        for (auto *f : bar.findChild<QFrame *>("AttrPanel")->findChildren<QFrame *>())
            if (f->frameShape() == QFrame::VLine && !f->isHidden())
                ++visibleSeparators;
        // One separator is permanent and the other belongs to the optional groups: rect gives 1,
        // text or stamp gives 2.
        QCOMPARE(visibleSeparators, font || stamp ? 2 : 1);
        QVERIFY(labelledGroup(bar, caption));
        // Showing or hiding a group changes the size hint, and the panel must already have been
        // resized to it when setActiveToolMeta() returns.
        QCOMPARE(bar.findChild<QFrame *>("AttrPanel")->size(),
                 bar.findChild<QFrame *>("AttrPanel")->sizeHint());
    }

    void uiScale()
    {
        FloatingToolbar bar;
        const auto groupRow = [&] {
            return bar.findChild<QWidget *>("FloatingMainBar")
                ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                .first()
                ->layout();
        };
        // The scale is limited to 0.7 through 1.0: 2.0 becomes 1.0 here, and 0.5 becomes 0.7
        // below.
        bar.setUiScale(2.0);
        QCOMPARE(bar.uiScale(), 1.0);
        QCOMPARE(button(bar, "save")->size(), QSize(33, 33));
        QCOMPARE(groupRow()->contentsMargins(), QMargins(4, 2, 4, 2));

        bar.setUiScale(0.5);
        QCOMPARE(bar.uiScale(), 0.7);
        // Covers chips, width and glyph buttons as well as tools and actions. At 0.7 the 33 px
        // side becomes 23.1 and is expected as 23.
        for (auto *b : bar.findChildren<QToolButton *>()) {
            QCOMPARE(b->size(), QSize(23, 23));
            QCOMPARE(b->iconSize(), QSize(13, 13));
        }
        // The horizontal margin goes from 4 to 2.8 and is expected as 3. The vertical one stays at
        // 2 although 2 × 0.7 is 1.4, so plain rounding does not give this value.
        QCOMPARE(groupRow()->contentsMargins(), QMargins(3, 2, 3, 2));

        // Returning to full scale must give exactly 33 px and the 4 and 2 margins again, with no
        // rounding left over from the smaller scale.
        bar.setUiScale(1.0);
        QCOMPARE(button(bar, "tool_rect")->size(), QSize(33, 33));
        QCOMPARE(groupRow()->contentsMargins(), QMargins(4, 2, 4, 2));
    }

    // A bar built later holds no buttons until it is needed, and then shows what it was
    // told meanwhile; each way of needing it builds it.
    void builtLaterKeepsWhatItWasTold_data()
    {
        QTest::addColumn<int>("need");
        QTest::newRow("built on purpose") << 0;
        QTest::newRow("shown") << 1;
        QTest::newRow("measured") << 2;
        QTest::newRow("asked to show a tool") << 3;
    }
    void builtLaterKeepsWhatItWasTold()
    {
        QFETCH(int, need);
        QWidget host;
        FloatingToolbar bar(&host, FloatingToolbar::Build::Later);
        // Everything up to hide() happens before any button exists. None of these calls may
        // trigger the build, and the values must reappear afterwards.
        bar.setActionToolTip(QStringLiteral("confirm"), QStringLiteral("识别文字 (Enter)"));
        bar.setActionToolTip(QStringLiteral("pin"), QStringLiteral("钉桌面 (F8)"));
        bar.setUndoEnabled(true);
        bar.setUiScale(0.7);
        bar.hide();
        QVERIFY(!bar.isBuilt());
        QVERIFY(bar.findChildren<QToolButton *>().isEmpty());

        switch (need) {
        case 0:
            bar.ensureBuilt();
            break;
        case 1:
            // The host is shown first because a child does not become visible while its parent is
            // hidden.
            host.show();
            bar.show();
            break;
        case 2:
            // adjustSize() asks for the size hint, which depends on the buttons, so measuring has
            // to build them.
            bar.adjustSize();
            break;
        default:
            bar.setActiveToolId(QStringLiteral("arrow"));
            break;
        }
        QVERIFY(bar.isBuilt());
        QCOMPARE(toolButtons(bar).size(), 12);
        QCOMPARE(button(bar, "confirm")->toolTip(), QStringLiteral("识别文字 (Enter)"));
        QCOMPARE(button(bar, "confirm")->accessibleName(), QStringLiteral("识别文字 (Enter)"));
        QCOMPARE(button(bar, "pin")->toolTip(), QStringLiteral("钉桌面 (F8)"));
        QVERIFY(button(bar, "undo")->isEnabled());
        QVERIFY(!button(bar, "redo")->isEnabled());
        QCOMPARE(button(bar, "save")->size(), QSize(23, 23));
        // Only the last row names a tool; building in the other three ways must not check one.
        QCOMPARE(checkedNames(toolButtons(bar), "toolId"), need == 3 ? QStringList{"arrow"} : QStringList());
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file, and
// it has to come after the class.
QTEST_MAIN(TestFloatingToolbar)
#include "tst_floatingtoolbar.moc"
