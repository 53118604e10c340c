// SPDX-License-Identifier: GPL-3.0-or-later
// The sealed records of a private table. Each record is a two-byte length (big-endian), then
// the bytes sealed with ChaCha20-Poly1305 (IETF): the length is its associated data and the
// nonce counts the records of that direction, so a record changed, replayed, reordered or
// cut short fails to open. One key per direction.
#pragma once

#include <functional>
#include <string>

#include "private/bytes.h"

namespace parlino::secure {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kRecordHeader = 2;
constexpr std::size_t kRecordTag = 16;
// What one record carries at most: the socket hands the game 512 bytes per turn of the event
// loop, and a record opened at once never hands on more than that.
constexpr std::size_t kMaxRecordPlain = 512;
constexpr std::size_t kMaxRecordSealed = kMaxRecordPlain + kRecordTag;

class RecordSealer {
public:
    explicit RecordSealer(Bytes key) : key_(std::move(key)) {}
    // The bytes as records of at most kMaxRecordPlain each.
    std::string Seal(const std::string& plain);

private:
    std::string SealOne(const std::string& piece);
    Bytes key_;
    std::uint64_t counter_ = 0;
};

class RecordReader {
public:
    enum class Fault { None, TooLong, FailedCheck };

    explicit RecordReader(Bytes key) : key_(std::move(key)) {}
    // Opens every complete record of what arrived and hands its bytes to onPlain in order.
    // A fault stops the reader for good: nothing of that record, or after it, is handed on.
    Fault Feed(const std::string& data, const std::function<void(const std::string&)>& onPlain);
    // Bytes of a record begun but not complete: a connection that ends now cut it short.
    bool MidRecord() const { return !buffer_.empty(); }

private:
    Bytes key_;
    std::string buffer_;
    std::uint64_t counter_ = 0;
    Fault fault_ = Fault::None;
};

}  // namespace parlino::secure
