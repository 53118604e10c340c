// SPDX-License-Identifier: GPL-3.0-or-later
// Two cores on private tables joined in memory: who must show the code, what a wrong code
// does, the documented peer on either side, the slowing of guesses, and a man in the middle
// who reads, changes, replays, reorders and cuts the bytes.
#include "private/private_table.h"

#include <gtest/gtest.h>

#include "net/text.h"
#include "private/greeting.h"
#include "private/table_texts.h"
#include "support/cards.h"
#include "support/clear_text.h"
#include "support/position.h"
#include "support/table_pair.h"

namespace parlino::testing {
namespace {

const std::string kCode = "K7QM-2XZD";
const std::string kWrongCode = "K7QM-2XZE";

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

bool Dealt(const Game& g) {
    return g.State().GamesPlayed == 1;
}

struct WhoShows {
    const char* name;
    bool fromHostNetworks;
    bool invitedOnly;
    std::string clientCode;  // typed with the address
    std::string askedCode;   // typed when asked
    bool dealt;
    TableMark mark;
    bool clientAsked;
};

void PrintTo(const WhoShows& c, std::ostream* os) {
    *os << c.name;
}

class WhoShowsTheCode : public ::testing::TestWithParam<WhoShows> {};

TEST_P(WhoShowsTheCode, SeatsOrRefusesTheClient) {
    const WhoShows& c = GetParam();
    TablePair pair;
    pair.hostFront.hostNetworks = c.fromHostNetworks;
    pair.hostTable.SetPolicy({kCode, c.invitedOnly});
    if (!c.askedCode.empty()) pair.clientFront.codes.push_back(c.askedCode);
    pair.Connect(c.clientCode);
    pair.Pump();
    EXPECT_EQ(Dealt(pair.client), c.dealt);
    EXPECT_EQ(pair.client.State().Role == kClient, c.dealt);
    EXPECT_EQ(pair.hostTable.Mark(), c.dealt ? c.mark : TableMark::None);
    EXPECT_EQ(pair.clientTable.Mark(), c.dealt ? c.mark : TableMark::None);
    EXPECT_EQ(pair.clientFront.asked > 0, c.clientAsked);
    if (!c.dealt) {
        EXPECT_TRUE(pair.host.Listening()) << "the host keeps waiting for its player";
        EXPECT_EQ(pair.host.State().Role, kNotConnected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhoShowsTheCode,
    ::testing::Values(
        WhoShows{"LanNoCode", true, false, "", "", true, TableMark::Unverified, false},
        WhoShows{"LanWithCode", true, false, kCode, "", true, TableMark::Verified, false},
        WhoShows{"OutsideWithCode", false, false, kCode, "", true, TableMark::Verified, false},
        WhoShows{"OutsideAskedAndGiven", false, false, "", kCode, true, TableMark::Verified, true},
        WhoShows{"OutsideAskedNothingGiven", false, false, "", "", false, TableMark::None, true},
        WhoShows{"OutsideWrongCode", false, false, kWrongCode, "", false, TableMark::None, false},
        WhoShows{"LanWrongCode", true, false, kWrongCode, "", false, TableMark::None, false},
        WhoShows{"InvitedOnlyLanAsked", true, true, "", kCode, true, TableMark::Verified, true},
        WhoShows{"InvitedOnlyLanWrong", true, true, kWrongCode, "", false, TableMark::None, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The box that asks for the code is answered after other bytes came: the exchange goes on
// with the code once it is typed, and nothing is read meanwhile.
TEST(PrivateTableCode, ACodeTypedLaterSeatsTheClientOrEndsTheAttempt) {
    struct Case {
        const char* name;
        std::string typed;
        bool dealt;
    };
    const Case cases[] = {{"the right code", kCode, true}, {"nothing typed", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TablePair pair;
        pair.hostFront.hostNetworks = false;
        pair.clientFront.late = true;
        pair.Connect("");
        pair.Pump();
        EXPECT_EQ(pair.clientFront.asked, 1);
        EXPECT_FALSE(Dealt(pair.client)) << "the client waits for the code";
        EXPECT_TRUE(pair.clientPipe.outbox.empty()) << "nothing is sent meanwhile";
        pair.clientTable.CodeGiven(c.typed);
        pair.Pump();
        EXPECT_EQ(Dealt(pair.client), c.dealt);
        EXPECT_EQ(pair.clientTable.Mark(), c.dealt ? TableMark::Verified : TableMark::None);
        pair.clientTable.CodeGiven(kCode);  // a second answer changes nothing
        pair.Pump();
        EXPECT_EQ(Dealt(pair.client), c.dealt);
    }
}

TEST(PrivateTable, AWrongCodeIsToldOnBothSidesAndLoggedWithTheAddress) {
    TablePair pair;
    pair.hostFront.hostNetworks = false;
    pair.hostPipe.peer = "203.0.113.9";
    pair.Connect(kWrongCode);
    pair.Pump();
    EXPECT_TRUE(Contains(pair.clientFront.messages, table_text::kCodeMismatch));
    EXPECT_TRUE(Contains(pair.hostFront.log, table_text::kCodeMismatch));
    EXPECT_TRUE(Contains(pair.hostFront.log, "203.0.113.9"));
    EXPECT_EQ(pair.hostTable.FailedAttempts(), 1);
    // The friend with the right code then takes the seat.
    pair.Connect(kCode);
    pair.Pump();
    EXPECT_TRUE(Dealt(pair.client));
    EXPECT_EQ(pair.clientTable.Mark(), TableMark::Verified);
}

TEST(PrivateTable, AfterThreeFailuresOneAttemptASecond) {
    TablePair pair;
    pair.hostFront.hostNetworks = false;
    for (int i = 0; i < PrivateTable::kFreeAttempts; ++i) {
        pair.Connect(kWrongCode);
        pair.Pump();
        pair.hostFront.now += 10;
    }
    EXPECT_EQ(pair.hostTable.FailedAttempts(), PrivateTable::kFreeAttempts);
    const int acceptedBefore = pair.hostPipe.accepted;
    pair.hostTable.tcpTalker_ConnectionRequest(0, 100);
    EXPECT_EQ(pair.hostPipe.accepted, acceptedBefore) << "too soon after the last attempt";
    EXPECT_EQ(pair.hostPipe.refused, 1);
    pair.hostFront.now += PrivateTable::kAttemptSpacingMs;
    pair.Connect(kCode);
    pair.Pump();
    EXPECT_TRUE(Dealt(pair.client));
}

TEST(PrivateTable, ACandidateThatStallsGivesWayAndOneThatLeavesAfterTheSharesFailed) {
    TablePair pair;
    pair.hostFront.hostNetworks = false;
    // A client that greets and never sends its share holds the seat only for a while.
    pair.hostTable.tcpTalker_ConnectionRequest(0, 50);
    pair.hostTable.tcpTalker_DataArrival(1, "(" + greeting::HelloBody({1, {"cpace"}}) + ")");
    pair.hostPipe.outbox.clear();
    pair.hostFront.now += PrivateTable::kDisplaceAfterMs - 1;
    // One that comes before then waits its turn instead of being turned away.
    pair.hostTable.tcpTalker_ConnectionRequest(0, 51);
    EXPECT_EQ(pair.hostPipe.refused, 0);
    pair.hostFront.now += 1;
    // The friend gets the seat; one that leaves after the host's share has tried a code.
    pair.relay = [](bool fromHost, const std::string& b) {
        return !fromHost && b.find("CONFIRM") != std::string::npos ? std::string() : b;
    };
    pair.Connect(kCode);
    pair.Pump();
    EXPECT_TRUE(Contains(pair.hostFront.log, "gave way"));
    pair.clientPipe.Close(0);
    pair.Pump();
    EXPECT_EQ(pair.hostTable.FailedAttempts(), 1);
    EXPECT_FALSE(Dealt(pair.host));
}

// A connection that comes while the seated player has not played waits; when the socket ends
// that player for it, it becomes a candidate like any other and shows the code before any
// deal. Once the seated player has played, newcomers are turned away.
TEST(PrivateTable, AWaitingConnectionIsSettledBeforeTheGameTakesIt) {
    TablePair pair;
    pair.hostFront.hostNetworks = false;
    pair.Connect(kCode);
    pair.Pump();
    ASSERT_TRUE(Dealt(pair.client));
    const int accepted = pair.hostPipe.accepted;
    pair.hostTable.tcpTalker_ConnectionRequest(0, 77);
    EXPECT_EQ(pair.hostPipe.accepted, accepted) << "it waits, neither taken nor turned away";
    EXPECT_EQ(pair.hostPipe.refused, 0);
    // The seated client never plays: the socket ends it, as it does for one that waits.
    pair.hostPipe.outbox.clear();
    pair.hostPipe.states[1] = kStateClosed;
    pair.hostTable.tcpTalker_Close(1);
    EXPECT_EQ(pair.hostPipe.accepted, accepted + 1) << "the waiting one is heard";
    EXPECT_EQ(pair.host.State().Role, kNotConnected) << "but not dealt before it greets";
    EXPECT_EQ(pair.hostFront.timerMs, PrivateTable::kGreetingWaitMs);
    pair.HostTimerFires();  // it stays silent, from outside: turned away
    EXPECT_TRUE(pair.hostPipe.outbox.empty());
    EXPECT_TRUE(pair.host.Listening());
}

TEST(PrivateTable, OnceTheSeatedPlayerHasPlayedNewcomersAreTurnedAway) {
    TablePair pair;
    pair.Connect(kCode);
    pair.Pump();
    ASSERT_TRUE(Dealt(pair.client));
    pair.hostTable.tcpTalker_ConnectionRequest(0, 77);
    ASSERT_NE(pair.client.State().MyTurn, 0);
    pair.client.imgStack_Click();
    pair.Pump();
    EXPECT_EQ(pair.hostPipe.refused, 1) << "the one that waited";
    pair.hostTable.tcpTalker_ConnectionRequest(0, 78);
    EXPECT_EQ(pair.hostPipe.refused, 2);
    EXPECT_EQ(pair.hostTable.Mark(), TableMark::Verified);
}

TEST(PrivateTable, TheSealedGameCarriesNoBodyInClear) {
    TablePair pair;
    pair.hostFront.hostNetworks = false;
    pair.Connect(kCode);
    pair.Pump();
    ASSERT_TRUE(Dealt(pair.client));
    pair.client.cmdSend_Click("tangerine umbrella");
    pair.host.cmdSend_Click("periwinkle");
    pair.Pump();
    EXPECT_TRUE(Contains(pair.hostScreen.chat, "tangerine umbrella"));
    EXPECT_TRUE(Contains(pair.clientScreen.chat, "periwinkle"));
    for (const std::string* wire : {&pair.fromHostWire, &pair.fromClientWire}) {
        EXPECT_EQ(ClearTextIn(*wire, {"tangerine", "periwinkle"}), "");
    }
    // Both copies dealt the same round from the sealed deal.
    EXPECT_EQ(pair.host.State().Stack, pair.client.State().Stack);
}

// The documented peer never greets: the host deals it in clear text after its wait, where it
// may play without the code.
struct Documented {
    const char* name;
    bool fromHostNetworks;
    bool invitedOnly;
    bool dealt;
};

void PrintTo(const Documented& c, std::ostream* os) {
    *os << c.name;
}

class DocumentedClient : public ::testing::TestWithParam<Documented> {};

TEST_P(DocumentedClient, IsDealtAsDocumentedOnlyWhereAllowed) {
    const Documented& c = GetParam();
    TablePair pair;
    pair.hostFront.hostNetworks = c.fromHostNetworks;
    pair.hostTable.SetPolicy({kCode, c.invitedOnly});
    pair.hostTable.tcpTalker_ConnectionRequest(0, 7);
    EXPECT_EQ(pair.hostFront.timerMs, PrivateTable::kGreetingWaitMs);
    EXPECT_TRUE(pair.hostPipe.outbox.empty()) << "no deal before the wait is over";
    pair.HostTimerFires();
    const bool dealtInClear =
        !pair.hostPipe.outbox.empty() && pair.hostPipe.outbox.front().rfind("(s:", 0) == 0;
    EXPECT_EQ(dealtInClear, c.dealt);
    EXPECT_EQ(pair.host.State().Role == kServer, c.dealt);
    EXPECT_EQ(pair.hostTable.Mark(), c.dealt ? TableMark::Open : TableMark::None);
    if (!c.dealt) {
        EXPECT_TRUE(Contains(pair.hostFront.log, "turned away"));
        EXPECT_TRUE(pair.host.Listening());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentedClient,
                         ::testing::Values(Documented{"Lan", true, false, true},
                                           Documented{"LanInvitedOnly", true, true, false},
                                           Documented{"Outside", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateTable, ADocumentedClientsEarlyBytesReachTheGameAfterItsDeal) {
    TablePair pair;
    pair.hostTable.tcpTalker_ConnectionRequest(0, 7);
    pair.hostTable.tcpTalker_DataArrival(1, "(C:hello there)");
    EXPECT_TRUE(Contains(pair.hostScreen.chat, "hello there"));
    EXPECT_EQ(pair.host.State().Role, kServer);
    EXPECT_EQ(pair.hostTable.Mark(), TableMark::Open);
}

// The client meets a documented host, which deals at once instead of answering the greeting.
TEST(PrivateTable, ADocumentedHostIsPlayedOpenWithoutACodeAndRefusedWithOne) {
    for (const bool withCode : {false, true}) {
        SCOPED_TRACE(withCode);
        TablePair pair;
        pair.Connect(withCode ? kCode : "");
        pair.clientPipe.outbox.clear();
        // A deal as a documented host sends it, in clear.
        std::string deal = "s:";
        for (int c = 1; c <= 52; ++c) deal += std::to_string(c) + ",";
        pair.clientTable.tcpTalker_DataArrival(0, "(" + deal + ")");
        EXPECT_EQ(Dealt(pair.client), !withCode);
        EXPECT_EQ(pair.clientTable.Mark(), withCode ? TableMark::None : TableMark::Open);
        EXPECT_EQ(Contains(pair.clientFront.messages, table_text::kHostIsOpen), withCode);
    }
}

// --- the man in the middle

struct Tamper {
    const char* name;
    // From the host's two sealed chat records, what reaches the client instead.
    std::function<std::string(const std::vector<std::string>&)> deliver;
    std::string told;
    bool cutThenClose = false;
};

void PrintTo(const Tamper& c, std::ostream* os) {
    *os << c.name;
}

class ManInTheMiddle : public ::testing::TestWithParam<Tamper> {};

TEST_P(ManInTheMiddle, ChangesNothingUnnoticed) {
    const Tamper& c = GetParam();
    TablePair pair;
    pair.Connect(kCode);
    pair.Pump();
    ASSERT_TRUE(Dealt(pair.client));
    const TableState before = pair.client.State();
    std::vector<std::string> caught;
    pair.relay = [&](bool fromHost, const std::string& bytes) {
        if (fromHost) caught.push_back(bytes);
        return fromHost ? std::string() : bytes;
    };
    pair.host.cmdSend_Click("first line");
    pair.host.cmdSend_Click("second line");
    pair.Pump();
    ASSERT_EQ(caught.size(), 2u);
    const std::size_t chatBefore = pair.clientScreen.chat.size();
    pair.clientTable.tcpTalker_DataArrival(0, c.deliver(caught));
    if (c.cutThenClose) pair.clientTable.tcpTalker_Close(0);
    EXPECT_TRUE(Contains(pair.clientFront.messages, c.told));
    EXPECT_EQ(pair.clientScreen.chat.size(), chatBefore) << "nothing of it applied";
    EXPECT_EQ(pair.client.State().Stack, before.Stack);
}

std::string Flip(std::string s, std::size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManInTheMiddle,
    ::testing::Values(
        Tamper{"ChangedByte", [](const auto& r) { return Flip(r[0], r[0].size() / 2); },
               table_text::kRecordFailed},
        Tamper{"ChangedLength", [](const auto& r) { return Flip(r[0], 1) + r[1]; },
               table_text::kRecordFailed},
        Tamper{"ChangedTag", [](const auto& r) { return Flip(r[0], r[0].size() - 1); },
               table_text::kRecordFailed},
        Tamper{"Reordered", [](const auto& r) { return r[1] + r[0]; }, table_text::kRecordFailed},
        Tamper{"FirstDropped", [](const auto& r) { return r[1]; }, table_text::kRecordFailed},
        Tamper{"TooLong", [](const auto&) { return std::string("\xff\xff", 2); },
               table_text::kRecordTooLong},
        Tamper{"TooShort", [](const auto&) { return std::string("\x00\x05", 2); },
               table_text::kRecordTooLong},
        Tamper{"CutShort", [](const auto& r) { return r[0].substr(0, r[0].size() - 3); },
               table_text::kRecordCut, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManInTheMiddleOfTheHandshake, ChangingAnyOfItIsAWrongGuess) {
    // Each greeting or share the relay changes leaves the two sides with different keys.
    const std::vector<std::pair<bool, std::string>> changes = {
        {true, "WELCOME Parlino 1 cpace"},  // the welcome: "code" turned to "open"
        {false, "SHARE code"},              // the client's share
        {true, "SHARE "},                   // the host's share
        {false, "HELLO"}};
    for (const auto& [fromHost, head] : changes) {
        SCOPED_TRACE(head);
        TablePair pair;
        pair.hostFront.hostNetworks = false;
        pair.relay = [&, fromHost = fromHost, head = head](bool from, const std::string& b) {
            if (from != fromHost || b.find(head) == std::string::npos) return b;
            std::string changed = b;
            if (head.rfind("WELCOME", 0) == 0) {
                changed.replace(changed.find(" code "), 6, " open ");
            } else {
                changed[changed.size() - 3] = changed[changed.size() - 3] == 'a' ? 'b' : 'a';
            }
            return changed;
        };
        pair.Connect(kCode);
        pair.Pump();
        EXPECT_FALSE(Dealt(pair.client));
        EXPECT_EQ(pair.clientTable.Mark(), TableMark::None);
        EXPECT_TRUE(pair.host.Listening());
    }
}

// A sealed peer is held to every rule the documented one is: each body its own copy of the
// game would not have let it send arrives sealed, is reported once and changes nothing, and
// the connection stands.
TEST(PrivateTable, TheHostilePeerCasesHoldOnTheSealedTable) {
    const Position toMove{.server = {"2S", "9D"},
                          .client = {"3C", "4C", "5C", "KH", "QH", "8S"},
                          .stack = {"7D", "8D", "TD"},
                          .upPile = {"6C", "JS", "JH"},
                          .melds = {{"5S", "6S", "7S"}},
                          .serverToMove = false};
    Position drawn = toMove;
    drawn.drawn = true;
    Position serversTurn = toMove;
    serversTurn.serverToMove = true;
    struct Case {
        const char* name;
        Position position;
        std::string body;
    };
    const Case cases[] = {
        {"a draw out of turn", serversTurn, "M:N:"},
        {"a second draw", drawn, "M:N:"},
        {"a take from below of a card it cannot meld", toMove, "M:U:01"},
        {"a take from a position the pile does not have", toMove, "M:U:40"},
        {"a discard before its draw", toMove, "M:D:" + nformat(Card("3C"))},
        {"a discard of a card it does not hold", drawn, "M:D:" + nformat(Card("2S"))},
        {"a discard of code 53", drawn, "M:D:53"},
        {"a new meld that is no meld", drawn, "M:M:N:29,30,51,"},
        {"a new meld of codes beyond 52", drawn, "M:M:N:53,99,"},
        {"a lay-off onto column 99", drawn, "M:M:99:29,30,31,"},
        {"a deal from the client", toMove, "s:01,02,03,"},
        {"an overlong move", drawn, "M:D:" + std::string(600, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TablePair pair;
        pair.Connect(kCode);
        pair.Pump();
        ASSERT_TRUE(Dealt(pair.client));
        Apply(pair.host, pair.client, c.position);
        pair.hostScreen.Clear();
        const TableState before = pair.host.State();
        const MeldTable meldsBefore = pair.host.Melds();
        pair.clientTable.SendData(0, "(" + c.body + ")");
        pair.Pump();
        EXPECT_EQ(pair.hostScreen.errors.size(), 1u);
        EXPECT_EQ(pair.host.State().Stack, before.Stack);
        EXPECT_EQ(pair.host.State().RemoteCount, before.RemoteCount);
        EXPECT_EQ(pair.host.State().LocalHand, before.LocalHand);
        EXPECT_EQ(pair.host.State().UpPileCount, before.UpPileCount);
        EXPECT_EQ(pair.host.State().MyTurn, before.MyTurn);
        EXPECT_TRUE(pair.host.Melds() == meldsBefore);
        EXPECT_FALSE(pair.host.Ended());
        EXPECT_EQ(pair.hostTable.Mark(), TableMark::Verified) << "the connection stands";
    }
}

}  // namespace
}  // namespace parlino::testing

namespace parlino::testing {
namespace {

// A capability beside the private table's is agreed only when both sides offer it, and never
// on the socket pair a program made for its own computer opponent (it cannot be made again).
struct Extra {
    const char* name;
    bool hostOffers;
    bool clientOffers;
    bool ownSocketPair;
    bool agreed;
};

class ExtraCapabilities : public ::testing::TestWithParam<Extra> {};

TEST_P(ExtraCapabilities, AreAgreedOnlyWhenBothOfferThem) {
    const Extra& e = GetParam();
    TablePair pair;
    TablePolicy policy{"K7QM-2XZD", false};
    policy.ownSocketPair = e.ownSocketPair;
    pair.hostTable.SetPolicy(policy);
    if (e.hostOffers) pair.hostTable.OfferCapability("resume");
    if (e.clientOffers) pair.clientTable.OfferCapability("resume");
    pair.Connect("K7QM-2XZD");
    pair.Pump();
    ASSERT_TRUE(pair.hostTable.IsSealed());
    ASSERT_TRUE(pair.clientTable.IsSealed());
    EXPECT_EQ(pair.hostTable.Agreed("resume"), e.agreed);
    EXPECT_EQ(pair.clientTable.Agreed("resume"), e.agreed);
    EXPECT_NE(pair.hostTable.SealedKeys(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtraCapabilities,
                         ::testing::Values(Extra{"BothOffer", true, true, false, true},
                                           Extra{"OnlyTheHost", true, false, false, false},
                                           Extra{"OnlyTheClient", false, true, false, false},
                                           Extra{"OwnSocketPair", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlino::testing
