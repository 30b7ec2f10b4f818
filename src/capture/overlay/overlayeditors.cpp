// The region overlay's in-place line editor for texts and callouts.
#include "capture/overlay/captureoverlay.h"

#include "annotate/tools/callouttool.h"
#include "annotate/tools/texttool.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace vorpix {

namespace {

// Puts a single QLineEdit on the picture to type a text item or a callout, and writes the result
// back into m_texts or m_callouts. One editor exists at a time, so both spawn methods first commit
// the one that is open. m_calloutEditorOpen tells which list the editor belongs to, and
// m_editingText or m_editingCallout which entry. Commit and cancel read these fields first and end
// in closeEditor, which resets them.
const char kTextEditorQss[] =
    "QLineEdit{background-color:rgba(255,255,255,40);border:1px dashed #FF9F45;color:%1;padding:2px 4px;}";
const char kCalloutEditorQss[] =
    "QLineEdit{background-color:rgba(255,255,255,40);border:1px dashed #FF9F45;color:%1;padding:0px 2px;}";
constexpr int kTextEditorMinW = 120;
constexpr int kCalloutEditorMinW = 80;

// A missing tool, an unset property and a size of zero or less give the fallback, so buildFont
// gets a positive size as long as the fallback is one.
int fontPxOf(const Tool *tool, int fallback)
{
    if (!tool)
        return fallback;
    const QVariant v = tool->property("fontPx");
    return v.isValid() && v.toInt() > 0 ? v.toInt() : fallback;
}

} // namespace

// The sheet follows the kind of editor that is open. color.name() yields #rrggbb, so transparency
// in the colour does not reach the editor.
QString CaptureOverlay::editorStyleSheet(const QColor &color) const
{
    return QString::fromLatin1(m_calloutEditorOpen ? kCalloutEditorQss : kTextEditorQss).arg(color.name());
}

QLineEdit *CaptureOverlay::createEditor(const QFont &font, const QString &qss, int minWidth, const QPoint &pos,
                                        const QString &placeholder)
{
    auto *editor = new QLineEdit(this);
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    // A note typed on the picture shows its caret; no ring round it.
    editor->setProperty("vxNoFocusRing", true);
    editor->setFont(font);
    editor->setStyleSheet(qss);
    editor->setMinimumWidth(minWidth);
    // Keeps the editor 4 px short of the overlay's right edge, but never below its minimum: at x
    // 1800 on an overlay 1920 wide, 116 px are left, so a minimum of 120 wins.
    editor->setMaximumWidth(std::max(minWidth, width() - pos.x() - 4));
    editor->setPlaceholderText(placeholder);
    editor->move(pos);
    return editor;
}

void CaptureOverlay::spawnInlineTextEditor(const QPoint &local, int index)
{
    if (m_textEditor)
        commitInlineText();
    m_editingText = index;
    m_textEditorPos = local;
    // Tested after the commit above, which can shorten m_texts. An index outside the list, such as
    // -1, means a new text that joins m_texts at commit.
    const bool existing = index >= 0 && index < m_texts.size();
    QColor color;
    int px = 18;
    int weight = 3;
    if (existing) {
        const TextItem &t = m_texts.at(index);
        color = t.color;
        px = t.fontPx;
        weight = t.weight;
    } else {
        const Tool *active = activeToolPtr();
        color = active ? active->color : QColor(0xFF, 0x3B, 0x30);
        if (const Tool *textTool = firstTool(QStringLiteral("text"))) {
            px = fontPxOf(textTool, 18);
            weight = textTool->width;
        }
    }
    // Items are stored relative to the selection's top left corner, while the editor is a child of
    // the overlay and needs overlay coordinates.
    const QPoint at = m_selection.topLeft() + local;
    m_textEditor = createEditor(TextTool::buildFont(px, weight), QString::fromLatin1(kTextEditorQss).arg(color.name()),
                                kTextEditorMinW, at, tr("输入文字"));
    if (existing)
        m_textEditor->setText(m_texts.at(index).text);
    m_textEditor->adjustSize();
    m_textEditor->show();
    m_textEditor->raise();
    if (existing)
        m_textEditor->selectAll();
    // Return commits through the event filter, which also keeps the key from the overlay.
    m_textEditor->installEventFilter(this);
    handOverKeyboard();
    update();
}

void CaptureOverlay::spawnCalloutTextEditor(int index)
{
    if (m_textEditor)
        commitInlineText();
    // The range check follows the commit because committing an emptied callout removes it from
    // m_callouts.
    if (index < 0 || index >= m_callouts.size())
        return;
    m_calloutEditorOpen = true;
    m_editingCallout = index;
    const CalloutItem &c = m_callouts.at(index);
    // Typing writes straight into the callout, so this copy is what cancelActiveEdit can go back
    // to.
    m_calloutTextBefore = c.text;
    const QFont font = TextTool::buildFont(c.fontPx, c.width);
    const int h = QFontMetrics(font).height();
    const QRect box = CalloutTool::calloutBox(c.boxPos, c.text, c.numbered, c.fontPx, c.width);
    // Lays the editor over the text's line, past the number if there is one. With top 100, bottom
    // 139 and a font height of 20, it starts at y 119 - 10 = 109.
    const QPoint local(c.numbered ? box.left() + h + 18 : box.left() + 10, (box.top() + box.bottom()) / 2 - h / 2);
    const QPoint at = m_selection.topLeft() + local;
    m_textEditor = createEditor(font, QString::fromLatin1(kCalloutEditorQss).arg(c.color.name()), kCalloutEditorMinW,
                                at, tr("输入标注文字"));
    if (!c.text.isEmpty()) {
        m_textEditor->setText(c.text);
        m_textEditor->selectAll();
    }
    m_textEditor->adjustSize();
    m_textEditor->show();
    m_textEditor->raise();
    // Connected after setText, so filling the editor changes nothing. From here each keystroke
    // updates the callout and repaints it; the index is checked again because the list can change
    // while the editor is open.
    connect(m_textEditor, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_calloutEditorOpen && m_editingCallout >= 0 && m_editingCallout < m_callouts.size()) {
            m_callouts[m_editingCallout].text = text;
            update();
        }
    });
    m_textEditor->installEventFilter(this);
    handOverKeyboard();
    update();
}

// Entry point for both kinds of editor; callouts go on to commitCalloutText. Blank text deletes an
// existing item and adds nothing for a new one, and a snapshot is pushed only when m_texts was
// written.
void CaptureOverlay::commitInlineText()
{
    if (!m_textEditor)
        return;
    if (m_calloutEditorOpen) {
        commitCalloutText();
        return;
    }
    const QString t = m_textEditor->text().trimmed();
    const bool existing = m_editingText >= 0 && m_editingText < m_texts.size();
    if (!t.isEmpty()) {
        const Tool *textTool = firstTool(QStringLiteral("text"));
        const Tool *active = activeToolPtr();
        const int px = textTool ? fontPxOf(textTool, 18) : 18;
        const int weight = textTool ? textTool->width : 3;
        const QColor color = textTool ? textTool->color : (active ? active->color : QColor(0xFF, 0x3B, 0x30));
        int index = m_editingText;
        if (!existing) {
            m_texts.append(TextItem{m_textEditorPos, t, px, weight, color});
            index = int(m_texts.size()) - 1;
        } else {
            TextItem &item = m_texts[index];
            item.text = t;
            item.fontPx = px;
            item.weight = weight;
            item.color = color;
        }
        m_selectedText = index;
        pushObjectsSnapshot();
    } else if (existing) {
        m_texts.removeAt(m_editingText);
        m_selectedText = -1;
        pushObjectsSnapshot();
    }
    closeEditor();
    update();
}

void CaptureOverlay::commitCalloutText()
{
    if (!m_textEditor)
        return;
    const QString t = m_textEditor->text().trimmed();
    // Trimmed text replaces what live typing stored, and a blank result removes the callout.
    // Either way the change is recorded as one snapshot, not one for each keystroke.
    if (m_editingCallout >= 0 && m_editingCallout < m_callouts.size()) {
        if (!t.isEmpty()) {
            CalloutItem &c = m_callouts[m_editingCallout];
            c.text = t;
            if (const Tool *tool = firstTool(QStringLiteral("callout"))) {
                c.fontPx = fontPxOf(tool, c.fontPx);
                c.width = tool->width;
                c.color = tool->color;
            }
            m_selectedCallout = m_editingCallout;
        } else {
            m_callouts.removeAt(m_editingCallout);
            m_selectedCallout = -1;
        }
        pushObjectsSnapshot();
    }
    closeEditor();
    update();
}

// Returns whether an editor was open. A text item needs no restoring, since typing never touches
// m_texts. A callout gets its earlier text back, or is removed if it had none. No snapshot is
// pushed.
bool CaptureOverlay::cancelActiveEdit()
{
    if (!m_textEditor)
        return false;
    if (m_calloutEditorOpen && m_editingCallout >= 0 && m_editingCallout < m_callouts.size()) {
        if (!m_calloutTextBefore.isEmpty()) {
            m_callouts[m_editingCallout].text = m_calloutTextBefore;
        } else {
            m_callouts.removeAt(m_editingCallout);
            m_selectedCallout = -1;
        }
    }
    closeEditor();
    update();
    return true;
}

// Closes without commit or restore; callout text already written while typing stays.
void CaptureOverlay::discardInlineText()
{
    if (m_textEditor)
        closeEditor();
}

void CaptureOverlay::closeEditor()
{
    QLineEdit *editor = m_textEditor;
    // Cleared before anything else, so code called from here on sees that no editor is open. The
    // local pointer keeps the widget reachable for the teardown.
    m_textEditor = nullptr;
    m_editingText = -1;
    m_calloutEditorOpen = false;
    m_editingCallout = -1;
    if (editor) {
        editor->removeEventFilter(this);
        // Its textChanged must not write into a callout once it is closed.
        editor->disconnect(this);
    }
    // The keys come back to the overlay while the editor still holds them.
    handOverKeyboard();
    if (editor) {
        editor->hide();
        // Closing can start inside the editor's own key event, through eventFilter. Deleting it at
        // once would destroy an object that Qt is still delivering to.
        editor->deleteLater();
    }
    update();
}

} // namespace vorpix
