// SPDX-License-Identifier: GPL-3.0-or-later
// Making the connection and ending it: hosting, connecting, accepting the one client, a
// lost peer, and quitting.
#include "game/encoding.h"
#include "game/game.h"
#include "game/texts.h"
#include "net/host_address.h"
#include "private/invitation.h"

namespace parlino {

namespace {

// The socket's numbers for a port that cannot be bound: in use, not permitted, no such
// local address.
bool CannotBind(int number) {
    return number == 10048 || number == 10013 || number == 10049;
}

std::string ListenFailureText(int port, const RuntimeError& e) {
    const std::string where = port == 0 ? "a free port" : "port " + std::to_string(port);
    if (e.Number() == 10048) {
        return "Cannot host a game: " + where +
               " is already in use on this computer, perhaps by another copy of Parlino. "
               "Close it and try again.";
    }
    return "Cannot host a game on " + where + ": " + e.Description() + ".";
}

}  // namespace

void Game::mnuServer_Click() {
    PlayCommand("mnuServer_Click", [&] {
        // A port that cannot be bound must not look like a server waiting for its client:
        // the player is told, and can host again or connect.
        bool bound = true;
        Guard("mnuServer_Click", [&] {
            try {
                link_.Listen(port_);
            } catch (const RuntimeError& e) {
                if (!CannotBind(e.Number())) throw;
                bound = false;
                Message(ListenFailureText(port_, e), "", [this] {
                    screen_.ShowStatus({st_.Role, kColourBlack, 0});
                    screen_.SetConnectMenusEnabled(true);
                });
            }
        });
        if (!bound) return;
        waitingCaption_ = text::kWaitingForClient + link_.LocalIP() + text::kWaitingForClientEnd;
        listening_ = true;
        screen_.ShowStatus({waitingCaption_, -1, 0});
        screen_.SetConnectMenusEnabled(false);
    });
}

void Game::tcpTalker_ConnectionRequest(int index, long requestId) {
    Event("tcpTalker_ConnectionRequest", [&] {
        if (index != 0) return;
        // One partner per run: a further request while a game runs is turned away at once.
        if (st_.Role != kNotConnected) {
            if (!KeepWaiting(requestId)) link_.Refuse(requestId);
            return;
        }
        link_.Accept(requestId);
        peerTally_ = PeerTally{};
        st_.Role = kServer;
        listening_ = false;
        ShuffleStack();
    });
}

void Game::mnuClient_Click() {
    PlayCommand("mnuClient_Click", [&] {
        Ask(Request::InputBox(text::kHostPrompt, text::kHostTitle, hostDefault_),
            [this](const Reply& reply) {
                const Invitation invitation = ParseInvitation(reply.typed, port_);
                if (invitation.address.refused.empty()) {
                    ConnectTo(invitation);
                } else {
                    Message(invitation.address.refused, "",
                            [this, invitation] { ConnectTo(invitation); });
                }
            });
    });
}

void Game::ConnectTo(const Invitation& invitation) {
    const HostAddress& address = invitation.address;
    if (address.host.empty()) return;
    link_.OfferCode(invitation.code);
    Guard("mnuClient_Click", [&] { link_.Connect(address.host, address.port); });
    const int state = link_.State(0);
    if (state >= kStatePending && state <= kStateConnected) {
        st_.Role = kClient;
        screen_.SetConnectMenusEnabled(false);
        screen_.OnConnecting(address.host, address.port);
    } else {
        Message(text::kUnableToConnect, "", [this] { link_.Close(0); });
    }
}

void Game::StopListening() {
    Command("StopListening", [&] {
        if (st_.Role != kNotConnected || !listening_) return;
        link_.Close(0);
        listening_ = false;
        screen_.ShowStatus({st_.Role, kColourBlack, 0});
        screen_.SetConnectMenusEnabled(true);
    });
}

void Game::CancelConnecting() {
    Command("CancelConnecting", [&] {
        if (st_.Role != kClient || link_.State(0) == kStateConnected) return;
        link_.Close(0);
        st_.Role = kNotConnected;
        screen_.SetConnectMenusEnabled(true);
        screen_.ShowStatus({st_.Role, kColourBlack, 0});
    });
}

void Game::tcpTalker_ConnectFailed(int index) {
    Event("tcpTalker_ConnectFailed", [&] {
        if (index != 0 || st_.Role != kClient || link_.State(0) == kStateConnected) return;
        Message(text::kUnableToConnect, "", [this] {
            link_.Close(0);
            st_.Role = kNotConnected;
            screen_.SetConnectMenusEnabled(true);
            screen_.ShowStatus({st_.Role, kColourBlack, 0});
        });
    });
}

void Game::tcpTalker_Close(int index) {
    (void)index;
    Event("tcpTalker_Close", [&] {
        if (st_.Role == kServer && !peerTally_.proven) {
            ListenAgain();
            return;
        }
        PeerGone();
    });
}

void Game::PeerGone() {
    screen_.OnPeerGone();
    Message(text::kPeerGone, "", [this] {
        if (st_.Role != kServer) Unload();
        Ask(Request::PlayAgain(), [this](const Reply& reply) {
            if (reply.answer != kAnswerYes) Unload();
            ForgetClient();
        });
    });
    throw Stop{};
}

// A client that closed, or sent what no game sends, before any move of the game (a port scan,
// a probe, a web browser) never played: the host forgets the round it dealt and waits for the
// next client, who gets a game of its own.
void Game::ListenAgain() {
    ForgetClient();
    screen_.OnSilentPeerLeft();
    screen_.ShowStatus({text::kSilentPeerLeft + waitingCaption_, kColourBlack, 1});
    if (!waitingRequests_.empty()) {
        const long next = waitingRequests_.front();
        waitingRequests_.pop_front();
        tcpTalker_ConnectionRequest(0, next);
    }
}

void Game::NewGameWithNextClient() {
    Command("NewGameWithNextClient", [&] {
        if (st_.Role != kServer) return;
        ForgetClient();
        screen_.ShowStatus({waitingCaption_, kColourBlack, 1});
    });
}

void Game::ForgetClient() {
    Guard("tcpTalker_Close", [&] { link_.Unload(1); });
    peerTally_ = PeerTally{};
    unread_.clear();
    const TableState before = st_;
    st_ = TableState{};
    st_.RevealMode = before.RevealMode;
    dropping_ = false;
    ClearTable();
    RefreshUpPile();
    screen_.SetStackPicture(kEmptyStack);
    screen_.SetCardsLeft("");
    RefreshHands('B');
    screen_.ShowScores({text::kScoresBeforeAGame, text::kGamesPlayedBeforeAGame,
                        text::kYourScoreBeforeAGame, text::kOpponentScoreBeforeAGame, ""});
    listening_ = true;
}

void Game::mnuQuit_Click() {
    Command("mnuQuit_Click", [&] {
        if (Form_Unload()) Unload();
    });
}

bool Game::Form_Unload() {
    // A box or the pause is still outstanding: the window stays, as it does under a modal box.
    if (ended_) return true;
    if (Waiting()) return false;
    bool unload = true;
    Run("Form_Unload", [&] {
        if (link_.State(GameSocket()) != kStateConnected) return;
        unload = false;
        Ask(Request::MessageBox(text::kSureToQuit, Buttons::YesNo, "", Icon::None),
            [this](const Reply& reply) {
                if (reply.answer == kAnswerYes) Unload();
            });
    });
    return unload;
}

}  // namespace parlino
