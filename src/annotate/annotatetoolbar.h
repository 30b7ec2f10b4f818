#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;
class QToolButton;

namespace vorpix {

// The tools of live annotation, in bar order.
enum AnnotateTool : int { Pointer = 0, Pen = 1, Highlighter = 2, Line = 3, Arrow = 4, Rect = 5, Ellipse = 6, Text = 7 };

// The floating bar of live annotation: eight tools, a colour button with a popup of
// preset colours on hover, a size with minus and plus, undo, redo, clear and exit. It
// holds no drawing state: it shows what the overlay tells it and turns clicks into
// signals. It is dragged by the grip at its left end.
class AnnotateToolbar : public QWidget {
    Q_OBJECT
public:
    explicit AnnotateToolbar(QWidget *parent = nullptr);

    static QList<AnnotateTool> allTools();
    static std::optional<AnnotateTool> toolForKey(int key);
    static int keyForTool(AnnotateTool tool);
    QIcon toolIcon(AnnotateTool tool) const;

    void setActiveTool(AnnotateTool tool);
    std::optional<AnnotateTool> activeTool() const;
    void setUndoRedoEnabled(bool undo, bool redo);
    void setColorSwatch(const QColor &c);
    void setColorPalette(const QList<QColor> &colors);
    void setThickness(int n);

    QToolButton *toolButton(AnnotateTool tool) const;
    QWidget *colorPopup() const { return m_colorPopup; }

Q_SIGNALS:
    void toolSelected(vorpix::AnnotateTool tool);
    void colorClicked();
    void colorSelected(int index);
    void thinner();
    void thicker();
    void undoRequested();
    void redoRequested();
    void clearRequested();
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct ToolButton {
        AnnotateTool tool;
        QToolButton *button;
    };
    QToolButton *makeBtn(const QString &text, const QString &tooltip, bool checkable);
    void ensureColorPopup();
    void showColorPopup();
    void scheduleHidePopup();

    QList<ToolButton> m_toolButtons;
    QToolButton *m_undoBtn = nullptr;
    QToolButton *m_redoBtn = nullptr;
    QToolButton *m_colorBtn = nullptr;
    QLabel *m_thicknessLabel = nullptr;
    QColor m_swatchColor = QColor(0xFF, 0x3B, 0x30);
    bool m_dragging = false;
    QPoint m_dragOffset;
    QList<QColor> m_palette;
    QWidget *m_colorPopup = nullptr;
    QTimer *m_hideTimer = nullptr;
};

} // namespace vorpix
