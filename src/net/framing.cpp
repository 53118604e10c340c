// Message framing: every body travels as "(" + body + ")"; the receiver buffers what has
// arrived and cuts complete bodies out of it.
#include <algorithm>

#include "game/encoding.h"
#include "game/game.h"
#include "game/texts.h"
#include "net/peer_check.h"

namespace parlino {

namespace {

// The frame so far (with what arrives next) opens a chat body.
bool OpensChat(const std::string& frame, const std::string& data, std::size_t at) {
    std::string head = frame.substr(0, 1 + kKindLength);
    if (head.size() < 1 + kKindLength) head += data.substr(at, 1 + kKindLength - head.size());
    return head.size() < 1 + kKindLength || head.compare(1, kKindLength, kChatBody) == 0;
}

bool IsChatFrame(const std::string& frame) {
    return frame.size() > kKindLength && frame.compare(1, kKindLength, kChatBody) == 0;
}

// How many more characters the open frame may take.
std::size_t FrameRoom(const std::string& frame, const std::string& data, std::size_t at) {
    const std::size_t cap = OpensChat(frame, data, at) ? kMaxChatFrame : kMaxMoveFrame;
    return frame.size() >= cap ? 0 : cap - frame.size();
}

}  // namespace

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
    heardFromPeer_ = true;
    std::string& frame = st_.RecvBuffer;  // the frame not yet closed, its opening character first
    if (!skipping_ && (frame.empty() ? data.front() : frame.front()) != '(') frame.insert(0, "(");
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t close = data.find(')', at);
        const std::size_t end = close == std::string::npos ? data.size() : close;
        if (!skipping_) {
            // Never more than the longest body of its kind: the rest of an overlong frame is
            // dropped as it comes, so memory stays bounded whatever the peer sends.
            const std::size_t room = FrameRoom(frame, data, at);
            const std::size_t take = std::min(end - at, room);
            frame.append(data, at, take);
            if (take < end - at) {
                skipping_ = true;
                if (!IsChatFrame(frame)) {
                    screen_.OnPeerBodyRefused({Excerpt(frame.substr(1)), text::kFrameTooLong});
                    frame.clear();
                    ReportError("tcpTalker_DataArrival", kInvalidCall,
                                "Invalid procedure call or argument");
                }
            }
        }
        if (close == std::string::npos) break;
        // A frame is complete: an overlong chat line goes on with its head, cut.
        skipping_ = false;
        if (frame.size() > 1) {
            const std::string body = frame.substr(1);
            frame.clear();
            Guard("tcpTalker_DataArrival", [&] { Data_Process(body); });
        } else {
            frame.clear();
        }
        at = close + 1;
    }
}

}  // namespace parlino
