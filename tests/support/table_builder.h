// SPDX-License-Identifier: GPL-3.0-or-later
// Builds one side's table from short card names ("7H", "TS", "AS"), so a test reads like the
// table it lays out: hands, the up pile (bottom first) and meld columns (top row first).
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/rules.h"
#include "support/cards.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::testing {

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
