// SPDX-License-Identifier: GPL-3.0-or-later
// Which deal a table gets: the fair one only when both programs announce it in the greeting;
// a Parlino that does not, or a documented peer, is dealt as documented.
#include <gtest/gtest.h>

#include "support/table_pair.h"

namespace parlino::testing {
namespace {

struct Offer {
    const char* name;
    bool hostOffers;
    bool clientOffers;
    DealKind deal;
};

TEST(FairNegotiation, TheFairDealNeedsBothSidesToAnnounceIt) {
    const Offer offers[] = {
        {"both announce it", true, true, DealKind::Fair},
        {"the client does not", true, false, DealKind::Open},
        {"the host does not", false, true, DealKind::Open},
    };
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.name);
        TablePair pair;
        pair.hostTable.SetOffersFairDeal(o.hostOffers);
        pair.clientTable.SetOffersFairDeal(o.clientOffers);
        pair.Connect("K7QM-2XZD");
        pair.Pump();
        ASSERT_EQ(pair.clientScreen.deals.size(), 1u);
        EXPECT_EQ(pair.clientScreen.deals.front(), o.deal);
        EXPECT_EQ(pair.hostScreen.deals, pair.clientScreen.deals);
        EXPECT_EQ(pair.hostTable.FairDeal(), o.deal == DealKind::Fair);
        EXPECT_EQ(pair.client.State().LocalCount, kHandSize);
        // Only the open deal sends the whole order.
        EXPECT_EQ(pair.host.Fair() == nullptr, o.deal == DealKind::Open);
    }
}

TEST(FairNegotiation, ADocumentedPeerGetsTheDocumentedDeal) {
    TablePair pair;
    pair.hostTable.tcpTalker_ConnectionRequest(0, 7);
    pair.HostTimerFires();  // it never greets
    ASSERT_FALSE(pair.hostPipe.outbox.empty());
    EXPECT_EQ(pair.hostPipe.outbox.front().rfind("(" + kDealBody, 0), 0u);
    EXPECT_FALSE(pair.hostTable.FairDeal());
    EXPECT_EQ(pair.hostScreen.deals, std::vector<DealKind>{DealKind::Open});
}

}  // namespace
}  // namespace parlino::testing
