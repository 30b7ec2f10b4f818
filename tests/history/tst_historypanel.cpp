// The history library: placeholders, filters over both views, tiles decoded in the
// background with their failure marker and notice, badges, tags, export and delete.
#include "base/decodepool.h"
#include "config/configmanager.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "testsupport.h"
#include "widgets/banner.h"
#include "widgets/empty.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPixmapCache>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QThreadPool>
#include <QTreeWidget>

using namespace vorpix;

namespace {

// Gives an empty string if the placeholder or its label is missing, so a comparison fails instead
// of crashing. The title is read even while the placeholder is hidden, hence the separate
// visibility check where that matters.
QString emptyTitle(HistoryPanel &panel)
{
    auto *empty = panel.findChild<ui::Empty *>();
    auto *title = empty ? empty->findChild<QLabel *>(QStringLiteral("VxEmptyTitle")) : nullptr;
    return title ? title->text() : QString();
}

// Encodes in memory, so that tests can write the same picture under any file name. The buffer has
// to be open for writing before save() uses it.
QByteArray pngBytes(const QColor &color, QSize size = {40, 30})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    test::solidImage(size, color).save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Drives real HistoryPanel objects against the process-wide store and reads the results from
// widgets found by object name. Dialogs are replaced through the panel's callbacks (askSaveTarget,
// confirmDelete, confirmRemoveBroken), and background decoding is awaited through runningDecodes()
// or the widget it fills. init() empties the store before each slot and data row, but files
// written to m_files stay for the whole run, so file names must not clash where a leftover would
// matter.
class TestHistoryPanel : public QObject {
    Q_OBJECT
private:
    // Built together with the test object, so the redirected data folder is in place before
    // initTestCase() opens the store.
    test::ScopedDataHome m_home;
    QTemporaryDir m_files;
    StorageService &store() { return StorageService::instance(); }

    // A shot whose file is `name` in the test folder, written as PNG.
    qint64 addFileShot(const QString &name, const QString &category = {}, const QColor &color = Qt::blue,
                       QSize size = {40, 30})
    {
        const QString path = m_files.filePath(name);
        // The -1 lets callers treat a failed write like a failed insert by checking for an id
        // above 0.
        if (!test::writeFile(path, pngBytes(color, size)))
            return -1;
        // The title is the file name without its last extension, so "moved_a.png" is stored with
        // the title "moved_a". The bytes are PNG whatever extension the name has.
        return store().insertShot(QPixmap(path), path, QFileInfo(name).completeBaseName(), category);
    }

    // What the detail pane's recognised-text box shows.
    static QString recognisedText(HistoryPanel &p)
    {
        // Looked up as a plain QWidget and then cast, so the helper works with a text edit or a
        // label. The "(no box)" result makes a missing box readable in the failure message.
        QWidget *box = p.findChild<QWidget *>(QStringLiteral("OcrBox"));
        if (auto *edit = qobject_cast<QTextEdit *>(box))
            return edit->toPlainText();
        if (auto *label = qobject_cast<QLabel *>(box))
            return label->text();
        return QStringLiteral("(no box)");
    }

    QListWidget *grid(HistoryPanel &p) { return p.findChild<QListWidget *>(QStringLiteral("HistoryGrid")); }
    QTreeWidget *table(HistoryPanel &p) { return p.findChild<QTreeWidget *>(QStringLiteral("HistoryTable")); }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().load();
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(m_files.isValid());
    }

    void init()
    {
        HistoryFilter all;
        // High enough for one listing to return whatever the previous slot or data row left
        // behind; the count check below confirms that nothing escaped it.
        all.limit = 100000;
        QList<qint64> ids;
        for (const ShotRecord &r : store().listShots(all))
            ids << r.id;
        store().deleteShots(ids);
        QCOMPARE(store().totalCount(), 0);
    }

    void placeholderFollowsTheSearchText()
    {
        HistoryPanel panel;
        QCOMPARE(emptyTitle(panel), QStringLiteral("历史库是空的"));
        auto *search = panel.findChild<QLineEdit *>(QStringLiteral("SearchEdit"));
        // The blanks around the text are trimmed and the one inside is kept, so "  发票 2026 "
        // filters by "发票 2026".
        search->insert(QStringLiteral("  发票 2026 "));
        QCOMPARE(panel.currentFilter().text, QStringLiteral("发票 2026"));
        QCOMPARE(emptyTitle(panel), QStringLiteral("没有匹配「发票 2026」的截图"));
        // With shots present, a word that matches none still shows the placeholder.
        QVERIFY(addFileShot(QStringLiteral("alpha.png")) > 0);
        QVERIFY(panel.listedRecords().isEmpty());
        QCOMPARE(emptyTitle(panel), QStringLiteral("没有匹配「发票 2026」的截图"));
        search->clear();
        // Clearing the field rebuilds the list within the call, so no waiting is needed here.
        QCOMPARE(panel.listedRecords().size(), 1);
        // The panel is never shown in this test, so isVisible() would be false anyway;
        // isVisibleTo() tells whether the placeholder would appear along with the panel.
        QVERIFY(!panel.findChild<ui::Empty *>()->isVisibleTo(&panel));
    }

    void filtersRebuildBothViews_data()
    {
        QTest::addColumn<QString>("search");
        // An index into the type combo box: the rows use 0 for everything, 2 for annotated shots
        // and 3 for recordings, so reordering the entries means changing these numbers.
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << QString() << 0
                             << QStringList{"recog.png", "movie.png", "annot.png", "zebra_capture.png"};
        QTest::newRow("recordings") << QString() << 3 << QStringList{"movie.png"};
        QTest::newRow("annotated") << QString() << 2 << QStringList{"annot.png"};
        QTest::newRow("search by name") << QStringLiteral("zebra") << 0 << QStringList{"zebra_capture.png"};
        // The zebra shot exists but is not a recording. Both conditions have to hold, so nothing
        // is left and the placeholder quotes the search word.
        QTest::newRow("search and type") << QStringLiteral("zebra") << 3 << QStringList{};
    }
    void filtersRebuildBothViews()
    {
        QFETCH(QString, search);
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        QVERIFY(addFileShot(QStringLiteral("zebra_capture.png")) > 0);
        QVERIFY(addFileShot(QStringLiteral("annot.png"), QStringLiteral("annotated")) > 0);
        QVERIFY(addFileShot(QStringLiteral("movie.png"), QStringLiteral("recording")) > 0);
        QVERIFY(addFileShot(QStringLiteral("recog.png"), QStringLiteral("recognition")) > 0);

        HistoryPanel panel;
        panel.findChild<QLineEdit *>(QStringLiteral("SearchEdit"))->setText(search);
        // Several combo boxes may carry this object name; the test relies on the type filter being
        // the first of them.
        auto *typeCombo = panel.findChildren<QComboBox *>(QStringLiteral("HistoryCombo")).first();
        typeCombo->setCurrentIndex(type);

        QStringList gridNames;
        for (const ShotRecord &r : panel.listedRecords())
            gridNames << r.displayName();
        // The grid is the view a new panel starts with, so it is counted before switching to the
        // table.
        QCOMPARE(grid(panel)->count(), expected.size());
        // The table shows the same list once it is the view.
        panel.setListMode(true);
        QCOMPARE(table(panel)->topLevelItemCount(), expected.size());
        QStringList tableNames;
        for (int i = 0; i < table(panel)->topLevelItemCount(); ++i)
            tableNames << table(panel)->topLevelItem(i)->text(HistoryPanel::ColName);
        // The internal copies carry the store's names; the user's file names are the paths.
        QStringList listedFiles;
        for (const ShotRecord &r : panel.listedRecords())
            listedFiles << QFileInfo(r.path).fileName();
        listedFiles.sort();
        // Both sides are sorted, so this test checks which shots are listed and not their order.
        expected.sort();
        QCOMPARE(listedFiles, expected);
        QCOMPARE(tableNames.size(), gridNames.size());
        // With the sizes equal, finding each table name among the listed records ties the second
        // view to the same result.
        for (const QString &name : tableNames)
            QVERIFY(gridNames.contains(name));
        if (expected.isEmpty())
            QCOMPARE(emptyTitle(panel), search.isEmpty() ? QStringLiteral("这些筛选条件下没有内容")
                                                         : QStringLiteral("没有匹配「%1」的截图").arg(search));
    }

    void tableSortsByItsKeys()
    {
        // 300 × 100 is 30000 pixels and 100 × 400 is 40000, so sorting by width and sorting by
        // area give opposite orders.
        const qint64 wide = addFileShot(QStringLiteral("alpha.png"), {}, Qt::red, {300, 100});
        const qint64 tall = addFileShot(QStringLiteral("Zeta.png"), {}, Qt::red, {100, 400});
        // The store writes its names in capitals; these two differ in case.
        for (const auto &[id, name] : {std::pair{wide, "alpha.png"}, std::pair{tall, "Zeta.png"}}) {
            // Plain SQL on the store's own connection goes past the store's methods, so it is done
            // before the panel exists and the panel reads the new names when it first lists the
            // shots.
            QSqlQuery rename(QSqlDatabase::database(StorageService::dbConnectionName()));
            rename.prepare(QStringLiteral("UPDATE shots SET filename = ? WHERE id = ?"));
            rename.addBindValue(QString::fromLatin1(name));
            rename.addBindValue(id);
            QVERIFY(rename.exec());
        }
        HistoryPanel panel;
        panel.setListMode(true);
        QTreeWidget *t = table(panel);
        // Fetches the top row anew at each call, since sorting and reloading change which item is
        // there. The shot's id is kept in column 0 under Qt::UserRole.
        auto firstId = [t] { return t->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(); };
        // 30000 pixels before 40000, although 300 is wider.
        t->sortByColumn(HistoryPanel::ColDim, Qt::AscendingOrder);
        QCOMPARE(firstId(), wide);
        // File names by code units: upper-case Z before lower-case a.
        t->sortByColumn(HistoryPanel::ColName, Qt::AscendingOrder);
        QCOMPARE(firstId(), tall);
        // A reload keeps the table's sort.
        t->sortByColumn(HistoryPanel::ColDim, Qt::DescendingOrder);
        panel.reload();
        QCOMPARE(t->sortColumn(), int(HistoryPanel::ColDim));
        QCOMPARE(firstId(), tall);
    }

    void groupHeaderShortensLongSearches()
    {
        // The search has 20 letters; the title keeps the first 12, "abcdefghijkl", and adds an
        // ellipsis.
        QCOMPARE(HistoryPanel::groupTitleFor(QStringLiteral("今天"), QStringLiteral("识别"), QStringLiteral("abcdefghijklmnopqrst"),
                                             QStringLiteral("最近创建在前")),
                 QStringLiteral("今天 · 识别 · 搜索「abcdefghijkl…」 · 最近创建在前"));
        // An empty type and an empty search drop out together with their separators, so no doubled
        // dots appear.
        QCOMPARE(HistoryPanel::groupTitleFor(QStringLiteral("全部"), QString(), QString(), QStringLiteral("最近创建在前")),
                 QStringLiteral("全部 · 最近创建在前"));
    }

    void movedAwayFileShowsMarkerAndRemovalTakesOnlyStillFailing()
    {
        const qint64 a = addFileShot(QStringLiteral("moved_a.png"), {}, Qt::red);
        const qint64 b = addFileShot(QStringLiteral("moved_b.png"), {}, Qt::green);
        const qint64 keep = addFileShot(QStringLiteral("stays.png"), {}, Qt::yellow);
        QVERIFY(a > 0 && b > 0 && keep > 0);
        HistoryPanel panel;
        panel.setListMode(true);
        panel.show();
        // The first decodes must finish while the files are still in place. Otherwise a failure
        // seen later could stem from this first pass and not from the reload.
        QTRY_COMPARE(panel.runningDecodes(), 0);
        QVERIFY(!panel.thumbFailed(a));

        const QString pathA = m_files.filePath(QStringLiteral("moved_a.png"));
        const QString pathB = m_files.filePath(QStringLiteral("moved_b.png"));
        // Renaming leaves the records and their paths as they are and just makes the files
        // unreachable; the new name also allows b to be brought back later.
        QVERIFY(QFile::rename(pathA, pathA + QStringLiteral(".away")));
        QVERIFY(QFile::rename(pathB, pathB + QStringLiteral(".away")));
        // Takes the first button of this name and relies on it to reload. Tiles that were decoded
        // successfully must be checked against the disk again, or the missing files would go
        // unnoticed.
        panel.findChild<QPushButton *>(QStringLiteral("HistoryIconBtn"))->click();
        QTRY_VERIFY(panel.thumbFailed(a) && panel.thumbFailed(b));
        QTRY_COMPARE(panel.runningDecodes(), 0);

        // The row is found by its id, so the test does not depend on the table's order.
        QTreeWidgetItem *rowA = nullptr;
        for (int i = 0; i < table(panel)->topLevelItemCount(); ++i)
            if (table(panel)->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == a)
                rowA = table(panel)->topLevelItem(i);
        QVERIFY(rowA);
        QCOMPARE(rowA->text(HistoryPanel::ColThumb), QStringLiteral("打不开"));
        QVERIFY(rowA->toolTip(HistoryPanel::ColThumb).contains(pathA));

        // The panel can hold more than one banner, so the failure notice is picked by its Danger
        // kind.
        ui::Banner *notice = nullptr;
        for (auto *banner : panel.findChildren<ui::Banner *>())
            if (banner->kind() == ui::Banner::Kind::Danger)
                notice = banner;
        QVERIFY(notice && notice->isVisibleTo(&panel));
        QCOMPARE(notice->titleLabel()->text(), QStringLiteral("2 张缩略图打不开"));

        // While the question is open, b's file comes back and decodes again: only a goes.
        panel.confirmRemoveBroken = [&](int count) {
            // Declining on an unexpected count keeps the records, and the check that a is gone
            // then fails.
            if (count != 2)
                return false;
            QFile::rename(pathB + QStringLiteral(".away"), pathB);
            panel.reload();
            // Runs the event loop inside the callback until b's new decode has landed. The yes is
            // thus given when the set of failing shots is already smaller than the 2 that were
            // asked about.
            return QTest::qWaitFor([&] { return !panel.thumbFailed(b) && panel.runningDecodes() == 0; }, test::scaledMs(5000));
        };
        panel.removeBrokenRecords();
        // findShot() answers with an id of -1 for a shot that is not there. Shot a is gone, while
        // b, readable again, and the untouched third shot remain.
        QCOMPARE(store().findShot(a).id, -1);
        QCOMPARE(store().findShot(b).id, b);
        QCOMPARE(store().findShot(keep).id, keep);
        // With a removed and b readable no failing tile is left, so the notice has to disappear by
        // itself.
        QVERIFY(!notice->isVisibleTo(&panel));
    }

    // The capacity banner counts the shots there are now, not those at start; a
    // recording's row is named after its own file.
    void bannerCountAndRecordingName()
    {
        // Set before the panel is built, so that the capacity banner is there to be read; the flag
        // goes back to true at the end for the slots that follow.
        ConfigManager::instance().setHistoryCapacityNoticeSeen(false);
        HistoryPanel panel;
        panel.show();
        auto *banner = panel.findChild<ui::Banner *>();
        QVERIFY(banner);
        QVERIFY(banner->textLabel()->text().contains(QStringLiteral("当前库里共 0 张")));
        QVERIFY(addFileShot(QStringLiteral("one.png")) > 0);
        const qint64 recording = addFileShot(QStringLiteral("thumb.png"), QStringLiteral("recording"));
        QVERIFY(recording > 0);
        // The count starts at 0 and must reach 2 through the store's changes alone, as the test
        // never calls reload().
        QTRY_VERIFY2(banner->textLabel()->text().contains(QStringLiteral("当前库里共 2 张")),
                     qPrintable(banner->textLabel()->text()));

        ShotRecord row = store().findShot(recording);
        // This changes the local copy and not the store; it shows that a recording's display name
        // is taken from its path.
        row.path = QStringLiteral("/videos/Vorpix_20260101_101010.mp4");
        QCOMPARE(row.displayName(), QStringLiteral("Vorpix_20260101_101010.mp4"));
        // The shot was inserted with a 40 × 30 thumbnail. This call replaces the recorded size,
        // byte count and format with those of the video.
        QVERIFY(store().setMediaFile(recording, QSize(1280, 720), 123456, QStringLiteral("mp4")));
        row = store().findShot(recording);
        QCOMPARE(QSize(row.width, row.height), QSize(1280, 720));
        QCOMPARE(row.sizeBytes, 123456);
        QCOMPARE(row.format, QStringLiteral("mp4"));
        ConfigManager::instance().setHistoryCapacityNoticeSeen(true);
    }

    // The details' text box says what fills it: for a capture, the overlay's OCR
    // button; a recording (a video or a GIF) is never read for text, and says so.
    void textBoxSaysWhatFillsIt_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("format"); // the recording's file
        QTest::addColumn<QString>("shown");
        QTest::newRow("capture") << QString() << QString() << "（未识别 · 在覆盖层点 OCR 按钮可填充）";
        QTest::newRow("MP4 recording") << "recording" << "mp4" << "（录像不做文字识别）";
        QTest::newRow("GIF recording") << "recording" << "gif" << "（录像不做文字识别）";
    }
    void textBoxSaysWhatFillsIt()
    {
        QFETCH(QString, category);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        const qint64 id = addFileShot(QStringLiteral("item.png"), category);
        QVERIFY(id > 0);
        // An empty format marks the capture row, which keeps the values it was inserted with.
        if (!format.isEmpty())
            QVERIFY(store().setMediaFile(id, QSize(640, 360), 4096, format));
        HistoryPanel panel;
        panel.selectId(id);
        auto *box = panel.findChild<QTextEdit *>(QStringLiteral("OcrBox"));
        QVERIFY(box);
        QTRY_COMPARE(box->toPlainText(), shown);
    }

    // The viewer opened from the list gets the listed images only, the selected one
    // where it is among them; a recording is played instead.
    void viewerPlaylistHoldsImagesOnly()
    {
        const qint64 a = addFileShot(QStringLiteral("a.png"));
        const QString clip = m_files.filePath(QStringLiteral("clip.mp4"));
        // The content need not be playable: the test checks the signal that asks for playback, not
        // the playback.
        QVERIFY(test::writeFile(clip, "not really a video"));
        const QString thumb = m_files.filePath(QStringLiteral("thumb.png"));
        QVERIFY(test::writeFile(thumb, pngBytes(Qt::red, {40, 30})));
        // The pixmap comes from the thumbnail while the path is the clip's, so the record has a
        // picture to show but points at an mp4 file.
        const qint64 video = store().insertShot(QPixmap(thumb), clip, QString(), QStringLiteral("recording"));
        const qint64 b = addFileShot(QStringLiteral("b.png"));
        HistoryPanel panel;
        QSignalSpy viewer(&panel, &HistoryPanel::openInViewerRequested);
        QSignalSpy player(&panel, &HistoryPanel::playVideoRequested);
        panel.selectId(a);
        panel.openSelectedInViewer();
        QCOMPARE(viewer.size(), 1);
        const QStringList paths = viewer.first().at(0).value<QList<QString>>();
        // Three shots are listed, but the playlist holds two paths, a.png and b.png, because the
        // recording is left out.
        QCOMPARE(paths.size(), 2);
        QVERIFY(!paths.contains(clip));
        // The second argument is the start index. Looking it up in the emitted list checks that it
        // counts within the filtered playlist, where positions can differ from those in the
        // panel's list.
        QCOMPARE(paths.at(viewer.first().at(1).toInt()), m_files.filePath(QStringLiteral("a.png")));
        panel.selectId(video);
        panel.openSelectedInViewer();
        QCOMPARE(player.size(), 1);
        QCOMPARE(player.first().at(0).toString(), clip);
        Q_UNUSED(b);
    }

    void badges_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<int>("leftRole"); // -1: the tile shows through
        // The category says recording, yet the file name carries the AI mark, and the AI badge
        // wins. The next row reaches the same badge through the category alone, with a neutral
        // file name.
        QTest::newRow("ai recording shows AI") << QStringLiteral("recording") << QStringLiteral("Vorpix_AI_1.png") << false << int(ui::Role::Ai);
        QTest::newRow("ai category") << QStringLiteral("ai") << QStringLiteral("x.png") << true << int(ui::Role::Ai);
        QTest::newRow("recording") << QStringLiteral("recording") << QStringLiteral("rec.mp4") << false << int(ui::Role::Record);
        QTest::newRow("favourite screenshot") << QStringLiteral("screenshot") << QStringLiteral("s.png") << true << -1;
    }
    void badges()
    {
        QFETCH(QString, category);
        QFETCH(QString, filename);
        QFETCH(bool, favorite);
        QFETCH(int, leftRole);
        HistoryPanel panel;
        QPixmap tile(HistoryPanel::kTileWidth, HistoryPanel::kTileHeight);
        // A plain colour as the base lets a single pixel tell whether a badge was painted over it.
        tile.fill(QColor(10, 20, 30));
        ShotRecord record;
        record.category = category;
        record.filename = filename;
        record.path = QStringLiteral("/somewhere/") + filename;
        record.pinned = favorite;
        const QImage out = panel.composeThumbBadges(tile, record).toImage();
        // This point lies inside the left badge and the one at (123, 14) inside the favourite mark
        // on the right. Both depend on where the badges are drawn, so moving or resizing those
        // means choosing new points.
        const QColor left = out.pixelColor(8, 13);
        QCOMPARE(left.rgb(), leftRole < 0 ? QColor(10, 20, 30).rgb() : ui::c(ui::Role(leftRole)).rgb());
        const QColor right = out.pixelColor(123, 14);
        QCOMPARE(right.rgb(), favorite ? ui::c(ui::Role::BrandFill).rgb() : QColor(10, 20, 30).rgb());
        // The cached tile itself stays without badges.
        QCOMPARE(tile.toImage().pixelColor(8, 13).rgb(), QColor(10, 20, 30).rgb());
    }

    void decodedTilesAreLetterboxedAtTileSize()
    {
        const QString path = m_files.filePath(QStringLiteral("wide.png"));
        QVERIFY(test::writeFile(path, pngBytes(Qt::red, {1440, 480})));
        // 1440 × 480 shrunk by ten gives 144 × 48. Centred in a height of 96 that leaves bars of
        // (96 − 48) / 2 = 24 rows, so row 48 is picture and row 5 is background.
        const QImage tile = HistoryPanel::decodeThumbBase(path, 1440, 480, qRgb(1, 2, 3));
        QCOMPARE(tile.size(), QSize(144, 96));
        QCOMPARE(tile.pixelColor(72, 48).rgb(), QColor(Qt::red).rgb());
        QCOMPARE(tile.pixelColor(72, 5).rgb(), qRgb(1, 2, 3)); // 144 × 48 centred: bars above and below
        // A null image is how a file that cannot be read is reported; no blank tile is made up for
        // it.
        QVERIFY(HistoryPanel::decodeThumbBase(path + QStringLiteral(".missing"), 10, 10, 0).isNull());
    }

    // The chosen tile shows its capture in the capture's own colours: the style would
    // tint a chosen picture with the theme's highlight.
    void chosenTileKeepsItsColours()
    {
        const QColor green(0x34, 0xA8, 0x53);
        // The picture has exactly the tile's size, so it fills the tile without bars and its
        // centre is the pure colour.
        QVERIFY(addFileShot(QStringLiteral("green.png"), {}, green, {144, 96}) > 0);
        HistoryPanel panel;
        QTRY_COMPARE(panel.runningDecodes(), 0);
        QTRY_COMPARE(grid(panel)->count(), 1);
        const QIcon icon = grid(panel)->item(0)->icon();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
            // The centre is computed from the returned image, whose pixel size can differ from the
            // requested one on a scaled display.
            const QImage shown = icon.pixmap(QSize(HistoryPanel::kTileWidth, HistoryPanel::kTileHeight), mode).toImage();
            QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb(), green.rgb());
        }
    }

    void tilesOfASearchAreDecodedOnceTheTypingPauses()
    {
        QVERIFY(addFileShot(QStringLiteral("alpha.png"), {}, Qt::red, {144, 96}) > 0);
        QVERIFY(addFileShot(QStringLiteral("alpine.png"), {}, Qt::red, {144, 96}) > 0);
        HistoryPanel panel;
        QTRY_COMPARE(panel.runningDecodes(), 0);
        // Without this the search could be served from tiles cached by the first pass, and no
        // decode would be needed.
        QPixmapCache::clear();
        // Asks the grid for the item at each call, because every keystroke can rebuild the rows.
        const auto centre = [&](int row) {
            const QImage icon = grid(panel)->item(row)->icon().pixmap(HistoryPanel::kTileWidth, HistoryPanel::kTileHeight).toImage();
            return icon.pixelColor(icon.width() / 2, icon.height() / 2).rgb();
        };
        auto *search = panel.findChild<QLineEdit *>(QStringLiteral("SearchEdit"));
        // Three separate changes, "a", "al" and "alp", stand for typing. Both names still match
        // the last one, so two rows remain.
        for (const QString &key : {QStringLiteral("a"), QStringLiteral("l"), QStringLiteral("p")})
            search->insert(key);
        QCOMPARE(grid(panel)->count(), 2);
        // Decodes that are waiting for the pause are counted as running already, so a caller
        // waiting for 0 also waits for tiles that have not been started.
        QCOMPARE(panel.runningDecodes(), 2);
        // While keys come, no decode has been started: none can have landed.
        imageDecodePool()->waitForDone();
        // The pool is idle by now and this delivers any result already queued, without entering
        // the event loop. A decode started too early would therefore show up in the next check.
        QCoreApplication::sendPostedEvents();
        QVERIFY(centre(0) != QColor(Qt::red).rgb() && centre(1) != QColor(Qt::red).rgb());
        // Once the typing pauses, the tiles come.
        QTRY_COMPARE(panel.runningDecodes(), 0);
        QCOMPARE(centre(0), QColor(Qt::red).rgb());
        QCOMPARE(centre(1), QColor(Qt::red).rgb());
    }

    void tagsParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("repeat dropped") << QStringLiteral("a, b, a") << QStringList{"a", "b"};
        // Splitting gives a blank, "a", an empty part, " b " and another empty part; trimming and
        // dropping the empty ones leaves a and b.
        QTest::newRow("empty parts and blanks") << QStringLiteral(" ,a,, b ,") << QStringList{"a", "b"};
        QTest::newRow("case kept apart") << QStringLiteral("Work,work") << QStringList{"Work", "work"};
        QTest::newRow("full-width comma does not split") << QStringLiteral("甲，乙") << QStringList{"甲，乙"};
    }
    void tagsParse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QCOMPARE(HistoryPanel::parseTagsText(text), tags);
    }

    void tagsFieldStoresTwoTagsAndNothingOnARepeat()
    {
        const qint64 id = addFileShot(QStringLiteral("tagged.png"));
        HistoryPanel panel;
        panel.show();
        // The panel selected the single shot by itself; the tags field is enabled because there is
        // a selection.
        QCOMPARE(panel.selectedId(), id);
        auto *edit = panel.findChild<QLineEdit *>(QStringLiteral("TagsEdit"));
        QVERIFY(edit->isEnabled());
        edit->setText(QStringLiteral("a, b, a"));
        // Return is what commits the field; setText() by itself only changes what it shows.
        QTest::keyClick(edit, Qt::Key_Return);
        QStringList stored = store().findShot(id).tags;
        // Sorted, so the test does not depend on the order in which the store returns tags.
        stored.sort();
        QCOMPARE(stored, QStringList({"a", "b"}));
        // The field is rewritten from the parsed tags, so the repeated "a" vanishes from view as
        // well.
        QCOMPARE(edit->text(), QStringLiteral("a, b"));
        // Created after the first commit, so it counts just the second one. Committing the same
        // tags again must not write, as a write would announce a change and make listeners reload.
        QSignalSpy changed(&store(), &StorageService::historyChanged);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(changed.count(), 0);
    }

    void exportCopiesOrReencodes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("magic"); // empty: byte-for-byte copy
        // The upper-case extension checks that the target format is recognised regardless of case.
        QTest::newRow("png to JPG re-encodes") << QStringLiteral("e.png") << QStringLiteral("out.JPG") << QByteArrayLiteral("\xFF\xD8\xFF");
        QTest::newRow("png to png copies") << QStringLiteral("e.png") << QStringLiteral("out.png") << QByteArray();
        // The two spellings name one format, so the bytes are copied. The source holds PNG data
        // under its jpeg name, and the target is expected to hold the same bytes.
        QTest::newRow("jpeg to jpg copies") << QStringLiteral("e.jpeg") << QStringLiteral("out.jpg") << QByteArray();
    }
    void exportCopiesOrReencodes()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QByteArray, magic);
        const qint64 id = addFileShot(source);
        const QString sourcePath = m_files.filePath(source);
        const QByteArray sourceBytes = test::readFile(sourcePath);
        QTemporaryDir out;
        const QString targetPath = out.filePath(target);
        HistoryPanel panel;
        panel.selectId(id);
        QString suggestedName;
        // Stands in for the save dialog. An empty suggestion is answered with an empty path, as if
        // cancelled, so nothing is written under a name the panel failed to propose.
        panel.askSaveTarget = [&](const QString &, const QString &suggested, const QString &) {
            suggestedName = suggested;
            return suggested.isEmpty() ? QString() : targetPath;
        };
        // Has to exist before the export starts, or the signal of a quick copy could be lost.
        QSignalSpy finished(&panel, &HistoryPanel::exportFinished);
        panel.onExportCurrent();
        // The dialog proposes the name the user saved the shot under, with its extension.
        QCOMPARE(suggestedName, source);
        // The copy runs off the GUI thread and reports when it is done.
        QVERIFY(finished.isEmpty());
        QTRY_COMPARE(finished.size(), 1);
        // The signal's second argument tells whether the export succeeded, so the written file is
        // compared only after a reported success.
        QCOMPARE(finished.first().at(1).toBool(), true);
        const QByteArray written = test::readFile(targetPath);
        if (magic.isEmpty())
            QCOMPARE(written, sourceBytes);
        else
            QVERIFY(written.startsWith(magic));
        QCOMPARE(test::readFile(sourcePath), sourceBytes);
    }

    void exportOntoTheSourceLeavesItUntouched_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("same path, same format") << QStringLiteral("");
        // This spelling gives a target that differs from the source path as a string but names the
        // same file, so comparing the two strings would not notice the clash.
        QTest::newRow("dot segments") << QStringLiteral("/./");
    }
    void exportOntoTheSourceLeavesItUntouched()
    {
        QFETCH(QString, spelling);
        const qint64 id = addFileShot(QStringLiteral("self.png"));
        const QString sourcePath = m_files.filePath(QStringLiteral("self.png"));
        const QByteArray before = test::readFile(sourcePath);
        HistoryPanel panel;
        panel.selectId(id);
        const QString target = spelling.isEmpty() ? sourcePath : m_files.path() + spelling + QStringLiteral("self.png");
        panel.askSaveTarget = [&](const QString &, const QString &, const QString &) { return target; };
        panel.onExportCurrent();
        QCOMPARE(test::readFile(sourcePath), before);
        QString error;
        ShotRecord shot = store().findShot(id);
        // Called directly as well, to see the refusal in the return value; the panel's own run
        // above is judged just by the unchanged bytes.
        QVERIFY(!HistoryPanel::exportShotFile(shot, target, &error));
        // A link to the source is the source too, also for a re-encoding export.
        const QString link = m_files.filePath(QStringLiteral("self_link.jpg"));
        QVERIFY(QFile::link(sourcePath, link));
        // Only the local copy of the record is altered. Its path now ends in .jpg while the target
        // ends in .png, so this would be a re-encoding export writing over the file that the link
        // leads to.
        shot.path = link;
        QVERIFY(!HistoryPanel::exportShotFile(shot, sourcePath, &error));
        QCOMPARE(test::readFile(sourcePath), before);
        // The next data row makes the same link again, and QFile::link() fails if the name is
        // taken.
        QFile::remove(link);
    }

    void inlineDeleteTakesItsOwnRowAndKeepsTheUsersFile()
    {
        const qint64 first = addFileShot(QStringLiteral("d1.png"));
        const qint64 second = addFileShot(QStringLiteral("d2.png"));
        HistoryPanel panel;
        panel.setListMode(true);
        panel.show();
        // The other row is selected on purpose: the button must delete the row it sits in, not the
        // selection.
        panel.selectId(second);
        QTreeWidget *t = table(panel);
        QWidget *actionsOfFirst = nullptr;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == first)
                actionsOfFirst = t->itemWidget(t->topLevelItem(i), HistoryPanel::ColActions);
        QVERIFY(actionsOfFirst);
        // Worked out before the deletion, because the record that supplies the file name is gone
        // afterwards.
        const QString internal = StorageService::internalCopyPath(store().findShot(first).filename);
        QVERIFY(QFile::exists(internal));
        QPushButton *del = nullptr;
        // The row's buttons are told apart by their accessible description, so that text is part
        // of what this test depends on.
        for (auto *b : actionsOfFirst->findChildren<QPushButton *>())
            if (b->accessibleDescription() == QLatin1String("history-row-delete"))
                del = b;
        QVERIFY(del);
        QString asked;
        panel.confirmDelete = [&](const QString &question) {
            asked = question;
            return true;
        };
        del->click();
        QVERIFY2(asked.contains(QStringLiteral("「d1.png」")), qPrintable(asked));
        QCOMPARE(store().findShot(first).id, -1);
        QCOMPARE(store().findShot(second).id, second);
        // The store's internal copy goes with its record, whereas the file in the user's folder is
        // left alone.
        QVERIFY(!QFile::exists(internal));
        QVERIFY(QFile::exists(m_files.filePath(QStringLiteral("d1.png"))));
        QCOMPARE(panel.selectedId(), second);
    }

    // Deleting asks first and says what happens to the file: the user's own file stays
    // (named with its folder), one already gone is said to be gone, and a shot that
    // lives only in the history is lost with it. "No" keeps the entry.
    // The recognised-text box shows the selected item's text; once a search leaves
    // nothing selected it shows none, not the text of the item that was selected.
    void recognisedTextFollowsTheSelection()
    {
        const qint64 id = addFileShot(QStringLiteral("receipt.png"));
        // Stored before the panel is built, so the text is there when the shot is selected.
        QVERIFY(store().setOcrText(id, QStringLiteral("合计 42 元")));
        HistoryPanel panel;
        panel.resize(1200, 800);
        panel.show();
        panel.selectId(id);
        QCOMPARE(recognisedText(panel), QStringLiteral("合计 42 元"));
        // Neither the shot's name nor its text contains this word, so the list and the selection
        // become empty.
        panel.findChild<QLineEdit *>(QStringLiteral("SearchEdit"))->setText(QStringLiteral("zebra"));
        QVERIFY(panel.listedRecords().isEmpty());
        QCOMPARE(recognisedText(panel), QStringLiteral("—"));
        panel.findChild<QLineEdit *>(QStringLiteral("SearchEdit"))->clear();
        // Selects the shot explicitly, so the test does not depend on the panel choosing it again
        // once the search is cleared.
        panel.selectId(id);
        QCOMPARE(recognisedText(panel), QStringLiteral("合计 42 元"));
    }

    // A recognised text without break points (a long address) is broken at the box's
    // width: all of it can be read, scrolling down, never past the right edge.
    void longRecognisedTextWrapsInItsBox()
    {
        QString address = QStringLiteral("https://example.com/");
        while (address.size() < 305)
            address += QStringLiteral("abcdefghij0123456789");
        // The start has 20 characters and each round adds 20, so the loop stops at 320 and the cut
        // leaves exactly 305.
        address.truncate(305);
        const qint64 id = addFileShot(QStringLiteral("address.png"));
        QVERIFY(store().setOcrText(id, address));
        HistoryPanel panel;
        panel.resize(1200, 800);
        panel.show();
        // The box has no meaningful width until the window is laid out on screen, and the wrapping
        // is measured against that width.
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::scaledMs(5000)));
        panel.selectId(id);
        QCOMPARE(recognisedText(panel), address);
        auto *box = panel.findChild<QTextEdit *>(QStringLiteral("OcrBox"));
        QVERIFY2(box, "the recognised text is not in a text box of its own");
        QTRY_VERIFY(box->viewport()->width() > 0);
        QVERIFY2(box->document()->idealWidth() <= box->viewport()->width(),
                 qPrintable(QStringLiteral("text %1 px wide in a box of %2 px")
                                .arg(box->document()->idealWidth())
                                .arg(box->viewport()->width())));
        // A maximum of 0 means there is nothing to scroll to sideways.
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        // Broken into lines, each in view or a scroll away.
        QVERIFY(box->document()->size().height() >= 2 * box->fontMetrics().lineSpacing());
        QVERIFY(box->document()->size().height() <= box->viewport()->height() || box->verticalScrollBar()->maximum() > 0);
    }

    void deleteAsksAndSaysWhatHappensToTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("said");
        QTest::newRow("saved file, yes") << QStringLiteral("saved") << true << QStringLiteral("文件本身留在磁盘上");
        QTest::newRow("saved file, no") << QStringLiteral("saved") << false << QStringLiteral("文件本身留在磁盘上");
        QTest::newRow("file gone") << QStringLiteral("gone") << true << QStringLiteral("它的文件已经不在原处了");
        QTest::newRow("history only") << QStringLiteral("internal") << true << QStringLiteral("删除后就找不回来了");
    }
    void deleteAsksAndSaysWhatHappensToTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, yes);
        QFETCH(QString, said);
        // The kind and the answer are both part of the name, for example ask_saved_1.png and
        // ask_saved_0.png, because the test folder is not emptied between data rows.
        const QString name = QStringLiteral("ask_%1_%2.png").arg(kind).arg(yes);
        const QString file = m_files.filePath(name);
        // An internal shot is inserted without a path, so the store's copy is the only one there
        // is, and the question has to warn of the loss.
        const qint64 id = kind == QLatin1String("internal")
                              ? store().insertShot(QPixmap::fromImage(QImage::fromData(pngBytes(Qt::red, {20, 10}))), QString(),
                                                   QString(), QString())
                              : addFileShot(name);
        QVERIFY(id > 0);
        // Removed after the insert, so the record stays and points at a file that no longer
        // exists.
        if (kind == QLatin1String("gone"))
            QVERIFY(QFile::remove(file));
        // The question names the file as the user reads it, with the home folder short.
        const test::ScopedEnv home("HOME", m_files.path().toLocal8Bit());
        HistoryPanel panel;
        panel.selectId(id);
        QStringList asked;
        panel.confirmDelete = [&](const QString &question) {
            asked << question;
            return yes;
        };
        panel.onDeleteCurrent();
        // One question for one deletion, whichever answer is given.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(said), qPrintable(asked.first()));
        // An internal shot has no file of the user's to name, so the short path is not expected in
        // its question.
        if (kind != QLatin1String("internal"))
            QVERIFY2(asked.first().contains(QStringLiteral("~/") + name), qPrintable(asked.first()));
        // A yes removes the record and a no keeps it under the same id.
        QCOMPARE(store().findShot(id).id, yes ? qint64(-1) : id);
        if (kind == QLatin1String("saved"))
            QVERIFY(QFile::exists(file));
    }

    void previewArrivesFromTheBackground()
    {
        const qint64 gone = addFileShot(QStringLiteral("p_gone.png"));
        const qint64 shown = addFileShot(QStringLiteral("p_shown.png"), {}, Qt::magenta);
        // The record remains with its path, so selecting it later makes the background load fail.
        QVERIFY(QFile::remove(m_files.filePath(QStringLiteral("p_gone.png"))));
        HistoryPanel panel;
        auto *preview = panel.findChild<QLabel *>(QStringLiteral("DetailPreview"));
        panel.selectId(shown);
        // The picture is loaded off the GUI thread, so the label fills some time after the
        // selection.
        QTRY_VERIFY(!preview->pixmap().isNull());
        const QImage picture = preview->pixmap().toImage();
        QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(), QColor(Qt::magenta).rgb());
        panel.selectId(gone);
        QTRY_COMPARE(preview->text(), QStringLiteral("无法加载预览"));
        // The magenta picture of the shot selected before must not linger beside the failure text.
        QVERIFY(preview->pixmap().isNull());
    }

    void hiddenPanelReloadsOnceWhenShown()
    {
        HistoryPanel panel;
        // An embedded panel that is hidden puts off reloading, which the empty list after three
        // inserts shows.
        panel.setEmbedded(true);
        QSignalSpy summary(&panel, &HistoryPanel::summaryChanged);
        for (int i = 0; i < 3; ++i)
            QVERIFY(addFileShot(QStringLiteral("h%1.png").arg(i)) > 0);
        QVERIFY(panel.listedRecords().isEmpty());
        panel.show();
        // Showing the panel catches up within the call: the three shots are listed without any
        // waiting.
        QCOMPARE(panel.listedRecords().size(), 3);
        QVERIFY(!summary.isEmpty());
        // Embedded with a selection: the library, then the selected item's size.
        const QString text = summary.last().first().toString();
        // The first part counts the library and the second the selection. One shot is selected
        // although the test selected none, so the panel chose it during the reload.
        QVERIFY2(text.startsWith(QStringLiteral("共 3 张 · ")) && text.contains(QStringLiteral(" · 选中 1 张 · ")),
                 qPrintable(text));
        QVERIFY(addFileShot(QStringLiteral("h3.png")) > 0);
        // Now that the panel is visible, an insert is listed at once and not held back.
        QCOMPARE(panel.listedRecords().size(), 4);
        // The library's totals follow the change (they are kept between changes).
        auto *status = panel.findChild<QLabel *>(QStringLiteral("StatusInfo"));
        // The total has to go from 3 to 4 here; a figure kept from before the insert would still
        // say 3.
        QVERIFY2(status->text().startsWith(QStringLiteral("共 4 张 · ")), qPrintable(status->text()));
    }
};

QTEST_MAIN(TestHistoryPanel)
#include "tst_historypanel.moc"
