// SPDX-License-Identifier: GPL-3.0-or-later
// What a side does once both places are known. The turn passes only by a discard the other
// side has received, so at most one side can have moves the other lacks: that side sends
// them again from its journal, the other applies them as they come and then must stand
// where the sender stood. The two-party shuffle's bodies are the exception: both sides send
// them at once, so both may lack some of the other's; then each sends its own again (the
// same bytes to the same partner: nothing is revealed that was not revealed already) and
// the round's own end check judges them. Anything else cannot be a game both played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resume/journal.h"
#include "resume/partner_proof.h"

namespace parlino::resume {

enum class Step {
    InStep,        // both applied the same moves and see the same table
    Resend,        // send `resend` again, in order, then play on
    AwaitResend,   // apply the other's next `awaited` moves, then compare with `expected`
    Exchange,      // both lack shuffle bodies of the other: send `resend`, apply `awaited`
    CannotResume,  // send R:END and end as when the opponent disappears
};

enum class Why { None, CountsDisagree, BothAhead, NotJournalled, StateDiffers };

struct Decision {
    Step step = Step::CannotResume;
    Why why = Why::None;
    std::vector<std::string> resend;
    std::uint32_t awaited = 0;
    secure::Bytes expected;  // the digest to stand at once the awaited moves are applied
};

// own: this side's place (own.sent is the journal's count); peer: the other's, proven.
Decision Decide(const Journal& journal, const Position& own, const Position& peer);

}  // namespace parlino::resume
