// SPDX-License-Identifier: GPL-3.0-or-later
// The rules, once: the pieces of each move's effect and the questions the moves ask, as free
// functions over the table state and the meld table, for the seat that moves. The oracle
// (game/oracle.h) judges and applies whole moves with them; the computer opponent plans with
// them. Nothing here shows anything.
#pragma once

#include <cstdint>
#include <vector>

#include "game/melds.h"
#include "game/outcomes.h"
#include "game/side.h"
#include "game/table_state.h"

namespace parlino::rules {

// --- the containers of a side
CardArray& Hand(TableState& st, Side side);
Integer& HandCount(TableState& st, Side side);
const CardArray& Hand(const TableState& st, Side side);
Integer HandCount(const TableState& st, Side side);
// The last position of the card in the side's hand; -1 when it holds none.
int FindInHand(const TableState& st, Side side, Integer card);
// Whether the card is among the opponent's cards this side has seen taken.
bool IsKnown(const TableState& st, Integer card);

// The card at `position` leaves the side's hand; the cards after it close up.
void RemoveFromHand(TableState& st, Side side, int position);

// --- the moves
// The top card of the stack leaves it; 0 when the stack is empty.
Integer PopStack(TableState& st);
// The drawn card joins the side's hand and the turn moves on to its discard.
void ApplyDraw(TableState& st, Side side, Integer card);
// The side takes the up-pile card at `index` with every card above it. Taken from below the
// top, the card must be melded this turn; taken from the top, it may not be discarded while
// another card can go. Returns the cards in the order they left the pile (the top first).
std::vector<Integer> ApplyTake(TableState& st, Side side, int index);
// The card at `position` of the side's hand goes onto the up pile and the turn passes.
void ApplyDiscard(TableState& st, Side side, int position);
// After a lay-down: a side with no card left floats and the turn passes. True when it did.
bool FloatIfEmpty(TableState& st, Side side);

// --- the meld table
// The column the next new meld takes.
int NextMeldColumn(const MeldTable& table);
// Makes that column (its slots empty), owned by `owner`, and returns it.
int AddMeldColumn(MeldTable& table, Side owner);
// Puts a meld (meld order) into rows 0.. of a column that exists; a meld with more cards
// than a column has rows, or a column that does not exist, is refused whole (Subscript out
// of range) and changes nothing. True when the meld holds a Two (its Ace then scores low).
bool PlaceMeld(MeldTable& table, int column, const MeldCards& meld);
// Whether a meld holds a Two: its Ace is then low and scores as a low card.
bool HoldsTwo(const MeldCards& meld);
// What a card laid in the meld `whole` scores: the one place a lay-down's points come from.
Integer LaidValue(const MeldCards& whole, Integer card);
// The cards of `meld` that score now (those not yet on the score sheet) score for the side.
// Returns what they scored for the side and fills `laid`.
int ScoreLaid(TableState& st, Side side, const MeldCards& meld,
              std::vector<Integer>* laid = nullptr);

// --- the questions
enum class DiscardRefusal {
    None,
    MustMeldFirst,     // a card taken from below the top has to be melded first
    TakenFromTheTop,   // the card just taken from the top stays while another card can go
    MeldableLastCard,  // the last card fits the table: it must be laid down, not discarded
};

struct DiscardFacts {
    Integer mustMeld = 0;
    Integer noDiscard = 0;
    int handCount = 0;
};

// May the card go as the discard? `meldable()` answers whether it could be laid down now;
// it is asked only when the answer matters (the card is the last one).
template <typename Meldable>
DiscardRefusal DiscardRule(Integer card, const DiscardFacts& f, Meldable&& meldable) {
    if (f.mustMeld != 0) return DiscardRefusal::MustMeldFirst;
    // The card just taken from the top may stay in the hand only while there is another card
    // to discard; as the last card it must be allowed to go, or the turn could never end.
    if (f.noDiscard == card && f.noDiscard > 0 && f.handCount != 1)
        return DiscardRefusal::TakenFromTheTop;
    if (f.handCount == 1 && meldable()) return DiscardRefusal::MeldableLastCard;
    return DiscardRefusal::None;
}

// The facts the discard rule reads of the seat's state.
DiscardFacts DiscardFactsOf(const TableState& st, Side seat);
// The same facts once the seat has laid down exactly the hand cards `laid` (one bit per code)
// with melds and lay-offs the rules allow, without making them: for a hand of card codes each
// held once, whose card that must be melded, if any, it holds. A lay-down takes its cards out
// of the hand and clears the card that must be melded when it is among them; it leaves the
// card taken from the top as it was.
DiscardFacts DiscardFactsAfterLaying(const TableState& st, Side seat, std::uint64_t laid);

// May the seat discard the card, judged on the table as it stands?
DiscardRefusal MayDiscard(const TableState& st, const MeldTable& table, Side seat, Integer card);

// May the seat take the card from below the top of the up pile? Only when the pattern test
// passes and the taker can really lay it down afterwards: the pattern test alone can pass a
// card that fits no meld, and the taker would be stuck with it.
bool MayTakeFromBelow(const TableState& st, const MeldTable& table, Side seat, Integer card);

enum class LayDownRefusal {
    None,
    TooFewCards,      // a new meld needs three cards, a lay-off one
    MustMeldLeftOut,  // the card that must be melded is not among them
    NotAMeld,
};

// May the hand cards be laid down as a new meld (`columnCards` empty, `layOff` false) or
// onto the column holding `columnCards`? On success `meld` holds the whole meld in meld order.
LayDownRefusal MayLayDown(const std::vector<Integer>& handCards, Integer mustMeld, bool layOff,
                          const MeldCards& columnCards, MeldCards* meld = nullptr);

// Can the round go on? Not once a side has no card and does not float, nor once the stack
// is empty.
bool RoundCanGoOn(const TableState& st);
// After the side laid its last card down: with nothing left to draw nobody can move again.
bool NobodyCanMove(const TableState& st, Side side);

// --- scoring
struct Melded {
    int local = 0;
    int remote = 0;
};
// The points each side has laid on the table this round, in one pass over the score sheet.
Melded MeldedPoints(const TableState& st);
int MeldedPoints(const TableState& st, Side side);
int HandPoints(const TableState& st, Side side);
// The round's figures for each seat as the table stands: what it melded, what it holds, and
// the result; the totals are left to the caller that adds the results to them.
RoundSummary RoundResults(const TableState& st);
// A game is over when a total reached the target and the totals differ.
bool GameIsOver(const TableState& st);

}  // namespace parlino::rules
