// The data actions of the Privacy group: settings export and import, the history
// images as one ZIP, the database copy and the wipe of the local data. Reading a
// bundle, staging an import, the ZIP and the database copy run off the GUI thread (the
// window keeps answering), one at a time; the rest runs on it.
#include "settings/settingspanel.h"

#include "base/pathdisplay.h"
#include "base/savefailure.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/filereveal.h"
#include "settings/localdata.h"
#include "settings/settingsbackup.h"
#include "settings/settingsbundle.h"
#include "widgets/dialogchrome.h"
#include "widgets/filechooser.h"
#include "widgets/shownbound.h"
#include "widgets/vorpixmessagebox.h"
#include "workflow/workflowreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QFutureWatcher>
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace vorpix {

namespace {

// A list of changes or steps in a box of its own: lines of a few hundred characters,
// laid out as they come in sight.
constexpr qsizetype kShownLinesChars = 2 * 1024 * 1024;

QString bundleFilter()
{
    return SettingsPanel::tr("Vorpix 设置 (*.%1)").arg(QLatin1String(settingsbundle::kFileSuffix));
}

void info(QWidget *parent, const QString &title, const QString &text)
{
    VorpixMessageBox::info(parent, title, text, VorpixMessageBox::PlainText);
}

} // namespace

// The import's confirmation: what the bundle replaces, each group of settings it would
// change with what each change does (unticked: such a group keeps its current values
// unless the user ticks it), the workflows it offers (each ticked to be added, its
// steps shown when it is selected, with the marks of the workflow page's import), and
// the AI services that will need their key again. It never grows past the screen, and
// however many workflows and steps a bundle holds, only the selected workflow's steps
// are laid out.
class ImportConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ImportConfirmDialog(const settingsbackup::ImportReview &review, QWidget *parent)
        : QDialog(parent), m_review(review)
    {
        setWindowTitle(SettingsPanel::tr("导入设置"));
        setObjectName(QStringLiteral("ImportConfirmDialog"));
        auto *layout = new QVBoxLayout(this);
        // What changes, truly: a bundle whose settings are the ones in use says so.
        const bool settingsChange = !review.changes.isEmpty() || review.presentationChanges > 0;
        QString said = settingsChange
                           ? SettingsPanel::tr("导入只改下面列出的设置（现在的设置文件会自动备份），重启 Vorpix 后生效。")
                           : SettingsPanel::tr("这个文件里的设置和现在用的一样，导入不会改动任何设置。");
        if (review.presentationChanges > 0)
            said += u'\n' + SettingsPanel::tr("另有 %n 项外观设置（主题、字号等）不用勾选，会直接采用。", nullptr,
                                               review.presentationChanges);
        if (!review.workflowPreviews.isEmpty())
            said += u'\n' + SettingsPanel::tr("勾选的操作流会马上加进来，同名的保留现有的。");
        auto *text = new QLabel(said + QStringLiteral("\n\n") + SettingsPanel::tr("继续吗？"));
        text->setWordWrap(true);
        layout->addWidget(text);
        if (review.addsToPending) {
            auto *pending = new QLabel(SettingsPanel::tr("之前导入的设置还在等重启生效：这次的改动会加在它上面，"
                                                         "两次都改到的设置以这次为准。"));
            pending->setObjectName(QStringLiteral("ImportAddsToPending"));
            pending->setWordWrap(true);
            layout->addWidget(pending);
        }
        auto *content = new QWidget;
        auto *list = new QVBoxLayout(content);
        list->setContentsMargins(0, 0, 0, 0);
        // A group's lines below its box. A long list scrolls in a box of its own, which
        // lays out only the lines in sight: a bundle can change two thousand settings,
        // each line hundreds of characters long.
        const auto addLines = [list](const QStringList &lines, int indent, const QString &group) {
            constexpr int kInline = 8;
            if (lines.size() > kInline) {
                auto *view = new QPlainTextEdit;
                view->setObjectName(QStringLiteral("ImportGroupLines"));
                view->setAccessibleName(QStringLiteral("import-changes-") + group);
                view->setReadOnly(true);
                ui::setShownChars(view, kShownLinesChars);
                ui::showPlainText(view, lines.join(u'\n'));
                view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                view->setFixedHeight(view->fontMetrics().lineSpacing() * kInline + 12);
                auto *row = new QHBoxLayout;
                row->setContentsMargins(indent, 0, 0, 4);
                row->addWidget(view);
                list->addLayout(row);
                return;
            }
            auto *label = new QLabel(lines.join(u'\n'));
            label->setObjectName(QStringLiteral("HintLabel"));
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setContentsMargins(indent, 0, 0, 4);
            list->addWidget(label);
        };
        if (!review.changes.isEmpty()) {
            auto *head = new QLabel(SettingsPanel::tr("这个文件还会改下面这些设置。不勾的保持现在的值："));
            head->setWordWrap(true);
            list->addWidget(head);
            for (const settingsbackup::SensitiveChange &c : review.changes) {
                auto *box = new QCheckBox(c.title);
                box->setAccessibleName(QStringLiteral("import-accept-") + c.group);
                box->setAccessibleDescription(c.lines.join(u'\n'));
                box->setProperty("group", c.group);
                list->addWidget(box);
                addLines(c.lines, 26, c.group);
                m_boxes.append(box);
            }
        }
        const auto addList = [list](const QString &head, const QStringList &items) {
            if (items.isEmpty())
                return;
            QStringList shown;
            for (const QString &item : items)
                shown.append(QStringLiteral("· ") + workflowreview::oneLine(item, 200));
            auto *label = new QLabel(head + u'\n' + shown.join(u'\n'));
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            list->addWidget(label);
        };
        if (!review.workflowPreviews.isEmpty())
            addWorkflows(list);
        addList(SettingsPanel::tr("同名已存在、保留现有的操作流："), review.workflowsKept);
        addList(SettingsPanel::tr("超过 %n 步上限、不会导入的操作流：", nullptr, WorkflowRecord::kMaxSteps),
                review.workflowsTooLong);
        addList(SettingsPanel::tr("不会带上本机 Key 的 AI 服务（导入后需要重新填）："), review.profilesWithoutKey);
        list->addStretch();
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        layout->addWidget(scroll, 1);
        auto *buttons = new QDialogButtonBox;
        QPushButton *ok = buttons->addButton(SettingsPanel::tr("导入"), QDialogButtonBox::AcceptRole);
        ok->setAccessibleName(QStringLiteral("import-confirm"));
        ok->setAutoDefault(false);
        QPushButton *cancel = buttons->addButton(SettingsPanel::tr("取消"), QDialogButtonBox::RejectRole);
        // Enter, and a key that arrives late from the file chooser before, cancels.
        cancel->setDefault(true);
        cancel->setFocus();
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        // As tall as the list wants, never taller than the screen it opens on.
        const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int wanted = text->sizeHint().height() + content->sizeHint().height() + buttons->sizeHint().height() + 60;
        setMaximumHeight(room.height() * 9 / 10);
        resize(std::min(640, room.width() * 9 / 10), std::clamp(wanted, 240, room.height() * 9 / 10));
    }

    QStringList accepted() const
    {
        QStringList groups;
        for (const QCheckBox *box : m_boxes)
            if (box->isChecked())
                groups.append(box->property("group").toString());
        return groups;
    }

    // The offered workflows the user left ticked, as indexes of the review's list.
    QList<int> chosenWorkflows() const
    {
        QList<int> chosen;
        for (int i = 0; m_workflows && i < m_workflows->count(); ++i)
            if (m_workflows->item(i)->checkState() == Qt::Checked)
                chosen.append(i);
        return chosen;
    }

private:
    // One row per offered workflow, ticked; the selected one's steps below the list.
    void addWorkflows(QVBoxLayout *list)
    {
        auto *head = new QLabel(SettingsPanel::tr("文件里的操作流（勾选的才导入；回放时会按步骤操作鼠键，选中一条看它的步骤。"
                                                  "标了 ⚠ 的会操作电脑，默认不勾；导入的操作流都不带热键，要用再到操作流页设置）："));
        head->setWordWrap(true);
        list->addWidget(head);
        // Nothing that acts on the desktop is taken unless the user ticks it.
        const bool allQuiet = std::none_of(m_review.workflowPreviews.cbegin(), m_review.workflowPreviews.cend(),
                                           [](const settingsbackup::WorkflowPreview &w) { return w.attention; });
        auto *all = new QCheckBox(SettingsPanel::tr("全部导入"));
        all->setAccessibleName(QStringLiteral("import-workflows-all"));
        all->setChecked(allQuiet);
        list->addWidget(all);
        m_workflows = new QListWidget;
        m_workflows->setAccessibleName(QStringLiteral("import-workflows"));
        m_workflows->setUniformItemSizes(true);
        m_workflows->setMaximumHeight(150);
        bool attention = false;
        for (const settingsbackup::WorkflowPreview &w : m_review.workflowPreviews) {
            QString row = (w.attention ? QStringLiteral("⚠ ") : QString())
                        + SettingsPanel::tr("「%1」· %n 步", nullptr, w.stepCount).arg(w.name);
            if (!w.hotkey.isEmpty())
                row += SettingsPanel::tr(" · 原来的热键 %1 不随导入生效").arg(w.hotkey);
            auto *item = new QListWidgetItem(row, m_workflows);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(w.attention ? Qt::Unchecked : Qt::Checked);
            attention = attention || w.attention;
        }
        list->addWidget(m_workflows);
        m_steps = new QPlainTextEdit;
        m_steps->setReadOnly(true);
        m_steps->setAccessibleName(QStringLiteral("import-workflow-steps"));
        // Every step whole, what it types and launches included: long ones wrap and the
        // view scrolls. A bundle holds no more than its own bound.
        m_steps->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_steps->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        ui::setShownChars(m_steps, settingsbundle::kMaxBytes);
        m_steps->setMinimumHeight(120);
        m_steps->setMaximumHeight(200);
        ui::setShownChars(m_steps, kShownLinesChars);
        list->addWidget(m_steps);
        if (attention) {
            auto *note = new QLabel(workflowreview::attentionNote());
            note->setWordWrap(true);
            list->addWidget(note);
        }
        connect(m_workflows, &QListWidget::currentRowChanged, this, [this](int row) {
            const QStringList steps = settingsbackup::workflowSteps(m_review, row);
            ui::showPlainText(m_steps, steps.join(u'\n'));
            m_steps->setAccessibleDescription(row >= 0 ? m_workflows->item(row)->text() : QString());
        });
        connect(all, &QCheckBox::toggled, this, [this](bool on) {
            for (int i = 0; i < m_workflows->count(); ++i)
                m_workflows->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        });
        m_workflows->setCurrentRow(0);
    }

    const settingsbackup::ImportReview &m_review;
    QList<QCheckBox *> m_boxes;
    QListWidget *m_workflows = nullptr;
    QPlainTextEdit *m_steps = nullptr;
};

namespace {

QString importFailure(int status, int bundleError, int version, qint64 count, bool addsToPending = false)
{
    using settingsbundle::ParseError;
    if (status == settingsbackup::ReadFailed)
        return SettingsPanel::tr("打不开这个文件。");
    if (status == settingsbackup::WriteFailed)
        return SettingsPanel::tr("写不进数据目录，设置和操作流都没有改动。");
    if (status == settingsbackup::StagedTooLarge && addsToPending)
        return SettingsPanel::tr("这次导入的设置加上之前等重启生效的导入，一共有 %n 项，超过了 %1 项的上限，没有导入。"
                                 "先重启 Vorpix 让之前的导入生效，再导入这个文件。",
                                 nullptr, int(count))
            .arg(ConfigManager::kMaxStagedSettings);
    if (status == settingsbackup::StagedTooLarge)
        return SettingsPanel::tr("这个文件的设置按 Vorpix 的写法写下来有 %n 项（AI 服务列表会按每个服务的每一项展开），"
                                 "超过了 %1 项的上限，没有导入。",
                                 nullptr, int(count))
            .arg(ConfigManager::kMaxStagedSettings);
    switch (bundleError) {
    case settingsbundle::NewerVersion:
        return SettingsPanel::tr("这个文件是更新版本的 Vorpix 导出的（格式 %1），请先升级再导入。").arg(version);
    case settingsbundle::NoConfig:
        return SettingsPanel::tr("文件里没有可用的设置，可能不完整。");
    case settingsbundle::TooLarge:
        return SettingsPanel::tr("这个文件有 %1 MB，超过了设置文件 %2 MB 的上限，没有导入。")
            .arg(QString::number(double(count) / (1024 * 1024), 'f', 1))
            .arg(settingsbundle::kMaxBytes / (1024 * 1024));
    case settingsbundle::TooManySettings:
        return SettingsPanel::tr("文件里有 %n 项设置，超过了 %1 项的上限，不像是 Vorpix 导出的设置，没有导入。", nullptr, int(count))
            .arg(settingsbundle::kMaxSettings);
    case settingsbundle::TooManyWorkflows:
        return SettingsPanel::tr("文件里有 %n 条操作流，超过了一次最多导入 %1 条的上限，没有导入。", nullptr, int(count))
            .arg(settingsbundle::kMaxWorkflows);
    default:
        return SettingsPanel::tr("这不是 Vorpix 导出的设置文件。");
    }
}

// Runs `work` off the GUI thread and then `done` with its result on it, the window
// answering meanwhile; the page takes one such action at a time, and the pointer shows
// it is busy.
template <class Work, class Done>
void offTheGuiThread(SettingsPanel *panel, Work work, Done done)
{
    using Result = decltype(work());
    panel->setProperty("dataActionBusy", true);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto *watcher = new QFutureWatcher<Result>(panel);
    // The pointer comes back also when the page goes before the work ends.
    auto busy = std::make_shared<bool>(true);
    const auto idle = [busy] {
        if (std::exchange(*busy, false))
            QApplication::restoreOverrideCursor();
    };
    QObject::connect(watcher, &QObject::destroyed, idle);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, panel, [panel, watcher, done, idle] {
        idle();
        panel->setProperty("dataActionBusy", false);
        const Result result = watcher->result();
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// The outcome of an import, with the restart it waits for.
void importDone(SettingsPanel *panel, const settingsbackup::ImportReview &review, const settingsbackup::ImportResult &result)
{
    if (result.status != settingsbackup::Ok) {
        info(panel, SettingsPanel::tr("Vorpix · 导入失败"),
             importFailure(result.status, result.bundleError, result.bundleVersion, result.count, result.addsToPending));
        return;
    }
    QString summary = SettingsPanel::tr("操作流新增 %n 条", nullptr, result.workflowsAdded);
    if (!review.workflowsKept.isEmpty())
        summary += SettingsPanel::tr("，%n 条同名的保留了现有的", nullptr, int(review.workflowsKept.size()));
    // Done, not a question: the box says so, and offers the restart.
    VorpixMessageBox box(panel, VorpixMessageBox::Info, SettingsPanel::tr("导入完成"),
                         SettingsPanel::tr("设置已就绪，重启 Vorpix 后生效。%1。\n\nAI Key、上传密钥、代理密码需要重新填。").arg(summary),
                         SettingsPanel::tr("立即重启"), SettingsPanel::tr("稍后"), VorpixMessageBox::PlainText);
    if (box.exec() == QDialog::Accepted)
        Q_EMIT panel->restartRequested();
}

// The review of a bundle: the confirmation, then the import of what the user chose: the
// settings are staged and the workflows stored off the GUI thread.
void confirmImport(SettingsPanel *panel, const settingsbackup::ImportReview &review)
{
    if (review.status != settingsbackup::Ok) {
        info(panel, SettingsPanel::tr("Vorpix · 导入失败"),
             importFailure(review.status, review.bundleError, review.bundleVersion, review.bundleCount));
        return;
    }
    // A bundle that changes nothing here (the user's own export, imported again) says so
    // and asks nothing.
    if (review.changes.isEmpty() && review.presentationChanges == 0 && review.workflowPreviews.isEmpty()
        && review.workflowsTooLong.isEmpty()) {
        info(panel, SettingsPanel::tr("导入设置"),
             review.workflowsKept.isEmpty()
                 ? SettingsPanel::tr("这个文件里的设置和现在用的一样：导入不会改动任何东西。")
                 : SettingsPanel::tr("这个文件里的设置和现在用的一样，里面的操作流这里也都已经有了：导入不会改动任何东西。"));
        return;
    }
    ImportConfirmDialog confirm(review, panel);
    if (confirm.exec() != QDialog::Accepted)
        return;
    const QStringList accepted = confirm.accepted();
    const QList<int> workflows = confirm.chosenWorkflows();
    offTheGuiThread(
        panel, [review, accepted, workflows] { return settingsbackup::importReviewed(review, accepted, workflows); },
        [panel, review](const settingsbackup::ImportResult &result) { importDone(panel, review, result); });
}

// An export that is done says where its file is; the file manager shows it only when
// the user asks for that.
void exportDone(SettingsPanel *panel, const QString &text, const QString &path)
{
    if (VorpixMessageBox::informWithAction(panel, SettingsPanel::tr("Vorpix · 导出完成"), text,
                                           SettingsPanel::tr("在文件夹中显示")))
        revealFileInManager(path);
}

// What the ZIP export did, in one message.
void zipExported(SettingsPanel *panel, const QString &path, const localdata::ZipOutcome &outcome)
{
    if (!outcome.ok) {
        info(panel, SettingsPanel::tr("Vorpix · 导出失败"), outcome.error.isEmpty() ? SettingsPanel::tr("写入 ZIP 时出错") : outcome.error);
        return;
    }
    QString text = SettingsPanel::tr("已导出 %n 张到\n%1", nullptr, outcome.added).arg(pathdisplay::forDisplay(path));
    // Each file that is not in the archive as itself is named, so the user can look for it.
    const auto listed = [](const QStringList &paths) {
        constexpr int kListed = 10;
        QString files = QStringLiteral("· ") + paths.mid(0, kListed).join(QStringLiteral("\n· "));
        if (paths.size() > kListed)
            files += u'\n' + SettingsPanel::tr("……另有 %n 个", nullptr, int(paths.size()) - kListed);
        return files;
    };
    if (outcome.missing > 0) {
        text += QStringLiteral("\n\n")
                + SettingsPanel::tr("另有 %n 条记录的文件没有打进包里（已不在磁盘上或读不出来），只写进了 manifest.json：\n%1", nullptr,
                     outcome.missing)
                      .arg(listed(outcome.missingFiles));
    }
    if (!outcome.standIns.isEmpty()) {
        text += QStringLiteral("\n\n")
                + SettingsPanel::tr("%n 张图片的原文件已不在，包里放的是历史里存的同一画面（PNG 副本）：\n%1", nullptr,
                     int(outcome.standIns.size()))
                      .arg(listed(outcome.standIns));
    }
    exportDone(panel, text, path);
}

} // namespace

void SettingsPanel::onExportSettings()
{
    const QString proposed = QStringLiteral("Vorpix-settings-%1.%2")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                                      QLatin1String(settingsbundle::kFileSuffix));
    const QString path = filechooser::saveFile(this, tr("导出设置"), proposed, bundleFilter());
    if (path.isEmpty())
        return;
    const settingsbackup::ExportResult result = settingsbackup::exportTo(path);
    if (result.status == settingsbackup::Ok) {
        exportDone(this,
                   tr("已把全部设置和 %n 条操作流导出到\n%1\n\nAI Key、上传密钥、代理密码没有导出，在新电脑上导入后需要重新填。\n"
                      "AI 服务地址、上传的 Access Key、代理用户名在文件里，发给别人前请留意。",
                      nullptr, result.workflowCount)
                       .arg(pathdisplay::forDisplay(path)),
                   path);
    } else if (result.status == settingsbackup::ReadFailed) {
        info(this, tr("Vorpix · 导出失败"), tr("读不到当前的配置文件。"));
    } else {
        info(this, tr("Vorpix · 导出失败"), savefailure::notSaved(path, result.why));
    }
}

void SettingsPanel::onImportSettings()
{
    // One bundle at a time: a second choice waits until the first is done.
    if (property("dataActionBusy").toBool())
        return;
    const QString path = filechooser::openFile(this, tr("导入设置"), bundleFilter());
    if (path.isEmpty() || property("dataActionBusy").toBool())
        return;
    // The file is read, checked and compared with the settings in force off the GUI
    // thread; the window keeps answering.
    offTheGuiThread(
        this, [path, local = settingsbackup::localNow()] { return settingsbackup::reviewBundle(settingsbackup::readBundle(path), local); },
        [this](const settingsbackup::ImportReview &review) { confirmImport(this, review); });
}

void SettingsPanel::onExportShotsZip()
{
    if (property("dataActionBusy").toBool())
        return;
    HistoryFilter all;
    all.limit = 100000;
    const QList<ShotRecord> shots = StorageService::instance().listShots(all);
    if (shots.isEmpty()) {
        info(this, tr("Vorpix · 导出"), tr("历史里还没有任何记录"));
        return;
    }
    const QString proposed =
        QStringLiteral("Vorpix-%1.zip").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString path = filechooser::saveFile(this, tr("导出所有截图为 ZIP"), proposed, tr("ZIP 压缩包 (*.zip)"));
    if (path.isEmpty() || property("dataActionBusy").toBool())
        return;
    offTheGuiThread(
        this, [path, shots] { return localdata::exportHistoryZip(path, shots); },
        [this, path](const localdata::ZipOutcome &outcome) { zipExported(this, path, outcome); });
}

void SettingsPanel::onExportDatabase()
{
    if (property("dataActionBusy").toBool())
        return;
    if (!QFileInfo::exists(StorageService::instance().dbPath())) {
        info(this, QStringLiteral("Vorpix"), tr("数据库文件还不存在"));
        return;
    }
    const auto answer = VorpixMessageBox::confirm(
        this, tr("Vorpix · 导出数据库"),
        tr("这个 .db 文件里包含：\n  · 每一张截图的 OCR 识别文本\n  · AI 对话记录\n  · MCP 审计流水（含被操作窗口的标题）\n  · 钉图会话里的图像\n\n"
           "发给别人之前请自己确认里面没有敏感内容。是否继续导出？"),
        tr("继续导出"), tr("取消"), VorpixMessageBox::PlainText);
    if (answer != VorpixMessageBox::Yes)
        return;
    const QString proposed =
        QStringLiteral("vorpix-%1.db").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString path = filechooser::saveFile(this, tr("导出数据库"), proposed, tr("SQLite 数据库 (*.db)"));
    if (path.isEmpty() || property("dataActionBusy").toBool())
        return;
    struct Copied {
        bool ok = false;
        QString why;
    };
    offTheGuiThread(
        this,
        [path] {
            Copied copied;
            copied.ok = localdata::exportDatabase(path, &copied.why);
            return copied;
        },
        [this, path](const Copied &copied) {
            if (!copied.ok) {
                info(this, tr("Vorpix · 导出失败"), savefailure::notSaved(path, copied.why));
                return;
            }
            exportDone(this, tr("已导出到\n%1").arg(pathdisplay::forDisplay(path)), path);
        });
}

void SettingsPanel::onWipeLocalData()
{
    bool ok = false;
    const QString typed = QInputDialog::getText(
        this, tr("Vorpix · 清空所有本地数据"),
        tr("将删除：历史记录与缩略图、OCR 缓存、钉图会话、操作流、AI 对话记录、MCP 审计、日志、各个 AI 服务的 API Key 和上传密钥，并把 "
           "config.ini 恢复出厂。\nAI 服务本身会留下，要重新填 Key 才能再用。保存目录里的原图「不会」被动。\n\n此操作不可撤销。确认请输入 "
           "DELETE:"),
        QLineEdit::Normal, QString(), &ok);
    if (!ok || typed.trimmed().toUpper() != QLatin1String("DELETE"))
        return;
    const QStringList remained = localdata::wipeLocalData();
    resetToDefaults();
    refreshPrivacySizes();
    refreshHistoryStat();
    refreshAuditStat();
    refreshPinSessionStat();
    if (remained.isEmpty())
        info(this, QStringLiteral("Vorpix"), tr("已清空。部分内容（数据库文件本体）会在下次启动时重建。"));
    else
        info(this, QStringLiteral("Vorpix"),
             tr("大部分已清空，但下面这些没能删除：\n%1\n\n可以关掉占用它们的程序后再清一次，或手动删除。").arg(remained.join(u'\n')));
}

} // namespace vorpix

#include "settingspanel_data.moc"
