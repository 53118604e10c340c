// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer entry point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = parlino::fuzz::RunOne(data, size);
    if (!broken.empty()) {
        // A broken invariant is a finding like a crash: libFuzzer keeps the input.
        std::fprintf(stderr, "broken invariant: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
