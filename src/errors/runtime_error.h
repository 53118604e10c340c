// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time errors of the game core: the classic numbered errors, 16-bit arithmetic that
// reports overflow, and fixed arrays whose every access is bounds-checked.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace parlino {

using Integer = std::int16_t;
constexpr Integer kTrue = -1;
constexpr Integer kFalse = 0;

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }
    std::string Description() const { return what(); }

private:
    int number_;
};

// The numbers and texts the player sees in an error report.
enum ErrorNumber : int {
    kInvalidCall = 5,
    kOverflow = 6,
    kSubscriptOutOfRange = 9,
    kTypeMismatch = 13
};

[[noreturn]] inline void ThrowOverflow() {
    throw RuntimeError(kOverflow, "Overflow");
}
[[noreturn]] inline void ThrowInvalidCall() {
    throw RuntimeError(kInvalidCall, "Invalid procedure call or argument");
}
[[noreturn]] inline void ThrowSubscript() {
    throw RuntimeError(kSubscriptOutOfRange, "Subscript out of range");
}

// Stores a wider value into a 16-bit Integer, as an assignment to an Integer field would.
template <typename T>
Integer ToInteger(T value) {
    if (value < -32768 || value > 32767) ThrowOverflow();
    return static_cast<Integer>(value);
}

inline Integer Add(Integer a, int b) {
    return ToInteger(static_cast<long>(a) + b);
}

// A fixed array of 16-bit Integers whose index is checked on every access.
template <std::size_t N>
class IntArray {
public:
    Integer& operator[](long i) {
        if (i < 0 || i >= static_cast<long>(N)) ThrowSubscript();
        return data_[static_cast<std::size_t>(i)];
    }
    Integer operator[](long i) const {
        if (i < 0 || i >= static_cast<long>(N)) ThrowSubscript();
        return data_[static_cast<std::size_t>(i)];
    }
    void Fill(Integer v) { data_.fill(v); }
    static constexpr std::size_t size() { return N; }
    bool operator==(const IntArray&) const = default;

private:
    std::array<Integer, N> data_{};
};

}  // namespace parlino
