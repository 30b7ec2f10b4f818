#pragma once

#include <QString>

#include <array>

namespace vorpix::postcapture {

// What a capture puts on the clipboard.
enum class Clipboard : int { Image = 0, Link = 1, Text = 2, None = 3 };

// "image", "link", "text" or "none"; anything unknown reads as "image".
QString clipboardKey(Clipboard mode);
// Exact, case-sensitive inverse of clipboardKey; unknown text gives Image.
Clipboard clipboardFromKey(const QString &key);

// One set of after-capture actions.
struct Preset {
    Clipboard clipboard = Clipboard::Image;
    bool upload = false;
    bool pin = false;
    bool edit = false;
    bool ocr = false;
    bool openFolder = false;
    bool external = false;
    QString externalProgram;
    QString externalArgs = QStringLiteral("{path}");

    bool operator==(const Preset &) const = default;
};

// The capture sources that can choose a preset, in this order.
inline constexpr std::array<const char *, 4> kPresetSources = {"region", "fullscreen", "window", "scroll"};

} // namespace vorpix::postcapture
