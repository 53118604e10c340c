// SPDX-License-Identifier: GPL-3.0-or-later
// Whole rounds between two honest parties: each knows exactly the cards it may see, both agree
// on every card they both know, and neither can find another card in what it holds.
#include <gtest/gtest.h>

#include <set>

#include "table.h"

namespace parlino::fairdeal {
namespace {

std::set<int> KnownPositions(const Party& party) {
    std::set<int> positions;
    for (int position = 0; position < kDeckSize; ++position)
        if (party.Known(position)) positions.insert(position);
    return positions;
}

std::set<int> Range(int first, int count) {
    std::set<int> out;
    for (int i = 0; i < count; ++i) out.insert(first + i);
    return out;
}

std::set<int> Union(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST(FairDeal, EachSideLearnsOnlyWhatItMaySeeAndBothAgree) {
    Table table{Party(Side::kHost), Party(Side::kClient)};
    table.Deal();
    ASSERT_FALSE(table.Refused()) << table.host_refusal.value_or("")
                                  << table.client_refusal.value_or("");
    ASSERT_TRUE(table.host.Dealt() && table.client.Dealt());
    // After the deal: its own hand and the up card.
    EXPECT_EQ(KnownPositions(table.client), Union(Range(0, 7), {Table::kUpCard}));
    EXPECT_EQ(KnownPositions(table.host), Union(Range(7, 7), {Table::kUpCard}));
    EXPECT_EQ(table.host.Known(Table::kUpCard), table.client.Known(Table::kUpCard));

    table.Play();
    ASSERT_FALSE(table.Refused());
    // The discards and the laid-down draw are known to both, and alike.
    EXPECT_EQ(KnownPositions(table.client), Union(Range(0, 8), {Table::kUpCard, Table::kStackTop}));
    EXPECT_EQ(KnownPositions(table.host),
              Union(Range(7, 7), {0, Table::kUpCard, Table::kStackTop}));
    for (int position : {0, 7, Table::kUpCard, Table::kStackTop})
        EXPECT_EQ(table.host.Known(position), table.client.Known(position)) << position;
    std::set<int> cards;
    for (const Party* party : {&table.host, &table.client})
        for (int card : party->KnownCards()) cards.insert(card);
    EXPECT_EQ(cards.size(), Union(KnownPositions(table.host), KnownPositions(table.client)).size());

    table.End();
    EXPECT_FALSE(table.Refused()) << table.host_refusal.value_or("")
                                  << table.client_refusal.value_or("");
    EXPECT_TRUE(table.host.Checked());
    EXPECT_TRUE(table.client.Checked());
    for (const auto* bodies : {&table.to_host, &table.to_client})
        for (const std::string& body : *bodies) EXPECT_LE(body.size(), kMaxBody);
}

// Every card this side could reach: each point it received, as it is, with its own mask on
// and with its own mask off.
std::set<int> Reachable(const std::vector<std::string>& received, const Scalar& secret) {
    std::vector<Point> points;
    for (const std::string& text : received) {
        const Parsed parsed = Parse(text);
        if (const auto* deck = std::get_if<DeckBody>(&parsed))
            points.insert(points.end(), deck->points.begin(), deck->points.end());
        if (const auto* open = std::get_if<OpenBody>(&parsed)) points.push_back(open->unmasked);
        if (const auto* key = std::get_if<KeyBody>(&parsed)) points.push_back(key->commitment);
    }
    std::set<int> cards;
    const Scalar inverse = Invert(secret);
    for (const Point& point : points)
        for (const auto& candidate :
             {std::optional<Point>(point), Mask(secret, point), Mask(inverse, point)})
            if (candidate)
                if (const auto card = CardOf(*candidate)) cards.insert(*card);
    return cards;
}

TEST(FairDeal, NeitherSideFindsACardItWasNotShownInEverythingItHolds) {
    for (int round = 0; round < 5; ++round) {
        const Scalar a = RandomScalar();
        const Scalar b = RandomScalar();
        Order order{};
        for (int i = 0; i < kDeckSize; ++i) order[i] = (i * 5 + round) % kDeckSize;
        Table table{Party(Side::kHost, a, order), Party(Side::kClient, b, order)};
        table.Deal();
        table.Play();
        ASSERT_FALSE(table.Refused());
        // Exactly the cards opened to it: its hand, the up card and, for the client, its draw.
        const auto cards_at = [](const Party& party, const std::set<int>& positions) {
            std::set<int> cards;
            for (int position : positions) cards.insert(*party.Known(position));
            return cards;
        };
        EXPECT_EQ(Reachable(table.to_client, b),
                  cards_at(table.client, Union(Range(0, 7), {Table::kUpCard, Table::kStackTop})))
            << round;
        EXPECT_EQ(Reachable(table.to_host, a),
                  cards_at(table.host, Union(Range(7, 7), {Table::kUpCard})))
            << round;
    }
}

TEST(FairDeal, TheSameShufflesDealTheSameCardsWhateverTheScalars) {
    Order order{};
    for (int i = 0; i < kDeckSize; ++i) order[i] = kDeckSize - 1 - i;
    std::vector<std::vector<int>> hands;
    for (int deal = 0; deal < 2; ++deal) {
        Table table{Party(Side::kHost, RandomScalar(), order),
                    Party(Side::kClient, RandomScalar(), order)};
        table.Round();
        ASSERT_FALSE(table.Refused());
        hands.push_back(table.client.KnownCards());
    }
    EXPECT_EQ(hands[0], hands[1]);
    // Reversed twice: position i holds card i.
    EXPECT_EQ(hands[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 14, 15}));
}

}  // namespace
}  // namespace parlino::fairdeal
