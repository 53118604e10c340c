// SPDX-License-Identifier: GPL-3.0-or-later
// Why a move was refused, in plain words for the game log: the refusal's box keeps its own
// short text, and the log says which rule stood in the way. Knows nothing of Qt.
#pragma once

#include <string>

namespace parlino::app {

// The log line for the text of a refusal box; empty for a box that refuses nothing.
std::string RefusalWords(const std::string& boxText);

}  // namespace parlino::app
