// SPDX-License-Identifier: GPL-3.0-or-later
// The fair deal's arithmetic over ristretto255: the 52 card points, secret scalars and the
// masks they put on points, and their hexadecimal form on the wire. Every operation is
// libsodium's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace parlino::fairdeal {

constexpr int kDeckSize = 52;
constexpr std::size_t kPointSize = 32;
constexpr std::size_t kScalarSize = 32;

using Point = std::array<std::uint8_t, kPointSize>;
using Scalar = std::array<std::uint8_t, kScalarSize>;

// libsodium's start; a machine where it cannot start (no source of randomness) cannot deal.
void StartSodium();

// The fixed point of card `index` (0..51): the hash of its label mapped onto the group.
const Point& CardPoint(int index);
// The card whose point this is, if any.
std::optional<int> CardOf(const Point& point);

// A fresh non-zero scalar from libsodium's random source, and its inverse.
Scalar RandomScalar();
Scalar Invert(const Scalar& scalar);
// scalar * point; no value when the point does not decode or the product is the identity.
std::optional<Point> Mask(const Scalar& scalar, const Point& point);
// scalar * the group's base point: the public commitment to a secret scalar.
Point Commitment(const Scalar& scalar);

std::string Hex(const std::uint8_t* bytes, std::size_t size);
// A valid, non-identity point in its 64 lower-case hexadecimal digits; anything else is no
// value.
std::optional<Point> PointFromHex(std::string_view hex);
// A canonical (below the group order) non-zero scalar in 64 lower-case hexadecimal digits.
std::optional<Scalar> ScalarFromHex(std::string_view hex);

}  // namespace parlino::fairdeal
