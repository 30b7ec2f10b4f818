// The region overlay's tool bar: where it stands, which tool is active, what it shows
// of the selected object, and colour, width, font and glyph edits from it.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "annotate/tools/texttool.h"
#include "base/logger.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <algorithm>

namespace vorpix {

// The tool bar is placed beside the selection, mirrors the selected object's properties, and
// passes edits back to the tools and to that object. The apply methods set the value on the tools
// for objects still to be drawn, restyle an open text editor, and change the selected object only
// if the value differs. Such a change is made first and then recorded through
// commitPropertyEdit(), which compares its key with that of the preceding edit. The last methods
// move keyboard focus between the picture and the bar's controls.
void CaptureOverlay::positionToolbar()
{
    if (!m_toolbar || m_selection.isEmpty())
        return;
    const QPoint centre((m_selection.left() + m_selection.right()) / 2, (m_selection.top() + m_selection.bottom()) / 2);
    QRect screen;
    for (const ScreenSnapshot &s : std::as_const(m_screens)) {
        if (s.geometry.contains(centre)) {
            screen = s.geometry;
            break;
        }
    }
    // The centre can fall in a gap between screens; then the screen sharing the most area is
    // taken. Starting from -1 lets even a screen with no overlap be chosen, so the result stays
    // null only if there are no screens.
    if (screen.isNull()) {
        qint64 bestArea = -1;
        for (const ScreenSnapshot &s : std::as_const(m_screens)) {
            const QRect inter = s.geometry & m_selection;
            const qint64 area = inter.isEmpty() ? 0 : qint64(inter.width()) * inter.height();
            if (area > bestArea) {
                bestArea = area;
                screen = s.geometry;
            }
        }
    }
    const QRect inter = m_selection & screen;
    // Only the part on the chosen screen counts, which keeps the bar near that part when the
    // selection spans several screens.
    const QRect R = inter.isEmpty() ? m_selection : inter;

    m_toolbar->setUiScale(1.0);
    m_toolbar->adjustSize();
    const QSize hint = m_toolbar->sizeHint();
    const int w = hint.width();
    const int h = hint.height();
    const int W = width();
    const int H = height();
    int y;
    // Below is preferred, then above, then inside the bottom edge. With H 1080 and h 40, a bottom
    // at 900 gives y 908. A bottom at 1040 does not fit, so a top at 500 gives 452; a top at 20
    // would give -28, so the bar goes inside at 992.
    if (R.bottom() + 8 + h < H - 3) {
        y = R.bottom() + 8;
    } else {
        y = R.top() - h - 8;
        if (y <= 3)
            y = std::max(4, R.bottom() - h - 8);
    }
    int x = (R.left() + R.right()) / 2 - w / 2;
    // The left limit is applied last, so a bar wider than the overlay still starts at x 4 and runs
    // over on the right.
    x = std::min(x, W - w - 4);
    x = std::max(x, 4);
    m_toolbar->move(x, y);
    m_toolbar->raise();
    m_toolbar->show();
    positionBeautifyBar();
}

void CaptureOverlay::syncToolbarToSelection()
{
    if (!m_toolbar)
        return;
    // The first valid index wins, in the order shape, text, counter, callout. Indices are checked
    // against their lists, so a stale one falls through to the next kind.
    if (m_selectedShape >= 0 && m_selectedShape < m_shapes.size()) {
        const ShapeItem &s = m_shapes.at(m_selectedShape);
        // These kinds show neither colour nor width, which an invalid QColor and 0 stand for; Blur
        // and Mosaic below show a width only.
        if (s.kind == shapekind::MagicMosaic || s.kind == shapekind::AiBox || s.kind == shapekind::AiCallout)
            m_toolbar->showObjectProperties(QColor(), 0);
        else if (s.kind == shapekind::Blur || s.kind == shapekind::Mosaic)
            m_toolbar->showObjectProperties(QColor(), s.width);
        else
            m_toolbar->showObjectProperties(s.color, s.width);
    } else if (m_selectedText >= 0 && m_selectedText < m_texts.size()) {
        // The width argument carries a text's weight, and for a counter its size;
        // applyWidthToToolsAndObjects() writes back to the same fields.
        m_toolbar->showObjectProperties(m_texts.at(m_selectedText).color, m_texts.at(m_selectedText).weight);
    } else if (m_selectedCounter >= 0 && m_selectedCounter < m_counters.size()) {
        m_toolbar->showObjectProperties(m_counters.at(m_selectedCounter).color, m_counters.at(m_selectedCounter).size);
    } else if (m_selectedCallout >= 0 && m_selectedCallout < m_callouts.size()) {
        m_toolbar->showObjectProperties(m_callouts.at(m_selectedCallout).color, m_callouts.at(m_selectedCallout).width);
    } else {
        m_toolbar->clearObjectProperties();
    }
}

void CaptureOverlay::setActiveTool(int index)
{
    if (index < 0 || index >= m_tools.size())
        return;
    // Set even when the tool is already active. While it is set, loadSelectionTextBoxes() does not
    // start recognition.
    m_toolArmed = true;
    Tool *tool = m_tools.at(index);
    if (index == m_activeTool) {
        m_toolbar->setActiveToolId(tool->id());
    } else {
        // Text still being typed is committed before m_activeTool changes, so it is finished under
        // the tool that began it. Picking the active tool again leaves the editor open.
        commitInlineText();
        m_activeTool = index;
        m_toolbar->setActiveToolId(tool->id());
        m_toolbar->setActiveToolMeta(tool->id());
        showHudToast(QStringLiteral("✎  %1").arg(tool->name()));
        qCInfo(vpCapture).noquote() << "Active tool ·" << tool->id();
    }
    prepareToolEffect();
    update();
}

// An id that no tool has leaves the active tool and the armed state unchanged.
void CaptureOverlay::setActiveToolById(const QString &id)
{
    for (int i = 0; i < m_tools.size(); ++i) {
        if (m_tools.at(i)->id() == id) {
            setActiveTool(i);
            return;
        }
    }
}

void CaptureOverlay::onToolSelected(const QString &id)
{
    setActiveToolById(id);
    syncToolbarToSelection();
}

void CaptureOverlay::commitPropertyEdit(const QString &key)
{
    // Keys name a kind and an index, such as shape:3, not the property. A colour change followed
    // by a width change on the same shape therefore counts as a repeat. An empty last key never
    // matches.
    if (!m_lastEditKey.isEmpty() && m_lastEditKey == key && m_commands.index() > 0)
        m_commands.undo();
    pushObjectsSnapshot();
    m_lastEditKey = key;
}

void CaptureOverlay::applyColorToShape(const QColor &c)
{
    if (m_selectedShape < 0 || m_selectedShape >= m_shapes.size())
        return;
    ShapeItem &s = m_shapes[m_selectedShape];
    static const int kNoColourKinds[] = {shapekind::Blur, shapekind::Mosaic, shapekind::MagicMosaic, shapekind::AiBox,
                                         shapekind::AiCallout};
    // Kinds drawn without a colour of their own ignore the call, so they get no undo entry.
    if (std::find(std::begin(kNoColourKinds), std::end(kNoColourKinds), s.kind) != std::end(kNoColourKinds))
        return;
    // The copy lets an unchanged value pass without a layer rebuild or an undo entry.
    const ShapeItem before = s;
    s.color = c;
    if (s != before) {
        rebuildCommittedLayer();
        commitPropertyEdit(QStringLiteral("shape:%1").arg(m_selectedShape));
        update();
    }
}

// A selected shape is not handled here but in applyColorToShape(). Text, counter and callout are
// tested independently, each with its own key.
void CaptureOverlay::applyColorToToolsAndObjects(const QColor &c)
{
    for (Tool *tool : std::as_const(m_tools))
        tool->color = c;
    if (m_textEditor)
        m_textEditor->setStyleSheet(editorStyleSheet(c));
    // While the editor is open, only its style sheet changes and the stored text keeps its colour.
    if (!m_textEditor && m_selectedText >= 0 && m_selectedText < m_texts.size() && m_texts[m_selectedText].color != c) {
        m_texts[m_selectedText].color = c;
        commitPropertyEdit(QStringLiteral("text:%1").arg(m_selectedText));
    }
    if (m_selectedCounter >= 0 && m_selectedCounter < m_counters.size() && m_counters[m_selectedCounter].color != c) {
        m_counters[m_selectedCounter].color = c;
        commitPropertyEdit(QStringLiteral("counter:%1").arg(m_selectedCounter));
    }
    if (m_selectedCallout >= 0 && m_selectedCallout < m_callouts.size() && m_callouts[m_selectedCallout].color != c) {
        m_callouts[m_selectedCallout].color = c;
        commitPropertyEdit(QStringLiteral("callout:%1").arg(m_selectedCallout));
    }
    update();
}

void CaptureOverlay::applyWidthToShape(int v)
{
    if (m_selectedShape < 0 || m_selectedShape >= m_shapes.size())
        return;
    ShapeItem &s = m_shapes[m_selectedShape];
    // Blur and Mosaic refuse a colour but do take a width, so this list of exceptions is shorter
    // than the one for colour.
    if (s.kind == shapekind::MagicMosaic)
        return;
    const ShapeItem before = s;
    s.width = v;
    if (s != before) {
        rebuildCommittedLayer();
        commitPropertyEdit(QStringLiteral("shape:%1").arg(m_selectedShape));
        update();
    }
}

void CaptureOverlay::applyWidthToToolsAndObjects(int v)
{
    for (Tool *tool : std::as_const(m_tools))
        tool->width = v;
    if (m_textEditor) {
        QFont font = m_textEditor->font();
        // The editor needs a real font weight, so the level is converted; the text object below
        // stores the level itself.
        font.setWeight(TextTool::weightForLevel(v));
        m_textEditor->setFont(font);
        // A different weight changes the text's extent, so the editor is resized to fit.
        m_textEditor->adjustSize();
    }
    if (!m_textEditor && m_selectedText >= 0 && m_selectedText < m_texts.size() && m_texts[m_selectedText].weight != v) {
        m_texts[m_selectedText].weight = v;
        commitPropertyEdit(QStringLiteral("text:%1").arg(m_selectedText));
    }
    if (m_selectedCounter >= 0 && m_selectedCounter < m_counters.size() && m_counters[m_selectedCounter].size != v) {
        m_counters[m_selectedCounter].size = v;
        commitPropertyEdit(QStringLiteral("counter:%1").arg(m_selectedCounter));
    }
    if (m_selectedCallout >= 0 && m_selectedCallout < m_callouts.size() && m_callouts[m_selectedCallout].width != v) {
        m_callouts[m_selectedCallout].width = v;
        commitPropertyEdit(QStringLiteral("callout:%1").arg(m_selectedCallout));
    }
    update();
}

void CaptureOverlay::applyFontSize(int px)
{
    for (Tool *tool : std::as_const(m_tools)) {
        // Only these two tools carry a font size, stored as a dynamic property; other tools and
        // selected counters are left alone.
        if (tool->id() == QLatin1String("text") || tool->id() == QLatin1String("callout"))
            tool->setProperty("fontPx", px);
    }
    if (m_textEditor) {
        QFont font = m_textEditor->font();
        font.setPixelSize(px);
        m_textEditor->setFont(font);
        m_textEditor->adjustSize();
    }
    if (!m_textEditor && m_selectedText >= 0 && m_selectedText < m_texts.size() && m_texts[m_selectedText].fontPx != px) {
        m_texts[m_selectedText].fontPx = px;
        commitPropertyEdit(QStringLiteral("text:%1").arg(m_selectedText));
    }
    if (m_selectedCallout >= 0 && m_selectedCallout < m_callouts.size() && m_callouts[m_selectedCallout].fontPx != px) {
        m_callouts[m_selectedCallout].fontPx = px;
        commitPropertyEdit(QStringLiteral("callout:%1").arg(m_selectedCallout));
    }
    update();
}

// Changes only the glyph the stamp tool holds; stamps already placed keep theirs, so no repaint is
// requested.
void CaptureOverlay::applyStampGlyph(const QString &glyph)
{
    for (Tool *tool : std::as_const(m_tools)) {
        if (tool->id() == QLatin1String("stamp"))
            tool->setProperty("stampGlyph", glyph);
    }
}

bool CaptureOverlay::event(QEvent *event)
{
    // The overlay holds the keyboard, so its keys come here even while a control of the
    // tool bar has the focus: they go on to that control, and come back up to the
    // overlay's own keys where the control leaves them.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !m_forwardingKey) {
        QWidget *focused = focusWidget();
        if (focused && focused != this && focused != m_textEditor && isAncestorOf(focused)) {
            // A key the control ignores travels up through its parents and enters this method
            // again. The flag sends that second pass to QWidget::event(), and so to the overlay's
            // own key handling; without it the key would be forwarded to the control again and
            // again.
            m_forwardingKey = true;
            QCoreApplication::sendEvent(focused, event);
            m_forwardingKey = false;
            return true;
        }
    }
    return QWidget::event(event);
}

bool CaptureOverlay::focusNextPrevChild(bool next)
{
    // On the picture Tab picks the next tool; among the bar's controls it moves on.
    QWidget *focused = focusWidget();
    // Returning false tells QWidget that focus did not move, so Tab continues to the overlay's key
    // press handler.
    if (!focused || focused == this || focused == m_textEditor)
        return false;
    return QWidget::focusNextPrevChild(next);
}

// Works as a toggle: from a control, focus returns to the overlay; otherwise it goes to the first
// visible, enabled control in the bar's keyboard order. Nothing happens if the bar is hidden or
// has no such control.
void CaptureOverlay::focusBar()
{
    if (QWidget *focused = focusWidget(); focused && focused != this && focused != m_textEditor) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_toolbar->isVisible())
        return;
    for (QWidget *control : m_toolbar->keyboardOrder()) {
        if (control->isVisible() && control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace vorpix
