#pragma once

#include "annotate/annotatetoolbar.h"
#include "annotate/commandstack.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QScreen;

namespace vorpix {

class Tool;

// Live annotation: a transparent canvas over one screen. The first canvas is the root:
// it holds the tool, colour, sizes, the one undo stack, the tool bar, the text editor
// and the canvases of the other screens, which read and change the root's state. Each
// canvas paints only the commands drawn on it. In pointer mode the mouse passes
// through every canvas while the drawing stays. Closing any canvas ends it all and the
// drawing is gone.
class AnnotateOverlay : public QWidget {
    Q_OBJECT
public:
    static const QList<QColor> &presetColors();

    explicit AnnotateOverlay(QWidget *parent = nullptr);
    ~AnnotateOverlay() override;

    // Covers the screen (null: the one under the cursor, else the primary screen), opens
    // a canvas on every other screen and shows the tool bar. On a root only.
    void startOnScreen(QScreen *screen);

    QList<AnnotateOverlay *> canvases() const;
    AnnotateOverlay *canvasAtCursor() const;
    AnnotateOverlay *root() const { return m_root; }
    AnnotateTool currentTool() const;
    Tool *currentStrokeTool() const;
    QColor currentPresetColor() const;
    int thickness() const { return m_root->m_thickness; }
    int textPx() const { return m_root->m_textPx; }
    bool isPassthrough() const { return m_root->m_passthrough; }
    CommandStack &stack() const { return m_root->m_stack; }
    AnnotateToolbar *toolbar() const { return m_root->m_toolbar; }
    QLineEdit *textEditor() const { return m_root->m_textEditor; }

    void applyTool(AnnotateTool tool);
    void applyColorIndex(int index);
    void stepThickness(int delta);
    void setPassthrough(bool on);
    void togglePassthrough();
    void clearCanvas();
    void undo();
    void redo();
    void bindToScreen(QScreen *screen);

    // What this canvas shows (committed layer), device pixels.
    QImage committedImage() const { return m_committed.toImage(); }
    // Bytes of pixels the undo history of this live annotation holds.
    qint64 historyBytes() const;

Q_SIGNALS:
    void exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPixmap freshLayer() const;
    void ensureLayers();
    void beginActiveLayer();
    void rebuildCommitted();
    void keepDropped(const std::shared_ptr<Command> &command);
    void positionToolbar();
    void applyToolProps();
    void refreshCursor();
    void pushStroke(Tool *tool);
    std::shared_ptr<Command> hitTestText(const QPoint &point) const;
    void spawnTextEditor(const QPoint &pos, const std::shared_ptr<Command> &existing);
    void styleTextEditor(QLineEdit *editor, const QColor &colour) const;
    void resizeTextEditor(QLineEdit *editor) const;
    void commitText(QLineEdit *editor);
    // Without a compositing manager: the screen under this canvas as it was before the
    // canvases showed, painted under the strokes (a translucent window would be black).
    void freezeScreen();
    void refreezeScreens();
    void shapeToStrokes(bool on);

    QMap<AnnotateTool, Tool *> m_strokeTools;
    AnnotateTool m_tool = Pen;
    int m_colorIndex = 0;
    int m_thickness = 4;
    int m_textPx = 24;
    mutable CommandStack m_stack;
    QPixmap m_base;      // what commands that left the stack painted on this canvas
    QPixmap m_committed;
    QPixmap m_active;
    QRect m_activeBounds; // logical area the stroke in progress may have painted
    bool m_drawing = false;
    bool m_passthrough = false;
    AnnotateToolbar *m_toolbar = nullptr;
    bool m_textMode = false;
    QPointer<QLineEdit> m_textEditor;
    std::shared_ptr<Command> m_editingText;
    AnnotateOverlay *m_root = this;
    QList<QPointer<AnnotateOverlay>> m_secondaries;
    bool m_closing = false;
    bool m_withoutCompositor = false; // root: decided when it starts
    bool m_frozenStale = false;       // root: the desktop may have changed under the canvases
    QPixmap m_frozen;
};

// A cursor of a circle the size of a brush (8 to 64 px), with a dot for thin ones.
QCursor brushCursor(int width, qreal dpr, bool highlighter);

} // namespace vorpix
