// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/oracle.h"

#include <algorithm>

#include "game/card_facts.h"
#include "game/rules.h"

namespace parlino::rules {

namespace {

// The code test comes first, so a value that is no card cannot match a hand slot that happens to
// hold the same value.
bool Holds(const TableState& st, Side seat, Integer card) {
    return IsCardCode(card) && FindInHand(st, seat, card) >= 0;
}

// There is no default label, so a compiler can warn when a new DiscardRefusal value is not
// handled. Left unhandled, it would fall through to None, which callers read as allowed.
Refusal Of(DiscardRefusal r) {
    switch (r) {
        case DiscardRefusal::MustMeldFirst:
            return Refusal::MustMeldFirst;
        case DiscardRefusal::TakenFromTheTop:
            return Refusal::TakenFromTheTop;
        case DiscardRefusal::MeldableLastCard:
            return Refusal::MeldableLastCard;
        case DiscardRefusal::None:
            break;
    }
    return Refusal::None;
}

Refusal Of(LayDownRefusal r) {
    switch (r) {
        case LayDownRefusal::TooFewCards:
            return Refusal::TooFewCards;
        case LayDownRefusal::MustMeldLeftOut:
            return Refusal::MustMeldLeftOut;
        case LayDownRefusal::NotAMeld:
            return Refusal::NotAMeld;
        case LayDownRefusal::None:
            break;
    }
    return Refusal::None;
}

// The seat and the phase are judged before the cards, so a deal at the wrong time is refused for
// that reason even when its deck is also bad.
Refusal DealRefusal(const TableState& st, Side seat, const std::vector<Integer>& cards) {
    if (seat != Dealer(st)) return Refusal::NotTheDealer;
    if (PhaseOf(st).step != Phase::Step::NoRound) return Refusal::RoundInPlay;
    bool seen[kNumCards + 1] = {};
    if (cards.size() != static_cast<std::size_t>(kNumCards)) return Refusal::NotADeck;
    for (Integer c : cards) {
        // The code test must stand before seen[c], since it keeps the index inside the array. With
        // exactly 52 cards, all valid and none repeated, every card is there once. A deck naming
        // card 7 twice stops at the second 7.
        if (!IsCardCode(c) || seen[c]) return Refusal::NotADeck;
        seen[c] = true;
    }
    return Refusal::None;
}

// Judges new melds and lay-offs alike. An empty card list passes the loop over held cards and is
// refused later by MayLayDown as too few.
Refusal LayDownRefusalOf(const TableState& st, const MeldTable& melds, Side seat, const Move& move,
                         MeldCards* meld) {
    const bool layOff = move.kind == Move::Kind::LayOff;
    for (Integer c : move.cards) {
        if (!Holds(st, seat, c)) return Refusal::NotHeld;
    }
    // This has to come before ReadColumn, which is given the index as it stands.
    if (layOff && (move.index < 0 || move.index >= melds.ColumnCount()))
        return Refusal::NoSuchColumn;
    // The column's cards in this thread's own buffer, which keeps its room from one move to the
    // next.
    thread_local MeldCards column;
    // The buffer still holds the column of the previous call. Without the clear, a new meld would
    // have those old cards counted in the row check below.
    column.clear();
    if (layOff) ReadColumn(melds, move.index, column);
    // MayLayDown fills the caller's meld before the rows are counted, so its content means
    // something only when this function returns None.
    const Refusal r = Of(MayLayDown(move.cards, st.MustMeld(seat), layOff, column, meld));
    if (r != Refusal::None) return r;
    // A column has thirteen rows: a meld that would spill over them is no meld the table holds.
    // The whole meld is the laid cards and the column's.
    if (move.cards.size() + column.size() > static_cast<std::size_t>(kMeldRows))
        return Refusal::NotAMeld;
    return Refusal::None;
}

}  // namespace

bool HoldsUnseen(const TableState& st, Side seat) {
    for (int i = 0; i < st.Count(seat); ++i)
        if (st.Hand(seat)[i] == kUnknownCard) return true;
    return false;
}

// The phase is not stored but worked out from the table each time. A draw sets HasDrawn to 1,
// which gives Play. A finished turn sets it back to 0 and moves the turn, which gives Draw for the
// other seat.
Phase PhaseOf(const TableState& st) {
    if (st.GamesPlayed <= 0 || st.RoundSettled != 0) return {};
    return {st.HasDrawn == 0 ? Phase::Step::Draw : Phase::Step::Play, st.OnTurn()};
}

// Any role other than client makes the local side the dealer, a table that is not connected
// included.
Side Dealer(const TableState& st) {
    return st.Role == kClient ? Side::Remote : Side::Local;
}

// Several refusals share one wording, so the text cannot be turned back into the enum value. The
// strings are literals, so callers may keep the pointer.
const char* Reason(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return "allowed";
        case Refusal::NoRound:
            return "no round in play";
        case Refusal::NotItsTurn:
            return "not the opponent's turn";
        case Refusal::DrawFirst:
            return "before its draw";
        case Refusal::AlreadyDrawn:
            return "a second draw";
        case Refusal::EmptyStack:
            return "a draw from an empty stack";
        case Refusal::NotTheTopCard:
            return "not the top card";
        case Refusal::HandFull:
            return "no room in its hand";
        case Refusal::NoSuchPosition:
            return "no such up-pile position";
        case Refusal::CannotMeldTaken:
            return "a card it cannot meld";
        case Refusal::NotHeld:
            return "a card it does not hold";
        case Refusal::MustMeldFirst:
        case Refusal::TakenFromTheTop:
        case Refusal::MeldableLastCard:
            return "a discard its rules forbid";
        case Refusal::TooFewCards:
        case Refusal::MustMeldLeftOut:
        case Refusal::NotAMeld:
            return "not a meld its rules allow";
        case Refusal::NoSuchColumn:
            return "no such meld column";
        case Refusal::NotTheDealer:
            return "a deal from the client";
        case Refusal::RoundInPlay:
            return "a deal in the middle of a round";
        case Refusal::NotADeck:
            return "not 52 cards";
    }
    return "";
}

// Checks run from general to particular: round, turn, step, then the move itself. The cases in the
// switch can therefore rely on the seat being on turn and in the right step.
Refusal IsLegal(const TableState& st, const MeldTable& melds, Side seat, const Move& move,
                MeldCards* meld) {
    // A deal is legal only when no round is in play, so it must be answered before the test that
    // refuses every other move in that phase.
    if (move.kind == Move::Kind::Deal) return DealRefusal(st, seat, move.cards);
    const Phase phase = PhaseOf(st);
    if (phase.step == Phase::Step::NoRound) return Refusal::NoRound;
    if (phase.seat != seat) return Refusal::NotItsTurn;
    const bool drawing = move.kind == Move::Kind::DrawStack || move.kind == Move::Kind::TakeUp;
    if (drawing && phase.step != Phase::Step::Draw) return Refusal::AlreadyDrawn;
    if (!drawing && phase.step != Phase::Step::Play) return Refusal::DrawFirst;
    switch (move.kind) {
        case Move::Kind::DrawStack:
            if (st.Count(seat) >= kNumCards) return Refusal::HandFull;
            // The stack must be known to hold a card before Stack[StackCount - 1] is read below.
            if (st.StackCount <= 0) return Refusal::EmptyStack;
            // Both copies hold the same stack: a different card means they have come apart.
            if (!move.cards.empty() && move.cards.front() != 0 &&
                st.Stack[st.StackCount - 1] != move.cards.front())
                return Refusal::NotTheTopCard;
            return Refusal::None;
        case Move::Kind::TakeUp: {
            // An empty up pile gives -1 here, so the next line refuses every index.
            const int top = st.UpPileCount - 1;
            if (move.index < 0 || move.index > top) return Refusal::NoSuchPosition;
            // Taking a card brings along all those above it. With five cards in the pile and index
            // 2, top is 4 and 4 - 2 + 1 = 3 cards must fit in the hand.
            if (st.Count(seat) + (top - move.index + 1) > kNumCards) return Refusal::HandFull;
            // A hand this side cannot see is judged when the round is replayed at its end.
            if (move.index != top && !HoldsUnseen(st, seat) &&
                !MayTakeFromBelow(st, melds, seat, st.UpPile[move.index]))
                return Refusal::CannotMeldTaken;
            return Refusal::None;
        }
        case Move::Kind::Discard:
            // The size is tested first because front() on an empty list is undefined.
            if (move.cards.size() != 1 || !Holds(st, seat, move.cards.front()))
                return Refusal::NotHeld;
            return Of(MayDiscard(st, melds, seat, move.cards.front()));
        case Move::Kind::Meld:
        case Move::Kind::LayOff:
            return LayDownRefusalOf(st, melds, seat, move, meld);
        // Deals were answered at the top; the label only keeps the switch complete.
        case Move::Kind::Deal:
            break;
    }
    return Refusal::None;
}

}  // namespace parlino::rules
