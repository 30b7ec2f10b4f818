#pragma once

#include <QColor>
#include <QIconEngine>

namespace vorpix {

// The application logo as an icon that holds no pictures: a request draws the logo
// (what was drawn in the last two seconds serves again). It answers as an icon made of
// the logo rendered at IconFactory::appLogoSizes() would (same sizes offered, same
// picture chosen and scaled down for a size between them, same style-made pictures
// for the other modes), without keeping eight pictures for the life of the program.
// An optional dot in the lower right corner marks a recording or a development build;
// `colourWhenDisabled` keeps a disabled row's logo (the tray menu's header) in colour.
class AppLogoIconEngine : public QIconEngine {
public:
    explicit AppLogoIconEngine(const QColor &dot = QColor(), bool colourWhenDisabled = false);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

    // The logo size drawn for a request: the smallest that covers its area, else the largest.
    static int sourceSize(const QSize &size);
    // The logo (with the dot, if any) at n × n pixels.
    QPixmap render(int n) const;

private:
    bool drawsMode(QIcon::Mode mode) const;

    QColor m_dot;
    bool m_colourWhenDisabled = false;
};

// While one lives, the logo offers one small size only. A window created meanwhile
// takes that one picture as its icon instead of every size up to 256 px, each drawn
// and sent to the window system before the window can show: for a window no task
// bar lists (the capture overlay), made while a person waits for it.
class AppLogoOneSize {
public:
    AppLogoOneSize();
    ~AppLogoOneSize();
    AppLogoOneSize(const AppLogoOneSize &) = delete;
    AppLogoOneSize &operator=(const AppLogoOneSize &) = delete;
};

} // namespace vorpix
