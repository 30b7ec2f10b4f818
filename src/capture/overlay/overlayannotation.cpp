// Annotating the region overlay's selection: tool gestures, texts, counters, callouts,
// moving and reshaping what was placed, deleting it, and whole-document undo.
#include "capture/overlay/captureoverlay.h"

#include "annotate/shaperender.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/callouttool.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/mosaictool.h"
#include "annotate/tools/stamptool.h"
#include "annotate/tools/texttool.h"
#include "annotate/tools/toolset.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace vorpix {

namespace {

constexpr int kShapeHandleReach = 6;
// Margin handed to shapeHitArea for presses, so that thin strokes can be grabbed; the selection
// frame uses 0 instead.
constexpr double kShapeHitTolerance = 6.0;

int manhattan(const QPoint &d)
{
    return std::abs(d.x()) + std::abs(d.y());
}

QPen dashedAccent()
{
    return QPen(CaptureOverlay::kAccentColor, 1, Qt::DashLine);
}

} // namespace

// Annotation coordinates count from the selection's top-left corner. With the selection at (200,
// 100), the widget point (250, 130) becomes (50, 30).
QPoint CaptureOverlay::toLocal(const QPoint &widgetPoint) const
{
    return widgetPoint - m_selection.topLeft();
}

// Starts a gesture by setting m_mode, which annotationMove and annotationRelease then follow.
// Existing shapes get the press first, whatever tool is active; after that the text, counter and
// callout tools pick up or place objects, and other tools start drawing.
void CaptureOverlay::annotationPress(const QPoint &local)
{
    if (beginShapeInteraction(local))
        return;
    Tool *tool = activeToolPtr();
    if (!tool)
        return;
    const QString id = tool->id();
    if (id == QLatin1String("text")) {
        const int i = hitTestTextItem(local);
        if (i >= 0) {
            m_selectedText = i;
            // Press point and original position are both kept, because each move computes the new
            // position from them and not from the previous move.
            m_textDragStart = local;
            m_textDragOrigin = m_texts.at(i).pos;
            m_mode = DraggingText;
            setCursor(Qt::SizeAllCursor);
        } else {
            m_selectedText = -1;
            spawnInlineTextEditor(local, -1);
        }
        return;
    }
    if (id == QLatin1String("counter")) {
        const int i = hitTestCounterItem(local);
        if (i >= 0) {
            m_selectedCounter = i;
            m_selectedText = -1;
            m_counterDragStart = local;
            m_counterDragOrigin = m_counters.at(i).pos;
            m_mode = DraggingCounter;
            setCursor(Qt::SizeAllCursor);
        } else {
            m_counters.append(CounterItem{local, tool->width, tool->color});
            m_selectedText = -1;
            m_selectedCounter = int(m_counters.size()) - 1;
            // A counter is complete as soon as it is placed, so its undo step is pushed here and
            // m_mode stays as it was.
            pushObjectsSnapshot();
        }
        return;
    }
    if (id == QLatin1String("callout")) {
        // Has to run before the hit tests below, so that the indices they return fit the list as
        // the commit leaves it.
        commitInlineText();
        // The anchor is tried before the box, so it can still be grabbed where the two overlap.
        int i = hitTestCalloutTarget(local);
        DragMode mode = DraggingCalloutAnchor;
        if (i < 0) {
            i = hitTestCalloutBox(local);
            mode = DraggingCalloutBox;
        }
        if (i >= 0) {
            m_selectedCallout = i;
            m_selectedText = m_selectedCounter = -1;
            m_calloutDragStart = local;
            m_calloutBoxOrigin = m_callouts.at(i).boxPos;
            m_calloutAnchorOrigin = m_callouts.at(i).anchor;
            m_mode = mode;
            setCursor(mode == DraggingCalloutAnchor ? Qt::CrossCursor : Qt::SizeAllCursor);
            return;
        }
        CalloutItem item;
        item.boxPos = local;
        // The anchor starts down and to the left of the box, kept 4 pixels inside the left and
        // bottom edges. For a press at (20, 50) in a selection 120 high it lands at (4, 116): 20 -
        // 36 is below 4, and 50 + 92 is above 116.
        item.anchor = QPoint(std::max(4, local.x() - 36), std::min(local.y() + 92, m_selection.height() - 4));
        item.numbered = true;
        const QVariant px = tool->property("fontPx");
        // A tool without a positive fontPx property gets 16.
        item.fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 16;
        item.width = tool->width;
        item.color = tool->color;
        m_callouts.append(item);
        m_selectedText = m_selectedCounter = -1;
        m_selectedCallout = int(m_callouts.size()) - 1;
        // No snapshot is pushed at this point; the new callout enters the undo stack with the next
        // pushObjectsSnapshot.
        spawnCalloutTextEditor(m_selectedCallout);
        return;
    }

    m_mode = Drawing;
    m_drawing = true;
    if (m_committedLayer.isNull())
        m_committedLayer = transparentLayer();
    if (m_selectionSource.isNull())
        cacheSelectionSource();
    // The tool must have its source before drawStart runs, as it may already paint from it.
    tool->source = m_selectionSource;
    m_drawStart = local;
    m_previewLayer = transparentLayer();
    {
        // The inner scope ends this painter before m_previewLayer is replaced below; a pixmap must
        // not be reassigned while it is being painted on.
        QPainter p(&m_previewLayer);
        p.setRenderHint(QPainter::Antialiasing, true);
        tool->drawStart(m_drawStart, p);
    }
    // A one-shot tool is finished on the press, with the start point also serving as the end
    // point. Going back to Idle makes the later move and release do nothing.
    if (tool->isOneShot()) {
        commitShapeFromTool(tool, m_drawStart);
        m_previewLayer = QPixmap();
        m_drawing = false;
        m_mode = Idle;
    }
}

// Picks the shape under the press and begins dragging it, or drops the shape selection and returns
// false so that the active tool gets the press.
bool CaptureOverlay::beginShapeInteraction(const QPoint &local)
{
    if (m_selectionSource.isNull())
        cacheSelectionSource();
    // Texts, counters and callouts shield the shapes beneath them from being picked by their body.
    // The handles of the selected shape are not shielded.
    const bool overObject = hitTestTextItem(local) >= 0 || hitTestCounterItem(local) >= 0
                            || hitTestCalloutBox(local) >= 0 || hitTestCalloutTarget(local) >= 0;
    int hit = -1;
    // 0 means the body was hit, which draggedShape later receives as its handle; the cursor choice
    // below relies on it too.
    int handle = 0;
    if (m_selectedShape >= 0 && m_selectedShape < m_shapes.size()) {
        for (const auto &[h, point] : shapeHandles(m_shapes.at(m_selectedShape))) {
            // The reach applies to each axis, giving a square of 13 by 13 pixels. For a handle at
            // (100, 40), a press at (106, 34) hits and one at (107, 40) misses.
            if (std::abs(point.x() - local.x()) <= kShapeHandleReach && std::abs(point.y() - local.y()) <= kShapeHandleReach) {
                hit = m_selectedShape;
                handle = int(h);
                break;
            }
        }
    }
    if (hit < 0 && !overObject) {
        // Runs from the last shape to the first because later shapes are painted on top, so the
        // topmost one wins.
        for (int i = int(m_shapes.size()) - 1; i >= 0; --i) {
            if (shapeHitArea(m_shapes.at(i), m_selectionSource, m_effectCache, kShapeHitTolerance).contains(local)) {
                hit = i;
                break;
            }
        }
    }
    if (hit < 0) {
        const bool had = m_selectedShape >= 0;
        m_selectedShape = -1;
        m_shapeDragging = m_shapeDragMoved = false;
        if (had)
            update();
        return false;
    }
    m_selectedShape = hit;
    m_shapeDragging = true;
    m_shapeDragMoved = false;
    m_dragHandle = handle;
    m_shapeDragStart = local;
    // This copy is the base for every drag step and is compared on release to see whether anything
    // changed.
    m_shapeDragOrigin = m_shapes.at(hit);
    m_selectedText = m_selectedCounter = m_selectedCallout = -1;
    m_mode = EditingShape;
    // Needs m_selectedShape and m_shapeDragging set beforehand: the rebuild then leaves this shape
    // out, and the preview layer shows it alone. Otherwise the old position would stay visible
    // beneath the moving one.
    rebuildCommittedLayer();
    renderShapeDragPreview();
    setCursor(handle != 0 ? Qt::CrossCursor : Qt::SizeAllCursor);
    update();
    return true;
}

// Returns true when the move belongs to a running gesture, even if the shape has not yet left its
// place.
bool CaptureOverlay::annotationMove(const QPoint &local)
{
    switch (m_mode) {
    case Drawing: {
        Tool *tool = activeToolPtr();
        if (!m_drawing || !tool)
            return false;
        // The layer is wiped on each move, so drawMove has to paint the whole gesture so far and
        // not just the newest piece.
        m_previewLayer.fill(Qt::transparent);
        QPainter p(&m_previewLayer);
        p.setRenderHint(QPainter::Antialiasing, true);
        tool->drawMove(local, p);
        return true;
    }
    case EditingShape: {
        if (!m_shapeDragging || m_selectedShape < 0 || m_selectedShape >= m_shapes.size())
            return false;
        // Keeps a slightly shaky click from shifting the shape. With a start distance of 10, an
        // offset of (4, 5) is still ignored and (5, 5) starts the drag. Once set, the flag stays
        // on, so the shape can also be brought back close to its start.
        if (!m_shapeDragMoved) {
            if (manhattan(local - m_shapeDragStart) < QApplication::startDragDistance())
                return true;
            m_shapeDragMoved = true;
        }
        // Computed from the shape as it was at the press, so rounding does not add up over many
        // moves.
        const ShapeItem s = draggedShape(m_shapeDragOrigin, m_dragHandle, m_shapeDragStart, local);
        m_shapes[m_selectedShape] = s;
        renderShapeDragPreview();
        return true;
    }
    case DraggingText:
    case DraggingCounter:
    case DraggingCalloutBox:
    case DraggingCalloutAnchor:
        // These four modes only change a position and are handled after the switch.
        break;
    default:
        return false;
    }
    if (m_mode == DraggingText) {
        if (m_selectedText < 0 || m_selectedText >= m_texts.size())
            return false;
        m_texts[m_selectedText].pos = m_textDragOrigin + (local - m_textDragStart);
        return true;
    }
    if (m_mode == DraggingCounter) {
        if (m_selectedCounter < 0 || m_selectedCounter >= m_counters.size())
            return false;
        m_counters[m_selectedCounter].pos = m_counterDragOrigin + (local - m_counterDragStart);
        return true;
    }
    if (m_selectedCallout < 0 || m_selectedCallout >= m_callouts.size())
        return false;
    const QPoint d = local - m_calloutDragStart;
    CalloutItem &c = m_callouts[m_selectedCallout];
    // Dragging the box takes the anchor along by the same offset, so the callout keeps its form;
    // dragging the anchor leaves the box where it is.
    if (m_mode == DraggingCalloutBox)
        c.boxPos = m_calloutBoxOrigin + d;
    c.anchor = m_calloutAnchorOrigin + d;
    return true;
}

// Ends the gesture and returns to Idle. An undo step is pushed only if the gesture produced or
// changed something.
void CaptureOverlay::annotationRelease(const QPoint &local)
{
    switch (m_mode) {
    case Drawing: {
        Tool *tool = activeToolPtr();
        if (m_drawing && tool) {
            if (m_previewLayer.isNull())
                m_previewLayer = transparentLayer();
            m_previewLayer.fill(Qt::transparent);
            {
                // The painter is scoped so that it has ended before the preview pixmap is dropped
                // below.
                QPainter p(&m_previewLayer);
                p.setRenderHint(QPainter::Antialiasing, true);
                tool->drawEnd(local, p);
            }
            commitShapeFromTool(tool, local);
        }
        m_previewLayer = QPixmap();
        m_drawing = false;
        m_mode = Idle;
        return;
    }
    case EditingShape: {
        bool changed = false;
        if (m_shapeDragging) {
            // Cleared before the rebuild, which would otherwise still skip the shape and lose it
            // from the committed layer.
            m_shapeDragging = false;
            // A drag that ends exactly where it began compares equal to the original and adds no
            // undo step.
            changed = m_shapeDragMoved && m_selectedShape >= 0 && m_selectedShape < m_shapes.size()
                      && m_shapes.at(m_selectedShape) != m_shapeDragOrigin;
            m_shapeDragMoved = false;
            m_previewLayer = QPixmap();
            rebuildCommittedLayer();
            if (changed)
                pushObjectsSnapshot();
        }
        m_mode = Idle;
        setCursor(Qt::ArrowCursor);
        update();
        return;
    }
    case DraggingText:
    case DraggingCounter:
    case DraggingCalloutBox:
    case DraggingCalloutAnchor: {
        // A plain click on an object selects it without moving it, and must not leave an empty
        // step on the undo stack.
        bool moved = false;
        if (m_mode == DraggingText && m_selectedText >= 0 && m_selectedText < m_texts.size())
            moved = m_texts.at(m_selectedText).pos != m_textDragOrigin;
        else if (m_mode == DraggingCounter && m_selectedCounter >= 0 && m_selectedCounter < m_counters.size())
            moved = m_counters.at(m_selectedCounter).pos != m_counterDragOrigin;
        else if (m_selectedCallout >= 0 && m_selectedCallout < m_callouts.size())
            moved = m_callouts.at(m_selectedCallout).boxPos != m_calloutBoxOrigin
                    || m_callouts.at(m_selectedCallout).anchor != m_calloutAnchorOrigin;
        m_mode = Idle;
        setCursor(Qt::ArrowCursor);
        if (moved)
            pushObjectsSnapshot();
        return;
    }
    default:
        return;
    }
}

// Turns the gesture from m_drawStart to the end point into a stored shape. If shapeFromGesture
// yields none, neither the list nor the undo stack changes.
void CaptureOverlay::commitShapeFromTool(Tool *tool, const QPoint &end)
{
    const std::optional<ShapeItem> shape = shapeFromGesture(tool, m_drawStart, end);
    if (!shape)
        return;
    const ShapeItem &s = *shape;
    m_shapes.append(s);
    // Painting just the new shape is enough, since it is last in the list and so belongs on top of
    // the layer.
    paintShapeOnCommitted(s);
    pushObjectsSnapshot();
}

// Adds one shape on top of the committed layer, so callers must go through the shapes in list
// order to keep the stacking right.
void CaptureOverlay::paintShapeOnCommitted(const ShapeItem &shape)
{
    if (m_selection.isEmpty())
        return;
    if (m_committedLayer.isNull())
        m_committedLayer = transparentLayer();
    // These three kinds are rendered from the pixels under the selection, so the source has to
    // exist before renderShape is called.
    if (m_selectionSource.isNull()
        && (shape.kind == shapekind::Blur || shape.kind == shapekind::Mosaic || shape.kind == shapekind::MagicMosaic))
        cacheSelectionSource();
    // The shape is rendered on an empty layer first and then laid over the others, so composition
    // modes used while rendering it cannot alter shapes already there.
    QPixmap single = transparentLayer();
    {
        QPainter p(&single);
        p.setRenderHint(QPainter::Antialiasing, true);
        renderShape(p, shape, m_selectionSource, m_effectCache);
    }
    QPainter p(&m_committedLayer);
    p.drawPixmap(0, 0, single);
}

// Repaints the layer from m_shapes, needed whenever a shape is changed, removed or restored,
// because the pixmap cannot give up a single shape. A shape being dragged is left out and lives in
// the preview layer.
void CaptureOverlay::rebuildCommittedLayer()
{
    if (m_selection.isEmpty())
        return;
    m_committedLayer = transparentLayer();
    for (int i = 0; i < m_shapes.size(); ++i) {
        if (m_shapeDragging && i == m_selectedShape)
            continue;
        paintShapeOnCommitted(m_shapes.at(i));
    }
}

void CaptureOverlay::renderShapeDragPreview()
{
    if (m_selectedShape < 0 || m_selectedShape >= m_shapes.size() || m_selection.isEmpty())
        return;
    m_previewLayer = transparentLayer();
    QPainter p(&m_previewLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    renderShape(p, m_shapes.at(m_selectedShape), m_selectionSource, m_effectCache);
}

// During a drag the committed layer lacks the selected shape, so dropping the selection then has
// to paint it back in. Without a drag the layer is already complete.
void CaptureOverlay::clearShapeSelection()
{
    const bool wasDragging = m_shapeDragging;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    if (wasDragging) {
        m_previewLayer = QPixmap();
        rebuildCommittedLayer();
    }
}

// Stores a full copy of the four object lists. Call it after a change, not before: adding A and
// then B leaves {A} and {A, B} on the stack, and one undo brings back {A}.
void CaptureOverlay::pushObjectsSnapshot()
{
    AnnotationDoc doc;
    doc.shapes = m_shapes;
    doc.texts = m_texts;
    doc.counters = m_counters;
    doc.callouts = m_callouts;
    m_commands.push(std::make_shared<AnnotationSnapshotCommand>(doc));
    m_lastEditKey.clear();
}

// Replaces the object lists with the applied snapshot, or with empty lists when there is none, as
// after undoing the first step.
void CaptureOverlay::restoreObjectsFromStack()
{
    const AnnotationDoc *doc = appliedSnapshot(m_commands);
    const AnnotationDoc empty;
    const AnnotationDoc &d = doc ? *doc : empty;
    m_shapes = d.shapes;
    m_texts = d.texts;
    m_counters = d.counters;
    m_callouts = d.callouts;
    // Selections are indices, which could point at a different object in the restored lists. The
    // drag flag must also be off before the rebuild, or a shape might be skipped.
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    rebuildCommittedLayer();
    m_lastEditKey.clear();
    m_selectedText = m_selectedCounter = m_selectedCallout = -1;
    syncToolbarToSelection();
}

void CaptureOverlay::undoFromToolbar()
{
    if (m_textEditor) {
        // An editor holding nothing but whitespace uses up this undo: the edit is cancelled and
        // the stack is left alone.
        if (m_textEditor->text().trimmed().isEmpty()) {
            cancelActiveEdit();
            return;
        }
        commitInlineText();
    }
    m_commands.undo();
    restoreObjectsFromStack();
    update();
}

void CaptureOverlay::redoFromToolbar()
{
    // An open edit is finished first, because the restore below replaces the lists it refers to.
    commitInlineText();
    m_commands.redo();
    restoreObjectsFromStack();
    update();
}

void CaptureOverlay::undoFromKey(bool redo)
{
    if (redo)
        m_commands.redo();
    else
        m_commands.undo();
    restoreObjectsFromStack();
}

// Removes one object per call, looking at text, counter, callout and shape in that order, and
// pushes an undo step. Returns false, with nothing pushed, if no selection index is valid.
bool CaptureOverlay::deleteSelectedObject()
{
    if (m_selectedText >= 0 && m_selectedText < m_texts.size()) {
        m_texts.removeAt(m_selectedText);
        m_selectedText = -1;
    } else if (m_selectedCounter >= 0 && m_selectedCounter < m_counters.size()) {
        // Counter numbers are derived from list positions, so removing the second of three turns
        // the third into number 2.
        m_counters.removeAt(m_selectedCounter);
        m_selectedCounter = -1;
    } else if (m_selectedCallout >= 0 && m_selectedCallout < m_callouts.size()) {
        m_callouts.removeAt(m_selectedCallout);
        m_selectedCallout = -1;
    } else if (m_selectedShape >= 0 && m_selectedShape < m_shapes.size()) {
        m_shapes.removeAt(m_selectedShape);
        m_selectedShape = -1;
        m_shapeDragging = m_shapeDragMoved = false;
        m_previewLayer = QPixmap();
        // Only shapes are baked into the committed layer; the other objects are painted from their
        // lists and need no rebuild.
        rebuildCommittedLayer();
    } else {
        return false;
    }
    pushObjectsSnapshot();
    return true;
}

// Drops a single selection per call, the shape first, and returns false once nothing is selected,
// so a caller can tell when to do something else.
bool CaptureOverlay::deselectOneObject()
{
    if (m_selectedShape >= 0) {
        clearShapeSelection();
    } else if (m_selectedText >= 0) {
        m_selectedText = -1;
    } else if (m_selectedCounter >= 0) {
        m_selectedCounter = -1;
    } else if (m_selectedCallout >= 0) {
        m_selectedCallout = -1;
    } else {
        return false;
    }
    return true;
}

QRect CaptureOverlay::textItemRect(const TextItem &item) const
{
    return TextTool::itemRect(item);
}

// Searches backwards, since items are painted in list order and the last one lies on top. Returns
// -1 for a miss, as the other hit tests do.
int CaptureOverlay::hitTestTextItem(const QPoint &local) const
{
    for (int i = int(m_texts.size()) - 1; i >= 0; --i) {
        if (textItemRect(m_texts.at(i)).contains(local))
            return i;
    }
    return -1;
}

int CaptureOverlay::hitTestCounterItem(const QPoint &local) const
{
    for (int i = int(m_counters.size()) - 1; i >= 0; --i) {
        if (CounterTool::discRect(m_counters.at(i).pos, m_counters.at(i).size).contains(local))
            return i;
    }
    return -1;
}

int CaptureOverlay::hitTestCalloutBox(const QPoint &local) const
{
    for (int i = int(m_callouts.size()) - 1; i >= 0; --i) {
        const CalloutItem &c = m_callouts.at(i);
        if (CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width).contains(local))
            return i;
    }
    return -1;
}

int CaptureOverlay::hitTestCalloutTarget(const QPoint &local) const
{
    for (int i = int(m_callouts.size()) - 1; i >= 0; --i) {
        const QPoint a = m_callouts.at(i).anchor;
        // The rectangle reaches from 7 pixels before the anchor to 6 after it on both axes. An
        // anchor at (50, 50) is hit from 43 to 56.
        if (QRect(a.x() - 7, a.y() - 7, 14, 14).contains(local))
            return i;
    }
    return -1;
}

void CaptureOverlay::paintTextItems(QPainter &painter, int selected) const
{
    // The same editor widget serves texts and callouts, so an open callout editor must not hide a
    // text item.
    const bool editingText = m_textEditor && !m_calloutEditorOpen;
    for (int i = 0; i < m_texts.size(); ++i) {
        const TextItem &t = m_texts.at(i);
        // The text being edited is skipped because the editor shows it in its place.
        if ((editingText && i == m_editingText) || t.text.isEmpty())
            continue;
        TextTool::renderText(painter, t.pos, t.text, t.fontPx, t.weight, t.color);
        if (i == selected) {
            painter.save();
            painter.setPen(dashedAccent());
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(textItemRect(t));
            painter.restore();
        }
    }
}

void CaptureOverlay::paintCounterItems(QPainter &painter, int selected) const
{
    for (int i = 0; i < m_counters.size(); ++i) {
        const CounterItem &c = m_counters.at(i);
        // The number shown is the list position plus one and is not stored in the item.
        CounterTool::renderCounter(painter, c.pos, i + 1, c.size, c.color);
        if (i == selected) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(dashedAccent());
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(CounterTool::discRect(c.pos, c.size).adjusted(-2, -2, 2, 2));
            painter.restore();
        }
    }
}

void CaptureOverlay::paintCalloutItems(QPainter &painter, int selected) const
{
    for (int i = 0; i < m_callouts.size(); ++i) {
        const CalloutItem &c = m_callouts.at(i);
        // While a callout is edited, its text moves from the normal text argument to the last one,
        // so it is not drawn as regular text under the editor.
        const bool editing = m_calloutEditorOpen && i == m_editingCallout;
        CalloutTool::renderCallout(painter, c.boxPos, c.anchor, editing ? QString() : c.text, c.numbered, i + 1,
                                   c.fontPx, c.width, c.color, editing ? c.text : QString());
        if (i == selected) {
            painter.save();
            painter.setPen(dashedAccent());
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width).adjusted(-2, -2, 2, 2));
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(kAccentColor);
            painter.drawEllipse(QRect(c.anchor - QPoint(4, 4), QSize(8, 8)));
            painter.restore();
        }
    }
}

void CaptureOverlay::paintSelectedShapeFrame(QPainter &painter)
{
    if (m_selectedShape < 0 || m_selectedShape >= m_shapes.size())
        return;
    const ShapeItem &shape = m_shapes.at(m_selectedShape);
    painter.save();
    // Shapes are stored relative to the selection, so the origin is shifted here; the restore at
    // the end undoes it for the caller.
    painter.translate(m_selection.topLeft());
    // A tolerance of 0 keeps the frame on the shape itself, and toAlignedRect rounds outwards so
    // that fractional edges stay inside.
    const QRect box = shapeHitArea(shape, m_selectionSource, m_effectCache, 0).boundingRect().toAlignedRect();
    painter.setPen(dashedAccent());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(-2, -2, 2, 2));
    painter.setPen(QPen(kAccentColor, 1));
    painter.setBrush(Qt::white);
    // The drawn squares are 8 pixels wide, smaller than the area that catches a press around the
    // same points.
    for (const auto &handle : shapeHandles(shape))
        painter.drawRect(QRect(handle.second - QPoint(4, 4), QSize(8, 8)));
    painter.restore();
}

} // namespace vorpix
