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
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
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
                             10000))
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
            (void)QTest::qWaitFor(read, 10000);
        dialog->reject();
    });
    QFileDialog::getOpenFileName(nullptr, QStringLiteral("Vorpix"), qEnvironmentVariable(kFolderEnv));
    QTextStream out(stdout);
    for (const QString &row : std::as_const(rows))
        out << "row\t" << row << '\n';
    return rows.size() == 2 ? 0 : 1;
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

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("shots")));
        QFile png(m_folder.filePath(QStringLiteral("shot.png")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        QCOMPARE(png.write("\x89PNG\r\n\x1a\n", 8), qint64(8));
        QVERIFY(png.flush()); // written before the time is set, which writing would change
        QVERIFY(png.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), session);
        env.insert(QStringLiteral("LC_ALL"), session);
        env.insert(QLatin1String(kLanguageEnv), language);
        env.insert(QLatin1String(kFolderEnv), m_folder.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
        QMap<QString, QStringList> rows;
        for (const QString &line : out.split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            if (cells.size() == 5 && cells.at(0) == QLatin1String("row"))
                rows.insert(cells.at(1), cells.mid(2));
        }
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
