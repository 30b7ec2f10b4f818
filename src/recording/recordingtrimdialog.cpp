/*
 * Runs the trimming of one clip and leaves the outcome in public fields that the caller reads once
 * the dialog has closed. Edit state is split: the range bar holds the selection and the cuts, the
 * playback holds the current frame and position. Scrubs and seeks go from the bar to the playback,
 * positions come back to move the playhead, and the playback asks the bar for start and next
 * frames. keptRanges is not live: save and copy fill it from the bar just before accept(), while
 * the whole-clip paths reset it to the full range.
 */
#include "recording/recordingtrimdialog.h"

#include "recording/trimrangebar.h"
#include "widgets/button.h"
#include "widgets/theme.h"
#include "widgets/vorpixmessagebox.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace vorpix {

namespace {

// The dialog's title bar: dragging it moves the window.
class TrimTitleBar : public QFrame
{
public:
    explicit TrimTitleBar(QWidget *window) : QFrame(window), m_window(window) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QFrame::mousePressEvent(event);
        // The grip is measured from the frame's corner, which is also what pos() and move() work
        // in. With the window at (100, 50) and a press at (130, 60) the offset is (30, 10); a
        // pointer at (200, 90) then gives the target (170, 80).
        m_offset = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        m_dragging = true;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging || !(event->buttons() & Qt::LeftButton))
            return QFrame::mouseMoveEvent(event);
        const QPoint target = event->globalPosition().toPoint() - m_offset;
        if (target != m_window->pos()) {
            QWindow *handle = m_window->windowHandle();
            // The window system gets the first chance to carry the drag, since some platforms do
            // not let a client place its own window. Once it takes over, m_dragging is cleared so
            // that later events do not move the window a second time.
            if (handle && handle->startSystemMove())
                m_dragging = false;
            else
                m_window->move(target);
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
        QFrame::mouseReleaseEvent(event);
    }

private:
    QWidget *m_window;
    QPoint m_offset;
    bool m_dragging = false;
};

// Formats a frame count as seconds with one decimal: 45 frames at 30 fps give "1.5". The divisor
// is held at 1 or more, so a zero rate cannot divide by zero.
QString secondsText(int frames, int fps)
{
    return QString::number(double(frames) / qMax(1, fps), 'f', 1);
}

} // namespace

RecordingTrimDialog::RecordingTrimDialog(const QString &path, int frames, int rate, QWidget *parent) : QDialog(parent)
{
    m_playback = new VideoPlayback(path, frames, rate, this);
    // Count and rate are read back from the playback rather than taken from the arguments, because
    // it may have worked them out from the file. The bar, the labels and the ranges below rely on
    // these values.
    frameCount = m_playback->frameCount;
    fps = qMax(1, m_playback->fps);
    isMp4 = path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive);
    // Both ends are inclusive: 300 frames give {0, 299}.
    keptRanges = {{0, frameCount - 1}};

    setWindowTitle(tr("剪辑录制片段"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(820, 600);
    // screenAt() returns null when no screen contains the point, hence the fallback to the primary
    // screen and then to a fixed size.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Nine tenths of the available area, capped at 1040 x 780. An area of 1366 x 728 gives
        // 1040 x 655.
        const QSize size(qMin(1040, avail.width() * 9 / 10), qMin(780, avail.height() * 9 / 10));
        resize(size);
        // Centring uses the real width() and height() after resize(), because the minimum of 820 x
        // 600 can make the window larger than the size asked for.
        move(avail.center() - QPoint(width() / 2, height() / 2));
    } else {
        resize(1040, 780);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *title = new TrimTitleBar(this);
    title->setObjectName(QStringLiteral("TrimTitleBar"));
    title->setFixedHeight(40);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(16, 0, 6, 0);
    auto *titleText = new QLabel(tr("剪辑录制片段"), title);
    titleText->setObjectName(QStringLiteral("TrimTitleText"));
    titleRow->addWidget(titleText);
    titleRow->addStretch();
    auto *close = new QToolButton(title);
    close->setObjectName(QStringLiteral("TitleClose"));
    close->setText(QStringLiteral("✕"));
    close->setFixedSize(40, 40);
    close->setCursor(Qt::PointingHandCursor);
    // reject() is virtual, so this reaches the override below and a fresh recording still gets its
    // question.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    outer->addWidget(title);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 18);
    body->setSpacing(12);
    outer->addLayout(body, 1);

    m_hint = new QLabel(tr("点时间轴任意位置 = 跳到那一帧看；拖两端手柄 = 框选一段。\n"
                           "框好之后选下面的动作 —— 只框不点，保存的仍是整段。「只留选中段」留下它；「剪掉选中段」删掉它"
                           "（可删中间、可多刀，剩余自动拼接）"),
                        this);
    m_hint->setObjectName(QStringLiteral("TrimHint"));
    m_hint->setWordWrap(true);
    body->addWidget(m_hint);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("TrimPreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    // An explicit minimum height replaces the label's own, which would follow the pixmap. Together
    // with the ignored width hint it lets the window shrink again after a large frame was shown.
    m_preview->setMinimumHeight(360);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    body->addWidget(m_preview, 1);

    m_bar = new TrimRangeBar(frameCount, this);
    body->addWidget(m_bar);

    m_durationLabel = new QLabel(this);
    m_durationLabel->setObjectName(QStringLiteral("TrimDuration"));
    m_durationLabel->setAlignment(Qt::AlignCenter);
    body->addWidget(m_durationLabel);

    auto *buttons = new QHBoxLayout;
    body->addLayout(buttons);
    m_playButton = new ui::Button(tr("预览播放"), ui::Button::Variant::Default, this);
    m_playButton->setObjectName(QStringLiteral("TrimPlay"));
    buttons->addWidget(m_playButton);
    buttons->addSpacing(12);
    auto *keep = new ui::Button(tr("只留选中段"), ui::Button::Variant::Default, this);
    keep->setObjectName(QStringLiteral("TrimKeep"));
    keep->setLeadingIcon(IconFactory::Crop);
    keep->setToolTip(tr("把选区以外的都剪掉，只留你框出的这一段"));
    buttons->addWidget(keep);
    auto *cut = new ui::Button(tr("剪掉选中段"), ui::Button::Variant::Danger, this);
    cut->setObjectName(QStringLiteral("cut"));
    cut->setLeadingIcon(IconFactory::Trash);
    cut->setToolTip(tr("反过来：删掉你框出的这一段，前后两截自动接上"));
    buttons->addWidget(cut);
    auto *undo = new ui::Button(tr("撤销"), ui::Button::Variant::Default, this);
    undo->setObjectName(QStringLiteral("TrimUndo"));
    undo->setLeadingIcon(IconFactory::Undo);
    buttons->addWidget(undo);
    auto *reset = new ui::Button(tr("重置"), ui::Button::Variant::Default, this);
    reset->setObjectName(QStringLiteral("TrimReset"));
    reset->setLeadingIcon(IconFactory::Refresh);
    buttons->addWidget(reset);
    buttons->addStretch();
    auto *discard = new ui::Button(tr("丢弃"), ui::Button::Variant::Ghost, this);
    discard->setObjectName(QStringLiteral("TrimDiscard"));
    discard->setAccessibleName(tr("丢弃这段录制"));
    discard->setToolTip(tr("不保存这段录制：录下的内容会删掉"));
    discard->hide();
    m_discardButton = discard;
    buttons->addWidget(discard);
    auto *whole = new ui::Button(tr("用整段"), ui::Button::Variant::Default, this);
    whole->setObjectName(QStringLiteral("TrimWhole"));
    buttons->addWidget(whole);
    auto *copy = new ui::Button(tr("复制"), ui::Button::Variant::Default, this);
    copy->setObjectName(QStringLiteral("TrimCopy"));
    copy->setLeadingIcon(IconFactory::Copy);
    copy->setToolTip(isMp4 ? tr("保存并把视频文件放进剪贴板（粘贴出来是一个文件，不是动图）")
                           : tr("保存并把 GIF 放进剪贴板，可直接粘到聊天窗口"));
    buttons->addWidget(copy);
    auto *save = new ui::Button(tr("保存"), ui::Button::Variant::Primary, this);
    save->setObjectName(QStringLiteral("primary"));
    save->setLeadingIcon(IconFactory::Save);
    buttons->addWidget(save);

    // The cuts live in the bar, so the playback asks it where to start and which frame follows.
    // Both callbacks read the bar at the moment they are called, so they see cuts made after this
    // setup.
    m_playback->startFrameFn = [this](int f) { return m_bar->playStartFrom(f); };
    m_playback->nextFrameFn = [this](int f) { return m_bar->nextKeptFrame(f); };

    // Scrubbing pauses playback; otherwise the next played frame would replace the one being
    // inspected.
    connect(m_bar, &TrimRangeBar::scrubbing, this, [this](int frame) {
        m_playback->showFrame(frame);
        m_playback->setPlaying(false);
    });
    connect(m_bar, &TrimRangeBar::seeked, m_playback, &VideoPlayback::seekTo);
    connect(m_bar, &TrimRangeBar::selectionChanged, this, &RecordingTrimDialog::rebuildDurationLabel);
    connect(m_bar, &TrimRangeBar::cutsChanged, this, &RecordingTrimDialog::rebuildDurationLabel);
    connect(m_playback, &VideoPlayback::frameChanged, this, &RecordingTrimDialog::renderPreview);
    // The comparison avoids a repaint of the bar for a position it already shows.
    connect(m_playback, &VideoPlayback::positionChanged, this, [this](int i) {
        if (m_bar->playhead != i) {
            m_bar->playhead = i;
            m_bar->update();
        }
    });
    connect(m_playback, &VideoPlayback::playingChanged, this, &RecordingTrimDialog::refreshPlayButton);
    connect(m_playButton, &QPushButton::clicked, this, [this] { m_playback->setPlaying(!m_playback->playing); });
    connect(keep, &QPushButton::clicked, m_bar, &TrimRangeBar::keepOnlySelection);
    connect(cut, &QPushButton::clicked, m_bar, &TrimRangeBar::cutSelection);
    connect(undo, &QPushButton::clicked, m_bar, &TrimRangeBar::undoCut);
    connect(reset, &QPushButton::clicked, m_bar, &TrimRangeBar::resetCuts);
    // Cuts made in the bar are disregarded here: the full range goes out even after some were
    // applied.
    connect(whole, &QPushButton::clicked, this, [this] {
        keptRanges = {{0, frameCount - 1}};
        accept();
    });
    connect(discard, &QPushButton::clicked, this, [this] {
        // Nothing else holds the recording yet: it is gone for good once discarded.
        m_playback->setPlaying(false);
        if (VorpixMessageBox::confirm(this, tr("Vorpix · 剪辑录制片段"), tr("丢弃这段录制？录下的内容会删掉，找不回来。"),
                                      tr("丢弃录制"), tr("取消"))
            != VorpixMessageBox::Yes)
            return;
        discardRequested = true;
        // The base class is called directly, because this class's reject() would ask a second
        // question for a fresh recording.
        QDialog::reject();
    });
    connect(save, &QPushButton::clicked, this, [this] { acceptWithKept(false); });
    connect(copy, &QPushButton::clicked, this, [this] { acceptWithKept(true); });

    applyStyle();
    // The colours are written into the style sheet as text, so a theme change has to build it
    // again.
    ui::subscribeTheme(this, [this] { applyStyle(); });
    refreshPlayButton();
    m_playback->showFrame(0);
    rebuildDurationLabel();
}

void RecordingTrimDialog::setAudioFactoriesForTests(VideoPlayback::RendererFactory renderer,
                                                    VideoPlayback::AudioFactory audio)
{
    VideoPlayback::setAudioFactoriesForTests(std::move(renderer), std::move(audio));
}

void RecordingTrimDialog::showFrame(int index)
{
    m_playback->showFrame(index);
}

int RecordingTrimDialog::currentPlayIndex() const
{
    return m_playback->position;
}

bool RecordingTrimDialog::isPlaying() const
{
    return m_playback->playing;
}

// Reads the bar's current cuts, not keptRanges, so the answer follows the editing. It falls back
// to 0 when nothing is kept.
int RecordingTrimDialog::firstKeptFrame() const
{
    const QList<TrimRangeBar::Range> kept = m_bar->keepRanges();
    return kept.isEmpty() ? 0 : kept.first().first;
}

int RecordingTrimDialog::nextKeptFrame(int index) const
{
    return m_bar->nextKeptFrame(index);
}

// Ends each range at the start of the frame after its last one, which turns inclusive frames into
// half-open times. At an even 30 fps, {0, 29} runs from 0 to 1000000. A range that reaches the
// clip's end asks for frameStartUs(frameCount), so the playback has to answer that index too.
QList<std::pair<qint64, qint64>> RecordingTrimDialog::keptTimeRangesUs() const
{
    QList<std::pair<qint64, qint64>> out;
    for (const auto &[first, last] : keptRanges)
        out.append({m_playback->frameStartUs(first), m_playback->frameStartUs(last + 1)});
    return out;
}

void RecordingTrimDialog::setFreshRecording(bool fresh)
{
    m_fresh = fresh;
    m_discardButton->setVisible(fresh);
}

void RecordingTrimDialog::reject()
{
    if (!m_fresh) {
        QDialog::reject();
        return;
    }
    // Closing a fresh recording's trim never decides for the user: the two ways out
    // are named, and closing the question goes back to trimming.
    m_playback->setPlaying(false);
    VorpixMessageBox box(this, VorpixMessageBox::Question, tr("Vorpix · 剪辑录制片段"),
                         tr("这段录制还没有保存。\n「保存整段」按原样保存整段录制，不做剪辑；「丢弃录制」不保存，录下的内容会删掉。\n"
                            "关掉这个提示可以回去接着剪。"),
                         tr("保存整段"), tr("丢弃录制"));
    bool discard = false;
    // The result of exec() only tells saving from not saving, so a flag set by the discard
    // button's click separates discarding from merely closing the box. The button is found by its
    // text, which must stay the same translated string that was passed to the box.
    for (QPushButton *button : box.findChildren<QPushButton *>()) {
        if (button->objectName() != QLatin1String("PrimaryBtn") && button->text() == tr("丢弃录制"))
            connect(button, &QPushButton::clicked, &box, [&discard] { discard = true; });
    }
    if (box.exec() == QDialog::Accepted) {
        keptRanges = {{0, frameCount - 1}};
        copyRequested = false;
        accept();
    } else if (discard) {
        discardRequested = true;
        QDialog::reject();
    }
}

// Turns the bar's edits into the result. An empty set is refused and the dialog stays open, so
// save and copy hand out at least one range.
void RecordingTrimDialog::acceptWithKept(bool copy)
{
    const QList<TrimRangeBar::Range> kept = m_bar->keepRanges();
    if (kept.isEmpty()) {
        // The flag must be set before applyStyle(), which gives the label its warning colour when
        // it sees it. The next selection or cut change runs rebuildDurationLabel() and clears the
        // warning.
        m_durationWarning = true;
        applyStyle();
        m_durationLabel->setText(QStringLiteral("✗ ") + tr("至少要保留一段，不能把所有内容都剪掉"));
        return;
    }
    keptRanges = kept;
    copyRequested = copy;
    accept();
}

void RecordingTrimDialog::rebuildDurationLabel()
{
    const int kept = m_bar->keptFrameCount();
    QString text = tr("保存后得到：%n 帧 · %1 秒（原片 %2 帧 · %3 秒）", nullptr, kept)
                       .arg(secondsText(kept, fps))
                       .arg(frameCount)
                       .arg(secondsText(frameCount, fps));
    if (!m_bar->cuts.isEmpty())
        text += tr("  ·  已剪 %n 段", nullptr, int(m_bar->cuts.size()));
    // Both ends count and the handles may be in either order: 19 and 10 give 10 frames, equal ends
    // give 1.
    const int framed = qAbs(m_bar->selEnd - m_bar->selStart) + 1;
    text += tr("    |    框选中 %n 帧 · %1 秒（需点左侧按钮才生效）", nullptr, framed).arg(secondsText(framed, fps));
    m_durationWarning = false;
    m_durationLabel->setStyleSheet(QString());
    m_durationLabel->setText(text);
}

void RecordingTrimDialog::applyStyle()
{
    const bool dark = ui::detail::darkFlag();
    const QColor danger = dark ? ui::Color::DangerV2 : ui::Light::Danger;
    // One multi-argument arg() fills all seven colours in a single pass, so the numbers in the
    // template follow the argument order. The preview backdrop, %6, has no dark or light choice
    // and is the same in both themes.
    setStyleSheet(
        QStringLiteral("QDialog{background:%1;}QLabel{color:%2;}#TrimTitleBar{background:%3;"
                       "border-top-left-radius:10px;border-top-right-radius:10px;}"
                       "#TrimTitleText{color:%2;font-size:13px;font-weight:normal;}"
                       "QToolButton#TitleClose{background:transparent;color:%4;border:none;border-radius:6px;"
                       "font-size:15px;}QToolButton#TitleClose:hover{background:%5;color:%7;}"
                       "#TrimHint{color:%4;font-size:12px;}#TrimDuration{color:%2;font-size:13px;}"
                       "#TrimPreview{background:%6;border-radius:8px;}")
            .arg((dark ? ui::Color::SurfaceBase : ui::Light::SurfaceBase).name(),
                 (dark ? ui::Color::TextPrimary : ui::Light::TextPrimary).name(),
                 (dark ? ui::Color::SurfaceRaised : ui::Light::SurfaceRaised).name(),
                 (dark ? ui::Color::TextSecondary : ui::Light::TextSecondary).name(), danger.name(),
                 ui::Color::SurfaceCanvas.name(), ui::onBrandText(danger).name()));
    style()->unpolish(this);
    style()->polish(this);
    // The label's own sheet wins over the dialog's, so it is rewritten here for a standing warning
    // to follow the theme.
    if (m_durationWarning)
        m_durationLabel->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;").arg(danger.name()).arg(13));
}

// Scales from the playback's frame on each call, not from the pixmap already in the label, so
// repeated resizing does not add blur.
void RecordingTrimDialog::renderPreview()
{
    const QPixmap &frame = m_playback->currentFrame;
    if (frame.isNull())
        return;
    m_preview->setPixmap(frame.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void RecordingTrimDialog::refreshPlayButton()
{
    const bool playing = m_playback->playing;
    m_playButton->setLeadingIcon(playing ? IconFactory::Pause : IconFactory::Play);
    const QString tip = playing ? tr("暂停") : tr("播放");
    m_playButton->setToolTip(tip);
    m_playButton->setAccessibleName(tip);
}

void RecordingTrimDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    renderPreview();
}

void RecordingTrimDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    renderPreview();
    // The layout may not have its final size during the show event, so the frame is drawn again
    // once the event loop runs. Passing this as context drops the call if the dialog is gone by
    // then.
    QTimer::singleShot(0, this, &RecordingTrimDialog::renderPreview);
}

} // namespace vorpix
