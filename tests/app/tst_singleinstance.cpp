#include "app/appcallbacks.h"
#include "app/instancecommands.h"
#include "base/localsockets.h"
#include "app/singleinstance.h"
#include "rawlocalsocket.h"
#include "testsupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorpix;

namespace {

// A socket file whose owner is gone: bound and closed without removing it.
bool leaveStaleSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return ok;
}

class Stubborn : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The running instance in a thread of its own, as it is in a process of its own: a
// start made in the test's thread waits for its answers meanwhile. It records every
// command it takes, and answers with `handler`, set `handlerAfterMs` after it listens
// (an instance still starting).
class ThreadedOwner {
public:
    explicit ThreadedOwner(SingleInstance::CommandHandler handler, int handlerAfterMs = 0)
    {
        QSemaphore ready;
        m_thread.reset(QThread::create([this, handler, handlerAfterMs, &ready] {
            SingleInstance owner;
            m_acquired = owner.tryAcquire(QStringLiteral("x")) && owner.isOwner();
            QObject::connect(&owner, &SingleInstance::messageReceived, &owner, [this](const QString &message) {
                const QMutexLocker lock(&m_mutex);
                m_received << message;
            });
            const auto answer = [handler](const QString &message) { return handler(message); };
            if (handlerAfterMs <= 0)
                owner.setCommandHandler(answer);
            else
                QTimer::singleShot(handlerAfterMs, &owner, [&owner, answer] { owner.setCommandHandler(answer); });
            ready.release();
            QEventLoop loop;
            loop.exec();
        }));
        m_thread->start();
        ready.acquire();
    }
    ~ThreadedOwner()
    {
        m_thread->exit();
        m_thread->wait();
    }
    bool acquired() const { return m_acquired; }
    QStringList received() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_received;
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_acquired = false;
    mutable QMutex m_mutex;
    QStringList m_received;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_sockets {QStringLiteral("/tmp/vxsi-XXXXXX")};
    std::unique_ptr<test::ScopedEnv> m_env;
    std::unique_ptr<test::MessageCapture> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sockets.isValid());
        QVERIFY(QFile::setPermissions(m_sockets.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_env = std::make_unique<test::ScopedEnv>("VORPIX_SOCKET_DIR", m_sockets.path().toLocal8Bit());
        m_log = std::make_unique<test::MessageCapture>();
    }
    void init() { m_log->clear(); }

    void parse_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("tab");
        QTest::newRow("capture") << "capture-region" << int(InstanceCommand::CaptureRegion) << "" << -1;
        QTest::newRow("edit keeps inner spaces") << "edit: /a b/c.png" << int(InstanceCommand::Edit) << " /a b/c.png" << -1;
        QTest::newRow("settings 3") << "settings:3" << int(InstanceCommand::Settings) << "3" << 3;
        QTest::newRow("settings letter") << "settings:x" << int(InstanceCommand::Settings) << "x" << -1;
        QTest::newRow("settings empty") << "settings:" << int(InstanceCommand::Settings) << "" << -1;
        QTest::newRow("settings too large") << "settings:4294967296" << int(InstanceCommand::Settings) << "4294967296" << -1;
        QTest::newRow("hub") << "hub:pins" << int(InstanceCommand::Hub) << "pins" << -1;
        QTest::newRow("ai chat") << "ai-chat" << int(InstanceCommand::AiChat) << "" << -1;
        QTest::newRow("workflows") << "workflows" << int(InstanceCommand::Workflows) << "" << -1;
        QTest::newRow("run workflow") << "run-workflow:daily" << int(InstanceCommand::RunWorkflow) << "daily" << -1;
        QTest::newRow("quit") << "quit" << int(InstanceCommand::Quit) << "" << -1;
        QTest::newRow("annotate") << "annotate" << int(InstanceCommand::Annotate) << "" << -1;
        QTest::newRow("noop") << "noop" << int(InstanceCommand::None) << "" << -1;
        QTest::newRow("upper case") << "EDIT:/x.png" << int(InstanceCommand::None) << "" << -1;
        QTest::newRow("quit with suffix") << "quitx" << int(InstanceCommand::None) << "" << -1;
        // Blanks around the whole message do not hide the command; after a prefix the
        // rest is kept as sent.
        QTest::newRow("leading blank") << " capture-region" << int(InstanceCommand::CaptureRegion) << "" << -1;
        QTest::newRow("trailing blank") << "quit " << int(InstanceCommand::Quit) << "" << -1;
        QTest::newRow("tabs and line ends") << "\tai-chat\r\n" << int(InstanceCommand::AiChat) << "" << -1;
        QTest::newRow("settings padded") << " settings:2 " << int(InstanceCommand::Settings) << "2 " << 2;
        QTest::newRow("edit padded") << "  edit:/a b.png " << int(InstanceCommand::Edit) << "/a b.png " << -1;
        QTest::newRow("blanks only") << " \t " << int(InstanceCommand::None) << "" << -1;
    }
    void parse()
    {
        QFETCH(QString, message);
        QFETCH(int, command);
        QFETCH(QString, argument);
        QFETCH(int, tab);
        const ParsedInstanceCommand parsed = parseInstanceCommand(message);
        QCOMPARE(int(parsed.command), command);
        QCOMPARE(parsed.argument, argument);
        QCOMPARE(parsed.settingsTab, tab);
    }

    void commandsReachTheirTargets()
    {
        QStringList calls;
        InstanceCommandTargets targets;
        targets.captureRegion = [&] { calls << "capture"; };
        targets.openFile = [&](const QString &p) {
            calls << "open " + p;
            return QString();
        };
        targets.runWorkflow = [&](const QString &r) {
            calls << "run " + r;
            return QString();
        };
        targets.quit = [&] { calls << "quit"; };
        targets.startScreenAnnotation = [&] { calls << "annotate"; };
        app::g_openSettingsPage = [&](int tab) { calls << QStringLiteral("settings %1").arg(tab); };
        app::g_openHubAtPage = [&](const QString &page) { calls << "hub " + page; };
        app::g_openEmptyAiChat = [&] { calls << "chat"; };
        for (const char *m : {"capture-region", "edit:/x.png", "settings:2", "hub:", "workflows", "ai-chat",
                              "run-workflow:w", "quit", "annotate", "noop", "Quit"})
            handleInstanceCommand(QString::fromLatin1(m), targets);
        QCOMPARE(calls, (QStringList {"capture", "open /x.png", "settings 2", "hub ", "hub workflow", "chat", "run w", "quit",
                                      "annotate"}));
        QVERIFY(m_log->messages().contains(QStringLiteral("SingleInstance · command received · capture-region")));
        app::g_openSettingsPage = nullptr;
        app::g_openHubAtPage = nullptr;
        app::g_openEmptyAiChat = nullptr;

        // A tab that is no number is refused, not taken for the window as it is.
        calls.clear();
        app::g_openSettingsPage = [&](int tab) { calls << QStringLiteral("settings %1").arg(tab); };
        QCOMPARE(handleInstanceCommand(QStringLiteral("settings:abc"), targets),
                 QStringLiteral("there is no settings tab \"abc\" (0 general, 1 hotkeys, 2 capture, 3 pin, 4 AI, "
                                "5 privacy, 6 about)"));
        QCOMPARE(handleInstanceCommand(QStringLiteral("settings:"), targets), QString());
        QCOMPARE(calls, QStringList{QStringLiteral("settings -1")});
        app::g_openSettingsPage = nullptr;

        // Empty targets: received and logged, nothing else.
        m_log->clear();
        handleInstanceCommand(QStringLiteral("capture-region"), InstanceCommandTargets {});
        handleInstanceCommand(QStringLiteral("settings:1"), InstanceCommandTargets {});
        QCOMPARE(m_log->messages().size(), 2);
    }

    void secondStartForwardsOneMessage()
    {
        ThreadedOwner owner([](const QString &) { return QString(); });
        QVERIFY(owner.acquired());

        SingleInstance second;
        QVERIFY(!second.tryAcquire(QStringLiteral("edit:/tmp/a b.png")));
        QVERIFY(!second.isOwner());
        QVERIFY(second.messageDelivered());
        // Answered once it was done: the instance has it by now.
        QCOMPARE(owner.received(), QStringList{QStringLiteral("edit:/tmp/a b.png")});

        // A bare probe (connect, hang up) carries no message.
        SingleInstance waiter;
        QVERIFY(!waiter.waitForPreviousExit(300));
        // A message sent after it is the next one to arrive.
        SingleInstance third;
        QVERIFY(!third.tryAcquire(QStringLiteral("after the probe")));
        QCOMPARE(owner.received().value(1), QStringLiteral("after the probe"));
        // Several messages of one start arrive each as sent, in their order; one that
        // cannot travel keeps them all back.
        SingleInstance fourth;
        QVERIFY(!fourth.tryAcquire(QStringList {QStringLiteral("hub:pins"), QStringLiteral("ai-chat")}));
        QVERIFY(fourth.messageDelivered());
        QCOMPARE(owner.received().mid(2), (QStringList {QStringLiteral("hub:pins"), QStringLiteral("ai-chat")}));
        SingleInstance fifth;
        QVERIFY(!fifth.forward(QStringList {QStringLiteral("ai-chat"), QStringLiteral("edit:/a\nb")}));
        QCOMPARE(owner.received().size(), 4);

        // The socket is the owner's alone.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(SingleInstance::socketPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 077, 0u);
    }

    // The start that handed commands over learns what the instance could not do, with
    // its reason, one answer per command in their order; commands that come while the
    // instance is still starting are answered once it can act on them.
    void answersSayWhatCouldNotBeDone()
    {
        {
            ThreadedOwner owner([](const QString &message) {
                return message.startsWith(QLatin1String("run-workflow:"))
                           ? QStringLiteral("workflow \"%1\" did not start").arg(message.mid(13))
                           : QString();
            });
            QVERIFY(owner.acquired());
            SingleInstance start;
            QVERIFY(!start.tryAcquire(QStringList {QStringLiteral("hub:pins"), QStringLiteral("run-workflow:nonexistent"),
                                                  QStringLiteral("ai-chat")}));
            QVERIFY(start.messageDelivered());
            QVERIFY(!start.answerMissing());
            QCOMPARE(start.refusals(), QStringList{QStringLiteral("workflow \"nonexistent\" did not start")});
            SingleInstance done;
            QVERIFY(done.forward(QStringLiteral("hub:pins")));
            QCOMPARE(done.refusals(), QStringList());
        }
        ThreadedOwner starting([](const QString &message) { return QStringLiteral("no %1").arg(message); }, 400);
        QVERIFY(starting.acquired());
        QElapsedTimer waited;
        waited.start();
        SingleInstance early;
        QVERIFY(!early.tryAcquire(QStringLiteral("run-workflow:w")));
        QCOMPARE(early.refusals(), QStringList{QStringLiteral("no run-workflow:w")});
        QVERIFY(waited.elapsed() >= 300);

        // An answer is one line, whatever the reason holds.
        QCOMPARE(SingleInstance::answerLine(QString()), QByteArray("ok\n"));
        QCOMPARE(SingleInstance::answerLine(QStringLiteral("two\nlines")), QByteArray("refused two lines\n"));
        QCOMPARE(SingleInstance::refusalOf("refused two lines"), QStringLiteral("two lines"));
        QCOMPARE(SingleInstance::refusalOf("ok"), QString());
    }

    // A start believes only what the instance said: "ok" for each command. An end of
    // the connection before that, or a line that is no answer, fails the start with
    // the reason; a refusal is the instance's reason.
    void onlyAnOkIsDone_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<QString>("missing");
        QTest::newRow("ok") << QByteArray("ok\n") << QStringList() << QString();
        QTest::newRow("refused") << QByteArray("refused no such thing\n") << QStringList{"no such thing"} << QString();
        QTest::newRow("closed unanswered")
            << QByteArray() << QStringList()
            << "the running Vorpix closed the connection before it said whether it did the command (see its log)";
        QTest::newRow("no answer") << QByteArray("maybe\n") << QStringList()
                                   << "the running Vorpix gave an answer this start does not understand";
    }
    void onlyAnOkIsDone()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, refusals);
        QFETCH(QString, missing);
        // An instance of its own making: it holds the lock and answers one connection.
        const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
        const int lock = ::open(QByteArray(path + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0);
        const auto unlock = qScopeGuard([lock, path] {
            ::close(lock);
            ::unlink(path.constData());
        });
        ::unlink(path.constData());
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        QVERIFY(::bind(listening, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0 && ::listen(listening, 4) == 0);
        std::thread instance([listening, answer] {
            const int peer = ::accept(listening, nullptr, nullptr);
            char c = 0;
            while (peer >= 0 && ::read(peer, &c, 1) == 1 && c != '\n') {
            }
            if (peer >= 0) {
                (void)::write(peer, answer.constData(), size_t(answer.size()));
                ::close(peer);
            }
            ::close(listening);
        });
        SingleInstance start;
        const bool delivered = start.forward(QStringLiteral("hub:pins"));
        instance.join();
        QVERIFY(delivered);
        QCOMPARE(start.refusals(), refusals);
        QCOMPARE(start.answerMissing(), !missing.isEmpty());
        QCOMPARE(start.answerMissingReason(), missing);
    }

    // An instance whose connections have all begun requests turns a start away as
    // busy, unread: the start asks again, a little later each time, and hands its
    // command over once a place is free; when none comes free in time it fails with
    // that reason, and the instance never got the command.
    void busyInstanceIsAskedAgain()
    {
        ThreadedOwner owner([](const QString &) { return QString(); });
        QVERIFY(owner.acquired());
        std::vector<int> begun;
        const auto fill = [&begun] {
            while (int(begun.size()) < SingleInstance::kMaxConnections) {
                const int fd = test::connectRawLocal(SingleInstance::socketPath());
                if (fd < 0 || ::send(fd, "x", 1, MSG_NOSIGNAL) != 1)
                    return false;
                begun.push_back(fd);
            }
            return true;
        };
        const auto closeAll = qScopeGuard([&begun] {
            for (const int fd : begun)
                ::close(fd);
        });
        QVERIFY(fill());
        // A place comes free once the start has been turned away.
        std::thread freeOne([this, fd = begun.front()] {
            QElapsedTimer waited;
            waited.start();
            while (!m_log->contains(QStringLiteral("was told it is busy")) && waited.elapsed() < test::scaledMs(20000))
                QThread::msleep(5);
            ::close(fd);
        });
        begun.erase(begun.begin());
        SingleInstance start;
        const bool delivered = start.forward(QStringLiteral("hub:pins"));
        freeOne.join();
        QVERIFY2(delivered, qPrintable(start.notDeliveredReason()));
        QVERIFY(owner.received().contains(QStringLiteral("hub:pins")));

        // Fresh ones, so that none of them is closed as idle meanwhile.
        for (const int fd : begun)
            ::close(fd);
        begun.clear();
        QTRY_COMPARE(owner.received().count(QStringLiteral("x")), SingleInstance::kMaxConnections);
        QVERIFY(fill());
        SingleInstance turnedAway;
        QElapsedTimer took;
        took.start();
        QVERIFY(!turnedAway.forward(QStringLiteral("hub:history")));
        QVERIFY2(turnedAway.notDeliveredReason().startsWith(
                     QStringLiteral("the running Vorpix is busy with other connections and did not take the command")),
                 qPrintable(turnedAway.notDeliveredReason()));
        QVERIFY(took.elapsed() >= SingleInstance::kBusyRetryMs / 2);
        QVERIFY(!owner.received().contains(QStringLiteral("hub:history")));
    }

    void previousExitIsSeenAtOnce()
    {
        {
            SingleInstance old;
            QVERIFY(old.tryAcquire(QStringLiteral("x")));
        }
        // With no time to wait at all it still succeeds: the first look found the lock
        // free. The lock is then the new instance's.
        SingleInstance next;
        QVERIFY(next.waitForPreviousExit(0));
        SingleInstance third;
        QVERIFY(!third.waitForPreviousExit(0));
    }

    // A socket left by a crashed owner costs the next start no retries.
    void staleSocketIsReplacedAtOnce()
    {
        const QString path = SingleInstance::socketPath();
        QVERIFY(!path.isEmpty());
        QVERIFY(leaveStaleSocket(path));
        QVERIFY(QFileInfo::exists(path));

        SingleInstance next;
        QVERIFY(next.tryAcquire(QStringLiteral("capture-region")));
        QVERIFY(next.isOwner());
        QVERIFY(!m_log->matching(QStringLiteral("probe attempt")).size());
    }

    // Another user that reaches the socket is refused before anything is read.
    void otherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to act as another user");
        SingleInstance owner;
        QVERIFY(owner.tryAcquire(QStringLiteral("x")));
        QSignalSpy spy(&owner, &SingleInstance::messageReceived);
        const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
        // Open the way for the other user on purpose, so only the credential check stands.
        ::chmod(QFile::encodeName(m_sockets.path()).constData(), 0711);
        ::chmod(path.constData(), 0777);

        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0)
                ::_exit(4);
            const char msg[] = "quit\n";
            const bool written = ::write(fd, msg, sizeof(msg) - 1) == ssize_t(sizeof(msg) - 1);
            ::usleep(300 * 1000);
            ::_exit(written ? 0 : 5);
        }
        int status = 0;
        QElapsedTimer t;
        t.start();
        while (::waitpid(child, &status, WNOHANG) == 0 && t.elapsed() < test::scaledMs(5000))
            QTest::qWait(20);
        ::chmod(QFile::encodeName(m_sockets.path()).constData(), 0700);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // it did connect and write
        QTRY_VERIFY(!m_log->matching(QStringLiteral("refused a connection · peer uid = 65534")).isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    void unsafeSocketFolderIsRefused()
    {
        QTemporaryDir open(QStringLiteral("/tmp/vxsi-open-XXXXXX"));
        QVERIFY(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));
        test::ScopedEnv env("VORPIX_SOCKET_DIR", open.path().toLocal8Bit());
        QString error;
        QVERIFY(localsockets::socketDir(&error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("open to others")), qPrintable(error));

        // Without a usable folder the program runs unguarded rather than not at all.
        SingleInstance guard;
        QVERIFY(guard.tryAcquire(QStringLiteral("x")));
        QVERIFY(!guard.isOwner());
    }

    void defaultFolderIsPrivate()
    {
        test::ScopedEnv env("VORPIX_SOCKET_DIR", QByteArray());
        QString error;
        const QString dir = localsockets::socketDir(&error);
        const QString uid = QString::number(::geteuid());
        QVERIFY2(dir == QStringLiteral("/run/user/") + uid || dir == QStringLiteral("/tmp/vorpix-") + uid, qPrintable(dir + error));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 077, 0u);
    }

    // What arrives of the bytes a sender writes: each line as sent, only its line end
    // removed; lines that cannot be commands are dropped, an over-long one ends the
    // connection so nothing of it or after it runs.
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("logged");
        QTest::newRow("trailing spaces kept") << QByteArray("edit:/tmp/a.png  \n") << QStringList {"edit:/tmp/a.png  "} << "";
        QTest::newRow("leading space kept") << QByteArray(" capture-region\n") << QStringList {" capture-region"} << "";
        QTest::newRow("crlf") << QByteArray("capture-region\r\n") << QStringList {"capture-region"} << "";
        QTest::newRow("two lines") << QByteArray("noop\nquit\n") << QStringList {"noop", "quit"} << "";
        QTest::newRow("no line end at hang-up") << QByteArray("settings:2") << QStringList {"settings:2"} << "";
        QTest::newRow("70000-byte line, then commands")
            << QByteArray(70000, 'a') + "quit\ncapture-region\n" << QStringList {} << "connection closed";
        QTest::newRow("long line split by a line end after the limit")
            << QByteArray("noop\n") + QByteArray(70000, 'b') + "\nquit\n" << QStringList {"noop"} << "connection closed";
        QTest::newRow("control character dropped, next line runs")
            << QByteArray("edit:/tmp/a\x01" "b.png\nnoop\n") << QStringList {"noop"} << "control characters";
    }
    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        QFETCH(QString, logged);
        SingleInstance owner;
        QVERIFY(owner.tryAcquire(QStringLiteral("x")));
        QSignalSpy spy(&owner, &SingleInstance::messageReceived);

        QLocalSocket sender;
        sender.connectToServer(SingleInstance::socketPath());
        QVERIFY(sender.waitForConnected(test::scaledMs(2000)));
        QCOMPARE(sender.write(bytes), bytes.size());
        while (sender.bytesToWrite() > 0)
            QVERIFY(sender.waitForBytesWritten(test::scaledMs(2000)));
        sender.disconnectFromServer();

        QTRY_VERIFY(spy.count() >= messages.size() && (logged.isEmpty() || m_log->contains(logged)));
        QStringList received;
        for (const QList<QVariant> &args : std::as_const(spy))
            received << args.at(0).toString();
        QCOMPARE(received, messages);
    }

    // A message that cannot travel as one line is not forwarded at all.
    void unforwardableMessageIsRefused()
    {
        QVERIFY(SingleInstance::isForwardable(QStringLiteral("edit:/tmp/a b.png ")));
        QVERIFY(!SingleInstance::isForwardable(QStringLiteral("edit:/tmp/a\nb.png")));
        QVERIFY(!SingleInstance::isForwardable(QStringLiteral("edit:/tmp/a\tb.png")));
        QVERIFY(!SingleInstance::isForwardable(QStringLiteral("edit:/") + QString(SingleInstance::kMaxMessageBytes, u'x')));

        SingleInstance owner;
        QVERIFY(owner.tryAcquire(QStringLiteral("x")));
        QSignalSpy spy(&owner, &SingleInstance::messageReceived);
        SingleInstance second;
        QVERIFY(!second.tryAcquire(QStringLiteral("edit:/tmp/a\nb.png")));
        QVERIFY(!second.messageDelivered());
        QVERIFY(!second.isOwner());
        QVERIFY(m_log->contains(QStringLiteral("cannot be handed over")));
        QVERIFY(m_log->matching(QStringLiteral("probe attempt")).isEmpty()); // no connection was made
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }

    // An owner that does not answer (its event loop stalls, its connection queue is
    // full) keeps the instance: a later start neither takes over nor removes its socket,
    // and says that its command was not delivered. Once the owner is gone, the next
    // start owns at once.
    void stalledOwnerKeepsTheInstance()
    {
        auto owner = std::make_unique<SingleInstance>();
        QVERIFY(owner->tryAcquire(QStringLiteral("x")));
        const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before), 0);

        // This thread runs no event loop meanwhile: nothing is accepted; fill the queue.
        test::FullConnectionQueue queue(QString::fromLocal8Bit(path));
        QVERIFY(queue.isFull());

        SingleInstance second;
        QVERIFY(!second.tryAcquire(QStringLiteral("noop")));
        QVERIFY(!second.isOwner());
        QVERIFY(!second.messageDelivered());
        // Its queue is full: it is busy, as the start says once it has asked for a while.
        QVERIFY(m_log->contains(QStringLiteral("stayed busy with other connections")));
        QVERIFY2(second.notDeliveredReason().startsWith(QStringLiteral("the running Vorpix is busy with other connections")),
                 qPrintable(second.notDeliveredReason()));
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(owner->isOwner());

        queue.release();
        owner.reset();
        SingleInstance next;
        QVERIFY(next.tryAcquire(QStringLiteral("x")));
        QVERIFY(next.isOwner());
    }

    // The usual folders first; one someone else made is refused and a folder nobody
    // else can create takes its place, with a notice.
    void socketFolderFallback()
    {
        QTemporaryDir root(QStringLiteral("/tmp/vxsd-XXXXXX"));
        auto dir = [&](const char *name, QFileDevice::Permissions mode) {
            const QString path = root.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            QFile::setPermissions(path, mode);
            return QFile::encodeName(path);
        };
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto open = owner | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::WriteOther;

        localsockets::SocketDirCandidates c;
        c.runtime = dir("runtime", owner);
        c.shared = QFile::encodeName(root.filePath(QStringLiteral("shared")));
        QString error, notice;
        QCOMPARE(localsockets::chooseSocketDir(c, &error, &notice), QString::fromLocal8Bit(c.runtime));
        QVERIFY(notice.isEmpty());

        // No runtime folder: the shared one is made, private.
        c.runtime = QFile::encodeName(root.filePath(QStringLiteral("none")));
        QCOMPARE(localsockets::chooseSocketDir(c, &error, &notice), QString::fromLocal8Bit(c.shared));
        QVERIFY(notice.isEmpty());
        struct stat st {};
        QCOMPARE(::stat(c.shared.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        // Someone else's (here: open to others) is refused, never repaired; the one under
        // the home of the password database takes its place.
        c.shared = dir("taken", open);
        c.home = dir("home", owner) + "/.cache/vorpix-host";
        QCOMPARE(localsockets::chooseSocketDir(c, &error, &notice), QString::fromLocal8Bit(c.home));
        QVERIFY2(notice.contains(QStringLiteral("taken refused")) && notice.contains(QStringLiteral("open to others"))
                     && notice.contains(QString::fromLocal8Bit(c.home)),
                 qPrintable(notice));
        QCOMPARE(::stat(c.shared.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0707u); // as it was
        QCOMPARE(::stat(c.home.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        // Nothing usable: no folder, and why.
        QVERIFY(test::writeFile(root.filePath(QStringLiteral("file")), "x"));
        c.home = QFile::encodeName(root.filePath(QStringLiteral("file/vorpix")));
        error.clear();
        QVERIFY(localsockets::chooseSocketDir(c, &error, &notice).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("taken refused")), qPrintable(error));

        // A relative folder named in the environment is refused.
        test::ScopedEnv env("VORPIX_SOCKET_DIR", "relative/sockets");
        QVERIFY(localsockets::socketDir(&error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("not an absolute path")), qPrintable(error));
    }

    // "quit" while a window refuses to close: forced after 2 s, naming the window.
    void quitIsForcedWhenAWindowRefuses()
    {
        Stubborn window;
        window.setObjectName(QStringLiteral("VxStubborn"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)));
        // Timed from before the command: the forcing timer is a coarse one, which may
        // fire up to 5% early, so at 1.9 s at the earliest counted from its arming.
        QElapsedTimer t;
        t.start();
        handleInstanceCommand(QStringLiteral("quit"), InstanceCommandTargets {});
        const int code = QApplication::exec();
        QCOMPARE(code, 0);
        QVERIFY2(t.elapsed() >= 1900, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!m_log->matching(QStringLiteral("quit did not finish · windows still open: VxStubborn(")).isEmpty());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
