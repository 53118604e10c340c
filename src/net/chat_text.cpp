// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/chat_text.h"

#include <algorithm>

#include "net/combining_marks.h"

namespace parlino {

namespace {

// Invisible format characters: bidirectional marks, embeddings, overrides and isolates,
// zero-width joiners and spaces, the byte-order mark, interlinear annotation and tag
// characters. Any of them can change how the text around it is ordered or read without
// being seen.
bool FormatControl(char32_t c) {
    return c == 0x00AD || (c >= 0x0600 && c <= 0x0605) || c == 0x061C || c == 0x06DD ||
           c == 0x070F || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

// Characters that break or end a line in a text view: the peer's words must stay on its
// own line.
bool Separator(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The length of the UTF-8 sequence that starts at text[i] and its code point, or 0 when the
// bytes there are not a well-formed sequence.
std::size_t Decode(const std::string& text, std::size_t i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t n = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        c = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return n;
}

}  // namespace

std::string PeerChatText(const std::string& utf8) {
    std::string out;
    out.reserve(std::min(utf8.size(), kMaxPeerChatChars * 4));
    std::size_t chars = 0;
    int marks = 0;  // the marks the last character kept; a dropped control changes nothing
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (chars == kMaxPeerChatChars) {
            out += kChatCutMarker;
            break;
        }
        char32_t c = 0;
        std::size_t n = Decode(utf8, i, c);
        if (n == 0) {
            // One stray byte: the decoder shows it as one replacement character.
            out += utf8[i];
            n = 1;
            marks = 0;
        } else if (FormatControl(c) || (CombiningMark(c) && marks == kMaxMarksPerCharacter)) {
            i += n;
            continue;
        } else if (Separator(c)) {
            out += ' ';
            marks = 0;
        } else {
            out.append(utf8, i, n);
            marks = CombiningMark(c) ? marks + 1 : 0;
        }
        i += n;
        ++chars;
    }
    return out;
}

bool HoldsHiddenCharacters(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t n = Decode(utf8, i, c);
        if (n == 0) return true;
        if (FormatControl(c) || Separator(c)) return true;
        i += n;
    }
    return false;
}

}  // namespace parlino
