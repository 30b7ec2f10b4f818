// The ledger of the files the program wrote: it shows a file only as the program wrote
// it, under its name, in this data folder; nothing of the same name, or changed since,
// or another data folder's, or a link; crafted lines are no entries; a rewrite keeps
// what is still there.
#include "base/datapaths.h"
#include "base/writtenfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorpix;

class TestWrittenFiles : public QObject {
    Q_OBJECT

    QString m_pictures;

    QString written(const QString &name, const QByteArray &bytes = "written by the program")
    {
        const QString path = m_pictures + u'/' + name;
        if (!test::writeFile(path, bytes) || !writtenfiles::note(path))
            return {};
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_pictures = QDir::homePath() + QStringLiteral("/Pictures-ledger");
        QDir(m_pictures).removeRecursively();
        QFile::remove(writtenfiles::ledgerPath({}));
        QVERIFY(QDir().mkpath(m_pictures));
    }

    // What the user (or another program) does to a file the program wrote, and whether
    // the ledger still shows it as the program's.
    void showsOnlyWhatTheProgramWroteAsItWroteIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("shown");
        QTest::newRow("as written") << "none" << true;
        QTest::newRow("another file of the same name") << "replaced" << false;
        QTest::newRow("written into") << "appended" << false;
        QTest::newRow("its time set back") << "touched" << false;
        QTest::newRow("renamed") << "renamed" << false;
        QTest::newRow("a link to it") << "linked" << false;
        QTest::newRow("a copy of it") << "copied" << false;
        QTest::newRow("a file of the user's never noted") << "users" << false;
    }
    void showsOnlyWhatTheProgramWroteAsItWroteIt()
    {
        QFETCH(QString, change);
        QFETCH(bool, shown);
        const QString path = written(QStringLiteral("Vorpix_Region_20260101_101010.png"));
        QVERIFY(!path.isEmpty());
        QString asked = path;
        if (change == QLatin1String("replaced")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(test::writeFile(path, "the user's own picture"));
        } else if (change == QLatin1String("appended")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append) && file.write("!") == 1);
        } else if (change == QLatin1String("touched")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("renamed")) {
            asked = m_pictures + QStringLiteral("/Vorpix_trip_photo.png");
            QVERIFY(QFile::rename(path, asked));
        } else if (change == QLatin1String("linked")) {
            asked = m_pictures + QStringLiteral("/Vorpix_link.png");
            QVERIFY(QFile::link(path, asked));
        } else if (change == QLatin1String("copied")) {
            asked = m_pictures + QStringLiteral("/Vorpix_Region_20260101_101010_2.png");
            QVERIFY(QFile::copy(path, asked));
        } else if (change == QLatin1String("users")) {
            asked = m_pictures + QStringLiteral("/Vorpix_trip_photo.png");
            QVERIFY(test::writeFile(asked, "the user's own"));
        }
        QCOMPARE(writtenfiles::Ledger::read().shows(asked), shown);
    }

    // Another data folder's ledger (a second instance sharing the Pictures folder)
    // shows its own files only, and the first one's none.
    void eachDataFolderShowsItsOwn()
    {
        const QString mine = written(QStringLiteral("Vorpix_a.png"));
        QVERIFY(!mine.isEmpty());
        QString theirs;
        QString otherData;
        {
            test::ScopedDataHome other;
            QVERIFY(datapaths::ensureAppDataDir());
            otherData = other.dataDir();
            theirs = written(QStringLiteral("Vorpix_b.png"));
            QVERIFY(!theirs.isEmpty());
            QVERIFY(writtenfiles::Ledger::read().shows(theirs));
            QVERIFY(!writtenfiles::Ledger::read().shows(mine));
        }
        QVERIFY(writtenfiles::Ledger::read().shows(mine));
        QVERIFY(!writtenfiles::Ledger::read().shows(theirs));
        QVERIFY(!writtenfiles::Ledger::read(otherData).shows(mine));
    }

    // Lines that are no entries (a kill half way through one, bytes of another program,
    // a line of megabytes, a relative path) are passed over; the entries around them hold.
    void craftedLinesAreNoEntries()
    {
        const QString first = written(QStringLiteral("Vorpix_1.png"));
        QVERIFY(!first.isEmpty());
        QFile ledger(writtenfiles::ledgerPath({}));
        QVERIFY(ledger.open(QIODevice::Append));
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(first).constData(), &st) == 0);
        const QByteArray ids = QByteArray::number(quint64(st.st_dev)) + '\t' + QByteArray::number(quint64(st.st_ino));
        ledger.write("garbage\n");
        ledger.write(QByteArray(1024 * 1024, 'x') + '\n');
        ledger.write(ids + "\t1\t2\trelative/Vorpix_1.png\n");
        ledger.write(ids + "\tnot-a-size\t2\t" + QFile::encodeName(first) + '\n');
        ledger.close();
        const QString second = written(QStringLiteral("Vorpix_2.png"));
        QVERIFY(!second.isEmpty());
        QFile half(writtenfiles::ledgerPath({}));
        QVERIFY(half.open(QIODevice::Append) && half.write(ids + "\t12") > 0);
        half.close();
        const writtenfiles::Ledger read = writtenfiles::Ledger::read();
        QVERIFY(read.shows(first));
        QVERIFY(read.shows(second));
        QCOMPARE(read.entries(), 2);
    }

    // The rewrite drops what is gone or changed and keeps the rest shown; a file noted
    // meanwhile by another process of the data folder is not lost.
    void compactingKeepsWhatIsStillThere()
    {
        const QString gone = written(QStringLiteral("Vorpix_gone.png"));
        const QString changed = written(QStringLiteral("Vorpix_changed.png"));
        const QString kept = written(QStringLiteral("Vorpix_kept.png"));
        QVERIFY(QFile::remove(gone));
        QVERIFY(QFile::remove(changed) && test::writeFile(changed, "the user's now"));
        writtenfiles::compact();
        const writtenfiles::Ledger read = writtenfiles::Ledger::read();
        QCOMPARE(read.entries(), 1);
        QVERIFY(read.shows(kept));
        QVERIFY(!read.shows(changed));
        QVERIFY(test::readFile(writtenfiles::ledgerPath({})).count('\n') == 2); // the header and one entry
        const QString later = written(QStringLiteral("Vorpix_later.png"));
        QVERIFY(writtenfiles::Ledger::read().shows(later));
        QVERIFY(writtenfiles::Ledger::read().shows(kept));
    }
};

int main(int argc, char **argv)
{
    vorpix::test::ScopedDataHome home;
    QCoreApplication app(argc, argv);
    vorpix::datapaths::applyApplicationIdentity();
    vorpix::datapaths::ensureAppDataDir();
    TestWrittenFiles tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_writtenfiles.moc"
