#pragma once

// Shared by the UI-kit tests: a real application object over a throw-away data
// directory, and a way to switch the theme as the user's setting does.

#include "app/application.h"
#include "config/configmanager.h"
#include "testsupport.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vorpix::test {

// Counts how often a widget is restyled: every new style sheet on a shown widget
// sends it a StyleChange. Shows the widget.
class RestyleCounter : public QObject {
public:
    explicit RestyleCounter(QWidget *w)
    {
        w->show();
        QCoreApplication::processEvents();
        w->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

// The most opaque pixel of an image (the colour a glyph was drawn in).
inline QColor mostOpaque(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha())
                best = image.pixelColor(x, y);
    return best;
}

// A picture of one colour saved as a PNG file in `dir`; its path, empty when it could
// not be written.
inline QString savedPicture(const QTemporaryDir &dir, const QString &name, const QColor &colour, QSize size = {60, 60})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// How many pixels of an image are exactly `colour`.
inline int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// The colour an icon is drawn in, from a large rendering.
inline QColor iconColour(const QIcon &icon)
{
    return mostOpaque(icon.pixmap(QSize(48, 48)).toImage());
}

// Answers the next modal message box once it is up: accepted (its primary button) or
// closed; `asked` (when given) turns true when a box was there to answer, and `text`
// gets what the box said.
inline void answerNextMessageBox(bool primary, bool *asked = nullptr, QString *text = nullptr)
{
    QTimer::singleShot(0, [primary, asked, text] {
        QDialog *box = nullptr;
        // Until the box shows: what comes before it may take long (a desktop to start on a
        // busy machine), and a box nobody answers would hold the test until it is killed.
        if (!QTest::qWaitFor([&box] { return (box = qobject_cast<QDialog *>(QApplication::activeModalWidget())); }, test::scaledMs(60000)))
            return;
        if (asked)
            *asked = true;
        if (text) {
            const QLabel *body = box->findChild<QLabel *>(QStringLiteral("MsgBody"));
            *text = body ? body->text() : QString();
        }
        if (primary)
            box->accept();
        else
            box->reject();
    });
}

// Runs `open` and reads the first window that shows after it and is not a passing one
// (a notice, a menu, a tool tip): a dialog, a file dialog, a message box. `read` is
// asked again until it is content or `settleMs` have passed since the window showed (its
// layout and contents may still be arriving; its second argument says the look is the
// last); then the window is closed as Cancel would.
// The window may be modal: it is read and closed from within its own event loop. False
// when no window showed.
inline bool readNextWindow(const std::function<void()> &open, const std::function<bool(QWidget *, bool)> &read,
                           int settleMs = scaledMs(1500))
{
    const auto shown = [] {
        QList<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                windows << w;
        }
        return windows;
    };
    const auto passing = [](QWidget *w) {
        return w->inherits("vorpix::ToastNotification") || qobject_cast<QMenu *>(w) || w->inherits("QTipLabel")
               || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup;
    };
    const QList<QWidget *> before = shown();
    bool done = false;
    QPointer<QWidget> window;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done)
            return;
        if (!window) {
            for (QWidget *w : shown()) {
                if (!before.contains(w) && !passing(w)) {
                    window = w;
                    since.start();
                    break;
                }
            }
            return;
        }
        const bool last = since.hasExpired(settleMs);
        if (!read(window, last) && !last)
            return;
        done = true;
        if (auto *dialog = qobject_cast<QDialog *>(window.data()))
            dialog->reject();
        else
            window->close();
    });
    poll.start();
    open();
    (void)QTest::qWaitFor([&] { return done; }, test::scaledMs(15000));
    poll.stop();
    return done;
}

// Sets "ui/theme" to light or dark; the application applies and announces it.
inline void useTheme(bool dark)
{
    ConfigManager::instance().setTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

} // namespace vorpix::test

#define VORPIX_WIDGET_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        vorpix::test::ScopedDataHome home;                                                                             \
        vorpix::Application app(argc, argv);                                                                           \
        app.initialize();                                                                                              \
        TestClass tc;                                                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
