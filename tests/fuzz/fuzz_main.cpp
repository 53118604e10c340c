// The libFuzzer entry point.
#include <cstddef>
#include <cstdint>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    parlino::fuzz::RunOne(data, size);
    return 0;
}
