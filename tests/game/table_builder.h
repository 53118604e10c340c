// Builds positions from short card names ("7H", "TS", "AS"), so a test reads like the table it
// lays out: hands, the up pile (bottom first) and meld columns (top row first).
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/rules.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::testing {

inline constexpr std::string_view kValueLetters = "A23456789TJQK";
inline constexpr std::string_view kSuitLetters = "SDCH";

// Worked out here rather than with the core's own naming, which some of these tests check.
inline Integer Code(std::string_view name) {
    const auto v = name.size() == 2 ? kValueLetters.find(name[0]) : std::string_view::npos;
    const auto s = name.size() == 2 ? kSuitLetters.find(name[1]) : std::string_view::npos;
    if (v == std::string_view::npos || s == std::string_view::npos) {
        throw std::invalid_argument("not a card name: " + std::string(name));
    }
    return static_cast<Integer>(s * 13 + v + 1);
}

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

inline std::string Names(const std::vector<Integer>& codes) {
    std::string text;
    for (Integer c : codes) {
        if (!text.empty()) text += ' ';
        if (c >= 1 && c <= 52) {
            text += kValueLetters[static_cast<std::size_t>((c - 1) % 13)];
            text += kSuitLetters[static_cast<std::size_t>((c - 1) / 13)];
        } else {
            text += "#" + std::to_string(c);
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

inline void Put(CardArray& cards, Integer& count, std::string_view names) {
    cards.Fill(0);
    count = 0;
    for (Integer c : Codes(names)) Push(cards, count, c);
}

// Appends a meld column the way the table grows: the first column takes over image 0.
inline void AddColumn(MeldTable& table, std::string_view names) {
    const std::vector<Integer> codes = Codes(names);
    rules::PlaceMeld(table, rules::AddMeldColumn(table, parlino::Side::Local),
                     MeldCards(codes.begin(), codes.end()));
}

// One side of a game with a recording screen and link.
struct TestGame {
    FakeScreen screen;
    FakeLink link;
    Game game{screen, link};

    TableState& st() { return game.MutableState(); }
};

}  // namespace parlino::testing
