// Making the connection and ending it: hosting, connecting, accepting the one client, a
// lost peer, and quitting.
#include "game/game.h"
#include "game/texts.h"

namespace parlino {

void Game::mnuServer_Click() {
    Event("mnuServer_Click", [&] {
        Guard("mnuServer_Click", [&] { link_.Listen(port_); });
        waitingCaption_ = text::kWaitingForClient + link_.LocalIP() + text::kWaitingForClientEnd;
        listening_ = true;
        screen_.ShowStatus({waitingCaption_, -1, 0});
        screen_.SetConnectMenusEnabled(false);
    });
}

void Game::tcpTalker_ConnectionRequest(int index, long requestId) {
    if (ended_ || Defer({Pending::ConnectionRequest, index, {}, requestId})) return;
    Event("tcpTalker_ConnectionRequest", [&] {
        if (index != 0) return;
        // One partner per run: a further request while a game runs is turned away at once.
        if (st_.Role != kNotConnected) {
            link_.Refuse(requestId);
            return;
        }
        link_.Accept(requestId);
        st_.Role = kServer;
        listening_ = false;
        ShuffleStack();
    });
}

void Game::mnuClient_Click() {
    Event("mnuClient_Click", [&] {
        const std::string address =
            screen_.InputBox(text::kHostPrompt, text::kHostTitle, text::kHostDefault);
        if (address.empty()) return;
        Guard("mnuClient_Click", [&] { link_.Connect(address, port_); });
        const int state = link_.State(0);
        if (state >= kStatePending && state <= kStateConnected) {
            st_.Role = kClient;
            screen_.SetConnectMenusEnabled(false);
        } else {
            Message(text::kUnableToConnect);
            link_.Close(0);
        }
    });
}

void Game::tcpTalker_ConnectFailed(int index) {
    if (ended_ || Defer({Pending::ConnectFailed, index, {}})) return;
    Event("tcpTalker_ConnectFailed", [&] {
        if (index != 0 || st_.Role != kClient || link_.State(0) == kStateConnected) return;
        Message(text::kUnableToConnect);
        link_.Close(0);
        st_.Role = kNotConnected;
        screen_.SetConnectMenusEnabled(true);
        screen_.ShowStatus({st_.Role, kColourBlack, 0});
    });
}

void Game::tcpTalker_Close(int index) {
    if (ended_ || Defer({Pending::Close, index, {}})) return;
    Event("tcpTalker_Close", [&] {
        screen_.OnPeerGone();
        Message(text::kPeerGone);
        Unload();
    });
}

void Game::mnuQuit_Click() {
    Event("mnuQuit_Click", [&] {
        if (Form_Unload()) Unload();
    });
}

bool Game::Form_Unload() {
    bool unload = true;
    try {
        Guard("Form_Unload", [&] {
            if (link_.State(GameSocket()) == kStateConnected) {
                unload =
                    screen_.MsgBox(text::kSureToQuit, Buttons::YesNo, "", Icon::None) == kAnswerYes;
            }
        });
    } catch (const ProgramEnd&) {
    }
    return unload;
}

}  // namespace parlino
