// The workflow page: its frame, the list, the detail with its step table, editing,
// saving and deleting. Recording, running, export, import and the two help boxes are
// in workflowpanel_actions.cpp.

#include "workflow/workflowpanel.h"

#include "mcp/mcptooldispatcher.h"

#include "base/keynames.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "capture/input/hotkeyrule.h"
#include "capture/input/hotkeyservice.h"
#include "mcp/mcptooldispatcher.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/keyfield.h"
#include "widgets/theme.h"
#include "widgets/titlebar.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowreview.h"
#include "widgets/filechooser.h"
#include "widgets/shownbound.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QAbstractTableModel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vorpix {

// Reads the portable form first and takes the native form only when that gives an empty sequence.
// Blank text ends as an empty sequence, which the key field shows as no key.
QKeySequence storedHotkeySequence(const QString &text)
{
    const QString trimmed = text.trimmed();
    QKeySequence sequence = QKeySequence::fromString(trimmed, QKeySequence::PortableText);
    if (sequence.isEmpty())
        sequence = QKeySequence::fromString(trimmed, QKeySequence::NativeText);
    return sequence;
}

namespace {

// Raised in the constructor and lowered in the destructor. A second page is reported in the log
// but not prevented.
int s_liveInstances = 0;

// The portable form is what commitEdits saves and what hasPendingEdits compares with the stored
// text. An unset field gives an empty string, the same as a record without a hotkey.
QString hotkeyText(const ui::KeyField *field)
{
    const QKeySequence sequence = field->keys();
    return sequence.isEmpty() ? QString() : sequence.toString(QKeySequence::PortableText);
}

// Whether the store's copy is still the one the page loaded: then edits made on the
// page meanwhile are still edits of it. A new run count alone changes nothing here.
bool sameStoredContent(const WorkflowRecord &a, const WorkflowRecord &b)
{
    // updatedAt takes part, so a record saved again counts as new even when its texts and steps
    // are equal. createdAt, lastRunAt and runCount are left out: a finished replay must not look
    // like a change of content.
    return a.id == b.id && a.name == b.name && a.description == b.description && a.hotkey == b.hotkey
        && a.steps == b.steps && a.updatedAt == b.updatedAt;
}

} // namespace

// The step table's rows: a copy of the working copy's steps (shared, not copied, until
// either changes), read as the view asks for the rows it shows, so a long workflow
// costs no more to show than a short one.
class WorkflowStepModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view drop its current row and selection, so a caller that wants a row to
    // stay selected has to select it again afterwards, as onMoveStep and onDeleteStep do.
    void setSteps(const QList<WorkflowStep> &steps)
    {
        beginResetModel();
        m_steps = steps;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent asks for the children of a cell. The table is flat, so the answer is 0
        // here and in columnCount.
        return parent.isValid() ? 0 : int(m_steps.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The three roles share one text per cell, so the tool tip and the accessible text say
        // what the cell says. Other roles get an empty QVariant, which leaves the view its
        // defaults.
        if (!index.isValid() || index.row() >= m_steps.size()
            || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole))
            return {};
        const WorkflowStep &step = m_steps.at(index.row());
        switch (index.column()) {
        case 0:
            return QString::number(index.row() + 1);
        case 1:
            return step.tool;
        case 2:
            return workflowreview::stepTarget(step);
        default:
            return workflowreview::stepArguments(step, 300);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            return QStringLiteral("#");
        case 1:
            // The model has no Q_OBJECT of its own, so its headings are looked up in the page's
            // translation context.
            return WorkflowPanel::tr("动作");
        case 2:
            return WorkflowPanel::tr("目标");
        default:
            return WorkflowPanel::tr("参数");
        }
    }

private:
    QList<WorkflowStep> m_steps;
};

// Order matters here. The dialog functions are set first, then the widgets are built, then the
// signals are connected, and only then do applyTheme, updateRecordUi and reload run, because they
// write to the widgets made before them.
WorkflowPanel::WorkflowPanel(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WorkflowPanel"));
    setAttribute(Qt::WA_StyledBackground);
    ++s_liveInstances;
    if (s_liveInstances > 1)
        qCWarning(vpUi).noquote()
            << QStringLiteral("Workflows · workflow panels open at once = %1 · there should be only the one in the "
                              "control center")
                   .arg(s_liveInstances);
    setWindowTitle(tr("操作流"));
    resize(980, 600);

    // The page reaches its file dialogs, messages and questions through these function members.
    // The defaults open real dialogs with the page as parent; another function put in their place
    // is used instead, with no change to the code that calls them.
    askSavePath = [this](const QString &caption, const QString &proposed, const QString &filter) {
        return filechooser::saveFile(this, caption, proposed, filter);
    };
    askOpenPath = [this](const QString &caption, const QString &filter) {
        return filechooser::openFile(this, caption, filter);
    };
    // Kind 0 is a plain notice and any other value a warning; warn passes 1. The text is shown as
    // plain text unless the caller asks for rich text, so a workflow's name is not read as markup
    // by default.
    showMessage = [this](int kind, const QString &title, const QString &text, bool richText) {
        const auto format = richText ? VorpixMessageBox::RichText : VorpixMessageBox::PlainText;
        if (kind == 0)
            VorpixMessageBox::info(this, title, text, format);
        else
            VorpixMessageBox::warning(this, title, text, format);
    };
    confirm = [this](const QString &title, const QString &text) {
        return VorpixMessageBox::confirm(this, title, text) == VorpixMessageBox::Yes;
    };
    confirmWithDetails = [this](const QString &title, const QString &text, const QString &details) {
        return VorpixMessageBox::confirmWithDetails(this, title, text, details, tr("导入后会执行的步骤"), details.size())
            == VorpixMessageBox::Yes;
    };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The title bar and the action bar are added to the outer layout, the rest to the scroll area
    // between them, so both bars stay in place while the body scrolls.
    root->addWidget(buildTitleBar());
    // On a short window the page scrolls: the steps keep the room to be read.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("WfScroll"));
    // The body follows the viewport's size and is scrolled only when its minimum height no longer
    // fits. Without this it would keep its own size and leave the room of a large window unused.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("WfScrollBody"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 12);
    bodyLayout->setSpacing(12);
    bodyLayout->addWidget(buildRecordCard());
    bodyLayout->addWidget(buildPrincipleBanner());
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("WfBody"));
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(buildLeftList(), 0);
    frameLayout->addWidget(buildRightDetail(), 1);
    bodyLayout->addWidget(frame, 1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    root->addWidget(buildActionBar());

    // The page does not poll: a change in the store, whoever made it, arrives here and rebuilds
    // the list, and showDetail decides then whether the user's unsaved edits stay.
    connect(&WorkflowStore::instance(), &WorkflowStore::workflowsChanged, this, &WorkflowPanel::reload);
    WorkflowPlayer &player = WorkflowPlayer::instance();
    connect(&player, &WorkflowPlayer::started, this, &WorkflowPanel::onReplayStarted);
    connect(&player, &WorkflowPlayer::stepStarted, this, &WorkflowPanel::onReplayStep);
    connect(&player, &WorkflowPlayer::finished, this, &WorkflowPanel::onReplayFinished);
    WorkflowRecorder &recorder = WorkflowRecorder::instance();
    connect(&recorder, &WorkflowRecorder::recordingChanged, this, &WorkflowPanel::updateRecordUi);
    connect(&recorder, &WorkflowRecorder::stepRecorded, this, &WorkflowPanel::updateRecordUi);
    ui::subscribeTheme(this, [this] { applyTheme(); });

    applyTheme();
    // A replay already under way (the page is built while one runs) shows at once.
    m_busy = player.isRunning();
    updateRecordUi();
    // Has to come after m_busy is set: reload runs through refilter and showDetail to
    // setBusy(m_busy). The other way round, the buttons would be set for an idle page while a
    // replay runs.
    reload();
}

WorkflowPanel::~WorkflowPanel()
{
    --s_liveInstances;
}

int WorkflowPanel::liveInstanceCount()
{
    return s_liveInstances;
}

ui::TitleBar *WorkflowPanel::buildTitleBar()
{
    m_titleBar = new ui::TitleBar;
    m_titleBar->setLogo(IconFactory::appLogo(20));
    m_titleBar->setTitle(tr("操作流 — Vorpix"));
    m_titleBar->setButtons(ui::TitleBar::Button::Close);
    // Closing only hides the page, so its connections, the selected workflow and unsaved edits are
    // still there when it is shown again.
    connect(m_titleBar, &ui::TitleBar::closeRequested, this, &QWidget::hide);
    return m_titleBar;
}

// The list and the empty hint sit in the same column with equal stretch; refilter shows one and
// hides the other, so whichever is visible takes the whole room.
QWidget *WorkflowPanel::buildLeftList()
{
    auto *pane = new QFrame;
    pane->setObjectName(QStringLiteral("WfListPane"));
    pane->setFixedWidth(260);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    m_sectionHead = new QLabel(tr("已保存的操作流"));
    m_sectionHead->setObjectName(QStringLiteral("WfSectionHead"));
    m_countBadge = new ui::Badge(QString(), ui::Tone::Neutral);
    head->addWidget(m_sectionHead);
    head->addWidget(m_countBadge);
    head->addStretch();
    layout->addLayout(head);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("WfSearch"));
    m_search->setPlaceholderText(tr("按名称 / 步骤里的工具名搜"));
    m_search->setAccessibleName(tr("搜索操作流"));
    m_search->setClearButtonEnabled(true);
    QAction *magnifier = m_search->addAction(
        IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14), QLineEdit::LeadingPosition);
    // The icon is a picture drawn in one colour, which the page's style sheet cannot change, so it
    // is drawn again for each theme.
    ui::subscribeTheme(magnifier, [magnifier] {
        magnifier->setIcon(IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14));
    });
    // Typing filters what the store gave last; the store is read again when it changes.
    connect(m_search, &QLineEdit::textChanged, this, &WorkflowPanel::refilter);
    layout->addWidget(m_search);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("WfList"));
    m_list->setAccessibleName(tr("已保存的操作流"));
    // This is the path of a user's own choice: keepEdits is false, so the chosen record is loaded
    // afresh and unsaved edits of the one before are dropped. refilter blocks the list's signals
    // while it rebuilds so as not to end up here.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // The item is null when the list loses its current row, for example when it is emptied.
        if (item)
            showDetail(item->data(Qt::UserRole).toLongLong(), false);
    });
    layout->addWidget(m_list, 1);

    m_emptyHint = new QLabel(tr("还没有操作流。\n\n点上面的「录制新操作流」开录，\n或者用「导入…」把别人\n分享的流程装进来。"));
    m_emptyHint->setObjectName(QStringLiteral("WfEmptyHint"));
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_emptyHint, 1);
    return pane;
}

QWidget *WorkflowPanel::buildRightDetail()
{
    auto *pane = new QFrame;
    pane->setObjectName(QStringLiteral("WfDetailPane"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    // Puts a caption and its field in one row and returns the row, so that a caller can add more
    // to it, as the hotkey row does with its clear button. The buddy ties the caption to the field
    // for accessibility tools.
    auto fieldRow = [&](const QString &label, QWidget *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *caption = new QLabel(label);
        caption->setObjectName(QStringLiteral("WfFieldLabel"));
        caption->setBuddy(field);
        row->addWidget(caption);
        row->addWidget(field, 1);
        layout->addLayout(row);
        return row;
    };
    m_name = new QLineEdit;
    m_name->setMaxLength(WorkflowRecord::kMaxNameChars);
    m_name->setPlaceholderText(tr("流程名（唯一，AI 按它调用）"));
    m_name->setAccessibleName(tr("流程名称"));
    fieldRow(tr("名称"), m_name);
    m_desc = new QLineEdit;
    m_desc->setMaxLength(WorkflowRecord::kMaxDescriptionChars);
    m_desc->setPlaceholderText(tr("这条流程是干嘛的（可空）"));
    m_desc->setAccessibleName(tr("流程说明"));
    fieldRow(tr("说明"), m_desc);
    m_hotkey = new ui::KeyField;
    m_hotkey->setObjectName(QStringLiteral("WfHotkeyField"));
    m_hotkey->setAccessibleName(tr("流程热键"));
    m_hotkey->setEmptyText(tr("点这里，按下想用的组合键"));
    m_hotkey->setToolTip(tr("按下想用的组合键，要带 Ctrl、Alt 或 Super（也可以只用 F1–F12）。打字和日常编辑要用的键（如 Ctrl+C、Ctrl+A）不能用。"));
    // The rule answers with the reason for a refusal, and an empty text means the keys are
    // allowed. fillFields and commitEdits ask the same rule, so a key is judged alike when it is
    // typed, loaded and saved.
    m_hotkey->setRule([](QKeyCombination keys) { return hotkeyrule::refusal(keys); });
    // While it records, the program's own hotkeys give way: any key can be bound.
    HotkeyService::instance().suspendWhileRecording(m_hotkey);
    connect(m_hotkey, &ui::KeyField::refused, this, [this](const QKeySequence &, const QString &why) {
        m_status->setText(why);
        warn(tr("这组键不能做热键"), why);
    });
    m_clearHotkeyBtn = new ui::Button(tr("清除"), ui::Button::Variant::Default);
    m_clearHotkeyBtn->setSizeVariant(ui::Button::SizeVariant::Small);
    m_clearHotkeyBtn->setToolTip(tr("解除绑定（流程本身不受影响）"));
    m_clearHotkeyBtn->setAccessibleName(tr("清除热键"));
    // Empties the field only. The stored hotkey stays until commitEdits saves the record, and
    // choosing another workflow first drops the change.
    connect(m_clearHotkeyBtn, &QPushButton::clicked, m_hotkey, [this] { m_hotkey->setKeys(QKeySequence()); });
    fieldRow(tr("热键"), m_hotkey)->addWidget(m_clearHotkeyBtn);

    m_meta = new QLabel;
    m_meta->setObjectName(QStringLiteral("WfMeta"));
    layout->addWidget(m_meta);

    m_steps = new QTableView;
    // The table owns the model as its parent, so the two go together and m_stepModel needs no
    // delete.
    m_stepModel = new WorkflowStepModel(m_steps);
    m_steps->setModel(m_stepModel);
    m_steps->setObjectName(QStringLiteral("WfStepTable"));
    m_steps->setAccessibleName(tr("步骤"));
    m_steps->verticalHeader()->hide();
    // Rows of one height: the view never measures a row.
    m_steps->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_steps->setWordWrap(false);
    m_steps->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_steps->setSelectionMode(QAbstractItemView::SingleSelection);
    m_steps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = m_steps->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_steps->setColumnWidth(0, 36);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    // Columns fit the rows in sight, not every row of a long workflow.
    header->setResizeContentsPrecision(0);
    // Its heading and three steps at least, however short the window.
    m_steps->setMinimumHeight(header->sizeHint().height() + 3 * m_steps->verticalHeader()->defaultSectionSize()
                              + 2 * m_steps->frameWidth());
    layout->addWidget(m_steps, 1);
    // A cell shows the start of what a step types or launches; the selected step shows
    // here whole, every argument, scrolling where it is long.
    m_stepDetail = new QPlainTextEdit;
    m_stepDetail->setObjectName(QStringLiteral("WfStepDetail"));
    m_stepDetail->setAccessibleName(tr("所选步骤"));
    m_stepDetail->setAccessibleDescription(tr("选中的这一步会做什么，完整的参数"));
    m_stepDetail->setReadOnly(true);
    // Must follow setReadOnly, which sets the interaction flags itself. The keyboard flag lets the
    // text be walked through and selected without a mouse.
    m_stepDetail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_stepDetail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_stepDetail->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_stepDetail->setPlaceholderText(tr("选中一步，这里显示它完整的动作和参数"));
    // Four lines of text and 14 pixels for the margins and frame: with a line spacing of 17 the
    // box is 82 pixels high, and longer text scrolls.
    m_stepDetail->setFixedHeight(m_stepDetail->fontMetrics().lineSpacing() * 4 + 14);
    // One step's arguments at most: what a replayed step may carry.
    ui::setShownChars(m_stepDetail, McpToolDispatcher::kMaxArgumentBytes + 1024);
    layout->addWidget(m_stepDetail);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would hear nothing.
    connect(m_steps->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The row is -1 when there is no current step, and the box is emptied then. The
                // step is read from m_current, whose steps the model was last given, so the row
                // means the same step in both.
                const int row = current.row();
                ui::showPlainText(m_stepDetail, row >= 0 && row < m_current.steps.size()
                                                    ? workflowreview::stepLine(m_current.steps.at(row), row)
                                                    : QString());
            });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto small = [](const QString &text, ui::Button::Variant variant) {
        auto *b = new ui::Button(text, variant);
        b->setSizeVariant(ui::Button::SizeVariant::Small);
        return b;
    };
    m_upBtn = small(tr("上移"), ui::Button::Variant::Default);
    m_downBtn = small(tr("下移"), ui::Button::Variant::Default);
    m_delStepBtn = small(tr("删除这一步"), ui::Button::Variant::Danger);
    m_saveBtn = new ui::Button(tr("保存改动"), ui::Button::Variant::Primary);
    connect(m_upBtn, &QPushButton::clicked, this, [this] { onMoveStep(-1); });
    connect(m_downBtn, &QPushButton::clicked, this, [this] { onMoveStep(1); });
    connect(m_delStepBtn, &QPushButton::clicked, this, &WorkflowPanel::onDeleteStep);
    // Only success is announced here. commitEdits has already told the user why when a check or
    // the save fails.
    connect(m_saveBtn, &QPushButton::clicked, this, [this] {
        if (commitEdits())
            toast(tr("改动已保存"));
    });
    buttons->addWidget(m_upBtn);
    buttons->addWidget(m_downBtn);
    buttons->addWidget(m_delStepBtn);
    buttons->addStretch();
    buttons->addWidget(m_saveBtn);
    layout->addLayout(buttons);
    return pane;
}

// These buttons act on the whole workflow, unlike the ones under the step table. They are built
// without regard to selection or replay; setBusy sets which of them can be pressed, and turns the
// run button into a stop button.
QWidget *WorkflowPanel::buildActionBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("WfActionBar"));
    bar->setFixedHeight(48);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(8);
    m_runBtn = new ui::Button(tr("▶ 运行"), ui::Button::Variant::Primary);
    m_deleteBtn = new ui::Button(tr("删除流程"), ui::Button::Variant::Danger);
    m_exportBtn = new ui::Button(tr("导出…"), ui::Button::Variant::Default);
    m_importBtn = new ui::Button(tr("导入…"), ui::Button::Variant::Default);
    connect(m_runBtn, &QPushButton::clicked, this, &WorkflowPanel::onRun);
    connect(m_deleteBtn, &QPushButton::clicked, this, &WorkflowPanel::onDelete);
    connect(m_exportBtn, &QPushButton::clicked, this, &WorkflowPanel::onExport);
    connect(m_importBtn, &QPushButton::clicked, this, &WorkflowPanel::onImport);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("WfProgress"));
    m_progress->setFixedWidth(160);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("WfStatus"));
    layout->addWidget(m_runBtn);
    layout->addWidget(m_deleteBtn);
    layout->addWidget(m_exportBtn);
    layout->addWidget(m_importBtn);
    layout->addWidget(m_progress);
    layout->addWidget(m_status, 1);
    return bar;
}

// The only place where the summaries are read from the store. Everything that may have changed the
// store comes through here, while typing in the search box calls refilter alone and works on
// m_all.
void WorkflowPanel::reload()
{
    m_all = WorkflowStore::instance().summaries();
    refilter();
}

// Rebuilds the list from m_all and then loads the detail for the row it selects. A workflow
// matches when its name or the name of one of its tools contains the filter, in either case; an
// empty filter matches them all. The detail is loaded even when the same row stays selected, since
// the store's copy may have changed.
void WorkflowPanel::refilter()
{
    // Read before the rebuild, because showDetail below replaces m_current.
    const qint64 keep = m_current.id;
    const QList<WorkflowSummary> &all = m_all;
    const QString filter = m_search->text().trimmed();
    int shown = 0;
    int keepRow = -1;
    {
        // Clearing and filling the list can move its current item. Unblocked, that would call
        // showDetail with keepEdits false and throw away what the user is editing.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const WorkflowSummary &r : all) {
            bool match = filter.isEmpty() || r.name.contains(filter, Qt::CaseInsensitive);
            for (qsizetype i = 0; !match && i < r.tools.size(); ++i)
                match = r.tools.at(i).contains(filter, Qt::CaseInsensitive);
            if (!match)
                continue;
            // The row shows the name; the accessibility bus reads the row whole, so it is
            // held to what a control shows (the row is found by its id, never by its text).
            auto *item = new QListWidgetItem(ui::shownText(r.name) + u'\n' + tr("%n 步", nullptr, r.stepCount)
                                             + QStringLiteral(" · ") + tr("跑过 %n 次", nullptr, r.runCount));
            // Stored as qlonglong, since the readers take it back with toLongLong.
            item->setData(Qt::UserRole, qlonglong(r.id));
            m_list->addItem(item);
            // The row counts shown items, not places in m_all. With ids 4, 7 and 9, a filter that
            // hides 7 and 9 as the kept id, keepRow is 1.
            if (r.id == keep)
                keepRow = shown;
            ++shown;
        }
    }
    const int total = int(all.size());
    // tr fills %n with the total and arg then fills %1 with the matches: two of five show as "2 /
    // 5 条". Without a filter the total stands alone, and with no workflows the badge is hidden.
    m_countBadge->setText(filter.isEmpty() ? tr("%n 条", nullptr, total) : tr("%1 / %n 条", nullptr, total).arg(shown));
    m_countBadge->setVisible(total > 0);
    m_emptyHint->setVisible(shown == 0);
    m_list->setVisible(shown > 0);
    if (shown > 0) {
        m_emptyHint->setText(tr("还没有操作流。\n\n点上面的「录制新操作流」开录，\n或者用「导入…」把别人\n分享的流程装进来。"));
        // When the kept workflow is not among the rows (deleted, filtered out or none chosen yet),
        // the first row is taken and its record is shown.
        const int row = keepRow >= 0 ? keepRow : 0;
        {
            // Blocked so that the explicit call below is the only load. The list's own handler
            // would pass keepEdits false.
            const QSignalBlocker blocker(m_list);
            m_list->setCurrentRow(row);
        }
        showDetail(m_list->item(row)->data(Qt::UserRole).toLongLong(), true);
        return;
    }
    m_emptyHint->setText(total > 0 ? tr("没有匹配「%1」的操作流。\n\n搜索同时匹配流程名称和步骤里的工具名。").arg(filter)
                                   : tr("还没有操作流。\n\n点上面的「录制新操作流」开录，\n或者用「导入…」把别人\n分享的流程装进来。"));
    // With no rows there is nothing to edit: -1 skips the store lookup, empties the fields and the
    // step table, and leaves the buttons that need a workflow disabled.
    showDetail(-1, false);
}

// There is no dirty flag: the fields and the working steps are compared with m_stored each time.
// Typing a letter and removing it again therefore leaves nothing pending, while a blank added
// after the name does count.
bool WorkflowPanel::hasPendingEdits() const
{
    if (m_current.id < 1)
        return false;
    return m_name->text() != m_stored.name || m_desc->text() != m_stored.description
        || hotkeyText(m_hotkey) != m_stored.hotkey || m_current.steps != m_stored.steps;
}

// Loads the record with this id into the page, or empties the page when the id is not positive or
// the store does not have it. m_current is the working copy, in which steps are moved and deleted;
// m_stored is the store's copy that edits are measured against.
void WorkflowPanel::showDetail(qint64 id, bool keepEdits)
{
    std::optional<WorkflowRecord> stored;
    if (id > 0)
        stored = WorkflowStore::instance().find(id);
    // Edits stay only when the same workflow is asked for again and its stored content has not
    // changed since it was loaded. If a replay raises the run count from 4 to 5 while the user is
    // renaming the workflow, the new name stays in the field and the history line shows 5. If the
    // stored steps or texts changed, the store's copy is loaded instead.
    if (keepEdits && stored && id == m_current.id && hasPendingEdits() && sameStoredContent(*stored, m_stored)) {
        // A change elsewhere (another workflow saved, a replay counted) keeps what the
        // user is editing here; only the history line follows the store.
        m_stored = *stored;
        // Copied one by one, because m_current holds the steps as the user has arranged them and
        // assigning the whole record would undo that.
        m_current.createdAt = stored->createdAt;
        m_current.updatedAt = stored->updatedAt;
        m_current.lastRunAt = stored->lastRunAt;
        m_current.runCount = stored->runCount;
        updateMeta();
        setBusy(m_busy);
        return;
    }
    // A missing record becomes a default one, which the page takes as nothing selected. Working
    // copy and stored copy start equal, so nothing is pending right after a load.
    m_current = stored.value_or(WorkflowRecord{});
    m_stored = m_current;
    fillFields();
    updateMeta();
    refillStepTable();
    // Called with the unchanged state on purpose: which buttons are enabled also depends on
    // whether a workflow is selected, and that may just have changed.
    setBusy(m_busy);
}

void WorkflowPanel::fillFields()
{
    const QSignalBlocker nameBlock(m_name);
    const QSignalBlocker descBlock(m_desc);
    m_name->setText(m_current.name);
    m_desc->setText(m_current.description);
    const QKeySequence sequence = storedHotkeySequence(m_current.hotkey);
    // A recording begun under the workflow shown before must end first, so that the keys pressed
    // for it cannot land on this one.
    m_hotkey->cancelRecording();
    m_hotkey->setKeys(sequence);
    // A key kept from an older version that no global hotkey may have is shown with why
    // it does not act.
    if (const QString why = hotkeyrule::refusal(sequence); !why.isEmpty() && m_current.id > 0)
        m_status->setText(tr("这条操作流的热键没有生效：%1").arg(why));
    const bool selected = m_current.id > 0;
    // The hotkey field and its clear button follow the selection here; setBusy handles the name,
    // the description and the other buttons.
    m_hotkey->setEnabled(selected);
    m_clearHotkeyBtn->setEnabled(selected);
}

void WorkflowPanel::updateMeta()
{
    if (m_current.id < 1) {
        m_meta->clear();
        return;
    }
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    // tr fills %n with the run count, then arg fills both times. A workflow that has not run has
    // an invalid lastRunAt, for which "从未" stands in place of a date.
    m_meta->setText(tr("创建于 %1 · 上次运行 %2 · 共运行 %n 次", nullptr, m_current.runCount)
                        .arg(m_current.createdAt.toString(format),
                             m_current.lastRunAt.isValid() ? m_current.lastRunAt.toString(format) : tr("从未")));
}

void WorkflowPanel::refillStepTable()
{
    m_stepModel->setSteps(m_current.steps);
    // A model reset clears the selection without a currentRowChanged signal, so the box would go
    // on showing a step of the earlier table. A caller that selects a row afterwards fills it
    // again.
    m_stepDetail->clear();
}

// Swaps the selected step with its neighbour in the working copy only; the store keeps the old
// order until commitEdits. The step moves one place per click, with -1 for up and 1 for down.
void WorkflowPanel::onMoveStep(int delta)
{
    const int row = m_steps->currentIndex().row();
    const int target = row + delta;
    // Covers no selection (row -1) and both ends. The first step moved up has target -1; the last
    // of three moved down has target 3, which equals the size.
    if (m_current.id < 1 || row < 0 || target < 0 || target >= m_current.steps.size())
        return;
    m_current.steps.swapItemsAt(row, target);
    refillStepTable();
    // The selection goes with the moved step, so further clicks carry the same step on, and
    // selecting it fills the detail box again.
    m_steps->selectRow(target);
    m_status->setText(tr("已调整顺序 —— 点「保存改动」生效"));
}

void WorkflowPanel::onDeleteStep()
{
    const int row = m_steps->currentIndex().row();
    if (m_current.id < 1 || row < 0 || row >= m_current.steps.size())
        return;
    // A workflow keeps at least one step. workflowfile::parse refuses a file without steps too, so
    // an exported workflow could otherwise not be imported again.
    if (m_current.steps.size() == 1) {
        warn(tr("不能删"), tr("这是最后一步。流程至少要有一步 —— 要整个不要，请用「删除流程」。"));
        return;
    }
    m_current.steps.removeAt(row);
    refillStepTable();
    // The step that moved up into the gap is selected, or the new last one. Of five steps,
    // deleting row 1 selects row 1 again; deleting row 4 leaves four steps, and min(4, 3) selects
    // row 3.
    m_steps->selectRow(std::min(row, int(m_current.steps.size()) - 1));
    m_status->setText(tr("已删除第 %1 步 —— 点「保存改动」生效").arg(row + 1));
}

// Checks the name, the hotkey rule and the hotkey's holder in that order, then saves. Returns true
// only when the store has taken the record; a refusal leaves the fields and the working steps as
// they are, so the user can correct them and save again.
bool WorkflowPanel::commitEdits()
{
    if (m_current.id < 1)
        return false;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        warn(tr("名称不能为空"), tr("流程名是 AI 调用它的句柄，必须填。"));
        return false;
    }
    // A key typing or everyday work needs (kept from an older version) is not saved
    // again; a key the program or another workflow already holds would never reach this
    // one: both are refused here, as the hotkey page refuses them.
    const QKeySequence keys = m_hotkey->keys();
    // A refused key stops the save only when it differs from the stored one. A workflow that
    // already carries such a key can still be renamed or have its steps changed.
    if (const QString why = hotkeyrule::refusal(keys); !why.isEmpty() && hotkeyText(m_hotkey) != m_stored.hotkey) {
        m_status->setText(why);
        warn(tr("这组键不能做热键"), why);
        return false;
    }
    // hotkeyHolder is optional: when it is not set, or the field holds no key, nothing is asked.
    // It gets this workflow's id along with the keys, and an empty answer means that the keys are
    // free.
    if (const QString holder = hotkeyHolder && !keys.isEmpty() ? hotkeyHolder(keys, m_current.id) : QString();
        !holder.isEmpty()) {
        const QString text = tr("快捷键 %1 已被占用：%2。请换一组按键再保存。").arg(keynames::shown(keys), holder);
        m_status->setText(text);
        warn(tr("热键已被占用"), text);
        return false;
    }
    // The fields are gathered in a copy so that a failed save leaves m_current and m_stored
    // untouched and the edits still count as pending.
    WorkflowRecord copy = m_current;
    copy.name = name;
    copy.description = m_desc->text();
    copy.hotkey = hotkeyText(m_hotkey);
    if (!WorkflowStore::instance().save(copy)) {
        warn(tr("保存失败"), tr("多半是名称「%1」已被另一条流程占用。换个名字再试。").arg(name));
        return false;
    }
    // Both copies take the saved record before the reload, so refilter keeps this workflow
    // selected and the saved edits are no longer measured against the old record.
    m_current = copy;
    m_stored = copy;
    reload();
    return true;
}

// Asks first, then removes the stored workflow. Unsaved edits on the page go with it. Nothing is
// said when the store does not remove it, and the page stays as it was.
void WorkflowPanel::onDelete()
{
    if (m_current.id < 1)
        return;
    // Held in its own variable because the toast needs the name after the removal, when a reload
    // may already have put another workflow in m_current.
    const QString name = m_current.name;
    if (!confirm(tr("删除操作流"), tr("确定删除「%1」？此操作不可撤销。").arg(name)))
        return;
    if (!WorkflowStore::instance().remove(m_current.id))
        return;
    toast(tr("已删除「%1」").arg(name));
    // With both copies emptied, the reload finds no row to keep and selects the first one, or
    // shows the empty hint when none is left.
    m_current = {};
    m_stored = {};
    reload();
}

// Sets which controls can be used, from two facts: whether a replay runs and whether a workflow is
// selected. showDetail calls it again after each load, so a control enabled elsewhere by other
// rules would be overwritten here if it is among those below.
void WorkflowPanel::setBusy(bool busy)
{
    m_busy = busy;
    const bool selected = m_current.id > 0 && !busy;
    // During a replay (whoever started it) the run button stops it.
    if (busy) {
        m_runBtn->setText(tr("■ 停止"));
        m_runBtn->setAccessibleName(tr("停止回放"));
        m_runBtn->setVariant(ui::Button::Variant::Danger);
        // Enabled even when no workflow is selected, since the replay to be stopped may have been
        // started from outside this page.
        m_runBtn->setEnabled(true);
    } else {
        m_runBtn->setText(tr("▶ 运行"));
        m_runBtn->setAccessibleName(tr("运行操作流"));
        m_runBtn->setVariant(ui::Button::Variant::Primary);
        m_runBtn->setEnabled(selected);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_deleteBtn, m_exportBtn, m_saveBtn, m_delStepBtn, m_upBtn,
                                                      m_downBtn, m_name, m_desc})
        w->setEnabled(selected);
    // Importing needs no selected workflow, but it waits for a running replay and for an import
    // still under way.
    m_importBtn->setEnabled(!busy && !m_importing);
    // The selection is held during a replay: a click in the list would load another record under
    // the running one.
    m_list->setEnabled(!busy);
    updateRecordUi();
}

// Switches between a window of its own and a page inside another widget, where the host already
// has a title bar and decides the size.
void WorkflowPanel::setEmbedded(bool embedded)
{
    m_embedded = embedded;
    m_titleBar->setVisible(!embedded);
    // With Ignored the table's size hint no longer counts, so a long table does not push the host
    // taller. The minimum height set in buildRightDetail still holds, and the page scrolls when
    // that does not fit.
    m_steps->setSizePolicy(embedded ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored)
                                    : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    setMinimumSize(0, 0);
    if (embedded)
        reload();
}

// Selects a workflow by id from outside the list. Asking for the one already shown keeps its
// unsaved edits; asking for another drops them.
void WorkflowPanel::selectWorkflow(qint64 id)
{
    if (id != m_current.id) {
        // Only the id is set, as a marker for refilter, which keeps the row with m_current's id.
        // The rest is blank and so differs from the store's record, which makes showDetail load
        // the record whole instead of keeping the fields of the workflow shown before.
        m_current = {};
        m_current.id = id;
        m_stored = m_current;
    }
    reload();
}

void WorkflowPanel::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    // The page opens on the screen with the mouse pointer, or on the primary one when the pointer
    // is on none. Without any screen it is shown where it last was.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QPoint centre = screen->availableGeometry().center();
        // Half the size is taken off the centre of the area without panels. On an area of 1920 by
        // 1040 at the origin the centre is (959, 519), so a page of 980 by 600 goes to (469, 219).
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    // Before show, so that the page appears with the store's present content and not with what it
    // held when it was hidden.
    reload();
    show();
    raise();
    activateWindow();
}

void WorkflowPanel::closeEvent(QCloseEvent *event)
{
    // While the program quits the event goes to the base class and the window really closes. An
    // ignored close event would hold up the quit.
    if (QuitWatch::instance().quitting()) {
        QWidget::closeEvent(event);
        return;
    }
    // At other times the window manager's close does the same as the title bar's button: the page
    // is hidden, and ignoring the event keeps it from being closed.
    hide();
    event->ignore();
}

void WorkflowPanel::warn(const QString &title, const QString &text, bool richText)
{
    // showMessage can be emptied or replaced from its default, and calling an empty std::function
    // would throw, so without one the warning is dropped.
    if (showMessage)
        showMessage(1, title, text, richText);
}

void WorkflowPanel::toast(const QString &text)
{
    ToastNotification::notify(tr("Vorpix · 操作流"), text, 3500);
}

// Builds the whole style sheet again from the theme's present colours, since a sheet holds fixed
// values and does not follow a theme by itself. The names after "#" are the object names set in
// the build functions; a renamed widget loses its style without any error.
void WorkflowPanel::applyTheme()
{
    using ui::Role;
    // Used for one choice only: the colour under hovered and selected list rows and the progress
    // groove comes from the overlay role in a dark theme and the sunken role in a light one.
    const bool dark = ui::detail::darkFlag();
    // The first arg call fills %1 to %9 and the second %10 to %15, in the order given, so a new
    // value has to be added at the end with the next number. Sizes are filled in like colours:
    // "%9px" becomes "10px", "%10px" becomes "12px" and "%12px" becomes "4px".
    const QString sheet =
        QStringLiteral(
            "#WorkflowPanel { background: %1; border: 1px solid %2; border-radius: %9px; }\n"
            "#WfScroll, #WfScrollBody { background: transparent; border: none; }\n"
            "#WfRecCard { background: %1; border: 1px solid %13; border-radius: %9px; }\n"
            "#WfRecCardIcon { background: %14; border-radius: %12px; }\n"
            "#WfRecCardTitle { color: %4; font-size: %15px; font-weight: 600; }\n"
            "#WfRecCardHint { color: %5; font-size: %11px; }\n"
            "#WfListPane { background: %3; border: none; border-right: 1px solid %2; }\n"
            "#WfDetailPane { background: %1; }\n"
            "#WfActionBar { background: %3; border: none; border-top: 1px solid %2; }\n"
            "#WfSectionHead { color: %5; font-size: %10px; font-weight: 600; }\n"
            "#WfFieldLabel { color: %5; font-size: %10px; min-width: 34px; }\n"
            "#WfMeta { color: %5; font-size: %11px; }\n"
            "#WfEmptyHint, #WfStatus { color: %5; font-size: %10px; }\n"
            "#WfList { background: %1; border: 1px solid %2; border-radius: %12px; color: %4; font-size: %10px; "
            "outline: none; }\n"
            "#WfList::item { padding: 7px 10px; border-radius: %12px; }\n"
            "#WfList::item:hover { background: %6; }\n"
            "#WfList::item:selected { background: %6; color: %4; border-left: 3px solid %7; padding-left: 7px; }\n"
            "#WfBody { background: %1; border: 1px solid %2; border-radius: %9px; }\n"
            "QLineEdit { background: %1; border: 1px solid %2; border-radius: %12px; padding: 5px 9px; color: %4; "
            "font-size: %10px; }\n"
            "QLineEdit:focus { border-color: %7; }\n"
            "#WfHotkeyField { background: %1; border: 1px solid %2; border-radius: %12px; padding: 5px 9px; color: %4; "
            "font-size: %10px; text-align: left; }\n"
            "#WfHotkeyField:focus, #WfHotkeyField[recording=\"true\"] { border-color: %7; }\n"
            "#WfStepTable { background: %1; border: 1px solid %2; border-radius: %12px; color: %4; font-size: %10px; "
            "gridline-color: %2; outline: none; }\n"
            "#WfStepTable::item { padding: 4px 6px; }\n"
            "#WfStepTable::item:selected { background: %8; color: %4; }\n"
            "#WfStepTable QHeaderView::section { background: %3; color: %5; border: none; border-bottom: 1px solid "
            "%2; padding: 5px 6px; font-size: %11px; }\n"
            "#WfProgress { background: %6; border: none; border-radius: 3px; max-height: 6px; }\n"
            "#WfProgress::chunk { background: %7; border-radius: 3px; }\n")
            .arg(ui::c(Role::SurfaceBase).name(), ui::c(Role::Border).name(), ui::c(Role::SurfaceRaised).name(),
                 ui::c(Role::TextPrimary).name(), ui::c(Role::TextSecondary).name(),
                 (dark ? ui::c(Role::SurfaceOverlay) : ui::c(Role::SurfaceSunken)).name(),
                 ui::c(Role::BrandFill).name(), ui::rgba(ui::c(Role::AccentSoft)), QStringLiteral("10"))
            .arg(QStringLiteral("12"), QStringLiteral("11"), QStringLiteral("4"),
                 ui::rgba(ui::withAlpha(ui::c(Role::Record), 90)), ui::rgba(ui::soft(Role::Record)),
                 QStringLiteral("16"));
    // Set on the page, the sheet reaches its children as well. The QLineEdit rules name no object,
    // so they style every line edit below the page, the search box included.
    setStyleSheet(sheet);
    refreshCardIcon();
    updateRecordUi();
}

} // namespace vorpix
