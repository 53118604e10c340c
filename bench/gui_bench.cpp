// SPDX-License-Identifier: GPL-3.0-or-later
// What a player gets from the window, each beside the same work done by a bare Qt window (the
// floor, a main window with 200 labels) in the same run: a full redraw, a resize with every
// card out and with a short and a long chat transcript, a chat line added to the shown transcript,
// the first table paint and the first dealt round against later ones, a click on a card to its
// repaint, a resize to a size never seen, a megabyte-long chat line from the peer, and a hundred
// lines added to a short and to a full game log.
//
// Every window is on the screen (exposed) before it is measured, so no paint is skipped;
// the events are drained between repetitions, and the paint events are counted.
//
// Run it on a real X server as a player would (see the README):
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench/bench/gui_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <memory>

#include "app/form1.h"
#include "drain.h"
#include "full_table.h"
#include "support/fake_link.h"

namespace {

using parlino::Game;
using parlino::Integer;
using parlino::TableState;
using parlino::app::Form1;
using parlino::bench::Click;

constexpr QSize kBig(1600, 900);
constexpr QSize kSmall(1400, 800);

// Counts the paint events every widget receives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    long count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

PaintCounter& Paints() {
    static PaintCounter counter;
    return counter;
}

// Paint events per repetition from the count before the loop; none means the window was
// not on the screen and nothing was measured (the figure is then worthless).
void CountPaints(benchmark::State& state, long before) {
    state.counters["paint_events"] = benchmark::Counter(
        static_cast<double>(Paints().count - before), benchmark::Counter::kAvgIterations);
}

// Waits until the window is on the screen: before that Qt skips its paints.
void Exposed(QWidget& window) {
    for (int i = 0; i < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed());
         ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
}

// Puts the window alone on the screen: one wholly covered by another benchmark's window is
// not exposed, and Qt skips its paints.
void Front(QWidget& window) {
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isWindow() && other->isVisible() &&
            qobject_cast<QMainWindow*>(other)) {
            other->hide();
        }
    }
    window.show();
    window.raise();
    window.activateWindow();
    Exposed(window);
}

// Waits until the top-level window has taken the inside size and every paint is done.
void Settle(QMainWindow& window, QSize inside) {
    // Whatever the menu bar and the status bar take, the window's inside gets the size.
    window.resize(inside + (window.size() - window.centralWidget()->size()));
    for (int i = 0; i < 400 && window.centralWidget()->size() != inside; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
}

// Each repetition resizes the window to the other of two sizes, and the paints are counted;
// the window is left at the larger.
void ResizeInTurns(benchmark::State& state, QMainWindow& window) {
    bool big = false;
    const long paints = Paints().count;
    for (auto _ : state) {
        Settle(window, big ? kBig : kSmall);
        big = !big;
    }
    CountPaints(state, paints);
    Settle(window, kBig);
}

// Delivers what is pending, the repaint included, and whatever that starts, until the event
// loop would wait, as it would before the next move.
void Flush() {
    parlino::bench::Drain();
}

// Every control of the window drawn again and put on the screen in one frame, as after an
// expose. (Where cards overlap, Qt paints the lower ones again for the ones above.)
void FullRepaint(QWidget& window) {
    // An opaque child keeps its pixels when only its parent is marked, so each is marked.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isVisible()) w->update();
    }
    window.update();
    Flush();
}

// --- the floor

struct Floor {
    QMainWindow window;
    QPushButton* button;
    QLabel* first;

    Floor() {
        window.menuBar()->addMenu("File")->addAction("Quit");
        auto* inside = new QWidget(&window);
        window.setCentralWidget(inside);
        for (int i = 0; i < 200; ++i) {
            auto* label = new QLabel(QString("Label %1").arg(i), inside);
            label->setGeometry((i % 10) * 150, (i / 10) * 40, 140, 30);
            if (i == 0) first = label;
        }
        button = new QPushButton("Click", inside);
        button->setGeometry(10, 850, 100, 30);
        QObject::connect(button, &QPushButton::clicked, first,
                         [this] { first->setText(first->text() + "."); });
        window.show();
        Exposed(window);
        Settle(window, kBig);
    }
};

// The shared windows go before the application does.
std::unique_ptr<Floor> floorWindow;

Floor& TheFloor() {
    if (!floorWindow) floorWindow = std::make_unique<Floor>();
    return *floorWindow;
}

void BM_Floor_FullRepaint(benchmark::State& state) {
    Floor& f = TheFloor();
    Front(f.window);
    Settle(f.window, kBig);
    const long paints = Paints().count;
    for (auto _ : state) FullRepaint(f.window);
    CountPaints(state, paints);
}
BENCHMARK(BM_Floor_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_Floor_Resize(benchmark::State& state) {
    Floor& f = TheFloor();
    Front(f.window);
    ResizeInTurns(state, f.window);
}
BENCHMARK(BM_Floor_Resize)->Unit(benchmark::kMillisecond);

void BM_Floor_ClickToRepaint(benchmark::State& state) {
    Floor& f = TheFloor();
    Front(f.window);
    const long paints = Paints().count;
    for (auto _ : state) {
        Click(f.button);
        Flush();
    }
    CountPaints(state, paints);
}
BENCHMARK(BM_Floor_ClickToRepaint)->Unit(benchmark::kMicrosecond);

// --- the window

parlino::app::Form1Options Options(bool showLog) {
    parlino::app::Form1Options o;
    o.maximiseOnActivate = false;
    o.end = [](int) {};
    // The table alone, as in the figures measured before the log panel existed.
    o.showLog = showLog;
    o.msgBox = [](const std::string&, parlino::Buttons, const std::string&, parlino::Icon) {
        return parlino::kAnswerYes;
    };
    return o;
}

struct Table {
    parlino::testing::FakeLink link;
    Form1 form;

    explicit Table(bool showLog = false) : form(link, Options(showLog)) {
        form.show();
        Exposed(form);
        Settle(form, kBig);
        // As a player's window would be by the time of the first deal: the pictures for its
        // size, which it has rendered once it was first painted.
        for (int i = 0; i < 400 && !form.Deck1().Started(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
        Flush();
    }

    void DealEverything() { parlino::bench::DealEverything(form); }

    void Refresh() {
        Game& game = form.game();
        game.RefreshHands('B');
        game.RefreshUpPile();
        form.RefreshMelds();
    }

    // The server deals a round, as on accepting a connection.
    void DealRound() {
        TableState& st = form.game().MutableState();
        st.Role = parlino::kServer;
        link.states[1] = parlino::kStateConnected;
        link.sent.clear();
        link.calls.clear();
        form.game().ShuffleStack();
    }

    void AddChat(int lines) {
        for (int i = 0; i < lines; ++i) {
            form.AddChatLine("OPPONENT: line " + std::to_string(i) + " of the talk so far");
        }
        Flush();
    }
};

std::unique_ptr<Table> table;

Table& TheTable() {
    if (!table) table = std::make_unique<Table>();
    return *table;
}

void BM_FullTableRepaint(benchmark::State& state) {
    Table& t = TheTable();
    Front(t.form);
    Settle(t.form, kBig);
    t.DealEverything();
    FullRepaint(t.form);
    // Whatever the first paint asked for in the background is in by the next frames.
    t.form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
    Flush();
    const int renders = t.form.Deck1().Renders();
    const int scaled = t.form.Deck1().StandIns();
    const long paints = Paints().count;
    for (auto _ : state) FullRepaint(t.form);
    CountPaints(state, paints);
    state.counters["svg_renders"] = t.form.Deck1().Renders() - renders;
    state.counters["scaled_stand_ins"] =
        benchmark::Counter(t.form.Deck1().StandIns() - scaled, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullTableRepaint)->Unit(benchmark::kMillisecond);

// A resize between two sizes both seen before with every card out: each row laid out again
// and the whole table painted.
void BM_ResizeFullTable(benchmark::State& state) {
    Table& t = TheTable();
    Front(t.form);
    t.DealEverything();
    Settle(t.form, kSmall);
    Settle(t.form, kBig);
    t.form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
    Flush();
    const int scaled = t.form.Deck1().StandIns();
    ResizeInTurns(state, t.form);
    state.counters["scaled_stand_ins"] =
        benchmark::Counter(t.form.Deck1().StandIns() - scaled, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResizeFullTable)->Unit(benchmark::kMillisecond);

// The first paint of a full table in a fresh window whose pictures were prepared as after
// start-up: it must not wait for an SVG render. BM_FullTableRepaint is the warm repaint.
void BM_FirstFullTablePaint(benchmark::State& state) {
    int waited = 0;
    int scaled = 0;
    long paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>();
        Front(t->form);
        t->DealEverything();
        const int before = t->form.Deck1().WaitedRenders();
        const int scaledBefore = t->form.Deck1().StandIns();
        const long paintsBefore = Paints().count;
        state.ResumeTiming();
        FullRepaint(t->form);
        state.PauseTiming();
        paints += Paints().count - paintsBefore;
        waited += t->form.Deck1().WaitedRenders() - before;
        scaled += t->form.Deck1().StandIns() - scaledBefore;
        t.reset();
        state.ResumeTiming();
    }
    state.counters["waited_renders"] =
        benchmark::Counter(waited, benchmark::Counter::kAvgIterations);
    state.counters["paint_events"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    state.counters["scaled_stand_ins"] =
        benchmark::Counter(scaled, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstFullTablePaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstDealtRound(benchmark::State& state) {
    long paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>();
        Front(t->form);
        const long before = Paints().count;
        state.ResumeTiming();
        t->DealRound();
        Flush();
        state.PauseTiming();
        paints += Paints().count - before;
        t.reset();
        state.ResumeTiming();
    }
    state.counters["paint_events"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstDealtRound)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaterDealtRound(benchmark::State& state) {
    Table& t = TheTable();
    Front(t.form);
    Settle(t.form, kBig);
    t.DealRound();
    Flush();
    for (auto _ : state) {
        t.DealRound();
        Flush();
    }
}
BENCHMARK(BM_LaterDealtRound)->Unit(benchmark::kMillisecond);

void BM_ClickToRepaint(benchmark::State& state) {
    Table& t = TheTable();
    Front(t.form);
    Settle(t.form, kBig);
    t.DealRound();
    TableState& st = t.form.game().MutableState();
    Flush();
    parlino::display::CardImage* card = t.form.View().Local()[0];
    const long paints = Paints().count;
    for (auto _ : state) {
        // A left click selects the card and the next deselects it: a border each time.
        st.MyTurn = parlino::kTrue;
        st.HasDrawn = parlino::kTrue;
        Click(card);
        Flush();
    }
    CountPaints(state, paints);
}
BENCHMARK(BM_ClickToRepaint)->Unit(benchmark::kMicrosecond);

// Two sizes both seen before, so the layout, the transcript and the painting are measured.
void BM_ResizeWithChat(benchmark::State& state) {
    static int linesSoFar = 0;
    Table& t = TheTable();
    Front(t.form);
    t.AddChat(static_cast<int>(state.range(0)) - linesSoFar);
    linesSoFar = static_cast<int>(state.range(0));
    Settle(t.form, kSmall);
    Settle(t.form, kBig);
    t.form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
    ResizeInTurns(state, t.form);
}
BENCHMARK(BM_ResizeWithChat)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_AddChatLineShown(benchmark::State& state) {
    Table& t = TheTable();
    Front(t.form);
    Settle(t.form, kBig);
    for (auto _ : state) {
        t.form.AddChatLine("YOU: one more line");
        Flush();
    }
}
BENCHMARK(BM_AddChatLineShown)->Unit(benchmark::kMicrosecond);

// Every repetition sees sizes no repetition saw before; the paint shows the old pictures
// scaled while the new ones are rendered in the background, and never waits for one.
void BM_ResizeToNewSize(benchmark::State& state) {
    static int step = 0;
    Table& t = TheTable();
    Front(t.form);
    const int waited = t.form.Deck1().WaitedRenders();
    const int standIns = t.form.Deck1().StandIns();
    for (auto _ : state) {
        ++step;
        Settle(t.form, {1500 - step % 300, 850 - step % 200});
    }
    state.counters["waited_renders_per_resize"] = benchmark::Counter(
        t.form.Deck1().WaitedRenders() - waited, benchmark::Counter::kAvgIterations);
    state.counters["scaled_stand_ins_per_resize"] = benchmark::Counter(
        t.form.Deck1().StandIns() - standIns, benchmark::Counter::kAvgIterations);
    Settle(t.form, kBig);
}
BENCHMARK(BM_ResizeToNewSize)->Unit(benchmark::kMillisecond)->Iterations(20);

// A one-megabyte chat line from the peer, arriving as the socket delivers it, to the repaint:
// the time the window does not answer.
void BM_PeerChatLineOneMegabyte(benchmark::State& state) {
    Table& t = TheTable();
    Front(t.form);
    Settle(t.form, kBig);
    const std::string body = "(C:" + std::string(1 << 20, 'x') + ")";
    constexpr std::size_t kChunk = 64 * 1024;
    for (auto _ : state) {
        for (std::size_t at = 0; at < body.size(); at += kChunk) {
            t.form.game().tcpTalker_DataArrival(0, body.substr(at, kChunk));
        }
        Flush();
    }
}
BENCHMARK(BM_PeerChatLineOneMegabyte)->Unit(benchmark::kMillisecond);

// A peer chat line made to stall the text layout: thousands of combining marks on each of a
// few characters, in one script or another, from arrival to the repaint. The filter leaves a
// few marks per character, so each line costs about what a plain one does.
void BM_PeerChatLineOfMarks(benchmark::State& state) {
    static const char* const kPiles[] = {"\u0301", "\u05b0", "\u0e49", "\u0f74", "\u20dd"};
    const std::string mark = kPiles[state.range(0)];
    std::string text;
    for (int base = 0; base < 4; ++base) {
        text += "a";
        for (int i = 0; i < 1000; ++i) text += mark;
    }
    Table& t = TheTable();
    Settle(t.form, kBig);
    for (auto _ : state) {
        t.form.game().tcpTalker_DataArrival(0, "(C:" + text + ")");
        Flush();
    }
}
BENCHMARK(BM_PeerChatLineOfMarks)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// A hundred moves logged one after another, each painted, with the log panel shown and
// already holding state.range(0) lines (20,000 is its cap: from there every new line puts
// out the oldest).
void BM_LogHundredLines(benchmark::State& state) {
    static std::unique_ptr<Table> logged;
    if (!logged) logged = std::make_unique<Table>(true);
    logged->form.findChild<QDockWidget*>("dockLog")->show();
    Settle(logged->form, kSmall);
    const auto lines = [] { return static_cast<long>(logged->form.LogPanel().Lines().size()); };
    const parlino::MoveEvent move{parlino::MoveEvent::Kind::Draw, parlino::Side::Remote, {0}};
    const long wanted = state.range(0);
    long paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The log as long as asked: a fresh window for a short one, filled up for a long one.
        if (lines() > wanted && wanted < parlino::app::GameLogPanel::kMaxLines) {
            logged.reset();
            logged = std::make_unique<Table>(true);
            logged->form.findChild<QDockWidget*>("dockLog")->show();
            Settle(logged->form, kSmall);
        }
        Front(logged->form);
        Table& now = *logged;
        for (long n = lines(); n < wanted; ++n) now.form.OnMove(move);
        // Whatever the window still does after the deal or in the background is done before
        // the clock runs.
        now.form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
        Flush();
        const long before = Paints().count;
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            now.form.OnMove(move);
            Flush();
        }
        state.PauseTiming();
        paints += Paints().count - before;
        state.ResumeTiming();
    }
    state.counters["paint_events"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    logged.reset();
}
BENCHMARK(BM_LogHundredLines)
    ->Arg(100)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    table.reset();
    floorWindow.reset();
    return 0;
}
