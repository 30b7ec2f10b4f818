/*
 * Wraps items into lines with a single pass, doLayout(), that either only measures or also places.
 * heightForWidth() and setGeometry() both go through it, so the height promised for a width
 * matches the lines that are then laid out. The layout owns its items until takeAt() hands them
 * out.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

namespace vorpix::ui {

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing < 0 ? 4 : hSpacing)
    , m_vSpacing(vSpacing < 0 ? 4 : vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

// Ends when takeAt() returns null on the empty list. Deleting an item leaves the widget it stands
// for alone.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Ownership passes to the caller. An index out of range must give null, as loops that empty a
// layout stop on it.
QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The largest single item decides, so the layout may shrink until each line holds one item.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + m_hSpacing;
        // area.right() is the last pixel column inside the area.
        if (x + hint.width() > area.right() && lineHeight > 0) {
            // A lineHeight above zero means the line already holds something. An item wider than
            // the whole area therefore stays on its line when it comes first, with no blank line
            // above it.
            x = area.x();
            y += lineHeight + m_vSpacing;
            nextX = x + hint.width() + m_hSpacing;
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace vorpix::ui
