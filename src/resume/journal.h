// SPDX-License-Identifier: GPL-3.0-or-later
// The moves this side has sent, kept until the other side surely has them, so that after a
// dropped connection the ones it never received can be sent again. Each move is numbered by
// this side's count of its own moves (the first is 1) and keeps the digest of the public
// state just before it, which is where the other side stands if it never received it.
// The journal holds a bounded number of moves: the oldest go first, and a resume that needs
// one of them cannot happen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "private/bytes.h"

namespace parlino::resume {

// The bodies that change the table: the deal, the moves and the two-party shuffle's bodies
// (a lost reveal must come again). Chat is not journalled.
bool CountsAsMove(const std::string& body);
// The two-party shuffle's bodies: both sides may send them at once (the deal's reveals, the
// round's secrets), so one arriving says nothing of what the other has received.
bool IsFairBody(const std::string& body);

struct JournalEntry {
    std::uint32_t number = 0;  // this side's own move count once it is made
    std::string body;
    secure::Bytes digestBefore;
};

class Journal {
public:
    static constexpr std::size_t kDefaultCapacity = 64;
    explicit Journal(std::size_t capacity = kDefaultCapacity);

    // A move this side has made and sent; digestBefore is the public state before it.
    void Record(const std::string& body, secure::Bytes digestBefore);
    // The other side has applied this side's moves up to `count`: they need not be kept.
    void Confirm(std::uint32_t count);

    std::uint32_t Sent() const { return sent_; }
    std::size_t Size() const { return entries_.size(); }
    // The moves after `count`, oldest first; no value when one of them is no longer kept.
    std::optional<std::vector<JournalEntry>> After(std::uint32_t count) const;

private:
    std::size_t capacity_;
    std::uint32_t sent_ = 0;
    std::deque<JournalEntry> entries_;
};

}  // namespace parlino::resume
