#pragma once

#include <xcb/xcb.h>

namespace vorpix::platform::xcb {

// The X keysym of a program virtual-key code (VK_RETURN = 13 and so on; letters
// give their lower-case keysym, the key itself); 0 for a code without one.
xcb_keysym_t keysymForVirtualKey(int virtualKey);

// The keysym that types a Unicode code point.
xcb_keysym_t keysymForCodePoint(char32_t cp);

} // namespace vorpix::platform::xcb
