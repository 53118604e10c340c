#include "bot/digest.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/encoding.h"

namespace parlino::bot {

namespace {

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

}  // namespace

std::string NormalisedState(const Game& g) {
    const TableState& st = g.State();
    const bool server = st.Role == kServer;
    const int sign = server ? 1 : -1;
    const std::string local = Sorted(st.LocalHand, st.LocalCount);
    const std::string remote = Sorted(st.RemoteHand, st.RemoteCount);
    std::string s;
    s += "server:" + (server ? local : remote);
    s += "|client:" + (server ? remote : local);
    s += "|stack:" + InOrder(st.Stack, st.StackCount);
    s += "|up:" + InOrder(st.UpPile, st.UpPileCount);
    s += "|table:";
    for (Integer tag : g.Melds().Tags) s += std::to_string(tag) + ",";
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

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

std::string StateDigest(const Game& g) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(NormalisedState(g))));
    return buf;
}

}  // namespace parlino::bot
