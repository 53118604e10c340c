// What of a peer's chat line we show: the words as typed, but nothing that could stall the
// window or pass itself off as one of our own lines.
#pragma once

#include <cstddef>
#include <string>

namespace parlino {

// The longest peer chat line we show, in characters; the rest is dropped behind
// kChatCutMarker. Far longer than anything typed into the one-line box.
constexpr std::size_t kMaxPeerChatChars = 4000;
inline constexpr const char* kChatCutMarker = " [\xE2\x80\xA6 cut]";

// The UTF-8 text cut to kMaxPeerChatChars characters, with the bidirectional and other
// invisible format controls removed and every line or paragraph separator and other control
// character turned into a blank, so the line is shown left to right as one line and cannot
// reorder or imitate the lines around it. Bytes that are no UTF-8 pass through for the
// decoder to mark. Costs one pass over the text.
std::string PeerChatText(const std::string& utf8);

}  // namespace parlino
