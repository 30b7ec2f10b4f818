#pragma once

#include "config/configmanager.h"

#include <QKeySequence>

#include <span>

// The fourteen rebindable global hotkeys as the settings page edits them: the row key
// (also "hotkey/<key>" in config.ini), label and hint, factory keys, the id the hotkey
// table registers it under, the capture source whose preset the row chooses, and the
// store's getter and setter. Internal to the settings page.
namespace vorpix::settingshotkeys {

struct Row {
    const char *key;
    const char *label;  // translated in the SettingsPanel context
    const char *hint;   // translated in the SettingsPanel context
    const char *factory; // portable text; empty for none
    int id;
    const char *presetSource; // null for none
    QKeySequence (ConfigManager::*get)() const;
    void (ConfigManager::*set)(const QKeySequence &);
};

std::span<const Row> rows();
const Row *row(const QString &key);

} // namespace vorpix::settingshotkeys
