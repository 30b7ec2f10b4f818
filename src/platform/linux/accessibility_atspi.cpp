// The accessibility seam over AT-SPI 2 (QtDBus on the accessibility bus).
//
// Every program on the bus publishes its elements as objects; an element's
// interfaces ("Component", "Action", "Text", …) say which calls it answers. Only
// listed interfaces are ever called: some toolkits fail hard on a call to an
// interface an object does not have. Reads of many elements are sent together and
// awaited together, one tree level at a time, so a listing costs a few round trips
// per level rather than several per element.
#include "platform/linux/accessibility_atspi.h"

#include "base/logger.h"
#include "base/outsidetext.h"
#include "platform/offguiaccessibility.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <dlfcn.h>
#include <unistd.h>

namespace vorpix::platform::atspi {

namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");
const QString kPrefix = QStringLiteral("org.a11y.atspi.");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kSelection = QStringLiteral("org.a11y.atspi.Selection");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// AT-SPI states (bit numbers).
enum State : int {
    StActive = 1, StChecked = 4, StCollapsed = 5, StEditable = 7, StEnabled = 8, StExpandable = 9,
    StExpanded = 10, StFocused = 12, StHorizontal = 14, StPressed = 20, StSelectable = 22, StSelected = 23,
    StSensitive = 24, StShowing = 25, StVertical = 29, StVisible = 30, StIndeterminate = 32,
    StCheckable = 41, StReadOnly = 43,
};

// AT-SPI roles used below.
enum Role : quint32 {
    RAlert = 2, RCalendar = 5, RCheckBox = 7, RCheckMenuItem = 8, RComboBox = 11, RDialog = 16,
    RDirectoryPane = 17, RFileChooser = 19, RFiller = 20, RFrame = 23, RGlassPane = 24, RIcon = 26,
    RImage = 27, RInternalFrame = 28, RLabel = 29, RLayeredPane = 30, RList = 31, RListItem = 32,
    RMenu = 33, RMenuBar = 34, RMenuItem = 35, ROptionPane = 36, RPageTab = 37, RPageTabList = 38,
    RPanel = 39, RPasswordText = 40, RPopupMenu = 41, RProgressBar = 42, RPushButton = 43,
    RRadioButton = 44, RRadioMenuItem = 45, RRootPane = 46, RRowHeader = 47, RScrollBar = 48,
    RScrollPane = 49, RSeparator = 50, RSlider = 51, RSpinButton = 52, RSplitPane = 53, RStatusBar = 54,
    RTable = 55, RTableCell = 56, RTableColumnHeader = 57, RTableRowHeader = 58, RTearoffMenuItem = 59,
    RTerminal = 60, RText = 61, RToggleButton = 62, RToolBar = 63, RToolTip = 64, RTree = 65,
    RTreeTable = 66, RUnknown = 67, RViewport = 68, RWindow = 69, RExtended = 70, RHeader = 71,
    RParagraph = 73, RApplication = 75, REditBar = 77, REntry = 79, RCaption = 81, RDocumentFrame = 82,
    RHeading = 83, RSection = 85, RForm = 87, RLink = 88, RTableRow = 90, RTreeItem = 91,
    RDocumentSpreadsheet = 92, RDocumentPresentation = 93, RDocumentText = 94, RDocumentWeb = 95,
    RDocumentEmail = 96, RListBox = 98, RGrouping = 99, RTitleBar = 104, RStatic = 116,
    RPushButtonMenu = 129,
};

bool has(quint64 states, int bit)
{
    return (states >> bit) & 1u;
}

bool isToggleRole(quint32 role)
{
    return role == RCheckBox || role == RToggleButton || role == RCheckMenuItem;
}

bool isRadioRole(quint32 role)
{
    return role == RRadioButton || role == RRadioMenuItem;
}

bool isTextEntryRole(quint32 role)
{
    return role == RText || role == RPasswordText || role == REntry || role == RSpinButton || role == REditBar
           || role == RTerminal || role == RDocumentText || role == RParagraph;
}

int actionIndex(const QStringList &actions, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        const int i = actions.indexOf(QLatin1String(n));
        if (i >= 0)
            return i;
    }
    return -1;
}

const std::initializer_list<const char *> kPressActions = {"press", "click", "activate", "jump", "open", "invoke"};
const std::initializer_list<const char *> kToggleActions = {"toggle", "click", "press", "activate"};
const std::initializer_list<const char *> kSelectActions = {"select", "click", "press", "activate", "toggle"};
const std::initializer_list<const char *> kExpandActions = {"expand or contract", "expand or collapse", "expand",
                                                            "showmenu", "open", "press", "click", "toggle"};
const std::initializer_list<const char *> kCollapseActions = {"expand or contract", "expand or collapse", "collapse",
                                                              "showmenu", "close", "press", "click", "toggle"};

quint32 codeForError(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::NoError:
        return kCallOk;
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return kCallTimedOut;
    case QDBusError::NoReply:
        // A program that ends or crashes while a call waits also gives "no reply".
        return error.message().contains(QLatin1String("disconnected")) ? kElementGone : kCallTimedOut;
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::Disconnected:
        return kElementGone;
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownProperty:
        return kNotSupported;
    case QDBusError::AccessDenied:
        return error.message() == QLatin1String("no accessibility bus") ? kServiceMissing : kCallFailed;
    default:
        return kCallFailed;
    }
}

QDBusArgument argOf(const QDBusMessage &reply, int i = 0)
{
    const QVariant v = reply.arguments().value(i);
    if (v.canConvert<QDBusVariant>()) {
        const QVariant inner = v.value<QDBusVariant>().variant();
        if (inner.canConvert<QDBusArgument>())
            return inner.value<QDBusArgument>();
    }
    return v.value<QDBusArgument>();
}

QVariant plainOf(const QDBusMessage &reply, int i = 0)
{
    const QVariant v = reply.arguments().value(i);
    if (v.canConvert<QDBusVariant>())
        return v.value<QDBusVariant>().variant();
    return v;
}

ElementRef readRef(const QDBusArgument &arg)
{
    ElementRef r;
    QDBusObjectPath p;
    arg.beginStructure();
    arg >> r.owner >> p;
    arg.endStructure();
    r.path = p.path();
    if (r.path == kNullPath)
        r.path.clear();
    return r;
}

// The references of a reply, at most `limit` of them whatever the program sent.
QList<ElementRef> readRefs(const QDBusMessage &reply, const QString &owner, int limit = kMaxChildrenRead)
{
    QList<ElementRef> out;
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::ArrayType)
        return out;
    arg.beginArray();
    while (!arg.atEnd() && out.size() < limit) {
        ElementRef r = readRef(arg);
        if (r.owner.isEmpty())
            r.owner = owner;
        if (!r.isNull())
            out.append(r);
    }
    arg.endArray();
    return out;
}

// The element a field is labelled by: the first target of its "labelled by" relation
// (a(ua(so)) of GetRelationSet); null when it has none.
ElementRef labelledBy(const QDBusMessage &reply, const QString &owner)
{
    constexpr uint kRelationLabelledBy = 2;
    ElementRef found;
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::ArrayType)
        return found;
    arg.beginArray();
    while (!arg.atEnd()) {
        uint type = 0;
        arg.beginStructure();
        arg >> type;
        arg.beginArray();
        while (!arg.atEnd()) {
            ElementRef r = readRef(arg);
            if (r.owner.isEmpty())
                r.owner = owner;
            if (type == kRelationLabelledBy && found.isNull() && !r.isNull())
                found = r;
        }
        arg.endArray();
        arg.endStructure();
    }
    arg.endArray();
    return found;
}

quint64 readStates(const QDBusMessage &reply)
{
    quint64 states = 0;
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::ArrayType)
        return 0;
    arg.beginArray();
    int word = 0;
    while (!arg.atEnd()) {
        uint bits = 0;
        arg >> bits;
        if (word < 2)
            states |= quint64(bits) << (32 * word);
        ++word;
    }
    arg.endArray();
    return states;
}

QRect readExtents(const QDBusMessage &reply)
{
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::StructureType)
        return {};
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    if (w <= 0 || h <= 0)
        return {};
    return QRect(x, y, w, h);
}

QStringList readActions(const QDBusMessage &reply)
{
    constexpr int kMaxActions = 64;
    QStringList out;
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::ArrayType)
        return out;
    arg.beginArray();
    while (!arg.atEnd() && out.size() < kMaxActions) {
        QString name, description, keys;
        arg.beginStructure();
        arg >> name >> description >> keys;
        arg.endStructure();
        out.append(outsidetext::name(name).trimmed().toLower());
    }
    arg.endArray();
    return out;
}

QHash<QString, QString> readAttributes(const QDBusMessage &reply)
{
    constexpr int kMaxAttributes = 256;
    QHash<QString, QString> out;
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::MapType)
        return out;
    arg.beginMap();
    while (!arg.atEnd() && out.size() < kMaxAttributes) {
        QString k, v;
        arg.beginMapEntry();
        arg >> k >> v;
        arg.endMapEntry();
        out.insert(k, v);
    }
    arg.endMap();
    return out;
}

// No message of the bus is taken in beyond kMaxMessageBytes, whatever a program sends
// (the bus itself passes far larger ones): the D-Bus library drops the connection
// instead, and the next call connects anew. Set through the library QtDBus runs on.
void boundIncomingMessages(const QDBusConnection &connection)
{
    using SetSize = void (*)(void *, long);
    static const auto setMaxMessageSize =
        reinterpret_cast<SetSize>(::dlsym(RTLD_DEFAULT, "dbus_connection_set_max_message_size"));
    static const auto setMaxReceivedSize =
        reinterpret_cast<SetSize>(::dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    void *raw = connection.internalPointer();
    if (!raw || !setMaxMessageSize) {
        qCWarning(vpService).noquote() << "a11y: the size of messages from the accessibility bus cannot be bounded";
        return;
    }
    setMaxMessageSize(raw, long(kMaxMessageBytes));
    if (setMaxReceivedSize)
        setMaxReceivedSize(raw, long(2 * kMaxMessageBytes));
}

QDBusPendingCall idleCall()
{
    return QDBusPendingCall::fromCompletedCall(QDBusMessage());
}

// One element's reads in flight.
struct Probe {
    ElementRef ref;
    QDBusPendingCall role = idleCall(), states = idleCall(), name = idleCall(), interfaces = idleCall(),
                     attributes = idleCall(), childCount = idleCall(), children = idleCall(), extents = idleCall(),
                     actions = idleCall();
    QList<QDBusPendingCall> childAt; // one call a child, for an element with more than are read
    bool wantChildren = false;
    bool hasExtents = false, hasActions = false;
};

struct NodeRead {
    ElementRef ref;
    RawElement raw;
    ElementProps props;
    QList<ElementRef> children;
    quint32 code = kCallOk; // the element could not be read at all
};

class AtspiBackend final : public AccessibilityBackend {
public:
    explicit AtspiBackend(const QString &sessionBus) : m_sessionBus(sessionBus) {}
    quint32 connectService() override
    {
        QMutexLocker lock(&m_lock);
        return connectLocked();
    }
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

private:
    quint32 connectLocked();
    bool bus(QDBusConnection *out);
    // The connection made is no longer connected (the next call connects anew).
    bool connectionDropped()
    {
        QMutexLocker lock(&m_lock);
        return m_connected && !QDBusConnection(m_connectionName).isConnected();
    }
    QDBusPendingCall send(const ElementRef &ref, const QString &iface, const QString &method,
                          const QList<QVariant> &args, int timeoutMs);
    QDBusMessage callSync(const ElementRef &ref, const QString &iface, const QString &method,
                          const QList<QVariant> &args, int timeoutMs, quint32 *code);
    QDBusMessage getProperty(const ElementRef &ref, const QString &iface, const QString &name, int timeoutMs,
                             quint32 *code);
    QList<NodeRead> readNodes(const QList<ElementRef> &refs, bool wantChildren, const QDeadlineTimer &deadline);
    void nameFieldsByTheirLabels(QList<NodeRead> &nodes, const QDeadlineTimer &deadline);
    quint32 pidOf(const QString &owner);
    // At most `maxChars` characters of an element's text from its start: the program
    // says how long it is and is asked for that much only. `total` receives the whole
    // length (-1 when the program does not say).
    QString readText(const ElementRef &element, int maxChars, quint32 *code, qint64 *total);
    ElementRef verticalScrollBar(const ElementRef &element, int depth);
    quint32 setScrollValue(const ElementRef &bar, double value);

    QMutex m_lock;
    const QString m_sessionBus; // the session bus its accessibility bus is found through; empty: the process's
    QString m_connectionName;
    bool m_connected = false;
    QHash<QString, quint32> m_pids;
};

quint32 AtspiBackend::connectLocked()
{
    if (m_connected && QDBusConnection(m_connectionName).isConnected())
        return kCallOk;
    QString address = m_sessionBus.isEmpty() ? qEnvironmentVariable("AT_SPI_BUS_ADDRESS") : QString();
    if (address.isEmpty()) {
        const QString sessionName = QStringLiteral("vorpix-a11y-session");
        QDBusConnection session =
            m_sessionBus.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection::connectToBus(m_sessionBus, sessionName);
        if (session.isConnected()) {
            QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
            const QDBusMessage reply = session.call(m, QDBus::Block, 2000);
            if (reply.type() == QDBusMessage::ReplyMessage)
                address = reply.arguments().value(0).toString();
        }
        if (!m_sessionBus.isEmpty())
            QDBusConnection::disconnectFromBus(sessionName);
    }
    if (address.isEmpty())
        return kServiceMissing;
    static std::atomic<int> generation{0};
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName = QStringLiteral("vorpix-a11y-%1").arg(++generation);
    const QDBusConnection c = QDBusConnection::connectToBus(address, m_connectionName);
    m_connected = c.isConnected();
    m_pids.clear();
    if (m_connected)
        boundIncomingMessages(c);
    if (!m_connected) {
        qCWarning(vpService).noquote() << "a11y: cannot connect to the accessibility bus ·" << c.lastError().message();
        return kServiceMissing;
    }
    return kCallOk;
}

bool AtspiBackend::bus(QDBusConnection *out)
{
    QMutexLocker lock(&m_lock);
    if (connectLocked() != kCallOk)
        return false;
    *out = QDBusConnection(m_connectionName);
    return true;
}

QDBusPendingCall AtspiBackend::send(const ElementRef &ref, const QString &iface, const QString &method,
                                    const QList<QVariant> &args, int timeoutMs)
{
    QDBusConnection c(QString{});
    QDBusMessage m = QDBusMessage::createMethodCall(ref.owner, ref.path, iface, method);
    m.setArguments(args);
    if (!bus(&c))
        return QDBusPendingCall::fromCompletedCall(
            QDBusMessage::createError(QDBusError::AccessDenied, QStringLiteral("no accessibility bus")));
    // No call outlasts the time its caller has left.
    const QDeadlineTimer limit = AccessibilityTimeLimit::current();
    if (limit.hasExpired())
        return QDBusPendingCall::fromCompletedCall(
            QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no time left for the call")));
    if (!limit.isForever())
        timeoutMs = int(std::min<qint64>(timeoutMs, std::max<qint64>(1, limit.remainingTime())));
    return c.asyncCall(m, std::max(1, timeoutMs));
}

QDBusMessage AtspiBackend::callSync(const ElementRef &ref, const QString &iface, const QString &method,
                                    const QList<QVariant> &args, int timeoutMs, quint32 *code)
{
    QDBusPendingCall call = send(ref, iface, method, args, timeoutMs);
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    quint32 c = reply.type() == QDBusMessage::ReplyMessage ? kCallOk : codeForError(call.error());
    // Our own connection gone while it was connected: the D-Bus library dropped it for an
    // answer larger than it takes.
    if (c != kCallOk && c != kServiceMissing && connectionDropped())
        c = kAnswerTooLarge;
    if (code)
        *code = c;
    return reply;
}

QDBusMessage AtspiBackend::getProperty(const ElementRef &ref, const QString &iface, const QString &name,
                                       int timeoutMs, quint32 *code)
{
    return callSync(ref, kProperties, QStringLiteral("Get"), {iface, name}, timeoutMs, code);
}

quint32 AtspiBackend::pidOf(const QString &owner)
{
    {
        QMutexLocker lock(&m_lock);
        const auto it = m_pids.constFind(owner);
        if (it != m_pids.constEnd())
            return *it;
    }
    QDBusConnection c(QString{});
    if (!bus(&c))
        return 0;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("GetConnectionUnixProcessID"));
    m.setArguments({owner});
    const QDeadlineTimer limit = AccessibilityTimeLimit::current();
    const int timeout = limit.isForever() ? m_connectionMs.load()
                                          : int(std::clamp<qint64>(limit.remainingTime(), 1, m_connectionMs.load()));
    const QDBusMessage reply = c.call(m, QDBus::Block, timeout);
    const quint32 pid = reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toUInt() : 0;
    QMutexLocker lock(&m_lock);
    // Programs come and go on the bus: the table starts afresh rather than grow.
    if (m_pids.size() >= 1024)
        m_pids.clear();
    if (pid)
        m_pids.insert(owner, pid);
    return pid;
}

QList<NodeRead> AtspiBackend::readNodes(const QList<ElementRef> &refs, bool wantChildren,
                                        const QDeadlineTimer &deadline)
{
    auto remaining = [&deadline] { return int(std::clamp<qint64>(deadline.remainingTime(), 1, 1 << 30)); };
    QList<Probe> probes;
    probes.reserve(refs.size());
    for (const ElementRef &ref : refs) {
        Probe p;
        p.ref = ref;
        const int t = remaining();
        p.interfaces = send(ref, kAccessible, QStringLiteral("GetInterfaces"), {}, t);
        p.role = send(ref, kAccessible, QStringLiteral("GetRole"), {}, t);
        p.states = send(ref, kAccessible, QStringLiteral("GetState"), {}, t);
        p.name = send(ref, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")}, t);
        p.attributes = send(ref, kAccessible, QStringLiteral("GetAttributes"), {}, t);
        p.wantChildren = wantChildren;
        // The children are counted first: an element with more than are read is asked
        // for the first of them one by one, not for all of them at once.
        if (wantChildren)
            p.childCount = send(ref, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("ChildCount")}, t);
        probes.append(p);
    }
    QList<NodeRead> out;
    out.reserve(refs.size());
    // Second wave: the calls that need an interface the element lists.
    for (Probe &p : probes) {
        NodeRead n;
        n.ref = p.ref;
        p.interfaces.waitForFinished();
        if (p.interfaces.isError()) {
            n.code = codeForError(p.interfaces.error());
            out.append(n);
            continue;
        }
        for (const QString &i : p.interfaces.reply().arguments().value(0).toStringList()) {
            if (i.startsWith(kPrefix))
                n.raw.interfaces.append(i.mid(kPrefix.size()));
        }
        const int t = remaining();
        if (n.raw.interfaces.contains(QLatin1String("Component"))) {
            p.extents = send(p.ref, kComponent, QStringLiteral("GetExtents"), {uint(0)}, t);
            p.hasExtents = true;
        }
        if (n.raw.interfaces.contains(QLatin1String("Action"))) {
            p.actions = send(p.ref, kAction, QStringLiteral("GetActions"), {}, t);
            p.hasActions = true;
        }
        if (p.wantChildren) {
            p.childCount.waitForFinished();
            const qint64 count = p.childCount.isError() ? -1 : plainOf(p.childCount.reply()).toLongLong();
            if (count > kMaxChildrenRead) {
                for (int i = 0; i < kMaxChildrenRead; ++i)
                    p.childAt.append(send(p.ref, kAccessible, QStringLiteral("GetChildAtIndex"), {i}, t));
            } else if (count != 0) {
                p.children = send(p.ref, kAccessible, QStringLiteral("GetChildren"), {}, t);
            }
        }
        out.append(n);
    }
    for (int i = 0; i < probes.size(); ++i) {
        Probe &p = probes[i];
        NodeRead &n = out[i];
        if (n.code != kCallOk)
            continue;
        p.role.waitForFinished();
        p.states.waitForFinished();
        p.name.waitForFinished();
        p.attributes.waitForFinished();
        n.raw.role = p.role.isError() ? 0 : p.role.reply().arguments().value(0).toUInt();
        n.raw.states = p.states.isError() ? (quint64(1) << StEnabled) | (quint64(1) << StSensitive)
                                          : readStates(p.states.reply());
        if (p.hasActions) {
            p.actions.waitForFinished();
            if (!p.actions.isError())
                n.raw.actions = readActions(p.actions.reply());
        }
        ElementProps &props = n.props;
        props.ref = p.ref;
        // Names are any program's text: one line, no turns of direction, bounded.
        if (!p.name.isError())
            props.name = outsidetext::name(plainOf(p.name.reply()).toString());
        if (!p.attributes.isError()) {
            const QHash<QString, QString> attrs = readAttributes(p.attributes.reply());
            props.automationId =
                outsidetext::name(attrs.value(QStringLiteral("id"), attrs.value(QStringLiteral("automation-id"))));
            props.className = outsidetext::name(attrs.value(QStringLiteral("class"), attrs.value(QStringLiteral("toolkit"))));
        }
        if (p.hasExtents) {
            p.extents.waitForFinished();
            if (!p.extents.isError())
                props.rect = readExtents(p.extents.reply());
        }
        deriveProps(n.raw, &props);
        props.processId = pidOf(p.ref.owner);
        if (p.wantChildren) {
            p.children.waitForFinished();
            if (!p.children.isError() && p.children.reply().type() == QDBusMessage::ReplyMessage)
                n.children = readRefs(p.children.reply(), p.ref.owner);
            for (QDBusPendingCall &child : p.childAt) {
                child.waitForFinished();
                if (child.isError())
                    continue;
                const QDBusArgument arg = argOf(child.reply());
                if (arg.currentType() != QDBusArgument::StructureType)
                    continue;
                ElementRef r = readRef(arg);
                if (r.owner.isEmpty())
                    r.owner = p.ref.owner;
                if (!r.isNull())
                    n.children.append(r);
            }
        }
    }
    nameFieldsByTheirLabels(out, deadline);
    return out;
}

// A text field without a name of its own is named by the label it is labelled by, as
// the desktop's accessibility service names such a field elsewhere (a form's "Name?"
// entry is the field "Name?").
void AtspiBackend::nameFieldsByTheirLabels(QList<NodeRead> &nodes, const QDeadlineTimer &deadline)
{
    auto remaining = [&deadline] { return int(std::clamp<qint64>(deadline.remainingTime(), 1, 1 << 30)); };
    QList<int> unnamed;
    QList<QDBusPendingCall> relations;
    for (int i = 0; i < nodes.size(); ++i) {
        const NodeRead &n = nodes.at(i);
        if (n.code != kCallOk || !n.props.name.trimmed().isEmpty() || !n.raw.interfaces.contains(QLatin1String("EditableText")))
            continue;
        unnamed.append(i);
        relations.append(send(n.ref, kAccessible, QStringLiteral("GetRelationSet"), {}, remaining()));
    }
    QList<int> labelled;
    QList<QDBusPendingCall> names;
    for (int k = 0; k < unnamed.size(); ++k) {
        relations[k].waitForFinished();
        if (relations.at(k).isError())
            continue;
        const ElementRef label = labelledBy(relations.at(k).reply(), nodes.at(unnamed.at(k)).ref.owner);
        if (label.isNull())
            continue;
        labelled.append(unnamed.at(k));
        names.append(send(label, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")}, remaining()));
    }
    for (int k = 0; k < labelled.size(); ++k) {
        names[k].waitForFinished();
        if (!names.at(k).isError())
            nodes[labelled.at(k)].props.name = outsidetext::name(plainOf(names.at(k).reply()).toString()).trimmed();
    }
}

ElementRef AtspiBackend::windowElement(const WindowProps &window, quint32 *code)
{
    auto fail = [code](quint32 c) {
        if (code)
            *code = c;
        return ElementRef{};
    };
    QDBusConnection c(QString{});
    if (!bus(&c))
        return fail(kServiceMissing);
    quint32 callCode = kCallOk;
    const QDBusMessage appsReply = callSync(ElementRef{kRegistry, kRootPath}, kAccessible,
                                            QStringLiteral("GetChildren"), {}, m_connectionMs, &callCode);
    if (callCode != kCallOk)
        return fail(callCode);
    const quint32 ownPid = quint32(::getpid());
    QList<ElementRef> apps;
    for (const ElementRef &app : readRefs(appsReply, kRegistry)) {
        const quint32 pid = pidOf(app.owner);
        // Never our own program: its elements answer on the thread that would be waiting.
        if (pid == ownPid)
            continue;
        if (window.pid != 0 && pid != 0 && pid != window.pid)
            continue;
        apps.append(app);
    }
    const QDeadlineTimer deadline(m_connectionMs);
    QList<ElementRef> tops;
    for (const NodeRead &app : readNodes(apps, true, deadline))
        tops += app.children;
    const QList<NodeRead> candidates = readNodes(tops, false, deadline);
    const QRect frame = window.frameRect;
    const QString title = window.title.trimmed();
    int bestScore = -1;
    qint64 bestOverlap = -1;
    ElementRef best;
    // Titled windows of the program that lie elsewhere: a program reports a window that
    // the window manager has just moved at its old place for a moment.
    QList<ElementRef> titledElsewhere;
    for (const NodeRead &n : candidates) {
        if (n.code != kCallOk)
            continue;
        const QRect r = n.props.rect;
        const bool showing = has(n.raw.states, StShowing);
        const bool titled = !title.isEmpty() && n.props.name.trimmed() == title;
        const QRect inter = r & frame;
        const qint64 overlap = inter.isValid() ? qint64(inter.width()) * inter.height() : 0;
        const bool inside = r.isValid() && frame.isValid() && overlap * 10 >= qint64(r.width()) * r.height() * 9;
        if (!inside && !titled)
            continue;
        if (!inside && frame.isValid() && r.isValid()) {
            if (window.pid != 0)
                titledElsewhere.append(n.ref);
            continue; // a window of the same title elsewhere
        }
        const int score = (inside ? 4 : 0) + (titled ? 2 : 0) + (showing ? 1 : 0);
        if (score > bestScore || (score == bestScore && overlap > bestOverlap)) {
            bestScore = score;
            bestOverlap = overlap;
            best = n.ref;
        }
    }
    // Only the one window of that title in the window's own program can be it.
    if (best.isNull() && titledElsewhere.size() == 1)
        best = titledElsewhere.first();
    if (best.isNull())
        return fail(kElementGone);
    if (code)
        *code = kCallOk;
    return best;
}

QList<ElementProps> AtspiBackend::subtree(const ElementRef &root, int timeoutMs, quint32 *code)
{
    const QDeadlineTimer deadline(std::max(1, timeoutMs));
    struct Node {
        NodeRead read;
        QRect clip;
        QList<int> children;
    };
    QList<Node> nodes;
    QList<int> level;
    // A program may publish a tree that leads back into itself: every element is read
    // once, at its first place.
    QSet<QString> seen;
    const auto key = [](const ElementRef &r) -> QString { return r.owner + QLatin1Char('\n') + r.path; };
    {
        const QList<NodeRead> first = readNodes({root}, true, deadline);
        if (first.isEmpty() || first.first().code != kCallOk) {
            if (code)
                *code = first.isEmpty() ? kElementGone : first.first().code;
            return {};
        }
        nodes.append(Node{first.first(), first.first().props.rect, {}});
        level.append(0);
        seen.insert(key(root));
    }
    int depth = 0;
    while (!level.isEmpty() && nodes.size() < kMaxElementsRead && depth < kMaxTreeDepth) {
        if (deadline.hasExpired()) {
            if (code)
                *code = kCallTimedOut;
            return {};
        }
        ++depth;
        QList<ElementRef> refs;
        QList<int> parents;
        for (int index : level) {
            for (const ElementRef &child : nodes.at(index).read.children) {
                if (nodes.size() + refs.size() >= kMaxElementsRead)
                    break;
                if (seen.contains(key(child)))
                    continue;
                seen.insert(key(child));
                refs.append(child);
                parents.append(index);
            }
        }
        const QList<NodeRead> reads = readNodes(refs, true, deadline);
        QList<int> next;
        for (int i = 0; i < reads.size(); ++i) {
            if (reads.at(i).code == kCallTimedOut) {
                if (code)
                    *code = kCallTimedOut;
                return {};
            }
            if (reads.at(i).code != kCallOk)
                continue; // gone meanwhile
            const int parent = parents.at(i);
            Node n{reads.at(i), {}, {}};
            const QRect parentClip = nodes.at(parent).clip;
            const QRect own = n.read.props.rect;
            n.clip = parentClip.isValid() ? (own.isValid() ? (own & parentClip) : parentClip) : own;
            if (own.isValid() && parentClip.isValid() && !own.intersects(parentClip))
                n.read.props.offscreen = true;
            if (nodes.at(parent).read.props.offscreen)
                n.read.props.offscreen = true;
            nodes[parent].children.append(nodes.size());
            next.append(nodes.size());
            nodes.append(n);
        }
        level = next;
    }
    if (nodes.size() >= kMaxElementsRead || (depth >= kMaxTreeDepth && !level.isEmpty()))
        qCInfo(vpService).noquote() << "a11y: the tree was read up to its bound ·" << nodes.size() << "elements,"
                                    << depth << "levels";
    // Tree order: each element before its children, siblings in their order.
    QList<ElementProps> out;
    out.reserve(nodes.size());
    QList<int> stack{0};
    while (!stack.isEmpty()) {
        const int i = stack.takeLast();
        out.append(nodes.at(i).read.props);
        const QList<int> &kids = nodes.at(i).children;
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.append(*it);
    }
    if (code)
        *code = kCallOk;
    return out;
}

std::optional<ElementProps> AtspiBackend::describe(const ElementRef &element, quint32 *code)
{
    const QList<NodeRead> reads = readNodes({element}, false, QDeadlineTimer(m_transactionMs));
    const quint32 c = reads.isEmpty() ? kElementGone : reads.first().code;
    if (code)
        *code = c;
    if (c != kCallOk)
        return std::nullopt;
    return reads.first().props;
}

ElementRef AtspiBackend::elementAt(const ElementRef &window, const QPoint &screen, quint32 *code)
{
    ElementRef current = window;
    for (int depth = 0; depth < 64; ++depth) {
        quint32 c = kCallOk;
        const QDBusMessage ifaces = callSync(current, kAccessible, QStringLiteral("GetInterfaces"), {},
                                             m_transactionMs, &c);
        if (c != kCallOk) {
            if (depth == 0) {
                if (code)
                    *code = c;
                return {};
            }
            break;
        }
        if (!ifaces.arguments().value(0).toStringList().contains(kComponent))
            break;
        const QDBusMessage hit = callSync(current, kComponent, QStringLiteral("GetAccessibleAtPoint"),
                                          {screen.x(), screen.y(), uint(0)}, m_transactionMs, &c);
        if (c != kCallOk)
            break;
        const QDBusArgument arg = argOf(hit);
        if (arg.currentType() != QDBusArgument::StructureType)
            break;
        ElementRef child = readRef(arg);
        if (child.owner.isEmpty())
            child.owner = current.owner;
        if (child.isNull() || child == current)
            break;
        current = child;
    }
    if (code)
        *code = kCallOk;
    return current;
}

ElementRef AtspiBackend::parent(const ElementRef &element)
{
    quint32 c = kCallOk;
    const QDBusMessage reply = getProperty(element, kAccessible, QStringLiteral("Parent"), m_transactionMs, &c);
    if (c != kCallOk)
        return {};
    const QDBusArgument arg = argOf(reply);
    if (arg.currentType() != QDBusArgument::StructureType)
        return {};
    ElementRef p = readRef(arg);
    if (p.owner.isEmpty())
        p.owner = element.owner;
    // A program's root stands for the whole program, not for a control of a window.
    if (p.path == kRootPath)
        return {};
    return p;
}

quint32 AtspiBackend::act(const ElementRef &element, Act action)
{
    const QList<NodeRead> reads = readNodes({element}, false, QDeadlineTimer(m_transactionMs));
    if (reads.isEmpty() || reads.first().code != kCallOk)
        return reads.isEmpty() ? kElementGone : reads.first().code;
    const RawElement &raw = reads.first().raw;
    const quint32 abilities = reads.first().props.abilities;
    const QStringList &actions = raw.actions;
    auto doAction = [&](int index) -> quint32 {
        if (index < 0)
            return kNotSupported;
        quint32 c = kCallOk;
        const QDBusMessage reply = callSync(element, kAction, QStringLiteral("DoAction"), {index}, m_transactionMs, &c);
        if (c != kCallOk)
            return c;
        return reply.arguments().value(0).toBool() ? kCallOk : kCallFailed;
    };
    switch (action) {
    case Act::Invoke:
        return (abilities & AbilityInvoke) ? doAction(actionIndex(actions, kPressActions)) : kNotSupported;
    case Act::Toggle:
        return (abilities & AbilityToggle) ? doAction(actionIndex(actions, kToggleActions)) : kNotSupported;
    case Act::Select: {
        if (!(abilities & AbilitySelectionItem))
            return kNotSupported;
        const ElementRef up = parent(element);
        if (!up.isNull()) {
            quint32 c = kCallOk;
            const QDBusMessage ifaces = callSync(up, kAccessible, QStringLiteral("GetInterfaces"), {}, m_transactionMs, &c);
            if (c == kCallOk && ifaces.arguments().value(0).toStringList().contains(kSelection)) {
                const QDBusMessage index =
                    callSync(element, kAccessible, QStringLiteral("GetIndexInParent"), {}, m_transactionMs, &c);
                if (c == kCallTimedOut)
                    return c;
                if (c == kCallOk) {
                    const QDBusMessage r = callSync(up, kSelection, QStringLiteral("SelectChild"),
                                                    {index.arguments().value(0).toInt()}, m_transactionMs, &c);
                    if (c == kCallTimedOut)
                        return c;
                    if (c == kCallOk && r.arguments().value(0).toBool())
                        return kCallOk;
                }
            }
        }
        return doAction(actionIndex(actions, kSelectActions));
    }
    case Act::Expand:
        return (abilities & AbilityExpandCollapse) ? doAction(actionIndex(actions, kExpandActions)) : kNotSupported;
    case Act::Collapse:
        return (abilities & AbilityExpandCollapse) ? doAction(actionIndex(actions, kCollapseActions)) : kNotSupported;
    case Act::DefaultAction:
        return actions.isEmpty() ? kNotSupported : doAction(0);
    case Act::Focus: {
        if (raw.interfaces.contains(QLatin1String("Component"))) {
            quint32 c = kCallOk;
            const QDBusMessage r = callSync(element, kComponent, QStringLiteral("GrabFocus"), {}, m_transactionMs, &c);
            if (c != kCallOk)
                return c;
            if (r.arguments().value(0).toBool())
                return kCallOk;
        }
        const int i = actionIndex(actions, {"setfocus", "focus", "grab focus"});
        return i >= 0 ? doAction(i) : kCallFailed;
    }
    }
    return kNotSupported;
}

QString AtspiBackend::readText(const ElementRef &element, int maxChars, quint32 *code, qint64 *total)
{
    quint32 c = kCallOk;
    const QDBusMessage count = getProperty(element, kText, QStringLiteral("CharacterCount"), m_transactionMs, &c);
    const qint64 length = c == kCallOk ? plainOf(count).toLongLong() : -1;
    if (c == kCallTimedOut) {
        *code = c;
        return {};
    }
    if (total)
        *total = length;
    // A program that gives no length is asked for the bound, never for "all of it".
    const int end = length >= 0 ? int(std::min<qint64>(length, maxChars)) : maxChars;
    const QDBusMessage t = callSync(element, kText, QStringLiteral("GetText"), {0, end}, m_transactionMs, &c);
    *code = c;
    if (c != kCallOk)
        return {};
    // …and what it sends beyond that is not kept.
    QString text = t.arguments().value(0).toString();
    if (text.size() > maxChars)
        text.truncate(maxChars);
    return text;
}

quint32 AtspiBackend::readValues(const ElementRef &element, ElementValues *values)
{
    const QList<NodeRead> reads = readNodes({element}, false, QDeadlineTimer(m_transactionMs));
    if (reads.isEmpty() || reads.first().code != kCallOk)
        return reads.isEmpty() ? kElementGone : reads.first().code;
    const NodeRead &n = reads.first();
    const quint64 st = n.raw.states;
    const quint32 abilities = n.props.abilities;
    ElementValues v;
    if (abilities & AbilityValue) {
        v.hasValue = true;
        // A password field's text is never asked for.
        if (!n.props.password) {
            if (n.raw.interfaces.contains(QLatin1String("Text"))) {
                quint32 c = kCallOk;
                qint64 total = -1;
                const QString text = readText(element, kMaxTextChars, &c, &total);
                if (c == kCallTimedOut)
                    return c;
                if (c == kCallOk) {
                    v.value = text;
                    v.valueLength = std::max<qint64>(total, text.size());
                } else if (c == kAnswerTooLarge || c == kElementGone) {
                    return c;
                }
            } else if (n.raw.role == RComboBox) {
                // A combo box without text shows its chosen item as its name or as a
                // selected child of its list.
                v.value = n.props.name;
            }
        }
    }
    if (abilities & AbilityToggle) {
        v.hasToggle = true;
        v.toggle = has(st, StIndeterminate) ? 2 : (has(st, StChecked) || has(st, StPressed)) ? 1 : 0;
    }
    if (abilities & AbilityExpandCollapse) {
        v.hasExpand = true;
        v.expand = !has(st, StExpandable) && n.raw.role != RComboBox ? 3 : has(st, StExpanded) ? 1 : 0;
    }
    if (abilities & AbilitySelectionItem) {
        v.hasSelected = true;
        v.selected = has(st, StSelected) || (isRadioRole(n.raw.role) && has(st, StChecked));
    }
    if (abilities & AbilityRangeValue) {
        quint32 c = kCallOk;
        const QDBusMessage r = getProperty(element, kValue, QStringLiteral("CurrentValue"), m_transactionMs, &c);
        if (c == kCallTimedOut)
            return c;
        if (c == kCallOk) {
            v.hasRangeValue = true;
            v.rangeValue = plainOf(r).toDouble();
        }
    }
    if (values)
        *values = v;
    return kCallOk;
}

quint32 AtspiBackend::setValue(const ElementRef &element, const QString &value)
{
    quint32 c = kCallOk;
    const QDBusMessage ifaces = callSync(element, kAccessible, QStringLiteral("GetInterfaces"), {}, m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    if (!ifaces.arguments().value(0).toStringList().contains(kEditableText))
        return kNotSupported;
    const QDBusMessage r = callSync(element, kEditableText, QStringLiteral("SetTextContents"), {value},
                                    m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    return r.arguments().value(0).toBool() ? kCallOk : kCallFailed;
}

// AT-SPI text offsets count characters (code points), QString indexes count UTF-16 units.
int toCharOffset(const QString &text, int unitIndex)
{
    return int(text.left(unitIndex).toUcs4().size());
}

quint32 AtspiBackend::replaceSelection(const ElementRef &element, const QString &text)
{
    quint32 c = kCallOk;
    const QDBusMessage ifaces = callSync(element, kAccessible, QStringLiteral("GetInterfaces"), {}, m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    const QStringList list = ifaces.arguments().value(0).toStringList();
    if (!list.contains(kEditableText) || !list.contains(kText))
        return kNotSupported;
    int start = -1, end = -1;
    const QDBusMessage n = callSync(element, kText, QStringLiteral("GetNSelections"), {}, m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    if (n.arguments().value(0).toInt() > 0) {
        const QDBusMessage s = callSync(element, kText, QStringLiteral("GetSelection"), {0}, m_transactionMs, &c);
        if (c != kCallOk)
            return c;
        start = s.arguments().value(0).toInt();
        end = s.arguments().value(1).toInt();
    } else {
        const QDBusMessage caret = getProperty(element, kText, QStringLiteral("CaretOffset"), m_transactionMs, &c);
        if (c != kCallOk)
            return c;
        start = end = plainOf(caret).toInt();
    }
    if (end > start) {
        const QDBusMessage d = callSync(element, kEditableText, QStringLiteral("DeleteText"), {start, end},
                                        m_transactionMs, &c);
        if (c != kCallOk)
            return c;
        if (!d.arguments().value(0).toBool())
            return kCallFailed;
    }
    const int length = int(text.toUcs4().size());
    const QDBusMessage ins = callSync(element, kEditableText, QStringLiteral("InsertText"), {start, text, length},
                                      m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    return ins.arguments().value(0).toBool() ? kCallOk : kCallFailed;
}

quint32 AtspiBackend::selectText(const ElementRef &element, const QString &needle)
{
    const QList<NodeRead> reads = readNodes({element}, false, QDeadlineTimer(m_transactionMs));
    if (reads.isEmpty() || reads.first().code != kCallOk)
        return reads.isEmpty() ? kElementGone : reads.first().code;
    if (!reads.first().raw.interfaces.contains(QLatin1String("Text")) || reads.first().props.password)
        return kNotSupported;
    quint32 c = kCallOk;
    // A text is searched as far as kMaxSearchedChars.
    const QString text = readText(element, kMaxSearchedChars, &c, nullptr);
    if (c != kCallOk)
        return c;
    const int at = text.indexOf(needle, 0, Qt::CaseInsensitive);
    if (at < 0)
        return kCallFailed;
    const int start = toCharOffset(text, at);
    const int end = toCharOffset(text, at + int(needle.size()));
    const QDBusMessage n = callSync(element, kText, QStringLiteral("GetNSelections"), {}, m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    const bool replace = n.arguments().value(0).toInt() > 0;
    const QDBusMessage r = replace ? callSync(element, kText, QStringLiteral("SetSelection"), {0, start, end},
                                              m_transactionMs, &c)
                                   : callSync(element, kText, QStringLiteral("AddSelection"), {start, end},
                                              m_transactionMs, &c);
    if (c != kCallOk)
        return c;
    return r.arguments().value(0).toBool() ? kCallOk : kCallFailed;
}

QString AtspiBackend::selectedText(const ElementRef &element, quint32 *code)
{
    auto done = [code](quint32 c, const QString &s = {}) {
        if (code)
            *code = c;
        return s;
    };
    const QList<NodeRead> reads = readNodes({element}, false, QDeadlineTimer(m_transactionMs));
    if (reads.isEmpty() || reads.first().code != kCallOk)
        return done(reads.isEmpty() ? kElementGone : reads.first().code);
    if (!reads.first().raw.interfaces.contains(QLatin1String("Text")) || reads.first().props.password)
        return done(kNotSupported);
    quint32 c = kCallOk;
    const QDBusMessage n = callSync(element, kText, QStringLiteral("GetNSelections"), {}, m_transactionMs, &c);
    if (c != kCallOk)
        return done(c);
    QString out;
    // The pieces are read up to kMaxTextChars together, a few dozen of them at most.
    const int count = std::min(n.arguments().value(0).toInt(), 64);
    for (int i = 0; i < count && out.size() < kMaxTextChars; ++i) {
        const QDBusMessage s = callSync(element, kText, QStringLiteral("GetSelection"), {i}, m_transactionMs, &c);
        if (c != kCallOk)
            continue;
        const int start = std::max(0, s.arguments().value(0).toInt());
        const qint64 left = kMaxTextChars - out.size();
        const int end = int(std::clamp<qint64>(s.arguments().value(1).toLongLong(), start, start + left));
        const QDBusMessage t = callSync(element, kText, QStringLiteral("GetText"), {start, end}, m_transactionMs, &c);
        if (c == kCallOk)
            out += t.arguments().value(0).toString().left(int(left));
    }
    return done(kCallOk, out);
}

// A shown vertical scroll bar among the element's children (two levels down), or
// the element itself when it is one.
ElementRef AtspiBackend::verticalScrollBar(const ElementRef &element, int depth)
{
    const QList<NodeRead> self = readNodes({element}, true, QDeadlineTimer(m_transactionMs));
    if (self.isEmpty() || self.first().code != kCallOk)
        return {};
    auto isBar = [](const NodeRead &n) {
        return n.code == kCallOk && n.raw.role == RScrollBar && n.raw.interfaces.contains(QLatin1String("Value"))
               && !has(n.raw.states, StHorizontal) && has(n.raw.states, StShowing) && !n.props.offscreen;
    };
    if (isBar(self.first()))
        return element;
    QList<ElementRef> level = self.first().children;
    for (int d = 0; d < depth && !level.isEmpty(); ++d) {
        const QList<NodeRead> reads = readNodes(level, true, QDeadlineTimer(m_transactionMs));
        QList<ElementRef> next;
        for (const NodeRead &n : reads) {
            if (isBar(n)) {
                quint32 c = kCallOk;
                const QDBusMessage lo = getProperty(n.ref, kValue, QStringLiteral("MinimumValue"), m_transactionMs, &c);
                const QDBusMessage hi = getProperty(n.ref, kValue, QStringLiteral("MaximumValue"), m_transactionMs, &c);
                if (c == kCallOk && plainOf(hi).toDouble() > plainOf(lo).toDouble())
                    return n.ref;
            }
            // Only containers are searched further, never the content of a list.
            if (n.code == kCallOk && n.raw.role != RList && n.raw.role != RTable && n.raw.role != RTree)
                next += n.children;
        }
        level = next;
    }
    return {};
}

bool AtspiBackend::scrollsVertically(const ElementRef &element)
{
    return !verticalScrollBar(element, 2).isNull();
}

quint32 AtspiBackend::setScrollValue(const ElementRef &bar, double value)
{
    quint32 c = kCallOk;
    callSync(bar, kProperties, QStringLiteral("Set"),
             {kValue, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value))}, m_transactionMs, &c);
    return c;
}

quint32 AtspiBackend::scrollStep(const ElementRef &element, bool up)
{
    const ElementRef bar = verticalScrollBar(element, 2);
    if (bar.isNull())
        return kNotSupported;
    quint32 c = kCallOk;
    const double cur = plainOf(getProperty(bar, kValue, QStringLiteral("CurrentValue"), m_transactionMs, &c)).toDouble();
    if (c != kCallOk)
        return c;
    const double lo = plainOf(getProperty(bar, kValue, QStringLiteral("MinimumValue"), m_transactionMs, &c)).toDouble();
    const double hi = plainOf(getProperty(bar, kValue, QStringLiteral("MaximumValue"), m_transactionMs, &c)).toDouble();
    double step = plainOf(getProperty(bar, kValue, QStringLiteral("MinimumIncrement"), m_transactionMs, &c)).toDouble();
    if (c != kCallOk)
        return c;
    if (!(step > 0))
        step = std::max(1.0, (hi - lo) / 20.0);
    const double next = std::clamp(up ? cur - step : cur + step, lo, hi);
    if (std::abs(next - cur) < 1e-9)
        return kCallFailed; // already at the end
    return setScrollValue(bar, next);
}

quint32 AtspiBackend::scrollIntoView(const ElementRef &element)
{
    quint32 c = kCallOk;
    const std::optional<ElementProps> self = describe(element, &c);
    if (!self)
        return c;
    if (!self->rect.isValid())
        return kNotSupported;
    ElementRef up = parent(element);
    for (int depth = 0; depth < 12 && !up.isNull(); ++depth, up = parent(up)) {
        const ElementRef bar = verticalScrollBar(up, 2);
        if (bar.isNull())
            continue;
        // The visible part of the scrolling container: its own bounds.
        const std::optional<ElementProps> box = describe(up, &c);
        if (!box || !box->rect.isValid())
            return box ? kCallFailed : c;
        const QRect view = box->rect;
        const QRect r = self->rect;
        int delta = 0;
        if (r.top() < view.top())
            delta = r.top() - view.top();
        else if (r.bottom() > view.bottom())
            delta = std::min(r.bottom() - view.bottom(), r.top() - view.top());
        if (delta == 0)
            return kCallOk;
        const double cur = plainOf(getProperty(bar, kValue, QStringLiteral("CurrentValue"), m_transactionMs, &c)).toDouble();
        if (c != kCallOk)
            return c;
        const double lo = plainOf(getProperty(bar, kValue, QStringLiteral("MinimumValue"), m_transactionMs, &c)).toDouble();
        const double hi = plainOf(getProperty(bar, kValue, QStringLiteral("MaximumValue"), m_transactionMs, &c)).toDouble();
        return setScrollValue(bar, std::clamp(cur + delta, lo, hi));
    }
    return kNotSupported;
}

} // namespace

int controlTypeForRole(quint32 role)
{
    using namespace controltype;
    switch (role) {
    case RPushButton:
    case RToggleButton:
    case RPushButtonMenu:
        return Button;
    case RCalendar:
        return Calendar;
    case RCheckBox:
        return CheckBox;
    case RComboBox:
        return ComboBox;
    case RText:
    case RPasswordText:
    case REntry:
    case REditBar:
    case RTerminal:
        return Edit;
    case RSpinButton:
        return Spinner;
    case RLink:
        return Hyperlink;
    case RImage:
    case RIcon:
        return Image;
    case RListItem:
        return ListItem;
    case RList:
    case RListBox:
        return List;
    case RMenu:
    case RPopupMenu:
        return Menu;
    case RMenuBar:
        return MenuBar;
    case RMenuItem:
    case RCheckMenuItem:
    case RRadioMenuItem:
    case RTearoffMenuItem:
        return MenuItem;
    case RProgressBar:
        return ProgressBar;
    case RRadioButton:
        return RadioButton;
    case RScrollBar:
        return ScrollBar;
    case RSlider:
        return Slider;
    case RStatusBar:
        return StatusBar;
    case RPageTabList:
        return Tab;
    case RPageTab:
        return TabItem;
    case RLabel:
    case RStatic:
    case RCaption:
    case RHeading:
    case RParagraph:
        return Text;
    case RToolBar:
        return ToolBar;
    case RToolTip:
        return ToolTip;
    case RTree:
    case RTreeTable:
        return Tree;
    case RTreeItem:
        return TreeItem;
    case RUnknown:
    case RExtended:
        return Custom;
    case RGrouping:
    case RForm:
    case RSection:
        return Group;
    case RTableCell:
        return DataItem;
    case RDocumentFrame:
    case RDocumentSpreadsheet:
    case RDocumentPresentation:
    case RDocumentText:
    case RDocumentWeb:
    case RDocumentEmail:
        return Document;
    case RFrame:
    case RWindow:
    case RDialog:
    case RAlert:
    case RFileChooser:
        return Window;
    case RFiller:
    case RPanel:
    case RScrollPane:
    case RViewport:
    case RSplitPane:
    case RLayeredPane:
    case RRootPane:
    case RGlassPane:
    case RInternalFrame:
    case ROptionPane:
    case RDirectoryPane:
        return Pane;
    case RHeader:
    case RTableColumnHeader:
    case RTableRowHeader:
    case RRowHeader:
        return HeaderItem;
    case RTable:
        return Table;
    case RTableRow:
        return DataItem;
    case RTitleBar:
        return TitleBar;
    case RSeparator:
        return Separator;
    default:
        return 0;
    }
}

void deriveProps(const RawElement &raw, ElementProps *props)
{
    const quint64 st = raw.states;
    props->controlType = controlTypeForRole(raw.role);
    props->enabled = has(st, StEnabled) || has(st, StSensitive);
    props->focused = has(st, StFocused);
    props->offscreen = props->offscreen || !has(st, StShowing) || !has(st, StVisible);
    props->password = raw.role == RPasswordText;
    const bool hasAction = raw.interfaces.contains(QLatin1String("Action")) && !raw.actions.isEmpty();
    const bool editable = raw.interfaces.contains(QLatin1String("EditableText"));
    quint32 a = 0;
    const bool toggle = isToggleRole(raw.role) || (has(st, StCheckable) && !isRadioRole(raw.role));
    if (hasAction && toggle)
        a |= AbilityToggle;
    if (hasAction && !toggle && !isRadioRole(raw.role) && actionIndex(raw.actions, kPressActions) >= 0
        && raw.role != RListItem && raw.role != RTableCell && raw.role != RPageTab && raw.role != RTreeItem)
        a |= AbilityInvoke;
    if (has(st, StSelectable) || isRadioRole(raw.role) || raw.role == RPageTab)
        a |= AbilitySelectionItem;
    if (has(st, StExpandable) || raw.role == RComboBox)
        a |= AbilityExpandCollapse;
    if (editable || raw.role == RComboBox || (raw.interfaces.contains(QLatin1String("Text")) && isTextEntryRole(raw.role)))
        a |= AbilityValue;
    if (raw.interfaces.contains(QLatin1String("Value")))
        a |= AbilityRangeValue;
    if (hasAction)
        a |= AbilityDefaultAction;
    if (raw.interfaces.contains(QLatin1String("Text")))
        a |= AbilityText;
    props->abilities = a;
    props->readOnly = !editable || has(st, StReadOnly) || ((st >> StEditable) & 1u) == 0;
}

std::unique_ptr<AccessibilityBackend> createBackend(const QString &address)
{
    return callsOffGuiThread(std::make_unique<AtspiBackend>(address));
}

} // namespace vorpix::platform::atspi
