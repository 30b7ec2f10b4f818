#pragma once

#include "ai/aiannotateservice.h"
#include "annotate/annotationdoc.h"
#include "annotate/commandstack.h"
#include "annotate/shapeeffectcache.h"
#include "ocr/ocrservice.h"

#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QMovie;
class QPushButton;
class QTimer;
class QToolButton;

namespace vorpix {

class FloatingToolbar;
class ThumbnailStrip;
class Tool;

// One frameless top-level window that is both the image viewer and the annotation
// editor. In view mode it browses the images of the file's folder (thumbnail strip,
// zoom, pan, previous / next, delete to the trash); in edit mode the annotation tools
// draw on the image, with whole-document undo. It deletes itself when closed.
//
// `editingFinished` is emitted once per close: with the composed image when the window
// is closed, with the image as it came in when the user cancelled (the edits are then
// discarded). Closing with annotations nobody received yet asks first.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    enum ViewMode { View = 0, Edit = 1 };
    Q_ENUM(ViewMode)

    // A text (1), counter (2), callout by its box (3) or by its anchor (4); 0 is none.
    struct ObjHit {
        int kind = 0;
        int index = -1;
        bool operator==(const ObjHit &other) const = default;
    };

    static constexpr int kTitleBand = 36;
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 8.0;

    EditorWindow(const QPixmap &image, const QString &filePath, QWidget *parent = nullptr);
    ~EditorWindow() override;

    QPixmap image() const { return m_image; }
    QString filePath() const { return m_filePath; }
    ViewMode viewMode() const { return m_viewMode; }
    double zoom() const { return m_zoom; }
    bool isFitMode() const { return m_fitMode; }
    QStringList playlist() const { return m_playlist; }
    int playlistIndex() const { return m_playlistIndex; }
    const AnnotationDoc &document() const { return m_doc; }
    const CommandStack &commands() const { return m_commands; }
    int selectedShape() const { return m_selectedShape; }
    ObjHit selectedObject() const { return m_selectedObject; }
    QLineEdit *textEditor() const { return m_textEditor; }
    QString zoomText() const;
    ThumbnailStrip *strip() const { return m_strip; }
    FloatingToolbar *toolbar() const { return m_toolbar; }

    void setPlaylist(const QStringList &paths, int index);
    void setViewMode(ViewMode mode);
    void setImmersive(bool on);
    bool isImmersive() const { return m_immersive; }
    void showOverlayHint(const QString &text, int ms);

    // Geometry.
    QRect canvasRect() const;
    QRectF imageRectOnWidget() const;
    QTransform imageToWidget() const;
    QPoint toImagePoint(const QPoint &widgetPoint) const;
    bool isOnCanvas(const QPoint &p) const;

    // Viewer.
    void scanSiblingImages();
    void navigateTo(int index, bool fromSlideshow);
    void navigateRelative(int delta);
    void loadImage(const QPixmap &pixmap, const QString &path);
    void setZoom(double zoom, const QPoint &anchor);
    void fitToWindow();
    void clampPan();
    void startSlideshow();
    void stopSlideshow();
    void slideshowStep(int delta);
    bool isSlideshowRunning() const { return m_slideshowRunning; }
    bool isSlideshowPaused() const { return m_slideshowPaused; }
    QString overlayHint() const { return m_overlayHint; }
    // The context menu as it would open now (rebuilt on every opening); its actions
    // carry what they do. The caller owns it.
    QMenu *buildContextMenu();
    bool startAnimationIfNeeded(const QString &path);
    void replayAnimation();
    bool isAnimationRunning() const;

    // File actions.
    void doOpenFile();
    void deleteCurrentToTrash();
    void locateInExplorer();
    bool maybeDiscardEdits();
    bool hasUnsavedAnnotations() const;

    // Editing and outputs.
    void setActiveToolById(const QString &id);
    ObjHit objectAt(const QPoint &imagePoint) const;
    QRect objectRect(const ObjHit &hit) const;
    void spawnTextEditor(const QPoint &imagePoint, int index);
    void spawnCalloutEditor(int index);
    void commitTextEditor();
    QString activeToolId() const;
    void undo();
    void redo();
    QPixmap composeResult() const;
    QString suggestedSavePath() const;
    void doSaveAs();
    bool saveTo(const QString &path, QString *error = nullptr);
    void doCopyToClipboard();
    void doPrint();
    void doPin();
    void rotateBy(int degrees);
    // The marks of an AI annotation as editable AI-mark shapes, one undo step each
    // (marks whose box is inverted are skipped), then edit mode.
    void importAiAnnotations(const QList<AiAnnotateService::Annotation> &marks);

    // Recognises the text of an image for the window (the context menu's two entries
    // appear once it is installed); installed once by the start function.
    using TextRecognizer = std::function<void(QWidget *, const QPixmap &, OcrService::Engine)>;
    static void setTextRecognizer(TextRecognizer fn);

    // What the tool bar's AI, OCR, translate and upload buttons do with the edited
    // image; installed once by the start function. A button whose action is not
    // installed is hidden, and so are the buttons that record or scroll a region of
    // the screen, which an image in the editor has not got.
    struct ImageActions {
        std::function<void(const QPixmap &)> askAi;
        std::function<void(const QPixmap &)> recognizeText;
        std::function<void(const QPixmap &)> translate;
        std::function<void(const QPixmap &)> upload;
    };
    static void setImageActions(ImageActions actions);

    // The folder listing's name filters, one per readable image format.
    static QStringList imageNameFilters();

public Q_SLOTS:
    void onToolSelected(const QString &id);

Q_SIGNALS:
    void pinRequested(const QPixmap &image);
    void editingFinished(const QPixmap &image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildWindowControls();
    void buildBrowseBar();
    void buildNavButtons();
    void buildTabOrder();
    // F10: from the picture to the first control of the mode's bar, and back.
    void focusBar();
    void layoutBars();
    void layoutWindowControls();
    void toggleMaximize();
    void updateZoomLabel();
    void updateTitleText();
    void stopAnimation();
    void resetEditing();
    void rebuildCommittedLayer();
    void renderShapeDragPreview();
    void closeTextEditor();
    void clearObjectSelection();
    void paintObjects(QPainter &painter, bool hideEdited) const;
    void paintObjectSelection(QPainter &painter) const;
    void syncToolbarToSelection();
    void commitPropertyEdit(const QString &key);
    // Changes the selected shape (when `shapeEdit` says it changed it) or the selected
    // text, counter or callout, as one undo step per run of edits of `property`.
    void editSelected(const QString &property, const std::function<bool(ShapeItem &)> &shapeEdit,
                      const std::function<void(TextItem *, CounterItem *, CalloutItem *)> &objectEdit);
    void applyColor(const QColor &c);
    void applyThickness(int w);
    void applyFontSize(int px);
    Tool *toolById(const QString &id) const;
    double handleTolerance() const;
    double dragThreshold() const;
    void pushSnapshot();
    void restoreFromStack();
    void commitShapeFromTool(Tool *tool, const QPoint &end);
    int hitTestShape(const QPoint &imagePoint);
    bool clearSelection();
    void deleteSelected();
    void beginPan(const QPoint &pos);
    void cancelEditing();
    // True when closing may drop the annotations: none were made, they were saved,
    // copied or pinned since, or the user agrees.
    bool mayCloseDroppingEdits();
    Tool *activeToolPtr() const;
    QPixmap transparentLayer() const;

    static TextRecognizer s_textRecognizer;
    static ImageActions s_imageActions;
    void connectImageActions();

    QPixmap m_image;
    QPixmap m_originalImage;
    QPixmap m_committedLayer;
    QPixmap m_previewLayer;
    QString m_filePath;
    QMovie *m_movie = nullptr;
    CommandStack m_commands;
    AnnotationDoc m_doc;
    AnnotationDoc m_baseDoc;
    int m_selectedShape = -1;
    bool m_shapeDragging = false;
    bool m_shapeDragMoved = false;
    int m_dragHandle = 0;
    QPoint m_shapeDragStart;
    ShapeItem m_shapeDragOrigin;
    ShapeEffectCache m_effectCache;
    QPoint m_drawStart;
    QString m_lastEditKey;
    ObjHit m_selectedObject;
    bool m_objectDragging = false;
    bool m_objectDragMoved = false;
    QPoint m_objectDragStart;
    AnnotationDoc m_objectDragDoc;
    QLineEdit *m_textEditor = nullptr;
    int m_editingText = -1;
    QPoint m_textEditorPos;
    int m_editingCallout = -1;
    QList<Tool *> m_tools;
    int m_activeTool = 0;
    bool m_drawing = false;
    ViewMode m_viewMode = View;
    double m_zoom = 1.0;
    double m_panX = 0;
    double m_panY = 0;
    bool m_fitMode = true;
    QStringList m_playlist;
    int m_playlistIndex = -1;
    FloatingToolbar *m_toolbar = nullptr;
    QWidget *m_browseBar = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QToolButton *m_replayButton = nullptr;
    ThumbnailStrip *m_strip = nullptr;
    QPushButton *m_openButton = nullptr;
    QToolButton *m_minButton = nullptr;
    QToolButton *m_maxButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QToolButton *m_prevButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    bool m_immersive = false;
    bool m_screenHooked = false; // the window handle's screenChanged is connected
    bool m_wasMaximized = false;
    bool m_slideshowRunning = false;
    bool m_slideshowPaused = false;
    QTimer *m_slideshowTimer = nullptr;
    QString m_overlayHint;
    QTimer *m_hintTimer = nullptr;
    QPoint m_windowDragOffset;
    bool m_windowDragPending = false;
    bool m_panning = false;
    bool m_spacePan = false;
    QPoint m_panStartPos;
    QPointF m_panStartOffset;
    // The command-stack position the user last handed on (saved, copied, pinned).
    int m_handedOnIndex = 0;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace vorpix
