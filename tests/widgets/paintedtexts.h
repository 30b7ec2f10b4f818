#pragma once

// The runs of text a widget and its children paint, as a paint device of our own
// records them: each with where it was drawn, what the clips in force let through, the
// pen it was drawn with and its font. The English checks read the texts and their
// clips; the contrast checks the pens.

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace vorpix::test {

// One run of text as a window painted it: where, and the part of it that the clips
// in force let through (both in the window's coordinates), the colour of the pen it
// was drawn with and its font.
struct PaintedText {
    QString text;
    QRectF rect;
    QRegion visible;
    QColor colour;
    QFont font;
};

// Records the text runs a widget paints, with the transform and clips they were
// drawn under; everything else is dropped.
class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    QList<PaintedText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRect *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        QPainter *painter = this->painter();
        if (!painter || item.text().trimmed().isEmpty())
            return;
        const QTransform toDevice = painter->deviceTransform();
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF device = toDevice.mapRect(local);
        QRegion visible = systemClip().isEmpty() ? QRegion(device.toAlignedRect()) : systemClip();
        if (painter->hasClipping())
            visible &= toDevice.map(painter->clipRegion());
        texts.append({item.text(), device, visible, painter->pen().color(), item.font()});
    }
};

class TextRecorder final : public QPaintDevice {
public:
    TextRecorder(QSize size, int dpiX, int dpiY)
        : m_size(size)
        , m_dpiX(dpiX)
        , m_dpiY(dpiY)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<PaintedText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpiX);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpiY);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable TextRecordingEngine m_engine;
};

// Every text run `widget` and its children paint, in the widget's coordinates.
inline QList<PaintedText> paintedTexts(QWidget *widget)
{
    TextRecorder recorder(widget->size(), widget->logicalDpiX(), widget->logicalDpiY());
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.texts();
}

} // namespace vorpix::test
