// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/invitation_code.h"

#include <sodium.h>

#include <array>

#include "private/bytes.h"
#include "private/invitation.h"

namespace parlino {

// Packs five random bytes into a 40-bit number and reads it from the top, five bits a character
// (shifts 35, 30, down to 0), so each of the 32 characters is equally likely; NormaliseCode adds
// the dash.
std::string NewInvitationCode() {
    secure::StartSodium();
    std::array<unsigned char, 5> random{};
    randombytes_buf(random.data(), random.size());
    std::uint64_t bits = 0;
    for (unsigned char b : random) bits = (bits << 8) | b;
    std::string chars;
    for (int i = 0; i < static_cast<int>(kCodeLength); ++i) {
        chars +=
            kCodeAlphabet[(bits >> (5 * (kCodeLength - 1 - static_cast<std::size_t>(i)))) & 31];
    }
    return NormaliseCode(chars);
}

}  // namespace parlino
