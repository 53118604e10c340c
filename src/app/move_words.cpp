// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/move_words.h"

#include <algorithm>

#include "game/cards.h"
#include "game/melds.h"

namespace parlino::app {

namespace {

// Builds the English sentences for moves, melds, rounds and games out of card codes and result
// structs. The tables here are indexed by a card's value or suit less one. CardList and MeldWords
// pick their wording by testing whether the cards share a suit or a value, and MoveWords puts its
// sentences together from both. The sentence functions keep no state. Only SessionTally does: its
// two Add overloads raise counters that Words later reads.
const char* const kValueNames[] = {"Ace",   "Two",  "Three", "Four", "Five",  "Six", "Seven",
                                   "Eight", "Nine", "Ten",   "Jack", "Queen", "King"};
const char* const kValuePlurals[] = {"Aces",  "Twos",   "Threes", "Fours", "Fives",
                                     "Sixes", "Sevens", "Eights", "Nines", "Tens",
                                     "Jacks", "Queens", "Kings"};
const char* const kSuitNames[] = {"Spades", "Diamonds", "Clubs", "Hearts"};
const char* const kSuitAdjectives[] = {"spade", "diamond", "club", "heart"};

bool Valid(Integer c) {
    return IsCardCode(c);
}

// Values count from 1, so an Ace reads index 0 and a King index 12. There is no range check here:
// CardList calls it only after OneSuit has accepted every code.
const char* ValueName(Integer c) {
    return kValueNames[GetCardValue(c) - 1];
}

// An empty list is false, so a caller that gets true may read the first card. Valid runs before
// the suit is read, and the first card is compared with itself, so its code is checked before the
// others are measured against it.
bool OneSuit(const std::vector<Integer>& cards) {
    return !cards.empty() && std::all_of(cards.begin(), cards.end(), [&](Integer c) {
        return Valid(c) && GetCardSuit(c) == GetCardSuit(cards.front());
    });
}

bool OneValue(const std::vector<Integer>& cards) {
    return !cards.empty() && std::all_of(cards.begin(), cards.end(), [&](Integer c) {
        return Valid(c) && GetCardValue(c) == GetCardValue(cards.front());
    });
}

// The word in last replaces the comma before the final part: with " and ", three parts give "a, b
// and c" and two give "a and b". One part comes back alone, and no parts give an empty string.
std::string Join(const std::vector<std::string>& parts, const char* last) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? last : ", ";
        out += parts[i];
    }
    return out;
}

// Starts with a space so that it can be appended straight after a card list. Only 1 is singular; 0
// reads "(0 points)".
std::string Points(int points) {
    return " (" + std::to_string(points) + (points == 1 ? " point)" : " points)");
}

std::string Who(Side side) {
    return side == Side::Local ? "You" : "Opponent";
}

std::string The(Integer card) {
    return "the " + GetCardName(card, true);
}

// 25 becomes "+25"; zero stays "0", and a negative number already has its sign.
std::string Signed(int n) {
    std::string text = std::to_string(n);
    if (n > 0) text.insert(text.begin(), '+');
    return text;
}

}  // namespace

std::string CardList(const std::vector<Integer>& cards) {
    // A single card skips this branch and is named in full below. OneSuit also vouches for the
    // codes that index the name tables here.
    if (cards.size() > 1 && OneSuit(cards)) {
        // In rank order, the Ace after the King when the King is there too (a high run).
        std::vector<Integer> ordered = cards;
        const bool aceHigh = std::any_of(cards.begin(), cards.end(),
                                         [](Integer c) { return GetCardValue(c) == 13; });
        // Queen, King and Ace rank 12, 13 and 14 and read in that order; with Ace, Two and Three
        // there is no King, so the Ace keeps rank 1 and comes first.
        const auto rank = [aceHigh](Integer c) {
            const int v = static_cast<int>(GetCardValue(c));
            return v == 1 && aceHigh ? 14 : v;
        };
        std::sort(ordered.begin(), ordered.end(),
                  [&](Integer a, Integer b) { return rank(a) < rank(b); });
        std::vector<std::string> values;
        for (Integer c : ordered) values.emplace_back(ValueName(c));
        return Join(values, " and ") + " of " + kSuitNames[GetCardSuit(cards.front()) - 1];
    }
    std::vector<std::string> names;
    for (Integer c : cards) names.push_back(GetCardName(c, true));
    return Join(names, " and ");
}

// The set test comes first, so a column of one card, which passes both tests, is called a set. An
// empty column, a mixed one or one with an invalid code falls through to plain "meld".
std::string MeldWords(const std::vector<Integer>& column, Side owner) {
    const std::string whose = owner == Side::Local ? "your " : "your opponent's ";
    if (OneValue(column)) return whose + "set of " + kValuePlurals[GetCardValue(column[0]) - 1];
    if (OneSuit(column)) return whose + kSuitAdjectives[GetCardSuit(column[0]) - 1] + " run";
    return whose + "meld";
}

std::string MoveWords(const MoveEvent& move, const std::vector<Integer>& column, Side owner) {
    const std::string who = Who(move.side);
    const auto& cards = move.cards;
    switch (move.kind) {
        case MoveEvent::Kind::Draw:
            // The card is named only when the event carries a valid code; otherwise the sentence
            // says just that a card was drawn.
            if (cards.empty() || !Valid(cards[0])) return who + " drew a card from the stack.";
            return who + " drew " + The(cards[0]) + " from the stack.";
        case MoveEvent::Kind::Take:
            if (cards.size() == 1) return who + " took " + The(cards[0]) + " from the up pile.";
            return who + " took " + std::to_string(cards.size()) +
                   " cards from the up pile: " + CardList(cards) + ".";
        case MoveEvent::Kind::Discard:
            if (cards.empty()) return who + " discarded.";
            return who + " discarded " + The(cards[0]) + ".";
        case MoveEvent::Kind::Meld:
            return who + " melded " + CardList(cards) + Points(move.points) + ".";
        case MoveEvent::Kind::LayOff: {
            const std::string laid = cards.size() == 1 ? The(cards[0]) : CardList(cards);
            std::string onto = MeldWords(column, owner);
            // The mover's own meld reads better as "their own" from the opponent's side.
            if (move.side == Side::Remote && owner == Side::Remote) {
                // Relies on MeldWords starting with exactly "your opponent's" for a remote owner:
                // "your opponent's set of Sevens" becomes "their own set of Sevens". Change that
                // prefix there and this must follow.
                onto.replace(0, std::string("your opponent's").size(), "their own");
            }
            return who + " laid off " + laid + " on " + onto + Points(move.points) + ".";
        }
    }
    return who + " moved.";
}

// The higher result wins the round and equal results tie. Results carry a sign, while melded
// points, points in hand and totals are written as they are.
std::string RoundWords(const RoundSummary& r) {
    const char* outcome = r.local.result > r.remote.result   ? "You won the round"
                          : r.local.result < r.remote.result ? "Your opponent won the round"
                                                             : "The round was tied";
    return std::string(outcome) + ": you " + Signed(r.local.result) + " (melded " +
           std::to_string(r.local.melded) + ", " + std::to_string(r.local.inHand) +
           " left in hand), opponent " + Signed(r.remote.result) + " (melded " +
           std::to_string(r.remote.melded) + ", " + std::to_string(r.remote.inHand) +
           " left in hand). Totals: you " + std::to_string(r.local.total) + ", opponent " +
           std::to_string(r.remote.total) + ".";
}

// The winner comes from the won flag, not from comparing the two totals.
std::string GameWords(const GameResult& g) {
    return std::string(g.won ? "You won the game" : "Your opponent won the game") + ", " +
           std::to_string(g.localTotal) + " to " + std::to_string(g.remoteTotal) + ".";
}

std::string FinalTableWords(const TableState& st, const MeldTable& melds) {
    // Only the first count slots of the array are read. An empty hand is caught here because
    // CardList would return an empty string and leave a gap in the sentence.
    const auto hand = [](const CardArray& cards, Integer count) {
        std::vector<Integer> held;
        for (int i = 0; i < count; ++i) held.push_back(cards[i]);
        return held.empty() ? std::string("nothing") : CardList(held);
    };
    std::vector<std::string> columns;
    for (int c = 0; c < melds.ColumnCount(); ++c) {
        const MeldCards cards = ColumnCards(melds, c);
        if (cards.empty()) continue;
        columns.push_back(CardList(cards) +
                          (melds.Owner(c) == Side::Local ? " (yours)" : " (your opponent's)"));
    }
    std::string table;
    // Columns are parted by semicolons because the card lists inside them already use commas.
    for (std::size_t i = 0; i < columns.size(); ++i) table += (i ? "; " : "") + columns[i];
    return "The table at the round's end: " + (table.empty() ? std::string("no meld") : table) +
           ". Your hand: " + hand(st.LocalHand, st.LocalCount) +
           ". Your opponent's hand: " + hand(st.RemoteHand, st.RemoteCount) + ".";
}

// Compares the results just as RoundWords does, so the tally agrees with the sentence logged for
// the same round.
void SessionTally::Add(const RoundSummary& r) {
    if (r.local.result > r.remote.result) {
        ++roundsWon;
    } else if (r.local.result < r.remote.result) {
        ++roundsLost;
    } else {
        ++roundsTied;
    }
}

void SessionTally::Add(const GameResult& g) {
    // The conditional yields the counter itself, not a copy, so the increment lands in the chosen
    // member.
    ++(g.won ? gamesWon : gamesLost);
}

// The totals are summed here rather than stored, so they cannot drift from their parts: 2 won, 1
// lost and 0 tied read as "3 rounds (won 2, lost 1, tied 0)".
std::string SessionTally::Words() const {
    const int rounds = roundsWon + roundsLost + roundsTied;
    const int games = gamesWon + gamesLost;
    return "This session: " + std::to_string(rounds) + (rounds == 1 ? " round" : " rounds") +
           " (won " + std::to_string(roundsWon) + ", lost " + std::to_string(roundsLost) +
           ", tied " + std::to_string(roundsTied) + "), " + std::to_string(games) +
           (games == 1 ? " game" : " games") + " (won " + std::to_string(gamesWon) + ", lost " +
           std::to_string(gamesLost) + ").";
}

}  // namespace parlino::app
