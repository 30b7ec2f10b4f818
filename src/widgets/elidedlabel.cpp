/*
 * Keeps the whole string in m_full and gives QLabel only the cut that fits, computed again after a
 * change of text, size, font or style.
 */
#include "widgets/elidedlabel.h"

#include "widgets/shownbound.h"

#include <QEvent>

#include <algorithm>

namespace vorpix::ui {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    // A screen reader reads the whole text, not what fits (within what any control shows).
    setAccessibleName(shownText(text));
    // The size hint follows the whole text, so the layout must hear of a change even when the
    // visible cut stays the same.
    updateGeometry();
    elide_();
}

QSize ElidedLabel::sizeHint() const
{
    const int frame = 2 * (frameWidth() + margin());
    return QSize(fontMetrics().horizontalAdvance(shownText(m_full)) + frame, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout shrink the label below its current text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide_();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        elide_();
    }
}

void ElidedLabel::elide_()
{
    // contentsRect() already leaves out the frame, so only the margins are taken off here.
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = elided(fontMetrics(), m_full, m_mode, std::max(room, 0));
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace vorpix::ui
