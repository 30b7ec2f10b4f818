#include "config/configmanager.h"

namespace vorpix {

// The AI service profiles live in "config.ini" under their own group; their reading,
// migration and writing arrive with the AI profile storage. Until then the store
// leaves that group untouched in the file.
void ConfigManager::loadAiProfiles() {}

void ConfigManager::saveAiProfiles() {}

} // namespace vorpix
