// SPDX-License-Identifier: GPL-3.0-or-later
// Sealed records: what one side seals the other opens, in order and cut anywhere; anything
// changed, replayed, reordered or out of bounds stops the reader with nothing of it handed on.
#include "private/record.h"

#include <gtest/gtest.h>

namespace parlino::secure {
namespace {

// Sealer and reader need the same key, so the tests share this one; the "other key" case fills its
// own with 8.
const Bytes kKey(kKeySize, 7);

// Gathers what the reader hands on before it stops, so a faulty stream still returns the text of
// the good records ahead of the fault.
std::string OpenAll(RecordReader& reader, const std::string& wire, RecordReader::Fault* fault) {
    std::string plain;
    *fault = reader.Feed(wire, [&](const std::string& p) { plain += p; });
    return plain;
}

TEST(Record, OpensWhatWasSealedWhereverTheStreamIsCut) {
    RecordSealer sealer(kKey);
    const std::string message = "(C:" + std::string(1500, 'x') + ")(M:D:07)";
    std::string wire = sealer.Seal(message);
    wire += sealer.Seal("(M:N:)");
    // The message is 3 + 1500 + 1 + 8 = 1512 characters and the second 6. Four headers and tags
    // mean three records for the long one and one for the short.
    EXPECT_EQ(wire.size(), message.size() + 6 + 4 * (kRecordHeader + kRecordTag));
    for (std::size_t cut : {1u, 2u, 3u, 100u, 530u, 4096u}) {
        RecordReader reader(kKey);
        std::string plain;
        // A cut of 1 splits even the header, so the reader must keep a partial record between
        // calls; substr shortens the last piece.
        for (std::size_t at = 0; at < wire.size(); at += cut) {
            EXPECT_EQ(reader.Feed(wire.substr(at, cut),
                                  [&](const std::string& p) {
                                      EXPECT_LE(p.size(), kMaxRecordPlain);
                                      plain += p;
                                  }),
                      RecordReader::Fault::None);
        }
        EXPECT_EQ(plain, message + "(M:N:)") << cut;
        EXPECT_FALSE(reader.MidRecord());
    }
}

TEST(Record, RefusesWhatWasNotSealedInOrderWithItsKey) {
    RecordSealer sealer(kKey);
    const std::string a = sealer.Seal("(M:D:07)");
    const std::string b = sealer.Seal("(C:hi)");
    std::string flipped = a;
    flipped[5] = static_cast<char>(flipped[5] ^ 0x40);
    struct Case {
        const char* name;
        std::string wire;
        std::string handedOn;
        RecordReader::Fault fault;
        Bytes key = kKey;
    };
    // Record b was sealed second, so even unaltered it fails as the first a fresh reader sees. In
    // "replayed" the first copy opens and only the second fails. The length cases pass a count of
    // 2 because a literal starting with a zero byte would otherwise give an empty string.
    const std::vector<Case> cases = {
        {"changed", flipped + b, "", RecordReader::Fault::FailedCheck},
        {"replayed", a + a, "(M:D:07)", RecordReader::Fault::FailedCheck},
        {"reordered", b + a, "", RecordReader::Fault::FailedCheck},
        {"dropped", b, "", RecordReader::Fault::FailedCheck},
        {"other key", a, "", RecordReader::Fault::FailedCheck, Bytes(kKeySize, 8)},
        {"too long", std::string("\x02\x11", 2), "", RecordReader::Fault::TooLong},
        {"too short", std::string("\x00\x10", 2), "", RecordReader::Fault::TooLong},
        {"after a fault", flipped + a + b, "", RecordReader::Fault::FailedCheck}};
    for (const Case& c : cases) {
        RecordReader reader(c.key);
        RecordReader::Fault fault{};
        EXPECT_EQ(OpenAll(reader, c.wire, &fault), c.handedOn) << c.name;
        EXPECT_EQ(fault, c.fault) << c.name;
        // A stopped reader stays stopped.
        EXPECT_EQ(OpenAll(reader, a, &fault), "") << c.name;
    }
}

TEST(Record, KnowsARecordCutShort) {
    RecordSealer sealer(kKey);
    const std::string a = sealer.Seal("(M:D:07)");
    RecordReader reader(kKey);
    RecordReader::Fault fault{};
    // One missing byte keeps the record from completing; MidRecord is what tells this from a
    // stream that ended between records.
    OpenAll(reader, a.substr(0, a.size() - 1), &fault);
    EXPECT_TRUE(reader.MidRecord());
}

}  // namespace
}  // namespace parlino::secure
