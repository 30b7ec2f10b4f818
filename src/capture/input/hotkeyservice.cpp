#include "capture/input/hotkeyservice.h"

#include "base/logger.h"
#include "capture/input/hotkeyrule.h"
#include "platform/backend.h"
#include "platform/globalinput.h"
#include "widgets/keyfield.h"

#include <QCoreApplication>
#include <QEvent>

namespace vorpix {

HotkeyService::HotkeyService()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installNativeEventFilter(this);
        // The grabs go before the process ends: a new instance started by a restart
        // registers while this one still runs its exit.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (!m_table.isEmpty())
                qCInfo(vpService) << "Hotkeys released at quit ·" << m_table.size();
            unregisterAll();
        });
    }
    platform::hotkeys().setPressSink([this](int id) {
        if (!m_table.contains(id))
            return;
        qCInfo(vpService) << "Hotkey pressed (immediate) · id =" << id;
        // Queued: the press is read inside the socket notifier, maybe in a tool's wait.
        reportLater(id);
    });
}

HotkeyService::~HotkeyService()
{
    platform::hotkeys().setPressSink({});
    unregisterAll();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

int HotkeyService::virtualKeyFor(Qt::Key key)
{
    return hotkeyrule::virtualKeyFor(key);
}

quint32 HotkeyService::modifiersFor(Qt::KeyboardModifiers m)
{
    quint32 out = 0;
    if (m & Qt::ControlModifier)
        out |= platform::HotkeyBackend::Control;
    if (m & Qt::AltModifier)
        out |= platform::HotkeyBackend::Alt;
    if (m & Qt::ShiftModifier)
        out |= platform::HotkeyBackend::Shift;
    if (m & Qt::MetaModifier)
        out |= platform::HotkeyBackend::Meta;
    return out;
}

bool HotkeyService::registerSessionKey(int id, const QKeySequence &sequence)
{
    return registerKey(id, sequence, Delivery::AfterPrecedingInput, Rule::NotHeld);
}

bool HotkeyService::registerHotkey(int id, const QKeySequence &sequence, Delivery delivery)
{
    return registerKey(id, sequence, delivery, Rule::Held);
}

bool HotkeyService::registerKey(int id, const QKeySequence &sequence, Delivery delivery, Rule rule)
{
    if (sequence.isEmpty()) {
        qCWarning(vpService) << "registerHotkey: empty sequence for id" << id;
        return false;
    }
    const QKeyCombination combo = sequence[0];
    const int vk = virtualKeyFor(combo.key());
    if (!vk) {
        qCWarning(vpService).noquote() << "registerHotkey: unsupported key in" << sequence.toString(QKeySequence::PortableText);
        return false;
    }
    // Whichever road the keys came by (a key field, an import, config.ini, the workflow
    // store), a key that typing or everyday work needs is never taken from the desktop.
    if (const QString why = rule == Rule::Held ? hotkeyrule::refusalForLog(sequence) : QString(); !why.isEmpty()) {
        qCWarning(vpService).noquote() << "registerHotkey: refused · seq =" << sequence.toString(QKeySequence::PortableText)
                                       << "· id =" << id << "·" << why;
        return false;
    }
    const quint32 mods = modifiersFor(combo.keyboardModifiers());
    // One combination serves one id: the window system would hand the press to either
    // and releasing one would release both.
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it) {
        const QKeyCombination held = it.value()[0];
        if (it.key() != id && virtualKeyFor(held.key()) == vk && modifiersFor(held.keyboardModifiers()) == mods) {
            qCWarning(vpService).noquote() << "Hotkey not registered · seq =" << sequence.toString(QKeySequence::PortableText)
                                           << "· id =" << id << "· the program's hotkey" << it.key()
                                           << "already uses this key combination";
            return false;
        }
    }
    if (delivery == Delivery::Immediate)
        m_immediate.insert(id);
    else
        m_immediate.remove(id);
    const int error = grab(id, sequence);
    if (error) {
        m_immediate.remove(id);
        if (m_logFailures)
            qCWarning(vpService).noquote() << "Hotkey not registered · seq =" << sequence.toString(QKeySequence::PortableText)
                                           << "· id =" << id << "·" << platform::hotkeyFailureText(error);
        return false;
    }
    m_table.insert(id, sequence);
    qCInfo(vpService).noquote() << "Hotkey registered · id =" << id << "· seq ="
                                << sequence.toString(QKeySequence::PortableText);
    return true;
}

QKeySequence HotkeyService::combinationHeld(int virtualKey, quint32 modifiers) const
{
    for (const QKeySequence &held : m_table) {
        const QKeyCombination combo = held[0];
        if (virtualKeyFor(combo.key()) == virtualKey && modifiersFor(combo.keyboardModifiers()) == modifiers)
            return held;
    }
    return {};
}

int HotkeyService::grab(int id, const QKeySequence &sequence)
{
    const QKeyCombination combo = sequence[0];
    return platform::hotkeys().grab(id, virtualKeyFor(combo.key()), modifiersFor(combo.keyboardModifiers()),
                                    m_immediate.contains(id));
}

void HotkeyService::suspend()
{
    if (m_suspended++ > 0)
        return;
    // The kill switch (delivered at once) stays: it must stop automation whatever the
    // user is doing in the program's own windows.
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it) {
        if (!m_immediate.contains(it.key()))
            platform::hotkeys().ungrab(it.key());
    }
    qCInfo(vpService) << "Hotkeys let go while a key is recorded ·" << m_table.size();
}

void HotkeyService::suspendWhileRecording(ui::KeyField *field)
{
    // The field says when it ends in every case (its own end, leaving the screen, going
    // away), so each suspend has its resume.
    if (field)
        connect(field, &ui::KeyField::recordingChanged, this, [this](bool recording) {
            if (recording)
                suspend();
            else
                resume();
        });
}

void HotkeyService::resume()
{
    if (m_suspended == 0 || --m_suspended > 0)
        return;
    QList<int> lost;
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it) {
        if (m_immediate.contains(it.key()))
            continue;
        if (const int error = grab(it.key(), it.value())) {
            qCWarning(vpService).noquote() << "Hotkey lost after recording a key · seq ="
                                           << it.value().toString(QKeySequence::PortableText) << "· id =" << it.key() << "·"
                                           << platform::hotkeyFailureText(error);
            lost << it.key();
        }
    }
    for (const int id : std::as_const(lost)) {
        m_table.remove(id);
        m_immediate.remove(id);
    }
    qCInfo(vpService) << "Hotkeys taken again ·" << m_table.size();
}

void HotkeyService::unregisterHotkey(int id)
{
    if (!m_table.contains(id))
        return;
    platform::hotkeys().ungrab(id);
    m_table.remove(id);
    m_immediate.remove(id);
    qCInfo(vpService) << "Hotkey unregistered · id =" << id;
}

void HotkeyService::unregisterAll()
{
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it)
        platform::hotkeys().ungrab(it.key());
    m_table.clear();
    m_immediate.clear();
}

bool HotkeyService::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Let go: every key goes to the window that records it.
    if (m_suspended > 0)
        return false;
    int id = -1;
    if (!platform::hotkeys().matchNativeEvent(eventType, message, &id))
        return false;
    if (id >= 0 && m_table.contains(id)) {
        qCInfo(vpService).noquote() << "Hotkey pressed · id =" << id << "· seq ="
                                    << m_table.value(id).toString(QKeySequence::PortableText);
        // Reported after the input that came before it: pointer and key events read in
        // the same batch are still waiting for delivery to the program's windows, and a
        // drag that ended just before the pin key must have ended when the key acts.
        reportLater(id);
    }
    return true;
}

void HotkeyService::reportLater(int id)
{
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (m_table.contains(id))
                Q_EMIT hotkeyPressed(id);
        },
        Qt::QueuedConnection);
}

} // namespace vorpix
