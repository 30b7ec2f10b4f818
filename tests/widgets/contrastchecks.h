#pragma once

// Whether a window's texts can be read: every run of text it paints, in the colour it
// was painted in, against the colour behind it in a picture of the window, meets the
// contrast WCAG 2 level AA asks of text (4.5:1, and 3:1 for large text: 24 px, or 18.7
// px in bold). Texts of disabled controls are not held to it, as WCAG does not; nor are
// the placeholders of empty fields (they stand for what the user will type, and Qt draws
// them at half the field's text colour).

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vorpix::test::contrast {

// Relative luminance, WCAG 2.
inline double luminance(const QColor &colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One run of text as painted: its text, where (in the window's coordinates), the pen
// it was drawn with, and whether it counts as large.
struct InkedText {
    QString text;
    QRect rect;
    QColor colour;
    bool large = false;
};

// Records the text runs a window paints with their pens; everything else is dropped.
class InkRecordingEngine final : public QPaintEngine {
public:
    InkRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    QList<InkedText> texts;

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
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRect device = painter->deviceTransform().mapRect(local).toAlignedRect();
        const QFont font = item.font();
        const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const bool bold = font.weight() >= QFont::Bold;
        texts.append({item.text(), device, painter->pen().color(), px >= 24 || (bold && px >= 18.66)});
    }
};

class InkRecorder final : public QPaintDevice {
public:
    InkRecorder(QSize size, int dpiX, int dpiY)
        : m_size(size)
        , m_dpiX(dpiX)
        , m_dpiY(dpiY)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<InkedText> texts() const { return m_engine.texts; }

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
    mutable InkRecordingEngine m_engine;
};

// The ground a text was drawn on: the commonest colour of its part of the picture
// that is not the ink's own (a dense run of Chinese in bold can cover more of its box
// than its ground does). All ink, no ground: the ink's colour, which reads as nothing.
inline QColor groundUnder(const QImage &picture, const QRect &rect, const QColor &ink)
{
    const auto isInk = [&ink](QRgb p) {
        return qAbs(qRed(p) - ink.red()) <= 16 && qAbs(qGreen(p) - ink.green()) <= 16 && qAbs(qBlue(p) - ink.blue()) <= 16;
    };
    QHash<QRgb, int> counts;
    const QRect r = rect.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!isInk(picture.pixel(x, y)))
                ++counts[picture.pixel(x, y) | 0xff000000];
        }
    }
    if (counts.isEmpty())
        return QColor(ink.rgb());
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    return QColor::fromRgb(ground);
}

// Whether the run at `at` is the placeholder of an empty field.
inline bool isPlaceholder(const QWidget *at, const QString &run)
{
    for (const QWidget *w = at; w; w = w->parentWidget()) {
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            return edit->text().isEmpty() && edit->placeholderText().contains(run.trimmed());
        if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
            return plain->toPlainText().isEmpty() && plain->placeholderText().contains(run.trimmed());
        if (auto *rich = qobject_cast<const QTextEdit *>(w))
            return rich->toPlainText().isEmpty() && rich->placeholderText().contains(run.trimmed());
    }
    return false;
}

// The texts of `root` (a window or a part of one) that cannot be read for contrast,
// each with the colours and the ratio found. `name` says where, in the messages. With
// `only`, just the runs that are part of one of those texts.
inline QStringList lowContrastTexts(QWidget *root, const QString &name, const QStringList &only = {})
{
    QStringList faults;
    root->ensurePolished();
    InkRecorder recorder(root->size(), root->logicalDpiX(), root->logicalDpiY());
    root->render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QImage picture = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = picture.devicePixelRatio();
    for (const InkedText &t : recorder.texts()) {
        if (!only.isEmpty()
            && std::none_of(only.begin(), only.end(), [&](const QString &o) { return o.contains(t.text.trimmed()); }))
            continue;
        const QWidget *at = root->childAt(t.rect.center());
        if (at && (!at->isEnabled() || isPlaceholder(at, t.text)))
            continue;
        if (!root->rect().intersects(t.rect))
            continue;
        const QRect inPicture(QPoint(qRound(t.rect.x() * dpr), qRound(t.rect.y() * dpr)), t.rect.size() * dpr);
        // A translucent pen shows as its blend over the ground.
        QColor ink = t.colour;
        const QColor ground = groundUnder(picture, inPicture, QColor(ink.rgb()));
        if (ink.alpha() < 255) {
            const double a = ink.alphaF();
            ink = QColor::fromRgbF(ink.redF() * a + ground.redF() * (1 - a), ink.greenF() * a + ground.greenF() * (1 - a),
                                   ink.blueF() * a + ground.blueF() * (1 - a));
        }
        const double least = t.large ? 3.0 : 4.5;
        const double found = ratio(ink, ground);
        if (found < least)
            faults << QStringLiteral("%1: \"%2\" in %3 on %4 reads at %5:1 (needs %6:1)")
                          .arg(name, t.text, ink.name(), ground.name())
                          .arg(found, 0, 'f', 2)
                          .arg(least, 0, 'f', 1);
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace vorpix::test::contrast
