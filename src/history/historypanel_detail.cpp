// The detail pane, the item menu, the inline row buttons and the actions on one item.
#include "history/historypanel.h"

#include "base/checkedfile.h"
#include "base/decodepool.h"
#include "platform/filereveal.h"
#include "base/imagefilters.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "base/savefailure.h"
#include "capture/grab/clipboardservice.h"
#include "capture/output/postcapture.h"
#include "history/bytesize.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace vorpix {

namespace {

constexpr int kToastMs = 3500;
// About eight lines of the recognised text's font; a longer text scrolls in its box.
constexpr int kOcrBoxMaxHeight = 132;

const char *const kMenuQss = R"QSS(
QMenu { background:@surfaceRaised@; color:@textPrimary@; border:1px solid @border@; border-radius:@radiusControl@px;
  padding:@spaceXs@px 0px; font-size:@fontSmall@px; }
QMenu::item { background:transparent; padding:@spaceXs@px @spaceXl@px @spaceXs@px @spaceMd@px;
  margin:0px @spaceXs@px; border-radius:@radiusSm@px; }
QMenu::item:selected { background:@accentSoft@; color:@brandText@; }
QMenu::separator { height:1px; background:@border@; margin:3px @spaceSm@px; }
QMenu::icon { left:@spaceSm@px; }
)QSS";

// The first eight and the last four digits round an ellipsis: a digest starting 9f86d081 and
// ending 0a08 reads "9f86d081…0a08". A shot without a digest gives an empty string, not a lone
// ellipsis.
QString shortSha(const QString &sha)
{
    if (sha.isEmpty())
        return QString();
    return sha.left(8) + QChar(0x2026) + sha.right(4);
}

// Only the value label is returned, since it alone changes later; the key label belongs to
// `parent` and the row to `layout`. The value starts as the dash that refreshDetail() puts back
// when nothing is selected.
QLabel *addMetaRow(QVBoxLayout *layout, QWidget *parent, const QString &key)
{
    auto *row = new QHBoxLayout;
    auto *keyLabel = new QLabel(key, parent);
    keyLabel->setObjectName(QStringLiteral("MetaKey"));
    keyLabel->setFixedWidth(80);
    auto *value = new QLabel(QStringLiteral("—"), parent);
    value->setObjectName(QStringLiteral("MetaVal"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text's own width is ignored, so the label takes just what the row has left. With a
    // preferred width a long name would press against the fixed pane, and fitFileName() would
    // measure a width its own text had influenced.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setMinimumWidth(0);
    row->addWidget(keyLabel);
    row->addWidget(value, 1);
    layout->addLayout(row);
    return value;
}

// Returns the frame and hands its layout back through `layout`, which must not be null. The frame
// is not yet placed: the caller fills the layout and adds the frame to the pane. The margins set
// here can be replaced afterwards, as the preview section does.
QFrame *makeSection(QWidget *parent, QVBoxLayout **layout)
{
    auto *section = new QFrame(parent);
    section->setObjectName(QStringLiteral("DetailSection"));
    *layout = new QVBoxLayout(section);
    (*layout)->setContentsMargins(16, 10, 16, 10);
    (*layout)->setSpacing(6);
    return section;
}

// The recognised text's box: as tall as its text up to a few lines, and scrolling inside
// itself beyond that, so that a long text never makes the pane (and the window holding
// it) taller. A text is broken at the box's width, also where it has no break point of
// its own (a long address, a run of digits), so none of it is cut at the edge.
class RecognisedTextBox final : public QTextEdit {
public:
    RecognisedTextBox(int maxHeight, QWidget *parent)
        : QTextEdit(parent)
        , m_maxHeight(maxHeight)
    {
        setObjectName(QStringLiteral("OcrBox"));
        setAccessibleName(HistoryPanel::tr("OCR 文本"));
        setReadOnly(true);
        setAcceptRichText(false);
        setUndoRedoEnabled(false);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The fixed vertical policy makes a layout take sizeHint() as the exact height. That is
        // why showText() and resizeEvent() need only call updateGeometry() to make the box grow or
        // shrink.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Without a margin of its own the document's height is that of its text alone, which
        // sizeHint() adds the surroundings to.
        document()->setDocumentMargin(0);
        ui::setShownChars(this, kShownChars);
    }

    // Shows `text` from its start, the box as tall as it needs. The box measures the
    // whole text to know that; recognised text longer than any screen holds is shown
    // cut (the history keeps it whole).
    void showText(const QString &text)
    {
        // The text goes in first, because updateGeometry() makes the layout ask sizeHint() again
        // and that measures the document. The scroll bar is reset last, so a box scrolled down for
        // the former item does not open the next one in its middle.
        ui::showPlainText(this, text);
        updateGeometry();
        verticalScrollBar()->setValue(0);
    }

    // The height follows the laid-out text up to the maximum. With 10 px of surroundings, a text
    // 40.2 px high gives 41 + 10 = 51, while one of 300 px gives 310 and is held at 132. Before
    // the box is shown its geometry is not settled, so twice the frame width stands in for the
    // measured difference.
    QSize sizeHint() const override
    {
        // The frame, the style's padding and the margins round the text.
        const int chrome = isVisible() ? height() - viewport()->height() : 2 * frameWidth();
        // Rounded up: losing a fraction of a pixel would leave the last line slightly short of
        // room and bring up the scroll bar for a text that fits.
        const int text = int(std::ceil(document()->size().height()));
        return {QTextEdit::sizeHint().width(), std::min(m_maxHeight, text + chrome)};
    }
    // The least height equals the wanted one, so a layout short of room cannot squeeze the box and
    // hide lines; the width may shrink freely because the text wraps.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // The base class runs first so that the document is already wrapped at the new width when the
    // layout asks for the height. A change of height alone is ignored: it is usually the result of
    // updateGeometry() itself and does not alter the wrapping.
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        // Another width lays the text out in more or fewer lines.
        if (event->oldSize().width() != event->size().width())
            updateGeometry();
    }

private:
    // 65,536 characters, handed to setShownChars() in the constructor and so in force before the
    // first showText().
    static constexpr qsizetype kShownChars = 64 * 1024;
    int m_maxHeight;
};

// `name` becomes the object name, by which a style sheet can tell the primary, ghost and danger
// buttons apart. The button still has to be added to a layout and connected by the caller.
QPushButton *makeFooterButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Builds the pane once and keeps the widgets that change in members, which refreshDetail() fills
// from then on. The buttons carry no item of their own: their slots work on currentId at the
// moment of the click. detailPane is set at the very end, and until then refreshDetail() returns
// without touching anything.
QFrame *HistoryPanel::buildRightDetail()
{
    auto *pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("DetailPanel"));
    pane->setFixedWidth(320);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(pane);
    header->setObjectName(QStringLiteral("DetailSection"));
    header->setFixedHeight(36);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 12, 0);
    auto *title = new QLabel(tr("详情"), header);
    title->setObjectName(QStringLiteral("DetailTitle"));
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    layout->addWidget(header);

    QVBoxLayout *previewLayout = nullptr;
    QFrame *previewSection = makeSection(pane, &previewLayout);
    previewLayout->setContentsMargins(16, 16, 16, 16);
    previewLabel = new QLabel(tr("选择一项查看预览"), previewSection);
    previewLabel->setObjectName(QStringLiteral("DetailPreview"));
    // The label's size is also the size the preview is decoded for, so this height keeps a label
    // without a picture from shrinking to one line of text and asking for a tiny decode.
    previewLabel->setMinimumHeight(160);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setToolTip(tr("点击复制图片到剪贴板"));
    previewLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; its mouse events reach the panel through eventFilter().
    previewLabel->installEventFilter(this);
    previewLayout->addWidget(previewLabel);
    layout->addWidget(previewSection);

    QVBoxLayout *metaLayout = nullptr;
    QFrame *metaSection = makeSection(pane, &metaLayout);
    metaFilename = addMetaRow(metaLayout, metaSection, tr("文件名"));
    // A long name is shortened in its middle to the row's width; the whole name is its
    // tool tip.
    metaFilename->installEventFilter(this);
    metaSize = addMetaRow(metaLayout, metaSection, tr("尺寸"));
    metaBytes = addMetaRow(metaLayout, metaSection, tr("大小"));
    metaCreated = addMetaRow(metaLayout, metaSection, tr("创建"));
    metaSha = addMetaRow(metaLayout, metaSection, tr("SHA-256"));
    layout->addWidget(metaSection);

    QVBoxLayout *tagsLayout = nullptr;
    QFrame *tagsSection = makeSection(pane, &tagsLayout);
    auto *tagsKey = new QLabel(tr("标签"), tagsSection);
    tagsKey->setObjectName(QStringLiteral("MetaKey"));
    tagsLayout->addWidget(tagsKey);
    tagsEdit = new QLineEdit(tagsSection);
    tagsEdit->setObjectName(QStringLiteral("TagsEdit"));
    tagsEdit->setPlaceholderText(tr("用逗号分隔多个标签 · 回车保存"));
    // A line edit reports this on Return and also on losing the focus, so leaving the field saves
    // as well. commitTagsEdit() therefore has to cope with being called when nothing was changed.
    connect(tagsEdit, &QLineEdit::editingFinished, this, &HistoryPanel::commitTagsEdit);
    tagsLayout->addWidget(tagsEdit);
    layout->addWidget(tagsSection);

    QVBoxLayout *ocrLayout = nullptr;
    QFrame *ocrSection = makeSection(pane, &ocrLayout);
    auto *ocrKey = new QLabel(tr("OCR 文本"), ocrSection);
    ocrKey->setObjectName(QStringLiteral("MetaKey"));
    ocrLayout->addWidget(ocrKey);
    auto *ocrBox = new RecognisedTextBox(kOcrBoxMaxHeight, ocrSection);
    ocrBox->showText(tr("（未识别 · 在覆盖层点 OCR 按钮可填充）"));
    // The member is a plain QTextEdit because RecognisedTextBox is known only inside this source.
    // refreshDetail() casts it back with static_cast, so ocrText must keep pointing to an object
    // of that class.
    ocrText = ocrBox;
    ocrLayout->addWidget(ocrBox);
    layout->addWidget(ocrSection);
    // The spare height collects here, between the sections and the footer, so the footer buttons
    // stay at the bottom while the text box above changes its height.
    layout->addStretch();

    auto *footer = new QFrame(pane);
    footer->setObjectName(QStringLiteral("DetailFooter"));
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(16, 12, 16, 12);
    footerLayout->setSpacing(8);
    QPushButton *copy = makeFooterButton(tr("复制到剪贴板"), "PrimaryAction", footer);
    connect(copy, &QPushButton::clicked, this, &HistoryPanel::onCopyCurrent);
    footerLayout->addWidget(copy);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    favoriteButton = makeFooterButton(tr("收藏"), "GhostAction", footer);
    favoriteButton->setToolTip(tr("收藏此截图（防止被自动清理）"));
    connect(favoriteButton, &QPushButton::clicked, this, &HistoryPanel::onPinCurrent);
    QPushButton *exportButton = makeFooterButton(tr("导出"), "GhostAction", footer);
    connect(exportButton, &QPushButton::clicked, this, &HistoryPanel::onExportCurrent);
    QPushButton *locate = makeFooterButton(tr("定位"), "GhostAction", footer);
    connect(locate, &QPushButton::clicked, this, &HistoryPanel::onLocateCurrent);
    row->addWidget(favoriteButton);
    row->addWidget(exportButton);
    row->addWidget(locate);
    footerLayout->addLayout(row);
    QPushButton *remove = makeFooterButton(tr("删除"), "DangerAction", footer);
    remove->setIcon(IconFactory::make(IconFactory::Trash, ui::c(ui::Role::Danger), 14));
    remove->setIconSize(QSize(14, 14));
    connect(remove, &QPushButton::clicked, this, &HistoryPanel::onDeleteCurrent);
    footerLayout->addWidget(remove);
    layout->addWidget(footer);

    detailPane = pane;
    return pane;
}

// Shows the listed record of currentId. An id that the current filter no longer lists counts as no
// selection, so the pane never describes an item absent from the list. The record pointer is used
// within this call only; the decode started below works on copies.
void HistoryPanel::refreshDetail()
{
    if (!detailPane)
        return;
    const ShotRecord *record = currentId > 0 ? listedRecord(currentId) : nullptr;
    const QString favoriteTip = tr("收藏此截图（防止被自动清理）");
    if (!record) {
        // With the key cleared, a decode still running for the former item no longer matches when
        // it finishes, and its picture is dropped instead of appearing in the empty pane.
        previewKey.clear();
        previewLabel->setPixmap(QPixmap());
        previewLabel->setText(tr("选择一项查看预览"));
        for (QLabel *value : {metaFilename, metaSize, metaBytes, metaCreated, metaSha})
            value->setText(QStringLiteral("—"));
        // An invalid value removes the property. fitFileName() then returns early and leaves the
        // dash in place, where it would otherwise write the former item's name back on the next
        // call.
        metaFilename->setProperty("vxFullText", QVariant());
        metaFilename->setToolTip(QString());
        metaFilename->setAccessibleName(QString());
        {
            // Disabling a field that has the focus takes the focus away, and a line edit can
            // report editingFinished at that. Unblocked, the field just cleared would reach
            // commitTagsEdit() and could store an empty tag list for an item that is still current
            // but not listed.
            const QSignalBlocker block(tagsEdit);
            tagsEdit->clear();
            tagsEdit->setEnabled(false);
        }
        favoriteButton->setText(tr("收藏"));
        favoriteButton->setToolTip(favoriteTip);
        // Nothing selected (a search that found nothing): no item's text stays behind.
        static_cast<RecognisedTextBox *>(ocrText)->showText(QStringLiteral("—"));
        return;
    }
    tagsEdit->setEnabled(true);
    favoriteButton->setText(record->pinned ? tr("取消收藏") : tr("收藏"));
    favoriteButton->setToolTip(record->pinned ? tr("取消收藏（之后可能被自动清理）") : favoriteTip);

    // The picture is read on the thread pool: typing in the search field reloads the
    // list on every key and must never wait for a large file to decode. The same item
    // at the same size keeps the picture it shows.
    QSize target = previewLabel->size();
    // A label without any area gives nothing to fit a picture into, so a default size takes its
    // place.
    if (target.width() <= 0 || target.height() <= 0)
        target = QSize(280, 160);
    const QString source = thumbSourceFor(*record);
    // The size is part of the key, as in "/shots/a.png|288x160": the same file at another label
    // size is decoded again, and at the same size it is not.
    const QString key = QStringLiteral("%1|%2x%3").arg(source).arg(target.width()).arg(target.height());
    // The key is stored before the read starts, so a reload that comes while it runs does not
    // start a second one for the same picture. It also stays after a failed read: the message
    // remains and the file is not tried again until the key changes.
    if (key != previewKey) {
        previewKey = key;
        previewLabel->setPixmap(QPixmap());
        previewLabel->setText(QString());
        // The watcher belongs to the panel and the panel is the connection's context, so nothing
        // is called on a panel that has been destroyed. It is connected before setFuture(), as a
        // read that finishes at once must not be missed.
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            if (key != previewKey || !previewLabel)
                return; // another item was selected meanwhile
            if (image.isNull()) {
                previewLabel->setPixmap(QPixmap());
                previewLabel->setText(tr("无法加载预览"));
            } else {
                previewLabel->setText(QString());
                previewLabel->setPixmap(QPixmap::fromImage(image));
            }
        });
        // The worker gets copies of the path and the size and calls a static function that touches
        // no widget. It returns a QImage; the QPixmap is made in the handler above, on the GUI
        // thread.
        watcher->setFuture(QtConcurrent::run(imageDecodePool(), &HistoryPanel::decodePreview, source, target));
    }

    // The label's text will be the shortened name, so the whole one is kept in this property. It
    // has to be set before fitFileName(), which reads it.
    metaFilename->setProperty("vxFullText", record->displayName());
    metaFilename->setToolTip(record->displayName());
    metaFilename->setAccessibleName(record->displayName()); // a screen reader reads it whole
    fitFileName();
    metaSize->setText(tr("%1 × %2 px").arg(record->width).arg(record->height));
    metaBytes->setText(QStringLiteral("%1 · %2").arg(bytesize::forDisplay(record->sizeBytes), record->format.toUpper()));
    metaCreated->setText(record->createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    metaSha->setText(shortSha(record->sha256));
    {
        const QSignalBlocker block(tagsEdit);
        // parseTagsText() splits at the comma and trims the space after it, so a list of trimmed
        // tags without commas or repeats comes back from the untouched field as it was, and
        // committing it writes nothing.
        tagsEdit->setText(record->tags.join(QStringLiteral(", ")));
    }
    // A recording is never read for text: its box says so rather than pointing to the
    // overlay's OCR button, which reads screenshots.
    const bool recording = record->category == QLatin1String("recording");
    // The box takes the new text's height, and shows it from its start.
    // A longer stored text shows its start, ended with "…".
    static_cast<RecognisedTextBox *>(ocrText)->showText(
        !record->ocrText.isEmpty() ? record->ocrText + (record->ocrCut ? QStringLiteral("…") : QString())
        : recording                ? tr("（录像不做文字识别）")
                                   : tr("（未识别 · 在覆盖层点 OCR 按钮可填充）"));
}

// Shortens from the kept whole name and not from the label's present text, so a wider row gets
// characters back that a narrower one had dropped. A label 200 px wide without margins leaves 198
// px for the name. With no name kept the label is left as it is.
void HistoryPanel::fitFileName()
{
    const QString full = metaFilename->property("vxFullText").toString();
    if (full.isEmpty())
        return;
    const QMargins margins = metaFilename->contentsMargins();
    const int room = std::max(0, metaFilename->width() - margins.left() - margins.right() - 2);
    metaFilename->setText(ui::elided(metaFilename->fontMetrics(), full, Qt::ElideMiddle, room));
}

// The reader is asked for the size before anything is decoded, and the picture is then read
// straight at its reduced size. 3840 × 2160 fitted into 288 × 160 is read as 284 × 160; a 100 × 50
// picture is enlarged to 288 × 144. When the size cannot be told the picture is read at full size,
// and an unreadable file gives a null image.
QImage HistoryPanel::decodePreview(const QString &path, const QSize &target)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(target, Qt::KeepAspectRatio));
    return reader.read();
}

// The tokens between @ signs in the template are not style sheet syntax and have to be filled
// before Qt sees them. This is done for each menu, so none keeps a sheet filled under an earlier
// theme.
QString HistoryPanel::contextMenuStyleSheet()
{
    return QStringLiteral("QMenu{icon-size:%1px;}").arg(14) + ui::QssTemplate(kMenuQss).fillTokens();
}

// Acts on currentId, so the item must be selected before the menu opens. The menu lives on the
// stack: exec() blocks in its own event loop until the menu closes, and the history may change
// meanwhile, which is why most of the slots look the shot up in the store again.
void HistoryPanel::showItemMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setStyleSheet(contextMenuStyleSheet());
    auto icon = [](IconFactory::Kind kind) {
        return IconFactory::makeStateful(kind, ui::c(ui::Role::TextSecondary), ui::c(ui::Role::BrandText),
                                         ui::c(ui::Role::TextDisabled));
    };
    const bool video = selectedIsVideo();
    menu.addAction(icon(video ? IconFactory::Play : IconFactory::Images), video ? tr("播放") : tr("用查看器打开"), this,
                   &HistoryPanel::openSelectedInViewer);
    menu.addSeparator();
    menu.addAction(icon(IconFactory::Copy), tr("复制到剪贴板"), this, &HistoryPanel::onCopyCurrent);
    menu.addAction(icon(IconFactory::Star), tr("收藏 / 取消收藏"), this, &HistoryPanel::onTogglePinned);
    // Pinning and editing both need a still picture, which currentPixmapFor() provides, so a
    // recording is not offered them.
    if (!video) {
        menu.addAction(icon(IconFactory::Pin), tr("钉到桌面"), this, &HistoryPanel::onPinToDesktopCurrent);
        menu.addAction(icon(IconFactory::Pencil), tr("编辑"), this, &HistoryPanel::onEditCurrent);
    }
    menu.addSeparator();
    menu.addAction(icon(IconFactory::Save), tr("导出..."), this, &HistoryPanel::onExportCurrent);
    menu.addAction(icon(IconFactory::Folder), tr("定位原文件"), this, &HistoryPanel::onLocateCurrent);
    // There is no separate dialog: the pane's tag field gets the focus with its text selected, and
    // the edit is saved through editingFinished like any other.
    menu.addAction(icon(IconFactory::Tag), tr("修改标签..."), this, [this] {
        if (currentId > 0) {
            tagsEdit->setFocus(Qt::OtherFocusReason);
            tagsEdit->selectAll();
        }
    });
    menu.addSeparator();
    menu.addAction(icon(IconFactory::Trash), tr("删除"), this, &HistoryPanel::onDeleteCurrent);
    menu.exec(globalPos);
}

// The box is returned without a parent, so the caller must pass it to an owner. The buttons keep
// the shot's id and not a pointer to the table row or the record, so they stay right when rows are
// sorted or the list is replaced.
QWidget *HistoryPanel::makeRowActions(qint64 id)
{
    struct RowAction {
        IconFactory::Kind kind;
        const char *name;
        const char *text;
        void (HistoryPanel::*action)();
    };
    // The table is built once, so its texts are only marked for translation here; tr() below
    // translates them each time a row's buttons are made.
    static const RowAction actions[] = {
        {IconFactory::Copy, "history-row-copy", QT_TR_NOOP("复制到剪贴板"), &HistoryPanel::onCopyCurrent},
        {IconFactory::Pin, "history-row-pin", QT_TR_NOOP("收藏 / 取消收藏"), &HistoryPanel::onTogglePinned},
        {IconFactory::Save, "history-row-export", QT_TR_NOOP("导出…"), &HistoryPanel::onExportCurrent},
        {IconFactory::Folder, "history-row-locate", QT_TR_NOOP("定位原文件"), &HistoryPanel::onLocateCurrent},
        {IconFactory::Trash, "history-row-delete", QT_TR_NOOP("删除"), &HistoryPanel::onDeleteCurrent},
    };
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const RowAction &a : actions) {
        auto *button = new ui::Button(QString(), ui::Button::Variant::Ghost, box);
        button->setSizeVariant(ui::Button::SizeVariant::Small);
        button->setFixedSize(24, 24);
        const QString text = tr(a.text);
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setAccessibleDescription(QString::fromLatin1(a.name));
        // Remembered so that refreshRowIcons() can draw the same icon again in other colours; a
        // button without it is counted there and skipped.
        button->setProperty("iconKind", int(a.kind));
        button->setIcon(IconFactory::make(a.kind, button->foregroundColor(), 13));
        // The slots take no argument and read currentId, so the row's own shot is made current
        // first. Without that a click would act on whichever item was selected before, delete
        // included.
        connect(button, &QPushButton::clicked, this, [this, id, action = a.action] {
            currentId = id;
            (this->*action)();
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    return box;
}

// The icons are drawn in fixed colours, so a change of theme needs them drawn anew. A row's star
// is replaced only where one is already present: the icon itself marks a favourite, and no record
// has to be looked up.
void HistoryPanel::refreshRowIcons()
{
    if (!table)
        return;
    int unmarked = 0;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = table->topLevelItem(i);
        if (!row->icon(ColName).isNull())
            row->setIcon(ColName, IconFactory::make(IconFactory::Star, ui::c(ui::Role::BrandFill), 12));
        QWidget *cell = table->itemWidget(row, ColActions);
        if (!cell)
            continue;
        for (ui::Button *button : cell->findChildren<ui::Button *>()) {
            const QVariant kind = button->property("iconKind");
            if (!kind.isValid()) {
                ++unmarked;
                continue;
            }
            button->setIcon(IconFactory::make(IconFactory::Kind(kind.toInt()), button->foregroundColor(), 13));
        }
    }
    if (unmarked > 0)
        qCWarning(vpUi).noquote() << "History · row buttons without an icon kind =" << unmarked
                                  << "· their icons keep the old colours after a theme change";
}

// False also when nothing is selected or the item is not listed, so showItemMenu() then offers the
// entries for an image.
bool HistoryPanel::selectedIsVideo() const
{
    const ShotRecord *record = currentId > 0 ? listedRecord(currentId) : nullptr;
    return record && isVideoFile(record->path);
}

void HistoryPanel::openSelectedInViewer()
{
    if (currentId <= 0 || records.isEmpty())
        return;
    const ShotRecord *selected = listedRecord(currentId);
    if (!selected)
        return;
    if (isVideoFile(selected->path)) {
        Q_EMIT playVideoRequested(selected->path, selected->fps);
        return;
    }
    // The viewer's playlist holds the listed images only: a video would be a blank
    // tile that cannot be opened.
    QList<QString> paths;
    int position = -1;
    for (const ShotRecord &record : std::as_const(records)) {
        if (isVideoFile(record.path))
            continue;
        // The index is taken from the playlist just before the item joins it, since videos shift
        // it against the list. For an image, a video and a second, selected image the playlist has
        // two paths and the index is 1, not 2.
        if (record.id == currentId)
            position = int(paths.size());
        paths.append(record.path);
    }
    if (position >= 0)
        Q_EMIT openInViewerRequested(paths, position);
}

// The shot is read from the store by id. A recording is put on the clipboard by its path without
// being decoded; an image is loaded first, so an unreadable one leaves the clipboard as it was and
// is named in the toast.
void HistoryPanel::onCopyCurrent()
{
    if (currentId < 1) {
        ToastNotification::notify(tr("Vorpix · 未选中"), tr("请先在左侧列表里选一张截图"), kToastMs);
        return;
    }
    const ShotRecord shot = StorageService::instance().findShot(currentId);
    if (isVideoFile(shot.path)) {
        ClipboardService::instance().setImageFile(shot.path);
        ToastNotification::notify(tr("Vorpix · 已复制"), tr("录屏文件已复制到剪贴板，可直接粘贴发送"), kToastMs);
        return;
    }
    const QPixmap pixmap(shot.path);
    if (pixmap.isNull()) {
        ToastNotification::notify(tr("Vorpix · 复制失败"), tr("源文件读不出来：%1").arg(QFileInfo(shot.path).fileName()),
                                  kToastMs);
        return;
    }
    ClipboardService::instance().setImage(pixmap);
    ToastNotification::notify(tr("Vorpix · 已复制"), tr("历史截图已复制到剪贴板"), kToastMs);
}

void HistoryPanel::onPinCurrent()
{
    onTogglePinned();
}

// The flag is read from the store and not from the listed record, so a second click reverses the
// first even if the list has not been reloaded between them. Nothing is redrawn here; the panel
// follows the store's change signal.
void HistoryPanel::onTogglePinned()
{
    if (currentId <= 0)
        return;
    const ShotRecord shot = StorageService::instance().findShot(currentId);
    StorageService::instance().setPinned(currentId, !shot.pinned);
}

// Null means there is nothing to do: without a selection silently, for an unreadable file after
// the toast. Callers only test for null and must not report the failure a second time.
QPixmap HistoryPanel::currentPixmapFor(const QString &toastTitle) const
{
    if (currentId <= 0)
        return {};
    const ShotRecord shot = StorageService::instance().findShot(currentId);
    const QPixmap pixmap = StorageService::instance().loadShotPixmap(shot);
    if (pixmap.isNull())
        ToastNotification::notify(toastTitle, tr("源文件读不出来：%1").arg(QFileInfo(shot.path).fileName()), kToastMs);
    return pixmap;
}

void HistoryPanel::onPinToDesktopCurrent()
{
    const QPixmap pixmap = currentPixmapFor(tr("Vorpix · 钉图"));
    if (!pixmap.isNull())
        Q_EMIT pinImageRequested(pixmap, StorageService::instance().findShot(currentId).path, currentId);
}

void HistoryPanel::onEditCurrent()
{
    const QPixmap pixmap = currentPixmapFor(tr("Vorpix · 编辑"));
    if (!pixmap.isNull())
        Q_EMIT editImageRequested(pixmap);
}

void HistoryPanel::onDeleteCurrent()
{
    if (currentId < 1)
        return;
    // The id is kept from here on, because the question may run an event loop in which the
    // selection moves. What is deleted is then still the shot the question named.
    const qint64 id = currentId;
    const ShotRecord shot = StorageService::instance().findShot(id);
    if (shot.id < 1) {
        reload(); // already gone: the list just follows
        return;
    }
    // With no question installed nothing is deleted: a missing confirmation counts as a refusal.
    if (!confirmDelete || !confirmDelete(deleteQuestion(shot)))
        return;
    if (!StorageService::instance().deleteShot(id))
        reload();
}

// The order of the tests matters. An empty path would also fail the file test and be reported as a
// file gone from its place, so the shot that lives only in the history is recognised first, by an
// empty path or by one that is the internal copy itself. What remains is split by whether the file
// is still there.
QString HistoryPanel::deleteQuestion(const ShotRecord &shot)
{
    const QString asked = tr("从历史里删除「%1」？").arg(shot.displayName());
    const bool ownCopyOnly = shot.path.isEmpty()
                             || QFileInfo(shot.path).absoluteFilePath()
                                    == QFileInfo(StorageService::internalCopyPath(shot.filename)).absoluteFilePath();
    if (ownCopyOnly)
        return asked + u'\n' + tr("这一张没有另存成文件，只在历史里：删除后就找不回来了。");
    if (!QFileInfo(shot.path).isFile())
        return asked + u'\n' + tr("它的文件已经不在原处了（%1）；删除后历史里也不再有它。").arg(pathdisplay::forDisplay(shot.path));
    return asked + u'\n'
           + tr("只删历史里的这一条和 Vorpix 自己的内部副本，文件本身留在磁盘上：\n%1")
                 .arg(pathdisplay::forDisplay(shot.path));
}

// Canonical paths resolve symbolic links, so a link to the source is recognised as the source.
// They are empty for a file that does not exist, hence the test: two different missing files would
// otherwise compare equal. The absolute paths then decide for files not yet written.
bool HistoryPanel::isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString canonicalA = first.canonicalFilePath();
    const QString canonicalB = second.canonicalFilePath();
    if (!canonicalA.isEmpty() && canonicalA == canonicalB)
        return true;
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// Static and free of widgets, as onExportCurrent() runs it on a worker thread. The suffixes decide
// the road, whatever their case: a.jpg to b.JPEG is copied byte for byte, a.png to b.jpg is
// decoded and encoded again, and a recording is copied under any suffix. `error` may be null.
bool HistoryPanel::exportShotFile(const ShotRecord &shot, const QString &target, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Tested here as well as in onExportCurrent(), since this function can be called directly and
    // writing a file onto itself could destroy the only copy.
    if (target.isEmpty() || shot.path.isEmpty() || isSameFile(shot.path, target))
        return fail(tr("这就是原文件本身"));
    const QString sourceSuffix = QFileInfo(shot.path).suffix().toLower();
    const QString targetSuffix = QFileInfo(target).suffix().toLower();
    auto isJpeg = [](const QString &suffix) { return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"); };
    if (sourceSuffix == targetSuffix || (isJpeg(sourceSuffix) && isJpeg(targetSuffix)) || isVideoFile(shot.path)) {
        // Streamed: a recording can be several GB.
        QString said;
        if (checkedfile::copy(shot.path, target, &said))
            return true;
        qCWarning(vpUi).noquote() << "History · export not written ·" << target << "·" << said;
        return fail(savefailure::why(target, checkedfile::lastFailure()));
    }
    const QImage image(shot.path);
    if (image.isNull())
        return fail(savefailure::why(target, checkedfile::Failure{ENOENT, true}));
    return postcapture::writeImageFile(image, target, QByteArray(), -1, error);
}

void HistoryPanel::onExportCurrent()
{
    if (currentId <= 0)
        return;
    const ShotRecord shot = StorageService::instance().findShot(currentId);
    const bool video = isVideoFile(shot.path);
    const QString nameFilter =
        video ? tr("录屏文件 (*.%1)").arg(QFileInfo(shot.path).suffix().toLower()) : imageSaveFilter();
    const QString caption = video ? tr("导出录屏") : tr("导出截图");
    // An empty target means the dialog was cancelled, or that no way of asking is installed;
    // either way the export ends without a message.
    const QString target = askSaveTarget ? askSaveTarget(caption, shot.displayName(), nameFilter) : QString();
    if (target.isEmpty())
        return;
    // Exporting onto the source itself must leave it untouched, on every road.
    if (isSameFile(shot.path, target))
        return;
    // Off the GUI thread: the window stays responsive while a large file is copied.
    auto *watcher = new QFutureWatcher<QString>(this);
    // The handler runs on the panel's thread, so it may show toasts. It emits exportFinished for a
    // failure as well as for a success, so a listener hears of each export that was started unless
    // the panel is destroyed first.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, target] {
        const QString error = watcher->result();
        watcher->deleteLater();
        if (!error.isNull()) {
            qCWarning(vpUi).noquote() << "history export failed:" << target;
            ToastNotification::notify(tr("Vorpix · 导出失败"), savefailure::notSaved(target, error), kToastMs);
        } else {
            ToastNotification::notifyFile(tr("Vorpix · 已导出"), target);
        }
        emit exportFinished(target, error.isNull());
    });
    // The worker holds its own copies of the shot and the target, so another selection or a reload
    // during the copy does not affect it. A null string reports success and a non-null one
    // failure, so a failure that left its reason null is turned into a non-null string; the
    // handler must therefore test isNull().
    watcher->setFuture(QtConcurrent::run([shot, target] {
        QString error;
        return exportShotFile(shot, target, &error) ? QString() : (error.isNull() ? QStringLiteral("") : error);
    }));
}

// Shows the file itself if it exists, otherwise its folder. The empty path is tested before
// revealNewestInDir(), so no folder is opened for a shot that has no file, and the toast tells the
// two failures apart.
void HistoryPanel::onLocateCurrent()
{
    if (currentId <= 0)
        return;
    const ShotRecord shot = StorageService::instance().findShot(currentId);
    if (QFileInfo::exists(shot.path)) {
        revealFileInManager(shot.path);
        return;
    }
    const QString dir = QFileInfo(shot.path).absolutePath();
    if (shot.path.isEmpty() || !revealNewestInDir(dir, {}))
        ToastNotification::notify(tr("Vorpix · 打不开文件夹"),
                                  shot.path.isEmpty() ? tr("这一项只存在历史里，磁盘上没有它的文件")
                                                      : tr("它的文件夹已经不在了，也没能重新建立：%1").arg(pathdisplay::forDisplay(dir)),
                                  kToastMs);
}

// "a, b,,a ,A" gives a, b and A: the empty part is skipped, the second a is a repeat once trimmed,
// and A differs by case.
QStringList HistoryPanel::parseTagsText(const QString &text)
{
    QStringList tags;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString tag = part.trimmed();
        if (!tag.isEmpty() && !tags.contains(tag, Qt::CaseSensitive))
            tags.append(tag);
    }
    return tags;
}

// The typed tags are compared with the stored ones first. The field reports the end of editing on
// every loss of focus, and without this test each of them would write to the store. The order of
// the tags counts as a difference.
void HistoryPanel::commitTagsEdit()
{
    if (currentId <= 0 || !tagsEdit)
        return;
    const QStringList tags = parseTagsText(tagsEdit->text());
    const ShotRecord shot = StorageService::instance().findShot(currentId);
    if (shot.tags == tags)
        return;
    StorageService::instance().setTags(currentId, tags);
}

void HistoryPanel::removeBrokenRecords()
{
    // A copy, because the list may be rebuilt while the question is open.
    const QList<qint64> candidates = brokenIds;
    if (candidates.isEmpty())
        return;
    if (!confirmRemoveBroken || !confirmRemoveBroken(int(candidates.size())))
        return;
    QList<qint64> stillFailing;
    // Only ids that still count as failed after the answer are removed. If three were asked about
    // and one has left failedThumbIds since, two records are deleted and the third is kept.
    for (qint64 id : candidates) {
        if (failedThumbIds.contains(id))
            stillFailing.append(id);
    }
    if (stillFailing.isEmpty())
        return;
    StorageService::instance().deleteShots(stillFailing);
    // The deleted ids leave both sets, so neither keeps growing with shots that no longer exist,
    // and refreshStates() then works from sets without them.
    for (qint64 id : std::as_const(stillFailing)) {
        failedThumbIds.remove(id);
        dismissedBrokenIds.remove(id);
    }
    refreshStates();
}

} // namespace vorpix
