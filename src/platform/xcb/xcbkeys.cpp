/*
 * Translates virtual-key codes and Unicode code points into X keysyms. Both functions are plain
 * lookups without state or server access; whether a key carries the result is for the caller to
 * find out.
 */
#include "platform/xcb/xcbkeys.h"

namespace vorpix::platform::xcb {

xcb_keysym_t keysymForVirtualKey(int vk)
{
    switch (vk) {
    case 8: return 0xff08;   // BackSpace
    case 9: return 0xff09;   // Tab
    case 13: return 0xff0d;  // Return
    case 16: return 0xffe1;  // Shift_L
    case 17: return 0xffe3;  // Control_L
    case 18: return 0xffe9;  // Alt_L
    case 27: return 0xff1b;  // Escape
    case 32: return 0x0020;  // space
    case 33: return 0xff55;  // Prior
    case 34: return 0xff56;  // Next
    case 35: return 0xff57;  // End
    case 36: return 0xff50;  // Home
    case 37: return 0xff51;  // Left
    case 38: return 0xff52;  // Up
    case 39: return 0xff53;  // Right
    case 40: return 0xff54;  // Down
    case 45: return 0xff63;  // Insert
    case 46: return 0xffff;  // Delete
    case 91: return 0xffeb;  // Super_L
    default: break;
    }
    if (vk >= 112 && vk <= 123)
        return xcb_keysym_t(0xffbe + (vk - 112)); // F1 .. F12
    if (vk >= '0' && vk <= '9')
        return xcb_keysym_t(vk);
    // The lower-case keysym names the key itself: 'A' (65) gives 0x61, so a capital needs Shift
    // held as well.
    if (vk >= 'A' && vk <= 'Z')
        return xcb_keysym_t(vk - 'A' + 'a');
    return 0;
}

xcb_keysym_t keysymForCodePoint(char32_t cp)
{
    switch (cp) {
    case u'\n':
    case u'\r': return 0xff0d;
    case u'\t': return 0xff09;
    case u'\b': return 0xff08;
    default: break;
    }
    if ((cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa0 && cp <= 0xff))
        return xcb_keysym_t(cp);
    // Outside Latin-1, X sets bit 24 over the code point: U+20AC becomes 0x010020ac. Control
    // characters not listed above end up here too.
    return xcb_keysym_t(0x01000000u | cp);
}

} // namespace vorpix::platform::xcb
