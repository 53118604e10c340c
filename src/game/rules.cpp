// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/rules.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/cards.h"

namespace parlino::rules {

namespace {

// The turn passes away from the side that has just finished its turn.
void PassTurn(TableState& st, Side from) {
    st.MyTurn = from == Side::Local ? kFalse : kTrue;
    // Both seats share this flag. Left at 1, it would make the next seat appear to have drawn
    // already, and PhaseOf would put it in the play step.
    st.HasDrawn = 0;
}

bool Holds(const std::vector<Integer>& cards, Integer card) {
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

}  // namespace

CardArray& Hand(TableState& st, Side side) {
    return st.Hand(side);
}
// Returned by reference, so Push and RemoveFromHand change the table's own count. The const
// overload below gives a copy.
Integer& HandCount(TableState& st, Side side) {
    return st.Count(side);
}
const CardArray& Hand(const TableState& st, Side side) {
    return st.Hand(side);
}
Integer HandCount(const TableState& st, Side side) {
    return st.Count(side);
}

// Returns -1 when the card is not held. The loop does not stop at a match, so the last one wins: a
// code at positions 1 and 4 gives 4.
int FindInHand(const TableState& st, Side side, Integer card) {
    int at = -1;
    for (int i = 0; i < HandCount(st, side); ++i) {
        if (Hand(st, side)[i] == card) at = i;
    }
    return at;
}

// Closes the gap and keeps the order of the rest. Removing position 1 from 5 9 12 30 leaves 5 12
// 30 with a count of 3, and the freed slot becomes 0. A bad position is rejected before anything
// changes.
void RemoveFromHand(TableState& st, Side side, int position) {
    CardArray& hand = Hand(st, side);
    Integer& count = HandCount(st, side);
    if (position < 0 || position >= count) ThrowSubscript();
    for (int i = position; i < count - 1; ++i) hand[i] = hand[i + 1];
    hand[count - 1] = 0;
    count = Add(count, -1);
}

bool IsKnown(const TableState& st, Integer card) {
    for (int i = 0; i < st.KnownCount; ++i) {
        if (st.KnownCards[i] == card) return true;
    }
    return false;
}

// The top is the slot with the highest index in use. An empty stack gives 0 and stays as it is.
// The popped slot keeps its old value, so StackCount alone tells what is still in the stack.
Integer PopStack(TableState& st) {
    if (st.StackCount <= 0) return 0;
    const Integer card = st.Stack[st.StackCount - 1];
    st.StackCount = Add(st.StackCount, -1);
    return card;
}

void ApplyDraw(TableState& st, Side side, Integer card) {
    Push(Hand(st, side), HandCount(st, side), card);
    st.HasDrawn = 1;
    // A ban on discarding belongs to a card taken from the top of the up pile. This turn began
    // with a draw instead, so an older ban ends.
    st.NoDiscard(side) = 0;
}

// With 8 21 40 in the up pile, index 1 records 21 as the card to meld, moves 40 and then 21 to the
// hand, returns them in that order and leaves 8.
std::vector<Integer> ApplyTake(TableState& st, Side side, int index) {
    // Fixed before the loop, which lowers UpPileCount with every card it moves.
    const int top = st.UpPileCount - 1;
    if (index >= 0 && index <= top) {
        const Integer card = st.UpPile[index];
        if (index != top) {
            st.MustMeld(side) = card;
            st.NoDiscard(side) = 0;
        } else {
            st.NoDiscard(side) = card;
        }
    }
    std::vector<Integer> taken;
    // Outside this range the difference could be negative, and the cast would turn it into a huge
    // size.
    if (index >= 0 && index <= top) taken.reserve(static_cast<std::size_t>(top - index + 1));
    for (int i = top; i >= index; --i) {
        const Integer card = st.UpPile[i];
        Push(Hand(st, side), HandCount(st, side), card);
        // A card can be taken, discarded and taken again in one round: record it once.
        if (side == Side::Remote && !IsKnown(st, card)) Push(st.KnownCards, st.KnownCount, card);
        st.UpPile[i] = 0;
        st.UpPileCount = Add(st.UpPileCount, -1);
        taken.push_back(card);
    }
    st.HasDrawn = 1;
    return taken;
}

void ApplyDiscard(TableState& st, Side side, int position) {
    CardArray& hand = Hand(st, side);
    // The card must be copied to the up pile first, since RemoveFromHand shifts the slots and
    // position would then name another card.
    Push(st.UpPile, st.UpPileCount, hand[position]);
    RemoveFromHand(st, side, position);
    PassTurn(st, side);
    // A seat that discards its last card is thus left with no cards and not floating, which is
    // what makes RoundCanGoOn answer false.
    st.Floating(side) = kFalse;
}

// Called for a seat that may have laid down its last card. Its turn ends without a discard, and
// the flag keeps it in the round although its hand is empty.
bool FloatIfEmpty(TableState& st, Side side) {
    if (HandCount(st, side) != 0) return false;
    st.Floating(side) = kTrue;
    PassTurn(st, side);
    return true;
}

// Thirteen images give column 1 and 26 give column 2. A table with a single image has no column
// yet, so its first one is column 0.
int NextMeldColumn(const MeldTable& table) {
    const int count = table.ImageCount();
    return count == 1 ? 0 : static_cast<int>(std::lround(count / static_cast<double>(kMeldRows)));
}

int AddMeldColumn(MeldTable& table, Side owner) {
    const int k = NextMeldColumn(table);
    for (int i = kMeldRows * k; i < kMeldRows * (k + 1); ++i) {
        // A missing slot has to be added before Tag(i) can reach it; one that exists is only
        // cleared.
        if (i >= table.ImageCount()) table.Tags.push_back(0);
        table.Tag(i) = 0;
    }
    table.SetOwner(k, owner);
    return k;
}

// Writes from the column's first row, so four cards in column 2 go to slots 26 to 29. Rows after
// the meld are not cleared, so a lay-off must pass the whole grown meld. The result tells whether
// it contains a Two.
bool PlaceMeld(MeldTable& table, int column, const MeldCards& meld) {
    if (meld.empty()) return false;
    const long first = static_cast<long>(column) * kMeldRows;
    const long last = first + static_cast<long>(meld.size()) - 1;
    // A column has thirteen rows; a longer meld would spill into the next column.
    if (column < 0 || meld.size() > static_cast<std::size_t>(kMeldRows) || !table.Exists(last))
        ThrowSubscript();
    for (std::size_t i = 0; i < meld.size(); ++i) table.Tag(first + static_cast<long>(i)) = meld[i];
    return HoldsTwo(meld);
}

bool HoldsTwo(const MeldCards& meld) {
    return std::any_of(meld.begin(), meld.end(), [](Integer c) { return GetCardValue(c) == kTwo; });
}

// The first argument must be the whole meld, not just the cards laid. An Ace laid on 2 3 4 counts
// as low only because the Two in the column is seen.
Integer LaidValue(const MeldCards& whole, Integer card) {
    return MeldValue(card, HoldsTwo(whole));
}

// Takes the whole meld but pays only for cards not scored before, so adding an 8 to 5 6 7 scores
// the 8 alone. The returned points are positive for either side, and laid is appended to, not
// cleared.
int ScoreLaid(TableState& st, Side side, const MeldCards& meld, std::vector<Integer>* laid) {
    const int sign = side == Side::Local ? 1 : -1;
    int points = 0;
    if (laid) laid->reserve(laid->size() + meld.size());
    // LaidValue(meld, c) for every card, with the meld's Two looked for once.
    const bool lowAce = HoldsTwo(meld);
    for (Integer c : meld) {
        if (st.MeldPoints[c] != 0) continue;
        const Integer value = MeldValue(c, lowAce);
        // The sign records who laid the card: positive for Local, negative for Remote.
        // MeldedPoints splits the totals by it.
        st.MeldPoints[c] = static_cast<Integer>(sign * value);
        points += value;
        if (laid) laid->push_back(c);
    }
    return points;
}

DiscardFacts DiscardFactsOf(const TableState& st, Side seat) {
    return {st.MustMeld(seat), st.NoDiscard(seat), st.Count(seat)};
}

// Answers for an imagined lay-down without touching the table. Bit c of laid stands for card c:
// with bits 5, 6 and 7 set, a MustMeld of 6 and ten cards in hand, the obligation is gone and
// seven cards remain.
DiscardFacts DiscardFactsAfterLaying(const TableState& st, Side seat, std::uint64_t laid) {
    const Integer must = st.MustMeld(seat);
    // The code test keeps the shift in range and treats a MustMeld of 0 as no obligation.
    const bool mustLaid = IsCardCode(must) && (laid >> must & 1) != 0;
    return {mustLaid ? Integer{0} : must, st.NoDiscard(seat), st.Count(seat) - std::popcount(laid)};
}

// The meld check is handed over as a callable, so DiscardRule decides whether it needs to run.
DiscardRefusal MayDiscard(const TableState& st, const MeldTable& table, Side seat, Integer card) {
    return DiscardRule(card, DiscardFactsOf(st, seat),
                       [&] { return CheckMeld(st, table, card, seat); });
}

// ApplyTake turns such a card into one that must be melded, so whether it can be laid down is
// judged before the take.
bool MayTakeFromBelow(const TableState& st, const MeldTable& table, Side seat, Integer card) {
    return CheckMeld(st, table, card, seat) && CanLayDownAfterTake(st, table, card, seat);
}

LayDownRefusal MayLayDown(const std::vector<Integer>& handCards, Integer mustMeld, bool layOff,
                          const MeldCards& columnCards, MeldCards* meld) {
    if (handCards.size() < (layOff ? 1u : kMinMeldCards)) return LayDownRefusal::TooFewCards;
    // Zero means no card is owed. A lay-off can meet the obligation as well as a new meld.
    if (mustMeld != 0 && !Holds(handCards, mustMeld)) return LayDownRefusal::MustMeldLeftOut;
    // The whole meld is put together in this thread's own buffer, which keeps its room from one
    // question to the next.
    thread_local MeldCards whole;
    whole.assign(handCards.begin(), handCards.end());
    if (layOff) whole.insert(whole.end(), columnCards.begin(), columnCards.end());
    // Laid cards stand in front of the column's, so an 8 laid on 5 6 7 starts as 8 5 6 7. Sorting
    // puts it in place for the check and for the caller's copy.
    SortMeld(whole);
    if (!ValidMeld(whole)) return LayDownRefusal::NotAMeld;
    if (meld) meld->assign(whole.begin(), whole.end());
    return LayDownRefusal::None;
}

bool RoundCanGoOn(const TableState& st) {
    const bool localIn = st.LocalCount > 0 || st.LocalFloating != 0;
    const bool remoteIn = st.RemoteCount > 0 || st.RemoteFloating != 0;
    return localIn && remoteIn && st.StackCount > 0;
}

// Reads only the given side's hand. With that and both piles empty, the side has nothing to lay,
// draw or take.
bool NobodyCanMove(const TableState& st, Side side) {
    return HandCount(st, side) == 0 && st.StackCount == 0 && st.UpPileCount == 0;
}

Melded MeldedPoints(const TableState& st) {
    Melded m;
    for (int code = 1; code <= kNumCards; ++code) {
        const Integer p = st.MeldPoints[code];
        if (p > 0) m.local += p;
        // p is negative here, so subtracting it adds: entries of 5, 10 and -5 give 15 for local
        // and 5 for remote.
        if (p < 0) m.remote -= p;
    }
    return m;
}

int MeldedPoints(const TableState& st, Side side) {
    const Melded m = MeldedPoints(st);
    return side == Side::Local ? m.local : m.remote;
}

int HandPoints(const TableState& st, Side side) {
    int sum = 0;
    for (int i = 0; i < HandCount(st, side); ++i) sum += HandValue(Hand(st, side)[i]);
    return sum;
}

// The result is negative when the cards held outweigh those melded: 20 melded and 35 in hand give
// -15. The running total is not filled in here and stays 0.
RoundSummary RoundResults(const TableState& st) {
    const Melded melded = MeldedPoints(st);
    RoundSummary r;
    for (const Side side : {Side::Local, Side::Remote}) {
        RoundFigures& f = side == Side::Local ? r.local : r.remote;
        f.melded = side == Side::Local ? melded.local : melded.remote;
        f.inHand = HandPoints(st, side);
        f.result = f.melded - f.inHand;
    }
    return r;
}

// Equal totals never end the game, even past the target, so a tie plays on until a round separates
// the two.
bool GameIsOver(const TableState& st) {
    return (st.LocalScore >= kTargetScore || st.RemoteScore >= kTargetScore) &&
           st.LocalScore != st.RemoteScore;
}

}  // namespace parlino::rules
