#pragma once

// Whether a window's texts can be read: every run of text it paints, in the colour it
// was painted in, against the colour behind it in a picture of the window, meets the
// contrast WCAG 2 level AA asks of text (4.5:1, and 3:1 for large text: 24 px, or 18.7
// px in bold), whatever state carries it: the prompt of an empty field or picker, a
// heading or a note in a menu. Only what cannot be used now may be dim, as WCAG has it:
// the texts of disabled controls, and the menu rows of commands that are unavailable (a
// disabled row that does something once it is enabled; a disabled row that does
// nothing is a heading or a note, and is read).
// Icons that stand for something on their own (the icon of a button that shows no
// text, a small sign on a label of its own) meet the 3:1 WCAG asks of graphics that
// carry meaning.

#include "paintedtexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vorpix::test::contrast {

// Relative luminance, WCAG 2.
inline double luminance(const QColor &colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ground a text was drawn on: the commonest colour of its part of the picture
// that is not the ink's own (a dense run of Chinese in bold can cover more of its box
// than its ground does). All ink, no ground: the ink's colour, which reads as nothing.
inline QColor groundUnder(const QImage &picture, const QRect &rect, const QColor &ink)
{
    const auto isInk = [&ink](QRgb p) {
        return qAbs(qRed(p) - ink.red()) <= 16 && qAbs(qGreen(p) - ink.green()) <= 16 && qAbs(qBlue(p) - ink.blue()) <= 16;
    };
    QHash<QRgb, int> counts;
    const QRect r = rect.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!isInk(picture.pixel(x, y)))
                ++counts[picture.pixel(x, y) | 0xff000000];
        }
    }
    if (counts.isEmpty())
        return QColor(ink.rgb());
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    return QColor::fromRgb(ground);
}

// Whether a menu row is a command: it does something when it is chosen (something
// listens to it besides the menus and the group that hold it, or it opens a menu of
// its own).
inline bool isCommand(const QAction *row)
{
    // QObject::receivers is for the object's own class: read through a class of ours.
    struct Listeners : QObject {
        static int of(const QObject *o, const char *signal) { return (o->*(&Listeners::receivers))(signal); }
    };
    const QObjectList holders = row->associatedObjects();
    const auto menus = std::count_if(holders.begin(), holders.end(), [](const QObject *o) { return qobject_cast<const QMenu *>(o); });
    const int own = int(menus) + (row->actionGroup() ? 1 : 0);
    return row->menu() || Listeners::of(row, SIGNAL(triggered(bool))) > own || Listeners::of(row, SIGNAL(toggled(bool))) > 0;
}

// The texts of `root` (a window or a part of one) that cannot be read for contrast,
// each with the colours and the ratio found. `name` says where, in the messages. With
// `only`, just the runs that are part of one of those texts.
inline QStringList lowContrastTexts(QWidget *root, const QString &name, const QStringList &only = {})
{
    QStringList faults;
    root->ensurePolished();
    const QImage picture = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = picture.devicePixelRatio();
    for (const PaintedText &run : paintedTexts(root)) {
        const QString text = run.text.trimmed();
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString &o) { return o.contains(text); }))
            continue;
        // Only what shows is read: a run a scroll area or a frame clips away entirely is
        // no text the user sees, and the part that shows is what is measured.
        const QRegion shown = run.visible.intersected(run.rect.toAlignedRect());
        if (shown.isEmpty())
            continue;
        const QRect rect = shown.boundingRect();
        const QWidget *at = root->childAt(rect.center());
        if (!at)
            at = root;
        // A command of a menu that is not available now is disabled text.
        if (auto *menu = qobject_cast<const QMenu *>(at)) {
            const QAction *row = menu->actionAt(menu->mapFrom(root, rect.center()));
            if (row && !row->isEnabled() && isCommand(row))
                continue;
        }
        if (!root->rect().intersects(rect) || !at->isEnabled())
            continue;
        const QRect inPicture(QPoint(qRound(rect.x() * dpr), qRound(rect.y() * dpr)), rect.size() * dpr);
        // A translucent pen shows as its blend over the ground.
        QColor ink = run.colour;
        const QColor ground = groundUnder(picture, inPicture, QColor(ink.rgb()));
        if (ink.alpha() < 255) {
            const double a = ink.alphaF();
            ink = QColor::fromRgbF(ink.redF() * a + ground.redF() * (1 - a), ink.greenF() * a + ground.greenF() * (1 - a),
                                   ink.blueF() * a + ground.blueF() * (1 - a));
        }
        const qreal px = run.font.pixelSize() > 0 ? run.font.pixelSize() : run.font.pointSizeF() * 96.0 / 72.0;
        const bool large = px >= 24 || (run.font.weight() >= QFont::Bold && px >= 18.66);
        const double least = large ? 3.0 : 4.5;
        const double found = ratio(ink, ground);
        if (found < least)
            faults << QStringLiteral("%1: \"%2\" in %3 on %4 reads at %5:1 (needs %6:1)")
                          .arg(name, run.text, ink.name(), ground.name())
                          .arg(found, 0, 'f', 2)
                          .arg(least, 0, 'f', 1);
    }
    faults.removeDuplicates();
    return faults;
}

// What a control is called, for the messages: its accessible name, its text, its tool
// tip, its object name or its class.
inline QString nameOf(const QWidget *w)
{
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    for (const QString &name : {w->accessibleName(), button ? button->text() : QString(), w->toolTip(), w->objectName()}) {
        if (!name.trimmed().isEmpty())
            return name.simplified();
    }
    // A control without a name of its own: where it is.
    QString where;
    for (const QWidget *p = w->parentWidget(); p && where.isEmpty(); p = p->parentWidget())
        where = p->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + (where.isEmpty() ? QString() : QStringLiteral(" in ") + where);
}

// How an icon reads on what lies round it: the ratio of its own colour (its strongest
// few pixels: the strokes' cores, not their softened edges) to the commonest colour of
// the ring just outside it (the fill of its button, or the ground of its label), both
// within `within`.
inline double iconRatio(const QImage &picture, const QRect &icon, const QRect &within)
{
    const QRect inPicture = icon.intersected(picture.rect());
    const QRect ring = icon.adjusted(-3, -3, 3, 3).intersected(within).intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        for (int x = ring.left(); x <= ring.right(); ++x) {
            if (!inPicture.contains(x, y))
                ++counts[picture.pixel(x, y) | 0xff000000];
        }
    }
    // An icon as large as its button: the ground is what the icon leaves of its box.
    if (counts.isEmpty()) {
        for (int y = inPicture.top(); y <= inPicture.bottom(); ++y)
            for (int x = inPicture.left(); x <= inPicture.right(); ++x)
                ++counts[picture.pixel(x, y) | 0xff000000];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    QList<double> ratios;
    for (int y = inPicture.top(); y <= inPicture.bottom(); ++y)
        for (int x = inPicture.left(); x <= inPicture.right(); ++x)
            ratios << ratio(QColor::fromRgb(picture.pixel(x, y)), QColor::fromRgb(ground));
    if (ratios.isEmpty())
        return 21;
    std::sort(ratios.begin(), ratios.end(), std::greater<double>());
    return ratios.at(std::min<qsizetype>(4, ratios.size() - 1));
}

// The icons of `root` that carry meaning and cannot be told from what lies round them
// at 3:1: the icons of enabled buttons that show no text (the icon is all the button
// says), and pictures of up to 32 × 32 on labels without a text (a status sign, the kind
// of a message). Larger pictures are images, not signs.
inline QStringList lowContrastIcons(QWidget *root, const QString &name)
{
    QStringList faults;
    root->ensurePolished();
    const QImage picture = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = picture.devicePixelRatio();
    const auto inPicture = [dpr](const QRect &r) {
        return QRect(QPoint(qRound(r.x() * dpr), qRound(r.y() * dpr)), r.size() * dpr);
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || !w->isEnabled() || (w->isWindow() && w != root))
            continue;
        const QRect box(w->mapTo(root, QPoint(0, 0)), w->size());
        if (!root->rect().intersects(box))
            continue;
        // A swatch shows a colour the user chose (a pen's, a fill's): the colour is what
        // it says, whatever its ground.
        if (w->property("colourSwatch").toBool())
            continue;
        QRect icon;
        QRect within;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->icon().isNull() || !button->text().trimmed().isEmpty())
                continue;
            const QSize size = button->iconSize().boundedTo(button->size());
            icon = QRect(QPoint(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2), size);
            within = box;
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            const QPixmap pixmap = label->pixmap();
            if (pixmap.isNull() || !label->text().isEmpty())
                continue;
            const QSize size = pixmap.deviceIndependentSize().toSize();
            if (size.width() > 32 || size.height() > 32)
                continue;
            icon = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                       label->contentsRect().translated(box.topLeft()));
            within = root->rect();
        } else {
            continue;
        }
        // Only what shows is read: an icon that a scroll area or a frame clips, wholly or
        // to a sliver at its edge, is read where it shows whole (the walk scrolls every
        // scroll area through), against what shows round it.
        if (root->isVisible()) {
            if (!w->visibleRegion().translated(box.topLeft()).contains(icon))
                continue;
            if (QWidget *parent = w->parentWidget(); parent && parent != root && !w->isWindow())
                within = within.intersected(
                    parent->visibleRegion().boundingRect().translated(parent->mapTo(root, QPoint(0, 0))));
        }
        const double found = iconRatio(picture, inPicture(icon), inPicture(within));
        if (found < 3.0)
            faults << QStringLiteral("%1: the icon of \"%2\" reads at %3:1 (needs 3.0:1)")
                          .arg(name, nameOf(w))
                          .arg(found, 0, 'f', 2);
    }
    return faults;
}

} // namespace vorpix::test::contrast
