// The Privacy group's data actions on the local data: the copy of the history
// database (read back by sqlite3), the wipe of everything gathered, and the history
// ZIP's messages.
#include "ai/access/aiservicescard.h"
#include "ai/aispec.h"
#include "app/application.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "history/storageservice.h"
#include "platform/fake/fakeplatform.h"
#include "platform/filereveal.h"
#include "hub/settingspagewiring.h"
#include "settings/localdata.h"
#include "settings/settingsbackup.h"
#include "settings/workflowaccess.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgettest.h"
#include "workflow/workflowstore.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QInputDialog>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

using namespace vorpix;

namespace {

QSqlDatabase db()
{
    return QSqlDatabase::database(StorageService::dbConnectionName());
}

// Shot rows straight into the database, oldest first; each `ocr` text as given.
bool addShotRows(int count, const QString &prefix, const QString &ocr = QString())
{
    QSqlDatabase d = db();
    d.transaction();
    QSqlQuery q(d);
    q.prepare(QStringLiteral("INSERT INTO shots (filename, path, width, height, size_bytes, format, sha256, ocr_text, "
                             "created_at) VALUES (?, ?, 1, 1, 1, 'png', 'h', ?, ?)"));
    const QDateTime start = QDateTime::currentDateTime().addDays(-400);
    for (int i = 0; i < count; ++i) {
        q.addBindValue(QStringLiteral("%1_%2.png").arg(prefix).arg(i));
        q.addBindValue(QStringLiteral("/nowhere/%1_%2.png").arg(prefix).arg(i));
        q.addBindValue(ocr);
        q.addBindValue(start.addSecs(i));
        if (!q.exec())
            return false;
    }
    return d.commit();
}

QString sqlite3(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
    if (!p.waitForFinished(test::scaledMs(30000)))
        return QStringLiteral("(sqlite3 did not finish)");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

QPixmap pixmap(const QColor &colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Types `word` into the next text-input dialog and confirms it (or cancels it when
// `word` is null); `label`, when given, gets what the dialog said.
void typeInNextInputDialog(const QString &word, bool *asked = nullptr, QString *label = nullptr)
{
    test::onNextDialog([](QDialog *d) { return qobject_cast<QInputDialog *>(d) != nullptr; },
                       [word, label](QDialog *d) {
                           auto *input = static_cast<QInputDialog *>(d);
                           if (label)
                               *label = input->labelText();
                           if (word.isNull()) {
                               input->reject();
                               return;
                           }
                           input->setTextValue(word);
                           input->accept();
                       },
                       asked);
}

const char *const kChildEnv = "VORPIX_TEST_WIPE_IN_CHILD";

// In the child: logs, wipes, logs again, and names its log file.
int wipeAndLog(int argc, char **argv)
{
    Application app(argc, argv);
    app.initialize();
    if (!StorageService::instance().initialize())
        return 2;
    qCInfo(vpService) << "line before the wipe";
    localdata::wipeLocalData();
    qCInfo(vpService) << "line after the wipe";
    std::printf("%s\n", qPrintable(logger::currentLogFilePath()));
    return 0;
}

} // namespace

class TestSettingsData : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
        QVERIFY(QStandardPaths::findExecutable(QStringLiteral("sqlite3")).size() > 0);
    }
    void cleanup()
    {
        m_panel.reset();
        QSqlQuery(db()).exec(QStringLiteral("DELETE FROM shots"));
    }

    // Over the real workflow store: the bundle carries a stored workflow, an import
    // into a store without it adds it back by name (a second import keeps it), and the
    // wipe deletes it.
    void workflowsTravelThroughTheStore()
    {
        settingsworkflows::install(settingsworkflows::storeAccess());
        WorkflowStore &store = WorkflowStore::instance();
        WorkflowRecord record;
        record.name = QStringLiteral("出差报销");
        record.steps = {WorkflowStep::fromJson(QJsonObject{{QStringLiteral("tool"), QStringLiteral("click")}}),
                        WorkflowStep::fromJson(QJsonObject{{QStringLiteral("tool"), QStringLiteral("type_text")}})};
        QVERIFY(store.save(record));
        QTemporaryDir dir;
        const QString bundle = dir.filePath(QStringLiteral("moved.vorpix-settings"));
        const settingsbackup::ExportResult exported = settingsbackup::exportTo(bundle);
        QCOMPARE(exported.status, int(settingsbackup::Ok));
        QCOMPARE(exported.workflowCount, 1);
        QVERIFY(store.remove(record.id));

        const settingsbackup::ImportResult first = settingsbackup::importFrom(bundle);
        QFile::remove(settingsbackup::pendingConfigPath());
        QCOMPARE(first.status, int(settingsbackup::Ok));
        QCOMPARE(first.workflowsAdded, 1);
        const std::optional<WorkflowRecord> back = store.findByName(QStringLiteral("出差报销"));
        QVERIFY(back);
        QCOMPARE(back->steps, record.steps);
        const settingsbackup::ImportResult second = settingsbackup::importFrom(bundle);
        QFile::remove(settingsbackup::pendingConfigPath());
        QCOMPARE(second.workflowsAdded, 0);
        QCOMPARE(store.count(), 1);

        QVERIFY2(localdata::wipeLocalData().isEmpty(), "");
        QCOMPARE(store.count(), 0);
    }

    // The copy holds what was written just before (SQLite makes it), replaces an
    // earlier file at the target, and leaves nothing but the target beside it.
    void databaseCopyHasTheLatestRows()
    {
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("copy.db"));
        QVERIFY(test::writeFile(target, "an older export"));
        QVERIFY(addShotRows(25, QStringLiteral("fresh")));
        QString error;
        QVERIFY2(localdata::exportDatabase(target, &error), qPrintable(error));
        QCOMPARE(sqlite3(target, QStringLiteral("SELECT COUNT(*) FROM shots WHERE filename LIKE 'fresh_%';")), QStringLiteral("25"));
        QCOMPARE(sqlite3(target, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.db")});
    }

    // The live database is never a target, by any of its names; the database stays
    // open and whole.
    void liveDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its path") << QStringLiteral("path");
        QTest::newRow("through a link to its folder") << QStringLiteral("link");
        QTest::newRow("its write-ahead log") << QStringLiteral("wal");
        QTest::newRow("a hard link") << QStringLiteral("hardlink");
    }
    void liveDatabaseIsRefused()
    {
        QFETCH(QString, how);
        const QString live = StorageService::instance().dbPath();
        QTemporaryDir out;
        QString target = live;
        if (how == QLatin1String("link")) {
            QVERIFY(QFile::link(QFileInfo(live).absolutePath(), out.filePath(QStringLiteral("data"))));
            target = out.filePath(QStringLiteral("data/")) + QFileInfo(live).fileName();
        } else if (how == QLatin1String("wal")) {
            target = live + QStringLiteral("-wal");
        } else if (how == QLatin1String("hardlink")) {
            target = QFileInfo(live).absolutePath() + QStringLiteral("/history-alias.db");
            QVERIFY(::link(QFile::encodeName(live).constData(), QFile::encodeName(target).constData()) == 0);
        }
        QVERIFY(addShotRows(3, QStringLiteral("kept")));
        QString error;
        QVERIFY(!localdata::exportDatabase(target, &error));
        QVERIFY2(error.contains(QStringLiteral("正在使用的数据库")), qPrintable(error));
        if (how == QLatin1String("hardlink"))
            QFile::remove(target);
        QCOMPARE(StorageService::instance().totalCount(), 3);
        QCOMPARE(sqlite3(live, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // A copy that cannot be completed (the disk fills) keeps the earlier file.
    void failedCopyKeepsTheTarget()
    {
        QVERIFY(addShotRows(400, QStringLiteral("bulk"), QString(400, u'x')));
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("copy.db"));
        QVERIFY(test::writeFile(target, "an older export"));
        QString error;
        bool ok = true;
        {
            test::ScopedFileSizeLimit limit(64 * 1024);
            ok = localdata::exportDatabase(target, &error);
        }
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::readFile(target), QByteArray("an older export"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.db")});
    }

    // The page's action: the warning, the chooser, the message naming the file.
    void databaseExportFromThePage()
    {
        SettingsPanel &panel = freshPanel();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("from-the-page.db"));
        QString said;
        bool warned = false;
        test::answerNextDialog(false, &warned);
        panel.onExportDatabase();
        QVERIFY(warned);
        QVERIFY(!QFileInfo::exists(target));

        test::answerNextDialog(true);
        test::chooseFileInNextDialog(target);
        test::onNextDialog([](QDialog *d) { return d->windowTitle() == QStringLiteral("Vorpix · 导出完成"); },
                           [&said](QDialog *d) {
                               said = test::dialogText(d);
                               d->accept();
                           });
        panel.onExportDatabase();
        // Copied off the GUI thread: the message comes once the copy is done.
        QVERIFY2(said.isEmpty(), qPrintable(said));
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), test::scaledMs(30000));
        QVERIFY2(said.contains(QStringLiteral("已导出到\n") + target), qPrintable(said));
        QCOMPARE(sqlite3(target, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    // A finished export names its file and leaves everything else as it was: nothing is
    // shown in a file manager and the clipboard keeps what the user copied, unless the
    // user presses the message's "在文件夹中显示"; then the file shows, and still
    // nothing goes on the clipboard, also with no file manager to show it.
    void exportsShowTheirFileOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("askToShow");
        QTest::addColumn<bool>("fileManager");
        for (const char *kind : {"zip", "database", "settings"}) {
            QTest::addRow("%s, closed", kind) << QString::fromLatin1(kind) << false << true;
            QTest::addRow("%s, shown", kind) << QString::fromLatin1(kind) << true << true;
            QTest::addRow("%s, shown without a file manager", kind) << QString::fromLatin1(kind) << true << false;
        }
    }
    void exportsShowTheirFileOnlyWhenAsked()
    {
        QFETCH(QString, kind);
        QFETCH(bool, askToShow);
        QFETCH(bool, fileManager);
        SettingsPanel &panel = freshPanel();
        QTemporaryDir out;
        QVERIFY(StorageService::instance().insertShot(pixmap(Qt::yellow), out.filePath(QStringLiteral("a.png")), QString(),
                                                      QStringLiteral("screenshot"))
                > 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
        platform::fake::FakeShell &shell = platform::fake::shell();
        shell = platform::fake::FakeShell();
        shell.fileManagerAvailable = fileManager;
        QStringList told;
        setRevealFailureHandler([&told](const QString &path) { told << path; });
        const auto restore = qScopeGuard([&shell] {
            setRevealFailureHandler({});
            shell = platform::fake::FakeShell();
        });
        const QString target = out.filePath(kind == QLatin1String("zip") ? QStringLiteral("shots.zip")
                                            : kind == QLatin1String("database") ? QStringLiteral("copy.db")
                                                                                : QStringLiteral("settings.vorpix-settings"));
        if (kind == QLatin1String("database"))
            test::answerNextDialog(true);
        const QString config = datapaths::appDataDir() + QStringLiteral("/config.ini");
        if (kind == QLatin1String("settings") && !QFileInfo::exists(config))
            QVERIFY(test::writeFile(config, "[general]\n"));
        test::chooseFileInNextDialog(target);
        QString said;
        test::onNextDialog([](QDialog *d) { return d->windowTitle() == QStringLiteral("Vorpix · 导出完成"); },
                           [&said, askToShow](QDialog *d) {
                               said = test::dialogText(d);
                               for (QPushButton *b : d->findChildren<QPushButton *>())
                                   if (b->text() == (askToShow ? QStringLiteral("在文件夹中显示") : QStringLiteral("确定")))
                                       b->click();
                           });
        if (kind == QLatin1String("zip"))
            panel.onExportShotsZip();
        else if (kind == QLatin1String("database"))
            panel.onExportDatabase();
        else
            panel.onExportSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 30000);
        QVERIFY2(said.contains(pathdisplay::forDisplay(target)), qPrintable(said));
        QVERIFY(QFileInfo::exists(target));
        if (!askToShow) {
            QVERIFY(shell.shown.isEmpty());
            QVERIFY(shell.opened.isEmpty());
            QVERIFY(told.isEmpty());
        } else if (fileManager) {
            QCOMPARE(shell.shown, QStringList{QFileInfo(target).absoluteFilePath()});
        } else {
            QCOMPARE(told, QStringList{QFileInfo(target).absoluteFilePath()});
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
    }

    // Typing DELETE (any case, blanks around it) empties every store, removes the key
    // file, old logs and thumbnails, and resets the settings; the images in the save
    // folder stay and the program goes on logging to its file.
    void wipeEmptiesEverything()
    {
        test::FakeWorkflows workflows;
        workflows.add(QStringLiteral("周报"));
        StorageService &store = StorageService::instance();
        ConfigManager &c = ConfigManager::instance();
        QTemporaryDir saved;
        const QString savedFile = saved.filePath(QStringLiteral("Vorpix_keep.png"));
        QVERIFY(pixmap(Qt::red).save(savedFile));
        QVERIFY(store.insertShot(pixmap(Qt::red), savedFile, QString(), QStringLiteral("screenshot")) > 0);
        QVERIFY(store.insertShot(pixmap(Qt::blue), QString(), QString(), QStringLiteral("screenshot")) > 0);
        QVERIFY(store.insertPinSession({-1, pixmap(Qt::green), QRect(10, 10, 16, 12), 1.0, 1.0, true, true}) > 0);
        QVERIFY(store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("click"), {}, {}, QStringLiteral("auto"), {}, {}) > 0);
        const qint64 chat = store.createConversation(QStringLiteral("问答"));
        QVERIFY(chat > 0);
        QVERIFY(store.appendMessage(chat, QStringLiteral("user"), QStringLiteral("hi"), QByteArray()) > 0);
        AiProfile service;
        service.id = QStringLiteral("wipe-profile");
        service.name = QStringLiteral("Relay");
        service.preset = aiprofile::kCustomPresetKey;
        service.provider = QStringLiteral("custom");
        service.endpoint = QStringLiteral("https://relay.example/v1");
        service.model = QStringLiteral("m1");
        c.setAiProfiles({service});
        c.setAiProfileKey(QStringLiteral("wipe-profile"), QStringLiteral("sk-to-be-wiped-0000"));
        const QString data = datapaths::appDataDir();
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/ai-secrets.ini")));
        QVERIFY(test::writeFile(data + QStringLiteral("/logs/vorpix-2020-01-01.log"), "old log\n"));
        const QString currentLog = logger::currentLogFilePath();
        QVERIFY(!currentLog.isEmpty());
        QVERIFY(QDir(data + QStringLiteral("/thumbnails")).exists());
        c.setTheme(QStringLiteral("dark"));
        c.setJpgQuality(42);

        app::installAiCards(); // the AI page's service card, as the hub builds it
        SettingsPanel &panel = freshPanel();
        auto *services = panel.findChild<aiaccess::AiServicesCard *>();
        QVERIFY(services);
        const QString keyMissing = QStringLiteral("缺少 API Key");
        QVERIFY(!services->rowTextForTesting(0).contains(keyMissing));
        // Any other word does nothing, and says nothing.
        for (const QString &word : {QStringLiteral("DELETE!"), QString(""), QStringLiteral("delet"), QString()}) {
            bool asked = false;
            typeInNextInputDialog(word, &asked);
            panel.onWipeLocalData();
            QVERIFY(asked);
            QCOMPARE(store.totalCount(), 2);
        }
        QCOMPARE(c.theme(), QStringLiteral("dark"));

        QString said;
        QString asked;
        typeInNextInputDialog(QStringLiteral("  delete "), nullptr, &asked);
        test::readNextMessage(&said);
        panel.onWipeLocalData();
        // The question names the keys with the rest of what goes.
        QVERIFY2(asked.contains(QStringLiteral("AI 服务的 API Key")), qPrintable(asked));
        QVERIFY2(said.contains(QStringLiteral("已清空。部分内容（数据库文件本体）会在下次启动时重建。")), qPrintable(said));
        QCOMPARE(store.totalCount(), 0);
        QCOMPARE(store.pinSessionStats().count, 0);
        QCOMPARE(store.mcpAuditStats().rows, 0);
        QVERIFY(store.listConversations().isEmpty());
        QCOMPARE(workflows.removeAllCalls, 1);
        QVERIFY(workflows.items.isEmpty());
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/ai-secrets.ini")));
        QVERIFY(c.aiProfileKey(QStringLiteral("wipe-profile")).isEmpty());
        // The service stays; its row says that its key is gone.
        QCOMPARE(c.aiProfiles().size(), 1);
        services = panel.findChild<aiaccess::AiServicesCard *>();
        QVERIFY(services);
        QVERIFY2(services->rowTextForTesting(0).contains(keyMissing), qPrintable(services->rowTextForTesting(0)));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/logs/vorpix-2020-01-01.log")));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/thumbnails")));
        QVERIFY(QFileInfo::exists(savedFile));
        QCOMPARE(c.theme(), QStringLiteral("light"));
        QCOMPARE(c.jpgQuality(), 90);
        QCOMPARE(test::fileValue(QStringLiteral("capture/jpgQuality")).toInt(), 90);
        // Nothing writes the keys back from memory.
        c.setTheme(QStringLiteral("dark"));
        c.setTheme(QStringLiteral("light"));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/ai-secrets.ini")));
    }

    // The log being written is emptied, not unlinked: a program that wipes goes on
    // logging into the file it names (a test's own message handler would hide that, so
    // a program of its own does the wipe).
    void wipeKeepsTheLogWritten()
    {
        const QString logs = datapaths::appDataDir() + QStringLiteral("/logs");
        QVERIFY(test::writeFile(logs + QStringLiteral("/app-20200101.log"), "an old day\n"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildEnv), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(test::scaledMs(60000)));
        QCOMPARE(child.exitCode(), 0);
        const QString log = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QVERIFY2(log.startsWith(logs + u'/'), qPrintable(log));
        const QByteArray text = test::readFile(log);
        QVERIFY2(text.contains("line after the wipe"), text.constData());
        QVERIFY(!text.contains("line before the wipe"));
        QVERIFY(!QFileInfo::exists(logs + QStringLiteral("/app-20200101.log")));
    }

    // More shots than one pass lists (100,000) all go in one wipe.
    void wipeTakesEveryShot()
    {
        QVERIFY(addShotRows(100050, QStringLiteral("many")));
        QCOMPARE(StorageService::instance().totalCount(), 100050);
        const QStringList remained = localdata::wipeLocalData();
        QVERIFY2(remained.isEmpty(), qPrintable(remained.join(u'\n')));
        QCOMPARE(StorageService::instance().totalCount(), 0);
    }

    // What the system will not let go is named, and the page says so instead of
    // claiming success.
    void wipeNamesWhatRemained()
    {
        const QString locked = datapaths::appDataDir() + QStringLiteral("/thumbnails/locked");
        QVERIFY(QDir().mkpath(locked));
        test::SmallTmpfs mount(locked, 64);
        if (!mount.isMounted())
            QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        QVERIFY(test::writeFile(locked + QStringLiteral("/inside.png"), "x"));
        SettingsPanel &panel = freshPanel();
        QString said;
        typeInNextInputDialog(QStringLiteral("DELETE"));
        test::readNextMessage(&said);
        panel.onWipeLocalData();
        QVERIFY2(said.contains(QStringLiteral("没能删除")) && said.contains(locked), qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("已清空。")));
    }

    // The history ZIP from the page: an empty history says so without a chooser; a
    // missing file is counted and named in the message, and so is a picture packed
    // from the history's copy.
    void historyZipMessages()
    {
        SettingsPanel &panel = freshPanel();
        QString said;
        test::readNextMessage(&said);
        panel.onExportShotsZip();
        QVERIFY2(said.contains(QStringLiteral("Vorpix · 导出")) && said.contains(QStringLiteral("历史里还没有任何记录")),
                 qPrintable(said));

        QTemporaryDir saved;
        const QString file = saved.filePath(QStringLiteral("Vorpix_one.png"));
        QVERIFY(pixmap(Qt::yellow).save(file));
        QVERIFY(StorageService::instance().insertShot(pixmap(Qt::yellow), file, QString(), QStringLiteral("screenshot")) > 0);
        QVERIFY(addShotRows(1, QStringLiteral("gone")));
        // A picture moved away: the history's copy of it is packed, and said so.
        const QString moved = saved.filePath(QStringLiteral("Vorpix_moved.jpg"));
        QVERIFY(pixmap(Qt::cyan).save(moved));
        QVERIFY(StorageService::instance().insertShot(pixmap(Qt::cyan), moved, QString(), QStringLiteral("screenshot")) > 0);
        QVERIFY(QFile::remove(moved));
        const QString target = saved.filePath(QStringLiteral("history.zip"));
        test::chooseFileInNextDialog(target);
        test::onNextDialog([](QDialog *d) { return !qobject_cast<QFileDialog *>(d); },
                           [&said](QDialog *d) {
                               said = test::dialogText(d);
                               d->accept();
                           });
        said.clear();
        panel.onExportShotsZip();
        // The archive is written off the GUI thread: the page's action returns at once,
        // and the message comes once the archive is done.
        QVERIFY2(said.isEmpty(), qPrintable(said));
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), test::scaledMs(30000));
        // The file that is missing is named, so the user can look for it.
        QVERIFY2(said.contains(QStringLiteral("已导出 2 张到")) && said.contains(QStringLiteral("另有 1 条记录的文件没有打进包里"))
                     && said.contains(QStringLiteral("· /nowhere/gone_0.png"))
                     && said.contains(QStringLiteral("1 张图片的原文件已不在，包里放的是历史里存的同一画面（PNG 副本）：\n· ")
                                      + pathdisplay::forDisplay(moved)),
                 qPrintable(said));
        QVERIFY(QFileInfo(target).size() > 22);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildEnv))
        return wipeAndLog(argc, argv);
    vorpix::test::ScopedDataHome home;
    vorpix::Application app(argc, argv);
    app.initialize();
    TestSettingsData tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_settingsdata.moc"
