// Tiles of the library: decoded on the image decode pool at tile size, cached by id,
// badged on the GUI thread; the progress row and the unreadable-thumbnail notice.
#include "history/historypanel.h"

#include "base/decodepool.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmapCache>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace vorpix {

namespace {

// Leaves the painter with the bold font and the text pen set, so a caller that fills another shape
// afterwards has to put its own pen back first.
void drawBadgeText(QPainter &painter, const QRect &rect, const QString &text)
{
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(ui::onSolidText());
    painter.drawText(rect, Qt::AlignCenter, text);
}

} // namespace

QIcon HistoryPanel::thumbIcon(const QPixmap &picture)
{
    // The style tints a picture that has no chosen look of its own with the theme's
    // highlight: the chosen tile or row keeps the capture's own colours instead, its
    // frame says it is chosen.
    QIcon icon(picture);
    // Both states hold the same pixmap, so choosing a tile changes nothing inside the picture.
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

// QPixmapCache is shared by the whole application, so the prefix keeps these keys apart from
// others. Id 42 gives histthumb_42. The cached pixmap is the bare tile, without badges.
QString HistoryPanel::thumbCacheKey(qint64 id)
{
    return QStringLiteral("histthumb_%1").arg(id);
}

// QImageReader reads pictures, not videos, so a video is decoded from the path StorageService
// gives for its file name. Other records are decoded from their own file.
QString HistoryPanel::thumbSourceFor(const ShotRecord &record)
{
    if (isVideoFile(record.path))
        return StorageService::internalCopyPath(record.filename);
    return record.path;
}

// Runs on a pool thread: it works on its arguments alone, touches no panel state and returns a
// QImage, because a QPixmap belongs to the GUI thread. A null image tells finishThumbDecode that
// the file could not be read.
QImage HistoryPanel::decodeThumbBase(const QString &path, int width, int height, QRgb background)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (width > 0 && height > 0) {
        // With a recorded size the reader scales while it reads, which can spare a full-size
        // decode; this also enlarges captures smaller than the tile. For a very long, thin picture
        // one side can round down to 0, and then the file is read at full size and reduced below.
        const QSize scaled = QSize(width, height).scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio);
        if (scaled.width() > 0 && scaled.height() > 0)
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    QImage tile(kTileWidth, kTileHeight, QImage::Format_ARGB32_Premultiplied);
    // The fill shows in the bars beside a picture of another shape and through transparent pixels.
    // The theme colour is thus baked into the tile, and a new theme needs a new decode.
    tile.fill(QColor::fromRgba(background));
    // Catches pictures without a usable recorded size, and those whose sides were swapped by the
    // auto-transform after scaling. Smaller ones are centred as they are.
    if (image.width() > kTileWidth || image.height() > kTileHeight)
        image = image.scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint((kTileWidth - image.width()) / 2, (kTileHeight - image.height()) / 2), image);
    painter.end();
    return tile;
}

void HistoryPanel::requestThumbDecode(qint64 id, const QString &path, int width, int height)
{
    // One decode per tile at a time: while a search is typed every keystroke lists
    // mostly the same shots again, and their tiles are already on the way.
    const QRgb background = ui::c(ui::Role::SurfaceRaised).rgba();
    // The background is part of the key: after a theme change the same id may be decoded again
    // while the decode with the old colour is still running.
    const QPair<qint64, QRgb> decode(id, background);
    if (decodesInFlight.contains(decode))
        return;
    decodesInFlight.insert(decode);
    // The panel owns the watcher, so the lambda cannot run on a destroyed panel.
    auto *watcher = new QFutureWatcher<QImage>(this);
    ++pendingDecodes;
    ++totalDecodes;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, decode] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        // Released before the result is handled, whether it succeeded or not, so the same tile can
        // be requested again later.
        decodesInFlight.remove(decode);
        finishThumbDecode(decode.first, image);
    });
    // The future is set after the connection; a decode that ended very quickly could otherwise
    // finish without the lambda hearing of it.
    watcher->setFuture(QtConcurrent::run(imageDecodePool(), &HistoryPanel::decodeThumbBase, path, width,
                                         height, background));
}

// Works through the ids that makeGridItem put aside during a filter reload. An id that is no
// longer listed, or whose tile has reached the cache meanwhile, is skipped.
void HistoryPanel::requestDeferredDecodes()
{
    // The list is emptied as it is taken, so no id is requested twice from it.
    const QList<qint64> ids = std::exchange(deferredDecodes, {});
    QPixmap cached;
    for (qint64 id : ids) {
        const ShotRecord *record = listedRecord(id);
        if (record && !QPixmapCache::find(thumbCacheKey(id), &cached))
            requestThumbDecode(id, thumbSourceFor(*record), record->width, record->height);
    }
    refreshStates();
}

void HistoryPanel::finishThumbDecode(qint64 id, const QImage &image)
{
    // reloadList sets the counter back to 0 without cancelling running decodes, so a late result
    // must not push it below zero.
    if (pendingDecodes > 0)
        --pendingDecodes;
    if (image.isNull()) {
        // The id is remembered as unreadable, which feeds the notice in refreshStates and the text
        // in the table row. It leaves the set again when a later decode succeeds.
        failedThumbIds.insert(id);
        QPixmapCache::remove(thumbCacheKey(id));
        refreshStates();
        if (table) {
            const ShotRecord *record = listedRecord(id);
            for (int i = 0; record && i < table->topLevelItemCount(); ++i) {
                QTreeWidgetItem *row = table->topLevelItem(i);
                if (row->data(0, Qt::UserRole).toLongLong() == id) {
                    fillTableRow(row, *record);
                    break;
                }
            }
        }
        return;
    }
    failedThumbIds.remove(id);
    const QPixmap tile = QPixmap::fromImage(image);
    // Cached even if the record is no longer listed, so the tile is ready when a changed filter
    // brings it back.
    QPixmapCache::insert(thumbCacheKey(id), tile);
    applyDecodedThumb(id, tile);
    refreshStates();
}

// Finds the items by id rather than by position, because the list may have been reloaded or the
// table sorted while the decode ran. The table gets the plain tile at 48 × 36, without badges.
void HistoryPanel::applyDecodedThumb(qint64 id, const QPixmap &tile)
{
    const ShotRecord *record = listedRecord(id);
    if (!record)
        return;
    for (int i = 0; grid && i < grid->count(); ++i) {
        QListWidgetItem *item = grid->item(i);
        if (item->data(Qt::UserRole).toLongLong() == id) {
            item->setIcon(thumbIcon(composeThumbBadges(tile, *record)));
            break;
        }
    }
    for (int i = 0; table && i < table->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = table->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toLongLong() == id) {
            row->setData(ColThumb, Qt::DecorationRole,
                         thumbIcon(tile.scaled(48, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            // Removes the unreadable text and its tip that fillTableRow may have left from an
            // earlier failure.
            row->setText(ColThumb, QString());
            row->setToolTip(ColThumb, QString());
            break;
        }
    }
}

// Draws on a copy, so the cached tile stays bare and a changed pin or category needs new badges
// but no new decode. The AI badge wins over the recording badge when both conditions hold.
QPixmap HistoryPanel::composeThumbBadges(const QPixmap &tile, const ShotRecord &record) const
{
    QPixmap out = tile.copy();
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (record.category == QLatin1String("ai") || record.filename.startsWith(QLatin1String("Vorpix_AI_"))) {
        const QRect rect(6, 6, 24, 14);
        painter.setBrush(ui::c(ui::Role::Ai));
        painter.drawRoundedRect(rect, 3, 3);
        drawBadgeText(painter, rect, QStringLiteral("AI"));
    } else if (record.category == QLatin1String("recording")) {
        const QRect rect(6, 6, 28, 14);
        const int dot = record.path.lastIndexOf(QLatin1Char('.'));
        // A path ending in clip.mp4 gives MP4; a path without a dot gives REC.
        const QString label = dot >= 0 ? record.path.mid(dot + 1).toUpper() : QStringLiteral("REC");
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::c(ui::Role::Record));
        painter.drawRoundedRect(rect, 3, 3);
        drawBadgeText(painter, rect, label);
    }
    if (record.pinned) {
        // drawBadgeText left its text pen on the painter, which would outline the pin's square.
        // The coordinates below are fixed, so a different tile width means moving them by hand.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::c(ui::Role::BrandFill));
        painter.drawRoundedRect(QRect(122, 6, 16, 16), 4, 4);
        painter.drawPixmap(124, 8, IconFactory::make(IconFactory::Pin, ui::onSolidText(), 11).pixmap(11, 11));
    }
    painter.end();
    return out;
}

void HistoryPanel::refreshThumbnails()
{
    if (!grid)
        return;
    for (int i = 0; i < grid->count(); ++i) {
        QListWidgetItem *item = grid->item(i);
        const ShotRecord *record = listedRecord(item->data(Qt::UserRole).toLongLong());
        if (!record)
            continue;
        QPixmap tile;
        // The old tile stays in view with fresh badges until its replacement arrives, so the grid
        // does not flash empty.
        if (QPixmapCache::find(thumbCacheKey(record->id), &tile))
            item->setIcon(thumbIcon(composeThumbBadges(tile, *record)));
        // Dropped so that a reload before the new decode ends does not take the old tile for a
        // current one.
        QPixmapCache::remove(thumbCacheKey(record->id));
        requestThumbDecode(record->id, thumbSourceFor(*record), record->width, record->height);
    }
}

QWidget *HistoryPanel::buildLoadingRow()
{
    loadingRow = new QWidget(this);
    auto *layout = new QHBoxLayout(loadingRow);
    layout->setContentsMargins(16, 12, 16, 12);
    loadingLabel = new QLabel(loadingRow);
    loadingLabel->setObjectName(QStringLiteral("HistoryLoadingText"));
    layout->addWidget(loadingLabel);
    // refreshStates shows the row while decodes are pending and writes its text.
    loadingRow->hide();
    return loadingRow;
}

QWidget *HistoryPanel::buildBrokenBanner()
{
    brokenBannerWrap = new QWidget(this);
    auto *layout = new QVBoxLayout(brokenBannerWrap);
    layout->setContentsMargins(16, 8, 16, 16);
    brokenBanner = new ui::Banner(ui::Banner::Kind::Danger, brokenBannerWrap);
    brokenBanner->setIcon(IconFactory::TriangleAlert);
    layout->addWidget(brokenBanner);

    // The label stays empty here because it names a count, which refreshStates fills in before the
    // notice is shown.
    removeBrokenButton = new ui::Button(QString(), ui::Button::Variant::Default, brokenBanner);
    removeBrokenButton->setSizeVariant(ui::Button::SizeVariant::Small);
    removeBrokenButton->setLeadingIcon(IconFactory::Trash);
    connect(removeBrokenButton, &QPushButton::clicked, this, &HistoryPanel::removeBrokenRecords);
    brokenBanner->addAction(removeBrokenButton);

    auto *gotIt = new ui::Button(tr("知道了"), ui::Button::Variant::Ghost, brokenBanner);
    gotIt->setSizeVariant(ui::Button::SizeVariant::Small);
    gotIt->setAccessibleName(tr("知道了，暂时收起打不开提示"));
    connect(gotIt, &QPushButton::clicked, this, [this] {
        // Dismissal is kept per id, so the notice comes back when a record outside this set turns
        // out unreadable.
        for (qint64 id : std::as_const(brokenIds))
            dismissedBrokenIds.insert(id);
        brokenBannerWrap->hide();
    });
    brokenBanner->addAction(gotIt);
    brokenBannerWrap->hide();
    return brokenBannerWrap;
}

} // namespace vorpix
