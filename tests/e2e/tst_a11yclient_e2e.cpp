// The accessibility client the end-to-end tests read the program with, against a GTK
// program on a private accessibility bus: a negative check passes only when the client
// looked and found nothing, never when it could not look (a process that is not on the
// bus, a node that went away, a client that does not answer).
#include "a11yclient.h"
#include "testsupport.h"

#include <QProcess>
#include <QTest>

#include <signal.h>

namespace test = vorpix::test;

using namespace vorpix::test;

namespace {

// The GTK sign-in form, started and waited for until it says it is shown.
class GtkForm {
public:
    GtkForm()
    {
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VORPIX_GTK_SIGNIN_PEER), QStringLiteral("Client check")});
    }
    ~GtkForm()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(test::scaledMs(5000));
        }
    }
    bool waitReady()
    {
        return QTest::qWaitFor(
            [this] {
                m_out += m_process.readAllStandardOutput();
                return m_out.contains("ready") || m_process.state() == QProcess::NotRunning;
            },
            test::scaledMs(30000))
            && m_out.contains("ready");
    }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
};

} // namespace

class TestA11yClientE2E : public QObject {
    Q_OBJECT

    A11yClient m_a11y;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_a11y.start()); }

    // A control that is there is found and is not absent; one that is not there is
    // absent, by its name and among the names the program shows.
    void answeredLooks()
    {
        GtkForm form;
        QVERIFY(form.waitReady());
        QVERIFY(!m_a11y.waitFor(form.pid(), QStringLiteral("Sign in"), QStringLiteral("push button")).isNull());
        QVERIFY(!m_a11y.absent(form.pid(), QStringLiteral("Sign in"), QStringLiteral("push button")));
        QVERIFY(m_a11y.absent(form.pid(), QStringLiteral("Sign out")));
        QVERIFY(m_a11y.lastError().isEmpty());
        QVERIFY(!m_a11y.noNameStarting(form.pid(), QStringLiteral("Sign")));
        QVERIFY(m_a11y.noNameStarting(form.pid(), QStringLiteral("Register")));
        QVERIFY(m_a11y.lastError().isEmpty());
    }

    // Looks that could not be made: a process with no application on the bus, below a
    // node whose program has ended, and a client that does not answer in time. None of
    // them reads as "not there", and the next look works again.
    void failedLooksAreNotAbsence()
    {
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted(test::scaledMs(30000)));
        QVERIFY(!m_a11y.absent(sleeper.processId(), QStringLiteral("Sign in")));
        QVERIFY2(m_a11y.lastError().contains(QStringLiteral("no application on the accessibility bus")),
                 qPrintable(m_a11y.lastError()));
        QVERIFY(!m_a11y.noNameStarting(sleeper.processId(), QStringLiteral("Sign")));
        QVERIFY(!m_a11y.waitGone(sleeper.processId(), A11yQuery{QStringLiteral("Sign in")}, test::scaledMs(1000)));
        sleeper.kill();
        sleeper.waitForFinished(test::scaledMs(5000));

        GtkForm form;
        QVERIFY(form.waitReady());
        const A11yNode button = m_a11y.waitFor(form.pid(), QStringLiteral("Sign in"), QStringLiteral("push button"));
        QVERIFY(!button.isNull());
        const A11yNode grid = m_a11y.parent(button);
        QVERIFY(!grid.isNull());
        const A11yQuery belowGrid{QStringLiteral("Sign out"), QString(), false, true, grid.ref};
        QVERIFY(m_a11y.absent(form.pid(), belowGrid));
        form.process().kill();
        QVERIFY(form.process().waitForFinished(test::scaledMs(5000)));
        QVERIFY(QTest::qWaitFor([&] { return !m_a11y.absent(form.pid(), belowGrid); }, test::scaledMs(10000)));
        QVERIFY(!m_a11y.lastError().isEmpty());

        // The client stopped: no answer in time.
        GtkForm again;
        QVERIFY(again.waitReady());
        QVERIFY(!m_a11y.waitFor(again.pid(), QStringLiteral("Sign in"), QStringLiteral("push button")).isNull());
        const int answerMs = test::scaledMs(1500);
        m_a11y.setAnswerTimeoutMs(answerMs);
        QVERIFY(::kill(pid_t(m_a11y.processId()), SIGSTOP) == 0);
        QVERIFY(!m_a11y.absent(again.pid(), QStringLiteral("Sign out")));
        QVERIFY2(m_a11y.lastError().startsWith(QStringLiteral("no answer within %1 s").arg(answerMs / 1000.0)),
                 qPrintable(m_a11y.lastError()));
        m_a11y.setAnswerTimeoutMs(scaledMs(60000));
        QVERIFY(m_a11y.absent(again.pid(), QStringLiteral("Sign out")));
    }
};

QTEST_GUILESS_MAIN(TestA11yClientE2E)
#include "tst_a11yclient_e2e.moc"
