// SPDX-License-Identifier: GPL-3.0-or-later
// The computer opponent's levels: the name on the command line and the name a player reads
// in the window's choice of opponent, kept side by side so the two never drift apart.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace parlino::bot {

enum class Level { Random, Default, Strong };

struct LevelInfo {
    Level level;
    const char* id;     // --level ID
    const char* title;  // what the window's menu shows
};

inline constexpr std::array<LevelInfo, 3> kLevels{{
    {Level::Random, "random", "Beginner (plays any legal move)"},
    {Level::Default, "default", "Casual (plans each turn)"},
    {Level::Strong, "strong", "Expert (searches the hidden cards)"},
}};

inline std::optional<Level> ParseLevel(const std::string& id) {
    for (const LevelInfo& l : kLevels) {
        if (id == l.id) return l.level;
    }
    return std::nullopt;
}

inline std::string LevelName(Level level) {
    for (const LevelInfo& l : kLevels) {
        if (l.level == level) return l.id;
    }
    return "default";
}

}  // namespace parlino::bot
