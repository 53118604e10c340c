// SPDX-License-Identifier: GPL-3.0-or-later
// A click on a card every 50 ms, timed from the click to the card's repaint, with the
// window alone on the machine and while two Expert opponents search beside it, in turns (each
// with the strong level's default search at the default think time, one move after another,
// on a position from a real deal). Prints the median, p99 and largest latency of each and
// the ratios.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb
//       build/bench/bench/click_bench [clicks per phase, 200 unless given]
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/form1.h"
#include "bot/local_match.h"
#include "bot/search.h"
#include "drain.h"
#include "support/fake_link.h"

namespace {

using parlino::bench::Click;

// Notes when the watched widget has been painted.
class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return false;
    }
};

// An Expert opponent thinking about a position over and over, as it would move after move.
class Searcher {
public:
    explicit Searcher(std::uint64_t seed) {
        parlino::bot::LocalMatch match(parlino::bot::Level::Default, parlino::bot::Level::Default,
                                       seed);
        match.Connect();
        for (int i = 0; i < 100000; ++i) {
            const parlino::TableState& st = match.Server().State();
            if (!match.InFlight() && st.MyTurn != 0 && st.HasDrawn != 0 &&
                !match.Server().RoundSettled()) {
                break;
            }
            match.Step();
        }
        parlino::bot::Player observer(parlino::bot::Level::Strong, seed);
        view_ = observer.Observe(match.Server());
        thread_ = std::thread([this, seed] {
            parlino::bot::Player strong(parlino::bot::Level::Strong, seed);
            while (!stop_) {
                if (!run_) {
                    searching_ = false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                searching_ = true;
                strong.SetBudget(
                    parlino::bot::ThinkBudget(800, 0, 0, parlino::bot::SearchBudget::Clock::now()));
                strong.Choose(view_);
                ++moves;
            }
        });
    }
    ~Searcher() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<int> moves{0};
    // Searching starts again with the next move; stopped, the move under way is finished.
    void Run(bool run) { run_ = run; }
    bool Searching() const { return searching_; }

private:
    parlino::bot::PlayerView view_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> run_{false};
    std::atomic<bool> searching_{false};
    std::thread thread_;
};

struct Figures {
    double median, p99, max;
};

Figures Of(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

// Clicks the card every 50 ms, the window idling in its event loop in between, and adds
// each click's time to its repaint to ms.
void Measure(QWidget* card, parlino::TableState& st, int clicks, std::vector<double>& ms) {
    PaintSeen seen;
    card->installEventFilter(&seen);
    QElapsedTimer pace;
    pace.start();
    for (int i = 0; i < clicks; ++i) {
        while (pace.elapsed() < 50LL * (i + 1)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        st.MyTurn = parlino::kTrue;
        st.HasDrawn = parlino::kTrue;
        seen.seen = false;
        QElapsedTimer t;
        t.start();
        Click(card);
        for (int n = 0; n < 100000 && !seen.seen; ++n) QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    card->removeEventFilter(&seen);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int clicks = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;

    parlino::testing::FakeLink link;
    parlino::app::Form1Options o;
    o.maximiseOnActivate = false;
    o.end = [](int) {};
    o.showLog = false;
    o.msgBox = [](const std::string&, parlino::Buttons, const std::string&, parlino::Icon) {
        return parlino::kAnswerYes;
    };
    parlino::app::Form1 form(link, o);
    form.show();
    form.resize(1600, 900);
    for (int i = 0; i < 1000 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    form.Deck1().WaitUntilIdle(std::chrono::seconds(60));
    parlino::TableState& st = form.game().MutableState();
    st.Role = parlino::kServer;
    link.states[1] = parlino::kStateConnected;
    form.game().ShuffleStack();
    QCoreApplication::processEvents();
    QWidget* card = form.View().Local()[0];

    // The clicks with the Experts searching and without, in turns of 40 (two seconds each),
    // so that whatever else the machine does falls on both alike.
    std::vector<double> idleMs;
    std::vector<double> busyMs;
    int moves = 0;
    {
        Searcher a(1), b(2);
        constexpr int kTurn = 40;
        for (int done = 0; done < clicks; done += kTurn) {
            const int n = std::min(kTurn, clicks - done);
            a.Run(false);
            b.Run(false);
            for (int i = 0; i < 400 && (a.Searching() || b.Searching()); ++i) QThread::msleep(5);
            Measure(card, st, n, idleMs);
            a.Run(true);
            b.Run(true);
            QThread::msleep(100);
            Measure(card, st, n, busyMs);
        }
        a.Run(false);
        b.Run(false);
        moves = a.moves + b.moves;
    }
    const Figures idle = Of(idleMs);
    const Figures busy = Of(busyMs);
    std::printf("clicks per phase %d, Expert moves searched meanwhile %d\n", clicks, moves);
    std::printf("idle:              median %.2f ms, p99 %.2f ms, max %.2f ms\n", idle.median,
                idle.p99, idle.max);
    std::printf("two Experts search: median %.2f ms, p99 %.2f ms, max %.2f ms\n", busy.median,
                busy.p99, busy.max);
    std::printf("ratio to idle:      median %.2f, p99 %.2f, max %.2f\n", busy.median / idle.median,
                busy.p99 / idle.p99, busy.max / idle.max);
    return 0;
}
