// The keyboard and mouse-button state for the recording overlays, read from the X
// server on each poll: the keymap (which key codes are down) and the pointer's
// button mask. Key codes become Windows virtual-key codes through their unshifted
// keysym, so the labels stay the same on every layout.
#include "platform/keypressscanner.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>

namespace vorpix::platform {

namespace {

struct KeysymVk {
    xcb_keysym_t keysym;
    int vk;
};

// Keysyms other than letters, digits and F-keys, with their virtual-key codes.
constexpr KeysymVk kKeysymTable[] = {
    {0xff08, 8},   {0xff09, 9},   {0xfe20, 9},   {0xff0d, 13},  {0xff8d, 13},  {0xff13, 19},
    {0xffe5, 20},  {0xff1b, 27},  {0x0020, 32},  {0xff55, 33},  {0xff56, 34},  {0xff57, 35},
    {0xff50, 36},  {0xff51, 37},  {0xff52, 38},  {0xff53, 39},  {0xff54, 40},  {0xff61, 44},
    {0xff63, 45},  {0xffff, 46},  {0xffeb, 91},  {0xffec, 92},  {0xff67, 93},  {0xffaa, 106},
    {0xffab, 107}, {0xffad, 109}, {0xffae, 110}, {0xffaf, 111}, {0xff7f, 144}, {0xff14, 145},
    {0xffe1, 160}, {0xffe2, 161}, {0xffe3, 162}, {0xffe4, 163}, {0xffe9, 164}, {0xffe7, 164},
    {0xffea, 165}, {0xfe03, 165}, {0x003b, 186}, {0x003d, 187}, {0x002c, 188}, {0x002d, 189},
    {0x002e, 190}, {0x002f, 191}, {0x0060, 192}, {0x005b, 219}, {0x005c, 220}, {0x005d, 221},
    {0x0027, 222}, {0x003c, 226},
    // The keypad with Num Lock off: its navigation keysyms.
    {0xff9e, 96},  {0xff9c, 97},  {0xff99, 98},  {0xff9b, 99},  {0xff96, 100}, {0xff9d, 101},
    {0xff98, 102}, {0xff95, 103}, {0xff97, 104}, {0xff9a, 105}, {0xff9f, 110},
};

int virtualKeyForKeysym(xcb_keysym_t ks)
{
    if (ks >= 'a' && ks <= 'z')
        return int(ks - 'a' + 'A');
    if (ks >= '0' && ks <= '9')
        return int(ks);
    if (ks >= 0xffbe && ks <= 0xffd5) // F1 ... F24
        return 112 + int(ks - 0xffbe);
    if (ks >= 0xffb0 && ks <= 0xffb9) // KP_0 ... KP_9
        return 96 + int(ks - 0xffb0);
    for (const KeysymVk &e : kKeysymTable) {
        if (e.keysym == ks)
            return e.vk;
    }
    return 0;
}

xcb_keysym_t keysymForCode(int vk)
{
    for (const KeysymVk &e : kKeysymTable) {
        if (e.vk == vk)
            return e.keysym;
    }
    if (vk >= 96 && vk <= 105)
        return xcb_keysym_t(0xffb0 + (vk - 96));
    if (vk >= 124 && vk <= 135)
        return xcb_keysym_t(0xffbe + (vk - 112));
    return 0;
}

struct KeySymbolsFree {
    void operator()(xcb_key_symbols_t *s) const { xcb_key_symbols_free(s); }
};

} // namespace

VirtualKeyStates readVirtualKeyStates()
{
    VirtualKeyStates out;
    xcb_connection_t *c = xcb::qtConnection();
    if (!c)
        return out;
    // The key symbols follow the layout the server had when they were first read;
    // a layout change while a recording runs keeps the old names, as labels should.
    static std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> symbols(xcb_key_symbols_alloc(c));
    if (!symbols)
        return out;
    xcb_query_keymap_reply_t *r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!r)
        return out;
    for (int code = 8; code < 256; ++code) {
        if (!(r->keys[code / 8] & (1u << (code % 8))))
            continue;
        const int vk = virtualKeyForKeysym(xcb_key_symbols_get_keysym(symbols.get(), xcb_keycode_t(code), 0));
        if (vk <= 0)
            continue;
        out.set(size_t(vk));
        if (vk == 160 || vk == 161)
            out.set(16);
        else if (vk == 162 || vk == 163)
            out.set(17);
        else if (vk == 164 || vk == 165)
            out.set(18);
    }
    free(r);
    return out;
}

bool isLeftMouseButtonDown()
{
    return (xcb::qtPointerMask() & XCB_BUTTON_MASK_1) != 0;
}

QString virtualKeyName(int vk)
{
    const xcb_keysym_t ks = keysymForCode(vk);
    if (ks == 0)
        return {};
    char buf[64] = {};
    // A key that types a visible character is named by it, as on the keycaps.
    if (xkb_keysym_to_utf8(ks, buf, sizeof buf) > 1 && QChar(QString::fromUtf8(buf).at(0)).isPrint()
        && !QString::fromUtf8(buf).trimmed().isEmpty())
        return QString::fromUtf8(buf).toUpper();
    if (xkb_keysym_get_name(ks, buf, sizeof buf) > 0)
        return QString::fromUtf8(buf);
    return {};
}

} // namespace vorpix::platform
