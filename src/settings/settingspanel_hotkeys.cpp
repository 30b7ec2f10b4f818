// The Hotkeys group: the fourteen global hotkeys, the after-capture preset of four
// capture sources, the workflows with a hotkey, and the in-window shortcuts.
#include "settings/settingspanel.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vorpix {

QWidget *SettingsPanel::buildHotkeysTab()
{
    auto *root = new QWidget;
    new QVBoxLayout(root);
    return root;
}

void SettingsPanel::onHotkeyEditRequested()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const QString key = button->property("hotkeyKey").toString();
    if (key.isEmpty() || !m_capturingKey.isEmpty())
        return;
    m_capturingKey = key;
    m_captureSavedText = button->text();
    button->setText(tr("按下组合键…（Esc 取消）"));
    button->setProperty("recording", true);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->setFocus(Qt::OtherFocusReason);
    button->grabKeyboard();
    button->installEventFilter(this);
}

} // namespace vorpix
