// SPDX-License-Identifier: GPL-3.0-or-later
// Message framing: every body travels as "(" + body + ")"; the receiver buffers what has
// arrived and cuts complete bodies out of it.
#include "net/framing.h"

#include "game/game.h"
#include "game/texts.h"
#include "net/chat_text.h"
#include "net/peer_check.h"

namespace parlino {

// The head an overlong chat frame keeps must hold more than the chat panel shows even when
// every character came escaped (eight bytes), so the panel's own cut marks where it ends.
static_assert(kMaxChatFrame > kKindLength + 8 * kMaxPeerChatChars);

void Game::TalkToRemote(const std::string& message) {
    bool sent = false;
    Guard("TalkToRemote", [&] {
        const int socket = GameSocket();
        if (link_.State(socket) == kStateConnected) {
            link_.SendData(socket, "(" + message + ")");
            sent = true;
        }
    });
    if (sent) return;
    // The command that wanted to send goes no further: the program ends.
    screen_.OnPeerGone();
    Message(text::kPeerGone);
    Unload();
}

void Game::tcpTalker_DataArrival(int index, const std::string& data) {
    if (!ended_ && depth_ > 0) AnswerDrawEarly(data);
    if (ended_ || Defer({Pending::Data, index, data})) return;
    Event("tcpTalker_DataArrival", [&] { DataArrival(data); });
}

void Game::DataArrival(const std::string& data) {
    ReadFrames(
        {st_.RecvBuffer, dropping_}, data,
        [&](const std::string& body, std::size_t) {
            if (peerTally_.dropped) return;
            Guard("tcpTalker_DataArrival", [&] { Data_Process(body); });
        },
        [&](const std::string& head) {
            if (peerTally_.dropped) return;
            PeerRefused("tcpTalker_DataArrival", kInvalidCall, "Invalid procedure call or argument",
                        {Excerpt(head), text::kFrameTooLong});
        });
    // Never a player: forgotten, as if it had closed without a word.
    if (peerTally_.dropped) ListenAgain();
}

}  // namespace parlino
