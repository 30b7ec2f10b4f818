#include "base/quitwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace vorpix {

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
}

bool QuitWatch::quitting() const
{
    return m_quitting || QCoreApplication::closingDown();
}

bool QuitWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && !m_quitting) {
        m_quitting = true;
        // A quit that goes on ends the event loop before this runs; one that a window
        // refused leaves the program running, and it is no longer quitting.
        QTimer::singleShot(0, this, [this] { m_quitting = false; });
        Q_EMIT quitStarting();
    }
    return false;
}

} // namespace vorpix
