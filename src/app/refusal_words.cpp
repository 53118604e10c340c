// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/refusal_words.h"

#include "game/texts.h"

namespace parlino::app {

namespace {

// Finds which rule a refusal box is about by comparing its text with the constants of
// game/texts.h, either whole or by its beginning and end. For boxes that name a card, Between cuts
// the name out for the longer sentence. The tests run in order and the first match returns; text
// that matches none gives an empty string.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The size test must come first: the subtraction is unsigned and would wrap for a string shorter
// than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The card a box names: what stands between its first part and its end.
std::string Between(const std::string& s, const std::string& first, const std::string& end) {
    // The caller must have matched both parts already. With 20 characters, a first part of 8 and
    // an end of 3, it returns 9 characters from position 8.
    return s.substr(first.size(), s.size() - first.size() - end.size());
}

}  // namespace

std::string RefusalWords(const std::string& box) {
    using namespace text;
    if (box == kPleaseDrawFirst) {
        return "Not yet: a turn starts with a draw, from the stack or from the up pile.";
    }
    if (box == kSelectThreeFirst) {
        return "Not laid down: a new meld needs at least three cards of your hand selected "
               "(left button) before you click the table.";
    }
    if (box == kSelectOneFirst) {
        return "Not laid off: select at least one card of your hand (left button) before you "
               "click a meld.";
    }
    if (box == kNotAValidMeld) {
        return "Not laid down: the cards make no meld. A meld is three or four cards of one "
               "value, or three or more of one suit in sequence.";
    }
    if (StartsWith(box, kMustMeld)) {
        return "Not discarded: the " + Between(box, kMustMeld, "") +
               " was taken from below the top of the up pile, so it must go on the table "
               "before you discard.";
    }
    // Must stand before the next test, which accepts the same beginning with any ending and would
    // give the wrong reason.
    if (StartsWith(box, kMayNotDiscard) && EndsWith(box, kItIsMeldable)) {
        return "Not discarded: the " + Between(box, kMayNotDiscard, kItIsMeldable) +
               " is your last card and it still fits a meld, so it must go on the table.";
    }
    if (StartsWith(box, kMayNotDiscard)) {
        return "Not discarded: the " + Between(box, kMayNotDiscard, "") +
               " came from the top of the up pile this turn; it may go back only when it is "
               "your only card.";
    }
    if (StartsWith(box, kCannotMeld)) {
        return "Not taken: the " + Between(box, kCannotMeld, "") +
               " lies below the top of the up pile, and such a card may be taken only when it "
               "makes a meld with cards of your hand or fits a meld on the table.";
    }
    // Both parts must match; the beginning alone falls through to the empty result.
    if (StartsWith(box, kPleaseMeld) && EndsWith(box, kPleaseMeldEnd)) {
        return "Not laid down: the " + Between(box, kPleaseMeld, kPleaseMeldEnd) +
               " was taken from below the top of the up pile, so the first cards you put on "
               "the table this turn must include it.";
    }
    return {};
}

}  // namespace parlino::app
