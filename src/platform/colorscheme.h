#pragma once

#include <QObject>

#include <optional>

namespace vorpix::platform {

enum class ColorScheme { Unknown, Light, Dark };

// The desktop's preferred colour scheme (the XDG desktop portal's
// "org.freedesktop.appearance" "color-scheme"), or the lightness of the palette the
// desktop gave the program when the desktop does not say.
ColorScheme systemColorScheme();

// Notes the palette the desktop gave the program, once, before the program sets its own
// (from then on the application's palette follows the program's theme, not the desktop).
void noteDesktopPalette();

// Emits colorSchemeChanged() whenever the desktop's preference changes.
class ColorSchemeWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void colorSchemeChanged();
};
ColorSchemeWatcher *colorSchemeWatcher();

// Tests: a fixed answer instead of the desktop's (nullopt restores the desktop's).
// Setting it emits colorSchemeChanged().
void setColorSchemeOverride(std::optional<ColorScheme> scheme);

} // namespace vorpix::platform
