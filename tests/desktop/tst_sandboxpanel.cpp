// The isolated-desktop page over the real hidden desktop service: its states, timers,
// launches, the window table and the preview, with the test peer program as the
// program on the desktop.
#include "desktop/hiddendesktopservice.h"
#include "desktop/sandboxpanel.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

namespace vorpix {

class TestSandboxPanel : public QObject {
    Q_OBJECT

    static HiddenDesktopService &service() { return HiddenDesktopService::instance(); }

    static QString peer() { return QStringLiteral(VORPIX_DESKPEER); }

    static QString statText(const QLabel *value) { return value ? value->text() : QString(); }

private Q_SLOTS:
    void cleanup() { service().stop(); }

    void uptimeText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("00:59");
        QTest::newRow("last of the hour") << qint64(3599) << QStringLiteral("59:59");
        QTest::newRow("one hour") << qint64(3600) << QStringLiteral("1:00:00");
        QTest::newRow("a day and more") << qint64(90061) << QStringLiteral("25:01:01");
        QTest::newRow("future start") << qint64(-5) << QStringLiteral("--:--");
    }
    void uptimeText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
        QCOMPARE(SandboxPanel::formatUptime(now.addSecs(-seconds), now), text);
        QCOMPARE(SandboxPanel::formatUptime(QDateTime(), now), QStringLiteral("--:--"));
    }

    void stoppedStateRunsNoTimer()
    {
        SandboxPanel page;
        QSignalSpy summaries(&page, &SandboxPanel::summaryChanged);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, test::scaledMs(5000)));
        QCOMPARE(page.statusTitle->text(), QStringLiteral("隔离桌面未运行"));
        QCOMPARE(statText(page.uptimeValue) + u'/' + statText(page.windowCountValue) + u'/' + statText(page.processCountValue),
                 QStringLiteral("--:--/0/0"));
        QVERIFY(!page.restartButton->isVisible());
        QVERIFY(page.windowsEmpty->isVisible());
        QVERIFY(!page.windowTable->isVisible());
        QCOMPARE(page.previewImageLabel->text(), QStringLiteral("桌面没有运行"));
        QVERIFY(!page.uptimeTimer->isActive());
        QVERIFY(!page.previewTimer->isActive());
        QVERIFY(!page.refreshButton->isEnabled());
        QVERIFY(!page.captureButton->isEnabled());
        QVERIFY(!summaries.isEmpty());
        QVERIFY(summaries.last().at(0).toString().startsWith(QStringLiteral("隔离桌面未运行 · 你的鼠标键盘未被占用 · ")));
    }

    void quickTilesAndCounting()
    {
        SandboxPanel page;
        const QList<QPushButton *> tiles = page.findChildren<QPushButton *>(QStringLiteral("SbQuickTile"));
        QCOMPARE(tiles.size(), 6);
        const QList<QGridLayout *> grids = page.findChildren<QGridLayout *>();
        QCOMPARE(grids.size(), 1);
        QGridLayout *grid = grids.first();
        for (int i = 0; i < 6; ++i) {
            int row = 0, col = 0, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(tiles[i]), &row, &col, &rs, &cs);
            QCOMPARE(row * 3 + col, i);
            QCOMPARE(tiles[i]->accessibleDescription(),
                     QStringLiteral("sandbox-quick-%1").arg(QLatin1String(SandboxPanel::quickApps().at(i).exe)));
        }
        // Hover colours only the hovered tile's name.
        test::useTheme(false);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(tiles[2], &enter);
        const auto nameOf = [](QPushButton *t) { return t->findChild<QLabel *>(QStringLiteral("SbQuickName")); };
        QCOMPARE(nameOf(tiles[2])->styleSheet(), QStringLiteral("color: %1;").arg(ui::c(ui::Role::Ai).name()));
        QCOMPARE(nameOf(tiles[0])->styleSheet(), QStringLiteral("color: %1;").arg(ui::c(ui::Role::TextPrimary).name()));
        test::useTheme(true);
        QCOMPARE(nameOf(tiles[2])->styleSheet(), QStringLiteral("color: %1;").arg(ui::c(ui::Role::Ai).name()));
        test::useTheme(false);

        QCOMPARE(SandboxPanel::actionableControlCount(nullptr), 0);
        QWidget root;
        auto *disabledButton = new QPushButton(&root);
        disabledButton->setEnabled(false);
        auto *readOnly = new QLineEdit(&root);
        readOnly->setReadOnly(true);
        auto *view = new QListView(&root);
        view->setEnabled(false);
        QCOMPARE(SandboxPanel::actionableControlCount(&root), 0);
        new QCheckBox(&root);
        new QLineEdit(&root);
        QCOMPARE(SandboxPanel::actionableControlCount(&root), 2);
    }

    // The launch field holds a program, then its arguments split as a shell splits them
    // (single and double quotes group words, a backslash keeps the next character, a ~
    // at a word's start is the home folder); a path that names a program as it stands
    // takes none, blanks and all.
    void launchFieldTakesArguments_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a name") << "xcalc" << "xcalc" << QStringList();
        QTest::newRow("a name and an option") << "  xcalc -rpn " << "xcalc" << QStringList{"-rpn"};
        QTest::newRow("a file in quotes") << "xedit \"/tmp/my notes.txt\" +3" << "xedit"
                                          << QStringList{"/tmp/my notes.txt", "+3"};
        QTest::newRow("a program that is not there") << "no-such-editor notes.txt" << "no-such-editor"
                                                      << QStringList{"notes.txt"};
        QTest::newRow("a path with a blank, as it stands") << "%1" << "%1" << QStringList();
        QTest::newRow("that path with an argument") << "\"%1\" --fast" << "%1" << QStringList{"--fast"};
        QTest::newRow("blank") << "   " << "" << QStringList();
        QTest::newRow("single quotes") << "xterm -e 'ls -l' '' x" << "xterm" << QStringList{"-e", "ls -l", "", "x"};
        QTest::newRow("quotes inside a word") << "xedit --title='my \"notes\"'" << "xedit" << QStringList{"--title=my \"notes\""};
        QTest::newRow("escapes in double quotes") << "echo \"a \\\"b\\\" \\\\ \\n\"" << "echo" << QStringList{"a \"b\" \\ \\n"};
        QTest::newRow("a backslash outside quotes") << "xedit my\\ notes.txt" << "xedit" << QStringList{"my notes.txt"};
        QTest::newRow("home folder") << "xedit ~/notes.txt ~ a~b" << "xedit" << QStringList{"~HOME/notes.txt", "~HOME", "a~b"};
        QTest::newRow("a ~ kept as typed") << "xedit '~/a' \\~ ~other/b" << "xedit" << QStringList{"~/a", "~", "~other/b"};
        QTest::newRow("a program in the home folder") << "~/bin/tool -v" << "~HOME/bin/tool" << QStringList{"-v"};
    }
    void launchFieldTakesArguments()
    {
        QFETCH(QString, typed);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString tool = dir.filePath(QStringLiteral("my tool"));
        QVERIFY(test::writeFile(tool, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const SandboxPanel::Command command = SandboxPanel::commandOf(typed.replace(QStringLiteral("%1"), tool));
        const auto expected = [&](QString text) {
            return text.replace(QStringLiteral("%1"), tool).replace(QStringLiteral("~HOME"), QDir::homePath());
        };
        QCOMPARE(command.program, expected(program));
        QStringList wanted;
        for (const QString &a : std::as_const(arguments))
            wanted << expected(a);
        QCOMPARE(command.arguments, wanted);
        QVERIFY(command.problem.isEmpty());
    }

    // A command that cannot be read is refused with a word, and nothing starts.
    void unreadableCommandLaunchesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("blank") << "   ";
        QTest::newRow("a quote left open") << "xedit \"/tmp/my notes.txt";
        QTest::newRow("an open quote first") << "\"xedit /tmp/notes.txt";
        QTest::newRow("a single quote left open") << "xterm -e 'ls -l";
        QTest::newRow("an apostrophe in a word") << "xedit it's.txt";
    }
    void unreadableCommandLaunchesNothing()
    {
        QFETCH(QString, typed);
        SandboxPanel page;
        page.pathEdit->setText(typed);
        bool asked = false;
        test::answerNextMessageBox(true, &asked);
        page.launchTyped();
        QVERIFY(asked);
        QVERIFY(!service().isRunning());
    }

    // A folder typed where a program goes is named a folder, however it was written: not
    // a program that is not installed.
    void folderIsNoProgram_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::newRow("in the home folder") << "~/Pictures" << "Pictures";
        QTest::newRow("the home folder") << "~" << QFileInfo(QDir::homePath()).fileName();
        QTest::newRow("here") << "." << ".";
        QTest::newRow("above") << ".." << "..";
        QTest::newRow("a path") << "/tmp" << "tmp";
    }
    void folderIsNoProgram()
    {
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QVERIFY(QDir::home().mkpath(QStringLiteral("Pictures")));
        SandboxPanel page;
        page.pathEdit->setText(typed);
        bool asked = false;
        QString said;
        test::answerNextMessageBox(true, &asked, &said);
        page.launchTyped();
        QVERIFY(asked);
        QVERIFY2(said.contains(QStringLiteral("「%1」是文件夹，不是程序").arg(named)), qUtf8Printable(said));
        QVERIFY2(!said.contains(QStringLiteral("没有安装")), qUtf8Printable(said));
    }

    // A launch while stopped starts the desktop; the untitled window is listed, current,
    // previewed while the page shows, and counted as one process.
    void launchListsPreviewsAndCounts()
    {
        SandboxPanel page;
        QSignalSpy saved(&page, &SandboxPanel::saveImageRequested);
        page.resize(980, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, test::scaledMs(5000)));
        page.pathEdit->setText(QStringLiteral("  ") + peer());
        page.launchTyped();
        QVERIFY(service().isRunning());
        QCOMPARE(page.pathEdit->text(), QStringLiteral("  ") + peer());
        QCOMPARE(page.statusTitle->text(), QStringLiteral("隔离桌面运行中"));
        // What the desktop is, not the name the program gives it inside.
        QCOMPARE(page.statusLine->text(), QStringLiteral("在一块看不见的独立屏幕上运行 · 你的鼠标键盘完全没有被占用"));
        QVERIFY(!page.statusLine->text().contains(service().deskName()));
        QVERIFY(page.uptimeTimer->isActive());
        QVERIFY(page.previewTimer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(page.windowTable->topLevelItemCount(), 1, test::scaledMs(15000));
        QTreeWidgetItem *row = page.windowTable->topLevelItem(0);
        QCOMPARE(row->text(0), QStringLiteral("vorpix_deskpeer"));
        QCOMPARE(row->text(3), QStringLiteral("正常"));
        QCOMPARE(page.windowTable->currentItem(), row);
        QCOMPARE(statText(page.windowCountValue), QStringLiteral("1"));
        QCOMPARE(statText(page.processCountValue), QStringLiteral("1"));
        QWidget *actions = page.windowTable->itemWidget(row, 4);
        QStringList keys;
        for (QAbstractButton *b : actions->findChildren<QAbstractButton *>())
            keys << b->accessibleDescription();
        QCOMPARE(keys, (QStringList{QStringLiteral("sandbox-row-shot"), QStringLiteral("sandbox-row-front"),
                                    QStringLiteral("sandbox-row-elements"), QStringLiteral("sandbox-row-close")}));
        // The preview shows the window, whose default size is the peer's 900 × 600 plus frame.
        QTRY_VERIFY_WITH_TIMEOUT(page.previewIsLive(), test::scaledMs(10000));
        QVERIFY(page.previewNote->text().startsWith(QStringLiteral("分辨率 ")));
        QVERIFY(!page.previewImageLabel->pixmap().isNull());

        // Paused: nothing is captured, the last frame stays and can still be handed over.
        page.setPreviewPaused(true);
        QVERIFY(!page.previewTimer->isActive());
        QVERIFY(!page.previewIsLive());
        QCOMPARE(page.previewTag->text(), QStringLiteral("已暂停刷新"));
        QVERIFY(page.saveButton->isEnabled());
        page.saveButton->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).value<QImage>().size(), service().listWindowsSync().value(0).rect.size());
        page.setPreviewPaused(false);

        // Hidden: both periodic timers stop; shown again they resume.
        page.hide();
        QVERIFY(!page.uptimeTimer->isActive());
        QVERIFY(!page.previewTimer->isActive());
        page.show();
        QVERIFY(page.uptimeTimer->isActive());
        QVERIFY(page.previewTimer->isActive());

        // The capture button hands the selected window over with its title.
        page.captureButton->click();
        QCOMPARE(saved.count(), 2);
        QCOMPARE(saved.at(1).at(1).toString(), QStringLiteral("vorpix_deskpeer"));
    }

    // A window without a title is listed as such, and a second window of another
    // program counts as a second process; the first row is current after a rebuild.
    // A program that shows its window only after the first read of the list is
    // still listed once it shows.
    void aSlowWindowIsListedWhenItShows()
    {
        SandboxPanel page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, test::scaledMs(5000)));
        // Programs there get a clean environment: the delay goes in by a script.
        QTemporaryDir dir;
        const QString slow = dir.filePath(QStringLiteral("slow-peer"));
        QVERIFY(test::writeFile(slow, "#!/bin/sh\nDESKPEER_SHOW_AFTER_MS=3000 exec '" + peer().toUtf8() + "' \"$@\"\n"));
        QVERIFY(QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        page.pathEdit->setText(slow);
        page.launchTyped();
        QVERIFY(service().isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(page.windowTable->topLevelItemCount(), 1, test::scaledMs(15000));
    }

    void untitledWindowAndProcessCount()
    {
        SandboxPanel page;
        QVERIFY(service().start());
        QVERIFY(service().launchAppSync(peer(), {QStringLiteral("--untitled")}));
        QTRY_VERIFY_WITH_TIMEOUT((page.refreshWindows(), page.windowTable->topLevelItemCount() == 1
                                  && page.windowTable->topLevelItem(0)->toolTip(0).isEmpty()),
                                 test::scaledMs(15000));
        QCOMPARE(page.windowTable->topLevelItem(0)->text(0), QStringLiteral("（无标题）"));
        QVERIFY(service().launchAppSync(peer(), {QStringLiteral("--title"), QStringLiteral("second")}));
        QTRY_VERIFY_WITH_TIMEOUT((page.refreshWindows(), page.windowTable->topLevelItemCount() == 2), test::scaledMs(15000));
        QCOMPARE(statText(page.processCountValue), QStringLiteral("2"));
        QCOMPARE(page.windowTable->currentItem(), page.windowTable->topLevelItem(0));
        QCOMPARE(page.windowCountBadge->text(), QStringLiteral("2 个"));
    }

    void stopAsksAndAStopElsewhereShowsAtOnce()
    {
        SandboxPanel page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, test::scaledMs(5000)));
        page.startDesktop();
        QVERIFY(service().isRunning());
        QCOMPARE(page.windowsEmpty->isVisible(), true);
        test::answerNextMessageBox(false);
        page.stopDesktop();
        QVERIFY(service().isRunning());
        test::answerNextMessageBox(false);
        page.restartDesktop();
        QVERIFY(service().isRunning());

        service().stop(); // as an AI client's background_stop would
        QCOMPARE(page.statusTitle->text(), QStringLiteral("隔离桌面未运行"));
        QCOMPARE(statText(page.uptimeValue), QStringLiteral("--:--"));
        QCOMPARE(page.previewImageLabel->text(), QStringLiteral("桌面没有运行"));
        QVERIFY(!page.uptimeTimer->isActive());

        // Restart while stopped starts without asking.
        page.restartDesktop();
        QVERIFY(service().isRunning());
        test::answerNextMessageBox(true);
        page.stopDesktop();
        QVERIFY(!service().isRunning());
    }

    // A desktop started while the page is hidden ticks the uptime (and the summary),
    // but captures nothing until the page is shown.
    void startedElsewhereWhileHidden()
    {
        SandboxPanel page;
        QSignalSpy summaries(&page, &SandboxPanel::summaryChanged);
        QVERIFY(service().start());
        QVERIFY(page.uptimeTimer->isActive());
        QVERIFY(!page.previewTimer->isActive());
        const int before = summaries.count();
        QTRY_VERIFY_WITH_TIMEOUT(summaries.count() > before, test::scaledMs(3000));
        QVERIFY(summaries.last().at(0).toString().startsWith(QStringLiteral("隔离桌面运行中 ")));
    }

    // Without a chosen window the capture says what to do and hands on no picture.
    void captureWithoutSelectionExplains()
    {
        SandboxPanel page;
        QVERIFY(service().start());
        page.refreshWindows();
        QSignalSpy saved(&page, &SandboxPanel::saveImageRequested);
        bool asked = false;
        QString said;
        test::answerNextMessageBox(true, &asked, &said);
        page.captureSelected();
        QVERIFY(asked);
        QCOMPARE(said, QStringLiteral("先在上面的表里选一个窗口 —— 隐藏桌面不渲染到屏幕上，只能一个窗口一个窗口地抓。"));
        QCOMPARE(saved.size(), 0);
    }
};

} // namespace vorpix

VORPIX_WIDGET_TEST_MAIN(vorpix::TestSandboxPanel)

#include "tst_sandboxpanel.moc"
