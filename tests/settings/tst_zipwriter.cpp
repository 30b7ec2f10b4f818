// The ZIP writer and the history export built on it, checked by other readers:
// unzip -t and Python's zipfile read the archives, zlib's crc32 is the oracle of the
// CRCs, and the limits of the classic format are met by refusing, never by a broken
// archive.
#include "history/storageservice.h"
#include "settings/localdata.h"
#include "settings/zipwriter.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <zlib.h>

using namespace vorpix;

namespace {

// What Python's zipfile makes of an archive: every entry's name, flag bits, size and
// CRC, and the name of the first entry whose data does not match its CRC (null when
// all match).
const char *const kPythonReader = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    print(json.dumps({"bad": bad, "entries": [
        {"name": i.filename, "flags": i.flag_bits, "size": i.file_size, "crc": i.CRC, "method": i.compress_type}
        for i in z.infolist()]}))
)";

QJsonObject readWithPython(const QString &zip)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPythonReader), zip});
    if (!python.waitForFinished(test::scaledMs(60000)) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// unzip -t: exit code 0 and "No errors detected".
bool unzipAccepts(const QString &zip, QString *output = nullptr)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    if (!unzip.waitForStarted(test::scaledMs(10000)))
        return false;
    unzip.waitForFinished(test::scaledMs(120000));
    const QString out = QString::fromLocal8Bit(unzip.readAllStandardOutput() + unzip.readAllStandardError());
    if (output)
        *output = out;
    return unzip.exitCode() == 0 && out.contains(QLatin1String("No errors detected"));
}

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char &c : data)
        c = char(rng.bounded(256));
    return data;
}

// A file of `size` bytes that takes no space (a hole).
bool sparseFile(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

ShotRecord shot(qint64 id, const QString &file, const QString &path)
{
    ShotRecord s;
    s.id = id;
    s.filename = file;
    s.path = path;
    s.width = 640;
    s.height = 480;
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30)).addSecs(-id * 60);
    return s;
}

// A folder in the home folder, and how the program writes a path in it for the user:
// the home folder as "~".
QString homeTemplate()
{
    return QDir::homePath() + QStringLiteral("/saved-XXXXXX");
}

QString shownInHome(const QTemporaryDir &dir, const QString &rest)
{
    return QStringLiteral("~/") + QFileInfo(dir.path()).fileName() + u'/' + rest;
}

bool hasTemporaryBeside(const QString &target)
{
    const QFileInfo info(target);
    for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (name != info.fileName() && name.contains(info.fileName()))
            return true;
    return false;
}

} // namespace

class TestZipWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VorpixQt"));
        QCoreApplication::setApplicationName(QStringLiteral("Vorpix"));
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QFAIL("unzip and python3 are needed (scripts/setup.sh installs them)");
    }

    // The writer's CRC is zlib's, across chunk boundaries and continued calls.
    void crcIsZlibs_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("odd") << 4097;
        QTest::newRow("two chunks and a bit") << (2 << 20) + 5;
    }
    void crcIsZlibs()
    {
        QFETCH(int, size);
        const QByteArray data = randomBytes(size);
        const auto expected = quint32(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(size)));
        QCOMPARE(ZipWriter::crc32(data.constData(), size), expected);
        const int half = size / 2;
        QCOMPARE(ZipWriter::crc32(data.constData() + half, size - half, ZipWriter::crc32(data.constData(), half)), expected);
    }

    // Files and data, ASCII and other names, empty and multi-chunk entries: both readers
    // accept the archive, the CRCs match the data, every name carries the UTF-8 flag
    // (0x0800) and non-ASCII names come back as written, and nothing but the archive
    // is left beside it.
    void readersAcceptTheArchive()
    {
        QTemporaryDir dir;
        const QByteArray big = randomBytes((3 << 20) + 17);
        QVERIFY(test::writeFile(dir.filePath(QStringLiteral("big.bin")), big));
        QVERIFY(test::writeFile(dir.filePath(QStringLiteral("empty.txt")), QByteArray()));
        const QString target = dir.filePath(QStringLiteral("out.zip"));
        {
            ZipWriter zip(target);
            QVERIFY(zip.isOpen());
            QVERIFY(zip.addFile(dir.filePath(QStringLiteral("big.bin")), QStringLiteral("shots/big.bin")));
            QVERIFY(zip.addFile(dir.filePath(QStringLiteral("empty.txt")), QStringLiteral("empty.txt")));
            QVERIFY(zip.addData("你好", QStringLiteral("shots/截图 ü 2026.png")));
            QVERIFY(zip.addData(QByteArray(), QStringLiteral("nothing")));
            QVERIFY(!QFileInfo::exists(target)); // under a temporary name until it is complete
            QVERIFY(zip.close());
            QCOMPARE(zip.entryCount(), 4);
        }
        QString out;
        QVERIFY2(unzipAccepts(target, &out), qPrintable(out));
        const QJsonObject read = readWithPython(target);
        QVERIFY(read.value(QStringLiteral("bad")).isNull());
        const QJsonArray entries = read.value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.size(), 4);
        const QStringList names = {QStringLiteral("shots/big.bin"), QStringLiteral("empty.txt"),
                                   QStringLiteral("shots/截图 ü 2026.png"), QStringLiteral("nothing")};
        const qint64 sizes[] = {big.size(), 0, QByteArray("你好").size(), 0};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject e = entries[i].toObject();
            QCOMPARE(e.value(QStringLiteral("name")).toString(), names[i]);
            QCOMPARE(e.value(QStringLiteral("size")).toInteger(), sizes[i]);
            QCOMPARE(e.value(QStringLiteral("method")).toInt(), 0); // stored
            QVERIFY(e.value(QStringLiteral("flags")).toInt() & 0x0800); // names are UTF-8, flagged on every entry
        }
        const auto zlibCrc = quint32(::crc32(0, reinterpret_cast<const Bytef *>(big.constData()), uInt(big.size())));
        QCOMPARE(quint32(entries[0].toObject().value(QStringLiteral("crc")).toInteger()), zlibCrc);
        QVERIFY(!hasTemporaryBeside(target));
    }

    // An archive with no entry is only the end record; one left open is completed by
    // the destructor.
    void emptyArchiveAndDestructor()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.zip"));
        {
            ZipWriter zip(empty);
            QVERIFY(zip.close());
        }
        QCOMPARE(QFileInfo(empty).size(), qint64(22));
        QCOMPARE(test::readFile(empty).left(4), QByteArray("PK\x05\x06"));
        QVERIFY(readWithPython(empty).value(QStringLiteral("entries")).toArray().isEmpty());

        const QString open = dir.filePath(QStringLiteral("open.zip"));
        {
            ZipWriter zip(open);
            QVERIFY(zip.addData("left open", QStringLiteral("a.txt")));
        }
        QVERIFY(unzipAccepts(open));
        QCOMPARE(readWithPython(open).value(QStringLiteral("entries")).toArray().size(), 1);
    }

    // A failure never leaves a broken file at the target nor harms one that was there:
    // a folder that cannot be written, and a source that is missing mid-archive.
    void failuresKeepTheTarget()
    {
        QTemporaryDir dir;
        ZipWriter nowhere(dir.filePath(QStringLiteral("no/such/folder/out.zip")));
        QVERIFY(!nowhere.isOpen());
        QVERIFY(nowhere.errorString().startsWith(QStringLiteral("无法写入 ")));
        QVERIFY(!nowhere.addData("x", QStringLiteral("x")));

        const QString target = dir.filePath(QStringLiteral("keep.zip"));
        QVERIFY(test::writeFile(target, "an earlier archive"));
        {
            ZipWriter zip(target);
            QVERIFY(zip.addData("one", QStringLiteral("one.txt")));
            QVERIFY(!zip.addFile(dir.filePath(QStringLiteral("gone.png")), QStringLiteral("gone.png")));
            QVERIFY(zip.errorString().contains(QStringLiteral("gone.png")));
            QCOMPARE(zip.entryCount(), 1);
            QCOMPARE(test::readFile(target), QByteArray("an earlier archive")); // until close
            QVERIFY(zip.close());
        }
        QVERIFY(unzipAccepts(target));
    }

    // 65,535 entries fit; the 65,536th is refused and the archive stays readable with
    // the others. The planner refuses the same count before anything is written.
    void entryLimit()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("many.zip"));
        {
            ZipWriter zip(target);
            for (int i = 0; i < ZipWriter::kMaxEntries; ++i)
                QVERIFY(zip.addData(QByteArray::number(i), QStringLiteral("e%1").arg(i)));
            QVERIFY(!zip.addData("one too many", QStringLiteral("last")));
            QVERIFY(zip.errorString().contains(QStringLiteral("65535")));
            QVERIFY(zip.close());
        }
        QString out;
        QVERIFY2(unzipAccepts(target, &out), qPrintable(out.right(400)));
        QCOMPARE(readWithPython(target).value(QStringLiteral("entries")).toArray().size(), 65535);

        QList<ZipWriter::Planned> planned(ZipWriter::kMaxEntries, ZipWriter::Planned{8, 10});
        QString error;
        QVERIFY(ZipWriter::fits(planned, &error));
        planned.append({8, 10});
        QVERIFY(!ZipWriter::fits(planned, &error));
        QVERIFY(error.contains(QStringLiteral("65536")));
    }

    // Sizes past what 32 bits describe: a sparse file of 4 GiB + 1 byte is refused by
    // the writer without being read, and so is one whose data would fit alone but not
    // with its two headers and the end record, each with the 4 GiB text. The archive
    // stays valid without them. (A limit on the file size keeps a writer that would take
    // such an entry from writing gigabytes.)
    void sizeLimit()
    {
        QTemporaryDir dir;
        const QString huge = dir.filePath(QStringLiteral("huge.mp4"));
        QVERIFY(sparseFile(huge, qint64(ZipWriter::kMaxEntrySize) + 1));
        const QString almost = dir.filePath(QStringLiteral("almost.mp4"));
        QVERIFY(sparseFile(almost, qint64(ZipWriter::kMaxEntrySize) - 50));
        const QString target = dir.filePath(QStringLiteral("big.zip"));
        {
            const test::ScopedFileSizeLimit limit(1 << 20);
            ZipWriter zip(target);
            QVERIFY(zip.addData("small", QStringLiteral("small.txt")));
            QVERIFY(!zip.addFile(huge, QStringLiteral("huge.mp4")));
            QVERIFY2(zip.errorString().contains(QStringLiteral("超过 4 GiB")), qPrintable(zip.errorString()));
            QVERIFY(!zip.addFile(almost, QStringLiteral("almost.mp4")));
            QVERIFY2(zip.errorString().contains(QStringLiteral("整个压缩包")) && zip.errorString().contains(QStringLiteral("4 GiB")),
                     qPrintable(zip.errorString()));
            QVERIFY(zip.lastFailure() == ZipWriter::Failure::Limit);
            QVERIFY(zip.close());
        }
        QVERIFY(QFileInfo(target).size() < 1024);
        QCOMPARE(readWithPython(target).value(QStringLiteral("entries")).toArray().size(), 1);
    }

    // The writer's own count of what the archive will hold once closed includes the
    // central records of the entries written so far: after `earlier` entries of 100
    // bytes named "entry-NN.txt" (30 + 12 + 100 bytes each, and 46 + 12 in the
    // directory), "big.mp4" fits when the whole comes to 4 GiB − 1 bytes, and one byte
    // more is refused. A fitting entry is taken: the limit on the file size then stops
    // its writing, which tells a taken entry from a refused one.
    void sizeLimitCountsTheDirectorySoFar_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<qint64>("past"); // bytes past the largest size that fits
        QTest::addColumn<bool>("taken");
        for (int earlier : {0, 1, 50}) {
            QTest::addRow("after %d, filling the last byte", earlier) << earlier << qint64(0) << true;
            QTest::addRow("after %d, one byte more", earlier) << earlier << qint64(1) << false;
        }
    }
    void sizeLimitCountsTheDirectorySoFar()
    {
        QFETCH(int, earlier);
        QFETCH(qint64, past);
        QFETCH(bool, taken);
        // Each earlier entry: 142 bytes in place, 58 in the directory. "big.mp4": 37 and
        // 53. The end record: 22.
        const qint64 fitting = qint64(0xFFFFFFFFll) - 200 * earlier - 37 - 53 - 22;
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.mp4"));
        QVERIFY(sparseFile(big, fitting + past));
        const QString target = dir.filePath(QStringLiteral("limit.zip"));
        {
            const test::ScopedFileSizeLimit limit(1 << 20);
            ZipWriter zip(target);
            for (int i = 0; i < earlier; ++i)
                QVERIFY(zip.addData(QByteArray(100, 'x'), QStringLiteral("entry-%1.txt").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(!zip.addFile(big, QStringLiteral("big.mp4")));
            if (taken) {
                QVERIFY2(zip.lastFailure() == ZipWriter::Failure::Output, qPrintable(zip.errorString()));
            } else {
                QVERIFY2(zip.lastFailure() == ZipWriter::Failure::Limit, qPrintable(zip.errorString()));
                QVERIFY2(zip.errorString().contains(QStringLiteral("整个压缩包")), qPrintable(zip.errorString()));
            }
            QVERIFY(zip.close());
        }
        // Valid without it (unzip calls an archive without entries empty, not valid).
        QString out;
        if (earlier > 0)
            QVERIFY2(unzipAccepts(target, &out), qPrintable(out));
        QCOMPARE(readWithPython(target).value(QStringLiteral("entries")).toArray().size(), earlier);
    }

    // The planner counts every byte the archive will hold: each entry's local and
    // central header with its name twice, the data, and the end record. Rows at the
    // exact limit, one byte past it, and many files whose sizes alone fit but whose
    // headers carry the archive past 4 GiB.
    void plannerCountsEveryByte_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("nameBytes");
        QTest::addColumn<qulonglong>("eachSize");
        QTest::addColumn<bool>("fits");
        // 22 (end record) + 30 + 46 + 2 × 8 (headers and name) + data = 4 GiB − 1.
        const qulonglong exact = ZipWriter::kMaxArchiveSize - 22 - 30 - 46 - 2 * 8;
        QTest::newRow("one entry filling the last byte") << 1 << qint64(8) << exact << true;
        QTest::newRow("one byte more") << 1 << qint64(8) << exact + 1 << false;
        QTest::newRow("two of 2.5 GiB") << 2 << qint64(8) << (qulonglong(5) << 29) << false;
        QTest::newRow("2 GiB and 1.5 GiB") << 2 << qint64(8) << (qulonglong(7) << 28) << true;
        // 60,000 × 71,500 bytes = 4,290,000,000 (fits alone); their headers and names
        // add 60,000 × (76 + 2 × 44) = 9,840,000.
        QTest::newRow("60,000 files, headers past 4 GiB") << 60000 << qint64(44) << qulonglong(71500) << false;
        QTest::newRow("60,000 files, headers within") << 60000 << qint64(44) << qulonglong(71400) << true;
    }
    void plannerCountsEveryByte()
    {
        QFETCH(int, entries);
        QFETCH(qint64, nameBytes);
        QFETCH(qulonglong, eachSize);
        QFETCH(bool, fits);
        const QList<ZipWriter::Planned> planned(entries, ZipWriter::Planned{nameBytes, eachSize});
        QString error;
        QCOMPARE(ZipWriter::fits(planned, &error), fits);
        if (!fits)
            QVERIFY2(error.contains(QStringLiteral("整个压缩包")) && error.contains(QStringLiteral("4 GiB")), qPrintable(error));
    }

    // The history export: newest first under "shots/" and the name of the file the
    // user knows (a saved JPG keeps its name and extension, a GIF recording stays a
    // GIF, two files of one name are told apart), a picture whose saved file is gone
    // packed from its internal copy and named as such, a recording whose video is gone
    // never replaced by its first-frame picture, one with neither file listed with
    // "file": null and named, and manifest.json last, describing every entry.
    void historyExport()
    {
        test::ScopedDataHome home;
        QTemporaryDir saved(homeTemplate());
        const QString jpg = saved.filePath(QStringLiteral("Vorpix_Region_2026-03-01_09-30-00.jpg"));
        QVERIFY(test::writeFile(jpg, "AAAA"));
        QVERIFY(test::writeFile(saved.filePath(QStringLiteral("rec.gif")), "GIF89a one"));
        QVERIFY(QDir().mkpath(saved.filePath(QStringLiteral("other"))));
        QVERIFY(test::writeFile(saved.filePath(QStringLiteral("other/rec.gif")), "GIF89a two"));
        const QString copy = StorageService::internalCopyPath(QStringLiteral("Vorpix_20260301_092800_000.png"));
        QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
        QVERIFY(test::writeFile(copy, "BB from the internal copy"));
        const QString firstFrame = StorageService::internalCopyPath(QStringLiteral("Vorpix_20260301_093100_000.png"));
        QVERIFY(test::writeFile(firstFrame, "the video's first frame"));
        QList<ShotRecord> shots = {shot(6, QStringLiteral("Vorpix_20260301_093100_000.png"), saved.filePath(QStringLiteral("clip.mp4"))),
                                   shot(5, QStringLiteral("Vorpix_20260301_093000_000.png"), jpg),
                                   shot(4, QStringLiteral("Vorpix_20260301_092900_000.png"), saved.filePath(QStringLiteral("rec.gif"))),
                                   shot(3, QStringLiteral("Vorpix_20260301_092850_000.png"), saved.filePath(QStringLiteral("other/rec.gif"))),
                                   shot(2, QStringLiteral("Vorpix_20260301_092800_000.png"), saved.filePath(QStringLiteral("b.png"))),
                                   shot(1, QStringLiteral("Vorpix_20260301_092700_000.png"), saved.filePath(QStringLiteral("c.png")))};
        shots[0].category = QStringLiteral("recording");
        shots[1].pinned = true;
        shots[1].tags = {QStringLiteral("work")};
        shots[1].ocrText = QStringLiteral("发票");
        shots[2].category = QStringLiteral("recording");
        shots[5].category = QStringLiteral("recording");
        const QString target = saved.filePath(QStringLiteral("history.zip"));
        const localdata::ZipOutcome outcome = localdata::exportHistoryZip(target, shots);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.added, 4);
        QCOMPARE(outcome.missing, 2);
        QCOMPARE(outcome.missingFiles, (QStringList{shownInHome(saved, QStringLiteral("clip.mp4")),
                                                    shownInHome(saved, QStringLiteral("c.png"))}));
        QCOMPARE(outcome.standIns, QStringList{shownInHome(saved, QStringLiteral("b.png"))});
        QVERIFY(unzipAccepts(target));

        const QJsonArray entries = readWithPython(target).value(QStringLiteral("entries")).toArray();
        QStringList names;
        for (const QJsonValue &e : entries)
            names.append(e.toObject().value(QStringLiteral("name")).toString());
        QCOMPARE(names, (QStringList{QStringLiteral("shots/Vorpix_Region_2026-03-01_09-30-00.jpg"), QStringLiteral("shots/rec.gif"),
                                     QStringLiteral("shots/rec (2).gif"),
                                     QStringLiteral("shots/Vorpix_20260301_092800_000.png"), QStringLiteral("manifest.json")}));
        const auto unzipped = [&](const QString &entry) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), target, entry});
            return unzip.waitForFinished(test::scaledMs(10000)) ? unzip.readAllStandardOutput() : QByteArray();
        };
        QCOMPARE(unzipped(QStringLiteral("shots/Vorpix_20260301_092800_000.png")), QByteArray("BB from the internal copy"));
        QCOMPARE(unzipped(QStringLiteral("shots/rec (2).gif")), QByteArray("GIF89a two"));
        const QJsonObject manifest = QJsonDocument::fromJson(unzipped(QStringLiteral("manifest.json"))).object();
        QCOMPARE(manifest.value(QStringLiteral("app")).toString(), QStringLiteral("Vorpix"));
        QCOMPARE(manifest.value(QStringLiteral("count")).toInt(), 6);
        QJsonArray items = manifest.value(QStringLiteral("items")).toArray();
        QCOMPARE(items.size(), 6);
        const QJsonObject video = items.takeAt(0).toObject();
        QVERIFY(video.value(QStringLiteral("file")).isNull());
        QCOMPARE(video.value(QStringLiteral("id")).toInt(), 6);
        const QJsonObject first = items[0].toObject();
        QCOMPARE(first.value(QStringLiteral("file")).toString(), QStringLiteral("shots/Vorpix_Region_2026-03-01_09-30-00.jpg"));
        // Each entry named as the user knows its file, wherever the archive holds it.
        QCOMPARE(first.value(QStringLiteral("filename")).toString(), QStringLiteral("Vorpix_Region_2026-03-01_09-30-00.jpg"));
        QCOMPARE(first.value(QStringLiteral("favorite")).toBool(), true);
        QCOMPARE(first.value(QStringLiteral("tags")).toArray(), QJsonArray{QStringLiteral("work")});
        QCOMPARE(first.value(QStringLiteral("ocrText")).toString(), QStringLiteral("发票"));
        QCOMPARE(first.value(QStringLiteral("created")).toString(), shots[1].createdAt.toString(Qt::ISODate));
        QCOMPARE(items[2].toObject().value(QStringLiteral("file")).toString(), QStringLiteral("shots/rec (2).gif"));
        QCOMPARE(items[2].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("rec.gif"));
        QCOMPARE(items[3].toObject().value(QStringLiteral("file")).toString(), QStringLiteral("shots/Vorpix_20260301_092800_000.png"));
        QCOMPARE(items[3].toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("b.png"));
        QCOMPARE(video.value(QStringLiteral("filename")).toString(), QStringLiteral("clip.mp4"));
        const QJsonObject gone = items[4].toObject();
        QVERIFY(gone.value(QStringLiteral("file")).isNull());
        QCOMPARE(gone.value(QStringLiteral("category")).toString(), QStringLiteral("recording"));
        QCOMPARE(gone.value(QStringLiteral("id")).toInt(), 1);
        QCOMPARE(gone.value(QStringLiteral("filename")).toString(), QStringLiteral("c.png"));
    }

    // A full disk under the archive fails the export with the reason (the disk's
    // folder named), instead of listing the files it could not write as missing; the
    // target stays as it was and nothing is left beside it. A small tmpfs filled up
    // (needs the right to mount), or a limit on the size of this process's files.
    void historyExportFailsWhenTheArchiveCannotBeWritten_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << true << QStringLiteral("所在的磁盘空间不足");
        QTest::newRow("file size limit") << false << QStringLiteral("文件超出了这个磁盘或系统允许的大小");
    }
    void historyExportFailsWhenTheArchiveCannotBeWritten()
    {
        QFETCH(bool, tmpfs);
        QFETCH(QString, reason);
        test::ScopedDataHome home;
        QTemporaryDir saved(homeTemplate());
        std::unique_ptr<test::SmallTmpfs> disk;
        QString folder = saved.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        if (tmpfs) {
            disk = std::make_unique<test::SmallTmpfs>(folder, 256);
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        }
        QList<ShotRecord> shots;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("Vorpix_Region_%1.png").arg(i);
            QVERIFY(test::writeFile(saved.filePath(name), randomBytes(120 * 1024)));
            shots.append(shot(3 - i, name, saved.filePath(name)));
        }
        const QString target = folder + QStringLiteral("/history.zip");
        QVERIFY(test::writeFile(target, "earlier"));
        localdata::ZipOutcome outcome;
        {
            std::optional<test::ScopedFileSizeLimit> limit;
            if (!tmpfs)
                limit.emplace(200 * 1024);
            outcome = localdata::exportHistoryZip(target, shots);
        }
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        QCOMPARE(outcome.diskFull, tmpfs);
        QVERIFY2(outcome.error.startsWith(QStringLiteral("没有保存 history.zip：")), qPrintable(outcome.error));
        if (tmpfs)
            QVERIFY2(outcome.error.contains(QStringLiteral("「%1」所在的磁盘空间不足").arg(shownInHome(saved, QStringLiteral("out")))),
                     qPrintable(outcome.error));
        QCOMPARE(outcome.missing, 0);
        QVERIFY(outcome.missingFiles.isEmpty());
        QCOMPARE(test::readFile(target), QByteArray("earlier"));
        QVERIFY(!hasTemporaryBeside(target));
    }

    // A history the classic format cannot describe is refused before a byte is written,
    // with the reason: 65,535 files (with the manifest, 65,536 entries), or files that
    // add up past 4 GiB. One file fewer goes through.
    void historyExportRefusedBeforeWriting_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("eachSize");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reason");
        QTest::newRow("65,534 files and the manifest") << 65534 << qint64(1) << true << QString();
        QTest::newRow("65,535 files and the manifest") << 65535 << qint64(1) << false << QStringLiteral("65536");
        QTest::newRow("two of 2.5 GiB") << 2 << (qint64(5) << 29) << false << QStringLiteral("4 GiB");
    }
    void historyExportRefusedBeforeWriting()
    {
        QFETCH(int, files);
        QFETCH(qint64, eachSize);
        QFETCH(bool, ok);
        QFETCH(QString, reason);
        test::ScopedDataHome home;
        QTemporaryDir saved;
        QList<ShotRecord> shots;
        for (int i = 0; i < files; ++i) {
            const QString name = QStringLiteral("s%1.png").arg(i);
            QVERIFY(sparseFile(saved.filePath(name), eachSize));
            shots.append(shot(files - i, name, saved.filePath(name)));
        }
        const QString target = saved.filePath(QStringLiteral("out.zip"));
        QVERIFY(test::writeFile(target, "earlier"));
        const localdata::ZipOutcome outcome = localdata::exportHistoryZip(target, shots);
        QCOMPARE(outcome.ok, ok);
        if (ok) {
            QCOMPARE(outcome.added, files);
            QVERIFY(unzipAccepts(target));
            return;
        }
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        QCOMPARE(test::readFile(target), QByteArray("earlier"));
        QVERIFY(!hasTemporaryBeside(target));
    }
};

QTEST_GUILESS_MAIN(TestZipWriter)
#include "tst_zipwriter.moc"
