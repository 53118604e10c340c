// Message framing: every body travels as "(" + body + ")"; the receiver buffers what has
// arrived and cuts complete bodies out of it.
#include "net/framing.h"

#include "game/game.h"
#include "game/texts.h"

namespace parlino {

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
    if (ended_ || Defer({Pending::Data, index, data})) return;
    Event("tcpTalker_DataArrival", [&] { DataArrival(data); });
}

void Game::DataArrival(const std::string& data) {
    ReadFrames(st_.RecvBuffer, data, [&](const std::string& body, std::size_t) {
        Guard("tcpTalker_DataArrival", [&] { Data_Process(body); });
    });
}

}  // namespace parlino
