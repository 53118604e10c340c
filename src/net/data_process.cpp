// Applying the opponent's messages to this side's copy of the game, local and remote
// exchanged. Every branch runs under its own guard: a bad field is reported and the game
// goes on.
#include "game/cards.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/texts.h"
#include "net/text.h"

namespace parlino {

void Game::Data_Process(const std::string& body) {
    const std::string kind2 = body.substr(0, kKindLength);
    const std::string kind4 = body.substr(0, kMoveKindLength);
    if (kind2 == kMeldBody.substr(0, kKindLength)) {
        if (kind4 == kDiscardBody) {
            Guard("Data_Process", [&] { ProcessDiscard(body); });
        } else if (kind4 == kDrawBody) {
            Guard("Data_Process", [&] { ProcessDraw(); });
        } else if (kind4 == kTakeBody) {
            Guard("Data_Process", [&] { ProcessTake(body); });
        } else if (kind4 == kMeldBody) {
            ProcessMeld(body);
        }
    } else if (kind2 == kOldServerBody) {
        Message(text::kServerTooOld);
    } else if (kind2 == kDealBody) {
        ProcessDeal(body);
    } else if (kind2 == kChatBody) {
        Guard("Data_Process", [&] { ProcessChat(body); });
    }
}

void Game::ProcessDeal(const std::string& body) {
    Guard("Data_Process", [&] {
        for (int code = 1; code <= kNumCards; ++code) st_.MeldPoints[code] = 0;
        ClearTable();
    });
    const std::vector<std::string> items = Split(TrimLeadingBlanks(From(body, kDealListFrom)), ',');
    st_.Stack.Fill(0);
    for (int i = 0; i < kNumCards; ++i) {
        Guard("Data_Process", [&] {
            if (static_cast<std::size_t>(i) >= items.size()) ThrowSubscript();
            st_.Stack[i] = ReadNumber(items[static_cast<std::size_t>(i)]);
        });
    }
    Guard("Data_Process", [&] { Deal(false); });
}

void Game::ProcessDraw() {
    const Integer c = GetTopCardFromStack();
    if (c <= 0) return;
    rules::ApplyDraw(st_, Side::Remote, c);
    RefreshHands('R');
    // The card drawn stays hidden from this side.
    screen_.OnMove({MoveEvent::Kind::Draw, Side::Remote, {0}});
}

void Game::ProcessTake(const std::string& body) {
    const int top = st_.UpPileCount - 1;
    const Integer k = ReadNumber(From(body, kMoveFieldFrom));
    for (int i = k; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
    screen_.Pause(pauseMs_);
    for (int i = top; i >= k; --i) screen_.SetUpPileBorder(i, 0);
    const std::vector<Integer> taken = rules::ApplyTake(st_, Side::Remote, k);
    RefreshHands('R');
    RefreshUpPile();
    screen_.OnMove(TakeEvent(Side::Remote, k, taken));
}

void Game::ProcessDiscard(const std::string& body) {
    const Integer card = ReadNumber(From(body, kMoveFieldFrom));
    const int at = rules::FindInHand(st_, Side::Remote, card);
    // A correct peer only discards cards it holds; anything else changes nothing.
    if (at < 0) ThrowSubscript();
    rules::ApplyDiscard(st_, Side::Remote, at);
    RefreshUpPile();
    RefreshHands('R');
    screen_.OnMove({MoveEvent::Kind::Discard, Side::Remote, {card}});
    CheckEndOfGame();
}

void Game::ProcessChat(const std::string& body) {
    std::string line = TrimLeadingBlanks(From(body, kChatTextFrom));
    ReplaceAll(line, "{RPAREN}", ")");
    ReplaceAll(line, "{LPAREN}", "(");
    // One message is one line: a line break from the peer could pass its words off as ours.
    for (char& ch : line) {
        if (ch == '\r' || ch == '\n') ch = ' ';
    }
    screen_.AddChatLine(text::kOpponentSays + line);
}

}  // namespace parlino
