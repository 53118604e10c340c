// SPDX-License-Identifier: GPL-3.0-or-later
// parlino-bot's event loop side: one game over the real socket, the bot's moves on timers so
// that it never acts inside one of the core's procedures, the round lines, the trace file.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bot/bot_screen.h"
#include "bot/options.h"
#include "bot/strategy.h"
#include "bot/trace.h"
#include "game/game.h"
#include "portmap/port_mapper.h"
#include "socket/resume_edge.h"
#include "socket/socket.h"
#include "socket/table_edge.h"
#include "socket/wait_edge.h"

namespace parlino::bot {

class Runner : public QObject {
    Q_OBJECT
public:
    Runner(const Options& options, std::ostream& out, std::ostream& err, QObject* parent = nullptr);
    ~Runner() override;

    // Listens or connects. A failure at once finishes the run before this returns.
    void Start();
    // SIGINT or SIGTERM: ends the run as after a game, the port mapping removed.
    void Interrupt(int signalNumber);

    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }
    int ListeningPort() const { return talker_.ListeningPort(); }
    int GamesDone() const { return gamesDone_; }
    const Game& GameState() const { return game_; }

signals:
    void finished(int exitCode);

private:
    void OnMoveDue();
    // The server has not answered in time: the attempt ends as a failed one.
    void OnConnectOverdue();
    // The strong level searches on a worker while the event loop goes on; the move comes
    // back as a queued call, and is dropped if anything happened to the game meanwhile.
    void StartSearch();
    void OnSearched(long generation, std::optional<Move> move);
    void Play(const std::optional<Move>& move);
    void StartPortMapping();
    void OnPortMapped(const portmap::Outcome& outcome);

    void NoteRound(const RoundSummary& r);
    void NoteGameOver(const GameResult& r);
    void AfterEvent();
    int Verdict() const;
    void Finish(int code);
    void Log(const std::string& line);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    BotScreen screen_;
    tcpTalker talker_;
    TableEdge edge_;
    PrivateTable table_{talker_, edge_};  // seals what passes between two Parlinos
    ResumeEdge resumeEdge_;
    resume::ResumeLink resume_{table_, resumeEdge_};  // keeps the game over a dropped link
    Trace trace_{resume_};                            // between the game and the table
    Game game_{screen_, trace_};
    WaitEdge wait_;  // the wait for the other program's part of a fair round
    Player player_;
    QTimer moveTimer_;
    QTimer connectTimer_;  // runs while a server is dialled
    bool connectUnanswered_ = false;
    std::ofstream traceFile_;
    QThreadPool searchPool_;
    std::atomic<bool> cancelSearch_{false};
    bool searching_ = false;
    std::optional<std::optional<Move>> searched_;  // the finished search's answer
    long searchedAt_ = 0;                          // the generation it answers
    long generation_ = 0;                          // counts the changes of the position
    std::vector<long> position_;                   // what the bot last saw of the table

    int gamesDone_ = 0;
    int turnMoves_ = 0;
    bool stuck_ = false;
    bool listenFailed_ = false;
    bool finished_ = false;
    int exitCode_ = kExitClean;
    // Last, so its worker is gone before anything it reports to.
    portmap::PortMapper portMapper_;
};

}  // namespace parlino::bot
