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
    // The command that wanted to send goes no further: the program ends once the player has
    // read why.
    screen_.OnPeerGone();
    Message(text::kPeerGone, "", [this] { Unload(); });
    throw Stop{};
}

void Game::tcpTalker_DataArrival(int index, const std::string& data) {
    (void)index;
    if (ended_) return;
    // While an answer is awaited (or an arrival is being framed) the bytes wait their turn
    // behind the ones before them; a link that holds its input sends none meanwhile.
    if (Waiting() || framing_) {
        unread_ += data;
        if (Waiting()) Run("tcpTalker_DataArrival", [&] { AnswerDrawEarly(); });
        if (unread_.size() > kMaxParlinoFrame) link_.HoldIncoming(true);
        return;
    }
    Event("tcpTalker_DataArrival", [&] { DataArrival(data); });
}

void Game::DataArrival(const std::string& arrived) {
    struct Framing {
        bool& flag;
        explicit Framing(bool& f) : flag(f) { flag = true; }
        ~Framing() { flag = false; }
    } framing(framing_);
    std::string data = arrived;
    for (;;) {
        ReadFrames(
            {st_.RecvBuffer, dropping_}, data,
            [&](const std::string& body, std::size_t end) {
                if (ended_) return false;
                // A body after one that asked the player waits for the answer, and so does
                // everything behind it.
                if (Waiting() || !unread_.empty()) {
                    unread_ = "(" + body + ")" + data.substr(end) + unread_;
                    return false;
                }
                if (peerTally_.dropped) return true;
                Guard("tcpTalker_DataArrival", [&] { Data_Process(body); });
                return true;
            },
            [&](const std::string& head) {
                if (peerTally_.dropped) return;
                PeerRefused("tcpTalker_DataArrival", kInvalidCall,
                            "Invalid procedure call or argument",
                            {Excerpt(head), text::kFrameTooLong});
            });
        if (ended_ || Waiting() || unread_.empty() || peerTally_.dropped) break;
        data = std::exchange(unread_, {});
    }
    // Never a player: forgotten, as if it had closed without a word.
    if (peerTally_.dropped) {
        ListenAgain();
    } else if (!Waiting()) {
        link_.HoldIncoming(false);
    }
}

}  // namespace parlino
