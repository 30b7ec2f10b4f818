/*
 * Decides whether a key combination may serve as a global hotkey and words the reason when it may
 * not. judge() is the single decision: it asks virtualKeyFor() whether the key can be registered,
 * then whether typing needs it, then whether the table of everyday combinations lists it. Both
 * refusal texts start from that verdict, one translated for the user and one fixed for the log.
 * Nothing here keeps state, so the functions can be called in any order.
 */
#include "capture/input/hotkeyrule.h"

#include "base/keynames.h"

#include <QCoreApplication>

namespace vorpix::hotkeyrule {

namespace {

// A free function has no class context for translation, so the context is given by hand; it must
// match the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds nothing.
QString tr(const char *text)
{
    return QCoreApplication::translate("vorpix::hotkeyrule", text);
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
// Qt calls the Super key Meta.
constexpr Qt::KeyboardModifiers kSuper = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAltShift = Qt::AltModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// One refused combination and what it is used for.
struct Everyday {
    // Compared for equality, so an entry for Ctrl does not cover Ctrl+Shift; each variant needs
    // its own row.
    Qt::KeyboardModifiers modifiers;
    // An entry for Enter must be written as Key_Return, because the lookup turns Key_Enter into
    // Key_Return before comparing.
    Qt::Key key;
    // Holds the source text; QT_TRANSLATE_NOOP only marks it for extraction, and the translation
    // happens when refusal() builds its message, in the language then in use.
    const char *action; // translated in the context vorpix::hotkeyrule
};

// Combinations that programs and desktops use for everyday work: editing, files and
// documents, tabs and windows, input methods and the session. Only the keys a global
// hotkey can have are listed (Shift+Tab and Ctrl+Alt+Delete cannot be one anyway).
const Everyday kEveryday[] = {
    {kCtrl, Qt::Key_A, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "全选")},
    {kCtrl, Qt::Key_C, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "复制")},
    {kCtrl, Qt::Key_X, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "剪切")},
    {kCtrl, Qt::Key_V, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "粘贴")},
    {kCtrl, Qt::Key_Z, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "撤销")},
    {kCtrl, Qt::Key_Y, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "重做")},
    {kCtrlShift, Qt::Key_Z, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "重做")},
    {kCtrl, Qt::Key_S, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "保存")},
    {kCtrlShift, Qt::Key_S, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "另存为")},
    {kCtrl, Qt::Key_O, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "打开")},
    {kCtrl, Qt::Key_N, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "新建")},
    {kCtrlShift, Qt::Key_N, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "新窗口")},
    {kCtrl, Qt::Key_P, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "打印")},
    {kCtrl, Qt::Key_F, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "查找")},
    {kCtrl, Qt::Key_G, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "查找下一个")},
    {kCtrl, Qt::Key_H, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "替换")},
    {kCtrl, Qt::Key_R, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "刷新")},
    {kCtrl, Qt::Key_L, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "地址栏")},
    {kCtrl, Qt::Key_T, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "新标签页")},
    {kCtrlShift, Qt::Key_T, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "重新打开关掉的标签页")},
    {kCtrl, Qt::Key_W, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "关闭")},
    {kCtrl, Qt::Key_Q, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "退出")},
    {kCtrl, Qt::Key_B, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "加粗")},
    {kCtrl, Qt::Key_I, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "斜体")},
    {kCtrl, Qt::Key_U, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "下划线")},
    {kCtrlShift, Qt::Key_C, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "终端里的复制")},
    {kCtrlShift, Qt::Key_V, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "终端里的粘贴")},
    {kCtrl, Qt::Key_Backspace, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "删除前一个词")},
    {kCtrl, Qt::Key_Space, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换输入法")},
    {kCtrl, Qt::Key_Tab, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换标签页")},
    {kCtrlShift, Qt::Key_Tab, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换标签页")},
    {kAlt, Qt::Key_Tab, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换窗口")},
    {kAltShift, Qt::Key_Tab, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换窗口")},
    {kAlt, Qt::Key_Escape, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换窗口")},
    {kSuper, Qt::Key_Tab, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换窗口")},
    {kAlt, Qt::Key_F4, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "关闭窗口")},
    {kCtrl, Qt::Key_F4, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "关闭标签页")},
    {kAlt, Qt::Key_Space, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "窗口菜单")},
    {kSuper, Qt::Key_Space, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "切换输入法")},
    {kSuper, Qt::Key_D, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "显示桌面")},
    {kSuper, Qt::Key_L, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "锁屏")},
    {kCtrlAlt, Qt::Key_L, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "锁屏")},
    {kCtrlAlt, Qt::Key_T, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "打开终端")},
    {kCtrlAlt, Qt::Key_Backspace, QT_TRANSLATE_NOOP("vorpix::hotkeyrule", "结束桌面会话")},
};

// The modifiers that count (the keypad flag is no key the user holds).
Qt::KeyboardModifiers heldModifiers(QKeyCombination combination)
{
    // Ctrl with the keypad flag comes out as plain Ctrl; otherwise the exact comparison with the
    // table would miss it.
    return combination.keyboardModifiers()
         & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
}

// Return and Enter are one key for a hotkey, as they are for the window system.
Qt::Key sameKey(Qt::Key key)
{
    return key == Qt::Key_Enter ? Qt::Key_Return : key;
}

// Returns the matching row, or null. Ctrl+A finds one, Ctrl+Shift+A does not. The row lives in a
// static table, so the pointer stays valid.
const Everyday *everyday(QKeyCombination combination)
{
    const Qt::KeyboardModifiers held = heldModifiers(combination);
    const Qt::Key key = sameKey(combination.key());
    for (const Everyday &e : kEveryday)
        if (e.modifiers == held && e.key == key)
            return &e;
    return nullptr;
}

// Stops at F12, the same range that virtualKeyFor() accepts.
bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

} // namespace

// Returning 0 means the key cannot be used; judge() and HotkeyService both test for it, so no
// supported key may map to 0.
int virtualKeyFor(Qt::Key key)
{
    // For these keys Qt's value is the character code, which is also the virtual key: Key_A is
    // 0x41 in both.
    if (key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return int(key);
    switch (key) {
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    default: break;
    }
    // Function keys are consecutive on both sides, so F5 gives 0x70 + 4 = 0x74. F13 falls through
    // to 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0x70 + (key - Qt::Key_F1);
    return 0;
}

// The first failing test decides. F5 alone passes as a function key and is allowed; Shift+A counts
// as unmodified and is a TypingKey; Alt+F4 gets past both tests and is caught by the table as
// Everyday.
Verdict judge(QKeyCombination combination)
{
    if (virtualKeyFor(combination.key()) == 0)
        return Verdict::Unsupported;
    // Shift alone does not take a key out of typing: Shift+A types "A".
    if ((heldModifiers(combination) & ~Qt::ShiftModifier) == Qt::NoModifier && !isFunctionKey(combination.key()))
        return Verdict::TypingKey;
    return everyday(combination) ? Verdict::Everyday : Verdict::Allowed;
}

Verdict judge(const QKeySequence &keys)
{
    // Later combinations in a sequence have no say: Ctrl+K, Ctrl+C is judged as Ctrl+K and
    // allowed. The empty test must come first, since keys[0] needs an element.
    return keys.isEmpty() ? Verdict::Unsupported : judge(keys[0]);
}

// An empty result means allowed. The text names the keys, and for an everyday combination also
// what it does.
QString refusal(QKeyCombination combination)
{
    const QString keys = keynames::shown(combination);
    switch (judge(combination)) {
    case Verdict::Allowed:
        return {};
    case Verdict::Unsupported:
        return tr("%1 不能做全局热键：热键的主键只能是 F1–F12、字母、数字、空格、Esc、Tab、Backspace 或 Enter。").arg(keys);
    case Verdict::TypingKey:
        return tr("%1 是打字和日常操作要按的键，做全局热键会在每个程序里把它抢走。请加上 Ctrl、Alt 或 Super，"
                  "或者换成 F1–F12。")
            .arg(keys);
    case Verdict::Everyday:
        // everyday() cannot be null here: judge() gives this verdict only when the same lookup
        // found a row. Both values go into one arg() call, so a percent sign in the key text is
        // not taken for a placeholder.
        return tr("%1 是各个程序日常要用的「%2」，做全局热键会让它在别的程序里失灵。请换一组键。")
            .arg(keys, tr(everyday(combination)->action));
    }
    return {};
}

// An empty sequence gives no message, although judge() calls it Unsupported; a caller that must
// tell empty from allowed has to test for it.
QString refusal(const QKeySequence &keys)
{
    return keys.isEmpty() ? QString() : refusal(keys[0]);
}

// Fixed English text that does not name the keys, so the caller logs them itself. HotkeyService
// refuses on a non-empty result, so Allowed must stay the one verdict that yields an empty string.
QString refusalForLog(const QKeySequence &keys)
{
    switch (judge(keys)) {
    case Verdict::Allowed:
        return {};
    case Verdict::Unsupported:
        return QStringLiteral("not a key global hotkeys can use");
    case Verdict::TypingKey:
        return QStringLiteral("a key typing uses, without Ctrl, Alt or Super");
    case Verdict::Everyday:
        return QStringLiteral("a combination programs use for everyday work");
    }
    return {};
}

} // namespace vorpix::hotkeyrule
