#pragma once

#include <QLayout>
#include <QList>

namespace vorpix::ui {

// Places its items left to right in their size-hint sizes and wraps to a new line when
// the next item would cross the right edge, like words in a paragraph.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    // A negative spacing becomes 4; `margin` is used for all four contents margins.
    explicit FlowLayout(QWidget *parent = nullptr, int margin = 0, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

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

    int horizontalSpacing() const { return m_hSpacing; }
    int verticalSpacing() const { return m_vSpacing; }

private:
    int doLayout(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};

} // namespace vorpix::ui
