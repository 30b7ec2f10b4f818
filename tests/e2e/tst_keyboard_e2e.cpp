// The editor, the viewer, the region overlay's tool bar and a pin of the real program,
// used by keys alone: xdotool presses the keys, and the accessibility client reads, as a
// screen reader does, which control has the focus and what the keys did.
#include "a11yclient.h"
#include "e2eprogram.h"
#include "testsupport.h"

#include <QImage>
#include <QScopeGuard>
#include <QTest>

using namespace vorpix;

using test::A11yClient;
using test::A11yNode;
using test::A11yQuery;
using test::Program;
using test::xdotool;

namespace {

bool key(const QString &keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

QString writeImage(const QString &path, const QColor &colour)
{
    QImage image(QSize(400, 300), QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG") ? path : QString();
}

// The first visible window whose title matches, made the one that has the keys (as a
// click on it or Alt+Tab would); empty when there is none.
QString activate(const QString &title)
{
    QByteArray ids;
    if (!QTest::qWaitFor(
            [&] {
                return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, &ids)
                       && !ids.trimmed().isEmpty();
            },
            test::scaledMs(15000)))
        return {};
    const QString id = QString::fromLatin1(ids.split('\n').value(0).trimmed());
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}) ? id : QString();
}

// The largest visible window of `pid` (a pin of the whole screen) made the one that has
// the keys; false when there is none.
bool activateLargest(qint64 pid)
{
    QString largest;
    int area = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &id : test::visibleWindows(pid)) {
                QByteArray shell;
                if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &shell))
                    continue;
                int w = 0, h = 0;
                for (const QByteArray &line : shell.split('\n')) {
                    if (line.startsWith("WIDTH="))
                        w = line.mid(6).toInt();
                    else if (line.startsWith("HEIGHT="))
                        h = line.mid(7).toInt();
                }
                if (w * h > area) {
                    area = w * h;
                    largest = id;
                }
            }
            return !largest.isEmpty();
        },
        test::scaledMs(10000));
    return !largest.isEmpty() && xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), largest});
}

} // namespace

class TestKeyboardE2E : public QObject {
    Q_OBJECT

    A11yClient m_a11y;

    // The control of `pid` that has the keyboard focus, once it is named `name`.
    A11yNode focusedOnce(qint64 pid, const QString &name)
    {
        A11yNode focused;
        (void)QTest::qWaitFor([&] { return (focused = m_a11y.lastFocused(pid)).name == name; }, test::scaledMs(5000));
        return focused;
    }

    // Presses `keys` until the control named `name` has the focus; the control, or a
    // null node (with what had the focus on the way) after `most` presses.
    A11yNode moveFocusTo(qint64 pid, const QString &keys, const QString &name, int most = 50)
    {
        QStringList passed;
        for (int i = 0; i < most; ++i) {
            const A11yNode focused = m_a11y.lastFocused(pid);
            if (focused.name == name)
                return focused;
            passed << focused.name;
            if (!key(keys))
                break;
            // The focus has moved once the client sees another control focused.
            (void)QTest::qWaitFor([&] { return m_a11y.lastFocused(pid).name != focused.name; }, test::scaledMs(3000));
        }
        qWarning().noquote() << "The focus did not reach" << name << "by" << keys << "; it passed:" << passed.join(QStringLiteral(" → "));
        return {};
    }

    // What the program wrote, when a step failed.
    static void tellOnFailure(Program &vorpix)
    {
        if (!QTest::currentTestFailed())
            return;
        vorpix.waitFor("", 0);
        qInfo().noquote() << "The program wrote:\n" << QString::fromUtf8(vorpix.out.right(6000));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_a11y.start()); }

    // `--edit picture.png`: Tab reaches the viewer's buttons, Enter on "编辑" edits, F10
    // reaches the tools, the arrows and Space choose one, Enter takes a colour, saves,
    // recognises the text, and Shift+F10 opens the menu.
    void editorByKeys()
    {
        Program vorpix;
        const auto tell = qScopeGuard([&] { tellOnFailure(vorpix); });
        const QString shot = writeImage(vorpix.home.filePath(QStringLiteral("shot.png")), Qt::white);
        QVERIFY(!writeImage(vorpix.home.filePath(QStringLiteral("shot2.png")), Qt::lightGray).isEmpty());
        QVERIFY(vorpix.start({QStringLiteral("--edit"), shot}));
        QVERIFY2(vorpix.waitFor("Editor opened · " + shot.toUtf8(), test::scaledMs(15000)), vorpix.out.constData());
        QVERIFY(!activate(QStringLiteral("shot\\.png")).isEmpty());
        const qint64 pid = vorpix.process.processId();

        // The picture has the keys first: Tab goes on to the viewer's first button.
        QVERIFY(key(QStringLiteral("Tab")));
        QCOMPARE(focusedOnce(pid, QStringLiteral("缩小")).name, QStringLiteral("缩小"));
        QVERIFY(!moveFocusTo(pid, QStringLiteral("Tab"), QStringLiteral("编辑")).isNull());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(!m_a11y.waitFor(pid, QStringLiteral("矩形 (R)"), QStringLiteral("check box")).isNull());

        // F10: the first tool; Right, the next; Space chooses it.
        QVERIFY(key(QStringLiteral("F10")));
        QCOMPARE(focusedOnce(pid, QStringLiteral("矩形 (R)")).name, QStringLiteral("矩形 (R)"));
        QVERIFY(key(QStringLiteral("Right")));
        QCOMPARE(focusedOnce(pid, QStringLiteral("椭圆 (O)")).name, QStringLiteral("椭圆 (O)"));
        QVERIFY(key(QStringLiteral("space")));
        QVERIFY2(vorpix.waitFor("Editor · tool = ellipse", test::scaledMs(5000)), vorpix.out.constData());

        // A colour of the panel, by Tab and Enter.
        const A11yNode blue = moveFocusTo(pid, QStringLiteral("Tab"), QStringLiteral("蓝色"));
        QVERIFY(!blue.isNull());
        QVERIFY(!blue.isChecked());
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y.refresh(blue).isChecked(), test::scaledMs(5000));

        // Save, back through the bar by Shift+Tab: the save dialog opens; Esc closes it.
        QVERIFY(!moveFocusTo(pid, QStringLiteral("shift+Tab"), QStringLiteral("保存 (Ctrl+S)")).isNull());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(vorpix.waitFor("Editor · save dialog", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(!activate(QStringLiteral("^另存为$|^Save As$")).isEmpty());
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(!activate(QStringLiteral("shot\\.png")).isEmpty());

        // The text of the picture, by its button.
        QVERIFY(!moveFocusTo(pid, QStringLiteral("Tab"), QStringLiteral("OCR 提取文字")).isNull());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(vorpix.waitFor("Capture OCR ·", test::scaledMs(30000)), vorpix.out.constData());

        // Esc leaves the bar for the picture, whose menu Shift+F10 opens.
        QVERIFY(!activate(QStringLiteral("shot\\.png")).isEmpty());
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(key(QStringLiteral("shift+F10")));
        QVERIFY(key(QStringLiteral("Down")));
        const A11yNode row = focusedOnce(pid, QStringLiteral("打开图片…"));
        QCOMPARE(row.name, QStringLiteral("打开图片…"));
        QCOMPARE(row.role, QStringLiteral("menu item"));
        QVERIFY(key(QStringLiteral("Escape")));
    }

    // F6 opens the region overlay; Enter takes the screen, F10 reaches the tool bar, Tab
    // and Enter choose a tool, Esc returns to the picture, and the confirm button copies.
    void overlayBarByKeys()
    {
        Program vorpix;
        const auto tell = qScopeGuard([&] { tellOnFailure(vorpix); });
        QVERIFY(vorpix.start());
        const qint64 pid = vorpix.process.processId();
        QVERIFY(key(QStringLiteral("F6")));
        QVERIFY2(vorpix.waitFor("Overlay holds the keyboard", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(!m_a11y.waitFor(pid, QStringLiteral("矩形 (R)"), QStringLiteral("check box")).isNull());

        QVERIFY(key(QStringLiteral("F10")));
        QCOMPARE(focusedOnce(pid, QStringLiteral("矩形 (R)")).name, QStringLiteral("矩形 (R)"));
        QVERIFY(key(QStringLiteral("Tab")));
        const A11yNode ellipse = focusedOnce(pid, QStringLiteral("椭圆 (O)"));
        QCOMPARE(ellipse.name, QStringLiteral("椭圆 (O)"));
        QVERIFY(key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y.refresh(ellipse).isChecked(), test::scaledMs(5000));

        // Esc hands the keys back to the picture: Tab there picks the next tool.
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_a11y.lastFocused(pid).name.startsWith(QStringLiteral("椭圆")), test::scaledMs(5000));
        QVERIFY(key(QStringLiteral("Tab")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y.find(pid, QStringLiteral("箭头 (A)"), QStringLiteral("check box")).value(0).isChecked(),
                                 test::scaledMs(5000));

        QVERIFY(key(QStringLiteral("F10")));
        QVERIFY(!moveFocusTo(pid, QStringLiteral("Tab"), QStringLiteral("复制并退出 (Enter)")).isNull());
        QVERIFY(key(QStringLiteral("space")));
        QVERIFY2(vorpix.waitFor("Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());
    }

    // A screen reader finds the settings' controls by their ids and says what a sighted
    // user reads beside them, in the session's language.
    void settingsSpeakTheirLabels_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("regionKey");
        QTest::addRow("Chinese session") << QStringLiteral("zh_CN.UTF-8") << QStringLiteral("界面语言") << QStringLiteral("区域截图");
        QTest::addRow("English session") << QStringLiteral("en_US.UTF-8") << QStringLiteral("Interface language")
                                         << QStringLiteral("Capture region");
    }
    void settingsSpeakTheirLabels()
    {
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(QString, regionKey);
        Program vorpix;
        const auto tell = qScopeGuard([&] { tellOnFailure(vorpix); });
        vorpix.env.insert(QStringLiteral("LANG"), lang);
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            vorpix.env.remove(QLatin1String(name));
        vorpix.process.setProcessEnvironment(vorpix.env);
        QVERIFY(vorpix.start());
        const qint64 pid = vorpix.process.processId();
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        const A11yNode box = m_a11y.waitFor(pid, A11yQuery{QStringLiteral("general-language"), QStringLiteral("combo box")},
                                            test::kHubOpenMs);
        QVERIFY2(!box.isNull(), qUtf8Printable(m_a11y.names(pid).join(u'|')));
        QCOMPARE(box.description, language);
        const A11yNode field = m_a11y.waitFor(pid, A11yQuery{QStringLiteral("hotkey-captureRegion"), QString(), false, false});
        QVERIFY(!field.isNull());
        // Its label, then the key it holds.
        QCOMPARE(field.description, regionKey + QStringLiteral(" · F6"));
    }

    // A pin made by keys (F6, Enter, F7): its tool bar's actions by their keys, its menu
    // by Shift+F10, and Esc closes it.
    void pinByKeys()
    {
        Program vorpix;
        const auto tell = qScopeGuard([&] { tellOnFailure(vorpix); });
        QVERIFY(vorpix.start());
        const qint64 pid = vorpix.process.processId();
        QVERIFY(key(QStringLiteral("F6")));
        QVERIFY2(vorpix.waitFor("Overlay holds the keyboard", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(!m_a11y.waitFor(pid, QStringLiteral("矩形 (R)"), QStringLiteral("check box")).isNull());
        QVERIFY(key(QStringLiteral("F7")));
        QVERIFY2(vorpix.waitFor("Pin created", test::scaledMs(10000)), vorpix.out.constData());

        QVERIFY(activateLargest(pid));
        QVERIFY(key(QStringLiteral("shift+F10")));
        QVERIFY(key(QStringLiteral("Down")));
        const A11yNode row = focusedOnce(pid, QStringLiteral("复制\tCtrl+C"));
        QVERIFY2(row.name.startsWith(QStringLiteral("复制")), qPrintable(row.name));
        QCOMPARE(row.role, QStringLiteral("menu item"));
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(key(QStringLiteral("ctrl+t")));
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 本地识别", test::scaledMs(30000)), vorpix.out.constData());
        QVERIFY(key(QStringLiteral("ctrl+e")));
        QVERIFY2(vorpix.waitFor("Editor opened", test::scaledMs(15000)), vorpix.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestKeyboardE2E)
#include "tst_keyboard_e2e.moc"
