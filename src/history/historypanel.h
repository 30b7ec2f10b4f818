#pragma once

#include "history/storageservice.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorpix {

namespace ui {
class Banner;
class Button;
class Empty;
} // namespace ui

// The screenshot library: browses, filters, searches and sorts what the history store
// keeps, as a thumbnail grid or a sortable table, shows the selected item's details
// and acts on it. Embedded it is the control center's history page (no title or
// status bar of its own, its status goes out as the page summary); standalone it is a
// frameless window of its own. Closing only hides it.
//
// The list follows StorageService::historyChanged: a visible panel reloads at once,
// a hidden one once when it is shown again. Tiles are decoded on the image decode
// pool and applied by id when they arrive, the last one winning.
class HistoryPanel : public QWidget {
    Q_OBJECT
public:
    enum Column { ColIndex = 0, ColThumb, ColName, ColType, ColDim, ColSize, ColTime, ColActions, ColCount };
    Q_ENUM(Column)

    static constexpr int kTileWidth = 144;
    static constexpr int kTileHeight = 96;
    // After a keystroke in the search field, the tiles of the list are decoded once no
    // other key has come for this long.
    static constexpr int kTypingPauseMs = 250;

    explicit HistoryPanel(QWidget *parent = nullptr);
    ~HistoryPanel() override;

    void setEmbedded(bool embedded);
    bool isEmbedded() const { return embedded; }
    void toggle();
    static int liveInstanceCount();
    void setCapacityBannerVisible(bool visible);
    void reload();
    void applyTheme();

    // The pixmap-cache key of a shot's tile (without badges).
    static QString thumbCacheKey(qint64 id);
    // The file a tile is decoded from: the internal copy for a video, else the file.
    static QString thumbSourceFor(const ShotRecord &record);
    // A tile of kTileWidth × kTileHeight on `background` with the picture fitted and
    // centred, read at reduced size when the size is known; null when unreadable.
    // Any thread.
    static QImage decodeThumbBase(const QString &path, int width, int height, QRgb background);
    // The detail pane's picture: the file read at a size fitting `target`. Any thread.
    static QImage decodePreview(const QString &path, const QSize &target);
    // A copy of the tile with the AI or recording badge and the favourite badge.
    QPixmap composeThumbBadges(const QPixmap &tile, const ShotRecord &record) const;
    // A tile's or a row's thumbnail, in the capture's own colours when it is chosen too.
    static QIcon thumbIcon(const QPixmap &picture);
    // The tags as typed: split at ASCII commas, trimmed, empty parts and repeats
    // (exact comparison) dropped, first-seen order kept.
    static QStringList parseTagsText(const QString &text);
    // The group header's summary of a filter from its parts.
    static QString groupTitleFor(const QString &scopeLabel, const QString &typeLabel, const QString &searchText,
                                 const QString &sortLabel);
    // The five type labels by category.
    static QString typeLabelFor(const QString &category);

    // For tests and the hub: read-only views of the state.
    const HistoryFilter &currentFilter() const { return filter; }
    const QList<ShotRecord> &listedRecords() const { return records; }
    qint64 selectedId() const { return currentId; }
    void selectId(qint64 id);
    bool isListMode() const { return listMode; }
    void setListMode(bool on);
    // Tiles being decoded or waiting for the typing to pause.
    int runningDecodes() const { return pendingDecodes + int(deferredDecodes.size()); }
    bool thumbFailed(qint64 id) const { return failedThumbIds.contains(id); }
    QList<qint64> unreadableIds() const { return brokenIds; }
    void removeBrokenRecords();
    void commitTagsEdit();

Q_SIGNALS:
    void openInViewerRequested(const QList<QString> &imagePaths, int index);
    void playVideoRequested(const QString &path, int fps);
    void summaryChanged(const QString &text);
    // An export of the current item has finished (written or not), off the GUI thread.
    void exportFinished(const QString &target, bool written);
    void capacitySettingsRequested();
    // Beyond the favourite flag: a pin window of the item and the item in the editor.
    // `shotId` is the item's row, which text recognised on the pin goes to.
    void pinImageRequested(const QPixmap &image, const QString &path, qint64 shotId);
    void editImageRequested(const QPixmap &image);

public Q_SLOTS:
    void onHistoryChanged();
    void onFilterChanged();
    void onItemClicked(QListWidgetItem *item);
    void onItemContextMenu(const QPoint &pos);
    void showItemMenu(const QPoint &globalPos);
    bool selectedIsVideo() const;
    void onCopyCurrent();
    void onPinCurrent();
    void onTogglePinned();
    void onExportCurrent();
    void onDeleteCurrent();
    void onLocateCurrent();
    void onPinToDesktopCurrent();
    void onEditCurrent();

public:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The selected item in the viewer, with the listed images as its playlist, or a
    // recording in the player.
    void openSelectedInViewer();

    // Export of a shot's file to a chosen target, as the export action does after the
    // dialog: refuses the source itself, copies same-format targets byte for byte,
    // re-encodes otherwise (checked write). False with `error` on failure.
    static bool exportShotFile(const ShotRecord &shot, const QString &target, QString *error);
    // Whether two paths name one file (same canonical path, or same absolute path).
    static bool isSameFile(const QString &a, const QString &b);

    // The export action asks its target through this (a file dialog by default), so
    // tests can answer it.
    std::function<QString(const QString &caption, const QString &suggested, const QString &filter)> askSaveTarget;
    // The question before removing unreadable records; true proceeds.
    std::function<bool(int count)> confirmRemoveBroken;
    // The question before deleting the selected item (its text from deleteQuestion);
    // true deletes.
    std::function<bool(const QString &question)> confirmDelete;
    // What deleting a shot from the history does to its file, as the user is asked it:
    // the user's own file stays (named with its folder), a file already gone is said
    // so, and a shot that lives only in the history is lost with it.
    static QString deleteQuestion(const ShotRecord &shot);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QFrame *buildTitleBar();
    QWidget *buildCapacityBanner();
    void refreshCapacityBanner();
    QFrame *buildStatusBar();
    void updateStatusBar();
    // The list for the current filter. After a change of the filter alone (a keystroke
    // in the search field) the library's totals in the status bar are kept, as the
    // library did not change and counting 100,000 rows costs more than the search, and
    // the tiles are decoded once the typing pauses: decoding the tiles of every list
    // a word passes through would take the cores from the next keystroke.
    void reloadList(bool filterOnly);
    void requestDeferredDecodes();
    void emitEmbeddedSummary();
    QString panelStyleSheet() const;
    void refreshVectorIcons();

    QFrame *buildToolbar();
    QWidget *buildLeftGrid();
    QWidget *buildLeftTable();
    void refreshGroupHeader();
    QListWidgetItem *makeGridItem(const ShotRecord &record);
    void fillTableRow(QTreeWidgetItem *row, const ShotRecord &record);
    void updateViewMode();
    void rebuildTable();
    void markCurrentRow();
    void refreshStates();
    void refreshChipIcons();
    void refreshViewToggleIcons();
    const ShotRecord *listedRecord(qint64 id) const;

    QWidget *buildLoadingRow();
    QWidget *buildBrokenBanner();
    void requestThumbDecode(qint64 id, const QString &path, int width, int height);
    void finishThumbDecode(qint64 id, const QImage &image);
    void applyDecodedThumb(qint64 id, const QPixmap &tile);
    void refreshThumbnails();

    QFrame *buildRightDetail();
    void refreshDetail();
    // The file name shortened to its row (the whole name is kept and is its tool tip).
    void fitFileName();
    QWidget *makeRowActions(qint64 id);
    // The selected shot's image; null, after a toast with this title, when unreadable.
    QPixmap currentPixmapFor(const QString &toastTitle) const;
    void refreshRowIcons();
    static QString contextMenuStyleSheet();

    HistoryFilter filter;
    QList<ShotRecord> records;
    qint64 currentId = -1;
    QListWidget *grid = nullptr;
    QTreeWidget *table = nullptr;
    ui::Empty *emptyState = nullptr;
    QWidget *loadingRow = nullptr;
    QLabel *loadingLabel = nullptr;
    ui::Banner *brokenBanner = nullptr;
    QWidget *brokenBannerWrap = nullptr;
    ui::Button *removeBrokenButton = nullptr;
    QSet<qint64> dismissedBrokenIds;
    QList<qint64> brokenIds;
    QSet<qint64> failedThumbIds;
    QSet<QPair<qint64, QRgb>> decodesInFlight;
    int pendingDecodes = 0;
    QList<qint64> deferredDecodes;
    bool deferDecodes = false;
    QTimer *decodeDelay = nullptr;
    int totalDecodes = 0;
    ui::Banner *capacityBanner = nullptr;
    QWidget *capacityBannerWrap = nullptr;
    QLineEdit *searchEdit = nullptr;
    QAction *searchAction = nullptr;
    QPushButton *chipAll = nullptr;
    QPushButton *chipToday = nullptr;
    QPushButton *chipWeek = nullptr;
    QPushButton *chipFavorites = nullptr;
    QPushButton *gridViewButton = nullptr;
    QPushButton *listViewButton = nullptr;
    QComboBox *sortCombo = nullptr;
    QComboBox *typeCombo = nullptr;
    QPushButton *refreshButton = nullptr;
    QLabel *groupTitle = nullptr;
    QLabel *groupHint = nullptr;
    QWidget *groupHeaderRow = nullptr;
    bool listMode = false;
    bool tableStale = true;
    QWidget *detailPane = nullptr;
    QLabel *previewLabel = nullptr;
    QLabel *metaFilename = nullptr;
    QLabel *metaSize = nullptr;
    QLabel *metaBytes = nullptr;
    QLabel *metaCreated = nullptr;
    QLabel *metaSha = nullptr;
    QLineEdit *tagsEdit = nullptr;
    QPushButton *favoriteButton = nullptr;
    QTextEdit *ocrText = nullptr;
    QFrame *statusBar = nullptr;
    QLabel *statusInfo = nullptr;
    QLabel *statusSelection = nullptr;
    QLabel *statusDb = nullptr;
    bool embedded = false;
    QFrame *titleBar = nullptr;
    QPoint dragOffset;
    bool dragging = false;
    bool reloadPending = false;
    bool totalsStale = true;
    int totalShots = 0;
    qint64 totalBytes = 0;
    // The preview shown or being decoded: its source file and size.
    QString previewKey;

    static int s_liveCount;
};

} // namespace vorpix
