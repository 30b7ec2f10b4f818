#pragma once

#include "config/configmanager.h"

#include <QHash>
#include <QString>
#include <QVariant>

// One pass of the settings page's writer over its controls. Internal to the page.
namespace vorpix::settingswrite {

// Noting, a pass records the value each control stands for under its key and stores
// nothing. Writing, it lets a key through only where that value differs from the one
// noted when the page last showed the store: Apply stores what the user changed on the
// page and never puts back what the page merely showed, so a value changed elsewhere
// meanwhile (the theme from the tray, a hotkey from the workflow page) stays.
//
// Keys are the store's keys ("ui/theme"); a value stored under several keys at once
// (a capture preset, the network proxy) is noted under their group ("capturePreset1/").
class Pass {
public:
    using Values = QHash<QString, QVariant>;

    // A noting pass.
    Pass() = default;
    // A writing pass against what the page showed.
    explicit Pass(const Values &shown) : m_shown(&shown) {}

    bool isWriting() const { return m_shown != nullptr; }
    const Values &noted() const { return m_noted; }

    // True when the caller is to store `value` under `key`: only in a writing pass, and
    // only when the value is not the one shown. A key noted twice in a pass (two
    // switches of one setting) keeps its first value.
    bool changed(const QString &key, const QVariant &value)
    {
        if (!m_noted.contains(key))
            m_noted.insert(key, value);
        if (!m_shown)
            return false;
        const auto it = m_shown->constFind(key);
        return it == m_shown->constEnd() || *it != value;
    }

    // Stores `value` with `set` when changed() lets `key` through.
    template <class V, class Arg>
    void put(const char *key, const V &value, void (ConfigManager::*set)(Arg))
    {
        if (changed(QLatin1String(key), QVariant::fromValue(value)))
            (ConfigManager::instance().*set)(value);
    }

private:
    const Values *m_shown = nullptr;
    Values m_noted;
};

} // namespace vorpix::settingswrite
