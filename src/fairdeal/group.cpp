// SPDX-License-Identifier: GPL-3.0-or-later
#include "fairdeal/group.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace parlino::fairdeal {

namespace {

// Ties each card to a fixed point of the ristretto255 group and wraps the libsodium calls that
// mask points, invert scalars and turn both into hexadecimal and back. The card table is built on
// first use and then only read, by CardPoint from index to point and by CardOf from point to
// index. Text from outside goes through Bytes32FromHex before the point or scalar checks.
struct CardPoints {
    std::array<Point, kDeckSize> points;
    std::map<Point, int> cards;
};

const CardPoints& Cards() {
    // The static is initialised once, even when several threads arrive together.
    static const CardPoints table = [] {
        StartSodium();
        CardPoints built;
        for (int i = 0; i < kDeckSize; ++i) {
            // The label alone fixes a card's point, so programs that play together need the same
            // text; changing it moves every card.
            const std::string label = "Parlino fair deal card " + std::to_string(i);
            std::array<std::uint8_t, crypto_core_ristretto255_HASHBYTES> hash{};
            crypto_generichash(hash.data(), hash.size(),
                               reinterpret_cast<const unsigned char*>(label.data()), label.size(),
                               nullptr, 0);
            crypto_core_ristretto255_from_hash(built.points[i].data(), hash.data());
            built.cards.emplace(built.points[i], i);
        }
        return built;
    }();
    return table;
}

std::optional<std::array<std::uint8_t, 32>> Bytes32FromHex(std::string_view hex) {
    // Lower-case digits only, so that each value has one text.
    if (hex.size() != 64 || !std::all_of(hex.begin(), hex.end(), [](char c) {
            // sodium_hex2bin would take upper-case digits too, so they are refused before it runs.
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return std::nullopt;
    std::array<std::uint8_t, 32> out{};
    std::size_t written = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &written, &end) !=
            0 ||
        written != out.size() || end != hex.data() + hex.size())
        return std::nullopt;
    return out;
}

}  // namespace

// May be called repeatedly: sodium_init returns 1 when already initialised, and only a negative
// result ends the program.
void StartSodium() {
    if (sodium_init() < 0) std::abort();
}

const Point& CardPoint(int index) {
    if (index < 0 || index >= kDeckSize) throw std::out_of_range("no such card");
    return Cards().points[index];
}

// Gives a card only for a bare card point; one still masked is normally not in the table and gives
// nullopt.
std::optional<int> CardOf(const Point& point) {
    const auto& cards = Cards().cards;
    const auto found = cards.find(point);
    if (found == cards.end()) return std::nullopt;
    return found->second;
}

Scalar RandomScalar() {
    StartSodium();
    Scalar scalar{};
    crypto_core_ristretto255_scalar_random(scalar.data());
    return scalar;
}

Scalar Invert(const Scalar& scalar) {
    Scalar inverse{};
    if (crypto_core_ristretto255_scalar_invert(inverse.data(), scalar.data()) != 0)
        throw std::invalid_argument("the zero scalar has no inverse");
    return inverse;
}

// Multiplies the point by the scalar. Masks can come off in any order, and masking with Invert(s)
// undoes masking with s. An invalid point or an identity result gives nullopt.
std::optional<Point> Mask(const Scalar& scalar, const Point& point) {
    Point out{};
    if (crypto_scalarmult_ristretto255(out.data(), scalar.data(), point.data()) != 0)
        return std::nullopt;
    return out;
}

// Multiplies the group's generator by the scalar, which must not be zero. The same scalar gives
// the same point, so a scalar disclosed later can be compared with its commitment.
Point Commitment(const Scalar& scalar) {
    Point out{};
    crypto_scalarmult_ristretto255_base(out.data(), scalar.data());
    return out;
}

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

std::optional<Point> PointFromHex(std::string_view hex) {
    const auto bytes = Bytes32FromHex(hex);
    if (!bytes) return std::nullopt;
    const Point point = *bytes;
    // libsodium refuses non-canonical encodings; the identity masks nothing and is refused too.
    if (crypto_core_ristretto255_is_valid_point(point.data()) != 1 ||
        std::all_of(point.begin(), point.end(), [](std::uint8_t b) { return b == 0; }))
        return std::nullopt;
    return point;
}

std::optional<Scalar> ScalarFromHex(std::string_view hex) {
    const auto bytes = Bytes32FromHex(hex);
    if (!bytes) return std::nullopt;
    // Canonical: reducing it modulo the group's order leaves it as it was.
    std::array<std::uint8_t, crypto_core_ristretto255_NONREDUCEDSCALARBYTES> wide{};
    // Scalars are little-endian, so filling the low 32 bytes and leaving the upper ones zero keeps
    // the value.
    std::copy(bytes->begin(), bytes->end(), wide.begin());
    Scalar reduced{};
    crypto_core_ristretto255_scalar_reduce(reduced.data(), wide.data());
    // The group's order plus 5 would reduce to 5, differ from the input and be refused; zero
    // survives reduction and needs its own test.
    if (reduced != *bytes || sodium_is_zero(reduced.data(), reduced.size())) return std::nullopt;
    return reduced;
}

}  // namespace parlino::fairdeal
