#pragma once

#include <QLayout>

namespace vorpix::ui {

// A row of two parts, the main one and a side one (a row's buttons, a choice that goes
// with it): side by side while the width holds the main part at its least and the side
// part whole, the side part under the main one when it does not. A list whose rows would
// otherwise push it wider than its window stays inside it on a small screen or at a
// large scale. The first item added is the main part, the second the side part.
class ReflowRow : public QLayout {
    Q_OBJECT
public:
    explicit ReflowRow(QWidget *parent = nullptr, int spacing = 16);
    ~ReflowRow() override;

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

    // Whether the parts go side by side within `width` (margins included).
    bool sideBySide(int width) const;
    // Where side by side parts lie in the row's height: in its middle (the default) or
    // at its top.
    void setPartAlignment(Qt::Alignment alignment);
    // Side by side, the two parts share the width evenly (two cards of one rank) rather
    // than the side part taking what it asks for.
    void setEvenParts(bool even);

private:
    // The height of the row within `rect`, placing the parts there when `place`.
    int arrange(const QRect &rect, bool place) const;
    // The side part's width when side by side within an area `width` wide.
    int sideWidthAt(int width) const;

    QLayoutItem *m_main = nullptr;
    QLayoutItem *m_side = nullptr;
    Qt::Alignment m_partAlignment = Qt::AlignVCenter;
    bool m_even = false;
};

} // namespace vorpix::ui
