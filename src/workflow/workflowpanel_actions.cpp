// The workflow page beyond editing: the record card and the principle banner,
// running (and stopping) with the replay's progress, export, import, and the help box
// and hotkey overview of the hub's page head.

#include "workflow/workflowpanel.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "base/keynames.h"
#include "capture/input/hotkeyrule.h"
#include "config/configmanager.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowfile.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowreview.h"
#include "mcp/automationnotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

namespace {

// Turns clicks on the page into calls on the shared recorder, player and store, and shows their
// state again as button texts, hints, progress and dialogs. Recording and replay share two buttons
// that start or stop depending on what is running. A replay reports through started, step and
// finished handlers, which rely on being called in that order. An import hops to a worker thread
// for reading, parsing and the preview, then returns to the GUI thread for the question and the
// store. The flags m_busy, m_importing and m_startedHere tie these paths together.
constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;

// Drops the ** markers and keeps the words between them, for places that show plain text. The
// argument is taken by value, so the caller's string stays as it was.
QString stripEmphasis(QString text)
{
    return text.remove(QStringLiteral("**"));
}

} // namespace

// The text carries ** markers and blank lines, so a caller has to convert it first: the hint and
// the help box strip the markers, and the empty-recording warning turns them into HTML.
QString WorkflowPanel::boundaryNote()
{
    return tr("录制记的是**经 MCP 工具调用**发生的桌面动作，也就是 AI 通过 MCP 工具（点击 / 输入 / 切窗口）做的那些。\n\n"
              "你自己用鼠标键盘直接操作**不会**被记下来 —— 与点的是哪个程序无关，点 Vorpix 自己的界面同样不记。");
}

QWidget *WorkflowPanel::buildRecordCard()
{
    // Created without a parent: whoever places the returned card takes ownership. The labels and
    // buttons become children of the card through its layouts.
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("WfRecCard"));
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    m_cardIcon = new QLabel;
    m_cardIcon->setObjectName(QStringLiteral("WfRecCardIcon"));
    m_cardIcon->setFixedSize(40, 40);
    m_cardIcon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_cardIcon);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto *title = new QLabel(tr("录制新操作流"));
    title->setObjectName(QStringLiteral("WfRecCardTitle"));
    m_recHint = new QLabel;
    m_recHint->setObjectName(QStringLiteral("WfRecCardHint"));
    m_recHint->setWordWrap(true);
    // With the horizontal policy Ignored, a long hint does not widen the card; it wraps into the
    // width that is left.
    m_recHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Caps the hint at two lines, measured with the font the label has at this moment, so the
    // longer recording hints cannot make the card grow.
    m_recHint->setMaximumHeight(2 * QFontMetrics(m_recHint->font()).lineSpacing());
    texts->addWidget(title);
    texts->addWidget(m_recHint);
    layout->addLayout(texts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_cardImportBtn = new ui::Button(tr("导入 .json"), ui::Button::Variant::Default);
    m_cardImportBtn->setLeadingIcon(IconFactory::Upload);
    m_cardImportBtn->setAccessibleName(tr("导入 .json 操作流"));
    m_cardImportBtn->setToolTip(tr("把别人分享的 .json 操作流装进来"));
    connect(m_cardImportBtn, &QPushButton::clicked, this, &WorkflowPanel::onImport);
    m_recordBtn = new ui::Button(tr("录制新操作流"), ui::Button::Variant::DangerSolid);
    m_recordBtn->setSizeVariant(ui::Button::SizeVariant::Large);
    connect(m_recordBtn, &QPushButton::clicked, this, &WorkflowPanel::onToggleRecord);
    buttons->addWidget(m_cardImportBtn);
    buttons->addWidget(m_recordBtn);
    layout->addLayout(buttons);
    return card;
}

QWidget *WorkflowPanel::buildPrincipleBanner()
{
    m_banner = new ui::Banner(ui::Banner::Kind::Info);
    m_banner->setTitle(tr("录制原理：认得出控件就记控件，认不出才记坐标"));
    m_banner->setText(tr("录下来的是经 MCP 工具调用发生的动作（AI 或回放引擎做的），不会记你自己的鼠标键盘，也不记对 "
                         "Vorpix 自己界面的点击。按元素操作的步骤（click_element_by_id、type_into_element 等）会同时记下"
                         "元素的名字，窗口挪了位置、分辨率变了，回放时照样按名字找回来；只给了坐标的动作（click 的 x / y、"
                         "拖动、滚动）按坐标记，布局或分辨率一变就可能点偏。自己开的录制用这张卡片上的「停止并保存」结束，"
                         "AI 开的录制由 AI 自己结束。"));
    return m_banner;
}

void WorkflowPanel::refreshCardIcon()
{
    // The icon exists only once buildRecordCard has run, so an earlier call does nothing.
    if (!m_cardIcon)
        return;
    // The colour is read from the theme on each call, so the icon follows a theme change only when
    // this runs again. The pixel ratio keeps it sharp: at a ratio of 2, the 20 logical pixels are
    // drawn with 40 real ones.
    m_cardIcon->setPixmap(IconFactory::make(IconFactory::Circle, ui::c(ui::Role::Record), 20)
                              .pixmap(QSize(20, 20), m_cardIcon->devicePixelRatioF()));
}

// Sets the button and hint afresh from the recorder's state, with three cases: idle, a recording
// by the user, and one by the AI. Each branch sets text, variant, enabled state and tooltip, so
// nothing is left over from the previous state.
void WorkflowPanel::updateRecordUi()
{
    if (!m_recordBtn || !m_recHint)
        return;
    const WorkflowRecorder &recorder = WorkflowRecorder::instance();
    const QString idleHint =
        tr("%1%2", "two sentences of a hint in a row")
            .arg(stripEmphasis(tr("不用写脚本、也不用跟 AI 说话 —— 但只有**经 MCP 工具**发生的动作（点击 / 输入 / 切窗口）才会被记下来。")),
                 tr("录完直接落到左边列表里。"));
    if (!recorder.isRecording()) {
        m_recordBtn->setText(tr("录制新操作流"));
        m_recordBtn->setVariant(ui::Button::Variant::DangerSolid);
        // A recording cannot be started from here during a replay; the tooltip below then gives
        // the reason.
        m_recordBtn->setEnabled(!m_busy);
        m_recordBtn->setToolTip(m_busy ? tr("正在回放，回放结束后才能开始录制") : tr("开始把工具调用记成一条可重放的流程"));
        m_recHint->setText(idleHint);
    } else if (recorder.initiator() == WorkflowRecorder::User) {
        m_recordBtn->setText(tr("停止并保存 · 已记 %n 步", nullptr, recorder.stepCount()));
        m_recordBtn->setVariant(ui::Button::Variant::Primary);
        m_recordBtn->setEnabled(true);
        m_recordBtn->setToolTip(tr("停下并把已录的步骤存成一条操作流"));
        // constLast must not be called on an empty list, hence the test. An empty name later
        // selects the hint that no step has arrived yet.
        const QString last = recorder.steps().isEmpty() ? QString() : recorder.steps().constLast().tool;
        // The full recording is checked first, because its hint matters more than the name of the
        // last step: later actions are no longer recorded.
        if (recorder.atStepLimit())
            m_recHint->setText(tr("已记满 %n 步（每条操作流最多这么多步），后面的动作不再记录 —— 请停止并保存。", nullptr,
                                  WorkflowRecord::kMaxSteps));
        else
            m_recHint->setText(last.isEmpty()
                                   ? tr("正在录制 —— 还没有任何一步进来。") + u' '
                                         + stripEmphasis(boundaryNote()).replace(u'\n', u' ')
                                   : tr("正在录制 · 刚刚：%1。右上角角标里也能随时停。").arg(last));
    } else {
        m_recordBtn->setText(tr("AI 正在录制 · 已记 %n 步", nullptr, recorder.stepCount()));
        m_recordBtn->setVariant(ui::Button::Variant::Default);
        // The page cannot end a recording the AI began. The tooltip names the key that takes back
        // control, or points to the control centre when no key text is available.
        m_recordBtn->setEnabled(false);
        const QString keys = mcptools::automationKillSwitchText();
        m_recordBtn->setToolTip(keys.isEmpty() ? tr("这条录制是 AI 开的，由它自己结束；要强行中断请在控制中心收回鼠键控制权。")
                                               : tr("这条录制是 AI 开的，由它自己结束；要强行中断请按 %1 收回鼠键控制权。").arg(keys));
        m_recHint->setText(tr("AI 正在录制操作流 —— 录完会自动出现在左边列表里。"));
    }
    // Must follow the branches above, since the accessible name copies the text they have just
    // set.
    m_recordBtn->setAccessibleName(m_recordBtn->text());
    // The variant doubles as the state here: only the user's own recording uses Primary, so only
    // then is the stop icon shown. Giving another state that variant would change its icon too.
    m_recordBtn->setLeadingIcon(m_recordBtn->variant() == ui::Button::Variant::Primary ? IconFactory::Stop
                                                                                       : IconFactory::Circle);
    // An AI's click on this button is not a step of its own take.
    WorkflowRecorder::instance().setControlElementName(QStringLiteral("panel-record-btn"), m_recordBtn->text());
}

void WorkflowPanel::onToggleRecord()
{
    WorkflowRecorder &recorder = WorkflowRecorder::instance();
    if (!recorder.isRecording()) {
        recorder.start(QString(), WorkflowRecorder::User);
        toast(tr("已开始录制 —— 右上角有常驻提示，随时可以停"));
        return;
    }
    // Stops a click from ending the AI's recording even if the button was not yet updated to its
    // disabled state.
    if (recorder.initiator() != WorkflowRecorder::User)
        return;
    // Taken before the stop, because the toast, the failure message and the choice between failed
    // and empty all need the count of this recording.
    const int n = recorder.stepCount();
    const qint64 id = recorder.stopAndSave(QString(), QString());
    if (id > 0) {
        toast(tr("已保存 · %n 步。可以在右侧改名和调整步骤。", nullptr, n));
        selectWorkflow(id);
        return;
    }
    // Without a valid id, the count tells the cases apart: with 3 steps the save failed, while
    // with 0 there was nothing to store and the explanation below is shown.
    if (n > 0) {
        warn(tr("保存失败"), tr("已录到 %n 步，但写库失败了。录制还在继续、步骤都还在 —— 稍后再点一次「停止并保存」。", nullptr, n));
        return;
    }
    // Escaping has to come first. Done after the replacements, it would turn the <br> and <b> tags
    // into visible text; it leaves line breaks and asterisks alone, so the next two steps still
    // find them.
    QString body = QString(tr("这次录制里没有一步进来，所以没有东西可存。\n\n") + boundaryNote()).toHtmlEscaped();
    body.replace(u'\n', QStringLiteral("<br>"));
    // The match is non-greedy, so "**a** b **c**" gives two bold parts and not one that runs from
    // a to c.
    body.replace(QRegularExpression(QStringLiteral("\\*\\*(.+?)\\*\\*")), QStringLiteral("<b>\\1</b>"));
    warn(tr("没录到任何步骤"), body, true);
}

// One button for both directions: while a replay runs, whoever started it, a click stops it.
void WorkflowPanel::onRun()
{
    WorkflowPlayer &player = WorkflowPlayer::instance();
    if (m_busy) {
        player.stop();
        return;
    }
    // The player is given only an id, not the working copy, so pending edits are committed first.
    // If that fails, nothing runs, rather than an outdated version.
    if (m_current.id < 1 || (hasPendingEdits() && !commitEdits()))
        return;
    // The user's own replay: it runs without the AI's grant.
    m_startedHere = player.start(m_current.id, WorkflowPlayer::StartedBy::User);
    if (!m_startedHere)
        warn(tr("无法运行"), tr("已有流程正在回放，或这条流程没有步骤。"));
}

void WorkflowPanel::onReplayStarted(qint64, const QString &name, int totalSteps)
{
    setBusy(true);
    // The maximum set here is also the step total that onReplayStep prints.
    m_progress->setRange(0, totalSteps);
    m_progress->setValue(0);
    m_progress->show();
    m_status->setText(tr("正在回放「%1」…").arg(name));
}

void WorkflowPanel::onReplayStep(int index, const QString &tool)
{
    // The index counts from zero, so the bar shows the steps before the current one while the text
    // counts from one: index 2 of 5 sets the bar to 2 and reads 3/5.
    m_progress->setValue(index);
    m_status->setText(tr("第 %1/%2 步 · %3").arg(index + 1).arg(m_progress->maximum()).arg(tool));
}

void WorkflowPanel::onReplayFinished(bool ok, const QString &summary)
{
    setBusy(false);
    m_progress->hide();
    m_status->setText(ok ? tr("回放完成 · %1").arg(summary) : tr("回放中断 · %1").arg(summary));
    // A replay the user started elsewhere (a hotkey, the command line) is told by the
    // road that started it, page or no page.
    if (m_startedHere || !WorkflowPlayer::instance().startedByUser())
        ToastNotification::notify(ok ? tr("Vorpix · 回放完成") : tr("Vorpix · 回放中断"), summary, 3500);
    // Cleared only after the notice above has been decided, so that a later replay started
    // elsewhere is not taken for one of this page's.
    m_startedHere = false;
    reload();
}

void WorkflowPanel::onExport()
{
    if (m_current.id < 1)
        return;
    // The name may come from someone else's file: it is made a plain file name, so
    // the export lands in the folder the user picks and nowhere else.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that is not set or does not exist gives way to the home folder, so the
    // dialog gets a usable start.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString proposed = QDir(folder).filePath(workflowfile::exportFileName(m_current.name));
    const QString path = askSavePath(tr("导出操作流"), proposed, tr("操作流 (*.json)"));
    if (path.isEmpty())
        return;
    QString error;
    // Writes the working copy m_current, not m_stored. On failure the log keeps the raw error,
    // while the dialog gets a reason worded for the user.
    if (!checkedfile::write(path, workflowfile::serialize(m_current), &error)) {
        qCWarning(vpUi).noquote() << "Workflows · export not written ·" << path << "·" << error;
        warn(tr("导出失败"), savefailure::notSaved(path, savefailure::why(path, checkedfile::lastFailure())));
        return;
    }
    ToastNotification::notifyFile(tr("已导出「%1」").arg(m_current.name), path);
}

namespace {

// A workflow file as read and checked off the GUI thread, with its review.
struct FileRead {
    QString unreadable; // why the file could not be read; empty when it was
    bool tooLarge = false;
    workflowfile::Parsed parsed;
    // Filled only when parsing succeeded; otherwise it keeps its default value.
    workflowreview::Preview preview;
};

// Runs on a worker thread, so it works on its own local objects and touches no widget or page
// member. Every outcome, failures included, travels back in the returned struct.
FileRead readWorkflowFile(const QString &path)
{
    FileRead out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.unreadable = file.errorString();
        return out;
    }
    // Never more than the limit and a byte is read: the file may be a pipe, or grow.
    const QByteArray bytes = file.read(kMaxImportBytes + 1);
    // The one extra byte reveals an oversized file: exactly 16777216 bytes pass, 16777217 do not.
    // The size is asked as well, for a read that returned less than the file holds.
    if (bytes.size() > kMaxImportBytes || file.size() > kMaxImportBytes) {
        out.tooLarge = true;
        return out;
    }
    out.parsed = workflowfile::parse(bytes);
    if (out.parsed.error == workflowfile::ParseError::None)
        out.preview = workflowreview::preview(out.parsed.record);
    return out;
}

} // namespace

void WorkflowPanel::onImport()
{
    if (m_importing)
        return;
    const QString path = askOpenPath(tr("导入操作流"), tr("操作流 (*.json)"));
    if (path.isEmpty())
        return;
    // Read, checked and put into words off the GUI thread: a file of 16 MB takes a
    // moment, and the window keeps answering meanwhile. One file at a time.
    m_importing = true;
    setBusy(m_busy);
    // As a child of the page the watcher goes away with it, and the connection's context object
    // keeps the lambda from running on a destroyed page.
    auto *watcher = new QFutureWatcher<FileRead>(this);
    connect(watcher, &QFutureWatcher<FileRead>::finished, this, [this, watcher] {
        const FileRead read = watcher->result();
        watcher->deleteLater();
        // Cleared before importRead opens its dialogs, so the guard covers the reading only.
        // m_busy is read anew afterwards, as a replay may have begun or ended meanwhile.
        m_importing = false;
        setBusy(m_busy);
        importRead(read.unreadable, read.tooLarge, read.parsed, read.preview);
    });
    // Set after the connection is made, so that even a very quick read cannot finish unnoticed.
    watcher->setFuture(QtConcurrent::run(&readWorkflowFile, path));
}

// The order of the checks matters: parsed holds a real result only when the file was readable and
// within the limit, and preview only when parsing gave no error.
void WorkflowPanel::importRead(const QString &unreadable, bool tooLarge, const workflowfile::Parsed &parsed,
                               const workflowreview::Preview &preview)
{
    const QString failed = tr("导入失败");
    if (!unreadable.isEmpty()) {
        warn(failed, tr("读不了文件：%1").arg(unreadable));
        return;
    }
    if (tooLarge) {
        warn(failed, tr("文件太大（超过 16 MB），不像是操作流。"));
        return;
    }
    switch (parsed.error) {
    case workflowfile::ParseError::NotJson:
        warn(failed, tr("这不是合法的 JSON:%1").arg(parsed.detail));
        return;
    case workflowfile::ParseError::NotWorkflow:
        warn(failed, tr("这个文件不是 Vorpix 操作流。"));
        return;
    case workflowfile::ParseError::NoSteps:
        warn(failed, tr("文件里没有可用的步骤。"));
        return;
    case workflowfile::ParseError::TooManySteps:
        // Two numbers, two placeholders: tr fills %n with the limit, then arg fills %1 with the
        // count found in the file.
        warn(failed, tr("这个操作流有 %1 步，超过了每条操作流最多 %n 步的上限，没有导入。", nullptr, WorkflowRecord::kMaxSteps)
                         .arg(parsed.stepCount));
        return;
    case workflowfile::ParseError::None:
        break;
    }
    WorkflowRecord record = parsed.record;

    // A file can hold any tool call: what it would do is shown, whole, before it is
    // stored; the steps in a view of their own, which scrolls where they are long.
    QString text = tr("「%1」有 %n 步，导入后回放时会按下面的顺序执行。", nullptr, preview.stepCount).arg(preview.name);
    if (preview.attention)
        text += QStringLiteral("\n\n") + workflowreview::attentionNote();
    text += QStringLiteral("\n\n") + tr("确定导入？");
    if (!confirmWithDetails(tr("导入操作流"), text, preview.lines.join(u'\n')))
        return;

    // The free name is looked up after the user agreed, just before saving, so names taken while
    // the dialog was open count too.
    record.name = WorkflowStore::instance().freeName(record.name);
    if (!WorkflowStore::instance().save(record)) {
        warn(failed, tr("写入数据库失败。"));
        return;
    }
    // Shows the name as stored, which may differ from the one in the question. It comes from a
    // file, so it is put on one line and shortened for the toast.
    toast(tr("已导入「%1」· %n 步", nullptr, int(record.steps.size())).arg(workflowreview::oneLine(record.name.trimmed(), workflowreview::kNameChars)));
    selectWorkflow(record.id);
}

void WorkflowPanel::showHowTo()
{
    if (!showMessage)
        return;
    showMessage(0, tr("操作流怎么用"),
                tr("1. 点「录制新操作流」，然后正常操作 —— 让 AI 通过 MCP 工具去点、去输入、去切窗口。记下来的是点了哪个控件，"
                   "而不是点在哪个位置，所以窗口挪了、分辨率变了，回放照样找得到。\n\n"
                   "2. 录完在右侧给它起个名字。这个名字也是 AI 用 workflow_run 调用它的句柄。\n\n"
                   "3. 回放有两种办法：在右侧「热键」那一行绑一个全局热键，随时按；或者直接让 AI 运行它。\n\n"
                   "———— 边界 ————\n\n%1")
                    .arg(stripEmphasis(boundaryNote())),
                false);
}

void WorkflowPanel::showHotkeyList()
{
    if (!showMessage)
        return;
    // Read from the store and not from m_all, so the overview does not depend on the page's last
    // reload.
    const QList<WorkflowSummary> all = WorkflowStore::instance().summaries();
    const QString title = tr("全部热键");
    if (all.isEmpty()) {
        showMessage(0, title,
                    tr("还没有操作流，自然也没有热键。\n\n先用「录制新操作流」录一条，再在右侧「热键」那一行按下想用的组合键。"),
                    false);
        return;
    }
    QStringList lines;
    QStringList refused; // keys kept from an older version that no global hotkey may have
    int unbound = 0;
    for (const WorkflowSummary &r : all) {
        // A hotkey of blanks only counts as unbound.
        if (r.hotkey.trimmed().isEmpty()) {
            ++unbound;
            continue;
        }
        const QString line = QStringLiteral("%1  ·  %2").arg(keynames::shownFromText(r.hotkey), r.name);
        // An empty refusal means the keys may serve as a global hotkey. Refused ones are listed
        // apart with the reason, so the user does not take them for working keys.
        if (const QString why = hotkeyrule::refusal(storedHotkeySequence(r.hotkey)); !why.isEmpty())
            refused << line + QStringLiteral(" · ") + why;
        else
            lines << line;
    }
    QString text;
    // Of five workflows with two valid, one refused and two blank hotkeys, this branch prints all
    // three sections. The else branch is reached only when every workflow is unbound, so it can
    // use the full count.
    if (!lines.isEmpty() || !refused.isEmpty()) {
        if (!lines.isEmpty())
            text = tr("已绑热键 %n 条：\n\n%1", nullptr, int(lines.size())).arg(lines.join(u'\n'));
        if (!refused.isEmpty()) {
            if (!text.isEmpty())
                text += QStringLiteral("\n\n");
            text += tr("%n 条的热键不能用作全局热键，没有绑定，按下去不会回放：\n\n%1", nullptr, int(refused.size()))
                        .arg(refused.join(u'\n'));
        }
        if (unbound > 0)
            text += tr("\n\n另有 %n 条未绑 —— 选中它，在右侧「热键」行按下组合键。", nullptr, unbound);
    } else {
        text = stripEmphasis(tr("%n 条操作流，**都还没绑热键**。\n\n选中左侧任一条，在右侧「热键」那一行按下想用的组合键即可。",
                                nullptr, int(all.size())));
    }
    text += tr("\n\n热键在全局生效（不必让 Vorpix 在前台）。若某个键按下去没反应，多半是被别的软件先占了，换一组即可。");
    showMessage(0, title, text, false);
}

} // namespace vorpix
