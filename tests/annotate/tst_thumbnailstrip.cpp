/*
 * Exercises the thumbnail model and the strip widget built on it, with PNG files and one junk file
 * written to a temporary folder. Asking the model for a row's decoration starts a read and yields
 * a null icon at first; the thumbnail is there once waitForReads has returned and pending events
 * have run, and readRow packs up that order. The model tests cover scaling, remembered failures
 * and results that arrive for a replaced list. The last test drives a visible strip through its
 * index, collapse and click signals.
 */
#include "annotate/thumbnailstrip.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// Returns an empty path when saving fails, so a failed write shows up later as a row whose
// thumbnail never appears.
QString writePng(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG"))
        return {};
    return path;
}

// The name ends in .png but the content is plain text, so the file opens normally and only the
// decoding fails.
QString writeJunk(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("not an image at all");
    return path;
}

// Asks for the row's icon and waits until its read has come back.
void readRow(ThumbnailModel &model, int row)
{
    // The returned icon is dropped; the call is made because asking is what starts the read.
    model.data(model.index(row), Qt::DecorationRole);
    QVERIFY(model.waitForReads(10000));
    // A result handed back through the event loop reaches the model only when events run. A
    // QVERIFY that fails in this helper leaves the helper alone, not the calling test.
    QCoreApplication::processEvents();
}

} // namespace

class TestThumbnailStrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wideImageThumbnailAndTile()
    {
        QTemporaryDir dir;
        ThumbnailModel model;
        model.setPaths({writePng(dir, QStringLiteral("wide.png"), QSize(4000, 1000))});
        QVERIFY(model.thumbnailAt(0).isNull());
        QCOMPARE(model.data(model.index(0), Qt::DecorationRole).value<QIcon>().isNull(), true);
        readRow(model, 0);
        // The longer side becomes 72: 4000 x 1000 scaled by 72/4000 gives 72 x 18.
        QCOMPARE(model.thumbnailAt(0).size(), QSize(72, 18));
        QVERIFY(!model.data(model.index(0), Qt::DecorationRole).value<QIcon>().isNull());
        // Drawn as 78 x 19 (rounded towards zero), centred in the tile's inner square.
        const QRect target = thumbnailTargetRect(QRect(3, 3, 78, 78), QSize(72, 18));
        QCOMPARE(target.size(), QSize(78, 19));
        // The spare height is split in whole pixels: 3 + (78 - 19) / 2 = 32, while the full width
        // leaves x at 3.
        QCOMPARE(target.topLeft(), QPoint(3, 32));
    }

    void smallImageIsEnlarged()
    {
        QTemporaryDir dir;
        ThumbnailModel model;
        model.setPaths({writePng(dir, QStringLiteral("tiny.png"), QSize(10, 20))});
        readRow(model, 0);
        // Small pictures are scaled up to the same limit: 20 grows to 72, a factor of 3.6, so 10
        // becomes 36.
        QCOMPARE(model.thumbnailAt(0).size(), QSize(36, 72));
    }

    // An unreadable file is read once: later paints of its tile start no new read.
    void failedReadIsRemembered()
    {
        QTemporaryDir dir;
        ThumbnailModel model;
        model.setPaths({writeJunk(dir, QStringLiteral("broken.png"))});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        readRow(model, 0);
        // A failure is announced once too, just as a change to the row would be.
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.hasFailed(0));
        for (int i = 0; i < 3; ++i)
            readRow(model, 0);
        // Had any of the three further requests started a new read, its failure would have raised
        // this count.
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.thumbnailAt(0).isNull());
        // A new list tries again.
        model.setPaths({model.pathAt(0)});
        // Setting the same path again clears the mark, and nothing has asked for the icon yet, so
        // no new failure can have set it.
        QVERIFY(!model.hasFailed(0));
    }

    // A read of the old list that finishes after setPaths must not land on the row
    // that now names another file.
    void staleReadIsDropped()
    {
        QTemporaryDir dir;
        const QString wide = writePng(dir, QStringLiteral("wide.png"), QSize(4000, 1000));
        const QString square = writePng(dir, QStringLiteral("square.png"), QSize(100, 100));
        ThumbnailModel model;
        model.setPaths({wide});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Starts the read of the wide file; the list is replaced straight after, while that read
        // may still be under way.
        model.data(model.index(0), Qt::DecorationRole);
        model.setPaths({square});
        QVERIFY(model.waitForReads(10000));
        QCoreApplication::processEvents();
        // Waiting and running events first gives the old result every chance to arrive, so zero
        // means it was discarded.
        QCOMPARE(changed.count(), 0);
        QVERIFY(model.thumbnailAt(0).isNull());
        readRow(model, 0);
        // The shape tells the files apart: the square one gives 72 x 72, the wide one would give
        // 72 x 18.
        QCOMPARE(model.thumbnailAt(0).size(), QSize(72, 72));
    }

    void rolesAndRange()
    {
        ThumbnailModel model;
        model.setPaths({QStringLiteral("/some/folder/shot one.png")});
        QCOMPARE(model.rowCount(), 1);
        // The list is flat, so a row used as a parent has no children.
        QCOMPARE(model.rowCount(model.index(0)), 0);
        QCOMPARE(model.data(model.index(0), Qt::ToolTipRole).toString(), QStringLiteral("shot one.png"));
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(model.pathAt(1), QString());
        QCOMPARE(model.pathAt(-1), QString());
    }

    void stripCurrentIndexCollapseAndClick()
    {
        QTemporaryDir dir;
        ThumbnailStrip strip;
        strip.resize(600, 100);
        const QStringList paths{writePng(dir, QStringLiteral("a.png"), QSize(50, 50)),
                                writePng(dir, QStringLiteral("b.png"), QSize(50, 50)),
                                writePng(dir, QStringLiteral("c.png"), QSize(50, 50))};
        strip.setPaths(paths);
        QCOMPARE(strip.count(), 3);
        strip.setCurrentIndex(1);
        QCOMPARE(strip.currentIndex(), 1);
        // With three paths the valid rows are 0 to 2; -1 and 3 are ignored and row 1 stays
        // current.
        strip.setCurrentIndex(-1);
        strip.setCurrentIndex(3);
        QCOMPARE(strip.currentIndex(), 1);

        QSignalSpy toggled(&strip, &ThumbnailStrip::collapseToggled);
        strip.setCollapsed(true);
        // Repeating the state already set emits no second signal.
        strip.setCollapsed(true);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(strip.isCollapsed());

        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip, test::scaledMs(5000)));
        QSignalSpy activated(&strip, &ThumbnailStrip::activated);
        const QRect item = strip.view()->visualRect(strip.model()->index(2));
        QVERIFY(item.isValid());
        // Item views take mouse input on their viewport, and visualRect gives viewport
        // coordinates, so the click must go there and not to the view.
        QTest::mouseClick(strip.view()->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toInt(), 2);
    }
};

QTEST_MAIN(TestThumbnailStrip)
#include "tst_thumbnailstrip.moc"
