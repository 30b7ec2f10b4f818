#pragma once

#include "annotate/annotationdoc.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QPainter;

namespace vorpix {

// One undoable edit. Snapshot-style owners read the document of the last applied
// AnnotationSnapshotCommand; replay-style owners clear their canvas and apply the
// applied commands in push order.
class Command {
public:
    virtual ~Command() = default;
    // A short constant naming the command type.
    virtual QString id() const = 0;
    // Paints the command's effect.
    virtual void apply(QPainter &painter) const = 0;
};

// Wipes everything painted before it, so clearing a drawing can be undone.
class ClearCommand : public Command {
public:
    QString id() const override;
    void apply(QPainter &painter) const override;
};

// A whole-document snapshot taken after an edit; it paints nothing itself.
class AnnotationSnapshotCommand : public Command {
public:
    explicit AnnotationSnapshotCommand(const AnnotationDoc &doc) : document(doc) {}
    QString id() const override;
    void apply(QPainter &) const override {}

    AnnotationDoc document;
};

// The undo history of one annotation surface: commands in push order, the number of
// applied ones, at most kLimit commands. It never applies or inspects commands.
//
// Once the oldest commands have been dropped to keep the limit, the state before the
// oldest kept command no longer exists, so undo stops at that command (index 1)
// instead of going back to an empty canvas that never was.
class CommandStack : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 200;

    explicit CommandStack(QObject *parent = nullptr);
    ~CommandStack() override;

    const QList<std::shared_ptr<Command>> &commands() const { return m_commands; }
    // Number of applied commands: the first index() commands are applied.
    int index() const { return m_index; }
    int size() const { return int(m_commands.size()); }
    bool canUndo() const { return m_index > undoFloor(); }
    bool canRedo() const { return m_index < m_commands.size(); }
    // True once commands were dropped for the limit (until clear()).
    bool hasDroppedCommands() const { return m_dropped; }

    void push(std::shared_ptr<Command> command);
    bool undo();
    bool redo();
    void clear();

    // Emits canUndoChanged / canRedoChanged where the state differs from the given
    // previous states; never emits changed().
    void emitStateMaybe(bool couldUndo, bool couldRedo);

Q_SIGNALS:
    void changed();
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    // The oldest command left the stack to keep the limit. Replay-style owners paint
    // it onto their base canvas so later replays still show it.
    void commandDropped(const std::shared_ptr<Command> &command);

private:
    int undoFloor() const { return m_dropped ? 1 : 0; }

    QList<std::shared_ptr<Command>> m_commands;
    int m_index = 0;
    bool m_dropped = false;
};

// The document of the last applied snapshot command, or nullptr when none is
// applied (the owner then shows its base document).
const AnnotationDoc *appliedSnapshot(const CommandStack &stack);

// Applies the applied commands of the stack in push order.
void replayApplied(const CommandStack &stack, QPainter &painter);

} // namespace vorpix
