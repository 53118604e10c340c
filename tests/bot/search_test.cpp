// SPDX-License-Identifier: GPL-3.0-or-later
// The strong level's search: the same choice for the same seed and number of worlds on any
// number of threads, the deadline and cancelling, and no harm from card codes that name no
// card, at any level.
#include "bot/search.h"

#include <gtest/gtest.h>

#include <atomic>

#include "bot/local_match.h"
#include "bot/strategy.h"
#include "bot_position.h"

namespace parlino::bot::testing {
namespace {

SearchBudget Worlds(int n, int threads = 1) {
    SearchBudget b;
    b.minWorlds = b.maxWorlds = n;
    b.threads = threads;
    return b;
}

TEST(BotSearch, TheSameSeedAndWorldsGiveTheSameMoveOnAnyNumberOfThreads) {
    LocalMatch match(Level::Default, Level::Default, 21);
    match.Connect();
    int searched = 0;
    for (int n = 0; n < 900 && match.Step(); ++n) {
        if (n % 29 != 0) continue;
        for (Game* g : {&match.Server(), &match.Client()}) {
            const PlayerView v = PlayerView::Of(*g);
            if (!v.ToDraw() && !v.ToPlay()) continue;
            SearchStats one, four;
            const std::optional<Move> a = SearchMove(v, Worlds(28, 1), 77 + n, &one);
            const std::optional<Move> b = SearchMove(v, Worlds(28, 4), 77 + n, &four);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(Describe(*a), Describe(*b)) << "step " << n;
            if (one.candidates > 1) {
                ++searched;
                EXPECT_EQ(one.worlds, 28);
                EXPECT_EQ(four.worlds, 28);
            }
        }
    }
    EXPECT_GT(searched, 5);
}

TEST(BotSearch, PlaysItsMinimumOfWorldsAfterTheDeadlineAndNoneWhenCancelled) {
    const Position p = Make({.hand = {"KS", "KD", "5H", "6H", "JC", "9D", "2S"},
                             .up = {"3D"},
                             .stack = 37,
                             .drawn = true});
    const PlayerView v = PlayerView::Of(Core(p).game);
    SearchBudget late = Worlds(6);
    late.maxWorlds = 1000;
    late.end = SearchBudget::Clock::now() - std::chrono::seconds(1);
    SearchStats stats;
    ASSERT_TRUE(SearchMove(v, late, 1, &stats));
    EXPECT_EQ(stats.worlds, 6);
    EXPECT_EQ(stats.candidates, 7);

    std::atomic<bool> cancel{true};
    SearchBudget cancelled = Worlds(50);
    cancelled.cancel = &cancel;
    const std::optional<Move> m = SearchMove(v, cancelled, 1, &stats);
    EXPECT_EQ(stats.worlds, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(Describe(*m), Describe(*ChoosePlay(v.Visible()))) << "the default level's move";
}

// Codes that name no card, where a peer's messages put them before the core checked what it
// received: a meld of them on the table, or one as the up card of the deal. The core now refuses
// such messages; the bot must not rely on that.
struct Hostile {
    const char* name;
    std::vector<Integer> meld;  // a column of the table
    Integer upCard = 0;         // the top of the up pile
};

void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

class BotHostileCodes : public ::testing::TestWithParam<Hostile> {};

TEST_P(BotHostileCodes, EveryLevelPlaysOnWithoutIndexingByThem) {
    const Hostile& h = GetParam();
    for (const LevelInfo& level : kLevels) {
        SCOPED_TRACE(level.id);
        Position p =
            Make({.hand = {"5H", "6H", "7H", "KD", "2C", "9S", "JD"}, .up = {"3D"}, .stack = 37});
        if (!h.meld.empty()) {
            p.table.Tags.assign(kMeldRows, 0);
            for (std::size_t r = 0; r < h.meld.size(); ++r) p.table.Tags[r] = h.meld[r];
        }
        if (h.upCard != 0) p.st.UpPile[0] = h.upCard;
        Core core(p);
        Game& game = core.game;
        // The default level's own functions see the codes as they are.
        const View raw = View::Of(game);
        EXPECT_TRUE(ChooseDraw(raw).has_value());
        Player player(level.level, 3, Worlds(4));
        int moves = 0;
        for (int n = 0; n < 30 && game.State().MyTurn != 0; ++n) {
            const std::optional<Move> m = player.Choose(game);
            if (!m) break;
            ++moves;
            for (Integer c : m->cards) EXPECT_TRUE(IsCardCode(c)) << Describe(*m);
            if (m->kind == Move::Kind::TakeUp) {
                EXPECT_LT(m->index, game.State().UpPileCount);
            }
            Perform(game, *m);
            if (game.State().HasDrawn != 0) ChoosePlay(View::Of(game));
        }
        EXPECT_GE(moves, 2) << "a draw and a discard at least";
    }
}

INSTANTIATE_TEST_SUITE_P(BotSearch, BotHostileCodes,
                         ::testing::Values(Hostile{"MeldOfCodes53And99", {53, 99}, 0},
                                           Hostile{"UpCard99", {}, 99},
                                           Hostile{"UpCard32767", {}, 32767}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlino::bot::testing
