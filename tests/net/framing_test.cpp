// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the received stream back into message bodies.
#include <gtest/gtest.h>

#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::testing {
namespace {

// Bodies are observed through the transcript: each one in these cases that starts with "C:" makes
// one chat line, so the lines show which bodies were cut out and in what order.
struct FramingCase {
    const char* name;
    std::vector<std::string> arrivals;
    std::vector<std::string> chat;  // bodies seen, as the chat lines they make
    std::string buffer;             // what waits afterwards
};

// A failing case is named in the output by its name.
void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.name;
}

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, CutsBodiesOutOfTheStream) {
    FakeScreen screen;
    FakeLink link;
    Game game(screen, link);
    // All arrivals go to the same game, so an unfinished frame from one is still in RecvBuffer
    // when the next comes.
    for (const auto& a : GetParam().arrivals) game.tcpTalker_DataArrival(0, a);
    std::vector<std::string> expected;
    for (const auto& c : GetParam().chat) expected.push_back("OPPONENT: " + c);
    EXPECT_EQ(screen.chat, expected);
    EXPECT_EQ(game.State().RecvBuffer, GetParam().buffer);
    EXPECT_TRUE(screen.boxes.empty());
}

// In the stray character case "Z(C:b)" is left after the first frame. Dropping its first character
// leaves the body "(C:b", which does not begin with "C:" and is passed over, so b never appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, Framing,
    ::testing::Values(FramingCase{"TwoFramesInOneArrival", {"(C:a)(C:b)"}, {"a", "b"}, ""},
                      FramingCase{"SplitFrameWaits", {"(C:hel"}, {}, "(C:hel"},
                      FramingCase{"SplitFrameCompletes", {"(C:hel", "lo)"}, {"hello"}, ""},
                      FramingCase{"MissingOpenerRepaired", {"C:x)"}, {"x"}, ""},
                      FramingCase{"EmptyFrameCallsNothing", {"()"}, {}, ""},
                      FramingCase{"StrayCloserConsumed", {")(C:a)"}, {"a"}, ""},
                      FramingCase{"OpenerInsideBodyKept", {"(C:a(b)"}, {"a(b"}, ""},
                      FramingCase{"PartialTailKept", {"(C:a)(C:"}, {"a"}, "(C:"},
                      // The first character of every later frame is dropped unseen, whatever it is.
                      FramingCase{"StrayCharacterSpoilsNextFrame", {"(C:a)Z(C:b)"}, {"a"}, ""},
                      FramingCase{"ManyFramesOneArrival",
                                  {"(C:1)(C:2)(C:3)(C:4)(C:5)"},
                                  {"1", "2", "3", "4", "5"},
                                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Chat, LeadingBlanksDroppedAndEscapesRestored) {
    FakeScreen screen;
    FakeLink link;
    Game game(screen, link);
    game.Data_Process("C:   hello");
    game.Data_Process("C:hi {LPAREN}again{RPAREN}");
    // An empty body still makes a line, with nothing after the prefix.
    game.Data_Process("C:");
    EXPECT_EQ(screen.chat,
              (std::vector<std::string>{"OPPONENT: hello", "OPPONENT: hi (again)", "OPPONENT: "}));
}

TEST(Sending, FramesTheBodyOnTheGameSocket) {
    FakeScreen screen;
    FakeLink link;
    Game game(screen, link);
    // The socket must count as connected before anything is sent, otherwise TalkToRemote would end
    // the program instead.
    link.states[0] = kStateConnected;
    game.TalkToRemote("M:D:07");
    // The role picks the socket: a server talks to its client on index 1, while a game that is not
    // a server uses index 0.
    game.MutableState().Role = kServer;
    link.states[1] = kStateConnected;
    game.TalkToRemote("M:N:05");
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SendData|0|(M:D:07)", "SendData|1|(M:N:05)"}));
}

TEST(Sending, WithoutConnectionTheProgramEnds) {
    FakeScreen screen;
    FakeLink link;
    Game game(screen, link);
    // No socket has been marked connected. The player's own line reaches the transcript after the
    // send, so when the send fails it is not shown either.
    game.cmdSend_Click("hello");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(screen.boxes, std::vector<std::string>{"Your opponent just disappeared. Sorry."});
    EXPECT_TRUE(screen.unloaded);
    EXPECT_TRUE(screen.chat.empty()) << "nothing after the send is carried out";
    EXPECT_TRUE(game.Ended());
}

TEST(Sending, ChatEscapesParenthesesAndRevealCodeSendsNothing) {
    FakeScreen screen;
    FakeLink link;
    Game game(screen, link);
    link.states[0] = kStateConnected;
    game.cmdSend_Click("a (b)");
    // The word must match exactly. It turns on RevealMode and stays off the wire, while the same
    // word with a capital letter or a trailing blank goes out as ordinary chat, which leaves three
    // sent lines out of four.
    game.cmdSend_Click("plumbopinewick");
    game.cmdSend_Click("Plumbopinewick");
    game.cmdSend_Click("plumbopinewick ");
    EXPECT_EQ(link.sent, (std::vector<std::string>{"(C:a {LPAREN}b{RPAREN})", "(C:Plumbopinewick)",
                                                   "(C:plumbopinewick )"}));
    // The escapes exist on the wire alone; the sender's own transcript shows the parentheses as
    // typed.
    EXPECT_EQ(screen.chat.front(), "YOU: a (b)");
    EXPECT_EQ(game.State().RevealMode, kTrue);
}

}  // namespace
}  // namespace parlino::testing
