// SPDX-License-Identifier: GPL-3.0-or-later
// Applying the opponent's messages to this side's copy of the game, from the other seat. A
// body is judged whole first (net/peer_check.h): one that fails is reported once and changes
// nothing, so both copies stay alike; one that passes is applied by the rules' one Apply.
#include "game/cards.h"
#include "game/game.h"
#include "game/oracle.h"
#include "game/rules.h"
#include "game/texts.h"
#include "net/chat_text.h"
#include "net/peer_check.h"
#include "net/text.h"

namespace parlino {

void Game::Data_Process(const std::string& body) {
    if (body.rfind(kFairBody, 0) == 0) {
        FairBody(body);
        return;
    }
    PeerMove move;
    const PeerRefusal refusal = CheckPeerBody(body, {st_, melds_}, move);
    if (refusal.number != 0) {
        PeerRefused("Data_Process", refusal.number, refusal.description, refusal.told);
        return;
    }
    if (move.kind != PeerMove::Kind::Ignored && !peerTally_.proven) PeerPlays();
    switch (move.kind) {
        case PeerMove::Kind::Ignored:
            break;
        case PeerMove::Kind::OldServer:
            Message(text::kServerTooOld);
            break;
        case PeerMove::Kind::Play:
            if (move.move.kind == Move::Kind::Deal && link_.FairDeal()) {
                RulesBrokenBy("it dealt the cards openly", body);
            } else if (move.move.kind == Move::Kind::Deal) {
                ProcessDeal(move.move);
            } else {
                ProcessMove(move.move);
            }
            break;
        case PeerMove::Kind::Chat:
            Guard("Data_Process", [&] { ProcessChat(body); });
            break;
    }
}

void Game::ProcessDeal(const Move& deal) {
    fair_.reset();
    Guard("Data_Process", [&] { ClearTable(); });
    Guard("Data_Process", [&] { Deal(Side::Remote, deal.cards); });
}

// The opponent's move, judged already, through the same Apply the local commands use; then
// what it changed is shown as its own copy of the game showed it. A take is marked on the up
// pile for a moment first, and applied once the pause is over.
void Game::ProcessMove(const Move& move) {
    if (move.kind != Move::Kind::TakeUp) {
        ShowMove(move);
        return;
    }
    const int top = st_.UpPileCount - 1;
    for (int i = move.index; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
    Pause([this, move, top] {
        for (int i = top; i >= move.index; --i) screen_.SetUpPileBorder(i, 0);
        ShowMove(move);
    });
}

void Game::ShowMove(const Move& move) {
    rules::Effect e;
    bool applied = false;
    Guard("Data_Process", [&] {
        e = rules::Apply(st_, melds_, Side::Remote, move);
        applied = true;
    });
    if (!applied) return;
    FairRecord(Side::Remote, move);
    switch (move.kind) {
        case Move::Kind::DrawStack:
            if (fair_) FairRemoteDrew();
            ShowStackCount();
            RefreshHands('R');
            // The card drawn stays hidden from this side.
            screen_.OnMove({MoveEvent::Kind::Draw, Side::Remote, {0}});
            break;
        case Move::Kind::TakeUp:
            RefreshHands('R');
            RefreshUpPile();
            screen_.OnMove(TakeEvent(Side::Remote, move.index, std::move(e.cards)));
            break;
        case Move::Kind::Discard:
            RefreshUpPile();
            RefreshHands('R');
            screen_.OnMove({MoveEvent::Kind::Discard, Side::Remote, e.cards});
            CheckEndOfGame();
            break;
        case Move::Kind::Meld:
        case Move::Kind::LayOff: {
            RefreshHands('R');
            screen_.RefreshMeldColumn(e.column);
            const auto kind =
                move.kind == Move::Kind::Meld ? MoveEvent::Kind::Meld : MoveEvent::Kind::LayOff;
            MoveEvent laid{kind, Side::Remote, std::move(e.cards), -1, e.column};
            laid.points = e.points;
            RefreshScoreBoard();
            screen_.OnMove(laid);
            // A hand laid down completely with nothing left to draw: nobody could move again,
            // so the round is settled now, as the other side does after sending this meld.
            if (rules::EndsRound(st_, Side::Remote, move, e)) CheckEndOfGame();
            break;
        }
        case Move::Kind::Deal:
            break;
    }
}

void Game::ProcessChat(const std::string& body) {
    std::string line = TrimLeadingBlanks(From(body, kChatTextFrom));
    ReplaceAll(line, "{RPAREN}", ")");
    ReplaceAll(line, "{LPAREN}", "(");
    // PeerChatText makes it one line: a line break from the peer could pass its words off as
    // ours.
    screen_.AddChatLine(text::kOpponentSays + PeerChatText(line));
}

}  // namespace parlino
