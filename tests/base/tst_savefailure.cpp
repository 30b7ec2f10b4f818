// Why a save did not happen, in the user's words: real failures of the checked writer
// (a missing folder, a file in the folder's place, a folder in the file's, a full disk,
// a name too long, a copy whose source is gone) each named by its cause, and every road
// of the program that saves or exports a file the user chose words its failure so.
#include "base/checkedfile.h"
#include "base/pathdisplay.h"
#include "base/savefailure.h"
#include "capture/output/postcapture.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace vorpix;

class TestSaveFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realFailuresAreNamedByTheirCause_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("words"); // FOLDER: the target's folder as shown
        QTest::newRow("missing folder") << QStringLiteral("missing folder") << QStringLiteral("文件夹「FOLDER」不存在");
        QTest::newRow("a file where the folder should be")
            << QStringLiteral("file as folder") << QStringLiteral("文件夹「FOLDER」不存在");
        QTest::newRow("a folder of the file's name") << QStringLiteral("folder as file") << QStringLiteral("是一个文件夹");
        QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("文件超出了这个磁盘或系统允许的大小");
        QTest::newRow("name too long") << QStringLiteral("long name") << QStringLiteral("文件名太长");
        QTest::newRow("copy of a file that is gone") << QStringLiteral("gone source")
                                                     << QStringLiteral("原文件读不出来（已不在或已损坏）");
    }
    void realFailuresAreNamedByTheirCause()
    {
        QFETCH(QString, how);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath(QStringLiteral("afile")), "x"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("adir")));
        QString target = dir.filePath(QStringLiteral("out.png"));
        bool written = true;
        if (how == QLatin1String("missing folder")) {
            target = dir.filePath(QStringLiteral("gone/out.png"));
            written = checkedfile::write(target, "data");
        } else if (how == QLatin1String("file as folder")) {
            target = dir.filePath(QStringLiteral("afile/out.png"));
            written = checkedfile::write(target, "data");
        } else if (how == QLatin1String("folder as file")) {
            target = dir.filePath(QStringLiteral("adir"));
            written = checkedfile::write(target, "data");
        } else if (how == QLatin1String("full")) {
            test::ScopedFileSizeLimit limit(16);
            written = checkedfile::write(target, QByteArray(4096, 'x'));
        } else if (how == QLatin1String("long name")) {
            target = dir.filePath(QString(300, u'n') + QStringLiteral(".png"));
            written = checkedfile::write(target, "data");
        } else if (how == QLatin1String("gone source")) {
            written = checkedfile::copy(dir.filePath(QStringLiteral("none.mp4")), target);
        }
        QVERIFY(!written);
        const QString why = savefailure::why(target, checkedfile::lastFailure());
        words.replace(QStringLiteral("FOLDER"), pathdisplay::forDisplay(QFileInfo(target).absolutePath()));
        QVERIFY2(why.contains(words), qPrintable(why));
        // The notice names the file and the reason.
        QCOMPARE(savefailure::notSaved(target, why), QStringLiteral("没有保存 %1：%2").arg(QFileInfo(target).fileName(), why));
    }

    // Causes no test can bring about as root on any machine (a permission, a read-only
    // or full disk, a quota) are worded from the system's error number.
    void errorNumbersAreWorded_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("words");
        QTest::newRow("no room") << ENOSPC << QStringLiteral("「/media/stick」所在的磁盘空间不足");
        QTest::newRow("quota") << EDQUOT << QStringLiteral("「/media/stick」所在的磁盘空间不足");
        QTest::newRow("permission") << EACCES << QStringLiteral("没有在「/media/stick」里写文件的权限");
        QTest::newRow("not permitted") << EPERM << QStringLiteral("没有在「/media/stick」里写文件的权限");
        QTest::newRow("read-only disk") << EROFS << QStringLiteral("「/media/stick」所在的磁盘是只读的");
        QTest::newRow("anything else, as the system says it")
            << EIO << QStringLiteral("系统报告：") + QString::fromLocal8Bit(std::strerror(EIO));
    }
    void errorNumbersAreWorded()
    {
        QFETCH(int, error);
        QFETCH(QString, words);
        QCOMPARE(savefailure::why(QStringLiteral("/media/stick/shot.png"), error), words);
    }

    // A name of no format the program writes is refused with the formats it can write,
    // before anything is encoded or written.
    void imageFormatsAreNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words"); // empty: it can be saved
        QTest::newRow("png") << QStringLiteral("shot.png") << QString();
        QTest::newRow("upper-case jpg") << QStringLiteral("shot.JPG") << QString();
        QTest::newRow("no extension") << QStringLiteral("myreport_alpha") << QStringLiteral("文件名没有扩展名");
        QTest::newRow("unknown extension") << QStringLiteral("shot.xyz") << QStringLiteral("图片不能存成「.xyz」格式");
    }
    void imageFormatsAreNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, words);
        const QString problem = savefailure::imageFormatProblem(name);
        if (words.isEmpty()) {
            QCOMPARE(problem, QString());
            return;
        }
        QVERIFY2(problem.startsWith(words) && problem.contains(QStringLiteral("PNG")), qPrintable(problem));
        QTemporaryDir dir;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QString error;
        QVERIFY(!postcapture::writeImageFile(image, dir.filePath(name), QByteArray(), -1, &error));
        QCOMPARE(error, problem);
        QVERIFY(!QFileInfo::exists(dir.filePath(name)));
    }

    // Every road that saves or exports a file the user chose in a save dialog, and the
    // saves the program makes itself, word a failure through savefailure: a new road
    // must be added here. Only the one chooser opens a save dialog.
    void everySaveRoadWordsItsFailure()
    {
        struct Road {
            const char *name;
            const char *chooser; // the file that opens the save dialog (empty: no dialog)
            QStringList worded;  // the files that word its failure
        };
        const QList<Road> roads = {
            {"editor save as", "annotate/editorwindow_output.cpp", {"annotate/editorwindow_output.cpp"}},
            {"overlay save and save slot", "capture/capturerequests.cpp",
             {"capture/capturerequests.cpp", "capture/postcapturepipeline.cpp"}},
            {"capture saved by the pipeline", "", {"capture/postcapturepipeline.cpp", "capture/output/postcapture.cpp"}},
            {"pin save and print to PDF", "pins/imageprinter.cpp", {"pins/pinwindow_output.cpp", "pins/imageprinter.cpp"}},
            {"history export", "history/historypanel.cpp", {"history/historypanel_detail.cpp"}},
            {"recording export", "hub/recordpagewiring.cpp", {"hub/recordpagewiring.cpp", "recording/recordingfiles.cpp"}},
            {"recording trimmed", "", {"recording/videotrim.cpp"}},
            {"settings bundle, ZIP and database export", "settings/settingspanel_data.cpp",
             {"settings/settingspanel_data.cpp", "settings/settingsbackup.cpp", "settings/localdata.cpp"}},
            {"MCP audit CSV export", "mcp/setup/mcppanel_audit.cpp", {"mcp/setup/mcppanel_audit.cpp"}},
            {"workflow export", "workflow/workflowpanel.cpp", {"workflow/workflowpanel_actions.cpp"}},
        };
        const QString src = QStringLiteral(VORPIX_SOURCE_DIR "/src/");
        QSet<QString> choosers;
        QStringList dialogsElsewhere;
        for (QDirIterator it(src, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            const QString file = path.mid(src.size());
            const QString text = QString::fromUtf8(test::readFile(path));
            if (text.contains(QLatin1String("filechooser::saveFile(")))
                choosers.insert(file);
            if (file != QLatin1String("widgets/filechooser.cpp")
                && (text.contains(QLatin1String("getSaveFileName")) || text.contains(QLatin1String("AcceptSave"))))
                dialogsElsewhere << file;
        }
        QCOMPARE(dialogsElsewhere, QStringList());
        QSet<QString> listed;
        for (const Road &road : roads) {
            if (*road.chooser)
                listed.insert(QLatin1String(road.chooser));
            for (const QString &file : road.worded) {
                const QString text = QString::fromUtf8(test::readFile(src + file));
                QVERIFY2(!text.isEmpty(), qPrintable(file));
                QVERIFY2(text.contains(QLatin1String("savefailure::")),
                         qPrintable(QStringLiteral("%1: %2 does not word its failure").arg(QLatin1String(road.name), file)));
            }
        }
        QCOMPARE(choosers, listed);
    }
};

QTEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
