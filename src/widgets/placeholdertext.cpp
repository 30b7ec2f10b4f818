/*
 * Gives text fields a placeholder colour computed from their own text and ground colours. The
 * event function calls the palette function when a field shows or its style or palette changes.
 */
#include "widgets/placeholdertext.h"

#include "widgets/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vorpix::ui {

void keepPlaceholderReadable(QWidget *field)
{
    if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QTextEdit *>(field) && !qobject_cast<QPlainTextEdit *>(field)
        && !qobject_cast<QComboBox *>(field))
        return;
    QPalette palette = field->palette();
    bool changed = false;
    // The Disabled group keeps the placeholder colour it has.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::Text);
        QColor ground = palette.color(group, QPalette::Base);
        // A field without a ground of its own lies on a surface of the theme.
        if (ground.alpha() < 255)
            ground = blendOver(c(Role::SurfaceBase), ground);
        QColor faded = text;
        // Scales the text's own alpha: opaque text fades to 0.6, half-transparent text to 0.3.
        faded.setAlphaF(0.6 * text.alphaF());
        const QColor prompt = readableOn(blendOver(ground, faded), ground);
        // Setting a palette raises PaletteChange, which comes back here through
        // keepPlaceholderReadableOn(). The second pass computes the same colour, finds it in place
        // and stops, so this comparison is what ends the loop.
        if (palette.color(group, QPalette::PlaceholderText) != prompt) {
            palette.setColor(group, QPalette::PlaceholderText, prompt);
            changed = true;
        }
    }
    if (changed)
        field->setPalette(palette);
}

bool keepPlaceholderReadableOn(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        if (watched->isWidgetType())
            keepPlaceholderReadable(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return false;
}

} // namespace vorpix::ui
