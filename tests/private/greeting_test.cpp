// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting's bodies: what one side writes the other reads back, and what is not one of
// them is no greeting. The documented receiver must drop every one of them.
#include "private/greeting.h"

#include <gtest/gtest.h>

#include "net/peer_check.h"

namespace parlino::greeting {
namespace {

TEST(Greeting, ReadsBackWhatItWrites) {
    const Hello hello{1, {"cpace", "fair-deal"}};
    const auto read = ParseHello(HelloBody(hello));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 1);
    EXPECT_EQ(read->capabilities, hello.capabilities);
    EXPECT_TRUE(ParseHello(HelloBody({2, {}})));

    const Welcome welcome{1, {"cpace"}, true, "00ff"};
    const auto w = ParseWelcome(WelcomeBody(welcome));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->codeNeeded);
    EXPECT_EQ(w->sid, "00ff");
    EXPECT_EQ(*ParseRefused(RefusedBody("No (seat)")), "No  seat ");
}

TEST(Greeting, RefusesWhatIsNoGreeting) {
    const std::vector<std::string> hellos = {"P:HELLO Parlino",
                                             "P:HELLO Other 1 cpace",
                                             "P:HELLO Parlino x cpace",
                                             "P:HELLO Parlino 1 CPACE",
                                             "P:HELLO Parlino 1 a,,b",
                                             "P:HELLO Parlino 1 cpace extra",
                                             "P:HELLO Parlino 99999 cpace",
                                             "P:HELLO Parlino 1 " + std::string(30, 'a'),
                                             "P:HELLO Parlino 1 a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q",
                                             "P:WELCOME Parlino 1 cpace"};
    for (const std::string& b : hellos) EXPECT_FALSE(ParseHello(b)) << b;
    const std::vector<std::string> welcomes = {"P:WELCOME Parlino 1 cpace maybe 00",
                                               "P:WELCOME Parlino 1 cpace code",
                                               "P:WELCOME Parlino 1 cpace code 0(0"};
    for (const std::string& b : welcomes) EXPECT_FALSE(ParseWelcome(b)) << b;
}

// The documented receiver acts on "M:", "S:", "s:" and "C:" only: it must ignore every body
// of the greeting, whatever state it is in.
TEST(Greeting, TheDocumentedReceiverIgnoresEveryGreetingBody) {
    MeldTable melds;
    for (const std::string& body :
         {HelloBody({1, {kPrivateTable}}), WelcomeBody({1, {kPrivateTable}, true, "ab"}),
          RefusedBody("no"), std::string("P:SHARE code 00"), std::string("P:NOMATCH")}) {
        for (const bool client : {false, true}) {
            TableState st;
            st.Role = client ? kClient : kServer;
            PeerMove move;
            const PeerRefusal r = CheckPeerBody(body, {st, melds}, move);
            EXPECT_EQ(r.number, 0) << body;
            EXPECT_EQ(move.kind, PeerMove::Kind::Ignored) << body;
        }
    }
}

}  // namespace
}  // namespace parlino::greeting
