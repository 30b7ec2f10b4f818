// The Pin group: the defaults of new pins and the saved pin sessions.
#include "settings/settingspanel.h"

#include <QVBoxLayout>

namespace vorpix {

QWidget *SettingsPanel::buildPinTab()
{
    auto *root = new QWidget;
    new QVBoxLayout(root);
    return root;
}

} // namespace vorpix
