// Cutting the byte stream into message bodies: every body travels as "(" + body + ")". The
// one place where the stream is framed; the game's receive buffer and the computer
// opponent's trace both read frames through it.
#pragma once

#include <cstddef>
#include <string>

namespace parlino {

// Appends `data` to `buffer` and hands every complete body to `onBody(body, end)`, where
// `end` is how many bytes of `data` have been consumed once this frame is complete; what is
// left of an incomplete frame stays in the buffer. A buffer that does not start a frame is
// taken as if it did. Empty bodies are skipped.
template <typename OnBody>
void ReadFrames(std::string& buffer, const std::string& data, OnBody&& onBody) {
    if (data.empty()) return;
    const std::size_t held = buffer.size();
    buffer += data;
    std::size_t inserted = 0;
    if (buffer.front() != '(') {
        buffer.insert(buffer.begin(), '(');
        inserted = 1;
    }
    // Bodies are cut out from `start` on and the consumed part dropped once at the end, so a
    // large arrival of many frames costs time in proportion to its length.
    std::size_t start = 0;
    for (auto close = buffer.find(')'); close != std::string::npos;
         close = buffer.find(')', start)) {
        const std::size_t consumed = close + 1 - inserted - held;
        if (close - start > 1) onBody(buffer.substr(start + 1, close - start - 1), consumed);
        start = close + 1;
    }
    buffer.erase(0, start);
}

}  // namespace parlino
