// SPDX-License-Identifier: GPL-3.0-or-later
// Whole rounds dealt by the two-party shuffle between two games: what each side may know,
// the totals against the same cards dealt openly, a spying side, and cheating sides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "fair_pair.h"
#include "fairdeal/bodies.h"
#include "game/cards.h"
#include "support/scripted_deck.h"

namespace parlino::testing {
namespace {

using fairdeal::CardOf;
using fairdeal::Point;

// Reads just the first `count` entries, since the array may be longer than the hand. The order
// matters to the binary search in KnowledgeFault, which needs sorted input.
std::vector<Integer> Sorted(const CardArray& cards, Integer count) {
    std::vector<Integer> v;
    for (int i = 0; i < count; ++i) v.push_back(cards[i]);
    std::sort(v.begin(), v.end());
    return v;
}

// What `x` may know of `y`'s cards against what `y` holds; empty when they agree.
std::string KnowledgeFault(const Game& x, const Game& y) {
    // `a` is the table as x sees it and `b` as y sees it, so x's Remote fields are held against
    // y's Local ones. The comparison runs one way; callers swap the arguments to cover the other.
    const TableState& a = x.State();
    const TableState& b = y.State();
    const FairRound* fair = x.Fair();
    // A draw whose card is on its way has left the stack on one side only.
    if (!fair || !fair->dealt || x.RoundSettled() || y.RoundSettled() || x.AwaitingCard() ||
        y.AwaitingCard())
        return "";
    if (a.RemoteCount != b.LocalCount) return "hand counts";
    const std::vector<Integer> held = Sorted(b.LocalHand, b.LocalCount);
    // Unknown cards are counted rather than reported, because not knowing them is allowed. A card
    // x claims to know must really be in y's hand.
    int unknown = 0;
    for (int i = 0; i < a.RemoteCount; ++i) {
        const Integer c = a.RemoteHand[i];
        if (c == kUnknownCard) {
            ++unknown;
        } else if (!std::binary_search(held.begin(), held.end(), c)) {
            return "a known card the other does not hold";
        }
    }
    // The deal's own record has to agree with the table: a remote hand of seven with two known
    // cards needs five entries in `theirs`.
    if (unknown != static_cast<int>(fair->theirs.size())) return "unseen count";
    if (a.StackCount != b.StackCount) return "stack count";
    for (int i = 0; i < a.StackCount; ++i)
        if (a.Stack[i] != kUnknownCard) return "a stack card known";
    if (!(a.UpPile == b.UpPile) || a.UpPileCount != b.UpPileCount) return "up pile";
    if (!(x.Melds() == y.Melds())) return "table";
    // Card codes start at 1, so index 0 is left out. The points have opposite signs on the two
    // sides: 5 in one game must be -5 in the other.
    for (int c = 1; c <= kNumCards; ++c)
        if (a.MeldPoints[c] != -b.MeldPoints[c]) return "meld points";
    if (a.LocalScore != b.RemoteScore) return "scores";
    // Neither side being on turn is accepted; only both at once is a fault.
    if (a.MyTurn != 0 && b.MyTurn != 0) return "both on turn";
    return "";
}

// Returns text rather than a bool, so that a failed comparison prints the message of the first
// broken rule.
std::string Broken(const FairSeat& seat) {
    return seat.screen.rulesBroken.empty() ? "(nothing)" : seat.screen.rulesBroken.front().message;
}

TEST(FairGame, WholeRoundsAgreeOnWhatEachSideMayKnow) {
    FairPair pair;
    // Holds the first disagreement. Once it is set the checks stop, so later faults that merely
    // follow from it don't hide it.
    std::string fault;
    int checks = 0;
    pair.afterEach = [&] {
        // Checked whenever nothing is on its way: a move of several bodies is half told.
        if (!fault.empty() || !pair.server.link.outbox.empty() || !pair.client.link.outbox.empty())
            return;
        // Counts the moments with both outboxes empty, including those where KnowledgeFault
        // returns early because there is nothing to compare. The minimum below shows that the
        // callback really ran.
        ++checks;
        fault = KnowledgeFault(pair.server.game, pair.client.game);
        if (fault.empty()) fault = KnowledgeFault(pair.client.game, pair.server.game);
    };
    pair.Connect();
    ASSERT_TRUE(pair.Play(3));
    EXPECT_EQ(fault, "");
    EXPECT_GT(checks, 30);
    EXPECT_EQ(Broken(pair.server), "(nothing)");
    EXPECT_EQ(Broken(pair.client), "(nothing)");
    EXPECT_TRUE(pair.server.screen.errors.empty());
    EXPECT_TRUE(pair.client.screen.errors.empty());
    // Must be an ASSERT: the loop below indexes rounds 0 to 2 on both screens.
    ASSERT_GE(pair.server.screen.rounds.size(), 3u);
    ASSERT_GE(pair.client.screen.rounds.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        // The totals are mirrored, so one side's local result is the other's remote one.
        EXPECT_EQ(pair.server.screen.rounds[r].local, pair.client.screen.rounds[r].remote);
        EXPECT_EQ(pair.server.screen.rounds[r].remote, pair.client.screen.rounds[r].local);
    }
    for (const FairSeat* seat : {&pair.server, &pair.client}) {
        ASSERT_GE(seat->screen.deals.size(), 3u);
        EXPECT_EQ(std::count(seat->screen.deals.begin(), seat->screen.deals.end(), DealKind::Fair),
                  static_cast<long>(seat->screen.deals.size()));
    }
    // The peer's stack draws never name a card.
    for (const std::string& body : pair.client.link.sentBodies)
        if (body.rfind(kDrawBody, 0) == 0) {
            // The prefix match lets in a draw body with something appended, and the equality then
            // rejects it; a card named after the draw would show up here.
            EXPECT_EQ(body, kDrawBody);
        }
}

// Plays the rounds fairly first and records each deck once its round is checked, then feeds the
// same cards to an open deal. The totals can match only if both pairs make the same moves for the
// same cards.
TEST(FairGame, TotalsEqualThoseOfTheSameCardsDealtOpenly) {
    constexpr int kRounds = 3;
    FairPair fair;
    std::vector<std::vector<int>> decks;
    fair.afterEach = [&] {
        const FairRound* round = fair.client.game.Fair();
        // Takes one deck per scored round although the callback runs many times. After the first
        // score, 0 decks against 1 round records one; the next call finds 1 against 1 and returns.
        // Checked() comes first because CardAt is dereferenced below.
        if (!round || !round->party.Checked() || decks.size() >= fair.client.screen.rounds.size())
            return;
        std::vector<int> deck;
        // The party numbers cards from 0 and the game from 1, so card 0 becomes code 1.
        for (int p = 0; p < kNumCards; ++p) deck.push_back(*round->party.CardAt(p) + 1);
        decks.push_back(deck);
    };
    fair.Connect();
    ASSERT_TRUE(fair.Play(kRounds));
    ASSERT_EQ(decks.size(), static_cast<std::size_t>(kRounds));

    FairPair open;
    open.server.link.fair = open.client.link.fair = false;
    std::deque<int> codes;
    // The decks are laid end to end in the order played, so round r starts at code r * kNumCards.
    for (const auto& deck : decks) codes.insert(codes.end(), deck.begin(), deck.end());
    open.server.game.SetRandomSource(std::make_unique<ScriptedDeck>(&codes));
    open.Connect();
    ASSERT_TRUE(open.Play(kRounds));
    // Makes sure that the second pair really dealt openly; otherwise two fair deals would be
    // compared with each other.
    ASSERT_EQ(open.server.screen.deals.front(), DealKind::Open);
    for (int r = 0; r < kRounds; ++r) {
        EXPECT_EQ(open.server.screen.rounds.at(r), fair.server.screen.rounds.at(r)) << r;
        EXPECT_EQ(open.client.screen.rounds.at(r), fair.client.screen.rounds.at(r)) << r;
    }
}

bool Starts(const std::string& body, const std::string& head) {
    // Searching backwards from position 0 can match at the start only, so the rest of a long body
    // isn't scanned.
    return body.rfind(head, 0) == 0;
}

// The points of a fair-deal body, whatever its kind: its last field, cut into points.
std::vector<Point> PointsOf(const std::string& body) {
    std::vector<Point> points;
    if (!Starts(body, "P:FD:")) return points;
    // The last field is what follows the last colon. In a SHOW body that is a card number, too
    // short for a point, so the result is empty.
    const std::string field = body.substr(body.rfind(':') + 1);
    constexpr std::size_t kHex = 2 * fairdeal::kPointSize;
    // Steps one point at a time and ignores a shorter rest. A SECRET field is as long as one
    // point, so it is tried too and kept if PointFromHex takes it.
    for (std::size_t at = 0; at + kHex <= field.size(); at += kHex)
        if (const auto p = fairdeal::PointFromHex(field.substr(at, kHex))) points.push_back(*p);
    return points;
}

TEST(FairGame, ASpyingSideFindsNoCardItMayNotSeeBeforeTheRoundEnds) {
    // The client is played by a spy that holds its own secret and every body.
    const fairdeal::Scalar secret = fairdeal::RandomScalar();
    // Masking with the inverse takes the spy's own mask off again, the one thing it can do to a
    // point without the server's secret.
    const fairdeal::Scalar inverse = fairdeal::Invert(secret);
    // The fixed seed repeats the spy's shuffles from run to run, while the secrets stay random.
    // Generator and secret are captured by reference and declared before `pair`, so they outlive
    // it.
    std::mt19937 shuffle(7);
    FairPair pair;
    pair.client.game.SetPartyMaker([&](fairdeal::Side side) {
        fairdeal::Order order;
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), shuffle);
        return fairdeal::Party(side, secret, order);
    });
    std::vector<Point> heard;
    std::set<Integer> seen;  // every card the spy's player has seen this round
    int checks = 0;
    std::vector<Integer> found;
    // Cards leave the hand and the up pile during play, so what was visible is gathered after each
    // step rather than read once at the end.
    pair.afterEach = [&] {
        const TableState& st = pair.client.game.State();
        for (int i = 0; i < st.LocalCount; ++i) seen.insert(st.LocalHand[i]);
        for (int i = 0; i < st.UpPileCount; ++i) seen.insert(st.UpPile[i]);
        for (const Integer tag : pair.client.game.Melds().Tags) seen.insert(tag);
    };
    pair.hook = [&](bool fromServer, const std::string& body) {
        for (const Point& p : PointsOf(body)) heard.push_back(p);
        // The last moment at which the question makes sense: with the server's secret in hand, the
        // client can take both masks off.
        if (fromServer && body.rfind("P:FD:SECRET:", 0) == 0) {
            ++checks;
            for (const Point& p : heard) {
                // Tries the point as it is and with the spy's mask off. A point still under the
                // server's mask gives no card either way; one that does give a card must already
                // be in `seen`.
                for (const auto& tried : {std::optional<Point>(p), fairdeal::Mask(inverse, p)}) {
                    const auto card = tried ? CardOf(*tried) : std::nullopt;
                    if (card && !seen.count(static_cast<Integer>(*card + 1)))
                        found.push_back(static_cast<Integer>(*card + 1));
                }
            }
            // Both lists start afresh, so a card seen in one round can't excuse finding it in the
            // next.
            heard.clear();
            seen.clear();
        }
        // The body goes on unchanged: the spy only listens, and the round runs as between honest
        // sides.
        return body;
    };
    pair.Connect();
    ASSERT_TRUE(pair.Play(2));
    // An empty `found` means nothing unless the search took place, once for each round played.
    EXPECT_GE(checks, 2);
    EXPECT_THAT(found, ::testing::IsEmpty());
}

// The first point starts after the last colon. For "P:FD:DECK:C:0:" that is index 14, so
// characters 14 to 77 are replaced, and a 64-digit `hex` leaves the length as it was.
std::string ReplaceFirstPoint(const std::string& body, const std::string& hex) {
    const std::size_t at = body.rfind(':') + 1;
    return body.substr(0, at) + hex + body.substr(at + 2 * fairdeal::kPointSize);
}

// One way of cheating and the message it must lead to. The hook is made anew for each pair, so
// state kept by one run can't leak into another.
struct Cheat {
    const char* name;
    // Makes the hook of the cheating client, with the pair to look at.
    std::function<FairPair::Hook(FairPair&)> hook;
    const char* verdict;  // in the message of the side cheated
    int clientKeepsStack = 0;
    // Selects whose screen is examined: the client's when the server cheats, otherwise the
    // server's.
    bool serverCheats = false;
};

TEST(FairGame, CheatingSidesAreCaughtWithTheRightMessage) {
    const std::string cardZero = fairdeal::Hex(fairdeal::CardPoint(0).data(), fairdeal::kPointSize);
    const std::vector<Cheat> cheats = {
        {"a deck with a duplicate card",
         [](FairPair&) -> FairPair::Hook {
             return [](bool fromServer, const std::string& body) {
                 if (fromServer || !Starts(body, "P:FD:DECK:C:0:")) return body;
                 const std::size_t at = body.rfind(':') + 1;
                 const std::string first = body.substr(at, 2 * fairdeal::kPointSize);
                 // The first point is written twice and the second dropped, 4 * kPointSize digits
                 // being two points. The length stays right, so the deck still parses and the
                 // duplicate itself has to be noticed.
                 return body.substr(0, at) + first + first +
                        body.substr(at + 4 * fairdeal::kPointSize);
             };
         },
         "its deck holds the same card twice"},
        {"a shuffle that is not a permutation",
         [&](FairPair&) -> FairPair::Hook {
             return [&](bool fromServer, const std::string& body) {
                 if (fromServer || !Starts(body, "P:FD:DECK:C:0:")) return body;
                 // An unmasked card 0 is a valid point and the deck keeps its size, so this has to
                 // be caught by checking the shuffle, not by parsing.
                 return ReplaceFirstPoint(body, cardZero);
             };
         },
         "its shuffle was not a permutation of the deck", 1},
        {"a claimed card that was never drawn",
         [](FairPair&) -> FairPair::Hook {
             return [](bool fromServer, const std::string& body) {
                 if (fromServer || !Starts(body, "P:FD:SHOW:")) return body;
                 // Only the position changes: "P:FD:SHOW:40:7" becomes "P:FD:SHOW:0:7", still a
                 // well-formed body.
                 return "P:FD:SHOW:0" + body.substr(body.rfind(':'));
             };
         },
         "which was never dealt to it"},
        {"a forged unmasking",
         [](FairPair&) -> FairPair::Hook {
             // Shared, because the hook is stored in a std::function and may be copied; each copy
             // must see the same stash between two calls.
             auto stash = std::make_shared<std::string>();
             return [stash](bool fromServer, const std::string& body) {
                 if (fromServer) return body;
                 // The unmaskings of two of the server's cards, each sent for the other.
                 if (Starts(body, "P:FD:OPEN:51:")) {
                     *stash = body.substr(body.rfind(':'));
                     // An empty text holds the body back until its partner for position 49 comes
                     // by.
                     return std::string();
                 }
                 if (!Starts(body, "P:FD:OPEN:49:")) return body;
                 // Sends two bodies in place of one, joined by ")(", with their points exchanged.
                 // Both points are genuine but belong to the other position. Position 51 has to
                 // come first, or the stash would still be empty.
                 return "P:FD:OPEN:51" + body.substr(body.rfind(':')) + ")(P:FD:OPEN:49" + *stash;
             };
         },
         "was forged"},
        {"a scalar at the end that does not match",
         [](FairPair&) -> FairPair::Hook {
             return [](bool fromServer, const std::string& body) {
                 if (fromServer || !Starts(body, "P:FD:SECRET:")) return body;
                 // A fresh random scalar is well formed, so it gets past the parser and fails only
                 // against the key sent at the start.
                 const fairdeal::Scalar other = fairdeal::RandomScalar();
                 return "P:FD:SECRET:" + fairdeal::Hex(other.data(), other.size());
             };
         },
         "its secret does not match the key it sent"},
        {"an open deal where both deal fairly",
         [](FairPair&) -> FairPair::Hook {
             return [](bool fromServer, const std::string& body) {
                 // The server's key is swapped for an open deal that lists the codes 1 to
                 // kNumCards, each followed by a comma.
                 if (!fromServer || !Starts(body, "P:FD:KEY:")) return body;
                 std::string deal = kDealBody;
                 for (int c = 1; c <= kNumCards; ++c) deal += nformat(c) + ",";
                 return deal;
             };
         },
         "it dealt the cards openly", 0, true},
    };
    for (const Cheat& cheat : cheats) {
        SCOPED_TRACE(cheat.name);
        FairPair pair;
        pair.hook = cheat.hook(pair);
        pair.clientKeepsStack = cheat.clientKeepsStack;
        pair.Connect();
        // The result isn't asserted, since a game stopped by a broken rule need not reach its
        // second round.
        pair.Play(2);
        const FairSeat& cheated = cheat.serverCheats ? pair.client : pair.server;
        // Guards the call to front() below, which is undefined on an empty list.
        ASSERT_FALSE(cheated.screen.rulesBroken.empty());
        const RulesBroken& broken = cheated.screen.rulesBroken.front();
        EXPECT_THAT(broken.message, ::testing::StartsWith(text::kRulesBroken));
        EXPECT_THAT(broken.message, ::testing::HasSubstr(cheat.verdict));
        EXPECT_GE(broken.evidence.size(), 2u);
        EXPECT_THAT(cheated.screen.boxes, ::testing::Contains(broken.message));
        // Nothing was scored from a round that did not check out.
        EXPECT_LT(cheated.screen.rounds.size(),
                  std::max<std::size_t>(cheated.screen.deals.size(), 1));
        EXPECT_TRUE(cheated.screen.unloaded);
    }
}

TEST(FairGame, AWithheldRevealIsALostPeer) {
    FairPair pair;
    // The position starts at index 10, after "P:FD:OPEN:", and stoi stops at the next colon:
    // "P:FD:OPEN:14:..." gives 14. Positions from kUpCardPosition up pass, so the deal completes
    // and the first stack draw gets stuck.
    pair.hook = [&](bool fromServer, const std::string& body) {
        // The client answers the deal, but never a card the server draws from the stack.
        if (!fromServer && Starts(body, "P:FD:OPEN:") &&
            std::stoi(body.substr(10)) < kUpCardPosition)
            return std::string();
        return body;
    };
    pair.Connect();
    pair.Play(1);
    ASSERT_TRUE(pair.server.game.AwaitingCard());
    EXPECT_EQ(pair.server.wait.ms, kFairWaitMs);
    // Reports the wait as over by hand, so the test needn't sit through kFairWaitMs.
    pair.server.game.WaitOver();
    EXPECT_EQ(pair.server.screen.peerGone, 1);
    EXPECT_TRUE(pair.server.screen.unloaded);
    ASSERT_FALSE(pair.server.screen.rulesBroken.empty());
    EXPECT_EQ(pair.server.screen.rulesBroken.front().message, text::kNoCardInTime);
}

TEST(FairGame, AStackDrawIsAnsweredWhileABoxIsOpen) {
    FairPair pair;
    pair.Connect();
    ASSERT_TRUE(pair.Pump());
    // Either side may be on turn after the deal, so the roles are picked from the state and the
    // test holds for both.
    FairSeat& drawer = pair.server.game.State().MyTurn ? pair.server : pair.client;
    FairSeat& boxed = &drawer == &pair.server ? pair.client : pair.server;
    // The other player has the quit box open (and will answer No) while this one draws.
    boxed.screen.late = true;
    // The No is queued now but held back by `late` until AnswerOldest hands it over, which keeps
    // the box open across the pump.
    boxed.screen.answers.push_back(kAnswerNo);
    boxed.game.mnuQuit_Click();
    ASSERT_TRUE(boxed.game.Waiting());
    drawer.game.imgStack_Click();
    // The click alone can't show the card: its mask comes off only with a body from the other
    // side, which the pump below delivers.
    ASSERT_TRUE(drawer.game.AwaitingCard());
    ASSERT_TRUE(pair.Pump());
    EXPECT_FALSE(drawer.game.AwaitingCard()) << "answered with the box still open";
    EXPECT_TRUE(boxed.screen.moves.empty()) << "the draw itself waits for the box";
    ASSERT_TRUE(boxed.screen.AnswerOldest(boxed.game));
    // Once the box is closed, the draw is applied without a second answer.
    ASSERT_EQ(boxed.screen.moves.size(), 1u);
    EXPECT_EQ(boxed.screen.moves.front().kind, MoveEvent::Kind::Draw);
    // An entry here would mean that applying the draw had sent the unmasking again.
    EXPECT_TRUE(boxed.link.outbox.empty());
    // KnowledgeFault skips its comparison while a card is awaited. Here the draw is complete on
    // both sides, so the hands and stacks are really compared, in both directions.
    EXPECT_EQ(KnowledgeFault(boxed.game, drawer.game), "");
    EXPECT_EQ(KnowledgeFault(drawer.game, boxed.game), "");
    EXPECT_TRUE(boxed.screen.rulesBroken.empty());
    EXPECT_FALSE(boxed.screen.unloaded);
}

}  // namespace
}  // namespace parlino::testing
