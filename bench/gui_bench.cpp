// The window's drawing costs at 1920 x 1080 with every card of the deck on the table: a full
// redraw of unchanged cards (which must render no SVG), a resize, and a chat line added to
// a short and to a long transcript.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>

#include "app/form1.h"
#include "support/fake_link.h"

namespace {

using parlino::Game;
using parlino::Integer;
using parlino::TableState;
using parlino::app::Form1;

struct Table {
    parlino::testing::FakeLink link;
    Form1 form;
    QImage canvas;

    Table() : form(link, Options()) {
        form.show();
        SetClientSize({1920, 1080});
        Deal();
    }

    static parlino::app::Form1Options Options() {
        parlino::app::Form1Options o;
        o.maximiseOnActivate = false;
        o.end = [](int) {};
        // The table alone, as in the figures measured before the log panel existed.
        o.showLog = false;
        return o;
    }

    void SetClientSize(QSize size) {
        // Whatever the menu bar and the status bar take, the window's inside gets the size.
        form.resize(size + (form.size() - form.centralWidget()->size()));
        for (int i = 0; i < 200 && form.centralWidget()->size() != size; ++i) {
            QCoreApplication::processEvents();
        }
        canvas = QImage(form.size(), QImage::Format_ARGB32_Premultiplied);
    }

    // Every card out at once: 12 in each hand, 12 on the up pile, four melds of four.
    void Deal() {
        Game& game = form.game();
        TableState& st = game.MutableState();
        Integer code = 1;
        st.LocalCount = st.RemoteCount = st.UpPileCount = 12;
        for (int i = 0; i < 12; ++i) st.LocalHand[i] = code++;
        for (int i = 0; i < 12; ++i) st.RemoteHand[i] = code++;
        for (int i = 0; i < 12; ++i) st.UpPile[i] = code++;
        for (int m = 0; m < 4; ++m) {
            const int column = game.CreateMeldColumn();
            for (int r = 0; r < 4; ++r) game.MutableMelds().Tag(column * 13 + r) = code++;
        }
        Redraw();
    }

    void Redraw() {
        Game& game = form.game();
        game.RefreshHands('B');
        game.RefreshUpPile();
        form.RefreshMelds();
        Paint();
    }

    void Paint() {
        QPainter p(&canvas);
        form.render(&p);
    }
};

Table& TheTable() {
    static Table table;
    return table;
}

void BM_FullTableRedraw(benchmark::State& state) {
    Table& t = TheTable();
    t.SetClientSize({1920, 1080});
    t.Redraw();
    const int renders = t.form.Deck1().Renders();
    for (auto _ : state) t.Redraw();
    state.counters["svg_renders"] = t.form.Deck1().Renders() - renders;
}
BENCHMARK(BM_FullTableRedraw)->Unit(benchmark::kMillisecond);

void BM_ResizeTo1920x1080(benchmark::State& state) {
    Table& t = TheTable();
    // Every size has been seen once, so only the layout and the painting are measured.
    t.SetClientSize({1600, 900});
    t.Paint();
    t.SetClientSize({1920, 1080});
    t.Paint();
    const int renders = t.form.Deck1().Renders();
    bool big = false;
    for (auto _ : state) {
        t.SetClientSize(big ? QSize(1920, 1080) : QSize(1600, 900));
        t.Paint();
        big = !big;
    }
    state.counters["svg_renders"] = t.form.Deck1().Renders() - renders;
}
BENCHMARK(BM_ResizeTo1920x1080)->Unit(benchmark::kMillisecond);

void BM_ResizeToNewSize(benchmark::State& state) {
    Table& t = TheTable();
    int step = 0;
    const int renders = t.form.Deck1().Renders();
    for (auto _ : state) {
        // A size never seen before: every picture is rendered from the SVG once.
        ++step;
        t.SetClientSize({1920 - step % 300, 1080 - step % 200});
        t.Paint();
    }
    state.counters["svg_renders_per_resize"] =
        benchmark::Counter(t.form.Deck1().Renders() - renders, benchmark::Counter::kAvgIterations);
    t.SetClientSize({1920, 1080});
}
BENCHMARK(BM_ResizeToNewSize)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AddChatLine(benchmark::State& state) {
    parlino::chat::ChatTranscript transcript;
    for (int i = 0; i < state.range(0); ++i) {
        transcript.AddChatLine(QString("OPPONENT: line %1 of the talk so far").arg(i));
    }
    for (auto _ : state) transcript.AddChatLine("YOU: one more line");
}
BENCHMARK(BM_AddChatLine)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
