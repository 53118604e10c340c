// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters are combining marks: the accents, vowel signs and other marks that are
// drawn onto the character before them.
#pragma once

namespace parlino {

bool CombiningMark(char32_t c);

}  // namespace parlino
