// SPDX-License-Identifier: GPL-3.0-or-later
// The fair deal's bodies: every kind read back as written, within the body limit, and
// hostile text refused with a reason.
#include "fairdeal/bodies.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <type_traits>

#include "table.h"

namespace parlino::fairdeal {
namespace {

// A point is kPointSize bytes and so 64 hex digits. The slices further down rest on that width:
// substr(64) drops exactly one point from a half deck, substr(2) one byte from a point.
std::string P(int card) {
    return Hex(CardPoint(card).data(), kPointSize);
}

// Turns a parse result into a Body that Write accepts. A BadBody throws its reason as
// std::logic_error, so callers rule out a refusal first.
Body AsBody(const Parsed& parsed) {
    return std::visit(
        [](const auto& b) -> Body {
            // The constexpr test keeps `return b` from being compiled for BadBody; that branch is
            // needed just for the kinds that convert to Body.
            if constexpr (std::is_same_v<std::decay_t<decltype(b)>, BadBody>)
                throw std::logic_error(b.reason);
            else
                return b;
        },
        parsed);
}

std::string HalfDeck() {
    std::string out;
    for (int i = 0; i < kHalfDeck; ++i) out += P(i);
    return out;
}

TEST(FairDealBodies, EveryKindReadsBackAsWrittenAndFitsTheLimit) {
    DeckBody deck{false, 1, {}};
    // Half 1 gets the upper cards, each a different point, so a point lost or moved in reading
    // shows in the comparison at the end.
    for (int i = 0; i < kHalfDeck; ++i) deck.points[i] = CardPoint(i + kHalfDeck);
    const Scalar secret = RandomScalar();
    // The numbers sit on the edges of the valid range: position 51, and position 0 with card 51.
    // The hostile cases try 52 and -1, just outside it.
    const std::vector<Body> bodies = {KeyBody{CardPoint(3)}, deck, OpenBody{51, CardPoint(9)},
                                      ShowBody{0, 51}, SecretBody{secret}};
    for (const Body& body : bodies) {
        const std::string text = Write(body);
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_LE(text.size(), kMaxBody);
        const Parsed back = Parse(text);
        // Has to stop the test here, since AsBody would throw on a refusal. The streamed reason is
        // evaluated only on failure, when the variant does hold a BadBody.
        ASSERT_FALSE(std::holds_alternative<BadBody>(back)) << std::get<BadBody>(back).reason;
        EXPECT_EQ(Write(AsBody(back)), text);
    }
    // Comparing text with text can't show a field that Write leaves out and Parse fills with a
    // default, so the deck's fields are compared one by one as well.
    const auto read = std::get<DeckBody>(Parse(Write(deck)));
    EXPECT_FALSE(read.by_host);
    EXPECT_EQ(read.half, 1);
    EXPECT_EQ(read.points, deck.points);
}

struct Hostile {
    const char* name;
    // A std::string and not a C string, because one case carries a NUL inside: 62 digits, the NUL
    // and a "0" keep the length at 64, so length alone can't give it away.
    std::string text;
};

TEST(FairDealBodies, RefusesHostileText) {
    const std::string p = P(5);
    const std::string half = HalfDeck();
    const std::vector<Hostile> cases = {
        {"empty", ""},
        {"another protocol", "P:DL:" + p},
        {"prefix alone", "P:FD:"},
        {"unknown kind", "P:FD:DRAW:3"},
        {"lower-case kind", "P:FD:key:" + p},
        {"key without value", "P:FD:KEY:"},
        {"key with two values", "P:FD:KEY:" + p + ":" + p},
        {"key not hex", "P:FD:KEY:" + std::string(64, 'z')},
        {"key short", "P:FD:KEY:" + p.substr(2)},
        {"key the identity", "P:FD:KEY:" + std::string(64, '0')},
        {"key not canonical", "P:FD:KEY:" + std::string(64, 'f')},
        {"key in capitals", "P:FD:KEY:" +
                                [&] {
                                    std::string upper = p;
                                    // Capitals spell the same bytes. Accepting them would give one
                                    // point two spellings, and the text would no longer write back
                                    // as it was read.
                                    for (char& c : upper) c = static_cast<char>(std::toupper(c));
                                    return upper;
                                }()},
        {"key with NUL", "P:FD:KEY:" + p.substr(0, 62) + std::string(1, '\0') + "0"},
        {"deck of no side", "P:FD:DECK:X:0:" + half},
        {"deck half two", "P:FD:DECK:H:2:" + half},
        {"deck half with sign", "P:FD:DECK:H:+0:" + half},
        {"deck one point short", "P:FD:DECK:H:0:" + half.substr(64)},
        {"deck one point long", "P:FD:DECK:C:1:" + half + p},
        {"deck bad point", "P:FD:DECK:H:0:" + half.substr(64) + std::string(64, 'f')},
        {"deck split by a colon", "P:FD:DECK:H:0:" + half.substr(0, 64) + ":" + half.substr(64)},
        {"deck missing half", "P:FD:DECK:H:" + half},
        {"open position 52", "P:FD:OPEN:52:" + p},
        {"open negative", "P:FD:OPEN:-1:" + p},
        {"open leading zero", "P:FD:OPEN:07:" + p},
        {"open huge", "P:FD:OPEN:99999999999999999999:" + p},
        {"open empty position", "P:FD:OPEN::" + p},
        {"open no point", "P:FD:OPEN:3"},
        {"open trailing colon", "P:FD:OPEN:3:" + p + ":"},
        {"show card 52", "P:FD:SHOW:3:52"},
        {"show card in hex", "P:FD:SHOW:3:1a"},
        {"show with spaces", "P:FD:SHOW: 3:4"},
        {"secret zero", "P:FD:SECRET:" + std::string(64, '0')},
        {"secret not canonical", "P:FD:SECRET:" + std::string(64, 'f')},
        {"over the limit", "P:FD:KEY:" + p + std::string(kMaxBody, 'a')},
    };
    for (const Hostile& c : cases) {
        const Parsed parsed = Parse(c.text);
        // An accepted case ends the test here, before std::get on the next line could throw.
        ASSERT_TRUE(std::holds_alternative<BadBody>(parsed)) << c.name;
        EXPECT_FALSE(std::get<BadBody>(parsed).reason.empty()) << c.name;
    }
}

// Every body of a real round, cut at every length and with each character changed: each
// text is refused or read as the one body that writes back to exactly it.
TEST(FairDealBodies, ChangedBodiesOfARoundAreRefusedOrReadExactly) {
    Table table{Party(Side::kHost), Party(Side::kClient)};
    table.Round();
    ASSERT_FALSE(table.Refused());
    std::vector<std::string> bodies = table.to_host;
    bodies.insert(bodies.end(), table.to_client.begin(), table.to_client.end());
    std::size_t accepted = 0;
    // Either outcome may pass: a refusal ends the check, while an accepted text must come back
    // from Write character for character.
    const auto check = [&](const std::string& text) {
        const Parsed parsed = Parse(text);
        if (std::holds_alternative<BadBody>(parsed)) return;
        ++accepted;
        EXPECT_EQ(Write(AsBody(parsed)), text);
    };
    for (const std::string& body : bodies) {
        // Cuts run from the empty text to one character short of the whole. A key body of 9 + 64 =
        // 73 characters gives 73 cuts, and 73 * 7 = 511 changed texts below.
        for (std::size_t cut = 0; cut < body.size(); ++cut) check(body.substr(0, cut));
        for (std::size_t at = 0; at < body.size(); ++at)
            for (char c : {'\0', ':', '0', 'f', 'g', 'F', '\xff'}) {
                // Each change starts from a fresh copy, so just one position is ever replaced.
                std::string changed = body;
                changed[at] = c;
                check(changed);
            }
    }
    // Without this the test would also pass if Parse refused everything, as the comparison in
    // `check` would then never run.
    EXPECT_GT(accepted, 0u);  // some changes still make valid bodies (another card, a digit)
}

}  // namespace
}  // namespace parlino::fairdeal
