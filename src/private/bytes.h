// SPDX-License-Identifier: GPL-3.0-or-later
// Byte strings of the private table's cryptography, and their hexadecimal form on the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parlino::secure {

using Bytes = std::vector<std::uint8_t>;

// libsodium's start, before its random numbers; a machine where it cannot start (no source
// of randomness) cannot host a private table, and the program ends.
void StartSodium();

Bytes ToBytes(const std::string& text);
std::string Hex(const Bytes& bytes);
// Exactly `size` bytes written as 2 * size hexadecimal digits; anything else is no value.
std::optional<Bytes> FromHex(const std::string& hex, std::size_t size);

}  // namespace parlino::secure
