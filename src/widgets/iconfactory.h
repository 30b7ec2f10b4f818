#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPen>
#include <QPixmap>
#include <QString>

class QPainter;

namespace vorpix {

// The one source of icons: an icon kind and a colour become a QIcon drawn as vectors
// at any size and pixel ratio. Icons never follow the theme by themselves: their
// owners build new ones when the theme changes.
class IconFactory {
    Q_GADGET
public:
    // Stored by callers (widget fields, dynamic properties): the numbers are fixed.
    enum Kind : int {
        Square = 0,
        Circle = 1,
        ArrowUpRight = 2,
        Slash = 3,
        Pencil = 4,
        Type = 5,
        Mosaic = 6,
        Droplet = 7,
        ListOrdered = 8,
        Highlighter = 9,
        Stamp = 10,
        Callout = 11,
        Undo = 12,
        Redo = 13,
        Copy = 14,
        Save = 15,
        Pin = 16,
        Sparkles = 17,
        ScanLine = 18,
        Languages = 19,
        Close = 20,
        Check = 21,
        CircleDot = 22,
        RecordVideo = 23,
        ScrollCapture = 24,
        SlidersHorizontal = 25,
        Keyboard = 26,
        Camera = 27,
        Upload = 28,
        Shield = 29,
        Info = 30,
        StarFilled = 31,
        Eye = 34,
        EyeOff = 35,
        ChevronDown = 36,
        Plug = 37,
        Key = 38,
        Folder = 39,
        Refresh = 40,
        WindowMinimize = 41,
        WindowMaximize = 42,
        WindowRestore = 43,
        Settings = 44,
        Plus = 45,
        Send = 46,
        Stop = 47,
        Search = 48,
        Eyedropper = 49,
        GridView = 50,
        ListView = 51,
        Home = 52,
        Images = 53,
        Video = 54,
        Workflow = 55,
        Monitor = 56,
        TriangleAlert = 57,
        Play = 58,
        Pause = 59,
        ArrowUp = 60,
        Trash = 61,
        Move = 62,
        CircleHelp = 63,
        FileText = 64,
        Crop = 65,
        Layers = 66,
        Timer = 67,
        ScrollCaptureAlt = 68,
        ExternalLink = 69,
        RotateCw = 70,
        Star = 71,
        StatusDot = 72,
        Download = 73,
        ArrowRight = 74,
        CircleCheckBig = 75,
        Bot = 76,
        Zap = 77,
        Palette = 78,
        Clock = 79,
        Hand = 80,
        ChevronLeft = 81,
        ChevronRight = 82,
        RotateCcw = 83,
        Shrink = 84,
        Expand = 85,
        Tag = 86,
        ZoomIn = 87,
        FlipHorizontal = 88,
        FlipVertical = 89,
        Blend = 90,
        Printer = 91,
        Maximize = 92,
    };
    Q_ENUM(Kind)

    // `size` is the caller's nominal size; the icon is sharp at any size.
    static QIcon make(Kind kind, const QColor &color, int size = 16);
    // Distinct colours for the normal (and selected), active and disabled modes.
    static QIcon makeStateful(Kind kind, const QColor &normal, const QColor &active, const QColor &disabled);

    // The painted application logo, as a pixmap at the primary screen's pixel ratio
    // and as a multi-size icon, optionally with a badge dot.
    static QPixmap appLogo(int size);
    static QIcon appLogoIcon();
    static QIcon appLogoIconWithRecordingBadge(bool devWorld);
    static QIcon appLogoIconWithDevBadge();
    // The pixel sizes of the logo icons, smallest first.
    static QList<int> appLogoSizes();

    // The resource file a kind is drawn from; empty for painted kinds.
    static QString resourcePath(Kind kind);

    // Painted glyphs on the 24-unit grid the caller has mapped onto the icon.
    static void drawKind_(QPainter &painter, Kind kind, const QColor &color);
    static QPen strokePen(const QColor &color);
    // The logo on a 100-unit grid, and rendered at n × n physical pixels.
    static void drawAppLogo_(QPainter &painter);
    static QPixmap renderAppLogoPhysical_(int n);

private:
    static QIcon appLogoIconWithDot_(const QColor &color);
};

} // namespace vorpix
