/*
 * Draws the rows from what the settings store holds and keeps no copy of the profiles. Row buttons
 * carry a profile id; the handlers that need the profile itself look it up in a fresh list and
 * stop quietly if it is gone. Changes go through writeQuietly() and are followed by one rebuild()
 * that replaces the rows, so nothing may hold on to a row across a change. What the store does not
 * know, running tests and their last results, lives in m_testing and m_results under the same id.
 * Dialogs and questions are modal, so the list is read again after they close and before it is
 * written back.
 */
#include "ai/access/aiservicescard.h"

#include "ai/access/aiformkit.h"
#include "ai/access/aiimportdialog.h"
#include "ai/access/aiservicedialog.h"
#include "ai/aiprofileshare.h"
#include "ai/aispec.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgets/shownbound.h"
#include "widgets/vorpixmessagebox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

namespace vorpix::aiaccess {

using ui::Role;

namespace {

// Widest a service name may get in a row, in pixels; buildRow() elides a longer one and puts the
// full name in the tooltip.
constexpr int kNameWidth = 420;

// Plain text matters here: names, models and addresses are typed or imported by the user and must
// not be read as markup. The object name is what the style sheet of applyTheme() selects on.
QLabel *label(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The button has no text, so the tip doubles as its accessible name. The aiRowAction property is
// how findAction() recognises the button; changing an action string breaks callers that trigger it
// by name.
ui::Button *iconButton(IconFactory::Kind kind, const QString &tip, const QString &action, QWidget *parent)
{
    auto *b = new ui::Button(QString(), ui::Button::Variant::Ghost, parent);
    b->setSizeVariant(ui::Button::SizeVariant::Small);
    b->setLeadingIcon(kind);
    b->setFixedSize(26, 26);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setProperty("aiRowAction", action);
    return b;
}

// Gives -1 when no profile has the id. An index is valid just for the list it was looked up in, so
// it must not be carried over to a list read later.
int indexOf(const QList<AiProfile> &profiles, const QString &id)
{
    for (int i = 0; i < profiles.size(); ++i) {
        if (profiles.at(i).id == id)
            return i;
    }
    return -1;
}

// Walks the widget tree depth first, in child order and not layout order. A rich text label
// contributes its source, so a status with a link appears with its anchor tag.
void collectTexts(const QWidget *w, QStringList &out)
{
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (!cw)
            continue;
        // isHidden() reads the label's own flag, so texts are found even while the card or its
        // window is not on screen; isVisible() would be false for them then.
        if (auto *l = qobject_cast<QLabel *>(cw); l && !l->isHidden() && !l->text().isEmpty())
            out << l->text();
        collectTexts(cw, out);
    }
}

// Depth-first search for the first button with that action that is enabled and not hidden. A
// disabled match is passed over, so asking for "test" while that row's test is running finds
// nothing.
QAbstractButton *findAction(const QWidget *w, const QString &action)
{
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (!cw)
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(cw);
            b && b->property("aiRowAction").toString() == action && !b->isHidden() && b->isEnabled())
            return b;
        if (QAbstractButton *found = findAction(cw, action))
            return found;
    }
    return nullptr;
}

// A random id, independent of the name, so a service can be renamed without losing its stored key,
// its last result or its place as the current one.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// The order matters at the end: applyTheme() and rebuild() use m_rowsHost, m_rowsLayout and
// m_emptyState, so these must exist before either is called or can be reached through a signal.
AiServicesCard::AiServicesCard(QWidget *parent)
    : ui::Card(parent)
{
    setPadding(Padding::Flush);

    auto *head = new QWidget(this);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(16, 16, 16, 12);
    headRow->setSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(tr("模型服务"), head);
    title->setObjectName(QStringLiteral("VxCardTitle"));
    auto *subtitle = new QLabel(tr("密钥加密后单独存放在你的配置目录里（不是系统的钥匙串），不进 config.ini · 增删改即时生效，不受底部「应用」影响"), head);
    subtitle->setObjectName(QStringLiteral("VxCardSub"));
    subtitle->setWordWrap(true);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    headRow->addLayout(titles, 1);
    auto *importButton = new ui::Button(tr("粘贴导入"), ui::Button::Variant::Default, head);
    importButton->setSizeVariant(ui::Button::SizeVariant::Small);
    importButton->setLeadingIcon(IconFactory::Download);
    auto *createButton = new ui::Button(tr("新建模型服务"), ui::Button::Variant::Primary, head);
    createButton->setSizeVariant(ui::Button::SizeVariant::Small);
    createButton->setLeadingIcon(IconFactory::Plus);
    headRow->addWidget(importButton, 0, Qt::AlignTop);
    headRow->addWidget(createButton, 0, Qt::AlignTop);
    connect(importButton, &QPushButton::clicked, this, &AiServicesCard::openImporter);
    connect(createButton, &QPushButton::clicked, this, &AiServicesCard::openCreator);

    m_rowsHost = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);

    m_emptyState = new ui::Empty(this);
    m_emptyState->setIcon(IconFactory::Bot);
    m_emptyState->setTitle(tr("还没有模型服务"));
    m_emptyState->setText(
        tr("新建一个，或粘贴别的软件分享的 ai.profile 配置。AI 对话、识字、翻译都用「当前」那一条。"));
    auto *emptyCreate = new ui::Button(tr("新建模型服务"), ui::Button::Variant::Primary);
    emptyCreate->setLeadingIcon(IconFactory::Plus);
    auto *emptyImport = new ui::Button(tr("粘贴导入"), ui::Button::Variant::Default);
    emptyImport->setLeadingIcon(IconFactory::Download);
    m_emptyState->addAction(emptyCreate);
    m_emptyState->addAction(emptyImport);
    connect(emptyCreate, &QPushButton::clicked, this, &AiServicesCard::openCreator);
    connect(emptyImport, &QPushButton::clicked, this, &AiServicesCard::openImporter);

    body()->addWidget(head);
    body()->addWidget(m_rowsHost);
    body()->addWidget(m_emptyState);
    body()->addStretch();

    confirmRemoval = [this](const QString &name) {
        return VorpixMessageBox::confirm(this, tr("删除模型服务"),
                                         tr("删除「%1」？它的密钥会一并从本机删除，无法恢复。").arg(name), tr("删除"), tr("取消"),
                                         VorpixMessageBox::PlainText)
            == VorpixMessageBox::Yes;
    };
    runDialog = [](QDialog &dialog) { return dialog.exec(); };

    // Picks up changes made elsewhere in the program. Signals raised while the card itself is
    // writing are skipped, because the handler that writes rebuilds once when it has finished;
    // otherwise one action could rebuild the rows several times, partly from half-written data.
    connect(&ConfigManager::instance(), &ConfigManager::aiProfilesChanged, this, [this] {
        if (!m_suppressReload)
            rebuild();
    });
    // The colours are baked into the style sheet as text, so a theme change has to produce the
    // sheet again. The direct call after it sets the first one.
    ui::subscribeTheme(this, [this] { applyTheme(); });
    applyTheme();
    rebuild();
}

AiServicesCard::~AiServicesCard() = default;

QString AiServicesCard::shareTextFor(const AiProfile &profile, const QString &key)
{
    return AiProfileShare::exportToText(profile, key);
}

// Names are compared exactly, including case. With "Work" and "Work (2)" taken, "Work" becomes
// "Work (3)", while "Work (2)" becomes "Work (2) (2)", since an existing number is not parsed. The
// search ends because the list is finite.
QString AiServicesCard::uniqueName(const QString &name, const QList<AiProfile> &profiles)
{
    const auto taken = [&profiles](const QString &candidate) {
        for (const AiProfile &p : profiles) {
            if (p.name == candidate)
                return true;
        }
        return false;
    };
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

// The sheet sits on the host and not on the rows, so rows built later take it over without further
// work. Its selectors must match the object names given in buildRow().
void AiServicesCard::applyTheme()
{
    const QString mono = QLatin1String(kMonoFamily);
    m_rowsHost->setStyleSheet(
        QStringLiteral("QFrame#AiRow { border: none; border-top: 1px solid %1; background: transparent; }"
                       "QLabel#AiRowName { color: %2; font-size: 13px; background: transparent; }"
                       "QLabel#AiRowMono { color: %3; font-size: 11px; background: transparent; font-family: %4; }"
                       "QLabel#AiRowCaption, QLabel#AiRowPending { color: %3; font-size: 11px; background: transparent; }"
                       "QLabel#AiRowOk { color: %5; font-size: 11px; background: transparent; }"
                       "QLabel#AiRowFail { color: %6; font-size: 11px; background: transparent; }")
            .arg(ui::rgba(ui::c(Role::BorderSubtle)), ui::c(Role::TextPrimary).name(), ui::c(Role::TextSecondary).name(),
                 mono, ui::c(Role::Success).name(), ui::c(Role::Danger).name()));
}

// Replaces the rows completely instead of updating them. It is called from the click handlers of
// the very rows it removes, which decides how they are disposed of.
void AiServicesCard::rebuild()
{
    // takeAt() hands over the layout item, which is deleted here, but not its widget. The widget
    // goes through deleteLater() because the clicked button, and the id captured in its handler,
    // may belong to this row and still be in use up the call stack. Hiding it first keeps the old
    // row from showing beside the new ones until the event loop deletes it.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const ConfigManager &config = ConfigManager::instance();
    const QList<AiProfile> profiles = config.aiProfiles();
    const QString currentId = config.activeAiProfileId();
    QSet<QString> ids;
    for (const AiProfile &p : profiles)
        ids.insert(p.id);
    // Forgets results of profiles that no longer exist, whoever removed them. erase() already
    // returns the next entry, so the iterator advances by hand just for the entries that stay.
    for (auto it = m_results.begin(); it != m_results.end();) {
        if (!ids.contains(it.key()))
            it = m_results.erase(it);
        else
            ++it;
    }
    for (const AiProfile &p : profiles)
        m_rowsLayout->addWidget(buildRow(p, p.id == currentId));
    // Either the rows or the empty state is shown, never both.
    m_rowsHost->setVisible(!profiles.isEmpty());
    m_emptyState->setVisible(profiles.isEmpty());
}

namespace {

// A service of a preset that runs on this machine (Ollama, LM Studio, vLLM) works
// without a key; every other one needs its key stored.
bool needsKey(const AiProfile &profile)
{
    // An unknown or empty preset may give no entry; the null check then treats the service as one
    // that needs a key.
    const aiprofile::Preset *preset = aiprofile::Spec::instance().presetByKey(profile.preset);
    return !(preset && preset->isLocal) && ConfigManager::instance().aiProfileKey(profile.id).isEmpty();
}

} // namespace

// The handlers capture a copy of the id and not the profile: the reference belongs to a list local
// to rebuild(), while the row lives on. Looking the profile up at click time also means the action
// sees its present settings and not those the row was drawn from.
QFrame *AiServicesCard::buildRow(const AiProfile &profile, bool isCurrent)
{
    const QString id = profile.id;
    auto *row = new QFrame(m_rowsHost);
    row->setObjectName(QStringLiteral("AiRow"));
    row->setProperty("aiProfileId", id);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 12, 12);
    line->setSpacing(10);

    auto *left = new QWidget(row);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    auto *name = label(QString(), QStringLiteral("AiRowName"), left);
    // A service still named after its preset shows that name in the interface language.
    const QString full = aiprofile::presetText(profile.name);
    const QString shown = ui::elided(QFontMetrics(name->font()), full, Qt::ElideRight, kNameWidth);
    name->setText(shown);
    // The tooltip appears just when something was cut off, since otherwise it would repeat the
    // visible name.
    if (shown != full)
        name->setToolTip(full);
    first->addWidget(name);
    first->addWidget(new ui::Badge(protocolText(profile.provider), protocolTone(profile.provider), left));
    if (isCurrent)
        first->addWidget(new ui::Badge(tr("当前"), ui::Tone::Success, left));
    first->addStretch();
    column->addLayout(first);

    const QString base = aiEffectiveBaseUrl(profile);
    auto *mono = label(QStringLiteral("%1  ·  %2").arg(effectiveModelFor(profile.preset, profile.model),
                                                      base.isEmpty() ? tr("（未填接口地址）") : base),
                       QStringLiteral("AiRowMono"), left);
    mono->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(mono);

    auto *limitsLine = new QWidget(left);
    auto *limits = new QHBoxLayout(limitsLine);
    limits->setContentsMargins(0, 0, 0, 0);
    limits->setSpacing(4);
    // Effective values and their sources come as separate optionals. Either limit can be unknown
    // by itself, and the badges below must not name a source for a value that is missing.
    const aiprofile::TokenLimits effective = aiEffectiveLimits(profile);
    const auto [contextSource, outputSource] = aiLimitSources(profile);
    const auto badge = [limitsLine](std::optional<aiprofile::LimitSource> source) {
        return new ui::Badge(limitSourceText(source), limitSourceTone(source), limitsLine);
    };
    const auto caption = [limitsLine](const QString &text) { return label(text, QStringLiteral("AiRowCaption"), limitsLine); };
    // With neither limit known there is no source to name, so a single badge for "no source"
    // stands beside a caption saying that history is trimmed once the server reports it as too
    // long.
    if (!effective.contextWindow && !effective.maxOutput) {
        limits->addWidget(badge(std::nullopt));
        limits->addWidget(caption(QCoreApplication::translate("QObject", "限额 · 服务端报超长时才裁剪历史")));
    } else {
        const QString w = QCoreApplication::translate("QObject", "窗口 %1")
                              .arg(effective.contextWindow ? shortTokens(*effective.contextWindow) : QStringLiteral("?"));
        const QString o = QCoreApplication::translate("QObject", "输出 %1")
                              .arg(effective.maxOutput ? shortTokens(*effective.maxOutput) : QStringLiteral("?"));
        // One badge is enough when both limits share a source or just one is known. A known window
        // with unknown output gives the window's badge and "?" for the output; both known from
        // different sources gives two badges, each before its own caption.
        const bool agree = contextSource == outputSource;
        if (agree || !effective.contextWindow || !effective.maxOutput) {
            // When one limit is missing, the badge has to come from the one that is present.
            limits->addWidget(badge(effective.contextWindow ? contextSource : outputSource));
            limits->addWidget(caption(w + QStringLiteral(" · ") + o));
        } else {
            limits->addWidget(badge(contextSource));
            limits->addWidget(caption(w));
            limits->addSpacing(6);
            limits->addWidget(badge(outputSource));
            limits->addWidget(caption(o));
        }
    }
    limits->addStretch();
    column->addWidget(limitsLine);
    line->addWidget(left, 1);

    // One status at most, in order of precedence: a running test, then the last result, then the
    // missing key. So a test result hides the missing key notice until it is dropped, for example
    // by an edit.
    if (m_testing.contains(id)) {
        line->addWidget(label(tr("测试中…"), QStringLiteral("AiRowPending"), row));
    } else if (const auto r = m_results.constFind(id); r != m_results.cend()) {
        auto *status = new QLabel(row);
        status->setObjectName(r->ok ? QStringLiteral("AiRowOk") : QStringLiteral("AiRowFail"));
        status->setWordWrap(false);
        if (r->fixable) {
            status->setTextFormat(Qt::RichText);
            // The result text is escaped because it is placed inside markup here; the branch below
            // shows it as plain text and needs no escaping.
            status->setText(QStringLiteral("%1 · <a href=\"edit\">%2</a>").arg(r->text.toHtmlEscaped(), tr("去修改")));
            status->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            // The link target is not looked at: any link in the status opens the editor for this
            // service.
            connect(status, &QLabel::linkActivated, this, [this, id] { openEditor(id); });
        } else {
            status->setTextFormat(Qt::PlainText);
            status->setText(r->text);
        }
        line->addWidget(status);
    } else if (needsKey(profile)) {
        // A service that needs a key and has none (never entered, or wiped with the
        // local data) says so, with the way to enter one.
        auto *status = new QLabel(row);
        status->setObjectName(QStringLiteral("AiRowFail"));
        status->setWordWrap(false);
        status->setTextFormat(Qt::RichText);
        status->setText(QStringLiteral("%1 · <a href=\"edit\">%2</a>").arg(tr("✗ 缺少 API Key").toHtmlEscaped(), tr("去填写")));
        status->setToolTip(tr("这个服务还没有 API Key，AI 对话、识字和翻译用不了它。"));
        status->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(status, &QLabel::linkActivated, this, [this, id] { openEditor(id); });
        line->addWidget(status);
    }

    // The current service gets no such button, so triggering "current" on its row reports false.
    if (!isCurrent) {
        auto *current = new ui::Button(tr("设为当前"), ui::Button::Variant::Default, row);
        current->setSizeVariant(ui::Button::SizeVariant::Small);
        current->setProperty("aiRowAction", QStringLiteral("current"));
        connect(current, &QPushButton::clicked, this, [this, id] { setCurrent(id); });
        line->addWidget(current);
    }
    auto *test = iconButton(IconFactory::Plug, tr("测试连接（真发一句对话）"), QStringLiteral("test"), row);
    // The button is enabled again by the rebuild that presentTest() does, after the id has left
    // m_testing. runTest() checks the set as well, as it can be called without the button.
    test->setEnabled(!m_testing.contains(id));
    connect(test, &QPushButton::clicked, this, [this, id] { runTest(id); });
    line->addWidget(test);
    auto *shareButton = iconButton(IconFactory::Upload, tr("分享（复制 ai.profile，不含密钥）"), QStringLiteral("share"), row);
    connect(shareButton, &QPushButton::clicked, this, [this, id] { share(id, false); });
    line->addWidget(shareButton);
    // The key travels only when the user asks for it with its own button.
    if (!ConfigManager::instance().aiProfileKey(id).isEmpty()) {
        auto *shareKey = iconButton(IconFactory::Key, tr("分享（含明文密钥）"), QStringLiteral("shareKey"), row);
        connect(shareKey, &QPushButton::clicked, this, [this, id] { share(id, true); });
        line->addWidget(shareKey);
    }
    auto *edit = iconButton(IconFactory::Pencil, tr("编辑"), QStringLiteral("edit"), row);
    connect(edit, &QPushButton::clicked, this, [this, id] { openEditor(id); });
    line->addWidget(edit);
    auto *del = iconButton(IconFactory::Trash, tr("删除"), QStringLiteral("delete"), row);
    connect(del, &QPushButton::clicked, this, [this, id] { remove(id); });
    line->addWidget(del);
    return row;
}

// The layout holds nothing but row frames, so its item count is the number of services. Adding a
// stretch or separator to it would break this and the indexes of rowFrame().
int AiServicesCard::rowCount() const
{
    return m_rowsLayout->count();
}

// Asks for the widget's own flag, so the answer is right even when the card is not on screen.
bool AiServicesCard::emptyStateVisible() const
{
    return !m_emptyState->isHidden();
}

QFrame *AiServicesCard::rowFrame(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return qobject_cast<QFrame *>(m_rowsLayout->itemAt(row)->widget());
}

QString AiServicesCard::rowTextForTesting(int row) const
{
    const QFrame *frame = rowFrame(row);
    if (!frame)
        return {};
    QStringList texts;
    collectTexts(frame, texts);
    return texts.join(u'\n');
}

// click() runs the handler before it returns, including any modal dialog, and that handler may
// rebuild the rows. The frame and button must therefore not be used after it.
bool AiServicesCard::triggerRowActionForTesting(int row, const QString &action)
{
    const QFrame *frame = rowFrame(row);
    QAbstractButton *button = frame ? findAction(frame, action) : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}

// The caller has to call rebuild() afterwards, since the change signal is ignored during the
// write. The flag is a plain bool and not a counter: a nested call would clear it early, so a
// write function must not call writeQuietly() itself.
void AiServicesCard::writeQuietly(const std::function<void()> &write)
{
    m_suppressReload = true;
    write();
    m_suppressReload = false;
}

void AiServicesCard::setCurrent(const QString &id)
{
    writeQuietly([&id] { ConfigManager::instance().setActiveAiProfileId(id); });
    rebuild();
}

// Allows one test at a time per service, while different services can be tested side by side. The
// old result is removed first, so it cannot come back as if it were the new one.
void AiServicesCard::runTest(const QString &id)
{
    const QList<AiProfile> profiles = ConfigManager::instance().aiProfiles();
    const int i = indexOf(profiles, id);
    if (i < 0 || m_testing.contains(id))
        return;
    m_testing.insert(id);
    m_results.remove(id);
    rebuild();
    // Each run gets its own tester, because a second test() on the same one silently drops the
    // first. As a child of the card it is destroyed with it, which cancels the run.
    auto *tester = new ConnectionTester(this);
    QPointer<AiServicesCard> self(this);
    // The profile and key are those of this moment. The tester is released with deleteLater()
    // because this callback is called from inside it.
    tester->test(profiles.at(i), ConfigManager::instance().aiProfileKey(id), [self, tester, id](const TestOutcome &outcome) {
        tester->deleteLater();
        if (!self)
            return;
        self->m_testing.remove(id);
        self->presentTest(id, outcome);
    });
}

// Turns an outcome into the line of the row. The chat reply decides success; after a failed chat
// the separate check of address and key explains it. If the chat fails but that check passes, the
// row says that address and key are fine and the model did not answer.
void AiServicesCard::presentTest(const QString &id, const TestOutcome &outcome)
{
    using E = aiprofile::VerifyError;
    RowResult r;
    if (outcome.ok) {
        // The three values are ok, the text, and whether a link to the editor follows.
        r = {true, tr("✓ 可以使用 · %1 ms").arg(outcome.latencyMs), false};
    } else if (!outcome.fetch) {
        r = {false, tr("✗ 测试失败"), true};
    } else if (outcome.fetch->ok) {
        r = {false, tr("✗ 地址与密钥正常，但模型没回话"), true};
    } else {
        const E &e = outcome.fetch->error;
        switch (e.code) {
        case E::AuthFailed: r = {false, tr("✗ 密钥无效"), true}; break;
        case E::NotFound: r = {false, tr("✗ 接口地址不对"), true}; break;
        // No editor link here: an unreachable host is reported as a connection problem, with a
        // pointer to the proxy setting when the check suggests one.
        case E::Unreachable:
            r = {false, e.proxyHint ? tr("✗ 连不上（这个站点通常要代理，见下方「网络代理」）") : tr("✗ 连不上"), false};
            break;
        case E::MissingExtraField: r = {false, tr("✗ 缺少必填项"), true}; break;
        default: r = {false, tr("✗ 测试失败"), true}; break;
        }
    }
    // If the service was deleted while its test ran, the rebuild that follows drops this entry
    // again.
    m_results.insert(id, r);
    rebuild();
}

void AiServicesCard::share(const QString &id, bool withKey)
{
    const QList<AiProfile> profiles = ConfigManager::instance().aiProfiles();
    const int i = indexOf(profiles, id);
    if (i < 0)
        return;
    const QString key = withKey ? ConfigManager::instance().aiProfileKey(id) : QString();
    const QString text = shareTextFor(profiles.at(i), key);
    // Decided by the key actually found and not by withKey: asking for the key of a service that
    // has none copies ordinary text and gives the ordinary notice.
    const bool secret = !key.isEmpty();
    if (clipboardSink)
        clipboardSink(text, secret);
    else if (secret)
        ClipboardService::instance().setSecretText(text);
    else
        ClipboardService::instance().setText(text);
    const QString name = profiles.at(i).name;
    if (secret) {
        Q_EMIT notice(2, tr("⚠ 已复制「%1」（含明文密钥）—— 对方粘进任意支持 ai.profile 的软件就能直接用。只发给你自己的另一台机器或完全信任的人，别发到群里。")
                             .arg(name));
    } else {
        Q_EMIT notice(1, tr("✓ 已复制「%1」（这条没有密钥）").arg(name));
    }
}

void AiServicesCard::remove(const QString &id)
{
    ConfigManager &config = ConfigManager::instance();
    const int before = indexOf(config.aiProfiles(), id);
    if (before < 0)
        return;
    // The name is taken now because the final notice needs it after the profile has left the list.
    const QString name = config.aiProfiles().at(before).name;
    if (!confirmRemoval(name))
        return;
    // Read again: the question was modal, and other parts of the program may have
    // changed the profiles meanwhile.
    QList<AiProfile> profiles = config.aiProfiles();
    const int i = indexOf(profiles, id);
    if (i < 0)
        return;
    profiles.removeAt(i);
    writeQuietly([&] { config.setAiProfiles(profiles); });
    m_results.remove(id);
    rebuild();
    Q_EMIT notice(0, tr("已删除「%1」").arg(name));
}

// Nothing is stored until the dialog is accepted, so cancelling leaves no trace of the new id.
void AiServicesCard::openCreator()
{
    AiProfile blank;
    blank.id = newId();
    AiServiceDialog dialog(blank, QString(), true, window());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    ConfigManager &config = ConfigManager::instance();
    AiProfile profile = dialog.profile();
    // The id made above stays in force whatever the dialog returns, since the key is stored under
    // it.
    profile.id = blank.id;
    // Read after the dialog has closed, so that changes made meanwhile survive and the name is
    // checked against the present list.
    QList<AiProfile> profiles = config.aiProfiles();
    profile.name = uniqueName(profile.name, profiles);
    profiles.append(profile);
    const QString key = dialog.newKey().value_or(QString());
    // The first service is the current one; so is a new one that can be used when the
    // current one cannot (it lacks the key its service needs).
    const bool currentUsable = config.aiProfileUsable(config.activeAiProfileId());
    // The key is stored before aiProfileUsable() is asked about the new service; the other way
    // round, one that needs a key would count as unusable. currentUsable was taken before the
    // write for the same reason: it describes the state without the new service.
    writeQuietly([&] {
        config.setAiProfiles(profiles);
        config.setAiProfileKey(profile.id, key);
        if (profiles.size() == 1 || (!currentUsable && config.aiProfileUsable(profile.id)))
            config.setActiveAiProfileId(profile.id);
    });
    rebuild();
    Q_EMIT notice(1, tr("✓ 已添加「%1」").arg(profile.name));
}

void AiServicesCard::openEditor(const QString &id)
{
    ConfigManager &config = ConfigManager::instance();
    const QList<AiProfile> before = config.aiProfiles();
    const int at = indexOf(before, id);
    if (at < 0)
        return;
    AiServiceDialog dialog(before.at(at), config.aiProfileKey(id), false, window());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog was modal for as long as the user liked: take the profiles as they
    // are now (the chat may have switched a model) and change only this one.
    QList<AiProfile> profiles = config.aiProfiles();
    const int i = indexOf(profiles, id);
    if (i < 0)
        return;
    profiles[i] = dialog.profile();
    // Keeps the id even if the dialog's copy differs; the stored key, the result and the current
    // choice all refer to it.
    profiles[i].id = id;
    // No value means the key was left alone and the stored one stays. A value, even an empty one,
    // replaces it.
    const std::optional<QString> key = dialog.newKey();
    writeQuietly([&] {
        config.setAiProfiles(profiles);
        if (key)
            config.setAiProfileKey(id, *key);
    });
    // The last result belongs to the settings before the edit and would mislead now.
    m_results.remove(id);
    rebuild();
}

void AiServicesCard::openImporter()
{
    AiImportDialog dialog(window());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QList<AiProfileShare::ImportItem> items = dialog.items();
    if (items.isEmpty())
        return;
    ConfigManager &config = ConfigManager::instance();
    QList<AiProfile> profiles = config.aiProfiles();
    const bool wasEmpty = profiles.isEmpty();
    const bool currentUsable = config.aiProfileUsable(config.activeAiProfileId());
    // Holds one pair per imported item in their order, with an empty key where the item had none,
    // so it also serves as the list of new ids.
    QList<std::pair<QString, QString>> keys;
    for (const AiProfileShare::ImportItem &item : items) {
        AiProfile p = item.profile;
        p.id = newId();
        // Checked against the list as it grows, so two items called "Work" in one import become
        // "Work" and "Work (2)".
        p.name = uniqueName(p.name, profiles);
        profiles.append(p);
        keys.append({p.id, item.apiKey});
    }
    writeQuietly([&] {
        config.setAiProfiles(profiles);
        for (const auto &[id, key] : keys)
            config.setAiProfileKey(id, key);
        // Into an empty list the first import becomes current whether or not it can be used.
        // keys.first() is valid because an import without items returned earlier.
        if (wasEmpty) {
            config.setActiveAiProfileId(keys.first().first);
        } else if (!currentUsable) {
            // As when one is created: the first usable one stands in for a current one that
            // cannot be used.
            for (const auto &[id, key] : keys)
                if (config.aiProfileUsable(id)) {
                    config.setActiveAiProfileId(id);
                    break;
                }
        }
    });
    rebuild();
    if (items.size() == 1)
        Q_EMIT notice(1, tr("✓ 已导入「%1」").arg(items.first().profile.name));
    else
        Q_EMIT notice(1, tr("✓ 已导入 %n 条模型服务", nullptr, int(items.size())));
}

} // namespace vorpix::aiaccess
