// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzer's seed corpus: for every phase, the traffic the core received next in the
// bot game the phase was taken from, in several ways of arriving.
//   fuzz_make_corpus DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_entry.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 64;
    }
    using namespace parlino::fuzz;
    const unsigned char modes[] = {0x00, 0x07, kBodies, kClicks | kPeerCloses};
    int written = 0;
    for (int phase = 0; phase < PhaseCount(); ++phase) {
        const std::string traffic = RecordedTraffic(phase);
        for (unsigned char mode : modes) {
            char name[64];
            std::snprintf(name, sizeof name, "/phase%d-mode%02x", phase, mode);
            std::ofstream out(std::string(argv[1]) + name, std::ios::binary);
            out.put(static_cast<char>(phase)).put(static_cast<char>(mode)) << traffic;
            written += out ? 1 : 0;
        }
        std::printf("phase %d (%s): %zu bytes of traffic\n", phase, PhaseName(phase).c_str(),
                    traffic.size());
    }
    return written == PhaseCount() * 4 ? 0 : 1;
}
