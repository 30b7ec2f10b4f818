#pragma once

#include <QWidget>

class QPainter;

namespace vorpix::ui {

// One keyboard key or shortcut drawn as a key cap ("chip"). The static painters also
// draw key hints inside buttons and the hotkey list.
class Kbd : public QWidget {
    Q_OBJECT
public:
    explicit Kbd(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QSize chipSize(const QString &text);
    // A chip on a light or dark surface, in the theme's colours.
    static void paintChip(QPainter *painter, const QRect &rect, const QString &text);
    // A chip on a solid coloured background (a primary button).
    static void paintChipOnSolid(QPainter *painter, const QRect &rect, const QString &text, const QColor &textColor);
    // The monospace chip font, 11 px.
    static const QFont &chipFont();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace vorpix::ui
