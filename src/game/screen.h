// SPDX-License-Identifier: GPL-3.0-or-later
// The Screen port: everything the game asks of the window (or of a headless front end).
// The core changes its state first and then asks the Screen to show it.
#pragma once

#include <optional>
#include <string>

#include "game/outcomes.h"
#include "game/request.h"

namespace parlino {

constexpr int kColourBlack = 0;
constexpr int kColourRed = 255;        // red in the low byte
constexpr int kColourBlue = 16711680;  // blue in the high byte

struct ScoreBoard {
    std::string Scores;          // lblScores
    std::string TotGamesPlayed;  // lblTotGamesPlayed
    std::string LocalScore;      // lblLocalScore
    std::string RemoteScore;     // lblRemoteScore
    std::string Float;           // lblFloat
    bool operator==(const ScoreBoard&) const = default;
};

// The status label. A colour of -1 or a scale of 0 leaves that property as it is; a scale of
// 1 gives the label its base font size, 2 twice that (the local player's turn).
struct StatusLine {
    std::string Caption;
    int Colour = -1;
    int FontScale = 0;
    bool operator==(const StatusLine&) const = default;
};

class Screen {
public:
    virtual ~Screen() = default;

    // Hands the front end a request: a box to show, an address to ask for, a pause to hold.
    // A front end that answers at once returns the answer, and the game goes on with it as
    // soon as this returns (never from inside it). One that shows a box or starts a timer
    // returns nothing and calls Game::Answered(request.id, reply) when the player has
    // answered or the pause is over. The game hands out one request at a time.
    virtual std::optional<Reply> Ask(const Request& request) = 0;

    // Redraws from the game's state: "L" local hand, "R" remote hand, "B" both.
    virtual void RefreshHands(char which) = 0;
    virtual void RefreshUpPile() = 0;
    virtual void RefreshMelds() = 0;
    // Redraws one meld column, the only one a meld or lay-off changed; a front end that
    // cannot draw one column alone redraws them all.
    virtual void RefreshMeldColumn(int column) {
        (void)column;
        RefreshMelds();
    }
    virtual void ShowScores(const ScoreBoard& board) = 0;
    virtual void ShowStatus(const StatusLine& status) = 0;
    virtual void SetStackPicture(int picture) = 0;
    virtual void SetCardsLeft(const std::string& caption) = 0;
    // Frames (1) or unframes (0) one up-pile image and repaints it at once.
    virtual void SetUpPileBorder(int slot, int style) = 0;
    // Frames (1, selected) or unframes (0) one local hand image.
    virtual void SetLocalBorder(int slot, int style) = 0;
    virtual void SetConnectMenusEnabled(bool enabled) = 0;

    // The round and game result window; not modal.
    virtual void ShowResult(const std::string& text) = 0;
    virtual void AddChatLine(const std::string& line) = 0;
    virtual void SetClipboard(const std::string& text) = 0;

    // The main window has been unloaded: close it and end the program.
    virtual void Unload() = 0;
    // End the program at once, with no unload and no question.
    virtual void EndProgram() = 0;

    // Typed outcomes, told beside the boxes above; a front end listens to what it needs.
    virtual void OnMove(const MoveEvent&) {}
    virtual void OnRoundSettled(const RoundSummary&) {}
    virtual void OnGameOver(const GameResult&) {}
    virtual void OnErrorReported(const ErrorReport&) {}
    virtual void OnPeerBodyRefused(const RefusedBody&) {}
    // The connection was ended after the peer's refused bodies reached kMaxRefusedBodies.
    virtual void OnPeerCutOff(int /*refused*/) {}
    // A client closed before sending a byte; the host listens again.
    virtual void OnSilentPeerLeft() {}
    virtual void OnPeerGone() {}
    // The client has started connecting to host:port; the deal or "Unable to Connect." ends it.
    virtual void OnConnecting(const std::string& /*host*/, int /*port*/) {}
    // A round has been dealt, fairly or openly.
    virtual void OnDealKind(DealKind) {}
    // The other program broke a fair round; the game ends after this.
    virtual void OnRulesBroken(const RulesBroken&) {}
};

}  // namespace parlino
