// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/digest.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/encoding.h"

namespace parlino::bot {

namespace {

// Hands are sorted because their order may differ between the sides without the position
// differing: 7, 3 and 3, 7 both give "3,7,".
std::string Sorted(const CardArray& cards, Integer count) {
    std::vector<Integer> v;
    for (int i = 0; i < count; ++i) v.push_back(cards[i]);
    std::sort(v.begin(), v.end());
    std::string s;
    for (Integer c : v) s += std::to_string(c) + ",";
    return s;
}

std::string InOrder(const CardArray& cards, Integer count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(cards[i]) + ",";
    return s;
}

// Everything but the table, which enters the digest column by column.
std::string WithoutTable(const Game& g, bool withTable) {
    const TableState& st = g.State();
    const bool server = st.Role == kServer;
    const int sign = server ? 1 : -1;
    // Under the fair deal neither side knows the other's hand or the stack: their sizes only.
    const bool fair = g.Fair() != nullptr;
    const std::string local =
        fair ? std::to_string(st.LocalCount) : Sorted(st.LocalHand, st.LocalCount);
    const std::string remote =
        fair ? std::to_string(st.RemoteCount) : Sorted(st.RemoteHand, st.RemoteCount);
    std::string s;
    s += "server:" + (server ? local : remote);
    s += "|client:" + (server ? remote : local);
    s += "|stack:" + (fair ? std::to_string(st.StackCount) : InOrder(st.Stack, st.StackCount));
    s += "|up:" + InOrder(st.UpPile, st.UpPileCount);
    if (withTable) {
        s += "|table:";
        for (Integer tag : g.Melds().Tags) s += std::to_string(tag) + ",";
    }
    s += "|points:";
    for (int c = 1; c <= kNumCards; ++c) s += std::to_string(sign * st.MeldPoints[c]) + ",";
    const Integer serverScore = server ? st.LocalScore : st.RemoteScore;
    const Integer clientScore = server ? st.RemoteScore : st.LocalScore;
    s += "|scores:" + std::to_string(serverScore) + "," + std::to_string(clientScore);
    const Integer serverFloat = server ? st.LocalFloating : st.RemoteFloating;
    const Integer clientFloat = server ? st.RemoteFloating : st.LocalFloating;
    s += "|floating:" + std::to_string(serverFloat) + "," + std::to_string(clientFloat);
    s += "|rounds:" + std::to_string(st.GamesPlayed);
    // Each side says who is on turn; a side that wrongly thinks it is, or is not, disagrees.
    const bool serverOnTurn = (st.MyTurn != 0) == server;
    s += std::string("|turn:") + (serverOnTurn ? "server" : "client");
    s += "|drawn:" + std::to_string(st.HasDrawn);
    return s;
}

// A column's share of the table's hash: its place and its thirteen tags.
std::uint64_t ColumnShare(const MeldTable& table, int column) {
    // The sum ignores order, so the column number goes into the text; otherwise two swapped
    // columns would go unnoticed.
    std::string s = std::to_string(column) + ":";
    for (int r = 0; r < kMeldRows; ++r) {
        s += std::to_string(table.Tag(static_cast<long>(column) * kMeldRows + r)) + ",";
    }
    return Fnv1a(s);
}

std::string Hex(std::uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string Digest(const Game& g, std::uint64_t table) {
    const std::uint64_t rest =
        Fnv1a(WithoutTable(g, false) + "|columns:" + std::to_string(g.Melds().ColumnCount()));
    return Hex(rest ^ (table * 1099511628211ull));
}

}  // namespace

std::string NormalisedState(const Game& g) {
    return WithoutTable(g, true);
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, so that a byte above 127 is not sign-extended into the upper bits of the hash.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

std::string StateDigest(const Game& g) {
    // Unsigned sums wrap modulo 2^64, so RunningDigest can subtract a share exactly and still
    // arrive at this same total.
    std::uint64_t table = 0;
    for (int c = 0; c < g.Melds().ColumnCount(); ++c) table += ColumnShare(g.Melds(), c);
    return Digest(g, table);
}

void RunningDigest::Moved(const MoveEvent& move) {
    if (move.column >= 0) dirty_.push_back(move.column);
}

std::string RunningDigest::Of(const Game& g) {
    const MeldTable& table = g.Melds();
    const int count = table.ColumnCount();
    // Columns past the end went with a new deal; columns that changed were told as moves
    // (a new deal's new melds among them), and new columns are hashed once as they come.
    while (static_cast<int>(columns_.size()) > count) {
        table_ -= columns_.back();
        columns_.pop_back();
    }
    while (static_cast<int>(columns_.size()) < count) {
        columns_.push_back(ColumnShare(table, static_cast<int>(columns_.size())));
        table_ += columns_.back();
        ++hashed_;
    }
    // With shares A and B, a change to B turns A + B into A + B'. A column listed twice is only
    // hashed again, as the second pass swaps equal shares.
    for (int c : dirty_) {
        // The column may have gone since its move was noted.
        if (c < 0 || c >= count) continue;
        table_ -= columns_[static_cast<std::size_t>(c)];
        columns_[static_cast<std::size_t>(c)] = ColumnShare(table, c);
        table_ += columns_[static_cast<std::size_t>(c)];
        ++hashed_;
    }
    dirty_.clear();
    return Digest(g, table_);
}

}  // namespace parlino::bot
