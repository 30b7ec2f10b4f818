#include "base/quitwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace vorpix {

namespace {

QuitWatch *g_watch = nullptr;

// The program ends without a quit: Qt calls exit() when the connection to the display
// breaks (the X server ended with the session). The application object still exists
// then; on the normal road it is gone before the exit handlers run.
void keepAtExit()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (g_watch && app && QThread::currentThread() == app->thread())
        g_watch->runKeepers();
}

} // namespace

QuitWatch &QuitWatch::instance()
{
    static QuitWatch *watch = new QuitWatch;
    return *watch;
}

QuitWatch::QuitWatch()
    : QObject(QCoreApplication::instance())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    g_watch = this;
    connect(this, &QObject::destroyed, [] { g_watch = nullptr; });
}

bool QuitWatch::quitting() const
{
    return m_quitting || QCoreApplication::closingDown();
}

void QuitWatch::addKeeper(QObject *owner, std::function<void()> keep)
{
    // Registered with the first keeper, after the services the keepers use were made:
    // exit handlers run before the destructors of what was made before them.
    static const bool atExit = std::atexit(&keepAtExit) == 0;
    Q_UNUSED(atExit);
    m_keepers.removeIf([](const Keeper &k) { return !k.owner; });
    m_keepers.append({owner, std::move(keep)});
}

void QuitWatch::runKeepers()
{
    if (m_kept)
        return;
    m_kept = true;
    m_quitting = true;
    // A keeper may add or drop keepers (a window it closes): it works on a copy.
    const QList<Keeper> keepers = m_keepers;
    for (const Keeper &keeper : keepers)
        if (keeper.owner && keeper.keep)
            keeper.keep();
}

bool QuitWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && !m_quitting) {
        m_quitting = true;
        // A quit that goes on ends the event loop before this runs; one that a window
        // refused leaves the program running, and it is no longer quitting.
        QTimer::singleShot(0, this, [this] {
            m_quitting = false;
            m_kept = false;
        });
        runKeepers();
        Q_EMIT quitStarting();
    }
    return false;
}

} // namespace vorpix
