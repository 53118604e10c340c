#include "bot/view.h"

#include <algorithm>

namespace parlino::bot {

namespace {

void EraseStrangers(CardArray& cards) {
    for (long i = 0; i < static_cast<long>(CardArray::size()); ++i) {
        if (!IsCardCode(cards[i])) cards[i] = 0;
    }
}

// The cards visible in this side's hand, the up pile and on the table.
CardSet InSight(const TableState& st, const MeldTable& table) {
    CardSet seen = 0;
    for (int i = 0; i < st.LocalCount; ++i) seen |= BitOf(st.LocalHand[i]);
    for (int i = 0; i < st.UpPileCount; ++i) seen |= BitOf(st.UpPile[i]);
    for (Integer tag : table.Tags) seen |= BitOf(tag);
    return seen;
}

}  // namespace

PlayerView PlayerView::Of(const Game& g, CardSet discardedSeen) {
    PlayerView v;
    const TableState& real = g.State();
    TableState& st = v.st;
    st = real;
    st.RecvBuffer.clear();
    st.Stack.Fill(0);
    st.RemoteHand.Fill(0);
    EraseStrangers(st.LocalHand);
    EraseStrangers(st.UpPile);
    EraseStrangers(st.KnownCards);
    for (long c = 0; c < static_cast<long>(st.MeldPoints.size()); ++c) {
        if (!IsCardCode(c)) st.MeldPoints[c] = 0;
    }
    if (!IsCardCode(st.MustMeldCard)) st.MustMeldCard = 0;
    if (!IsCardCode(st.NoDiscardCard)) st.NoDiscardCard = 0;
    v.table = g.Melds();
    for (Integer& tag : v.table.Tags) {
        if (!IsCardCode(tag)) tag = 0;
    }
    v.settled = g.RoundSettled();

    // A card the opponent took from the up pile is still in its hand unless it has been seen
    // since: every card is in exactly one place.
    const CardSet seen = InSight(st, v.table);
    CardSet known = 0;
    for (int i = 0; i < st.KnownCount; ++i) {
        const Integer c = st.KnownCards[i];
        if (IsCardCode(c) && !(seen & BitOf(c)) && !(known & BitOf(c))) {
            known |= BitOf(c);
            v.theirKnown.push_back(c);
        }
    }
    std::sort(v.theirKnown.begin(), v.theirKnown.end());
    const int remote = std::clamp<int>(st.RemoteCount, 0, static_cast<int>(CardArray::size()));
    for (int i = 0; i < remote && i < static_cast<int>(v.theirKnown.size()); ++i) {
        st.RemoteHand[i] = v.theirKnown[static_cast<std::size_t>(i)];
    }
    v.discarded = discardedSeen;
    for (int i = 0; i < st.UpPileCount; ++i) v.discarded |= BitOf(st.UpPile[i]);
    return v;
}

std::vector<Integer> PlayerView::Unseen() const {
    CardSet seen = InSight(st, table);
    for (Integer c : theirKnown) seen |= BitOf(c);
    std::vector<Integer> out;
    for (Integer c = 1; c <= kNumCards; ++c) {
        if (!(seen & BitOf(c))) out.push_back(c);
    }
    return out;
}

bool PlayerView::Consistent() const {
    const long hidden =
        static_cast<long>(st.StackCount) + st.RemoteCount - static_cast<long>(theirKnown.size());
    return st.StackCount >= 0 && st.RemoteCount >= static_cast<long>(theirKnown.size()) &&
           hidden == static_cast<long>(Unseen().size());
}

}  // namespace parlino::bot
