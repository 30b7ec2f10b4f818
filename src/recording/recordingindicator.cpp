/*
 * Builds the small control bar of a running recording and its sound meter. Progress, level and
 * pause state are pushed in through setters, while button clicks leave as signals and change
 * nothing here by themselves. positionForRegion() has to run before the bar is shown, because
 * showEvent() compares the stored region with the bar's geometry to decide whether captures leave
 * the bar out. The pause state is passed on to the meter, so both freeze and resume together.
 */
#include "recording/recordingindicator.h"

#include "base/logger.h"
#include "config/configmanager.h"
#include "platform/windowfunctions.h"
#include "base/durationtext.h"
#include "widgets/theme.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace vorpix {

namespace {

// Distance in logical pixels kept from the screen's available area and from the recorded region.
constexpr int kGap = 24;

QPixmap makeHiDpiPixmap(int logicalSize)
{
    const qreal dpr = qGuiApp->devicePixelRatio();
    const int side = int(std::lround(logicalSize * dpr));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draw gets a painter with a white brush and no pen, on a 20 x 20 logical canvas. The painter is
// ended before the pixmap is shared with the icon.
template<typename Draw>
QIcon paintedIcon(Draw draw)
{
    QPixmap pixmap = makeHiDpiPixmap(20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

QIcon makePauseIcon()
{
    return paintedIcon([](QPainter &p) {
        p.drawRoundedRect(QRectF(5, 4, 3, 12), 1, 1);
        p.drawRoundedRect(QRectF(12, 4, 3, 12), 1, 1);
    });
}

QIcon makeResumeIcon()
{
    return paintedIcon([](QPainter &p) {
        const QPointF tri[3] = {QPointF(6, 4), QPointF(6, 16), QPointF(16, 10)};
        p.drawPolygon(tri, 3);
    });
}

QIcon makeStopIcon()
{
    return paintedIcon([](QPainter &p) { p.drawRoundedRect(QRectF(5, 5, 10, 10), 1, 1); });
}

const char *flagText(bool v)
{
    return v ? "true" : "false";
}

} // namespace

// The list starts with 24 zeros, so the meter has its full width at once and pushLevel() always
// has an entry to remove.
AudioLevelBar::AudioLevelBar(QWidget *parent) : QWidget(parent), m_levels(24, 0.0)
{
    setToolTip(tr("录音电平 —— 有声音时会跳动。一直是平的就说明没采到声音"));
}

// Drops the oldest level for each new one, so the count stays constant. Values are limited to 0 to
// 1: 1.7 is stored as 1.0, and a negative number or NaN fails the comparison and becomes 0. Levels
// that arrive during a pause are lost, not queued.
void AudioLevelBar::pushLevel(double level)
{
    if (m_paused)
        return;
    m_levels.removeFirst();
    m_levels.append(level > 0 ? qMin(level, 1.0) : 0.0);
    update();
}

void AudioLevelBar::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    update();
}

void AudioLevelBar::paintEvent(QPaintEvent *)
{
    const int n = int(m_levels.size());
    if (n == 0)
        return;
    QPainter p(this);
    // At the hinted 72 x 20 a column gets 3 pixels, 2 painted and 1 as a gap. A level of 0.5 is
    // int(18 * 0.5) = 9 high and starts at y = 10 - 4 = 6. Silence still paints one pixel, so the
    // meter shows as a flat line.
    const double cw = double(width()) / n;
    for (int i = 0; i < n; ++i) {
        const double v = m_levels.at(i);
        const int x = int(i * cw);
        const int w = qMax(1, int(cw) - 1);
        const int hv = qMax(1, int((height() - 2) * v));
        const int y = height() / 2 - hv / 2;
        const QColor colour = m_paused ? QColor(0x88, 0x88, 0x88) : v > 0.02 ? QColor(0x4C, 0xC7, 0x8C) : QColor(0x6A, 0x6A, 0x6A);
        p.fillRect(x, y, w, hv, colour);
    }
}

RecordingIndicator::RecordingIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordingIndicator"));
    // Closing only hides the bar, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    // The order of the arg() calls matters, since each fills the lowest numbers still open: three
    // colours for %1 to %3, the font size for %4, then four colours for %5 to %8.
    setStyleSheet(
        QStringLiteral(
            "QWidget#RecordingIndicator{background-color:%1;border:1px solid %2;border-radius:6px;}"
            "QLabel{color:%3;}QLabel#RecDot{color:#FF3B30;font-size:18px;font-weight:bold;}"
            "QLabel#RecTimer{color:%3;font-size:%4px;font-family:'JetBrains Mono',Consolas,monospace;}"
            "QProgressBar{background-color:%5;border:1px solid %2;border-radius:3px;text-align:center;color:%6;"
            "font-size:10px;height:12px;}QProgressBar::chunk{background-color:#FF3B30;border-radius:2px;}"
            "QPushButton#StopBtn{background-color:#B71C1C;color:#FFF;border:none;border-radius:4px;padding:4px 14px;"
            "font-size:12px;}QPushButton#StopBtn:hover{background-color:%7;}"
            "QPushButton#PauseBtn{background-color:%8;color:#FFF;border:none;border-radius:4px;padding:4px 10px;"
            "font-size:12px;}QPushButton#PauseBtn:hover{background-color:%2;}")
            .arg(ui::Color::SurfaceGlass.name(), ui::Color::Border.name(), ui::Color::TextPrimary.name())
            .arg(13)
            .arg(ui::Color::SurfaceBase.name(), ui::Color::TextSecondary.name(), ui::Color::DangerV2.name(),
                 ui::Color::SurfaceOverlay.name()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    m_dotLabel = new QLabel(QStringLiteral("●"), this);
    m_dotLabel->setObjectName(QStringLiteral("RecDot"));
    row->addWidget(m_dotLabel);
    m_timerLabel = new QLabel(QStringLiteral("00:00"), this);
    m_timerLabel->setObjectName(QStringLiteral("RecTimer"));
    row->addWidget(m_timerLabel);
    m_levelBar = new AudioLevelBar(this);
    m_levelBar->hide();
    row->addWidget(m_levelBar);
    row->addStretch();
    m_pauseButton = new QPushButton(this);
    m_pauseButton->setObjectName(QStringLiteral("PauseBtn"));
    m_pauseButton->setIcon(makePauseIcon());
    m_pauseButton->setIconSize(QSize(20, 20));
    m_pauseButton->setCursor(Qt::PointingHandCursor);
    m_pauseButton->setFocusPolicy(Qt::NoFocus);
    m_pauseButton->setToolTip(tr("暂停"));
    connect(m_pauseButton, &QPushButton::clicked, this, &RecordingIndicator::pauseToggleRequested);
    row->addWidget(m_pauseButton);
    m_stopButton = new QPushButton(tr("停止"), this);
    m_stopButton->setObjectName(QStringLiteral("StopBtn"));
    m_stopButton->setIcon(makeStopIcon());
    m_stopButton->setIconSize(QSize(20, 20));
    m_stopButton->setCursor(Qt::PointingHandCursor);
    m_stopButton->setFocusPolicy(Qt::NoFocus);
    connect(m_stopButton, &QPushButton::clicked, this, &RecordingIndicator::stopRequested);
    row->addWidget(m_stopButton);
    m_busyBar = new QProgressBar(this);
    // An empty range makes the progress bar show continuous movement, as the final length is not
    // known.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    column->addWidget(m_busyBar);

    setFixedWidth(280);

    m_dotOpacity = new QGraphicsOpacityEffect(m_dotLabel);
    m_dotOpacity->setOpacity(1.0);
    m_dotLabel->setGraphicsEffect(m_dotOpacity);
    m_blink = new QPropertyAnimation(m_dotOpacity, "opacity", this);
    m_blink->setDuration(900);
    m_blink->setStartValue(1.0);
    // Opacity goes from 1.0 to 0.25 at 450 ms and back to 1.0 at 900 ms, so the endless loop
    // repeats without a jump.
    m_blink->setKeyValueAt(0.5, 0.25);
    m_blink->setEndValue(1.0);
    m_blink->setLoopCount(-1);
    m_blink->setEasingCurve(QEasingCurve::InOutSine);
    m_blink->start();

    // A starting place for a bar that has not been given a region yet; positionForRegion()
    // replaces it.
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        adjustSize();
        const QRect avail = primary->availableGeometry();
        move(avail.right() - width() - kGap, avail.bottom() - height() - kGap);
    }
}

// Tries fixed places in order and takes the first that lies wholly in the screen's available area
// and does not touch the region. Take an area of 1920 x 1040, a bar 50 high and a region from
// (1400, 600) to (1919, 1039): the bottom right corner overlaps, below is off the area, so the bar
// goes above, at (1519, 526).
void RecordingIndicator::positionForRegion(const QRect &region)
{
    m_lastRegion = region;
    // The sum is taken in 64 bits so that large coordinates cannot overflow int.
    const QPoint c(int((qint64(region.left()) + region.right()) / 2), int((qint64(region.top()) + region.bottom()) / 2));
    QScreen *screen = QGuiApplication::screenAt(c);
    // The centre of a region spanning several monitors can fall on no screen at all.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    adjustSize();
    const int w = width();
    const int h = height();
    const QPoint candidates[] = {
        {avail.right() - w - kGap, avail.bottom() - h - kGap},
        {c.x() - w / 2, region.bottom() + kGap},
        {c.x() - w / 2, region.top() - kGap - h},
        {region.right() + kGap, c.y() - h / 2},
        {region.left() - kGap - w, c.y() - h / 2},
        {avail.left() + kGap, avail.bottom() - h - kGap},
        {avail.right() - w - kGap, avail.top() + kGap},
        {avail.left() + kGap, avail.top() + kGap},
    };
    for (const QPoint &p : candidates) {
        const QRect r(p, QSize(w, h));
        if (avail.contains(r) && !r.intersects(region)) {
            move(p);
            return;
        }
    }
    // Nothing fits, for example with a full-screen region, so the bar lies over the recording and
    // relies on showEvent() to keep it out of the picture.
    move(candidates[0]);
}

void RecordingIndicator::setAudioVisible(bool on)
{
    if (!m_levelBar)
        return;
    // The size is fitted again but the position is not: the top left corner stays, so a change in
    // height moves the bottom edge.
    m_levelBar->setVisible(on);
    adjustSize();
}

void RecordingIndicator::updateProgress(int frames, int elapsedMs)
{
    // Integer division drops the started second: 61900 ms counts as 61 seconds.
    m_timerLabel->setText(duration::elapsed(elapsedMs / 1000));
    setToolTip(tr("已录 %n 帧", nullptr, frames));
}

QString RecordingIndicator::timeText() const
{
    return m_timerLabel->text();
}

void RecordingIndicator::setPaused(bool paused)
{
    // Without this check a repeated call to resume would restart the blinking from its beginning.
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_pauseButton->setIcon(paused ? makeResumeIcon() : makePauseIcon());
    m_pauseButton->setToolTip(paused ? tr("继续") : tr("暂停"));
    m_levelBar->setPaused(paused);
    if (paused) {
        m_blink->stop();
        // Stopping leaves the opacity wherever the animation was, possibly near 0.25, so it is set
        // back to full.
        m_dotOpacity->setOpacity(1.0);
        m_dotLabel->setStyleSheet(QStringLiteral("color:#A0A0A0;font-size:18px;font-weight:bold;"));
    } else {
        // Clearing the label's own style lets the bar's red RecDot rule apply again.
        m_dotLabel->setStyleSheet(QString());
        m_blink->start();
    }
}

void RecordingIndicator::updateAudioLevel(double level)
{
    if (m_levelBar)
        m_levelBar->pushLevel(level);
}

// Decides once per show; moving the bar or giving it another region while visible does not repeat
// the decision. The modes "always" and "off" are absolute, and any other text follows the overlap
// test. Without a stored region the overlap is assumed, so the bar is then excluded.
void RecordingIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const bool overlaps = m_lastRegion.isNull() || m_lastRegion.intersects(geometry());
    const QString mode = ConfigManager::instance().recordingBarCaptureMode();
    m_excluded = mode == QLatin1String("always") ? true : mode == QLatin1String("off") ? false : overlaps;
    platform::setExcludedFromCapture(this, m_excluded);
    qCInfo(vpUi).noquote() << "RecordingIndicator shown · region =" << m_lastRegion << "· geometry =" << geometry()
                           << "· overlapsRegion =" << flagText(overlaps) << "· barMode =" << mode
                           << "· excludeFromCapture =" << flagText(m_excluded);
}

} // namespace vorpix
