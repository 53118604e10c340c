// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the game, written once: the card facts (game/card_facts.h), the deal, the
// points, the target score, and where the fields of a message body start.
#pragma once

#include <string>

#include "errors/runtime_error.h"
#include "game/card_facts.h"

namespace parlino {

// --- pictures of the card-picture component besides the faces 1..52
constexpr int kCardBack = 62;
constexpr int kEmptyStack = 56;

// --- the deal: seven cards each, one turned up, the rest stays on the stack
constexpr int kHandSize = 7;
constexpr int kStackAfterDeal = kNumCards - 2 * kHandSize - 1;

// --- points: a card laid down scores, a card left in the hand counts against
constexpr int kAcePoints = 15;
constexpr int kLowAcePoints = 5;     // an Ace in a meld that holds a Two
constexpr int kHighCardPoints = 10;  // Ten to King
constexpr int kLowCardPoints = 5;    // Two to Nine
constexpr int kTargetScore = 500;    // a game ends when a total reaches it (and they differ)

// --- message bodies: "M:" + a move letter + ":" + the field; fields are read from these
// positions (1-based, as `From` reads them; the column is 0-based, as `substr` reads it)
inline const std::string kDrawBody = "M:N:";
inline const std::string kTakeBody = "M:U:";
inline const std::string kDiscardBody = "M:D:";
inline const std::string kMeldBody = "M:M:";
inline const std::string kNewMeldBody = "M:M:N:";
inline const std::string kDealBody = "s:";
inline const std::string kChatBody = "C:";
inline const std::string kOldServerBody = "S:";
inline const std::string kFairBody = "P:FD:";  // the fair deal's, beside the documented kinds

constexpr std::size_t kKindLength = 2;      // "M:", "s:", "C:", "S:"
constexpr std::size_t kMoveKindLength = 4;  // "M:D:" and the like
constexpr std::size_t kMoveFieldFrom = 5;   // the card or up-pile position of a move
constexpr std::size_t kLayOffColumnAt = 4;  // "M:M:" + two digits
constexpr std::size_t kLayOffColumnWidth = 2;
constexpr std::size_t kNewMeldListFrom = 7;  // after "M:M:N:"
constexpr std::size_t kLayOffListFrom = 8;   // after "M:M:" + column + ":"
constexpr std::size_t kDealListFrom = 3;     // after "s:"
constexpr std::size_t kChatTextFrom = 3;     // after "C:"

// The longest frames the receiver keeps. A move's body is short (a deal, the longest, is
// "s:" and 52 codes of three characters); a chat line may be long, but the chat panel shows
// at most a few thousand characters of it, and an escaped parenthesis takes eight: a frame
// cut here still holds more than the panel shows, so the panel's own cut marks it.
constexpr std::size_t kLongestMoveBody = kKindLength + 3 * kNumCards;
constexpr std::size_t kMaxMoveFrame = 256;
constexpr std::size_t kMaxChatFrame = 40000;
static_assert(kMaxMoveFrame > 1 + kLongestMoveBody);
// The bodies two Parlino programs add (kind "P:") hold at most 2,400 bytes: a half deck of the
// fair deal is the longest.
inline const std::string kParlinoBody = "P:";
constexpr std::size_t kLongestParlinoBody = 2400;
constexpr std::size_t kMaxParlinoFrame = 1 + kLongestParlinoBody;

}  // namespace parlino
