// The message box, the intent dialog and the colour picker.

#include "widgets/colorpickerdialog.h"
#include "widgets/dialogchrome.h"
#include "widgets/filechooser.h"
#include "widgets/intentdialog.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

using namespace vorpix;

namespace {

// Runs `act` on the modal dialog once its own event loop runs; a dialog that `act`
// leaves open (a failed check) is rejected so the test goes on.
template <typename Dialog, typename Act>
void whenModal(Act act)
{
    // Call this before the function that blocks. A zero timer fires only when an event loop runs,
    // which here is the loop of the modal dialog opened next. The helper returns at once.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // QVERIFY inside a lambda returns from the lambda only, so a failed check is recorded here
        // while the test function carries on.
        QVERIFY(dialog);
        // The rejection is queued before `act` runs, so it is in place even when a failed check
        // makes `act` return early. If `act` closes the dialog and it is destroyed, Qt drops the
        // pending call. Several tests rely on this: an `act` that only reads the dialog leads to a
        // cancelled result.
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        act(dialog);
    });
}

// Returns the first match in child order, or null if no button has that text. The text is compared
// exactly, so a label with a mnemonic or extra spaces will not match.
QPushButton *buttonWithText(QWidget *w, const QString &text)
{
    for (QPushButton *button : w->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Tells whether at least one fully opaque pixel lies within the tolerance on each channel. With
// the default of 2, a wanted red of 192 accepts 190 to 194. Half-transparent pixels, such as
// smoothed edges, are skipped because their colour is not the plain ink.
bool containsColour(const QImage &source, const QColor &colour, int tolerance = 2)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            if (px.alpha() == 255 && qAbs(px.red() - colour.red()) <= tolerance
                && qAbs(px.green() - colour.green()) <= tolerance && qAbs(px.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace

// Modal entry points such as confirm(), pick() and the file choosers block in their own event
// loop, so their tests first queue a step with whenModal and then make the call. The other tests
// build the dialog directly and drive its children, found by object name, or send it mouse events.
// Object names and the Chinese labels are therefore part of what these tests depend on.
class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A drag the window manager carried leaves no release with the window; a later
    // press outside the title area must not let the next move drag the window.
    void aDragTheSystemCarriedEndsAtTheNextPress()
    {
        ui::WindowDrag::setSystemMoveForTesting([](QWindow *) { return true; });
        // The hook is global, so it is reset by a scope guard, which also runs when a failed check
        // returns early.
        const auto restore = qScopeGuard([] { ui::WindowDrag::setSystemMoveForTesting({}); });
        QWidget window;
        window.setGeometry(300, 200, 200, 100);
        window.show();
        ui::WindowDrag drag;
        const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons held) {
            // In Qt a move event names no button of its own; the buttons held down are passed
            // separately. A press names the button that caused it.
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(local), window.mapToGlobal(QPointF(local)), button, held, Qt::NoModifier);
            if (type == QEvent::MouseButtonPress)
                drag.press(&window, &e, local.y() < 20);
            else
                drag.move(&window, &e);
        };
        const QPoint start = window.frameGeometry().topLeft();
        send(QEvent::MouseButtonPress, {50, 10}, Qt::LeftButton); // in the title area
        send(QEvent::MouseMove, {60, 10}, Qt::LeftButton);        // the system takes the move
        // No release has arrived, so the drag still counts as running. This is the stale state the
        // next press has to clear.
        QVERIFY(drag.isDragging());
        // No release came; the next press is in the body, as a text selection begins.
        send(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton);
        send(QEvent::MouseMove, {90, 80}, Qt::LeftButton);
        QVERIFY(!drag.isDragging());
        // The position must also be unchanged, since a drag left over from the first press would
        // have shifted the window along with the second move.
        QCOMPARE(window.frameGeometry().topLeft(), start);
    }

    // The theme is shared by the whole process, so the tests that switch to dark depend on this
    // reset for those that follow.
    void init() { test::useTheme(false); }

    // ---- message box
    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        // For the two answer rows `how` is the label of the button to click; the others name a key
        // or the close mark. Closing and Escape both have to count as No, so dismissing the
        // question never confirms it.
        QTest::newRow("yes") << QStringLiteral("是") << int(VorpixMessageBox::Yes);
        QTest::newRow("no") << QStringLiteral("否") << int(VorpixMessageBox::No);
        QTest::newRow("close") << QStringLiteral("✕") << int(VorpixMessageBox::No);
        QTest::newRow("escape") << QStringLiteral("Escape") << int(VorpixMessageBox::No);
        QTest::newRow("enter") << QStringLiteral("Enter") << int(VorpixMessageBox::Yes);
    }
    void confirmAnswers()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        // The lambda runs later, from inside confirm(), and takes its own copy of the row's value.
        whenModal<VorpixMessageBox>([how](VorpixMessageBox *box) {
            const auto buttons = box->findChildren<QPushButton *>();
            // The close mark in the title is a QToolButton, so counting the QPushButtons finds
            // just the two answers.
            QCOMPARE(buttons.size(), 2);
            QCOMPARE(buttons.at(0)->text(), QStringLiteral("否")); // left of "是"
            QCOMPARE(buttons.at(1)->text(), QStringLiteral("是"));
            QVERIFY(buttons.at(1)->isDefault());
            QVERIFY(box->width() >= 420);
            if (how == QStringLiteral("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == QStringLiteral("Enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (how == QStringLiteral("✕"))
                box->findChild<QToolButton *>(QStringLiteral("TitleClose"))->click();
            else
                buttonWithText(box, how)->click();
        });
        // This call blocks until the queued step has closed the box, so the checks above run
        // before the comparison is made.
        QCOMPARE(int(VorpixMessageBox::confirm(nullptr, QStringLiteral("删除"), QStringLiteral("确定删除？"))), expected);
    }

    void confirmCautiousDefaultsToNo()
    {
        whenModal<VorpixMessageBox>([](VorpixMessageBox *box) {
            QPushButton *no = buttonWithText(box, QStringLiteral("否"));
            QPushButton *yes = box->findChild<QPushButton *>(QStringLiteral("PrimaryBtn"));
            // The affirmative button keeps its PrimaryBtn name in the cautious form, but default
            // and focus both move to No. Both matter: focus decides what Space presses, and the
            // default takes Return.
            QVERIFY(no->isDefault());
            QVERIFY(!yes->isDefault());
            QCOMPARE(box->focusWidget(), no);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(VorpixMessageBox::confirmCautious(nullptr, QStringLiteral("清空"), QStringLiteral("清空全部历史？")),
                 VorpixMessageBox::No);
        // The second round shows that Yes can still be chosen, as long as it is clicked
        // deliberately. Each whenModal serves one dialog, so it is queued again.
        whenModal<VorpixMessageBox>([](VorpixMessageBox *box) {
            box->findChild<QPushButton *>(QStringLiteral("PrimaryBtn"))->click();
        });
        QCOMPARE(VorpixMessageBox::confirmCautious(nullptr, QStringLiteral("清空"), QStringLiteral("清空全部历史？")),
                 VorpixMessageBox::Yes);
    }

    void bodyFormats()
    {
        VorpixMessageBox rich(nullptr, VorpixMessageBox::Info, QStringLiteral("<i>t</i>"), QStringLiteral("<b>x</b>"),
                              QString(), QString(), VorpixMessageBox::RichText);
        auto *body = rich.findChild<QLabel *>(QStringLiteral("MsgBody"));
        QCOMPARE(body->textFormat(), Qt::RichText);
        QVERIFY(body->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        // The title stays plain text even when the body is rich, so markup in a title is shown
        // literally and not interpreted.
        QCOMPARE(rich.findChild<QLabel *>(QStringLiteral("MsgTitleText"))->textFormat(), Qt::PlainText);
        const auto buttons = rich.findChildren<QPushButton *>();
        // Leaving both button texts empty gives a single button with the default label, so an
        // information box needs no labels from its caller.
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("确定"));

        VorpixMessageBox plain(nullptr, VorpixMessageBox::Warning, QStringLiteral("t"), QStringLiteral("<b>x</b>"),
                               QStringLiteral("知道了"), QString(), VorpixMessageBox::PlainText);
        QCOMPARE(plain.findChild<QLabel *>(QStringLiteral("MsgBody"))->textFormat(), Qt::PlainText);
        QCOMPARE(plain.findChildren<QPushButton *>().first()->text(), QStringLiteral("知道了"));

        // Besides the markup characters and quotes, a newline becomes a <br>. In rich text a bare
        // newline would collapse into a space and the lines would run together.
        QCOMPARE(VorpixMessageBox::escaped(QStringLiteral("<b>a & b</b>\n\"c\"")),
                 QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;<br>&quot;c&quot;"));
    }

    // A body taller than the screen (an imported workflow of many lines) scrolls: the
    // box and its buttons stay on the screen; a short one keeps its plain layout.
    void longBodyScrollsWithinTheScreen_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("three lines") << 3 << false;
        QTest::newRow("four hundred lines") << 400 << true;
    }
    void longBodyScrollsWithinTheScreen()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        QStringList body;
        for (int i = 0; i < lines; ++i)
            body.append(QStringLiteral("⚠ %1. launch_app · 目标 sh").arg(i + 1));
        VorpixMessageBox box(nullptr, VorpixMessageBox::Question, QStringLiteral("导入操作流"), body.join(u'\n'),
                             QStringLiteral("是"), QStringLiteral("否"));
        box.show();
        // Sizes and button positions are read only after the window has been exposed, when the
        // layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&box, test::scaledMs(5000)));
        // The available geometry leaves out panels and docks where the platform reports them, so
        // it is a tighter limit than the full screen.
        const QRect room = box.screen()->availableGeometry();
        QVERIFY2(box.height() <= room.height(), qPrintable(QString::number(box.height())));
        for (QPushButton *button : box.findChildren<QPushButton *>()) {
            // A button's own geometry is relative to its parent, which may be a nested container,
            // so it is mapped to the box before the containment check.
            const QRect inBox(button->mapTo(&box, QPoint(0, 0)), button->size());
            QVERIFY(button->isVisible() && box.rect().contains(inBox));
        }
        // The scroll area is created only when needed: three lines must have none and four hundred
        // must have one.
        QCOMPARE(box.findChild<QScrollArea *>() != nullptr, scrolls);
    }

    void messageBoxFollowsTheme()
    {
        VorpixMessageBox box(nullptr, VorpixMessageBox::Critical, QStringLiteral("t"), QStringLiteral("b"), QString(),
                             QString());
        auto *icon = box.findChild<QLabel *>(QStringLiteral("MsgKindIcon"));
        QCOMPARE(icon->size(), QSize(48, 48));
        // The icon is a pixmap rather than styled text, so its two colours are looked for among
        // its pixels.
        QVERIFY(containsColour(icon->pixmap().toImage(), QColor(0xFB, 0xEA, 0xEA))); // the soft circle
        QVERIFY(containsColour(icon->pixmap().toImage(), QColor(0xC0, 0x29, 0x2E))); // the glyph
        QVERIFY(box.styleSheet().contains(QStringLiteral("QDialog#VorpixMessageBox { background-color: #ffffff;")));
        QVERIFY(box.styleSheet().contains(QStringLiteral("QPushButton#PrimaryBtn { background: qlineargradient(")));
        QVERIFY(box.styleSheet().contains(QStringLiteral("color: #17140f; font-weight: bold;")));
        test::useTheme(true);
        QVERIFY(box.styleSheet().contains(QStringLiteral("QDialog#VorpixMessageBox { background-color: #1e1a14;")));
        QVERIFY(box.styleSheet().contains(QStringLiteral("QPushButton { background-color: #2f2a21;")));
        QVERIFY(containsColour(icon->pixmap().toImage(), QColor(0xF4, 0x7C, 0x7F)));
        // The light red must be gone as well, which shows that the icon was redrawn for the dark
        // theme and not painted over the old one.
        QVERIFY(!containsColour(icon->pixmap().toImage(), QColor(0xC0, 0x29, 0x2E)));
    }

    void dragOnlyByTheTitleArea()
    {
        VorpixMessageBox box(nullptr, VorpixMessageBox::Info, QStringLiteral("t"), QStringLiteral("b"), QString(),
                             QString());
        box.move(200, 200);
        box.show();
        const QPoint start = box.pos();
        const auto drag = [&box](QPoint at, QPoint by) {
            // The event carries both a local and a global position. The global ones differ by the
            // same offset as the local ones, as they would with a real pointer.
            QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&box, &press);
            QMouseEvent move(QEvent::MouseMove, at + by, box.mapToGlobal(at) + by, Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&box, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, at + by, box.mapToGlobal(at) + by, Qt::LeftButton,
                                Qt::NoButton, {});
            QCoreApplication::sendEvent(&box, &release);
        };
        // At y 40 the press is below the title area, so the whole press, move and release sequence
        // leaves the box where it is.
        drag(QPoint(100, 40), QPoint(25, 25));
        QCOMPARE(box.pos(), start);
        drag(QPoint(100, 20), QPoint(25, 10));
        // A press at y 20 starts a drag, and the box follows the pointer by the exact offset of
        // (25, 10).
        QCOMPARE(box.pos(), start + QPoint(25, 10));
    }

    // ---- intent dialog
    void intentResults()
    {
        {
            // Each case uses a new dialog in its own scope, so neither the field's text nor the
            // result carries over. No event loop is needed, as clicking a button sets result()
            // directly.
            IntentDialog dialog;
            QCOMPARE(dialog.size(), QSize(460, 258));
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("IntentEdit"));
            QCOMPARE(dialog.focusWidget(), field);
            field->setText(QStringLiteral("  标出按钮  "));
            dialog.findChild<QPushButton *>(QStringLiteral("PrimaryBtn"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // Spaces around the typed text are trimmed before it is returned.
            QCOMPARE(dialog.intent(), QStringLiteral("标出按钮"));
        }
        {
            IntentDialog dialog;
            dialog.findChild<QLineEdit *>(QStringLiteral("IntentEdit"))->setText(QStringLiteral("什么"));
            dialog.findChild<QPushButton *>(QStringLiteral("SkipBtn"))->click();
            // Skipping is an acceptance with an empty intent, and text already typed is discarded.
            // Callers can therefore tell it from Escape or the close mark, which reject the
            // dialog.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.intent(), QString());
        }
        {
            IntentDialog dialog;
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            IntentDialog dialog;
            dialog.show();
            dialog.findChild<QToolButton *>(QStringLiteral("TitleClose"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            IntentDialog dialog;
            dialog.show();
            // Return is sent to the field and not to the dialog, because that is where the focus
            // is while the user types.
            QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("IntentEdit")), Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
    }

    void intentPresets()
    {
        IntentDialog dialog;
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("IntentEdit"));
        field->setText(QStringLiteral("随便写的"));
        const auto presets = dialog.findChildren<QPushButton *>(QStringLiteral("PresetBtn"));
        QCOMPARE(presets.size(), 4);
        QCOMPARE(presets.at(2)->text(), QStringLiteral("可点击元素"));
        presets.at(2)->click();
        // A preset replaces whatever was typed, and the text it inserts is longer than its label:
        // the label names clickable elements, the inserted text asks to mark only clickable
        // buttons and links.
        QCOMPARE(field->text(), QStringLiteral("只标可点击的按钮和链接"));
        QCOMPARE(dialog.focusWidget(), field);
        // Push buttons in a QDialog can become the default when they get the focus. A preset that
        // did so would take the next Return away from the main button.
        QVERIFY(!presets.at(2)->isDefault());
    }

    void intentThemeAndDrag()
    {
        IntentDialog dialog;
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("color: #b6520c;"))); // @accentText, not cut by @accent
        // The hover rule is matched whole, with its exact spacing, so that background and border
        // are known to belong to the preset button's selector.
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("QPushButton#PresetBtn:hover { background: #fbf0e5; "
                                                            "border-color: #f07a1f; }")));
        test::useTheme(true);
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("QDialog#IntentDialog { background: #1e1a14;")));
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("background: rgba(255,159,69,0.102);")));
        // Checked after the theme switch, so the dark sheet too must have had each of its template
        // placeholders filled in.
        QVERIFY(!dialog.styleSheet().contains(u'@'));

        dialog.move(300, 300);
        dialog.show();
        const QPoint start = dialog.pos();
        const QPoint at(200, 40);
        QMouseEvent press(QEvent::MouseButtonPress, at, dialog.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&dialog, &press);
        QMouseEvent move(QEvent::MouseMove, at + QPoint(30, 30), dialog.mapToGlobal(at) + QPoint(30, 30),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&dialog, &move);
        // The press is at y 40, in the body, so moving by (30, 30) with the button held must not
        // drag the dialog.
        QCOMPARE(dialog.pos(), start);
    }

    // ---- colour picker
    void pickStartsWhiteAndCancels()
    {
        whenModal<ColorPickerDialog>([](ColorPickerDialog *dialog) {
            // An invalid starting colour is replaced by white, so the dialog always has a colour
            // to show.
            QCOMPARE(dialog->currentColor(), QColor(Qt::white));
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("CpHex"))->text(), QStringLiteral("#FFFFFF"));
            QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("CpBarText"))->text() == QStringLiteral("选择颜色"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Cancelling returns an invalid colour rather than the starting one. Callers have to test
        // isValid() before using the result.
        QVERIFY(!ColorPickerDialog::pick(QColor(), nullptr).isValid());
        whenModal<ColorPickerDialog>([](ColorPickerDialog *dialog) {
            dialog->findChild<QPushButton *>(QStringLiteral("PrimaryBtn"))->click();
        });
        // Accepting without a change returns the starting colour exactly, with no loss from a trip
        // through hue, saturation and value.
        QCOMPARE(ColorPickerDialog::pick(QColor(0x12, 0x34, 0x56), nullptr, QStringLiteral("描边颜色")),
                 QColor(0x12, 0x34, 0x56));
    }

    void hexField()
    {
        ColorPickerDialog dialog(QColor(0x10, 0x20, 0x30), nullptr);
        auto *hex = dialog.findChild<QLineEdit *>(QStringLiteral("CpHex"));
        // With the old text selected, the first key typed replaces it, as it would for a user who
        // tabs into the field.
        hex->selectAll();
        QTest::keyClicks(hex, QStringLiteral("f8"));
        QCOMPARE(dialog.currentColor(), QColor(0x10, 0x20, 0x30)); // not a colour yet
        QTest::keyClicks(hex, QStringLiteral("0"));
        // Three digits already make a colour, each one being doubled: f80 becomes ff8800. With two
        // digits the dialog kept its previous colour.
        QCOMPARE(dialog.currentColor(), QColor(0xFF, 0x88, 0x00));
        // The field is not rewritten to the six-digit form while the user types. Doing so would
        // move the cursor and spoil the digits still to come.
        QCOMPARE(hex->text(), QStringLiteral("f80")); // what was typed stays
        QTest::keyClicks(hex, QStringLiteral("zz"));
        QCOMPARE(hex->text(), QStringLiteral("f80")); // the validator refuses other characters
        hex->clear();
        QTest::keyClicks(hex, QStringLiteral("#00ff00"));
        QCOMPARE(dialog.currentColor(), QColor(0, 255, 0));
        bool previewFound = false;
        // The preview is found by its accessible name, which spells out the old and the new
        // colour. Finding it thus also proves that the name is updated for screen readers.
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->accessibleName() == QStringLiteral("原 #102030，新 #00FF00"))
                previewFound = label->styleSheet().contains(
                    QStringLiteral("stop:0 rgba(16,32,48,1.000),stop:0.499 rgba(16,32,48,1.000),"
                                   "stop:0.5 rgba(0,255,0,1.000),stop:1 rgba(0,255,0,1.000)"));
        QVERIFY(previewFound);
        bool caption = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            caption |= label->text() == QStringLiteral("新 / 原");
        QVERIFY(caption);
    }

    void swatchesKeepAlpha()
    {
        // The last argument turns on the alpha controls; the slider looked for next belongs to
        // them.
        ColorPickerDialog dialog(QColor(10, 20, 30, 128), nullptr, QString(), true);
        auto *slider = dialog.findChild<QSlider *>();
        QVERIFY(slider);
        QCOMPARE(slider->value(), 128);
        QLabel *percent = nullptr;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text().endsWith(u'%'))
                percent = label;
        QVERIFY(percent);
        // 128 of 255 is about 50.2%, shown rounded as 50%.
        QCOMPARE(percent->text(), QStringLiteral("50%"));

        QPushButton *brand = nullptr;
        QPushButton *white = nullptr;
        for (QPushButton *swatch : dialog.findChildren<QPushButton *>(QStringLiteral("CpSwatch"))) {
            if (swatch->accessibleName() == QStringLiteral("品牌橙"))
                brand = swatch;
            if (swatch->accessibleName() == QStringLiteral("白"))
                white = swatch;
        }
        QVERIFY(brand && white);
        QCOMPARE(brand->toolTip(), QStringLiteral("品牌橙 · #F07A1F"));
        brand->click();
        // A swatch sets red, green and blue and leaves the alpha at 128, so choosing a colour does
        // not undo the chosen transparency.
        QCOMPARE(dialog.currentColor(), QColor(0xF0, 0x7A, 0x1F, 128));
        QCOMPARE(percent->text(), QStringLiteral("50%"));

        white->click();
        auto *pad = static_cast<ColorPickerDialog::SvPad *>(dialog.findChild<QWidget *>(QStringLiteral("CpPad")));
        // White has no hue, and Qt reports -1 for it. The pad has to hold a usable hue, so 0 is
        // expected here.
        QCOMPARE(pad->hue, 0);
        QCOMPARE(pad->saturation, 0);

        slider->setValue(255);
        QCOMPARE(dialog.currentColor().alpha(), 255);
        QCOMPARE(percent->text(), QStringLiteral("100%"));
    }

    void padAndBar()
    {
        ColorPickerDialog dialog(QColor(0xF0, 0x7A, 0x1F), nullptr);
        auto *pad = static_cast<ColorPickerDialog::SvPad *>(dialog.findChild<QWidget *>(QStringLiteral("CpPad")));
        // The cast is unchecked and rests on the object name alone, so the names CpPad and
        // CpValueBar must stay on widgets of these types.
        auto *bar = static_cast<ColorPickerDialog::HueBar *>(dialog.findChild<QWidget *>(QStringLiteral("CpValueBar")));
        QCOMPARE(pad->size(), QSize(240, 180));
        QCOMPARE(bar->size(), QSize(22, 180));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, 179));
        // The bar is 180 pixels high, so y 179 is its last row and gives the lowest value, while a
        // click at y 0 below gives 255.
        QCOMPARE(dialog.currentColor().value(), 0); // black
        // A press at the pad's top-left corner (QTest would take (0, 0) for "the centre").
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), pad->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                          Qt::LeftButton, {});
        QCoreApplication::sendEvent(pad, &press);
        // At value 0 every hue and saturation is the same black, so a choice on the pad would have
        // no visible effect. The value is therefore raised to 1, the smallest step that can carry
        // the new hue and saturation.
        QCOMPARE(dialog.currentColor().value(), 1); // not kept black
        QCOMPARE(dialog.currentColor().hsvHue(), 0);
        QCOMPARE(dialog.currentColor().hsvSaturation(), 255);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, 0));
        // Moving the value from 1 to 255 keeps the hue 0 and saturation 255 picked on the pad,
        // which gives pure red.
        QCOMPARE(dialog.currentColor(), QColor::fromHsv(0, 255, 255));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("CpHex"))->text(), QStringLiteral("#FF0000"));
    }

    void placementStaysOnScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.resize(300, 200);
        owner.move(area.right() - 100, area.bottom() - 80); // mostly off the screen
        owner.show();
        ColorPickerDialog dialog(Qt::red, &owner);
        // The position is read straight after construction, so the placement is already done
        // before the dialog is shown.
        const QRect placed(dialog.pos(), dialog.size());
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                       .arg(placed.width()).arg(placed.height())));
        // The dialog is pushed back only as far as necessary, so it ends flush with the right and
        // bottom edges instead of being centred elsewhere.
        QCOMPARE(placed.right(), area.right());
        QCOMPARE(placed.bottom(), area.bottom());
    }

    // Every chooser of the program starts in a folder that is there: the one its caller
    // names (a folder, or a file's folder) when it is there, else the folder of the last
    // choice, else the documents folder, else home.
    void fileChoosersStartInAFolderThatIsThere()
    {
        QTemporaryDir home;
        // Home and configuration both point into the temporary directory, so the test neither
        // reads nor changes the user's own folders and remembered choice. The directory is
        // declared first, so it outlives the two overrides.
        const test::ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
        const test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const QString pictures = home.filePath(QStringLiteral("Pictures"));
        const QString chosen = home.filePath(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(pictures) && QDir().mkpath(chosen));
        QVERIFY(test::writeFile(pictures + QStringLiteral("/a.png"), "png"));
        QVERIFY(test::writeFile(chosen + QStringLiteral("/b.txt"), "text"));

        QCOMPARE(filechooser::startFolder(pictures), pictures);
        // The path may name a folder, a file that exists, or one still to be written; for both
        // kinds of file its folder is the answer.
        QCOMPARE(filechooser::startFolder(pictures + QStringLiteral("/a.png")), pictures);
        QCOMPARE(filechooser::startFolder(pictures + QStringLiteral("/not-yet.png")), pictures);

        // A choice made: where the next chooser without a folder of its own starts.
        QString opened;
        whenModal<QFileDialog>([&opened, chosen](QFileDialog *d) {
            // The starting folder is recorded before a path is chosen, as choosing may change the
            // dialog's directory.
            opened = d->directory().absolutePath();
            test::choosePath(d, chosen + QStringLiteral("/b.txt"));
        });
        QCOMPARE(filechooser::openFile(nullptr, QStringLiteral("Open"), QString()), chosen + QStringLiteral("/b.txt"));
        QCOMPARE(opened, home.path()); // no documents folder yet
        QCOMPARE(filechooser::startFolder(), chosen);
        QCOMPARE(filechooser::startFolder(QStringLiteral("gimp")), chosen); // a program's name, no folder
        // A path whose folder does not exist is treated like no path at all, and the last choice
        // is used.
        QCOMPARE(filechooser::startFolder(home.filePath(QStringLiteral("gone/x.png"))), chosen);

        // That folder gone: the documents folder once it is there, home before.
        QVERIFY(QDir(chosen).removeRecursively());
        // The remembered folder is checked for existence on each call, so deleting it moves the
        // answer on to the next candidate without any reset.
        QCOMPARE(filechooser::startFolder(), home.path());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        QCOMPARE(filechooser::startFolder(), home.filePath(QStringLiteral("Documents")));

        // A save chooser offers its name in that folder, or in the one its path names.
        QString offered;
        whenModal<QFileDialog>([&offered](QFileDialog *d) {
            // fileNameEdit is the object name Qt gives to the name field of its own, non-native
            // file dialog, so the chooser must be using that dialog for this lookup to work.
            offered = d->directory().absolutePath() + u'/' + d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        });
        // The queued step only reads the dialog, so whenModal's pending rejection cancels it and
        // an empty path comes back.
        QVERIFY(filechooser::saveFile(nullptr, QStringLiteral("Save"), QStringLiteral("out.csv"), QString()).isEmpty());
        QCOMPARE(offered, home.filePath(QStringLiteral("Documents/out.csv")));
        whenModal<QFileDialog>([&offered](QFileDialog *d) {
            offered = d->directory().absolutePath() + u'/' + d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        });
        QVERIFY(filechooser::saveFile(nullptr, QStringLiteral("Save"), pictures + QStringLiteral("/shot.png"), QString()).isEmpty());
        // A path that names a folder wins over the documents folder, and its last part becomes the
        // offered name.
        QCOMPARE(offered, pictures + QStringLiteral("/shot.png"));
    }

    // The extension a name saved under a dialog's format gets: the chosen format's,
    // unless the name already ends in one the dialog offers.
    void chosenFormatsExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        const QString images = QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg);;GIF (*.gif)");
        QTest::newRow("no extension, PNG") << "/d/myreport_alpha" << "PNG (*.png)" << images << "/d/myreport_alpha.png";
        // A format with several patterns adds its first one, so JPEG gives .jpg and not .jpeg.
        QTest::newRow("no extension, JPEG") << "/d/shot" << "JPEG (*.jpg *.jpeg)" << images << "/d/shot.jpg";
        // The match ignores case and looks at the whole filter list, not just the chosen entry:
        // .JPEG is kept even though PNG is selected.
        QTest::newRow("another offered format kept") << "/d/shot.JPEG" << "PNG (*.png)" << images << "/d/shot.JPEG";
        QTest::newRow("a dot that is no extension") << "/d/v1.2" << "PNG (*.png)" << images << "/d/v1.2.png";
        // The new extension is appended, not swapped in: .tar is not on offer, so it counts as
        // part of the name.
        QTest::newRow("an extension nobody offers") << "/d/archive.tar" << "ZIP 压缩包 (*.zip)" << "ZIP 压缩包 (*.zip)"
                                                    << "/d/archive.tar.zip";
        // The whole of .workflow.json is added. Taking just the part after the last dot would give
        // daily.json, which the dialog's own filter would not list.
        QTest::newRow("two-part extension") << "/d/daily" << "操作流 (*.workflow.json)" << "操作流 (*.workflow.json)"
                                            << "/d/daily.workflow.json";
        QTest::newRow("two-part extension there") << "/d/daily.workflow.json" << "操作流 (*.workflow.json)"
                                                  << "操作流 (*.workflow.json)" << "/d/daily.workflow.json";
        // The chosen pattern * has no extension to add, even though another entry in the list
        // does.
        QTest::newRow("all files adds nothing") << "/d/notes" << "所有文件 (*)" << "CSV (*.csv);;所有文件 (*)" << "/d/notes";
        QTest::newRow("no filter at all") << "/d/notes" << "" << "" << "/d/notes";
    }
    void chosenFormatsExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        // The function works on the strings alone, so the made-up /d folder need not exist.
        QCOMPARE(filechooser::withChosenExtension(typed, chosen, filter), saved);
    }

    // The save chooser returns the name typed with the chosen format's extension, and
    // asks before that name replaces a file: "换个名字" brings the chooser back with
    // it, "替换" takes it.
    void saveChooserAddsTheExtensionAndAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        const QString images = QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg)");
        const auto typeAndSave = [](const QString &name, const QString &entry) {
            // Returns an action for whenModal that holds copies of both strings, since it runs
            // after this call has ended. An empty entry leaves the dialog's preselected format in
            // place.
            return [name, entry](QFileDialog *d) {
                if (!entry.isEmpty())
                    d->selectNameFilter(entry);
                d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
                // QFileDialog declares accept() as protected, while it is public in QDialog. The
                // call is virtual, so going through the base class still runs the file dialog's
                // own version.
                static_cast<QDialog *>(d)->accept();
            };
        };
        whenModal<QFileDialog>(typeAndSave(QStringLiteral("myreport_alpha"), QString()));
        QCOMPARE(filechooser::saveFile(nullptr, QStringLiteral("Save"), dir.filePath(QStringLiteral("shot.png")), images),
                 dir.filePath(QStringLiteral("myreport_alpha.png")));
        whenModal<QFileDialog>(typeAndSave(QStringLiteral("myreport_beta"), QStringLiteral("JPEG (*.jpg *.jpeg)")));
        // The offered name ends in .png, yet the format picked in the dialog decides, so the typed
        // name is saved as .jpg.
        QCOMPARE(filechooser::saveFile(nullptr, QStringLiteral("Save"), dir.filePath(QStringLiteral("shot.png")), images),
                 dir.filePath(QStringLiteral("myreport_beta.jpg")));

        // The existing file carries the extension while the test types just "taken", so the
        // question appears only if the extension is added before the check for an existing file.
        QVERIFY(test::writeFile(dir.filePath(QStringLiteral("taken.png")), "earlier"));
        QString offeredAgain;
        whenModal<QFileDialog>([&](QFileDialog *d) {
            typeAndSave(QStringLiteral("taken"), QString())(d);
            // The steps are nested because the dialogs come one after another inside a single
            // saveFile() call. Each step must be queued before the action that lets the next
            // dialog open.
            whenModal<VorpixMessageBox>([&](VorpixMessageBox *box) {
                QPushButton *other = buttonWithText(box, QStringLiteral("换个名字"));
                QVERIFY(other);
                whenModal<QFileDialog>([&](QFileDialog *again) {
                    offeredAgain = again->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                });
                other->click();
            });
        });
        // The chooser that comes back is only read, so whenModal's pending rejection cancels it,
        // and the call as a whole returns an empty path.
        QCOMPARE(filechooser::saveFile(nullptr, QStringLiteral("Save"), dir.filePath(QStringLiteral("shot.png")), images),
                 QString());
        // The second chooser offers the completed name, with its extension, so the user sees which
        // file was in the way.
        QCOMPARE(offeredAgain, QStringLiteral("taken.png"));
        whenModal<QFileDialog>([&](QFileDialog *d) {
            typeAndSave(QStringLiteral("taken"), QString())(d);
            // On this round the question is answered with the replace button, and the same path is
            // then returned without a second chooser.
            whenModal<VorpixMessageBox>([](VorpixMessageBox *box) {
                QPushButton *replace = buttonWithText(box, QStringLiteral("替换"));
                QVERIFY(replace);
                replace->click();
            });
        });
        QCOMPARE(filechooser::saveFile(nullptr, QStringLiteral("Save"), dir.filePath(QStringLiteral("shot.png")), images),
                 dir.filePath(QStringLiteral("taken.png")));
        QCOMPARE(test::readFile(dir.filePath(QStringLiteral("taken.png"))), QByteArray("earlier")); // asked, not written
    }

    void pickerTheme()
    {
        ColorPickerDialog dialog(Qt::red, nullptr);
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("QLineEdit#CpHex { background-color: #ffffff;")));
        test::useTheme(true);
        // The dialog was built in the light theme, so finding the dark field colour shows that its
        // sheet is built again when the theme changes.
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("QLineEdit#CpHex { background-color: #2f2a21;")));
        // Dark text on the orange button, in either theme: white on it is too faint.
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("color: #17140f; font-weight: bold;")));
        QVERIFY(!dialog.styleSheet().contains(u'@'));
        // The icon is drawn with smoothed edges, so a sample is taken where the ink is strongest.
        // It must be the dark theme's light text colour, or the icon would vanish on the dark
        // button.
        QCOMPARE(test::mostOpaque(dialog.findChild<QPushButton *>(QStringLiteral("CpDropper"))->icon().pixmap(48).toImage()),
                 QColor(0xF0, 0xEB, 0xE3));
    }
};

// moc's output follows at the end for the same reason as in any source file that defines a
// Q_OBJECT class: it needs the full class definition above it.
VORPIX_WIDGET_TEST_MAIN(TestDialogs)

#include "tst_dialogs.moc"
