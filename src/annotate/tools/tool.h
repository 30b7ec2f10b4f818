#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QPainter;

namespace vorpix {

// Turns one pointer gesture into painting on the owner's preview layer.
//
// The owner sets `color`, `width`, `source` (and any dynamic property a tool reads)
// before the press; for the press and every move and the release it clears its
// preview layer, opens an antialiased painter on it and calls drawStart / drawMove /
// drawEnd. Each call repaints the complete current shape. After the release the owner
// reads the tool's public state and commits a model item. A one-shot tool makes the
// press the whole gesture.
//
// Points are in the owner's canvas coordinates.
class Tool : public QObject {
    Q_OBJECT
public:
    explicit Tool(QObject *parent = nullptr);
    ~Tool() override;

    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual QIcon icon() const;
    virtual void drawStart(const QPoint &point, QPainter &painter) = 0;
    virtual void drawMove(const QPoint &point, QPainter &painter) = 0;
    virtual void drawEnd(const QPoint &point, QPainter &painter) = 0;
    virtual void cancel();
    virtual bool isOneShot() const;
    // The width actually painted.
    virtual int effectiveWidth() const;

    // Set by the owner before a gesture.
    QColor color = QColor(255, 59, 48);
    int width = 3;
    QPixmap source;
};

} // namespace vorpix
