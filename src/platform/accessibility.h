#pragma once

#include "platform/windowsystem.h"

#include <QDeadlineTimer>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <atomic>
#include <optional>

namespace vorpix::platform {

// The controls inside windows, as the desktop's accessibility service exposes them:
// each program publishes a tree of elements (its windows, then their buttons, fields,
// lists, …) that another program can read and act on. On X11 this is AT-SPI 2 on the
// accessibility bus; logic tests use an in-process tree (fake/fakeaccessibility.h).
//
// Every call may be made from any thread and blocks that thread until the owning
// program answers or the time limit passes; nothing is cached between calls. A call
// made on the GUI thread is carried out on a worker while the GUI goes on (its windows
// repaint and answer), and returns when the worker is done or its time is over.
// Rectangles and points are native screen pixels of the display the program runs on.
//
// A program publishes whatever it likes: every read is bounded where it is made, and
// what lies past a bound is not read.
inline constexpr int kMaxChildrenRead = 1000;   // the children of one element
inline constexpr int kMaxElementsRead = 5000;   // the elements of one bulk read
inline constexpr int kMaxTreeDepth = 64;        // levels below a bulk read's root, or parents walked up
inline constexpr int kMaxTextChars = 32 * 1024; // characters of a value or a selection
inline constexpr int kMaxSearchedChars = 1024 * 1024; // characters searched for a piece of text
// The largest message taken from the accessibility bus: a program that answers with more
// loses the connection, which the next call makes anew.
inline constexpr qint64 kMaxMessageBytes = 16 * 1024 * 1024;

// Control types, in the numbers the element records use (see a11y::controlTypeName).
namespace controltype {
enum : int {
    Button = 50000, Calendar = 50001, CheckBox = 50002, ComboBox = 50003, Edit = 50004, Hyperlink = 50005,
    Image = 50006, ListItem = 50007, List = 50008, Menu = 50009, MenuBar = 50010, MenuItem = 50011,
    ProgressBar = 50012, RadioButton = 50013, ScrollBar = 50014, Slider = 50015, Spinner = 50016,
    StatusBar = 50017, Tab = 50018, TabItem = 50019, Text = 50020, ToolBar = 50021, ToolTip = 50022,
    Tree = 50023, TreeItem = 50024, Custom = 50025, Group = 50026, DataGrid = 50028, DataItem = 50029,
    Document = 50030, SplitButton = 50031, Window = 50032, Pane = 50033, Header = 50034,
    HeaderItem = 50035, Table = 50036, TitleBar = 50037, Separator = 50038,
};
} // namespace controltype

// What an element offers to be done with it (bits of ElementProps::abilities).
enum ElementAbility : quint32 {
    AbilityInvoke = 1u << 0,         // pressed as a button
    AbilityToggle = 1u << 1,         // switched on and off
    AbilitySelectionItem = 1u << 2,  // selected within its container
    AbilityExpandCollapse = 1u << 3, // opened and closed (combo boxes, tree branches)
    AbilityValue = 1u << 4,          // a text value that can be read (and set unless read-only)
    AbilityRangeValue = 1u << 5,     // a number within a range (sliders, scroll bars)
    AbilityDefaultAction = 1u << 6,  // has at least one named action; the first is the default
    AbilityText = 1u << 7,           // text that can be searched and selected
};

// One element of a program's tree. Opaque: equal references name the same element;
// a reference to an element that is gone makes every call fail with kElementGone.
struct ElementRef {
    QString owner; // the program's address on the accessibility bus
    QString path;  // the element within that program
    bool isNull() const { return path.isEmpty(); }
    bool operator==(const ElementRef &) const = default;
};

// What one read of an element gives; fields that could not be read keep their defaults.
struct ElementProps {
    ElementRef ref;
    int controlType = 0; // controltype numbers; 0 when unreadable
    QString name;        // as reported, not trimmed
    QString automationId;
    QString className;
    QRect rect;          // null when unknown or empty
    bool offscreen = false; // hidden, or scrolled or clipped out of sight
    bool enabled = true;
    bool focused = false;
    bool password = false; // a password field: its text is never read
    bool readOnly = false; // a value that cannot be set
    quint32 abilities = 0;
    quint32 processId = 0; // 0 when unknown
};

// The pattern states of one element; each `has…` says the part was read.
struct ElementValues {
    bool hasValue = false;
    QString value;          // at most kMaxTextChars characters
    qint64 valueLength = 0; // the whole value's length in characters (more than `value` holds when cut)
    bool hasToggle = false;
    int toggle = 0; // 0 off, 1 on, 2 indeterminate
    bool hasExpand = false;
    int expand = 3; // 0 collapsed, 1 expanded, 2 partially expanded, 3 leaf
    bool hasSelected = false;
    bool selected = false;
    bool hasRangeValue = false;
    double rangeValue = 0.0;
};

// Result codes, in the numbering the program's texts show ("hr=0x%1").
inline constexpr quint32 kCallOk = 0;
inline constexpr quint32 kCallTimedOut = 0x80131505u;  // the program did not answer in time
inline constexpr quint32 kElementGone = 0x80040201u;   // the element or its program is gone
inline constexpr quint32 kCallFailed = 0x80004005u;    // the program refused or failed
inline constexpr quint32 kNotSupported = 0x80004002u;  // the element does not offer this
inline constexpr quint32 kServiceMissing = 0x80040154u; // no accessibility service to reach
inline constexpr quint32 kAnswerTooLarge = 0x8007000Eu; // an answer passed kMaxMessageBytes: the bus connection was dropped

inline bool callSucceeded(quint32 code) { return code == kCallOk; }

// A time limit on every call the calling thread makes into the accessibility service
// while it lives: a wait that has so much time left gives it to its reads, and they end
// by then at the latest (nested limits: the sooner one holds).
class AccessibilityTimeLimit {
public:
    explicit AccessibilityTimeLimit(int ms) : AccessibilityTimeLimit(QDeadlineTimer(std::max(0, ms))) {}
    explicit AccessibilityTimeLimit(QDeadlineTimer deadline) : m_previous(t_deadline)
    {
        if (deadline < t_deadline)
            t_deadline = deadline;
    }
    ~AccessibilityTimeLimit() { t_deadline = m_previous; }
    AccessibilityTimeLimit(const AccessibilityTimeLimit &) = delete;
    AccessibilityTimeLimit &operator=(const AccessibilityTimeLimit &) = delete;
    // The calling thread's limit; Forever when none.
    static QDeadlineTimer current() { return t_deadline; }

private:
    QDeadlineTimer m_previous;
    static inline thread_local QDeadlineTimer t_deadline{QDeadlineTimer::Forever};
};

class AccessibilityBackend {
public:
    virtual ~AccessibilityBackend() = default;

    // Whether the accessibility service can be reached; kServiceMissing when not.
    virtual quint32 connectService() = 0;
    // The limits of one call into a program (ms, at least 1): finding an element, and
    // every other call. Bulk reads are given their own limit.
    void setTimeouts(int connectionMs, int transactionMs)
    {
        m_connectionMs = std::max(1, connectionMs);
        m_transactionMs = std::max(1, transactionMs);
    }
    int connectionTimeout() const { return m_connectionMs; }
    int transactionTimeout() const { return m_transactionMs; }

    // The element of a top-level window (matched by its program, place and title);
    // a null reference and kElementGone when the window exposes no element.
    virtual ElementRef windowElement(const WindowProps &window, quint32 *code) = 0;
    // The element and every descendant below it, in tree order (parents before their
    // children), read in one bulk pass bounded by `timeoutMs`. Elements outside
    // their ancestors' bounds count as off-screen. Empty with a code on failure.
    virtual QList<ElementProps> subtree(const ElementRef &root, int timeoutMs, quint32 *code) = 0;
    // One element's current properties.
    virtual std::optional<ElementProps> describe(const ElementRef &element, quint32 *code) = 0;
    // The deepest element under a screen point within the given window element.
    virtual ElementRef elementAt(const ElementRef &window, const QPoint &screen, quint32 *code) = 0;
    // The element's parent; null at a window or program root.
    virtual ElementRef parent(const ElementRef &element) = 0;

    enum class Act { Invoke, Toggle, Select, Expand, Collapse, DefaultAction, Focus };
    // One action; kNotSupported when the element lacks it, kCallTimedOut when the
    // program did not confirm it in time (it may still happen).
    virtual quint32 act(const ElementRef &element, Act action) = 0;
    virtual quint32 readValues(const ElementRef &element, ElementValues *values) = 0;
    // Replaces the element's text; kNotSupported without a settable text.
    virtual quint32 setValue(const ElementRef &element, const QString &value) = 0;
    // Replaces the selected text (or inserts at the caret when nothing is selected).
    virtual quint32 replaceSelection(const ElementRef &element, const QString &text) = 0;
    // Finds `needle` (ignoring letter case) and selects it.
    virtual quint32 selectText(const ElementRef &element, const QString &needle) = 0;
    // The selected text pieces joined; kNotSupported without text.
    virtual QString selectedText(const ElementRef &element, quint32 *code) = 0;
    // Whether the element can scroll its content vertically; one small step up or down.
    virtual bool scrollsVertically(const ElementRef &element) = 0;
    virtual quint32 scrollStep(const ElementRef &element, bool up) = 0;
    // Scrolls the nearest scrolling ancestor so that the element shows.
    virtual quint32 scrollIntoView(const ElementRef &element) = 0;

protected:
    std::atomic<int> m_connectionMs{2000};
    std::atomic<int> m_transactionMs{5000};
};

// The process-wide implementation (chosen with the other seams in backend.cpp).
AccessibilityBackend &accessibility();

} // namespace vorpix::platform
