// The hotkey rows of the real program's settings, driven from outside: the rows are
// pressed by accessible name over the accessibility bus (an independent pyatspi
// client reads what the page shows), keys are typed with xdotool. A key box that
// records takes the program's own hotkeys too (F6 starts no capture); a key that two
// rows claim marks both rows at once and the banner names them as the page does, over
// no heading or button, also of another group opened meanwhile; a
// region hotkey moved to F2 and applied is the one the program grabs and the one the
// start page shows.
#include "a11yclient.h"
#include "e2eprogram.h"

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
    return xdotool({QStringLiteral("key"), keys});
}

} // namespace

class TestHotkeyEditorE2E : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_vorpix;
    A11yClient m_a11y;

    qint64 pid() const { return m_vorpix->process.processId(); }

    // What a row's status shows (its description on the bus), once it starts with
    // `expected`; the last one read otherwise.
    QString statusOf(const QString &row, const QString &expected)
    {
        QString shown;
        (void)QTest::qWaitFor(
            [&] {
                const A11yNode n = m_a11y.waitFor(pid(), A11yQuery{QStringLiteral("hotkey-status-") + row, QString(), false, false}, test::scaledMs(2000));
                shown = n.description;
                return shown.startsWith(expected);
            },
            test::scaledMs(15000));
        return shown;
    }
    // Presses a row's key box and waits until it holds the keyboard, then types `keys`.
    bool record(const QString &row, const QString &keys)
    {
        if (!m_a11y.press(pid(), QStringLiteral("hotkey-") + row, QStringLiteral("push button")))
            return false;
        if (!QTest::qWaitFor([] { return test::keyboardHeldElsewhere(); }, test::scaledMs(10000)))
            return false;
        return key(keys);
    }

private Q_SLOTS:
    void cleanup()
    {
        if (QTest::currentTestFailed() && m_vorpix) {
            m_vorpix->waitFor("\x01", 0);
            std::fprintf(stderr, "--- vorpix:\n%s\n", m_vorpix->out.constData());
        }
        m_vorpix.reset();
    }

    void recordingTakesAnyKeyAndClashesShowOnTheRows()
    {
        m_vorpix = std::make_unique<Program>();
        Program &vorpix = *m_vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(m_a11y.start());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("1")}), 0);
        QVERIFY(!m_a11y.waitFor(pid(), QStringLiteral("hotkey-toggleHistory"), QStringLiteral("push button"), test::kHubOpenMs)
                     .isNull());
        QCOMPARE(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("✓")), QStringLiteral("✓  已注册"));

        // F6, the region hotkey, pressed while the history row records: the row takes
        // it (and shares it with the region row now), no capture starts.
        QVERIFY(record(QStringLiteral("toggleHistory"), QStringLiteral("F6")));
        QVERIFY2(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("⚠ 冲突")).startsWith(QStringLiteral("⚠ 冲突 · F6 也用在「区域截图」上")),
                 qPrintable(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("⚠ 冲突"))));
        QVERIFY(statusOf(QStringLiteral("captureRegion"), QStringLiteral("⚠ 冲突")).startsWith(QStringLiteral("⚠ 冲突")));
        vorpix.waitFor("\x01", 0);
        QVERIFY(!vorpix.out.contains("Region capture · spawning"));
        // The recorder let go of the keyboard, and the program holds its hotkeys again.
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(10000)));
        QVERIFY(vorpix.waitFor("Hotkeys taken again", test::scaledMs(10000)));

        // Ctrl+C is copy everywhere: refused (the page says why), the row keeps the F6 it
        // recorded, and Ctrl+C stays with the programs.
        QVERIFY(record(QStringLiteral("toggleHistory"), QStringLiteral("ctrl+c")));
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(10000)));
        QVERIFY2(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("⚠ 冲突")).startsWith(QStringLiteral("⚠ 冲突 · F6 也用在「区域截图」上")),
                 qPrintable(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("⚠ 冲突"))));
        QVERIFY(test::keyIsFree(0x63 /* c */, XCB_MOD_MASK_CONTROL));

        // F2 for both the history and the recording: both rows say so before Apply, and
        // the banner names them as the page does.
        QVERIFY(record(QStringLiteral("toggleHistory"), QStringLiteral("F2")));
        QVERIFY(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("待应用")).startsWith(QStringLiteral("待应用")));
        QVERIFY(record(QStringLiteral("recording"), QStringLiteral("F2")));
        QVERIFY(statusOf(QStringLiteral("recording"), QStringLiteral("⚠ 冲突")).startsWith(QStringLiteral("⚠ 冲突 · F2 也用在「打开历史」上")));
        QVERIFY(statusOf(QStringLiteral("toggleHistory"), QStringLiteral("⚠ 冲突")).startsWith(QStringLiteral("⚠ 冲突 · F2 也用在「录屏」上")));
        const A11yNode banner = m_a11y.waitFor(pid(), QStringLiteral("hotkey-conflict"));
        QVERIFY(!banner.isNull());
        QCOMPARE(banner.description, QStringLiteral("快捷键 F2 被多个动作占用：打开历史, 录屏"));

        // The banner stays while the keys clash, on every group, and lies over nothing the
        // user needs: the heading of a group opened meanwhile reads above it, and the
        // page's buttons stay clear of it.
        QVERIFY(m_a11y.press(pid(), QStringLiteral("settings-nav-privacy"), QStringLiteral("push button")));
        A11yNode heading;
        QRect settled;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Read until the page has come to rest at the group.
                const QList<A11yNode> found = m_a11y.find(pid(), QStringLiteral("隐私与数据"), QStringLiteral("label"));
                const A11yNode now = found.isEmpty() ? A11yNode() : found.last();
                const bool still = !now.isNull() && now.rect == settled;
                settled = now.rect;
                heading = now;
                return still;
            },
            test::scaledMs(10000)));
        const A11yNode shownBanner = m_a11y.refresh(banner);
        QVERIFY(shownBanner.has("showing"));
        QVERIFY2(!heading.rect.intersects(shownBanner.rect) && heading.rect.bottom() < shownBanner.rect.top(),
                 qPrintable(QStringLiteral("heading %1,%2 %3×%4; banner %5,%6 %7×%8")
                                .arg(heading.rect.x()).arg(heading.rect.y()).arg(heading.rect.width()).arg(heading.rect.height())
                                .arg(shownBanner.rect.x()).arg(shownBanner.rect.y()).arg(shownBanner.rect.width())
                                .arg(shownBanner.rect.height())));
        for (const char *bar : {"settings-apply", "settings-ok", "settings-cancel"}) {
            const A11yNode button = m_a11y.waitFor(pid(), QLatin1String(bar), QStringLiteral("push button"));
            QVERIFY2(!button.isNull() && !button.rect.intersects(shownBanner.rect), bar);
        }
        QVERIFY(m_a11y.press(pid(), QStringLiteral("settings-nav-hotkeys"), QStringLiteral("push button")));

        // Both back to their factory keys, the region on F2, applied.
        QVERIFY(m_a11y.press(pid(), QStringLiteral("hotkey-reset-toggleHistory"), QStringLiteral("push button")));
        QVERIFY(m_a11y.press(pid(), QStringLiteral("hotkey-reset-recording"), QStringLiteral("push button")));
        QVERIFY(record(QStringLiteral("captureRegion"), QStringLiteral("F2")));
        QVERIFY(statusOf(QStringLiteral("captureRegion"), QStringLiteral("待应用")).startsWith(QStringLiteral("待应用")));
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(10000)));
        QVERIFY(m_a11y.press(pid(), QStringLiteral("settings-apply"), QStringLiteral("push button")));
        QCOMPARE(statusOf(QStringLiteral("captureRegion"), QStringLiteral("✓")), QStringLiteral("✓  已注册"));

        // The start page's chip follows at once.
        QVERIFY(m_a11y.press(pid(), QStringLiteral("开始"), QStringLiteral("push button")));
        QVERIFY(!m_a11y.waitFor(pid(), QStringLiteral("F2")).isNull());
        QVERIFY(m_a11y.absent(pid(), QStringLiteral("F6")));
        QVERIFY(!m_a11y.find(pid(), QStringLiteral("Ctrl+F6")).isEmpty());

        // And F2 is the key that captures.
        QVERIFY(key(QStringLiteral("F2")));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(vorpix.waitFor("Capture cancelled by user", test::scaledMs(10000)));

        // After a restart the start page shows F2 still.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(20000)));
        vorpix.out.clear();
        QVERIFY2(vorpix.start({QStringLiteral("--hub")}), vorpix.out.constData());
        QVERIFY(!m_a11y.waitFor(pid(), QStringLiteral("F2"), QString(), test::kHubOpenMs).isNull());
        QVERIFY(m_a11y.absent(pid(), QStringLiteral("F6")));
    }
};

QTEST_GUILESS_MAIN(TestHotkeyEditorE2E)
#include "tst_hotkeyeditor_e2e.moc"
