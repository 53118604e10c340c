// Who did something at the table, seen from this side of it.
#pragma once

namespace parlino {

enum class Side { Local, Remote };

}  // namespace parlino
