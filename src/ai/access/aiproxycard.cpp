#include "ai/access/aiproxycard.h"

#include "widgets/formrow.h"
#include "widgets/segment.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace vorpix::aiaccess {

namespace {

const char *const kModes[] = {"system", "none", "manual"};

std::optional<int> portOf(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || text.isEmpty() || port < 1 || port > 65535)
        return std::nullopt;
    for (QChar c : text) {
        if (!c.isDigit())
            return std::nullopt;
    }
    return port;
}

QWidget *group(std::initializer_list<std::pair<QWidget *, int>> widgets, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const auto &[child, stretch] : widgets)
        row->addWidget(child, stretch);
    return w;
}

} // namespace

ProxyAddress splitProxyAddress(const QString &text)
{
    ProxyAddress a;
    QString rest = text.trimmed();
    if (const qsizetype scheme = rest.indexOf(QLatin1String("://")); scheme >= 0)
        rest = rest.mid(scheme + 3);
    // A proxy has no path: what follows the address goes, trailing slashes included.
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0)
        rest.truncate(slash);
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0) {
        const QString info = rest.left(at);
        rest = rest.mid(at + 1);
        const qsizetype colon = info.indexOf(u':');
        a.user = QUrl::fromPercentEncoding(info.left(colon < 0 ? info.size() : colon).toUtf8());
        if (colon >= 0)
            a.password = QUrl::fromPercentEncoding(info.mid(colon + 1).toUtf8());
    }
    if (rest.startsWith(u'[')) {
        if (const qsizetype close = rest.indexOf(u']'); close > 0) {
            const QString after = rest.mid(close + 1);
            if (after.startsWith(u':'))
                a.port = portOf(after.mid(1));
            a.host = rest.mid(1, close - 1);
            return a;
        }
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0 && colon == rest.lastIndexOf(u':')) {
        if (const std::optional<int> port = portOf(rest.mid(colon + 1))) {
            a.port = port;
            rest.truncate(colon);
        }
    }
    a.host = rest;
    return a;
}

AiProxyCard::AiProxyCard(QWidget *parent)
    : ui::Card(parent)
{
    setHeader(tr("网络代理"),
              tr("AI 请求、获取模型清单、检查更新和上传都走这里的代理；点底部「应用」后保存，不会改动系统自己的代理设置。"));

    m_mode = new ui::Segment(this);
    m_mode->addItem(tr("跟随系统"), std::nullopt, "proxy-system");
    m_mode->addItem(tr("直连"), std::nullopt, "proxy-none");
    m_mode->addItem(tr("手动"), std::nullopt, "proxy-manual");
    m_modeRow = new ui::FormRow(tr("代理模式"), QString(), this);
    m_modeRow->setDivider(false);
    m_modeRow->addControl(m_mode);
    body()->addWidget(m_modeRow);

    m_manualBox = new QWidget(this);
    auto *manual = new QVBoxLayout(m_manualBox);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(0);

    m_type = new QComboBox(m_manualBox);
    m_type->addItem(QStringLiteral("HTTP"), QStringLiteral("http"));
    m_type->addItem(QStringLiteral("SOCKS5"), QStringLiteral("socks5"));
    m_type->setAccessibleName(tr("代理类型"));
    auto *typeRow = new ui::FormRow(tr("类型"), tr("Clash / v2rayN 这类工具两种都开，选哪个都行；公司代理多是 HTTP。"), m_manualBox);
    typeRow->addControl(m_type);
    manual->addWidget(typeRow);

    m_host = new QLineEdit(m_manualBox);
    m_host->setPlaceholderText(QStringLiteral("127.0.0.1"));
    m_host->setAccessibleName(tr("代理主机"));
    m_port = new QLineEdit(m_manualBox);
    m_port->setFixedWidth(88);
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setPlaceholderText(QStringLiteral("7890"));
    m_port->setAccessibleName(tr("代理端口"));
    auto *addressRow = new ui::FormRow(tr("地址"), tr("主机名或 IP，不要带 http:// 前缀。"), m_manualBox);
    addressRow->addControl(group({{m_host, 1}, {new QLabel(QStringLiteral(":")), 0}, {m_port, 0}}, m_manualBox));
    manual->addWidget(addressRow);

    m_user = new QLineEdit(m_manualBox);
    m_user->setPlaceholderText(tr("用户名"));
    m_user->setAccessibleName(tr("代理用户名"));
    m_password = new QLineEdit(m_manualBox);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(tr("代理密码"));
    auto *authRow = new ui::FormRow(tr("认证（可选）"), tr("密码与 AI 密钥一样加密后单独存放（密钥在你的配置目录里），不进 config.ini。"), m_manualBox);
    authRow->addControl(group({{m_user, 1}, {m_password, 1}}, m_manualBox));
    manual->addWidget(authRow);

    m_warn = new QLabel(m_manualBox);
    m_warn->setObjectName(QStringLiteral("AiProxyWarn"));
    m_warn->setWordWrap(true);
    manual->addWidget(m_warn);
    body()->addWidget(m_manualBox);

    connect(m_mode, &ui::Segment::currentIndexChanged, this, &AiProxyCard::refresh);
    for (QLineEdit *edit : {m_host, m_port, m_user})
        connect(edit, &QLineEdit::textChanged, this, &AiProxyCard::refresh);
    connect(m_host, &QLineEdit::editingFinished, this, &AiProxyCard::takeApartHost);

    ui::subscribeTheme(this, [this] { applyTheme(); });
    applyTheme();
    load();
}

ConfigManager::NetworkProxySettings AiProxyCard::settings() const
{
    ConfigManager::NetworkProxySettings s;
    s.mode = QLatin1String(kModes[std::clamp(m_mode->currentIndex(), 0, 2)]);
    s.type = m_type->currentData().toString();
    const ProxyAddress a = splitProxyAddress(m_host->text());
    s.host = a.host;
    bool ok = false;
    const int port = m_port->text().trimmed().toInt(&ok);
    s.port = a.port ? *a.port : (ok ? port : 0);
    s.user = a.user ? a.user->trimmed() : m_user->text().trimmed();
    return s;
}

void AiProxyCard::takeApartHost()
{
    const QString typed = m_host->text().trimmed();
    const ProxyAddress a = splitProxyAddress(typed);
    if (a.host == typed && !a.port && !a.user && !a.password)
        return;
    m_host->setText(a.host);
    if (a.port)
        m_port->setText(QString::number(*a.port));
    if (a.user)
        m_user->setText(*a.user);
    if (a.password)
        m_password->setText(*a.password);
}

void AiProxyCard::load()
{
    const ConfigManager &config = ConfigManager::instance();
    const ConfigManager::NetworkProxySettings s = config.networkProxy();
    int mode = 0;
    for (int i = 0; i < 3; ++i) {
        if (s.mode == QLatin1String(kModes[i]))
            mode = i;
    }
    m_mode->setCurrentIndex(mode);
    const int type = m_type->findData(s.type);
    m_type->setCurrentIndex(type < 0 ? 0 : type);
    m_host->setText(s.host);
    m_port->setText(s.port > 0 ? QString::number(s.port) : QString());
    m_user->setText(s.user);
    m_password->clear();
    m_hasStoredPassword = !config.networkProxyPassword().isEmpty();
    refresh();
}

void AiProxyCard::save()
{
    // A pasted URL: its credentials and port go to their own fields first, so the
    // password is sealed and never stored as part of the host.
    takeApartHost();
    ConfigManager &config = ConfigManager::instance();
    const ConfigManager::NetworkProxySettings s = settings();
    if (s.user.isEmpty())
        config.setNetworkProxyPassword(QString());
    else if (!m_password->text().isEmpty())
        config.setNetworkProxyPassword(m_password->text());
    config.setNetworkProxy(s);
    m_hasStoredPassword = !config.networkProxyPassword().isEmpty();
    m_password->clear();
    refresh();
}

void AiProxyCard::refresh()
{
    const int mode = m_mode->currentIndex();
    m_manualBox->setVisible(mode == 2);
    m_modeRow->setHint(mode == 1   ? tr("所有请求直连，忽略系统代理。")
                       : mode == 2 ? tr("只对 Vorpix 生效。")
                                   : tr("读系统的代理设置（含 PAC 自动配置脚本）。开了 Clash 等工具的「系统代理」时选这个就行。"));
    m_password->setPlaceholderText(m_hasStoredPassword ? tr("留空 = 保留原密码") : tr("密码"));
    m_password->setEnabled(!m_user->text().trimmed().isEmpty() || splitProxyAddress(m_host->text()).user.has_value());
    const ConfigManager::NetworkProxySettings s = settings();
    if (mode == 2 && (s.host.isEmpty() || s.port < 1 || s.port > 65535)) {
        m_warn->setText(tr("⚠ 主机和端口都要填 —— 填不全时保存后按直连处理。"));
        m_warn->show();
    } else {
        m_warn->clear();
        m_warn->hide();
    }
}

void AiProxyCard::applyTheme()
{
    m_warn->setStyleSheet(QStringLiteral("QLabel#AiProxyWarn { color: %1; font-size: %2px; padding: 8px 0 0 0; "
                                         "background: transparent; }")
                              .arg(ui::c(ui::Role::Warning).name())
                              .arg(12));
}

bool AiProxyCard::manualFieldsVisible() const
{
    return !m_manualBox->isHidden();
}

} // namespace vorpix::aiaccess
