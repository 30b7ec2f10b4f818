#pragma once

#include "mcp/setup/mcpsetup.h"
#include "widgets/iconfactory.h"

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class QVariantAnimation;

namespace vorpix {

namespace ui {
class Badge;
class Banner;
class Button;
class Card;
class Pill;
class Switch;
} // namespace ui

struct McpAuditRow;

// The hub's MCP page: connecting outside AI clients (one row per client with its state
// and one-click write, re-point and remove), the permission gates and the time-limited
// mouse-and-keyboard grant, the link self-test, and the call audit with its CSV
// export. The hub builds one page and keeps it; every show re-reads the clients' files
// and the switches, and the store's change signals re-read the switches too, so a
// Reset or a wipe made elsewhere shows at once. Every outcome is told in the page's
// inline toast.
// The cards are built in mcppanel_clients.cpp, mcppanel_gates.cpp, mcppanel_diag.cpp
// and mcppanel_audit.cpp; this file holds the frame.
class McpPanel : public QWidget {
    Q_OBJECT
public:
    enum Tab : int { Clients = 0, Gate = 1, Diag = 2, Audit = 3 };
    enum class ToastKind : int { Success = 0, Warning = 1, Error = 2, Info = 3 };

    explicit McpPanel(QWidget *parent = nullptr);
    ~McpPanel() override;

    int currentTab() const { return m_currentTab < 0 ? 0 : m_currentTab; }
    void showTab(int tab);
    void showToast(const QString &text, ToastKind kind);
    static QString panelStyleSheet();
    void applyTheme();
    void refreshTabIcons();
    void syncNavToScroll();

    // Re-checks every client's file on a worker (a client's file can be large), then
    // shows the states, the counts and the update-all button, then the summary, and
    // emits clientsRefreshed(). A call while a check runs checks again after it.
    void refreshClients();
    // A check, install or removal of a client's file is running.
    bool clientWorkRunning() const { return m_clientChecks > 0 || m_clientWrites > 0; }
    void refreshSummary();
    void refreshArmState();
    // Reads the gate switches, the automation switches and the grant duration from the
    // settings without writing them back.
    void reloadSettings();
    // Runs the link self-test; refused while one runs (every trigger is disabled then).
    void runSelfTest();
    bool selfTestRunning() const { return m_probing; }
    void refreshAudit();
    // Shows only the remote calls made while locked within the range (1 s of slack at
    // both ends) and scrolls to the audit.
    void showAuditRange(const QDateTime &from, const QDateTime &to);
    // Writes the newest 1000 audit rows as CSV; false with the toast on any failure.
    bool exportAudit(const QString &path);

    // Shows the install dialog for these targets (their states read on a worker first)
    // and writes the ticked ones on a worker; `done` runs once the toast is shown.
    void installWithDialog(const QString &clientName, const QList<mcpsetup::ClaudeCodeTarget> &targets,
                           mcpsetup::ClientFormat format, const std::function<void()> &done);

    // The emergency-stop key as the page names it; empty when none is set.
    static QString emergencyStopKeyText();

Q_SIGNALS:
    void summaryChanged(const QString &summary);
    void selfTestRunningChanged(bool running);
    // The clients' files were checked again (their states may have changed).
    void clientsRefreshed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QHBoxLayout *addCardHead(ui::Card *card, const QString &title, const QString &note);
    ui::Card *buildStatusCard();
    QFrame *buildTabs(QVBoxLayout *content);
    QWidget *buildClientSection();
    QFrame *makeClientCard(const mcpsetup::McpClient &client, bool first);
    void updateAllStale();
    void chooseAndInstall(const QString &clientName, const QList<mcpsetup::ClaudeCodeTarget> &targets,
                          const QList<mcpsetup::IntegrationStatus> &states, mcpsetup::ClientFormat format,
                          const std::function<void()> &done);
    ui::Card *buildGateCard();
    ui::Card *buildAutomationCard();
    void refreshEmergencyKey();
    ui::Card *buildDiagCard();
    void finishSelfTest(const mcpsetup::ProbeResult &result);
    void appendLog(const QString &marker, const QString &text, bool counts = true);
    ui::Card *buildAuditCard();
    void exportAuditWithDialog();
    void setProbing(bool probing);

    // Frame
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
    bool m_animating = false;
    QList<QWidget *> m_sections;
    QList<QPushButton *> m_tabButtons;
    QList<IconFactory::Kind> m_tabIcons;
    int m_currentTab = -1;
    QWidget *m_bannerHost = nullptr;
    ui::Banner *m_banner = nullptr;
    QTimer *m_bannerTimer = nullptr;
    QTimer *m_auditReload = nullptr; // gathers a burst of new audit rows into one reload

    // Status card
    ui::Pill *m_buildPill = nullptr;
    ui::Badge *m_toolBadge = nullptr;
    ui::Badge *m_protocolBadge = nullptr;
    ui::Badge *m_connectedBadge = nullptr;
    ui::Button *m_statusSelfTest = nullptr;

    // Clients: each row's file, and how the row shows a state read off the GUI thread.
    struct ClientRow {
        QString path;
        mcpsetup::ClientFormat format = mcpsetup::ClientFormat::Json;
        std::function<void(const mcpsetup::IntegrationStatus &status, bool folderMissing)> show;
    };
    QList<ClientRow> m_clientRows;
    int m_clientChecks = 0;  // checks running
    int m_clientWrites = 0;  // installs or removals running
    bool m_checkAgain = false;
    // Runs `work` on a worker and `done` with its result on the GUI thread, while the
    // page lives.
    template <class T>
    void offGuiThread(std::function<T()> work, std::function<void(const T &)> done);
    void setClientButtonsBusy(bool busy);
    void disableClientWrites();
    ui::Badge *m_staleBadge = nullptr;
    ui::Button *m_updateAll = nullptr;

    // Gates
    ui::Switch *m_allowScreenshot = nullptr;
    ui::Switch *m_allowDelete = nullptr;
    ui::Switch *m_allowRecording = nullptr;
    ui::Switch *m_autoLaunch = nullptr;
    ui::Switch *m_keepAiShots = nullptr;

    // Automation
    ui::Switch *m_master = nullptr;
    ui::Switch *m_alwaysAllow = nullptr;
    ui::Switch *m_allowLocked = nullptr;
    QComboBox *m_armSecs = nullptr;
    ui::Button *m_grant = nullptr;
    ui::Button *m_revoke = nullptr;
    ui::Banner *m_stopBanner = nullptr;
    QLabel *m_armState = nullptr;
    QLabel *m_armScope = nullptr; // whom the grants cover
    QLabel *m_countdown = nullptr;

    // Self-test
    QPlainTextEdit *m_log = nullptr;
    ui::Badge *m_resultBadge = nullptr;
    ui::Button *m_diagStart = nullptr;
    mcpsetup::ProbeResult m_lastProbe;
    bool m_selfTestRan = false;
    bool m_probing = false;
    int m_passed = 0;
    int m_failed = 0;
    int m_skipped = 0;

    // Audit
    QTableWidget *m_auditTable = nullptr;
    QLineEdit *m_auditFilter = nullptr;
    QComboBox *m_auditOrigin = nullptr;
    QWidget *m_rangeBar = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QDateTime m_rangeFrom;
    QDateTime m_rangeTo;
    ui::Badge *m_auditCount = nullptr;
    ui::Badge *m_auditRefused = nullptr;
    QHash<qint64, QPixmap> m_auditThumbs; // by audit row id, scaled to 48 × 48
};

namespace mcpaudit {

// The call audit as a CSV file: UTF-8 with a byte order mark, a header line (the
// translated "时间,工具,参数摘要,结果,判定,发起方,来源,锁屏时"), then one line per row:
// the time (yyyy-MM-ddTHH:mm:ss, local), tool, parameters, result, verdict, caller and
// origin as quoted fields (quotes doubled), the locked flag as 1 or 0. Every line
// break is CR LF, also inside fields. A field that begins with "=", "+", "-", "@", a
// tab or CR gets an apostrophe before it inside the quotes, so a spreadsheet shows it
// as text instead of running it as a formula (the values come from AI clients).
QByteArray csv(const QList<McpAuditRow> &rows);

} // namespace mcpaudit

} // namespace vorpix
