// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/reconnect_wait.h"

#include <algorithm>

#include "game/texts.h"

namespace parlino::resume {

Millis DelayBefore(int attempt) {
    constexpr int kLongest = 8;
    // Attempts 0, 1 and 2 shift 1 to 1, 2 and 4 seconds. A negative attempt counts as 0, which
    // keeps the shift valid.
    const int seconds = attempt >= 3 ? kLongest : 1 << std::max(attempt, 0);
    return Seconds{seconds};
}

// Adds up the pauses from 0 to attempt, so the starts fall at 1, 3, 7, 15, 23 seconds and so on.
// Attempt 16 starts at 119 s; attempt 17 would be at 127 s and gets no value.
std::optional<Millis> AttemptAt(int attempt) {
    Millis at{0};
    for (int i = 0; i <= attempt; ++i) {
        at += DelayBefore(i);
        if (at >= kWaitLimit) return std::nullopt;
    }
    return at;
}

std::vector<Millis> Schedule() {
    std::vector<Millis> out;
    for (int attempt = 0;; ++attempt) {
        const std::optional<Millis> at = AttemptAt(attempt);
        if (!at) return out;
        out.push_back(*at);
    }
}

bool WaitOver(Millis sinceDrop) {
    return sinceDrop >= kWaitLimit;
}

std::string CountdownText(Millis sinceDrop) {
    // A late call would make this negative, so it stops at zero.
    const Millis left = std::max(Millis{0}, kWaitLimit - sinceDrop);
    // Rounded up, so the bar shows 0:00 only once the time is over.
    const long seconds = static_cast<long>((left.count() + 999) / 1000);
    const long rest = seconds % 60;
    return text::kConnectionLost + " (" + std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") +
           std::to_string(rest) + ")";
}

}  // namespace parlino::resume
