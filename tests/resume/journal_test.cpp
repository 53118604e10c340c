// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/journal.h"

#include <gtest/gtest.h>

#include "resume_fixtures.h"

namespace parlino::resume {
namespace {

using testing::Digest;

// Five moves M:D:01 .. M:D:05 into a journal that keeps three.
Journal FiveIntoThree() {
    // Numbers run from 1 and the oldest entry goes first: after five records the journal holds 3,
    // 4 and 5, while Sent still counts all five.
    Journal journal(3);
    for (int i = 1; i <= 5; ++i)
        journal.Record("M:D:0" + std::to_string(i), Digest("before " + std::to_string(i)));
    return journal;
}

std::vector<std::string> Bodies(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> out;
    for (const JournalEntry& entry : entries) out.push_back(entry.body);
    return out;
}

TEST(Journal, KeepsOnlyTheNewestMovesUpToItsBound) {
    const Journal journal = FiveIntoThree();
    EXPECT_EQ(journal.Sent(), 5u);
    EXPECT_EQ(journal.Size(), 3u);
    // After(n) gives the kept entries numbered above n, oldest first. An empty list means the
    // other side has everything; no value means the request cannot be met.
    EXPECT_EQ(Bodies(*journal.After(2)), (std::vector<std::string>{"M:D:03", "M:D:04", "M:D:05"}));
    EXPECT_EQ(Bodies(*journal.After(4)), std::vector<std::string>{"M:D:05"});
    EXPECT_TRUE(journal.After(5)->empty()) << "nothing is missing";
    EXPECT_FALSE(journal.After(1)) << "move 2 is gone: it cannot be sent again";
    EXPECT_FALSE(journal.After(0));
    EXPECT_FALSE(journal.After(6)) << "the other cannot have more than was sent";
}

TEST(Journal, ConfirmedMovesAreDroppedAndTheRestKept) {
    Journal journal = FiveIntoThree();
    // Confirming 4 drops entries 3 and 4, leaving 5. After(3) then has no value, since entry 4
    // would be needed.
    journal.Confirm(4);
    EXPECT_EQ(journal.Size(), 1u);
    EXPECT_EQ(Bodies(*journal.After(4)), std::vector<std::string>{"M:D:05"});
    EXPECT_FALSE(journal.After(3));
    journal.Confirm(5);
    EXPECT_EQ(journal.Size(), 0u);
    EXPECT_TRUE(journal.After(5)->empty()) << "in step needs no kept move";
    // Numbering goes on from the count sent, not from the entries kept, so the emptied journal
    // gives this move number 6.
    journal.Record("M:N:07", Digest("before 6"));
    EXPECT_EQ(journal.Sent(), 6u);
    EXPECT_EQ(journal.After(5)->front().number, 6u);
}

TEST(Journal, KeepsTheStateBeforeEachMove) {
    const Journal journal = FiveIntoThree();
    const auto entries = *journal.After(2);
    // Each digest must stay with its own move when older entries are pushed out: entry 3 is now
    // the front.
    EXPECT_EQ(entries.front().digestBefore, Digest("before 3"));
    EXPECT_EQ(entries.back().digestBefore, Digest("before 5"));
}

TEST(Journal, CountsTheDealAndMovesButNotChat) {
    struct Case {
        const char* body;
        bool move;
    };
    // The start of the body decides, and case matters: "s:" is the deal but "S:" is not, and chat
    // quoting a move stays chat.
    for (const Case& c :
         {Case{"s:01,02,", true}, Case{"M:N:07", true}, Case{"M:M:N:01,02,03,", true},
          Case{"C:M:D:07", false}, Case{"P:HELLO 1", false}, Case{"R:END", false},
          Case{"S:old", false}, Case{"", false}})
        EXPECT_EQ(CountsAsMove(c.body), c.move) << c.body;
}

}  // namespace
}  // namespace parlino::resume
