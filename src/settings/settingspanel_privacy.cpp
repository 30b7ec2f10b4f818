// The Privacy and data group: where data lives, how long it stays, the data actions
// and what goes on the network.
#include "settings/settingspanel.h"

#include <QVBoxLayout>

namespace vorpix {

QWidget *SettingsPanel::buildPrivacyTab()
{
    auto *root = new QWidget;
    new QVBoxLayout(root);
    return root;
}

} // namespace vorpix
