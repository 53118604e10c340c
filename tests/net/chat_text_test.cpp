// SPDX-License-Identifier: GPL-3.0-or-later
// What of a peer's chat line reaches the transcript: its words, cut to a bounded length, with
// nothing that could reorder the line or start another one.
#include "net/chat_text.h"

#include <gtest/gtest.h>

#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::testing {
namespace {

// The number of characters (not bytes) of a UTF-8 text.
std::size_t Characters(const std::string& utf8) {
    std::size_t n = 0;
    // A continuation byte has the form 10xxxxxx, so masking it with 0xC0 gives 0x80 and it is not
    // counted. The heart U+2665 is stored as E2 99 A5: the first byte masks to 0xC0 and counts,
    // the other two mask to 0x80, so three bytes make one character.
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(PeerChatText, RemovesFormatControlsAndFlattensLineBreaks) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Format controls vanish without a trace, while line breaks and control characters become one
    // blank each, so the words beside them do not run together. In the control character case ESC
    // turns into a blank and its "[2J" stays as plain text. That literal is split after \x7f
    // because the following e would otherwise be read as another hex digit.
    const Case cases[] = {
        {"plain", "hello (you) 1 2 3", "hello (you) 1 2 3"},
        {"accents and symbols stay", "caf\u00e9 \u2665 \u05e9\u05dc\u05d5\u05dd",
         "caf\u00e9 \u2665 \u05e9\u05dc\u05d5\u05dd"},
        {"right-to-left override", "\u202eYOU: fake line", "YOU: fake line"},
        {"embeddings and pop", "a\u202ab\u202bc\u202cd\u202de", "abcde"},
        {"isolates", "\u2066x\u2067y\u2068z\u2069", "xyz"},
        {"marks", "\u200eL\u200fR\u061cA", "LRA"},
        {"zero width and byte-order mark", "a\u200bb\u2060c\ufeffd", "abcd"},
        {"tag characters", "x\U000E0041\U000E007Fy", "xy"},
        {"line and paragraph separators", "one\u2028YOU: two\u2029three", "one YOU: two three"},
        {"control characters",
         "a\rb\nc\x1b[2Jd\x7f"
         "e\u0085f",
         "a b c [2Jd e f"},
        {"broken UTF-8 passes for the decoder", "a\xff\xe2\x80z", "a\xff\xe2\x80z"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PeerChatText(c.in), c.out) << c.name;
}

TEST(PeerChatText, CutsALongLineAtWholeCharactersWithAMarker) {
    // The limit itself still fits: a line of exactly kMaxPeerChatChars comes back unchanged and
    // without a marker.
    const std::string fits(kMaxPeerChatChars, 'a');
    EXPECT_EQ(PeerChatText(fits), fits);

    // Each heart takes three bytes, so a limit counted in bytes would keep about a third of the
    // expected characters and could cut inside one.
    const std::string hearts = [] {
        std::string s;
        for (std::size_t i = 0; i < kMaxPeerChatChars + 10; ++i) s += "\u2665";
        return s;
    }();
    const std::string cut = PeerChatText(hearts);
    const std::string marker = kChatCutMarker;
    // This has to stop the test: with a result shorter than the marker the unsigned subtraction
    // below would wrap and substr would throw.
    ASSERT_GT(cut.size(), marker.size());
    EXPECT_EQ(cut.substr(cut.size() - marker.size()), marker);
    // The marker is added on top of the limit and takes no room from the peer's own characters.
    EXPECT_EQ(Characters(cut.substr(0, cut.size() - marker.size())), kMaxPeerChatChars);
    EXPECT_EQ(cut.substr(0, 3), "\u2665");
}

// Written languages keep every mark they stack; a character carrying more than four keeps
// its first four, whatever the marks are and whatever tries to split them.
TEST(PeerChatText, KeepsAFewCombiningMarksPerCharacter) {
    const auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string acute = "\u0301";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // The first Hebrew letter carries exactly four marks and so sits on the limit. In the case
    // with invisible controls six accents are separated by U+200B; removing those must not restart
    // the count, so four accents remain.
    const Case cases[] = {
        {"Vietnamese", "Vi\u0065\u0323\u0302t Nam", "Vi\u0065\u0323\u0302t Nam"},
        {"decomposed French", "e\u0301te\u0301 a\u0300", "e\u0301te\u0301 a\u0300"},
        {"pointed Hebrew with accents", "\u05d1\u05bc\u05b0\u05bd\u0591\u05e8",
         "\u05d1\u05bc\u05b0\u05bd\u0591\u05e8"},
        {"Arabic with vowels", "\u0645\u064f\u062d\u064e\u0645\u0651\u064e\u062f",
         "\u0645\u064f\u062d\u064e\u0645\u0651\u064e\u062f"},
        {"Devanagari", "\u0915\u094d\u0937\u093f \u0939\u093f\u0902\u0926\u0940",
         "\u0915\u094d\u0937\u093f \u0939\u093f\u0902\u0926\u0940"},
        {"Thai", "\u0e19\u0e49\u0e33 \u0e01\u0e34\u0e4a", "\u0e19\u0e49\u0e33 \u0e01\u0e34\u0e4a"},
        {"Tibetan stack", "\u0f56\u0f66\u0f92\u0fb2\u0f74\u0f56\u0f66",
         "\u0f56\u0f66\u0f92\u0fb2\u0f74\u0f56\u0f66"},
        {"four marks stay", "a" + times(acute, 4) + "b", "a" + times(acute, 4) + "b"},
        {"the fifth goes", "a" + times(acute, 5) + "b", "a" + times(acute, 4) + "b"},
        {"four thousand on one letter", "x" + times(acute, 4000), "x" + times(acute, 4)},
        {"mixed marks, enclosing ones too",
         "o\u0301\u0308\u20dd\u0323\u0327\u0338\u1ab0\u1dc0\ufe20", "o\u0301\u0308\u20dd\u0323"},
        {"each base counts afresh", times("a" + times(acute, 6), 3),
         times("a" + times(acute, 4), 3)},
        {"invisible controls do not split a pile", "a" + times(acute + "\u200b", 6),
         "a" + times(acute, 4)},
        {"a mark with no base before it", times(acute, 6) + "z", times(acute, 4) + "z"},
        {"marks from the supplementary planes", "a" + times("\U0001D165", 6),
         "a" + times("\U0001D165", 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(PeerChatText(c.in), c.out) << c.name;
}

TEST(PeerChat, ALongOrDisguisedLineArrivesCutAndInOrder) {
    FakeScreen screen;
    FakeLink link;
    Game game(screen, link);
    // One megabyte of escaped parentheses, then a line that tries to reverse itself.
    std::string escapes;
    // The parentheses are escaped because a bare one would end the frame. 2^20 / 8 = 131072 copies
    // of the eight-character escape make the megabyte, and the limit applies to the restored text:
    // kMaxPeerChatChars parentheses are expected, not a cut run of escapes.
    for (int i = 0; i < (1 << 20) / 8; ++i) escapes += "{RPAREN}";
    game.tcpTalker_DataArrival(0, "(C:" + escapes + ")");
    game.tcpTalker_DataArrival(0, "(C:\xE2\x80\xAEYOU: fake line)");
    ASSERT_EQ(screen.chat.size(), 2u);
    const std::string& first = screen.chat[0];
    EXPECT_EQ(first, "OPPONENT: " + std::string(kMaxPeerChatChars, ')') + kChatCutMarker);
    EXPECT_EQ(screen.chat[1], "OPPONENT: YOU: fake line");
}

}  // namespace
}  // namespace parlino::testing
