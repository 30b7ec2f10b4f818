// The chat window's pictures and its empty state: the pending attachment and its chip,
// the image preview, the picker that takes an attachment from the history, the
// thumbnail bar with the in-conversation search, and the suggestion cards.
#include "widgets/aichat/aichatdialog.h"

#include "annotate/thumbnailstrip.h"
#include "base/keynames.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "widgets/aichat/imagepreviewwindow.h"
#include "widgets/aichat/turncard.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/shownbound.h"

#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace vorpix {

namespace {

// A suggestion of the empty state: a flat button that paints its own frame.
class SuggestionCard : public QPushButton {
public:
    using QPushButton::QPushButton;

    // At least 176 × 60, and as wide as its texts (a button's own hint knows
    // nothing of the labels in its layout, so longer translations would be cut).
    QSize minimumSizeHint() const override
    {
        const QSize floor(176, 60);
        return layout() ? layout()->minimumSize().expandedTo(floor) : floor;
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const qreal r = devicePixelRatioF();
        const qreal pen = std::max(1.0, std::floor(r + 0.25)) / r;
        p.setRenderHint(QPainter::Antialiasing);
        // The card's rectangle snapped to whole device pixels of the window.
        const QPointF origin = mapTo(window(), QPointF(0, 0));
        const QRectF device(std::round(origin.x() * r), std::round(origin.y() * r), std::round(width() * r),
                            std::round(height() * r));
        QRectF frame(device.x() / r - origin.x(), device.y() / r - origin.y(), device.width() / r, device.height() / r);
        frame.adjust(pen / 2, pen / 2, -pen / 2, -pen / 2);
        const bool hot = underMouse() && isEnabled();
        QColor fill = Qt::transparent;
        if (isDown())
            fill = ui::c(ui::Role::AccentSoft).darker(104);
        else if (hot)
            fill = ui::c(ui::Role::AccentSoft);
        QPen outline(hot ? ui::c(ui::Role::BrandFill) : ui::c(ui::Role::Border), pen);
        outline.setJoinStyle(Qt::RoundJoin);
        p.setPen(outline);
        p.setBrush(fill);
        p.drawRoundedRect(frame, 8, 8);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QPushButton::event(e);
    }
};

QString hotkeyText(const QKeySequence &key)
{
    return keynames::shown(key);
}

} // namespace

void AiChatDialog::restorePendingAttachment(const QPixmap &pixmap)
{
    m_pendingAttachment = pixmap;
    refreshAttachChip();
}

void AiChatDialog::setPendingAttachment(const QPixmap &pixmap)
{
    if (!pixmap.isNull())
        m_pendingAttachment = pixmap;
    refreshAttachChip();
    if (m_embedded) {
        Q_EMIT hostAttentionRequested();
    } else {
        show();
        raise();
        activateWindow();
    }
    m_inputEdit->setFocus(Qt::OtherFocusReason);
}

void AiChatDialog::refreshAttachChip()
{
    if (!m_attachChip)
        return;
    if (m_pendingAttachment.isNull()) {
        m_attachChip->hide();
        return;
    }
    if (m_attachChipThumb)
        m_attachChipThumb->setPixmap(m_pendingAttachment.scaled(40, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_attachChip->show();
}

void AiChatDialog::showImagePreview()
{
    showImagePreviewPix(m_currentShot);
}

void AiChatDialog::showImagePreviewPix(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    auto *preview = new ImagePreviewWindow(pixmap, this);
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void AiChatDialog::pickAttachmentFromHistory()
{
    HistoryFilter filter;
    filter.limit = 200;
    QStringList paths;
    for (const ShotRecord &shot : StorageService::instance().listShots(filter)) {
        if (!shot.path.isEmpty() && QFileInfo::exists(shot.path))
            paths << shot.path;
        if (paths.size() >= 60)
            break;
    }
    if (paths.isEmpty()) {
        VorpixMessageBox::info(this, tr("还没有截图历史"), tr("先截几张图，这里就能直接挑了。"));
        return;
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("AiHistoryPicker"));
    dialog.setWindowTitle(tr("选一张加进对话"));
    auto *v = new QVBoxLayout(&dialog);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);
    auto *strip = new ThumbnailStrip(&dialog);
    strip->setMinimumWidth(680);
    strip->setFixedHeight(100);
    strip->setPaths(paths);
    v->addWidget(strip);
    auto *hint = new QLabel(tr("点一张即可加入；按 Esc 取消"));
    hint->setObjectName(QStringLiteral("HintLabel"));
    v->addWidget(hint);
    int choice = -1;
    connect(strip, &ThumbnailStrip::activated, &dialog, [&choice, &dialog](int index) {
        choice = index;
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted || choice < 0 || choice >= paths.size())
        return;
    const QPixmap image(paths.at(choice));
    if (image.isNull()) {
        VorpixMessageBox::warning(this, tr("这张图打不开"), QFileInfo(paths.at(choice)).fileName());
        return;
    }
    setPendingAttachment(image);
}

QFrame *AiChatDialog::buildThumbnailBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("AiThumbBar"));
    bar->setFixedHeight(56);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(12);
    m_thumbLabel = new QLabel;
    m_thumbLabel->setObjectName(QStringLiteral("ThumbPlaceholder"));
    m_thumbLabel->setFixedSize(60, 40);
    m_thumbLabel->setAlignment(Qt::AlignCenter);
    m_thumbLabel->installEventFilter(this);
    h->addWidget(m_thumbLabel);
    auto *texts = new QWidget;
    auto *col = new QVBoxLayout(texts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto *name = new QLabel;
    name->setObjectName(QStringLiteral("ThumbName"));
    col->addWidget(name);
    m_thumbMeta = new QLabel;
    m_thumbMeta->setObjectName(QStringLiteral("ThumbMeta"));
    col->addWidget(m_thumbMeta);
    h->addWidget(texts, 1);
    m_thumbLabel->setProperty("nameLabel", QVariant::fromValue<QObject *>(name));
    resetThumbnailBar();

    m_attachBtn = new QToolButton;
    m_attachBtn->setObjectName(QStringLiteral("AttachBtn"));
    m_attachBtn->setText(tr("追加截图"));
    m_attachBtn->setAccessibleName(tr("追加截图"));
    m_attachBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_attachBtn->setIconSize(QSize(14, 14));
    m_attachBtn->setCursor(Qt::PointingHandCursor);
    m_attachBtn->setToolTip(tr("截一张图作为附件加进当前对话；右键从截图历史里选"));
    connect(m_attachBtn, &QToolButton::clicked, this, [this] {
        if (!m_embedded)
            hide();
        Q_EMIT attachScreenshotRequested();
    });
    m_attachBtn->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_attachBtn, &QToolButton::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *pick = menu.addAction(tr("从截图历史里选一张…"));
        if (menu.exec(m_attachBtn->mapToGlobal(pos)) == pick)
            pickAttachmentFromHistory();
    });
    h->addWidget(m_attachBtn);

    m_innerSearch = new QLineEdit;
    m_innerSearch->setObjectName(QStringLiteral("ConvInnerSearch"));
    m_innerSearch->setPlaceholderText(tr("搜本对话"));
    m_innerSearch->setAccessibleName(tr("搜本对话"));
    m_innerSearch->setClearButtonEnabled(true);
    m_innerSearch->setFixedWidth(160);
    connect(m_innerSearch, &QLineEdit::textChanged, this, &AiChatDialog::runInnerSearch);
    h->addWidget(m_innerSearch);

    auto *collapse = new QToolButton;
    collapse->setObjectName(QStringLiteral("AttachBtn"));
    collapse->setText(tr("折叠全部过程"));
    collapse->setAccessibleName(tr("折叠全部过程"));
    collapse->setToolTip(tr("把对话里每张回复卡片的执行过程都收起来"));
    collapse->setCursor(Qt::PointingHandCursor);
    connect(collapse, &QToolButton::clicked, this, &AiChatDialog::collapseAllProcesses);
    h->addWidget(collapse);
    return bar;
}

void AiChatDialog::resetThumbnailBar()
{
    if (!m_thumbLabel)
        return;
    m_thumbLabel->setPixmap(QPixmap());
    m_thumbLabel->setText(tr("无图"));
    m_thumbLabel->setCursor(Qt::ArrowCursor);
    m_thumbLabel->setToolTip(QString());
    if (auto *name = qobject_cast<QLabel *>(m_thumbLabel->property("nameLabel").value<QObject *>()))
        name->setText(tr("（未附截图）"));
    if (m_thumbMeta) {
        // Names the region-capture hotkey the user has set (Ctrl+Alt+A is the chat's).
        const QString key = hotkeyText(ConfigManager::instance().captureRegionHotkey());
        m_thumbMeta->setText(key.isEmpty() ? tr("先截一张图，再问 AI") : tr("先用 %1 截图，再问 AI").arg(key));
    }
    refreshTitle();
}

void AiChatDialog::refreshTitle()
{
    if (m_titleText)
        m_titleText->setText(m_currentShot.isNull() ? tr("AI 对话") : tr("询问 AI 关于此截图"));
}

void AiChatDialog::openWithPixmap(const QPixmap &pixmap)
{
    resetConversation();
    m_currentShot = pixmap;
    if (!pixmap.isNull() && m_thumbLabel) {
        m_thumbLabel->setPixmap(pixmap.scaled(60, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_thumbLabel->setText(QString());
        m_thumbLabel->setCursor(Qt::PointingHandCursor);
        m_thumbLabel->setToolTip(tr("点击查看大图"));
        if (auto *name = qobject_cast<QLabel *>(m_thumbLabel->property("nameLabel").value<QObject *>()))
            name->setText(tr("当前截图.png"));
        const qreal r = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
        if (m_thumbMeta)
            m_thumbMeta->setText(tr("%1 × %2 · 点击大图").arg(int(pixmap.width() / r)).arg(int(pixmap.height() / r)));
    }
    refreshTitle();
    present();
}

void AiChatDialog::runInnerSearch(const QString &text)
{
    const QString needle = text.trimmed();
    QLabel *first = nullptr;
    const QColor soft = ui::soft(ui::Role::Warning);
    const QString background =
        QStringLiteral("rgba(%1,%2,%3,%4)").arg(soft.red()).arg(soft.green()).arg(soft.blue()).arg(soft.alphaF(), 0, 'f', 3);
    const QString foreground = ui::c(ui::Role::TextPrimary).name();
    for (QLabel *label : m_messagesWrap->findChildren<QLabel *>()) {
        const bool answer = label->objectName() == QLatin1String("TurnAnswer");
        if (!answer && label->objectName() != QLatin1String("UserBubble"))
            continue;
        // The text and the format it was shown in (a streaming answer is plain, an ended
        // one Markdown through the card's picture filter), restored as they were.
        if (!label->property("rawText").isValid()) {
            label->setProperty("rawText", label->text());
            label->setProperty("rawFormat", int(label->textFormat()));
        }
        const QString raw = label->property("rawText").toString();
        if (!needle.isEmpty() && raw.contains(needle, Qt::CaseInsensitive)) {
            if (!first)
                first = label;
            QString escaped = raw.toHtmlEscaped();
            const QString escapedNeedle = needle.toHtmlEscaped();
            QString marked;
            int from = 0;
            for (;;) {
                const int at = escaped.indexOf(escapedNeedle, from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                marked += escaped.mid(from, at - from)
                          + QStringLiteral("<span style='background:%1;color:%2;'>%3</span>")
                                .arg(background, foreground, escaped.mid(at, escapedNeedle.size()));
                from = at + int(escapedNeedle.size());
            }
            marked += escaped.mid(from);
            label->setTextFormat(Qt::RichText);
            label->setText(marked);
        } else {
            label->setTextFormat(Qt::TextFormat(label->property("rawFormat").toInt()));
            label->setText(raw);
        }
    }
    if (first && m_messageArea) {
        QPointer<QLabel> target(first);
        QTimer::singleShot(0, this, [this, target] {
            if (target)
                m_messageArea->ensureWidgetVisible(target, 0, 20);
        });
    }
}

void AiChatDialog::renderEmptyState()
{
    clearMessages();
    while (QLayoutItem *item = m_messagesLayout->takeAt(0))
        delete item;
    m_liveCard = nullptr;
    auto *container = new QWidget;
    auto *v = new QVBoxLayout(container);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(8);
    v->setAlignment(Qt::AlignCenter);

    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap hero(int(std::round(64 * dpr)), int(std::round(64 * dpr)));
    hero.setDevicePixelRatio(dpr);
    hero.fill(Qt::transparent);
    {
        QPainter p(&hero);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::withAlpha(ui::c(ui::Role::BrandFill), 55));
        p.drawEllipse(QRectF(0, 0, 64, 64));
        p.drawPixmap(16, 16, IconFactory::make(IconFactory::Sparkles, ui::c(ui::Role::BrandFill), 32).pixmap(32, 32));
    }
    auto *heroLabel = new QLabel;
    heroLabel->setPixmap(hero);
    heroLabel->setAlignment(Qt::AlignHCenter);
    v->addWidget(heroLabel, 0, Qt::AlignHCenter);
    auto *title = new QLabel(tr("我能帮你操作这台电脑"));
    title->setObjectName(QStringLiteral("EmptyTitle"));
    title->setAlignment(Qt::AlignHCenter);
    v->addWidget(title, 0, Qt::AlignHCenter);

    auto *banner = new QFrame;
    banner->setObjectName(QStringLiteral("PermBanner"));
    banner->setAttribute(Qt::WA_StyledBackground);
    auto *b = new QHBoxLayout(banner);
    b->setContentsMargins(12, 6, 8, 6);
    b->setSpacing(8);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("PermIcon"));
    icon->setProperty("vxWarnIconKind", int(IconFactory::Key));
    icon->setProperty("vxWarnIconPx", 16);
    icon->setPixmap(IconFactory::make(IconFactory::Key, ui::c(ui::Role::Warning), 16).pixmap(16, 16));
    b->addWidget(icon);
    auto *text = new QLabel(tr("还没配置 API Key —— 现在发消息只会收到一条报错。"));
    text->setObjectName(QStringLiteral("PermText"));
    b->addWidget(text, 1);
    auto *go = new QPushButton(tr("去配置"));
    go->setObjectName(QStringLiteral("PermAllow"));
    go->setAccessibleName(QStringLiteral("ai-key-hint-go"));
    go->setCursor(Qt::PointingHandCursor);
    connect(go, &QPushButton::clicked, this, &AiChatDialog::aiConfigRequested);
    b->addWidget(go);
    v->addWidget(banner);
    m_keyHintBanner = banner;
    refreshKeyHint();

    auto *sub = new QLabel(tr("截图标注、识别文字、打开程序、操作软件窗口 —— 说一句就行"));
    sub->setObjectName(QStringLiteral("EmptySub"));
    sub->setAlignment(Qt::AlignHCenter);
    v->addWidget(sub, 0, Qt::AlignHCenter);

    struct Suggestion {
        QString tag, desc, prompt;
        IconFactory::Kind kind;
    };
    const Suggestion suggestions[] = {
        {tr("截图标注"), tr("截图并圈重点"), tr("帮我截一张图，并圈出其中的重点"), IconFactory::Crop},
        {tr("打开程序"), tr("启动应用/网址"), tr("打开浏览器并访问百度"), IconFactory::ExternalLink},
        {tr("操作软件"), tr("找人并发消息"), tr("在 QQ 里找到我的好友，给他发一句") + QStringLiteral("\"%1\"").arg(tr("你好")),
         IconFactory::Hand},
        {tr("识别文字"), tr("屏幕 OCR"), tr("识别当前屏幕上的文字内容（OCR）"), IconFactory::ScanLine},
        {tr("翻译内容"), tr("截图翻译"), tr("把这张截图里的文字翻译成中文"), IconFactory::Languages},
        {tr("总结要点"), tr("提炼关键信息"), tr("用 3-5 条要点总结这张截图的关键信息"), IconFactory::ListView}};
    auto *gridHost = new QWidget;
    gridHost->setMaximumWidth(620);
    auto *grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 12, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    for (int i = 0; i < 6; ++i) {
        const Suggestion &s = suggestions[i];
        auto *card = new SuggestionCard;
        card->setObjectName(QStringLiteral("SuggestionCard"));
        card->setAttribute(Qt::WA_Hover);
        card->setFlat(true);
        card->setCursor(Qt::PointingHandCursor);
        card->setProperty("suggestion", s.prompt);
        card->setToolTip(s.prompt);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        card->setAccessibleName(s.tag + QStringLiteral(" · ") + s.desc);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        auto *tile = new QLabel;
        tile->setObjectName(QStringLiteral("SugTile"));
        tile->setFixedSize(32, 32);
        tile->setAlignment(Qt::AlignCenter);
        tile->setProperty("vxTileIconKind", int(s.kind));
        tile->setPixmap(IconFactory::make(s.kind, suggestionIconColour(), 16).pixmap(QSize(16, 16), card->devicePixelRatioF()));
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(1);
        auto *tag = new QLabel(s.tag);
        tag->setObjectName(QStringLiteral("SugTag"));
        tag->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *desc = new QLabel(s.desc);
        desc->setObjectName(QStringLiteral("SugDesc"));
        desc->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(tag);
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        connect(card, &QPushButton::clicked, this, &AiChatDialog::onSuggestionClicked);
        grid->addWidget(card, i / 3, i % 3);
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    // 620 px at most, unless the cards' texts need more.
    for (QLabel *label : gridHost->findChildren<QLabel *>())
        label->ensurePolished();
    gridHost->setMaximumWidth(std::max(620, grid->minimumSize().width()));
    v->addWidget(gridHost, 0, Qt::AlignHCenter);

    m_messagesLayout->addStretch(3);
    m_messagesLayout->addWidget(container);
    m_messagesLayout->addStretch(4);
    m_emptyState = container;
}

void AiChatDialog::onSuggestionClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    ui::showPlainText(m_inputEdit, button->property("suggestion").toString());
    m_inputEdit->setFocus(Qt::OtherFocusReason);
    m_inputEdit->moveCursor(QTextCursor::End);
    refreshSendButton();
}

} // namespace vorpix
