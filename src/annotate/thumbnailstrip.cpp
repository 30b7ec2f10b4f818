/*
 * Shows a row of thumbnails that are read in the background as their cells are painted. Painting
 * asks the model for an icon; if none is cached, the model starts a read on its thread pool and
 * returns an empty icon. The finished image comes back to the model's thread as a queued call, is
 * cached by row and announced with dataChanged, which makes the view paint the cell again. A
 * generation number ties each read to the list it was started for, and a shared, locked link keeps
 * late reads away from a destroyed model.
 */
#include "annotate/thumbnailstrip.h"

#include "base/imagefile.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QIcon>
#include <QImageReader>
#include <QListView>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <memory>

namespace vorpix {

namespace {

// The longest time the model's destructor blocks on running reads when an application object
// exists.
constexpr int kPoolWaitMs = 3000;

class ThumbDelegate : public ui::ShownTextDelegate {
public:
    using ui::ShownTextDelegate::ShownTextDelegate;

    // A fixed size that asks the model for nothing, so measuring a cell here does not start a
    // read.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(ThumbnailStrip::kCell, ThumbnailStrip::kCell);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QRect r = option.rect.adjusted(3, 3, -3, -3);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 6, 6);
        painter->fillPath(path, ui::Color::SurfaceBase);
        // Asking for the decoration is what starts the read of a thumbnail that is not cached.
        // Until it arrives the pixmap is null and the cell shows just its background and border.
        const QPixmap pm = qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
                               .pixmap(QSize(ThumbnailModel::kEdge, ThumbnailModel::kEdge));
        if (!pm.isNull()) {
            // The clip applies to the picture alone; it is undone before the border is drawn,
            // which would otherwise lose its outer half.
            painter->save();
            painter->setClipPath(path);
            painter->drawPixmap(thumbnailTargetRect(r, pm.size()), pm);
            painter->restore();
        }
        QPen pen;
        // Selection is tested first, so a selected cell under the mouse keeps the selected border.
        if (option.state & QStyle::State_Selected)
            pen = QPen(ui::Color::BrandBright, 2.4);
        else if (option.state & QStyle::State_MouseOver)
            pen = QPen(ui::Color::TextDisabled, 1);
        else
            pen = QPen(ui::Color::Border, 1);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The half-pixel shift puts a pen of width 1 on pixel centres, so it stays sharp with
        // antialiasing on.
        painter->drawRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1), 6, 6);
        painter->restore();
    }
};

} // namespace

QRect thumbnailTargetRect(const QRect &inner, const QSize &pixmapSize)
{
    // Fits the picture into the cell with its proportions kept, enlarging small ones too. In a 100
    // x 100 cell at the origin, a 200 x 100 pixmap becomes 100 x 50 with left = 49 - 49 = 0 and
    // top = 49 - 24 = 25, leaving 25 rows above and below.
    const QSize size = pixmapSize.scaled(inner.size(), Qt::KeepAspectRatio);
    const int left = (inner.left() + inner.right()) / 2 - (size.width() - 1) / 2;
    const int top = (inner.top() + inner.bottom()) / 2 - (size.height() - 1) / 2;
    return QRect(QPoint(left, top), size);
}

// ---------------------------------------------------------------------------

// Reads finishing after their model died must not touch it: the model clears the
// pointer under the lock before it goes.
struct ThumbnailReadLink {
    QMutex mutex;
    // Read and written under the mutex once reads can run; null means the model is gone.
    ThumbnailModel *model = nullptr;
};

// The pool gets no parent, because the destructor decides whether to delete it or hand it on. As a
// child it would be deleted with the model, and a pool's destructor waits for its threads.
ThumbnailModel::ThumbnailModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_pool(new QThreadPool)
{
    m_link = std::make_shared<ThumbnailReadLink>();
    m_link->model = this;
}

ThumbnailModel::~ThumbnailModel()
{
    {
        // Comes before the wait, so a read that ends from here on finds null. A reader that
        // already holds the lock finishes posting first, and Qt discards calls still queued for
        // the model when the model is destroyed.
        QMutexLocker lock(&m_link->mutex);
        m_link->model = nullptr;
    }
    // Drops reads that have not started, leaving just the running ones to wait for.
    m_pool->clear();
    // A read stuck on a slow disk must not hang the window that closes: the pool is
    // then left to the application, finishes later and its result goes nowhere.
    if (m_pool->waitForDone(kPoolWaitMs) || !QCoreApplication::instance())
        delete m_pool;
    else
        m_pool->setParent(QCoreApplication::instance());
}

// The cache, pending and failed sets are keyed by row, so they are emptied with the list. Running
// reads are not stopped; the raised generation makes finishRead ignore them.
void ThumbnailModel::setPaths(const QStringList &paths)
{
    beginResetModel();
    m_paths = paths;
    m_cache.clear();
    m_pending.clear();
    m_failed.clear();
    ++m_generation;
    endResetModel();
}

QString ThumbnailModel::pathAt(int row) const
{
    return row >= 0 && row < m_paths.size() ? m_paths.at(row) : QString();
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_paths.size())
        return {};
    if (role == Qt::DecorationRole) {
        const auto it = m_cache.constFind(row);
        if (it != m_cache.constEnd())
            return QIcon(*it);
        // Returns at once with an empty icon; the view asks again after dataChanged.
        requestThumbnail(row);
        return QIcon();
    }
    // A screen reader names a picture by its file, as its tool tip does.
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return QFileInfo(m_paths.at(row)).fileName();
    return {};
}

void ThumbnailModel::requestThumbnail(int row) const
{
    // Each row is read at most once per list, whether the read succeeds or fails, however often
    // the view repaints.
    if (row < 0 || row >= m_paths.size() || m_pending.contains(row) || m_cache.contains(row) || m_failed.contains(row))
        return;
    m_pending.insert(row);
    // The task gets copies of all it needs and never the model itself, which may be gone by the
    // time it runs.
    const std::shared_ptr<ThumbnailReadLink> link = m_link;
    const QString path = m_paths.at(row);
    const quint64 generation = m_generation;
    m_pool->start([link, path, row, generation] {
        const QImage image = readThumbnail(path);
        // Taken after the read, so a slow file does not hold the lock that the destructor needs.
        // It is held while posting, so the model cannot disappear between the check and the call.
        QMutexLocker lock(&link->mutex);
        if (ThumbnailModel *model = link->model) {
            QMetaObject::invokeMethod(
                model, [model, generation, row, image] { model->finishRead(generation, row, image); },
                Qt::QueuedConnection);
        }
    });
}

// Runs on a pool thread, so it returns a QImage, which unlike QPixmap is fit for use outside the
// GUI thread.
QImage ThumbnailModel::readThumbnail(const QString &path)
{
    // A sibling the user did not open is read within the same bounds as one opened.
    return imagefile::read(path, QSize(kEdge, kEdge));
}

void ThumbnailModel::finishRead(quint64 generation, int row, const QImage &image)
{
    // Tested before m_pending is touched: if a read of row 2 from generation 4 ends during
    // generation 5, row 2 may already be pending again for the new list.
    if (generation != m_generation)
        return; // read for an earlier list: the row may name another file now
    m_pending.remove(row);
    if (image.isNull())
        m_failed.insert(row);
    else
        m_cache.insert(row, QPixmap::fromImage(image));
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
}

// ---------------------------------------------------------------------------

ThumbnailStrip::ThumbnailStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ThumbnailStrip"));
    // A plain QWidget subclass needs this attribute to paint the background and border from its
    // style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#ThumbnailStrip{background-color:%1;border-top:1px solid %2;}"
                                 "QListView{background:transparent;border:none;outline:none;}"
                                 "QScrollBar:horizontal{height:8px;background:transparent;margin:0;}"
                                 "QScrollBar::handle:horizontal{background:%3;border-radius:4px;min-width:30px;}"
                                 "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0;}")
                      .arg(ui::Color::SurfaceGlass.name(), ui::Color::Border.name(), ui::Color::TextDisabled.name()));

    m_model = new ThumbnailModel(this);
    m_view = new QListView(this);
    m_view->setModel(m_model);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(false);
    m_view->setViewMode(QListView::IconMode);
    // Icon mode by default wraps items and lets them be dragged about; the explicit settings keep
    // one fixed row.
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setUniformItemSizes(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setIconSize(QSize(ThumbnailModel::kEdge, ThumbnailModel::kEdge));
    m_view->setGridSize(QSize(kCell, kCell));
    // The delegate is a child of the view because setItemDelegate does not take ownership.
    m_view->setItemDelegate(new ThumbDelegate(m_view));
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Reached by Tab: the arrows move along the strip, Enter or Space opens the picture.
    m_view->setFocusPolicy(Qt::TabFocus);
    m_view->installEventFilter(this);
    m_view->setAccessibleName(tr("缩略图"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_view);

    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT activated(index.row());
    });
}

bool ThumbnailStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter are separate keys. Returning true consumes the press, so
        // the view does not act on it as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_view->currentIndex().isValid()) {
            Q_EMIT activated(m_view->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ThumbnailStrip::setPaths(const QStringList &paths)
{
    m_model->setPaths(paths);
}

// Selects without emitting activated, which comes just from clicks and keys. A row outside the
// list leaves the selection as it is.
void ThumbnailStrip::setCurrentIndex(int row)
{
    if (row < 0 || row >= count())
        return;
    m_view->setCurrentIndex(m_model->index(row));
    // Scrolling waits for the event loop so that the view can lay out first. The list may have
    // shrunk by then, so the row is checked again; the timer is dropped if the strip is destroyed.
    QTimer::singleShot(0, this, [this, row] {
        if (row < count())
            m_view->scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
    });
}

int ThumbnailStrip::count() const
{
    return m_model->rowCount();
}

int ThumbnailStrip::currentIndex() const
{
    // Gives -1 when no picture is current.
    return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

void ThumbnailStrip::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    // Stored before the signal, so a slot that calls back with the same value returns at once. The
    // strip does not hide or resize itself here; that is left to whoever receives the signal.
    m_collapsed = collapsed;
    Q_EMIT collapseToggled(collapsed);
}

void ThumbnailStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Deferred so that it runs after the show event has been handled.
    QTimer::singleShot(0, this, [this] {
        // Lays the items out again at the strip's final size.
        const QSize grid = m_view->gridSize();
        // Widens the grid by one pixel and sets it back, so the cell size ends up unchanged.
        m_view->setGridSize(QSize(grid.width() + 1, grid.height()));
        m_view->setGridSize(grid);
        if (m_view->currentIndex().isValid())
            m_view->scrollTo(m_view->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

} // namespace vorpix
