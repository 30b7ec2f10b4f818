#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <memory>

class QListView;

namespace vorpix {

struct ThumbnailReadLink;

// File paths as list rows whose icons are read lazily: one file per task on a pool of
// the model's own, decoded at thumbnail size, cached by row. A file that cannot be read
// is remembered and not tried again until the list changes; a read that finishes after
// the list changed is dropped.
class ThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kEdge = 72;

    explicit ThumbnailModel(QObject *parent = nullptr);
    ~ThumbnailModel() override;

    void setPaths(const QStringList &paths);
    QString pathAt(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void requestThumbnail(int row) const;

    // The finished thumbnail of a row, null when not read (yet).
    QPixmap thumbnailAt(int row) const { return m_cache.value(row); }
    bool hasFailed(int row) const { return m_failed.contains(row); }
    // Waits at most `msecs` for the reads in progress; true when none is left.
    bool waitForReads(int msecs) { return m_pool->waitForDone(msecs); }

    // Reads one thumbnail: the image scaled to fit kEdge x kEdge while decoding (small
    // images are enlarged), null when the file cannot be read. Thread-safe.
    static QImage readThumbnail(const QString &path);

private:
    void finishRead(quint64 generation, int row, const QImage &image);

    QStringList m_paths;
    mutable QHash<int, QPixmap> m_cache;
    mutable QSet<int> m_pending;
    QSet<int> m_failed;
    quint64 m_generation = 0;
    std::shared_ptr<ThumbnailReadLink> m_link;
    QThreadPool *m_pool; // owned; see the destructor
};

// A horizontal strip of image thumbnails. Its owner lays it out and reads `isCollapsed`
// (the strip does not hide itself).
class ThumbnailStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 84;

    explicit ThumbnailStrip(QWidget *parent = nullptr);

    void setPaths(const QStringList &paths);
    void setCurrentIndex(int row);
    int count() const;
    int currentIndex() const;
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    ThumbnailModel *model() const { return m_model; }
    QListView *view() const { return m_view; }

Q_SIGNALS:
    void activated(int row);
    void collapseToggled(bool collapsed);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThumbnailModel *m_model = nullptr;
    QListView *m_view = nullptr;
    bool m_collapsed = false;
};

// Where a thumbnail of `pixmapSize` is drawn inside the tile's inner rectangle: scaled
// to fit it, keeping the aspect ratio, centred.
QRect thumbnailTargetRect(const QRect &inner, const QSize &pixmapSize);

} // namespace vorpix
