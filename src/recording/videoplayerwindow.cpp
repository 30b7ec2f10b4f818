/*
 * Builds the player's window around one VideoPlayback, which decodes, keeps time and plays sound,
 * while this side paints its current pixmap and passes input on to it. The buttons, the slider and
 * the keys only call the playback or set its fields; the icon, slider and time label are redrawn
 * from its signals, so they also follow changes nobody clicked for. setSource swaps the playback,
 * and before the first clip the pointer is null, which the handlers check. The two bars are plain
 * children without a window layout, so layoutChrome has to place them after each change of size or
 * content.
 */
#include "recording/videoplayerwindow.h"

#include "base/logger.h"
#include "base/durationtext.h"
#include "recording/videoplayback.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

// Shared by the title bar's height, its buttons' height and the top edge of the video area, so the
// three change together.
constexpr int kTitleHeight = 40;

// The title bar: pressing it moves the window (through the window system when it can).
class PlayerDragBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Asks the window system to move the window first; only when there is no native handle or it
    // refuses does the bar move the window itself.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        QWidget *top = window();
        QWindow *handle = top->windowHandle();
        if (!handle || !handle->startSystemMove()) {
            // The distance from the window's corner to the pointer. Pressed at (500, 310) with the
            // corner at (400, 300) it is (100, 10), so a pointer at (520, 330) later puts the
            // corner at (420, 320).
            m_offset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
            m_dragging = true;
        }
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // m_dragging stays false while the window system does the move, so the two never compete.
        // The button test stops the window following the pointer if the release never arrived
        // here.
        if (m_dragging && (event->buttons() & Qt::LeftButton))
            window()->move(event->globalPosition().toPoint() - m_offset);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
        event->accept();
    }
    // QWidget's own handler would treat the second click as another press and begin a new move;
    // accepting the event also keeps it from the window.
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }

private:
    QPoint m_offset;
    bool m_dragging = false;
};

QString colourName(const QColor &c)
{
    // Gives "#rrggbb" and drops the alpha, so a translucent colour such as the slider's groove
    // must go through ui::rgba instead.
    return c.name();
}

} // namespace

// A slider whose click jumps to the pressed place, so the handle can be dragged on.
class SeekSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && maximum() > minimum()) {
            // With a range of 0 to 299 and a width of 600, a press at x = 150 gives 74.75, rounded
            // to frame 75. The lower bound of 1 on the width avoids a division by zero, and an
            // empty range never gets here.
            const int w = qMax(1, width());
            const double x = qBound(0.0, event->position().x(), double(w));
            setValue(minimum() + int(std::lround(double(maximum() - minimum()) * x / w)));
        }
        // Runs after setValue because the base class starts a drag only when the press hits the
        // handle, which must already have jumped to the pointer.
        QSlider::mousePressEvent(event);
    }
};

// Raised in the constructor and lowered in the destructor; a plain int is enough because widgets
// live on the GUI thread.
int VideoPlayerWindow::s_liveCount = 0;

VideoPlayerWindow::VideoPlayerWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("VideoPlayerWindow"));
    // Closing destroys the window and, as its child, the playback. The window must therefore be
    // made with new, and a pointer kept elsewhere dangles after a close unless it is a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    ++s_liveCount;
    // Only reports the second window; it still opens and works.
    if (s_liveCount > 1) {
        qCWarning(vpUi).noquote()
            << QStringLiteral("Video player · players open at once = %1 · each plays its own sound, so their sounds "
                              "play together; there should be one")
                   .arg(s_liveCount);
    }
    setMinimumSize(560, 360);
    // The window takes the keyboard focus itself, since keyPressEvent handles the shortcuts and
    // the controls refuse focus.
    setFocusPolicy(Qt::StrongFocus);
    buildTitleBar();
    buildControlBar();

    // Opens on the screen under the pointer, then falls back to the primary one, and with no
    // screen at all just takes a fixed size.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(960, 620);
    } else {
        const QRect avail = screen->availableGeometry();
        // At most 960 × 620 and at most 90 % of the free area: 1920 × 1040 gives 960 × 620, while
        // 1000 × 600 gives 900 × 540. On a tiny screen the minimum size set above still wins in
        // resize.
        const int w = qMin(960, int(std::lround(0.9 * avail.width())));
        const int h = qMin(620, int(std::lround(0.9 * avail.height())));
        resize(w, h);
        // Centres the window in the free area; 960 wide on a 1920 screen starting at 0 lands at x
        // = 480. The outer qMax has the last word, so the left and top edges never start outside
        // the area.
        const int x = qMax(avail.left(), qMin(avail.right() - w, avail.left() + (avail.width() - w) / 2));
        const int y = qMax(avail.top(), qMin(avail.bottom() - h, avail.top() + (avail.height() - h) / 2));
        move(x, y);
    }
    // A hidden widget gets its resize event only when it is shown, so the bars are placed once by
    // hand here.
    layoutChrome();
}

VideoPlayerWindow::~VideoPlayerWindow()
{
    --s_liveCount;
}

int VideoPlayerWindow::liveInstanceCount()
{
    return s_liveCount;
}

void VideoPlayerWindow::buildTitleBar()
{
    auto *bar = new PlayerDragBar(this);
    m_titleBar = bar;
    bar->setObjectName(QStringLiteral("PlayerTitleBar"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(kTitleHeight);
    // Each arg() call fills the lowest numbers still open, so the calls have to follow the order
    // of the places: %1 and %2, then %3, then %4 and %5.
    bar->setStyleSheet(QStringLiteral("QWidget#PlayerTitleBar{background-color:%1;}QLabel{color:%2;font-size:%3px;}"
                                      "QToolButton{background:transparent;border:none;}"
                                      "QToolButton:hover{background-color:%4;}"
                                      "QToolButton#playerClose:hover{background-color:%5;}")
                           .arg(colourName(ui::Color::SurfaceRaised), colourName(ui::Color::TextSecondary))
                           .arg(12)
                           .arg(colourName(ui::Color::SurfaceOverlay), colourName(ui::Color::DangerV2)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(0);
    m_titleLabel = new QLabel(bar);
    row->addWidget(m_titleLabel);
    row->addStretch();
    auto makeButton = [bar, row](IconFactory::Kind kind, const QColor &colour, const QString &tip) {
        auto *b = new QToolButton(bar);
        b->setFixedSize(46, kTitleHeight);
        b->setIcon(IconFactory::make(kind, colour, 16));
        b->setIconSize(QSize(16, 16));
        b->setCursor(Qt::PointingHandCursor);
        // A focused button would take Space as a click on itself; without focus the key reaches
        // the window's keyPressEvent and toggles play.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        row->addWidget(b);
        return b;
    };
    m_minButton = makeButton(IconFactory::WindowMinimize, ui::Color::TextSecondary, tr("最小化"));
    connect(m_minButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    m_maxButton = makeButton(IconFactory::WindowMaximize, ui::Color::TextSecondary, tr("最大化"));
    connect(m_maxButton, &QToolButton::clicked, this, &VideoPlayerWindow::toggleMaximize);
    m_closeButton = makeButton(IconFactory::Close, ui::Color::TextPrimary, tr("关闭"));
    // The style sheet's separate hover colour for closing is matched by this name.
    m_closeButton->setObjectName(QStringLiteral("playerClose"));
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
}

// Runs before any clip exists, so the handlers connected here test m_playback at the time they are
// called rather than capture a playback. That also lets them serve each later clip without being
// connected again.
void VideoPlayerWindow::buildControlBar()
{
    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("PlayerBar"));
    m_controlBar->setAttribute(Qt::WA_StyledBackground);
    QColor groove = ui::Color::TextPrimary;
    groove.setAlpha(46);
    // One argument fills each repeat of its number, so %7 colours the play button, the checked
    // mute button and the played part of the groove alike. Adding a place means keeping the
    // arguments in number order.
    m_controlBar->setStyleSheet(
        QStringLiteral("QWidget#PlayerBar{background-color:%1;border:1px solid %2;border-radius:%3px;}"
                       "QToolButton{color:%4;background:transparent;border:none;border-radius:4px;  padding:5px 10px;"
                       "font-size:%5px;}QToolButton:hover{background-color:%6;}"
                       "QToolButton#playBtn{background-color:%7;padding:5px 12px;}"
                       "QToolButton#playBtn:hover{background-color:%8;}"
                       "QToolButton#muteBtn:checked{color:%9;background-color:%7;}"
                       "QToolButton#muteBtn:checked:hover{background-color:%8;}QLabel{color:%10;font-size:%5px;}"
                       "QSlider::groove:horizontal{height:4px;background:%11;border-radius:2px;}"
                       "QSlider::sub-page:horizontal{height:4px;background:%7;border-radius:2px;}"
                       "QSlider::handle:horizontal{width:12px;height:12px;margin:-4px 0;  background:%9;"
                       "border-radius:6px;}")
            .arg(colourName(ui::Color::SurfaceGlass), ui::rgba(ui::Color::WarmEdge))
            .arg(6)
            .arg(colourName(ui::Color::TextPrimary))
            .arg(12)
            .arg(colourName(ui::Color::SurfaceOverlay), colourName(ui::Color::BrandPrimary),
                 colourName(ui::Color::BrandBright), colourName(ui::Color::OnBrandPrimary),
                 colourName(ui::Color::TextSecondary), ui::rgba(groove)));
    auto *row = new QHBoxLayout(m_controlBar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);

    m_playButton = new QToolButton(m_controlBar);
    m_playButton->setObjectName(QStringLiteral("playBtn"));
    m_playButton->setIconSize(QSize(14, 14));
    m_playButton->setCursor(Qt::PointingHandCursor);
    m_playButton->setFocusPolicy(Qt::NoFocus);
    // Only asks for the change; the icon follows from playingChanged, so it shows what the
    // playback really did.
    connect(m_playButton, &QToolButton::clicked, this, [this] {
        if (m_playback)
            m_playback->setPlaying(!m_playback->playing);
    });
    row->addWidget(m_playButton);

    m_slider = new SeekSlider(Qt::Horizontal, m_controlBar);
    m_slider->setObjectName(QStringLiteral("seekBar"));
    m_slider->setAccessibleName(tr("播放进度"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setCursor(Qt::PointingHandCursor);
    // An empty range until setSource sets the real one; SeekSlider ignores the place of a press
    // while it is empty.
    m_slider->setRange(0, 0);
    // Fires for the user's moves and for the program's own setValue alike. m_syncingSlider tells
    // them apart; without it each played frame would move the slider and so seek the playback.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        if (!m_syncingSlider && m_playback)
            m_playback->seekTo(v);
    });
    row->addWidget(m_slider, 1);

    m_timeLabel = new QLabel(m_controlBar);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    row->addWidget(m_timeLabel);
    m_clockTimer = new QTimer(this);
    // The label shows whole seconds, so four looks a second keep it at most about a quarter second
    // late. setSource starts and stops the timer with play.
    m_clockTimer->setInterval(250);
    connect(m_clockTimer, &QTimer::timeout, this, &VideoPlayerWindow::refreshTimeLabel);

    m_muteButton = new QToolButton(m_controlBar);
    m_muteButton->setObjectName(QStringLiteral("muteBtn"));
    m_muteButton->setText(tr("静音"));
    m_muteButton->setCheckable(true);
    m_muteButton->setCursor(Qt::PointingHandCursor);
    m_muteButton->setFocusPolicy(Qt::NoFocus);
    // The button holds the mute choice across clips: setSource copies its state into each new
    // playback, so it also counts when clicked before the first one.
    connect(m_muteButton, &QToolButton::toggled, this, [this](bool checked) {
        if (m_playback)
            m_playback->muted = checked;
        refreshMuteButton();
    });
    refreshMuteButton();
    row->addWidget(m_muteButton);

    m_systemButton = new QToolButton(m_controlBar);
    m_systemButton->setObjectName(QStringLiteral("systemBtn"));
    m_systemButton->setIcon(IconFactory::make(IconFactory::ExternalLink, ui::Color::TextPrimary, 14));
    m_systemButton->setIconSize(QSize(14, 14));
    m_systemButton->setToolTip(tr("用系统默认播放器打开"));
    m_systemButton->setAccessibleName(m_systemButton->toolTip());
    m_systemButton->setCursor(Qt::PointingHandCursor);
    m_systemButton->setFocusPolicy(Qt::NoFocus);
    connect(m_systemButton, &QToolButton::clicked, this, &VideoPlayerWindow::openInSystemPlayer);
    row->addWidget(m_systemButton);

    refreshPlayButton();
    // The controls must all be in the row by now, as the bar's size is taken from them.
    m_controlBar->adjustSize();
    auto *shadow = new QGraphicsDropShadowEffect(m_controlBar);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 150));
    m_controlBar->setGraphicsEffect(shadow);
}

// Opens the new clip completely before touching the old one, so a file that cannot be shown leaves
// the window, m_path and the running playback as they were. A frame count of 0 lets the playback
// take the source's own count.
bool VideoPlayerWindow::setSource(const QString &path, int fps)
{
    auto *next = new VideoPlayback(path, 0, fps, this);
    if (!next->sourceUsable()) {
        qCWarning(vpUi).noquote()
            << QStringLiteral("VideoPlayerWindow · the video shows no pictures · the clip playing stays · %1")
                   .arg(path);
        // Already a child of the window, it would otherwise stay alive until the window closes.
        delete next;
        return false;
    }
    // Stopped while its connections still stand, so a playingChanged it emits can still stop the
    // clock timer, then deleted at once so that two clips never hold the sound together.
    if (m_playback) {
        m_playback->setPlaying(false);
        delete m_playback;
    }
    m_playback = next;
    m_path = path;

    const int last = next->frameCount - 1;
    // With 300 frames last is 299: from 298 play goes to 299, and from 299 the rule returns -1 and
    // play stops. Both rules copy last, so they fit this clip only.
    next->nextFrameFn = [last](int i) { return i < last ? i + 1 : -1; };
    // Playing again from the last frame starts over at 0; any earlier frame starts where it is.
    next->startFrameFn = [last](int i) { return i < last ? i : 0; };
    next->muted = m_muteButton->isChecked();

    connect(next, &VideoPlayback::frameChanged, this, qOverload<>(&QWidget::update));
    // The guard flag keeps this setValue from coming back as a seek through the slider's
    // valueChanged.
    connect(next, &VideoPlayback::positionChanged, this, [this](int i) {
        m_syncingSlider = true;
        m_slider->setValue(i);
        m_syncingSlider = false;
        refreshTimeLabel();
    });
    connect(next, &VideoPlayback::playingChanged, this, &VideoPlayerWindow::refreshPlayButton);
    connect(next, &VideoPlayback::playingChanged, this, &VideoPlayerWindow::refreshTimeLabel);
    // While playing, the time follows the play clock, also through a long frame.
    connect(next, &VideoPlayback::playingChanged, this, [this](bool on) {
        if (on)
            m_clockTimer->start();
        else
            m_clockTimer->stop();
    });

    // setRange needs the guard as much as setValue: going from a long clip to one of 100 frames, a
    // slider at 250 is clamped to 99 and emits valueChanged, which would seek the new clip.
    m_syncingSlider = true;
    m_slider->setRange(0, qMax(last, 0));
    m_slider->setValue(0);
    m_syncingSlider = false;
    // Comes after the connections, so the signals for the first frame reach the window and the
    // slider.
    next->showFrame(0);
    refreshPlayButton();
    refreshTimeLabel();

    const QString name = QFileInfo(path).fileName();
    setWindowTitle(name);
    m_titleLabel->setText(name);
    // adjustSize shrinks the bar to its contents, and layoutChrome then stretches it over the full
    // width again.
    m_titleBar->adjustSize();
    layoutChrome();
    update();
    qCInfo(vpUi).noquote() << QStringLiteral("VideoPlayer opened · %1 · %2 frames @ %3fps · sound=%4")
                                  .arg(path)
                                  .arg(next->frameCount)
                                  .arg(next->fps)
                                  .arg(next->hasAudio() ? QStringLiteral("yes") : QStringLiteral("no"));
    return true;
}

// Does nothing until a clip has been accepted, because m_path is empty before that.
void VideoPlayerWindow::openInSystemPlayer()
{
    if (!m_path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_path));
}

void VideoPlayerWindow::toggleMaximize()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// The space between the title bar and the control bar. A 960 × 620 window with a bar 44 high gives
// 520 rows from y = 40; the 16 are the 8 below the bar, as placed in layoutChrome, and 8 above it.
// The height can turn out zero or negative, which paintEvent checks.
QRect VideoPlayerWindow::videoArea() const
{
    const int below = m_controlBar ? m_controlBar->height() + 16 : 16;
    return QRect(0, kTitleHeight, width(), height() - below - kTitleHeight);
}

void VideoPlayerWindow::layoutChrome()
{
    if (m_titleBar)
        m_titleBar->setGeometry(0, 0, width(), kTitleHeight);
    if (m_controlBar) {
        const QSize hint = m_controlBar->sizeHint();
        m_controlBar->resize(hint);
        // Leaves 24 px at each side, or down to 12 when the controls need the room. At width 960
        // with a hint of 500 the bar is 912 wide; at 560 with a hint of 540 it is 536.
        const int w = qMin(qMax(width() - 48, hint.width()), width() - 24);
        m_controlBar->resize(w, hint.height());
        m_controlBar->move((width() - w) / 2, height() - hint.height() - 8);
        m_controlBar->raise();
    }
}

void VideoPlayerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChrome();
}

void VideoPlayerWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted first over the whole window: it forms the bands around the picture and is all that
    // shows without a frame.
    p.fillRect(rect(), ui::Color::SurfaceCanvas);
    const QRect area = videoArea();
    if (!m_playback || m_playback->currentFrame.isNull() || area.width() <= 0 || area.height() <= 0)
        return;
    const QPixmap &frame = m_playback->currentFrame;
    // Fits the frame inside the area and enlarges small ones too. A 1920 × 1080 frame in a 960 ×
    // 520 area is drawn 924 × 520, starting at x = 18 and y = 40.
    const QSize drawn = frame.deviceIndependentSize().toSize().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target((area.width() - drawn.width()) / 2, kTitleHeight + (area.height() - drawn.height()) / 2,
                       drawn.width(), drawn.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, frame);
}

void VideoPlayerWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks on bare parts of the control bar reach the window as well, since that child
    // ignores them; the area test keeps them from maximizing.
    if (event->button() == Qt::LeftButton && videoArea().contains(event->position().toPoint()))
        toggleMaximize();
    QWidget::mouseDoubleClickEvent(event);
}

void VideoPlayerWindow::keyPressEvent(QKeyEvent *event)
{
    // Before the first clip each key goes to the base class, Escape included.
    if (!m_playback)
        return QWidget::keyPressEvent(event);
    const int last = qMax(0, m_playback->frameCount - 1);
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Space:
        m_playback->setPlaying(!m_playback->playing);
        return;
    case Qt::Key_Left:
        // Steps by fps frames, about a second at the clip's nominal rate, and stays within the
        // clip: from frame 10 at 30 fps it goes to 0, not -20.
        m_playback->seekTo(qBound(0, m_playback->position - m_playback->fps, last));
        return;
    case Qt::Key_Right:
        m_playback->seekTo(qBound(0, m_playback->position + m_playback->fps, last));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Also called before there is a clip, and then shows the play icon. The button has no text, so the
// accessible name carries the action for screen readers.
void VideoPlayerWindow::refreshPlayButton()
{
    const bool playing = m_playback && m_playback->playing;
    m_playButton->setIcon(
        IconFactory::make(playing ? IconFactory::Pause : IconFactory::Play, ui::Color::OnBrandPrimary, 14));
    const QString tip = playing ? tr("暂停") : tr("播放");
    m_playButton->setToolTip(tip);
    m_playButton->setAccessibleName(tip);
}

void VideoPlayerWindow::refreshMuteButton()
{
    // Names what the next click will do, not the present state.
    const QString tip = m_muteButton->isChecked() ? tr("取消静音") : tr("静音");
    m_muteButton->setToolTip(tip);
    m_muteButton->setAccessibleName(tip);
}

void VideoPlayerWindow::refreshTimeLabel()
{
    if (!m_playback)
        return;
    // The clip's own times: where the shown frame starts (or, once a play ran to the
    // last frame and stopped, where the clip ends), and where the clip ends.
    const qint64 endUs = m_playback->frameStartUs(m_playback->frameCount);
    // The play clock can run a little past the end before the last tick stops it: with an end of
    // 12.4 s and 12.65 s played, the label stays at 12 whole seconds. After a full run the end is
    // shown, as the last frame's start would fall short of it.
    const qint64 atUs = m_playback->ranToTheEnd ? endUs : std::min(m_playback->playedUs(), endUs);
    m_timeLabel->setText(duration::elapsed(atUs / 1000000) + QStringLiteral(" / ") + duration::elapsed(endUs / 1000000));
    m_timeLabel->setAccessibleName(m_timeLabel->text());
}

} // namespace vorpix
