/*
 * Passes each kind of notice to the sink once per run, or holds it until there is one. The mutex
 * guards the told keys, the waiting list and the sink together, so no notice slips between post
 * and setSink.
 */
#include "base/usernotice.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QTimer>

namespace vorpix::usernotice {

namespace {

struct Notice {
    QString title;
    QString text;
};

QMutex g_mutex;
QSet<QString> g_told;
QList<Notice> g_waiting;
std::function<void(const QString &, const QString &)> g_sink;

// The sink shows windows: it runs on the GUI thread, whichever thread posted.
void deliver(const std::function<void(const QString &, const QString &)> &sink, const Notice &notice)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued, not called here: the caller holds the mutex, and a sink that itself posted would
    // deadlock. The copies keep this sink and notice valid after setSink replaces the one or
    // clears the other.
    QTimer::singleShot(0, app, [sink, notice] { sink(notice.title, notice.text); });
}

} // namespace

void post(const QString &key, const QString &title, const QString &text)
{
    QMutexLocker lock(&g_mutex);
    if (g_told.contains(key))
        return;
    // The key alone counts: a later notice with other text is dropped too.
    g_told.insert(key);
    qCWarning(vpCore).noquote() << title << "·" << text;
    if (g_sink)
        deliver(g_sink, {title, text});
    else
        g_waiting.append({title, text});
}

void setSink(std::function<void(const QString &title, const QString &text)> sink)
{
    QMutexLocker lock(&g_mutex);
    g_sink = std::move(sink);
    if (!g_sink)
        return;
    for (const Notice &notice : std::as_const(g_waiting))
        deliver(g_sink, notice);
    g_waiting.clear();
}

} // namespace vorpix::usernotice
