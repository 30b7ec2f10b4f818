// The usage rules as the user writes them: the dialog over a temporary HOME (a new
// file holding only the block, an outdated block replaced in place, an instance that
// was removed meanwhile, a success text that names a backup only when there is one),
// and the prompt after start that offers to renew outdated blocks.

#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "mcp/setup/guidanceupdatemanager.h"
#include "mcp/setup/mcpguidance.h"
#include "mcp/setup/mcpguidancedialog.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vorpix;
using namespace vorpix::mcpguidance;

namespace {

// The version has no default here, so each test says whether its block is an old or a current one.
QString block(const QString &body, int version)
{
    return QStringLiteral("<!-- VORPIX:GUIDANCE:BEGIN v%1 -->\n%2\n<!-- VORPIX:GUIDANCE:END -->").arg(version).arg(body);
}

// Matches the accessible name or the visible text and returns the first hit. The result is null
// when nothing matches, and the callers below use it without a check, so a renamed button ends the
// test with a crash.
QPushButton *buttonNamed(QWidget *root, const QString &name)
{
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->accessibleName() == name || b->text() == name)
            return b;
    return nullptr;
}

// Answers the next modal box and hands back all its label texts.
void answerNextBox(QString *text)
{
    // Call this before the click that opens the box: the click does not return while a modal box
    // is open, so the answer has to come from a timer running in the box's own event loop. The
    // text is written through the pointer later, so the string must outlive the click. If no box
    // appears in time, it stays empty and the caller's check on it fails.
    QTimer::singleShot(0, [text] {
        QDialog *box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = qobject_cast<QDialog *>(QApplication::activeModalWidget())); }, test::scaledMs(5000)))
            return;
        // The main text and the informative text of a message box are separate labels, so all of
        // them are joined before the box closes and they are gone.
        QStringList parts;
        for (QLabel *l : box->findChildren<QLabel *>())
            parts << l->text();
        *text = parts.join(u'\n');
        box->accept();
    });
}

} // namespace

// The dialog tests share one home and run in the order they are declared, so files written by an
// earlier one are still there for the next. The prompt tests take a fresh folder each time.
class TestMcpGuidanceUi : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString home(const QString &rel) const { return m_home.filePath(rel); }

private slots:
    void initTestCase()
    {
        // The dialog is not given a home folder, so the environment has to point to the temporary
        // one before the first dialog is built. Otherwise the tests would write to the real
        // instruction files of whoever runs them.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("CODEX_HOME");
        qunsetenv("VORPIX_DEV");
    }

    void createsAMissingFile()
    {
        const QString path = home(".claude/CLAUDE.md");
        // An empty path asks for no particular target, so the dialog starts on the global file.
        McpGuidanceDialog dialog(Kind::ClaudeCode, QString());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("GuidanceBadge"))->text(), QStringLiteral("○ 未创建"));
        QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("GuidanceCodeRo"))->toPlainText(),
                 QStringLiteral("（该文件还不存在 —— 写入时会自动创建）"));
        // Widgets are found by object name, so renaming one in the dialog breaks these lookups.
        auto *write = dialog.findChild<QPushButton *>(QStringLiteral("PrimaryButton"));
        QCOMPARE(write->text(), QStringLiteral("新建并写入"));
        QString said;
        answerNextBox(&said);
        write->click();
        QCOMPARE(test::readFile(path), (block(suggestedBody(Kind::ClaudeCode), kBlockVersion) + u'\n').toUtf8());
        // Nothing was there to back up, and the text does not pretend otherwise.
        QVERIFY2(said.contains(QStringLiteral("规则已写入：")) && !said.contains(QStringLiteral("备份")), qPrintable(said));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".vorpix.bak")));
        // The badge has changed without a click on re-detect: the dialog reads the file again
        // after writing.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("GuidanceBadge"))->text(), QStringLiteral("✓ 已是最新"));
    }

    void replacesAnOutdatedBlockInPlace()
    {
        const QString path = home(".codex/AGENTS.md");
        // Text on both sides of the block shows that the replacement stays within the markers.
        const QByteArray before = ("# my notes\n\n" + block(QStringLiteral("old rules"), 3) + "\n\n## after\nkeep\n").toUtf8();
        QVERIFY(test::writeFile(path, before));
        McpGuidanceDialog dialog(Kind::Codex, QString());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("GuidanceBadge"))->text(), QStringLiteral("⚠ 可更新"));
        // The editable field starts from the suggestion, but what gets written is its content at
        // the time of the click.
        dialog.findChild<QPlainTextEdit *>(QStringLiteral("GuidanceCodeRw"))->setPlainText(QStringLiteral("my edited rules"));
        QString said;
        answerNextBox(&said);
        dialog.findChild<QPushButton *>(QStringLiteral("PrimaryButton"))->click();
        // The edited body goes out under the current version in place of 3, so the file counts as
        // up to date although its text is not the suggested one.
        QCOMPARE(test::readFile(path), ("# my notes\n\n" + block(QStringLiteral("my edited rules"), kBlockVersion) + "\n\n## after\nkeep\n").toUtf8());
        QCOMPARE(test::readFile(path + QStringLiteral(".vorpix.bak")), before);
        QVERIFY2(said.contains(QStringLiteral("原文件已备份为 AGENTS.md.vorpix.bak")), qPrintable(said));
        // The edit survives the write and a re-detect.
        buttonNamed(&dialog, QStringLiteral("重新检测"))->click();
        QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("GuidanceCodeRw"))->toPlainText(), QStringLiteral("my edited rules"));
    }

    void refusesAnInstanceThatWasRemoved()
    {
        const QString instance = home(".claude-instance-3/CLAUDE.md");
        // The folder is enough for the instance to be offered. Its file does not exist at any
        // point in this test.
        QVERIFY(QDir().mkpath(QFileInfo(instance).absolutePath()));
        McpGuidanceDialog dialog(Kind::ClaudeCode, instance);
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("GuidanceCombo"));
        // The path handed to the constructor picks the entry in the list.
        QCOMPARE(combo->currentText(), QStringLiteral("实例 3"));
        // Removed after the dialog built its list, so the entry is still selected but no longer
        // valid when the button is clicked.
        QVERIFY(QDir(home(".claude-instance-3")).removeRecursively());
        QString said;
        answerNextBox(&said);
        dialog.findChild<QPushButton *>(QStringLiteral("PrimaryButton"))->click();
        QVERIFY2(said.contains(QStringLiteral("目标不在可写入列表内（实例可能已被删除）：\n") + pathdisplay::forDisplay(instance)), qPrintable(said));
        // The write would otherwise create the folder again and revive an instance the user
        // deleted.
        QVERIFY(!QFileInfo::exists(instance));
        // After the refusal the list is built anew. The global file is the one entry left, and the
        // selection falls back to it.
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->count(), 1);
    }

    void promptAfterStart_data()
    {
        QTest::addColumn<bool>("outdated");
        QTest::addColumn<bool>("dismissedNow"); // the stored signature is the current one
        QTest::addColumn<bool>("prompted");
        QTest::newRow("nothing outdated") << false << false << false;
        QTest::newRow("dismissed this signature") << true << true << false;
        QTest::newRow("first time") << true << false << true;
    }
    void promptAfterStart()
    {
        QFETCH(bool, outdated);
        QFETCH(bool, dismissedNow);
        QFETCH(bool, prompted);
        QTemporaryDir other;
        if (outdated)
            QVERIFY(test::writeFile(other.filePath(QStringLiteral(".claude/CLAUDE.md")), block(QStringLiteral("x"), 5).toUtf8()));
        // The configuration is one shared object, so the row sets the signature itself and does
        // not inherit what an earlier row stored. An empty one stands for a user who has not
        // dismissed anything.
        ConfigManager::instance().setMcpGuidanceDismissedSignature(dismissedNow ? currentSignature() : QString());
        GuidanceUpdateManager manager(nullptr, other.path());
        // Connected before the check starts, so the signal cannot be missed.
        QSignalSpy checked(&manager, &GuidanceUpdateManager::checked);
        manager.checkNow();
        // The wait counts signals sent after it begins, so this relies on the check reporting
        // through the event loop and not from inside checkNow().
        QVERIFY(checked.wait(test::scaledMs(10000)));
        // The box is already there, or known not to come, when the signal arrives, so no further
        // wait is needed.
        QCOMPARE(manager.promptBox() != nullptr, prompted);
        if (QMessageBox *box = manager.promptBox()) {
            QVERIFY(box->informativeText().startsWith(QStringLiteral("\u2022 Claude Code · 本地生产环境（全局）\uFF1A")));
            // Esc answers "later": the signature is remembered, nothing is written.
            QTest::keyClick(box, Qt::Key_Escape);
            // Closing the box is finished through the event loop, so the pointer is polled until
            // it is null.
            QTRY_VERIFY(!manager.promptBox());
            QCOMPARE(ConfigManager::instance().mcpGuidanceDismissedSignature(), currentSignature());
            // The file still has its version 5 block. Answering later silences the prompt for this
            // signature but leaves the block outdated.
            QCOMPARE(detectState(QString::fromUtf8(test::readFile(other.filePath(QStringLiteral(".claude/CLAUDE.md")))), true), int(Outdated));
        }
    }

    void updateNowReportsInAToast()
    {
        QTemporaryDir other;
        const QString claude = other.filePath(QStringLiteral(".claude/CLAUDE.md"));
        const QString instance = other.filePath(QStringLiteral(".codex-instance-2/AGENTS.md"));
        QVERIFY(test::writeFile(claude, block(QStringLiteral("x"), 5).toUtf8()));
        QVERIFY(test::writeFile(instance, block(QStringLiteral("x"), 5).toUtf8()));
        // Differs from the current signature, so the prompt appears, and is recognisable
        // afterwards to show whether an update touched it.
        ConfigManager::instance().setMcpGuidanceDismissedSignature(QStringLiteral("v6-older"));
        GuidanceUpdateManager manager(nullptr, other.path());
        QSignalSpy notes(&manager, &GuidanceUpdateManager::notify);
        QSignalSpy checked(&manager, &GuidanceUpdateManager::checked);
        manager.checkNow();
        QVERIFY(checked.wait(test::scaledMs(10000)));
        QMessageBox *box = manager.promptBox();
        QVERIFY(box);
        // One bullet for each outdated file, counted while both still exist.
        QCOMPARE(box->informativeText().count(u'\u2022'), 2);
        // The Codex instance goes away before the answer.
        QVERIFY(QDir(other.filePath(QStringLiteral(".codex-instance-2"))).removeRecursively());
        // The update works on the list from the check, which still names the removed instance.
        buttonNamed(box, QStringLiteral("立即更新"))->click();
        QTRY_COMPARE(notes.count(), 1);
        QCOMPARE(notes.at(0).at(0).toString(), QStringLiteral("Vorpix · AI 规则部分未更新"));
        // The count of successes and failures comes first, then the failed target with its path
        // and the reason indented below it. The file that was written is not listed.
        QCOMPARE(notes.at(0).at(1).toString(),
                 QStringLiteral("成功 1 个，失败 1 个：\nCodex · 实例 2\uFF1A%1\n  该路径已不在可写入的目标列表里").arg(instance));
        QCOMPARE(detectState(QString::fromUtf8(test::readFile(claude)), true), int(Current));
        // Updating is not dismissing: the stored signature stays as it was, so what could not be
        // written can be offered again at a later check.
        QCOMPARE(ConfigManager::instance().mcpGuidanceDismissedSignature(), QStringLiteral("v6-older"));

        // All written: the short toast.
        QVERIFY(test::writeFile(claude, block(QStringLiteral("x"), 5).toUtf8()));
        GuidanceUpdateManager again(nullptr, other.path());
        QSignalSpy more(&again, &GuidanceUpdateManager::notify);
        // Called directly, past the check and the prompt, with a list that has one file. The toast
        // is sent before the call returns, so the count is compared without waiting.
        again.runUpdate(scanOutdated(other.path()));
        QCOMPARE(more.count(), 1);
        QCOMPARE(more.at(0).at(0).toString(), QStringLiteral("Vorpix · AI 规则已更新"));
        // With no failures the text gives just the number of files and no paths.
        QCOMPARE(more.at(0).at(1).toString(), QStringLiteral("已更新 1 个规则文件。"));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestMcpGuidanceUi)
#include "tst_mcpguidanceui.moc"
