// SPDX-License-Identifier: GPL-3.0-or-later
// The default level's choices: each turn planned whole (which draw, which melds and lay-offs,
// which discard) for the seat the view names, and the plan's first step played. The strong
// level's playouts play both seats with them.
#pragma once

#include <optional>

#include "bot/moves.h"

namespace parlino::bot {

std::optional<Move> ChooseDraw(const View& v);
std::optional<Move> ChoosePlay(const View& v);

}  // namespace parlino::bot
