#pragma once

#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace vorpix::ui {
class FormRow;
}

// The pieces every page of the settings window is built from: cards, labelled rows,
// check boxes with an indented hint, and the window's one style sheet. Widgets are made
// without a parent; the layout they go into owns them. GUI thread.
namespace vorpix::settingsui {

// The page template: rules keyed by object names, with @token@ placeholders that the
// current theme fills (SettingsPanel::baseStyleSheet).
extern const char *const kSettingsTemplate;
// The template set directly on the long page's scroll area.
extern const char *const kScrollAreaTemplate;

// The nine watermark anchors in the order of the position list; config.ini stores
// these names.
inline constexpr std::array<const char *, 9> kWatermarkAnchorKeys = {
    "TopLeft", "TopCenter", "TopRight", "MiddleLeft", "Center", "MiddleRight", "BottomLeft", "BottomCenter", "BottomRight"};

// A framed card ("SettingsCard"); `body` receives its layout for the rows. A head with
// "CardTitle" and a word-wrapped "CardSub" comes first when either text is given.
QFrame *makeCard(const QString &title, QVBoxLayout **body, const QString &subtitle = {});

// A form row with the label and hint, its top divider as given, the control (when
// given) at its right; appended to `layout` and returned. The settings search finds
// every row with a label.
ui::FormRow *addRow(QVBoxLayout *layout, const QString &label, const QString &hint, QWidget *control, bool divider);

// The check box and, when `hint` is not empty, a word-wrapped "CheckHint" under it,
// indented to the box's text.
QWidget *makeCheckRow(QCheckBox *box, const QString &hint);

// The whole style sheet of the settings window for the current theme: the page
// template, the combo arrow, the check mark, the spin arrows, the scroll-area block
// and the card block, in that order.
QString composedStyle();

// The path of the check-mark image in the on-brand text colour, drawn into the data
// directory on first need and reused afterwards.
QString checkMarkAsset();

// A colour as "#rrggbb" (its alpha left out), as the settings store colours.
QString hex6(const QColor &colour);

// Selects the item whose data is `value`, else the first.
void selectData(QComboBox *combo, const QString &value);

// Keeps the spin box's suffix the unit that reads right with its value ("1 day",
// "30 days"): `countText(n)` is a plural text that starts with the number ("%n 天"),
// and the suffix is what follows the number. Call after the range is set.
void setCountSuffix(QSpinBox *spin, const std::function<QString(int)> &countText);

} // namespace vorpix::settingsui
