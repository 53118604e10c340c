// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/resume_decision.h"

namespace parlino::resume {

namespace {

Decision Cannot(Why why) {
    Decision out;
    out.why = why;
    return out;
}

}  // namespace

Decision Decide(const Journal& journal, const Position& own, const Position& peer) {
    if (own.sent != journal.Sent() || peer.received > own.sent || own.received > peer.sent)
        return Cannot(Why::CountsDisagree);
    const std::uint32_t mineMissing = own.sent - peer.received;
    const std::uint32_t theirsMissing = peer.sent - own.received;
    Decision out;
    if (mineMissing > 0 && theirsMissing > 0) {
        const auto entries = journal.After(peer.received);
        if (!entries) return Cannot(Why::NotJournalled);
        for (const JournalEntry& entry : *entries) {
            if (!IsFairBody(entry.body)) return Cannot(Why::BothAhead);
            out.resend.push_back(entry.body);
        }
        out.step = Step::Exchange;
        out.awaited = theirsMissing;
        return out;
    }
    if (theirsMissing > 0) {
        out.step = Step::AwaitResend;
        out.awaited = theirsMissing;
        out.expected = peer.digest;
        return out;
    }
    if (mineMissing == 0) {
        if (!SameDigest(own.digest, peer.digest)) return Cannot(Why::StateDiffers);
        out.step = Step::InStep;
        return out;
    }
    const auto entries = journal.After(peer.received);
    if (!entries) return Cannot(Why::NotJournalled);
    // The two sides take the fair deal onto the table each when it knows its own cards, so
    // before a shuffle body the tables may stand a deal apart; the round's check judges it.
    if (!IsFairBody(entries->front().body) &&
        !SameDigest(entries->front().digestBefore, peer.digest))
        return Cannot(Why::StateDiffers);
    out.step = Step::Resend;
    for (const JournalEntry& entry : *entries) out.resend.push_back(entry.body);
    return out;
}

}  // namespace parlino::resume
