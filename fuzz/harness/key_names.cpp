// Key names: the keys and combinations AI clients name for the key tools ("enter",
// "ctrl+shift+s", modifiers ["alt"]), and the labels the recording draws for keys the
// user presses (from the keyboard's own key names). For every input: a combination
// splits into a key and modifiers that are none of them empty, the given modifiers
// kept; an unknown name is named in the refusal; the recording labels each key once
// when it goes down.

#include "fuzzsupport.h"

#include "capture/input/automation.h"
#include "mcp/keyboardguards.h"
#include "platform/keypressscanner.h"
#include "platform/vdesk.h"

using namespace vorpix;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        QString key = QString::fromUtf8(fuzz::takeBytes(in, 40));
        QStringList modifiers;
        while (in.remaining_bytes() > 0 && modifiers.size() < 4)
            modifiers << QString::fromUtf8(fuzz::takeBytes(in, 12));
        const QString original = key;
        const QStringList given = modifiers;
        mcptools::splitKeyCombo(&key, &modifiers);
        if (key != original) {
            fuzz::check(!key.trimmed().isEmpty() && !key.contains(u'+'), "a combination split into no key", original);
            fuzz::check(modifiers.size() > given.size() && modifiers.mid(modifiers.size() - given.size()) == given,
                        "the given modifiers were lost", original);
            for (const QString &m : modifiers.mid(0, modifiers.size() - given.size()))
                fuzz::check(!m.isEmpty(), "an empty modifier out of a combination", original);
        } else {
            fuzz::check(modifiers == given, "modifiers changed without a combination", original);
        }
        bool extended = false;
        const int vk = vdesk::virtualKeyForName(key, &extended);
        fuzz::check(vk == 0 || (vk >= 0x08 && vk <= 0x7B), "a key name gave a key outside the table", key);
        if (vk == 0)
            fuzz::check(vdesk::unknownKeyText(key).contains(key), "the unknown-key text does not name the key", key);
        automation::modifierKeysForNames(modifiers);
        return 0;
    }

    // Key states in turn, with names the keyboard layout might give.
    QList<platform::VirtualKeyStates> states;
    while (in.remaining_bytes() >= 32 && states.size() < 16) {
        platform::VirtualKeyStates state;
        for (int i = 0; i < 32; ++i) {
            const auto byte = in.ConsumeIntegral<uint8_t>();
            for (int bit = 0; bit < 8; ++bit)
                state[size_t(i * 8 + bit)] = (byte >> bit) & 1;
        }
        states << state;
    }
    const QString name = QString::fromUtf8(fuzz::restBytes(in));
    qsizetype next = 0;
    platform::KeyPressScanner scanner({[&] { return states.value(next++); }, [&name](int) { return name; }});
    platform::VirtualKeyStates before;
    for (qsizetype i = 0; i < states.size(); ++i) {
        const QStringList labels = scanner.poll();
        size_t pressed = 0;
        for (size_t vk = 8; vk <= 254; ++vk) {
            const bool modifier = (vk >= 16 && vk <= 18) || vk == 91 || vk == 92 || (vk >= 160 && vk <= 165);
            pressed += !modifier && states.at(i)[vk] && !before[vk];
        }
        fuzz::check(size_t(labels.size()) <= pressed, "a key held down was labelled again");
        before = states.at(i);
    }
    return 0;
}
