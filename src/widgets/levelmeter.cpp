/*
 * Turns a level from 0 to 1 into a row of lit bars. setLevel() cleans and stores the value,
 * litBars() maps it to a count, and paintEvent() draws from that count; an inactive meter lights
 * none.
 */
#include "widgets/levelmeter.h"

#include "widgets/theme.h"

#include <QPainter>

#include <cmath>

namespace vorpix::ui {

namespace {
constexpr int kBars = 8;
} // namespace

LevelMeter::LevelMeter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LevelMeter"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    subscribeTheme(this, [this] { update(); });
}

QSize LevelMeter::sizeHint() const
{
    // Eight bars 7 px apart, the last 4 px wide: 7 * 7 + 4 = 53.
    return {53, 16};
}

QSize LevelMeter::minimumSizeHint() const
{
    return sizeHint();
}

int LevelMeter::barHeight(int i)
{
    // Adding 0.5 before the cast rounds to the nearest pixel: bar 0 is 5 high, bar 7 is 15 (14.8),
    // within the 16 px hint.
    return static_cast<int>(1.4 * i + 5 + 0.5);
}

int LevelMeter::litBars() const
{
    if (!m_active)
        return 0;
    // Any part of a bar lights it whole: 0.5 gives 4, 0.51 gives 5. The tiny subtraction keeps a
    // rounding error just above a whole number from lighting one more.
    const int lit = static_cast<int>(std::ceil(kBars * m_level - 1e-9));
    return std::clamp(lit, 0, kBars);
}

void LevelMeter::setLevel(double level)
{
    if (std::isnan(level) || level <= 0)
        level = 0.0;
    else if (level > 1)
        level = 1.0;
    // qFuzzyCompare() is of no use against zero, hence the 1 added to both sides.
    if (qFuzzyCompare(1 + level, 1 + m_level))
        return;
    const int before = litBars();
    m_level = level;
    Q_EMIT levelChanged(m_level);
    if (litBars() != before)
        update();
}

void LevelMeter::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        m_level = 0.0; // silently: the meter is off
    update();
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    QColor base = borderStrong();
    if (!m_active)
        base.setAlphaF(base.alphaF() * 0.55);
    const int lit = litBars();
    for (int i = 0; i < kBars; ++i) {
        const int h = barHeight(i);
        QColor fill = base;
        // The sixth bar, the first in the warning colour, lights above 0.625.
        if (i < lit)
            fill = c(i < 5 ? Role::Success : Role::Warning);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(7 * i, height() - h, 4, h), 1, 1);
    }
}

} // namespace vorpix::ui
