#pragma once

#include "widgets/iconfactory.h"

#include <QColor>
#include <QIconEngine>

namespace vorpix {

// The engine behind every IconFactory icon: a kind and three colours, drawn afresh
// (file read, recoloured, parsed) on every request. Private to the icon factory;
// its header is visible to the tests.
class VectorIconEngine : public QIconEngine {
public:
    VectorIconEngine(IconFactory::Kind kind, const QColor &normal, const QColor &active, const QColor &disabled);
    ~VectorIconEngine() override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    void virtual_hook(int id, void *data) override;

    // The one drawing routine behind all of the above.
    void renderInto_(QPainter &painter, const QRectF &rect, const QColor &color) const;

    IconFactory::Kind kind() const { return m_kind; }

private:
    QColor colorFor(QIcon::Mode mode) const;
    QPixmap renderPixmap(const QSize &size, QIcon::Mode mode, qreal scale) const;

    IconFactory::Kind m_kind;
    QColor m_normalColor;
    QColor m_activeColor;
    QColor m_disabledColor;
};

} // namespace vorpix
