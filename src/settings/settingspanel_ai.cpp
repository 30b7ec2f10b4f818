// The AI group: the AI services card and the network-proxy card of the AI service
// configuration (made by the factories in aicardslot.h), the Responses-API switch and
// a button that opens the AI chat.
#include "settings/settingspanel.h"

#include "settings/settingsui.h"
#include "widgets/card.h"
#include "widgets/formrow.h"
#include "widgets/switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorpix::settingsai {

namespace {
CardFactory &servicesSlot()
{
    static CardFactory factory;
    return factory;
}
CardFactory &proxySlot()
{
    static CardFactory factory;
    return factory;
}
} // namespace

void setServicesCardFactory(CardFactory factory)
{
    servicesSlot() = std::move(factory);
}
void setProxyCardFactory(CardFactory factory)
{
    proxySlot() = std::move(factory);
}
const CardFactory &servicesCardFactory()
{
    return servicesSlot();
}
const CardFactory &proxyCardFactory()
{
    return proxySlot();
}

} // namespace vorpix::settingsai

namespace vorpix {

namespace {

// The place of a card whose factory is not installed in this build.
QWidget *emptyCardPlace(const QString &title, const char *accessible)
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(title, &body);
    card->setAccessibleName(QLatin1String(accessible));
    return card;
}

} // namespace

QWidget *SettingsPanel::buildAiTab()
{
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setSpacing(12);

    // Outcome messages of the services card; levels 0-2 are defined, anything else
    // reads as information.
    const settingsai::Notice notice = [this](int level, const QString &text) {
        showInlineToast(text, level == 1   ? InlineToastType::Success
                              : level == 2 ? InlineToastType::Warning
                                           : InlineToastType::Info);
    };
    if (const settingsai::CardFactory &make = settingsai::servicesCardFactory())
        m_aiServices = make(notice);
    layout->addWidget(m_aiServices.widget ? m_aiServices.widget : emptyCardPlace(tr("AI 服务"), "ai-services-card"));

    auto *advanced = new ui::Card;
    advanced->setHeader(tr("高级"), tr("只影响 OpenAI 兼容协议的服务。"), ui::Card::HeadNote::Below);
    m_aiResponses = new ui::Switch;
    m_aiResponses->setAccessibleName(QStringLiteral("ai-responses"));
    auto *row = new ui::FormRow(
        tr("OpenAI 兼容服务走 Responses API"),
        tr("默认走 /chat/completions，已能多步调用工具（「让 AI 操作这台电脑」可用）。只有服务明确支持 /responses 时才需要开；多数"
           "中转只实现了 /chat/completions，开了会 404 —— 这时「获取」依旧是绿的，因为它只查模型清单。"));
    row->setDivider(false);
    row->addControl(m_aiResponses);
    advanced->body()->addWidget(row);
    layout->addWidget(advanced);

    if (const settingsai::CardFactory &make = settingsai::proxyCardFactory())
        m_aiProxy = make(notice);
    layout->addWidget(m_aiProxy.widget ? m_aiProxy.widget : emptyCardPlace(tr("网络代理"), "ai-proxy-card"));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    auto *openChat = new QPushButton(tr("打开 AI 对话页…"));
    openChat->setObjectName(QStringLiteral("PrimaryButton"));
    openChat->setAccessibleName(QStringLiteral("ai-open-chat"));
    openChat->setCursor(Qt::PointingHandCursor);
    openChat->setToolTip(tr("立即打开 AI 对话页测试当前配置"));
    connect(openChat, &QPushButton::clicked, this, &SettingsPanel::aiChatRequested);
    buttons->addWidget(openChat);
    layout->addLayout(buttons);
    layout->addStretch();
    return root;
}

} // namespace vorpix
