/*
 * Finds usage-rules files that are out of date and offers to rewrite them. A check scans on a
 * worker thread and comes back to the manager's thread, where the current and the postponed
 * signature decide whether a prompt opens. Its answer either runs the update or stores the
 * signature as postponed. The flag m_checking and the guarded pointer m_prompt keep checks from
 * overlapping each other or an open prompt.
 */
#include "mcp/setup/guidanceupdatemanager.h"

#include "base/logger.h"
#include "base/pathdisplay.h"
#include "config/configmanager.h"

#include <QFutureWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent>

namespace vorpix {

namespace {

QString describe(const mcpguidance::OutdatedTarget &entry)
{
    // Indexed by the numeric value of entry.kind, so the order here must follow that enum. A value
    // outside 0 to 2 gives an empty client name instead of reading past the array.
    static const char *const names[] = {"Claude Code", "Codex", "Cursor"};
    const int kind = int(entry.kind);
    const QString client = kind >= 0 && kind < 3 ? QString::fromLatin1(names[kind]) : QString();
    return QStringLiteral("%1 · %2\uFF1A%3").arg(client, entry.target.label, pathdisplay::forDisplay(entry.target.path));
}

} // namespace

GuidanceUpdateManager::GuidanceUpdateManager(QObject *parent, const QString &homeDir)
    : Manager(parent)
    , m_home(homeDir)
{
}

void GuidanceUpdateManager::initialize()
{
    // With this as context, the timer's call is dropped if the manager is destroyed first.
    QTimer::singleShot(8000, Qt::CoarseTimer, this, [this] { checkNow(); });
}

void GuidanceUpdateManager::checkNow()
{
    // A call turned away here emits no checked(), so a caller waiting for that signal must not
    // count on one per call.
    if (m_prompt || m_checking)
        return;
    m_checking = true;
    using Outdated = QList<mcpguidance::OutdatedTarget>;
    auto *watcher = new QFutureWatcher<Outdated>(this);
    // Connected before setFuture, so even a scan that ends at once is reported.
    connect(watcher, &QFutureWatcher<Outdated>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_checking = false;
        // showPrompt is public and may have opened a box while the scan ran; the result is then
        // dropped, but checked() still follows.
        if (!m_prompt)
            showOutdated(watcher->result());
        Q_EMIT checked();
    });
    // The home folder is copied into the task, so the worker never touches the manager.
    watcher->setFuture(QtConcurrent::run([home = m_home] { return mcpguidance::scanOutdated(home); }));
}

void GuidanceUpdateManager::showOutdated(const QList<mcpguidance::OutdatedTarget> &list)
{
    const QString current = mcpguidance::currentSignature();
    const QString dismissed = ConfigManager::instance().mcpGuidanceDismissedSignature();
    qCInfo(vpService).noquote()
        << QStringLiteral("AI usage rules · outdated check · outdated = %1 · version \"%2\" · postponed \"%3\"")
               .arg(list.size())
               .arg(current, dismissed.isEmpty() ? QStringLiteral("-") : dismissed);
    if (mcpguidance::shouldPrompt(list, current, dismissed))
        showPrompt(list, current);
}

void GuidanceUpdateManager::showPrompt(const QList<mcpguidance::OutdatedTarget> &list, const QString &signature)
{
    QStringList lines;
    for (const mcpguidance::OutdatedTarget &entry : list)
        lines << QStringLiteral("\u2022 ") + describe(entry);
    auto *box = new QMessageBox(QMessageBox::Information, tr("Vorpix · AI 规则有新版本"),
                                tr("以下 AI 客户端里的 Vorpix 规则是旧版本。更新后，AI 才会按最新约定使用 Vorpix 的工具："),
                                QMessageBox::NoButton, nullptr);
    box->setObjectName(QStringLiteral("GuidanceUpdatePrompt"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(lines.join(u'\n') + QStringLiteral("\n\n")
                            + tr("「立即更新」只替换 Vorpix 标记块内部，块外你自己写的内容不动；写入前会备份为同目录的 .vorpix.bak。"));
    QPushButton *update = box->addButton(tr("立即更新"), QMessageBox::AcceptRole);
    box->addButton(tr("稍后"), QMessageBox::RejectRole);
    box->setDefaultButton(update);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    // The list and signature are captured by value because they must outlive this call. Closing
    // the box by any means other than the update button counts as postponing.
    connect(box, &QMessageBox::finished, this, [this, box, update, list, signature] {
        if (box->clickedButton() == update) {
            runUpdate(list);
            return;
        }
        ConfigManager::instance().setMcpGuidanceDismissedSignature(signature);
        qCInfo(vpService).noquote()
            << QStringLiteral("AI usage rules · the user chose Later · remembered version \"%1\"").arg(signature);
    });
    // The box has no parent and deletes itself on close; the QPointer then turns null, which lets
    // checkNow run again.
    m_prompt = box;
    box->show();
}

void GuidanceUpdateManager::runUpdate(const QList<mcpguidance::OutdatedTarget> &list)
{
    QList<mcpguidance::UpdateFailure> failures;
    const int ok = mcpguidance::updateAll(list, &failures, m_home);
    qCInfo(vpService).noquote()
        << QStringLiteral("AI usage rules · Update now · updated = %1 · failed = %2").arg(ok).arg(failures.size());
    if (failures.isEmpty()) {
        Q_EMIT notify(tr("Vorpix · AI 规则已更新"), tr("已更新 %n 个规则文件。", nullptr, ok));
        return;
    }
    QStringList items;
    for (const mcpguidance::UpdateFailure &f : std::as_const(failures))
        items << describe(f.target) + QStringLiteral("\n  ") + f.error;
    // tr fills %n with the failure count before arg runs: with ok = 2 and one failure, %n is 1 and
    // %1 is 2. The item text goes in last, so a percent sign in a path is not taken for a
    // placeholder.
    Q_EMIT notify(tr("Vorpix · AI 规则部分未更新"),
                  tr("成功 %1 个，失败 %n 个：\n%2", nullptr, int(failures.size())).arg(ok).arg(items.join(u'\n')));
}

} // namespace vorpix
