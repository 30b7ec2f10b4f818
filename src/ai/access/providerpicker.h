#pragma once

#include <QPushButton>
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vorpix::ui {
class Badge;
}

namespace vorpix::aiaccess {

// The button with which a service is given its provider preset. Closed, it shows the
// chosen preset and its protocol; clicked, a popup lists every chat preset of the
// catalogue by group, with a search field that filters by name, hint, key or address.
// The picker keeps only the chosen key and reads everything else from the catalogue.
class ProviderPicker : public QPushButton {
    Q_OBJECT
public:
    explicit ProviderPicker(QWidget *parent = nullptr);
    ~ProviderPicker() override;

    // Shows the preset without announcing it. A key that names no chat preset falls
    // back to the custom OpenAI-compatible preset.
    void setPresetKey(const QString &key);
    QString presetKey() const { return m_key; }
    // What a click on a row does: closes the popup, sets the key, announces a change.
    void choose(const QString &key);

    void openPopup();
    void fillList(const QString &filter);
    void refreshTheme();

    QStringList visibleKeysForTesting() const;
    void openWithFilterForTesting(const QString &text);
    QFrame *popup() const { return m_popup; }
    QListWidget *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    QLabel *captionLabel() const { return m_caption; }
    ui::Badge *protocolBadge() const { return m_badge; }

Q_SIGNALS:
    void presetChosen(const QString &key);

private:
    void chooseRow(QListWidgetItem *item);

    QString m_key;
    QLabel *m_caption = nullptr;
    ui::Badge *m_badge = nullptr;
    QLabel *m_chevron = nullptr;
    QFrame *m_popup = nullptr;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace vorpix::aiaccess
