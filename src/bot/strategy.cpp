// SPDX-License-Identifier: GPL-3.0-or-later
// Which level chooses: the one place that picks between the random level, the default level's
// plan (bot/plan.h) and the strong level's search (bot/search.h), which rests on that plan.
#include "bot/strategy.h"

#include <algorithm>

#include "bot/plan.h"
#include "bot/search.h"

namespace parlino::bot {

PlayerView Player::Observe(const Game& g) {
    // A new round starts with a full stack again; what was seen before it is of no use.
    const bool newRound = g.State().GamesPlayed != round_ || g.State().StackCount > stackCount_;
    if (newRound) discarded_ = took_ = taking_ = 0;
    round_ = g.State().GamesPlayed;
    stackCount_ = g.State().StackCount;
    PlayerView view = PlayerView::Of(g, discarded_);
    // A take that was chosen is known to the opponent only once it was made (the runner
    // drops a move chosen for a position that has changed, and the game may refuse one).
    if (taking_ != 0) {
        CardSet onPile = 0;
        for (int i = 0; i < view.st.UpPileCount; ++i) onPile |= BitOf(view.st.UpPile[i]);
        if ((taking_ & onPile) == 0) {
            took_ |= taking_;
            taking_ = 0;
        }
    }
    discarded_ = view.discarded;
    view.weTook = took_;
    reading_.Read(view, newRound);
    return view;
}

std::optional<Move> Player::Choose(const PlayerView& view) {
    const std::optional<Move> m = ChooseFor(view);
    taking_ = 0;
    if (m && m->kind == Move::Kind::TakeUp) {
        for (int i = std::max(0, m->index); i < view.st.UpPileCount; ++i)
            taking_ |= BitOf(view.st.UpPile[i]);
    }
    return m;
}

std::optional<Move> Player::ChooseFor(const PlayerView& view) {
    const View v = view.Visible();
    if (level_ == Level::Strong) {
        // A move of the turn the search chose is made without a new search; the think time
        // still spaces it out like any move with a choice to it.
        if (std::optional<Move> next = NextPlanned(planned_, view)) {
            last_ = SearchStats{static_cast<int>(LegalPlays(v).size()), 0, 0, 0};
            return next;
        }
        return SearchMove(view, budget_, rng_(), &last_, &planned_);
    }
    if (level_ == Level::Default) {
        if (v.ToDraw()) return ChooseDraw(v);
        if (v.ToPlay()) return ChoosePlay(v);
        return std::nullopt;
    }
    const std::vector<Move> moves = v.ToDraw() ? LegalDraws(v) : LegalPlays(v);
    if (moves.empty()) return std::nullopt;
    std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
    return moves[pick(rng_)];
}

}  // namespace parlino::bot
