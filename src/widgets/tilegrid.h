#pragma once

#include <QLayout>
#include <QList>

namespace vorpix::ui {

// Tiles of one width in as many columns as the width holds them whole (at most
// `maxColumns`), row after row: a page of cards keeps its three columns where there is
// room and goes to two, then one, on a small screen or at a large scale, rather than
// cutting the cards' texts.
class TileGrid : public QLayout {
    Q_OBJECT
public:
    explicit TileGrid(int maxColumns, int spacing, QWidget *parent = nullptr);
    ~TileGrid() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // How many columns the tiles take within `width` (margins included).
    int columnsFor(int width) const;

private:
    int arrange(const QRect &rect, bool place) const;
    QList<QLayoutItem *> shown() const;

    QList<QLayoutItem *> m_items;
    int m_maxColumns;
};

} // namespace vorpix::ui
