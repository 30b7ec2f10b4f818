#include "widgets/windowkeeper.h"

#include "base/logger.h"
#include "platform/windowfunctions.h"

#include "widgets/vorpixmessagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <climits>

namespace vorpix::windowkeeper {

namespace {

// The window manager's frame around the window's own rectangle (none while unknown).
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = platform::frameOf(window), inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

QRect fitInto(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return area;
    QRect r = frame;
    if (r.width() > area.width())
        r.setWidth(area.width());
    if (r.height() > area.height())
        r.setHeight(area.height());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect availableAreaFor(const QRect &frame)
{
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen) {
        // A frame off every screen belongs to the nearest one.
        qint64 best = LLONG_MAX;
        for (QScreen *s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            const qint64 dx = std::max({0, g.left() - frame.center().x(), frame.center().x() - g.right()});
            const qint64 dy = std::max({0, g.top() - frame.center().y(), frame.center().y() - g.bottom()});
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                screen = s;
            }
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool keptOnScreen(const QWidget *window)
{
    if (!window || !window->isWindow() || window->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet)
        return false;
    if (window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

bool fitOnScreen(QWidget *window)
{
    if (!keptOnScreen(window))
        return false;
    const QRect frame = platform::frameOf(window);
    const QRect area = availableAreaFor(frame);
    if (area.isEmpty() || area.contains(frame))
        return false;
    const QRect inner = window->geometry();
    const QMargins margins = frameMargins(window);
    QSize size = fitInto(frame, area).size().shrunkBy(margins);
    size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    if (size != inner.size()) {
        window->resize(size);
        if (size.height() + margins.top() + margins.bottom() > area.height()
            || size.width() + margins.left() + margins.right() > area.width())
            qCWarning(vpUi).noquote() << "Window larger than its screen at its smallest ·" << window->metaObject()->className()
                                      << "· minimum" << window->minimumSize() << "· screen" << area.size();
    }
    const QRect fitted = fitInto(QRect(frame.topLeft(), size.grownBy(margins)), area);
    window->move(fitted.topLeft());
    return true;
}

namespace {

// The program's questions that show, in the order they were shown.
QList<QWidget *> shownQuestions()
{
    QList<QWidget *> questions;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isQuestion(w))
            questions << w;
    std::stable_sort(questions.begin(), questions.end(), [](const QWidget *a, const QWidget *b) {
        return a->property("vorpixShownAt").toLongLong() < b->property("vorpixShownAt").toLongLong();
    });
    return questions;
}

} // namespace

bool isQuestion(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    return window->windowModality() != Qt::NonModal || qobject_cast<const QMessageBox *>(window)
           || qobject_cast<const QInputDialog *>(window) || qobject_cast<const VorpixMessageBox *>(window);
}

bool keepQuestionsOnTop()
{
    const QList<QWidget *> questions = shownQuestions();
    if (questions.isEmpty())
        return false;
    QList<QWidget *> all = questions;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !isQuestion(w) && !w->testAttribute(Qt::WA_DontShowOnScreen))
            all << w;
    // As the window manager stacks them: a window of the program above a question
    // covers it, whichever of them is the pin.
    const QList<QWidget *> order = platform::stackingOrder(all);
    qsizetype lowestQuestion = -1, highestOther = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (isQuestion(order.at(i))) {
            if (lowestQuestion < 0)
                lowestQuestion = i;
        } else {
            highestOther = i;
        }
    }
    if (lowestQuestion < 0 || highestOther < lowestQuestion)
        return false;
    for (QWidget *question : questions) {
        platform::keepAboveOthers(question);
        question->raise();
    }
    return true;
}

namespace {

class Keeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        QWidget *window = nullptr;
        if (type == QEvent::Expose && watched->isWindowType()) {
            // Mapped by the window manager, which has put its frame around the window by
            // now: the widget the native window shows.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->windowHandle() == watched)
                    window = w;
        } else if ((type == QEvent::Show || type == QEvent::Resize || type == QEvent::Move) && watched->isWidgetType()) {
            window = static_cast<QWidget *>(watched);
        }
        if (!window || !window->isWindow())
            return false;
        if (type == QEvent::Show) {
            window->setProperty(kFrameSeen, QVariant::fromValue(frameMargins(window)));
            shown(window);
            return false;
        }
        if (!window->isVisible() || !keptOnScreen(window))
            return false;
        bool refit = false;
        if (type == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            refit = resize->size().width() > resize->oldSize().width() || resize->size().height() > resize->oldSize().height();
        }
        // The window manager's frame, unknown while the window was not shown yet, has
        // come (or changed): the frame with it is fitted once more.
        const QMargins margins = frameMargins(window);
        if (margins != window->property(kFrameSeen).value<QMargins>()) {
            window->setProperty(kFrameSeen, QVariant::fromValue(margins));
            refit = true;
        }
        if (refit)
            fitOnceSettled(window);
        return false;
    }

private:
    static constexpr const char *kFrameSeen = "vorpixFrameSeen";
    static constexpr const char *kSettleTimer = "vorpixFitWhenSettled";
    // While the window manager answers a move or resize, the geometry Qt reports passes
    // through places the window never settles in (its frame arriving at the screen's
    // corner, a size without its position): fitting on one of those would move the
    // window there. Fitting waits until the answers have stopped coming for this long.
    static constexpr int kSettleMs = 80;

    static void fitOnceSettled(QWidget *window)
    {
        auto *timer = window->findChild<QTimer *>(QLatin1String(kSettleTimer), Qt::FindDirectChildrenOnly);
        if (!timer) {
            timer = new QTimer(window);
            timer->setObjectName(QLatin1String(kSettleTimer));
            timer->setSingleShot(true);
            timer->setInterval(kSettleMs);
            QObject::connect(timer, &QTimer::timeout, window, [window] {
                if (window->isVisible())
                    fitOnScreen(window);
            });
        }
        timer->start();
    }

    static void shown(QWidget *window)
    {
        fitOnScreen(window);
        if (isQuestion(window)) {
            window->setProperty("vorpixShownAt", ++s_shownCount);
            // Above the pins' layer while it waits: the pins stay above everything else.
            platform::keepAboveOthers(window);
            return;
        }
        // A window that comes up while a question waits (a pin an AI made, the pins
        // shown again by their hotkey) goes under it.
        for (QWidget *question : shownQuestions()) {
            if (question == window || window->isAncestorOf(question))
                continue;
            QTimer::singleShot(0, question, [guarded = QPointer<QWidget>(question)] {
                if (guarded && guarded->isVisible())
                    guarded->raise();
            });
        }
    }

public:
    // The window manager restacked the desktop: a window of the program it raised
    // over a question (the user clicked a pin) goes under the question again. Looked
    // at once for a burst of restacks.
    static void restacked()
    {
        static bool queued = false;
        if (queued || shownQuestions().isEmpty())
            return;
        queued = true;
        QTimer::singleShot(0, qApp, [] {
            queued = false;
            // A window that keeps raising itself over a question would have the two
            // take turns without end: a few raises a second at most.
            static QElapsedTimer window;
            static int raises = 0;
            if (!window.isValid() || window.elapsed() > 1000) {
                window.start();
                raises = 0;
            }
            if (raises >= kRaisesPerSecond)
                return;
            if (keepQuestionsOnTop())
                ++raises;
        });
    }

private:
    static constexpr int kRaisesPerSecond = 5;
    static inline qint64 s_shownCount = 0;
};

} // namespace

void install()
{
    static QPointer<Keeper> keeper;
    if (keeper || !qApp)
        return;
    keeper = new Keeper(qApp);
    qApp->installEventFilter(keeper);
    platform::watchStacking(&Keeper::restacked);
}

} // namespace vorpix::windowkeeper
