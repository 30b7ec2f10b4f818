/*
 * Lays out the non-empty items row by row in equal-width cells, with the column count worked out
 * from the width at hand. Measuring and placing share arrange(): heightForWidth() runs it dry and
 * setGeometry() runs it for real, so the height promised to the parent layout is the height used.
 * The narrowest width at which a tile still fits comes from the items' minimum sizes, gathered
 * through shown().
 */
#include "widgets/tilegrid.h"

#include <QWidget>

#include <algorithm>

namespace vorpix::ui {

TileGrid::TileGrid(int maxColumns, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_maxColumns(std::max(1, maxColumns))
{
    setSpacing(spacing);
}

// The layout owns its items, so those not taken out through takeAt() are deleted here.
TileGrid::~TileGrid()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TileGrid::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int TileGrid::count() const
{
    return int(m_items.size());
}

QLayoutItem *TileGrid::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *TileGrid::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TileGrid::expandingDirections() const
{
    return Qt::Horizontal;
}

bool TileGrid::hasHeightForWidth() const
{
    return true;
}

int TileGrid::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// Items that report themselves empty, such as those of hidden widgets, are skipped, so they leave
// no hole in the grid.
QList<QLayoutItem *> TileGrid::shown() const
{
    QList<QLayoutItem *> items;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            items << item;
    }
    return items;
}

int TileGrid::columnsFor(int width) const
{
    const QMargins m = contentsMargins();
    int widest = 0;
    for (const QLayoutItem *item : shown())
        widest = std::max(widest, item->minimumSize().width());
    const int room = width - m.left() - m.right();
    // One spacing is added to the room because n columns need only n - 1 gaps: with tiles of 200,
    // spacing 10 and room 620, 630 / 210 gives 3.
    const int columns = widest > 0 ? (room + spacing()) / (widest + spacing()) : m_maxColumns;
    return std::clamp(columns, 1, m_maxColumns);
}

QSize TileGrid::minimumSize() const
{
    const QMargins m = contentsMargins();
    int widest = 0;
    for (const QLayoutItem *item : shown())
        widest = std::max(widest, item->minimumSize().width());
    // This width holds exactly one column of the widest tile, so the minimum height is that of the
    // stacked tiles.
    const int width = widest + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize TileGrid::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QList<QLayoutItem *> items = shown();
    int widest = 0;
    for (const QLayoutItem *item : items)
        widest = std::max(widest, item->sizeHint().width());
    const int columns = std::max(1, std::min(m_maxColumns, int(items.size())));
    const int width = columns * widest + (columns - 1) * spacing() + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

void TileGrid::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TileGrid::arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const QList<QLayoutItem *> items = shown();
    const int columns = columnsFor(rect.width());
    // Integer division can leave a few pixels unused at the right edge.
    const int cell = std::max(0, (area.width() - (columns - 1) * spacing()) / columns);
    int y = area.top();
    for (qsizetype first = 0; first < items.size(); first += columns) {
        int rowHeight = 0;
        for (qsizetype i = first; i < std::min(items.size(), first + columns); ++i) {
            const QLayoutItem *item = items.at(i);
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height());
        }
        if (place) {
            for (qsizetype i = first; i < std::min(items.size(), first + columns); ++i)
                items.at(i)->setGeometry(QRect(area.left() + int(i - first) * (cell + spacing()), y, cell, rowHeight));
        }
        y += rowHeight + spacing();
    }
    // Each row added a spacing after itself; the last one is taken off again.
    return (items.isEmpty() ? 0 : y - spacing() - area.top()) + m.top() + m.bottom();
}

} // namespace vorpix::ui
