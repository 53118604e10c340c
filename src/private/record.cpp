// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/record.h"

#include <sodium.h>

#include <array>

namespace parlino::secure {

namespace {

using Nonce = std::array<std::uint8_t, crypto_aead_chacha20poly1305_IETF_NPUBBYTES>;

// Cuts a byte stream into sealed records and opens them again with ChaCha20-Poly1305. A record is
// a big-endian length, counting ciphertext and tag, followed by both. Sealer and reader each build
// the nonce from their own record count, placed big-endian in its last eight bytes. Nothing on the
// wire carries that count, so records must be opened in the order they were sealed, with none lost
// or repeated.
Nonce CounterNonce(std::uint64_t counter) {
    Nonce nonce{};
    for (std::size_t i = 0; i < 8; ++i)
        nonce[nonce.size() - 1 - i] = static_cast<std::uint8_t>(counter >> (8 * i));
    return nonce;
}

}  // namespace

std::string RecordSealer::Seal(const std::string& plain) {
    std::string out;
    // Empty input gives no record at all, which fits the reader: it refuses a record without
    // plaintext.
    for (std::size_t at = 0; at < plain.size(); at += kMaxRecordPlain)
        out += SealOne(plain.substr(at, kMaxRecordPlain));
    return out;
}

std::string RecordSealer::SealOne(const std::string& piece) {
    const std::size_t sealedSize = piece.size() + kRecordTag;
    std::string out(kRecordHeader + sealedSize, '\0');
    // The length must be in place before encrypting, as the tag covers it too.
    out[0] = static_cast<char>(sealedSize >> 8);
    out[1] = static_cast<char>(sealedSize & 0xff);
    // The counter moves on with each record because a nonce used twice under one key would break
    // the cipher's secrecy.
    const Nonce nonce = CounterNonce(counter_++);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(out.data() + kRecordHeader), &written,
        reinterpret_cast<const unsigned char*>(piece.data()), piece.size(),
        reinterpret_cast<const unsigned char*>(out.data()), kRecordHeader, nullptr, nonce.data(),
        key_.data());
    return out;
}

RecordReader::Fault RecordReader::Feed(const std::string& data,
                                       const std::function<void(const std::string&)>& onPlain) {
    std::size_t at = 0;
    while (fault_ == Fault::None && at < data.size()) {
        // Never more than one record is buffered: its length is known after two bytes.
        std::size_t want = kRecordHeader;
        if (buffer_.size() >= kRecordHeader) {
            const std::size_t sealed = (static_cast<unsigned char>(buffer_[0]) << 8) |
                                       static_cast<unsigned char>(buffer_[1]);
            if (sealed <= kRecordTag || sealed > kMaxRecordSealed) {
                fault_ = Fault::TooLong;
                break;
            }
            want = kRecordHeader + sealed;
        }
        const std::size_t take = std::min(want - buffer_.size(), data.size() - at);
        buffer_.append(data, at, take);
        at += take;
        // With just the header complete, another pass reads the length and sets the real want.
        if (buffer_.size() < want || want == kRecordHeader) continue;
        std::string plain(want - kRecordHeader - kRecordTag, '\0');
        unsigned long long written = 0;
        const Nonce nonce = CounterNonce(counter_);
        if (crypto_aead_chacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(plain.data()), &written, nullptr,
                reinterpret_cast<const unsigned char*>(buffer_.data() + kRecordHeader),
                want - kRecordHeader, reinterpret_cast<const unsigned char*>(buffer_.data()),
                kRecordHeader, nonce.data(), key_.data()) != 0) {
            // The fault stays set, so later calls read nothing more; records opened before it have
            // already gone to onPlain.
            fault_ = Fault::FailedCheck;
            break;
        }
        ++counter_;
        // Counter and buffer already stand at the next record when onPlain runs.
        buffer_.clear();
        onPlain(plain);
    }
    // A header whose length is out of bounds is known as soon as it is complete.
    if (fault_ == Fault::None && buffer_.size() == kRecordHeader) {
        // The loop checks a length on the pass after the header, which does not come when the data
        // ends there.
        const std::size_t sealed =
            (static_cast<unsigned char>(buffer_[0]) << 8) | static_cast<unsigned char>(buffer_[1]);
        if (sealed <= kRecordTag || sealed > kMaxRecordSealed) fault_ = Fault::TooLong;
    }
    return fault_;
}

}  // namespace parlino::secure
