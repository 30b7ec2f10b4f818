#pragma once

#include "workflow/workflowfile.h"
#include "workflow/workflowreview.h"
#include "workflow/workflowstore.h"

#include <QKeySequence>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPlainTextEdit;
class QTableView;

namespace vorpix {

class WorkflowStepModel;

namespace ui {
class Badge;
class Banner;
class Button;
class KeyField;
class TitleBar;
} // namespace ui

// The key chord a stored workflow hotkey names: Qt's portable form, or the native form
// an older version wrote; empty for none.
QKeySequence storedHotkeySequence(const QString &text);

// The workflow page: the stored workflows with a search field on the left; the
// selected one's name, notes, hotkey, history and steps on the right, where the user
// renames it, binds a global key, moves or deletes steps and saves; a bar that runs
// (and stops), deletes, exports and imports workflows; and above them a card that
// records new workflows from the page. It follows the store, the player and the
// recorder by their signals, so it shows replays and recordings started anywhere.
//
// One page lives in the process: the hub's workflow page (embedded). Without
// embedding it is a frameless window of its own. GUI thread only.
class WorkflowPanel : public QWidget {
    Q_OBJECT
public:
    explicit WorkflowPanel(QWidget *parent = nullptr);
    ~WorkflowPanel() override;

    // Hub page (true) or window (false).
    void setEmbedded(bool embedded);
    // Makes `id` the selected workflow (the first row when the list does not show it).
    void selectWorkflow(qint64 id);
    // The help box and the hotkey overview the hub's page head opens.
    void showHowTo();
    void showHotkeyList();
    // Rebuilds the list from the store and selects the current workflow again. Edits
    // not yet saved survive it unless that workflow itself changed in the store.
    void reload();
    // Window mode: hides a visible page, else shows it centred on the cursor's screen.
    void toggle();
    static int liveInstanceCount();

    qint64 currentId() const { return m_current.id; }
    // Name, notes, hotkey or steps differ from what the store holds.
    bool hasPendingEdits() const;

    // The page's dialogs, replaceable so that checks can answer them. Kinds of
    // showMessage: 0 information, 1 warning.
    std::function<QString(const QString &caption, const QString &proposedPath, const QString &filter)> askSavePath;
    std::function<QString(const QString &caption, const QString &filter)> askOpenPath;
    std::function<void(int kind, const QString &title, const QString &text, bool richText)> showMessage;
    std::function<bool(const QString &title, const QString &text)> confirm;
    // A question with what it is about whole below it, in a view that scrolls (an
    // import's steps).
    std::function<bool(const QString &title, const QString &text, const QString &details)> confirmWithDetails;
    // The action that already holds `keys` (one of the program's own hotkeys, or
    // another workflow's than `workflowId`), by the name the user knows it by; empty
    // when the keys are free. A save with keys someone holds is refused. Installed by
    // the hub's wiring; empty, nothing is checked.
    std::function<QString(const QKeySequence &keys, qint64 workflowId)> hotkeyHolder;

    // The controls, for checks and screenshots.
    QListWidget *workflowList() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *descriptionField() const { return m_desc; }
    ui::KeyField *hotkeyField() const { return m_hotkey; }
    // The steps of the selected workflow: a view over the working copy's steps, which
    // lays out only the rows in sight (a workflow can hold a thousand steps).
    QTableView *stepTable() const { return m_steps; }
    // The selected step whole, below the table.
    QPlainTextEdit *stepDetail() const { return m_stepDetail; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *emptyHint() const { return m_emptyHint; }
    QLabel *metaLine() const { return m_meta; }
    QLabel *recordHint() const { return m_recHint; }
    QProgressBar *progressBar() const { return m_progress; }
    ui::Badge *countBadge() const { return m_countBadge; }
    ui::Button *recordButton() const { return m_recordBtn; }
    ui::Button *runButton() const { return m_runBtn; }
    ui::Button *saveButton() const { return m_saveBtn; }
    ui::Button *moveUpButton() const { return m_upBtn; }
    ui::Button *moveDownButton() const { return m_downBtn; }
    ui::Button *deleteStepButton() const { return m_delStepBtn; }
    ui::Button *deleteButton() const { return m_deleteBtn; }
    ui::Button *exportButton() const { return m_exportBtn; }
    ui::Button *importButton() const { return m_importBtn; }

    // The boundary note: what a recording captures and what it never does.
    static QString boundaryNote();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ui::TitleBar *buildTitleBar();
    QWidget *buildRecordCard();
    QWidget *buildPrincipleBanner();
    QWidget *buildLeftList();
    QWidget *buildRightDetail();
    QWidget *buildActionBar();

    // The list again from the workflows the store gave last, through the search.
    void refilter();
    void showDetail(qint64 id, bool keepEdits);
    void fillFields();
    void updateMeta();
    void refillStepTable();
    void onMoveStep(int delta);
    void onDeleteStep();
    bool commitEdits();
    void onDelete();
    void setBusy(bool busy);
    // The rest of an import once its file was read off the GUI thread: the refusal, or
    // the review and the store.
    void importRead(const QString &unreadable, bool tooLarge, const workflowfile::Parsed &parsed,
                    const workflowreview::Preview &preview);
    void applyTheme();

    void updateRecordUi();
    void refreshCardIcon();
    void onToggleRecord();
    void onRun();
    void onExport();
    void onImport();
    void onReplayStarted(qint64 id, const QString &name, int totalSteps);
    void onReplayStep(int index, const QString &tool);
    void onReplayFinished(bool ok, const QString &summary);

    void warn(const QString &title, const QString &text, bool richText = false);
    void toast(const QString &text);

    QList<WorkflowSummary> m_all; // every stored workflow, as the last reload read them
    WorkflowRecord m_current;    // the working copy of the selected workflow
    WorkflowRecord m_stored;  // the same workflow as the store held it when loaded
    bool m_busy = false;
    bool m_importing = false; // a workflow file is being read
    bool m_startedHere = false; // the running replay came from this page's run button
    bool m_embedded = false;

    ui::TitleBar *m_titleBar = nullptr;
    QLabel *m_cardIcon = nullptr;
    QLabel *m_recHint = nullptr;
    ui::Button *m_cardImportBtn = nullptr;
    ui::Button *m_recordBtn = nullptr;
    ui::Banner *m_banner = nullptr;
    QLabel *m_sectionHead = nullptr;
    ui::Badge *m_countBadge = nullptr;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_emptyHint = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_desc = nullptr;
    ui::KeyField *m_hotkey = nullptr;
    ui::Button *m_clearHotkeyBtn = nullptr;
    QLabel *m_meta = nullptr;
    QTableView *m_steps = nullptr;
    WorkflowStepModel *m_stepModel = nullptr;
    QPlainTextEdit *m_stepDetail = nullptr;
    ui::Button *m_upBtn = nullptr;
    ui::Button *m_downBtn = nullptr;
    ui::Button *m_delStepBtn = nullptr;
    ui::Button *m_saveBtn = nullptr;
    ui::Button *m_runBtn = nullptr;
    ui::Button *m_deleteBtn = nullptr;
    ui::Button *m_exportBtn = nullptr;
    ui::Button *m_importBtn = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace vorpix
