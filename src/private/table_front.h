// SPDX-License-Identifier: GPL-3.0-or-later
// What the private table needs of the program around it: where it tells the player how the
// table stands, asks for a code, learns whether an address is one of the host's own networks,
// and its one timer and clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace parlino {

enum class TableMark {
    None,        // no table yet
    Verified,    // sealed, and the other side showed the code
    Unverified,  // sealed with no code: safe against listening, not against an active attacker
    Open         // the documented protocol, in clear text
};

class TableFront {
public:
    virtual ~TableFront() = default;
    // How the table stands now; the front says so in its log (table_text::MarkText).
    virtual void TableChanged(TableMark mark) = 0;
    // A line for the game log.
    virtual void TableLog(const std::string& line) = 0;
    // A plain message for the player (a box in the window).
    virtual void TableMessage(const std::string& text) = 0;
    // The code the host asks for, empty when the player gives none: given at once, or nothing
    // now and PrivateTable::CodeGiven once the player has typed it.
    virtual std::optional<std::string> AskForCode() = 0;
    // Loopback, link-local, or an address of a private range this machine is on.
    virtual bool OnHostNetworks(const std::string& address) = 0;
    // One timer: a new start replaces the running one; it ends in PrivateTable::OnTimer.
    virtual void StartTimer(int ms) = 0;
    virtual void StopTimer() = 0;
    virtual std::int64_t NowMs() = 0;
};

}  // namespace parlino
