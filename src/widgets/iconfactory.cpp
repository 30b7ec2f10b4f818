/*
 * Turns an icon kind into a drawing in the resources and into a QIcon that carries its colours.
 * resourcePath() settles the custom drawings first and looks up the rest in lucideName(). The two
 * make functions load nothing themselves: they pass kind and colours to a VectorIconEngine.
 */
#include "widgets/iconfactory.h"

#include "widgets/vectoriconengine.h"

namespace vorpix {

namespace {

// Kind → file name under ":/icons/lucide/" (the custom drawings are handled apart).
const char *lucideName(IconFactory::Kind kind)
{
    using K = IconFactory;
    // A kind without a case gives null, which resourcePath() turns into an empty path. Because of
    // the default branch the compiler does not warn when a new kind is left out here, so add its
    // case along with the enumerator.
    switch (kind) {
    case K::Square: return "square";
    case K::Circle: return "circle";
    case K::ArrowUpRight: return "arrow-up-right";
    case K::Slash: return "slash";
    case K::Pencil: return "pencil";
    case K::Type: return "type";
    case K::Droplet: return "droplet";
    case K::ListOrdered: return "list-ordered";
    case K::Highlighter: return "highlighter";
    case K::Stamp: return "stamp";
    // The strings are resource file names and need not follow the enumerator: Undo is "undo-2",
    // Close is "x", Trash is "trash-2". A misspelt one still compiles and just names a resource
    // that does not exist.
    case K::Undo: return "undo-2";
    case K::Redo: return "redo-2";
    case K::Copy: return "copy";
    case K::Save: return "save";
    case K::Pin: return "pin";
    case K::Sparkles: return "sparkles";
    case K::ScanLine: return "scan-line";
    case K::Languages: return "languages";
    case K::Close: return "x";
    case K::Check: return "check";
    case K::CircleDot: return "circle-dot";
    case K::SlidersHorizontal: return "sliders-horizontal";
    case K::Keyboard: return "keyboard";
    case K::Camera: return "camera";
    case K::Upload: return "upload";
    case K::Shield: return "shield";
    case K::Info: return "info";
    case K::Eye: return "eye";
    case K::EyeOff: return "eye-off";
    case K::ChevronDown: return "chevron-down";
    case K::Plug: return "plug";
    case K::Key: return "key";
    case K::Folder: return "folder";
    case K::Settings: return "settings";
    case K::Home: return "home";
    case K::Images: return "images";
    case K::Video: return "video";
    case K::Workflow: return "workflow";
    case K::Monitor: return "monitor";
    case K::TriangleAlert: return "triangle-alert";
    case K::Play: return "play";
    case K::Pause: return "pause";
    case K::ArrowUp: return "arrow-up";
    case K::Trash: return "trash-2";
    case K::Move: return "move";
    case K::CircleHelp: return "circle-help";
    case K::FileText: return "file-text";
    case K::Crop: return "crop";
    case K::Layers: return "layers";
    case K::Timer: return "timer";
    case K::ExternalLink: return "external-link";
    case K::RotateCw: return "rotate-cw";
    case K::Star: return "star";
    // Shares its drawing with Circle, so the path alone does not tell the two kinds apart.
    case K::StatusDot: return "circle";
    case K::Download: return "download";
    case K::ArrowRight: return "arrow-right";
    case K::CircleCheckBig: return "circle-check-big";
    case K::Bot: return "bot";
    case K::Zap: return "zap";
    case K::Palette: return "palette";
    case K::Clock: return "clock";
    case K::Hand: return "hand";
    case K::ChevronLeft: return "chevron-left";
    case K::ChevronRight: return "chevron-right";
    case K::RotateCcw: return "rotate-ccw";
    case K::Shrink: return "shrink";
    case K::Expand: return "expand";
    case K::Tag: return "tag";
    case K::ZoomIn: return "zoom-in";
    case K::FlipHorizontal: return "flip-horizontal-2";
    case K::FlipVertical: return "flip-vertical-2";
    case K::Blend: return "blend";
    case K::Printer: return "printer";
    case K::Maximize: return "maximize";
    default: return nullptr;
    }
}

} // namespace

QString IconFactory::resourcePath(Kind kind)
{
    switch (kind) {
    // These kinds have no entry in lucideName(), so they must be answered before it is asked.
    case Mosaic:
        return QStringLiteral(":/icons/custom/mosaic.svg");
    // Both scroll capture kinds use one drawing.
    case ScrollCapture:
    case ScrollCaptureAlt:
        return QStringLiteral(":/icons/custom/scroll-capture.svg");
    default:
        break;
    }
    const char *name = lucideName(kind);
    // Without this check a null name would be formatted as an empty one and give
    // ":/icons/lucide/.svg", which looks like a real path. Callers can test for an empty string
    // instead.
    if (!name)
        return {};
    // Undo, for example, becomes ":/icons/lucide/undo-2.svg".
    return QStringLiteral(":/icons/lucide/%1.svg").arg(QLatin1String(name));
}

// One colour fills the normal, active and disabled places alike, so the states are not told apart
// by colour. The size argument has no effect. The QIcon takes ownership of the engine, here and in
// makeStateful().
QIcon IconFactory::make(Kind kind, const QColor &color, int /*size*/)
{
    return QIcon(new VectorIconEngine(kind, color, color, color));
}

// The three colours have the same type, so swapping two of them compiles unnoticed; the order is
// normal, active, disabled, as the engine's constructor is called here.
QIcon IconFactory::makeStateful(Kind kind, const QColor &normal, const QColor &active, const QColor &disabled)
{
    return QIcon(new VectorIconEngine(kind, normal, active, disabled));
}

} // namespace vorpix
