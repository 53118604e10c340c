// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/trace.h"

#include <cstdio>

#include "net/framing.h"

namespace parlino::bot {

// The cap counts bytes of the body before escaping, so the result can be up to three times as
// long, plus the tail. "a b" becomes "a%20b"; a body of 600 bytes keeps 512 and ends in "~88".
std::string TraceBody(const std::string& body) {
    const std::size_t kept = std::min(body.size(), kTraceBodyLimit);
    std::string out;
    out.reserve(kept + 16);
    for (std::size_t i = 0; i < kept; ++i) {
        // Without the cast, a byte from 0x80 up could be negative and print as more than two hex
        // digits.
        const auto ch = static_cast<unsigned char>(body[i]);
        if (ch > ' ' && ch < 0x7f && ch != '%' && ch != '~') {
            out += static_cast<char>(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        }
    }
    if (kept < body.size()) {
        out += '~';
        out += std::to_string(body.size() - kept);
    }
    return out;
}

std::string Trace::Self() const {
    // With no game set this side counts as the client, and Peer() as the server.
    return game_ && game_->State().Role == kServer ? "server" : "client";
}

std::string Trace::Peer() const {
    return game_ && game_->State().Role == kServer ? "client" : "server";
}

void Trace::SendData(int element, const std::string& bytes) {
    inner_.SendData(element, bytes);
    // The game sends one whole frame at a time.
    if (bytes.size() >= 2) messages_.emplace_back(Self(), bytes.substr(1, bytes.size() - 2));
}

void Trace::tcpTalker_ConnectionRequest(int index, long requestId) {
    if (Stopped() || !game_) return;
    game_->tcpTalker_ConnectionRequest(index, requestId);
    After();
}

void Trace::tcpTalker_DataArrival(int index, const std::string& data) {
    if (Stopped() || !game_) return;
    // Handed on one frame at a time, so that each message gets its own line and digest. A
    // correct peer's frames follow each other directly, so the cut changes nothing the game
    // does with them.
    std::size_t handed = 0;
    // `consumed` is where a frame ends in `data`: with ends at 5 and 9 the game gets bytes 0-4,
    // then 5-8.
    ReadFrames(
        {buffer_, dropping_}, data,
        [&](const std::string& body, std::size_t consumed) {
            if (Stopped()) return;
            // Noted before the game handles it, so that replies sent meanwhile through SendData()
            // come after it.
            messages_.emplace_back(Peer(), body);
            game_->tcpTalker_DataArrival(index, data.substr(handed, consumed - handed));
            handed = consumed;
            After();
        },
        [](const std::string&) {});
    // Bytes after the last whole frame make no message yet, but the game needs them to complete
    // the frame later.
    if (handed < data.size() && !Stopped()) {
        game_->tcpTalker_DataArrival(index, data.substr(handed));
        After();
    }
}

void Trace::tcpTalker_Close(int index) {
    if (Stopped() || !game_) return;
    game_->tcpTalker_Close(index);
    After();
}

void Trace::tcpTalker_ConnectFailed(int index) {
    if (Stopped() || !game_) return;
    game_->tcpTalker_ConnectFailed(index);
    After();
}

void Trace::Flush() {
    if (messages_.empty()) return;
    if (out_ && *out_ && game_) {
        const std::string digest = digest_.Of(*game_);
        for (std::size_t i = 0; i < messages_.size(); ++i) {
            const bool last = i + 1 == messages_.size();
            *out_ << ++sequence_ << ' ' << messages_[i].first << ' '
                  << TraceBody(messages_[i].second) << ' ' << (last ? digest : "-") << '\n';
        }
        out_->flush();
    }
    // Cleared even when nothing was written, so the list cannot grow without an output.
    messages_.clear();
}

}  // namespace parlino::bot
