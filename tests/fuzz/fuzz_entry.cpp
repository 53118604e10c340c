// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_entry.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "bot/local_match.h"
#include "bot/strategy.h"
#include "game/encoding.h"
#include "game/rules.h"
#include "game/seen_by.h"
#include "net/peer_check.h"
#include "support/engine_pair.h"
#include "support/fake_link.h"
#include "support/fake_screen.h"

namespace parlino::fuzz {

namespace {

using parlino::testing::FakeLink;
using parlino::testing::FakeScreen;

struct Phase {
    std::string name;
    bool server = false;
    // Either a fresh core connected as server or client, or a snapshot of a core in a bot
    // game, followed by frames it receives before the input.
    bool fresh = false;
    TableState st;
    MeldTable melds;
    // The opponent's copy at the same moment, for the mirror check (snapshots only).
    bool hasOther = false;
    TableState otherSt;
    MeldTable otherMelds;
    std::string prelude;
    std::string traffic;  // what the core went on to receive in the recorded game
};

constexpr std::uint64_t kDealSeed = 11;
constexpr std::size_t kTrafficLimit = 3000;

// A bot game played to a point, the chosen side's copy taken there, and the frames that side
// received afterwards kept as its traffic.
struct Recorder {
    bot::LocalMatch match;
    bool victimServer;
    std::string* traffic = nullptr;
    std::function<void(bool fromServer, const std::string& frame)> beforeDelivery;

    Recorder(bot::Level server, bot::Level client, std::uint64_t seed, bool victimIsServer)
        : match(server, client, seed), victimServer(victimIsServer) {
        match.onDelivered = [this](bool fromServer, const std::string& frame) {
            if (beforeDelivery) beforeDelivery(fromServer, frame);
            if (traffic && fromServer != victimServer && traffic->size() < kTrafficLimit)
                *traffic += frame;
        };
        match.Connect();
    }
    Game& Victim() { return victimServer ? match.Server() : match.Client(); }
    Game& Other() { return victimServer ? match.Client() : match.Server(); }

    // Steps on until `ready` holds (at most `limit` steps).
    bool StepUntil(const std::function<bool()>& ready, long limit = 100000) {
        for (long n = 0; n < limit; ++n) {
            if (ready()) return true;
            if (!match.Step()) return false;
        }
        return ready();
    }

    Phase Take(const std::string& name) {
        Phase p;
        p.name = name;
        p.server = victimServer;
        p.st = Victim().State();
        p.melds = Victim().Melds();
        p.hasOther = true;
        p.otherSt = Other().State();
        p.otherMelds = Other().Melds();
        return p;
    }

    void Record(Phase& p) {
        traffic = &p.traffic;
        StepUntil([&] { return p.traffic.size() >= kTrafficLimit; }, 20000);
        traffic = nullptr;
    }
};

Phase Snapshot(const std::string& name, bot::Level server, bot::Level client, std::uint64_t seed,
               bool victimServer, long steps) {
    Recorder r(server, client, seed, victimServer);
    long n = 0;
    // Stop where the victim waits for its opponent to draw and nothing is on the way to it:
    // the opponent's turn has not yet added any rule the victim would have to remember.
    r.StepUntil([&] {
        return ++n > steps && r.Other().State().MyTurn != 0 && r.Other().State().HasDrawn == 0 &&
               !r.match.InFlight() && !r.Victim().RoundSettled() && !r.Other().RoundSettled();
    });
    Phase p = r.Take(name);
    r.Record(p);
    return p;
}

// The client just before the server's message that ends a round; the message is delivered
// first, so the input meets a client that waits for the next deal.
Phase BetweenRounds() {
    Recorder r(bot::Level::Default, bot::Level::Default, 15, false);
    Phase p;
    bool fromServer = false;
    r.beforeDelivery = [&](bool server, const std::string& frame) {
        fromServer = server;
        if (!server) return;
        p = r.Take("client between rounds");
        p.prelude = frame;
    };
    for (long n = 0; n < 100000; ++n) {
        fromServer = false;
        if (!r.match.Step() || (fromServer && r.match.Client().RoundSettled())) break;
    }
    r.beforeDelivery = nullptr;
    r.Record(p);
    return p;
}

std::vector<Phase> MakePhases() {
    std::vector<Phase> phases;
    Phase client;
    client.name = "client before the deal";
    client.fresh = true;
    {
        Recorder r(bot::Level::Default, bot::Level::Default, kDealSeed, false);
        r.Record(client);
    }
    phases.push_back(client);

    Phase server;
    server.name = "server just dealt";
    server.fresh = true;
    server.server = true;
    {
        Recorder r(bot::Level::Default, bot::Level::Default, kDealSeed, true);
        r.Record(server);
    }
    phases.push_back(server);

    phases.push_back(Snapshot("client just dealt", bot::Level::Default, bot::Level::Default,
                              kDealSeed, false, 0));
    phases.push_back(
        Snapshot("server mid-round", bot::Level::Default, bot::Level::Random, 12, true, 60));
    phases.push_back(
        Snapshot("client mid-round", bot::Level::Random, bot::Level::Default, 13, false, 150));
    phases.push_back(Snapshot("server late in a game", bot::Level::Default, bot::Level::Default, 14,
                              true, 1200));
    phases.push_back(BetweenRounds());
    phases.push_back(Snapshot("client with a full table", bot::Level::Random, bot::Level::Random,
                              16, false, 2500));
    return phases;
}

const std::vector<Phase>& Phases() {
    static const std::vector<Phase> phases = MakePhases();
    return phases;
}

void SetUp(const Phase& p, Game& game, FakeScreen& screen, FakeLink& link) {
    game.SetPauseMilliseconds(0);
    if (p.fresh && p.server) {
        game.SetRandomSource(std::make_unique<ClockRandom>(kDealSeed));
        game.tcpTalker_ConnectionRequest(0, 1);
        return;
    }
    if (p.fresh) {
        screen.inputs.push_back("127.0.0.1");
        game.mnuClient_Click();
        link.states[0] = kStateConnected;
        return;
    }
    link.states[p.server ? 1 : 0] = kStateConnected;
    game.MutableState() = p.st;
    game.MutableMelds() = p.melds;
    // Taken from a game in play: the peer has made its moves.
    NoteApplied(game.MutablePeer());
    if (!p.prelude.empty()) game.tcpTalker_DataArrival(p.server ? 1 : 0, p.prelude);
}

// The local player tries every kind of command once, whatever state the input left.
void Click(Game& game) {
    game.imgStack_Click();
    game.imgUpPile_Click(game.State().UpPileCount - 1);
    game.imgUpPile_Click(0);
    for (int i = 0; i < 3; ++i) game.imgLocal_MouseDown(i, 1);
    game.frTable_Click();
    game.imgMeld_Click(0);
    game.imgMeld_Click(kMeldRows * 2 + 5);
    game.imgLocal_MouseDown(0, 2);
    game.mnuQuit_Click();
}

}  // namespace

int PhaseCount() {
    return static_cast<int>(Phases().size());
}

std::string PhaseName(int phase) {
    return Phases()[static_cast<std::size_t>(phase)].name;
}

std::string RecordedTraffic(int phase) {
    return Phases()[static_cast<std::size_t>(phase)].traffic;
}

std::string BrokenInvariant(const Game& game, bool cardPlaces) {
    const TableState& st = game.State();
    const std::pair<const char*, Integer> counts[] = {
        {"StackCount", st.StackCount},   {"LocalCount", st.LocalCount},
        {"RemoteCount", st.RemoteCount}, {"UpPileCount", st.UpPileCount},
        {"KnownCount", st.KnownCount},
    };
    for (const auto& [name, count] : counts) {
        if (count < 0 || count > kNumCards) return std::string(name) + " out of range";
    }
    const MeldTable& table = game.Melds();
    if (table.ImageCount() != 1 && table.ImageCount() % kMeldRows != 0)
        return "the meld table is not whole columns";
    if (!cardPlaces || (st.GamesPlayed == 0 && st.StackCount == 0)) return "";
    int seen[kNumCards + 1] = {};
    int unknown = 0;  // a fair deal's cards this side does not know, in the stack or the other hand
    std::string fault;
    auto place = [&](Integer card, const char* where) {
        const bool hidden =
            where == std::string("the stack") || where == std::string("the remote hand");
        if (card == kUnknownCard && hidden) {
            ++unknown;
            return;
        }
        if (!IsCardCode(card)) {
            if (fault.empty()) fault = std::string("no card code in ") + where;
            return;
        }
        if (++seen[card] == 2 && fault.empty())
            fault = "card " + std::to_string(card) + " twice (again in " + where + ")";
    };
    for (int i = 0; i < st.StackCount; ++i) place(st.Stack[i], "the stack");
    for (int i = 0; i < st.LocalCount; ++i) place(st.LocalHand[i], "the local hand");
    for (int i = 0; i < st.RemoteCount; ++i) place(st.RemoteHand[i], "the remote hand");
    for (int i = 0; i < st.UpPileCount; ++i) place(st.UpPile[i], "the up pile");
    for (Integer tag : table.Tags) {
        if (tag != 0) place(tag, "the table");
    }
    if (!fault.empty()) return fault;
    int nowhere = 0;
    for (int c = 1; c <= kNumCards; ++c) {
        if (seen[c] == 0 && unknown == 0) return "card " + std::to_string(c) + " nowhere";
        if (seen[c] == 0) ++nowhere;
    }
    if (nowhere != unknown) return "the unknown cards are not the cards unseen";
    return "";
}

namespace {

// The computer opponent's move choice on the position, for this side and from the
// opponent's seat; what it picks must be among the moves the rules allow.
std::string RunMoveChoice(const Game& g) {
    bot::Player best(bot::Level::Default, 1);
    bot::Player random(bot::Level::Random, 2);
    best.Choose(g);
    random.Choose(g);
    const TableState seat = rules::FromSeat(g.State(), Side::Remote);
    const MeldTable table = rules::FromSeat(g.Melds(), Side::Remote);
    const bot::View theirs{seat, table, g.RoundSettled()};
    if (theirs.ToDraw()) {
        const auto m = bot::ChooseDraw(theirs);
        const auto legal = bot::LegalDraws(theirs);
        if (m && std::find(legal.begin(), legal.end(), *m) == legal.end())
            return "the move choice drew against the rules";
    }
    if (theirs.ToPlay()) bot::ChoosePlay(theirs);
    return "";
}

// The move the opponent's own copy makes for a move the victim applied for it.
bot::Move SendersMove(const MoveEvent& e) {
    bot::Move m;
    switch (e.kind) {
        case MoveEvent::Kind::Draw:
            m.kind = bot::Move::Kind::DrawStack;
            break;
        case MoveEvent::Kind::Take:
            m.kind = bot::Move::Kind::TakeUp;
            m.index = e.upPileIndex;
            break;
        case MoveEvent::Kind::Discard:
            m.kind = bot::Move::Kind::Discard;
            m.cards = e.cards;
            break;
        case MoveEvent::Kind::Meld:
        case MoveEvent::Kind::LayOff:
            m.kind =
                e.kind == MoveEvent::Kind::Meld ? bot::Move::Kind::Meld : bot::Move::Kind::LayOff;
            m.index = e.column;
            m.cards = e.cards;
            break;
    }
    return m;
}

// Everything of a game the checks read: the table state but the bytes of a frame still open,
// the meld table, and whether the round is settled.
struct ChoiceInput {
    TableState st;
    MeldTable melds;
    bool settled = false;

    static ChoiceInput Of(const Game& g) {
        ChoiceInput in{g.State(), g.Melds(), g.RoundSettled()};
        in.st.RecvBuffer.clear();
        return in;
    }
    bool operator==(const ChoiceInput& o) const {
        const TableState& a = st;
        const TableState& b = o.st;
        return settled == o.settled && melds == o.melds &&
               std::tie(a.RevealMode, a.Stack, a.StackCount, a.LocalHand, a.LocalCount,
                        a.RemoteHand, a.RemoteCount, a.KnownCards, a.KnownCount, a.UpPile,
                        a.UpPileCount, a.MeldPoints, a.Role, a.MyTurn, a.GamesPlayed, a.LocalScore,
                        a.RemoteScore, a.HasDrawn, a.MustMeldCard, a.NoDiscardCard, a.LocalFloating,
                        a.RemoteFloating) ==
                   std::tie(b.RevealMode, b.Stack, b.StackCount, b.LocalHand, b.LocalCount,
                            b.RemoteHand, b.RemoteCount, b.KnownCards, b.KnownCount, b.UpPile,
                            b.UpPileCount, b.MeldPoints, b.Role, b.MyTurn, b.GamesPlayed,
                            b.LocalScore, b.RemoteScore, b.HasDrawn, b.MustMeldCard,
                            b.NoDiscardCard, b.LocalFloating, b.RemoteFloating);
    }
};

// The key of a state for the move choice's verdicts: every field the choice reads, as bytes.
std::string ChoiceKey(const ChoiceInput& in) {
    std::string key;
    auto put = [&](Integer v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    auto many = [&](const auto& a) {
        for (std::size_t i = 0; i < a.size(); ++i) put(a[static_cast<long>(i)]);
    };
    const TableState& st = in.st;
    for (Integer v : {st.RevealMode, st.StackCount, st.LocalCount, st.RemoteCount, st.KnownCount,
                      st.UpPileCount, st.MyTurn, st.GamesPlayed, st.LocalScore, st.RemoteScore,
                      st.HasDrawn, st.MustMeldCard, st.NoDiscardCard, st.LocalFloating,
                      st.RemoteFloating, static_cast<Integer>(in.settled)})
        put(v);
    many(st.Stack);
    many(st.LocalHand);
    many(st.RemoteHand);
    many(st.KnownCards);
    many(st.UpPile);
    many(st.MeldPoints);
    key += st.Role;
    for (Integer t : in.melds.Tags) put(t);
    for (Side o : in.melds.Owners) key += static_cast<char>(o);
    return key;
}

// The move choice's verdict on a state, kept across inputs: every input of a phase starts
// from the same state, and most pass through states others have reached. The choice is the
// same whenever the state is, so it is run once per state (while the store is not full).
std::string JudgedMoveChoice(const Game& g) {
    static std::unordered_map<std::string, std::string> verdicts;
    constexpr std::size_t kMostVerdicts = 1 << 16;
    std::string key = ChoiceKey(ChoiceInput::Of(g));
    if (const auto it = verdicts.find(key); it != verdicts.end()) return it->second;
    std::string verdict = RunMoveChoice(g);
    if (verdicts.size() >= kMostVerdicts) verdicts.clear();
    verdicts.emplace(std::move(key), verdict);
    return verdict;
}

// The victim, and where the phase has one its opponent, kept in step: what the victim
// applies for the opponent the opponent makes as its own move (its rules must allow it), and
// what the victim sends the opponent receives (it must accept it).
struct Table {
    FakeScreen screen, otherScreen;
    FakeLink link, otherLink;
    Game game{screen, link};
    Game other{otherScreen, otherLink};
    bool mirrored = false;
    int own = 0;
    std::size_t movesSeen = 0, sentSeen = 0;
    std::string fault;
    std::optional<ChoiceInput> judgedGame, judgedOther;

    explicit Table(const Phase& p) {
        SetUp(p, game, screen, link);
        own = p.server ? 1 : 0;
        mirrored = p.hasOther;
        if (mirrored) {
            otherLink.states[p.server ? 0 : 1] = kStateConnected;
            other.SetPauseMilliseconds(0);
            other.MutableState() = p.otherSt;
            other.MutableMelds() = p.otherMelds;
            NoteApplied(other.MutablePeer());
        }
        movesSeen = screen.moves.size();
        sentSeen = link.sent.size();
        Check();
    }

    void Check() {
        if (!fault.empty()) return;
        // Everything judged here follows from the two copies alone: when neither has changed
        // since the last check (an arrival that only added to an open frame, or was refused)
        // and nothing new is to be followed, there is nothing new to judge.
        if (judgedGame && *judgedGame == ChoiceInput::Of(game) &&
            movesSeen == screen.moves.size() && sentSeen == link.sent.size() &&
            (!mirrored || (judgedOther && *judgedOther == ChoiceInput::Of(other))))
            return;
        if (mirrored) Follow();
        for (const Game* g : {&game, &other}) {
            if (g == &other && !mirrored) continue;
            std::string f = BrokenInvariant(*g, kCardPlacesChecked);
            if (f.empty()) f = JudgedMoveChoice(*g);
            if (!f.empty()) {
                fault = (g == &game ? "victim: " : "opponent: ") + f;
                return;
            }
        }
        judgedGame = ChoiceInput::Of(game);
        judgedOther = ChoiceInput::Of(other);
    }

    void Follow() {
        // A settled round or a deal: the two copies part here by design.
        if (game.RoundSettled() || other.RoundSettled() || game.Ended() || other.Ended()) {
            mirrored = false;
            return;
        }
        for (; movesSeen < screen.moves.size(); ++movesSeen) {
            const MoveEvent& e = screen.moves[movesSeen];
            if (e.side != parlino::Side::Remote) continue;
            const std::size_t before = otherLink.sent.size();
            bot::Perform(other, SendersMove(e));
            if (otherLink.sent.size() == before && fault.empty())
                fault = "the victim applied a move the opponent's rules refuse";
        }
        for (; sentSeen < link.sent.size(); ++sentSeen) {
            const std::string& frame = link.sent[sentSeen];
            if (frame.rfind("(s:", 0) == 0) {
                mirrored = false;
                return;
            }
            other.tcpTalker_DataArrival(1 - own, frame);
        }
        if (!otherScreen.errors.empty() && fault.empty())
            fault = "the opponent refused a move the victim's rules allowed";
        if (fault.empty() && !game.RoundSettled() && !other.RoundSettled() && mirrored) {
            const std::string f = parlino::testing::MirrorFault(game, other);
            if (!f.empty()) fault = "the copies parted: " + f;
        }
    }

    void Arrive(int element, const std::string& bytes) {
        game.tcpTalker_DataArrival(element, bytes);
        Check();
    }
};

}  // namespace

std::string RunOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return "";
    const Phase& phase = Phases()[data[0] % Phases().size()];
    const std::uint8_t mode = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    Table t(phase);
    const int element = mode & kOtherElement ? 1 - t.own : t.own;

    if (mode & kBodies) {
        std::size_t start = 0;
        while (start <= bytes.size() && t.fault.empty()) {
            const std::size_t close = bytes.find(')', start);
            const std::size_t end = close == std::string::npos ? bytes.size() : close;
            t.Arrive(element, "(" + bytes.substr(start, end - start) + ")");
            start = end + 1;
        }
    } else {
        const std::size_t chunk = (mode & 0x0f) == 0 ? bytes.size() : (mode & 0x0f) * 3u;
        for (std::size_t at = 0; at < bytes.size() && t.fault.empty(); at += chunk) {
            t.Arrive(element, bytes.substr(at, chunk));
        }
    }
    if (mode & kClicks) {
        // The victim's own player, then the computer opponent in its seat, make their moves.
        t.mirrored = false;  // the clicks include quitting and moves the opponent never sees
        Click(t.game);
        bot::Player best(bot::Level::Default, 3);
        for (int n = 0; n < 4 && !t.game.Ended(); ++n) {
            const auto move = best.Choose(t.game);
            if (!move) break;
            bot::Perform(t.game, *move);
        }
        t.Check();
    }
    if (mode & kPeerCloses) {
        t.game.tcpTalker_Close(element);
        t.Check();
    }
    return t.fault;
}

}  // namespace parlino::fuzz
