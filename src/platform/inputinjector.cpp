#include "platform/inputinjector.h"

#include <algorithm>

namespace vorpix::platform {

InputEvent InputEvent::mouseButton(int b, bool down)
{
    InputEvent e;
    e.type = Type::MouseButton;
    e.button = b;
    e.down = down;
    return e;
}

InputEvent InputEvent::move(int normX, int normY)
{
    InputEvent e;
    e.type = Type::MouseMove;
    e.x = normX;
    e.y = normY;
    return e;
}

InputEvent InputEvent::wheel(int delta)
{
    InputEvent e;
    e.type = Type::Wheel;
    e.wheelDelta = delta;
    return e;
}

InputEvent InputEvent::key(int virtualKey, bool down)
{
    InputEvent e;
    e.type = Type::Key;
    e.virtualKey = virtualKey;
    e.down = down;
    return e;
}

InputEvent InputEvent::unicode(char16_t unit, bool down)
{
    InputEvent e;
    e.type = Type::Unicode;
    e.unit = unit;
    e.down = down;
    return e;
}

bool isModifierName(const QString &name)
{
    static const QStringList modifiers{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"),
                                       QStringLiteral("Super"), QStringLiteral("AltGr")};
    return modifiers.contains(name);
}

int normaliseAbsolute(int p, int origin, int extent)
{
    if (extent < 2)
        return 0;
    const qint64 span = extent - 1;
    const qint64 offset = std::clamp<qint64>(qint64(p) - origin, 0, span);
    return int((offset * 65535 + span / 2) / span);
}

int denormaliseAbsolute(int value, int origin, int extent)
{
    if (extent < 2)
        return origin;
    const qint64 span = extent - 1;
    return origin + int((qint64(std::clamp(value, 0, 65535)) * span + 32767) / 65535);
}

} // namespace vorpix::platform
