#pragma once

#include "config/configmanager.h"
#include "widgets/card.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vorpix::ui {
class FormRow;
class Segment;
} // namespace vorpix::ui

namespace vorpix::aiaccess {

// What a typed or pasted proxy address holds: "host", "host:port" or a whole URL
// such as "http://user:password@host:port/".
struct ProxyAddress {
    QString host;
    std::optional<int> port;
    std::optional<QString> user;
    std::optional<QString> password;
};
ProxyAddress splitProxyAddress(const QString &text);

// The card of the settings' AI tab that chooses how the program reaches the network:
// the system's proxy, direct, or one manual HTTP or SOCKS5 proxy with optional
// authentication. It edits a draft: load() fills it from the settings, save() (the
// settings window's Apply) writes it; the password is sealed apart from config.ini.
class AiProxyCard : public ui::Card {
    Q_OBJECT
public:
    explicit AiProxyCard(QWidget *parent = nullptr);

    void load();
    void save();
    ConfigManager::NetworkProxySettings settings() const;
    void refresh();
    void applyTheme();
    bool manualFieldsVisible() const;

    ui::Segment *modeSegment() const { return m_mode; }
    QComboBox *typeCombo() const { return m_type; }
    QLineEdit *hostEdit() const { return m_host; }
    QLineEdit *portEdit() const { return m_port; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLabel *warnLabel() const { return m_warn; }
    ui::FormRow *modeRow() const { return m_modeRow; }

private:
    // Moves the credentials and the port of a pasted URL into their own fields.
    void takeApartHost();

    ui::FormRow *m_modeRow = nullptr;
    ui::Segment *m_mode = nullptr;
    QWidget *m_manualBox = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_warn = nullptr;
    bool m_hasStoredPassword = false;
};

} // namespace vorpix::aiaccess
