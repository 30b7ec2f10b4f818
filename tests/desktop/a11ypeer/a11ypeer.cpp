// A small Qt program the accessibility tests act on from outside: it shows the kinds
// of controls the element functions meet (buttons, a line edit, a password field, a
// check box, a combo box, a list, a scroll area and a dialog with Cancel and OK) and
// prints one line on standard output for everything that happens to it, so a test
// can tell what a click, a typed value or a toggle reached.
//
//   vorpix-a11y-peer                the main window "Vorpix A11y Peer"
//   vorpix-a11y-peer --many N       a window "Vorpix Many Controls" with N buttons
//   vorpix-a11y-peer --freeze-ms M  the "Freeze" button blocks the program for M ms
//   vorpix-a11y-peer --save-cancel  a window "Vorpix Save Peer" at (300, 200): "Cancel"
//                                   and "Save" in large letters on white, which a text
//                                   recogniser reads; their screen rectangles are printed
//   vorpix-a11y-peer --workflow     a window "Vorpix Workflow Peer": an "OK" button that
//                                   sets the status line to "OK pressed" and a "Search"
//                                   field, as a recorded workflow replays them
//   vorpix-a11y-peer --elements     a window "Vorpix Elements Peer" for the element
//                                   tools: look-alike names, a disabled and a silent
//                                   button, a canvas without elements, a toast
//   vorpix-a11y-peer --spinner      a window "Vorpix Spinner" that never stops changing
//   vorpix-a11y-peer --long-names   a window "Vorpix Long Names" whose button is named
//                                   with two megabytes of lines and turns of direction
//
// The main window prints "geometry Press me X Y W H" (the button's rectangle inside
// the window) when it shows or resizes, the elements window "geometry Save X Y W H",
// so a test knows where the button is without asking the code under test; the
// window's place comes from the X server.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QWidget *manyControls(int count)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Vorpix Many Controls"));
    auto *grid = new QGridLayout(window);
    grid->setSpacing(1);
    const int columns = 25;
    for (int i = 0; i < count; ++i) {
        auto *b = new QPushButton(QStringLiteral("Button %1").arg(i));
        b->setObjectName(QStringLiteral("button%1").arg(i));
        b->setMinimumSize(10, 10);
        QObject::connect(b, &QPushButton::clicked, b, [i] { say(QStringLiteral("clicked Button %1").arg(i)); });
        grid->addWidget(b, i / columns, i % columns);
    }
    return window;
}

QDialog *confirmDialog(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Confirm"));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Apply the changes?")));
    auto *row = new QHBoxLayout;
    // Cancel first, OK last: the order the dialog-button routine walks from the end.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] {
        say(QStringLiteral("dialog accepted"));
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        say(QStringLiteral("dialog rejected"));
        dialog->reject();
    });
    return dialog;
}

QWidget *saveCancel()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Vorpix Save Peer"));
    window->setStyleSheet(QStringLiteral("QWidget{background:#ffffff;}QPushButton{background:#ffffff;color:#000000;"
                                         "border:2px solid #202020;font-size:40px;padding:8px 18px;}"));
    auto *row = new QHBoxLayout(window);
    row->setContentsMargins(40, 40, 40, 40);
    row->setSpacing(120);
    for (const QString &text : {QStringLiteral("Cancel"), QStringLiteral("Save")}) {
        auto *b = new QPushButton(text);
        b->setObjectName(text.toLower() + QStringLiteral("Button"));
        QObject::connect(b, &QPushButton::clicked, b, [text] { say(QStringLiteral("clicked ") + text); });
        row->addWidget(b);
    }
    return window;
}

// Prints a widget's rectangle inside its window each time the window resizes or shows.
class GeometryReporter : public QObject {
public:
    GeometryReporter(QWidget *widget, QString name)
        : QObject(widget)
        , m_widget(widget)
        , m_name(std::move(name))
    {
        widget->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            const QRect r(m_widget->mapTo(m_widget->window(), QPoint(0, 0)), m_widget->size());
            const QString line = QStringLiteral("geometry %1 %2 %3 %4 %5")
                                     .arg(m_name)
                                     .arg(r.x())
                                     .arg(r.y())
                                     .arg(r.width())
                                     .arg(r.height());
            if (line != m_last)
                say(m_last = line);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_widget;
    QString m_name;
    QString m_last;
};

// A button that looks the same whatever happens to it (pressed, focused, hovered):
// invoking it changes nothing on the screen.
class SilentButton : public QAbstractButton {
public:
    explicit SilentButton(const QString &text)
    {
        setText(text);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {120, 36}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xe0, 0xe0, 0xe0));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A surface that draws its own "Submit" and exposes no element for it: only reading
// the pixels finds it. Its place on the screen is printed when it is painted there
// first, and every press in screen coordinates.
class Canvas : public QWidget {
public:
    Canvas() { setFixedSize(320, 120); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPoint at = mapToGlobal(QPoint(0, 0));
        if (at != m_printedAt) {
            m_printedAt = at;
            say(QStringLiteral("canvas at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(width()).arg(height()));
        }
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QFont f = font();
        f.setPixelSize(44);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Submit"));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint g = e->globalPosition().toPoint();
        say(QStringLiteral("canvas press at %1,%2").arg(g.x()).arg(g.y()));
    }

private:
    QPoint m_printedAt{-1, -1};
};

QWidget *elementsWindow()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Vorpix Elements Peer"));
    auto *layout = new QVBoxLayout(window);
    auto *status = new QLabel(QStringLiteral("Ready"));
    status->setObjectName(QStringLiteral("statusLabel"));
    const auto button = [window, status](const QString &name, QLayout *row) {
        auto *b = new QPushButton(name);
        QObject::connect(b, &QPushButton::clicked, window, [status, name] {
            status->setText(QStringLiteral("Last: ") + name);
            say(QStringLiteral("clicked ") + name);
        });
        row->addWidget(b);
        return b;
    };

    auto *files = new QHBoxLayout;
    QPushButton *save = button(QStringLiteral("Save"), files);
    save->setObjectName(QStringLiteral("saveButton"));
    new GeometryReporter(save, QStringLiteral("Save"));
    button(QStringLiteral("Save as"), files)->setObjectName(QStringLiteral("saveAsButton"));
    button(QStringLiteral("OK"), files)->setObjectName(QStringLiteral("okButton"));
    auto *disabled = button(QStringLiteral("Disabled"), files);
    disabled->setEnabled(false);
    layout->addLayout(files);

    // Two controls of one name, told apart only by their place.
    auto *items = new QHBoxLayout;
    for (int i = 1; i <= 2; ++i) {
        auto *item = new QPushButton(QStringLiteral("Item"));
        item->setObjectName(QStringLiteral("item%1").arg(i));
        QObject::connect(item, &QPushButton::clicked, window, [status, i] {
            status->setText(QStringLiteral("Last: Item %1").arg(i));
            say(QStringLiteral("clicked Item %1").arg(i));
        });
        items->addWidget(item);
    }
    auto *noop = new SilentButton(QStringLiteral("Noop"));
    noop->setObjectName(QStringLiteral("noopButton"));
    QObject::connect(noop, &QAbstractButton::clicked, window, [] { say(QStringLiteral("clicked Noop")); });
    items->addWidget(noop);
    layout->addLayout(items);

    auto *fields = new QHBoxLayout;
    auto *search = new QLineEdit;
    search->setObjectName(QStringLiteral("searchEdit"));
    search->setAccessibleName(QStringLiteral("Search"));
    QObject::connect(search, &QLineEdit::textChanged, search,
                     [](const QString &text) { say(QStringLiteral("search=") + text); });
    fields->addWidget(search);
    auto *log = new QLineEdit;
    log->setObjectName(QStringLiteral("logEdit"));
    log->setAccessibleName(QStringLiteral("Log"));
    QObject::connect(log, &QLineEdit::textChanged, log, [](const QString &text) { say(QStringLiteral("log=") + text); });
    fields->addWidget(log);
    layout->addLayout(fields);

    layout->addWidget(new Canvas, 0, Qt::AlignLeft);

    auto *actions = new QHBoxLayout;
    auto *toast = new QLabel(QStringLiteral("Saved to disk"), window);
    toast->setObjectName(QStringLiteral("toast"));
    toast->setAlignment(Qt::AlignCenter);
    toast->setStyleSheet(QStringLiteral("background: #202020; color: white; font-size: 18px;"));
    toast->resize(240, 64);
    toast->hide();
    // The toast answers like a request would: a moment after the click, for 3 s.
    auto *showToast = button(QStringLiteral("Show toast"), actions);
    QObject::connect(showToast, &QPushButton::clicked, window, [window, toast] {
        QTimer::singleShot(1500, toast, [window, toast] {
            toast->move(window->width() - toast->width() - 12, window->height() - toast->height() - 12);
            toast->raise();
            toast->show();
            say(QStringLiteral("toast shown"));
            QTimer::singleShot(3000, toast, [toast] {
                toast->hide();
                say(QStringLiteral("toast hidden"));
            });
        });
    });
    auto *minimise = button(QStringLiteral("Minimise me"), actions);
    QObject::connect(minimise, &QPushButton::clicked, window, [window] { window->showMinimized(); });
    layout->addLayout(actions);
    layout->addWidget(status);
    layout->addStretch(1);
    window->resize(820, 560);
    window->move(80, 80);
    return window;
}

// Random blocks over the whole window, redrawn every 20 ms: no two frames alike.
class Spinner : public QWidget {
public:
    Spinner()
    {
        setWindowTitle(QStringLiteral("Vorpix Spinner"));
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer->start(20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int cw = std::max(1, width() / 8), ch = std::max(1, height() / 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                p.fillRect(x * cw, y * ch, cw, ch, QRandomGenerator::global()->bounded(2) ? Qt::black : Qt::white);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("vorpix-a11y-peer"));
    const QStringList args = app.arguments();
    int freezeMs = 8000;
    const int freezeAt = args.indexOf(QStringLiteral("--freeze-ms"));
    if (freezeAt > 0 && freezeAt + 1 < args.size())
        freezeMs = args.at(freezeAt + 1).toInt();
    if (args.contains(QStringLiteral("--save-cancel"))) {
        QWidget *window = saveCancel();
        window->setGeometry(300, 200, 600, 200);
        window->show();
        // The buttons' places on the screen, once the window is mapped where the window
        // manager put it.
        auto *poll = new QTimer(window);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, window, [window, poll] {
            if (!window->windowHandle() || !window->windowHandle()->isExposed())
                return;
            poll->stop();
            for (QPushButton *b : window->findChildren<QPushButton *>())
                say(QStringLiteral("button %1 at %2,%3,%4,%5")
                        .arg(b->text())
                        .arg(b->mapToGlobal(QPoint(0, 0)).x())
                        .arg(b->mapToGlobal(QPoint(0, 0)).y())
                        .arg(b->width())
                        .arg(b->height()));
            say(QStringLiteral("ready"));
        });
        poll->start();
        return app.exec();
    }
    if (args.contains(QStringLiteral("--elements"))) {
        // A steady caret: nothing on screen changes unless something happened.
        QApplication::setCursorFlashTime(0);
        QWidget *window = elementsWindow();
        window->show();
        // The silent button holds the focus at first, so that invoking it moves none.
        window->findChild<QWidget *>(QStringLiteral("noopButton"))->setFocus();
        say(QStringLiteral("ready"));
        return app.exec();
    }
    if (args.contains(QStringLiteral("--long-names"))) {
        auto *window = new QWidget;
        window->setWindowTitle(QStringLiteral("Vorpix Long Names"));
        auto *column = new QVBoxLayout(window);
        auto *button = new QPushButton(QStringLiteral("Long"));
        QString name = QStringLiteral("Long button");
        while (name.size() < 2 * 1024 * 1024)
            name += QStringLiteral("\n\u202Eforged line\r") + QString(500, u'n');
        button->setAccessibleName(name);
        column->addWidget(button);
        window->resize(420, 160);
        window->show();
        say(QStringLiteral("ready"));
        return app.exec();
    }
    if (args.contains(QStringLiteral("--spinner"))) {
        auto *spinner = new Spinner;
        spinner->resize(320, 240);
        spinner->move(200, 200);
        spinner->show();
        say(QStringLiteral("ready"));
        return app.exec();
    }
    const int manyAt = args.indexOf(QStringLiteral("--many"));
    if (manyAt > 0 && manyAt + 1 < args.size()) {
        QWidget *window = manyControls(args.at(manyAt + 1).toInt());
        window->resize(1500, 900);
        window->show();
        say(QStringLiteral("ready"));
        return app.exec();
    }

    if (args.contains(QStringLiteral("--workflow"))) {
        auto *window = new QWidget;
        window->setWindowTitle(QStringLiteral("Vorpix Workflow Peer"));
        auto *column = new QVBoxLayout(window);
        auto *status = new QLabel(QStringLiteral("Waiting"));
        auto *search = new QLineEdit;
        search->setAccessibleName(QStringLiteral("Search"));
        QObject::connect(search, &QLineEdit::textChanged, search,
                         [](const QString &text) { say(QStringLiteral("search=") + text); });
        auto *ok = new QPushButton(QStringLiteral("OK"));
        QObject::connect(ok, &QPushButton::clicked, status, [status] {
            status->setText(QStringLiteral("OK pressed"));
            say(QStringLiteral("clicked OK"));
        });
        column->addWidget(status);
        column->addWidget(search);
        column->addWidget(ok);
        window->resize(420, 220);
        window->move(200, 200);
        window->show();
        say(QStringLiteral("ready"));
        return app.exec();
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Vorpix A11y Peer"));
    auto *layout = new QGridLayout(&window);

    auto *press = new QPushButton(QStringLiteral("Press me"));
    press->setObjectName(QStringLiteral("pressButton"));
    press->setMinimumSize(200, 100);
    int presses = 0;
    QObject::connect(press, &QPushButton::clicked, press, [press, &presses] {
        ++presses;
        press->setText(QStringLiteral("Pressed %1").arg(presses));
        say(QStringLiteral("clicked Press me"));
    });
    layout->addWidget(press, 0, 0);
    new GeometryReporter(press, QStringLiteral("Press me"));

    auto *nameEdit = new QLineEdit;
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setAccessibleName(QStringLiteral("Name"));
    QObject::connect(nameEdit, &QLineEdit::textChanged, nameEdit,
                     [](const QString &text) { say(QStringLiteral("name=") + text); });
    layout->addWidget(nameEdit, 0, 1);

    auto *secret = new QLineEdit(QStringLiteral("hunter2"));
    secret->setObjectName(QStringLiteral("secretEdit"));
    secret->setAccessibleName(QStringLiteral("Password"));
    secret->setEchoMode(QLineEdit::Password);
    layout->addWidget(secret, 1, 1);

    auto *remember = new QCheckBox(QStringLiteral("Remember me"));
    remember->setObjectName(QStringLiteral("rememberBox"));
    remember->setChecked(true);
    QObject::connect(remember, &QCheckBox::toggled, remember,
                     [](bool on) { say(QStringLiteral("remember=%1").arg(on ? 1 : 0)); });
    layout->addWidget(remember, 1, 0);

    auto *colour = new QComboBox;
    colour->setObjectName(QStringLiteral("colourBox"));
    colour->setAccessibleName(QStringLiteral("Colour"));
    colour->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
    layout->addWidget(colour, 2, 0);

    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("fruitList"));
    list->setAccessibleName(QStringLiteral("Fruit"));
    list->addItems({QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Cherry")});
    QObject::connect(list, &QListWidget::currentTextChanged, list,
                     [](const QString &text) { say(QStringLiteral("fruit=") + text); });
    layout->addWidget(list, 2, 1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("rowsArea"));
    scroll->setAccessibleName(QStringLiteral("Rows"));
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    for (int i = 0; i < 40; ++i) {
        auto *row = new QPushButton(QStringLiteral("Row %1").arg(i));
        row->setObjectName(QStringLiteral("row%1").arg(i));
        rowsLayout->addWidget(row);
    }
    scroll->setWidget(rows);
    scroll->setMinimumHeight(200);
    layout->addWidget(scroll, 3, 0, 1, 2);

    auto *openDialog = new QPushButton(QStringLiteral("Open dialog"));
    openDialog->setObjectName(QStringLiteral("openDialogButton"));
    QObject::connect(openDialog, &QPushButton::clicked, &window, [&window] {
        QDialog *dialog = confirmDialog(&window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        say(QStringLiteral("dialog shown"));
    });
    layout->addWidget(openDialog, 4, 0);

    auto *freeze = new QPushButton(QStringLiteral("Freeze"));
    freeze->setObjectName(QStringLiteral("freezeButton"));
    QObject::connect(freeze, &QPushButton::clicked, freeze, [freezeMs] {
        say(QStringLiteral("freeze start"));
        QThread::msleep(freezeMs);
        say(QStringLiteral("freeze end"));
    });
    layout->addWidget(freeze, 4, 1);

    window.resize(700, 700);
    window.move(100, 100);
    window.show();
    say(QStringLiteral("ready"));
    return app.exec();
}
