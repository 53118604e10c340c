// SPDX-License-Identifier: GPL-3.0-or-later
// What the resuming link needs of the program around it: the public table in bytes, where it
// shows the wait, a line for the game log, and its one timer and clock.
#pragma once

#include <cstdint>
#include <string>

#include "private/bytes.h"

namespace parlino::resume {

class ResumeFront {
public:
    virtual ~ResumeFront() = default;
    // The public table of this side's copy (resume::PublicState).
    virtual secure::Bytes PublicTable() = 0;
    // The wait began (the table greyed, moves off, chat kept) or is over.
    virtual void WaitChanged(bool waiting) = 0;
    // The notice with the time left, for the status bar.
    virtual void ShowCountdown(const std::string& text) = 0;
    virtual void ResumeLog(const std::string& line) = 0;
    // One timer: a new start replaces the running one; it ends in ResumeLink::OnTimer.
    virtual void StartResumeTimer(int ms) = 0;
    virtual void StopResumeTimer() = 0;
    virtual std::int64_t NowMs() = 0;
};

}  // namespace parlino::resume
