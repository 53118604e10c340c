// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/deal_notice.h"

namespace parlino::app {

std::vector<std::string> DealNotice::Seen(const TableState& st) {
    std::vector<std::string> lines;
    if (st.Role == kNotConnected) {
        joined_ = false;
        return lines;
    }
    // A deal is seen once the hands hold cards and its turn has been given.
    if (st.GamesPlayed == dealsSeen_ || st.LocalCount == 0 || st.RemoteCount == 0) return lines;
    dealsSeen_ = st.GamesPlayed;
    if (!joined_ && st.Role == kServer) lines.emplace_back("Your opponent joined.");
    joined_ = true;
    ++round_;
    lines.push_back("Round " + std::to_string(round_) +
                    " dealt: " + (st.MyTurn != kFalse ? "you start." : "your opponent starts."));
    return lines;
}

}  // namespace parlino::app
