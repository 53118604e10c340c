// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/partner_proof.h"

#include <gtest/gtest.h>

#include <functional>

#include "private/greeting.h"
#include "resume_fixtures.h"

namespace parlino::resume {
namespace {

using testing::ClientKey;
using testing::Digest;
using testing::HostKey;

// Plays out the exchange in which a host and a returning client prove to each other that they hold
// the same table's key. The host issues a challenge, the client answers it with its place, the
// host checks that answer, and the host's own place then goes back for the client to check. Both
// proof objects carry the current challenge from call to call, so the order matters. The two
// places mirror each other: 7 sent and 6 received on one side are 6 and 7 on the other, over one
// digest.
const Position kClientPlace{7, 6, Digest("table after 13 moves")};
const Position kHostPlace{6, 7, Digest("table after 13 moves")};

TEST(PartnerProof, BothSidesOfATableDeriveOneKeyAndOtherTablesAnother) {
    EXPECT_EQ(HostKey(1), ClientKey(1));
    // Seed 1 fills the two directional keys with bytes 1 and 2, seed 3 with 3 and 4. Seed 2 would
    // share the 2 with table 1, so 3 is the nearest seed for a table with no key in common.
    EXPECT_NE(HostKey(1), HostKey(3));
    EXPECT_EQ(HostKey(1).size(), 32u);
}

TEST(PartnerProof, TheSamePartnerIsTakenBackAndLearnsTheHostsPlace) {
    HostProof host(HostKey());
    ClientProof client(ClientKey());
    const auto answer = client.ReturnBody(host.Challenge(), kClientPlace);
    ASSERT_TRUE(answer);
    const auto seen = host.CheckReturn(*answer);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->sent, 7u);
    EXPECT_EQ(seen->received, 6u);
    EXPECT_EQ(seen->digest, kClientPlace.digest);
    const auto place = client.CheckPlace(host.PlaceBody(kHostPlace));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->sent, 6u);
    EXPECT_EQ(place->received, 7u);
}

// What a third party, or a changed answer, sends to the host's challenge.
struct Refused {
    const char* name;
    std::function<std::string(const std::string& challenge)> answer;
};

// Each call makes a new client, so no state passes between answers. The challenge must be one
// ReturnBody accepts, because the result is dereferenced unchecked.
std::string Answer(const std::string& challenge, std::uint8_t table, const Position& place) {
    ClientProof client(ClientKey(table));
    return *client.ReturnBody(challenge, place);
}

// Fields count from 0 and are parted by single spaces: in "a b c", field 1 gives at = 2 and end =
// 3, so just the b is replaced. The last field has no space after it and runs to the end. The body
// needs at least as many spaces as the field number, since npos + 1 wraps to 0 and the search
// would start over.
std::string Replace(std::string body, std::size_t field, const std::string& with) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < field; ++i) at = body.find(' ', at) + 1;
    const std::size_t end = body.find(' ', at);
    return body.replace(at, end == std::string::npos ? body.size() - at : end - at, with);
}

class HostRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(HostRefuses, AndTheSeatStaysFreeForThePartner) {
    HostProof host(HostKey());
    // The refused answer uses up this challenge, which is why the partner below answers a new one.
    EXPECT_FALSE(host.CheckReturn(GetParam().answer(host.Challenge())));
    // The wait goes on: the partner's own connection comes next and takes its seat.
    EXPECT_TRUE(host.CheckReturn(Answer(host.Challenge(), 1, kClientPlace)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostRefuses,
    ::testing::Values(
        Refused{"OtherTablesKey", [](const auto& c) { return Answer(c, 3, kClientPlace); }},
        Refused{"ProofPlayedBack",
                [](const auto&) {
                    // Key and place are both right here; the answer fails only because it was made
                    // for another HostProof's challenge.
                    HostProof earlier(HostKey());
                    return Answer(earlier.Challenge(), 1, kClientPlace);
                }},
        Refused{"CountChanged",
                [](const auto& c) { return Replace(Answer(c, 1, kClientPlace), 2, "9"); }},
        Refused{"DigestChanged",
                [](const auto& c) {
                    return Replace(Answer(c, 1, kClientPlace), 4,
                                   secure::Hex(Digest("another table")));
                }},
        Refused{"MacCut",
                [](const auto& c) {
                    const std::string body = Answer(c, 1, kClientPlace);
                    // What remains is a true prefix of a good answer, so a comparison no longer
                    // than the received text would wrongly accept it.
                    return body.substr(0, body.size() - 2);
                }},
        Refused{"FieldAdded", [](const auto& c) { return Answer(c, 1, kClientPlace) + " 0"; }},
        Refused{"DoubleSpace",
                [](const auto& c) {
                    std::string body = Answer(c, 1, kClientPlace);
                    // One character, not a string: GCC 12 at -O3 warns of an overlap in
                    // inserting a string literal.
                    return body.insert(body.find(' '), 1, ' ');
                }},
        Refused{"DocumentedPeersChat", [](const auto&) { return std::string("C:hello"); }},
        Refused{"DocumentedPeersMove", [](const auto&) { return std::string("M:D:07"); }},
        Refused{"Empty", [](const auto&) { return std::string(); }},
        Refused{"NegativeCount",
                [](const auto& c) { return Replace(Answer(c, 1, kClientPlace), 2, "-1"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartnerProof, AChallengeTakesOneAnswer) {
    HostProof host(HostKey());
    const std::string challenge = host.Challenge();
    EXPECT_FALSE(host.CheckReturn(Answer(challenge, 3, kClientPlace)));
    // This answer has the right key and the right challenge, and is refused only because another
    // came first.
    EXPECT_FALSE(host.CheckReturn(Answer(challenge, 1, kClientPlace)))
        << "a stranger's wrong guess spends the challenge";
    const std::string next = host.Challenge();
    const std::string answer = Answer(next, 1, kClientPlace);
    EXPECT_TRUE(host.CheckReturn(answer));
    EXPECT_FALSE(host.CheckReturn(answer)) << "the same answer again on that connection";
}

TEST(PartnerProof, NothingIsTakenBeforeAChallenge) {
    HostProof host(HostKey());
    HostProof other(HostKey());
    // The other host holds the same key, so the answer is sound in itself; this host has no
    // challenge outstanding to match it with.
    EXPECT_FALSE(host.CheckReturn(Answer(other.Challenge(), 1, kClientPlace)));
}

TEST(PartnerProof, ClientRefusesAHostWithoutTheKey) {
    HostProof impostor(HostKey(3));
    ClientProof client(ClientKey());
    // The client answers before it knows who is asking. A body returned here says nothing about
    // the host, which is first tested by CheckPlace.
    ASSERT_TRUE(client.ReturnBody(impostor.Challenge(), kClientPlace));
    EXPECT_FALSE(client.CheckPlace(impostor.PlaceBody(kHostPlace)));
    EXPECT_FALSE(client.ReturnBody("R:CHALLENGE 00", kClientPlace));
    EXPECT_FALSE(client.ReturnBody("M:D:07", kClientPlace));
}

TEST(PartnerProof, APlaceForAnEarlierChallengeIsRefused) {
    HostProof host(HostKey());
    ClientProof client(ClientKey());
    ASSERT_TRUE(host.CheckReturn(*client.ReturnBody(host.Challenge(), kClientPlace)));
    const std::string earlier = host.PlaceBody(kHostPlace);
    ASSERT_TRUE(host.CheckReturn(*client.ReturnBody(host.Challenge(), kClientPlace)));
    // Key and place are the same in both place bodies, so only the challenge tells them apart.
    // Refusing the old one must leave the client able to accept the current one.
    EXPECT_FALSE(client.CheckPlace(earlier));
    EXPECT_TRUE(client.CheckPlace(host.PlaceBody(kHostPlace)));
}

TEST(PartnerProof, TheCapabilityPassesTheGreeting) {
    const greeting::Hello hello{greeting::kVersion, {greeting::kPrivateTable, kResumeCapability}};
    const auto parsed = greeting::ParseHello(greeting::HelloBody(hello));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(greeting::Has(parsed->capabilities, kResumeCapability));
    EXPECT_TRUE(greeting::Has(parsed->capabilities, greeting::kPrivateTable));
}

TEST(PartnerProof, BodiesAreFramableText) {
    HostProof host(HostKey());
    ClientProof client(ClientKey());
    const std::string challenge = host.Challenge();
    const std::string answer = *client.ReturnBody(challenge, kClientPlace);
    ASSERT_TRUE(host.CheckReturn(answer));
    for (const std::string& body : {challenge, answer, host.PlaceBody(kHostPlace), kEndBody}) {
        EXPECT_TRUE(body.starts_with("R:")) << body;
        // A parenthesis inside a body would be taken for the edge of a frame.
        for (const char ch : body)
            EXPECT_TRUE(ch >= ' ' && ch <= '~' && ch != '(' && ch != ')') << body;
    }
}

}  // namespace
}  // namespace parlino::resume
