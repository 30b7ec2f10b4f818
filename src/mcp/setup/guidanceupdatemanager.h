#pragma once

#include "base/manager.h"
#include "mcp/setup/mcpguidance.h"

#include <QPointer>

#include <QMessageBox>

namespace vorpix {

// Shortly after start, offers to renew the usage-rules blocks that went out of date in
// Claude Code's and Codex's instruction files: one non-modal prompt listing them;
// "立即更新" rewrites them all and reports in a toast, "稍后" (or closing the prompt)
// remembers the recommended rules' signature, so the user is asked again only once
// the rules change.
class GuidanceUpdateManager : public Manager {
    Q_OBJECT
public:
    explicit GuidanceUpdateManager(QObject *parent = nullptr, const QString &homeDir = QString());

    // Checks once, 8 s from now.
    void initialize() override;
    QString name() const override { return QStringLiteral("GuidanceUpdateManager"); }

    // Reads the instruction files off the GUI thread (each within its bound), then
    // prompts when one is out of date; checked() says the check is over.
    void checkNow();
    void showPrompt(const QList<mcpguidance::OutdatedTarget> &list, const QString &signature);
    void runUpdate(const QList<mcpguidance::OutdatedTarget> &list);
    QMessageBox *promptBox() const { return m_prompt; }

Q_SIGNALS:
    void notify(const QString &title, const QString &message);
    void checked();

private:
    void showOutdated(const QList<mcpguidance::OutdatedTarget> &list);

    QString m_home;
    bool m_checking = false;
    QPointer<QMessageBox> m_prompt;
};

} // namespace vorpix
