// SPDX-License-Identifier: GPL-3.0-or-later
// Card names for tests: "7H" is the Seven of Hearts, "TS" the Ten of Spades, "AS" the Ace of
// Spades. The one parser of the tests; it refuses anything that names no card, so a typing
// slip in a test fails loudly instead of meaning some other card.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/card_facts.h"
#include "game/table_state.h"

namespace parlino::testing {

inline constexpr std::string_view kValueLetters = "A23456789TJQK";
inline constexpr std::string_view kSuitLetters = "SDCH";

// Worked out here rather than with the core's own naming, which some tests check.
inline Integer Code(std::string_view name) {
    const auto v = name.size() == 2 ? kValueLetters.find(name[0]) : std::string_view::npos;
    const auto s = name.size() == 2 ? kSuitLetters.find(name[1]) : std::string_view::npos;
    if (v == std::string_view::npos || s == std::string_view::npos) {
        throw std::invalid_argument("not a card name: " + std::string(name));
    }
    return static_cast<Integer>(s * 13 + v + 1);
}

inline Integer Card(const std::string& name) {
    return Code(name);
}

// Names separated by blanks: "5S 6S 7S".
inline std::vector<Integer> Codes(std::string_view names) {
    std::vector<Integer> codes;
    std::size_t at = 0;
    while (at < names.size()) {
        const auto end = std::min(names.find(' ', at), names.size());
        if (end > at) codes.push_back(Code(names.substr(at, end - at)));
        at = end + 1;
    }
    return codes;
}

inline std::vector<Integer> CardsOf(const std::vector<std::string>& names) {
    std::vector<Integer> codes;
    for (const auto& n : names) codes.push_back(Code(n));
    return codes;
}

inline std::string Names(const std::vector<Integer>& codes) {
    std::string text;
    for (Integer c : codes) {
        if (!text.empty()) text += ' ';
        if (IsCardCode(c)) {
            text += kValueLetters[static_cast<std::size_t>((c - 1) % 13)];
            text += kSuitLetters[static_cast<std::size_t>((c - 1) / 13)];
        } else {
            text += '#';
            text += std::to_string(c);
        }
    }
    return text;
}

// The used part of a container.
inline std::vector<Integer> Contents(const CardArray& cards, Integer count) {
    std::vector<Integer> codes;
    for (int i = 0; i < count; ++i) codes.push_back(cards[i]);
    return codes;
}

// Fills a container with the codes, the first at position 0.
inline void Put(CardArray& cards, Integer& count, const std::vector<Integer>& codes) {
    cards.Fill(0);
    count = 0;
    for (Integer c : codes) Push(cards, count, c);
}

inline void Put(CardArray& cards, Integer& count, std::string_view names) {
    Put(cards, count, Codes(names));
}

}  // namespace parlino::testing
