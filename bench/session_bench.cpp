// SPDX-License-Identifier: GPL-3.0-or-later
// A whole evening at the window: the window hosts a session of games against an in-memory
// client, both sides playing the default level's choices, the window's through its own click
// handlers, with the game log shown and every step painted. Prints the main thread's CPU per
// game that the window spends (the time the two sides spend choosing is left out), for the
// first games and the last, and its growth.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb
//       build/bench/bench/session_bench [games, 200 unless given]
#include <QApplication>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bot/bot_screen.h"
#include "bot/moves.h"
#include "bot/strategy.h"
#include "drain.h"
#include "net/queue_link.h"

namespace {

using parlino::Game;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Thread CPU spent in what it wraps, added up.
struct Stopwatch {
    double total = 0;
    template <typename F>
    auto operator()(F&& f) {
        const double start = ThreadCpuMs();
        struct Add {
            Stopwatch& w;
            double start;
            ~Add() { w.total += ThreadCpuMs() - start; }
        } add{*this, start};
        return f();
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;

    QTemporaryDir settings;
    parlino::QueueLink windowLink(1);
    parlino::app::Form1Options o;
    o.maximiseOnActivate = false;
    o.end = [](int) {};
    o.msgBox = [](const std::string&, parlino::Buttons, const std::string&, parlino::Icon) {
        return parlino::kAnswerYes;
    };
    o.settingsFile = settings.filePath("settings.ini");
    o.showLog = true;
    parlino::app::Form1 form(windowLink, o);
    form.show();
    form.resize(1600, 900);
    form.findChild<QDockWidget*>("dockLog")->show();
    for (int i = 0; i < 400 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    form.game().SetPauseMilliseconds(0);

    parlino::bot::BotScreen clientScreen;
    parlino::QueueLink clientLink(0);
    Game client(clientScreen, clientLink);
    client.SetPauseMilliseconds(0);
    parlino::bot::Player windowPlayer(parlino::bot::Level::Default, 11);
    parlino::bot::Player clientPlayer(parlino::bot::Level::Default, 12);

    Game& server = form.game();
    client.mnuClient_Click();
    server.tcpTalker_ConnectionRequest(0, 1);

    Stopwatch choosing;  // both sides' choices and the client's own core
    std::vector<double> perGame;
    double gameStart = ThreadCpuMs();
    double choosingAtStart = 0;
    auto gamesDone = [&] { return form.Tally().gamesWon + form.Tally().gamesLost; };
    long steps = 0;
    while (gamesDone() < games && steps < 50'000'000) {
        ++steps;
        bool acted = false;
        if (!windowLink.outbox.empty()) {
            const std::string frame = windowLink.outbox.front();
            windowLink.outbox.pop_front();
            choosing([&] { client.tcpTalker_DataArrival(0, frame); });
            acted = true;
        } else if (!clientLink.outbox.empty()) {
            const std::string frame = clientLink.outbox.front();
            clientLink.outbox.pop_front();
            server.tcpTalker_DataArrival(1, frame);
            acted = true;
        } else if (server.State().MyTurn != 0 && !server.RoundSettled()) {
            if (const auto move = choosing([&] { return windowPlayer.Choose(server); })) {
                parlino::bot::Perform(server, *move);
                acted = true;
            }
        } else if (client.State().MyTurn != 0 && !client.RoundSettled()) {
            if (const auto move = choosing([&] { return clientPlayer.Choose(client); })) {
                choosing([&] { parlino::bot::Perform(client, *move); });
                acted = true;
            }
        }
        // The window takes in and paints what happened, and finishes whatever that starts, as
        // it would in the pause before the next move.
        parlino::bench::Drain();
        if (!acted) QThread::msleep(1);
        if (static_cast<int>(perGame.size()) < gamesDone()) {
            const double now = ThreadCpuMs();
            perGame.push_back((now - gameStart) - (choosing.total - choosingAtStart));
            std::fprintf(stderr, "game %zu: %.1f ms, %d log lines\n", perGame.size(),
                         perGame.back(), static_cast<int>(form.LogPanel().Lines().size()));
            gameStart = now;
            choosingAtStart = choosing.total;
        }
    }
    if (static_cast<int>(perGame.size()) < games) {
        std::printf("the session stopped after %zu games\n", perGame.size());
        return 1;
    }
    const std::vector<double> first(perGame.begin(), perGame.begin() + 10);
    const std::vector<double> last(perGame.end() - 10, perGame.end());
    const double a = Median(first), b = Median(last);
    std::printf("games %d, log lines at the end %d\n", games,
                static_cast<int>(form.LogPanel().Lines().size()));
    std::printf("window CPU per game, median of games 1-10: %.1f ms\n", a);
    std::printf("window CPU per game, median of games %d-%d: %.1f ms\n", games - 9, games, b);
    std::printf("last / first: %.2f\n", b / a);
    return 0;
}
