// The editor of the real program, opened from the command line and by a later start,
// driven from outside: a rectangle drawn with the mouse ends up in the saved file, and
// so does a text note whose typing Esc ended.
#include "e2eprogram.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <cstdlib>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

QString writeWhite(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image.save(path, "PNG") ? path : QString();
}

// The geometry of the first window whose title matches (root coordinates).
QRect windowGeometry(const QString &title)
{
    QByteArray id;
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, &id))
        return {};
    const QByteArray first = id.split('\n').value(0).trimmed();
    QByteArray shell;
    if (first.isEmpty() || !xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(first)}, &shell))
        return {};
    QRect r;
    for (const QByteArray &line : shell.split('\n')) {
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() != 2)
            continue;
        const int v = kv.at(1).toInt();
        if (kv.at(0) == "X")
            r.moveLeft(v);
        else if (kv.at(0) == "Y")
            r.moveTop(v);
        else if (kv.at(0) == "WIDTH")
            r.setWidth(v);
        else if (kv.at(0) == "HEIGHT")
            r.setHeight(v);
    }
    return r;
}

// The box around the reddish pixels of an image; null when there are none.
QRect redBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

} // namespace

class TestEditorE2E : public QObject {
    Q_OBJECT

    // The editor on a white 400 × 300 shot.png of its own, in front, with the tool of
    // `key` chosen: its window and the point in the middle of the image.
    bool openWithTool(Program &vorpix, const QString &key, const QByteArray &tool, QString *window, QPoint *middle)
    {
        const QString shot = writeWhite(vorpix.home.filePath(QStringLiteral("shot.png")), QSize(400, 300));
        if (shot.isEmpty() || !vorpix.start({QStringLiteral("--edit"), shot}) || !vorpix.waitFor("Editor opened · " + shot.toUtf8(), test::scaledMs(10000)))
            return false;
        QRect frame;
        QByteArray id;
        if (!QTest::qWaitFor([&] { return (frame = windowGeometry(QStringLiteral("shot\\.png"))).isValid(); }, test::scaledMs(10000))
            || !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("shot\\.png")}, &id))
            return false;
        *window = QString::fromLatin1(id.split('\n').value(0).trimmed());
        // Nothing may be pressed on the image before the key has switched the editor to
        // the tool (and from viewing to editing, which lays the window out anew).
        if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *window})
            || !xdotool({QStringLiteral("key"), QStringLiteral("--window"), *window, key})
            || !vorpix.waitFor("Editor · tool = " + tool, test::scaledMs(10000))
            || !QTest::qWaitFor([&] { return (frame = windowGeometry(QStringLiteral("shot\\.png"))).isValid(); }, test::scaledMs(10000)))
            return false;
        // The image (shown at 100 %) sits in the middle of the canvas, which begins 44 px
        // below the window's top and ends above the bottom bar.
        *middle = frame.topLeft() + QPoint(frame.width() / 2, 44 + (frame.height() - 44 - 80) / 2);
        return true;
    }

    // Ctrl+S and the save dialog's suggestion, shot_edited.png beside the file, or the
    // name `typed` in its place: the image saved, read from `saved` in the home folder.
    QImage saveEdited(Program &vorpix, const QString &window, const QString &typed = QString(),
                      const QString &saved = QStringLiteral("shot_edited.png"))
    {
        if (!xdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+s")})
            || !vorpix.waitFor("Editor · save dialog", test::scaledMs(10000)))
            return {};
        // The dialog, once it shows, has its name field in focus with the suggestion.
        if (!typed.isEmpty()
            && (!QTest::qWaitFor([] { return windowGeometry(QStringLiteral("^另存为$")).isValid(); }, test::scaledMs(10000))
                || !xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
                || !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed})))
            return {};
        const bool done = QTest::qWaitFor(
            [&] {
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                return vorpix.waitFor("Editor · saved", test::scaledMs(1000));
            },
            test::scaledMs(10000));
        return done ? QImage(vorpix.home.filePath(saved)) : QImage();
    }

private Q_SLOTS:
    void editDrawSave()
    {
        Program vorpix;
        QString window;
        QPoint middle;
        QVERIFY2(openWithTool(vorpix, QStringLiteral("r"), "rect", &window, &middle), vorpix.out.constData());
        // A drag around the middle stays on the image whatever the bar's exact height.
        QVERIFY(test::dragWithXdotool(middle - QPoint(100, 60), middle + QPoint(100, 60)));

        const QImage image = saveEdited(vorpix, window);
        QCOMPARE(image.size(), QSize(400, 300));
        const QRect box = redBox(image);
        QVERIFY2(box.width() > 180 && box.width() < 220 && box.height() > 100 && box.height() < 140,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // An outline: the middle stays white.
        QCOMPARE(image.pixelColor(box.center()), QColor(Qt::white));
    }

    // Save As under a name typed without an extension: the file gets the chosen
    // format's (PNG, the dialog's first), as file dialogs do elsewhere on the desktop.
    void saveAsATypedNameGetsTheFormatsExtension()
    {
        Program vorpix;
        QString window;
        QPoint middle;
        QVERIFY2(openWithTool(vorpix, QStringLiteral("r"), "rect", &window, &middle), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(middle - QPoint(100, 60), middle + QPoint(100, 60)));
        const QString saved = vorpix.home.filePath(QStringLiteral("myreport_alpha.png"));
        QVERIFY2(!saveEdited(vorpix, window, QStringLiteral("myreport_alpha"), QStringLiteral("myreport_alpha.png")).isNull(),
                 vorpix.out.constData());
        QVERIFY2(vorpix.out.contains(QByteArray(QByteArray("Editor · saved · ") + saved.toUtf8())), vorpix.out.constData());
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(8).startsWith("\x89PNG"));
        QCOMPARE(redBox(QImage(saved)).isValid(), true);
        QVERIFY(!QFileInfo::exists(vorpix.home.filePath(QStringLiteral("myreport_alpha"))));
    }

    // A text note typed and ended with Esc is kept: the saved file shows it where it was
    // clicked.
    void escEndsTheTypingAndKeepsTheText()
    {
        Program vorpix;
        QString window;
        QPoint middle;
        QVERIFY2(openWithTool(vorpix, QStringLiteral("t"), "text", &window, &middle), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(vorpix.waitFor("Editor · text editor open", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("abc")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY2(vorpix.waitFor("Editor · text editor closed", test::scaledMs(10000)), vorpix.out.constData());

        const QImage image = saveEdited(vorpix, window);
        QCOMPARE(image.size(), QSize(400, 300));
        // The note's red letters, from the click (the middle of the image) to the right.
        const QRect box = redBox(image);
        QVERIFY2(box.isValid() && std::abs(box.left() - 200) <= 20 && std::abs(box.top() - 150) <= 25
                     && box.width() > 15 && box.width() < 80,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }

    void laterStartOpensBarePath()
    {
        Program vorpix;
        QVERIFY(vorpix.start());
        const QString other = writeWhite(vorpix.home.filePath(QStringLiteral("other.png")), QSize(64, 48));
        QCOMPARE(vorpix.run({other}), 0);
        QVERIFY2(vorpix.waitFor("Editor opened · " + other.toUtf8() + " (64x48)", test::scaledMs(10000)), vorpix.out.constData());
        QRect frame;
        QVERIFY(QTest::qWaitFor([&] { return (frame = windowGeometry(QStringLiteral("other\\.png"))).isValid(); }, test::scaledMs(10000)));
    }
};

QTEST_GUILESS_MAIN(TestEditorE2E)
#include "tst_editor_e2e.moc"
