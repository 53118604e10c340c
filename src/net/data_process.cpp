// Applying the opponent's messages to this side's copy of the game, local and remote
// exchanged. Every branch runs under its own guard: a bad field is reported and the game
// goes on.
#include "game/cards.h"
#include "game/game.h"
#include "net/text.h"

namespace parlino {

void Game::Data_Process(const std::string& body) {
    const std::string kind2 = body.substr(0, 2);
    const std::string kind4 = body.substr(0, 4);
    if (kind2 == "M:") {
        if (kind4 == "M:D:") {
            Guard("Data_Process", [&] { ProcessDiscard(body); });
        } else if (kind4 == "M:N:") {
            Guard("Data_Process", [&] { ProcessDraw(); });
        } else if (kind4 == "M:U:") {
            Guard("Data_Process", [&] { ProcessTake(body); });
        } else if (kind4 == "M:M:") {
            ProcessMeld(body);
        }
    } else if (kind2 == "S:") {
        Message("Server's version is too old");
    } else if (kind2 == "s:") {
        ProcessDeal(body);
    } else if (kind2 == "C:") {
        Guard("Data_Process", [&] { ProcessChat(body); });
    }
}

void Game::ProcessDeal(const std::string& body) {
    Guard("Data_Process", [&] {
        for (int code = 1; code <= kNumCards; ++code) st_.MeldPoints[code] = 0;
        ClearTable();
    });
    const std::vector<std::string> items = Split(TrimLeadingBlanks(From(body, 3)), ',');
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
    Push(st_.RemoteHand, st_.RemoteCount, c);
    st_.HasDrawn = 1;
    RefreshHands('R');
    // The card drawn stays hidden from this side.
    screen_.OnMove({MoveEvent::Kind::Draw, Side::Remote, {0}});
}

void Game::ProcessTake(const std::string& body) {
    const int top = st_.UpPileCount - 1;
    const Integer k = ReadNumber(From(body, 5));
    for (int i = k; i <= top; ++i) screen_.SetUpPileBorder(i, 1);
    screen_.Pause(pauseMs_);
    MoveEvent taken{MoveEvent::Kind::Take, Side::Remote, {}, k};
    for (int i = top; i >= k; --i) {
        screen_.SetUpPileBorder(i, 0);
        const Integer card = st_.UpPile[i];
        taken.cards.insert(i == k ? taken.cards.begin() : taken.cards.end(), card);
        Push(st_.RemoteHand, st_.RemoteCount, card);
        // A card can be taken, discarded and taken again in one round: record it once.
        if (!CardIsKnown(card)) Push(st_.KnownCards, st_.KnownCount, card);
        st_.UpPile[i] = 0;
        st_.UpPileCount = Add(st_.UpPileCount, -1);
    }
    st_.HasDrawn = 1;
    RefreshHands('R');
    RefreshUpPile();
    screen_.OnMove(taken);
}

void Game::ProcessDiscard(const std::string& body) {
    const Integer card = ReadNumber(From(body, 5));
    int at = -1;
    for (int i = 0; i < st_.RemoteCount; ++i) {
        if (st_.RemoteHand[i] == card) at = i;
    }
    // A correct peer only discards cards it holds; anything else changes nothing.
    if (at < 0) throw RuntimeError(kSubscriptOutOfRange, "Subscript out of range");
    Push(st_.UpPile, st_.UpPileCount, st_.RemoteHand[at]);
    RefreshUpPile();
    RemoveRCard(at);
    st_.MyTurn = kTrue;
    st_.HasDrawn = 0;
    RefreshHands('R');
    st_.RemoteFloating = kFalse;
    screen_.OnMove({MoveEvent::Kind::Discard, Side::Remote, {card}});
    CheckEndOfGame();
}

void Game::ProcessChat(const std::string& body) {
    std::string text = TrimLeadingBlanks(From(body, 3));
    ReplaceAll(text, "{RPAREN}", ")");
    ReplaceAll(text, "{LPAREN}", "(");
    // One message is one line: a line break from the peer could pass its words off as ours.
    for (char& ch : text) {
        if (ch == '\r' || ch == '\n') ch = ' ';
    }
    screen_.AddChatLine("OPPONENT: " + text);
}

}  // namespace parlino
