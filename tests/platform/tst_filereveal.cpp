// Showing saved files: the file manager when one answers, else the folder; the newest
// matching file of a folder; a missing folder created before it is opened. Whatever
// fails, the user is told the path or address and the clipboard keeps what the user
// copied.
#include "platform/filereveal.h"
#include "app/startup.h"
#include "widgets/toastnotification.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QDir>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

void touch(const QString &path, const QDateTime &modified)
{
    QVERIFY(test::writeFile(path, "x"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TestFileReveal : public QObject {
    Q_OBJECT
private:
    static inline const QString kUsersCopy = QStringLiteral("what the user copied");
    QTemporaryDir m_dir;
    platform::fake::FakeShell &shell() { return platform::fake::shell(); }

private Q_SLOTS:
    void init()
    {
        shell() = platform::fake::FakeShell();
        QGuiApplication::clipboard()->setText(kUsersCopy);
    }

    void revealPrefersTheFileManager()
    {
        const QString file = m_dir.filePath(QStringLiteral("a.png"));
        shell().fileManagerAvailable = true;
        revealFileInManager(file);
        QCOMPARE(shell().shown, QStringList{file});
        QVERIFY(shell().opened.isEmpty());

        // Without a file manager the user is told, with the path, besides the folder
        // being handed to the default handler.
        QStringList told;
        setRevealFailureHandler([&told](const QString &path) { told << path; });
        shell().fileManagerAvailable = false;
        revealFileInManager(file);
        QCOMPARE(shell().opened, QStringList{m_dir.path()});
        QCOMPARE(told, QStringList{file});
        QCOMPARE(QGuiApplication::clipboard()->text(), kUsersCopy);

        revealFileInManager(QString());
        QCOMPARE(shell().opened.size(), 1);
        QCOMPARE(told.size(), 1);
        setRevealFailureHandler({});
    }

    void newestMatchingFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("shots"));
        QDir().mkpath(folder);
        const QDateTime now = QDateTime::currentDateTime();
        touch(folder + QStringLiteral("/old.png"), now.addSecs(-60));
        touch(folder + QStringLiteral("/new.png"), now.addSecs(-10));
        touch(folder + QStringLiteral("/newest.txt"), now);
        QCOMPARE(newestFileIn(folder, {QStringLiteral("*.png")}), folder + QStringLiteral("/new.png"));
        QCOMPARE(newestFileIn(folder, {}), folder + QStringLiteral("/newest.txt"));
        QCOMPARE(newestFileIn(folder, {QStringLiteral("*.gif")}), QString());
        QCOMPARE(newestFileIn(m_dir.filePath(QStringLiteral("missing")), {}), QString());

        shell().fileManagerAvailable = true;
        revealNewestInDir(folder, {QStringLiteral("*.png")});
        QCOMPARE(shell().shown, QStringList{folder + QStringLiteral("/new.png")});
        revealNewestInDir(folder, {QStringLiteral("*.gif")});
        QCOMPARE(shell().opened, QStringList{folder});
    }

    // A folder not made yet is made and opened; one that cannot be made (below a file)
    // opens nothing and says so to its caller, which tells the user.
    void missingFolderIsCreatedAndOpened()
    {
        const QString folder = m_dir.filePath(QStringLiteral("new/deeper"));
        QVERIFY(revealNewestInDir(folder, {}));
        QVERIFY(QDir(folder).exists());
        QCOMPARE(shell().opened, QStringList{folder});
        const QString other = m_dir.filePath(QStringLiteral("new/other"));
        QVERIFY(openFolderMadeIfMissing(other));
        QCOMPARE(shell().opened, (QStringList{folder, other}));

        touch(m_dir.filePath(QStringLiteral("a file")), QDateTime::currentDateTime());
        QVERIFY(!revealNewestInDir(m_dir.filePath(QStringLiteral("a file/shots")), {}));
        QVERIFY(!openFolderMadeIfMissing(m_dir.filePath(QStringLiteral("a file/shots"))));
        QVERIFY(!revealNewestInDir(QString(), {}));
        QCOMPARE(shell().opened.size(), 2);
    }

    // A folder nothing on the desktop opens: the user is told, with its path, instead of
    // nothing happening. A folder that is not there opens
    // nothing and says so to its caller.
    void openFolderHandsOverWhatNothingOpens()
    {
        QStringList told;
        setRevealFailureHandler([&told](const QString &path) { told << path; });
        QVERIFY(openFolder(m_dir.path()));
        QCOMPARE(shell().opened, QStringList{m_dir.path()});
        QVERIFY(told.isEmpty());
        shell().handlerAvailable = false;
        QVERIFY(openFolder(m_dir.path()));
        QCOMPARE(told, QStringList{m_dir.path()});
        QCOMPARE(QGuiApplication::clipboard()->text(), kUsersCopy);
        QVERIFY(!openFolder(m_dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!openFolder(QString()));
        QCOMPARE(told.size(), 1);
        setRevealFailureHandler({});
    }

    void folderNothingOpensIsHandedOver()
    {
        QStringList told;
        setRevealFailureHandler([&told](const QString &path) { told << path; });
        shell().handlerAvailable = false;
        const QString folder = m_dir.filePath(QStringLiteral("empty"));
        revealNewestInDir(folder, {});
        QCOMPARE(told, QStringList{folder});
        QCOMPARE(QGuiApplication::clipboard()->text(), kUsersCopy);
        setRevealFailureHandler({});
    }

    // Web addresses go to the browser; without one, and for what is no web address, the
    // user is told the address.
    void webAddresses()
    {
        QStringList told;
        setBrowserFailureHandler([&told](const QString &url) { told << url; });
        openWebAddress(QUrl(QStringLiteral("https://vorpix.app/guide")));
        QCOMPARE(shell().webAddresses, QList<QUrl>{QUrl(QStringLiteral("https://vorpix.app/guide"))});
        QVERIFY(told.isEmpty());

        shell().browserAvailable = false;
        openWebAddress(QUrl(QStringLiteral("https://vorpix.app/")));
        QCOMPARE(told, QStringList{QStringLiteral("https://vorpix.app/")});
        QCOMPARE(QGuiApplication::clipboard()->text(), kUsersCopy);

        shell().browserAvailable = true;
        openWebAddress(QUrl(QStringLiteral("file:///etc/passwd")));
        QCOMPARE(shell().webAddresses.size(), 1);
        QCOMPARE(told.size(), 2);
        setBrowserFailureHandler({});
    }

    // The program's notice of what no file manager or browser took names it, and a click
    // on the notice, only that, copies it.
    void theNoticeCopiesOnlyWhenClicked_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("a file") << false << QStringLiteral("/tmp/shots/Vorpix_1.png");
        QTest::newRow("a web address") << true << QStringLiteral("https://vorpix.app/guide");
    }
    void theNoticeCopiesOnlyWhenClicked()
    {
        QFETCH(bool, address);
        QFETCH(QString, text);
        if (address)
            startup::showBrowserFailure(text);
        else
            startup::showRevealFailure(text);
        QPointer<ToastNotification> notice = ToastNotification::current();
        QVERIFY(notice);
        QVERIFY2(notice->body().contains(text), qPrintable(notice->body()));
        QCOMPARE(QGuiApplication::clipboard()->text(), kUsersCopy);
        QTest::mouseClick(notice, Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
        ToastNotification::dismissAll();
    }
};

QTEST_MAIN(TestFileReveal)
#include "tst_filereveal.moc"
