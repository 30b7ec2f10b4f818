// Qt's own file dialog, opened as the program opens its dialogs, lists sizes, file
// types, folders and dates in the program's language whatever the session speaks, and
// in the session's own formats where both speak one language. Qt reads the session's
// locale once per process, so each session is a child run of this test.
#include "app/application.h"
#include "config/configmanager.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QHeaderView>
#include <QTreeView>

using namespace vorpix;

namespace {

// Set in the child: the program's language, and the folder its dialog opens on.
constexpr char kLanguageEnv[] = "VORPIX_TEST_DIALOG_LANGUAGE";
constexpr char kFolderEnv[] = "VORPIX_TEST_DIALOG_FOLDER";

// The child: opens the dialog on the folder and prints each row of its list as
// "row <TAB> name <TAB> size <TAB> type <TAB> date modified", once Qt has read every
// file's details; then cancels it.
int printDialogRows(int argc, char **argv)
{
    test::ScopedDataHome home;
    Application app(argc, argv);
    app.initialize();
    ConfigManager::instance().setLanguage(qEnvironmentVariable(kLanguageEnv));
    QStringList rows;
    QTimer::singleShot(0, [&rows] {
        QFileDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())); },
                             test::scaledMs(10000)))
            return;
        QTreeView *list = dialog->findChild<QTreeView *>();
        const auto read = [&] {
            rows.clear();
            const QAbstractItemModel *model = list->model();
            for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
                QStringList cells;
                for (int c = 0; c < 4; ++c)
                    cells << model->index(r, c, list->rootIndex()).data().toString();
                if (cells.at(2).isEmpty() || cells.at(3).isEmpty())
                    return false;
                rows << cells.join(u'\t');
            }
            return rows.size() == 2;
        };
        if (list)
            (void)QTest::qWaitFor(read, test::scaledMs(10000));
        // What the size, type and date columns show against the room each has, once
        // the list has had its turn to make room.
        const QAbstractItemView *view = list;
        // The right edge of the date column, in the list's viewport.
        const auto dateEnds = [list] {
            return list->header()->sectionViewportPosition(3) + list->header()->sectionSize(3);
        };
        const auto fits = [list, view, dateEnds] {
            for (int c = 1; c <= 3; ++c)
                if (list->header()->sectionSize(c) < view->sizeHintForColumn(c))
                    return false;
            return dateEnds() <= list->viewport()->width();
        };
        if (list) {
            (void)QTest::qWaitFor(fits, test::scaledMs(3000));
            for (int c = 1; c <= 3; ++c)
                rows << QStringLiteral("column\t%1\t%2\t%3")
                            .arg(c)
                            .arg(list->header()->sectionSize(c))
                            .arg(view->sizeHintForColumn(c));
            rows << QStringLiteral("column\tend\t%1\t%2").arg(dateEnds()).arg(list->viewport()->width());
        }
        dialog->reject();
    });
    QFileDialog::getOpenFileName(nullptr, QStringLiteral("Vorpix"), qEnvironmentVariable(kFolderEnv));
    QTextStream out(stdout);
    for (const QString &row : std::as_const(rows))
        out << (row.startsWith(QLatin1String("column\t")) ? "" : "row\t") << row << '\n';
    return rows.size() == 6 ? 0 : 1;
}

// CLDR writes a narrow or a no-break space before AM/PM in some Qt versions.
QString plainSpaces(QString text)
{
    return text.replace(QChar(0x202f), u' ').replace(QChar(0x00a0), u' ');
}

} // namespace

class TestFileDialogLanguage : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    // The child's rows by file name ("size", "type", "date"), and by "column <n>" the
    // width of that column and the width its texts need.
    static QMap<QString, QStringList> dialogRows(const QString &session, const QString &language, const QString &folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt keeps its dialog's column widths among its own settings: each child starts
        // without any.
        QTemporaryDir config;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("LANG"), session);
        env.insert(QStringLiteral("LC_ALL"), session);
        env.insert(QLatin1String(kLanguageEnv), language);
        env.insert(QLatin1String(kFolderEnv), folder);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QMap<QString, QStringList> rows;
        if (!child.waitForFinished(test::scaledMs(120000)) || child.exitCode() != 0) {
            qWarning().noquote() << child.readAllStandardOutput() << child.readAllStandardError();
            return rows;
        }
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            if (cells.size() == 5 && cells.at(0) == QLatin1String("row"))
                rows.insert(cells.at(1), cells.mid(2));
            else if (cells.size() == 4 && cells.at(0) == QLatin1String("column"))
                rows.insert(QStringLiteral("column ") + cells.at(1), cells.mid(2));
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("shots")));
        QFile png(m_folder.filePath(QStringLiteral("shot.png")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        QCOMPARE(png.write(QByteArrayLiteral("\x89PNG\r\n\x1a\n")), qint64(8));
        QVERIFY(png.flush()); // written before the time is set, which writing would change
        QVERIFY(png.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    }

    // Each size, type and date shows whole in its column, in English too ("111 bytes",
    // "Zip archive" were cut at the columns' first size).
    void columnsShowWholeTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Chinese") << "zh_CN";
    }
    void columnsShowWholeTexts()
    {
        QFETCH(QString, language);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("shots")));
        QFile zip(folder.filePath(QStringLiteral("archive.zip")));
        QVERIFY(zip.open(QIODevice::WriteOnly));
        QCOMPARE(zip.write(QByteArray("PK\x03\x04") + QByteArray(107, '\0')), qint64(111));
        zip.close();
        const QMap<QString, QStringList> rows = dialogRows(QStringLiteral("C.UTF-8"), language, folder.path());
        if (language == QLatin1String("en_US")) {
            QCOMPARE(rows.value(QStringLiteral("archive.zip")).value(0), QStringLiteral("111 bytes"));
            QCOMPARE(rows.value(QStringLiteral("archive.zip")).value(1), QStringLiteral("Zip archive"));
        }
        for (int c = 1; c <= 3; ++c) {
            const QStringList column = rows.value(QStringLiteral("column %1").arg(c));
            QCOMPARE(column.size(), 2);
            QVERIFY2(column.at(0).toInt() >= column.at(1).toInt(),
                     qPrintable(QStringLiteral("column %1: %2 px for %3 px of text").arg(c).arg(column.at(0), column.at(1))));
        }
        // And the date is in sight: no scroll bar hides it.
        const QStringList end = rows.value(QStringLiteral("column end"));
        QCOMPARE(end.size(), 2);
        QVERIFY2(end.at(0).toInt() <= end.at(1).toInt(),
                 qPrintable(QStringLiteral("the date ends at %1 px of a list %2 px wide").arg(end.at(0), end.at(1))));
    }

    void listFollowsTheProgram_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folderType");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("date");
        QTest::newRow("Chinese session, English program")
            << "zh_CN.UTF-8" << "en_US" << "Folder" << "8 bytes" << "PNG image" << "3/5/24 2:07 PM";
        QTest::newRow("English session, Chinese program")
            << "en_US.UTF-8" << "zh_CN" << "文件夹" << "8 字节" << "PNG 图像" << "2024/3/5 14:07";
        QTest::newRow("Chinese session and program")
            << "zh_CN.UTF-8" << "zh_CN" << "文件夹" << "8 字节" << "PNG 图像" << "2024/3/5 14:07";
        // One language: the session's own formats stay.
        QTest::newRow("British session, English program")
            << "en_GB.UTF-8" << "en_US" << "Folder" << "8 bytes" << "PNG image" << "05/03/2024 14:07";
    }
    void listFollowsTheProgram()
    {
        QFETCH(QString, session);
        QFETCH(QString, language);
        QFETCH(QString, folderType);
        QFETCH(QString, size);
        QFETCH(QString, fileType);
        QFETCH(QString, date);
        const QMap<QString, QStringList> rows = dialogRows(session, language, m_folder.path());
        QCOMPARE(rows.value(QStringLiteral("shots")).value(1), folderType);
        const QStringList file = rows.value(QStringLiteral("shot.png"));
        QCOMPARE(file.value(0), size);
        QCOMPARE(file.value(1), fileType);
        QCOMPARE(plainSpaces(file.value(2)), date);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kLanguageEnv))
        return printDialogRows(argc, argv);
    QCoreApplication app(argc, argv);
    TestFileDialogLanguage tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_filedialoglanguage.moc"
