// The recording badge on a real X display with a window manager: it shows at the
// top-right corner of the usable area without taking the focus from the active
// window (as the window manager itself reports it), keeps its last-tool line within
// 260 px, and starts each showing with its dot drawn.

#include "workflow/workflowrecordbadge.h"
#include "testsupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace vorpix;

namespace {

// The window the window manager calls active (_NET_ACTIVE_WINDOW), read by xprop.
quint64 activeWindowId()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!xprop.waitForFinished(test::scaledMs(5000)))
        return 0;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    bool ok = false;
    const quint64 id = out.section(QStringLiteral("# "), 1).trimmed().section(u',', 0, 0).toULongLong(&ok, 16);
    return ok ? id : 0;
}

} // namespace

class TestWorkflowRecordBadge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsWithoutTakingTheFocus()
    {
        QLineEdit editor;
        editor.setWindowTitle(QStringLiteral("Typing here"));
        editor.resize(400, 60);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, test::scaledMs(5000)));
        const quint64 editorId = editor.winId();
        QTRY_COMPARE(activeWindowId(), editorId);

        WorkflowRecordBadge badge;
        badge.setInitiator(WorkflowRecorder::User);
        badge.setStepCount(2);
        badge.setLastTool(QStringLiteral("click_element_by_id"));
        badge.showAtCorner();
        QVERIFY(QTest::qWaitForWindowExposed(&badge, test::scaledMs(5000)));
        QVERIFY(badge.stopButton()->isVisible());
        QCOMPARE(badge.statusLabel()->text(), QStringLiteral("正在录制操作流 · 已记 2 步"));

        // The corner of the screen under the cursor, 16 px in from its top right.
        const QRect area = QGuiApplication::screenAt(QCursor::pos())->availableGeometry();
        QTRY_COMPARE(badge.pos(), QPoint(area.x() + area.width() - 1 - badge.width() - 16, area.y() + 16));

        // Shown and updated, it never becomes the active window, and typing goes on
        // where it was.
        badge.setStepCount(3);
        QCOMPARE(activeWindowId(), editorId);
        QVERIFY(editor.isActiveWindow());
        QTest::keyClicks(&editor, QStringLiteral("abc"));
        QCOMPARE(editor.text(), QStringLiteral("abc"));
    }

    void lastToolLineStaysNarrow()
    {
        WorkflowRecordBadge badge;
        badge.setLastTool(QStringLiteral("background_") + QString(200, u'x') + QStringLiteral("_end"));
        const QString shown = badge.lastToolLabel()->text();
        QVERIFY(shown.startsWith(QStringLiteral("刚刚：")));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.endsWith(QStringLiteral("_end")));
        QVERIFY(QFontMetrics(badge.lastToolLabel()->font()).horizontalAdvance(shown) <= WorkflowRecordBadge::kLastToolMaxPx);
        badge.setLastTool(QString());
        QVERIFY(badge.lastToolLabel()->text().isEmpty());
    }

    void dotStartsDrawnOnEveryShowing()
    {
        WorkflowRecordBadge badge;
        badge.showAtCorner();
        QVERIFY(badge.isDotDrawn());
        QTRY_VERIFY(!badge.isDotDrawn()); // blinking
        badge.hide();
        badge.showAtCorner();
        QVERIFY(badge.isDotDrawn());
    }
};

QTEST_MAIN(TestWorkflowRecordBadge)
#include "tst_workflowrecordbadge_x11.moc"
