#pragma once

// An in-process element tree for the logic tests of the element functions: windows
// get a root element, elements get children, and every action, value and scroll step
// is written to a log. Unscripted it knows no window.

#include "platform/accessibility.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace vorpix::platform::fake {

class FakeAccessibility final : public AccessibilityBackend {
public:
    struct Node {
        ElementProps props;
        ElementValues values;
        QString parent;
        QStringList children;
        // What each action answers (default kCallOk when the ability is there).
        QHash<int, quint32> results;
        int scrollRoom = 0; // small steps the element can still scroll down (up: negative)
        int scrolled = 0;
    };

    quint32 connectService() override;
    ElementRef windowElement(const WindowProps &window, quint32 *code) override;
    QList<ElementProps> subtree(const ElementRef &root, int timeoutMs, quint32 *code) override;
    std::optional<ElementProps> describe(const ElementRef &element, quint32 *code) override;
    ElementRef elementAt(const ElementRef &window, const QPoint &screen, quint32 *code) override;
    ElementRef parent(const ElementRef &element) override;
    quint32 act(const ElementRef &element, Act action) override;
    quint32 readValues(const ElementRef &element, ElementValues *values) override;
    quint32 setValue(const ElementRef &element, const QString &value) override;
    quint32 replaceSelection(const ElementRef &element, const QString &text) override;
    quint32 selectText(const ElementRef &element, const QString &needle) override;
    QString selectedText(const ElementRef &element, quint32 *code) override;
    bool scrollsVertically(const ElementRef &element) override;
    quint32 scrollStep(const ElementRef &element, bool up) override;
    quint32 scrollIntoView(const ElementRef &element) override;

    // Back to no elements and default settings.
    void clear();
    // The root element of a window; returns its path.
    QString addWindow(quint64 window, const ElementProps &props);
    // A child appended to `parent`; returns its path.
    QString addElement(const QString &parent, const ElementProps &props);
    void removeElement(const QString &path);
    Node *node(const QString &path) { return nodes.contains(path) ? &nodes[path] : nullptr; }
    static ElementRef refOf(const QString &path) { return ElementRef{QStringLiteral("fake"), path}; }

    QHash<QString, Node> nodes;
    QHash<quint64, QString> windows;
    QStringList log; // "Invoke /3", "SetValue /4 text", "Scroll /5 down", …
    int describes = 0; // calls of describe(): each is a round of calls to the real service
    quint32 serviceCode = kCallOk;
    quint32 subtreeCode = kCallOk; // non-zero: bulk reads fail with it
    int nextId = 1;
    mutable QMutex mutex;

private:
    void appendSubtree(const QString &path, QList<ElementProps> &out) const;
};

FakeAccessibility &accessibility();

} // namespace vorpix::platform::fake
