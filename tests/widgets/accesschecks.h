#pragma once

// Whether a window can be used by keyboard and screen reader: every control that takes
// input announces a name a person reads (not only an id, not nothing), and every control
// that takes the keyboard focus shows it with an indicator that reads at 3:1 against
// what it replaces (the WCAG 2 contrast of a focus indicator's change of state), over
// at least as many pixels as a one-pixel line round the control.

#include "contrastchecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace vorpix::test::access {

// An id rather than words: Latin letters and digits that begin in lower case, joined by
// "-", "_" or "." or written in camel case ("general-language", "rec.scope.region",
// "captureRegion"); "Re-detect" is a word.
inline bool isId(const QString &text)
{
    static const QRegularExpression id(QStringLiteral("^(?:[a-z][a-z0-9]*(?:[-_.][A-Za-z0-9]+)+|[a-z]+[A-Z][A-Za-z0-9]*)$"));
    return id.match(text.trimmed()).hasMatch();
}

// Whether a person can act on `w`: a button, a field, a box, a slider, a list, or
// anything else that takes the focus by Tab (a page that only scrolls does not count).
inline bool isControl(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    // A table's header is read by its sections, a tab bar by its tabs.
    if (qobject_cast<const QScrollBar *>(w) || qobject_cast<const QTabBar *>(w) || qobject_cast<const QTabBar *>(parent)
        || qobject_cast<const QHeaderView *>(w))
        return false;
    if (qobject_cast<const QLineEdit *>(w) && (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent)))
        return false;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w)
        || qobject_cast<const QAbstractItemView *>(w))
        return true;
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractScrollArea *>(w))
        return false;
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls of `window` a person sees now (not those of the windows it holds).
inline QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() == window && w->isVisibleTo(window) && isControl(w))
            controls << w;
    }
    return controls;
}

// The controls of `window` that a screen reader announces by an id alone or by nothing:
// no name, or a name and a description that are both ids or empty, or an id whose
// description only repeats what the control shows, leaving out the label that names it
// on screen.
inline QStringList unnamedControls(QWidget *window, const QString &name)
{
    QHash<const QWidget *, QString> labelled;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() && label->isVisibleTo(window))
            labelled.insert(label->buddy(), QTextDocumentFragment::fromHtml(label->text()).toPlainText().remove(u'&').simplified());
    }
    QStringList faults;
    for (QWidget *w : shownControls(window)) {
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(w);
        if (!spoken)
            continue;
        const QString called = spoken->text(QAccessible::Name).simplified();
        const QString described = spoken->text(QAccessible::Description).simplified();
        const bool readable = !called.isEmpty() && (!isId(called) || (!described.isEmpty() && !isId(described)));
        if (!readable)
            faults << QStringLiteral("%1: %2 \"%3\" announces %4")
                          .arg(name, QString::fromLatin1(w->metaObject()->className()), contrast::nameOf(w),
                               called.isEmpty() ? QStringLiteral("no name")
                                                : QStringLiteral("only the id \"%1\"").arg(called)
                                                      + (described.isEmpty() ? QString() : QStringLiteral(" and \"%1\"").arg(described)));
        QString shown = labelled.value(w);
        while (shown.endsWith(u':') || shown.endsWith(QChar(0xFF1A)))
            shown.chop(1);
        // A description that only repeats what the control shows (the keys of a key
        // field, the choice of a box) leaves the control unnamed.
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        const auto *box = qobject_cast<const QComboBox *>(w);
        const auto *field = qobject_cast<const QLineEdit *>(w);
        const QString holds = (button ? button->text() : box ? box->currentText() : field ? field->text() : QString()).simplified();
        if (readable && isId(called) && !shown.isEmpty() && !described.contains(shown) && !holds.isEmpty()
            && described.contains(holds))
            faults << QStringLiteral("%1: %2 \"%3\" is labelled \"%4\" on screen, but announces \"%5\" and \"%6\"")
                          .arg(name, QString::fromLatin1(w->metaObject()->className()), contrast::nameOf(w), shown, called, described);
    }
    faults.removeDuplicates();
    return faults;
}

// How many pixels of `after` differ from `before` at 3:1 or more.
inline int changedAtThree(const QImage &before, const QImage &after)
{
    int changed = 0;
    const int w = std::min(before.width(), after.width());
    const int h = std::min(before.height(), after.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            if (a != b && contrast::ratio(QColor::fromRgb(a), QColor::fromRgb(b)) >= 3.0)
                ++changed;
        }
    }
    return changed;
}

// The controls of `window` that take the focus by Tab and do not show it: each is given
// the focus as Tab gives it, and the picture of it and what lies round it is compared
// with the picture without the focus. A window that cannot hold the keyboard (a notice,
// a bar shown without taking it) is left out, and so are its controls. `focused` (when
// given) gets how many controls were given the focus, -1 for a window left out.
inline QStringList hiddenFocus(QWidget *window, const QString &name, int *focused = nullptr)
{
    QStringList faults;
    if (focused)
        *focused = -1;
    if (!window->isVisible())
        return faults;
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000))
        return faults;
    if (focused)
        *focused = 0;
    const QPointer<QWidget> was = QApplication::focusWidget();
    QHash<QScrollBar *, int> scrolled;
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            scrolled.insert(bar, bar->value());
    for (QWidget *w : shownControls(window)) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        QPointer<QWidget> control(w);
        for (QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up))
                area->ensureWidgetVisible(w, 24, 24);
        }
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QCoreApplication::processEvents();
        if (!control || !control->isVisible() || control->visibleRegion().isEmpty())
            continue;
        const QRect box(control->mapTo(window, QPoint(0, 0)), control->size());
        const QRect around = box.adjusted(-6, -6, 6, 6).intersected(window->rect());
        const QImage before = window->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
        if (focused)
            ++*focused;
        control->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([&] { return !control || control->hasFocus(); }, 1000) || !control) {
            faults << QStringLiteral("%1: \"%2\" does not take the focus").arg(name, control ? contrast::nameOf(control) : QString());
            continue;
        }
        // The focus shows once what it changed has been laid out and painted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage after = window->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = after.devicePixelRatio();
        // A line round what shows of the control (a scroll area's view or the window may
        // cut it).
        const QRect shown = control->visibleRegion().boundingRect();
        const int least = int(2 * (shown.width() + shown.height()) * dpr);
        const int changed = changedAtThree(before, after);
        if (changed < least)
            faults << QStringLiteral("%1: the focus of %2 \"%3\" changes %4 pixels at 3:1 (needs %5)")
                          .arg(name, QString::fromLatin1(control->metaObject()->className()), contrast::nameOf(control))
                          .arg(changed)
                          .arg(least);
    }
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    for (auto it = scrolled.cbegin(); it != scrolled.cend(); ++it)
        it.key()->setValue(it.value());
    if (was)
        was->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    faults.removeDuplicates();
    return faults;
}

} // namespace vorpix::test::access
