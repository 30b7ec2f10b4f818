// A small program for the desktop tests: one window of a solid colour with a button,
// a line edit and a check box. It appends what it receives to a log file, one line per
// event, and where its controls are on its screen.
//
//   --late-button MS      a button "Appeared" shows MS ms after the start
//   --extended            also an "OK" button that counts its presses, a list of 60
//                         items that logs its scrolling, a canvas that draws "Submit"
//                         (no accessible text) and logs presses, and the "Press"
//                         button in yellow, easy to find in a picture
//   --grandchild S        starts "sh -c 'sleep S & wait'": a child and a grandchild
//   --file-dialog MODE    instead of the window, a non-native Qt file dialog ("open" or
//                         "save"); logs "chosen <path>" or "rejected" and exits
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {

QString g_logPath;

void note(const QString &line)
{
    QFile f(g_logPath);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(line.toUtf8() + '\n');
}

// Draws its word itself: nothing of it is on the accessibility bus, only in the picture.
class Canvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QFont f = p.font();
        f.setPixelSize(48);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Submit"));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        note(QStringLiteral("canvas press %1 %2").arg(e->position().toPoint().x()).arg(e->position().toPoint().y()));
    }
};

class PeerWindow : public QWidget {
public:
    PeerWindow()
    {
        button = new QPushButton(QStringLiteral("Press"), this);
        button->setGeometry(30, 30, 160, 50);
        button->setFocusPolicy(Qt::NoFocus); // keys stay with the line edit
        edit = new QLineEdit(this);
        edit->setGeometry(30, 100, 300, 36);
        edit->setAccessibleName(QStringLiteral("Entry"));
        box = new QCheckBox(QStringLiteral("Option"), this);
        box->setGeometry(30, 150, 200, 30);
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            button->setText(QStringLiteral("Pressed"));
            note(QStringLiteral("clicked"));
        });
        QObject::connect(edit, &QLineEdit::textChanged, edit, [](const QString &t) { note(QStringLiteral("text:") + t); });
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [] { note(QStringLiteral("return")); });
    }

    void extend()
    {
        button->setStyleSheet(QStringLiteral("QPushButton { background: #ffd000; color: black; border: none; }"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(220, 30, 120, 50);
        ok->setFocusPolicy(Qt::NoFocus);
        QObject::connect(ok, &QPushButton::clicked, ok, [ok] {
            static int presses = 0;
            ++presses;
            ok->setText(QStringLiteral("OK %1").arg(presses));
            note(QStringLiteral("ok %1").arg(presses));
        });
        auto *list = new QListWidget(this);
        list->setAccessibleName(QStringLiteral("Items"));
        list->setGeometry(400, 30, 300, 250);
        list->setFocusPolicy(Qt::NoFocus);
        for (int i = 0; i < 60; ++i)
            list->addItem(QStringLiteral("Item %1").arg(i));
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list,
                         [](int v) { note(QStringLiteral("list scrolled %1").arg(v)); });
        auto *canvas = new Canvas(this);
        canvas->setGeometry(30, 300, 340, 150);
    }

    void reportPlace()
    {
        const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
        note(QStringLiteral("button %1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()));
    }

    QPushButton *button = nullptr;
    QLineEdit *edit = nullptr;
    QCheckBox *box = nullptr;

protected:
    void moveEvent(QMoveEvent *) override { reportPlace(); }
    void showEvent(QShowEvent *) override { reportPlace(); }
    void wheelEvent(QWheelEvent *e) override
    {
        note(QStringLiteral("wheel %1 %2").arg(e->angleDelta().x()).arg(e->angleDelta().y()));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("title"), QStringLiteral("window title"), QStringLiteral("t")},
                       {QStringLiteral("log"), QStringLiteral("log file"), QStringLiteral("path")},
                       {QStringLiteral("color"), QStringLiteral("background"), QStringLiteral("c"), QStringLiteral("#c02020")},
                       {QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("s"), QStringLiteral("900x600")},
                       {QStringLiteral("untitled"), QStringLiteral("no window title at all")},
                       {QStringLiteral("late-button"), QStringLiteral("a button shows after MS ms"), QStringLiteral("ms")},
                       {QStringLiteral("file-dialog"), QStringLiteral("a Qt file dialog: open or save"), QStringLiteral("mode")},
                       {QStringLiteral("extended"), QStringLiteral("more controls: OK, a list, a canvas")},
                       {QStringLiteral("grandchild"), QStringLiteral("a child and a grandchild sleeping S s"), QStringLiteral("s")}});
    parser.process(app);
    g_logPath = parser.value(QStringLiteral("log"));
    if (parser.isSet(QStringLiteral("file-dialog"))) {
        const bool save = parser.value(QStringLiteral("file-dialog")) == QLatin1String("save");
        QFileDialog dialog(nullptr, parser.value(QStringLiteral("title")));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        note(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
        if (dialog.exec() == QDialog::Accepted)
            note(QStringLiteral("chosen ") + dialog.selectedFiles().value(0));
        else
            note(QStringLiteral("rejected"));
        return 0;
    }
    PeerWindow w;
    if (parser.isSet(QStringLiteral("extended")))
        w.extend();
    QProcess family;
    if (parser.isSet(QStringLiteral("grandchild"))) {
        family.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                            QStringLiteral("sleep %1 & wait").arg(parser.value(QStringLiteral("grandchild")))});
        family.waitForStarted();
    }
    w.setWindowTitle(parser.value(QStringLiteral("title")));
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(parser.value(QStringLiteral("color"))));
    w.setPalette(pal);
    const QStringList size = parser.value(QStringLiteral("size")).split(u'x');
    w.resize(size.value(0).toInt(), size.value(1).toInt());
    // DESKPEER_SHOW_AFTER_MS: a program slow to show its first window.
    if (const int wait = qEnvironmentVariableIntValue("DESKPEER_SHOW_AFTER_MS"); wait > 0)
        QThread::msleep(wait);
    w.show();
    w.edit->setFocus();
    if (parser.isSet(QStringLiteral("late-button"))) {
        QTimer::singleShot(parser.value(QStringLiteral("late-button")).toInt(), &w, [&w] {
            auto *late = new QPushButton(QStringLiteral("Appeared"), &w);
            late->setGeometry(250, 30, 160, 50);
            late->show();
            note(QStringLiteral("appeared"));
        });
    }
    if (parser.isSet(QStringLiteral("untitled"))) {
        // Qt names an untitled window after the program; take the names away again.
        for (const char *name : {"_NET_WM_NAME", "WM_NAME"})
            QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()),
                                                       QStringLiteral("-remove"), QLatin1String(name)});
    }
    note(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
    return app.exec();
}
