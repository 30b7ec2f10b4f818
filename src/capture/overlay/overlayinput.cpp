// The region overlay's input: every mouse button, move and key goes to the rule of
// the selection, snapping, magnifier, text, picker, annotation or styling that owns it.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "annotate/tools/tool.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorpix {

namespace {

// Turns Qt mouse and key events into changes of m_mode, the selection and the annotations. A left
// press chooses a mode by what lies under the pointer, moves act on that mode, and the release
// finishes it and in most cases returns to the shared toolbar sync and repaint. Keys run through
// an ordered chain of tests in which the first match wins. While a line editor is open,
// eventFilter sees its keys first and keyPressEvent swallows those that come up to the overlay.
QPoint eventPoint(const QMouseEvent *event)
{
    const QPointF p = event->position();
    // Converting a double outside int's range is undefined in C++, so the value is clamped first.
    // Halves round away from zero: 10.5 gives 11 and -0.5 gives -1.
    auto sat = [](double v) {
        const double r = std::round(v);
        return int(std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    return QPoint(sat(p.x()), sat(p.y()));
}

// Keys that choose a tool, by letter.
struct ToolKey {
    Qt::Key key;
    const char *id;
};
// Searched near the end of keyPressEvent and without looking at modifiers, so a shortcut on one of
// these letters has to be handled before the search.
const ToolKey kToolKeys[] = {{Qt::Key_A, "arrow"},   {Qt::Key_B, "blur"},       {Qt::Key_G, "callout"},
                             {Qt::Key_H, "highlighter"}, {Qt::Key_K, "stamp"},  {Qt::Key_L, "line"},
                             {Qt::Key_M, "mosaic"},  {Qt::Key_N, "counter"},    {Qt::Key_O, "ellipse"},
                             {Qt::Key_P, "pencil"},  {Qt::Key_R, "rect"},       {Qt::Key_T, "text"}};

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// Tells the modes whose moves and releases go to the annotation handlers, in selection
// coordinates. A new annotation mode has to be listed here, or its drag gets neither.
bool CaptureOverlay::isAnnotationMode(DragMode mode)
{
    switch (mode) {
    case Drawing:
    case DraggingText:
    case DraggingCounter:
    case DraggingCalloutBox:
    case DraggingCalloutAnchor:
    case EditingShape:
        return true;
    default:
        return false;
    }
}

// The tests run from the most specific target to the least: picker buttons, size label, radius
// handle, resize handles, inside, outside. Handles come before the inside test, because a point on
// a handle may also lie within the selection.
void CaptureOverlay::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = eventPoint(event);
    takeKeyboard();
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        closeWithCancel();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        syncToolbarToSelection();
        return;
    }
    const bool hasSel = !m_selection.isNull();
    if (m_pickerMode && hasSel) {
        switch (hitTestRecordingAction(p)) {
        case PrimaryAction:
            pickRegion(m_pickerOptions.primaryFormat);
            return;
        case SecondaryAction:
            pickRegion(m_pickerOptions.secondaryFormat);
            return;
        case CancelAction:
            closeWithCancel();
            return;
        case NoAction:
            break;
        }
    }
    if (hasSel && m_mode == Idle && m_sizeLabelRect.contains(p)) {
        showSizeMenu(event->globalPosition().toPoint());
    } else if (hasSel && m_beautify.rounded && roundedHandleRect().contains(p)) {
        m_radiusHandleDragging = true;
        setCursor(Qt::SizeHorCursor);
    } else if (const Handle h = hasSel ? hitTestHandle(p) : NoHandle; h != NoHandle) {
        m_mode = ResizingSelection;
        m_resizeHandle = h;
        // The starting rectangle and press point are stored before the first move, and the bars
        // are hidden for the length of the drag.
        m_selectionAtPress = m_selection;
        m_pressPos = p;
        m_toolbar->hide();
        hideBars();
    } else if (hasSel && m_selection.contains(p)) {
        // A picker has no annotations, so a plain drag moves its region. Elsewhere Ctrl is needed
        // to move it while a tool is armed, as the press would otherwise go to that tool.
        if (m_pickerMode || event->modifiers().testFlag(Qt::ControlModifier)) {
            m_mode = MovingSelection;
            m_selectionAtPress = m_selection;
            m_pressPos = p;
            m_toolbar->hide();
            hideBars();
        } else if (m_toolArmed) {
            annotationPress(toLocal(p));
        } else {
            loadSelectionTextBoxes();
            // With no tool armed, a press on recognised text starts a text selection. Any other
            // press inside clears the old one and waits as PressedInside; if that is still the
            // mode at release, the selection is confirmed.
            if (hitTestSelText(p) >= 0) {
                m_mode = SelectingText;
                m_textSelecting = true;
                m_textPressPos = p;
                m_textSelectionRect = QRect(p, QSize(1, 1));
                setCursor(Qt::IBeamCursor);
            } else {
                m_textSelectionRect = QRect();
                m_mode = PressedInside;
                m_selectionAtPress = m_selection;
                m_selectionAnchor = p;
                m_pressPos = p;
            }
        }
    } else {
        if (hasSel)
            discardSelection();
        startNewSelection(p);
    }
    syncToolbarToSelection();
    update();
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = eventPoint(event);
    // With nothing selected and nothing dragged, a move changes only what follows the
    // pointer: repainting just where that was and is keeps moving over a large screen
    // light (the whole window is one copy of the screen).
    const auto marksOnly = [this] { return m_mode == Idle && m_selection.isNull() && !m_radiusHandleDragging; };
    // Taken before the cursor position changes below, so that the area repainted later covers the
    // place the marks are leaving.
    const std::optional<PointerMarks> marksBefore = marksOnly() ? std::optional(pointerMarks()) : std::nullopt;
    m_cursorInside = true;
    // The magnifier rests after a new selection is finished. A move event at the same position
    // does not wake it; only a real change of place does.
    if (p != m_cursorPos)
        m_magnifierRested = false;
    m_cursorPos = m_magnifierPos = p;
    if (m_virtualBackdrop.isNull())
        cacheVirtualBackdrop();

    if (m_radiusHandleDragging) {
        const int s = std::min(m_selection.width(), m_selection.height());
        // The distance from the left edge becomes a percentage of the shorter side, held between 2
        // and 50. In a 400×300 selection, 90 px from the edge gives 90 * 100 / 300 = 30. The inner
        // max keeps an empty side from dividing by zero.
        const int q = std::max(0, std::min(s / 2, p.x() - m_selection.left()));
        m_beautify.radiusPercent = std::min(50, std::max(2, q * 100 / std::max(1, s)));
        update();
        return;
    }

    bool handled = true;
    switch (m_mode) {
    case NewSelection:
    case MovingSelection:
    case ResizingSelection:
    case PressedInside:
        selectionDragMove(p, event->modifiers());
        break;
    case SelectingText:
        m_textSelectionRect = cornersRect(m_textPressPos, p);
        break;
    default:
        // The mode test comes first, so annotationMove runs only during an annotation drag. If it
        // reports false, the pointer is treated as hovering.
        handled = isAnnotationMode(m_mode) && annotationMove(toLocal(p));
        break;
    }
    if (!handled)
        updateHoverCursor(p);
    // Checked a second time because the handlers above may have changed the mode or the selection;
    // then the whole overlay is repainted.
    if (marksBefore && marksOnly())
        update(movedMarksArea(*marksBefore, pointerMarks()));
    else
        update();
}

// Without a selection this refreshes the hover chain instead of choosing a cursor. With one,
// picker buttons, handles and the inside are tested in the same order as in mousePressEvent, so
// the cursor announces what a press would do.
void CaptureOverlay::updateHoverCursor(const QPoint &p)
{
    if (m_selection.isNull()) {
        rebuildHoverChain(p, p == m_lastHoverPoint);
        return;
    }
    // Hover results belong to the state without a selection and are dropped once when one exists.
    if (!m_hoverRect.isNull()) {
        m_hoverChain.clear();
        m_hoverRect = QRect();
    }
    const bool inside = m_selection.contains(p);
    const Handle h = hitTestHandle(p);
    if (m_pickerMode && hitTestRecordingAction(p) != NoAction) {
        setCursor(Qt::PointingHandCursor);
    } else if (h != NoHandle) {
        setCursor(cursorForHandle(h));
    } else if (m_pickerMode && inside) {
        setCursor(Qt::SizeAllCursor);
    } else if (inside && m_toolArmed) {
        setCursor(Qt::ArrowCursor);
    } else if (inside) {
        loadSelectionTextBoxes();
        setCursor(hitTestSelText(p) >= 0 ? Qt::IBeamCursor : Qt::SizeAllCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = eventPoint(event);
    // Radius dragging runs beside m_mode rather than through it, so it has to end before the
    // switch.
    if (m_radiusHandleDragging) {
        m_radiusHandleDragging = false;
        setCursor(Qt::CrossCursor);
        update();
        return;
    }
    // Kept in a local because the flag is cleared just below, while the NewSelection case still
    // needs to know.
    const bool gesture = m_externalDrag;
    if (m_externalDrag) {
        // The release of a gesture ends where the pointer is now.
        m_externalDrag = false;
        if (m_externalDragTimer)
            m_externalDragTimer->stop();
        if (m_mode == NewSelection)
            selectionDragMove(p, event->modifiers());
    }
    switch (m_mode) {
    case NewSelection:
        finishNewSelection();
        m_magnifierRested = !m_selection.isNull();
        // A gesture's release confirms what it selected.
        if (gesture && !m_selection.isNull()) {
            releaseGrabAfterDrag();
            confirmSelection();
            return;
        }
        break;
    case MovingSelection:
    case ResizingSelection:
        finishMoveOrResize();
        break;
    case PressedInside:
        // The mode is reset before confirming, and the return skips the sync and repaint at the
        // end.
        m_mode = Idle;
        releaseGrabAfterDrag();
        confirmSelection();
        return;
    case SelectingText:
        m_mode = Idle;
        m_textSelecting = false;
        // A press alone leaves a 1×1 rectangle, which fails the test and is cleared, so a plain
        // click copies nothing. A side above 3 px and some text are both needed.
        if (std::max(m_textSelectionRect.width(), m_textSelectionRect.height()) > 3 && !selectionSelectedText().isEmpty())
            copySelectionSelectedText();
        else
            m_textSelectionRect = QRect();
        setCursor(Qt::IBeamCursor);
        break;
    default:
        if (isAnnotationMode(m_mode))
            annotationRelease(toLocal(p));
        break;
    }
    releaseGrabAfterDrag();
    syncToolbarToSelection();
    update();
}

// Opens the editor of the callout or text under the pointer, provided the matching tool is the
// active one.
void CaptureOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_selection.isNull()) {
        const QPoint local = toLocal(eventPoint(event));
        const Tool *tool = activeToolPtr();
        const QString id = tool ? tool->id() : QString();
        if (id == QLatin1String("callout")) {
            const int i = hitTestCalloutBox(local);
            if (i >= 0) {
                // A press on the item may have begun dragging it. That mode is ended here, or
                // later moves would drag the item under the open editor.
                if (m_mode == DraggingCalloutBox || m_mode == DraggingCalloutAnchor) {
                    m_mode = Idle;
                    setCursor(Qt::ArrowCursor);
                }
                m_selectedCallout = i;
                spawnCalloutTextEditor(i);
                syncToolbarToSelection();
                return;
            }
        } else if (id == QLatin1String("text")) {
            const int i = hitTestTextItem(local);
            if (i >= 0) {
                if (m_mode == DraggingText) {
                    m_mode = Idle;
                    setCursor(Qt::ArrowCursor);
                }
                m_selectedText = i;
                spawnInlineTextEditor(m_texts.at(i).pos, i);
                syncToolbarToSelection();
                return;
            }
        }
    }
    // QWidget's own handler calls mousePressEvent, so a double-click that opens no editor counts
    // as a further press.
    QWidget::mouseDoubleClickEvent(event);
    syncToolbarToSelection();
}

void CaptureOverlay::leaveEvent(QEvent *event)
{
    // Hides the magnifier through magnifierActive until the next move sets the flag again.
    m_cursorInside = false;
    update();
    QWidget::leaveEvent(event);
}

// Returning true keeps the key from the line editor as well as from the overlay. Both commit and
// cancel set m_textEditor to null, so it must not be used after them.
bool CaptureOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEditor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            cancelActiveEdit();
            return true;
        }
        // The line editor would pass Return on to the overlay, which confirms the
        // capture; Return commits the text and ends there.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            commitInlineText();
            return true;
        }
        // With text in the editor, Ctrl+Z stays its own undo; on an empty one it abandons the edit
        // as Esc does.
        if (key->key() == Qt::Key_Z && key->modifiers().testFlag(Qt::ControlModifier) && m_textEditor->text().isEmpty()) {
            cancelActiveEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CaptureOverlay::keyPressEvent(QKeyEvent *event)
{
    // While a line editor is open the keys are its own; those it leaves unused come up
    // to the overlay and end here, so no letter picks a tool and no key ends the capture.
    if (m_textEditor) {
        event->accept();
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool hasSel = !m_selection.isNull();

    // From the keyboard: F10 moves between the picture and the tool bar, Esc on one of
    // its controls goes back to the picture.
    if (key == Qt::Key_F10 && mods == Qt::NoModifier) {
        focusBar();
        event->accept();
        return;
    }
    // Focus on a child control makes Esc only hand it back, so leaving the tool bar does not also
    // deselect or close.
    if (key == Qt::Key_Escape && focusWidget() && focusWidget() != this) {
        setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }

    // The branches below share three endings: sync and repaint, sync and pass the key to QWidget,
    // or sync alone after actions that may end the capture.
    auto done = [this] {
        syncToolbarToSelection();
        update();
    };
    auto toWidget = [this, event] {
        syncToolbarToSelection();
        QWidget::keyPressEvent(event);
    };
    auto closed = [this] { syncToolbarToSelection(); };

    // deleteSelectedObject runs only for these two keys; when it deletes nothing, the key goes on
    // through the tests below.
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && deleteSelectedObject()) {
        done();
        return;
    }
    // Each Esc undoes one layer: first a selected object, then the highlighted text, and with
    // neither left the overlay closes.
    if (key == Qt::Key_Escape) {
        if (deselectOneObject()) {
            done();
        } else if (m_textSelectionRect.isValid()) {
            m_textSelectionRect = QRect();
            m_textSelecting = false;
            done();
        } else {
            closeWithCancel();
            closed();
        }
        return;
    }
    // Without a selection, Enter takes what the overlay shows under the pointer (the
    // window or control it snapped to, else the whole screen), as a click would: the
    // keyboard's way to the tool bar. A second Enter confirms.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !hasSel && m_mode == Idle) {
        selectHoveredFromKeys();
        done();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hasSel) {
        if (m_pickerMode)
            pickRegion(m_pickerOptions.primaryFormat);
        else
            confirmSelection();
        closed();
        return;
    }
    const bool magnifier = magnifierActive();
    // Needs no modifier at all, so Shift+C passes on to the text recognition further down.
    if (key == Qt::Key_C && mods == Qt::NoModifier && magnifier) {
        copyColorUnderCursor();
        done();
        return;
    }
    if (key == Qt::Key_Shift && magnifier) {
        // Steps through the three formats and wraps, so 2 goes back to 0.
        m_colorFormat = ColorFormat((int(m_colorFormat) + 1) % 3);
        done();
        return;
    }
    // A picker stops here: arrows move an existing region and other keys go to QWidget. Saving,
    // undo and tool keys therefore belong below this block.
    if (m_pickerMode) {
        if (isArrowKey(key) && hasSel) {
            nudgeSelection(key, shift);
            done();
        } else {
            toWidget();
        }
        return;
    }
    if (key == Qt::Key_C && shift && hasSel) {
        ocrSelection();
        closed();
        return;
    }
    if (key == Qt::Key_S && ctrl && hasSel) {
        saveSelection();
        closed();
        return;
    }
    if (key == Qt::Key_Z && ctrl) {
        // Shift turns undo into redo, so Ctrl+Shift+Z makes the same call as Ctrl+Y.
        undoFromKey(shift);
        done();
        return;
    }
    if (key == Qt::Key_Y && ctrl) {
        undoFromKey(true);
        done();
        return;
    }
    if (isArrowKey(key) && hasSel) {
        nudgeSelection(key, shift);
        done();
        return;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Digits count from one: 3 chooses index 2. A digit beyond the last tool changes nothing
        // but is still consumed.
        const int index = key - Qt::Key_1;
        if (index < m_tools.size())
            setActiveTool(index);
        done();
        return;
    }
    for (const ToolKey &tk : kToolKeys) {
        if (key == tk.key) {
            setActiveToolById(QString::fromLatin1(tk.id));
            done();
            return;
        }
    }
    if (key == Qt::Key_Tab && !m_tools.isEmpty()) {
        // Wraps at the end: with five tools, index 4 goes to 5 % 5 = 0.
        setActiveTool((m_activeTool + 1) % int(m_tools.size()));
        done();
        return;
    }
    toWidget();
}

} // namespace vorpix
