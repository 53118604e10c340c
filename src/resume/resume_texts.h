// SPDX-License-Identifier: GPL-3.0-or-later
// What the table shows while it waits for a dropped opponent to come back.
#pragma once

#include <string>

namespace parlino::resume {

inline const std::string kConnectionLost =
    "Connection lost - waiting up to 2 minutes for your opponent to come back";

}  // namespace parlino::resume
