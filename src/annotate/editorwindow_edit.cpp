/*
 * Keeps the annotations in m_doc and an undo stack of whole-document snapshots beside it. A
 * finished edit changes m_doc first and then calls pushSnapshot; undo and redo move the position
 * in the stack and copy the snapshot found there back, or m_baseDoc when none is applied. Shapes
 * are drawn into m_committedLayer, which must be rebuilt when they change, while texts, counters
 * and callouts are painted from m_doc and need just a repaint. Selections and the open line editor
 * refer to items by list index, so operations that replace the lists commit or close the editor
 * and clear the selection.
 */
#include "annotate/editorwindow.h"

#include "pins/imageprinter.h"

#include "annotate/floatingtoolbar.h"
#include "annotate/shaperender.h"
#include "annotate/thumbnailstrip.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/callouttool.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/texttool.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/mosaictool.h"
#include "annotate/tools/stamptool.h"
#include "annotate/tools/tool.h"
#include "annotate/tools/toolset.h"
#include "platform/filereveal.h"
#include "base/imagefilters.h"
#include "base/logger.h"
#include "capture/grab/clipboardservice.h"
#include "capture/output/postcapture.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMetaMethod>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>

namespace vorpix {

// Leaves the line editor and the drawn layers alone; loadImage deals with those itself. The effect
// cache is replaced because its contents were made from the previous picture.
void EditorWindow::resetEditing()
{
    m_commands.clear();
    m_baseDoc = AnnotationDoc();
    m_doc = m_baseDoc;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    clearObjectSelection();
    m_lastEditKey.clear();
    m_drawing = false;
    m_handedOnIndex = 0;
    m_effectCache = ShapeEffectCache();
}

// ---------------------------------------------------------------------------
// File actions

bool EditorWindow::hasUnsavedAnnotations() const
{
    // Both tests are needed. Adding a mark and deleting it leaves an empty document at index 2,
    // and rotateBy leaves an empty stack with marks still in the document.
    return m_commands.index() > 0 || !m_doc.isEmpty();
}

bool EditorWindow::mayCloseDroppingEdits()
{
    // Standing at the stack position that was last handed on passes without a question.
    if (!hasUnsavedAnnotations() || m_commands.index() == m_handedOnIndex)
        return true;
    return VorpixMessageBox::confirmCautious(this, tr("未保存的编辑"), tr("当前图片有未保存的标注，关闭后将丢失。\n是否关闭？"))
           == VorpixMessageBox::Yes;
}

bool EditorWindow::maybeDiscardEdits()
{
    // Makes no exception for m_handedOnIndex, unlike the check for closing. A true result discards
    // nothing by itself; it lets the caller go on to loadImage, which does the reset.
    if (!hasUnsavedAnnotations())
        return true;
    return VorpixMessageBox::confirmCautious(this, tr("未保存的编辑"), tr("当前图片有未保存的标注，切换后将丢失。\n是否继续？"))
           == VorpixMessageBox::Yes;
}

// ---------------------------------------------------------------------------
// Editing

Tool *EditorWindow::activeToolPtr() const
{
    // Null when the index is outside the tool list, so callers have to check.
    return m_activeTool >= 0 && m_activeTool < m_tools.size() ? m_tools.at(m_activeTool) : nullptr;
}

QString EditorWindow::activeToolId() const
{
    Tool *tool = activeToolPtr();
    return tool ? tool->id() : QString();
}

void EditorWindow::onToolSelected(const QString &id)
{
    setActiveToolById(id);
}

void EditorWindow::setActiveToolById(const QString &id)
{
    // An id that matches no tool changes neither the mode nor the active tool.
    for (int i = 0; i < m_tools.size(); ++i) {
        if (m_tools.at(i)->id() != id)
            continue;
        if (m_viewMode == View)
            setViewMode(Edit);
        m_activeTool = i;
        m_toolbar->setActiveToolId(id);
        m_toolbar->setActiveToolMeta(id);
        qCInfo(vpCore).noquote() << "Editor · tool =" << id;
        // The full-image effect is built on a worker now, not at the first press.
        if (id == QLatin1String("mosaic"))
            MosaicTool::prepareEffect(m_image);
        else if (id == QLatin1String("blur"))
            BlurTool::prepareEffect(m_image);
        return;
    }
}

void EditorWindow::rebuildCommittedLayer()
{
    // Starts from an empty layer, so moved or deleted shapes leave no trace. List order is
    // stacking order: later shapes are drawn over earlier ones.
    m_committedLayer = transparentLayer();
    QPainter p(&m_committedLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < m_doc.shapes.size(); ++i) {
        // The shape being dragged is drawn by renderShapeDragPreview on the preview layer; drawing
        // it here as well would leave a copy at its place in the document.
        if (m_shapeDragging && i == m_selectedShape)
            continue;
        // Each shape on a layer of its own first, so a highlighter blends with the
        // image only, not with the shapes under it.
        QPixmap single = transparentLayer();
        {
            // The inner scope ends this painter before `single` is drawn below, as a pixmap should
            // not be used as a source while a painter is still active on it.
            QPainter sp(&single);
            sp.setRenderHint(QPainter::Antialiasing, true);
            renderShape(sp, m_doc.shapes.at(i), m_image, m_effectCache);
        }
        p.drawPixmap(0, 0, single);
    }
    update();
}

void EditorWindow::renderShapeDragPreview()
{
    // Cleared before the range check, so that without a valid selection the preview ends up empty
    // instead of showing the last drag. The repaint is left to the caller.
    m_previewLayer = transparentLayer();
    if (m_selectedShape < 0 || m_selectedShape >= m_doc.shapes.size())
        return;
    QPainter p(&m_previewLayer);
    p.setRenderHint(QPainter::Antialiasing, true);
    renderShape(p, m_doc.shapes.at(m_selectedShape), m_image, m_effectCache);
}

void EditorWindow::importAiAnnotations(const QList<AiAnnotateService::Annotation> &marks)
{
    if (marks.isEmpty() || m_image.isNull())
        return;
    for (const AiAnnotateService::Annotation &mark : marks) {
        const QRect &box = mark.box;
        // QRect's right edge is left + width - 1, so a box of width 0 has right = left - 1 and is
        // skipped, while a box one pixel wide has right == left and is kept.
        if (box.right() < box.left() || box.bottom() < box.top())
            continue;
        ShapeItem shape;
        shape.kind = mark.callout ? shapekind::AiCallout : shapekind::AiBox;
        shape.p1 = box.topLeft();
        shape.p2 = box.bottomRight();
        shape.tolerance = 40;
        // An invalid colour: marks of these two kinds have no colour of their own to edit, and
        // applyColor refuses them.
        shape.color = QColor();
        shape.width = 3;
        shape.label = mark.label;
        shape.number = mark.type;
        m_doc.shapes.append(shape);
        // Inside the loop, so undo takes the marks away one by one; the layer is rebuilt once,
        // after the last.
        pushSnapshot();
    }
    rebuildCommittedLayer();
    setViewMode(Edit);
}

void EditorWindow::pushSnapshot()
{
    // The snapshot holds the state after the change, so m_doc must already be changed when this is
    // called.
    m_commands.push(std::make_shared<AnnotationSnapshotCommand>(m_doc));
    // Ends a run of property edits, so the next one gets its own undo step. commitPropertyEdit
    // sets the key again after this call.
    m_lastEditKey.clear();
}

void EditorWindow::restoreFromStack()
{
    const AnnotationDoc *doc = appliedSnapshot(m_commands);
    // With no step applied the document returns to its base: empty for a freshly loaded picture,
    // the turned marks after a rotation.
    m_doc = doc ? *doc : m_baseDoc;
    // The restored lists may be shorter or ordered differently, so old indexes could point at
    // another item or at none.
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    clearObjectSelection();
    m_lastEditKey.clear();
    rebuildCommittedLayer();
    syncToolbarToSelection();
}

void EditorWindow::undo()
{
    // Text still being typed becomes a step of its own first, and the undo below then takes back
    // that step.
    commitTextEditor();
    if (m_commands.undo())
        restoreFromStack();
}

void EditorWindow::redo()
{
    // Committed first so that no editor stays open with an index into lists that restoreFromStack
    // is about to replace.
    commitTextEditor();
    if (m_commands.redo())
        restoreFromStack();
}

void EditorWindow::commitShapeFromTool(Tool *tool, const QPoint &end)
{
    // An empty result means that the gesture made no shape; returning here keeps it from becoming
    // an undo step without effect.
    const std::optional<ShapeItem> shape = shapeFromGesture(tool, m_drawStart, end);
    if (!shape)
        return;
    m_doc.shapes.append(*shape);
    rebuildCommittedLayer();
    pushSnapshot();
}

int EditorWindow::hitTestShape(const QPoint &imagePoint)
{
    // Walked from the last shape to the first, so where shapes overlap the one drawn on top is
    // hit.
    const double t = handleTolerance();
    for (int i = int(m_doc.shapes.size()) - 1; i >= 0; --i)
        if (shapeHitArea(m_doc.shapes.at(i), m_image, m_effectCache, t).contains(imagePoint))
            return i;
    return -1;
}

double EditorWindow::handleTolerance() const
{
    // Six widget pixels expressed in image pixels, so the grip feels the same at each zoom: 12 at
    // zoom 0.5, 3 at zoom 2. Below 0.01 the value stays at 600, which is 6 / 0.01, so there is no
    // jump at the limit.
    return m_zoom < 0.01 ? 600.0 : 6.0 / m_zoom;
}

double EditorWindow::dragThreshold() const
{
    // Converted to image pixels in the same way: a system distance of 10 is 20 image pixels at
    // zoom 0.5. The lower limit avoids dividing by a zoom near 0.
    return QApplication::startDragDistance() / std::max(m_zoom, 0.01);
}

bool EditorWindow::clearSelection()
{
    // Noted before the fields are reset, since it decides on the redraw and is also the return
    // value: true when something had been selected.
    const bool had = m_selectedShape >= 0 || m_selectedObject.kind != 0;
    m_selectedShape = -1;
    m_shapeDragging = m_shapeDragMoved = false;
    clearObjectSelection();
    if (had) {
        // Runs after the drag flags are down, because a shape in mid-drag had been left out of the
        // layer and must be drawn back in.
        rebuildCommittedLayer();
        syncToolbarToSelection();
    }
    return had;
}

void EditorWindow::deleteSelected()
{
    // A selected object is deleted in preference to a selected shape. If neither index is valid,
    // nothing changes and no undo step is made.
    const ObjHit o = m_selectedObject;
    if (o.kind == 1 && o.index >= 0 && o.index < m_doc.texts.size()) {
        m_doc.texts.removeAt(o.index);
    } else if (o.kind == 2 && o.index >= 0 && o.index < m_doc.counters.size()) {
        // Numbers are not stored: paintObjects uses list position plus one, so removing the second
        // of four counters turns 3 and 4 into 2 and 3.
        m_doc.counters.removeAt(o.index);
    } else if ((o.kind == 3 || o.kind == 4) && o.index >= 0 && o.index < m_doc.callouts.size()) {
        m_doc.callouts.removeAt(o.index);
    } else if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        m_doc.shapes.removeAt(m_selectedShape);
        m_selectedShape = -1;
        m_shapeDragging = m_shapeDragMoved = false;
        rebuildCommittedLayer();
        pushSnapshot();
        syncToolbarToSelection();
        return;
    } else {
        return;
    }
    clearObjectSelection();
    pushSnapshot();
    syncToolbarToSelection();
    update();
}

void EditorWindow::cancelEditing()
{
    // Set before the call, because close() delivers the close event before it returns.
    m_cancelled = true;
    close();
}

void EditorWindow::rotateBy(int degrees)
{
    // Just the two quarter turns are handled; any other angle, 180 included, is ignored.
    if (m_image.isNull() || (degrees != 90 && degrees != -90))
        return;
    // An open editor sits at a position of the old orientation, so its text is taken into the
    // document to be turned with the rest.
    commitTextEditor();
    // The size before the turn, which `turn` needs after m_image has been replaced.
    const int w = m_image.width(), h = m_image.height();
    QTransform t;
    t.rotate(degrees);
    // A later movie frame would put the unturned picture back into m_image.
    stopAnimation();
    m_image = m_image.transformed(t, Qt::SmoothTransformation);
    m_image.setDevicePixelRatio(1);
    // Image point (x, y) goes to (h - 1 - y, x) clockwise, (y, w - 1 - x) counter-clockwise.
    auto turn = [degrees, w, h](const QPoint &p) {
        // In a 400 x 300 image, (10, 20) goes to (279, 10) clockwise and to (20, 389)
        // counter-clockwise. The -1 keeps the last row and column inside the image.
        return degrees == 90 ? QPoint(h - 1 - p.y(), p.x()) : QPoint(p.y(), w - 1 - p.x());
    };
    for (ShapeItem &s : m_doc.shapes) {
        s.p1 = turn(s.p1);
        s.p2 = turn(s.p2);
        for (QPoint &pt : s.points)
            pt = turn(pt);
        // An offset is a direction, not a place, so it turns without the image size: (5, 2)
        // becomes (-2, 5) clockwise.
        const int dx = s.dx, dy = s.dy;
        s.dx = degrees == 90 ? -dy : dy;
        s.dy = degrees == 90 ? dx : -dx;
        if (s.kind == shapekind::Rect || s.kind == shapekind::Ellipse || s.kind == shapekind::AiBox
            || s.kind == shapekind::AiCallout) {
            // After a turn p1 is no longer the top-left corner. With height 300, the corners (10,
            // 20) and (50, 40) go to (279, 10) and (259, 50), so the pair is reordered to (259,
            // 10) and (279, 50). The other kinds keep their points as turned, which preserves
            // which end is the start.
            const QRect box = cornersRect(s.p1, s.p2);
            s.p1 = box.topLeft();
            s.p2 = box.bottomRight();
        }
    }
    for (CounterItem &item : m_doc.counters)
        item.pos = turn(item.pos);
    // Texts and callout boxes stay upright at their size: their centre turns with the
    // image and the box is laid around it again. (Turning the corner as a point would
    // move a box by its own width and push it out of a narrow image.)
    const auto centre = [](const QRect &r) { return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2); };
    for (qsizetype i = 0; i < m_doc.callouts.size(); ++i) {
        // Measured before the item changes, since objectRect reads the position that is replaced
        // below.
        const QPoint c = centre(objectRect({3, int(i)}));
        CalloutItem &item = m_doc.callouts[i];
        item.anchor = turn(item.anchor);
        // c - boxPos is the way from the corner to the centre and stays the same for an upright
        // box. With height 300 and a clockwise turn, corner (100, 50) and centre (140, 60) differ
        // by (40, 10); the centre goes to (239, 140), so the corner becomes (199, 130).
        item.boxPos = turn(c) - (c - item.boxPos);
    }
    for (qsizetype i = 0; i < m_doc.texts.size(); ++i) {
        const QPoint c = centre(objectRect({1, int(i)}));
        m_doc.texts[i].pos = turn(c) - (c - m_doc.texts[i].pos);
    }
    // The snapshots before the turn belong to the other orientation.
    const AnnotationDoc turned = m_doc;
    m_commands.clear();
    // The stack is now empty, so undoing the first later edit falls back to this document. Without
    // the assignment it would lose the marks made before the turn. The turn itself cannot be
    // undone.
    m_baseDoc = turned;
    m_doc = turned;
    m_selectedShape = -1;
    clearObjectSelection();
    m_lastEditKey.clear();
    // Cached effects were made from the unturned image, and the tools' own source images are
    // replaced for the same reason.
    m_effectCache = ShapeEffectCache();
    for (Tool *tool : std::as_const(m_tools))
        tool->source = m_image;
    m_previewLayer = transparentLayer();
    rebuildCommittedLayer();
    fitToWindow();
    update();
}

// ---------------------------------------------------------------------------
// Objects: texts, counters, callouts

Tool *EditorWindow::toolById(const QString &id) const
{
    return findTool(m_tools, id);
}

EditorWindow::ObjHit EditorWindow::objectAt(const QPoint &p) const
{
    // Anchors are tested before boxes, so the small handle can still be grabbed where a box covers
    // it. After that the order is the reverse of painting: callouts, counters, texts, each from
    // the last item to the first, so the topmost one wins.
    for (int i = int(m_doc.callouts.size()) - 1; i >= 0; --i)
        if (objectRect({4, i}).contains(p))
            return {4, i};
    for (int i = int(m_doc.callouts.size()) - 1; i >= 0; --i)
        if (objectRect({3, i}).contains(p))
            return {3, i};
    for (int i = int(m_doc.counters.size()) - 1; i >= 0; --i)
        if (objectRect({2, i}).contains(p))
            return {2, i};
    for (int i = int(m_doc.texts.size()) - 1; i >= 0; --i)
        if (objectRect({1, i}).contains(p))
            return {1, i};
    return {};
}

QRect EditorWindow::objectRect(const ObjHit &hit) const
{
    // An index out of range gives a null rectangle, which contains no point, so a stale hit
    // matches nothing.
    const int i = hit.index;
    switch (hit.kind) {
    case 1:
        return i >= 0 && i < m_doc.texts.size() ? TextTool::itemRect(m_doc.texts.at(i)) : QRect();
    case 2:
        if (i < 0 || i >= m_doc.counters.size())
            return {};
        return CounterTool::discRect(m_doc.counters.at(i).pos, m_doc.counters.at(i).size);
    case 3:
        if (i < 0 || i >= m_doc.callouts.size())
            return {};
        {
            const CalloutItem &c = m_doc.callouts.at(i);
            return CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width);
        }
    case 4:
        if (i < 0 || i >= m_doc.callouts.size())
            return {};
        // A square of 14 image pixels around the anchor: for (100, 100) it covers 93 to 106 in
        // both directions.
        return QRect(m_doc.callouts.at(i).anchor - QPoint(7, 7), QSize(14, 14));
    default:
        return {};
    }
}

void EditorWindow::clearObjectSelection()
{
    m_selectedObject = {};
    m_objectDragging = m_objectDragMoved = false;
}

void EditorWindow::paintObjects(QPainter &painter, bool hideEdited) const
{
    // Callers that pass hideEdited as false get the words of the item being edited painted too,
    // even while its editor is open.
    const bool editorOpen = hideEdited && m_textEditor;
    for (int i = 0; i < m_doc.texts.size(); ++i) {
        const TextItem &t = m_doc.texts.at(i);
        if (t.text.isEmpty() || (editorOpen && m_editingCallout < 0 && i == m_editingText))
            continue;
        TextTool::renderText(painter, t.pos, t.text, t.fontPx, t.weight, t.color);
    }
    for (int i = 0; i < m_doc.counters.size(); ++i) {
        const CounterItem &c = m_doc.counters.at(i);
        // The number shown is the list position plus one, so it follows the order of the list.
        CounterTool::renderCounter(painter, c.pos, i + 1, c.size, c.color);
    }
    for (int i = 0; i < m_doc.callouts.size(); ++i) {
        const CalloutItem &c = m_doc.callouts.at(i);
        // A text under the editor is skipped entirely, but a callout keeps its box and pointer:
        // its drawn text is empty and its words go in as the last argument instead.
        const bool edited = editorOpen && i == m_editingCallout;
        CalloutTool::renderCallout(painter, c.boxPos, c.anchor, edited ? QString() : c.text, c.numbered, i + 1, c.fontPx,
                                   c.width, c.color, edited ? c.text : QString());
    }
}

void EditorWindow::paintObjectSelection(QPainter &painter) const
{
    // No selection or a stale index yields an invalid rectangle. Passing this check also proves
    // that the callout index used further down is in range.
    const QRect r = objectRect(m_selectedObject);
    if (!r.isValid())
        return;
    painter.save();
    // Drawn in widget coordinates, so the frame and the dot keep their size at any zoom; the
    // positions are therefore mapped by imageToWidget here.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ui::Color::BrandBright, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(imageToWidget().mapRect(QRectF(r)).toAlignedRect().adjusted(-2, -2, 2, 2));
    if (m_selectedObject.kind == 3 || m_selectedObject.kind == 4) {
        const QPointF a = imageToWidget().map(QPointF(m_doc.callouts.at(m_selectedObject.index).anchor));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(ui::Color::BrandBright);
        painter.drawEllipse(a, 4, 4);
    }
    painter.restore();
}

void EditorWindow::syncToolbarToSelection()
{
    if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        const ShapeItem &s = m_doc.shapes.at(m_selectedShape);
        // An invalid colour and a width of 0 stand for a property this kind does not have. The two
        // lists match those in applyColor and applyThickness and must be changed together: Blur
        // and Mosaic have a width but no colour.
        const bool noColour = s.kind == shapekind::Blur || s.kind == shapekind::Mosaic || s.kind == shapekind::MagicMosaic
                              || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
        const bool noWidth = s.kind == shapekind::MagicMosaic || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
        m_toolbar->showObjectProperties(noColour ? QColor() : s.color, noWidth ? 0 : s.width);
        return;
    }
    const ObjHit o = m_selectedObject;
    // The second value is whatever applyThickness writes for that object: weight for a text, size
    // for a counter, width for a callout.
    if (o.kind == 1 && o.index >= 0 && o.index < m_doc.texts.size())
        m_toolbar->showObjectProperties(m_doc.texts.at(o.index).color, m_doc.texts.at(o.index).weight);
    else if (o.kind == 2 && o.index >= 0 && o.index < m_doc.counters.size())
        m_toolbar->showObjectProperties(m_doc.counters.at(o.index).color, m_doc.counters.at(o.index).size);
    else if ((o.kind == 3 || o.kind == 4) && o.index >= 0 && o.index < m_doc.callouts.size())
        m_toolbar->showObjectProperties(m_doc.callouts.at(o.index).color, m_doc.callouts.at(o.index).width);
    else
        m_toolbar->clearObjectProperties();
}

// Expects m_doc to hold the new value already. Undoing on the stack moves only its position and
// leaves m_doc alone, so the push replaces the previous step of the run: going from width 3 to 4
// and then 5 leaves one step, and a single undo returns to 3.
void EditorWindow::commitPropertyEdit(const QString &key)
{
    // A run of edits of one property of one object (the key names both) is one undo
    // step.
    if (!m_lastEditKey.isEmpty() && m_lastEditKey == key && m_commands.index() > 0)
        m_commands.undo();
    pushSnapshot();
    // Set after pushSnapshot, which clears it.
    m_lastEditKey = key;
}

void EditorWindow::editSelected(const QString &property, const std::function<bool(ShapeItem &)> &shapeEdit,
                                const std::function<void(TextItem *, CounterItem *, CalloutItem *)> &objectEdit)
{
    // A selected shape takes the edit even if it refuses it; the object branch is then not tried.
    // An empty shapeEdit, as applyFontSize passes, leaves shapes untouched.
    if (m_selectedShape >= 0 && m_selectedShape < m_doc.shapes.size()) {
        if (shapeEdit && shapeEdit(m_doc.shapes[m_selectedShape])) {
            rebuildCommittedLayer();
            commitPropertyEdit(QStringLiteral("shape:%1:%2").arg(m_selectedShape).arg(property));
        }
        return;
    }
    const ObjHit o = m_selectedObject;
    const int i = o.index;
    // At most one of the three pointers is set, and objectEdit runs only if one is, so its
    // callbacks test each for null.
    TextItem *text = o.kind == 1 && i >= 0 && i < m_doc.texts.size() ? &m_doc.texts[i] : nullptr;
    CounterItem *counter = o.kind == 2 && i >= 0 && i < m_doc.counters.size() ? &m_doc.counters[i] : nullptr;
    CalloutItem *callout = (o.kind == 3 || o.kind == 4) && i >= 0 && i < m_doc.callouts.size() ? &m_doc.callouts[i] : nullptr;
    if (!text && !counter && !callout)
        return;
    // objectEdit reports nothing back, so the document is compared with a copy. Choosing the value
    // an item already has thus adds no undo step.
    const AnnotationDoc before = m_doc;
    objectEdit(text, counter, callout);
    if (m_doc != before) {
        commitPropertyEdit(QStringLiteral("obj:%1:%2:%3").arg(o.kind).arg(i).arg(property));
        update();
    }
}

void EditorWindow::applyColor(const QColor &c)
{
    // The tools take the colour whether or not something is selected, so marks drawn later use it
    // too.
    for (Tool *tool : std::as_const(m_tools))
        tool->color = c;
    editSelected(
        QStringLiteral("colour"),
        [&c](ShapeItem &s) {
            const bool fixed = s.kind == shapekind::Blur || s.kind == shapekind::Mosaic || s.kind == shapekind::MagicMosaic
                               || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
            // Returning false tells editSelected to skip both the redraw and the undo step.
            if (fixed || s.color == c)
                return false;
            s.color = c;
            return true;
        },
        [&c](TextItem *t, CounterItem *n, CalloutItem *k) {
            if (t)
                t->color = c;
            if (n)
                n->color = c;
            if (k)
                k->color = c;
        });
}

void EditorWindow::applyThickness(int w)
{
    for (Tool *tool : std::as_const(m_tools))
        tool->width = w;
    editSelected(
        QStringLiteral("width"),
        [w](ShapeItem &s) {
            // Blur and Mosaic are missing from this list on purpose of the code below: their width
            // can be changed although their colour cannot.
            const bool fixed = s.kind == shapekind::MagicMosaic || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout;
            if (fixed || s.width == w)
                return false;
            s.width = w;
            return true;
        },
        [w](TextItem *t, CounterItem *n, CalloutItem *k) {
            if (t)
                t->weight = w;
            if (n)
                n->size = w;
            if (k)
                k->width = w;
        });
}

void EditorWindow::applyFontSize(int px)
{
    // The size lives in a property of these two tools, where spawnTextEditor and commitTextEditor
    // look up the one of the text tool for new texts.
    for (Tool *tool : std::as_const(m_tools))
        if (tool->id() == QLatin1String("text") || tool->id() == QLatin1String("callout"))
            tool->setProperty("fontPx", px);
    editSelected(QStringLiteral("font"), {}, [px](TextItem *t, CounterItem *, CalloutItem *k) {
        if (t)
            t->fontPx = px;
        if (k)
            k->fontPx = px;
    });
}

// ---------------------------------------------------------------------------
// Line editors of texts and callouts

namespace {

QString editorStyle(const QColor &colour)
{
    // QColor::name() gives #RRGGBB, so an alpha value of the colour is not carried into the
    // editor.
    return QStringLiteral("QLineEdit{background-color:rgba(255,255,255,40);border:1px dashed #FF9F45;color:%1;padding:0px;}")
        .arg(colour.name());
}

} // namespace

void EditorWindow::spawnTextEditor(const QPoint &imagePoint, int index)
{
    // Commits an editor that is still open, and does so before the index is checked, because
    // committing can add a text or remove an emptied one.
    commitTextEditor();
    const bool existing = index >= 0 && index < m_doc.texts.size();
    // -1 marks a new text. Nothing enters the document until commitTextEditor, so opening and
    // leaving an empty editor has no effect.
    m_editingText = existing ? index : -1;
    m_textEditorPos = imagePoint;
    int fontPx = 18, weight = 3;
    QColor colour(0xFF, 0x3B, 0x30);
    if (existing) {
        const TextItem &t = m_doc.texts.at(index);
        fontPx = t.fontPx;
        weight = t.weight;
        colour = t.color;
        // An existing text opens at its own position, not at the point passed in.
        m_textEditorPos = t.pos;
    } else if (Tool *tool = toolById(QStringLiteral("text"))) {
        const QVariant px = tool->property("fontPx");
        // A missing or non-positive size falls back to 18. commitTextEditor uses the same
        // fallback, so the text keeps the size it had while being typed.
        fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 18;
        weight = tool->width;
        colour = tool->color;
    }
    const QPoint at = imageToWidget().map(QPointF(m_textEditorPos)).toPoint();
    m_textEditor = new QLineEdit(this);
    m_textEditor->setProperty("vxNoFocusRing", true);
    // Scaled so that the typing matches the text on the zoomed picture: 18 at zoom 0.5 gives 9.
    // The minimum of 1 guards against rounding to 0.
    m_textEditor->setFont(TextTool::buildFont(std::max(1, int(std::lround(fontPx * m_zoom))), weight));
    m_textEditor->setStyleSheet(editorStyle(colour));
    m_textEditor->setPlaceholderText(tr("输入文字"));
    m_textEditor->setMinimumWidth(120);
    // Ends 4 pixels before the window's right edge, but never below the minimum width set above.
    m_textEditor->setMaximumWidth(std::max(120, width() - at.x() - 4));
    if (existing) {
        m_textEditor->setText(m_doc.texts.at(index).text);
        m_textEditor->selectAll();
    }
    m_textEditor->move(at);
    m_textEditor->adjustSize();
    m_textEditor->show();
    m_textEditor->raise();
    m_textEditor->setFocus();
    connect(m_textEditor, &QLineEdit::returnPressed, this, &EditorWindow::commitTextEditor);
    // Routes the field's key presses through eventFilter, which handles Esc.
    m_textEditor->installEventFilter(this);
    qCInfo(vpCore).noquote() << "Editor · text editor open · text" << index;
    update();
}

void EditorWindow::spawnCalloutEditor(int index)
{
    // Must precede setting m_editingCallout, since closing the previous editor resets that index
    // to -1.
    commitTextEditor();
    if (index < 0 || index >= m_doc.callouts.size())
        return;
    m_editingCallout = index;
    const CalloutItem &c = m_doc.callouts.at(index);
    const QRect box = CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width);
    const int h = QFontMetrics(TextTool::buildFont(c.fontPx, c.width)).height();
    // Places the field over the words: h + 18 from the left edge when a number stands before them,
    // otherwise 10, and centred vertically. For a box from 100 to 140 and a font height of 20, the
    // top is 120 - 10 = 110.
    const QPoint imagePos(box.left() + (c.numbered ? h + 18 : 10), (box.top() + box.bottom()) / 2 - h / 2);
    const QPoint at = imageToWidget().map(QPointF(imagePos)).toPoint();
    m_textEditor = new QLineEdit(this);
    m_textEditor->setProperty("vxNoFocusRing", true);
    m_textEditor->setFont(TextTool::buildFont(std::max(1, int(std::lround(c.fontPx * m_zoom))), c.width));
    m_textEditor->setStyleSheet(editorStyle(c.color));
    m_textEditor->setPlaceholderText(tr("输入标注文字"));
    m_textEditor->setMinimumWidth(80);
    m_textEditor->setMaximumWidth(std::max(80, width() - at.x() - 4));
    if (!c.text.isEmpty()) {
        m_textEditor->setText(c.text);
        m_textEditor->selectAll();
    }
    m_textEditor->move(at);
    m_textEditor->adjustSize();
    m_textEditor->show();
    m_textEditor->raise();
    m_textEditor->setFocus();
    connect(m_textEditor, &QLineEdit::returnPressed, this, &EditorWindow::commitTextEditor);
    // Writes each keystroke into the document, so the callout can be repainted with the current
    // text. No snapshot is taken until the commit. Connected after setText, so filling the field
    // does not trigger it.
    connect(m_textEditor, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_editingCallout >= 0 && m_editingCallout < m_doc.callouts.size()) {
            m_doc.callouts[m_editingCallout].text = text;
            update();
        }
    });
    m_textEditor->installEventFilter(this);
    qCInfo(vpCore).noquote() << "Editor · text editor open · callout" << index;
    update();
}

void EditorWindow::commitTextEditor()
{
    // Callable at any time: without an open editor nothing happens, which is why undo, redo and
    // rotateBy call it unconditionally.
    if (!m_textEditor)
        return;
    // Text made of blanks alone counts as empty, which removes an existing item and creates no new
    // one.
    const QString t = m_textEditor->text().trimmed();
    if (m_editingCallout < 0) {
        const bool existing = m_editingText >= 0 && m_editingText < m_doc.texts.size();
        if (!t.isEmpty() && !existing) {
            TextItem item;
            item.pos = m_textEditorPos;
            item.text = t;
            Tool *tool = toolById(QStringLiteral("text"));
            const QVariant px = tool ? tool->property("fontPx") : QVariant();
            item.fontPx = px.isValid() && px.toInt() > 0 ? px.toInt() : 18;
            item.weight = tool ? tool->width : 3;
            item.color = tool ? tool->color : QColor(0xFF, 0x3B, 0x30);
            m_doc.texts.append(item);
            m_selectedObject = {1, int(m_doc.texts.size()) - 1};
            pushSnapshot();
        } else if (!t.isEmpty()) {
            // Return on an unchanged text selects it but adds no undo step.
            if (m_doc.texts.at(m_editingText).text != t) {
                m_doc.texts[m_editingText].text = t;
                pushSnapshot();
            }
            m_selectedObject = {1, m_editingText};
        } else if (existing) {
            m_doc.texts.removeAt(m_editingText);
            clearObjectSelection();
            pushSnapshot();
        }
    } else if (m_editingCallout < m_doc.callouts.size()) {
        if (!t.isEmpty()) {
            m_doc.callouts[m_editingCallout].text = t;
            m_selectedObject = {3, m_editingCallout};
        } else {
            m_doc.callouts.removeAt(m_editingCallout);
            clearObjectSelection();
        }
        // The callout already holds the typed words, so comparing it with the field would show no
        // difference. The last applied snapshot is the reference instead. A callout that was added
        // without a snapshot and is then emptied leaves the document equal to it, and no step is
        // made.
        const AnnotationDoc *applied = appliedSnapshot(m_commands);
        if (m_doc != (applied ? *applied : m_baseDoc))
            pushSnapshot();
    }
    closeTextEditor();
}

void EditorWindow::closeTextEditor()
{
    // The part below the block also runs without an editor, so loadImage can call this freely; the
    // keyboard focus then returns to the window.
    if (m_textEditor) {
        m_textEditor->removeEventFilter(this);
        // Stops textChanged from writing into m_doc from here on. Words already written to a
        // callout stay there; this method does not take them back.
        m_textEditor->disconnect(this);
        m_textEditor->hide();
        // Deferred, because the call may come from the field's own returnPressed signal or from
        // its key event, while its code is still running.
        m_textEditor->deleteLater();
        qCInfo(vpCore).noquote() << "Editor · text editor closed · texts =" << m_doc.texts.size()
                                 << "· callouts =" << m_doc.callouts.size();
    }
    m_textEditor = nullptr;
    m_editingText = -1;
    m_editingCallout = -1;
    setFocus();
    update();
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Esc ends the typing as Return does: what was typed stays (an emptied note goes, as
    // one undo step), so the key that leaves a field never throws away the user's words.
    if (watched == m_textEditor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        commitTextEditor();
        // Reports the key as handled, so the same Esc does not reach the field or act on the
        // window as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorpix
