// The "other program" of the capture and input tests: one window with a striped
// picture that logs, one line each on standard output, the input it receives.
//   inputprobe [--caption T] [--rect x,y,w,h] [--colour #rrggbb] [--solid] [--text T]
// (--text draws T in black, 48 pixels high, in the middle of the window).
// It says "ready <window id>" once its window is on the screen. Lines read from
// standard input: "freeze <ms>" says "freezing" and blocks the event loop that long,
// "colour #rrggbb" repaints, "clipboard" reports the clipboard's formats, text and
// image size ("clipboard png" also the image itself, as base64 PNG), "clipboard set T"
// puts the text T on the clipboard, "quit" ends the
// program.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QKeyEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void emitLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString buttonName(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return QStringLiteral("left");
    case Qt::RightButton: return QStringLiteral("right");
    case Qt::MiddleButton: return QStringLiteral("middle");
    default: return QStringLiteral("other");
    }
}

class Probe : public QWidget {
public:
    QColor colour = QColor(0x20, 0x60, 0xc0);
    bool solid = false;
    QString text;

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintPicture();
        // "ready" once the window is mapped and its first picture is out, so a test
        // never acts on a window that is not on the screen yet.
        if (!m_announced) {
            m_announced = true;
            QTimer::singleShot(0, this, [this] { emitLine(QStringLiteral("ready %1").arg(winId())); });
        }
    }
    void paintPicture()
    {
        QPainter p(this);
        p.fillRect(rect(), colour);
        if (!text.isEmpty()) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(48);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(rect(), Qt::AlignCenter, text);
        }
        if (solid)
            return;
        // Stripes and a diagonal: a picture that is neither blank nor uniform.
        for (int x = 0; x < width(); x += 40)
            p.fillRect(x, 0, 20, height(), colour.lighter(160));
        p.setPen(QPen(Qt::yellow, 6));
        p.drawLine(0, 0, width(), height());
    }
    void mousePressEvent(QMouseEvent *e) override { log(QStringLiteral("press"), e); }
    void mouseReleaseEvent(QMouseEvent *e) override { log(QStringLiteral("release"), e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { log(QStringLiteral("double"), e); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() != Qt::NoButton)
            emitLine(QStringLiteral("drag %1 %2").arg(e->position().toPoint().x()).arg(e->position().toPoint().y()));
    }
    void wheelEvent(QWheelEvent *e) override { emitLine(QStringLiteral("wheel %1").arg(e->angleDelta().y())); }
    void keyPressEvent(QKeyEvent *e) override
    {
        QStringList mods;
        if (e->modifiers() & Qt::ControlModifier)
            mods << QStringLiteral("ctrl");
        if (e->modifiers() & Qt::ShiftModifier)
            mods << QStringLiteral("shift");
        if (e->modifiers() & Qt::AltModifier)
            mods << QStringLiteral("alt");
        emitLine(QStringLiteral("key %1 %2 %3")
                     .arg(QKeySequence(e->key()).toString(QKeySequence::PortableText), mods.join(u'+'),
                          QString::fromLatin1(e->text().toUtf8().toHex())));
    }
    void focusInEvent(QFocusEvent *) override { emitLine(QStringLiteral("focus in")); }
    void focusOutEvent(QFocusEvent *) override { emitLine(QStringLiteral("focus out")); }

private:
    bool m_announced = false;
    void log(const QString &what, QMouseEvent *e)
    {
        emitLine(QStringLiteral("%1 %2 %3 %4")
                     .arg(what, buttonName(e->button()))
                     .arg(e->position().toPoint().x())
                     .arg(e->position().toPoint().y()));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Probe probe;
    probe.setFocusPolicy(Qt::StrongFocus);
    QString title = QStringLiteral("inputprobe");
    QRect geometry(100, 100, 400, 300);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        const QString next = args.value(i + 1);
        if (a == QLatin1String("--caption"))
            title = next, ++i;
        else if (a == QLatin1String("--colour"))
            probe.colour = QColor(next), ++i;
        else if (a == QLatin1String("--solid"))
            probe.solid = true;
        else if (a == QLatin1String("--text"))
            probe.text = next, ++i;
        else if (a == QLatin1String("--rect")) {
            const QStringList v = next.split(u',');
            if (v.size() == 4)
                geometry = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
            ++i;
        }
    }
    probe.setWindowTitle(title);
    probe.setGeometry(geometry);
    probe.show();

    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf - 1);
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            return;
        }
        buf[n] = 0;
        for (const QString &line : QString::fromUtf8(buf).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList cmd = line.trimmed().split(u' ');
            if (cmd.value(0) == QLatin1String("freeze")) {
                emitLine(QStringLiteral("freezing"));
                QThread::msleep(cmd.value(1).toULong());
            }
            else if (cmd.value(0) == QLatin1String("colour"))
                probe.colour = QColor(cmd.value(1)), probe.update();
            else if (cmd.value(0) == QLatin1String("clipboard") && cmd.value(1) == QLatin1String("set"))
                QGuiApplication::clipboard()->setText(cmd.mid(2).join(u' '));
            else if (cmd.value(0) == QLatin1String("clipboard")) {
                const QMimeData *d = QGuiApplication::clipboard()->mimeData();
                const QImage img = qvariant_cast<QImage>(d ? d->imageData() : QVariant());
                emitLine(QStringLiteral("clipboard formats %1").arg(d ? d->formats().join(u' ') : QString()));
                emitLine(QStringLiteral("clipboard text %1").arg(QString::fromLatin1(QGuiApplication::clipboard()->text().toUtf8().toHex())));
                emitLine(QStringLiteral("clipboard image %1x%2").arg(img.width()).arg(img.height()));
                if (cmd.value(1) == QLatin1String("png")) {
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    img.save(&buffer, "PNG");
                    emitLine(QStringLiteral("clipboard png %1").arg(QString::fromLatin1(png.toBase64())));
                }
            } else if (cmd.value(0) == QLatin1String("quit"))
                app.quit();
        }
    });
    return app.exec();
}
