/*
 * Tests CommandStack as the history behind undo and redo: which signals it sends and in what
 * order, which commands it keeps, and what replaying the applied ones paints. snapshotWith() makes
 * documents that are told apart by their number of shapes, so a test can see which state is
 * current through appliedSnapshot(). Recorder turns the signals into a list of words, and take()
 * cuts that list between steps. The index counts applied commands, and those behind it are the
 * redo tail that a new push discards.
 */
#include "annotate/commandstack.h"
#include "annotatetesting.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

// A replay command that paints one thick line.
class LineCommand : public Command {
public:
    LineCommand(QPoint a, QPoint b) : m_a(a), m_b(b) {}
    QString id() const override { return QStringLiteral("line"); }
    void apply(QPainter &p) const override
    {
        // Six pixels of width let the replay test sample points near the line without depending on
        // exact rasterisation.
        p.setPen(QPen(Qt::red, 6));
        p.drawLine(m_a, m_b);
    }

private:
    QPoint m_a, m_b;
};

// The shape count serves as the snapshot's name: appliedSnapshot() returning 3 shapes means
// snapshotWith(3) is the current one.
std::shared_ptr<Command> snapshotWith(int shapes)
{
    AnnotationDoc doc;
    for (int i = 0; i < shapes; ++i) {
        ShapeItem s;
        s.p1 = QPoint(i, i);
        doc.shapes.append(s);
    }
    return std::make_shared<AnnotationSnapshotCommand>(doc);
}

// Records the stack's signals in emission order.
class Recorder {
public:
    explicit Recorder(CommandStack &stack)
    {
        // The lambdas hold this and have no context object, so a recorder must stay at its address
        // for as long as its stack sends signals.
        QObject::connect(&stack, &CommandStack::changed, [this] { events << "changed"; });
        QObject::connect(&stack, &CommandStack::canUndoChanged,
                         [this](bool on) { events << (on ? "undo:on" : "undo:off"); });
        QObject::connect(&stack, &CommandStack::canRedoChanged,
                         [this](bool on) { events << (on ? "redo:on" : "redo:off"); });
    }
    // Empties the list as it returns it, so a comparison sees just the signals since the last
    // take().
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

} // namespace

class TestCommandStack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalOrder()
    {
        CommandStack stack;
        Recorder rec(stack);

        QVERIFY(!stack.undo());
        QVERIFY(!stack.redo());
        // A null command is ignored without a signal, like undo and redo on an empty stack.
        stack.push(nullptr);
        QVERIFY(rec.take().isEmpty());

        stack.push(snapshotWith(1));
        QCOMPARE(rec.take(), QStringList({"changed", "undo:on"}));
        stack.push(snapshotWith(2));
        // The index goes from 1 to 2; undo was possible already, so its signal is not repeated.
        QCOMPARE(rec.take(), QStringList({"changed"}));

        QVERIFY(stack.undo());
        // From index 2 to 1, undo stays possible and only redo changes. The next step reaches 0
        // and turns undo off.
        QCOMPARE(rec.take(), QStringList({"changed", "redo:on"}));
        QVERIFY(stack.undo());
        QCOMPARE(rec.take(), QStringList({"changed", "undo:off"}));
        QVERIFY(!stack.undo());
        QVERIFY(rec.take().isEmpty());

        QVERIFY(stack.redo());
        QCOMPARE(rec.take(), QStringList({"changed", "undo:on"}));
        QVERIFY(stack.redo());
        QCOMPARE(rec.take(), QStringList({"changed", "redo:off"}));
        QVERIFY(!stack.redo());
        QVERIFY(rec.take().isEmpty());

        QVERIFY(stack.undo());
        rec.take();
        stack.clear();
        // One of two commands is applied at this point, so undo and redo are both on and clearing
        // switches both off.
        QCOMPARE(rec.take(), QStringList({"changed", "undo:off", "redo:off"}));
        stack.clear();
        // Clearing an empty stack still reports changed, but has no availability to switch.
        QCOMPARE(rec.take(), QStringList({"changed"}));
    }

    void pushAfterUndoReleasesTheRedoTail()
    {
        CommandStack stack;
        Recorder rec(stack);
        stack.push(snapshotWith(1));
        std::weak_ptr<Command> tail;
        {
            // The block ends the local pointer's life, so the weak pointer expires as soon as the
            // stack lets go of the command.
            auto second = snapshotWith(2);
            tail = second;
            stack.push(std::move(second));
        }
        QVERIFY(stack.undo());
        rec.take();
        stack.push(snapshotWith(3));
        // One command was applied before the push and two after it, so undo stays on; losing the
        // tail turns only redo off.
        QCOMPARE(rec.take(), QStringList({"changed", "redo:off"}));
        QVERIFY(tail.expired());
        QCOMPARE(stack.size(), 2);
        QCOMPARE(stack.index(), 2);
        QCOMPARE(appliedSnapshot(stack)->shapes.size(), 3);
    }

    void appliedSnapshotFollowsTheIndex()
    {
        CommandStack stack;
        QCOMPARE(appliedSnapshot(stack), nullptr);
        stack.push(snapshotWith(1));
        stack.push(std::make_shared<ClearCommand>());
        // The last applied snapshot serves even when other commands follow it.
        QCOMPARE(appliedSnapshot(stack)->shapes.size(), 1);
        // Two steps back pass the clear command and then the snapshot, leaving nothing applied.
        stack.undo();
        stack.undo();
        QCOMPARE(appliedSnapshot(stack), nullptr);
    }

    void capDropsTheOldest()
    {
        CommandStack stack;
        QList<std::shared_ptr<Command>> dropped;
        connect(&stack, &CommandStack::commandDropped,
                [&](const std::shared_ptr<Command> &c) { dropped << c; });
        auto first = snapshotWith(1);
        stack.push(first);
        // Together with the first push this fills the stack to exactly 200, the last size at which
        // nothing is dropped.
        for (int i = 2; i <= 200; ++i)
            stack.push(snapshotWith(i));
        QCOMPARE(stack.size(), 200);
        QVERIFY(dropped.isEmpty());

        Recorder rec(stack);
        stack.push(snapshotWith(201));
        // One command goes in and the oldest goes out, so size and index stay at 200 and neither
        // availability signal is due.
        QCOMPARE(rec.take(), QStringList({"changed"}));
        QCOMPARE(stack.size(), CommandStack::kLimit);
        QCOMPARE(stack.index(), 200);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first(), first);
    }

    // Once the oldest commands are gone, undo stops at the oldest state left and shows
    // what that state had, never an empty document that never existed.
    void undoStopsAtTheOldestReachableState()
    {
        CommandStack stack;
        for (int i = 1; i <= 201; ++i)
            stack.push(snapshotWith(i));
        Recorder rec(stack);
        int undos = 0;
        while (stack.undo())
            ++undos;
        // 201 pushes leave the snapshots with 2 to 201 shapes. Undo walks the index from 200 down
        // to 1, which is 199 steps, and ends at the one with 2 shapes.
        QCOMPARE(undos, 199);
        QCOMPARE(stack.index(), 1);
        QVERIFY(!stack.canUndo());
        QVERIFY(stack.canRedo());
        QCOMPARE(rec.events.count("undo:off"), 1);
        QCOMPARE(rec.events.count("redo:on"), 1);
        QCOMPARE(appliedSnapshot(stack)->shapes.size(), 2);

        while (stack.redo()) {
        }
        QCOMPARE(appliedSnapshot(stack)->shapes.size(), 201);

        // A cleared stack has its whole history again.
        stack.clear();
        QVERIFY(!stack.hasDroppedCommands());
        stack.push(snapshotWith(1));
        // With nothing dropped, index 0 is the true empty start again, so undo may go below 1.
        QVERIFY(stack.undo());
        QCOMPARE(stack.index(), 0);
    }

    void replayedClearWipesAndUndoRestores()
    {
        CommandStack stack;
        stack.push(std::make_shared<LineCommand>(QPoint(5, 5), QPoint(60, 60)));
        stack.push(std::make_shared<LineCommand>(QPoint(5, 60), QPoint(60, 5)));
        stack.push(std::make_shared<ClearCommand>());

        // Paints the applied commands on a fresh canvas, so nothing from an earlier replay
        // remains. The painter is ended before the image is returned, as it must not be active on
        // an image that is handed on.
        const auto replay = [&] {
            QImage canvas = test::transparentCanvas(QSize(64, 64));
            QPainter p(&canvas);
            replayApplied(stack, p);
            p.end();
            return canvas;
        };
        QVERIFY(test::isBlank(replay()));
        QVERIFY(stack.undo());
        const QImage restored = replay();
        // (32, 32) lies where the two lines cross, so it alone could not tell them apart; (10, 55)
        // is on the second line only, since 10 + 55 = 65 = 5 + 60.
        QVERIFY(qAlpha(restored.pixel(32, 32)) > 0);
        QVERIFY(qAlpha(restored.pixel(10, 55)) > 0);
    }

    void destructionReleasesCommands()
    {
        std::weak_ptr<Command> weak;
        {
            CommandStack stack;
            auto c = std::make_shared<ClearCommand>();
            weak = c;
            // The stack takes over the only strong reference, so the weak pointer shows when the
            // stack gives it up.
            stack.push(std::move(c));
            QVERIFY(!weak.expired());
        }
        QVERIFY(weak.expired());
    }

    void ids()
    {
        QCOMPARE(ClearCommand().id(), QStringLiteral("clear"));
        QCOMPARE(AnnotationSnapshotCommand(AnnotationDoc()).id(), QStringLiteral("objects"));
    }
};

QTEST_MAIN(TestCommandStack)
#include "tst_commandstack.moc"
