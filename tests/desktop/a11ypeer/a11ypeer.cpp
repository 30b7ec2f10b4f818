// A small Qt program the accessibility tests act on from outside: it shows the kinds
// of controls the element functions meet (buttons, a line edit, a password field, a
// check box, a combo box, a list, a scroll area and a dialog with Cancel and OK) and
// prints one line on standard output for everything that happens to it, so a test
// can tell what a click, a typed value or a toggle reached.
//
//   vorpix-a11y-peer                the main window "Vorpix A11y Peer"
//   vorpix-a11y-peer --many N       a window "Vorpix Many Controls" with N buttons
//   vorpix-a11y-peer --freeze-ms M  the "Freeze" button blocks the program for M ms
//
// The main window prints "geometry Press me X Y W H" (the button's rectangle inside
// the window) when it shows or resizes, so a test knows where the button is without
// asking the code under test; the window's place comes from the X server.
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
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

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
    const int manyAt = args.indexOf(QStringLiteral("--many"));
    if (manyAt > 0 && manyAt + 1 < args.size()) {
        QWidget *window = manyControls(args.at(manyAt + 1).toInt());
        window->resize(1500, 900);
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
