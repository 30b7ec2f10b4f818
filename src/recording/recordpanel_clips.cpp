// The record page's inspector: the newest recordings as rows with their actions, the
// empty state, and where the column sits (right of the options, or under them).

#include "recording/recordpanel.h"

#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgets/iconfactory.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace vorpix {

void RecordPanel::dropLayoutItems(QLayout *layout)
{
    // Deleted later: a click still being delivered to a row's button must not reach a
    // deleted widget.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

void RecordPanel::buildInspector()
{
    m_inspector = new QFrame(this);
    m_inspector->setObjectName(QStringLiteral("RecInspector"));
    m_inspector->setFixedWidth(360);
    auto *v = new QVBoxLayout(m_inspector);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("RecInspHead"));
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(16, 16, 16, 8);
    headRow->setSpacing(8);
    // The count sits under the title: beside it, title, count and button together are
    // wider than the column in some languages, and the button was cut.
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    auto *title = new QLabel(tr("最近录像"));
    title->setObjectName(QStringLiteral("VxCardTitle"));
    titles->addWidget(title);
    m_countLabel = new QLabel;
    m_countLabel->setObjectName(QStringLiteral("VxCardSub"));
    titles->addWidget(m_countLabel);
    headRow->addLayout(titles);
    headRow->addStretch(1);
    auto *viewAll = new ui::Button(tr("在历史里查看全部"), ui::Button::Variant::Ghost);
    viewAll->setSizeVariant(ui::Button::SizeVariant::Small);
    viewAll->setAccessibleName(tr("在历史里查看全部录屏"));
    connect(viewAll, &QPushButton::clicked, this, &RecordPanel::openHistoryRequested);
    headRow->addWidget(viewAll, 0, Qt::AlignVCenter);

    m_inspectorScroll = new QScrollArea(m_inspector);
    m_inspectorScroll->setObjectName(QStringLiteral("RecInspScroll"));
    m_inspectorScroll->setWidgetResizable(true);
    m_inspectorScroll->setFrameShape(QFrame::NoFrame);
    m_inspectorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_inspectorScroll->viewport()->setAutoFillBackground(false);
    m_inspectorContent = new QWidget;
    auto *contentLayout = new QVBoxLayout(m_inspectorContent);
    contentLayout->setContentsMargins(16, 0, 16, 16);
    contentLayout->setSpacing(0);
    m_clipList = new QWidget;
    m_clipLayout = new QVBoxLayout(m_clipList);
    m_clipLayout->setContentsMargins(0, 0, 0, 0);
    m_clipLayout->setSpacing(0);
    contentLayout->addWidget(m_clipList);
    m_empty = new ui::Empty;
    // Its text wraps inside the column (360, less the margins of the column and its own).
    m_empty->setTextWidth(360 - 2 * 16 - 2 * 16);
    m_empty->setIcon(IconFactory::Video);
    m_empty->setTitle(tr("还没有录过屏"));
    m_empty->setText(tr("左上角选好范围与格式，右边那个大按钮按下去就开始录。录完的片子会进历史库，也会回到这里 —— "
                        "就地可播、可剪、可导出。"));
    contentLayout->addWidget(m_empty);
    contentLayout->addStretch(1);
    m_inspectorScroll->setWidget(m_inspectorContent);

    v->addWidget(head);
    v->addWidget(m_inspectorScroll, 1);
    m_row->addWidget(m_inspector, 0);
    m_dockedRight = true;
}

void RecordPanel::setClips(const QList<Clip> &clips)
{
    m_clips = clips;
    rebuildClips();
}

QSize RecordPanel::thumbBoxDevicePx() const
{
    const qreal dpr = devicePixelRatioF();
    if (dpr <= 0)
        return {72, 40};
    return {int(72 * dpr), int(40 * dpr)};
}

void RecordPanel::rebuildClips()
{
    if (!m_clipLayout)
        return;
    dropLayoutItems(m_clipLayout);
    for (int i = 0; i < m_clips.size(); ++i) {
        QFrame *row = makeClipRow(m_clips.at(i));
        row->setObjectName(i == 0 ? QStringLiteral("RecClipRowFirst") : QStringLiteral("RecClipRow"));
        m_clipLayout->addWidget(row);
    }
    m_clipList->setVisible(!m_clips.isEmpty());
    m_empty->setVisible(m_clips.isEmpty());
    m_countLabel->setText(m_clips.isEmpty() ? tr("还没有录过屏") : tr("%n 段", nullptr, int(m_clips.size())));
    syncInspectorHeight();
    refreshStatus();
}

QFrame *RecordPanel::makeClipRow(const Clip &clip)
{
    auto *row = new QFrame;
    row->setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(row);
    v->setContentsMargins(0, 12, 0, 12);
    v->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(12);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(4);
    v->addLayout(top);
    v->addLayout(actions);

    auto *thumb = new QLabel;
    thumb->setObjectName(QStringLiteral("RecClipThumb"));
    thumb->setFixedSize(72, 40);
    thumb->setAlignment(Qt::AlignCenter);
    if (!clip.thumbnail.isNull())
        thumb->setPixmap(clip.thumbnail);
    if (!clip.thumbnail.isNull() && !clip.durationText.isEmpty()) {
        // The duration sits on the thumbnail's corner as a label of its own, as wide as
        // its text whatever the picture's shape.
        auto *badge = new QLabel(clip.durationText, thumb);
        badge->setObjectName(QStringLiteral("RecClipDuration"));
        QFont font = badge->font();
        font.setPixelSize(11);
        badge->setFont(font);
        badge->setContentsMargins(4, 1, 4, 1);
        badge->setAccessibleName(tr("时长 %1").arg(clip.durationText));
        badge->resize(badge->sizeHint());
        badge->move(thumb->width() - badge->width() - 3, thumb->height() - badge->height() - 3);
    }
    top->addWidget(thumb);

    auto *text = new QWidget;
    auto *textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    auto *nameLine = new QWidget;
    auto *nameRow = new QHBoxLayout(nameLine);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    auto *name = new QLabel;
    name->setObjectName(QStringLiteral("RecClipName"));
    name->setText(ui::elided(name->fontMetrics(), clip.name, Qt::ElideMiddle, 172));
    name->setToolTip(clip.path.isEmpty() ? clip.name : clip.path);
    nameRow->addWidget(name);
    nameRow->addWidget(new ui::Badge(clip.format, clip.format == QLatin1String("GIF") ? ui::Tone::Brand : ui::Tone::Info));
    nameRow->addStretch(1);
    textColumn->addWidget(nameLine);
    QStringList facts;
    for (const QString &fact : {clip.dimensionsText, clip.sizeText, clip.timeText}) {
        if (!fact.isEmpty())
            facts << fact;
    }
    auto *meta = new QLabel(facts.join(QStringLiteral(" · ")));
    meta->setObjectName(QStringLiteral("RecClipMeta"));
    meta->setWordWrap(true);
    textColumn->addWidget(meta);
    top->addWidget(text, 1);

    struct Spec {
        ClipAction action;
        QString text;
        IconFactory::Kind icon;
        ui::Role colour;
        ui::Button::Variant variant;
        bool narrow;
        QString tip;
        QString accessible;
        const char *objectName;
    };
    const Spec specs[] = {
        {ClipAction::Play, tr("播放"), IconFactory::Play, ui::Role::TextPrimary, ui::Button::Variant::Default, false,
         tr("在内置播放器里打开"), tr("播放 %1"), "RecClipPlay"},
        {ClipAction::Trim, tr("剪辑"), IconFactory::Pencil, ui::Role::TextPrimary, ui::Button::Variant::Default, false,
         clip.trimmable ? tr("掐头去尾 / 留多段 —— 帧精确重编码，剪好的另存为一个新文件，原文件不动")
                        : tr("这一条不能剪：GIF 的剪辑要用录制时留下的帧序列，合成之后就没有了；录完那次弹的裁剪框才是 GIF "
                             "的剪辑时机"),
         tr("剪辑 %1"), "RecClipTrim"},
        {ClipAction::Export, QString(), IconFactory::Save, ui::Role::TextPrimary, ui::Button::Variant::Default, true,
         tr("另存一份到别处"), tr("导出 %1"), "RecClipExport"},
        {ClipAction::Reveal, QString(), IconFactory::Folder, ui::Role::TextPrimary, ui::Button::Variant::Default, true,
         tr("在文件管理器里定位原文件"), tr("定位 %1"), "RecClipReveal"},
        {ClipAction::Delete, QString(), IconFactory::Trash, ui::Role::Danger, ui::Button::Variant::Danger, true,
         tr("从历史里删掉这一条"), tr("删除 %1"), "RecClipDelete"},
    };
    for (const Spec &spec : specs) {
        auto *b = new ui::Button(spec.text, spec.variant);
        b->setObjectName(QLatin1String(spec.objectName));
        b->setSizeVariant(ui::Button::SizeVariant::Small);
        b->setFixedHeight(26);
        b->setIcon(IconFactory::make(spec.icon, ui::c(spec.colour), 13));
        if (spec.narrow)
            b->setFixedWidth(28);
        b->setToolTip(spec.tip);
        b->setAccessibleName(spec.accessible.arg(clip.name));
        if (spec.action == ClipAction::Trim)
            b->setEnabled(clip.trimmable);
        const qint64 id = clip.id;
        const ClipAction action = spec.action;
        connect(b, &QPushButton::clicked, this, [this, id, action] { Q_EMIT clipActionRequested(id, action); });
        actions->addWidget(b);
    }
    actions->addStretch(1);
    return row;
}

void RecordPanel::placeInspector()
{
    if (!m_inspector || !m_content)
        return;
    m_column->invalidate();
    const int m = m_column->minimumSize().width();
    const bool right = width() - 359 > m + 14;
    if (right == m_dockedRight)
        return;
    m_dockedRight = right;
    if (right) {
        m_column->removeWidget(m_inspector);
        m_inspector->setFixedWidth(360);
        m_inspectorScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_inspectorScroll->setMinimumHeight(0);
        m_row->addWidget(m_inspector, 0);
        m_inspector->setProperty("docked", QStringLiteral("right"));
    } else {
        m_row->removeWidget(m_inspector);
        m_inspector->setMinimumWidth(0);
        m_inspector->setMaximumWidth(QWIDGETSIZE_MAX);
        m_inspectorScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_column->insertWidget(m_column->count() - 1, m_inspector);
        m_inspector->setProperty("docked", QStringLiteral("bottom"));
    }
    m_inspector->style()->unpolish(m_inspector);
    m_inspector->style()->polish(m_inspector);
    syncInspectorHeight();
}

void RecordPanel::syncInspectorHeight()
{
    if (!m_inspectorScroll || !m_inspectorContent)
        return;
    if (m_dockedRight) {
        m_inspectorScroll->setMinimumHeight(0);
        return;
    }
    m_inspectorContent->layout()->activate();
    m_inspectorScroll->setMinimumHeight(m_inspectorContent->sizeHint().height());
}

} // namespace vorpix
