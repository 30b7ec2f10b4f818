// Copies of the pictures MCP tools return: files, history rows, and the folder's limit.

#include "ai/aishot.h"
#include "base/writtenfiles.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/mcptools.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vorpix;

namespace {

QPixmap filled(int w, int h, QColor colour)
{
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

int shotCount()
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM shots"));
    return q.next() ? q.value(0).toInt() : -1;
}

QString aiFolder()
{
    return ConfigManager::instance().saveDirFor(ConfigManager::Ai);
}

// Empties the AI folder, then writes `count` matching files, the oldest first, one
// minute apart; their paths, newest last.
// `count` pictures of the AI folder's names a minute apart, the first a day old; in the
// program's ledger of written files unless `noted` is false (a user's own files).
QStringList writeAgedFiles(int count, bool noted = true, const QString &stamp = QStringLiteral("20260101_000000"),
                           int ageDays = 1)
{
    if (noted) {
        QDir dir(aiFolder());
        dir.removeRecursively();
    }
    QDir().mkpath(aiFolder());
    QStringList paths;
    const QDateTime start = QDateTime::currentDateTime().addDays(-ageDays);
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/Vorpix_AI_%2_%3.png").arg(aiFolder(), stamp).arg(i, 0, 16);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1 || !f.flush())
            return {};
        f.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime);
        f.close();
        if (noted && !writtenfiles::note(path))
            return {};
        paths.append(path);
    }
    return paths;
}

} // namespace

class TestAiShot : public QObject {
    Q_OBJECT
    // A history of its own for each run: the counts below start from an empty one.
    test::ScopedDataHome m_home;

private Q_SLOTS:
    void initTestCase() { QVERIFY(StorageService::instance().initialize()); }

    void producesNewImage_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("expected");
        QTest::newRow("stored shot") << "get_shot" << false;
        QTest::newRow("preview") << "screen_preview" << false;
        QTest::newRow("other case") << "Get_Shot" << true;
        QTest::newRow("other case too") << "SCREEN_PREVIEW" << true;
        QTest::newRow("a capture") << "screenshot_fullscreen" << true;
    }
    void producesNewImage()
    {
        QFETCH(QString, tool);
        QFETCH(bool, expected);
        QCOMPARE(aishot::producesNewImage(tool), expected);
    }

    void imagesAreSavedInOrder()
    {
        ConfigManager::instance().setMcpKeepAiShotsInHistory(true);
        QJsonObject result = mcptools::mcpOkImage(filled(40, 30, Qt::red));
        QJsonArray content = result.value(QStringLiteral("content")).toArray();
        content.append(mcptools::textContent(QStringLiteral("between")));
        content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                   {QStringLiteral("data"), QStringLiteral("bm90IGEgcGljdHVyZQ==")}}); // not an image
        content.append(mcptools::mcpOkImage(filled(20, 10, Qt::blue)).value(QStringLiteral("content")).toArray().first());
        result.insert(QStringLiteral("content"), content);

        const int before = shotCount();
        const QList<aishot::Persisted> saved = aishot::persistResultImages(result);
        QCOMPARE(saved.size(), 2);
        const QRegularExpression name(QStringLiteral("^Vorpix_AI_\\d{8}_\\d{6}_(0|[1-9a-f][0-9a-f]{0,3})\\.png$"));
        for (const aishot::Persisted &p : saved) {
            QCOMPARE(QFileInfo(p.path).absolutePath(), QFileInfo(aiFolder()).absoluteFilePath());
            QVERIFY2(name.match(QFileInfo(p.path).fileName()).hasMatch(), qPrintable(p.path));
            QVERIFY(p.id > 0);
            QVERIFY(StorageService::instance().isPathReferenced(p.path));
        }
        QCOMPARE(QImage(saved[0].path).size(), QSize(40, 30));
        // What the screen showed the AI is for this user's eyes only.
        QCOMPARE(QFileInfo(aiFolder()).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        for (const aishot::Persisted &p : saved)
            QCOMPARE(QFileInfo(p.path).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
        QCOMPARE(QImage(saved[1].path).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(shotCount(), before + 2);
        // Each row is marked as an AI client's picture, which the history trims apart
        // from the user's own captures.
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        for (const aishot::Persisted &p : saved) {
            q.prepare(QStringLiteral("SELECT category, by_ai FROM shots WHERE id = ?"));
            q.addBindValue(p.id);
            QVERIFY(q.exec() && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ai"));
            QCOMPARE(q.value(1).toInt(), 1);
        }

        // Without "keep AI shots in history" only the file is written.
        ConfigManager::instance().setMcpKeepAiShotsInHistory(false);
        const QList<aishot::Persisted> fileOnly = aishot::persistResultImages(mcptools::mcpOkImage(filled(8, 8, Qt::green)));
        ConfigManager::instance().setMcpKeepAiShotsInHistory(true);
        QCOMPARE(fileOnly.size(), 1);
        QCOMPARE(fileOnly[0].id, qint64(-1));
        QVERIFY(QFile::exists(fileOnly[0].path));
        QCOMPARE(shotCount(), before + 2);
    }

    // A tool may answer in JPEG: decoded by its content and kept as PNG like the rest.
    void jpegResultsAreKeptAsPng()
    {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && filled(30, 20, Qt::green).save(&buffer, "JPEG"));
        QJsonObject result = mcptools::mcpOkImage(filled(40, 30, Qt::red));
        QJsonArray content = result.value(QStringLiteral("content")).toArray();
        content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                   {QStringLiteral("mimeType"), QStringLiteral("image/jpeg")},
                                   {QStringLiteral("data"), QString::fromLatin1(jpeg.toBase64())}});
        content.append(mcptools::mcpOkImage(filled(20, 10, Qt::blue)).value(QStringLiteral("content")).toArray().first());
        result.insert(QStringLiteral("content"), content);

        for (const bool keep : {true, false}) {
            ConfigManager::instance().setMcpKeepAiShotsInHistory(keep);
            const int before = shotCount();
            const QList<aishot::Persisted> saved = aishot::persistResultImages(result);
            QCOMPARE(saved.size(), 3);
            QCOMPARE(shotCount(), before + (keep ? 3 : 0));
            for (const aishot::Persisted &p : saved) {
                QCOMPARE(p.id > 0, keep);
                QCOMPARE(test::readFile(p.path).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
            }
            const QImage fromJpeg(saved[1].path);
            QCOMPARE(fromJpeg.size(), QSize(30, 20));
            QVERIFY(qAbs(fromJpeg.pixelColor(15, 10).green() - 255) < 8);
        }
        ConfigManager::instance().setMcpKeepAiShotsInHistory(true);
    }

    // A full disk: the image is skipped with the warning, and no history row points at
    // a file that was never written.
    void aFullDiskSkipsTheImage()
    {
        QDir().mkpath(aiFolder());
        test::SmallTmpfs disk(aiFolder(), 64);
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root");
        QVERIFY(disk.fill());
        test::MessageCapture log;
        const int before = shotCount();
        QVERIFY(aishot::persistResultImages(mcptools::mcpOkImage(filled(200, 200, Qt::red))).isEmpty());
        QVERIFY(log.contains(QStringLiteral("AI pictures · a picture from a tool could not be saved")));
        QCOMPARE(shotCount(), before);
    }

    // Two images of the same second that draw the same number: the second is written
    // under a new draw, the first stays as it was.
    void aClashDrawsANewName()
    {
        QList<quint32> draws{5, 5, 0x2f};
        aishot::setNameRandomForTesting([&draws] { return draws.isEmpty() ? 1u : draws.takeFirst(); });
        QJsonObject result = mcptools::mcpOkImage(filled(10, 10, Qt::red));
        QJsonArray content = result.value(QStringLiteral("content")).toArray();
        content.append(mcptools::mcpOkImage(filled(12, 12, Qt::blue)).value(QStringLiteral("content")).toArray().first());
        result.insert(QStringLiteral("content"), content);
        const QList<aishot::Persisted> saved = aishot::persistResultImages(result);
        aishot::setNameRandomForTesting({});
        QCOMPARE(saved.size(), 2);
        const auto stamp = [](const QString &path) { return QFileInfo(path).fileName().section(u'_', 2, 3); };
        if (stamp(saved[0].path) != stamp(saved[1].path))
            QSKIP("the two images were saved in different seconds, so their names could not clash");
        QVERIFY(saved[0].path.endsWith(QStringLiteral("_5.png")));
        QVERIFY(saved[1].path.endsWith(QStringLiteral("_2f.png")));
        QCOMPARE(QImage(saved[0].path).size(), QSize(10, 10));
        QCOMPARE(QImage(saved[1].path).size(), QSize(12, 12));
    }

    void errorsAndEmptyImagesWriteNothing()
    {
        const QStringList before = QDir(aiFolder()).entryList(QDir::Files);
        QJsonObject error = mcptools::mcpOkImage(filled(8, 8, Qt::red));
        error.insert(QStringLiteral("isError"), true);
        QVERIFY(aishot::persistResultImages(error).isEmpty());
        QVERIFY(aishot::persistResultImages(QJsonObject{}).isEmpty());
        QVERIFY(aishot::persistResultImages(QJsonObject{
            {QStringLiteral("content"),
             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("data"), QString()}}}}})
                    .isEmpty());
        QCOMPARE(QDir(aiFolder()).entryList(QDir::Files), before);
    }

    void sweepKeepsTheNewestAndWhatHistoryUses()
    {
        // 205 files, the two oldest still shown in the history: three go.
        QStringList paths = writeAgedFiles(205);
        QCOMPARE(paths.size(), 205);
        QVERIFY(StorageService::instance().insertShot(filled(4, 4, Qt::red), paths[0], QStringLiteral("AI"),
                                                      QStringLiteral("ai"))
                > 0);
        QVERIFY(StorageService::instance().insertShot(filled(4, 4, Qt::blue), paths[1], QStringLiteral("AI"),
                                                      QStringLiteral("ai"))
                > 0);
        // Files of other names are never touched, nor older ones of the folder's names
        // that the program did not write (the user's own, or another instance's).
        const QString foreign = aiFolder() + QStringLiteral("/notes.png");
        QVERIFY(test::writeFile(foreign, "x"));
        const QStringList notWritten = writeAgedFiles(3, false, QStringLiteral("20250101_000000"), 2);
        QCOMPARE(notWritten.size(), 3);

        QCOMPARE(aishot::sweepAiDir(), 3);
        QVERIFY(QFile::exists(paths[0]) && QFile::exists(paths[1]));
        for (int i = 2; i < 5; ++i)
            QVERIFY(!QFile::exists(paths[i]));
        QVERIFY(QFile::exists(paths[5]) && QFile::exists(paths[204]));
        QVERIFY(QFile::exists(foreign));
        for (const QString &path : notWritten)
            QVERIFY2(QFile::exists(path), qPrintable(path));

        // Exactly 200: nothing to do.
        paths = writeAgedFiles(200);
        QCOMPARE(aishot::sweepAiDir(), 0);
        QCOMPARE(QDir(aiFolder()).entryList({QStringLiteral("Vorpix_AI_*.png")}, QDir::Files).size(), 200);
    }
};

QTEST_MAIN(TestAiShot)
#include "tst_aishot.moc"
