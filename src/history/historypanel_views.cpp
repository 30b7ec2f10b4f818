// The browsing half of the library: tool bar, group header, grid, table, reload and
// the empty and no-match placeholder.
#include "history/historypanel.h"

#include "base/pathdisplay.h"
#include "history/bytesize.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgets/iconfactory.h"
#include "widgets/reflowrow.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmapCache>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace vorpix {

namespace {

// Kept apart from Qt::UserRole, which holds the record id in column 0; sharing the role would
// overwrite the id with the rank key.
constexpr int kSortKeyRole = Qt::UserRole + 2;

// The label is an untranslated literal marked for translation; buildToolbar passes it through tr
// when it makes the chip.
struct ScopeChip {
    HistoryFilter::TimeScope scope;
    const char *label;
};

// Orders table rows by the sort keys of their column: texts by code units, numbers
// as 64-bit integers, display texts by locale when a key is missing.
class SortableRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Says what ascending order is; the view turns it round for descending. Comparing keys instead
    // of shown text keeps sizes right: 900 sorts below 10240, although as text 9 would come after
    // 1.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortKeyRole);
        const QVariant theirs = other.data(column, kSortKeyRole);
        // Both rows need a key. The thumbnail and action columns are given none and so fall back
        // to their text.
        if (!mine.isValid() || !theirs.isValid())
            return QString::localeAwareCompare(text(column), other.text(column)) < 0;
        // The type of this row's key decides for both, so a column must use one key type in all
        // its rows.
        if (mine.typeId() == QMetaType::QString)
            return QString::compare(mine.toString(), theirs.toString(), Qt::CaseSensitive) < 0;
        return mine.toLongLong() < theirs.toLongLong();
    }
};

class NameColumnDelegate : public ui::ShownTextDelegate {
public:
    using ui::ShownTextDelegate::ShownTextDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option, so the size has to be set after it. Without this the
        // star in the name column would get the room of the table's 48 × 36 icon size.
        ui::ShownTextDelegate::initStyleOption(option, index);
        option->decorationSize = QSize(12, 12);
    }
};

// Compares the same category strings as typeLabelFor; a new category needs an entry in both, or it
// appears in neutral colour as an ordinary capture.
ui::Tone toneForCategory(const QString &category)
{
    if (category == QLatin1String("ai"))
        return ui::Tone::Ai;
    if (category == QLatin1String("recording"))
        return ui::Tone::Danger;
    if (category == QLatin1String("annotated"))
        return ui::Tone::Brand;
    if (category == QLatin1String("recognition"))
        return ui::Tone::Success;
    return ui::Tone::Neutral;
}

} // namespace

// The label is also the sort key of the type column, so that column sorts by the translated words,
// not by the stored category.
QString HistoryPanel::typeLabelFor(const QString &category)
{
    if (category == QLatin1String("ai"))
        return QObject::tr("AI 截图");
    if (category == QLatin1String("recording"))
        return QObject::tr("录屏");
    if (category == QLatin1String("annotated"))
        return QObject::tr("标注图");
    if (category == QLatin1String("recognition"))
        return QObject::tr("已识别");
    return QObject::tr("普通截图");
}

// Joins the parts that are not empty, in a fixed order: scope, type, search, sort.
QString HistoryPanel::groupTitleFor(const QString &scopeLabel, const QString &typeLabel, const QString &searchText,
                                    const QString &sortLabel)
{
    QStringList parts;
    if (!scopeLabel.isEmpty())
        parts << scopeLabel;
    if (!typeLabel.isEmpty())
        parts << typeLabel;
    if (!searchText.isEmpty()) {
        // Shortens the title alone, not the search. A text of 15 characters shows its first 12 and
        // an ellipsis; one of exactly 12 is shown whole.
        const QString shown = searchText.size() > 12 ? searchText.left(12) + QChar(0x2026) : searchText;
        parts << tr("搜索「%1」").arg(shown);
    }
    if (!sortLabel.isEmpty())
        parts << sortLabel;
    return parts.join(QStringLiteral(" · "));
}

// Each control writes its choice into filter and then starts a reload. Search and scope go through
// onFilterChanged, which puts off decodes; type and sort call reload directly. The finished bar is
// a child of the panel.
QFrame *HistoryPanel::buildToolbar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("HistoryToolbar"));
    bar->setMinimumHeight(54);
    // The search and its scopes, and beside them the view, type and order while the bar
    // holds them whole; under them on a narrow window.
    auto *row = new ui::ReflowRow(bar, 12);
    row->setContentsMargins(16, 11, 16, 11);
    auto *filters = new QWidget(bar);
    auto *layout = new QHBoxLayout(filters);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *views = new QWidget(bar);
    auto *viewLayout = new QHBoxLayout(views);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(12);
    row->addWidget(filters);
    row->addWidget(views);

    auto *searchBox = new QWidget(bar);
    auto *searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(0);
    searchEdit = new QLineEdit(searchBox);
    searchEdit->setObjectName(QStringLiteral("SearchEdit"));
    searchEdit->setPlaceholderText(tr("搜索文件名 / OCR 文本..."));
    searchEdit->setAccessibleName(searchEdit->placeholderText());
    searchEdit->setClearButtonEnabled(true);
    searchAction = searchEdit->addAction(IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14),
                                         QLineEdit::LeadingPosition);
    connect(searchEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Spaces at the ends do not count: a field holding only blanks gives an empty text, which
        // refreshStates treats as no search.
        filter.text = text.trimmed();
        onFilterChanged();
    });
    searchLayout->addWidget(searchEdit);
    // Its prompt whole, beside the search mark and the clear button.
    searchEdit->setMinimumWidth(searchEdit->fontMetrics().horizontalAdvance(searchEdit->placeholderText()) + 72);
    layout->addWidget(searchBox);

    static const ScopeChip chips[] = {{HistoryFilter::All, QT_TR_NOOP("全部")},
                                      {HistoryFilter::Today, QT_TR_NOOP("今天")},
                                      {HistoryFilter::ThisWeek, QT_TR_NOOP("本周")},
                                      {HistoryFilter::Favorites, QT_TR_NOOP("已收藏")}};
    // In the same order as chips, since one index serves both arrays in the loop.
    QPushButton **targets[] = {&chipAll, &chipToday, &chipWeek, &chipFavorites};
    for (int i = 0; i < 4; ++i) {
        auto *chip = new QPushButton(tr(chips[i].label), bar);
        chip->setObjectName(QStringLiteral("FilterChip"));
        chip->setCursor(Qt::PointingHandCursor);
        // onFilterChanged and refreshGroupHeader find the chip of the current scope through this
        // property.
        chip->setProperty("scope", int(chips[i].scope));
        // The scope is copied into the lambda, because the loop index is gone by the time the chip
        // is clicked.
        connect(chip, &QPushButton::clicked, this, [this, scope = chips[i].scope] {
            filter.scope = scope;
            onFilterChanged();
        });
        *targets[i] = chip;
        layout->addWidget(chip);
    }
    chipFavorites->setIconSize(QSize(12, 12));
    chipAll->setObjectName(QStringLiteral("FilterChipActive"));
    // A style sheet rule that matches on the object name is not applied again by renaming the
    // widget; it has to be polished anew.
    chipAll->style()->unpolish(chipAll);
    chipAll->style()->polish(chipAll);
    refreshChipIcons();
    layout->addStretch();

    auto *toggle = new QFrame(bar);
    toggle->setObjectName(QStringLiteral("ViewToggle"));
    auto *toggleLayout = new QHBoxLayout(toggle);
    toggleLayout->setContentsMargins(0, 0, 0, 0);
    toggleLayout->setSpacing(0);
    // The translated tip doubles as the accessible name, while the description stays a fixed,
    // untranslated identifier.
    auto makeToggle = [toggle, toggleLayout](const QString &tip, const char *description) {
        auto *button = new QPushButton(toggle);
        button->setCheckable(true);
        button->setIconSize(QSize(18, 18));
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAccessibleDescription(QString::fromLatin1(description));
        toggleLayout->addWidget(button);
        return button;
    };
    gridViewButton = makeToggle(tr("网格视图"), "history-view-grid");
    listViewButton = makeToggle(tr("列表视图"), "history-view-list");
    gridViewButton->setChecked(true);
    // Connected to clicked, which setChecked does not emit, so setListMode can set both buttons
    // without calling itself again.
    connect(gridViewButton, &QPushButton::clicked, this, [this] { setListMode(false); });
    connect(listViewButton, &QPushButton::clicked, this, [this] { setListMode(true); });
    refreshViewToggleIcons();
    viewLayout->addWidget(toggle);

    typeCombo = new QComboBox(bar);
    typeCombo->setObjectName(QStringLiteral("HistoryCombo"));
    typeCombo->setToolTip(tr("按类型过滤"));
    // The position becomes the item's data and then filter.type. 0 stands for all types, and
    // refreshGroupHeader and refreshStates test for it, so the first entry must stay first.
    const char *types[] = {QT_TR_NOOP("全部类型"), QT_TR_NOOP("普通截图"), QT_TR_NOOP("标注"),
                           QT_TR_NOOP("录屏"),     QT_TR_NOOP("AI"),       QT_TR_NOOP("识别")};
    for (int i = 0; i < 6; ++i)
        typeCombo->addItem(tr(types[i]), i);
    // Connected after the items are added: the first item moves the index from -1 to 0, and the
    // signal would start a reload, which uses the grid and the table without checking that they
    // exist.
    connect(typeCombo, &QComboBox::currentIndexChanged, this, [this] {
        filter.type = typeCombo->currentData().toInt();
        refreshGroupHeader();
        reload();
    });
    viewLayout->addWidget(typeCombo);

    sortCombo = new QComboBox(bar);
    sortCombo->setObjectName(QStringLiteral("HistoryCombo"));
    const char *sorts[] = {QT_TR_NOOP("最近创建在前"), QT_TR_NOOP("最旧创建在前"), QT_TR_NOOP("文件大小降序")};
    for (int i = 0; i < 3; ++i)
        sortCombo->addItem(tr(sorts[i]), i);
    // This order goes to the query and sets the grid's order and the table's rank numbers. The
    // table keeps whatever column the user sorted it by.
    connect(sortCombo, &QComboBox::currentIndexChanged, this, [this] {
        filter.sort = sortCombo->currentData().toInt();
        refreshGroupHeader();
        reload();
    });
    viewLayout->addWidget(sortCombo);

    refreshButton = new QPushButton(bar);
    refreshButton->setObjectName(QStringLiteral("HistoryIconBtn"));
    refreshButton->setCursor(Qt::PointingHandCursor);
    refreshButton->setAccessibleName(tr("刷新历史列表"));
    refreshButton->setAccessibleDescription(QStringLiteral("history-refresh"));
    refreshButton->setToolTip(
        tr("重新读一遍库并重试打不开的缩略图 —— 外部程序改过库、或你把被移走的源文件放回来之后用它"));
    refreshButton->setIconSize(QSize(14, 14));
    refreshButton->setFixedSize(30, 30);
    // Re-reads the files too: tiles of listed items are decoded again, so a file that
    // was moved away shows as unreadable and one put back shows again.
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        // Has to come before the reload, because makeGridItem asks for a decode just for tiles it
        // does not find in the cache.
        for (const ShotRecord &record : std::as_const(records))
            QPixmapCache::remove(thumbCacheKey(record.id));
        reload();
    });
    refreshVectorIcons();
    viewLayout->addWidget(refreshButton);
    viewLayout->addStretch();
    return bar;
}

// A table left stale by a reload in grid mode is rebuilt here, before updateViewMode shows it, so
// old rows never come into view.
void HistoryPanel::setListMode(bool on)
{
    listMode = on;
    if (on && tableStale)
        rebuildTable();
    // A checkable button flips itself when clicked, so a click on the view already shown would
    // uncheck it. Setting both states here puts that right and keeps exactly one checked.
    if (gridViewButton)
        gridViewButton->setChecked(!on);
    if (listViewButton)
        listViewButton->setChecked(on);
    // Comes after the checked states, which decide the icon colours.
    refreshViewToggleIcons();
    updateViewMode();
}

// Runs after filter has been changed by the search field or a chip. A keystroke leaves the scope
// alone, but the chips are restyled all the same.
void HistoryPanel::onFilterChanged()
{
    for (QPushButton *chip : {chipAll, chipToday, chipWeek, chipFavorites}) {
        if (!chip)
            continue;
        const bool active = chip->property("scope").toInt() == int(filter.scope);
        chip->setObjectName(active ? QStringLiteral("FilterChipActive") : QStringLiteral("FilterChip"));
        // Makes the style sheet look at the new object name; without it the chip would keep its
        // former look.
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
        chip->update();
    }
    refreshChipIcons();
    refreshGroupHeader();
    // True marks this as a change of filter alone: the totals stay valid and missing tiles wait
    // for the decode delay.
    reloadList(true);
}

void HistoryPanel::refreshChipIcons()
{
    if (!chipFavorites)
        return;
    // The object name serves as the active flag, so this has to run after the chips are renamed.
    // The favourites chip is the one that carries an icon.
    const bool active = chipFavorites->objectName() == QLatin1String("FilterChipActive");
    chipFavorites->setIcon(
        IconFactory::make(IconFactory::Star, active ? ui::onSolidText() : ui::c(ui::Role::TextSecondary), 12));
}

void HistoryPanel::refreshViewToggleIcons()
{
    if (!gridViewButton || !listViewButton)
        return;
    auto color = [](QPushButton *button) {
        // Takes the colour from the checked state, so it must be called again after every
        // setChecked.
        return ui::c(button->isChecked() ? ui::Role::BrandText : ui::Role::TextSecondary);
    };
    gridViewButton->setIcon(IconFactory::make(IconFactory::GridView, color(gridViewButton), 24));
    listViewButton->setIcon(IconFactory::make(IconFactory::ListView, color(listViewButton), 24));
}

// Puts the title together from the controls' own labels. With all types chosen the type is left
// out: scope 今天, search cat and the first order give 今天 · 搜索「cat」 · 最近创建在前.
void HistoryPanel::refreshGroupHeader()
{
    if (!groupTitle)
        return;
    QString scopeLabel;
    for (QPushButton *chip : {chipAll, chipToday, chipWeek, chipFavorites}) {
        if (chip && chip->property("scope").toInt() == int(filter.scope)) {
            scopeLabel = chip->text();
            break;
        }
    }
    const QString typeLabel = filter.type != 0 && typeCombo ? typeCombo->currentText() : QString();
    groupTitle->setText(groupTitleFor(scopeLabel, typeLabel, filter.text, sortCombo ? sortCombo->currentText() : QString()));
}

// Items carry the record id under Qt::UserRole, and handlers go by that id. The panel listens to
// clicks and not to changes of the current item, so markCurrentRow can move the mark without
// setting off a handler.
QWidget *HistoryPanel::buildLeftGrid()
{
    grid = new QListWidget(this);
    grid->setObjectName(QStringLiteral("HistoryGrid"));
    grid->setAccessibleName(tr("截图"));
    grid->setViewMode(QListView::IconMode);
    grid->setResizeMode(QListView::Adjust);
    grid->setMovement(QListView::Static);
    grid->setIconSize(QSize(kTileWidth, kTileHeight));
    // The cell must stay larger than the tile, since the lines of text under the picture share it.
    grid->setGridSize(QSize(168, 148));
    grid->setSpacing(4);
    grid->setWordWrap(true);
    grid->setUniformItemSizes(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setFocusPolicy(Qt::NoFocus);
    connect(grid, &QListWidget::itemClicked, this, &HistoryPanel::onItemClicked);
    connect(grid, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (!item)
            return;
        // openSelectedInViewer takes no argument, so the current id has to be set before the call.
        currentId = item->data(Qt::UserRole).toLongLong();
        openSelectedInViewer();
    });
    connect(grid, &QListWidget::customContextMenuRequested, this, &HistoryPanel::onItemContextMenu);
    return grid;
}

// The id is stored first, because the detail pane and the status bar are refreshed without being
// told which item was clicked.
void HistoryPanel::onItemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    currentId = item->data(Qt::UserRole).toLongLong();
    refreshDetail();
    updateStatusBar();
}

// A click on empty space opens no menu. Otherwise the item becomes the current one and the detail
// pane is refreshed before the menu opens, so the menu and the pane refer to the same record.
void HistoryPanel::onItemContextMenu(const QPoint &pos)
{
    QListWidgetItem *item = grid->itemAt(pos);
    if (!item)
        return;
    currentId = item->data(Qt::UserRole).toLongLong();
    grid->setCurrentItem(item);
    refreshDetail();
    updateStatusBar();
    // The position is given in viewport coordinates, so it is the viewport that maps it to the
    // screen.
    showItemMenu(grid->viewport()->mapToGlobal(pos));
}

// Builds the table empty and hidden. rebuildTable fills it when list mode needs it, and
// updateViewMode decides whether it shows.
QWidget *HistoryPanel::buildLeftTable()
{
    table = new QTreeWidget(this);
    table->setObjectName(QStringLiteral("HistoryTable"));
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAlternatingRowColors(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setColumnCount(ColCount);
    table->setHeaderLabels({QStringLiteral("#"), QString(), tr("文件名"), tr("类型"), tr("尺寸"), tr("大小"),
                            tr("创建时间"), tr("操作")});
    table->setIconSize(QSize(48, 36));
    table->setSortingEnabled(true);
    // Newest first at the start; rebuildTable later carries over whatever column and direction the
    // header shows.
    table->sortByColumn(ColTime, Qt::DescendingOrder);
    QHeaderView *header = table->header();
    // With this left on, the last column would grow past its fixed 132 pixels; the name column
    // takes the spare width instead.
    header->setStretchLastSection(false);
    for (int column : {ColIndex, ColThumb, ColActions})
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    header->setSectionResizeMode(ColName, QHeaderView::Stretch);
    for (int column : {ColType, ColDim, ColSize, ColTime})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->resizeSection(ColIndex, 40);
    header->resizeSection(ColThumb, 62);
    header->resizeSection(ColActions, 132);
    table->setItemDelegateForColumn(ColName, new NameColumnDelegate(table));
    table->hide();

    // Selection changes also come from the keyboard and from code, so code that moves the
    // selection for the panel's own reasons blocks the table's signals first.
    connect(table, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (QTreeWidgetItem *row = table->currentItem()) {
            currentId = row->data(0, Qt::UserRole).toLongLong();
            refreshDetail();
            updateStatusBar();
        }
    });
    connect(table, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) {
        if (!row)
            return;
        currentId = row->data(0, Qt::UserRole).toLongLong();
        openSelectedInViewer();
    });
    connect(table, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = table->itemAt(pos);
        if (!row)
            return;
        currentId = row->data(0, Qt::UserRole).toLongLong();
        table->setCurrentItem(row);
        // Called here as well, because making a row current that is already selected does not emit
        // a selection change.
        refreshDetail();
        updateStatusBar();
        showItemMenu(table->viewport()->mapToGlobal(pos));
    });
    return table;
}

// Searches from the front in linear time. The pointer goes into records and is valid until the
// next reload replaces that list, so keep the id and not the pointer. Null means the current
// filter does not list the id.
const ShotRecord *HistoryPanel::listedRecord(qint64 id) const
{
    for (const ShotRecord &record : records) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

// The item has no owner until the caller adds it to the grid. On a cache miss it starts with a
// plain tile, which applyDecodedThumb replaces by id once the decode is done.
QListWidgetItem *HistoryPanel::makeGridItem(const ShotRecord &record)
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::UserRole, record.id);

    QPixmap tile;
    // Failed ids are not looked up here, so an unreadable file is tried again at each reload that
    // lists it.
    if (!QPixmapCache::find(thumbCacheKey(record.id), &tile)) {
        tile = QPixmap(kTileWidth, kTileHeight);
        tile.fill(ui::c(ui::Role::SurfaceRaised));
        // While a filter is being typed the id is just noted, so tiles listed for a moment between
        // two keystrokes cost no decode.
        if (deferDecodes)
            deferredDecodes.append(record.id);
        else
            requestThumbDecode(record.id, thumbSourceFor(record), record.width, record.height);
    }
    // Badges go on the plain tile too, so kind and pin can be seen before the picture arrives.
    item->setIcon(thumbIcon(composeThumbBadges(tile, record)));

    const QString sizeLine =
        QStringLiteral("%1×%2 · %3").arg(record.width).arg(record.height).arg(bytesize::forDisplay(record.sizeBytes));
    if (!listMode) {
        item->setText(QStringLiteral("%1\n%2").arg(record.createdAt.toString(QStringLiteral("HH:mm")), sizeLine));
        item->setTextAlignment(Qt::AlignTop | Qt::AlignHCenter);
    } else {
        item->setText(QStringLiteral("%1   %2   %3")
                          .arg(record.displayName(), record.createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), sizeLine));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    item->setToolTip(QStringLiteral("%1\n%2\n%3").arg(record.displayName(), record.createdAt.toString(Qt::ISODate), record.path));
    // A screen reader names a tile by the file it shows, then its time and size.
    item->setData(Qt::AccessibleTextRole,
                  QStringLiteral("%1 · %2 · %3")
                      .arg(record.displayName(), record.createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), sizeLine));
    return item;
}

// Serves new rows from rebuildTable and existing ones from finishThumbDecode, so a second call
// must overwrite what the first left. The row must already belong to the table, since
// setItemWidget places the badge by the row's position there.
void HistoryPanel::fillTableRow(QTreeWidgetItem *row, const ShotRecord &record)
{
    row->setData(0, Qt::UserRole, record.id);

    QPixmap tile;
    // A tile that is neither cached nor failed is still on its way: the cell stays as it is until
    // applyDecodedThumb fills it.
    if (QPixmapCache::find(thumbCacheKey(record.id), &tile)) {
        row->setData(ColThumb, Qt::DecorationRole,
                     thumbIcon(tile.scaled(48, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        row->setText(ColThumb, QString());
        row->setToolTip(ColThumb, QString());
    } else if (failedThumbIds.contains(record.id)) {
        // Takes away a picture from an earlier fill, so it does not stand beside the failure text.
        row->setData(ColThumb, Qt::DecorationRole, QVariant());
        row->setText(ColThumb, tr("打不开"));
        row->setForeground(ColThumb, ui::c(ui::Role::Danger));
        row->setToolTip(ColThumb,
                        tr("缩略图解码失败 —— 源文件可能被移走、删掉，或者写盘时被中断。\n%1").arg(record.path));
    }

    row->setText(ColName, record.displayName());
    row->setIcon(ColName, record.pinned ? IconFactory::make(IconFactory::Star, ui::c(ui::Role::BrandFill), 12) : QIcon());
    row->setToolTip(ColName, pathdisplay::forDisplay(record.path));
    row->setData(ColName, Qt::AccessibleTextRole,
                 record.pinned ? tr("已收藏 %1").arg(record.displayName()) : record.displayName());
    row->setData(ColName, kSortKeyRole, record.displayName());

    const QString typeLabel = typeLabelFor(record.category);
    // The type is not set as cell text, because it would be painted under the badge. Screen
    // readers and sorting get it through their own roles.
    row->setData(ColType, Qt::AccessibleTextRole, typeLabel);
    row->setData(ColType, kSortKeyRole, typeLabel);
    if (table) {
        auto *cell = new QWidget;
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(8, 0, 8, 0);
        cellLayout->setSpacing(0);
        auto *badge = new ui::Badge(typeLabel, toneForCategory(record.category), cell);
        // The badge and its cell let the mouse through, so clicks and the context menu reach the
        // row beneath.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        cellLayout->addWidget(badge, 0, Qt::AlignVCenter);
        cellLayout->addStretch();
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        table->setItemWidget(row, ColType, cell);
    }

    row->setText(ColDim, QStringLiteral("%1 × %2").arg(record.width).arg(record.height));
    // Sorts by area: 1920 × 1080 is 2073600 and comes above 1000 × 2000 with 2000000. Both sides
    // are widened before multiplying, since 70000 × 70000 would overflow 32 bits.
    row->setData(ColDim, kSortKeyRole, qint64(record.width) * qint64(record.height));
    row->setText(ColSize, bytesize::forDisplay(record.sizeBytes));
    row->setData(ColSize, kSortKeyRole, record.sizeBytes);
    row->setText(ColTime, record.createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The shown time stops at minutes; the key in milliseconds still orders captures made within
    // the same minute.
    row->setData(ColTime, kSortKeyRole, record.createdAt.toMSecsSinceEpoch());
}

void HistoryPanel::reload()
{
    reloadList(false);
}

// Items and rows hold ids and not pointers, so records can be replaced while the old grid and
// table still exist. With filterOnly set, decodes of missing tiles are put off.
void HistoryPanel::reloadList(bool filterOnly)
{
    // Once stale, the totals stay so: a filter change after a full reload must not withdraw the
    // earlier mark.
    totalsStale = totalsStale || !filterOnly;
    reloadPending = false;
    // Ids put aside for the previous list are dropped; makeGridItem notes again those that are
    // still listed and lack a tile.
    deferredDecodes.clear();
    deferDecodes = filterOnly;
    records = StorageService::instance().listShots(filter);
    refreshCapacityBanner(); // the count it names changes with every capture

    grid->clear();
    // Progress is counted anew for this list. Decodes already running go on and still deliver
    // their tiles.
    pendingDecodes = 0;
    totalDecodes = 0;
    for (const ShotRecord &record : records)
        grid->addItem(makeGridItem(record));
    // Set back at once, so putting decodes off applies to the items built in this loop and nowhere
    // else.
    deferDecodes = false;
    // Each filter reload with missing tiles starts the delay again; one without any stops a delay
    // left from the list before.
    if (deferredDecodes.isEmpty())
        decodeDelay->stop();
    else
        decodeDelay->start();

    // The table's rows carry widgets (a badge and five buttons each), which cost far
    // more to build than the grid: it is rebuilt now only while it shows, else when it
    // is shown next, so typing in the search field over the grid stays quick.
    tableStale = true;
    if (listMode)
        rebuildTable();

    if (records.isEmpty()) {
        // -1 stands for no current record, so the detail pane and status bar do not refer to one
        // that is no longer listed.
        currentId = -1;
    } else {
        // The selection survives a reload as long as its record is still listed; otherwise the
        // first record takes over. This has to be settled before the detail pane is refreshed
        // below.
        if (!listedRecord(currentId))
            currentId = records.first().id;
        markCurrentRow();
    }
    // Also brings the progress row up to date through refreshStates, so it comes after the decodes
    // have been requested and counted.
    updateViewMode();
    refreshDetail();
    updateStatusBar();
}

// Rebuilds the rows from records and leaves the user's sorting and the current record as they
// were.
void HistoryPanel::rebuildTable()
{
    tableStale = false;
    // Read before the rebuild and given back at the end, so a column chosen by the user outlasts a
    // reload.
    const int sortColumn = table->sortColumn();
    const Qt::SortOrder sortOrder = table->header()->sortIndicatorOrder();
    // Clearing and marking change the selection; with signals on, the selection handler could set
    // currentId to another record half way through.
    const QSignalBlocker block(table);
    // With sorting on, rows could move while their keys are still being filled in, and each
    // insertion would cost a sort.
    table->setSortingEnabled(false);
    table->clear();
    int rank = 1;
    for (const ShotRecord &record : std::as_const(records)) {
        auto *row = new SortableRow(table);
        row->setText(ColIndex, QString::number(rank));
        // The number is the record's place in the query's order, so after sorting by another
        // column the numbers no longer run in sequence, and sorting by this column restores that
        // order.
        row->setData(ColIndex, kSortKeyRole, qint64(rank));
        fillTableRow(row, record);
        table->setItemWidget(row, ColActions, makeRowActions(record.id));
        ++rank;
    }
    table->setSortingEnabled(true);
    table->sortByColumn(sortColumn, sortOrder);
    markCurrentRow();
}

// Looks in both views by id, because their orders can differ. An id found in neither leaves their
// marks unchanged.
void HistoryPanel::markCurrentRow()
{
    // The table's selection handler refreshes the detail pane and status bar, which the callers do
    // themselves when needed. The grid needs no blocker, as it reacts to clicks.
    const QSignalBlocker blockTable(table);
    for (int i = 0; i < grid->count(); ++i) {
        if (grid->item(i)->data(Qt::UserRole).toLongLong() == currentId) {
            grid->setCurrentRow(i);
            break;
        }
    }
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = table->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toLongLong() == currentId) {
            table->setCurrentItem(row);
            break;
        }
    }
}

// An id the current filter does not list still becomes the current one, though no item is marked
// for it.
void HistoryPanel::selectId(qint64 id)
{
    currentId = id;
    markCurrentRow();
    refreshDetail();
    updateStatusBar();
}

// Shows exactly one of grid, table and empty placeholder. The detail pane follows the mode alone,
// so it stays beside the placeholder in grid mode. The views must be built before the first call;
// only the pane is checked.
void HistoryPanel::updateViewMode()
{
    const bool hasRecords = !records.isEmpty();
    grid->setVisible(hasRecords && !listMode);
    table->setVisible(hasRecords && listMode);
    emptyState->setVisible(!hasRecords);
    groupHeaderRow->setVisible(hasRecords && !listMode);
    if (detailPane)
        detailPane->setVisible(!listMode);
    refreshStates();
}

// Derives the placeholder, the progress row and the unreadable notice from the current state, so
// it can be called after any change. finishThumbDecode calls it for each result.
void HistoryPanel::refreshStates()
{
    if (emptyState && records.isEmpty()) {
        // Tells a library with nothing in it from a filter that matches nothing. The sort order is
        // left out, since it hides no records.
        const bool filtered = !filter.text.isEmpty() || filter.type != 0 || filter.scope != HistoryFilter::All
                              || !filter.tag.isEmpty();
        if (filtered) {
            emptyState->setIcon(IconFactory::Search);
            emptyState->setTitle(filter.text.isEmpty() ? tr("这些筛选条件下没有内容")
                                                       : tr("没有匹配「%1」的截图").arg(filter.text));
            emptyState->setText(
                tr("文件名和 OCR 文本都搜过了。可能这张图还没识别过文字 —— 只有识别过的截图才进全文索引。"));
        } else {
            emptyState->setIcon(IconFactory::Images);
            emptyState->setTitle(tr("历史库是空的"));
            emptyState->setText(tr("截一张图，它就会出现在这里 —— 截图、录屏、AI 截的图都归这里管。"));
        }
    }

    if (loadingRow) {
        // Failed decodes count as done too. With 12 requested and 5 pending the text says 7 / 12,
        // and at 0 pending the row disappears.
        loadingRow->setVisible(pendingDecodes > 0);
        if (pendingDecodes > 0)
            loadingLabel->setText(tr("正在解码缩略图 %1 / %2 —— 解码在后台线程做，空着的格子马上会出图")
                                      .arg(totalDecodes - pendingDecodes)
                                      .arg(totalDecodes));
    }

    if (!brokenBanner)
        return;
    // Collected anew from the listed records, so a failed id that the filter hides is neither
    // counted nor named. The path shown is that of the first one in list order.
    brokenIds.clear();
    QString firstPath;
    for (const ShotRecord &record : records) {
        if (failedThumbIds.contains(record.id)) {
            if (brokenIds.isEmpty())
                firstPath = record.path;
            brokenIds.append(record.id);
        }
    }
    // One id not yet dismissed is enough to show the notice. After three were dismissed, a fourth
    // failure brings it back, and the count then says 4.
    bool undismissed = false;
    for (qint64 id : std::as_const(brokenIds))
        undismissed = undismissed || !dismissedBrokenIds.contains(id);
    brokenBannerWrap->setVisible(undismissed);
    const int n = int(brokenIds.size());
    // With no unreadable record the notice is hidden, so its old texts can stay.
    if (n > 0) {
        removeBrokenButton->setText(tr("移除这 %n 条记录", nullptr, n));
        removeBrokenButton->setAccessibleName(tr("移除打不开的 %n 条历史记录", nullptr, n));
        brokenBanner->setTitle(tr("%n 张缩略图打不开", nullptr, n));
        const QString shown = pathdisplay::forDisplay(firstPath);
        brokenBanner->setText(
            n == 1 ? tr("%1 读不出来 —— 源文件可能被移走或删掉了。记录还在库里，右键「定位原文件」可以确认。").arg(shown)
                   : tr("其中一张是 %1。源文件被移走 / 删掉 / 写盘中断都会这样；记录还在库里，右键「定位原文件」可以逐个确认。")
                         .arg(shown));
    }
}

} // namespace vorpix
