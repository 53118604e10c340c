// SPDX-License-Identifier: GPL-3.0-or-later
// How long a dropped table waits and when the client tries again. The times are offsets from
// the moment the connection dropped; the caller owns the clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace parlino::resume {

using Seconds = std::chrono::seconds;
using Millis = std::chrono::milliseconds;

constexpr Seconds kWaitLimit{120};

// The pause before attempt `attempt` (0 is the first): 1, 2, 4, 8 s, then 8 s each time.
Millis DelayBefore(int attempt);
// When the attempt after `attempt` failures starts, or no value when that is past the limit.
std::optional<Millis> AttemptAt(int attempt);
// Every attempt's start within the limit, in order.
std::vector<Millis> Schedule();
bool WaitOver(Millis sinceDrop);
// The status bar while waiting: the notice and the time left, as "1:45".
std::string CountdownText(Millis sinceDrop);

}  // namespace parlino::resume
