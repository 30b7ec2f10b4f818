// The About group: product and version, build information with a copy button, the
// update state, links, the open-source components and the showcase. Everything it
// reads of the update subsystem comes through AboutSources.
#include "settings/settingspanel.h"
#include "platform/filereveal.h"

#include "base/pathdisplay.h"
#include "ocr/ocrengineinstaller.h"
#include "settings/aboutsources.h"
#include "settings/settingsui.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/flowlayout.h"
#include "widgets/iconfactory.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace vorpix {

// Collects the label and value pairs shared by the build card and the clipboard copy, so a row
// added here turns up in both, in the same order. The values are read anew on each call, and
// nothing is cached in the panel.
QList<SettingsPanel::BuildInfoRow> SettingsPanel::buildInfoRows()
{
    const AboutSources &about = AboutSources::instance();
    QList<BuildInfoRow> rows;
    rows.append({tr("版本"), QCoreApplication::applicationVersion()});
    rows.append({tr("构建日期"), about.buildDate()});
    // QT_VERSION_STR is a macro fixed when this code is compiled, so the row names the Qt version
    // built against, which can differ from the Qt library loaded at run time.
    rows.append({tr("Qt 版本"), QStringLiteral("%1 · %2").arg(QStringLiteral(QT_VERSION_STR), about.compiler())});
    // The commit row is left out when no commit is known, so callers must not rely on a fixed
    // number of rows or on a row's index. A dirty commit gets a plus sign: abc123 becomes abc123+.
    if (!about.commit().isEmpty())
        rows.append({tr("提交"), about.commit() + (about.commitDirty() ? QStringLiteral("+") : QString())});
    rows.append({tr("平台"), QStringLiteral("%1 · %2").arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture())});
    const QString folder = QCoreApplication::applicationDirPath();
    // An empty folder stays an empty value and skips the display conversion; the row itself is
    // still added.
    rows.append({tr("安装位置"), folder.isEmpty() ? QString() : pathdisplay::forDisplay(folder)});
    return rows;
}

// Rebuilds the rows instead of reading the labels on the page, so it works without the About
// widgets. Each row becomes one "key: value" line; join puts line breaks between rows, with none
// after the last.
void SettingsPanel::copyBuildInfoToClipboard()
{
    QStringList lines;
    for (const BuildInfoRow &row : buildInfoRows())
        lines << QStringLiteral("%1: %2").arg(row.key, row.value);
    QApplication::clipboard()->setText(lines.join(u'\n'));
    showInlineToast(tr("构建信息已复制，可以直接贴进问题反馈里。"), InlineToastType::Success);
}

// Builds the page from top to bottom as a column of cards under one root widget, which it returns.
// Two of the widgets are also kept in members: the banner, which refreshUpdateBanner redraws
// later, and the dependency card, which the licence link scrolls to.
QWidget *SettingsPanel::buildAboutTab()
{
    AboutSources &about = AboutSources::instance();
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // Top alignment leaves spare height below the last card instead of spreading it among the
    // cards.
    layout->setAlignment(Qt::AlignTop);

    // Header.
    QVBoxLayout *body = nullptr;
    // makeCard hands back the card's content layout through body. The same pointer is reused for
    // each card below, so a card's content has to be added before the next makeCard call redirects
    // it.
    layout->addWidget(settingsui::makeCard(QString(), &body));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(16);
    auto *logo = new QLabel;
    logo->setFixedSize(64, 64);
    logo->setPixmap(IconFactory::appLogo(64));
    header->addWidget(logo, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Vorpix"));
    title->setObjectName(QStringLiteral("AppTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(20);
    titleFont.setWeight(QFont::Normal);
    title->setFont(titleFont);
    auto *version = new QLabel(QStringLiteral("v%1").arg(QCoreApplication::applicationVersion()));
    version->setObjectName(QStringLiteral("AppVer"));
    titleRow->addWidget(title);
    titleRow->addWidget(version, 0, Qt::AlignBottom);
    titleRow->addStretch();
    texts->addLayout(titleRow);
    auto *desc = new QLabel(tr("一台电脑上的两件事：你自己截图标注，和让 AI 替你操作这台电脑。"));
    desc->setObjectName(QStringLiteral("AppDesc"));
    desc->setWordWrap(true);
    texts->addWidget(desc);
    header->addLayout(texts, 1);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    auto *copyright = new QLabel(QStringLiteral("© Vorpix"));
    copyright->setObjectName(QStringLiteral("AboutCopyright"));
    copyright->setAlignment(Qt::AlignRight);
    right->addWidget(copyright);
    header->addLayout(right);
    body->addLayout(header);

    // Build information.
    layout->addWidget(settingsui::makeCard(tr("构建信息"), &body, tr("提问题时把这几行一起贴上，能省掉一轮来回。")));
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    const QList<BuildInfoRow> rows = buildInfoRows();
    for (int i = 0; i < rows.size(); ++i) {
        auto *k = new QLabel(rows[i].key);
        k->setObjectName(QStringLiteral("MetaKey"));
        auto *v = new QLabel(rows[i].value);
        v->setObjectName(QStringLiteral("MetaVal"));
        // Lets the user mark and copy a single value; the button below copies the whole set.
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(k, i, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(v, i, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    auto *copyRow = new QHBoxLayout;
    copyRow->addStretch();
    auto *copyAll = new ui::Button(tr("复制全部"), ui::Button::Variant::Default);
    copyAll->setSizeVariant(ui::Button::SizeVariant::Small);
    copyAll->setLeadingIcon(IconFactory::Copy);
    copyAll->setAccessibleName(tr("复制全部构建信息"));
    connect(copyAll, &QPushButton::clicked, this, &SettingsPanel::copyBuildInfoToClipboard);
    copyRow->addWidget(copyAll);
    body->addLayout(copyRow);

    // Update.
    layout->addWidget(settingsui::makeCard(
        tr("更新"), &body, tr("检查更新只发一次出站请求读 update.json，请求里只有版本号和平台，不带任何本机信息。")));
    // The banner must be stored before the first refreshUpdateBanner call further down, because
    // that method returns early while the member is null.
    m_updateBanner = new ui::Banner(ui::Banner::Kind::Success);
    auto *check = new ui::Button(tr("检查更新"), ui::Button::Variant::Default);
    check->setSizeVariant(ui::Button::SizeVariant::Small);
    check->setLeadingIcon(IconFactory::Refresh);
    check->setAccessibleName(tr("检查更新"));
    connect(check, &QPushButton::clicked, this, [this] {
        AboutSources::instance().checkManually();
        // Redraws at once with whatever phase checkManually leaves behind, without waiting for
        // updateStateChanged.
        refreshUpdateBanner();
    });
    m_updateBanner->addAction(check);
    body->addWidget(m_updateBanner);
    connect(&about, &AboutSources::updateStateChanged, this, &SettingsPanel::refreshUpdateBanner);
    // The signal reports later changes, so this first call is what gives the new banner its title
    // and text for the current state.
    refreshUpdateBanner();

    // Links.
    layout->addWidget(settingsui::makeCard(
        tr("相关链接"), &body, tr("官网与文档在同一个站点上；快捷键和 MCP 接入是应用内的页面。")));
    struct LinkSpec {
        QString label;
        IconFactory::Kind icon;
        QString tooltip;
        std::function<void()> action;
    };
    // The two web actions ask AboutSources for the address at the moment of the click, while the
    // tooltip text is fixed when the page is built.
    const QList<LinkSpec> links = {
        {tr("官网"), IconFactory::Home, about.websiteUrl(),
         [] { openWebAddress(QUrl(AboutSources::instance().websiteUrl())); }},
        {tr("文档"), IconFactory::FileText, tr("使用手册与 MCP 接入指南（在官网同一个站点上）"),
         [] { openWebAddress(QUrl(AboutSources::instance().docsUrl())); }},
        {tr("快捷键"), IconFactory::Keyboard, tr("全局热键与窗口内快捷键都在「快捷键」页"), [this] { showTab(Hotkeys); }},
        {tr("MCP 接入"), IconFactory::Plug, tr("把这台电脑接给 AI 客户端"), [this] { Q_EMIT mcpPageRequested(); }},
        {tr("开源许可"), IconFactory::ScanLine, tr("看本页下方的「开源依赖」表 —— 每个组件的许可证类型都在那儿"),
         [this] {
             // The member is read on the click, not when the lambda is created, which is why this
             // link can be defined before the dependency card exists further down.
             if (!m_dependencyCard)
                 return;
             // A scroll area holds its content inside a viewport widget, so the card's direct
             // parent is not the area itself and the search has to climb. If no ancestor is a
             // QScrollArea, the loop ends on null and the click does nothing.
             QWidget *up = m_dependencyCard->parentWidget();
             while (up && !qobject_cast<QScrollArea *>(up))
                 up = up->parentWidget();
             if (auto *area = qobject_cast<QScrollArea *>(up))
                 area->ensureWidgetVisible(m_dependencyCard, 0, 24);
         }},
    };
    auto *flowHost = new QWidget;
    auto *flow = new ui::FlowLayout(flowHost, 0, 8, 8);
    for (const LinkSpec &link : links) {
        auto *b = new ui::Button(link.label, ui::Button::Variant::Default);
        b->setAccessibleName(link.label);
        b->setLeadingIcon(link.icon);
        b->setToolTip(link.tooltip);
        // The connection keeps its own copy of the action, so it outlives the local list. With the
        // panel as context object, it ends when the panel is destroyed.
        connect(b, &QPushButton::clicked, this, link.action);
        flow->addWidget(b);
    }
    body->addWidget(flowHost);

    // Open-source components.
    QFrame *deps = settingsui::makeCard(
        tr("开源依赖"), &body,
        tr("Vorpix 站在这些项目肩上。gifski 是 AGPL —— 我们以独立进程调用的方式使用它，不与主程序静态链接；许可证全文随安装包分发"
           "（licenses 目录），所装版本的源码见表内「源码」列。"));
    m_dependencyCard = deps;
    layout->addWidget(deps);
    auto *table = new QGridLayout;
    table->setContentsMargins(0, 0, 0, 0);
    table->setHorizontalSpacing(12);
    table->setVerticalSpacing(8);
    table->setColumnStretch(4, 1);
    // QT_TR_NOOP marks the literals for extraction without translating them; the tr call in the
    // loop does the lookup. The five headings go with the loop limit, the divider's span of 5 and
    // the stretch on column 4, so a new column means changing all of them.
    const char *heads[] = {QT_TR_NOOP("名称"), QT_TR_NOOP("版本"), QT_TR_NOOP("许可证"), QT_TR_NOOP("源码"), QT_TR_NOOP("用途")};
    for (int col = 0; col < 5; ++col) {
        auto *h = new QLabel(tr(heads[col]));
        h->setObjectName(QStringLiteral("DepHeader"));
        table->addWidget(h, 0, col, Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QList<AboutSources::DependencyRow> components = about.dependencyRows(OcrEngineInstaller::engineVersion());
    for (int k = 0; k < components.size(); ++k) {
        const AboutSources::DependencyRow &d = components[k];
        auto *divider = new QFrame;
        divider->setObjectName(QStringLiteral("DepDivider"));
        divider->setFixedHeight(1);
        // Row 0 holds the headings, and each component takes two rows, a divider and then its
        // content. Component 0 uses rows 1 and 2, component 1 uses rows 3 and 4.
        table->addWidget(divider, 1 + 2 * k, 0, 1, 5);
        const int r = 2 + 2 * k;
        auto *name = new QLabel(d.name);
        name->setObjectName(QStringLiteral("DepName"));
        table->addWidget(name, r, 0, Qt::AlignLeft | Qt::AlignTop);
        auto *ver = new QLabel(d.version.isEmpty() ? QStringLiteral("—") : d.version);
        ver->setObjectName(QStringLiteral("DepVer"));
        // The tooltip explains the dash, so it is set just for components without a version.
        if (d.version.isEmpty())
            ver->setToolTip(d.versionNote);
        table->addWidget(ver, r, 1, Qt::AlignLeft | Qt::AlignTop);
        // The tone follows the start of the licence text, case-sensitively: "AGPL-3.0" gives
        // Warning, "LGPL-2.1" gives Info, and text with neither prefix, such as "MIT", gives
        // Success.
        const ui::Tone tone = d.licence.startsWith(QLatin1String("AGPL"))   ? ui::Tone::Warning
                              : d.licence.startsWith(QLatin1String("LGPL")) ? ui::Tone::Info
                                                                            : ui::Tone::Success;
        table->addWidget(new ui::Badge(d.licence, tone), r, 2, Qt::AlignLeft | Qt::AlignTop);
        if (!d.sourceUrl.isEmpty()) {
            // The button shows the version its source belongs to, and falls back to a generic
            // label when the version is empty.
            auto *src = new ui::Button(d.version.isEmpty() ? tr("源码") : d.version, ui::Button::Variant::Ghost);
            src->setSizeVariant(ui::Button::SizeVariant::Small);
            src->setLeadingIcon(IconFactory::ExternalLink);
            src->setCursor(Qt::PointingHandCursor);
            src->setToolTip(tr("打开 %1 —— 与你装的这一版对应的源码").arg(d.sourceLabel));
            src->setAccessibleName(tr("%1 的源码").arg(d.name));
            // Copied because d refers into a local list that is gone by the time the button is
            // clicked.
            const QString url = d.sourceUrl;
            connect(src, &QPushButton::clicked, this, [url] { openWebAddress(QUrl(url)); });
            table->addWidget(src, r, 3, Qt::AlignLeft | Qt::AlignTop);
        } else {
            auto *none = new QLabel(QStringLiteral("—"));
            none->setObjectName(QStringLiteral("DepVer"));
            none->setToolTip(tr("这一项的许可证没有要求我们提供源码获取途径。想看它的源码，点下方「开源软件声明」，里面有项目主页。"));
            table->addWidget(none, r, 3, Qt::AlignLeft | Qt::AlignTop);
        }
        auto *use = new QLabel(d.purpose);
        use->setObjectName(QStringLiteral("DepUse"));
        use->setWordWrap(true);
        // sizePolicy returns a copy, so the changes take effect through the setSizePolicy call.
        // Height-for-width lets a wrapped description claim more height as its column narrows, and
        // the vertical policy treats the size hint as a minimum.
        QSizePolicy policy = use->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::MinimumExpanding);
        policy.setHeightForWidth(true);
        use->setSizePolicy(policy);
        // Added without an alignment, unlike the other cells, so the label fills the stretching
        // column and wraps at its full width.
        table->addWidget(use, r, 4);
    }
    body->addLayout(table);
    auto *footer = new QHBoxLayout;
    // The count fills %n, which also lets a translation choose the plural form. The cast is there
    // because tr takes an int while size returns a wider type.
    auto *count = new QLabel(tr("共 %n 个第三方组件 · 许可证类型见上表", nullptr, int(components.size())));
    count->setObjectName(QStringLiteral("DepFooter"));
    footer->addWidget(count);
    footer->addStretch();
    auto *notices = new ui::Button(tr("开源软件声明"), ui::Button::Variant::Default);
    notices->setSizeVariant(ui::Button::SizeVariant::Small);
    notices->setLeadingIcon(IconFactory::FileText);
    notices->setAccessibleName(tr("查看开源软件声明全文"));
    notices->setToolTip(tr("全部第三方组件的声明、项目主页与许可全文"));
    connect(notices, &QPushButton::clicked, this, [this] { AboutSources::instance().showNoticesDialog(this); });
    footer->addWidget(notices);
    body->addLayout(footer);

    // A null showcase is skipped, and the page then ends with the dependency card.
    if (QWidget *showcase = about.buildShowcase(root))
        layout->addWidget(showcase);
    return root;
}

// Derives kind, icon, title and text afresh from AboutSources and sets all four at the end, so
// nothing from an earlier phase lingers. It runs on page build, after a manual check and on
// updateStateChanged.
void SettingsPanel::refreshUpdateBanner()
{
    if (!m_updateBanner)
        return;
    const AboutSources &about = AboutSources::instance();
    // What counts is the last check that got an answer: a failed one is shown as such.
    const QDateTime last = about.lastSuccessfulCheckAt();
    const QString failure = about.lastCheckFailure();
    QString lastText;
    // The wording depends on whether a failure is recorded. With a last answer at 09:05 today it
    // reads "上次检查 今天 09:05", or "上次成功检查 今天 09:05" when a failure is present. For other days the
    // month and day replace the word for today, without the year.
    if (!last.isValid())
        lastText = failure.isEmpty() ? tr("还没有检查过") : tr("还没有成功检查过");
    else if (last.date() == QDate::currentDate())
        lastText = (failure.isEmpty() ? tr("上次检查 今天 %1") : tr("上次成功检查 今天 %1"))
                       .arg(last.toString(QStringLiteral("HH:mm")));
    else
        lastText = (failure.isEmpty() ? tr("上次检查 %1") : tr("上次成功检查 %1"))
                       .arg(last.toString(QStringLiteral("MM-dd HH:mm")));
    const QString version = QCoreApplication::applicationVersion();
    const QString current = tr("当前 v%1 · %2").arg(version, lastText);
    QString offerText = current;
    const QString notes = about.offeredNotes().trimmed();
    // Notes are trimmed first, so notes made of white space add no empty heading to the text.
    if (!notes.isEmpty())
        offerText += tr("　更新内容：%1").arg(notes);

    // These defaults serve the phases that leave kind, icon or text untouched, such as Idle before
    // any check, which sets just the title.
    ui::Banner::Kind kind = ui::Banner::Kind::Info;
    IconFactory::Kind icon = IconFactory::Info;
    QString title;
    QString text = current;
    switch (about.phase()) {
    case AboutSources::Phase::Idle:
        // Failure is tested before the last success, because both can be present: a check that
        // worked yesterday and failed today must show Danger, with the reason and the older
        // success time side by side.
        if (!failure.isEmpty()) {
            kind = ui::Banner::Kind::Danger;
            icon = IconFactory::TriangleAlert;
            title = tr("检查更新失败");
            text = tr("当前 v%1 · %2 · %3").arg(version, failure, lastText);
        } else if (last.isValid()) {
            kind = ui::Banner::Kind::Success;
            icon = IconFactory::Check;
            title = tr("已是最新版本");
        } else {
            title = tr("尚未检查过更新");
        }
        break;
    case AboutSources::Phase::Checking:
        icon = IconFactory::Refresh;
        title = tr("正在检查更新");
        text = tr("当前 v%1 · 正在读取 update.json。").arg(version);
        break;
    // The three phases share one look, so starting or pausing a download does not change the
    // banner's wording.
    case AboutSources::Phase::Available:
    case AboutSources::Phase::Downloading:
    case AboutSources::Phase::Paused:
        kind = ui::Banner::Kind::Warning;
        icon = IconFactory::TriangleAlert;
        title = tr("有新版本 v%1").arg(about.offeredVersion());
        text = offerText;
        break;
    case AboutSources::Phase::Ready:
        kind = ui::Banner::Kind::Warning;
        icon = IconFactory::TriangleAlert;
        title = tr("新版本已下载，重启即可安装");
        text = offerText;
        break;
    case AboutSources::Phase::Installing:
        icon = IconFactory::Refresh;
        title = tr("正在安装新版本");
        text = tr("应用将自动关闭并在装好后重新打开。");
        break;
    }
    m_updateBanner->setKind(kind);
    m_updateBanner->setIcon(icon);
    m_updateBanner->setTitle(title);
    m_updateBanner->setText(text);
}

} // namespace vorpix
