// SPDX-License-Identifier: GPL-3.0-or-later
// The fair deal at the table: the round dealt by the two-party shuffle, a stack card revealed
// to its drawer when it is drawn, the cards that go face up shown by their holder, and at the
// round's end both secrets, the check of the whole round and only then the score.
#include <algorithm>
#include <variant>

#include "fairdeal/bodies.h"
#include "game/cards.h"
#include "game/game.h"
#include "game/oracle.h"
#include "game/rules.h"
#include "net/peer_check.h"

namespace parlino {

namespace {

// Deck cards are 0..51 in the shuffle, 1..52 at the table.
Integer CodeOf(int card) {
    return static_cast<Integer>(card + 1);
}

bool IsFairBody(const std::string& body) {
    return body.rfind("P:FD:", 0) == 0;
}

}  // namespace

std::unique_ptr<FairRound> Game::NewFairRound(fairdeal::Side side) const {
    return std::make_unique<FairRound>(partyMaker_ ? partyMaker_(side) : fairdeal::Party(side));
}

void Game::StartFairDeal() {
    // The last round stays on the table until the next one is dealt.
    fair_ = NewFairRound(fairdeal::Side::kHost);
    for (const std::string& body : fair_->party.Start()) TalkToRemote(body);
    FairWait();
}

void Game::FairBody(const std::string& body) {
    if (!IsFairBody(body) || !link_.FairDeal()) return;  // a greeting's, or not ours to read
    if (!fair_ || fair_->party.Checked()) {
        // The client's round starts with the host's key, between rounds only.
        if (st_.Role != kClient || body.rfind("P:FD:KEY:", 0) != 0 ||
            rules::PhaseOf(st_).step != rules::Phase::Step::NoRound) {
            RulesBrokenBy("it sent a fair-deal body outside a round's deal", body);
            return;
        }
        fair_ = NewFairRound(fairdeal::Side::kClient);
    }
    const fairdeal::Parsed parsed = fairdeal::Parse(body);
    if (std::holds_alternative<fairdeal::SecretBody>(parsed) && !fair_->sentSecret) {
        RulesBrokenBy("it showed its secret before the round's end", body);
        return;
    }
    const fairdeal::Reply reply = fair_->party.Receive(body);
    if (reply.refusal) {
        RulesBrokenBy(*reply.refusal, body);
        return;
    }
    // The shuffle is the programs' work, not a move: the peer has not played yet.
    for (const std::string& b : reply.bodies) TalkToRemote(b);
    if (fair_->party.Dealt() && !fair_->opened) {
        fair_->opened = true;
        const bool dealer = st_.Role == kServer;
        for (const int position : HandPositions(!dealer)) TalkToRemote(fair_->party.Open(position));
        TalkToRemote(fair_->party.Open(kUpCardPosition));
    }
    if (const auto* open = std::get_if<fairdeal::OpenBody>(&parsed)) {
        FairOpened(open->position);
    } else if (const auto* show = std::get_if<fairdeal::ShowBody>(&parsed)) {
        FairShown(show->position, show->card);
    } else if (std::holds_alternative<fairdeal::SecretBody>(parsed)) {
        FairCheck();
    }
    FairWait();
}

void Game::FairOpened(int position) {
    if (!fair_->dealt) {
        std::vector<int> mine = HandPositions(st_.Role == kServer);
        mine.push_back(kUpCardPosition);
        if (std::find(mine.begin(), mine.end(), position) == mine.end()) {
            RulesBrokenBy("it opened position " + std::to_string(position) +
                              ", which the deal does not give this side",
                          "");
            return;
        }
        FairDealReady();
        return;
    }
    if (position != fair_->awaitedDraw) {
        RulesBrokenBy("it opened position " + std::to_string(position) + ", which nobody drew", "");
        return;
    }
    const Integer card = CodeOf(*fair_->party.Known(position));
    fair_->awaitedDraw = -1;
    fair_->hidden[card] = position;
    st_.Stack[position] = card;
    TakeStackCard(false);
}

// The deal goes on the table once this side knows its seven cards and the up card.
void Game::FairDealReady() {
    const bool dealer = st_.Role == kServer;
    std::vector<int> mine = HandPositions(dealer);
    mine.push_back(kUpCardPosition);
    for (const int position : mine)
        if (!fair_->party.Known(position)) return;
    std::vector<Integer> stack(kNumCards, kUnknownCard);
    for (int position = 0; position < kNumCards; ++position) {
        if (const auto card = fair_->party.Known(position)) stack[position] = CodeOf(*card);
    }
    for (const int position : HandPositions(dealer)) fair_->hidden[stack[position]] = position;
    for (const int position : HandPositions(!dealer)) fair_->theirs.insert(position);
    fair_->before = st_;
    fair_->dealt = true;
    Guard(dealer ? "ShuffleStack" : "Data_Process", [&] { ClearTable(); });
    Guard("Data_Process", [&] { Deal(dealer ? Side::Local : Side::Remote, stack); });
    // The places the deal took its cards from hold no card any more, on either side alike.
    for (int position = st_.StackCount; position < kNumCards; ++position)
        st_.Stack[position] = kUnknownCard;
}

void Game::FairShown(int position, int card) {
    if (!fair_->theirs.count(position)) {
        RulesBrokenBy("it showed card " + std::to_string(card) + " at position " +
                          std::to_string(position) + ", which is not one of its unseen cards",
                      "");
        return;
    }
    const int at = rules::FindInHand(st_, Side::Remote, kUnknownCard);
    if (at < 0) {
        RulesBrokenBy("it showed more cards than it holds unseen", "");
        return;
    }
    fair_->theirs.erase(position);
    st_.RemoteHand[at] = CodeOf(card);
}

void Game::FairRemoteDrew() {
    // The card left the stack's top; it is opened for the drawer alone.
    const int position = st_.StackCount;
    fair_->theirs.insert(position);
    if (fair_->answeredEarly == position) {
        fair_->answeredEarly = -1;
        return;
    }
    TalkToRemote(fair_->party.Open(position));
}

void Game::AnswerDrawEarly() {
    if (!FairInPlay() || fair_->answeredEarly >= 0 || st_.StackCount <= 0) return;
    if (rules::PhaseOf(st_) != rules::Phase{rules::Phase::Step::Draw, Side::Remote}) return;
    // The very next body asks for the stack's top, which nothing changes before that draw.
    if ((st_.RecvBuffer + unread_).rfind("(" + kDrawBody + ")", 0) != 0) return;
    fair_->answeredEarly = st_.StackCount - 1;
    TalkToRemote(fair_->party.Open(fair_->answeredEarly));
}

void Game::RequestStackCard() {
    fair_->awaitedDraw = st_.StackCount - 1;
    // The draw body names no card: this side does not know it yet, and the other must not.
    TalkToRemote(kDrawBody);
    FairWait();
}

void Game::ShowFair(const std::vector<Integer>& cards) {
    if (!fair_) return;
    for (const Integer card : cards) {
        const auto it = fair_->hidden.find(card);
        if (it == fair_->hidden.end()) continue;
        TalkToRemote(fair_->party.Show(it->second));
        fair_->hidden.erase(it);
    }
}

void Game::FairRecord(Side seat, const Move& move) {
    if (!fair_ || !fair_->dealt) return;
    // It was told the stack's top on asking for it, and then took another card.
    if (seat == Side::Remote && fair_->answeredEarly >= 0 && move.kind != Move::Kind::DrawStack)
        RulesBrokenBy("it asked for the stack's top card and then drew another", "");
    Move kept = move;
    if (kept.kind == Move::Kind::DrawStack) kept.cards.clear();
    fair_->steps.push_back({seat, std::move(kept)});
}

bool Game::FairHoldsSettle() {
    if (!fair_ || !fair_->dealt || fair_->party.Checked()) return false;
    // No move is made until the round is checked and settled.
    st_.RoundSettled = kTrue;
    if (!fair_->sentSecret) {
        fair_->sentSecret = true;
        TalkToRemote(fair_->party.Secret());
        FairWait();
    }
    return true;
}

// Both secrets are out and the shuffle checked: the whole deck is known. The other hand's
// unseen cards are filled in, the round is replayed by the rules, and the score is taken.
void Game::FairCheck() {
    std::vector<Integer> stack(kNumCards, 0);
    for (int position = 0; position < kNumCards; ++position) {
        const auto card = fair_->party.CardAt(position);
        if (!card) {
            RulesBrokenBy("its secret does not open position " + std::to_string(position), "");
            return;
        }
        stack[position] = CodeOf(*card);
    }
    for (const int position : fair_->theirs) {
        const int at = rules::FindInHand(st_, Side::Remote, kUnknownCard);
        if (at >= 0) st_.RemoteHand[at] = stack[position];
    }
    fair_->theirs.clear();
    const Side dealer = st_.Role == kServer ? Side::Local : Side::Remote;
    TableState replayed;
    if (const auto fault =
            ReplayFault(fair_->before, dealer, stack, fair_->steps, Side::Remote, &replayed)) {
        RulesBrokenBy(*fault, "");
        return;
    }
    const auto sorted = [](const CardArray& cards, Integer count) {
        std::vector<Integer> v;
        for (int i = 0; i < count; ++i) v.push_back(cards[i]);
        std::sort(v.begin(), v.end());
        return v;
    };
    if (sorted(st_.RemoteHand, st_.RemoteCount) !=
        sorted(replayed.RemoteHand, replayed.RemoteCount)) {
        RulesBrokenBy("the cards it held at the end were not those it was dealt and drew", "");
        return;
    }
    RefreshHands('R');
    CheckEndOfGame();
}

void Game::FairWait() {
    if (!waitTimer_) return;
    const bool waiting = fair_ && !fair_->party.Checked() &&
                         (!fair_->dealt || fair_->awaitedDraw >= 0 || fair_->sentSecret);
    if (waiting) {
        waitTimer_->StartWait(kFairWaitMs);
    } else {
        waitTimer_->StopWait();
    }
}

void Game::WaitOver() {
    Event("WaitOver", [&] {
        if (!fair_ || fair_->party.Checked()) return;
        if (fair_->dealt && fair_->awaitedDraw < 0 && !fair_->sentSecret) return;
        screen_.OnRulesBroken({text::kNoCardInTime, {text::kNoCardInTime}});
        Guard("WaitOver", [&] { link_.Close(GameSocket()); });
        fair_.reset();
        PeerGone();
    });
}

void Game::RulesBrokenBy(const std::string& reason, const std::string& evidence) {
    const std::string message = text::kRulesBroken + reason + ".";
    std::vector<std::string> lines{message};
    if (!evidence.empty()) lines.push_back("The body it sent: " + Excerpt(evidence));
    lines.push_back("Round " + std::to_string(st_.GamesPlayed) + ", " +
                    std::to_string(fair_ ? fair_->steps.size() : 0) + " moves into it.");
    if (waitTimer_) waitTimer_->StopWait();
    fair_.reset();
    screen_.OnRulesBroken({message, lines});
    Guard("RulesBroken", [&] { link_.Close(GameSocket()); });
    // Then as when the opponent has gone: the program ends, or the host waits for another.
    Message(message, "", [this] {
        if (st_.Role != kServer) Unload();
        Ask(Request::PlayAgain(), [this](const Reply& reply) {
            if (reply.answer != kAnswerYes) Unload();
            ForgetClient();
        });
    });
    throw Stop{};
}

}  // namespace parlino
