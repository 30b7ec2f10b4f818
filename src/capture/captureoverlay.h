#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

namespace vorpix {

// The region-selection overlay as the capture manager sees it: one per screen, opened
// by the region request, ending in one of the signals below (each pixmap is the
// composed selection). The overlay itself, with its selection, snapping, magnifier and
// tools, is built on this contract in its own unit; until then nothing opens one.
class CaptureOverlay : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A selection rectangle exists.
    virtual bool hasSelection() const { return false; }
    // The selection in logical desktop coordinates.
    virtual QRect selectionDesktopRect() const { return {}; }
    // The selection's top-left corner in logical desktop coordinates.
    virtual QPoint selectionDesktopTopLeft() const { return selectionDesktopRect().topLeft(); }
    // Composes the selection and, when there is one, emits pinRequestedAt with it and
    // its top-left corner and closes the overlay.
    virtual bool pinSelection() { return false; }

Q_SIGNALS:
    void confirmed(const QPixmap &pixmap);
    void copyAndExitRequested(const QPixmap &pixmap);
    void cancelled();
    void saveRequested(const QPixmap &pixmap);
    void pinRequested(const QPixmap &pixmap);
    void pinRequestedAt(const QPixmap &pixmap, const QPoint &topLeft);
    void aiRequested(const QPixmap &pixmap);
    void ocrRequested(const QPixmap &pixmap);
    void translateRequested(const QPixmap &pixmap);
    void uploadRequested(const QPixmap &pixmap);
    void regionPickedForRecording(const QRect &rect, const QString &format);
    void recordRequested(const QRect &rect, const QString &format);
    void scrollCaptureRequested(const QRect &rect);
};

} // namespace vorpix
