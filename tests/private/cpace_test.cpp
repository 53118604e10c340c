// SPDX-License-Identifier: GPL-3.0-or-later
// CPace over ristretto255 against the CFRG draft's test vectors, and its abort conditions.
#include "private/cpace.h"

#include <gtest/gtest.h>

namespace parlino::secure::cpace {
namespace {

// Takes two digits at a time. A single digit left at the end is dropped without an error, so a
// vector has to have an even number of digits.
Bytes H(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The draft's vectors for ristretto255 with SHA-512.
const Bytes kPrs = ToBytes("Password");
const Bytes kCi = H("0b415f696e69746961746f720b425f726573706f6e646572");
const Bytes kSid = H("7e4b4791d6a8ef019b936c79fb7f2c57");
const Bytes kG = H("222b6b195fe84b1652badb6f6a3ae3d24341e7306967f0b8115b40d5698c7e56");
const Bytes kYa = H("da3d23700a9e5699258aef94dc060dfda5ebb61f02a5ea77fad53f4ff0976d08");
const Bytes kYaPoint = H("d6bac480f2c386c394efc7c47adb9925dcd2630b64f240c50f8d0eec482b9157");
const Bytes kYb = H("d2316b454718c35362d83d69df6320f38578ed5984651435e2949762d900b80d");
const Bytes kYbPoint = H("3ea7e0b19560d7c0b0f5734f63b955286dfa8232b5ebe63324e2d9e7433f7258");
const Bytes kK = H("80b69a8a76457ab6a4d7f887a4bf6b55a2f80ac19c333f917a05fc9887c8b40f");
const Bytes kIsk =
    H("b69effbf61b51d56401c0f65601abe428de8206feaaf0e32198896dcae7b35cd2b38950a39dfd5d4a79164614c"
      "2984f7daa460b588c1e80c3fa2068af7900447");

// A length is written seven bits at a time, lowest first, with the top bit set while more follow.
// 128 therefore takes two bytes, 0x80 and 0x01, and 128 bytes of data become 130.
TEST(CPace, StringUtilitiesMatchTheDraft) {
    EXPECT_EQ(PrependLength({}), H("00"));
    EXPECT_EQ(PrependLength(ToBytes("1234")), H("0431323334"));
    EXPECT_EQ(PrependLength(Bytes(128, 0)).size(), 130u);
    EXPECT_EQ(PrependLength(Bytes(128, 0))[0], 0x80);
    EXPECT_EQ(PrependLength(Bytes(128, 0))[1], 0x01);
    // The empty item still leaves its 00, so moving a boundary between items changes the result.
    EXPECT_EQ(LvCat({ToBytes("1234"), ToBytes("5"), {}, ToBytes("678")}),
              H("043132333401350003363738"));
    const Bytes gen = GeneratorString(kPrs, kCi, kSid);
    EXPECT_EQ(gen.size(), 170u);
    EXPECT_EQ(Bytes(gen.begin(), gen.begin() + 28),
              H("11435061636552697374726574746f3235350850617373776f726464"));
}

// Follows the exchange step by step, so the first check to fail shows the stage that went wrong.
TEST(CPace, TheExchangeMatchesTheDraftsVectors) {
    const Bytes g = Generator(kPrs, kCi, kSid);
    EXPECT_EQ(g, kG);
    EXPECT_EQ(ScalarMult(kYa, g), kYaPoint);
    EXPECT_EQ(ScalarMult(kYb, g), kYbPoint);
    // Each side multiplies its own secret scalar by the other's point, and both must reach the
    // same K.
    EXPECT_EQ(ScalarMult(kYa, kYbPoint), kK);
    EXPECT_EQ(ScalarMult(kYb, kYaPoint), kK);
    // The initiator's point and data come before the responder's. Swapping the pairs would give
    // another key.
    EXPECT_EQ(IskInitiatorResponder(kSid, kK, kYaPoint, ToBytes("ADa"), kYbPoint, ToBytes("ADb")),
              kIsk);
}

// ScalarMult reports an unusable point through an empty result, so a caller must test it before
// deriving a key.
TEST(CPace, AbortsOnTheIdentityAndOnWhatIsNoPoint) {
    const std::vector<Bytes> bad = {
        Bytes(32, 0),     // the identity's encoding
        Bytes(32, 0xff),  // no element's encoding
        H("0100000000000000000000000000000000000000000000000000000000000000"),  // not canonical
        Bytes(31, 1)};
    for (const Bytes& point : bad) EXPECT_FALSE(ScalarMult(kYa, point)) << point.size();
}

TEST(CPace, AnotherPasswordGivesAnotherGenerator) {
    EXPECT_NE(Generator(ToBytes("Passwore"), kCi, kSid), kG);
    // Same password, with only the last byte of the session id changed from 57 to 58: the
    // generator is bound to the session as well.
    EXPECT_NE(Generator(kPrs, kCi, H("7e4b4791d6a8ef019b936c79fb7f2c58")), kG);
    EXPECT_NE(Generator({}, kCi, kSid), Generator(kPrs, kCi, kSid));
}

}  // namespace
}  // namespace parlino::secure::cpace
