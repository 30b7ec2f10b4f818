/*
 * Lets the user draw and write over the live desktop, with one canvas window per screen. The
 * canvas that was started is the root: it holds the tool, colour, sizes, tool bar and command
 * stack, and the others reach these through m_root. A finished stroke or text is pushed as a
 * command to that shared stack, and each canvas replays its own commands into m_committed, while a
 * stroke in progress lives in m_active. startOnScreen() has to run on the root first, and closing
 * any canvas closes them all.
 */
#include "annotate/annotateoverlay.h"

#include "annotate/tools/arrowtool.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/ellipsetool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/linetool.h"
#include "annotate/tools/recttool.h"
#include "base/logger.h"
#include "platform/windowfunctions.h"
#include "widgets/theme.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

// Ties a command to the canvas it was drawn on, since one stack serves all screens. A command
// without an owner is treated as a clear and affects each canvas.
class OwnedCommand : public Command {
public:
    AnnotateOverlay *owner = nullptr;
};

// What one stroke painted: only the area it can have touched, in device pixels, placed
// at `offset` (logical). Keeping the whole canvas per stroke would cost about 33 MB a
// stroke on a 4K screen.
class StrokeCommand : public OwnedCommand {
public:
    QString id() const override { return toolId; }
    void apply(QPainter &painter) const override { painter.drawPixmap(offset, layer); }

    QPixmap layer;
    QPoint offset;
    QString toolId;
};

class TextCommand : public OwnedCommand {
public:
    QString id() const override { return QStringLiteral("text"); }
    void apply(QPainter &painter) const override
    {
        if (hidden || text.isEmpty())
            return;
        QFont f = font;
        f.setPixelSize(pixelSize);
        painter.setFont(f);
        painter.setPen(colour);
        // drawText() takes the baseline at this point, so the font's ascent is added to the top
        // edge.
        painter.drawText(QPoint(x + 5, y + 1 + QFontMetrics(f).ascent()), text);
    }
    QRect box() const
    {
        QFont f = font;
        f.setPixelSize(pixelSize);
        const QFontMetrics fm(f);
        // The minimum of 12 keeps very narrow text easy to hit. Text 40 wide at x = 100 gives a
        // box from 101 to 148.
        return QRect(QPoint(x + 1, y - 1), QPoint(x + std::max(fm.horizontalAdvance(text), 12) + 8, y + fm.height() + 2));
    }

    int x = 0;
    int y = 0;
    QString text;
    int pixelSize = 24;
    QColor colour;
    QFont font;
    bool hidden = false;
    // A re-edit is a new command that hides the text it replaces while it is applied,
    // so undo brings the old text back.
    std::shared_ptr<Command> replaces;
};

AnnotateOverlay *ownerOf(const std::shared_ptr<Command> &c)
{
    auto *owned = dynamic_cast<OwnedCommand *>(c.get());
    return owned ? owned->owner : nullptr;
}

// The texts that an applied re-edit replaces.
QSet<const Command *> replacedTexts(const CommandStack &stack)
{
    QSet<const Command *> out;
    // Only applied commands count: once a re-edit is undone it lies past the index, and the text
    // it replaced shows again.
    for (int i = 0; i < stack.index(); ++i)
        if (auto *t = dynamic_cast<TextCommand *>(stack.commands().at(i).get()); t && t->replaces)
            out.insert(t->replaces.get());
    return out;
}

QSize deviceSize(const QSize &logical, qreal dpr)
{
    return QSize(int(std::lround(logical.width() * dpr)), int(std::lround(logical.height() * dpr)));
}

} // namespace

const QList<QColor> &AnnotateOverlay::presetColors()
{
    static const QList<QColor> colours{QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x9F, 0x45), QColor(0xFF, 0xD6, 0x2E),
                                       QColor(0x34, 0xC7, 0x59), QColor(0x3B, 0x82, 0xF6), QColor(0xFF, 0xFF, 0xFF)};
    return colours;
}

QCursor brushCursor(int w, qreal dpr, bool highlighter)
{
    // The circle follows the brush only between 8 and 64, so the cursor stays visible and of a
    // reasonable size. At a ratio of 1, a width of 20 gives a circle of 20 in a pixmap of 24 with
    // the hot spot at 12; the margin holds the outline.
    const int d = std::max(1, int(std::lround(std::clamp(w, 8, 64) * dpr)));
    int r = int(std::lround(2 * dpr));
    int side = 0;
    if (r > 1) {
        side = d + 2 * r;
    } else {
        r = 1;
        side = d + 2;
    }
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF circle(r, r, d, d);
    if (highlighter) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 38));
        p.drawEllipse(circle);
    }
    p.setBrush(Qt::NoBrush);
    // A dark ring under a thinner light one stays visible on both bright and dark backgrounds.
    p.setPen(QPen(QColor(0, 0, 0, 170), std::max(2 * dpr, 2.0)));
    p.drawEllipse(circle);
    p.setPen(QPen(QColor(255, 255, 255, 230), std::max(dpr, 1.0)));
    p.drawEllipse(circle);
    // Below 8 the ring is larger than the brush, so a dot marks the point where it paints.
    if (w < 8) {
        const double dot = std::max(dpr, 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QRectF(side * 0.5 - dot, side * 0.5 - dot, 2 * dot, 2 * dot));
    }
    p.end();
    return QCursor(pm, side / 2, side / 2);
}

AnnotateOverlay::AnnotateOverlay(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AnnotateOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing a canvas also deletes it, which is why the list of secondaries holds QPointers that
    // are tested before use.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    m_strokeTools.insert(Pen, new BrushTool(this));
    m_strokeTools.insert(Highlighter, new HighlighterTool(this));
    m_strokeTools.insert(Line, new LineTool(this));
    m_strokeTools.insert(Arrow, new ArrowTool(this));
    m_strokeTools.insert(Rect, new RectTool(this));
    m_strokeTools.insert(Ellipse, new EllipseTool(this));
    // Reports a tool that the tool bar offers but no stroke tool implements; pressing the mouse
    // with it would do nothing.
    for (const AnnotateTool tool : AnnotateToolbar::allTools()) {
        if (tool != Pointer && tool != Text && !m_strokeTools.contains(tool))
            qCWarning(vpUi).noquote() << "Screen annotation · the tool bar's drawing tool" << int(tool)
                                      << "has nothing behind it: choosing it draws nothing";
    }
    // Commands are pushed to the root's stack only, so a change there has to refresh each canvas,
    // not just the one drawn on.
    connect(&m_stack, &CommandStack::changed, this, [this] {
        for (AnnotateOverlay *c : canvases()) {
            c->rebuildCommitted();
            c->update();
        }
    });
    connect(&m_stack, &CommandStack::commandDropped, this, [this](const std::shared_ptr<Command> &command) {
        for (AnnotateOverlay *c : canvases())
            c->keepDropped(command);
    });
}

AnnotateOverlay::~AnnotateOverlay() = default;

QList<AnnotateOverlay *> AnnotateOverlay::canvases() const
{
    QList<AnnotateOverlay *> out{m_root};
    for (const QPointer<AnnotateOverlay> &c : std::as_const(m_root->m_secondaries))
        if (c)
            out << c.data();
    return out;
}

AnnotateOverlay *AnnotateOverlay::canvasAtCursor() const
{
    QScreen *under = QGuiApplication::screenAt(QCursor::pos());
    for (AnnotateOverlay *c : canvases())
        if (c->screen() == under)
            return c;
    return m_root;
}

AnnotateTool AnnotateOverlay::currentTool() const
{
    // Pointer mode outranks text mode, and both outrank the stroke tool, which is kept underneath
    // so it can be returned to.
    if (m_root->m_passthrough)
        return Pointer;
    if (m_root->m_textMode)
        return Text;
    return m_root->m_tool;
}

Tool *AnnotateOverlay::currentStrokeTool() const
{
    return m_root->m_strokeTools.value(m_root->m_tool, nullptr);
}

QColor AnnotateOverlay::currentPresetColor() const
{
    return presetColors().at(std::clamp(m_root->m_colorIndex, 0, 5));
}

void AnnotateOverlay::startOnScreen(QScreen *screen)
{
    // Secondaries share the root's state and are created below, so only the root may start a
    // session.
    if (m_root != this)
        return;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_withoutCompositor = !platform::hasCompositingManager();
    // The native window must exist before bindToScreen(), which can assign a screen only through
    // windowHandle().
    createWinId();
    bindToScreen(screen);
    QList<AnnotateOverlay *> fresh{this};
    for (QScreen *other : QGuiApplication::screens()) {
        if (other == screen)
            continue;
        auto *canvas = new AnnotateOverlay(this);
        // Set before the canvas is bound: binding rebuilds its layers from the root's stack.
        canvas->m_root = this;
        canvas->createWinId();
        canvas->bindToScreen(other);
        m_secondaries << canvas;
        fresh << canvas;
    }
    // Every screen is read before any canvas covers one.
    if (m_withoutCompositor) {
        for (AnnotateOverlay *c : std::as_const(fresh))
            c->freezeScreen();
    }
    for (AnnotateOverlay *c : std::as_const(fresh))
        c->show();
    raise();
    if (!m_toolbar) {
        m_toolbar = new AnnotateToolbar(this);
        connect(m_toolbar, &AnnotateToolbar::toolSelected, this, &AnnotateOverlay::applyTool);
        connect(m_toolbar, &AnnotateToolbar::colorClicked, this, [this] { applyColorIndex((m_colorIndex + 1) % 6); });
        connect(m_toolbar, &AnnotateToolbar::colorSelected, this, &AnnotateOverlay::applyColorIndex);
        connect(m_toolbar, &AnnotateToolbar::thinner, this, [this] { stepThickness(-2); });
        connect(m_toolbar, &AnnotateToolbar::thicker, this, [this] { stepThickness(2); });
        connect(m_toolbar, &AnnotateToolbar::undoRequested, this, &AnnotateOverlay::undo);
        connect(m_toolbar, &AnnotateToolbar::redoRequested, this, &AnnotateOverlay::redo);
        connect(m_toolbar, &AnnotateToolbar::clearRequested, this, &AnnotateOverlay::clearCanvas);
        connect(m_toolbar, &AnnotateToolbar::exitRequested, this, &QWidget::close);
        connect(&m_stack, &CommandStack::changed, m_toolbar,
                [this] { m_toolbar->setUndoRedoEnabled(m_stack.canUndo(), m_stack.canRedo()); });
        m_toolbar->setColorSwatch(currentPresetColor());
        m_toolbar->setThickness(m_thickness);
        m_toolbar->setColorPalette(presetColors());
    }
    positionToolbar();
    m_toolbar->show();
    m_toolbar->raise();
    // Claims pointer mode so that applyTool(Pen) sees a change. Otherwise setPassthrough() could
    // return early and skip raising the canvases and taking the focus.
    m_passthrough = true;
    applyTool(Pen);
    qCInfo(vpCore).noquote() << "Live annotation started · canvases =" << canvases().size()
                             << (m_withoutCompositor ? "· frozen screen (no compositing manager)" : "· translucent");
}

void AnnotateOverlay::freezeScreen()
{
    QScreen *s = screen();
    if (!s)
        return;
    const QRect g = s->geometry();
    m_frozen = s->grabWindow(0, 0, 0, g.width(), g.height());
}

// The pointer mode lets the desktop live below the strokes (the canvases are cut to
// their strokes); back to drawing, the screen is read again without the canvases.
void AnnotateOverlay::refreezeScreens()
{
    const QList<AnnotateOverlay *> all = canvases();
    // Cutting each window down to a pixel outside itself makes it vanish from the screen without
    // hiding it.
    for (AnnotateOverlay *c : all)
        c->setMask(QRegion(-1, -1, 1, 1));
    // The windows below repaint what the strokes uncovered in their own time: a short
    // moment for them before the screen is read.
    QEventLoop settle;
    QTimer::singleShot(150, &settle, &QEventLoop::quit);
    // User input waits until this loop has ended, so no click or key can change the tool or close
    // the canvas halfway through. Timers and repaints still run.
    settle.exec(QEventLoop::ExcludeUserInputEvents);
    for (AnnotateOverlay *c : all) {
        c->freezeScreen();
        c->clearMask();
        c->update();
    }
}

void AnnotateOverlay::shapeToStrokes(bool on)
{
    if (!on) {
        clearMask();
        return;
    }
    QRegion strokes;
    if (!m_committed.isNull()) {
        // The mask of painted pixels is in device pixels, while setMask() expects logical ones,
        // hence the scaling below.
        const QImage alpha = m_committed.toImage().createAlphaMask();
        strokes = QRegion(QBitmap::fromImage(alpha));
        if (!qFuzzyCompare(m_committed.devicePixelRatio(), 1.0)) {
            const qreal f = 1.0 / m_committed.devicePixelRatio();
            QRegion scaled;
            // Rounds outwards so that no edge of a stroke is cut off: at a ratio of 2, a 3 x 3
            // block at 10,10 becomes 1.5 x 1.5 at 5,5 and is widened to 2 x 2.
            for (const QRect &r : strokes)
                scaled += QRectF(r.x() * f, r.y() * f, r.width() * f, r.height() * f).toAlignedRect();
            strokes = scaled;
        }
    }
    // An empty mask would show the whole window: a pixel off the window shows nothing.
    setMask(strokes.isEmpty() ? QRegion(-1, -1, 1, 1) : strokes);
}

void AnnotateOverlay::bindToScreen(QScreen *screen)
{
    if (!screen)
        return;
    if (windowHandle())
        windowHandle()->setScreen(screen);
    setGeometry(screen->geometry());
    // Comes after the screen and geometry are set because the layers take their size and pixel
    // ratio from the window.
    ensureLayers();
    update();
}

void AnnotateOverlay::positionToolbar()
{
    if (!m_toolbar)
        return;
    m_toolbar->resize(m_toolbar->sizeHint());
    const QRect s = screen() ? screen()->geometry() : QRect(0, 0, width(), 0);
    m_toolbar->move(s.left() + (s.width() - m_toolbar->width()) / 2, s.top() + 16);
}

QPixmap AnnotateOverlay::freshLayer() const
{
    const qreal dpr = devicePixelRatioF();
    // A 1280 x 720 canvas at a ratio of 1.5 gets 1920 x 1080 pixels. At least one pixel is kept,
    // as a null pixmap cannot be painted on.
    QPixmap pm(deviceSize(size(), dpr).expandedTo(QSize(1, 1)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

void AnnotateOverlay::ensureLayers()
{
    if (m_base.isNull() || m_base.size() != deviceSize(size(), devicePixelRatioF()))
        m_base = freshLayer();
    rebuildCommitted();
    beginActiveLayer();
}

void AnnotateOverlay::beginActiveLayer()
{
    m_active = freshLayer();
}

void AnnotateOverlay::rebuildCommitted()
{
    // Replays the applied commands onto a copy of m_base, which holds what commands dropped from
    // the history have drawn. Working on a copy leaves m_base as it was for the next rebuild, and
    // undo needs no more than a lower index.
    m_committed = m_base.isNull() ? freshLayer() : m_base.copy();
    m_committed.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&m_committed);
    p.setRenderHint(QPainter::Antialiasing, true);
    const CommandStack &stack = m_root->m_stack;
    const QSet<const Command *> replaced = replacedTexts(stack);
    for (int i = 0; i < stack.index(); ++i) {
        const std::shared_ptr<Command> &c = stack.commands().at(i);
        AnnotateOverlay *owner = ownerOf(c);
        if ((owner && owner != this) || replaced.contains(c.get()))
            continue;
        if (!owner) { // a clear wipes everything before it
            // Painting a transparent colour in the normal mode would change nothing; the clear
            // mode erases the pixels. The mode is then set back for the commands that follow.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillRect(rect(), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            continue;
        }
        c->apply(p);
    }
}

// A command left the history to keep its limit: what it drew stays on the canvas.
void AnnotateOverlay::keepDropped(const std::shared_ptr<Command> &command)
{
    AnnotateOverlay *owner = ownerOf(command);
    if (owner && owner != this)
        return;
    // A dropped clear is older than each command still in the stack, so it wipes only what had
    // been kept in m_base.
    if (!owner) {
        m_base = freshLayer();
        return;
    }
    if (m_base.isNull())
        m_base = freshLayer();
    QPainter p(&m_base);
    p.setRenderHint(QPainter::Antialiasing, true);
    command->apply(p);
}

qint64 AnnotateOverlay::historyBytes() const
{
    // Counts stroke layers at four bytes a pixel, including undone strokes still in the stack and
    // those of other screens. Texts are not counted.
    qint64 bytes = 0;
    for (const std::shared_ptr<Command> &c : m_root->m_stack.commands())
        if (auto *s = dynamic_cast<StrokeCommand *>(c.get()))
            bytes += qint64(s->layer.width()) * s->layer.height() * 4;
    return bytes;
}

void AnnotateOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The frozen picture stands in for the desktop only while drawing; in pointer mode the window
    // is cut to its strokes instead. The other fill, with an alpha of 1 out of 255, cannot be seen
    // but leaves no pixel fully transparent, since some platforms let clicks fall through those.
    if (m_root->m_withoutCompositor && !m_root->m_passthrough && !m_frozen.isNull())
        p.drawPixmap(rect(), m_frozen);
    else
        p.fillRect(rect(), QColor(0, 0, 0, 1));
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!m_committed.isNull())
        p.drawPixmap(0, 0, m_committed);
    if (m_drawing && !m_active.isNull())
        p.drawPixmap(0, 0, m_active);
}

void AnnotateOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compared in device pixels, so a change of the pixel ratio also leads to new layers when a
    // resize arrives.
    if (m_committed.isNull() || m_committed.size() != deviceSize(size(), devicePixelRatioF()))
        ensureLayers();
}

// ---------------------------------------------------------------------------
// Tools

void AnnotateOverlay::applyTool(AnnotateTool tool)
{
    AnnotateOverlay *r = m_root;
    r->m_textMode = tool == Text;
    // Pointer and text leave m_tool alone, so the last stroke tool is still known when drawing
    // resumes.
    if (tool != Pointer && tool != Text)
        r->m_tool = tool;
    setPassthrough(tool == Pointer);
    if (r->m_toolbar) {
        r->m_toolbar->setActiveTool(tool);
        r->m_toolbar->setThickness(r->m_textMode ? r->m_textPx : r->m_thickness);
    }
    // Cursors are refreshed after the mode flags are set, because refreshCursor() reads them
    // through currentTool().
    for (AnnotateOverlay *c : canvases()) {
        c->refreshCursor();
        c->update();
    }
}

void AnnotateOverlay::applyColorIndex(int index)
{
    AnnotateOverlay *r = m_root;
    r->m_colorIndex = std::clamp(index, 0, 5);
    if (r->m_toolbar)
        r->m_toolbar->setColorSwatch(presetColors().at(r->m_colorIndex));
    // An open editor takes the new colour at once, and commitText() later reads the same index, so
    // the finished text matches what was shown.
    if (r->m_textEditor)
        styleTextEditor(r->m_textEditor, presetColors().at(r->m_colorIndex));
}

void AnnotateOverlay::stepThickness(int delta)
{
    AnnotateOverlay *r = m_root;
    // Text size and stroke width are separate values with their own ranges, 10 to 96 and 1 to 60.
    // A step past an end stops there: 95 + 2 gives 96.
    if (r->m_textMode) {
        r->m_textPx = std::clamp(r->m_textPx + delta, 10, 96);
        if (r->m_toolbar)
            r->m_toolbar->setThickness(r->m_textPx);
        if (r->m_textEditor)
            resizeTextEditor(r->m_textEditor);
        return;
    }
    r->m_thickness = std::clamp(r->m_thickness + delta, 1, 60);
    if (r->m_toolbar)
        r->m_toolbar->setThickness(r->m_thickness);
    for (AnnotateOverlay *c : canvases())
        c->refreshCursor();
}

void AnnotateOverlay::applyToolProps()
{
    // The stroke tools keep their own copy of colour and width, so this has to run before a stroke
    // starts and before the brush cursor is built.
    if (Tool *tool = currentStrokeTool()) {
        tool->color = currentPresetColor();
        tool->width = m_root->m_thickness;
    }
}

void AnnotateOverlay::refreshCursor()
{
    const AnnotateTool tool = currentTool();
    if (tool == Pointer) {
        setCursor(Qt::ArrowCursor);
    } else if (tool == Text) {
        setCursor(Qt::IBeamCursor);
    } else if (tool == Pen || tool == Highlighter) {
        applyToolProps();
        Tool *t = currentStrokeTool();
        setCursor(brushCursor(t ? t->effectiveWidth() : m_root->m_thickness, devicePixelRatioF(), tool == Highlighter));
    } else {
        setCursor(Qt::CrossCursor);
    }
}

void AnnotateOverlay::setPassthrough(bool on)
{
    AnnotateOverlay *r = m_root;
    // Switching between two drawing tools ends here, which avoids raising the windows and moving
    // the focus each time.
    if (r->m_passthrough == on)
        return;
    r->m_passthrough = on;
    const QList<AnnotateOverlay *> all = canvases();
    for (AnnotateOverlay *c : all)
        platform::setMousePassthrough(c, on);
    // Without a compositor the windows cannot be see-through. Entering pointer mode cuts them to
    // their strokes and marks the frozen picture as outdated, since the desktop may change
    // meanwhile; leaving it reads the screens again.
    if (r->m_withoutCompositor) {
        if (on) {
            for (AnnotateOverlay *c : all)
                c->shapeToStrokes(true);
            r->m_frozenStale = true;
        } else if (r->m_frozenStale) {
            r->m_frozenStale = false;
            r->refreezeScreens();
        } else {
            for (AnnotateOverlay *c : all)
                c->shapeToStrokes(false);
        }
    }
    if (!on) {
        for (AnnotateOverlay *c : all)
            c->raise();
        // The canvas under the cursor gets the focus, so the keyboard shortcuts work without a
        // click first.
        AnnotateOverlay *target = canvasAtCursor();
        target->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    }
    // The canvases were just raised, which may have put them over the tool bar.
    if (r->m_toolbar)
        r->m_toolbar->raise();
}

void AnnotateOverlay::togglePassthrough()
{
    // The text flag is read before applyTool(Pointer) would reset it, so a toggle out of pointer
    // mode normally leads to the last stroke tool.
    if (m_root->m_passthrough)
        applyTool(m_root->m_textMode ? Text : m_root->m_tool);
    else
        applyTool(Pointer);
}

void AnnotateOverlay::clearCanvas()
{
    // Clearing is a command like the others and can be undone. With nothing applied it is skipped,
    // so no empty step enters the history.
    if (m_root->m_stack.index() >= 1)
        m_root->m_stack.push(std::make_shared<ClearCommand>());
}

void AnnotateOverlay::undo()
{
    m_root->m_stack.undo();
}

void AnnotateOverlay::redo()
{
    m_root->m_stack.redo();
}

// ---------------------------------------------------------------------------
// Strokes

void AnnotateOverlay::mousePressEvent(QMouseEvent *event)
{
    if (m_root->m_passthrough || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_root->m_textMode) {
        spawnTextEditor(pos, hitTestText(pos));
        return;
    }
    Tool *tool = currentStrokeTool();
    if (!tool)
        return;
    // Colour and width are fixed here, before the tool paints its first point.
    applyToolProps();
    beginActiveLayer();
    // Starts the area that pushStroke() will cut out; each later point widens it.
    m_activeBounds = QRect(pos, QSize(1, 1));
    {
        QPainter p(&m_active);
        p.setRenderHint(QPainter::Antialiasing, true);
        tool->drawStart(pos, p);
    }
    m_drawing = true;
    // A tool that is done with a single click is stored at once, and with m_drawing off again the
    // release event finds nothing to finish.
    if (tool->isOneShot()) {
        pushStroke(tool);
        m_active = QPixmap();
        m_drawing = false;
    }
    update();
}

void AnnotateOverlay::mouseMoveEvent(QMouseEvent *event)
{
    Tool *tool = currentStrokeTool();
    if (!m_drawing || !tool) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_activeBounds = m_activeBounds.united(QRect(pos, QSize(1, 1)));
    // The layer is wiped on each move, so drawMove() has to paint the whole stroke so far, not
    // only the newest piece. This is what lets a line or rectangle follow the mouse without
    // leaving trails.
    m_active.fill(Qt::transparent);
    QPainter p(&m_active);
    p.setRenderHint(QPainter::Antialiasing, true);
    tool->drawMove(pos, p);
    p.end();
    update();
}

void AnnotateOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    Tool *tool = currentStrokeTool();
    if (!m_drawing || event->button() != Qt::LeftButton || !tool) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_activeBounds = m_activeBounds.united(QRect(pos, QSize(1, 1)));
    m_active.fill(Qt::transparent);
    {
        QPainter p(&m_active);
        p.setRenderHint(QPainter::Antialiasing, true);
        tool->drawEnd(pos, p);
    }
    // Must come before m_active is released, because the command copies its pixels from that
    // layer.
    pushStroke(tool);
    m_active = QPixmap();
    m_drawing = false;
    if (m_root->m_toolbar)
        m_root->m_toolbar->raise();
}

void AnnotateOverlay::pushStroke(Tool *tool)
{
    // The stroke cannot have painted farther from its points than its pen and an
    // arrow head reach.
    const int margin = 4 * std::max(tool->effectiveWidth(), tool->width) + 32;
    // With a width of 6 the margin is 4 * 6 + 32 = 56 on each side, cut off at the canvas edge.
    const QRect logical = m_activeBounds.adjusted(-margin, -margin, margin, margin).intersected(rect());
    auto command = std::make_shared<StrokeCommand>();
    command->owner = this;
    command->toolId = tool->id();
    // If nothing of the area lies on the canvas, the command is still pushed, with an empty layer
    // that draws nothing.
    if (!logical.isEmpty()) {
        const qreal dpr = m_active.devicePixelRatio();
        // Rounds outwards to whole device pixels: at a ratio of 1.5, logical columns 3 to 10 cover
        // 4.5 to 16.5 and become device columns 4 to 16. The + 1 and - 1 account for QRect's
        // inclusive right and bottom edges.
        const QRect device(QPoint(int(std::floor(logical.left() * dpr)), int(std::floor(logical.top() * dpr))),
                           QPoint(int(std::ceil((logical.right() + 1) * dpr)) - 1, int(std::ceil((logical.bottom() + 1) * dpr)) - 1));
        command->layer = m_active.copy(device);
        command->layer.setDevicePixelRatio(dpr);
        command->offset = QPoint(int(std::lround(device.left() / dpr)), int(std::lround(device.top() / dpr)));
    }
    // The shared stack gives undo one order across all screens.
    m_root->m_stack.push(command);
}

// ---------------------------------------------------------------------------
// Text

std::shared_ptr<Command> AnnotateOverlay::hitTestText(const QPoint &point) const
{
    const CommandStack &stack = m_root->m_stack;
    const QSet<const Command *> replaced = replacedTexts(stack);
    std::shared_ptr<Command> result;
    // Runs from oldest to newest and lets later hits overwrite earlier ones, so the topmost text
    // under the point wins. A clear on the way discards the hits before it, and texts replaced by
    // an applied re-edit cannot be hit.
    for (int i = 0; i < stack.index(); ++i) {
        const std::shared_ptr<Command> &c = stack.commands().at(i);
        AnnotateOverlay *owner = ownerOf(c);
        if (!owner) {
            result.reset();
            continue;
        }
        if (owner != this || replaced.contains(c.get()))
            continue;
        if (auto *t = dynamic_cast<TextCommand *>(c.get()); t && !t->text.isEmpty() && t->box().contains(point))
            result = c;
    }
    return result;
}

void AnnotateOverlay::styleTextEditor(QLineEdit *editor, const QColor &colour) const
{
    editor->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0,0,0,0.30); color:%1; border:1px solid %2; "
                                         "border-radius:4px; padding:1px 5px; }")
                              .arg(colour.name(), ui::Color::BrandBright.name()));
}

void AnnotateOverlay::resizeTextEditor(QLineEdit *editor) const
{
    QFont f = font();
    f.setPixelSize(m_root->m_textPx);
    editor->setFont(f);
    editor->resize(editor->width(), m_root->m_textPx + 14);
}

void AnnotateOverlay::spawnTextEditor(const QPoint &pos, const std::shared_ptr<Command> &existing)
{
    AnnotateOverlay *r = m_root;
    if (r->m_textEditor) {
        // An editor that is still open is committed by the canvas it sits on, because its position
        // is relative to that canvas.
        if (auto *owner = qobject_cast<AnnotateOverlay *>(r->m_textEditor->parentWidget()))
            owner->commitText(r->m_textEditor);
    }
    QString text;
    QColor colour = currentPresetColor();
    QPoint at = pos;
    auto *t = dynamic_cast<TextCommand *>(existing.get());
    if (t) {
        text = t->text;
        colour = t->colour;
        at = QPoint(t->x, t->y);
        // The text's size and colour become the current ones, so committing without a change
        // compares equal in commitText() and adds no step.
        r->m_textPx = std::clamp(t->pixelSize, 10, 96);
        const int preset = int(presetColors().indexOf(t->colour));
        if (preset >= 0)
            r->m_colorIndex = preset;
        if (r->m_toolbar) {
            r->m_toolbar->setColorSwatch(currentPresetColor());
            r->m_toolbar->setThickness(r->m_textPx);
        }
        r->m_editingText = existing;
        // The old text is hidden while its editor lies over it; otherwise both would show.
        t->hidden = true;
        rebuildCommitted();
        update();
    } else {
        r->m_editingText.reset();
    }
    auto *editor = new QLineEdit(this);
    editor->setProperty("vxNoFocusRing", true);
    QFont f = font();
    f.setPixelSize(r->m_textPx);
    editor->setFont(f);
    styleTextEditor(editor, colour);
    editor->setText(text);
    editor->move(at);
    editor->resize(220, r->m_textPx + 14);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // The filter sees the wheel and Escape before the line edit does.
    editor->installEventFilter(this);
    r->m_textEditor = editor;
    // Qt emits this signal on Enter and also when the editor loses focus, so clicking elsewhere
    // finishes the text too.
    connect(editor, &QLineEdit::editingFinished, this, [this, editor] { commitText(editor); });
}

void AnnotateOverlay::commitText(QLineEdit *editor)
{
    // Hiding the editor below takes its focus away, which can emit editingFinished again; the
    // property makes the second call do nothing.
    if (!editor || editor->property("committed").toBool())
        return;
    editor->setProperty("committed", true);
    AnnotateOverlay *r = m_root;
    // Text of nothing but spaces counts as empty, while spaces around real text are kept.
    const QString text = editor->text().trimmed().isEmpty() ? QString() : editor->text();
    const QPoint pos = editor->pos();
    const int px = editor->font().pixelSize() > 0 ? editor->font().pixelSize() : r->m_textPx;
    const QColor colour = currentPresetColor();
    editor->removeEventFilter(this);
    editor->hide();
    // The call may come from the editor's own signal, so it must not be deleted right here.
    editor->deleteLater();
    if (r->m_textEditor == editor)
        r->m_textEditor = nullptr;

    std::shared_ptr<Command> replaced = r->m_editingText;
    r->m_editingText.reset();
    // From here on the new command's "replaces" link hides the old text. If the flag stayed set,
    // undoing the re-edit would bring back nothing.
    if (auto *old = dynamic_cast<TextCommand *>(replaced.get()))
        old->hidden = false;
    // An empty new text leaves no step. Emptying an existing one does push a command: it draws
    // nothing but replaces the old text, so it acts as a deletion that can be undone.
    if (replaced || !text.isEmpty()) {
        auto *old = dynamic_cast<TextCommand *>(replaced.get());
        const bool unchanged = old && old->text == text && QPoint(old->x, old->y) == pos && old->pixelSize == px
                               && old->colour == colour;
        if (!unchanged) {
            // A re-edit is its own step: undo shows the text as it was.
            auto command = std::make_shared<TextCommand>();
            command->owner = this;
            command->x = pos.x();
            command->y = pos.y();
            command->text = text;
            command->pixelSize = px;
            command->colour = colour;
            command->font = font();
            command->replaces = replaced;
            r->m_stack.push(command);
        } else {
            // No command is pushed in this case, so the text that was hidden for editing has to be
            // painted back here.
            rebuildCommitted();
            update();
        }
    }
    if (r->m_toolbar)
        r->m_toolbar->raise();
}

bool AnnotateOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root->m_textEditor && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        AnnotateOverlay *r = m_root;
        // Changes the size of the text being typed by 2 px a notch; commitText() takes the size
        // from the editor's font.
        r->m_textPx = std::clamp(r->m_textPx + (wheel->angleDelta().y() > 0 ? 2 : -2), 10, 96);
        resizeTextEditor(r->m_textEditor);
        if (r->m_toolbar)
            r->m_toolbar->setThickness(r->m_textPx);
        return true;
    }
    if (watched == m_root->m_textEditor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape ends the whole session, not just the entry, and the typed text is discarded in
        // closeEvent().
        m_root->close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Keys and closing

void AnnotateOverlay::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return;
    }
    // Plain keys act as shortcuts only without Ctrl or Alt. Tool keys are looked up first, so one
    // that matched a digit or letter used below would win over it.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (const auto tool = AnnotateToolbar::toolForKey(key)) {
            applyTool(*tool);
            return;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_6) {
            // The digit keys have consecutive codes, so 1 to 6 map to the palette indices 0 to 5.
            applyColorIndex(key - Qt::Key_1);
            return;
        }
        switch (key) {
        case Qt::Key_C: clearCanvas(); return;
        // The bracket keys move by 1, for finer control than the tool bar's steps of 2.
        case Qt::Key_BracketLeft: stepThickness(-1); return;
        case Qt::Key_BracketRight: stepThickness(1); return;
        case Qt::Key_Escape: m_root->close(); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

void AnnotateOverlay::closeEvent(QCloseEvent *event)
{
    if (m_root != this) {
        // Closing one canvas ends the session through the root. The root then closes the
        // secondaries, and its m_closing flag stops those calls from coming back to it.
        if (!m_root->m_closing)
            m_root->close();
        event->accept();
        return;
    }
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    if (QLineEdit *editor = m_textEditor) {
        // Without its filter and connections the editor can be hidden without committing, so an
        // unfinished text adds no command during the close.
        editor->removeEventFilter(editor->parentWidget());
        editor->disconnect();
        editor->hide();
        m_textEditor = nullptr;
    }
    // The text under edit gets its visible state back, as no commit will do it any more.
    if (auto *t = dynamic_cast<TextCommand *>(m_editingText.get()))
        t->hidden = false;
    m_editingText.reset();
    if (m_toolbar) {
        m_toolbar->hide();
        // Later calls test this pointer and so leave the hidden tool bar alone.
        m_toolbar = nullptr;
    }
    for (const QPointer<AnnotateOverlay> &c : std::as_const(m_secondaries))
        if (c)
            c->close();
    m_secondaries.clear();
    qCInfo(vpCore).noquote() << "Live annotation ended";
    // Emitted once a session, since a repeated close of the root returns above and secondaries
    // never get this far.
    Q_EMIT exited();
    event->accept();
}

} // namespace vorpix
