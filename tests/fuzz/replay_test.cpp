// SPDX-License-Identifier: GPL-3.0-or-later
// Every seed of the fuzzer's corpus and every input that ever made it fail, run through the
// same entry in the normal test build (with the sanitizers when the build has them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bot/local_match.h"
#include "fuzz_entry.h"

namespace parlino::fuzz {
namespace {

std::vector<std::filesystem::path> Inputs(const char* sub) {
    std::vector<std::filesystem::path> files;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(PARLINO_FUZZ_DIR) + "/" + sub)) {
        if (e.is_regular_file() && e.path().filename().string().rfind("README", 0) != 0)
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(RunOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
}

TEST(FuzzReplay, EveryInputThatEverFailedRunsClean) {
    for (const auto& file : Inputs("regressions")) {
        SCOPED_TRACE(file.filename().string());
        Replay(file);
    }
}

TEST(FuzzReplay, TheSeedCorpusRunsClean) {
    const auto files = Inputs("corpus");
    EXPECT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        Replay(file);
    }
}

// The invariants hold all through a game between two bots, and each kind of damage breaks one.
TEST(FuzzInvariants, HoldThroughAGameAndCatchEachKindOfDamage) {
    bot::LocalMatch match(bot::Level::Default, bot::Level::Random, 21);
    match.Connect();
    for (int n = 0; n < 3000 && match.Step(); ++n) {
        ASSERT_EQ(BrokenInvariant(match.Server(), true), "") << "step " << n;
        ASSERT_EQ(BrokenInvariant(match.Client(), true), "") << "step " << n;
    }
    ASSERT_EQ(match.Result().fault, "");
    Game& g = match.Server();
    const TableState kept = g.State();
    const std::function<void(TableState&)> damage[] = {
        [](TableState& st) { st.LocalHand[0] = st.Stack[0]; },
        [](TableState& st) { st.StackCount = static_cast<Integer>(st.StackCount - 1); },
        [](TableState& st) { st.RemoteCount = 60; },
        [](TableState& st) { st.UpPileCount = -1; },
    };
    for (const auto& d : damage) {
        d(g.MutableState());
        EXPECT_NE(BrokenInvariant(g, true), "");
        g.MutableState() = kept;
    }
    g.MutableMelds().Tags.push_back(0);
    EXPECT_EQ(BrokenInvariant(g, false), "the meld table is not whole columns");
}

TEST(FuzzReplay, EveryPhaseHasRecordedTraffic) {
    ASSERT_EQ(PhaseCount(), 8);
    for (int phase = 0; phase < PhaseCount(); ++phase) {
        EXPECT_GT(RecordedTraffic(phase).size(), 500u) << PhaseName(phase);
    }
}

}  // namespace
}  // namespace parlino::fuzz
