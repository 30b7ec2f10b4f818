#pragma once

#include "mcp/setup/mcpguidance.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorpix {

// Writes the usage-rules block into one instruction file of Claude Code (CLAUDE.md) or
// Codex (AGENTS.md): the client's candidate files with the state of their block, the
// chosen file's text beside the rules that will be written (editable), and a write
// that merges them after backing the file up. Writes only paths the client still
// offers. Modal, on its caller's stack.
class McpGuidanceDialog : public QDialog {
    Q_OBJECT
public:
    McpGuidanceDialog(mcpguidance::Kind kind, const QString &preferredPath, QWidget *parent = nullptr);
    ~McpGuidanceDialog() override;

    void reloadTargets(const QString &preferredPath);
    void syncSelection();
    void doApply();
    void applyTheme();
    static QString qss();

private:
    mcpguidance::Kind m_kind;
    QList<mcpguidance::Target> m_targets;
    QString m_recommended;
    QComboBox *m_combo = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_path = nullptr;
    QLabel *m_action = nullptr;
    QPlainTextEdit *m_current = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QPushButton *m_write = nullptr;
};

} // namespace vorpix
