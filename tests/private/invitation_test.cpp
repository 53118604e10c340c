// SPDX-License-Identifier: GPL-3.0-or-later
// The invitation code's one written form, and the invitation strings "Connect to a server"
// takes besides the plain address.
#include "private/invitation.h"

#include <gtest/gtest.h>

#include <set>

#include "private/invitation_code.h"

namespace parlino {
namespace {

TEST(InvitationCode, NormalisesWhatAPlayerMightType) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"K7QM-2XZD", "K7QM-2XZD"}, {"k7qm2xzd", "K7QM-2XZD"}, {"K7QM 2XZD", "K7QM-2XZD"},
        {"OIL0-abcd", "0110-ABCD"}, {"K7QM-2XZ", ""},          {"K7QM-2XZDX", ""},
        {"K7QM-2XZU", ""},          {"K7QM-2XZ!", ""},         {"", ""}};
    for (const auto& [typed, code] : cases) EXPECT_EQ(NormaliseCode(typed), code) << typed;
    // The secret has no dash, so every accepted spelling leads to the same one.
    EXPECT_EQ(CodeSecret("k7qm-2xzd"), "K7QM2XZD");
    EXPECT_EQ(CodeSecret("hello"), "");
}

TEST(InvitationCode, FreshCodesAreWellFormedAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string code = NewInvitationCode();
        // A new code must already be in its written form, so normalising it changes nothing.
        EXPECT_EQ(NormaliseCode(code), code);
        seen.insert(code);
    }
    // The set drops duplicates, so a single repeat among the 50 would lower the count.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Invitation, ParsesTheInvitationFormsAndThePlainAddress) {
    struct Case {
        std::string typed, host;
        int port;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"5.5.5.2:8895 K7QM-2XZD", "5.5.5.2", 8895, "K7QM-2XZD"},
        {"  5.5.5.2:9000   k7qm 2xzd ", "5.5.5.2", 9000, "K7QM-2XZD"},
        {"[2001:db8::5]:8895 K7QM-2XZD", "2001:db8::5", 8895, "K7QM-2XZD"},
        {"parlino://5.5.5.2:8895/K7QM-2XZD", "5.5.5.2", 8895, "K7QM-2XZD"},
        {"PARLINO://host.example/k7qm2xzd", "host.example", 8895, "K7QM-2XZD"},
        {"parlino://[::1]:9001", "::1", 9001, ""},
        {"5.5.5.2:8895", "5.5.5.2", 8895, ""},
        {"host.example", "host.example", 8895, ""},
        {"2001:db8::5", "2001:db8::5", 8895, ""},
        {"", "", 8895, ""}};
    for (const Case& c : cases) {
        // 8895 fills in where no port is typed. An IPv6 address needs brackets to carry a port:
        // without them, the colons in 2001:db8::5 all belong to the host.
        const Invitation inv = ParseInvitation(c.typed, 8895);
        EXPECT_EQ(inv.address.host, c.host) << c.typed;
        EXPECT_EQ(inv.address.port, c.port) << c.typed;
        EXPECT_EQ(inv.code, c.code) << c.typed;
    }
    const std::string written = InvitationString("5.5.5.2:8895", "K7QM-2XZD");
    EXPECT_EQ(written, "5.5.5.2:8895 K7QM-2XZD");
    // What the host's side writes must read back with its code intact.
    EXPECT_EQ(ParseInvitation(written, 1).code, "K7QM-2XZD");
}

}  // namespace
}  // namespace parlino
