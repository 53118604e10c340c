// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/reconnect_wait.h"

#include <gtest/gtest.h>

#include "game/texts.h"

namespace parlino::resume {
namespace {

// Pins the timetable of reconnection attempts, counted from the drop, and the two-minute countdown
// shown meanwhile.
TEST(ReconnectWait, BacksOffToEightSecondsAndStopsWithinTwoMinutes) {
    std::vector<long> seconds;
    for (const Millis at : Schedule()) seconds.push_back(static_cast<long>(at.count() / 1000));
    std::vector<long> expected{1, 3, 7, 15};
    // Delays of 1, 2, 4 and 8 seconds add up to 1, 3, 7 and 15; steps of 8 then lead to 119. The
    // next would be 127, past the limit.
    for (long at = 23; at < 120; at += 8) expected.push_back(at);
    EXPECT_EQ(seconds, expected);
    EXPECT_EQ(expected.back(), 119);
    EXPECT_FALSE(AttemptAt(static_cast<int>(expected.size())));
    EXPECT_EQ(DelayBefore(0), Seconds{1});
    EXPECT_EQ(DelayBefore(3), Seconds{8});
    EXPECT_EQ(DelayBefore(1000), Seconds{8}) << "no overflow far into the wait";
}

TEST(ReconnectWait, CountsDownToTheEndOfTheWait) {
    struct Case {
        long sinceDropMs;
        const char* clock;
        bool over;
    };
    // The clock rounds up: at 60500 ms, 59.5 seconds remain and show as 1:00. So 0:00 appears only
    // once the wait is over, and stays there.
    for (const Case& c :
         {Case{0, "2:00", false}, Case{15000, "1:45", false}, Case{60500, "1:00", false},
          Case{119001, "0:01", false}, Case{120000, "0:00", true}, Case{600000, "0:00", true}}) {
        const Millis since{c.sinceDropMs};
        EXPECT_EQ(CountdownText(since), text::kConnectionLost + " (" + c.clock + ")")
            << c.sinceDropMs;
        EXPECT_EQ(WaitOver(since), c.over) << c.sinceDropMs;
    }
}

}  // namespace
}  // namespace parlino::resume
