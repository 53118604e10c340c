// SPDX-License-Identifier: GPL-3.0-or-later
// Two games on a private table over loopback TCP through a relay that cuts only the TCP
// connection, at every kind of moment: mid-turn, with a move on its way, in the middle of a
// frame, inside a box, inside the pause, with the deal on its way. Each time the client comes
// back by itself, the two copies go on mirrored, and no move is lost or applied twice. Also:
// a stranger or another table's Parlino does not take the seat during the wait; the wait's
// end, giving up, a goodbye and a documented peer end the game as documented.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

#include "bot/moves.h"
#include "bot/strategy.h"
#include "game/forwarding_link.h"
#include "game/game.h"
#include "private/private_table.h"
#include "resume/public_state.h"
#include "resume/resume_link.h"
#include "socket/resume_edge.h"
#include "socket/socket.h"
#include "socket/table_edge.h"
#include "support/cut_relay.h"
#include "support/engine_pair.h"
#include "support/fake_screen.h"
#include "support/qt_loop.h"

namespace parlino::testing {
namespace {

const std::string kCode = "K7QM-2XZD";
// Hang guards only: nothing here depends on how long a step takes.
constexpr int kHangGuardMs = 120000;
// The wait runs this many times faster than a player's: the first attempt after 20 ms.
constexpr int kFaster = 50;

// What the game sends, as it sends it (what the link sends again after a return is not seen
// here): per round, each position this side opened for the other and the unmasking it sent,
// and how many cards this side asked for from the stack.
struct RevealWatch : ForwardingLink {
    using ForwardingLink::ForwardingLink;
    struct Round {
        std::map<int, std::string> opened;  // position -> the body
        int drawn = 0;
        std::string fault;
    };
    std::vector<Round> rounds;

    void SendData(int element, const std::string& bytes) override {
        ForwardingLink::SendData(element, bytes);
        const std::string body = bytes.size() >= 2 ? bytes.substr(1, bytes.size() - 2) : "";
        if (body.starts_with("P:FD:KEY:")) rounds.emplace_back();
        if (rounds.empty()) return;
        Round& round = rounds.back();
        if (body == kDrawBody) ++round.drawn;
        if (!body.starts_with("P:FD:OPEN:")) return;
        const int position = std::stoi(body.substr(10));
        const auto [at, fresh] = round.opened.emplace(position, body);
        if (!fresh && at->second != body) round.fault = "two unmaskings of position " + body;
    }
};

struct Player {
    explicit Player(bool resumes = true) {
        EnsureApp();
        talker.SetListenAddress(QHostAddress::LocalHost);
        edge.SetTable(&table);
        resumeEdge.SetLink(&link);
        resumeEdge.publicTable = [this] {
            return resume::PublicState(game.State(), game.Melds(), game.State().Role == kServer);
        };
        resumeEdge.onWait = [this](bool w) { waits += w ? 1 : 0; };
        resumeEdge.onLog = [this](const std::string& line) { log.push_back(line); };
        link.SetTimeDivisor(kFaster);
        link.SetEvents(&game);
        if (resumes) {
            table.SetEvents(&link);
        } else {
            // A Parlino that does not resume: the game talks to the table itself.
            table.SetExtraCapabilities({});
            table.SetEvents(&game);
        }
        talker.SetEvents(&table);
        game.SetPauseMilliseconds(0);
    }
    ~Player() {
        talker.SetEvents(nullptr);
        table.SetEvents(nullptr);
        link.SetEvents(nullptr);
    }
    FakeScreen screen;
    tcpTalker talker;
    TableEdge edge;
    PrivateTable table{talker, edge};
    ResumeEdge resumeEdge;
    resume::ResumeLink link{table, resumeEdge};
    RevealWatch watch{link};
    Game game{screen, watch};
    int waits = 0;
    std::vector<std::string> log;
};

enum class Cut {
    MidTurn,
    MoveInFlight,
    MidFrame,
    InABox,
    InThePause,
    RevealInFlight,  // what answers the move (a stack card's unmasking) is lost
    DealInFlight
};
constexpr Cut kCuts[] = {Cut::MidTurn, Cut::MoveInFlight, Cut::MidFrame,
                         Cut::InABox,  Cut::InThePause,   Cut::RevealInFlight};

struct ResumeRelay : ::testing::Test {
    Player host;
    std::unique_ptr<Player> client = std::make_unique<Player>();
    std::unique_ptr<CutRelay> relay;
    int cuts = 0;

    void SetUp() override {
        host.table.SetPolicy({kCode, false});
        host.table.SetGreetingWaitMs(60000);
        host.game.SetPort(0);
        host.game.mnuServer_Click();
        ASSERT_NE(host.talker.ListeningPort(), 0);
        relay = std::make_unique<CutRelay>(static_cast<quint16>(host.talker.ListeningPort()));
    }

    void Join(Player& who) {
        who.game.SetPort(relay->Port());
        who.screen.inputs.push_back("127.0.0.1 " + kCode);
        who.game.mnuClient_Click();
    }

    // Every move made has been applied on the other side, and neither side waits.
    bool Quiet() const {
        const auto& h = host.link;
        const auto& c = client->link;
        return !h.Waiting() && !c.Waiting() && h.MovesSent() == c.MovesReceived() &&
               c.MovesSent() == h.MovesReceived() && h.Resumes() == cuts && c.Resumes() == cuts;
    }
    bool Settle() {
        return WaitUntil([&] { return Quiet(); }, kHangGuardMs);
    }
    // Where both sides stand, for a failure's message.
    std::string Places() const {
        auto one = [](const Player& p) {
            return "sent " + std::to_string(p.link.MovesSent()) + " received " +
                   std::to_string(p.link.MovesReceived()) + " resumes " +
                   std::to_string(p.link.Resumes()) + (p.link.Waiting() ? " waiting" : "") +
                   (p.link.Resuming() ? "" : " not resuming") +
                   (p.log.empty() ? "" : " last said: " + p.log.back()) +
                   (p.screen.errors.empty() ? ""
                                            : " error: " + p.screen.errors.back().description) +
                   (p.screen.boxes.empty() ? "" : " box: " + p.screen.boxes.back());
        };
        const auto a = host.resumeEdge.publicTable();
        const auto b = client->resumeEdge.publicTable();
        std::string words;
        for (std::size_t i = 0; i + 3 < std::max(a.size(), b.size()); i += 4) {
            auto word = [i](const secure::Bytes& x) {
                return i + 3 < x.size() ? std::to_string(x[i + 3] | x[i + 2] << 8) : "-";
            };
            if (word(a) != word(b))
                words += " @" + std::to_string(i / 4) + ":" + word(a) + "/" + word(b);
        }
        return "host: " + one(host) + "; client: " + one(*client) + "; cuts " +
               std::to_string(cuts) + "; tables differ" + words;
    }

    Player* Mover() {
        for (Player* p : {&host, client.get()}) {
            const bot::View v = bot::View::Of(p->game);
            if (v.ToDraw() || v.ToPlay()) return p;
        }
        return nullptr;
    }
    // The default level's next move of whoever is on turn.
    bool Step(Player& p) {
        const bot::View v = bot::View::Of(p.game);
        const auto move = v.ToDraw() ? bot::ChooseDraw(v) : bot::ChoosePlay(v);
        if (!move) return false;
        bot::Perform(p.game, *move);
        return true;
    }
    void CutNow() {
        ++cuts;
        relay->Cut();
    }

    // One step of the game with a cut of the given kind in or after it.
    void StepWithCut(Player& mover, Cut kind) {
        const bool toHost = &mover != &host;
        switch (kind) {
            case Cut::MidTurn:
                Step(mover);
                ASSERT_TRUE(Settle()) << Places();
                CutNow();
                break;
            case Cut::MoveInFlight:
                relay->Hold(toHost, true);
                Step(mover);
                CutNow();
                break;
            case Cut::MidFrame:
                relay->Hold(toHost, true);
                Step(mover);
                if (WaitUntil([&] { return relay->Held(toHost) > 1; }, kHangGuardMs))
                    relay->PassHeld(toHost, relay->Held(toHost) / 2);
                CutNow();
                break;
            case Cut::InABox:
            case Cut::InThePause: {
                bool done = false;
                auto cutOnce = [&] {
                    if (!done) CutNow();
                    done = true;
                };
                if (kind == Cut::InABox) {
                    mover.screen.onBox = [&](const std::string&) { cutOnce(); };
                } else {
                    mover.screen.onPause = cutOnce;
                }
                Step(mover);
                mover.screen.onBox = nullptr;
                mover.screen.onPause = nullptr;
                if (!done) CutNow();  // the move had neither: cut after it
                break;
            }
            case Cut::RevealInFlight: {
                // Only a draw from the stack is answered: a mover still to play plays first,
                // and whoever then draws takes the stack's top.
                Player* drawer = &mover;
                if (bot::View::Of(mover.game).ToPlay()) {
                    Step(mover);
                    ASSERT_TRUE(Settle()) << Places();
                    drawer = Mover();
                    ASSERT_NE(drawer, nullptr);
                }
                const bool drawerToHost = drawer != &host;
                if (!bot::View::Of(drawer->game).ToDraw() || drawer->game.State().StackCount == 0) {
                    Step(*drawer);
                    CutNow();
                    break;
                }
                relay->Hold(!drawerToHost, true);
                bot::Perform(drawer->game, {Move::Kind::DrawStack, -1, {}});
                ASSERT_TRUE(
                    WaitUntil([&] { return relay->Held(!drawerToHost) > 0; }, kHangGuardMs));
                CutNow();
                break;
            }
            case Cut::DealInFlight:
                relay->Hold(false, true);
                Step(mover);
                // The client's last discard reaches the host, whose deal answers it at once.
                if (toHost)
                    WaitUntil([&] { return host.link.MovesReceived() == client->link.MovesSent(); },
                              kHangGuardMs);
                CutNow();
                break;
        }
    }

    void ExpectMirrored() {
        if (host.game.RoundSettled() || client->game.RoundSettled()) return;
        if (host.game.Fair()) {
            EXPECT_EQ(KnownMirrorFault(host.game, client->game), "") << "after cut " << cuts;
            // What the resume compares is made from what both seats see alike.
            EXPECT_EQ(host.resumeEdge.publicTable(), client->resumeEdge.publicTable())
                << "after cut " << cuts;
        } else {
            EXPECT_EQ(MirrorFault(host.game, client->game), "") << "after cut " << cuts;
        }
    }
    void ExpectNoEnding() {
        for (const Player* p : {&host, client.get()}) {
            EXPECT_EQ(p->screen.peerGone, 0);
            EXPECT_TRUE(p->screen.errors.empty()) << p->screen.errors.front().description;
        }
    }
};

// Each side opened, round by round, the other's seven cards, the up card and the cards the
// other asked for from the stack, nothing more, and each position with one unmasking only:
// the game never opened a position twice, even when asked again after a return. What the
// link sends again from its journal is not seen here; it holds the bodies the game sent, so
// it can only repeat these.
void ExpectRevealedOnlyToWhomMaySee(const RevealWatch& host, const RevealWatch& client) {
    ASSERT_EQ(host.rounds.size(), client.rounds.size());
    for (std::size_t r = 0; r < host.rounds.size(); ++r) {
        const RevealWatch::Round& h = host.rounds[r];
        const RevealWatch::Round& c = client.rounds[r];
        EXPECT_EQ(h.fault, "") << "host, round " << r + 1;
        EXPECT_EQ(c.fault, "") << "client, round " << r + 1;
        EXPECT_EQ(h.opened.size(), static_cast<std::size_t>(kHandSize + 1 + c.drawn))
            << "host, round " << r + 1;
        EXPECT_EQ(c.opened.size(), static_cast<std::size_t>(kHandSize + 1 + h.drawn))
            << "client, round " << r + 1;
    }
}

// A hundred cuts at least over whole games, on until a deal was lost in a cut and sent again.
void HundredCuts(ResumeRelay& t, bool fair) {
    Player& host = t.host;
    auto& client = t.client;
    auto& relay = t.relay;
    int& cuts = t.cuts;
    host.table.SetOffersFairDeal(fair);
    client->table.SetOffersFairDeal(fair);
    t.Join(*client);
    ASSERT_TRUE(WaitUntil([&] { return client->game.State().GamesPlayed > 0; }, kHangGuardMs));
    ASSERT_TRUE(client->link.Resuming()) << "both sides agreed on resuming";
    ASSERT_EQ(client->link.FairDeal(), fair);
    ASSERT_EQ(host.game.Fair() != nullptr, fair);
    const auto dealLost = [&] {
        return fair ? host.link.FairBodiesSentAgain() > 0 && client->link.FairBodiesSentAgain() > 0
                    : host.link.DealsSentAgain() > 0;
    };
    constexpr int kTarget = 100;
    int kind = 0;
    // From the link's return (the relay takes the client's new connection) to both sides in
    // step again: a figure for the README, not a limit.
    QElapsedTimer sinceReturn;
    relay->onConnection = [&] { sinceReturn.start(); };
    std::vector<qint64> backAfterMs;
    // A hundred cuts at least, and on until a deal has been lost in a cut and sent again.
    for (int step = 0; step < 20000 && (cuts < kTarget || !dealLost()); ++step) {
        ASSERT_TRUE(t.Settle()) << t.Places();
        Player* mover = t.Mover();
        ASSERT_NE(mover, nullptr);
        const TableState& st = mover->game.State();
        const bool roundMayEnd =
            bot::View::Of(mover->game).ToPlay() && (st.StackCount == 0 || st.LocalCount <= 2);
        if (step % 3 != 2 && !roundMayEnd) {
            ASSERT_TRUE(t.Step(*mover));
            continue;
        }
        const Cut cut = roundMayEnd ? Cut::DealInFlight : kCuts[kind++ % (fair ? 6 : 5)];
        t.StepWithCut(*mover, cut);
        ASSERT_TRUE(t.Settle()) << t.Places() << " kind " << static_cast<int>(cut);
        if (sinceReturn.isValid()) backAfterMs.push_back(sinceReturn.elapsed());
        t.ExpectMirrored();
    }
    std::sort(backAfterMs.begin(), backAfterMs.end());
    if (!backAfterMs.empty()) {
        std::cout << "in step again after the link's return: median "
                  << backAfterMs[backAfterMs.size() / 2] << " ms, longest " << backAfterMs.back()
                  << " ms, over " << backAfterMs.size() << " returns; "
                  << host.link.MovesSentAgain() + client->link.MovesSentAgain()
                  << " moves sent again" << (fair ? " (fair deal)" : " (open deal)") << std::endl;
    }
    EXPECT_GE(cuts, kTarget);
    EXPECT_EQ(host.link.Resumes(), cuts);
    EXPECT_EQ(client->link.Resumes(), cuts);
    EXPECT_GT(host.link.MovesSentAgain(), 0);
    EXPECT_GT(client->link.MovesSentAgain(), 0);
    EXPECT_TRUE(dealLost());
    // Under the fair deal a round is scored only once its end check has passed.
    EXPECT_GT(host.screen.results.size(), 1U) << "whole rounds were played";
    t.ExpectNoEnding();
    if (fair) ExpectRevealedOnlyToWhomMaySee(host.watch, client->watch);
}

TEST_F(ResumeRelay, AHundredCutsAtEveryKindOfMomentAreAllResumed) {
    HundredCuts(*this, false);
}

TEST_F(ResumeRelay, AHundredCutsUnderTheFairDealAreAllResumed) {
    HundredCuts(*this, true);
}

// While the table waits, a program that speaks the documented protocol and a Parlino from
// another table (the right code, other keys) connect to the host: neither takes the seat,
// and the partner then comes back.
TEST_F(ResumeRelay, StrangersDuringTheWaitAreTurnedAwayAndThePartnerComesBack) {
    // The table waits long enough for the stranger's own wait to run out first.
    host.link.SetTimeDivisor(2);
    client->link.SetTimeDivisor(2);
    Join(*client);
    ASSERT_TRUE(WaitUntil([&] { return client->game.State().GamesPlayed > 0; }, kHangGuardMs));
    ASSERT_TRUE(Settle()) << Places();
    relay->SetDown(true);
    CutNow();
    ASSERT_TRUE(WaitUntil([&] { return host.link.Waiting(); }, kHangGuardMs));

    QTcpSocket documented;
    bool closed = false;
    QObject::connect(&documented, &QTcpSocket::disconnected, [&] { closed = true; });
    documented.connectToHost(QHostAddress::LocalHost,
                             static_cast<quint16>(host.talker.ListeningPort()));
    documented.write("(C:hello)");
    EXPECT_TRUE(WaitUntil([&] { return closed; }, kHangGuardMs));

    Player stranger;
    stranger.game.SetPort(host.talker.ListeningPort());
    stranger.screen.inputs.push_back("127.0.0.1 " + kCode);
    stranger.game.mnuClient_Click();
    EXPECT_TRUE(WaitUntil([&] { return stranger.screen.peerGone > 0; }, kHangGuardMs));
    EXPECT_EQ(stranger.game.State().GamesPlayed, 0) << "the stranger was never dealt";
    EXPECT_TRUE(host.link.Waiting());

    relay->SetDown(false);
    ASSERT_TRUE(Settle()) << Places();
    ExpectMirrored();
    ExpectNoEnding();
}

struct Ending {
    const char* name;
    bool clientResumes;  // false: the client's Parlino does not take the capability
    enum { Cut, HostGivesUp, ClientSaysGoodbye, TimeRunsOut } how;
};

class Endings : public ResumeRelay, public ::testing::WithParamInterface<Ending> {};

// Each ends the game on the host with the documented box at once (no wait left to run).
TEST_P(Endings, EndAsDocumented) {
    const Ending& e = GetParam();
    client = std::make_unique<Player>(e.clientResumes);
    Join(*client);
    ASSERT_TRUE(WaitUntil([&] { return client->game.State().GamesPlayed > 0; }, kHangGuardMs));
    EXPECT_EQ(host.link.Resuming(), e.clientResumes);
    // The client opens the round; once it has played, the host no longer takes it for a
    // connection that never played.
    ASSERT_TRUE(WaitUntil([&] { return bot::View::Of(client->game).ToDraw(); }, kHangGuardMs));
    ASSERT_TRUE(Step(*client));
    ASSERT_TRUE(WaitUntil([&] { return host.game.Peer().proven; }, kHangGuardMs));
    switch (e.how) {
        case Ending::Cut:
            relay->Cut();
            break;
        case Ending::HostGivesUp:
            relay->SetDown(true);
            relay->Cut();
            ASSERT_TRUE(WaitUntil([&] { return host.link.Waiting(); }, kHangGuardMs));
            host.link.GiveUp();
            break;
        case Ending::ClientSaysGoodbye:
            client->link.SayGoodbye();
            client->talker.Close(0);
            break;
        case Ending::TimeRunsOut:
            relay->SetDown(true);
            relay->Cut();
            // The two minutes, fifty times faster.
            ASSERT_TRUE(WaitUntil([&] { return client->screen.peerGone > 0; }, kHangGuardMs));
            break;
    }
    ASSERT_TRUE(WaitUntil([&] { return host.screen.peerGone > 0; }, kHangGuardMs));
    EXPECT_EQ(host.waits, e.how == Ending::HostGivesUp || e.how == Ending::TimeRunsOut ? 1 : 0);
    const auto& boxes = host.screen.boxes;
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), text::kPeerGone), boxes.end());
}

INSTANTIATE_TEST_SUITE_P(Cases, Endings,
                         ::testing::Values(Ending{"APeerThatDoesNotResume", false, Ending::Cut},
                                           Ending{"TheHostGivesUp", true, Ending::HostGivesUp},
                                           Ending{"TheClientQuits", true,
                                                  Ending::ClientSaysGoodbye},
                                           Ending{"TheWaitRunsOut", true, Ending::TimeRunsOut}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlino::testing
