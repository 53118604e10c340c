// SPDX-License-Identifier: GPL-3.0-or-later
// The default level plans each turn whole: which draw, which melds and lay-offs, which discard.
// It scores every plan by the points it lays down now, what the cards it keeps are likely to
// become, what they would cost if the round ended, and what the discard gives away; and it
// plays the plan's first step, planning again after every step. Whether a plan's discard is
// allowed is asked of the rules on the table the plan leaves, made with the rules' own moves.
#include "bot/plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "game/card_facts.h"
#include "game/cards.h"
#include "game/melds.h"
#include "game/rules.h"

namespace parlino::bot {

namespace {

// Where a card is, as far as this side can see.
enum class Seen : std::uint8_t { Unseen, Mine, Table, UpPile, TheirsKnown };

// A set of cards as one bit per code.
using Cards = std::uint64_t;
Cards Bit(Integer c) {
    return IsCardCode(c) ? Cards{1} << c : 0;
}

// The tuning of the default level, each figure with its reason. They were set by playing the
// default level against itself and the random level; the strength test holds them to it.
// A card nobody has seen can still come; one on the up pile only if someone takes it down to it.
constexpr double kUnseenChance = 1.0;
constexpr double kUpPileChance = 0.4;
// Early on a kept card is a small worry; by the time the stack is gone it is a sure cost.
constexpr double kDeadweightEarly = 0.35;
constexpr double kDeadweightLate = 1.0;
// An opponent about to go out makes every card held nearly a sure cost.
constexpr double kDeadweightOpponentOut = 0.85;
constexpr int kOpponentNearlyOut = 2;
// Promise is worth its full weight while 20 cards remain to be drawn, never less than this.
constexpr double kStackForFullPromise = 20.0;
constexpr double kLeastPromise = 0.15;
// Going out takes the opponent's hand points away from him: about six per card, plus the end.
constexpr double kGoOutPerOpponentCard = 6.0;
constexpr double kGoOutBase = 10.0;
// Floating is going out without ending the round: worth less by the turn it gives away.
constexpr double kFloatingBelowGoOut = 8.0;
// A pair waiting for a third, a run waiting for an end, a run with a gap, and a set made.
constexpr double kPromiseSet = 8.0;
constexpr double kPromisePair = 5.0;
constexpr double kPromiseRunEnd = 5.0;
constexpr double kPromiseGap = 3.0;
// Two chances in three of the missing cards coming make a partial meld worth its promise.
constexpr double kChancesForFullPromise = 1.5;
// A discard that fits the table gives the opponent a good part of its points.
constexpr double kGiftFitsTable = 0.6;
// A discard next to what the opponent is known to hold: of its value (a set) or suit (a run).
constexpr double kGiftSameValue = 3.0;
constexpr double kGiftNearInSuit = 2.0;
// Two cards of a suit this far apart or closer can still end in one run of three.
constexpr int kRunGapThatStillJoins = 2;
// Drawing from the stack is worth a little for the card to come, unseen.
constexpr double kUnknownDrawBonus = 2.0;

struct Outlook {
    std::array<Seen, kNumCards + 1> where{};
    double deadweight = 0.5;      // how much a card left in the hand is feared to cost
    double potential = 1.0;       // how much a card's chances of joining a meld are still worth
    double goOut = 10;            // ending the round now, with the opponent's cards still held
    double floating = 2;          // laying every card down and floating
    std::vector<Integer> theirs;  // cards the opponent took from the up pile and still holds

    // By card code, kept beside `where` as it is marked: how likely the card is to come (a
    // card nobody has seen can still come; one on the up pile only if someone takes it down
    // to it; code 0, no card, never).
    std::array<double, kNumCards + 1> chance;  // filled by Look

    void Mark(Integer c, Seen seen) {
        where[static_cast<std::size_t>(c)] = seen;
        chance[static_cast<std::size_t>(c)] = seen == Seen::Unseen   ? kUnseenChance
                                              : seen == Seen::UpPile ? kUpPileChance
                                                                     : 0.0;
    }
    // `c` is a card's code or 0 (no card, outside a suit's places).
    double Available(Integer c) const { return chance[static_cast<std::size_t>(c)]; }
};

// The outlook of `seat`, which saw the other seat take `seenTaken` from the up pile, with the
// table's columns as `columns`.
Outlook Look(const TableState& st, const std::vector<MeldCards>& columns, Side seat,
             const std::vector<Integer>& seenTaken) {
    Outlook o;
    o.chance.fill(kUnseenChance);
    o.chance[0] = 0.0;
    // A code that names no card (only a hostile peer sends one) stays unseen.
    auto mark = [&](Integer c, Seen seen) {
        if (IsCardCode(c)) o.Mark(c, seen);
    };
    for (int i = 0; i < st.Count(seat); ++i) mark(st.Hand(seat)[i], Seen::Mine);
    for (const MeldCards& column : columns) {
        for (Integer c : column) mark(c, Seen::Table);
    }
    for (int i = 0; i < st.UpPileCount; ++i) mark(st.UpPile[i], Seen::UpPile);
    for (const Integer c : seenTaken) {
        if (IsCardCode(c) && o.where[c] == Seen::Unseen) {
            o.Mark(c, Seen::TheirsKnown);
            o.theirs.push_back(c);
        }
    }
    const double stackShare =
        std::clamp(st.StackCount / static_cast<double>(kStackAfterDeal), 0.0, 1.0);
    o.deadweight = kDeadweightEarly + (kDeadweightLate - kDeadweightEarly) * (1.0 - stackShare);
    const Side other = Other(seat);
    if (st.Count(other) <= kOpponentNearlyOut || st.Floating(other) != 0)
        o.deadweight = std::max(o.deadweight, kDeadweightOpponentOut);
    o.potential = std::clamp(st.StackCount / kStackForFullPromise, kLeastPromise, 1.0);
    o.goOut = kGoOutPerOpponentCard * st.Count(other) + kGoOutBase;
    o.floating = o.goOut - kFloatingBelowGoOut;
    return o;
}

// The card at a run place of a suit, for the places two beyond either end too (no card, 0).
constexpr int kPlaceMargin = 2;
constexpr auto kPlaceCards = [] {
    std::array<std::array<Integer, kRunPlaces + 2 * kPlaceMargin>, kHearts + 1> cards{};
    for (int suit = kSpades; suit <= kHearts; ++suit) {
        for (int p = -kPlaceMargin; p < kRunPlaces + kPlaceMargin; ++p)
            cards[static_cast<std::size_t>(suit)][static_cast<std::size_t>(p + kPlaceMargin)] =
                RunPlaceCard(suit, p);
    }
    return cards;
}();

// What a kept card may still become: part of a set with its pair, or of a run with its
// neighbours, as long as the missing cards can still come.
double Promise(Cards kept, Integer c, const Outlook& o) {
    // `x` is a card's code or 0, whose bit no set of cards holds.
    auto holds = [&](Integer x) { return (kept >> x & 1) != 0; };
    const int value = GetCardValue(c);
    const int suit = GetCardSuit(c);
    int partners = 0;
    double missing = 0;
    for (int s = kSpades; s <= kHearts; ++s) {
        const Integer x = CardCode(s, value);
        if (x == c) continue;
        if (holds(x)) {
            ++partners;
        } else {
            missing += o.Available(x);
        }
    }
    double best = partners >= 2   ? kPromiseSet
                  : partners == 1 ? kPromisePair * std::min(1.0, missing / kChancesForFullPromise)
                                  : 0.0;
    const auto& at = kPlaceCards[static_cast<std::size_t>(suit)];
    auto card = [&](int place) { return at[static_cast<std::size_t>(place + kPlaceMargin)]; };
    // The Ace has a place at each end of the suit.
    const int places[2] = {LowPlace(value), HighPlace(value)};
    for (int k = 0; k < (places[0] == places[1] ? 1 : 2); ++k) {
        const int p = places[k];
        for (int d : {-1, 1}) {
            if (holds(card(p + d))) {
                const double ends = o.Available(card(p - d)) + o.Available(card(p + 2 * d));
                best =
                    std::max(best, kPromiseRunEnd * std::min(1.0, ends / kChancesForFullPromise));
            }
            if (holds(card(p + 2 * d))) {
                best = std::max(best, kPromiseGap * o.Available(card(p + d)));
            }
        }
    }
    return best;
}

// What each card costs left in a hand, by code.
const std::array<Integer, kNumCards + 1> kHandValues = [] {
    std::array<Integer, kNumCards + 1> values{};
    for (int c = 1; c <= kNumCards; ++c)
        values[static_cast<std::size_t>(c)] = HandValue(static_cast<Integer>(c));
    return values;
}();

// One kept card's share of the hand's worth: what it may become against what it may cost.
double KeptCard(Cards kept, Integer c, const Outlook& o) {
    return o.potential * Promise(kept, c, o) -
           o.deadweight * kHandValues[static_cast<std::size_t>(c)];
}

// The kept cards at the end of the turn: what they may cost against what they may become.
double Keep(Cards kept, const Outlook& o) {
    double score = 0;
    for (Cards left = kept; left != 0; left &= left - 1) {
        const auto c = static_cast<Integer>(std::countr_zero(left));
        score += KeptCard(kept, c, o);
    }
    return score;
}

// Whether a card's promise looks at `other`: the cards of its value, and those of its suit two
// places away or nearer, at either end of the suit for an Ace.
bool InReach(Integer c, Integer other) {
    const int value = GetCardValue(c), otherValue = GetCardValue(other);
    if (value == otherValue) return true;
    if (GetCardSuit(c) != GetCardSuit(other)) return false;
    for (const int p : {LowPlace(value), HighPlace(value)}) {
        for (const int q : {LowPlace(otherValue), HighPlace(otherValue)}) {
            if (std::abs(p - q) <= 2) return true;
        }
    }
    return false;
}

// Keep(rest without d) for every d of `rest`, from the shares of the whole of `rest`: only the
// shares of the cards whose promise looks at d change when d goes. The sums run in the same
// order as Keep's, so they come out the same to the bit.
class KeepWithout {
public:
    KeepWithout(Cards rest, const Outlook& o) : rest_(rest), o_(o) {
        for (Cards left = rest; left != 0; left &= left - 1) {
            const auto c = static_cast<std::size_t>(std::countr_zero(left));
            share_[c] = KeptCard(rest, static_cast<Integer>(c), o);
        }
    }
    double Of(Integer d) const {
        const Cards kept = rest_ & ~Bit(d);
        double score = 0;
        for (Cards left = kept; left != 0; left &= left - 1) {
            const auto c = static_cast<Integer>(std::countr_zero(left));
            score += InReach(c, d) ? KeptCard(kept, c, o_) : share_[static_cast<std::size_t>(c)];
        }
        return score;
    }

private:
    Cards rest_;
    const Outlook& o_;
    std::array<double, kNumCards + 1> share_;  // set for the cards of rest_ only
};

// What the discard may give the opponent; `fitsTable`: it could be laid off on the table.
double GiftOf(Integer d, bool fitsTable, const Outlook& o) {
    double gift = 0;
    if (fitsTable) gift += kGiftFitsTable * MeldValue(d, false);
    for (Integer x : o.theirs) {
        if (GetCardValue(x) == GetCardValue(d)) gift += kGiftSameValue;
        const int gap = std::abs(GetCardValue(x) - GetCardValue(d));
        if (GetCardSuit(x) == GetCardSuit(d) && gap >= 1 && gap <= kRunGapThatStillJoins)
            gift += kGiftNearInSuit;
    }
    return gift;
}

struct Use {
    Move move;
    Cards cards = 0;
    double points = 0;
};

// The whole meld a move makes, into `whole`: its cards with, for a lay-off, the column's.
void WholeMeld(const Move& m, const std::vector<MeldCards>& columns, MeldCards& whole) {
    whole.assign(m.cards.begin(), m.cards.end());
    if (m.kind == Move::Kind::LayOff) {
        for (Integer c : columns[static_cast<std::size_t>(m.index)]) whole.push_back(c);
    }
    SortMeld(whole);
}

struct Plan {
    double score = -std::numeric_limits<double>::infinity();
    std::vector<int> uses;  // indices into the candidate list
    Integer discard = 0;
    bool found = false;
};

// Searches the plans for one hand: any set of melds and lay-offs that share no card (one
// lay-off per column), then the best allowed discard.
class PlanSearch {
public:
    // The plans of `seat`, which saw the other seat take `seenTaken` from the up pile, on a
    // table whose columns hold `columns`.
    PlanSearch(const TableState& st, const MeldTable& table, const std::vector<MeldCards>& columns,
               Side seat, const std::vector<Integer>& seenTaken)
        : st_(st),
          table_(table),
          seat_(seat),
          columns_(columns),
          outlook_(Look(st, columns_, seat, seenTaken)) {
        std::vector<Integer> hand;
        for (int i = 0; i < st.Count(seat); ++i) {
            hand.push_back(st.Hand(seat)[i]);
            hand_ |= Bit(st.Hand(seat)[i]);
        }
        const Integer must = st.MustMeld(seat);
        exact_ = std::popcount(hand_) == st.Count(seat) && (must == 0 || (hand_ & Bit(must)) != 0);
        // A card that can be laid off alone is one of the hand's lay-offs, found once here
        // rather than by looking over the table again for every card.
        std::vector<Move> layOffs = LayOffsFrom(hand, columns_, 0);
        Cards fits = 0;
        for (const Move& m : layOffs) {
            if (m.cards.size() == 1) fits |= Bit(m.cards.front());
        }
        for (Integer c : hand) {
            if (Bit(c) != 0)
                gift_[static_cast<std::size_t>(c)] = GiftOf(c, (fits & Bit(c)) != 0, outlook_);
        }
        // What each meld or lay-off scores, by the score sheet as the rules keep it: on a copy
        // of the sheet, set back after each.
        std::optional<TableState> sheet;
        for (Move& m : MeldsFrom(hand, 0)) Add(std::move(m), sheet);
        for (Move& m : layOffs) Add(std::move(m), sheet);
        if (uses_.size() > 1)
            std::stable_sort(uses_.begin(), uses_.end(),
                             [](const Use& a, const Use& b) { return a.points > b.points; });
    }

    // `unknownDraw`: the hand is still to receive a card from the stack, which will be
    // discarded unless it helps. `mustLay`: a card the plan has to lay down.
    // `nodeLimit`: the most plans looked at; a choice between many draws shares its limit.
    Plan Best(bool unknownDraw, Integer mustLay, long nodeLimit = kNodeLimit) {
        nodeLimit_ = std::min(nodeLimit, kNodeLimit);
        unknownDraw_ = unknownDraw;
        must_ = (Bit(st_.MustMeld(seat_)) | Bit(mustLay)) & hand_;
        plan_ = Plan{};
        nodes_ = 0;
        std::vector<int> chosen;
        Dfs(0, 0, 0, 0.0, chosen);
        return plan_;
    }

    const std::vector<Use>& Uses() const { return uses_; }

private:
    // Enough for every hand that comes up in play; a huge hand is planned from the plans
    // with the most points first.
    static constexpr long kNodeLimit = 20000;

public:
    // What one choice of a draw looks at in all: three draws get the full limit each; a long
    // up pile whose every card could be taken shares it, so no position a peer can bring
    // about takes the choice long.
    static constexpr long kDrawChoiceLimit = 3 * kNodeLimit;

private:
    void Add(Move m, std::optional<TableState>& sheet) {
        Use u;
        for (Integer c : m.cards) u.cards |= Bit(c);
        // This thread's buffers, which keep their room from one plan search to the next.
        thread_local MeldCards whole;
        thread_local std::vector<Integer> laid;  // the cards a scored use laid
        laid.clear();
        if (!sheet) sheet = st_;
        WholeMeld(m, columns_, whole);
        u.points = rules::ScoreLaid(*sheet, seat_, whole, &laid);
        for (Integer c : laid) sheet->MeldPoints[c] = st_.MeldPoints[c];
        u.move = std::move(m);
        uses_.push_back(std::move(u));
    }

    void Dfs(std::size_t from, Cards used, std::uint64_t columns, double points,
             std::vector<int>& chosen) {
        if (++nodes_ > nodeLimit_) return;
        Judge(used, points, chosen);
        for (std::size_t j = from; j < uses_.size(); ++j) {
            const Use& u = uses_[j];
            if (u.cards & used) continue;
            std::uint64_t col = 0;
            if (u.move.kind == Move::Kind::LayOff) {
                col = std::uint64_t{1} << (u.move.index % 64);
                if (columns & col) continue;
            }
            chosen.push_back(static_cast<int>(j));
            Dfs(j + 1, used | u.cards, columns | col, points + u.points, chosen);
            chosen.pop_back();
        }
    }

    void Consider(double score, const std::vector<int>& chosen, Integer discard) {
        if (score <= plan_.score) return;
        plan_.score = score;
        plan_.uses = chosen;
        plan_.discard = discard;
        plan_.found = true;
    }

    void Judge(Cards used, double points, const std::vector<int>& chosen) {
        if ((used & must_) != must_) return;
        const Cards rest = hand_ & ~used;
        if (unknownDraw_) {
            Consider(
                points + kUnknownDrawBonus + (rest == 0 ? outlook_.goOut : Keep(rest, outlook_)),
                chosen, 0);
            return;
        }
        if (rest == 0) {
            Consider(points + outlook_.floating, chosen, 0);
            return;
        }
        // The rules judge each discard on the table as the plan leaves it. That table is made
        // only when the rule asks whether a last card fits it: the rule's other facts follow
        // from the cards the plan lays, for a hand of cards each held once.
        const Laid* laid = nullptr;
        auto after = [&]() -> const Laid* {
            if (!laid && !chosen.empty()) laid = &AfterPlan(chosen);
            return laid;
        };
        rules::DiscardFacts facts;
        if (exact_) {
            facts = rules::DiscardFactsAfterLaying(st_, seat_, used);
        } else {
            const Laid* l = after();
            facts = rules::DiscardFactsOf(l ? l->st : st_, seat_);
        }
        const KeepWithout keep(rest, outlook_);
        for (Cards left = rest; left != 0; left &= left - 1) {
            const auto d = static_cast<Integer>(std::countr_zero(left));
            auto fits = [&] {
                const Laid* l = after();
                return CheckMeld(l ? l->st : st_, l ? l->table : table_, d, seat_);
            };
            if (rules::DiscardRule(d, facts, fits) != rules::DiscardRefusal::None) continue;
            const Cards kept = rest & ~Bit(d);
            const double end =
                kept == 0 ? outlook_.goOut : keep.Of(d) - gift_[static_cast<std::size_t>(d)];
            Consider(points + end, chosen, d);
        }
    }

    struct Laid {
        TableState st;
        MeldTable table;
    };

    // The plan's melds and lay-offs made with the rules' own moves; the one holding the card
    // that must be melded goes first, as the rules ask.
    const Laid& AfterPlan(const std::vector<int>& chosen) {
        if (!scratch_) scratch_.emplace();
        Laid& laid = *scratch_;
        laid.st = st_;
        laid.table = table_;
        std::vector<int> order = chosen;
        const Cards must = Bit(st_.MustMeld(seat_));
        std::stable_partition(order.begin(), order.end(), [&](int j) {
            return (uses_[static_cast<std::size_t>(j)].cards & must) != 0;
        });
        for (int j : order)
            rules::Apply(laid.st, laid.table, seat_, uses_[static_cast<std::size_t>(j)].move);
        return laid;
    }

    const TableState& st_;
    const MeldTable& table_;
    Side seat_;
    const std::vector<MeldCards>& columns_;  // the cards of each column of the table
    std::optional<Laid> scratch_;  // the table as a plan leaves it, made again for each plan judged
    Outlook outlook_;
    Cards hand_ = 0;
    // The hand holds card codes only, each once, and the card that must be melded if there is
    // one: the plans' discard facts then follow from the cards they lay.
    bool exact_ = false;
    std::array<double, kNumCards + 1> gift_;  // set for the cards of the hand only
    std::vector<Use> uses_;
    bool unknownDraw_ = false;
    Cards must_ = 0;
    Plan plan_;
    long nodes_ = 0;
    long nodeLimit_ = kNodeLimit;
};

// The state as it would be after the seat's take from the up pile; `table` is a copy of the
// view's table to apply it on, set back first.
TableState AfterTake(const View& v, const Move& take, MeldTable& table) {
    TableState after = v.st;
    table = v.table;
    rules::Apply(after, table, v.seat, take);
    return after;
}

}  // namespace

std::optional<Move> ChooseDraw(const View& v) {
    const std::vector<Move> draws = LegalDraws(v);
    if (draws.empty()) return std::nullopt;
    std::optional<Move> best;
    double bestScore = -std::numeric_limits<double>::infinity();
    const long share = PlanSearch::kDrawChoiceLimit / static_cast<long>(draws.size());
    thread_local std::vector<Integer> seenTaken;  // this thread's, which keeps its room
    v.SeenTaken(seenTaken);
    std::vector<MeldCards> made;
    const std::vector<MeldCards>& columns = v.columns ? *v.columns : (made = Columns(v.table));
    MeldTable scratch;
    for (const Move& m : draws) {
        Plan plan;
        if (m.kind == Move::Kind::DrawStack) {
            plan = PlanSearch(v.st, v.table, columns, v.seat, seenTaken).Best(true, 0, share);
        } else {
            // A card from the up pile is worth taking only when it goes down this turn: a top
            // card no meld or lay-off can take in has no plan (the rules let a card below the
            // top be taken only when one can).
            const Integer card = v.st.UpPile[m.index];
            const bool top = m.index == v.st.UpPileCount - 1;
            if (top && !CanLayDownAfterTake(v.st, v.table, card, v.seat)) continue;
            const TableState after = AfterTake(v, m, scratch);
            plan = PlanSearch(after, v.table, columns, v.seat, seenTaken).Best(false, card, share);
        }
        if (plan.found && plan.score > bestScore) {
            bestScore = plan.score;
            best = m;
        }
    }
    return best ? best : draws.front();
}

std::optional<Move> ChoosePlay(const View& v) {
    if (!v.ToPlay()) return std::nullopt;
    std::vector<MeldCards> made;
    const std::vector<MeldCards>& columns = v.columns ? *v.columns : (made = Columns(v.table));
    thread_local std::vector<Integer> seenTaken;  // this thread's, which keeps its room
    v.SeenTaken(seenTaken);
    PlanSearch search(v.st, v.table, columns, v.seat, seenTaken);
    const Plan plan = search.Best(false, 0);
    if (!plan.found) {
        const std::vector<Move> plays = LegalPlays(v);
        if (plays.empty()) return std::nullopt;
        return plays.front();
    }
    if (plan.uses.empty()) return Move{Move::Kind::Discard, -1, {plan.discard}};
    // The card that must be laid down goes first: nothing else is allowed before it.
    const Integer must = v.st.MustMeld(v.seat);
    for (int j : plan.uses) {
        const Move& m = search.Uses()[static_cast<std::size_t>(j)].move;
        if (must == 0 || std::find(m.cards.begin(), m.cards.end(), must) != m.cards.end()) return m;
    }
    return search.Uses()[static_cast<std::size_t>(plan.uses.front())].move;
}

}  // namespace parlino::bot
