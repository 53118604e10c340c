// SPDX-License-Identifier: GPL-3.0-or-later
// Two sides play a fragment of a game, the link drops at a chosen point with some moves in
// flight lost, and the resume must send exactly the lost moves again, from the right side,
// leaving both copies alike.
#include <gtest/gtest.h>

#include "resume/journal.h"
#include "resume/partner_proof.h"
#include "resume/resume_decision.h"
#include "resume_fixtures.h"

namespace parlino::resume {
namespace {

using testing::ClientKey;
using testing::Digest;
using testing::HostKey;

struct Side {
    explicit Side(std::size_t capacity) : journal(capacity) {}
    Journal journal;
    std::vector<std::string> applied;  // the public table: every move in the order applied
    std::uint32_t received = 0;

    secure::Bytes StateNow() const {
        std::string state;
        for (const std::string& body : applied) state += body + "|";
        return Digest(state);
    }
    void Make(const std::string& body) {
        journal.Record(body, StateNow());
        applied.push_back(body);
    }
    void Receive(const std::string& body) {
        applied.push_back(body);
        ++received;
        // The other moves only once it has this side's moves so far.
        journal.Confirm(journal.Sent());
    }
    Position Place() const { return {journal.Sent(), received, StateNow()}; }
};

struct Move {
    bool host;
    const char* body;
};

const std::vector<Move> kGame{
    {true, "s:05,17,33,"}, {false, "M:N:12"}, {false, "M:M:N:01,02,03,"},
    {false, "M:D:07"},     {true, "M:U:03"},  {true, "M:M:02:05,06,07,08,"},
    {true, "M:D:09"},      {false, "M:N:33"}, {false, "M:D:33"},
    {true, "M:N:40"},
};

struct DropPoint {
    const char* name;
    std::size_t made;  // moves of kGame made before the drop
    std::size_t lost;  // of those, the last ones that never arrived
    std::size_t capacity = Journal::kDefaultCapacity;
};

class DropPoints : public ::testing::TestWithParam<DropPoint> {};

void PlayOne(Side& host, Side& client, const Move& move, bool arrives) {
    Side& mover = move.host ? host : client;
    Side& other = move.host ? client : host;
    mover.Make(move.body);
    if (arrives) other.Receive(move.body);
}

// The resume as the two sides run it: the proofs both ways, then each side's decision.
std::pair<Decision, Decision> Resume(const Side& host, const Side& client) {
    HostProof hostProof(HostKey());
    ClientProof clientProof(ClientKey());
    const auto answer = clientProof.ReturnBody(hostProof.Challenge(), client.Place());
    const auto clientPlace = hostProof.CheckReturn(*answer);
    const auto hostPlace = clientProof.CheckPlace(hostProof.PlaceBody(host.Place()));
    EXPECT_TRUE(clientPlace && hostPlace);
    return {Decide(host.journal, host.Place(), *clientPlace),
            Decide(client.journal, client.Place(), *hostPlace)};
}

TEST_P(DropPoints, SendAgainExactlyWhatWasLost) {
    const DropPoint& drop = GetParam();
    Side host(drop.capacity);
    Side client(drop.capacity);
    for (std::size_t i = 0; i < drop.made; ++i)
        PlayOne(host, client, kGame[i], i + drop.lost < drop.made);
    const auto [atHost, atClient] = Resume(host, client);

    const bool hostAhead = drop.lost > 0 && kGame[drop.made - 1].host;
    const Decision& ahead = hostAhead ? atHost : atClient;
    const Decision& behind = hostAhead ? atClient : atHost;
    Side& late = hostAhead ? client : host;
    if (drop.lost == 0) {
        EXPECT_EQ(atHost.step, Step::InStep);
        EXPECT_EQ(atClient.step, Step::InStep);
    } else {
        ASSERT_EQ(ahead.step, Step::Resend);
        ASSERT_EQ(behind.step, Step::AwaitResend);
        ASSERT_EQ(ahead.resend.size(), drop.lost);
        EXPECT_EQ(behind.awaited, drop.lost);
        for (std::size_t i = 0; i < drop.lost; ++i)
            EXPECT_EQ(ahead.resend[i], kGame[drop.made - drop.lost + i].body);
        for (const std::string& body : ahead.resend) late.Receive(body);
        EXPECT_TRUE(SameDigest(late.StateNow(), behind.expected));
    }
    ASSERT_EQ(host.applied, client.applied);
    EXPECT_EQ(host.applied.size(), drop.made) << "no move lost or applied twice";

    // Play goes on where it stopped, to the end of the fragment.
    for (std::size_t i = drop.made; i < kGame.size(); ++i) PlayOne(host, client, kGame[i], true);
    EXPECT_EQ(host.applied, client.applied);
    EXPECT_EQ(host.applied.size(), kGame.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropPoints,
    ::testing::Values(DropPoint{"BeforeAnything", 0, 0}, DropPoint{"DealLostInFlight", 1, 1},
                      DropPoint{"AfterTheDealArrived", 1, 0}, DropPoint{"ClientsDrawLost", 2, 1},
                      DropPoint{"MidTurnAfterTheDrawArrived", 2, 0},
                      DropPoint{"DrawArrivedMeldLost", 3, 1}, DropPoint{"DiscardCutMidFrame", 4, 1},
                      DropPoint{"WholeTurnLost", 4, 3}, DropPoint{"AfterTheDiscardArrived", 4, 0},
                      DropPoint{"HostsTakeLost", 5, 1},
                      DropPoint{"HostsLayOffAndDiscardLost", 7, 2},
                      DropPoint{"WholeTurnLostJournalJustHoldsIt", 4, 3, 3},
                      DropPoint{"LastMoveOfTheFragment", 9, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DropPoints, MoreLostThanTheJournalHoldsEndsTheGame) {
    Side host(2);
    Side client(2);
    for (std::size_t i = 0; i < 4; ++i) PlayOne(host, client, kGame[i], i < 1);
    const auto [atHost, atClient] = Resume(host, client);
    EXPECT_EQ(atClient.step, Step::CannotResume);
    EXPECT_EQ(atClient.why, Why::NotJournalled);
}

// Places no game the two played together can give.
struct Impossible {
    const char* name;
    Position own;
    Position peer;
    Why why;
};

class ImpossiblePlaces : public ::testing::TestWithParam<Impossible> {};

TEST_P(ImpossiblePlaces, EndTheGame) {
    Side mine(Journal::kDefaultCapacity);
    for (const char* body : {"s:01,", "M:U:00", "M:D:05"}) mine.Make(body);
    const Decision decision = Decide(mine.journal, GetParam().own, GetParam().peer);
    EXPECT_EQ(decision.step, Step::CannotResume);
    EXPECT_EQ(decision.why, GetParam().why);
    EXPECT_TRUE(decision.resend.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossiblePlaces,
    ::testing::Values(
        Impossible{
            "PeerGotMoreThanSent", {3, 2, Digest("a")}, {2, 4, Digest("a")}, Why::CountsDisagree},
        Impossible{"OwnGotMoreThanPeerSent",
                   {3, 2, Digest("a")},
                   {1, 3, Digest("a")},
                   Why::CountsDisagree},
        Impossible{"OwnCountNotTheJournals",
                   {5, 2, Digest("a")},
                   {2, 5, Digest("a")},
                   Why::CountsDisagree},
        Impossible{"BothAhead", {3, 1, Digest("a")}, {2, 2, Digest("a")}, Why::BothAhead},
        Impossible{"InStepOtherTable", {3, 2, Digest("a")}, {2, 3, Digest("b")}, Why::StateDiffers},
        Impossible{
            "BehindOnAnotherTable", {3, 2, Digest("a")}, {2, 1, Digest("b")}, Why::StateDiffers}),
    [](const auto& info) { return std::string(info.param.name); });

// Both sides send the shuffle's bodies at once, so both may lack some of the other's: each
// sends its own again and applies the other's. A move among them still cannot cross.
struct BothLack {
    const char* name;
    std::vector<std::string> mine;  // this side's bodies the other never received
    Step step;
};

class BothLackBodies : public ::testing::TestWithParam<BothLack> {};

TEST_P(BothLackBodies, AreExchangedOnlyWhenAllAreTheShufflesOwn) {
    Side mine(Journal::kDefaultCapacity);
    mine.Make("s:01,");
    for (const std::string& body : GetParam().mine) mine.Make(body);
    const std::uint32_t sent = mine.journal.Sent();
    const Decision decision = Decide(mine.journal, {sent, 1, Digest("a")}, {3, 1, Digest("b")});
    EXPECT_EQ(decision.step, GetParam().step);
    if (decision.step != Step::Exchange) return;
    EXPECT_EQ(decision.resend, GetParam().mine);
    EXPECT_EQ(decision.awaited, 2U);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BothLackBodies,
    ::testing::Values(BothLack{"Reveals", {"P:FD:OPEN:3:aa", "P:FD:OPEN:5:bb"}, Step::Exchange},
                      BothLack{"Secret", {"P:FD:SECRET:cc"}, Step::Exchange},
                      BothLack{"AMoveAmongThem", {"P:FD:OPEN:3:aa", "M:D:05"}, Step::CannotResume}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlino::resume
