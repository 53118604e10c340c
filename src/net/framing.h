// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the byte stream into message bodies: every body travels as "(" + body + ")". The
// one place where the stream is framed; the game's receive buffer and the computer
// opponent's trace both read frames through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

#include "game/encoding.h"

namespace parlino {

// A frame that is still open: its bytes so far (the opening character first), and whether
// the rest of it, past the longest body of its kind, is being dropped up to its ")".
struct OpenFrame {
    std::string& bytes;
    bool& dropping;
};

namespace framing {

inline bool IsChat(const std::string& frame) {
    return frame.size() > kKindLength && frame.compare(1, kKindLength, kChatBody) == 0;
}

// How many more bytes the open frame may take, given what comes next: a chat frame up to the
// chat cap, any other up to the move cap. Until its kind is known the frame is tiny anyway.
inline std::size_t Room(const std::string& frame, const std::string& data, std::size_t at) {
    std::string head = frame.substr(0, 1 + kKindLength);
    if (head.size() < 1 + kKindLength) head += data.substr(at, 1 + kKindLength - head.size());
    const bool chat = head.size() < 1 + kKindLength || head.compare(1, kKindLength, kChatBody) == 0;
    const bool ours = !chat && head.compare(1, kKindLength, kParlinoBody) == 0;
    const std::size_t cap = chat ? kMaxChatFrame : ours ? kMaxParlinoFrame : kMaxMoveFrame;
    return frame.size() >= cap ? 0 : cap - frame.size();
}

}  // namespace framing

// Reads `data` into the open frame and hands every complete body to `onBody(body, end)`,
// where `end` is how many bytes of `data` have been consumed once this frame is complete; an
// incomplete frame stays open for the next arrival. A stream that does not start a frame is
// taken as if it did. Empty bodies are skipped. A frame longer than any body of its kind
// keeps no more than that: a chat frame is handed on with its head when it closes; any other
// is dropped, and `onOverlong(head)` is told once, when it passes the cap. An `onBody` that
// returns false stops the reading there: the bytes of `data` past `end` are left to the
// caller.
template <typename OnBody, typename OnOverlong>
void ReadFrames(OpenFrame frame, const std::string& data, OnBody&& onBody,
                OnOverlong&& onOverlong) {
    if (data.empty()) return;
    std::string& open = frame.bytes;
    if (!frame.dropping && (open.empty() ? data.front() : open.front()) != '(')
        open.insert(open.begin(), '(');
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t close = data.find(')', at);
        const std::size_t end = close == std::string::npos ? data.size() : close;
        if (!frame.dropping) {
            const std::size_t take = std::min(end - at, framing::Room(open, data, at));
            open.append(data, at, take);
            if (take < end - at) {
                frame.dropping = true;
                if (!framing::IsChat(open)) {
                    const std::string head = open.substr(1);
                    open.clear();
                    onOverlong(head);
                }
            }
        }
        if (close == std::string::npos) return;
        frame.dropping = false;
        const std::string body = open.size() > 1 ? open.substr(1) : std::string();
        open.clear();
        at = close + 1;
        if (body.empty()) continue;
        if constexpr (std::is_same_v<decltype(onBody(body, at)), bool>) {
            if (!onBody(body, at)) return;
        } else {
            onBody(body, at);
        }
    }
}

}  // namespace parlino
