// SPDX-License-Identifier: GPL-3.0-or-later
// The sealed records of a settled private table, and the end of a connection whose record
// failed.
#include "private/private_table.h"
#include "private/table_texts.h"

namespace parlino {

void PrivateTable::StartSealed(const secure::SessionKeys& keys, bool verified) {
    if (Host()) front_.StopTimer();
    sealer_ = std::make_unique<secure::RecordSealer>(keys.send);
    reader_ = std::make_unique<secure::RecordReader>(keys.receive);
    tableKeys_ = keys;  // before keys_ goes: keys may be it
    keys_.reset();
    phase_ = Phase::Sealed;
    SetMark(verified ? TableMark::Verified : TableMark::Unverified);
}

void PrivateTable::ReadSealed(const std::string& data) {
    std::string plain;
    const auto fault = reader_->Feed(data, [&plain](const std::string& bytes) { plain += bytes; });
    const int element = element_;
    if (!plain.empty() && game_) game_->tcpTalker_DataArrival(element, plain);
    if (fault == secure::RecordReader::Fault::None || phase_ != Phase::Sealed ||
        element_ != element)
        return;
    EndSealed(fault == secure::RecordReader::Fault::TooLong ? table_text::kRecordTooLong
                                                            : table_text::kRecordFailed);
}

// The connection ends as if the peer had closed it, after the player is told why.
void PrivateTable::EndSealed(const std::string& text) {
    const int element = element_;
    front_.TableLog(text);
    // The game takes the end as the peer's.
    inner_.Close(element);
    phase_ = Phase::Ended;
    front_.TableMessage(text);
    if (game_) game_->tcpTalker_Close(element);
}

}  // namespace parlino
