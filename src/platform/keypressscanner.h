#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>

namespace vorpix::platform {

// Keys held down now, indexed by Windows virtual-key code (8 Backspace, 17 Ctrl,
// 65 'A', 112 F1, 160 left Shift, ...): the generic modifier codes 16-18 are set with
// their left or right code, 91/92 for the Win (Super) keys. Empty when the keyboard
// cannot be read.
using VirtualKeyStates = std::bitset<256>;
VirtualKeyStates readVirtualKeyStates();
// Whether the left mouse button is down now; false when that cannot be read.
bool isLeftMouseButtonDown();
// The keyboard layout's name of a key that has no fixed label (";" , "KP_Multiply",
// "Menu"); empty when the code stands for no key here.
QString virtualKeyName(int virtualKey);

// Turns key presses into short labels for the recording overlays ("Ctrl+Shift+S",
// "F5", "←"). poll() reports each key once when it goes down, with the modifiers
// held at that moment; reset() makes keys held now count as new presses.
class KeyPressScanner
{
public:
    struct Source {
        std::function<VirtualKeyStates()> read;
        std::function<QString(int)> name;
    };
    // Reads the real keyboard.
    KeyPressScanner();
    explicit KeyPressScanner(Source source);

    void reset();
    // Labels of the keys that went down since the previous poll, by ascending code.
    QStringList poll();
    // The label of one key without modifiers; empty when the key gets none.
    static QString labelFor(int virtualKey, const std::function<QString(int)> &name);

private:
    Source m_source;
    std::array<signed char, 256> m_state{};
};

} // namespace vorpix::platform
