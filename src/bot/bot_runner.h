// parlino-bot's event loop side: one game over the real socket, the bot's moves on timers so
// that it never acts inside one of the core's procedures, the round lines, the trace file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bot/bot_screen.h"
#include "bot/options.h"
#include "bot/strategy.h"
#include "game/game.h"
#include "net/socket.h"

namespace parlino::bot {

class Runner : public QObject {
    Q_OBJECT
public:
    Runner(const Options& options, std::ostream& out, std::ostream& err, QObject* parent = nullptr);
    ~Runner() override;

    // Listens or connects. A failure at once finishes the run before this returns.
    void Start();

    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }
    int ListeningPort() const { return talker_.ListeningPort(); }
    int GamesDone() const { return gamesDone_; }
    const Game& GameState() const { return game_; }

signals:
    void finished(int exitCode);

private:
    void OnConnectionRequest(int index, long requestId);
    void OnData(int index, const QByteArray& data);
    void OnPeerClosed(int index);
    void OnConnectFailed(int index);
    void OnMoveDue();
    // The strong level searches on a worker while the event loop goes on; the move comes
    // back as a queued call, and is dropped if anything happened to the game meanwhile.
    void StartSearch();
    void OnSearched(long generation, std::optional<Move> move);
    void Play(const std::optional<Move>& move);

    void NoteSent(const std::string& frame);
    void NoteRound(const RoundSummary& r);
    void NoteGameOver(const GameResult& r);
    void AfterEvent();
    void WriteTrace();
    int Verdict() const;
    void Finish(int code);
    void Log(const std::string& line);
    std::string Role() const;

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    BotScreen screen_;
    tcpTalker talker_;
    Game game_{screen_, talker_};
    Player player_;
    QTimer moveTimer_;
    QThreadPool searchPool_;
    std::atomic<bool> cancelSearch_{false};
    bool searching_ = false;
    std::optional<std::optional<Move>> searched_;  // the finished search's answer
    long searchedAt_ = 0;                          // the generation it answers
    long generation_ = 0;                          // counts the events that change the game
    std::ofstream trace_;

    std::vector<std::pair<std::string, std::string>> messages_;  // sender, body; this event
    std::string received_;                                       // an incomplete frame
    long sequence_ = 0;
    int gamesDone_ = 0;
    int turnMoves_ = 0;
    bool stuck_ = false;
    bool listenFailed_ = false;
    bool finished_ = false;
    int exitCode_ = kExitClean;
};

}  // namespace parlino::bot
