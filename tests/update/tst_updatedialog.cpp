// The update dialog over a real update service and a loopback download server: what
// each phase shows and offers, the statistics line, release notes shown as text, the
// failure notices, the question before restarting while the user is busy, and one
// dialog at a time.
#include "../widgets/widgettest.h"
#include "history/bytesize.h"
#include "update/updatedialog.h"
#include "updatefixture.h"
#include "widgets/button.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QSignalSpy>

using namespace vorpix;
using namespace vorpix::test::update;

namespace {

// Searches the whole widget tree by object name and returns null when nothing matches. Callers
// dereference the result at once, so a name passed here must exist in the dialog.
QLabel *label(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(QLatin1String(name));
}

// Buttons are looked up by accessible name because the visible text changes with the phase: the
// action button alone reads "立即下载", "暂停" or "继续下载". Hidden buttons are found too, which is what
// lets phaseTable() check that one is not visible.
ui::Button *button(QWidget *w, const char *accessibleName)
{
    for (ui::Button *b : w->findChildren<ui::Button *>())
        if (b->accessibleName() == QLatin1String(accessibleName))
            return b;
    return nullptr;
}

// Collects the note rows in child order, so comparing the list with the expected rows also checks
// their sequence.
QStringList noteTexts(QWidget *w)
{
    QStringList texts;
    for (QLabel *l : w->findChildren<QLabel *>(QStringLiteral("NoteItem")))
        texts << l->text();
    return texts;
}

} // namespace

// init() and cleanup() run around every test row, so each starts with a freshly started service.
// Unlike in the badge tests, init() makes no offer; a test that needs one calls offerFound()
// first.
class TestUpdateDialog : public QObject {
    Q_OBJECT

    ServiceUnderTest m_u;

    // The service with the server's offer found by a manual check.
    void offerFound(const std::function<void(QJsonObject &)> &edit = {})
    {
        m_u.server->offer(QStringLiteral("3.9.6"), QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"), edit);
        m_u.service->checkManually();
        // The answer arrives through the event loop, so the phase has to be waited for. Only then
        // do latestVersion(), notes() and the other values passed to the dialog describe the
        // offer.
        QTRY_COMPARE(m_u.service->phase(), UpdateService::Available);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Requests to the loopback server must go there directly, not through a proxy configured
        // on the machine.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        test::useTheme(false);
    }
    void init()
    {
        m_u.start();
    }
    void cleanup()
    {
        // The dialog was given a pointer to the service, so it goes before the service is stopped.
        // When no dialog is open, current() is null and the delete does nothing.
        delete UpdateDialog::current();
        m_u.stop();
    }

    void timeLeft_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The rows sit on the edges of each format: -1 means unknown and gives no text, 59 is the
        // last value in seconds alone, 60 drops its zero seconds while 61 shows both units, and
        // from 3600 on the exact time gives way to "more than one hour".
        QTest::newRow("unknown") << qint64(-1) << "";
        QTest::newRow("0") << qint64(0) << "剩 0 秒";
        QTest::newRow("59") << qint64(59) << "剩 59 秒";
        QTest::newRow("60") << qint64(60) << "剩 1 分";
        QTest::newRow("61") << qint64(61) << "剩 1 分 1 秒";
        QTest::newRow("3599") << qint64(3599) << "剩 59 分 59 秒";
        QTest::newRow("3600") << qint64(3600) << "剩 >1 小时";
    }
    void timeLeft()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(UpdateDialog::etaText(seconds), text);
    }

    void statisticsLine_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("eta");
        QTest::addColumn<QString>("text");
        // Each part disappears when its value is unknown: a total of 0 drops the "/ total", a
        // speed of 0 the rate and an eta of -1 the time left. With nothing received either, the
        // whole line is empty.
        QTest::newRow("nothing yet") << qint64(0) << qint64(0) << 0.0 << qint64(-1) << "";
        QTest::newRow("no total, no speed") << qint64(1536) << qint64(0) << 0.0 << qint64(-1) << "1.5 KB";
        // Units step by 1024 and show one decimal: 524288 / 1024 is 512.0 KB, 1048576 is 1.0 MB,
        // and 2048.9 / 1024 is about 2.001, shown as 2.0 KB/s.
        QTest::newRow("all three") << qint64(524288) << qint64(1048576) << 2048.9 << qint64(61)
                                   << "512.0 KB / 1.0 MB  ·  2.0 KB/s  ·  剩 1 分 1 秒";
    }
    void statisticsLine()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, speed);
        QFETCH(qint64, eta);
        QFETCH(QString, text);
        QCOMPARE(UpdateDialog::statsText(received, total, speed, eta), text);
    }

    // Markers dropped, blank lines skipped; a lone marker stays; notes with nothing
    // to show say so.
    void releaseNotes_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("markers") << QStringLiteral("- Fix A\n\n*  Fix B\n•\nplain")
                                 << QStringList{QStringLiteral("Fix A"), QStringLiteral("Fix B"), QStringLiteral("•"),
                                                QStringLiteral("plain")};
        // Lines holding only spaces or tabs count as blank as well. The placeholder is itself a
        // NoteItem label, so noteTexts() returns it as the single row.
        QTest::newRow("blank lines only") << QStringLiteral("\n  \n\t\n") << QStringList{QStringLiteral("（暂无更新说明）")};
    }
    void releaseNotes()
    {
        QFETCH(QString, notes);
        QFETCH(QStringList, rows);
        UpdateDialog dialog(QStringLiteral("3.9.6"), notes, QString(), QString(), nullptr, m_u.service.get());
        QCOMPARE(noteTexts(&dialog), rows);
    }

    // Notes that look like markup are shown as the characters they are: a link is
    // not a link and nothing turns bold.
    void htmlNotesShowAsText()
    {
        const QString line = QStringLiteral("<b>bold</b> <a href='https://x.example'>link</a> &amp;");
        UpdateDialog dialog(QStringLiteral("3.9.6"), QStringLiteral("- ") + line, QString(), QString(), nullptr,
                            m_u.service.get());
        dialog.show();
        QLabel *note = dialog.findChild<QLabel *>(QStringLiteral("NoteItem"));
        QVERIFY(note);
        // QLabel::text() returns the source string even when the label renders it as rich text.
        // This therefore only proves that the line arrived unaltered without its "- " marker; the
        // width check below shows how it is drawn.
        QCOMPARE(note->text(), line);
        // The label needs the room of every character, markup included.
        const int literalWidth = note->fontMetrics().horizontalAdvance(line);
        // Without wrapping, the size hint covers the text on one line. Rendered as markup it would
        // be just "bold link &", far narrower than the literal string.
        note->setWordWrap(false);
        QVERIFY2(note->sizeHint().width() >= literalWidth,
                 qPrintable(QStringLiteral("%1 < %2").arg(note->sizeHint().width()).arg(literalWidth)));
        QCOMPARE(note->openExternalLinks(), false);
    }

    void header()
    {
        offerFound();
        UpdateDialog dialog(m_u.service->latestVersion(), m_u.service->notes(), m_u.service->downloadUrl(),
                            m_u.service->pubDate(), nullptr, m_u.service.get());
        QCOMPARE(dialog.size(), QSize(440, 380));
        QCOMPARE(label(&dialog, "HeadTitle")->text(), QStringLiteral("Vorpix 3.9.6 已发布"));
        // The size is not a constructor argument; the dialog takes it from the service's offer.
        QCOMPARE(label(&dialog, "HeadMeta")->text(),
                 QStringLiteral("当前版本 v3.9.5  ·  发布于 2026-12-01  ·  ") + bytesize::forDisplay(439));
        m_u.service.reset(new UpdateService); // no offer: no size part
        UpdateDialog bare(QStringLiteral("3.9.6"), QString(), QString(), QString(), nullptr, m_u.service.get());
        // An empty date drops its part of the line together with the separator, so no stray dot is
        // left behind.
        QCOMPARE(label(&bare, "HeadMeta")->text(), QStringLiteral("当前版本 v3.9.5"));
    }

    // Each phase's icon, bar, state line and buttons.
    void phaseTable_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("bar"); // -1: hidden
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("secondary"); // empty: hidden
        QTest::addColumn<QString>("dismiss");   // empty: hidden
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("actionEnabled");
        // These three phases look the same in the dialog: no bar, no state line, and the download
        // on offer.
        for (int phase : {0, 1, 2})
            QTest::addRow("phase %d", phase) << phase << -1 << int(IconFactory::Download) << -1 << "" << "跳过此版本"
                                             << "稍后再说" << "立即下载" << true;
        QTest::newRow("downloading") << 3 << 42 << int(IconFactory::Download) << 42 << "正在下载安装包…" << ""
                                     << "取消下载" << "暂停" << true;
        QTest::newRow("paused") << 4 << 57 << int(IconFactory::Download) << 57 << "已暂停，已下载的部分会保留" << ""
                                << "取消下载" << "继续下载" << true;
        QTest::newRow("ready") << 5 << -1 << int(IconFactory::CircleCheckBig) << 100
                               << "下载完成，点「立即重启更新」升级" << "打开所在文件夹" << "稍后再说" << "立即重启更新"
                               << true;
        // The icon, bar and state line repeat the ready row because phaseTable() applies Ready
        // first. Installing itself hides both side buttons and disables the action.
        QTest::newRow("installing") << 6 << -1 << int(IconFactory::CircleCheckBig) << 100
                                    << "下载完成，点「立即重启更新」升级" << "" << "" << "正在安装…" << false;
    }
    void phaseTable()
    {
        QFETCH(int, phase);
        QFETCH(int, percent);
        QFETCH(int, icon);
        QFETCH(int, bar);
        QFETCH(QString, state);
        QFETCH(QString, secondary);
        QFETCH(QString, dismiss);
        QFETCH(QString, action);
        QFETCH(bool, actionEnabled);
        offerFound();
        UpdateDialog dialog(m_u.service->latestVersion(), m_u.service->notes(), m_u.service->downloadUrl(),
                            m_u.service->pubDate(), nullptr, m_u.service.get());
        // A child widget reports isVisible() only inside a shown window; without this every
        // visibility check below would read false.
        dialog.show();
        if (phase == 6)
            dialog.applyPhase(UpdateService::Ready, -1); // installing leaves the bar and line as they were
        dialog.applyPhase(UpdateService::Phase(phase), percent);
        // The cast is unchecked and relies on the widget named HeadIcon being a VersionHeadIcon.
        auto *head = static_cast<VersionHeadIcon *>(dialog.findChild<QWidget *>(QStringLiteral("HeadIcon")));
        QCOMPARE(int(head->kind()), icon);
        QCOMPARE(head->color(), icon == int(IconFactory::CircleCheckBig) ? ui::c(ui::Role::Success)
                                                                         : ui::c(ui::Role::BrandText));
        auto *progress = dialog.findChild<QProgressBar *>();
        QCOMPARE(progress->isVisible(), bar >= 0);
        if (bar >= 0)
            QCOMPARE(progress->value(), bar);
        QCOMPARE(label(&dialog, "ProgText")->isVisible(), !state.isEmpty());
        if (!state.isEmpty())
            QCOMPARE(label(&dialog, "ProgText")->text(), state);
        ui::Button *secondaryButton = button(&dialog, "update-secondary");
        QCOMPARE(secondaryButton->isVisible(), !secondary.isEmpty());
        if (!secondary.isEmpty())
            QCOMPARE(secondaryButton->text(), secondary);
        ui::Button *dismissButton = button(&dialog, "update-dismiss");
        QCOMPARE(dismissButton->isVisible(), !dismiss.isEmpty());
        if (!dismiss.isEmpty()) {
            QCOMPARE(dismissButton->text(), dismiss);
            // The same button cancels a running or paused download in phases 3 and 4, hence the
            // danger look; elsewhere it merely puts the update off.
            QCOMPARE(dismissButton->variant(),
                     phase == 3 || phase == 4 ? ui::Button::Variant::Danger : ui::Button::Variant::Default);
        }
        QCOMPARE(button(&dialog, "update-action")->text(), action);
        QCOMPARE(button(&dialog, "update-action")->isEnabled(), actionEnabled);
    }

    // Without an address there is nothing to download.
    void noAddressNoDownload()
    {
        UpdateDialog dialog(QStringLiteral("3.9.6"), QString(), QString(), QString(), nullptr, m_u.service.get());
        QVERIFY(!button(&dialog, "update-action")->isEnabled());
    }

    // The dialog follows a real download: progress, pause with its byte counts, a
    // failure in red that the next phase clears, and a cancel.
    void followsTheDownload()
    {
        // With 1000 bytes, 570 received are exactly 57 %. The package is set before offerFound()
        // because the offer's checksum is later compared with what is downloaded.
        m_u.server->package = QByteArray(1000, 'u');
        m_u.server->http.handler = [this](const test::LoopbackHttp::Request &r) {
            if (r.path == "/update.json")
                return test::LoopbackHttp::ok(m_u.server->manifest);
            test::LoopbackHttp::Answer a = test::LoopbackHttp::file(m_u.server->package, r);
            // The count includes the request being answered. Only the first download stops after
            // 570 bytes with its connection held open, which gives the pause a fixed point; the
            // request after resuming is served to its end.
            if (m_u.server->packageRequests() == 1) {
                a.sendBytes = 570;
                a.holdAfter = true;
            }
            return a;
        };
        offerFound();
        UpdateDialog dialog(m_u.service->latestVersion(), m_u.service->notes(), m_u.service->downloadUrl(),
                            m_u.service->pubDate(), nullptr, m_u.service.get());
        dialog.show();
        auto *progress = dialog.findChild<QProgressBar *>();
        button(&dialog, "update-action")->click();
        QTRY_COMPARE(m_u.service->receivedBytes(), qint64(570));
        QCOMPARE(button(&dialog, "update-action")->text(), QStringLiteral("暂停"));
        // The bar is waited for separately, since it need not have moved yet when the service's
        // byte count has.
        QTRY_COMPARE(progress->value(), 57);
        button(&dialog, "update-action")->click(); // pause
        QCOMPARE(m_u.service->phase(), UpdateService::Paused);
        QCOMPARE(label(&dialog, "ProgStat")->text(),
                 QStringLiteral("%1 / %2").arg(bytesize::forDisplay(570), bytesize::forDisplay(1000)));
        // A deliberately wrong value, so that the 57 below can only come from recomputing 570 of
        // 1000.
        progress->setValue(3);
        dialog.applyPhase(UpdateService::Paused, -1); // no percent: from the byte counts
        QCOMPARE(progress->value(), 57);

        // The resumed download is not what the manifest promised: refused in red.
        m_u.server->package[900] = 'x';
        // Byte 900 lies beyond the 570 received before the pause, so the altered byte arrives with
        // the second request and the finished file fails its checksum.
        button(&dialog, "update-action")->click(); // resume
        QTRY_COMPARE(m_u.service->phase(), UpdateService::Available);
        QLabel *line = label(&dialog, "ProgText");
        // The service is already back in Available here, so the notice has to survive that phase
        // change; the action button offers a new download beside it.
        QCOMPARE(line->text(), QStringLiteral("下载失败：安装包校验失败（SHA-256 不符），已拒绝安装"));
        QVERIFY(line->styleSheet().contains(ui::c(ui::Role::Danger).name()));
        QCOMPARE(button(&dialog, "update-action")->text(), QStringLiteral("立即下载"));
        dialog.applyPhase(UpdateService::Available, -1);
        QCOMPARE(line->styleSheet(), QString());

        // Downloading again, then cancelled from the dialog.
        m_u.server->package = QByteArray(1000, 'u');
        // No further check is made, so this handler serves only the package. Every answer stalls
        // at 100 of 1000 bytes, which keeps the download running until it is cancelled.
        m_u.server->http.handler = [this](const test::LoopbackHttp::Request &r) {
            test::LoopbackHttp::Answer a = test::LoopbackHttp::file(m_u.server->package, r);
            a.sendBytes = 100;
            a.holdAfter = true;
            return a;
        };
        button(&dialog, "update-action")->click();
        QTRY_COMPARE(m_u.service->receivedBytes(), qint64(100));
        // While downloading, this button cancels the transfer and leaves the dialog open.
        button(&dialog, "update-dismiss")->click();
        QTRY_COMPARE(m_u.service->phase(), UpdateService::Available);
        QCOMPARE(line->text(), QStringLiteral("已取消下载"));
        QVERIFY(dialog.isVisible());
        m_u.server->http.closeAll();
    }

    // Restarting while the user is busy asks first; "稍后" leaves everything as it was.
    void busyRestartAsksFirst()
    {
        offerFound();
        m_u.service->downloadUpdate();
        QTRY_COMPARE(m_u.service->phase(), UpdateService::Ready);
        int launched = 0;
        // Replaces the real start of the installer: the comma expression counts the call and
        // returns 0, after which the service moves on to Installing.
        m_u.service->launcher = [&](const QString &, const QString &) { return ++launched, 0; };
        m_u.service->busyHook = [] { return QStringLiteral("正在录屏"); };
        // The service is already Ready and no phase is applied by hand, so the dialog must pick up
        // the current phase when it is built.
        UpdateDialog dialog(m_u.service->latestVersion(), m_u.service->notes(), m_u.service->downloadUrl(),
                            m_u.service->pubDate(), nullptr, m_u.service.get());
        dialog.show();
        QString asked;
        // The click below does not return while the modal question is open. The answer is
        // therefore queued beforehand and runs inside the box's own event loop, where it waits for
        // the box to appear, records its texts and closes it.
        QTimer::singleShot(0, [&] {
            QDialog *box = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (box = qobject_cast<QDialog *>(QApplication::activeModalWidget())); }, test::scaledMs(5000)));
            for (QLabel *l : box->findChildren<QLabel *>())
                asked += l->text() + u'\n';
            box->reject(); // 稍后
        });
        button(&dialog, "update-action")->click();
        QVERIFY2(asked.contains(QStringLiteral("现在重启更新？")), qPrintable(asked));
        QVERIFY(asked.contains(QStringLiteral("正在录屏。重启更新会关闭 Vorpix，正在进行的操作会被中断。")));
        QCOMPARE(launched, 0);
        QCOMPARE(m_u.service->phase(), UpdateService::Ready);
        // Declining must keep the downloaded installer, or the second attempt below would have
        // nothing to launch.
        QVERIFY(QFileInfo::exists(m_u.service->readyPath()));

        // Has to be armed before the click, which blocks until the question is answered.
        test::answerNextMessageBox(true);
        button(&dialog, "update-action")->click();
        QTRY_COMPARE(launched, 1);
        QCOMPARE(m_u.service->phase(), UpdateService::Installing);
        QCOMPARE(button(&dialog, "update-action")->text(), QStringLiteral("正在安装…"));
    }

    void skipClosesAndRemembers()
    {
        offerFound();
        UpdateDialog::showOrFocus(nullptr, m_u.service.get());
        // A QPointer turns null when the dialog is destroyed, so the deletion can be observed
        // without touching a dangling pointer.
        QPointer<UpdateDialog> dialog = UpdateDialog::current();
        QVERIFY(dialog);
        button(dialog, "update-secondary")->click();
        QVERIFY(m_u.service->isVersionSkipped(QStringLiteral("3.9.6")));
        QTRY_VERIFY(!dialog); // closed and deleted
    }

    // Nothing to show without an offer; a second call brings the same dialog forward.
    void oneDialogAtATime()
    {
        UpdateDialog::showOrFocus(nullptr, m_u.service.get());
        QVERIFY(!UpdateDialog::current());
        offerFound();
        UpdateDialog::showOrFocus(nullptr, m_u.service.get());
        UpdateDialog *first = UpdateDialog::current();
        QVERIFY(first && first->isVisible());
        UpdateDialog::showOrFocus(nullptr, m_u.service.get());
        QCOMPARE(UpdateDialog::current(), first);
        // current() knows a single dialog only, so a second window would go unnoticed without
        // counting the visible ones.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                               [](QWidget *w) { return qobject_cast<UpdateDialog *>(w) && w->isVisible(); }),
                 1);
        // Centred on the screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of slack covers integer rounding: a rectangle with an even side, such as the
        // 440 px width, has no exact middle pixel.
        QVERIFY(qAbs(first->geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(first->geometry().center().y() - area.center().y()) <= 1);
    }

    // A theme switch re-colours the dialog and its header icon; it stays open.
    void followsTheTheme()
    {
        offerFound();
        UpdateDialog::showOrFocus(nullptr, m_u.service.get());
        UpdateDialog *dialog = UpdateDialog::current();
        auto *head = static_cast<VersionHeadIcon *>(dialog->findChild<QWidget *>(QStringLiteral("HeadIcon")));
        QCOMPARE(head->color(), ui::Light::BrandText);
        QVERIFY(dialog->styleSheet().contains(ui::Light::SurfaceBase.name()));
        test::useTheme(true);
        // Read directly after the switch with no waiting, so the re-colouring has to happen within
        // useTheme() itself.
        QCOMPARE(head->color(), ui::Color::BrandText);
        QVERIFY(dialog->styleSheet().contains(ui::Color::SurfaceBase.name()));
        QVERIFY(dialog->isVisible());
        // The theme outlives the test and is set to light only once, in initTestCase(), so it is
        // put back here.
        test::useTheme(false);
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included after
// the class, as done below.
VORPIX_WIDGET_TEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
