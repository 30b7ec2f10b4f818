// Letting go of the font faces while no window shows: the faces' files are unmapped,
// every widget that still exists draws the same pixels afterwards, and a window that
// shows puts the release off until it has hidden.
#include "widgets/quietfonts.h"
#include "widgettest.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vorpix;

namespace {

// The font files this process has mapped (FreeType maps a face's file while it is open).
QStringList mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(unreadable)")};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/')
            && (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".ttc"))
                || path.endsWith(QLatin1String(".otf")))
            && !files.contains(path))
            files.append(path);
    }
    return files;
}

// Text drawn by hand as the region overlay draws its hint and magnifier lines: the UI
// font (Chinese and Latin), a family that falls back, a bold size.
class PaintedText : public QWidget {
public:
    PaintedText() { setFixedSize(360, 90); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x20, 0x20, 0x28));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QColor(0xCC, 0xCC, 0xCC));
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, width(), 30), Qt::AlignCenter, QStringLiteral("拖动鼠标选择截图区域 · Esc 取消"));
        QFont mono = font;
        mono.setPixelSize(10);
        mono.setFamily(QStringLiteral("JetBrains Mono"));
        painter.setFont(mono);
        painter.drawText(QPoint(6, 46), QStringLiteral("#1E90FF  x:1919 y:1079"));
        painter.drawText(QPoint(6, 62), QStringLiteral("Shift 切换格式"));
        QFont bold = font;
        bold.setPixelSize(20);
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        painter.drawText(QPoint(6, 84), QStringLiteral("✓ 已复制 #1E90FF"));
    }
};

// A window with the kinds of text the program's windows hold: painted text, a label,
// a button, and a line edit, whose text layout lives as long as the widget.
struct TextWindow {
    QWidget window;
    QLineEdit *edit = nullptr;
    TextWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new PaintedText);
        layout->addWidget(new QLabel(QStringLiteral("截图 Screenshot 1920 × 1080")));
        layout->addWidget(new QPushButton(QStringLiteral("复制 Copy")));
        edit = new QLineEdit(QStringLiteral("搜索 search 42"));
        edit->setReadOnly(true); // no blinking cursor between two grabs
        layout->addWidget(edit);
    }
    QImage shown()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)))
            return {};
        return window.grab().toImage();
    }
};

} // namespace

class TestQuietFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quietfonts::setQuietMsForTesting(50); }

    void widgetsDrawTheSameAfterRelease()
    {
        TextWindow w;
        const QImage before = w.shown();
        QVERIFY(!before.isNull());
        QVERIFY(!mappedFontFiles().isEmpty());
        w.window.hide();
        const int releases = quietfonts::releasesForTesting();
        quietfonts::release();
        QCOMPARE(quietfonts::releasesForTesting(), releases + 1);

        const QImage after = w.shown();
        QCOMPARE(after, before);
        // Text that changes after the release is laid out with the faces found again.
        w.edit->setText(QStringLiteral("截图 2"));
        const QImage edited = w.window.grab().toImage();
        QVERIFY(edited != before);
        w.window.hide();
        quietfonts::release();
        TextWindow fresh;
        fresh.edit->setText(QStringLiteral("截图 2"));
        QCOMPARE(fresh.shown(), edited);
    }

    void facesAreUnmapped()
    {
        {
            PaintedText painted;
            painted.show();
            QVERIFY(QTest::qWaitForWindowExposed(&painted, test::scaledMs(5000)));
            painted.grab();
            QVERIFY(!mappedFontFiles().isEmpty());
        }
        quietfonts::release();
        QCOMPARE(mappedFontFiles(), QStringList());
    }

    void waitsUntilNoWindowShows()
    {
        PaintedText painted;
        painted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&painted, test::scaledMs(5000)));
        const int releases = quietfonts::releasesForTesting();
        quietfonts::release();
        QVERIFY(quietfonts::windowShowing());
        QCOMPARE(quietfonts::releasesForTesting(), releases);
        QVERIFY(!mappedFontFiles().isEmpty());

        painted.hide();
        QTRY_COMPARE(quietfonts::releasesForTesting(), releases + 1);
        QCOMPARE(mappedFontFiles(), QStringList());

        // A menu that opens its faces again lets them go once it has closed.
        QMenu menu;
        menu.addAction(QStringLiteral("区域截图 Region"));
        menu.popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(&menu, test::scaledMs(30000)));
        QTRY_VERIFY(!mappedFontFiles().isEmpty());
        menu.hide();
        QTRY_COMPARE(quietfonts::releasesForTesting(), releases + 2);
        QCOMPARE(mappedFontFiles(), QStringList());
    }
};

VORPIX_WIDGET_TEST_MAIN(TestQuietFonts)
#include "tst_quietfonts.moc"
