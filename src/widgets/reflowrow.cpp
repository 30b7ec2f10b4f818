/*
 * Lays out two parts side by side while the width allows it and stacks them otherwise. The first
 * item added is the main part, the second the side part. Measuring and placing share arrange(), so
 * the height reported for a width matches the geometry set later, and sideBySide() makes the
 * choice for both.
 */
#include "widgets/reflowrow.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace vorpix::ui {

namespace {

// The height an item takes at `width`: its height for that width where it has one.
int heightAt(const QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? std::max(item->heightForWidth(width), item->minimumSize().height())
                                     : item->sizeHint().height();
}

} // namespace

ReflowRow::ReflowRow(QWidget *parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
}

ReflowRow::~ReflowRow()
{
    // Taking index 0 moves the side part up to it, so the loop reaches both items. The layout owns
    // its items and deletes them here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ReflowRow::addItem(QLayoutItem *item)
{
    if (!m_main)
        m_main = item;
    else if (!m_side)
        m_side = item;
    else
        delete item; // a row has two parts
}

int ReflowRow::count() const
{
    return (m_main ? 1 : 0) + (m_side ? 1 : 0);
}

QLayoutItem *ReflowRow::itemAt(int index) const
{
    return index == 0 ? m_main : index == 1 ? m_side : nullptr;
}

QLayoutItem *ReflowRow::takeAt(int index)
{
    QLayoutItem *taken = nullptr;
    if (index == 0) {
        // The side part becomes the main part, so indexes stay without a gap and itemAt(0) is null
        // only when the row is empty.
        taken = std::exchange(m_main, m_side);
        m_side = nullptr;
    } else if (index == 1) {
        taken = std::exchange(m_side, nullptr);
    }
    return taken;
}

Qt::Orientations ReflowRow::expandingDirections() const
{
    return Qt::Horizontal;
}

bool ReflowRow::hasHeightForWidth() const
{
    return true;
}

int ReflowRow::heightForWidth(int width) const
{
    // The zero height has no effect, since the rectangle's height is read only when placing.
    return arrange(QRect(0, 0, width, 0), false);
}

// Takes the full width, margins included, and subtracts them itself. With a main minimum of 200, a
// spacing of 8 and a side hint of 100, the parts stay in one row down to 308 inside the margins.
// Even parts need half the space left after the spacing to hold the larger minimum.
bool ReflowRow::sideBySide(int width) const
{
    if (!m_main || !m_side || m_side->isEmpty())
        return true;
    const QMargins m = contentsMargins();
    const int area = width - m.left() - m.right();
    if (m_even)
        return sideWidthAt(area) >= std::max(m_main->minimumSize().width(), m_side->minimumSize().width());
    return area >= m_main->minimumSize().width() + spacing() + m_side->sizeHint().width();
}

// Expects the width without margins. For even parts 309 wide with a spacing of 8 this gives 150,
// and arrange() leaves the odd pixel to the main part, 151.
int ReflowRow::sideWidthAt(int width) const
{
    return m_even ? (width - spacing()) / 2 : m_side->sizeHint().width();
}

void ReflowRow::setEvenParts(bool even)
{
    m_even = even;
    invalidate();
}

void ReflowRow::setPartAlignment(Qt::Alignment alignment)
{
    m_partAlignment = alignment;
    invalidate();
}

// Uses the wider of the two minimums rather than their sum, so the row can shrink far enough to
// stack. The height is the one needed at that width.
QSize ReflowRow::minimumSize() const
{
    const QMargins m = contentsMargins();
    int width = 0;
    for (const QLayoutItem *item : {m_main, m_side}) {
        if (item && !item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    }
    width += m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize ReflowRow::sizeHint() const
{
    const QMargins m = contentsMargins();
    int width = m.left() + m.right();
    int height = 0;
    for (const QLayoutItem *item : {m_main, m_side}) {
        if (!item || item->isEmpty())
            continue;
        width += item->sizeHint().width() + (item == m_side ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height + m.top() + m.bottom());
}

void ReflowRow::setGeometry(const QRect &rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Returns the height needed, margins included. Items are moved only if `place` is set; a mere
// height query must leave them where they are.
int ReflowRow::arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const bool side = m_side && !m_side->isEmpty();
    // With the main part absent or hidden, the side part gets the whole width and no spacing is
    // counted.
    if (!m_main || m_main->isEmpty()) {
        if (side && place)
            m_side->setGeometry(QRect(area.topLeft(), QSize(area.width(), heightAt(m_side, area.width()))));
        return (side ? heightAt(m_side, area.width()) : 0) + m.top() + m.bottom();
    }
    if (!side || sideBySide(rect.width())) {
        const int sideWidth = side ? sideWidthAt(area.width()) : 0;
        const int mainWidth = area.width() - (side ? sideWidth + spacing() : 0);
        const int mainHeight = heightAt(m_main, mainWidth);
        const int sideHeight = side ? heightAt(m_side, sideWidth) : 0;
        const int height = std::max(mainHeight, sideHeight);
        if (place) {
            // Each part in the middle of the row's height, as a box layout would, or at its top.
            const bool middle = !(m_partAlignment & Qt::AlignTop);
            // Centres the row in spare height; max() keeps it at the top edge when there is too
            // little. In an area 40 high, parts of 20 and 30 make a row of 30 starting at 5, with
            // the main part at 10 and the side part at 5.
            const int top = area.top() + (middle ? std::max(0, (area.height() - height) / 2) : 0);
            m_main->setGeometry(QRect(area.left(), top + (middle ? (height - mainHeight) / 2 : 0), mainWidth, mainHeight));
            // QRect::right() is the last pixel inside, so the 1 is needed for the side part to end
            // exactly at the area's edge.
            if (side)
                m_side->setGeometry(QRect(area.right() + 1 - sideWidth, top + (middle ? (height - sideHeight) / 2 : 0),
                                          sideWidth, sideHeight));
        }
        return height + m.top() + m.bottom();
    }
    // Stacked, both parts take the full width and start at the top; the part alignment plays no
    // role and spare height stays below.
    const int mainHeight = heightAt(m_main, area.width());
    const int sideHeight = heightAt(m_side, area.width());
    if (place) {
        m_main->setGeometry(QRect(area.left(), area.top(), area.width(), mainHeight));
        m_side->setGeometry(QRect(area.left(), area.top() + mainHeight + spacing(), area.width(), sideHeight));
    }
    return mainHeight + spacing() + sideHeight + m.top() + m.bottom();
}

} // namespace vorpix::ui
