/*
 * Checks crash handling mostly from outside the crashing process: a child program is made to die
 * in a chosen way, and the test then reads the binary dump and the text report it left behind. The
 * two files share a base name, which is how a report is found from its dump. Pruning, listing and
 * report reading are instead called directly on hand-made files whose modification times are set
 * explicitly. The final test runs the real program twice over one crash and reads its log.
 */
#include "platform/crashhandler.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>
#include <utime.h>

using namespace vorpix;

namespace {

// The start of a dump as the handler writes one.
const QByteArray kDump = QByteArray(platform::crashdump::kMagic, 8) + QByteArray(16, '\0');

// The same path is later given to addr2line, so addresses are looked up in the very binary that
// crashed.
QString childProgram() { return test::builtProgram(QStringLiteral("tests/app/vorpix_crashchild")); }

// Works in whole seconds. Giving each dump its own second makes the newest-first order independent
// of how quickly the files were written.
void setMtime(const QString &path, qint64 secs)
{
    utimbuf times {secs, secs};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// Section tags of a dump, in file order; empty when the magic is wrong.
QList<quint32> dumpSections(const QByteArray &dump)
{
    QList<quint32> tags;
    if (!dump.startsWith(platform::crashdump::kMagic))
        return tags;
    // The magic fills bytes 0 to 7, so the first section header starts at 8.
    qsizetype pos = 8;
    // Each header takes 16 bytes: a 4-byte tag at offset 0 and an 8-byte payload size at offset 8.
    // With a size of 32 at position 8, the payload spans 24 to 56 and the next header starts at
    // 56. kDump, 24 bytes long, is one header with an empty payload.
    while (pos + 16 <= dump.size()) {
        quint32 tag;
        quint64 size;
        // Copied rather than read through a cast pointer, because a payload of any length can
        // leave the next header unaligned.
        std::memcpy(&tag, dump.constData() + pos, 4);
        std::memcpy(&size, dump.constData() + pos + 8, 8);
        pos += 16;
        // A payload that would run past the end discards the tags already gathered, so a truncated
        // dump is not mistaken for a shorter valid one.
        if (pos + qsizetype(size) > dump.size())
            return {};
        tags << tag;
        pos += qsizetype(size);
    }
    // Leftover bytes too few for a header also give an empty list; sections must fill the dump
    // exactly.
    return pos == dump.size() ? tags : QList<quint32> {};
}

// Empty lines are dropped, so the line positions used in the tests count non-empty lines only. A
// lone "\n" does not split.
QStringList QStringList_of(const QString &text) { return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

} // namespace

// Every test builds its own temporary folder or data home, so no state passes from one to the
// next.
class TestCrashHandler : public QObject {
    Q_OBJECT
private:
    // Runs the child in `folder`; returns the report lines (empty on failure).
    QStringList crash(const QString &folder, const QString &mode, QByteArray *dump = nullptr)
    {
        QProcess child;
        child.start(childProgram(), {folder, mode});
        if (!child.waitForFinished(test::scaledMs(20000)))
            return {};
        // On Unix, CrashExit means death by a signal. The handler therefore has to let the process
        // end that way after writing its files; an ordinary exit code counts as failure here.
        if (child.exitStatus() != QProcess::CrashExit) {
            qWarning() << "child did not crash:" << child.exitCode() << child.readAllStandardError();
            return {};
        }
        // A marker of 0 lets in every dump newer than the epoch. Exactly one is accepted, so
        // `folder` must hold no dumps before the call.
        const QStringList dumps = platform::recentCrashDumps(folder, 0);
        if (dumps.size() != 1)
            return {};
        if (dump)
            *dump = test::readFile(folder + u'/' + dumps.first());
        // completeBaseName() strips only the last suffix: "crash-1000-1.dmp" leads to
        // "crash-1000-1.txt".
        return QStringList_of(QString::fromUtf8(test::readFile(folder + u'/' + QFileInfo(dumps.first()).completeBaseName() + ".txt")));
    }

private Q_SLOTS:
    void reports_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reason");      // expected "reason=" line, empty when none
        QTest::addColumn<QString>("signalLine");  // expected start of the signal line, empty when none
        QTest::newRow("null write") << "null-write" << QString() << "signal=11 (SIGSEGV)";
        QTest::newRow("null write on a thread") << "thread" << QString() << "signal=11 (SIGSEGV)";
        // The one row that expects both a reason and a signal line: the faults above give only a
        // signal, the rows below only a reason.
        QTest::newRow("abort") << "abort" << "reason=abort()" << "signal=6 (SIGABRT)";
        QTest::newRow("uncaught exception") << "throw" << "reason=std::terminate (uncaught C++ exception)" << QString();
        // The limit applies to the message without its "qFatal: " prefix: "boom " is 5 characters
        // and 235 x's fill it up to 240.
        QTest::newRow("qFatal, cut at 240 characters")
            << "qfatal" << "reason=qFatal: boom " + QString(240 - 5, u'x') << QString();
    }
    void reports()
    {
        QFETCH(QString, mode);
        QFETCH(QString, reason);
        QFETCH(QString, signalLine);
        QTemporaryDir dir;
        QByteArray dump;
        const QStringList lines = crash(dir.path(), mode, &dump);
        QVERIFY(!lines.isEmpty());

        QCOMPARE(lines.at(0), QStringLiteral("Vorpix crash report"));
        QVERIFY2(QRegularExpression(QStringLiteral("^role=gui version=9\\.9\\.9 pid=\\d+ tid=\\d+$")).match(lines.at(1)).hasMatch(),
                 qPrintable(lines.at(1)));
        QVERIFY2(QRegularExpression(QStringLiteral("^exe_build_id=[0-9a-f]{16,} exe_preferred_base=0x[0-9a-f]+$")).match(lines.at(2)).hasMatch(),
                 qPrintable(lines.at(2)));
        // Holds for an empty reason too: the split removed empty lines, so contains() is false,
        // matching the expected false.
        QCOMPARE(lines.contains(reason), !reason.isEmpty());
        if (reason.isEmpty())
            QVERIFY(lines.filter(QStringLiteral("reason=")).isEmpty());
        const QStringList signal = lines.filter(QRegularExpression(QStringLiteral("^signal=")));
        QCOMPARE(signal.size(), signalLine.isEmpty() ? 0 : 1);
        if (!signalLine.isEmpty())
            QVERIFY2(signal.first().startsWith(signalLine), qPrintable(signal.first()));

        const qsizetype stack = lines.indexOf(QStringLiteral("stack:"));
        // indexOf() gives -1 when the line is missing, and 0 is already taken by the title.
        QVERIFY(stack > 0);
        QVERIFY(stack + 1 < lines.size());
        QVERIFY2(lines.at(stack + 1).startsWith(QStringLiteral("#00 0x")), qPrintable(lines.at(stack + 1)));
        QVERIFY(!lines.filter(QStringLiteral(" vorpix_crashchild+0x")).isEmpty());

        // A malformed dump yields no tags at all, so the checks below also prove that the section
        // sizes add up.
        const QList<quint32> sections = dumpSections(dump);
        QVERIFY(sections.contains(platform::crashdump::Header));
        QVERIFY(sections.contains(platform::crashdump::MemoryMap));
        QVERIFY(sections.contains(platform::crashdump::Stack));
        // Registers are expected only where a signal was reported, since a reason-only crash
        // brings no signal context with it.
        QCOMPARE(sections.contains(platform::crashdump::Registers), !signalLine.isEmpty());
        QCOMPARE(sections.contains(platform::crashdump::Reason), !reason.isEmpty());
    }

    // A fault signal sent by another process names its sender, not a made-up access.
    void sentSignalNamesItsSender()
    {
        QTemporaryDir dir;
        QProcess child;
        child.start(childProgram(), {dir.path(), QStringLiteral("wait")});
        // Waiting for the child's output keeps the signal from reaching it while it is still
        // starting up.
        QVERIFY(child.waitForReadyRead(test::scaledMs(20000)));
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("ready"));
        QCOMPARE(::kill(pid_t(child.processId()), SIGSEGV), 0);
        QVERIFY(child.waitForFinished(test::scaledMs(20000)));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList dumps = platform::recentCrashDumps(dir.path(), 0);
        QCOMPARE(dumps.size(), 1);
        const QStringList lines = QStringList_of(QString::fromUtf8(
            test::readFile(dir.filePath(QFileInfo(dumps.first()).completeBaseName() + ".txt"))));
        // kill() delivers a signal with code 0 (SI_USER), while a real memory fault carries a
        // positive code.
        QVERIFY(!lines.filter(QRegularExpression(QStringLiteral("^signal=11 \\(SIGSEGV\\) code=0 "))).isEmpty());
        // This test process is the sender, so its own pid and uid must appear.
        QVERIFY2(lines.contains(QStringLiteral("sent_by_pid=%1 uid=%2").arg(::getpid()).arg(::getuid())),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(lines.filter(QStringLiteral("access=")).isEmpty());
    }

    // The faulting frame's module offset leads a symbolizer to the right function.
    void faultLinesPointAtTheFault()
    {
        QTemporaryDir dir;
        const QStringList lines = crash(dir.path(), QStringLiteral("null-write"));
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.contains(QStringLiteral("access=write target=0x0")));
        // Without a "stack:" line, -1 + 1 picks the title line, which the pattern below then
        // rejects with a readable message.
        const QString first = lines.at(lines.indexOf(QStringLiteral("stack:")) + 1);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^#00 0x[0-9a-f]{16} vorpix_crashchild\\+0x[0-9a-f]+  addr2line=(0x[0-9a-f]+)$")).match(first);
        QVERIFY2(m.hasMatch(), qPrintable(first));
        QProcess addr2line;
        // -f prints the function name and -C demangles it, so the plain name can be searched for
        // in the output.
        addr2line.start(QStringLiteral("addr2line"), {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"), childProgram(), m.captured(1)});
        QVERIFY(addr2line.waitForFinished(test::scaledMs(10000)));
        QVERIFY2(addr2line.readAllStandardOutput().contains("crashNullWrite"), "addr2line does not name the faulting function");
    }

    void stackWalkStopsAt64Frames()
    {
        QTemporaryDir dir;
        const QStringList lines = crash(dir.path(), QStringLiteral("deep"));
        const QStringList frames = lines.filter(QRegularExpression(QStringLiteral("^#\\d\\d 0x")));
        // Frames are numbered from #00, so the 64th and last is #63. An empty report fails here,
        // before last() is called on an empty list.
        QCOMPARE(frames.size(), 64);
        QVERIFY(frames.last().startsWith(QStringLiteral("#63 ")));
    }

    // Pruning keeps the newest dumps of the handler's and removes older ones with their
    // reports; files named like dumps that are none are someone else's and stay.
    void pruningKeepsTheNewest()
    {
        QTemporaryDir dir;
        // Dumps 1000 to 1006 get rising times, so keeping five must remove 1000 and 1001.
        for (int i = 0; i < 7; ++i) {
            const QString base = dir.filePath(QStringLiteral("crash-%1-1").arg(1000 + i));
            QVERIFY(test::writeFile(base + ".dmp", kDump));
            QVERIFY(test::writeFile(base + ".txt", "t"));
            setMtime(base + ".dmp", 1700000000 + i);
        }
        QVERIFY(test::writeFile(dir.filePath("crash-1-9.dmp"), "not a dump"));
        // The result counts dumps, not files: two dumps go together with their two reports, yet 2
        // is returned.
        QCOMPARE(platform::pruneCrashDumps(dir.path(), 5), 2);
        QStringList left = QDir(dir.path()).entryList({QStringLiteral("crash-*")}, QDir::Files, QDir::Name);
        QCOMPARE(left, (QStringList {"crash-1-9.dmp", "crash-1002-1.dmp", "crash-1002-1.txt", "crash-1003-1.dmp",
                                     "crash-1003-1.txt", "crash-1004-1.dmp", "crash-1004-1.txt", "crash-1005-1.dmp",
                                     "crash-1005-1.txt", "crash-1006-1.dmp", "crash-1006-1.txt"}));
        // A negative number to keep acts like zero and removes all five remaining dumps.
        QCOMPARE(platform::pruneCrashDumps(dir.path(), -1), 5);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("crash-*")}, QDir::Files), QStringList{"crash-1-9.dmp"});
    }

    // A crash folder someone filled with thousands of files: the count names the
    // handler's dumps only, and the listing reads the folder only so far.
    void aFolderOfForeignFiles()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 300; ++i)
            QVERIFY(test::writeFile(dir.filePath(QStringLiteral("crash-%1-1.dmp").arg(i)), "junk"));
        const QString dump = dir.filePath(QStringLiteral("crash-9999-2.dmp"));
        QVERIFY(test::writeFile(dump, kDump));
        platform::CrashDumps found = platform::listCrashDumps(dir.path(), 0);
        QCOMPARE(found.names, QStringList{"crash-9999-2.dmp"});
        QCOMPARE(found.foreign, 300);
        QVERIFY(!found.folderCut);
        found = platform::listCrashDumps(dir.path(), 0, 100);
        QVERIFY(found.folderCut);
        // Directory order decides whether the real dump is among the first 100 entries, so only
        // the sum is fixed.
        QVERIFY(found.foreign + found.names.size() == 100);
        QCOMPARE(platform::pruneCrashDumps(dir.path(), 0), 1);
        // QDir::count() includes "." and "..", hence the 2 taken off; the 300 junk files must
        // survive.
        QCOMPARE(QDir(dir.path()).count() - 2, 300u);
    }

    // The marker is in milliseconds while the file times are set in seconds: 1700000000000 equals
    // the time of crash-0-7.dmp, leaving numbers 2 and 1, newest first.
    void recentDumpsAndReports()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(test::writeFile(dir.filePath(QStringLiteral("crash-%1-7.dmp").arg(i)), kDump));
            setMtime(dir.filePath(QStringLiteral("crash-%1-7.dmp").arg(i)), 1700000000 + i);
        }
        // A dump exactly as old as the marker is not new.
        QCOMPARE(platform::recentCrashDumps(dir.path(), 1700000000000LL), (QStringList {"crash-2-7.dmp", "crash-1-7.dmp"}));
        // A dump without its text file gives an empty report.
        QCOMPARE(platform::crashReportText(dir.path(), QStringLiteral("crash-2-7.dmp")), QString());
        QVERIFY(test::writeFile(dir.filePath("crash-2-7.txt"), "  line\r\n" + QByteArray(70000, 'y')));
        const QString text = platform::crashReportText(dir.path(), QStringLiteral("crash-2-7.dmp"));
        QVERIFY(text.startsWith(QStringLiteral("line\r\n")));
        // The 70008-byte report is cut to 65536 first and trimmed afterwards: the two leading
        // spaces go, leaving "line\r\n" and 65528 y's, 65534 in all.
        QCOMPARE(text.size(), 65536 - 2);
    }

    // The first path lies beneath a regular file and the second has a 1100-character name, so
    // neither folder can be created and installation must return false.
    void unusableFolderInstallsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("file"), "x"));
        QVERIFY(!platform::installCrashHandler(dir.filePath("file/crashes"), QStringLiteral("gui")));
        QVERIFY(!platform::installCrashHandler(dir.path() + u'/' + QString(1100, u'a'), QStringLiteral("gui")));
    }

    // The next start of the program announces the crash once, with its report.
    void nextStartLogsTheCrash()
    {
        test::ScopedDataHome home;
        const QString data = home.root() + QStringLiteral("/VorpixQt/Vorpix");
        const QString crashes = data + QStringLiteral("/crashes");
        // Created beforehand, at the place where the real program will look for crashes on its
        // next start.
        QVERIFY(QDir().mkpath(crashes));
        QVERIFY(!crash(crashes, QStringLiteral("abort")).isEmpty());
        const QString dumpName = platform::recentCrashDumps(crashes, 0).first();

        // A short run of the program: "--quit" with no instance to quit exits 1.
        auto runQuit = [] {
            QProcess p;
            p.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--quit")});
            return p.waitForFinished(test::scaledMs(30000)) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 1;
        };
        auto logText = [&data] {
            const QStringList logs = QDir(data + QStringLiteral("/logs")).entryList({QStringLiteral("app-*.log")});
            return logs.isEmpty() ? QString() : QString::fromUtf8(test::readFile(data + "/logs/" + logs.first()));
        };
        QVERIFY(runQuit());
        QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("Crash report · crashes since the last start = 1 · dump = %1/%2").arg(crashes, dumpName)), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("  │ Vorpix crash report")));
        QVERIFY(log.contains(QStringLiteral("  │ reason=abort()")));
        QVERIFY(log.contains(QStringLiteral("Crash handler installed → ") + crashes));

        QVERIFY(runQuit());
        log = logText();
        // The log is read again after the second start; announcing the same crash again in it
        // would make the count 2.
        QCOMPARE(log.count(QStringLiteral("Crash report ·")), 1);
    }
};

// Needs no display: the test itself only starts processes and handles files.
QTEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
