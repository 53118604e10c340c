// SPDX-License-Identifier: GPL-3.0-or-later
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
// The most combining marks one character keeps. Written languages stack up to three or four
// (Vietnamese two, pointed Hebrew with its accents four); thousands on one character make the
// text layout crawl.
constexpr int kMaxMarksPerCharacter = 4;

// The UTF-8 text cut to kMaxPeerChatChars characters, with the bidirectional and other
// invisible format controls removed and every line or paragraph separator and other control
// character turned into a blank, so the line is shown left to right as one line and cannot
// reorder or imitate the lines around it. A character keeps its first kMaxMarksPerCharacter
// combining marks; further ones are dropped. Bytes that are no UTF-8 pass through for the
// decoder to mark. Costs one pass over the text.
std::string PeerChatText(const std::string& utf8);

// True when the UTF-8 text holds a control, line or paragraph separator or invisible format
// character: one that PeerChatText would remove or turn into a blank.
bool HoldsHiddenCharacters(const std::string& utf8);

}  // namespace parlino
