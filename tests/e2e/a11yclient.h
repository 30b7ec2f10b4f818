#pragma once

// The program's controls as a screen reader finds them: an accessibility client of its
// own (Debian's pyatspi, tests/e2e/a11y/atspi_client.py) reads the session's
// accessibility bus, finds controls by accessible name and role, presses them through
// their actions and reads and sets their text. It shares no code with the program, so
// a control that the program does not publish, or publishes under another name, is not
// found. Tests that use it run with the A11Y flag (scripts/a11y-session.sh).

#include "testsupport.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <algorithm>

#include <signal.h>

namespace vorpix::test {

// One control as the client read it. `ref` names it in later requests while its
// process lives; 0 means "not found".
struct A11yNode {
    int ref = 0;
    QString name;
    QString role;        // AT-SPI's role name: "push button", "check box", "label", "text", …
    QString description;
    QStringList states;  // "showing", "focused", "checked", "enabled", "sensitive", …
    QRect rect;          // on the screen, in pixels
    QString text;        // its text, where it has the text interface
    QVariant value;      // its value, where it has the value interface
    QStringList actions;
    int children = 0;

    bool isNull() const { return ref == 0; }
    bool has(const char *state) const { return states.contains(QLatin1String(state)); }
    bool isChecked() const { return has("checked"); }
    bool isEnabled() const { return has("enabled") && has("sensitive"); }

    static A11yNode from(const QJsonValue &v)
    {
        A11yNode n;
        const QJsonObject o = v.toObject();
        if (o.isEmpty())
            return n;
        n.ref = o.value(u"ref").toInt();
        n.name = o.value(u"name").toString();
        n.role = o.value(u"role").toString();
        n.description = o.value(u"description").toString();
        for (const QJsonValue &s : o.value(u"states").toArray())
            n.states << s.toString();
        const QJsonArray r = o.value(u"rect").toArray();
        if (r.size() == 4)
            n.rect = QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
        n.text = o.value(u"text").toString();
        n.value = o.value(u"value").toVariant();
        for (const QJsonValue &a : o.value(u"actions").toArray())
            n.actions << a.toString();
        n.children = o.value(u"children").toInt();
        return n;
    }
};

// What to look for: an accessible name (exact, or its beginning with `prefix`), a role,
// only controls on screen unless `showing` is false, below another node when `under`.
struct A11yQuery {
    QString name;        // empty: any name
    QString role;        // empty: any role
    bool prefix = false;
    bool showing = true;
    int under = 0;
};

class A11yClient {
public:
    A11yClient() = default;
    A11yClient(const A11yClient &) = delete;
    A11yClient &operator=(const A11yClient &) = delete;
    ~A11yClient()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(test::scaledMs(3000)))
                m_process.kill();
            m_process.waitForFinished(test::scaledMs(3000));
        }
    }

    // Starts the client; false, with a warning, when python3 with pyatspi cannot run.
    bool start()
    {
        if (m_process.state() == QProcess::Running)
            return true;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(VORPIX_SOURCE_DIR "/tests/e2e/a11y/atspi_client.py")});
        if (!m_process.waitForStarted(test::scaledMs(10000))) {
            qWarning().noquote() << "a11y client: python3 did not start:" << m_process.errorString();
            return false;
        }
        const QJsonObject ready = readAnswer(test::scaledMs(30000));
        if (!ready.value(u"ok").toBool()) {
            qWarning().noquote() << "a11y client did not start:" << m_process.readAllStandardError();
            return false;
        }
        return true;
    }

    // The processes with an application on the bus.
    QList<qint64> applications()
    {
        QList<qint64> pids;
        for (const QJsonValue &a : call({{"op", "apps"}}).toArray())
            pids << a.toObject().value(u"pid").toInteger();
        return pids;
    }

    // Every control of process `pid` that matches, in tree order (at most `limit`);
    // empty also when the client could not look (lastError() then says why).
    QList<A11yNode> find(qint64 pid, const A11yQuery &q, int limit = 50)
    {
        QJsonObject req{{"op", "find"}, {"pid", pid}, {"prefix", q.prefix}, {"showing", q.showing}, {"limit", limit}};
        if (!q.name.isEmpty())
            req.insert(QStringLiteral("name"), q.name);
        if (!q.role.isEmpty())
            req.insert(QStringLiteral("role"), q.role);
        if (q.under)
            req.insert(QStringLiteral("under"), q.under);
        QList<A11yNode> out;
        for (const QJsonValue &v : call(req).toArray())
            out << A11yNode::from(v);
        return out;
    }
    QList<A11yNode> find(qint64 pid, const QString &name, const QString &role = QString())
    {
        return find(pid, A11yQuery{name, role});
    }

    // The first matching control once one shows; a null node when none does within `ms`.
    A11yNode waitFor(qint64 pid, const A11yQuery &q, int ms = scaledMs(15000))
    {
        A11yNode found;
        (void)QTest::qWaitFor(
            [&] {
                const QList<A11yNode> hits = find(pid, q, 1);
                if (hits.isEmpty())
                    return false;
                found = hits.first();
                return true;
            },
            ms);
        return found;
    }
    A11yNode waitFor(qint64 pid, const QString &name, const QString &role = QString(), int ms = scaledMs(15000))
    {
        return waitFor(pid, A11yQuery{name, role}, ms);
    }

    // Negative checks. Something counts as not there only when the client looked and
    // found nothing: a look that could not be made (an error, no answer in time, a
    // process that is not on the bus) makes each of these false, with a warning that
    // says why, so that a check of absence never passes on a look that failed.
    //
    // No matching control.
    bool absent(qint64 pid, const A11yQuery &q)
    {
        const QList<A11yNode> hits = find(pid, q, 1);
        if (!m_lastError.isEmpty()) {
            qWarning().noquote() << "a11y: could not look for" << q.name << "(role" << q.role << ") in process" << pid << ':'
                                 << m_lastError;
            return false;
        }
        return hits.isEmpty();
    }
    bool absent(qint64 pid, const QString &name, const QString &role = QString())
    {
        return absent(pid, A11yQuery{name, role});
    }
    // No name or text of the process (on screen, unless `showing` is false) that starts
    // with `prefix`.
    bool noNameStarting(qint64 pid, const QString &prefix, bool showing = true)
    {
        const QStringList all = names(pid, showing);
        if (!m_lastError.isEmpty()) {
            qWarning().noquote() << "a11y: could not read the names of process" << pid << ':' << m_lastError;
            return false;
        }
        return std::none_of(all.cbegin(), all.cend(), [&prefix](const QString &n) { return n.startsWith(prefix); });
    }
    // True once the client looks and no matching control is on screen (within `ms`).
    bool waitGone(qint64 pid, const A11yQuery &q, int ms = scaledMs(15000))
    {
        const bool gone = QTest::qWaitFor([&] { return find(pid, q, 1).isEmpty() && m_lastError.isEmpty(); }, ms);
        if (!gone && !m_lastError.isEmpty())
            qWarning().noquote() << "a11y: could not look for" << q.name << "in process" << pid << ':' << m_lastError;
        return gone;
    }

    // Presses the first control that matches, once it shows, through its press, toggle
    // or click action; false, with a warning saying why, when it is not found or does
    // not take the press.
    bool press(qint64 pid, const A11yQuery &q, int ms = scaledMs(15000))
    {
        const A11yNode n = waitFor(pid, q, ms);
        if (n.isNull()) {
            qWarning().noquote() << "a11y: no control named" << q.name << "(role" << q.role << ") in process" << pid;
            return false;
        }
        return press(n);
    }
    bool press(qint64 pid, const QString &name, const QString &role = QString())
    {
        return press(pid, A11yQuery{name, role});
    }
    bool press(const A11yNode &n) { return ok(QJsonObject{{"op", "press"}, {"ref", n.ref}}, "press " + n.name); }
    bool doAction(const A11yNode &n, const QString &action)
    {
        return ok(QJsonObject{{"op", "action"}, {"ref", n.ref}, {"action", action}}, action + u' ' + n.name);
    }

    // The node read again: its states, text and place now; null when it went away.
    A11yNode refresh(const A11yNode &n) { return A11yNode::from(call({{"op", "node"}, {"ref", n.ref}})); }

    bool setText(const A11yNode &n, const QString &text)
    {
        return ok(QJsonObject{{"op", "settext"}, {"ref", n.ref}, {"text", text}}, "set the text of " + n.name);
    }
    bool focus(const A11yNode &n) { return ok(QJsonObject{{"op", "focus"}, {"ref", n.ref}}, "focus " + n.name); }
    bool select(const A11yNode &n, int index)
    {
        return ok(QJsonObject{{"op", "select"}, {"ref", n.ref}, {"index", index}}, "select in " + n.name);
    }

    // Every name and text the process shows on screen (or holds, with showing false);
    // empty also when the client could not look (lastError() then says why).
    QStringList names(qint64 pid, bool showing = true, int under = 0)
    {
        QJsonObject req{{"op", "names"}, {"pid", pid}, {"showing", showing}};
        if (under)
            req.insert(QStringLiteral("under"), under);
        QStringList out;
        for (const QJsonValue &v : call(req).toArray())
            out << v.toString();
        return out;
    }

    // The control of the process that has the keyboard focus; null when none has.
    A11yNode focused(qint64 pid) { return A11yNode::from(call({{"op", "focused"}, {"pid", pid}})); }

    // The control of the process that took the keyboard focus last, as the bus's focus
    // events told it: it finds what is in no window's tree (a popup menu's rows).
    A11yNode lastFocused(qint64 pid) { return A11yNode::from(call({{"op", "lastfocused"}, {"pid", pid}})); }

    // The node holding `n` (a row's menu); null when there is none.
    A11yNode parent(const A11yNode &n) { return A11yNode::from(call({{"op", "parent"}, {"ref", n.ref}})); }

    // The last error the client answered with, or why it could not be asked (empty
    // after a success).
    QString lastError() const { return m_lastError; }
    // How long a request may wait for its answer (a minute unless a test of the client
    // itself makes it shorter).
    void setAnswerTimeoutMs(int ms) { m_answerMs = ms; }
    // The client's own process id (0 while it does not run).
    qint64 processId() const { return m_process.processId(); }

private:
    QJsonValue call(const QJsonObject &req)
    {
        m_lastError.clear();
        if (m_process.state() != QProcess::Running && !start()) {
            m_lastError = QStringLiteral("the accessibility client is not running");
            return {};
        }
        m_process.write(QJsonDocument(req).toJson(QJsonDocument::Compact) + '\n');
        const QJsonObject answer = readAnswer(m_answerMs);
        if (answer.isEmpty() && m_process.state() == QProcess::Running) {
            m_lastError = QStringLiteral("no answer within %1 s; the client was at:\n").arg(m_answerMs / 1000.0)
                          + QString::fromUtf8(whereStuck());
            return {};
        }
        if (!answer.value(u"ok").toBool()) {
            m_lastError = answer.value(u"error").toString(QStringLiteral("no answer"));
            return {};
        }
        return answer.value(u"result");
    }

    // A client that does not answer is asked where it is (its Python stack), then ended:
    // an answer it gave later would be read as the answer to the next request. The next
    // request starts a new one.
    QByteArray whereStuck()
    {
        ::kill(pid_t(m_process.processId()), SIGUSR1);
        QByteArray where;
        (void)QTest::qWaitFor(
            [&] {
                where += m_process.readAllStandardError();
                // The main thread's stack ends at the module's own line.
                return where.contains("in <module>") && where.endsWith('\n');
            },
            test::scaledMs(3000));
        where += m_process.readAllStandardError();
        m_process.kill();
        m_process.waitForFinished(test::scaledMs(3000));
        return where;
    }

    bool ok(const QJsonObject &req, const QString &what)
    {
        const QJsonValue v = call(req);
        if (!m_lastError.isEmpty() || !v.toBool()) {
            qWarning().noquote() << "a11y: could not" << what << ':' << (m_lastError.isEmpty() ? QStringLiteral("refused") : m_lastError);
            return false;
        }
        return true;
    }

    // The test's event loop runs while the client works: a server the test runs on this
    // thread (an update host, an AI service) goes on answering the program meanwhile,
    // which on a busy machine may be for many seconds.
    QJsonObject readAnswer(int ms)
    {
        (void)QTest::qWaitFor([&] { return m_process.canReadLine() || m_process.state() != QProcess::Running; }, ms);
        if (!m_process.canReadLine())
            return {};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

    QProcess m_process;
    QString m_lastError;
    int m_answerMs = scaledMs(60000);
};

} // namespace vorpix::test
