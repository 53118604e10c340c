// SPDX-License-Identifier: GPL-3.0-or-later
#include "resume/journal.h"

#include <stdexcept>

namespace parlino::resume {

// Numbers and keeps the newest sent moves, drops those the other side confirms, and hands back the
// rest for sending again after a lost connection.
bool CountsAsMove(const std::string& body) {
    return body.starts_with("M:") || body.starts_with("s:") || IsFairBody(body);
}

bool IsFairBody(const std::string& body) {
    return body.starts_with("P:FD:");
}

Journal::Journal(std::size_t capacity) : capacity_(capacity) {
    if (capacity_ == 0) throw std::invalid_argument("a journal keeps at least one move");
}

void Journal::Record(const std::string& body, secure::Bytes digestBefore) {
    ++sent_;
    entries_.push_back({sent_, body, std::move(digestBefore)});
    if (entries_.size() > capacity_) entries_.pop_front();
}

void Journal::Confirm(std::uint32_t count) {
    while (!entries_.empty() && entries_.front().number <= count) entries_.pop_front();
}

std::optional<std::vector<JournalEntry>> Journal::After(std::uint32_t count) const {
    if (count > sent_) return std::nullopt;
    if (count == sent_) return std::vector<JournalEntry>{};
    // With 70 moves sent and the last 64 kept, the oldest is 7: After(6) gives all 64, After(5)
    // needs move 6 and gives no value. As count is below sent_ here, count + 1 cannot overflow.
    if (entries_.empty() || entries_.front().number > count + 1) return std::nullopt;
    std::vector<JournalEntry> out;
    for (const JournalEntry& entry : entries_)
        if (entry.number > count) out.push_back(entry);
    return out;
}

}  // namespace parlino::resume
