// SPDX-License-Identifier: GPL-3.0-or-later
// The lines the log gains as a session goes: the opponent joining, and each deal with its
// number in the game and who opens it. Fed with the table as it is shown; knows nothing of Qt.
#pragma once

#include <string>
#include <vector>

#include "game/table_state.h"

namespace parlino::app {

class DealNotice {
public:
    // The lines the table's present state adds: none while nothing new was dealt.
    std::vector<std::string> Seen(const TableState& st);
    // The game ended: the next deal is the first round of a new game.
    void GameOver() { round_ = 0; }

private:
    Integer dealsSeen_ = 0;
    int round_ = 0;
    bool joined_ = false;
};

}  // namespace parlino::app
