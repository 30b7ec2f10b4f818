#include "widgets/quietfonts.h"

#include "base/logger.h"
#include "platform/largeimage.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace vorpix::quietfonts {

namespace {

int g_fontQuietMs = 3000;
int g_fontReleases = 0;
// Only the latest armed timer acts: a window that showed and hid again in the meantime
// armed a later one.
quint64 g_fontArmed = 0;
bool g_fontsHeld = true;

void releaseFontsNow(bool returnMemory)
{
    // Deletes this thread's font cache. Every QFont checks the id of the cache its
    // engines came from before it draws or measures, and loads them again from a new
    // cache when they differ; engines still held by a text layout are reference counted
    // and go with their last holder. Qt itself empties the cache under live widgets
    // whenever an application font is added.
    QFont::cleanup();
    if (returnMemory)
        platform::returnFreeMemory();
    // Said once per time faces were in use: text drawn off screen (the overlay's
    // preparation, a watermark) goes with the next release all the same.
    if (std::exchange(g_fontsHeld, false)) {
        ++g_fontReleases;
        qCInfo(vpUi).noquote() << QStringLiteral("Fonts released");
    }
}

void armFontRelease()
{
    const quint64 armed = ++g_fontArmed;
    QTimer::singleShot(g_fontQuietMs, Qt::CoarseTimer, qApp, [armed] {
        if (armed == g_fontArmed && !windowShowing())
            releaseFontsNow(true);
    });
}

// Watches windows of ours hiding (menus, tool tips, toasts, pages) and showing (which
// opens faces again).
class WindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Hide || type == QEvent::Show) && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            if (type == QEvent::Show)
                g_fontsHeld = true;
            else if (g_fontsHeld)
                armFontRelease();
        }
        return false;
    }
};

void watchWindows()
{
    static WindowWatch *watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new WindowWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace

bool windowShowing()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w->isVisible() && !w->inherits("QSystemTrayIconSys"))
            return true;
    }
    return false;
}

void release()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    watchWindows();
    ++g_fontArmed;
    if (windowShowing())
        g_fontsHeld = true;
    else
        releaseFontsNow(false);
}

void setQuietMsForTesting(int ms)
{
    g_fontQuietMs = ms;
}

int releasesForTesting()
{
    return g_fontReleases;
}

} // namespace vorpix::quietfonts
