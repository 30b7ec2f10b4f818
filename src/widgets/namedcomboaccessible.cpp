/*
 * Publishes a non-editable combo box under its own accessible name by way of a Qt accessibility
 * factory. The factory returns null for whatever it does not handle, so Qt goes on to its other
 * interfaces. The interface it makes keeps no state of its own: name, value, text and expansion
 * are read from the combo box at each call, so they follow the current item without being told of
 * a change. Actions open and close the same pop-up list whose visibility state() reports.
 */
#include "widgets/namedcomboaccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace vorpix::ui {

namespace {

class NamedComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    // The cast holds because the factory creates this interface only after qobject_cast has
    // accepted the object.
    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class answers only for its action interface, so without this branch a client
        // would find no text functions on the element.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        // The factory checks the name only when the interface is created. A name emptied later
        // falls back to the shown item, so the element is not left nameless.
        case QAccessible::Name: {
            const QString name = combo()->accessibleName();
            return name.isEmpty() ? combo()->currentText() : name;
        }
        case QAccessible::Value:
            return combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // The list (in its pop-up), as Qt's own interface has it.
    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        // The list's interface comes from Qt, so the items below it are served by Qt too.
        return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares the objects behind the interfaces, not the interface pointers; -1 says that it
        // is no child of this one.
        return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Both actions toggle: the test is the one state() uses, so a client that reads "expanded"
        // gets a close and one that reads "collapsed" gets an open.
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view() && combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The shown item, read only.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    // The text interface's functions are pure virtual, so selection and cursor need bodies even
    // though this text has neither.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = combo()->currentText();
        startOffset = qBound(0, startOffset, int(shown.size()));
        // A negative end means the end of the text, and an end before the start is raised to it.
        // For "Alpha", (2, -1) gives "pha" and (4, 1) gives an empty string.
        endOffset = qBound(startOffset, endOffset < 0 ? int(shown.size()) : endOffset, int(shown.size()));
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(combo()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }
};

QAccessibleInterface *namedComboFactory(const QString &key, QObject *object)
{
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass of QComboBox also arrives here under this key.
    if (key != QLatin1String("QComboBox"))
        return nullptr;
    auto *combo = qobject_cast<QComboBox *>(object);
    if (!combo || combo->isEditable() || combo->accessibleName().isEmpty())
        return nullptr;
    // Qt's accessibility cache takes the interface over and deletes it with the combo box.
    return new NamedComboAccessible(combo);
}

} // namespace

void installNamedComboAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&namedComboFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vorpix::ui
