/*
 * Keeps a linear undo history in which the first m_index commands are applied. push cuts off the
 * redo tail, appends and trims to kLimit, while undo and redo move m_index and emit signals
 * without painting, so an owner redraws on changed(). The free functions turn the applied part
 * into a picture, from the newest snapshot or by painting command after command.
 */
#include "annotate/commandstack.h"

#include <QPainter>

namespace vorpix {

QString ClearCommand::id() const
{
    return QStringLiteral("clear");
}

void ClearCommand::apply(QPainter &painter) const
{
    painter.save();
    // Clear mode zeroes colour and alpha; a transparent fill in the default mode would change
    // nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(painter.window(), Qt::transparent);
    painter.restore();
}

QString AnnotationSnapshotCommand::id() const
{
    return QStringLiteral("objects");
}

CommandStack::CommandStack(QObject *parent) : QObject(parent) {}

CommandStack::~CommandStack() = default;

void CommandStack::push(std::shared_ptr<Command> command)
{
    if (!command)
        return;
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    // A new edit replaces what was undone: with 5 commands and m_index 3, two go and the new one
    // becomes the fourth.
    m_commands.resize(m_index);
    m_commands.append(std::move(command));
    m_index = int(m_commands.size());
    while (m_commands.size() > kLimit) {
        std::shared_ptr<Command> oldest = m_commands.takeFirst();
        if (m_index > 0)
            --m_index;
        // Set before the signal, so a listener already sees the undo floor of 1.
        m_dropped = true;
        Q_EMIT commandDropped(oldest);
    }
    Q_EMIT changed();
    emitStateMaybe(couldUndo, couldRedo);
}

bool CommandStack::undo()
{
    if (!canUndo())
        return false;
    const bool couldRedo = canRedo();
    --m_index;
    Q_EMIT changed();
    if (!canUndo())
        Q_EMIT canUndoChanged(false);
    if (!couldRedo)
        Q_EMIT canRedoChanged(true);
    return true;
}

bool CommandStack::redo()
{
    if (!canRedo())
        return false;
    const bool couldUndo = canUndo();
    ++m_index;
    Q_EMIT changed();
    if (!couldUndo)
        Q_EMIT canUndoChanged(true);
    if (!canRedo())
        Q_EMIT canRedoChanged(false);
    return true;
}

void CommandStack::clear()
{
    const bool couldUndo = canUndo();
    const bool couldRedo = canRedo();
    m_commands.clear();
    m_index = 0;
    m_dropped = false;
    Q_EMIT changed();
    emitStateMaybe(couldUndo, couldRedo);
}

void CommandStack::emitStateMaybe(bool couldUndo, bool couldRedo)
{
    if (canUndo() != couldUndo)
        Q_EMIT canUndoChanged(canUndo());
    if (canRedo() != couldRedo)
        Q_EMIT canRedoChanged(canRedo());
}

const AnnotationDoc *appliedSnapshot(const CommandStack &stack)
{
    const auto &commands = stack.commands();
    // Starts below index(), so undone snapshots are never returned.
    for (int i = stack.index() - 1; i >= 0; --i) {
        if (const auto *snap = dynamic_cast<const AnnotationSnapshotCommand *>(commands.at(i).get()))
            return &snap->document;
    }
    return nullptr;
}

void replayApplied(const CommandStack &stack, QPainter &painter)
{
    const auto &commands = stack.commands();
    for (int i = 0; i < stack.index(); ++i)
        commands.at(i)->apply(painter);
}

} // namespace vorpix
