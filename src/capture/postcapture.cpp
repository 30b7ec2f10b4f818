/*
 * Converts the clipboard choice to and from its text key by plain comparison, with Image as the
 * fallback both ways.
 */
#include "capture/postcapture.h"

namespace vorpix::postcapture {

QString clipboardKey(Clipboard mode)
{
    switch (mode) {
    case Clipboard::Link: return QStringLiteral("link");
    case Clipboard::Text: return QStringLiteral("text");
    case Clipboard::None: return QStringLiteral("none");
    case Clipboard::Image: break;
    }
    // Image shares this return with a number cast to the enum that matches no case.
    return QStringLiteral("image");
}

Clipboard clipboardFromKey(const QString &key)
{
    if (key == QLatin1String("link"))
        return Clipboard::Link;
    if (key == QLatin1String("text"))
        return Clipboard::Text;
    if (key == QLatin1String("none"))
        return Clipboard::None;
    return Clipboard::Image;
}

} // namespace vorpix::postcapture
