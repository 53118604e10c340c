// Message framing: every body travels as "(" + body + ")"; the receiver buffers what has
// arrived and cuts complete bodies out of it.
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
    if (data.empty()) return;
    std::string& buffer = st_.RecvBuffer;
    buffer += data;
    if (buffer.front() != '(') buffer.insert(buffer.begin(), '(');
    // Bodies are cut out from `start` on and the consumed part dropped once at the end, so a
    // large arrival of many frames costs time in proportion to its length.
    std::size_t start = 0;
    for (auto close = buffer.find(')'); close != std::string::npos;
         close = buffer.find(')', start)) {
        if (close - start > 1) {
            const std::string body = buffer.substr(start + 1, close - start - 1);
            Guard("tcpTalker_DataArrival", [&] { Data_Process(body); });
        }
        start = close + 1;
    }
    buffer.erase(0, start);
}

}  // namespace parlino
