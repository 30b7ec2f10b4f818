#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QActionGroup;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vorpix {

// The tool bar that floats next to an annotated image: a main bar with the twelve
// tools and the capture actions, and under it an attribute panel (colours, widths, and
// the font size or stamp glyphs of the active tool). It owns no tools and no document:
// it reports choices through signals, and its host tells it the active tool and the
// look of the selected object. The widget itself paints nothing, so the two bars stay
// apart and the panel keeps its own width.
class FloatingToolbar : public QWidget {
    Q_OBJECT
public:
    // Whether the bar's buttons and panel are made at once, or when first needed: it
    // is shown, measured or asked to show a tool, or ensureBuilt() is called. A host
    // that opens under the user's key builds it after its own first paint.
    enum class Build { Now, Later };
    explicit FloatingToolbar(QWidget *parent = nullptr, Build build = Build::Now);
    ~FloatingToolbar() override;
    void ensureBuilt();
    bool isBuilt() const { return m_built; }
    QSize sizeHint() const override;
    void setVisible(bool visible) override;

    // Checks the tool button of `id` without emitting; an empty id unchecks all.
    void setActiveToolId(const QString &id);
    // Shows the font size box, the stamp glyphs and the width caption for the tool.
    void setActiveToolMeta(const QString &id);
    // Shows a selected object's colour and width on the panel (object mode).
    void showObjectProperties(const QColor &c, int width);
    // Leaves object mode and shows the tool's colour and width again.
    void clearObjectProperties();
    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);
    // Scales the button metrics, 0.7 to 1.0.
    void setUiScale(double s);
    // The tool tip (and accessible name) of an action button by its key ("pin",
    // "confirm"): the host says what the button does in its window and which key does
    // the same. An unknown key changes nothing.
    void setActionToolTip(const QString &key, const QString &tooltip);
    // The export-styling button ("styling", a toggle) opens and closes its host's
    // styling panel; a host that has none hides the button. This checks it without
    // emitting stylingToggled.
    void setStylingOpen(bool open);
    bool isStylingOpen() const { return m_stylingOpen; }

    double uiScale() const { return m_uiScale; }
    bool isObjectMode() const { return m_objectMode; }
    QColor toolColor() const { return m_toolColor; }
    int toolThickness() const { return m_toolThickness; }

    // The controls a keyboard reaches, in the order Tab reaches them: the main bar left
    // to right, then the panel. Hidden ones are skipped by Tab itself.
    QList<QWidget *> keyboardOrder() const;
    // What a chip's colour is called, for its tool tip and for screen readers.
    static QString colourName(const QColor &colour);

    // The fixed choices of the panel, in order.
    static QList<QColor> chipColors();
    static QList<int> thicknesses();
    static QList<int> fontSizes();
    static QStringList stampGlyphs();

Q_SIGNALS:
    void toolSelected(const QString &toolId);
    void undoRequested();
    void redoRequested();
    void saveRequested();
    void pinRequested();
    void recordRequested(const QString &format);
    void scrollCaptureRequested();
    void aiRequested();
    void ocrRequested();
    void translateRequested();
    void uploadRequested();
    void stylingToggled(bool open);
    void cancelRequested();
    void confirmRequested();
    void colorChanged(const QColor &c);
    void thicknessChanged(int px);
    void fontSizeChanged(int px);
    void stampGlyphChanged(const QString &glyph);

private:
    QToolButton *addToolButton(QHBoxLayout *row, const QString &id, const QString &label,
                               QActionGroup *group, const QIcon &icon);
    QToolButton *addActionButton(QHBoxLayout *row, const QString &key, const QString &tooltip,
                                 const QIcon &icon);
    QFrame *buildAttributePanel();
    void reflectChecked(const QColor &c, int width);
    void applyUiScale();
    void build();

    QActionGroup *m_toolGroup = nullptr;
    QToolButton *m_undoButton = nullptr;
    QToolButton *m_redoButton = nullptr;
    QList<QHBoxLayout *> m_groupRows;
    double m_uiScale = 1.0;
    QFrame *m_attrPanel = nullptr;
    QWidget *m_chipRow = nullptr;
    QWidget *m_thicknessRow = nullptr;
    QLabel *m_thicknessCaption = nullptr;
    QWidget *m_fontGroup = nullptr;
    QWidget *m_stampGroup = nullptr;
    QFrame *m_metaSeparator = nullptr;
    QComboBox *m_fontCombo = nullptr;
    QColor m_toolColor = QColor(0xFF, 0x3B, 0x30);
    int m_toolThickness = 3;
    bool m_objectMode = false;
    bool m_built = false;
    // Said before the bar was built, applied when it is.
    QList<std::pair<QString, QString>> m_pendingToolTips;
    bool m_undoEnabled = false;
    bool m_redoEnabled = false;
    bool m_stylingOpen = false;
    QToolButton *m_stylingButton = nullptr;
};

} // namespace vorpix
