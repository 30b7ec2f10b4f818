#pragma once

#include "ocr/ocrservice.h"
#include "pins/qrdecodeutil.h"
#include "widgets/dialogchrome.h"

#include <QColor>
#include <QFont>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <functional>

class QMenu;
class QTimer;

namespace vorpix {

class PinManager;
class PinToolbar;
class QrCodeBadge;

// Where the ask-AI bubble (300 × 420) opens beside a pin's frame: right of it with a
// 12 px gap, else left of it; its bottom kept 4 px inside the available area.
QPoint askAiBubblePlacement(const QRect &frame, const QRect &avail);
// Writes the image dragged out of a pin as "Vorpix_drag_<ms>.png" into the user's
// private folder (0700), created exclusively with mode 0600; the drags before are
// removed. The path, or empty when it could not be written whole.
QString writeDragOutImage(const QPixmap &pixmap);

// The pins' accent colour: hover borders, handles, badges and the text selection.
inline constexpr QColor kAccent{255, 159, 69};

// One image kept floating above the desktop in its own frameless window. It zooms with
// the wheel and from its four corners (keeping the image's proportions), fades,
// rotates, flips, turns transparent to the mouse, stays on top or not, and hands its
// image to other programs by a Shift-drag. Hovering shows its tool bar and loads its
// invisible text layer; a QR badge appears when its image holds codes.
//
// The pin manager creates every pin (hidden), gives it its source, places and shows
// it, and listens to userClosed, stateChanged and editRequested. A close deletes the
// window; unless the application is quitting it first sends userClosed.
class PinWindow : public QWidget {
    Q_OBJECT
public:
    enum Handle { None = 0, TopLeft = 1, TopRight = 2, BottomLeft = 3, BottomRight = 4 };
    Q_ENUM(Handle)

    // A part of one text box covered by the selection: its widget rectangle and text.
    using TextSegment = QPair<QRect, QString>;

    // Opens the AI chat bubble on an image at a point with a preset ("explain",
    // "translate", "summarize", "ocr"; empty: the user's own question). The AI chat
    // fills it; without it the menu's rows say that AI chat is missing.
    using AskAiHandler = std::function<void(const QPixmap &image, const QPoint &topLeft, const QString &preset)>;
    static AskAiHandler askAiHandler;

    explicit PinWindow(const QPixmap &image, QWidget *parent = nullptr);
    ~PinWindow() override;

    quint64 id() const { return m_id; }
    void setManager(PinManager *manager);
    PinManager *manager() const;
    qint64 sessionId() const { return m_sessionId; }
    void setSessionId(qint64 id) { m_sessionId = id; }
    // The history shot the pin shows (-1 when none): text recognised on the pin is
    // kept in that shot's row, also what the text layer read before the row was known
    // (a capture's row is written after its pin shows).
    qint64 historyShotId() const { return m_historyShotId; }
    void setHistoryShotId(qint64 id);

    // Stores both; nothing is repainted and no signal is sent.
    void setOrigin(const QString &source, const QString &detail);
    QString source() const { return m_source; }
    QString detailText() const { return m_detail; }

    QPixmap pixmap() const { return m_pixmap; }
    // Replaces the image around the window's centre; a null image is ignored.
    void setPixmap(const QPixmap &pixmap);
    // The image's size in logical pixels (device pixels over its pixel ratio, rounded).
    QSize logicalImageSize() const;
    int shadowMargin() const { return m_shadowMargin; }

    double zoom() const { return m_zoom; }
    // Clamped to 0.1 … 5.0; keeps the window's centre (or the wheel's anchor).
    void setZoom(double zoom);
    double opacityLevel() const { return m_opacity; }
    // Clamped to 0.2 … 1.0.
    void setOpacityLevel(double opacity);
    bool isAlwaysOnTop() const { return m_onTop; }
    void setAlwaysOnTop(bool on);
    bool isBorderVisible() const { return m_borderVisible; }
    void setBorderVisible(bool on);
    bool isClickThrough() const { return m_clickThrough; }
    // On: transparent to the mouse at opacity 0.5; off: the opacity from before.
    void setClickThrough(bool on);
    bool isHovered() const { return m_hovered; }

    // The image scaled to fit the box (cached per box size); null for an empty box.
    QPixmap thumbnail(const QSize &box) const;
    QRect contentRect() const;
    // What is drawn over the picture while the pointer is on the pin.
    struct HoverMarks {
        QList<QRect> handles;
        QFont font;
        QString sizeText;
        QRect sizeBox;
        QRect onTopBox; // null unless the pin stays on top
    };
    HoverMarks hoverMarks() const;
    // What the pin paints opaque: the picture and, while hovered, its marks.
    QRegion opaqueShape() const;
    Handle hitTestHandle(const QPoint &p) const;
    Qt::CursorShape cursorForHandle(Handle handle) const;
    // Fixes the window size for the current zoom.
    void applyZoom();
    // Writes the image to a private temporary PNG and drags it out as file and image.
    void startDragOut();
    void updateToolbarPosition();
    void scheduleToolbarHideCheck();
    PinToolbar *toolbar() const;
    QMenu *contextMenu() const { return m_menu; }
    void rebuildContextMenu();

    // ---- text layer
    void loadTextBoxes();
    void toggleTextLayer();
    bool isTextLayerActive() const { return m_textLayerActive; }
    bool isTextLayerRunning() const { return m_textRunning; }
    QList<OcrService::TextBox> textBoxes() const { return m_textBoxes; }
    QRect textSelection() const { return m_selection; }
    QRect mapTextBoxToWidget(const QRect &box) const;
    int hitTestTextBox(const QPoint &p) const;
    QList<TextSegment> selectedSegments() const;
    QString selectedBoxesText() const;
    // All the text layer read, its boxes one a line in reading order.
    QString layerText() const;
    void copySelectedTextBoxes();
    void showTextActionMenu(const QPoint &globalPos);
    // Recognises the pin's image; the text also goes to the pin's history shot.
    void recognizeText(OcrService::Engine engine);
    // Recognises an image shown elsewhere (the editor's): the text reaches the history
    // rows of that picture.
    static void recognizeImageText(QWidget *parent, const QPixmap &image, OcrService::Engine engine);
    static QWidget *showTextResultDialog(QWidget *parent, const QString &title, const QString &text);
    // The query URL of the web search, the encoded words appended.
    static QUrl webSearchUrl(const QString &text);

    // ---- QR codes
    void scanQrCodesAsync();
    void applyQrCodes(const QList<QrDecodeUtil::Code> &codes);
    void positionQrBadge();
    void onQrBadgeClicked();
    void activateQrCode(const QrDecodeUtil::Code &code);
    QList<QrDecodeUtil::Code> qrCodes() const { return m_qrCodes; }
    QrCodeBadge *qrBadge() const { return m_qrBadge; }

public Q_SLOTS:
    void copyToClipboard();
    void saveAs();
    void printImage();
    void rotateClockwise();
    void rotateCounterClockwise();
    void flipHorizontal();
    void flipVertical();

Q_SIGNALS:
    // Closed while the application is not quitting (by the user, a command or code).
    void userClosed();
    // Zoom, opacity, on-top, border, click-through, image, position or size changed.
    void stateChanged();
    void editRequested(PinWindow *source);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyWheelSteps();
    void transformImage(const QTransform &transform);
    void toolbarHideCheck();
    void resizeFromHandle(const QPoint &globalPos);
    void resetTextLayer();
    void clearSelection();
    void finishSelection();
    void paintTextLayer(QPainter &p);
    void askAi(const QString &preset);
    void reapplyWindowFlags();

    QPointer<PinManager> m_manager;
    qint64 m_sessionId = -1;
    qint64 m_historyShotId = -1;
    quint64 m_id = 0;
    QString m_source;
    QString m_detail;
    QPixmap m_pixmap;
    mutable QPixmap m_thumbCache;
    mutable QSize m_thumbCacheSize{-1, -1};
    double m_zoom = 1.0;
    bool m_hovered = false;
    bool m_focused = false;
    bool m_borderVisible = true;
    bool m_onTop = true;
    bool m_clickThrough = false;
    double m_opacity = 1.0;
    double m_opacityBeforeThrough = 1.0;
    bool m_roundedCorners = true;
    int m_shadowMargin = 0;
    QColor m_borderColor;

    // text layer
    bool m_textLayerActive = false;
    bool m_textRunning = false;
    bool m_textAttempted = false;
    QList<OcrService::TextBox> m_textBoxes;
    bool m_selecting = false;
    QRect m_selection{QPoint(0, 0), QPoint(-1, -1)};
    QPoint m_selectionAnchor;
    int m_textGeneration = 0;

    // QR codes
    QrCodeBadge *m_qrBadge = nullptr;
    QList<QrDecodeUtil::Code> m_qrCodes;
    int m_qrScanGeneration = 0;

    ui::WindowDrag m_drag;
    // Where the pin was when it was hidden. Shown again, the window system can report
    // another place for a window it has not moved (the origin of its new frame); until
    // the user or the program moves the pin, such a report is put right.
    std::optional<QPoint> m_hiddenAt;
    bool m_keepPlaceAfterShow = false;
    Handle m_handle = None;
    QPoint m_pressPoint;
    QRect m_startFrame;
    QMenu *m_menu = nullptr;
    QPointer<PinToolbar> m_toolbar;
    QTimer *m_toolbarHideTimer = nullptr;
    QTimer *m_wheelTimer = nullptr;
    double m_pendingWheelSteps = 0;
    QPoint m_zoomAnchor;
    bool m_useZoomAnchor = false;
};

} // namespace vorpix
