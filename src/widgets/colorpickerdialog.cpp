/*
 * Lets the user choose a colour in a modal dialog and returns it from pick(). The colour lives in
 * m_current: the pad edits hue and saturation, the HueBar edits the value (brightness), and the
 * swatches, hex field and opacity slider change their own part. Each of these handlers writes
 * m_current and then calls syncFromColor(), which copies it back into the controls and the
 * preview. That copy must not trigger the handlers again, so it sets plain fields, blocks the
 * slider's signals and relies on a hex signal that only user edits raise.
 */
#include "widgets/colorpickerdialog.h"

#include "app/application.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorpix {

namespace {

using ui::Role;

const QColor kThinEdge(0, 0, 0, 38);

// Draws a 1 pixel frame just inside the widget's edge. It leaves antialiasing off on the painter,
// so callers that draw curves or markers afterwards turn it on again.
void drawBorder(QPainter &p, const QWidget *w)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kThinEdge, 1));
    p.setBrush(Qt::NoBrush);
    // Without antialiasing a 1 pixel pen reaches one pixel past the rectangle's width and height.
    // For a 240 pixel widget, a width of 239 covers columns 0 to 239; 240 would lose the right
    // edge.
    p.drawRect(QRect(0, 0, w->width() - 1, w->height() - 1));
}

QPen markerPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Style sheet with @ tokens that applyTheme() replaces with theme colours. A token added here
// needs an entry there, and the object names must match those set in the constructor.
const char *const kPickerTemplate = R"(
QDialog#ColorPickerDialog { background-color: @bg; border: 1px solid @border; border-radius: 10px; }
QFrame#CpBar { background: @raised; border-bottom: 1px solid @border; border-top-left-radius: 10px; border-top-right-radius: 10px; }
QLabel { color: @text2; font-size: 12px; }
QLabel#CpBarText { color: @text1; font-size: 13px; }
QToolButton#TitleClose { background: transparent; color: @text2; border: none; font-size: 14px; border-top-right-radius: 10px; }
QToolButton#TitleClose:hover { background-color: @danger; color: #FFFFFF; }
QLineEdit#CpHex { background-color: @input; color: @text1; border: 1px solid @border; border-radius: 4px; padding: 5px 10px; font-size: 13px; }
QLineEdit#CpHex:focus { border-color: @accent; }
QPushButton#CpDropper { background: transparent; color: @text1; border: 1px solid @border; border-radius: 4px; padding: 5px 10px; font-size: 12px; }
QPushButton#CpDropper:hover { background-color: @input; border-color: @accent; }
QPushButton#CancelBtn { background-color: transparent; color: @text2; border: 1px solid @border; border-radius: 4px; padding: 6px 22px; min-width: 64px; font-size: 12px; }
QPushButton#CancelBtn:hover { background-color: @input; }
QPushButton#PrimaryBtn { background: @pbtn; color: @onbrand; font-weight: bold; border: 1px solid transparent; border-radius: 4px; padding: 6px 22px; min-width: 64px; font-size: 12px; }
QPushButton#PrimaryBtn:hover { background: @phover; }
)";

} // namespace

// ---- pad ---------------------------------------------------------------------

ColorPickerDialog::SvPad::SvPad(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CpPad"));
    setFixedSize(240, 180);
    setCursor(Qt::CrossCursor);
}

void ColorPickerDialog::SvPad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = width();
    const int h = height();
    for (int x = 0; x < w; ++x) {
        // Spreads hues 0 to 359 over the columns: at a width of 240, column 0 gives 0, column 120
        // gives 180 and column 239 gives 359. The std::max avoids a division by zero at a width of
        // 1.
        const int columnHue = x * 359 / std::max(1, w - 1);
        // Each column fades from full saturation at the top to none at the bottom, at the current
        // value, so the whole pad darkens as the bar is moved down.
        QLinearGradient grad(0, 0, 0, h);
        grad.setColorAt(0, QColor::fromHsv(columnHue, 255, value));
        grad.setColorAt(1, QColor::fromHsv(columnHue, 0, value));
        p.fillRect(QRect(x, 0, 1, h), grad);
    }
    drawBorder(p, this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // Maps the colour back to a point, the reverse of pickAt(). On the 240 by 180 pad, hue 359
    // lands on x 239, saturation 255 on y 0 and saturation 0 on y 179.
    const int cx = (w - 1) * hue / 359;
    const int cy = (h - 1) * (255 - saturation) / 255;
    // Both corners are inclusive, which makes the marker 10 by 10 pixels.
    const QRect marker(QPoint(cx - 5, cy - 5), QPoint(cx + 4, cy + 4));
    // A wide dark ring under a narrow white one keeps the marker visible on both light and dark
    // colours.
    p.setPen(markerPen(QColor(0, 0, 0, 180), 3));
    p.drawEllipse(marker);
    p.setPen(markerPen(Qt::white, 1.5));
    p.drawEllipse(marker);
}

void ColorPickerDialog::SvPad::pickAt(const QPoint &pos)
{
    const int w = width();
    const int h = height();
    // During a drag Qt keeps sending positions from outside the widget, so they are clamped to its
    // edge. The hue therefore stays in 0 to 359 and the saturation in 0 to 255.
    hue = std::clamp(pos.x(), 0, w - 1) * 359 / std::max(1, w - 1);
    // The top row is full saturation: y 0 gives 255, y 90 gives 255 - 128 = 127, and y 179 gives
    // 0.
    saturation = 255 - std::clamp(pos.y(), 0, h - 1) * 255 / std::max(1, h - 1);
    update();
    // The fields are already updated here. The dialog's callback stores the colour and writes the
    // same fields again through syncFromColor().
    if (onChanged)
        onChanged(hue, saturation);
}

void ColorPickerDialog::SvPad::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->position().toPoint());
}

void ColorPickerDialog::SvPad::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no single button, so the set of held buttons is what tells a drag from
    // a hover.
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position().toPoint());
}

// ---- bar ---------------------------------------------------------------------

ColorPickerDialog::HueBar::HueBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CpValueBar"));
    // The height matches the pad, so the two line up side by side.
    setFixedSize(22, 180);
    setCursor(Qt::UpArrowCursor);
}

void ColorPickerDialog::HueBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient grad(0, 0, 0, height());
    // Runs from full brightness at the top to black at the bottom, for the hue and saturation
    // currently picked on the pad.
    grad.setColorAt(0, QColor::fromHsv(hue, saturation, 255));
    grad.setColorAt(1, QColor::fromHsv(hue, saturation, 0));
    p.fillRect(rect(), grad);
    drawBorder(p, this);
    // The reverse of pickAt(): value 255 puts the line on the top row and value 0 on the bottom
    // row.
    const int y = (height() - 1) * (255 - value) / 255;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(markerPen(QColor(0, 0, 0, 180), 3));
    p.drawLine(0, y, width(), y);
    p.setPen(markerPen(Qt::white, 1.5));
    p.drawLine(0, y, width(), y);
}

void ColorPickerDialog::HueBar::pickAt(const QPoint &pos)
{
    const int h = height();
    // The same clamping as on the pad: y 0 gives 255, y 179 gives 0, and a drag beyond either end
    // stays at that end.
    value = 255 - std::clamp(pos.y(), 0, h - 1) * 255 / std::max(1, h - 1);
    update();
    if (onChanged)
        onChanged(value);
}

void ColorPickerDialog::HueBar::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->position().toPoint());
}

void ColorPickerDialog::HueBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position().toPoint());
}

// ---- dialog ------------------------------------------------------------------

ColorPickerDialog::ColorPickerDialog(const QColor &initial, QWidget *parent, const QString &title, bool showAlpha)
    : ui::FramelessDialog(parent)
    , m_current(initial.isValid() ? initial : QColor(Qt::white))
    , m_oldColor(m_current)
{
    setObjectName(QStringLiteral("ColorPickerDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // At this point the dropper button has not been created, so only the style sheet is set. The
    // second call near the end of the constructor adds the button's icon.
    applyTheme();
    ui::restyleOnThemeChange(this, [this] { applyTheme(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    const ui::DialogTitle bar = ui::makeDialogTitle(this, QStringLiteral("CpBar"), QStringLiteral("CpBarText"),
                                                    title.isEmpty() ? tr("选择颜色") : title, QSize(40, 36));
    bar.bar->layout()->setSpacing(8);
    bar.close->setCursor(Qt::PointingHandCursor);
    bar.close->setAccessibleName(tr("关闭"));
    root->addWidget(bar.bar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 14, 16, 14);
    body->setSpacing(12);

    // Pad, bar and preview.
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(10);
    m_pad = new SvPad(this);
    m_bar = new HueBar(this);
    pickerRow->addWidget(m_pad);
    pickerRow->addWidget(m_bar);
    auto *previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(4);
    previewColumn->addWidget(new QLabel(tr("新 / 原"), this));
    m_preview = new QLabel(this);
    m_preview->setFixedSize(64, 158);
    previewColumn->addWidget(m_preview);
    previewColumn->addStretch();
    pickerRow->addLayout(previewColumn);
    pickerRow->addStretch();
    body->addLayout(pickerRow);

    m_pad->onChanged = [this](int hue, int saturation) {
        // The pad supplies hue and saturation; value and alpha are carried over. The value is
        // raised to at least 1, so a pick made while the colour is black continues from value 1.
        m_current = QColor::fromHsv(hue, saturation, std::max(m_current.value(), 1), m_current.alpha());
        syncFromColor(false);
    };
    m_bar->onChanged = [this](int value) {
        // QColor reports hue -1 for white, black and greys. Using 0 instead changes nothing
        // visible, as their saturation is 0.
        m_current = QColor::fromHsv(std::max(m_current.hue(), 0), m_current.saturation(), value, m_current.alpha());
        syncFromColor(false);
    };

    // Swatches, in the theme in effect now.
    const std::pair<QString, QColor> swatches[] = {
        {tr("品牌橙"), ui::c(Role::BrandFill)},   {tr("成功绿"), ui::c(Role::Success)},
        {tr("警告黄"), ui::c(Role::Warning)},     {tr("危险红"), ui::c(Role::Danger)},
        {tr("信息蓝"), ui::c(Role::Info)},        {tr("AI 紫"), ui::c(Role::Ai)},
        {tr("主文字色"), ui::c(Role::TextPrimary)}, {tr("次文字色"), ui::c(Role::TextSecondary)},
        {tr("白"), QColor(0xFF, 0xFF, 0xFF)},     {tr("黑"), QColor(0x00, 0x00, 0x00)},
    };
    auto *swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(6);
    for (const auto &[name, color] : swatches) {
        auto *swatch = new QPushButton(this);
        swatch->setObjectName(QStringLiteral("CpSwatch"));
        swatch->setFixedSize(20, 20);
        swatch->setCursor(Qt::PointingHandCursor);
        // The colour's own hex value is shown next to its name, so the tooltip stays right when
        // the theme supplies another shade.
        swatch->setToolTip(QStringLiteral("%1 · %2").arg(name, color.name().toUpper()));
        swatch->setAccessibleName(name);
        swatch->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:4px;}")
                                  .arg(color.name(), ui::rgba(kThinEdge)));
        // A plain copy for the lambda: structured bindings cannot be captured before C++20, and
        // the array itself is gone once the constructor returns.
        const QColor swatchColor = color;
        connect(swatch, &QPushButton::clicked, this, [this, swatchColor] {
            QColor next = swatchColor;
            // A swatch replaces only the colour; the opacity chosen so far is kept.
            next.setAlpha(m_current.alpha());
            m_current = next;
            syncFromColor(false);
        });
        swatchRow->addWidget(swatch);
    }
    swatchRow->addStretch();
    body->addLayout(swatchRow);

    // Hex field and eyedropper.
    auto *hexRow = new QHBoxLayout;
    hexRow->setSpacing(8);
    hexRow->addWidget(new QLabel(tr("十六进制"), this));
    m_hex = new QLineEdit(this);
    m_hex->setObjectName(QStringLiteral("CpHex"));
    m_hex->setFixedWidth(110);
    m_hex->setAccessibleName(tr("颜色十六进制值"));
    // Accepts unfinished input, from nothing up to six digits with an optional #, so that the user
    // can type and delete freely. Whether the text is a colour yet is decided in the handler
    // below.
    m_hex->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^#?[0-9A-Fa-f]{0,6}$")), m_hex));
    // textEdited is raised by user edits only, so the setText() in syncFromColor() does not come
    // back here.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &typed) {
        QString text = typed.trimmed();
        // The validator lets the # be left out, but without it QColor would read the text as a
        // colour name.
        if (!text.startsWith(QLatin1Char('#')))
            text.prepend(QLatin1Char('#'));
        QColor parsed = QColor::fromString(text);
        // Lengths that are no colour leave the current one alone: "F8" is ignored, while "F80" is
        // taken as #FF8800.
        if (!parsed.isValid())
            return;
        parsed.setAlpha(m_current.alpha());
        m_current = parsed;
        // True leaves the field as typed. Rewriting it would turn "#F80" into "#FF8800" while the
        // user may still be adding digits.
        syncFromColor(true);
    });
    hexRow->addWidget(m_hex);
    m_dropper = new QPushButton(tr("屏幕取色"), this);
    m_dropper->setObjectName(QStringLiteral("CpDropper"));
    m_dropper->setAccessibleName(m_dropper->text());
    m_dropper->setCursor(Qt::PointingHandCursor);
    m_dropper->setToolTip(tr("点一下，然后在屏幕任意处再点一下取那里的颜色"));
    connect(m_dropper, &QPushButton::clicked, this, &ColorPickerDialog::startEyedropper);
    hexRow->addWidget(m_dropper);
    hexRow->addStretch();
    body->addLayout(hexRow);

    // Opacity.
    if (showAlpha) {
        // Without this row m_opacity and m_opacityLabel are not set up, which is why
        // syncFromColor() tests both. The alpha of the initial colour is then still carried
        // through to the result.
        auto *alphaRow = new QHBoxLayout;
        alphaRow->setSpacing(8);
        alphaRow->addWidget(new QLabel(tr("透明度"), this));
        m_opacity = new QSlider(Qt::Horizontal, this);
        m_opacity->setRange(0, 255);
        m_opacity->setFixedWidth(200);
        m_opacity->setAccessibleName(tr("颜色透明度"));
        connect(m_opacity, &QSlider::valueChanged, this, [this](int alpha) {
            m_current.setAlpha(alpha);
            // The slider already holds this alpha, so syncFromColor() leaves it alone and only
            // refreshes the label and the other controls.
            syncFromColor(false);
        });
        alphaRow->addWidget(m_opacity);
        m_opacityLabel = new QLabel(this);
        // A fixed width keeps the row still while the text changes between 0% and 100%.
        m_opacityLabel->setFixedWidth(44);
        alphaRow->addWidget(m_opacityLabel);
        alphaRow->addStretch();
        body->addLayout(alphaRow);
    }
    root->addLayout(body);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 0, 16, 14);
    footer->setSpacing(8);
    footer->addStretch();
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("PrimaryBtn"));
    ok->setCursor(Qt::PointingHandCursor);
    // Lets the Enter key accept the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(ok);
    root->addLayout(footer);

    applyTheme();
    // Puts the initial colour into the controls just built, so it has to come after all of them
    // exist.
    syncFromColor(false);
    adjustSize();
    // The size must be final before the dialog is centred, because centerOnOwnerWindow() works
    // with width() and height().
    setFixedSize(sizeHint());
    centerOnOwnerWindow(parent);
}

// Runs the dialog and blocks until it closes. Cancelling returns an invalid QColor, so callers
// must test isValid() before using the result.
QColor ColorPickerDialog::pick(const QColor &initial, QWidget *parent, const QString &title, bool showAlpha)
{
    ColorPickerDialog dialog(initial, parent, title, showAlpha);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.m_current;
    return {};
}

// Brings the controls and the preview in line with m_current. Pass true when the change was typed
// into the hex field, so that its text is not replaced under the cursor.
void ColorPickerDialog::syncFromColor(bool fromHexField)
{
    // The pad and the bar compute with 0 to 359, so the -1 of a grey becomes 0.
    const int hue = std::max(m_current.hue(), 0);
    // The fields are set directly instead of through pickAt(), so onChanged does not fire and lead
    // back into this method.
    m_pad->hue = m_bar->hue = hue;
    m_pad->saturation = m_bar->saturation = m_current.saturation();
    m_pad->value = m_bar->value = m_current.value();
    m_pad->update();
    m_bar->update();
    if (!fromHexField)
        m_hex->setText(m_current.name().toUpper());
    if (m_opacity && m_opacity->value() != m_current.alpha()) {
        // Without the blocker, setValue() would raise valueChanged, whose handler calls this
        // method again.
        const QSignalBlocker block(m_opacity);
        m_opacity->setValue(m_current.alpha());
    }
    // Integer division rounds down: alpha 128 shows 50%, 254 shows 99%, and only 255 shows 100%.
    if (m_opacityLabel)
        m_opacityLabel->setText(QStringLiteral("%1%").arg(m_current.alpha() * 100 / 255));
    // The stops at 0.499 and 0.5 lie so close together that the gradient becomes a hard edge: the
    // old colour fills the left half and the new one the right half.
    m_preview->setStyleSheet(QStringLiteral("QLabel{border:1px solid %1;border-radius:4px;"
                                            "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 %2,"
                                            "stop:0.499 %2,stop:0.5 %3,stop:1 %3);}")
                                 .arg(ui::rgba(kThinEdge), ui::rgba(m_oldColor), ui::rgba(m_current)));
    // The same comparison in words, since a screen reader cannot get it from the painted
    // background.
    m_preview->setAccessibleName(
        tr("原 %1，新 %2").arg(m_oldColor.name().toUpper(), m_current.name().toUpper()));
}

void ColorPickerDialog::applyTheme()
{
    const bool dark = Application::isEffectiveDark();
    setStyleSheet(ui::replaceTokens(QString::fromUtf8(kPickerTemplate), {
        {"@bg", (dark ? ui::Color::SurfaceBase : ui::Light::SurfaceBase).name()},
        {"@raised", (dark ? ui::Color::SurfaceRaised : ui::Light::SurfaceRaised).name()},
        {"@input", (dark ? ui::Color::SurfaceOverlay : ui::Light::SurfaceBase).name()},
        {"@border", (dark ? ui::Color::Border : ui::Light::Border).name()},
        {"@text1", (dark ? ui::Color::TextPrimary : ui::Light::TextPrimary).name()},
        {"@text2", (dark ? ui::Color::TextSecondary : ui::Light::TextSecondary).name()},
        {"@danger", (dark ? ui::Color::DangerV2 : ui::Light::Danger).name()},
        {"@accent", (dark ? ui::Color::BrandFill : ui::Light::BrandFill).name()},
        {"@pbtn", QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 #d35a0c)")
                      .arg(ui::c(Role::BrandFill, dark).name())},
        {"@onbrand", ui::onBrandText().name()}, // white on the orange is too faint to read
        {"@phover", (dark ? ui::Color::BrandFill : ui::Light::BrandFill).name()},
    }));
    if (m_dropper) {
        const QColor iconColor = ui::detail::darkFlag() ? ui::Color::TextPrimary : ui::Light::TextPrimary;
        m_dropper->setIcon(IconFactory::make(IconFactory::ScanLine, iconColor, 14));
    }
}

QColor ColorPickerDialog::screenColorAt(const QPoint &globalPos)
{
    // The screen under the point, in that screen's own coordinates: grabbing the
    // primary screen with global coordinates reads the wrong pixel elsewhere.
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    // The point may lie in a gap between screens; the invalid colour tells the caller that nothing
    // was read.
    if (!screen)
        return {};
    // For a screen that starts at x 1920, the global point (2000, 50) becomes (80, 50).
    const QPoint local = globalPos - screen->geometry().topLeft();
    const QPixmap pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1);
    // A platform may refuse to grab the screen, which gives a null pixmap.
    if (pixel.isNull())
        return {};
    // On a scaled display the one logical pixel can hold several device pixels; the top left one
    // is read.
    return pixel.toImage().pixelColor(0, 0);
}

void ColorPickerDialog::startEyedropper()
{
    hide();
    QCoreApplication::processEvents();
    const QPoint pos = QCursor::pos();
    const QColor picked = screenColorAt(pos);
    show();
    activateWindow();
    if (!picked.isValid())
        return;
    QColor next = picked;
    // The grabbed pixel says nothing about the wanted opacity, so the current alpha is kept.
    next.setAlpha(m_current.alpha());
    m_current = next;
    syncFromColor(false);
}

// Centres the dialog on the owner's window and keeps it inside the available screen area. Without
// an owner it is centred on the screen under the cursor, or on the primary one.
void ColorPickerDialog::centerOnOwnerWindow(QWidget *owner)
{
    // Both rectangles start out invalid, which stands for "not known" in the tests below.
    QRect anchor;
    QRect bounds;
    QWidget *win = owner ? owner->window() : nullptr;
    if (win) {
        anchor = win->frameGeometry();
        if (QScreen *screen = win->screen())
            bounds = screen->availableGeometry();
    }
    if (!bounds.isValid()) {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            bounds = screen->availableGeometry();
        else if (!anchor.isValid())
            return;
    }
    // With no owner window to centre on, the screen area itself becomes the reference.
    if (!anchor.isValid())
        anchor = bounds;
    // right() is left + width - 1. For an owner at x 100 and 800 wide, the centre is (100 + 899) /
    // 2 = 499, and a dialog 400 wide starts at 499 - 199 = 300, with 200 pixels free on each side.
    const int centreX = (anchor.left() + anchor.right()) / 2;
    const int centreY = (anchor.top() + anchor.bottom()) / 2;
    int left = centreX - (width() - 1) / 2;
    int top = centreY - (height() - 1) / 2;
    // With bounds from 0 to 1919 and a dialog 400 wide, left is at most 1919 - 399 = 1520, so the
    // last column falls on 1919.
    if (bounds.isValid()) {
        // Where the dialog is larger than the bounds, the left or top bound wins.
        left = std::max(bounds.left(), std::min(left, bounds.right() - (width() - 1)));
        top = std::max(bounds.top(), std::min(top, bounds.bottom() - (height() - 1)));
    }
    move(left, top);
}

void ColorPickerDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels, so pick() returns an invalid colour. Other keys go on to QDialog, which lets
    // Enter press the default button.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vorpix
