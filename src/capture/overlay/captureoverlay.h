#pragma once

#include "annotate/annotationdoc.h"
#include "annotate/commandstack.h"
#include "annotate/shapeeffectcache.h"
#include "capture/grab/screencapturetypes.h"
#include "capture/overlay/screenpixmap.h"
#include "ocr/ocrservice.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;
class QPushButton;

namespace vorpix {

class FloatingToolbar;
class Tool;

// The width a picker action button needs for its title and optional key hint.
int pickerContentWidth(const QFont &font, const QString &title, const QString &subtitle);

// The full-screen window on which a region of a frozen screenshot is selected,
// annotated, styled and turned into an image or a picked region. It shows only the
// snapshots it was given; it never reads the live screen.
//
// Coordinates: physical desktop pixels (window and element rectangles, the snapshots'
// native rectangles), logical desktop pixels (screen geometries) and widget-local
// logical pixels, in which the selection, snap targets and cursor positions are kept.
// Annotation geometry is selection-local, so it moves with the selection.
//
// Every road that delivers a result emits exactly one result signal and then closes
// the overlay, which deletes itself.
class CaptureOverlay : public QWidget {
    Q_OBJECT
public:
    enum DragMode {
        Idle = 0,
        NewSelection = 1,
        Drawing = 2,
        MovingSelection = 3,
        ResizingSelection = 4,
        PressedInside = 5,
        DraggingText = 6,
        DraggingCounter = 7,
        DraggingCalloutBox = 8,
        DraggingCalloutAnchor = 9,
        SelectingText = 10,
        EditingShape = 11,
    };
    enum Handle {
        NoHandle = 0,
        HandleTopLeft = 1,
        HandleTop = 2,
        HandleTopRight = 3,
        HandleLeft = 4,
        HandleRight = 5,
        HandleBottomLeft = 6,
        HandleBottom = 7,
        HandleBottomRight = 8,
    };
    enum ColorFormat { Hex = 0, Rgb = 1, Hsl = 2 };
    enum RecordingAction { NoAction = 0, PrimaryAction = 1, SecondaryAction = 2, CancelAction = 3 };

    // The action buttons of picker mode.
    struct RegionPickerOptions {
        QString primaryLabel;
        int primaryIcon = 21;
        QString secondaryLabel; // empty: no second button
        int secondaryIcon = 21;
        QString primaryFormat;
        QString secondaryFormat;
    };

    // Export styling; every composed image passes through it.
    struct BeautifyOptions {
        bool rounded = false;
        bool border = false;
        bool shadow = false;
        int radiusPercent = 8;
        QColor borderColor = QColor(0xE6, 0xE6, 0xE6);
        int borderWidth = 3;
        int shadowStrength = 55;
    };

    static constexpr QColor kMaskColor{0, 0, 0, 140};
    static constexpr QColor kAccentColor{0xFF, 0x9F, 0x45};

    explicit CaptureOverlay(QList<ScreenSnapshot> screens, QWidget *parent = nullptr);
    ~CaptureOverlay() override;

    // Picker mode: the overlay only picks a region, with these buttons.
    void setRegionPicker(const RegionPickerOptions &options);
    // What Enter (and the ✓ button) does in this capture ("识别文字" for a quick OCR),
    // shown in the key hints and on the button; empty: the ordinary copy.
    void setEnterAction(const QString &action);
    QString enterAction() const { return m_enterAction; }
    bool isPickerMode() const { return m_pickerMode; }
    // Raises and activates the overlay and gives it the keyboard.
    void activateForInput();
    // The save its save action asked for was called off: the overlay stays open.
    void returnFromSave() { m_saveReturned = true; }

    bool hasSelection() const;
    QRect selection() const { return m_selection; }
    QPoint selectionDesktopTopLeft() const;
    QRect selectionDesktopRect() const;
    QRect widgetRectToDesktopGlobal(const QRect &r) const;
    double selectionDpr() const;
    QRect physicalRectToWidgetLocal(const QRect &physical) const;

    // The final image of the selection (captured pixels at full resolution, annotation,
    // export styling); null without a selection. Commits an open text edit.
    QPixmap composeSelection();
    // The export styling applied to a composed image.
    QPixmap applyBeautify(const QPixmap &pixmap) const;
    const BeautifyOptions &beautifyOptions() const { return m_beautify; }
    void setBeautifyOptions(const BeautifyOptions &options);
    int beautifyRadiusPx(const QRect &r) const;

    void confirmSelection();
    void confirmAsCopy();
    void saveSelection();
    void aiSelection();
    void ocrSelection();
    void translateSelection();
    void uploadSelection();

    static QString formatColor(const QColor &c, ColorFormat format);
    // Draws the overlay's hint line once off screen: what the first overlay would pay
    // for its first text (the font database, the face, shaping) is paid beforehand.
    static void prepareText();
    // Where the export-styling bar of `size` goes beside `selection` inside `bounds`
    // without covering any of `avoid` (the tool bar, the size label): right of the
    // selection, else left, above, below; nothing when no place is free.
    static std::optional<QPoint> beautifyBarPlace(const QRect &selection, const QSize &size, const QRect &bounds,
                                                  const QList<QRect> &avoid);

public Q_SLOTS:
    void onToolSelected(const QString &id);
    void onWindowElementsReady(quint64 hwnd, const QList<QRect> &physicalRects);
    void pinSelection();
    void beginDragFromExternalPress(QPoint screenPos);
    // The gesture's button went up at `screenPos`: the drag begun above ends there and
    // the selection is confirmed, as the release of the gesture promises. Nothing on an
    // overlay without such a drag.
    void endDragFromExternalRelease(QPoint screenPos);

Q_SIGNALS:
    void confirmed(const QPixmap &finalImage);
    void copyAndExitRequested(const QPixmap &finalImage);
    void cancelled();
    void saveRequested(const QPixmap &finalImage);
    void pinRequested(const QPixmap &finalImage);
    void pinRequestedAt(const QPixmap &finalImage, const QPoint &desktopTopLeft);
    void aiRequested(const QPixmap &finalImage);
    void ocrRequested(const QPixmap &finalImage);
    void translateRequested(const QPixmap &finalImage);
    void uploadRequested(const QPixmap &finalImage);
    void regionPickedForRecording(const QRect &desktopRegion, const QString &format = QString());
    void recordRequested(const QRect &desktopRegion, const QString &format);
    void scrollCaptureRequested(const QRect &desktopRegion);
    // From the destructor, while the overlay is still whole: holders of it let it go
    // (QObject::destroyed comes when only its QWidget part is left).
    void destroying(vorpix::CaptureOverlay *overlay);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The overlay draws nothing that depends on its focus, and follows the pointer by
    // mouse tracking, not hover events: QWidget would repaint the whole window (the size
    // of the screens) when the focus comes or goes and when the pointer enters it.
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Tab on the picture chooses the next tool; among the tool bar's controls it moves
    // the focus on.
    bool focusNextPrevChild(bool next) override;
    // F10: from the picture to the first control of the tool bar, and back.
    void focusBar();

private:
    friend struct CaptureOverlayTestAccess;
    using Segment = QPair<QRect, QString>;

    // Lifecycle and coordinates
    void invalidateForSizeChange();
    void discardSelection();
    void closeWithCancel();
    QRect snapshotRectAt(const QPoint &p) const;
    double dprAt(const QPoint &p) const;
    void takeKeyboard();
    // The overlay or its open editor has the keyboard grab.
    bool holdsKeyboard() const;
    void handOverKeyboard();
    // Modal dialogs of the overlay need the keyboard while they run.
    void pauseKeyboardGrab();
    void resumeKeyboardGrab();

    // Selection geometry
    Handle hitTestHandle(const QPoint &p) const;
    static std::array<QPoint, 8> handlePoints(const QRect &r);
    static Qt::CursorShape cursorForHandle(Handle h);
    QRect resizedSelection(Handle h, const QPoint &p) const;
    double effectiveRatio(bool shiftHeld, bool resizing) const;
    void applyEdgeSnap(QRect &r) const;
    QRect keptInBounds(const QRect &r) const;
    void startNewSelection(const QPoint &p);
    void selectionDragMove(const QPoint &p, Qt::KeyboardModifiers modifiers);
    void finishNewSelection();
    // Enter without a selection: what is under the pointer, or the whole screen.
    void selectHoveredFromKeys();
    void finishMoveOrResize();
    void nudgeSelection(int key, bool shift);
    void showSizeMenu(const QPoint &globalPos);
    void setSelectionBySizeMenu(const QRect &r);
    void applyRatioFromMenu(double ratio, const QString &label);
    void applyFixedSize(const QSize &size);
    void askCustomSize();
    void releaseGrabAfterDrag();
    void followExternalDrag();

    // Snapping
    qint64 snapAreaThreshold() const;
    // Reads the desktop's windows (on a worker, waited for a moment) and adds them to the
    // snapping rectangles.
    void listWindowsToSnapTo();
    // Each window with its native rectangle, topmost first.
    void addWindowsToSnapTo(const QList<QPair<quint64, QRect>> &windows);
    quint64 topWindowAt(const QPoint &p, QRect *rect = nullptr) const;
    QRect detectHoveredWindow(const QPoint &p) const;
    void rebuildHoverChain(const QPoint &p, bool keepCurrent);
    bool hoverShown() const;
    QString hoverLabelText() const;
    QFont hoverLabelFont() const;
    // What the frame of the window or element under the pointer covers, its label with
    // it; empty when it is not shown.
    QRect hoverArea() const;
    void drawHover(QPainter &painter) const;

    // Magnifier and status bar
    bool magnifierActive() const;
    QPoint magnifierPanelPos() const;
    QFont magnifierFont() const;
    int magnifierPanelWidth() const;
    // What the magnifier covers; empty when it is not shown.
    QRect magnifierArea() const;
    void drawMagnifier(QPainter &painter) const;
    QColor pickColorAt(const QPoint &p) const;
    void drawStatusBar(QPainter &painter) const;
    void copyColorUnderCursor();

    // Painting
    void drawSelectionLabel(QPainter &painter);
    // A white text on an accent box above the rectangle, or inside it near the top
    // edge of the screen; the box.
    static QRect drawAccentLabel(QPainter &painter, const QRect &target, int gap, const QString &text);
    static QRect accentLabelRect(const QRect &target, int gap, int textWidth);
    QString selectionLabelText() const;
    QFont selectionLabelFont() const;
    // Where the size label above the selection is (or goes at its next paint).
    QRect selectionLabelRect() const;
    static bool isAnnotationMode(DragMode mode);
    void drawHandles(QPainter &painter) const;
    void drawHint(QPainter &painter) const;
    static void drawHintIn(QPainter &painter, const QRect &line, bool pickerMode);
    // What follows the pointer over a screen with nothing selected, as it would be
    // painted now; a move repaints only where it was and is.
    struct PointerMarks {
        QRect magnifier;
        QRect hover;
        QString hoverLabel;
    };
    PointerMarks pointerMarks() const;
    static QRegion movedMarksArea(const PointerMarks &before, const PointerMarks &after);
    void drawHud(QPainter &painter) const;
    void drawTextHighlight(QPainter &painter) const;
    void updateHoverCursor(const QPoint &p);
    bool annotationMove(const QPoint &local);

    // Compose and caches
    void cacheVirtualBackdrop();
    void cacheSelectionSource();
    // Starts building the full-image effect of the mosaic or blur tool on a worker
    // once both the tool and the selection are known, so a press need not wait for it.
    void prepareToolEffect();
    void emitAndClose(void (CaptureOverlay::*signal)(const QPixmap &));

    // Recognised text
    void loadSelectionTextBoxes();
    void resetSelectionText();
    QRect mapSelTextBoxToWidget(const QRect &box) const;
    int hitTestSelText(const QPoint &p) const;
    QList<Segment> selectionSelectedSegments() const;
    QString selectionSelectedText() const;
    void copySelectionSelectedText();

    // Picker buttons and toast
    int recordingActionWidth() const;
    QRect recordingActionRect(RecordingAction a) const;
    RecordingAction hitTestRecordingAction(const QPoint &p) const;
    void drawRecordingActions(QPainter &painter) const;
    void showHudToast(const QString &text);
    void pickRegion(const QString &format);

    // Annotation
    QPoint toLocal(const QPoint &widgetPoint) const;
    void annotationPress(const QPoint &local);
    void annotationRelease(const QPoint &local);
    bool beginShapeInteraction(const QPoint &local);
    void commitShapeFromTool(Tool *tool, const QPoint &end);
    void paintShapeOnCommitted(const ShapeItem &shape);
    void rebuildCommittedLayer();
    void renderShapeDragPreview();
    void clearShapeSelection();
    void pushObjectsSnapshot();
    void restoreObjectsFromStack();
    void undoFromToolbar();
    void redoFromToolbar();
    void undoFromKey(bool redo);
    bool deleteSelectedObject();
    bool deselectOneObject();
    int hitTestTextItem(const QPoint &local) const;
    int hitTestCounterItem(const QPoint &local) const;
    int hitTestCalloutBox(const QPoint &local) const;
    int hitTestCalloutTarget(const QPoint &local) const;
    QRect textItemRect(const TextItem &item) const;
    void paintTextItems(QPainter &painter, int selected) const;
    void paintCounterItems(QPainter &painter, int selected) const;
    void paintCalloutItems(QPainter &painter, int selected) const;
    void paintSelectedShapeFrame(QPainter &painter);
    QPixmap transparentLayer() const;
    Tool *activeToolPtr() const;
    Tool *firstTool(const QString &id) const;

    // Editors
    void spawnInlineTextEditor(const QPoint &local, int index);
    void spawnCalloutTextEditor(int index);
    void commitInlineText();
    void commitCalloutText();
    bool cancelActiveEdit();
    void discardInlineText();
    void closeEditor();
    QString editorStyleSheet(const QColor &color) const;
    QLineEdit *createEditor(const QFont &font, const QString &qss, int minWidth, const QPoint &pos,
                            const QString &placeholder);

    // Export styling
    QRect roundedHandleRect() const;
    void drawBeautifyPreview(QPainter &painter) const;
    void buildBeautifyBar();
    // Opens or closes the export-styling bar (the tool bar's styling toggle).
    void setBeautifyBarOpen(bool open);
    void positionBeautifyBar();
    void refreshBeautifyControls();
    void hideBars();

    // Tool bar
    void positionToolbar();
    void syncToolbarToSelection();
    void setActiveTool(int index);
    void setActiveToolById(const QString &id);
    void commitPropertyEdit(const QString &key);
    void applyColorToShape(const QColor &c);
    void applyColorToToolsAndObjects(const QColor &c);
    void applyWidthToShape(int v);
    void applyWidthToToolsAndObjects(int v);
    void applyFontSize(int px);
    void applyStampGlyph(const QString &glyph);

    DragMode m_mode = Idle;
    QList<ScreenSnapshot> m_screens;
    DimmedScreen m_dimmedScreen; // the one screen with the dimming blended in, for repaints
    QRect m_selection;
    QPoint m_selectionAnchor;
    QList<ShapeItem> m_shapes;
    ShapeEffectCache m_effectCache;
    QPoint m_drawStart;
    int m_selectedShape = -1;
    bool m_shapeDragging = false;
    bool m_shapeDragMoved = false;
    int m_dragHandle = 0;
    QPoint m_shapeDragStart;
    ShapeItem m_shapeDragOrigin;
    QPixmap m_committedLayer;
    QPixmap m_previewLayer;
    QPixmap m_selectionSource;
    CommandStack m_commands;
    QList<Tool *> m_tools;
    int m_activeTool = 0;
    bool m_drawing = false;
    bool m_toolArmed = false;
    FloatingToolbar *m_toolbar = nullptr;
    QString m_lastEditKey;
    QLineEdit *m_textEditor = nullptr;
    QPoint m_textEditorPos;
    QList<TextItem> m_texts;
    int m_selectedText = -1;
    int m_editingText = -1;
    QPoint m_textDragStart;
    QPoint m_textDragOrigin;
    QList<CounterItem> m_counters;
    int m_selectedCounter = -1;
    QPoint m_counterDragStart;
    QPoint m_counterDragOrigin;
    QList<CalloutItem> m_callouts;
    int m_selectedCallout = -1;
    QPoint m_calloutDragStart;
    QPoint m_calloutBoxOrigin;
    QPoint m_calloutAnchorOrigin;
    bool m_calloutEditorOpen = false;
    int m_editingCallout = -1;
    QString m_calloutTextBefore;
    QString m_hudText;
    QPointer<QTimer> m_hudTimer;
    bool m_pickerMode = false;
    QString m_enterAction;
    RegionPickerOptions m_pickerOptions;
    QPoint m_desktopOrigin;
    QRect m_localBounds;
    QList<QRect> m_snapRects;
    QRect m_hoverRect;
    QList<QPair<quint64, QRect>> m_visibleWindows;
    QHash<quint64, QList<QRect>> m_elementRectsByWindow;
    quint64 m_hoverWindow = 0;
    QList<QRect> m_hoverChain;
    int m_hoverIndex = 0;
    bool m_hoverIndexByWheel = false;
    QPoint m_lastHoverPoint{-1, -1};
    ColorFormat m_colorFormat = Hex;
    Handle m_resizeHandle = NoHandle;
    double m_lockedRatio = 0;
    QString m_ratioLabel;
    QSize m_fixedOutputSize{-1, -1};
    QRect m_sizeLabelRect;
    QRect m_selectionAtPress;
    QPoint m_pressPos;
    BeautifyOptions m_beautify;
    QWidget *m_beautifyBar = nullptr;
    bool m_beautifyBarOpen = false; // closed until the user opens it
    QWidget *m_radiusRow = nullptr;
    QWidget *m_borderRow = nullptr;
    QWidget *m_strengthRow = nullptr;
    QPushButton *m_borderSwatch = nullptr;
    bool m_radiusHandleDragging = false;
    bool m_textBoxesLoaded = false;
    QList<OcrService::TextBox> m_textBoxes;
    bool m_textSelecting = false;
    QRect m_textSelectionRect;
    QPoint m_textPressPos;
    QPoint m_cursorPos;
    QPoint m_magnifierPos;
    bool m_cursorInside = false;
    // The release that finished a selection hides the magnifier until the pointer
    // moves again: it has done its job and would sit over the new selection.
    bool m_magnifierRested = false;
    QPixmap m_virtualBackdrop;
    // The backdrop as an image for colour picks, converted once per backdrop.
    mutable QImage m_backdropImage;
    mutable qint64 m_backdropImageKey = 0;
    bool m_saveReturned = false;
    // A drag begun by a gesture elsewhere: the pointer may stay with the program that
    // watched the gesture, so its position is followed until the release arrives.
    bool m_externalDrag = false;
    QPointer<QTimer> m_externalDragTimer;
    bool m_keyboardGrabbed = false;
    // A key on its way to the tool bar's control that has the focus.
    bool m_forwardingKey = false;
    int m_grabRetries = 0;
};

} // namespace vorpix
