// SPDX-License-Identifier: GPL-3.0-or-later
// Who did something at the table, seen from this side of it.
#pragma once

namespace parlino {

enum class Side { Local, Remote };

}  // namespace parlino
