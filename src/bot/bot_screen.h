// SPDX-License-Identifier: GPL-3.0-or-later
// The computer opponent's Screen: no window. It answers Yes to every confirmation, counts
// refusals (a refused move is a fault of the bot), passes error reports and the end of the
// connection on as log lines, and tells its owner when a round or a game is over.
#pragma once

#include <functional>
#include <string>

#include "game/silent_screen.h"

namespace parlino::bot {

class BotScreen : public SilentScreen {
public:
    std::string host = "127.0.0.1";  // what the address box is answered with
    std::string connectingTo;        // the server being dialled, as a player would type it

    std::function<void(const std::string&)> onLog;      // a line for standard error
    std::function<void(const MoveEvent&)> onMove;       // a move by either side
    std::function<void(const RoundSummary&)> onRound;   // a round was settled
    std::function<void(const GameResult&)> onGameOver;  // a game ended
    std::function<void()> onEnd;                        // the program is to end

    int errors = 0;       // run-time errors the core reported
    int refusals = 0;     // moves the rules refused
    int peerRefused = 0;  // the opponent's bodies the rules refused; the first one reported
    bool peerGone = false;
    bool connectFailed = false;
    bool ended = false;
    bool endedNow = false;  // at once, after an error report was answered No (never here)

    // Answered at once, as a player who wants to finish the game would, so the game goes
    // straight on: Yes to every question, the address for the input box, the pause over.
    std::optional<Reply> Ask(const Request& request) override;
    // The bot's own think time already lets a person follow, so the core's pauses need no
    // stand-in.
    void OnMove(const MoveEvent& move) override {
        if (onMove) onMove(move);
    }
    void OnRoundSettled(const RoundSummary& summary) override {
        if (onRound) onRound(summary);
    }
    void OnGameOver(const GameResult& result) override {
        if (onGameOver) onGameOver(result);
    }
    void OnErrorReported(const ErrorReport& report) override;
    // Counted, not written: only the first refusal is reported, and the total at the end.
    void OnPeerBodyRefused(const RefusedBody& refused) override { peerRefused = refused.count; }
    void OnPeerCutOff(int refused) override;
    void OnPeerGone() override;
    void OnConnecting(const std::string& host, int port) override;
    void Unload() override;
    void EndProgram() override;

private:
    // What a box says of the bot's own play: a refusal, a failed connection.
    void Note(const Request& box);
    void Log(const std::string& line) {
        if (onLog) onLog(line);
    }
};

}  // namespace parlino::bot
