// The program's windows where the user can reach them, on a real X display with a
// window manager, a tray panel and a screen smaller than some windows like to be:
// every kind of window the program opens, asked to show off the screen's edge, lies
// wholly on the screen's available area, also after it grows; one larger than the
// screen at its smallest keeps its top left corner (title bar, tool bar) on it; and a
// window that waits for an answer, modal or not, is kept above the pins: above one that
// shows while it waits, and above one the user clicks (the window manager raises it).
#include "annotate/editorwindow.h"
#include "history/historypanel.h"
#include "hub/controlcenter.h"
#include "recording/videoplayerwindow.h"
#include "update/updatedialog.h"
#include "widgets/aichat/imagepreviewwindow.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/intentdialog.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/windowkeeper.h"
#include "widgettest.h"

#include <QAbstractNativeEventFilter>
#include <QFileDialog>
#include <QMessageBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>

#include <xcb/xcb.h>

using namespace vorpix;

using Maker = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Maker)

namespace {

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The windows from the bottom of the window manager's stack to its top, as another
// program reads them.
QList<quint64> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(test::scaledMs(5000));
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<quint64> ids;
    const qsizetype hash = out.indexOf(u'#');
    for (const QString &part : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids.append(part.trimmed().toULongLong(nullptr, 16));
    return ids;
}

// How often the window manager has restacked the desktop's windows, as the root
// window's stacking list tells this process.
class RestackCounter : public QAbstractNativeEventFilter {
public:
    int restacks = 0;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->atom == stackingAtom)
                ++restacks;
        }
        return false;
    }
    xcb_atom_t stackingAtom = XCB_ATOM_NONE;
};

// Clicks at `point` as the user would (xdotool); true once the window manager has
// restacked the desktop's windows after it.
bool clickRestacks(const QPoint &point)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    RestackCounter counter;
    const QByteArray name("_NET_CLIENT_LIST_STACKING");
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr);
    counter.stackingAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    xcb_disconnect(c);
    qApp->installNativeEventFilter(&counter);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                  QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
    const bool restacked = QTest::qWaitFor([&counter] { return counter.restacks > 0; }, test::scaledMs(5000));
    qApp->removeNativeEventFilter(&counter);
    return restacked;
}

// An on-top pin of `where`, as the pin windows are made.
QWidget *pinAt(const QRect &where)
{
    auto *pin = new QLabel;
    pin->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    pin->setStyleSheet(QStringLiteral("background:#e0301e;"));
    pin->setGeometry(where);
    return pin;
}

// The frame the window manager put around the window's own rectangle.
QRect frameOf(QWidget *w)
{
    return w->frameGeometry();
}

} // namespace

class TestWindowKeeper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { windowkeeper::install(); }

    void fitInto_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("fitted");
        const QRect a(0, 0, 1920, 1050);
        QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
        QTest::newRow("over the lower right corner") << QRect(933, 588, 1040, 720) << QRect(880, 330, 1040, 720);
        QTest::newRow("above and left") << QRect(-50, -20, 300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("taller than the area") << QRect(10, 300, 400, 1200) << QRect(10, 0, 400, 1050);
        QTest::newRow("larger both ways") << QRect(-5, 5, 2500, 1400) << QRect(0, 0, 1920, 1050);
        QTest::newRow("exactly the area") << a << a;
        QVERIFY(windowkeeper::fitInto(QRect(1, 2, 3, 4), QRect()).isEmpty());
    }
    void fitInto()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, fitted);
        QCOMPARE(windowkeeper::fitInto(frame, QRect(0, 0, 1920, 1050)), fitted);
    }

    // Every kind of window, asked to show with its top left near the screen's lower
    // right corner, lies on the available area once shown; grown past it afterwards,
    // it comes back onto it.
    void everyWindowOnItsScreen_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("editor") << Maker([] { return new EditorWindow(QPixmap(400, 300), QString()); });
        QTest::newRow("control center") << Maker([] { return new ControlCenter; });
        QTest::newRow("history library") << Maker([] { return new HistoryPanel; });
        QTest::newRow("video player") << Maker([] { return new VideoPlayerWindow; });
        QTest::newRow("image preview") << Maker([] {
            auto *anchor = new QWidget;
            return new ImagePreviewWindow(QPixmap(900, 700), anchor);
        });
        QTest::newRow("message box") << Maker([] {
            return new VorpixMessageBox(nullptr, VorpixMessageBox::Question, QStringLiteral("问题"),
                                        QStringLiteral("要继续吗？"), QStringLiteral("继续"), QStringLiteral("取消"));
        });
        QTest::newRow("colour picker") << Maker([] { return new ColorPickerDialog(Qt::red, nullptr); });
        QTest::newRow("intent dialog") << Maker([] { return new IntentDialog; });
        QTest::newRow("update dialog") << Maker([] {
            return new UpdateDialog(QStringLiteral("9.9.9"), QStringLiteral("说明"), QString(), QString());
        });
        QTest::newRow("file dialog") << Maker([] {
            auto *d = new QFileDialog;
            d->setOption(QFileDialog::DontUseNativeDialog);
            return d;
        });
        QTest::newRow("input dialog") << Maker([] { return new QInputDialog; });
    }
    void everyWindowOnItsScreen()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> window(make());
        const QRect a = area();
        window->move(a.right() - 60, a.bottom() - 60);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test::scaledMs(5000)));
        QTRY_VERIFY2(a.contains(frameOf(window.get())),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
                                    .arg(QLatin1String(window->metaObject()->className()))
                                    .arg(frameOf(window.get()).x())
                                    .arg(frameOf(window.get()).y())
                                    .arg(frameOf(window.get()).width())
                                    .arg(frameOf(window.get()).height())
                                    .arg(a.width())
                                    .arg(a.height())));

        // Grown by its own code past the screen's lower edge.
        window->resize(window->width() + 300, a.height() + 200);
        QTRY_VERIFY2(a.contains(frameOf(window.get())), window->metaObject()->className());
    }

    // A window that cannot be made small enough keeps its top left corner, where its
    // title bar and tool bar are, on the screen.
    void largerThanTheScreenShowsItsTop()
    {
        QWidget window;
        window.setMinimumSize(area().width() + 100, area().height() + 100);
        window.move(area().center());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)));
        QTRY_COMPARE(frameOf(&window).topLeft(), area().topLeft());
    }

    // A window that grows as its content grows (a list filling in) stays on the screen
    // and keeps its place as far as it can.
    void growingContentStaysOnScreen()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("起始")));
        window.move(area().left() + 200, area().bottom() - 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)));
        QTRY_VERIFY(frameOf(&window) != window.geometry()); // the window manager's frame is there
        const int left = frameOf(&window).left();
        for (int i = 0; i < 14; ++i) {
            auto *line = new QLabel(QStringLiteral("第 %1 行").arg(i));
            line->setMinimumHeight(20);
            layout->addWidget(line);
        }
        QTRY_VERIFY(window.height() > 320);
        QTRY_VERIFY2(area().contains(frameOf(&window)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(frameOf(&window).x())
                                                                        .arg(frameOf(&window).y())
                                                                        .arg(frameOf(&window).width())
                                                                        .arg(frameOf(&window).height())));
        QCOMPARE(frameOf(&window).left(), left);
    }

    // A question waits above an on-top pin that covers it, and above one that shows
    // while it waits.
    void questionAbovePins()
    {
        std::unique_ptr<QWidget> first(pinAt(QRect(area().center() - QPoint(300, 200), QSize(600, 400))));
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get(), test::scaledMs(5000)));

        VorpixMessageBox question(nullptr, VorpixMessageBox::Question, QStringLiteral("导出"), QStringLiteral("要导出吗？"),
                                  QStringLiteral("保存"), QStringLiteral("取消"));
        question.setWindowModality(Qt::ApplicationModal);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question, test::scaledMs(5000)));
        // The windows as the window system knows them.
        const auto above = [&question](QWidget *pin) {
            const QList<quint64> order = stacking();
            const quint64 pinId = pin->windowHandle()->winId();
            return order.indexOf(question.windowHandle()->winId()) > order.indexOf(pinId) && order.contains(pinId);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(above(first.get()), "the question is under the pin that was there", test::scaledMs(5000));

        std::unique_ptr<QWidget> second(pinAt(question.frameGeometry()));
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get(), test::scaledMs(5000)));
        QTRY_VERIFY2_WITH_TIMEOUT(above(second.get()), "the question is under a pin shown while it waits", test::scaledMs(5000));

        // A click on the part of the first pin the question leaves free: the window
        // manager raises the pin (the program takes no input of it while the question
        // waits), and the question comes back above it.
        const QPoint free = first->geometry().topLeft() + QPoint(12, 12);
        QVERIFY(!question.frameGeometry().contains(free));
        QVERIFY2(clickRestacks(free), "the click raised nothing");
        QTRY_VERIFY2_WITH_TIMEOUT(above(first.get()), "the question stays under the pin the user clicked",
                                  test::scaledMs(5000));
    }

    // A prompt that lets the user go on working ("AI rules have a new version") is a
    // question all the same: it opens above an on-top pin that covers it.
    void promptThatLetsTheUserWorkOnIsAbovePins()
    {
        std::unique_ptr<QWidget> pin(pinAt(QRect(area().center() - QPoint(300, 200), QSize(600, 400))));
        pin->show();
        QVERIFY(QTest::qWaitForWindowExposed(pin.get(), test::scaledMs(5000)));
        QMessageBox prompt(QMessageBox::Information, QStringLiteral("Vorpix · AI 规则有新版本"), QStringLiteral("要更新吗？"),
                           QMessageBox::NoButton, nullptr);
        prompt.addButton(QStringLiteral("立即更新"), QMessageBox::AcceptRole);
        prompt.addButton(QStringLiteral("稍后"), QMessageBox::RejectRole);
        prompt.setAttribute(Qt::WA_ShowWithoutActivating);
        prompt.setWindowModality(Qt::NonModal);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt, test::scaledMs(5000)));
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                const QList<quint64> order = stacking();
                const quint64 pinId = pin->windowHandle()->winId();
                return order.contains(pinId) && order.indexOf(prompt.windowHandle()->winId()) > order.indexOf(pinId);
            }(),
            "the prompt opened under the pin", test::scaledMs(5000));
        // The pin takes the click (nothing blocks it) and the window manager raises it;
        // the prompt that still waits comes back above it.
        const QPoint free = pin->geometry().topLeft() + QPoint(12, 12);
        QVERIFY(!prompt.frameGeometry().contains(free));
        QVERIFY2(clickRestacks(free), "the click raised nothing");
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                const QList<quint64> order = stacking();
                const quint64 pinId = pin->windowHandle()->winId();
                return order.contains(pinId) && order.indexOf(prompt.windowHandle()->winId()) > order.indexOf(pinId);
            }(),
            "the prompt stays under the pin the user clicked", test::scaledMs(5000));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestWindowKeeper)
#include "tst_windowkeeper.moc"
