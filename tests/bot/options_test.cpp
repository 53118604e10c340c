// SPDX-License-Identifier: GPL-3.0-or-later
// parlino-bot's command line: what it accepts and how it says what is wrong.
#include "bot/options.h"

#include <gtest/gtest.h>

namespace parlino::bot {
namespace {

// The seed is 2 to the power 64 less 1, the largest an unsigned 64-bit number can hold, so reading
// it through a signed type would fail here. A think time of 0 has to be kept as given and not
// taken for a missing value.
TEST(BotOptions, ReadsEveryOption) {
    const Parsed p =
        ParseOptions({"--connect", "10.0.0.2", "--port", "9000", "--games", "3", "--think-ms", "0",
                      "--seed", "18446744073709551615", "--level", "random", "--trace", "t.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.options.serve);
    EXPECT_EQ(p.options.host, "10.0.0.2");
    EXPECT_EQ(p.options.port, 9000);
    EXPECT_EQ(p.options.games, 3);
    EXPECT_EQ(p.options.thinkMs, 0);
    EXPECT_EQ(p.options.seed, 18446744073709551615ull);
    EXPECT_EQ(p.options.level, Level::Random);
    EXPECT_EQ(p.options.trace, "t.txt");
}

// The window starts the bot on its end of a socket pair: no host and no port to name.
TEST(BotOptions, PlaysOverAnInheritedSocket) {
    // The descriptor alone settles how the bot plays, so serve stays false and the host empty
    // without an error.
    const Parsed p = ParseOptions({"--socket-fd", "7", "--level", "random"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.socketFd, 7);
    EXPECT_FALSE(p.options.serve);
    EXPECT_EQ(p.options.host, "");
}

TEST(BotOptions, TheStrongLevelsBudget) {
    // The three values differ from one another in kind and size, so a mix-up of samples and
    // threads would show.
    const Parsed p =
        ParseOptions({"--serve", "--level", "strong", "--samples", "64", "--threads", "3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.level, Level::Strong);
    EXPECT_EQ(p.options.samples, 64);
    EXPECT_EQ(p.options.threads, 3);
}

TEST(BotOptions, DefaultsAreTheWindowsOwn) {
    const Parsed p = ParseOptions({"--serve"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.port, 8895);
    EXPECT_EQ(p.options.games, 0);
    EXPECT_EQ(p.options.thinkMs, 800);
    // An absent seed is kept apart from every number, 0 included, so later code can tell that none
    // was asked for.
    EXPECT_FALSE(p.options.seed.has_value());
    EXPECT_EQ(p.options.level, Level::Default);
    EXPECT_TRUE(p.options.portMapping);
    EXPECT_FALSE(ParseOptions({"--serve", "--no-port-mapping"}).options.portMapping);
}

// Each case names only a fragment of the message, enough to show which option or value is at
// fault. Port 0 is refused together with --connect, while the range quoted for --serve begins at
// 0. 65536 is one past the largest port, and 12x has to be refused as a whole, not read as 12. A
// negative seed is an error and must not wrap round to a huge unsigned number.
TEST(BotOptions, RefusesWhatItCannotUse) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "either --serve or --connect"},
        {{"--serve", "--connect", "h"}, "either --serve or --connect"},
        {{"--connect"}, "--connect needs a value"},
        {{"--connect", "h", "--port", "0"}, "not 0"},
        {{"--serve", "--port", "65536"}, "from 0 to 65535"},
        {{"--serve", "--port", "12x"}, "'12x'"},
        {{"--serve", "--games", "-1"}, "--games"},
        {{"--serve", "--think-ms", ""}, "--think-ms"},
        {{"--serve", "--seed", "-5"}, "--seed"},
        {{"--serve", "--level", "expert"}, "'random', 'default' or 'strong', not 'expert'"},
        {{"--serve", "--samples", "0"}, "--samples"},
        {{"--serve", "--threads", "999"}, "--threads"},
        {{"--serve", "--colour"}, "unknown option '--colour'"},
        {{"--socket-fd", "3", "--serve"}, "either --serve or --connect"},
        {{"--socket-fd", "3", "--connect", "h"}, "either --serve or --connect"},
        {{"--socket-fd", "-1"}, "--socket-fd wants a descriptor"},
        {{"--socket-fd", "x"}, "--socket-fd wants a descriptor"},
    };
    for (const auto& c : cases) {
        const Parsed p = ParseOptions(c.args);
        // Arguments that were accepted leave the error empty, and no fragment is found in an empty
        // text, so a case that wrongly passes the parser fails here too.
        EXPECT_NE(p.error.find(c.error), std::string::npos)
            << ::testing::PrintToString(c.args) << " gave '" << p.error << "'";
    }
    // Help is asked for without --serve or --connect, the combination that the first case above
    // shows to be an error when no option is given.
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);
}

// --version answers alone, like --help, without asking for --serve or --connect.
TEST(BotOptions, VersionNeedsNothingElse) {
    const Parsed p = ParseOptions({"--version"});
    // An empty error matters as much as the flag, since the check for a way to play must not run
    // ahead of the version.
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.options.version);
}

}  // namespace
}  // namespace parlino::bot
