// SPDX-License-Identifier: GPL-3.0-or-later
// The fair deal's fuzz seeds and every input that ever failed, replayed in the normal
// build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fair_entry.h"

namespace parlino::fuzz {
namespace {

std::vector<std::uint8_t> Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FairFuzzReplay, TheSeedsAndRegressionsRunClean) {
    int count = 0;
    for (const char* dir : {"fair_corpus", "fair_regressions"}) {
        const std::filesystem::path path = std::filesystem::path(PARLINO_FUZZ_DIR) / dir;
        if (!std::filesystem::exists(path)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            const auto bytes = Read(entry.path());
            EXPECT_EQ(RunFairOne(bytes.data(), bytes.size()), "") << entry.path();
            ++count;
        }
    }
    EXPECT_GE(count, kFairPhases);
}

}  // namespace
}  // namespace parlino::fuzz
