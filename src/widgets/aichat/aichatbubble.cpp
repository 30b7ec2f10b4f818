/*
 * Shows a small frameless window that puts preset questions about one image to the AI and writes
 * the answer as it streams in. A preset button leads through launchPreset to startStreaming, whose
 * callbacks append text until a final chunk, an error, a stop or the length limit ends the request
 * through endRequest. One request runs at a time: m_streaming says whether one does, and
 * m_generation tells its callbacks from those of an earlier one. Closing the window stops the
 * request and deletes the bubble.
 */
#include "widgets/aichat/aichatbubble.h"

#include "history/storageservice.h"

#include "ai/aiapiservice.h"
#include "ai/aichatsession.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "widgets/opaqueshape.h"
#include "widgets/theme.h"
#include "widgets/aichat/longanswerview.h"
#include "widgets/toastnotification.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace vorpix {

AiChatBubble::AiChatBubble(const QPixmap &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setObjectName(QStringLiteral("AiChatBubble"));
    // The close button and Esc therefore delete the bubble as well as hide it; a plain pointer to
    // it dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui::keepOpaqueShape(this, [this] { return ui::roundedRegion(QRectF(rect()), 8); });
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(300, 420);
    setAccessibleName(tr("问 AI 关于这张图"));

    QString sheet = QStringLiteral(
        "QWidget#AiChatBubble{background:transparent;}"
        "QLabel#TitleLabel{color:@text;font-size:13px;font-weight:normal;}"
        "QPlainTextEdit{background:@editbg;color:@text;border:1px solid @border;border-radius:4px;"
        "font-family:'Segoe UI',sans-serif;font-size:12px;padding:6px;}"
        "QPushButton{background:@btnbg;color:@text;border:none;border-radius:4px;padding:6px 8px;font-size:12px;}"
        "QPushButton:hover{background:@btnhover;}"
        "QPushButton:disabled{color:@distext;background:@btnbg;}"
        "QPushButton#StopBtn{background:#B71C1C;}"
        "QPushButton#StopBtn:hover{background:#C42B1C;}");
    // No placeholder is the beginning of another, so the order of the replacements doesn't matter.
    // The stop button's id rule outranks the disabled rule: it stays red when disabled and only
    // its text changes colour.
    sheet.replace(QLatin1String("@text"), ui::Color::TextPrimary.name())
        .replace(QLatin1String("@editbg"), ui::Color::SurfaceBase.name())
        .replace(QLatin1String("@border"), ui::Color::Border.name())
        .replace(QLatin1String("@btnbg"), ui::Color::SurfaceOverlay.name())
        .replace(QLatin1String("@btnhover"), ui::Color::Border.name())
        .replace(QLatin1String("@distext"), ui::Color::TextDisabled.name());
    setStyleSheet(sheet);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new QLabel(tr("问 AI 关于这张图"), this);
    m_title->setObjectName(QStringLiteral("TitleLabel"));
    header->addWidget(m_title, 1);
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("BubbleClose"));
    close->setAccessibleName(tr("关闭"));
    close->setFixedSize(22, 22);
    close->setCursor(Qt::PointingHandCursor);
    // No padding: the mark needs the whole of the small button.
    close->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;padding:0px;color:%1;font-size:14px;}"
                                        "QPushButton:hover{color:%2;}")
                             .arg(ui::Color::TextSecondary.name(), ui::Color::TextPrimary.name()));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    header->addWidget(close);
    layout->addLayout(header);

    m_output = new LongAnswerView(this);
    m_output->setObjectName(QStringLiteral("BubbleOutput"));
    m_output->setAccessibleName(tr("回答"));
    m_output->setMinimumHeight(0);
    m_output->setMaximumHeight(QWIDGETSIZE_MAX);
    m_output->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_output->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_output->setPlaceholderText(tr("点击下方按钮开始 · Esc 关闭"));
    layout->addWidget(m_output, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    // `key` is both the end of the object name and the preset handed to launchPreset; a key that
    // promptFor doesn't know gets the general prompt.
    const auto button = [this](const QString &text, const char *key) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("Preset_") + QLatin1String(key));
        b->setAccessibleName(text);
        const QString preset = QString::fromLatin1(key);
        connect(b, &QPushButton::clicked, this, [this, preset] { launchPreset(preset); });
        return b;
    };
    m_explainButton = button(tr("解释"), "explain");
    m_translateButton = button(tr("翻译"), "translate");
    m_summarizeButton = button(tr("总结"), "summarize");
    m_ocrButton = button(tr("OCR"), "ocr");
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(6);
    row1->addWidget(m_explainButton);
    row1->addWidget(m_translateButton);
    auto *row2 = new QHBoxLayout;
    row2->setSpacing(6);
    row2->addWidget(m_summarizeButton);
    row2->addWidget(m_ocrButton);
    m_stopButton = new QPushButton(tr("停止生成"), this);
    m_stopButton->setObjectName(QStringLiteral("StopBtn"));
    m_stopButton->setAccessibleName(tr("停止生成"));
    m_stopButton->setEnabled(false);
    connect(m_stopButton, &QPushButton::clicked, this, &AiChatBubble::stop);
    buttons->addLayout(row1);
    buttons->addLayout(row2);
    buttons->addWidget(m_stopButton);
    layout->addLayout(buttons);
}

// A bubble deleted without being closed, by its parent for one, never passes closeEvent, so the
// cancel is needed here too. After a close m_reply is already empty.
AiChatBubble::~AiChatBubble()
{
    // The request is cancelled before anything of the bubble goes: no callback of it
    // may reach a half-destroyed bubble.
    if (m_reply)
        m_reply->cancel();
}

void AiChatBubble::showNextTo(const QPoint &topLeft)
{
    move(topLeft);
    show();
    raise();
    activateWindow();
}

bool AiChatBubble::isBusy() const
{
    return m_streaming;
}

QString AiChatBubble::promptFor(const QString &key) const
{
    if (key == QLatin1String("explain"))
        return tr("详细解释这张图里的内容。如果是代码,逐行说明;如果是报错,定位原因;如果是 UI,描述结构和交互。");
    if (key == QLatin1String("translate"))
        return tr("把图中所有文字翻译成中文(若图中是中文则翻译成英文)。仅输出译文,保持原始换行,不要解释。");
    if (key == QLatin1String("summarize"))
        return tr("用 3-5 句话总结这张图的核心信息。要点先行,不要废话。");
    if (key == QLatin1String("ocr"))
        return tr("提取图中所有可见文字,按原始排版返回。仅返回文字本身,不要任何说明。");
    return tr("请描述这张图。");
}

void AiChatBubble::launchPreset(const QString &key)
{
    if (isBusy())
        return;
    const QString prompt = promptFor(key);
    m_output->showText(QStringLiteral("[%1]\n\n").arg(key));
    startStreaming(prompt, key == QLatin1String("ocr"));
}

void AiChatBubble::startStreaming(const QString &prompt, bool readsText)
{
    // Returns before the request's state is touched, so the bubble stays idle and its buttons
    // enabled.
    if (!AiApiService::instance().hasApiKey()) {
        ToastNotification::notify(tr("Vorpix · 需要 AI Key"), tr("请先在设置中填入 API Key"), 3500);
        return;
    }
    AiRequest request;
    request.messages = {AiMessage{0, prompt, m_image}};
    request.provider = aiRequestProviderFor(ConfigManager::instance().aiProvider());
    setBusy(true);
    m_answerChars = 0;
    m_cut = false;
    m_readingText = readsText;
    m_readText.clear();
    QPointer<AiChatBubble> self(this);
    // A callback answers only while its request is the bubble's current one.
    const quint64 generation = ++m_generation;
    // After a stop, m_streaming is false and late chunks are ignored. If request 4 is stopped and
    // request 5 started, m_streaming is true again, but a late chunk of 4 still finds m_generation
    // at 5 and is dropped. `self` is tested first, as the bubble may be gone.
    const auto current = [self, generation] { return self && self->m_streaming && self->m_generation == generation; };
    // Set before the call, or current() would turn away a callback that runs inside sendStreaming.
    m_streaming = true;
    AiRequestHandle handle = AiApiService::instance().sendStreaming(
        request,
        [self, current](const AiChunk &chunk) {
            if (!current())
                return;
            // A chunk may carry text and the end together, so its text is taken first. That can
            // also set m_cut, which keeps a truncated reading out of the history.
            if (!chunk.text.isEmpty())
                self->appendDelta(chunk.text);
            if (chunk.done) {
                // The text the AI read in the image reaches the image's history rows.
                if (self->m_readingText && !self->m_cut)
                    StorageService::instance().keepRecognisedText(self->m_image.toImage(), self->m_readText.trimmed(), -1,
                                                                  true);
                self->endRequest();
            }
        },
        [self, current](const QString &message) {
            if (!current())
                return;
            self->endRequest();
            self->appendError(message);
        });
    // If a callback has already ended the request when the call returns, the handle is not kept. A
    // null handle with no callback ends the request here, or the presets would stay disabled.
    if (current()) {
        if (handle.isNull())
            endRequest();
        else
            m_reply = std::make_unique<AiRequestHandle>(handle);
    }
}

// Doesn't cancel: the request is over by now, was never started, or was cancelled by stop just
// before.
void AiChatBubble::endRequest()
{
    m_streaming = false;
    m_reply.reset();
    setBusy(false);
}

// With 10 characters left under the limit, a delta of 25 adds its first 10 and then cuts the
// answer off. A delta of exactly 10 fills the limit without a cut; the next one that has text
// finds no room and makes it. m_readText gets the same part as the view.
void AiChatBubble::appendDelta(const QString &text)
{
    if (m_cut)
        return;
    const qsizetype room = std::max<qsizetype>(AiChatSession::kMaxTurnTextChars - m_answerChars, 0);
    m_output->addText(text.left(room));
    m_answerChars += std::min(text.size(), room);
    if (m_readingText)
        m_readText += text.left(room);
    if (text.size() > room)
        cutOff();
}

void AiChatBubble::cutOff()
{
    // Set at once: chunks that still arrive before the timer runs are dropped by appendDelta.
    m_cut = true;
    qCWarning(vpService).noquote() << "AiChatBubble: the answer passed" << AiChatSession::kMaxTurnTextChars
                                   << "characters — the rest of it is not taken";
    m_output->addText(QStringLiteral("\n\n")
                      + tr("说明：回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。", nullptr, int(AiChatSession::kMaxTurnTextChars)));
    // Not from inside the reply's own callback: the request is ended from a timer.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        // The answer may have ended and another preset been started before the timer runs; the
        // number taken at the cut keeps stop away from that new request.
        if (m_generation == generation)
            stop();
    });
}

void AiChatBubble::appendError(const QString &message)
{
    QTextCharFormat red;
    red.setForeground(QColor(0xFF, 0x6B, 0x6B));
    m_output->addText(QStringLiteral("\n"));
    m_output->addText(tr("[错误] %1").arg(message), red);
}

void AiChatBubble::setBusy(bool busy)
{
    for (QPushButton *b : {m_explainButton, m_translateButton, m_summarizeButton, m_ocrButton})
        b->setEnabled(!busy);
    m_stopButton->setEnabled(busy);
}

// Cancels before endRequest, which destroys the handle. The text shown so far stays, but a stopped
// reading isn't stored, as that happens only on the final chunk.
void AiChatBubble::stop()
{
    if (!m_streaming)
        return;
    if (m_reply)
        m_reply->cancel();
    endRequest();
}

// The window has no title bar to drag it by, so its own surface serves. A plain QLabel passes
// mouse presses on to its parent, which makes the title a handle too.
void AiChatBubble::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event, isWindow());
    event->accept();
}

void AiChatBubble::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    event->accept();
}

void AiChatBubble::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AiChatBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ui::Color::BrandBright, 1));
    p.setBrush(ui::Color::SurfaceRaised);
    // Half a pixel in, so that the 1 pixel border covers whole pixels: on the left it runs from 0
    // to 1, not from -0.5 to 0.5 with half of it cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// Ends the request while the bubble is still whole, before the deletion that follows a close; with
// no request running, stop does nothing.
void AiChatBubble::closeEvent(QCloseEvent *event)
{
    stop();
    QWidget::closeEvent(event);
}

} // namespace vorpix
