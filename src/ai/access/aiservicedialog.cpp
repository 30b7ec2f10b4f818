#include "ai/access/aiservicedialog.h"

#include "ai/access/aiformkit.h"
#include "ai/access/providerpicker.h"
#include "ai/aiverifier.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/titlebar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace vorpix::aiaccess {

using ui::Role;

namespace {

constexpr int kWidth = 580;
constexpr int kHeight = 720;

QString richSpan(const QString &s)
{
    return QStringLiteral("<span>%1</span>").arg(s);
}

// Where a key would go: the host and port of a base address (the whole address,
// lower-cased, when it has no host).
QString keyOrigin(const QString &base)
{
    const QString t = base.trimmed();
    const QUrl url(t);
    if (url.host().isEmpty())
        return t.toLower();
    const int port = url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    return url.host().toLower() + u':' + QString::number(port);
}

QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("AiFieldHint"));
    label->setWordWrap(true);
    return label;
}

QLabel *errorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("AiFieldError"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// One row of the form: a title line (title, stretch, optional state label at the
// right) above the row's contents.
QWidget *formRow(QWidget *parent, const QString &title, QLabel **titleOut, QLabel *state, QVBoxLayout **contents)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *label = new QLabel(title, row);
    label->setObjectName(QStringLiteral("AiFieldLabel"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    head->addWidget(label);
    head->addStretch();
    if (state) {
        state->setParent(row);
        state->setObjectName(QStringLiteral("AiFieldHint"));
        state->setWordWrap(false);
        head->addWidget(state);
    }
    column->addLayout(head);
    if (titleOut)
        *titleOut = label;
    *contents = column;
    return row;
}

} // namespace

std::optional<quint32> parseTokens(const QString &text)
{
    QString t = text;
    t.remove(u',');
    t.remove(u' ');
    bool ok = false;
    const qulonglong value = t.toULongLong(&ok, 10);
    if (!ok || value == 0 || value > 4294967295ULL)
        return std::nullopt;
    return quint32(value);
}

AiServiceDialog::AiServiceDialog(const AiProfile &profile, const QString &key, bool isNew, QWidget *parent)
    : QDialog(parent)
    , m_initial(profile)
    , m_initialKey(key)
    , m_creating(isNew)
    , m_tester(new ConnectionTester(this))
{
    setObjectName(QStringLiteral("AiServiceDialog"));
    buildUi();
    loadFrom(profile);
    ui::subscribeTheme(this, [this] { applyTheme(); });
    applyTheme();
    placeDialog(this, QSize(kWidth, kHeight));
}

AiServiceDialog::~AiServiceDialog()
{
    m_tester->cancel();
}

void AiServiceDialog::buildUi()
{
    const DialogFrame frame = buildDialogFrame(this, m_creating ? tr("新建模型服务") : tr("编辑模型服务"), 16);
    m_titleBar = frame.title;
    if (!m_creating)
        m_titleBar->setSubtitle(m_initial.name);
    QVBoxLayout *root = frame.root;
    QWidget *body = frame.body;
    QVBoxLayout *column = frame.column;

    QVBoxLayout *contents = nullptr;

    // Name.
    column->addWidget(formRow(body, tr("名称"), nullptr, nullptr, &contents));
    m_name = new QLineEdit(body);
    m_name->setAccessibleName(tr("名称"));
    contents->addWidget(m_name);
    contents->addWidget(hintLabel(tr("只给你自己区分用，不会发给服务端。"), body));

    // Provider.
    column->addWidget(formRow(body, tr("服务商 <span style=\"color:%1\">*</span>").arg(ui::readableOn(ui::c(Role::Danger), ui::c(Role::SurfaceBase)).name()), nullptr,
                              nullptr, &contents));
    m_picker = new ProviderPicker(body);
    contents->addWidget(m_picker);
    m_presetHint = hintLabel(QString(), body);
    m_presetHint->setTextFormat(Qt::PlainText);
    contents->addWidget(m_presetHint);
    m_presetFacts = hintLabel(QString(), body);
    m_presetFacts->setTextFormat(Qt::RichText);
    m_presetFacts->setOpenExternalLinks(true);
    contents->addWidget(m_presetFacts);

    // Endpoint.
    m_endpointRow = formRow(body, tr("接口地址"), nullptr, nullptr, &contents);
    column->addWidget(m_endpointRow);
    m_endpoint = new QLineEdit(m_endpointRow);
    m_endpoint->setObjectName(QStringLiteral("AiMono"));
    m_endpoint->setAccessibleName(tr("接口地址"));
    contents->addWidget(m_endpoint);
    m_endpointNotice = hintLabel(tr("这个服务商没有预置地址，填好后才能获取、测试和创建。"), m_endpointRow);
    m_endpointNotice->hide();
    contents->addWidget(m_endpointNotice);
    m_endpointError = errorLabel(m_endpointRow);
    m_endpointError->setTextFormat(Qt::PlainText);
    contents->addWidget(m_endpointError);
    m_endpointFix = new FieldFix(m_endpointRow);
    contents->addWidget(m_endpointFix);
    m_endpointHint = hintLabel(QString(), m_endpointRow);
    contents->addWidget(m_endpointHint);

    // Key.
    m_keyState = new QLabel;
    column->addWidget(formRow(body, tr("API 密钥"), nullptr, m_keyState, &contents));
    m_key = new QLineEdit(body);
    m_key->setObjectName(QStringLiteral("AiMono"));
    m_key->setAccessibleName(tr("API 密钥"));
    m_key->setEchoMode(QLineEdit::Password);
    m_keyToggle = new QAction(m_key);
    m_keyToggle->setProperty("iconKind", int(IconFactory::Eye));
    m_keyToggle->setToolTip(tr("显示 / 隐藏"));
    m_key->addAction(m_keyToggle, QLineEdit::TrailingPosition);
    contents->addWidget(m_key);
    m_keyError = errorLabel(body);
    m_keyError->setTextFormat(Qt::RichText);
    m_keyError->setOpenExternalLinks(true);
    contents->addWidget(m_keyError);

    // Model.
    column->addWidget(formRow(body, tr("模型"), nullptr, nullptr, &contents));
    auto *modelLine = new QHBoxLayout;
    modelLine->setSpacing(6);
    m_model = new QComboBox(body);
    m_model->setEditable(true);
    m_model->setInsertPolicy(QComboBox::NoInsert);
    m_model->setAccessibleName(tr("模型"));
    m_model->lineEdit()->setPlaceholderText(tr("选一个，或直接输入"));
    modelLine->addWidget(m_model, 1);
    m_fetchButton = new ui::Button(tr("获取"), ui::Button::Variant::Default, body);
    m_fetchButton->setLeadingIcon(IconFactory::Refresh);
    m_fetchButton->setToolTip(tr("零成本：只查模型清单，不产生费用"));
    modelLine->addWidget(m_fetchButton);
    m_restoreButton = new ui::Button(tr("还原"), ui::Button::Variant::Ghost, body);
    m_restoreButton->setLeadingIcon(IconFactory::Undo);
    m_restoreButton->setToolTip(tr("换回预置的建议清单"));
    m_restoreButton->hide();
    modelLine->addWidget(m_restoreButton);
    contents->addLayout(modelLine);
    m_modelStatus = new QLabel(body);
    m_modelStatus->setObjectName(QStringLiteral("AiFieldOk"));
    m_modelStatus->setWordWrap(true);
    m_modelStatus->setTextFormat(Qt::PlainText);
    m_modelStatus->hide();
    contents->addWidget(m_modelStatus);

    // Limits.
    column->addWidget(formRow(body, tr("限额"), nullptr, new QLabel(tr("用于裁剪历史、给 max_tokens 封顶")), &contents));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9,]{0,13}$")), this);
    const auto limitColumn = [&](int col, const QString &title, QLineEdit **field, ui::Badge **badge, QLabel **note) {
        grid->addWidget(hintLabel(title, body), 0, col);
        *field = new QLineEdit(body);
        (*field)->setObjectName(QStringLiteral("AiMono"));
        (*field)->setAccessibleName(title);
        (*field)->setValidator(validator);
        grid->addWidget(*field, 1, col);
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        *badge = new ui::Badge(QString(), ui::Tone::Neutral, body);
        *note = hintLabel(QString(), body);
        (*note)->setTextFormat(Qt::RichText);
        line->addWidget(*badge);
        line->addWidget(*note, 1);
        grid->addLayout(line, 2, col);
        QLineEdit *f = *field;
        connect(f, &QLineEdit::textEdited, this, [this] { refreshLimits(); });
        connect(*note, &QLabel::linkActivated, this, [this, f](const QString &link) {
            if (link != QLatin1String("clear"))
                return;
            f->clear();
            refreshLimits();
        });
    };
    limitColumn(0, tr("上下文窗口（token）"), &m_context, &m_contextBadge, &m_contextNote);
    limitColumn(1, tr("单次输出上限（token）"), &m_maxOutput, &m_maxOutputBadge, &m_maxOutputNote);
    contents->addLayout(grid);
    column->addStretch();

    // Result area and footer.
    m_resultArea = new QFrame(this);
    m_resultArea->setObjectName(QStringLiteral("AiResultArea"));
    auto *resultLayout = new QVBoxLayout(m_resultArea);
    resultLayout->setContentsMargins(20, 12, 20, 12);
    m_resultArea->hide();
    root->addWidget(m_resultArea);

    auto *foot = new QFrame(this);
    foot->setObjectName(QStringLiteral("AiDialogFoot"));
    auto *footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(20, 12, 20, 12);
    footRow->setSpacing(8);
    m_testButton = new ui::Button(tr("测试连接"), ui::Button::Variant::Default, foot);
    m_testButton->setLeadingIcon(IconFactory::Zap);
    footRow->addWidget(m_testButton);
    auto *testHint = new QLabel(tr("真发一句对话，约几十 token"), foot);
    testHint->setObjectName(QStringLiteral("AiFieldHint"));
    footRow->addWidget(testHint);
    footRow->addStretch();
    m_cancelButton = new ui::Button(tr("取消"), ui::Button::Variant::Default, foot);
    footRow->addWidget(m_cancelButton);
    m_saveButton = new ui::Button(m_creating ? tr("创建") : tr("保存"), ui::Button::Variant::Primary, foot);
    footRow->addWidget(m_saveButton);
    root->addWidget(foot);

    connect(m_picker, &ProviderPicker::presetChosen, this, &AiServiceDialog::onPresetChosen);
    connect(m_endpoint, &QLineEdit::textEdited, this, [this] {
        onInputEdited();
        refreshKeyRow();
    });
    // Fix-its set the address too: whether one is missing follows every change.
    connect(m_endpoint, &QLineEdit::textChanged, this, &AiServiceDialog::updateGates);
    connect(m_key, &QLineEdit::textEdited, this, &AiServiceDialog::onInputEdited);
    connect(m_model, &QComboBox::currentTextChanged, this, [this] {
        onInputEdited();
        refreshLimits();
    });
    connect(m_fetchButton, &QPushButton::clicked, this, &AiServiceDialog::onFetch);
    connect(m_restoreButton, &QPushButton::clicked, this, [this] {
        QList<QString> suggestions;
        if (const aiprofile::Preset *p = aiprofile::Spec::instance().presetByKey(m_picker->presetKey())) {
            for (const aiprofile::ModelOption &m : p->models)
                suggestions << m.value;
        }
        refreshModelChoices(suggestions, false);
    });
    connect(m_keyToggle, &QAction::triggered, this, [this] {
        const bool hidden = m_key->echoMode() == QLineEdit::Password;
        m_key->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        m_keyToggle->setProperty("iconKind", int(hidden ? IconFactory::EyeOff : IconFactory::Eye));
        applyTheme();
    });
    connect(m_testButton, &QPushButton::clicked, this, &AiServiceDialog::onTest);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &AiServiceDialog::onSave);
}

void AiServiceDialog::loadFrom(const AiProfile &profile)
{
    m_name->setText(profile.name);
    m_picker->setPresetKey(!profile.preset.isEmpty() || m_creating ? profile.preset : aiprofile::kCustomPresetKey);
    m_loadedPreset = m_picker->presetKey();
    m_endpoint->setText(profile.endpoint);
    m_key->setPlaceholderText(QString());
    QList<QString> suggestions;
    if (const aiprofile::Preset *p = aiprofile::Spec::instance().presetByKey(m_picker->presetKey())) {
        for (const aiprofile::ModelOption &m : p->models)
            suggestions << m.value;
    }
    refreshModelChoices(suggestions, false);
    m_model->setEditText(!profile.model.isEmpty() ? profile.model : effectiveModelFor(profile.preset, QString()));
    m_context->setText(profile.userContextWindow ? QString::number(*profile.userContextWindow) : QString());
    m_maxOutput->setText(profile.userMaxOutput ? QString::number(*profile.userMaxOutput) : QString());
    if (profile.endpointContextWindow || profile.endpointMaxOutput) {
        m_modelLimits.insert(effectiveModelFor(profile.preset, profile.model),
                             aiprofile::TokenLimits::make(profile.endpointContextWindow, profile.endpointMaxOutput,
                                                          aiprofile::LimitSource::Endpoint));
    }
    refreshPresetMeta();
    refreshLimits();
    clearOutcome();
}

void AiServiceDialog::applyTheme()
{
    setStyleSheet(dialogQss(objectName()) + QStringLiteral("QWidget#AiDialogBody { background: transparent; }"));
    const auto kind = IconFactory::Kind(m_keyToggle->property("iconKind").toInt());
    m_keyToggle->setIcon(IconFactory::make(kind, ui::c(Role::TextSecondary), 16));
}

void AiServiceDialog::onPresetChosen(const QString &key)
{
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    const aiprofile::Preset *chosen = spec.presetByKey(key);
    const aiprofile::Preset *old = spec.presetByKey(m_initial.preset);
    if (chosen) {
        const QString name = m_name->text().trimmed();
        if (name.isEmpty() || (old && (name == old->label || name == aiprofile::presetText(old->label))))
            m_name->setText(aiprofile::presetText(chosen->label));
    }
    m_endpoint->setText(chosen && chosen->baseUrl ? *chosen->baseUrl : QString());
    m_modelLimits.clear();
    QList<QString> suggestions;
    if (chosen) {
        for (const aiprofile::ModelOption &m : chosen->models)
            suggestions << m.value;
    }
    refreshModelChoices(suggestions, false);
    m_model->setEditText(effectiveModelFor(key, QString()));
    refreshPresetMeta();
    refreshLimits();
    onInputEdited();
    if (m_endpointNotice->isVisibleTo(this))
        m_endpoint->setFocus();
}

bool AiServiceDialog::presetHidesBase() const
{
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    const QString key = m_picker->presetKey();
    const aiprofile::Preset *p = spec.presetByKey(key);
    if (!p || p->baseUrl)
        return false;
    const std::optional<QString> implied = aiprofile::presetEndpoint(key, spec);
    if (!implied)
        return false;
    const QString typed = m_endpoint->text().trimmed();
    return typed.isEmpty() || typed == *implied;
}

void AiServiceDialog::refreshPresetMeta()
{
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    const QString key = m_picker->presetKey();
    const aiprofile::Preset *p = spec.presetByKey(key);

    m_presetHint->setText(p ? aiprofile::presetText(p->hint) : QString());
    m_presetHint->setVisible(!m_presetHint->text().isEmpty());

    QStringList facts;
    if (p) {
        if (p->isLocal)
            facts << tr("本地服务：先在本机把它跑起来，再回来点「获取」");
        else if (p->applyUrl)
            facts << QStringLiteral("<a href=\"%1\">%2</a>").arg(p->applyUrl->toHtmlEscaped(), tr("去申请密钥"));
        facts << (p->verifiedAt ? tr("✓ %1 实测调通").arg(p->verifiedAt->toHtmlEscaped())
                                : tr("未核实：按服务商的公开文档填写，还没有用真实密钥试过"));
    }
    m_presetFacts->setText(facts.isEmpty() ? QString() : richSpan(facts.join(QStringLiteral(" &nbsp;·&nbsp; "))));
    m_presetFacts->setVisible(!facts.isEmpty());

    m_endpointRow->setVisible(!presetHidesBase());

    const bool noAddressOfItsOwn = p && !aiprofile::presetEndpoint(key, spec);
    // While the service has no address of its own, the notice that asks for one keeps its
    // place when the first character typed hides it: the fields below stay where they are.
    QSizePolicy noticePolicy = m_endpointNotice->sizePolicy();
    noticePolicy.setRetainSizeWhenHidden(noAddressOfItsOwn);
    m_endpointNotice->setSizePolicy(noticePolicy);
    if (auto *title = m_endpointRow->findChild<QLabel *>(QStringLiteral("AiFieldLabel"))) {
        title->setText(noAddressOfItsOwn
                           ? tr("接口地址 <span style=\"color:%1\">*</span>").arg(ui::readableOn(ui::c(Role::Danger), ui::c(Role::SurfaceBase)).name())
                           : tr("接口地址"));
    }
    if (!p)
        m_endpoint->setPlaceholderText(tr("选好服务商后自动填入"));
    else if (noAddressOfItsOwn)
        m_endpoint->setPlaceholderText(QStringLiteral("https://gateway.example.com/v1"));
    else
        m_endpoint->setPlaceholderText(aiprofile::presetEndpoint(key, spec).value_or(QString()));

    if (p && p->protocol == aiprofile::Protocol::Anthropic)
        m_endpointHint->setText(tr("Anthropic 协议：只填到主机名也行，会按约定补 /v1；末尾加 # 表示别补。"));
    else
        m_endpointHint->setText(tr("照服务商文档填，写什么就用什么（OpenAI 兼容不替你补 /v1）。误粘了完整的 /chat/completions 会自动剥掉。"));
    m_endpointHint->setVisible(p != nullptr);

    refreshKeyRow();
}

bool AiServiceDialog::sameStoredService() const
{
    return !m_creating && m_picker->presetKey() == m_loadedPreset
        && keyOrigin(aiEffectiveBaseUrl(draft())) == keyOrigin(aiEffectiveBaseUrl(m_initial));
}

void AiServiceDialog::refreshKeyRow()
{
    const aiprofile::Preset *p = aiprofile::Spec::instance().presetByKey(m_picker->presetKey());
    if (!m_creating && !m_initialKey.isEmpty() && m_picker->presetKey() == m_loadedPreset) {
        if (sameStoredService()) {
            m_keyState->setText(tr("留空 = 保留原密钥"));
            m_key->setPlaceholderText(tr("已保存（%1）").arg(maskKey(m_initialKey)));
        } else {
            // The saved key belongs to the saved address: it is neither sent to
            // another host nor kept for it.
            m_keyState->setText(tr("地址已换：请填这个地址的密钥"));
            m_key->setPlaceholderText(tr("新地址不沿用已保存的密钥"));
        }
        return;
    }
    m_keyState->clear();
    m_key->setPlaceholderText(p && p->isLocal ? tr("可留空（本地服务常不校验）") : QStringLiteral("sk-…"));
}

void AiServiceDialog::refreshModelChoices(const QList<QString> &models, bool fromEndpoint)
{
    const QString text = m_model->currentText();
    const QSignalBlocker block(m_model);
    m_model->clear();
    for (const QString &id : models) {
        m_model->addItem(id, id);
        const auto limits = m_modelLimits.constFind(id);
        if (limits != m_modelLimits.cend() && limits->hasValue()) {
            m_model->setItemData(m_model->count() - 1,
                                 tr("窗口 %1 · 输出 %2")
                                     .arg(limits->contextWindow ? shortTokens(*limits->contextWindow) : QStringLiteral("?"),
                                          limits->maxOutput ? shortTokens(*limits->maxOutput) : QStringLiteral("?")),
                                 Qt::ToolTipRole);
        }
    }
    // Nothing chosen yet: the endpoint's first model is the choice, rather than an
    // empty field beside "found N models".
    m_model->setEditText(text.trimmed().isEmpty() && fromEndpoint && !models.isEmpty() ? models.first() : text);
    m_listFromEndpoint = fromEndpoint;
    m_restoreButton->setVisible(fromEndpoint);
}

void AiServiceDialog::clearOutcome()
{
    m_endpointFix->clear();
    m_endpointError->hide();
    setFieldError(m_endpoint, false);
    setFieldError(m_key, false);
    m_keyError->hide();
    m_modelStatus->hide();
    m_resultArea->hide();
    updateGates();
}

void AiServiceDialog::onInputEdited()
{
    // A reply to the old address, key, model or preset would describe another service.
    if (m_fetching || m_testing) {
        m_tester->cancel();
        setBusy(false, false);
    }
    clearOutcome();
}

void AiServiceDialog::updateGates()
{
    const QString key = m_picker->presetKey();
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    const bool noPreset = key.isEmpty();
    const bool missingField = !noPreset && aiprofile::checkRequiredFields(key, {}, spec).has_value();
    const bool addressMissing = !noPreset && !presetHidesBase() && m_endpoint->text().trimmed().isEmpty()
        && !aiprofile::presetEndpoint(key, spec);
    m_endpointNotice->setVisible(addressMissing);
    const bool blocked = noPreset || addressMissing || missingField;
    const bool running = m_fetching || m_testing;
    m_fetchButton->setEnabled(!blocked && !running);
    m_testButton->setEnabled(!blocked && !running);
    m_saveButton->setEnabled(!blocked);
    if (noPreset || addressMissing) {
        const QString tip = noPreset ? tr("先选服务商") : tr("先填接口地址");
        for (ui::Button *b : {m_fetchButton, m_testButton, m_saveButton})
            b->setToolTip(tip);
    } else {
        m_fetchButton->setToolTip(tr("零成本：只查模型清单，不产生费用"));
        m_testButton->setToolTip(QString());
        m_saveButton->setToolTip(QString());
    }
}

void AiServiceDialog::setBusy(bool fetching, bool testing)
{
    m_fetching = fetching;
    m_testing = testing;
    m_fetchButton->setText(fetching ? tr("获取中…") : tr("获取"));
    m_testButton->setText(testing ? tr("测试中…") : tr("测试连接"));
    updateGates();
}

AiProfile AiServiceDialog::draft() const
{
    AiProfile p = m_initial;
    p.preset = m_picker->presetKey();
    const aiprofile::Preset *preset = aiprofile::Spec::instance().presetByKey(p.preset);
    p.provider = preset ? aiProviderForPreset(*preset) : QStringLiteral("custom");
    p.name = m_name->text().trimmed();
    if (p.name.isEmpty() && preset)
        p.name = aiprofile::presetText(preset->label);
    p.endpoint = presetHidesBase() ? QString() : m_endpoint->text().trimmed();
    p.model = m_model->currentText().trimmed();
    p.userContextWindow = parseTokens(m_context->text());
    p.userMaxOutput = parseTokens(m_maxOutput->text());
    const auto limits = m_modelLimits.constFind(effectiveModelFor(p.preset, p.model));
    p.endpointContextWindow = limits != m_modelLimits.cend() ? limits->contextWindow : std::nullopt;
    p.endpointMaxOutput = limits != m_modelLimits.cend() ? limits->maxOutput : std::nullopt;
    return p;
}

QString AiServiceDialog::effectiveKey() const
{
    const QString typed = m_key->text().trimmed();
    if (!typed.isEmpty())
        return typed;
    return sameStoredService() ? m_initialKey : QString();
}

std::optional<QString> AiServiceDialog::newKey() const
{
    const QString typed = m_key->text().trimmed();
    if (!typed.isEmpty())
        return typed;
    if (m_creating)
        return QString();
    if (sameStoredService())
        return std::nullopt;
    return QString();
}

bool AiServiceDialog::baseRowVisible() const
{
    return !m_endpointRow->isHidden();
}

bool AiServiceDialog::baseNeedVisible() const
{
    return !m_endpointNotice->isHidden();
}

void AiServiceDialog::onSave()
{
    m_tester->cancel();
    accept();
}

void AiServiceDialog::refreshLimits()
{
    const AiProfile d = draft();
    const auto [contextSource, outputSource] = aiLimitSources(d);
    const std::optional<aiprofile::TokenLimits> preset = aiPresetLimits(d);
    const QLocale locale;
    const auto column = [&](std::optional<aiprofile::LimitSource> source, std::optional<quint32> endpointValue,
                            std::optional<quint32> presetValue, bool context, QLineEdit *field, ui::Badge *badge,
                            QLabel *note) {
        badge->setText(limitSourceText(source));
        badge->setTone(limitSourceTone(source));
        if (endpointValue)
            field->setPlaceholderText(tr("端点上报 %1").arg(locale.toString(qulonglong(*endpointValue))));
        else if (presetValue)
            field->setPlaceholderText(tr("预估 %1").arg(locale.toString(qulonglong(*presetValue))));
        else
            field->setPlaceholderText(tr("未知"));
        if (source == aiprofile::LimitSource::User)
            note->setText(richSpan(QStringLiteral("<a href=\"clear\">%1</a> · %2").arg(tr("清除"), tr("优先于端点与预置"))));
        else if (source == aiprofile::LimitSource::Endpoint)
            note->setText(tr("点「获取」时取得"));
        else if (source == aiprofile::LimitSource::Preset)
            note->setText(tr("留空即沿用；每次现查，不落库"));
        else if (context)
            note->setText(tr("照常发送，服务端报超长时再自动裁掉较早的历史"));
        else
            note->setText(tr("对话时按默认 2048 封顶"));
    };
    column(contextSource, d.endpointContextWindow, preset ? preset->contextWindow : std::nullopt, true, m_context,
           m_contextBadge, m_contextNote);
    column(outputSource, d.endpointMaxOutput, preset ? preset->maxOutput : std::nullopt, false, m_maxOutput,
           m_maxOutputBadge, m_maxOutputNote);
}

} // namespace vorpix::aiaccess
