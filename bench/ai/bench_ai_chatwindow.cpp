// The chat window's own costs: what a turn card spends on the events of an 80-round
// live turn and on a 50,000-character answer streamed in pieces; loading a stored
// conversation of 200 turns whose steps made 4K screenshots (time, memory, history
// lookups); and the image preview repainting while a 6000×4000 picture is dragged,
// beside a bare painter drawing the same picture the same way.
#include "ai/aiturnrecord.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/aichat/imagepreviewwindow.h"
#include "widgets/aichat/longanswerview.h"
#include "widgets/aichat/turncard.h"

#include "../common/peakmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

std::unique_ptr<QTemporaryDir> g_home;

AiToolStep toolStep(int round, AiToolStep::State state)
{
    AiToolStep s;
    s.id = QStringLiteral("call_%1").arg(round);
    s.name = round % 3 == 0 ? QStringLiteral("screenshot_active_window") : QStringLiteral("click_element_by_id");
    s.args = QStringLiteral("{\"element_id\":\"el_%1\"}").arg(round);
    s.result = state == AiToolStep::Running ? QString() : QStringLiteral("Clicked \"确定\" (Button) via Invoke");
    s.state = state;
    s.ms = 120;
    return s;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString fourKShot(const QString &dir)
{
    const QString path = dir + QStringLiteral("/shot4k.png");
    if (!QFile::exists(path)) {
        QImage image(3840, 2160, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = (x / 64 + y / 48) % 7 == 0 ? qRgb(x % 251, y % 241, 90) : qRgb(240, 240, 236);
        }
        image.save(path);
    }
    return path;
}

// How much of the streamed answer the card shows: in its label, or in the long view.
qsizetype shownAnswerChars(TurnCard &card)
{
    if (auto *view = card.findChild<LongAnswerView *>())
        return view->shownChars();
    auto *label = card.findChild<QLabel *>(QStringLiteral("TurnAnswer"));
    return label ? label->text().size() : 0;
}

// `text` streamed into a new card of the chat's size in pieces of `piece` characters,
// the window repainting between them, until the whole text is on screen (the card
// catches up within 40 ms).
void streamIntoCard(const QString &text, int piece)
{
    TurnCard card;
    card.resize(900, 600);
    card.show();
    card.start(QStringLiteral("m1"));
    card.beginRound(1);
    for (qsizetype sent = 0; sent < text.size(); sent += piece) {
        card.appendText(text.mid(sent, piece));
        QCoreApplication::processEvents();
    }
    while (shownAnswerChars(card) < text.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// `chars` characters in lines of 1,023 without a space, as a model's worst answer.
QString longLines(qsizetype chars)
{
    QString line = QString(1023, u'x');
    line += u'\n';
    return line.repeated(chars / line.size() + 1).left(chars);
}

// `chars` characters of prose: sentences with spaces, a paragraph every few lines.
QString prose(qsizetype chars)
{
    const QString paragraph = QStringLiteral("The answer explains the steps one by one, with words of usual length. ")
                                  .repeated(6)
                              + QStringLiteral("\n\n");
    return paragraph.repeated(chars / paragraph.size() + 1).left(chars);
}

} // namespace

// Every event of a live turn of range(0) rounds (round, narration, step started, step
// finished), then its end, as the chat window feeds them to one card; 20 beside 80
// shows whether an event costs more as the card grows.
static void BM_TurnCardLiveRounds(benchmark::State &state)
{
    qint64 events = 0;
    for (auto _ : state) {
        // In a scrolled view of the window's size, as in the chat.
        QScrollArea view;
        view.setWidgetResizable(true);
        auto *card = new TurnCard;
        view.setWidget(card);
        view.resize(900, 600);
        view.show();
        card->start(QStringLiteral("m1"));
        for (int r = 1; r <= state.range(0); ++r) {
            // Each event arrives from the event loop, which runs between them.
            card->beginRound(r);
            settle();
            card->appendText(QStringLiteral("第 %1 步：点一下确定。").arg(r));
            settle();
            card->stepStarted(toolStep(r, AiToolStep::Running));
            settle();
            card->stepFinished(toolStep(r, AiToolStep::Ok));
            settle();
            events += 4;
        }
        AiTurnRecord record = card->turnRecord();
        record.end = AiTurnEnd::LoopLimit;
        card->finish(record);
        settle();
    }
    state.counters["events/s"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TurnCardLiveRounds)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 50,000-character answer arriving in pieces of range(0) characters.
static void BM_TurnCardAppendText50k(benchmark::State &state)
{
    const int piece = int(state.range(0));
    const QString text = QStringLiteral("这是流式回答的一段文字，").repeated(50000 / 12 + 1).left(50000);
    for (auto _ : state)
        streamIntoCard(text, piece);
    state.counters["pieces"] = 50000 / piece;
}
BENCHMARK(BM_TurnCardAppendText50k)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// A finished answer of range(0) characters, set on a card of the chat's width and
// shown: as Markdown up to the card's bound, in the long view past it. range(1) 0 is in
// lines of 1,023 characters without a space (the hardest text to wrap), 1 prose in
// paragraphs.
static void BM_TurnCardLongAnswer(benchmark::State &state)
{
    const QString text = state.range(1) == 0 ? longLines(state.range(0)) : prose(state.range(0));
    for (auto _ : state) {
        QScrollArea view;
        view.setWidgetResizable(true);
        auto *card = new TurnCard;
        view.setWidget(card);
        view.resize(900, 600);
        view.show();
        AiTurnRecord r;
        r.end = AiTurnEnd::Completed;
        r.rounds = {AiTurnRound{text, {}}};
        card->setRecord(r);
        settle();
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_TurnCardLongAnswer)
    ->ArgsProduct({{8 * 1024, 16 * 1024, 32 * 1024, 2 * 1024 * 1024}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same 2 MB answer streamed in pieces of 4,096 characters, the event loop running
// between them, until the whole text is on screen.
static void BM_TurnCardStream2MB(benchmark::State &state)
{
    const QString text = longLines(2 * 1024 * 1024);
    for (auto _ : state)
        streamIntoCard(text, 4096);
}
BENCHMARK(BM_TurnCardStream2MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// A stored conversation of 200 turns, each with one step that made a 4K screenshot:
// the first open (until the window is back, then until every thumbnail is in), and
// opening it again (timed).
static void BM_LoadConversation200Turns4k(benchmark::State &state)
{
    ConfigManager::instance().setHistoryCapacity(1000); // all 200 shots stay
    StorageService &store = StorageService::instance();
    const QString shot = fourKShot(g_home->path());
    const QPixmap image(shot);
    const qint64 conv = store.createConversation(QStringLiteral("200 轮"));
    for (int t = 0; t < 200; ++t) {
        const qint64 id = store.insertShot(image, shot, QStringLiteral("AI"), QStringLiteral("ai"));
        AiTurnRecord r;
        r.end = AiTurnEnd::Completed;
        r.model = QStringLiteral("m1");
        AiToolStep s = toolStep(t, AiToolStep::Ok);
        s.shots = {id};
        r.rounds = {AiTurnRound{QStringLiteral("先截图。"), {s}}, AiTurnRound{QStringLiteral("看到了第 %1 张。").arg(t), {}}};
        store.appendMessage(conv, QStringLiteral("user"), QStringLiteral("第 %1 个问题").arg(t), {});
        store.appendAssistantTurn(conv, r.fullText(), r.toJsonString());
    }
    AiChatDialog chat;
    chat.resize(1200, 800);
    chat.show();
    auto *list = chat.findChild<QListWidget *>(QStringLiteral("ConvList"));
    auto open = [&] {
        chat.onNewConversationClicked();
        settle();
        QListWidgetItem *item = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toLongLong() == conv)
                item = list->item(i);
        QElapsedTimer t;
        t.start();
        chat.onConversationClicked(item);
        settle();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const long before = vorpix::test::procStatusKiB(QStringLiteral("self"), "VmRSS:");
    const int lookupsBefore = TurnCard::shotLookupsForTesting();
    const int loadsBefore = TurnCard::shotLoadsForTesting();
    QElapsedTimer thumbs;
    thumbs.start();
    const double firstOpen = open();
    while (TurnCard::thumbnailsPendingForTesting() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double thumbsIn = double(thumbs.nsecsElapsed()) / 1e6;
    settle();
    state.counters["first_open_ms"] = firstOpen;
    state.counters["thumbs_in_ms"] = thumbsIn;
    state.counters["rss_delta_MiB"] = double(vorpix::test::procStatusKiB(QStringLiteral("self"), "VmRSS:") - before) / 1024.0;
    state.counters["store_lookups"] = TurnCard::shotLookupsForTesting() - lookupsBefore;
    state.counters["image_reads"] = TurnCard::shotLoadsForTesting() - loadsBefore;
    for (auto _ : state)
        open();
}
BENCHMARK(BM_LoadConversation200Turns4k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One repaint of the preview per mouse move while a 6000×4000 picture is dragged at
// the fitted scale.
static void BM_PreviewDragRepaint6000x4000(benchmark::State &state)
{
    QPixmap big(6000, 4000);
    big.fill(QColor(40, 90, 160));
    {
        QPainter p(&big);
        for (int i = 0; i < 200; ++i)
            p.fillRect(i * 30, (i * 17) % 4000, 25, 25, QColor(220, 120, 40));
    }
    ImagePreviewWindow preview(big, nullptr);
    preview.resize(1920, 1040);
    preview.fitToWindow();
    preview.show();
    QImage frame(1920, 1040, QImage::Format_ARGB32_Premultiplied);
    int x = 900;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 500), QPointF(x, 500), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&preview, &press);
    for (auto _ : state) {
        x += (x > 1200) ? -300 : 7;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 500), QPointF(x, 500), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&preview, &move);
        preview.render(&frame);
    }
    state.SetLabel("ImagePreviewWindow");
}
BENCHMARK(BM_PreviewDragRepaint6000x4000)->Unit(benchmark::kMillisecond);

// The floor beside it: a painter drawing the same picture into the same frame at the
// same scale, smoothly, and once more from a copy scaled in advance.
static void BM_BarePainter6000x4000(benchmark::State &state)
{
    QPixmap big(6000, 4000);
    big.fill(QColor(40, 90, 160));
    const QRectF target(80, 60, 6000 * 0.23, 4000 * 0.23);
    const QPixmap scaled = big.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage frame(1920, 1040, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&frame);
        p.fillRect(frame.rect(), QColor(0, 0, 0, 220));
        if (state.range(0) == 0) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(target, big, QRectF(big.rect()));
        } else {
            p.drawPixmap(target.topLeft(), scaled);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "smooth from the full picture" : "from a pre-scaled copy");
}
BENCHMARK(BM_BarePainter6000x4000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    g_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", g_home->filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", g_home->filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!StorageService::instance().initialize())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_home.reset();
    return 0;
}
