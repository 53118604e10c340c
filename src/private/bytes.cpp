// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/bytes.h"

#include <sodium.h>

#include <cstdlib>

namespace parlino::secure {

// Starts libsodium and converts between text, bytes and lowercase hex. Starting again does no
// harm, since sodium_init then returns 1 and only a negative result ends the program.
void StartSodium() {
    if (sodium_init() < 0) std::abort();
}

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string Hex(const Bytes& bytes) {
    // sodium_bin2hex also writes a closing zero: 2 bytes need 5 characters, and pop_back leaves 4.
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes.data(), bytes.size());
    out.pop_back();
    return out;
}

std::optional<Bytes> FromHex(const std::string& hex, std::size_t size) {
    if (hex.size() != 2 * size) return std::nullopt;
    Bytes out(size);
    std::size_t written = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &written, &end) !=
            0 ||
        written != size || end != hex.data() + hex.size())
        return std::nullopt;
    return out;
}

}  // namespace parlino::secure
