// The key names that tools take from AI clients ("enter", "f5", "a", ...), for both
// the user's desktop and the hidden one.
#include "platform/vdesk.h"

#include <QCoreApplication>
#include <QHash>

namespace vorpix::vdesk {

int virtualKeyForName(const QString &key, bool *extended)
{
    static const QHash<QString, std::pair<int, bool>> table = {
        {QStringLiteral("enter"), {0x0D, false}},    {QStringLiteral("return"), {0x0D, false}},
        {QStringLiteral("tab"), {0x09, false}},      {QStringLiteral("esc"), {0x1B, false}},
        {QStringLiteral("escape"), {0x1B, false}},   {QStringLiteral("space"), {0x20, false}},
        {QStringLiteral("backspace"), {0x08, false}}, {QStringLiteral("back"), {0x08, false}},
        {QStringLiteral("delete"), {0x2E, true}},    {QStringLiteral("del"), {0x2E, true}},
        {QStringLiteral("insert"), {0x2D, true}},    {QStringLiteral("ins"), {0x2D, true}},
        {QStringLiteral("home"), {0x24, true}},      {QStringLiteral("end"), {0x23, true}},
        {QStringLiteral("pageup"), {0x21, true}},    {QStringLiteral("pgup"), {0x21, true}},
        {QStringLiteral("pagedown"), {0x22, true}},  {QStringLiteral("pgdn"), {0x22, true}},
        {QStringLiteral("up"), {0x26, true}},        {QStringLiteral("down"), {0x28, true}},
        {QStringLiteral("left"), {0x25, true}},      {QStringLiteral("right"), {0x27, true}},
    };
    const QString name = key.trimmed().toLower();
    auto found = [extended](int vk, bool ext) {
        if (extended)
            *extended = ext;
        return vk;
    };
    if (const auto it = table.constFind(name); it != table.constEnd())
        return found(it->first, it->second);
    if (name.size() >= 2 && name.startsWith(u'f')) {
        // "f1" to "f12" written plainly: no sign, no leading zero.
        bool ok = false;
        const int n = name.mid(1).toInt(&ok, 10);
        if (ok && n >= 1 && n <= 12 && name.mid(1) == QString::number(n))
            return found(0x70 + n - 1, false);
        return 0;
    }
    if (name.size() == 1) {
        const QChar c = name.at(0);
        if (c >= u'a' && c <= u'z')
            return found(c.toUpper().unicode(), false);
        if (c >= u'0' && c <= u'9')
            return found(c.unicode(), false);
    }
    return 0;
}

QString unknownKeyText(const QString &key)
{
    return QCoreApplication::translate("vorpix::vdesk",
                                       "认不出键名 \"%1\"(可用:enter/tab/esc/space/backspace/delete/insert/home/end/"
                                       "pageup/pagedown/up/down/left/right/f1..f12/单个字母或数字)")
        .arg(key);
}

} // namespace vorpix::vdesk
