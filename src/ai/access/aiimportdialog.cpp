#include "ai/access/aiimportdialog.h"

#include "ai/access/aiformkit.h"
#include "ai/access/connectiontester.h"
#include "capture/grab/clipboardservice.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/shownbound.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace vorpix::aiaccess {

using ui::Role;

namespace {

constexpr int kDebounceMs = 150;

QLabel *plainLabel(const QString &text, const QString &name, QWidget *parent, bool wrap = true)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

void collectLabels(const QWidget *host, const QWidget *w, QStringList &out)
{
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (!cw)
            continue;
        if (auto *label = qobject_cast<QLabel *>(cw); label && label->isVisibleTo(host) && !label->text().isEmpty())
            out << label->text();
        collectLabels(host, cw, out);
    }
}

} // namespace

QString AiImportDialog::templateText()
{
    return QStringLiteral("{\n"
                          "  \"kind\": \"ai.profile\",\n"
                          "  \"v\": 1,\n"
                          "  \"data\": {\n"
                          "    \"name\": \"%1\",\n"
                          "    \"provider\": \"openai\",\n"
                          "    \"baseURL\": \"https://api.deepseek.com/v1\",\n"
                          "    \"apiKey\": \"sk-...\",\n"
                          "    \"model\": \"deepseek-flash\"\n"
                          "  }\n"
                          "}")
        .arg(tr("我的 DeepSeek"));
}

AiImportDialog::AiImportDialog(QWidget *parent)
    : QDialog(parent)
    , m_tester(new ConnectionTester(this))
    , m_debounce(new QTimer(this))
{
    setObjectName(QStringLiteral("AiImportDialog"));
    const DialogFrame frame = buildDialogFrame(this, tr("粘贴导入"), 12);
    QVBoxLayout *root = frame.root;
    QWidget *body = frame.body;
    QVBoxLayout *column = frame.column;

    auto *intro = new ui::Banner(ui::Banner::Kind::Info, body);
    intro->setTitle(tr("粘贴别的软件分享的 ai.profile 配置"));
    intro->setText(tr("单条、打包都认；字段拼写（baseURL / baseUrl / base_url）也都认。只在本机解析。"));
    column->addWidget(intro);

    m_paste = new QPlainTextEdit(body);
    m_paste->setObjectName(QStringLiteral("AiPaste"));
    m_paste->setPlaceholderText(QStringLiteral("{\"kind\":\"ai.profile\",\"v\":1,\"data\":{ … }}"));
    m_paste->setFixedHeight(150);
    m_paste->setAccessibleName(tr("配置文本"));
    ui::setShownChars(m_paste, kMaxPastedBytes);
    column->addWidget(m_paste);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_clipboardButton = new ui::Button(tr("从剪贴板读取"), ui::Button::Variant::Default, body);
    m_clipboardButton->setSizeVariant(ui::Button::SizeVariant::Small);
    m_clipboardButton->setLeadingIcon(IconFactory::Copy);
    m_templateButton = new ui::Button(tr("填入模板"), ui::Button::Variant::Default, body);
    m_templateButton->setSizeVariant(ui::Button::SizeVariant::Small);
    m_templateButton->setLeadingIcon(IconFactory::FileText);
    auto *clear = new ui::Button(tr("清空"), ui::Button::Variant::Ghost, body);
    clear->setSizeVariant(ui::Button::SizeVariant::Small);
    buttons->addWidget(m_clipboardButton);
    buttons->addWidget(m_templateButton);
    buttons->addWidget(clear);
    buttons->addStretch();
    column->addLayout(buttons);

    m_previewHost = new QWidget(body);
    m_previewLayout = new QVBoxLayout(m_previewHost);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLayout->setSpacing(8);
    column->addWidget(m_previewHost);
    column->addStretch();

    auto *foot = new QFrame(this);
    foot->setObjectName(QStringLiteral("AiDialogFoot"));
    auto *footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(20, 12, 20, 12);
    footRow->setSpacing(8);
    m_footerNote = plainLabel(tr("导入后不会自动设为当前"), QStringLiteral("AiFieldHint"), foot);
    footRow->addWidget(m_footerNote, 1);
    auto *cancel = new ui::Button(tr("取消"), ui::Button::Variant::Default, foot);
    footRow->addWidget(cancel);
    m_importButton = new ui::Button(tr("导入"), ui::Button::Variant::Primary, foot);
    m_importButton->setEnabled(false);
    footRow->addWidget(m_importButton);
    root->addWidget(foot);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &AiImportDialog::reparse);
    connect(m_paste, &QPlainTextEdit::textChanged, this, [this] {
        m_templateButton->setEnabled(m_paste->toPlainText().trimmed().isEmpty());
        m_debounce->start();
    });
    connect(m_clipboardButton, &QPushButton::clicked, this, &AiImportDialog::pasteClipboard);
    connect(m_templateButton, &QPushButton::clicked, this, [this] { ui::showPlainText(m_paste, templateText()); });
    connect(clear, &QPushButton::clicked, m_paste, &QPlainTextEdit::clear);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_importButton, &QPushButton::clicked, this, &AiImportDialog::onImport);

    ui::subscribeTheme(this, [this] { applyTheme(); });
    applyTheme();

    placeDialog(this, QSize(600, 640));
}

AiImportDialog::~AiImportDialog()
{
    m_tester->cancel();
}

void AiImportDialog::clearPreview()
{
    m_tester->cancel();
    m_modelBox = nullptr;
    while (QLayoutItem *item = m_previewLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void AiImportDialog::pasteClipboard()
{
    // Another program's clipboard is read off the GUI thread, and no further than any
    // share text goes.
    platform::ClipboardLimits limits;
    limits.textBytes = kMaxPastedBytes;
    m_clipboardButton->setEnabled(false);
    ClipboardService::instance().read(limits, this, [this](const platform::ClipboardContent &content) {
        m_clipboardButton->setEnabled(true);
        using Status = platform::ClipboardContent::Status;
        if (content.status == Status::TimedOut) {
            showError(tr("放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有贴进来。", nullptr,
                         platform::ClipboardLimits().deadlineMs / 1000));
            return;
        }
        if (content.textCut) {
            showError(tr("剪贴板里的文字超过 %1 MB，不会是分享文本，没有贴进来。").arg(kMaxPastedBytes / (1024 * 1024)));
            return;
        }
        ui::showPlainText(m_paste, content.text);
    });
}

void AiImportDialog::reparse()
{
    m_debounce->stop();
    clearPreview();
    m_items.clear();
    m_importButton->setText(tr("导入"));
    m_importButton->setEnabled(false);
    const QString text = m_paste->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    const AiProfileShare::ImportResult result = AiProfileShare::parseFromText(text);
    if (!result.ok) {
        showError(AiProfileShare::describeParseError(result.error));
        return;
    }
    m_items = result.items;
    if (result.bundle)
        showBundle(result);
    else if (!m_items.isEmpty())
        showSingle(m_items.first());
    const qsizetype n = m_items.size();
    m_importButton->setText(n < 2 ? tr("导入") : tr("导入 %n 条", nullptr, n));
    m_importButton->setEnabled(n > 0);
    m_footerNote->setText(n < 2 ? tr("导入后不会自动设为当前") : tr("导入后不会自动设为当前；重名会自动加序号"));
}

void AiImportDialog::showError(const QString &message)
{
    auto *banner = new ui::Banner(ui::Banner::Kind::Warning, m_previewHost);
    banner->setTitle(tr("⚠ 这段内容不是可导入的 ai.profile 配置"));
    // The message quotes the pasted text (the kind it found): never markup.
    banner->textLabel()->setTextFormat(Qt::PlainText);
    banner->setText(message);
    m_previewLayout->addWidget(banner);
}

void AiImportDialog::showSingle(const AiProfileShare::ImportItem &item)
{
    auto *frame = new QFrame(m_previewHost);
    frame->setObjectName(QStringLiteral("AiPreview"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(plainLabel(tr("✓ 识别到 1 条配置"), QStringLiteral("AiPreviewHead"), frame));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 72);
    // The name before its value, so the preview reads in rows.
    const auto addName = [&](int row, const QString &name) {
        grid->addWidget(plainLabel(name, QStringLiteral("AiFieldHint"), frame), row, 0, Qt::AlignTop);
    };
    const auto addRow = [&](int row, QWidget *value) { grid->addWidget(value, row, 1); };
    const AiProfile &profile = item.profile;
    addName(0, tr("名称"));
    addRow(0, plainLabel(profile.name, QStringLiteral("AiPreviewValue"), frame));

    addName(1, tr("协议"));
    auto *protocol = new QWidget(frame);
    auto *protocolRow = new QHBoxLayout(protocol);
    protocolRow->setContentsMargins(0, 0, 0, 0);
    protocolRow->setSpacing(6);
    if (!item.rawProvider.isEmpty()) {
        protocolRow->addWidget(plainLabel(item.rawProvider, QStringLiteral("AiPreviewMono"), protocol));
        protocolRow->addWidget(plainLabel(QStringLiteral("→"), QStringLiteral("AiFieldHint"), protocol));
    }
    protocolRow->addWidget(new ui::Badge(protocolText(profile.provider), protocolTone(profile.provider), protocol));
    protocolRow->addStretch();
    addRow(1, protocol);

    const AiPreset *preset = aiPresetById(profile.preset);
    addName(2, tr("服务商"));
    addRow(2, plainLabel(preset ? aiprofile::presetText(preset->label) : QString(), QStringLiteral("AiPreviewValue"), frame));
    addName(3, tr("地址"));
    addRow(3,
           plainLabel(profile.endpoint.isEmpty() ? tr("（未提供，使用服务商默认地址）") : profile.endpoint,
                      QStringLiteral("AiPreviewMono"), frame));
    addName(4, tr("密钥"));
    addRow(4,
           plainLabel(item.apiKey.isEmpty() ? tr("（未提供）") : maskKey(item.apiKey), QStringLiteral("AiPreviewMono"), frame));

    addName(5, tr("模型"));
    auto *model = new QWidget(frame);
    auto *modelRow = new QHBoxLayout(model);
    modelRow->setContentsMargins(0, 0, 0, 0);
    modelRow->setSpacing(6);
    m_modelBox = new QComboBox(model);
    m_modelBox->setEditable(true);
    m_modelBox->setInsertPolicy(QComboBox::NoInsert);
    m_modelBox->setAccessibleName(tr("模型"));
    if (preset) {
        for (const auto &[label, value] : preset->models)
            m_modelBox->addItem(value, value);
    }
    m_modelBox->setEditText(profile.model);
    modelRow->addWidget(m_modelBox, 1);
    auto *fetch = new ui::Button(tr("获取"), ui::Button::Variant::Default, model);
    fetch->setSizeVariant(ui::Button::SizeVariant::Small);
    fetch->setLeadingIcon(IconFactory::Refresh);
    modelRow->addWidget(fetch);
    if (item.modelFallback)
        modelRow->addWidget(new ui::Badge(tr("来源未提供，已填默认值 · 请确认"), ui::Tone::Warning, model));
    addRow(5, model);

    auto *status = plainLabel(QString(), QStringLiteral("AiFieldHint"), frame);
    status->hide();
    addRow(6, status);
    column->addLayout(grid);
    m_previewLayout->addWidget(frame);

    QPointer<ui::Button> button(fetch);
    QPointer<QLabel> statusGuard(status);
    connect(fetch, &QPushButton::clicked, this, [this, item, button, statusGuard] {
        button->setEnabled(false);
        button->setText(tr("获取中…"));
        m_tester->fetch(item.profile, item.apiKey, [this, button, statusGuard](const aiprofile::VerifyResult &result) {
            if (button) {
                button->setEnabled(true);
                button->setText(tr("获取"));
            }
            if (!m_modelBox || !statusGuard)
                return;
            if (result.ok) {
                const QString text = m_modelBox->currentText();
                m_modelBox->clear();
                for (const QString &id : result.ok->models)
                    m_modelBox->addItem(id, id);
                m_modelBox->setEditText(text.trimmed().isEmpty() && !result.ok->models.isEmpty()
                                            ? result.ok->models.first()
                                            : text);
                statusGuard->setText(tr("✓ 发现 %n 个可对话模型", nullptr, int(result.ok->models.size())));
            } else {
                statusGuard->setText(tr("✗ 获取失败（%1）—— 导入后可以在编辑里细查")
                                         .arg(aiprofile::VerifyError::codeToString(result.error.code)));
            }
            statusGuard->show();
        });
    });
}

void AiImportDialog::showBundle(const AiProfileShare::ImportResult &result)
{
    auto *frame = new QFrame(m_previewHost);
    frame->setObjectName(QStringLiteral("AiPreview"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(plainLabel(tr("✓ 识别到 %n 条配置，将全部导入", nullptr, int(result.items.size())), QStringLiteral("AiPreviewHead"),
                                 frame));
    for (const AiProfileShare::ImportItem &item : result.items) {
        auto *row = new QWidget(frame);
        row->setObjectName(QStringLiteral("AiBundleRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(8);
        auto *name = plainLabel(item.profile.name, QStringLiteral("AiPreviewValue"), row, false);
        name->setMinimumWidth(120);
        line->addWidget(name);
        line->addWidget(new ui::Badge(protocolText(item.profile.provider), protocolTone(item.profile.provider), row));
        line->addWidget(plainLabel(item.profile.model, QStringLiteral("AiPreviewMono"), row, false), 1);
        if (item.modelFallback)
            line->addWidget(new ui::Badge(tr("模型待确认"), ui::Tone::Warning, row));
        line->addWidget(plainLabel(item.apiKey.isEmpty() ? tr("（无密钥）") : maskKey(item.apiKey),
                                   QStringLiteral("AiPreviewMono"), row, false));
        column->addWidget(row);
    }
    if (result.skipped > 0) {
        column->addWidget(plainLabel(tr("另有 %n 条已跳过：OAuth 档案的凭据与签发它的设备绑定，换一台机器用不了。", nullptr, int(result.skipped)),
                                     QStringLiteral("AiFieldHint"), frame));
    }
    m_previewLayout->addWidget(frame);
}

void AiImportDialog::onImport()
{
    if (m_items.size() == 1 && m_modelBox) {
        const QString model = m_modelBox->currentText().trimmed();
        if (model != m_items.first().profile.model) {
            m_items.first().profile.model = model;
            m_items.first().modelFallback = false;
        }
    }
    accept();
}

QString AiImportDialog::previewTextForTesting() const
{
    QStringList texts;
    collectLabels(m_previewHost, m_previewHost, texts);
    return texts.join(u'\n');
}

void AiImportDialog::applyTheme()
{
    const QString mono = QLatin1String(kMonoFamily);
    setStyleSheet(dialogQss(objectName())
                  + QStringLiteral("QWidget#AiDialogBody { background: transparent; }"
                                   "QPlainTextEdit#AiPaste { font-family: %1; font-size: 12px; }"
                                   "QFrame#AiPreview { background: %2; border: 1px solid %3; border-radius: 8px; }"
                                   "QWidget#AiBundleRow { border-top: 1px solid %4; }"
                                   "QLabel#AiPreviewHead { color: %5; font-size: 13px; font-weight: bold; }"
                                   "QLabel#AiPreviewValue { color: %5; font-size: 12px; }"
                                   "QLabel#AiPreviewMono { color: %6; font-family: %1; font-size: 12px; }")
                        .arg(mono, ui::c(Role::SurfaceRaised).name(), ui::c(Role::Border).name(),
                             ui::rgba(ui::c(Role::BorderSubtle)), ui::c(Role::TextPrimary).name(),
                             ui::c(Role::TextSecondary).name()));
}

} // namespace vorpix::aiaccess
