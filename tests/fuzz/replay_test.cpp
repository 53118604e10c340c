// SPDX-License-Identifier: GPL-3.0-or-later
// Every seed of each fuzz target's corpus and every input that ever made it fail, run through
// the target's entry in the normal test build (with the sanitizers when the build has them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include "bot/local_match.h"
#include "fair_entry.h"
#include "fuzz_entry.h"
#include "private_entry.h"

namespace parlino::fuzz {
namespace {

struct Target {
    const char* name;
    std::string (*run)(const std::uint8_t* data, std::size_t size);
    const char* corpus;       // the seeds, one per phase at least
    const char* regressions;  // every input that ever made the target fail
    int phases;               // the first byte of an input, modulo this, picks the phase
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

const Target kTargets[] = {
    {"DataArrival", RunOne, "corpus", "regressions", PhaseCount()},
#ifdef PARLINO_FUZZ_PRIVATE
    {"PrivateTable", RunPrivateOne, "private_corpus", "private_regressions", kPrivatePhases},
#endif
    {"FairDeal", RunFairOne, "fair_corpus", "fair_regressions", kFairPhases},
};

using Input = std::vector<std::uint8_t>;

// The inputs of one folder by name; a name that begins with a dot (the placeholder that keeps
// an empty folder in the repository) is none.
std::vector<std::pair<std::string, Input>> Inputs(const char* folder) {
    const std::filesystem::path dir = std::filesystem::path(PARLINO_FUZZ_DIR) / folder;
    std::vector<std::pair<std::string, Input>> inputs;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    if (!std::filesystem::is_directory(dir)) return inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.front() == '.') continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(name, Input{std::istreambuf_iterator<char>(in), {}});
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryInputThatEverFailedRunsClean) {
    const Target& t = GetParam();
    for (const auto& [name, bytes] : Inputs(t.regressions)) {
        EXPECT_EQ(t.run(bytes.data(), bytes.size()), "") << t.regressions << "/" << name;
    }
}

TEST_P(FuzzReplay, TheSeedsRunCleanAndReachEveryPhase) {
    const Target& t = GetParam();
    std::set<int> reached;
    for (const auto& [name, bytes] : Inputs(t.corpus)) {
        EXPECT_EQ(t.run(bytes.data(), bytes.size()), "") << t.corpus << "/" << name;
        if (bytes.size() >= 2) reached.insert(bytes[0] % t.phases);
    }
    for (int phase = 0; phase < t.phases; ++phase) {
        EXPECT_TRUE(reached.count(phase)) << "no seed in " << t.corpus << " for phase " << phase;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(FuzzEntry, EveryPhaseHasRecordedTraffic) {
    ASSERT_EQ(PhaseCount(), 8);
    for (int phase = 0; phase < PhaseCount(); ++phase) {
        EXPECT_GT(RecordedTraffic(phase).size(), 500u) << PhaseName(phase);
    }
}

}  // namespace
}  // namespace parlino::fuzz
