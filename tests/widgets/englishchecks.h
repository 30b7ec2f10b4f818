#pragma once

// What a user of the English interface would find wrong in a window, read in two ways:
// from the widgets (texts, tool tips, names, list and combo box items, placeholders)
// and from what the window paints (every text run drawn, with the clip it was drawn
// in), so that texts painted by hand (the overlay's hints, tool bars, chips) count as
// much as labels. Faults: Chinese left (except the texts listed as staying Chinese in
// every language), a text cut by its widget or wider than it, a text shortened with
// "…", a count of one in the plural, and a name the program's parts use among
// themselves (the callers of the tools, a system error's number) in place of words.
// The faults of room alone (a text cut, shortened or wider than its widget, a panel or
// a table wider than its window, a window larger than its screen) are read in any
// language: layoutFaults.

#include "paintedtexts.h"
#include "widgets/button.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QTableView>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtMath>

#include <algorithm>

namespace vorpix::test::english {

// Han characters, and the Chinese punctuation ("、", "：", "（", "「") that an English
// text must not carry either; the ideographic space counts as a space.
inline bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3001}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff60}]"));
    return han.match(text).hasMatch();
}

// Texts that the program shows in Chinese in every language: those listed in
// i18n/untranslated.tsv (a %1 there stands for any text).
inline bool staysChinese(const QString &text)
{
    static const QList<QRegularExpression> listed = [] {
        QList<QRegularExpression> patterns;
        QFile file(QStringLiteral(VORPIX_SOURCE_DIR "/i18n/untranslated.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return patterns;
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString source = line.section(u'\t', 1).replace(QLatin1String("\\n"), QLatin1String("\n"));
            QStringList parts;
            for (const QString &part : source.split(placeholder))
                parts << QRegularExpression::escape(part);
            patterns << QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QLatin1String(".*"))),
                                           QRegularExpression::DotMatchesEverythingOption);
        }
        return patterns;
    }();
    return std::any_of(listed.begin(), listed.end(), [&](const QRegularExpression &re) { return re.match(text).hasMatch(); });
}

// "1 pins", "1 minutes ago": a count of one that kept the plural.
inline bool wrongSingular(const QString &text)
{
    static const QRegularExpression one(QStringLiteral("(^|[^\\d.,:/])1 (pins|items|minutes|hours|days|seconds|steps|"
                                                       "workflows|windows|clips|frames|records|entries|tools|clients|"
                                                       "hotkeys|codes|times|messages|conversations|runs|characters)\\b"));
    return one.match(text).hasMatch();
}

// The names the program's parts call each other by, which a user does not know: the
// callers of the tools ("ai_chat" for the AI chat) and a failed system call's number.
inline bool showsDeveloperId(const QString &text)
{
    static const QRegularExpression ids(QStringLiteral("\\b(external_mcp|ai_chat|workflow_replay)\\b|\\berrno\\s*=\\s*\\d"));
    return ids.match(text).hasMatch();
}

inline QString plain(const QString &text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    return t;
}

// The width a one-line text needs to show whole: its advance, less the blank the last
// glyph leaves after its ink (the right half of a full-width "）" or "。" is spacing, and
// clipping it hides nothing).
inline int inkWidth(const QFontMetrics &metrics, const QString &text)
{
    const int advance = metrics.horizontalAdvance(text);
    return text.isEmpty() ? advance : advance - std::max(0, metrics.rightBearing(text.back()));
}

inline QString where(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name = p->objectName() + u'/' + name;
            break;
        }
    }
    return name;
}

// Widgets whose texts are the user's own data (profile names, file names, titles of
// conversations): neither their language nor their shortening is the program's.
inline bool showsUserData(const QWidget *w)
{
    static const QStringList names = {QStringLiteral("AiRowName"), QStringLiteral("AiProfileCombo"),
                                      QStringLiteral("HubThumbName")};
    // A file dialog's folders and files.
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractItemView *>(w)) {
        for (const QWidget *p = w; p; p = p->parentWidget()) {
            if (p->inherits("QFileDialog"))
                return true;
        }
    }
    for (; w; w = w->parentWidget()) {
        if (names.contains(w->objectName()) || w->property("vxUserData").toBool())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// The innermost widgets of a scroll area's content that reach past its visible width:
// what makes the content too wide.
inline QStringList pastTheEdge(QScrollArea *scroll)
{
    QWidget *content = scroll->widget();
    const int edge = scroll->viewport()->width();
    const auto reaches = [&](QWidget *w) {
        return w->isVisibleTo(content) && w->mapTo(content, QPoint(w->width(), 0)).x() > edge;
    };
    QStringList found;
    for (QWidget *w : content->findChildren<QWidget *>()) {
        if (!reaches(w))
            continue;
        const QList<QWidget *> children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (std::none_of(children.begin(), children.end(), reaches))
            found << where(w);
    }
    found.removeDuplicates();
    return found.mid(0, 6);
}

// The width a push button gives its text (inside its padding and border, beside its
// icon; a key chip sits in its padding).
inline int textRoomOf(QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return room;
}

// What a user would find wrong in the visible widgets under `root`, read from the
// widgets: their texts in every state (combo box items not chosen, tool tips,
// accessible names, placeholders, list rows) and the room each gives its text. With
// `language` false, only the room.
inline QStringList faultsIn(QWidget *root, bool language = true)
{
    QStringList faults;
    const auto text = [&](const QWidget *w, const QString &t) {
        if (!language)
            return;
        if (hasChinese(t) && !staysChinese(t) && !showsUserData(w))
            faults << QStringLiteral("Chinese in %1: %2").arg(where(w), t);
        if (wrongSingular(t))
            faults << QStringLiteral("plural for one in %1: %2").arg(where(w), t);
        if (showsDeveloperId(t))
            faults << QStringLiteral("developer name in %1: %2").arg(where(w), t);
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
            continue;
        if (!w->toolTip().isEmpty())
            text(w, w->toolTip());
        if (!w->accessibleName().isEmpty())
            text(w, w->accessibleName());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty() || showsUserData(label))
                continue;
            text(label, label->text());
            // The program's own markup in a label that shows its text as it stands.
            static const QRegularExpression markup(QStringLiteral("</?(b|br|span|a|p|i|ul|li|img)\\b[^>]*>"));
            const bool plainLabel = label->textFormat() == Qt::PlainText
                                    || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
            if (language && plainLabel && markup.match(label->text()).hasMatch())
                faults << QStringLiteral("markup shown as text in %1: %2").arg(where(label), label->text());
            const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                            -label->margin());
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            QSize needed;
            if (rich) {
                QTextDocument doc;
                doc.setDefaultFont(label->font());
                doc.setDocumentMargin(0);
                doc.setHtml(label->text());
                if (label->wordWrap())
                    doc.setTextWidth(box.width());
                needed = QSize(label->wordWrap() ? 0 : qCeil(doc.idealWidth()), qCeil(doc.size().height()) - 2);
            } else if (label->wordWrap()) {
                // The label's own measure at its width (the one its layout asks for).
                needed = QSize(0, label->heightForWidth(label->width()) - (label->height() - box.height()));
            } else {
                // A label with a buddy shows its mnemonic's "&" as an underline.
                const QStringList lines = (label->buddy() ? plain(label->text()) : label->text()).split(u'\n');
                int widest = 0;
                for (const QString &line : lines)
                    widest = std::max(widest, inkWidth(label->fontMetrics(), line));
                needed = QSize(widest, label->fontMetrics().height() * int(lines.size()) - 2);
            }
            if (needed.width() > box.width() || needed.height() > box.height() + 1)
                faults << QStringLiteral("cut label %1 (%2×%3 needs %4×%5): %6")
                              .arg(where(label))
                              .arg(box.width())
                              .arg(box.height())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString t = plain(button->text());
            if (t.isEmpty())
                continue;
            text(button, t);
            int needed = inkWidth(button->fontMetrics(), t);
            int room = button->width() - 8;
            if (auto *push = qobject_cast<QPushButton *>(button)) {
                room = textRoomOf(push);
            } else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
                // The style's own measure of its indicator, spacing and text.
                needed = button->sizeHint().width();
                room = button->width();
            } else if (!button->icon().isNull()) {
                auto *tool = qobject_cast<QToolButton *>(button);
                // An icon-only tool button names itself by its text to readers only.
                if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                    continue;
                if (!tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
                    needed += button->iconSize().width() + 4;
            }
            if (needed > room)
                faults << QStringLiteral("cut button %1 (%2 wide for its text needs %3): %4")
                              .arg(where(button))
                              .arg(room)
                              .arg(needed)
                              .arg(t);
        } else if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // A page or panel that lays out wider than the window hides its right edge
            // behind a scroll bar: what is past it is cut for the user just the same.
            if (scroll->widgetResizable() && scroll->widget() && scroll->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("too wide for the window: %1 (%2 wide needs %3; past the edge: %4)")
                              .arg(where(scroll))
                              .arg(scroll->viewport()->width())
                              .arg(scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum())
                              .arg(pastTheEdge(scroll).join(QLatin1String(", ")));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (showsUserData(combo))
                continue;
            // Every item must fit the closed box: any of them can be the chosen one.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.frame = combo->hasFrame();
            const int room = combo->style()
                                 ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                                 .width()
                             - 2;
            for (int i = 0; i < combo->count(); ++i) {
                const QString item = combo->itemText(i);
                text(combo, item);
                int needed = inkWidth(combo->fontMetrics(), item);
                if (!combo->itemIcon(i).isNull())
                    needed += combo->iconSize().width() + 4;
                if (!combo->isEditable() && needed > room)
                    faults << QStringLiteral("cut combo box item %1 (%2 wide needs %3): %4")
                                  .arg(where(combo))
                                  .arg(room)
                                  .arg(needed)
                                  .arg(item);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const QString placeholder = edit->placeholderText();
            text(edit, placeholder);
            if (!placeholder.isEmpty() && edit->text().isEmpty()) {
                QStyleOptionFrame option;
                option.initFrom(edit);
                option.rect = edit->contentsRect();
                option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
                option.midLineWidth = 0;
                option.state |= QStyle::State_Sunken;
                QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
                const QMargins margins = edit->textMargins();
                room = room.marginsRemoved(margins);
                // Actions (a search icon, the clear button) take room at the sides.
                for (QAction *action : edit->actions()) {
                    if (action->isVisible() && !action->icon().isNull())
                        room.adjust(0, 0, -(edit->height() - 4), 0);
                }
                const int needed = inkWidth(edit->fontMetrics(), placeholder);
                if (needed > room.width() - 4)
                    faults << QStringLiteral("cut placeholder %1 (%2 wide needs %3): %4")
                                  .arg(where(edit))
                                  .arg(room.width() - 4)
                                  .arg(needed)
                                  .arg(placeholder);
            }
        } else if (auto *textEdit = qobject_cast<QTextEdit *>(w)) {
            text(textEdit, textEdit->placeholderText());
            if (!textEdit->isReadOnly() || showsUserData(textEdit))
                continue;
            text(textEdit, textEdit->toPlainText());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QAbstractItemModel *model = view->model();
            if (!model || showsUserData(view))
                continue;
            // A table whose columns reach past its edge cuts the last ones.
            if (view->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("columns past the edge of %1 (%2 wide needs %3)")
                              .arg(where(view))
                              .arg(view->viewport()->width())
                              .arg(view->viewport()->width() + view->horizontalScrollBar()->maximum());
            // A column's heading wider than the column.
            const QHeaderView *header = nullptr;
            if (auto *table = qobject_cast<QTableView *>(view))
                header = table->horizontalHeader();
            else if (auto *tree = qobject_cast<QTreeView *>(view))
                header = tree->header();
            if (header && header->isVisible()) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QString heading = model->headerData(c, Qt::Horizontal).toString();
                    if (heading.isEmpty() || header->isSectionHidden(c))
                        continue;
                    const int needed = header->fontMetrics().horizontalAdvance(heading) + 8;
                    if (needed > header->sectionSize(c))
                        faults << QStringLiteral("cut column heading in %1 (%2 wide needs %3): %4")
                                      .arg(where(view))
                                      .arg(header->sectionSize(c))
                                      .arg(needed)
                                      .arg(heading);
                }
            }
            if (!language)
                continue;
            for (int c = 0; c < model->columnCount(); ++c)
                text(view, model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QModelIndex index = model->index(r, c);
                    text(view, index.data().toString());
                    text(view, index.data(Qt::ToolTipRole).toString());
                }
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}

using test::PaintedText;
using test::paintedTexts;

// The areas of `root` whose content scrolls under an edge (scroll areas and item
// views), in root's coordinates: a text crossing their edge is scrolled, not cut.
inline QList<QRect> scrolledAreas(QWidget *root)
{
    QList<QRect> areas;
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>()) {
        if (area->isVisibleTo(root))
            areas << QRect(area->viewport()->mapTo(root, QPoint()), area->viewport()->size());
    }
    return areas;
}

// What is wrong in the texts `root` paints: Chinese, a run cut by the clip it was drawn
// in (its widget's edge or its own clip), a run shortened with "…" (where the
// widget's own text does not end so), a count of one in the plural. The content of
// scroll areas is painted whole, apart from its viewport, so a text half scrolled out
// of view is not taken for a cut one.
inline QStringList paintedFaults(QWidget *root, const QString &name = QString(), bool language = true)
{
    QStringList faults;
    const QString in = name.isEmpty() ? where(root) : name;
    const QList<QRect> scrolled = scrolledAreas(root);
    // Texts the program ends with "…" itself ("Open image…", a menu's "Save as…"): not
    // shortened.
    QStringList ownEllipses;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets << root;
    for (QWidget *w : std::as_const(widgets)) {
        QStringList texts;
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << plain(button->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->placeholderText();
        else if (auto *textEdit = qobject_cast<QTextEdit *>(w))
            texts << textEdit->placeholderText();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *menu = qobject_cast<QMenu *>(w))
            for (const QAction *action : menu->actions())
                texts << plain(action->text()).split(u'\t');
        for (const QString &t : std::as_const(texts)) {
            if (t.contains(u'…'))
                ownEllipses << t;
        }
    }
    // Widgets that hold the user's data (file names, titles) may shorten them.
    QList<QRect> dataAreas;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isVisibleTo(root) && showsUserData(w))
            dataAreas << QRect(w->mapTo(root, QPoint()), w->size());
    }
    if (showsUserData(root))
        dataAreas << root->rect();
    const auto inAny = [](const QList<QRect> &areas, const QRectF &r) {
        return std::any_of(areas.begin(), areas.end(), [&](const QRect &a) { return a.intersects(r.toAlignedRect()); });
    };
    for (const PaintedText &t : paintedTexts(root)) {
        const QRect rect = t.rect.toAlignedRect();
        // Where the glyphs' ink lies: a clip through the blank a glyph keeps about it (the
        // leading of a Chinese font, the right half of a full-width "）") hides nothing.
        const QFontMetricsF metrics(t.font);
        const qreal baseline = t.rect.top() + metrics.ascent();
        const QRectF tight = metrics.tightBoundingRect(t.text);
        const QRect ink = QRectF(t.rect.left() + tight.left(), baseline + tight.top(), tight.width(), tight.height())
                              .toAlignedRect()
                              .intersected(rect);
        // Runs drawn wholly outside the clips were never seen.
        if (!t.visible.intersects(rect))
            continue;
        const bool userData = inAny(dataAreas, t.rect);
        if (language && hasChinese(t.text) && !staysChinese(t.text) && !userData)
            faults << QStringLiteral("Chinese painted in %1: %2").arg(in, t.text);
        if (language && wrongSingular(t.text))
            faults << QStringLiteral("plural for one painted in %1: %2").arg(in, t.text);
        if (language && showsDeveloperId(t.text))
            faults << QStringLiteral("developer name painted in %1: %2").arg(in, t.text);
        const bool crossesScrollEdge = std::any_of(scrolled.begin(), scrolled.end(), [&](const QRect &a) {
            return a.intersects(rect) && !a.contains(rect);
        });
        // A pixel at each end is the glyphs' own bearing, not a cut.
        const QRect core = ink.adjusted(1, 1, -1, -1);
        if (!crossesScrollEdge && !userData && core.isValid() && !(QRegion(core) - t.visible).isEmpty())
            faults << QStringLiteral("text cut in %1 (drawn at %2,%3 %4×%5, seen %6): %7")
                          .arg(in)
                          .arg(rect.x())
                          .arg(rect.y())
                          .arg(rect.width())
                          .arg(rect.height())
                          .arg(QStringLiteral("%1,%2 %3×%4")
                                   .arg((t.visible & rect).boundingRect().x())
                                   .arg((t.visible & rect).boundingRect().y())
                                   .arg((t.visible & rect).boundingRect().width())
                                   .arg((t.visible & rect).boundingRect().height()))
                          .arg(t.text);
        if (t.text.contains(u'…') && !userData && !inAny(scrolled, t.rect)
            && std::none_of(ownEllipses.begin(), ownEllipses.end(), [&](const QString &own) { return own.contains(t.text); }))
            faults << QStringLiteral("text shortened in %1: %2").arg(in, t.text);
    }
    // The content of each scroll area, whole.
    for (QScrollArea *scroll : root->findChildren<QScrollArea *>()) {
        QWidget *content = scroll->widget();
        if (!content || !scroll->isVisibleTo(root))
            continue;
        // Only the outermost: a nested one is read with its own parent's content.
        bool nested = false;
        for (QWidget *p = scroll->parentWidget(); p && p != root; p = p->parentWidget())
            nested = nested || qobject_cast<QScrollArea *>(p);
        if (!nested)
            faults += paintedFaults(content, in + u'/' + where(content), language);
    }
    faults.removeDuplicates();
    return faults;
}

// Both readings at once.
inline QStringList allFaults(QWidget *root, const QString &name = QString())
{
    QStringList faults = faultsIn(root) + paintedFaults(root, name);
    faults.removeDuplicates();
    return faults;
}

// A window the program keeps on its screen that is larger than the screen's free area
// (its minimum size does not let it fit): its edges are off the screen.
inline QStringList offScreenFaults(QWidget *window, const QString &name)
{
    if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip
        || window->isMaximized() || window->isFullScreen() || !window->screen())
        return {};
    const QRect area = window->screen()->availableGeometry();
    const QSize frame = window->frameGeometry().size();
    if (frame.width() <= area.width() && frame.height() <= area.height())
        return {};
    return {QStringLiteral("%1 is larger than the screen (%2×%3 on %4×%5; its least size %6×%7)")
                .arg(name)
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.width())
                .arg(area.height())
                .arg(window->minimumWidth())
                .arg(window->minimumHeight())};
}

// What is wrong with the room a window gives its texts and controls, in any language:
// the window on its screen, texts cut or shortened, panels and tables wider than their
// window. Each fault names the window (`name`) and the control.
inline QStringList layoutFaults(QWidget *window, const QString &name)
{
    QStringList faults = offScreenFaults(window, name);
    for (const QString &fault : faultsIn(window, false) + paintedFaults(window, name, false))
        faults << (fault.contains(name) ? fault : name + QStringLiteral(" · ") + fault);
    faults.removeDuplicates();
    return faults;
}

// The rows of a menu and its submenus: Chinese, wrong singulars, and rows whose text
// (with its shortcut hint) is wider than the row the menu gives it.
inline QStringList faultsInMenu(QMenu *menu)
{
    QStringList faults;
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString t = plain(action->text());
        const QStringList parts = t.split(u'\t');
        if (hasChinese(t) || hasChinese(action->toolTip()))
            faults << QStringLiteral("Chinese in the menu: %1 %2").arg(t, action->toolTip());
        if (wrongSingular(t))
            faults << QStringLiteral("plural for one in the menu: %1").arg(t);
        int needed = menu->fontMetrics().horizontalAdvance(parts.join(QStringLiteral("    ")));
        if (!action->shortcut().isEmpty())
            needed += menu->fontMetrics().horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText)) + 12;
        if (needed > menu->actionGeometry(action).width())
            faults << QStringLiteral("cut menu row (%1 wide needs %2): %3").arg(menu->actionGeometry(action).width()).arg(needed).arg(t);
        if (action->menu())
            faults += faultsInMenu(action->menu());
    }
    return faults;
}

inline bool savePicture(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(VORPIX_BINARY_DIR "/gallery");
    QDir().mkpath(dir);
    return widget->grab().save(dir + QStringLiteral("/en-") + name + QStringLiteral(".png"));
}

} // namespace vorpix::test::english
