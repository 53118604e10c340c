// Applying the opponent's messages to this side's copy of the game, local and remote
// exchanged. A body is judged whole first (net/peer_check.h): one that fails is reported once
// and changes nothing, so both copies stay alike; one that passes is applied step by step,
// each step under its guard.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"
#include "net/chat_text.h"
#include "net/peer_check.h"
#include "net/text.h"

namespace parlino {

bool Game::RoundInPlay() const {
    return st_.GamesPlayed > 0 && !roundSettled_;
}

void Game::Data_Process(const std::string& body) {
    PeerMove move;
    const PeerRefusal refusal =
        CheckPeerBody(body, {st_, melds_, peerTurn_, st_.Role == kClient, RoundInPlay()}, move);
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
        case PeerMove::Kind::Deal:
            ProcessDeal(move);
            break;
        case PeerMove::Kind::Draw:
            Guard("Data_Process", [&] { ProcessDraw(); });
            break;
        case PeerMove::Kind::Take:
            Guard("Data_Process", [&] { ProcessTake(move); });
            break;
        case PeerMove::Kind::Discard:
            Guard("Data_Process", [&] { ProcessDiscard(move); });
            break;
        case PeerMove::Kind::NewMeld:
        case PeerMove::Kind::LayOff:
            ProcessMeld(move);
            break;
        case PeerMove::Kind::Chat:
            Guard("Data_Process", [&] { ProcessChat(body); });
            break;
    }
}

void Game::ProcessDeal(const PeerMove& move) {
    Guard("Data_Process", [&] {
        for (int code = 1; code <= kNumCards; ++code) st_.MeldPoints[code] = 0;
        ClearTable();
    });
    st_.Stack.Fill(0);
    for (int i = 0; i < kNumCards; ++i) st_.Stack[i] = move.cards[static_cast<std::size_t>(i)];
    Guard("Data_Process", [&] { Deal(false); });
}

void Game::ProcessDraw() {
    const Integer c = GetTopCardFromStack();
    if (c <= 0) return;
    rules::ApplyDraw(st_, Side::Remote, c);
    peerTurn_.noDiscard = 0;
    RefreshHands('R');
    // The card drawn stays hidden from this side.
    screen_.OnMove({MoveEvent::Kind::Draw, Side::Remote, {0}});
}

void Game::ProcessTake(const PeerMove& move) {
    const int top = st_.UpPileCount - 1;
    const int k = move.number;
    // What the opponent's own copy now asks of it, as ApplyTake records it for this side.
    if (k != top) {
        peerTurn_.mustMeld = st_.UpPile[k];
        peerTurn_.noDiscard = 0;
    } else {
        peerTurn_.noDiscard = st_.UpPile[k];
    }
    for (int i = k; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
    screen_.Pause(pauseMs_);
    for (int i = top; i >= k; --i) screen_.SetUpPileBorder(i, 0);
    std::vector<Integer> taken = rules::ApplyTake(st_, Side::Remote, k);
    RefreshHands('R');
    RefreshUpPile();
    screen_.OnMove(TakeEvent(Side::Remote, k, std::move(taken)));
}

void Game::ProcessDiscard(const PeerMove& move) {
    const auto card = static_cast<Integer>(move.number);
    rules::ApplyDiscard(st_, Side::Remote, rules::FindInHand(st_, Side::Remote, card));
    RefreshUpPile();
    RefreshHands('R');
    screen_.OnMove({MoveEvent::Kind::Discard, Side::Remote, {card}});
    CheckEndOfGame();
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
