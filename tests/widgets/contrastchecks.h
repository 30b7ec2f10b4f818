#pragma once

// Whether a window's texts can be read: every run of text it paints, in the colour it
// was painted in, against the colour behind it in a picture of the window, meets the
// contrast WCAG 2 level AA asks of text (4.5:1, and 3:1 for large text: 24 px, or 18.7
// px in bold). Texts of disabled controls are not held to it, as WCAG does not; nor are
// the placeholders of empty fields and pickers (they stand for what the user will type
// or pick, and Qt draws them at half the field's text colour).

#include "paintedtexts.h"

#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

// Whether the run at `at` is the placeholder of an empty field.
inline bool isPlaceholder(const QWidget *at, const QString &run)
{
    for (const QWidget *w = at; w; w = w->parentWidget()) {
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            return edit->text().isEmpty() && edit->placeholderText().contains(run.trimmed());
        if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
            return plain->toPlainText().isEmpty() && plain->placeholderText().contains(run.trimmed());
        if (auto *rich = qobject_cast<const QTextEdit *>(w))
            return rich->toPlainText().isEmpty() && rich->placeholderText().contains(run.trimmed());
    }
    return false;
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
    // Prompts that controls mark with the "placeholder" property (the provider picker's).
    QList<QRect> prompts;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isVisibleTo(root) && w->property("placeholder").toBool())
            prompts << QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    }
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
        if (!root->rect().intersects(rect) || !at->isEnabled() || isPlaceholder(at, text)
            || std::any_of(prompts.begin(), prompts.end(), [&](const QRect &p) { return p.contains(rect.center()); }))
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

} // namespace vorpix::test::contrast
