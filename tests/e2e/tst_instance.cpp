// The main program as a person or a script starts it: two real processes on one data
// directory, under a private X session with a tray.

#include "e2eprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace vorpix;

class TestInstance : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QTemporaryDir m_sockets {QStringLiteral("/tmp/vxe2e-XXXXXX")};
    QList<QProcess *> m_started;

    QString dataDir() const { return m_home.filePath(QStringLiteral("share/VorpixQt/Vorpix")); }

    // Starts the program on the private X display, or, with `display` other than
    // "keep", on that display ("" = DISPLAY unset) with its output kept for reading.
    QProcess *start(const QStringList &args, const QByteArray &display = "keep")
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), m_sockets.path());
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else if (display != "keep")
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        p->setProcessEnvironment(env);
        test::switchOffUpdateChecks(env);
        p->setProcessChannelMode(display == "keep" ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
        p->start(test::builtProgram(QStringLiteral("src/vorpix")), args);
        p->waitForStarted(test::scaledMs(5000));
        p->setProperty("pid", p->processId()); // processId() is 0 once it has ended
        m_started << p;
        return p;
    }

    QString log() const
    {
        const QString logs = dataDir() + QStringLiteral("/logs");
        QString text;
        for (const QString &f : QDir(logs).entryList({QStringLiteral("app-*.log")}, QDir::Files, QDir::Name))
            text += QString::fromUtf8(test::readFile(logs + u'/' + f));
        return text;
    }
    // Log lines written by one process.
    QStringList linesOf(const QProcess *p) const
    {
        const QString tag = QStringLiteral(" %1] ").arg(p->property("pid").toLongLong());
        return log().split(u'\n').filter(tag);
    }
    QString lastLinesOf(const QProcess *p, int n = 30) const
    {
        const QStringList lines = linesOf(p);
        return lines.sliced(std::max<qsizetype>(0, lines.size() - n)).join(u'\n');
    }
    bool waitForLine(const QProcess *p, const QString &needle, int timeoutMs = test::scaledMs(15000)) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (!linesOf(p).filter(needle).isEmpty())
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    static bool finishedCleanly(QProcess *p, int timeoutMs)
    {
        // waitForFinished() is false for a process whose end was already seen.
        return (p->state() == QProcess::NotRunning || p->waitForFinished(timeoutMs))
               && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_sockets.isValid());
        QVERIFY(QFile::setPermissions(m_sockets.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void secondStartHandsOverItsCommand()
    {
        QProcess *first = start({});
        QVERIFY(waitForLine(first, QStringLiteral("Single instance owner · listening")));

        // The second and third starts keep their standard error apart, for reading.
        const QByteArray display = qgetenv("DISPLAY");
        QVERIFY(!display.isEmpty());
        QProcess *second = start({}, display);
        QVERIFY(finishedCleanly(second, test::scaledMs(15000)));
        QVERIFY(!linesOf(second).filter(QStringLiteral("Already running · forwarded command: capture-region")).isEmpty());
        QVERIFY(linesOf(second).filter(QStringLiteral("Tray")).isEmpty());

        // A start that hands its command over prints nothing: its lines are in the log.
        QProcess *third = start({QStringLiteral("--settings"), QStringLiteral("3")}, display);
        QVERIFY(finishedCleanly(third, test::scaledMs(15000)));
        QCOMPARE(QString::fromLocal8Bit(third->readAllStandardError()), QString());
        QCOMPARE(QString::fromLocal8Bit(second->readAllStandardError()), QString());
        QVERIFY(!linesOf(third).filter(QStringLiteral("Already running · forwarded command: settings:3")).isEmpty());

        // "--help" prints the usage and a mistyped option is refused; neither reaches
        // the instance (counted below).
        QProcess *help = start({QStringLiteral("--help")}, qgetenv("DISPLAY"));
        QVERIFY(finishedCleanly(help, test::scaledMs(15000)));
        const QString usage = QString::fromLocal8Bit(help->readAllStandardOutput());
        QVERIFY2(usage.startsWith(QStringLiteral("Usage: vorpix")) && usage.contains(QStringLiteral("--screenshot full")),
                 qPrintable(usage));
        QProcess *typo = start({QStringLiteral("--hepl")}, qgetenv("DISPLAY"));
        QVERIFY(typo->waitForFinished(test::scaledMs(15000)));
        QCOMPARE(typo->exitCode(), 2);
        QCOMPARE(QString::fromLocal8Bit(typo->readAllStandardError()).count(u'\n'), 1);
        QVERIFY(linesOf(typo).filter(QStringLiteral("forwarded command")).isEmpty());

        QVERIFY(waitForLine(first, QStringLiteral("command received · settings:3")));

        // "--quit" ends the instance gracefully.
        QProcess *quitter = start({QStringLiteral("--quit")});
        QVERIFY(finishedCleanly(quitter, test::scaledMs(15000)));
        QVERIFY(finishedCleanly(first, test::scaledMs(15000)));
        QVERIFY(!linesOf(first).filter(QStringLiteral("Quit requested by another start")).isEmpty());
        // Its log is complete now: each of the two earlier commands came once.
        QStringList received = linesOf(first).filter(QStringLiteral("command received"));
        received.removeIf([](const QString &l) { return l.contains(QLatin1String("quit")); });
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.filter(QStringLiteral("command received · capture-region")).size(), 1);
    }

    // Every form of the command line that names a file, at a first start and handed to
    // a running instance: a file that cannot be opened is named on the terminal with
    // the reason, the instance says so in its notice and starts nothing else (no
    // region capture, no hub), and a start that handed it over fails.
    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QStringList>("args"); // FILE stands for the file
        QTest::addColumn<QString>("file");     // in the home folder; "" for the home folder itself
        QTest::addColumn<QString>("why");
        const QString missing = QStringLiteral("no such file");
        const QString folder = QStringLiteral("it is a folder, not an image");
        const QString broken = QStringLiteral("not an image Vorpix can read, or the file is damaged");
        for (const bool handedOver : {true, false}) {
            const char *when = handedOver ? "handed over" : "first start";
            for (const char *form : {"bare", "--edit"}) {
                QStringList args{QStringLiteral("FILE")};
                if (qstrcmp(form, "bare") != 0)
                    args.prepend(QString::fromLatin1(form));
                QTest::addRow("%s, %s, missing", when, form) << handedOver << args << QStringLiteral("gone.png") << missing;
                if (!handedOver)
                    continue;
                QTest::addRow("%s, %s, folder", when, form) << handedOver << args << QString() << folder;
                QTest::addRow("%s, %s, not an image", when, form) << handedOver << args << QStringLiteral("broken.png") << broken;
            }
        }
        QTest::newRow("handed over, bare, missing, no suffix")
            << true << QStringList{QStringLiteral("FILE")} << QStringLiteral("notes") << missing;
    }
    void fileThatCannotBeOpened()
    {
        QFETCH(bool, handedOver);
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QString, why);
        const QString path = file.isEmpty() ? m_home.path() : m_home.filePath(file);
        QVERIFY(test::writeFile(m_home.filePath(QStringLiteral("broken.png")), "not a picture"));
        args.replaceInStrings(QStringLiteral("FILE"), path);
        const QString line = QStringLiteral("vorpix: cannot open \"%1\": %2\n").arg(path, why);
        const QByteArray display = qgetenv("DISPLAY");

        QProcess *instance = nullptr;
        QProcess *command = nullptr;
        if (handedOver) {
            instance = start({QStringLiteral("--minimized")});
            QVERIFY(waitForLine(instance, QStringLiteral("Single instance owner · listening")));
            command = start(args, display);
            QVERIFY(command->waitForFinished(test::scaledMs(15000)));
            QCOMPARE(command->exitStatus(), QProcess::NormalExit);
            QCOMPARE(command->exitCode(), 1);
            QCOMPARE(QString::fromLocal8Bit(command->readAllStandardError()), line);
        } else {
            // The program that became the instance for the file ends as a start that
            // handed it over does: 1, the reason on its terminal (one line among the
            // log it echoes there).
            instance = command = start(args, display);
            QVERIFY(waitForLine(instance, QStringLiteral("Single instance owner · listening")));
            QVERIFY(command->waitForFinished(test::scaledMs(30000)));
            QCOMPARE(command->exitStatus(), QProcess::NormalExit);
            QCOMPARE(command->exitCode(), 1);
            const QString err = QString::fromLocal8Bit(command->readAllStandardError());
            QVERIFY2(err.startsWith(line) || err.contains(u'\n' + line), qPrintable(err.right(2000)));
        }
        QVERIFY2(waitForLine(instance, QStringLiteral("Open · unreadable · ") + path), qPrintable(lastLinesOf(instance)));

        if (handedOver) {
            QVERIFY(finishedCleanly(start({QStringLiteral("--quit")}), test::scaledMs(15000)));
            QVERIFY(finishedCleanly(instance, test::scaledMs(15000)));
        }
        const QStringList received = linesOf(instance).filter(QStringLiteral("command received"));
        QCOMPARE(received.filter(QStringLiteral("capture-region")), QStringList());
        QCOMPARE(received.size(), handedOver ? 2 : 0); // the file (handed over) and the quit
        if (handedOver)
            QCOMPARE(received.filter(QStringLiteral("command received · edit:") + path).size(), 1);
        QCOMPARE(linesOf(instance).filter(QStringLiteral("Control center · page")), QStringList());
        QCOMPARE(linesOf(instance).filter(QStringLiteral("Region capture")), QStringList());
    }

    // Every form of the command line that names something (a workflow, a settings tab,
    // a page, a file, a folder) and cannot be done fails with the reason on standard
    // error: at once when the line itself names nothing (an empty or missing value, a
    // tab or page that does not exist), nothing handed over; after the instance's
    // answer when only the instance can tell (a workflow it does not have). An empty
    // argument is never taken for none: no region capture starts.
    void commandsThatCannotBeDoneFail_data()
    {
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line"); // the one line on standard error
        const QString help = QStringLiteral(" (vorpix --help lists the options)");
        const QString noWorkflow = QStringLiteral("vorpix: workflow \"nonexistent\" did not start: there is no workflow "
                                                  "with that name or id, or it has no steps");
        for (const bool handedOver : {true, false}) {
            const char *when = handedOver ? "handed over" : "first start";
            QTest::addRow("%s, empty argument", when) << handedOver << QStringList{QString()} << 2
                                                      << QStringLiteral("vorpix: an empty argument names no file to open") + help;
            QTest::addRow("%s, workflow of an empty name", when)
                << handedOver << QStringList{QStringLiteral("--run-workflow"), QString()} << 2
                << QStringLiteral("vorpix: --run-workflow needs the name or id of a workflow, not an empty argument") + help;
            QTest::addRow("%s, settings tab that does not exist", when)
                << handedOver << QStringList{QStringLiteral("--settings"), QStringLiteral("9")} << 2
                << QStringLiteral("vorpix: there is no settings tab 9 (0 general, 1 hotkeys, 2 capture, 3 pin, 4 AI, "
                                  "5 privacy, 6 about)") + help;
            QTest::addRow("%s, settings tab that is no number", when)
                << handedOver << QStringList{QStringLiteral("--settings"), QStringLiteral("abc")} << 2
                << QStringLiteral("vorpix: there is no settings tab \"abc\" (0 general, 1 hotkeys, 2 capture, 3 pin, "
                                  "4 AI, 5 privacy, 6 about)") + help;
            QTest::addRow("%s, hub page that does not exist", when)
                << handedOver << QStringList{QStringLiteral("--hub"), QStringLiteral("nowhere")} << 2
                << QStringLiteral("vorpix: the control center has no page \"nowhere\" (its pages: start, history, record, "
                                  "pins, ai, workflow, sandbox, mcp, settings)") + help;
            QTest::addRow("%s, edit of an empty name", when)
                << handedOver << QStringList{QStringLiteral("--edit"), QString()} << 2
                << QStringLiteral("vorpix: --edit needs the file to open, not an empty argument") + help;
        }
        QTest::newRow("handed over, workflow that is not there")
            << true << QStringList{QStringLiteral("--run-workflow"), QStringLiteral("nonexistent")} << 1 << noWorkflow;
        // The program that became the instance for it ends the same way, the reason on
        // its terminal.
        QTest::newRow("first start, workflow that is not there")
            << false << QStringList{QStringLiteral("--run-workflow"), QStringLiteral("nonexistent")} << 1 << noWorkflow;
    }
    void commandsThatCannotBeDoneFail()
    {
        QFETCH(bool, handedOver);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        const QByteArray display = qgetenv("DISPLAY");
        QProcess *instance = nullptr;
        if (handedOver) {
            instance = start({QStringLiteral("--minimized")});
            QVERIFY(waitForLine(instance, QStringLiteral("Single instance owner · listening")));
        }
        QProcess *command = start(args, display);
        QVERIFY(command->waitForFinished(test::scaledMs(30000)));
        QCOMPARE(command->exitStatus(), QProcess::NormalExit);
        QCOMPARE(command->exitCode(), exitCode);
        const QString err = QString::fromLocal8Bit(command->readAllStandardError());
        if (handedOver || exitCode == 2) {
            QCOMPARE(err, line + u'\n');
            QVERIFY(linesOf(command).filter(QStringLiteral("Single instance owner")).isEmpty());
        } else {
            // It became the instance and echoed its log on the terminal too: the reason
            // is one line of it.
            QVERIFY2(err.startsWith(line + u'\n') || err.contains(u'\n' + line + u'\n'), qPrintable(err.right(2000)));
            QVERIFY(!linesOf(command).filter(QStringLiteral("Single instance owner")).isEmpty());
            QCOMPARE(linesOf(command).filter(QStringLiteral("command received")), QStringList());
            QCOMPARE(linesOf(command).filter(QStringLiteral("Region capture")), QStringList());
        }
        if (!instance)
            return;
        QVERIFY(finishedCleanly(start({QStringLiteral("--quit")}), test::scaledMs(15000)));
        QVERIFY(finishedCleanly(instance, test::scaledMs(15000)));
        const QStringList received = linesOf(instance).filter(QStringLiteral("command received"));
        QCOMPARE(received.filter(QStringLiteral("capture-region")), QStringList());
        QCOMPARE(linesOf(instance).filter(QStringLiteral("Region capture")), QStringList());
        if (handedOver)
            QCOMPARE(received.size(), exitCode == 1 ? 2 : 1); // the workflow, when it was handed over; the quit
    }

    // "--quit" with pins on the desktop, the hub and the chat window open: every window
    // closes and the program ends through the event loop, without the forced exit, and
    // the pins' sessions are in the history for the next start (one of them pinned just
    // before the quit).
    void quitClosesWindowsAndKeepsThePins()
    {
        QProcess *owner = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(owner, QStringLiteral("Vorpix ready")));
        // Another program holds a picture on the clipboard; F7 pins it, twice.
        QProcess holder;
        QVERIFY(test::holdPictureOnClipboard(holder, m_home.filePath(QStringLiteral("pin.png")), QSize(120, 80), Qt::darkCyan));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(waitForLine(owner, QStringLiteral("Pin created · total = 1")), qPrintable(lastLinesOf(owner)));
        QVERIFY(finishedCleanly(start({QStringLiteral("--hub"), QStringLiteral("settings")}), test::scaledMs(15000)));
        QVERIFY(finishedCleanly(start({QStringLiteral("--ai-chat")}), test::scaledMs(15000)));
        QVERIFY(waitForLine(owner, QStringLiteral("Control center · page settings"), test::kHubOpenMs));
        QVERIFY(waitForLine(owner, QStringLiteral("command received · ai-chat")));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(waitForLine(owner, QStringLiteral("Pin created · total = 2")), qPrintable(lastLinesOf(owner)));

        QProcess *quitter = start({QStringLiteral("--quit")});
        QVERIFY(finishedCleanly(quitter, test::scaledMs(15000)));
        QVERIFY(finishedCleanly(owner, test::scaledMs(15000)));
        holder.kill();
        holder.waitForFinished(test::scaledMs(5000));
        QVERIFY(!linesOf(owner).filter(QStringLiteral("Quit requested by another start")).isEmpty());
        const QStringList forced = linesOf(owner).filter(QStringLiteral("quitting anyway"));
        QVERIFY2(forced.isEmpty(), qPrintable(forced.join(u'\n')));
        QVERIFY(!linesOf(owner).filter(QStringLiteral("Pin sessions saved before quit · 2 pins")).isEmpty());
        QCOMPARE(test::historyRows(dataDir() + QStringLiteral("/history.db"), QStringLiteral("pinned_sessions")), 2);
    }

    // After the owner is killed outright, the next start takes over without retrying.
    void killedOwnerIsReplacedAtOnce()
    {
        QProcess *owner = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(owner, QStringLiteral("Single instance owner · listening")));
        owner->kill();
        owner->waitForFinished(test::scaledMs(5000));

        QProcess *next = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(next, QStringLiteral("Single instance owner · listening")));
        QVERIFY(!linesOf(next).filter(QStringLiteral("removed a stale socket")).isEmpty());
        QVERIFY(linesOf(next).filter(QStringLiteral("probe attempt")).isEmpty());

        // Logout or Ctrl+C ends it through the event loop, with exit code 0.
        ::kill(pid_t(next->property("pid").toLongLong()), SIGTERM);
        QVERIFY(finishedCleanly(next, test::scaledMs(15000)));
        QVERIFY(!linesOf(next).filter(QStringLiteral("Signal 15 · quitting")).isEmpty());
    }

    // The socket the owner listens on, as it logged it.
    QString listeningPath(const QProcess *owner) const
    {
        const QString line = linesOf(owner).filter(QStringLiteral("Single instance owner · listening")).value(0);
        return line.mid(line.indexOf(QStringLiteral("listening ")) + 10).trimmed();
    }
    QList<QProcess *> owners(const QList<QProcess *> &among) const
    {
        QList<QProcess *> found;
        for (QProcess *p : among) {
            if (!linesOf(p).filter(QStringLiteral("Single instance owner · listening")).isEmpty())
                found << p;
        }
        return found;
    }

    // A stalled owner (stopped, its connection queue full) stays the one instance:
    // later starts neither take over nor remove its socket, and exit 1 saying it is busy.
    // Once it is killed, of several starts at once exactly one becomes the owner.
    void stalledOwnerKeepsTheInstance()
    {
        QProcess *owner = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(owner, QStringLiteral("Single instance owner · listening")));
        const QByteArray path = QFile::encodeName(listeningPath(owner));
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before), 0);
        const pid_t ownerPid = pid_t(owner->property("pid").toLongLong());
        QCOMPARE(::kill(ownerPid, SIGSTOP), 0);

        test::FullConnectionQueue queue(QString::fromLocal8Bit(path));
        QVERIFY(queue.isFull());

        const QList<QProcess *> later = {start({QStringLiteral("--minimized")}), start({QStringLiteral("--minimized")})};
        for (QProcess *p : later) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(test::scaledMs(15000)));
            QCOMPARE(p->exitCode(), 1);
            QVERIFY2(!linesOf(p).filter(QStringLiteral("busy with other connections")).isEmpty(),
                     qPrintable(linesOf(p).join(QLatin1Char('\n'))));
        }
        QVERIFY(owners(later).isEmpty());
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);

        ::kill(ownerPid, SIGKILL);
        QVERIFY(owner->waitForFinished(test::scaledMs(5000)));
        const QList<QProcess *> next = {start({QStringLiteral("--minimized")}), start({QStringLiteral("--minimized")}),
                                        start({QStringLiteral("--minimized")})};
        QTRY_COMPARE_WITH_TIMEOUT(owners(next).size(), 1, test::scaledMs(20000));
        QProcess *winner = owners(next).first();
        for (QProcess *p : next) {
            if (p != winner)
                QVERIFY(finishedCleanly(p, test::scaledMs(15000))); // handed "noop" to the winner
        }
        QCOMPARE(owners(next).size(), 1);
        QVERIFY(finishedCleanly(start({QStringLiteral("--quit")}), test::scaledMs(15000)));
        QVERIFY(finishedCleanly(winner, test::scaledMs(15000)));
    }

    // What travels to the running instance is framed: a 70,000-byte line followed by a
    // command runs nothing; a path with a line feed is refused; a path's trailing
    // spaces arrive intact.
    void forwardedCommandsAreFramed()
    {
        QProcess *owner = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(owner, QStringLiteral("Single instance owner · listening")));

        QLocalSocket sender;
        sender.connectToServer(listeningPath(owner));
        QVERIFY(sender.waitForConnected(test::scaledMs(5000)));
        sender.write(QByteArray(70000, 'a') + "quit\ncapture-region\n");
        while (sender.bytesToWrite() > 0)
            QVERIFY(sender.waitForBytesWritten(test::scaledMs(5000)));
        sender.disconnectFromServer();
        QVERIFY(waitForLine(owner, QStringLiteral("connection closed")));

        QTemporaryDir files;
        const QString withLineFeed = files.filePath(QStringLiteral("a\nb.png"));
        QVERIFY(test::writeFile(withLineFeed, "x"));
        QProcess *refused = start({QStringLiteral("--edit"), withLineFeed});
        QVERIFY(refused->waitForFinished(test::scaledMs(15000)));
        QCOMPARE(refused->exitCode(), 1);
        QVERIFY(!linesOf(refused).filter(QStringLiteral("cannot be handed over")).isEmpty());

        const QString withSpaces = files.filePath(QStringLiteral("c.png  "));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(withSpaces, "PNG"));
        QVERIFY(finishedCleanly(start({QStringLiteral("--edit"), withSpaces}), test::scaledMs(15000)));
        QVERIFY(waitForLine(owner, QStringLiteral("command received · edit:")));
        const QStringList received = linesOf(owner).filter(QStringLiteral("command received"));
        QCOMPARE(received.size(), 1); // nothing of the long line, nothing of the refused path
        QVERIFY2(received.first().endsWith(QStringLiteral("edit:") + withSpaces), qPrintable(received.first()));

        QVERIFY(finishedCleanly(start({QStringLiteral("--quit")}), test::scaledMs(15000)));
        QVERIFY(finishedCleanly(owner, test::scaledMs(15000)));
    }

    // The starts that only hand a command over need no display: from a terminal
    // without one they reach the instance running on the X display.
    void commandsWithoutDisplayReachTheInstance()
    {
        QProcess *first = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(first, QStringLiteral("Single instance owner · listening")));
        const QString image = m_home.filePath(QStringLiteral("shot one.png"));
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        QVERIFY(pixels.save(image));

        const QList<QPair<QStringList, QString>> commands = {
            {{QStringLiteral("--hub"), QStringLiteral("history")}, QStringLiteral("hub:history")},
            {{QStringLiteral("--edit"), image}, QStringLiteral("edit:") + image},
            {{QStringLiteral("--ensure-running")}, QStringLiteral("noop")},
        };
        for (const auto &[args, message] : commands) {
            QProcess *p = start(args, QByteArray());
            QVERIFY2(finishedCleanly(p, test::scaledMs(15000)), p->readAllStandardError().constData());
            QVERIFY(!linesOf(p).filter(QStringLiteral("Already running · forwarded command: ") + message).isEmpty());
        }
        QVERIFY(waitForLine(first, QStringLiteral("command received · edit:") + image));
        QVERIFY(!linesOf(first).filter(QStringLiteral("command received · hub:history")).isEmpty());

        QProcess *quitter = start({QStringLiteral("--quit")}, QByteArray());
        QVERIFY(finishedCleanly(quitter, test::scaledMs(15000)));
        QVERIFY(finishedCleanly(first, test::scaledMs(15000)));
        QVERIFY(!linesOf(first).filter(QStringLiteral("Quit requested by another start")).isEmpty());
    }

    // With no instance to take the command, and no display to become one on, each
    // start says what is missing and fails; none aborts, none takes the instance's place.
    void withoutDisplayOrInstance_data()
    {
        // A display number nobody serves.
        int n = 700;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
               || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            ++n;
        const QByteArray stale = ':' + QByteArray::number(n);

        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode"); // -1: any, as long as the process ends normally
        QTest::addColumn<QString>("err");
        const QString noDisplay = QStringLiteral("vorpix: no X display: set DISPLAY to start Vorpix");
        const QString noCapture = QStringLiteral("Capture failed: no X display: set DISPLAY\n");
        const QStringList shot = {QStringLiteral("--screenshot"), QStringLiteral("full"), QStringLiteral("HOME/out.png")};
        QTest::newRow("plain start") << QByteArray() << QStringList() << 1 << noDisplay;
        QTest::newRow("plain start, stale DISPLAY") << stale << QStringList() << 1 << noDisplay;
        QTest::newRow("hub") << QByteArray() << QStringList{QStringLiteral("--hub")} << 1 << noDisplay;
        QTest::newRow("ensure running") << QByteArray() << QStringList{QStringLiteral("--ensure-running")} << 1
                                        << noDisplay;
        QTest::newRow("screenshot") << QByteArray() << shot << 1 << noCapture;
        QTest::newRow("screenshot, stale DISPLAY") << stale << shot << 1 << noCapture;
        QTest::newRow("quit") << QByteArray() << QStringList{QStringLiteral("--quit")} << 1
                              << QStringLiteral("vorpix: no running instance to quit\n");
        QTest::newRow("mcp") << QByteArray() << QStringList{QStringLiteral("--mcp")} << -1 << QString();
    }
    void withoutDisplayOrInstance()
    {
        QFETCH(QByteArray, display);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        args.replaceInStrings(QStringLiteral("HOME"), m_home.path());
        QProcess *p = start(args, display);
        p->closeWriteChannel(); // the MCP run reads requests until its input ends
        QVERIFY(p->waitForFinished(test::scaledMs(15000)));
        const QString stderrText = QString::fromLocal8Bit(p->readAllStandardError());
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        if (exitCode >= 0)
            QCOMPARE(p->exitCode(), exitCode);
        QVERIFY2(stderrText.contains(err), qPrintable(stderrText));
        QVERIFY2(!stderrText.contains(QStringLiteral("platform plugin")), qPrintable(stderrText));
        QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral("out.png"))));
        QVERIFY(linesOf(p).filter(QStringLiteral("Single instance owner")).isEmpty());
        QVERIFY(!linesOf(p).isEmpty()); // it did start: its own lines are in the log
    }

    void screenshotModeUsage()
    {
        QProcess *p = start({QStringLiteral("--screenshot"), QStringLiteral("window")});
        p->setProcessChannelMode(QProcess::SeparateChannels);
        QVERIFY(p->waitForFinished(test::scaledMs(15000)));
        QCOMPARE(p->exitCode(), 2);
    }

    // What a function leaves running ends with it, so that a failure does not leave an
    // instance the next function's programs would hand their commands to.
    void cleanup()
    {
        for (QProcess *p : std::as_const(m_started)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(test::scaledMs(3000));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
