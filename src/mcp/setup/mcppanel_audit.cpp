// The MCP page's call audit: the latest calls with text, origin and locked-time
// filters, refused counts and returned images, and the CSV export.

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "base/savefailure.h"
#include "history/storageservice.h"
#include "mcp/automationnotice.h"
#include "mcp/mcptools.h"
#include "mcp/setup/mcppanel.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/filechooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace vorpix {

namespace mcpaudit {

namespace {

// One field as a quoted CSV value; text a spreadsheet would run as a formula is
// prefixed with an apostrophe.
QByteArray field(QString text)
{
    // Built once and kept between calls, since an export runs this for seven fields of each row.
    // Only the first character is tested: "=1+1" leaves as "'=1+1" inside its quotes, while "a=1"
    // stays as it is. Empty text has no first character to look at and comes out as two quotes.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(u'\'');
    // CR LF is folded to LF before LF is widened to CR LF. Without the first step a break that is
    // already CR LF would become CR CR LF; with it, "a\r\nb" and "a\nb" both end as "a\r\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\n', QLatin1String("\r\n"));
    // Quotes inside the value are doubled before the enclosing pair is added, so that pair is not
    // doubled itself: say "hi" becomes "say ""hi""".
    text.replace(u'"', QLatin1String("\"\""));
    return '"' + text.toUtf8() + '"';
}

} // namespace

// Writes the rows in the order given and applies no filter of its own. An empty list still gives a
// valid file: the byte order mark and the header line.
QByteArray csv(const QList<McpAuditRow> &rows)
{
    // The mark is added as raw bytes ahead of everything else; spreadsheet programs use it to
    // recognise UTF-8, without which the Chinese text may be read in a local code page.
    QByteArray out = "\xEF\xBB\xBF";
    // The header does not pass through field(), so its commas are the column separators. A
    // translation has to keep eight names in this order with seven commas between them, or the
    // titles no longer stand over their values.
    out += McpPanel::tr("时间,工具,参数摘要,结果,判定,发起方,来源,锁屏时").toUtf8() + "\r\n";
    for (const McpAuditRow &r : rows) {
        // Same order as the header. The parameters go through the same argumentsShown() as the
        // table's column, so file and page agree, and the locked flag is a bare digit without
        // quotes.
        const QByteArrayList fields{field(r.createdAt.toString(Qt::ISODate)), field(r.tool),   field(mcptools::argumentsShown(r.params)),
                                    field(r.result),                          field(r.verdict), field(r.source),
                                    field(r.origin),                          r.locked ? "1" : "0"};
        out += fields.join(',') + "\r\n";
    }
    return out;
}

} // namespace mcpaudit

namespace {

// A row's outcome as the list says it: its word, the tip behind it and its colour.
struct AuditOutcome {
    QString word;
    QString tip;
    // TextPrimary stands for "no colour of its own": refreshAudit() compares with it and then
    // leaves the cell's foreground alone. The last return of auditOutcome() relies on this default
    // by giving two values only.
    ui::Role role = ui::Role::TextPrimary;
};

// Turns the stored verdict into what the list shows; `told` is the stored result text. A pending
// or interrupted call gets a fixed tip and `told` is ignored, the other outcomes add it to their
// tip when there is any.
AuditOutcome auditOutcome(const QString &verdict, const QString &told)
{
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls a "%2" inside the first value would be taken for a place to fill.
    const auto said = [&told](const QString &word) {
        return told.isEmpty() ? word : McpPanel::tr("%1 · 告诉 AI 客户端的是：%2").arg(word, told);
    };
    if (verdict == QLatin1String("pending"))
        return {McpPanel::tr("进行中"), McpPanel::tr("进行中 · 这次调用还在执行，结果还没有回来"), ui::Role::BrandText};
    if (verdict == QLatin1String("interrupted"))
        return {McpPanel::tr("已中断"),
                McpPanel::tr("已中断 · 这次调用还没结束，Vorpix 就退出了（崩溃或被强行结束）：结果没有记下，它可能已经做了一部分"),
                ui::Role::Warning};
    if (verdict == QLatin1String("denied"))
        return {McpPanel::tr("门控拒绝"), said(McpPanel::tr("门控拒绝")), ui::Role::Danger};
    if (verdict == QLatin1String("error"))
        return {McpPanel::tr("出错"), said(McpPanel::tr("出错")), ui::Role::Warning};
    // Reached by every verdict not named above, an unfamiliar one included, so a new verdict that
    // should not read as completed needs its own test before this line.
    return {McpPanel::tr("完成"), said(McpPanel::tr("完成"))};
}

QString originWord(const QString &origin)
{
    if (origin == QLatin1String("remote"))
        return McpPanel::tr("远程");
    if (origin == QLatin1String("local"))
        return McpPanel::tr("本机");
    if (origin == QLatin1String("unknown"))
        return McpPanel::tr("未知");
    return QStringLiteral("—");
}

} // namespace

// Creates the card's widgets and wires their signals, but loads no rows: the table stays empty
// until refreshAudit() runs. The table, its filters and the range bar are all made here, which is
// why refreshAudit() tests the table alone before using the rest.
ui::Card *McpPanel::buildAuditCard()
{
    auto *card = new ui::Card;
    m_auditCount = new ui::Badge(QString(), ui::Tone::Neutral);
    m_auditRefused = new ui::Badge(QString(), ui::Tone::Danger);
    m_auditRefused->hide();
    m_auditFilter = new QLineEdit;
    m_auditFilter->setObjectName(QStringLiteral("McpAuditFilter"));
    m_auditFilter->setPlaceholderText(tr("按工具名 / 发起方筛"));
    m_auditFilter->setAccessibleName(tr("按工具名 / 发起方筛"));
    m_auditFilter->setClearButtonEnabled(true);
    m_auditFilter->setFixedWidth(260);
    connect(m_auditFilter, &QLineEdit::textChanged, this, [this] { refreshAudit(); });
    m_auditOrigin = new QComboBox;
    m_auditOrigin->setObjectName(QStringLiteral("McpAuditOrigin"));
    m_auditOrigin->setAccessibleName(tr("按调用来源筛选审计"));
    // Each item's data is what refreshAudit() compares with a row's origin, and empty data means
    // no restriction. "remote-locked" is not compared that way; it is taken apart there into
    // origin "remote" plus the locked flag.
    m_auditOrigin->addItem(tr("全部来源"), QString());
    m_auditOrigin->addItem(tr("只看远程"), QStringLiteral("remote"));
    m_auditOrigin->addItem(tr("只看本机"), QStringLiteral("local"));
    m_auditOrigin->addItem(tr("锁屏期间的远程"), QStringLiteral("remote-locked"));
    // Connected after the items are in, because adding the first one moves the current index from
    // -1 to 0 and would already emit the signal.
    connect(m_auditOrigin, &QComboBox::currentIndexChanged, this, [this] { refreshAudit(); });
    auto *refresh = new ui::Button(tr("刷新"), ui::Button::Variant::Default);
    refresh->setSizeVariant(ui::Button::SizeVariant::Small);
    refresh->setAccessibleName(tr("刷新调用审计"));
    connect(refresh, &QPushButton::clicked, this, [this] { refreshAudit(); });
    auto *exportButton = new ui::Button(tr("导出 CSV"), ui::Button::Variant::Default);
    exportButton->setSizeVariant(ui::Button::SizeVariant::Small);
    exportButton->setAccessibleName(tr("导出 CSV"));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportAuditWithDialog(); });

    QHBoxLayout *actions = addCardHead(card, tr("调用审计"),
                                       tr("审计只留在本机的历史记录里，不上传。参数里的长文本会截断成摘要"));
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // order here is the order of the widgets in the card's head.
    for (QWidget *w : {static_cast<QWidget *>(m_auditCount), static_cast<QWidget *>(m_auditRefused),
                       static_cast<QWidget *>(m_auditOrigin), static_cast<QWidget *>(m_auditFilter),
                       static_cast<QWidget *>(refresh), static_cast<QWidget *>(exportButton)})
        actions->addWidget(w);

    // The seven columns are addressed by number in refreshAudit() and in its list of resize modes,
    // so a column added or moved here has to change there too. The verdict has no column; it is
    // folded into the outcome in column 3.
    m_auditTable = new QTableWidget(0, 7);
    m_auditTable->setObjectName(QStringLiteral("McpAuditTable"));
    m_auditTable->setAccessibleName(tr("调用审计"));
    m_auditTable->setHorizontalHeaderLabels(
        {tr("时间"), tr("工具"), tr("参数摘要"), tr("结果"), tr("发起方"), tr("来源"), tr("图")});
    m_auditTable->verticalHeader()->hide();
    m_auditTable->setAlternatingRowColors(true);
    m_auditTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_auditTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_auditTable->setSortingEnabled(true);
    m_auditTable->setMinimumHeight(380);
    m_auditTable->setMaximumHeight(520);
    m_auditTable->setTextElideMode(Qt::ElideRight);
    // 52 px leaves 2 px above and below a thumbnail of at most 48 px.
    m_auditTable->verticalHeader()->setDefaultSectionSize(52);
    QHeaderView *header = m_auditTable->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Interactive);
    header->resizeSection(3, 220);
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(5, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(6, QHeaderView::Fixed);
    header->resizeSection(6, 60);
    header->setSortIndicator(0, Qt::DescendingOrder);

    m_rangeBar = new QWidget;
    auto *rangeLayout = new QHBoxLayout(m_rangeBar);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    m_rangeLabel = new QLabel;
    m_rangeLabel->setObjectName(QStringLiteral("McpNote"));
    auto *showAll = new ui::Button(tr("显示全部"), ui::Button::Variant::Default);
    showAll->setSizeVariant(ui::Button::SizeVariant::Small);
    showAll->setAccessibleName(tr("显示全部"));
    connect(showAll, &QPushButton::clicked, this, [this] {
        m_rangeFrom = QDateTime();
        m_rangeTo = QDateTime();
        // Moving the combo box back would itself run refreshAudit(), so its signal is held and the
        // table reloads once. The explicit call below is needed anyway, for when the index is 0
        // already. Index 0 has to stay the item for all origins.
        const QSignalBlocker block(m_auditOrigin);
        m_auditOrigin->setCurrentIndex(0);
        refreshAudit();
    });
    rangeLayout->addWidget(m_rangeLabel, 1);
    rangeLayout->addWidget(showAll);
    m_rangeBar->hide();
    card->body()->addWidget(m_rangeBar);
    card->body()->addWidget(m_auditTable);
    return card;
}

// Reads the rows again, filters them in memory and rebuilds the table from nothing. Every filter
// change, the refresh button and showAuditRange() end here, so it must work from the widgets'
// current values and keep no state between runs except the thumbnails.
void McpPanel::refreshAudit()
{
    if (!m_auditTable)
        return;
    // Two valid ends switch the range on; a default QDateTime is invalid, which is how the button
    // for showing everything switches it off.
    const bool range = m_rangeFrom.isValid() && m_rangeTo.isValid();
    // The limit applies to the rows read, before any filter. A range may lie further back than the
    // latest 200 calls, so more are read for it.
    const QList<McpAuditRow> rows = StorageService::instance().listMcpAudit(range ? 1000 : 200);
    const QString filter = m_auditFilter->text().trimmed();
    const QString origin = m_auditOrigin->currentData().toString();
    m_rangeBar->setVisible(range);
    if (range)
        m_rangeLabel->setText(tr("只显示 %1 – %2 锁屏期间的远程调用")
                                  .arg(m_rangeFrom.toString(QStringLiteral("MM-dd HH:mm:ss")),
                                       m_rangeTo.toString(QStringLiteral("MM-dd HH:mm:ss"))));
    // With sorting on, setting a cell in the sorted column could move the row at once, and the
    // following cells would land in another row under the old index.
    m_auditTable->setSortingEnabled(false);
    // Filled in one go: no repaint and no column fitting per row.
    m_auditTable->setUpdatesEnabled(false);
    QHeaderView *header = m_auditTable->horizontalHeader();
    // The same modes as set in buildAuditCard(), to be put back after the fill. Columns that fit
    // their contents are made Interactive meanwhile, since they would otherwise be measured again
    // for each inserted row.
    const QList<QHeaderView::ResizeMode> fitted{QHeaderView::ResizeToContents, QHeaderView::ResizeToContents,
                                                QHeaderView::Stretch,          QHeaderView::Interactive,
                                                QHeaderView::ResizeToContents, QHeaderView::ResizeToContents,
                                                QHeaderView::Fixed};
    for (int c = 0; c < fitted.size(); ++c) {
        if (fitted[c] == QHeaderView::ResizeToContents)
            header->setSectionResizeMode(c, QHeaderView::Interactive);
    }
    m_auditTable->setRowCount(0);
    // Refusals are counted before the filters and `shown` after them, so the refusal badge keeps
    // its number while someone types in the filter.
    int refused = 0;
    int shown = 0;
    const QString explanation =
        tr("远程 = 调用方的 vorpix-mcp 跑在另一个会话里（例如通过 SSH 启动）；本机 = 与 Vorpix 同一个桌面会话。锁屏 = 调用发生时这台电脑处于锁屏状态");
    for (const McpAuditRow &r : rows) {
        if (r.verdict == QLatin1String("denied"))
            ++refused;
        // The caller as the list names it; the exported file's name for it finds it too.
        const QString caller = mcptools::callerDisplayName(r.source);
        if (!filter.isEmpty() && !r.tool.contains(filter, Qt::CaseInsensitive) && !caller.contains(filter, Qt::CaseInsensitive)
            && !r.source.contains(filter, Qt::CaseInsensitive))
            continue;
        if (origin == QLatin1String("remote-locked")) {
            if (r.origin != QLatin1String("remote") || !r.locked)
                continue;
        } else if (!origin.isEmpty() && r.origin != origin) {
            continue;
        }
        // Both ends are inclusive after the slack: a range of 10:00:05 to 10:00:10 admits calls
        // from 10:00:04 to 10:00:11. Only the time is tested here; being remote and locked is
        // tested by the origin choice above.
        if (range && (r.createdAt < m_rangeFrom.addSecs(-1) || r.createdAt > m_rangeTo.addSecs(1)))
            continue;
        const int row = m_auditTable->rowCount();
        m_auditTable->insertRow(row);
        // Makes one cell of the current row. Without a tip of its own the cell shows its full
        // value as one, so text cut off by the column can still be read.
        auto text = [&](int column, const QString &value, const QString &tip = QString()) {
            auto *item = new QTableWidgetItem(value);
            item->setToolTip(tip.isEmpty() ? value : tip);
            m_auditTable->setItem(row, column, item);
            return item;
        };
        text(0, r.createdAt.toString(QStringLiteral("MM-dd HH:mm:ss")));
        text(1, r.tool);
        text(2, mcptools::argumentsShown(r.params));
        // The outcome in the user's words; what the AI client was told (in English, as
        // it reads it) is behind it. A call whose row was written before it ran has
        // told the client nothing yet, or never did when the program ended meanwhile.
        const AuditOutcome shownOutcome = auditOutcome(r.verdict, r.result);
        QTableWidgetItem *result = text(3, shownOutcome.word, shownOutcome.tip);
        if (shownOutcome.role != ui::Role::TextPrimary)
            result->setForeground(ui::c(shownOutcome.role));
        text(4, caller);
        QTableWidgetItem *originItem =
            text(5, originWord(r.origin) + (r.locked ? tr(" · 锁屏") : QString()), explanation);
        if (r.origin == QLatin1String("remote") && r.locked)
            originItem->setForeground(ui::c(ui::Role::Warning));
        if (!r.thumb.isEmpty()) {
            // Decoded once per row: a filter typed letter by letter reloads the table.
            auto cached = m_auditThumbs.constFind(r.id);
            if (cached == m_auditThumbs.cend()) {
                // The cache is dropped whole instead of entry by entry. It can reach 4001 images;
                // the next new one clears it and starts again at one. Clearing invalidates
                // `cached`, so the iterator is taken anew from insert().
                if (m_auditThumbs.size() > 4000)
                    m_auditThumbs.clear();
                QImage image;
                QPixmap thumb;
                // The ratio is kept, so 1920 × 1080 becomes 48 × 27. Data that does not decode
                // leaves the pixmap null, and the null is cached as well: the bad image is not
                // decoded on every reload and its cell stays empty.
                if (image.loadFromData(r.thumb, "PNG"))
                    thumb = QPixmap::fromImage(image.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                cached = m_auditThumbs.insert(r.id, thumb);
            }
            if (!cached->isNull()) {
                auto *item = new QTableWidgetItem;
                item->setData(Qt::DecorationRole, *cached);
                item->setToolTip(tr("这次调用返回的图像（因为你打开了「记录截屏返回的图像」）"));
                m_auditTable->setItem(row, 6, item);
            }
        }
        ++shown;
    }
    // The modes come back once all rows are in, so each column is fitted one time for the whole
    // fill.
    for (int c = 0; c < fitted.size(); ++c)
        header->setSectionResizeMode(c, fitted[c]);
    // Switching sorting on sorts at once by the header's current column, so an order the user
    // picked survives the reload. Painting is allowed again only after that.
    m_auditTable->setSortingEnabled(true);
    m_auditTable->setUpdatesEnabled(true);
    // Column 3 can be dragged by the user; a width above 440 px falls back to 220 at the next
    // reload, so 500 becomes 220 while 400 stays.
    if (m_auditTable->columnWidth(3) > 440)
        m_auditTable->setColumnWidth(3, 220);
    m_auditCount->setText(filter.isEmpty() ? tr("最近 %n 条", nullptr, int(rows.size()))
                                           : tr("%1 / %n 条命中", nullptr, int(rows.size())).arg(shown));
    m_auditRefused->setText(tr("%n 次被拒", nullptr, refused));
    m_auditRefused->setVisible(refused > 0);
}

// The range is stored first because changing the combo box and clearing the filter can each run
// refreshAudit(), and those runs must already see it. The explicit call covers the case where
// neither widget changed.
void McpPanel::showAuditRange(const QDateTime &from, const QDateTime &to)
{
    m_rangeFrom = from;
    m_rangeTo = to;
    if (m_auditOrigin) {
        const int index = m_auditOrigin->findData(QStringLiteral("remote-locked"));
        if (index >= 0)
            m_auditOrigin->setCurrentIndex(index);
    }
    if (m_auditFilter)
        m_auditFilter->clear();
    refreshAudit();
    showTab(Audit);
}

// Reads the store again instead of taking the table's rows, so the page's filters and range do not
// narrow the file. The log gets the technical error, the toast a worded reason.
bool McpPanel::exportAudit(const QString &path)
{
    QString error;
    if (!checkedfile::write(path, mcpaudit::csv(StorageService::instance().listMcpAudit(1000)), &error)) {
        qCWarning(vpUi).noquote() << "MCP audit · export not written ·" << path << "·" << error;
        showToast(savefailure::notSaved(path, savefailure::why(path, checkedfile::lastFailure())), ToastKind::Error);
        return false;
    }
    showToast(tr("已导出到 %1").arg(pathdisplay::forDisplay(path)), ToastKind::Success);
    return true;
}

void McpPanel::exportAuditWithDialog()
{
    // The time in the proposed name has no colons, which Windows does not allow in file names, and
    // its seconds keep exports made one after another apart.
    const QString proposed =
        QStringLiteral("mcp-audit-%1.csv").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString path = filechooser::saveFile(this, tr("导出 MCP 调用审计"), proposed, tr("CSV 文件 (*.csv)"));
    // An empty path means that no file was chosen; nothing is written and no toast appears.
    if (!path.isEmpty())
        exportAudit(path);
}

} // namespace vorpix
