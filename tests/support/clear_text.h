// SPDX-License-Identifier: GPL-3.0-or-later
// What a listener could read in bytes that travel sealed: the start of a deal, a draw or a
// discard body, or one of the given words. The patterns are long enough that sealed bytes,
// which look random, do not make them by chance in a whole game's traffic (a two-byte "C:"
// turns up in about one game in three).
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace parlino::testing {

// The first thing found in clear, or an empty string.
inline std::string ClearTextIn(const std::string& wire, const std::vector<std::string>& words) {
    static const std::regex deal(R"(\(s:[0-9]{1,2},[0-9]{1,2},)");
    static const std::regex move(R"(\(M:[DN]:)");
    if (std::regex_search(wire, deal)) return "a deal";
    if (std::regex_search(wire, move)) return "a draw or a discard";
    for (const std::string& w : words) {
        if (wire.find(w) != std::string::npos) return w;
    }
    return {};
}

}  // namespace parlino::testing
