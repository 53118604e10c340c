// SPDX-License-Identifier: GPL-3.0-or-later
// The server the bot dials, written as a player types it: the port only when it is not the
// game's, and an IPv6 address in brackets before a port.
#include "bot/bot_screen.h"

#include <gtest/gtest.h>

#include "game/link.h"

namespace parlino::bot {
namespace {

TEST(BotScreen, NamesTheServerAsAPlayerTypesIt) {
    const struct {
        const char* host;
        int port;
        const char* written;
    } cases[] = {
        {"192.0.2.7", kGamePort, "192.0.2.7"},     {"192.0.2.7", 9000, "192.0.2.7:9000"},
        {"2001:db8::7", kGamePort, "2001:db8::7"}, {"2001:db8::7", 9000, "[2001:db8::7]:9000"},
        {"example.org", 0, "example.org"},         {"example.org", 1, "example.org:1"},
    };
    for (const auto& c : cases) {
        BotScreen screen;
        screen.OnConnecting(c.host, c.port);
        EXPECT_EQ(screen.connectingTo, c.written) << c.host << " port " << c.port;
    }
}

}  // namespace
}  // namespace parlino::bot
