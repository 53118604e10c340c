// SPDX-License-Identifier: GPL-3.0-or-later
// The game: the table state and every procedure that changes it, under the names the
// window binds to its events. Knows nothing of Qt: it talks to a Screen and a Link.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/fair_round.h"
#include "game/link.h"
#include "game/melds.h"
#include "game/move.h"
#include "game/peer_tally.h"
#include "game/random_source.h"
#include "game/screen.h"
#include "game/socket_events.h"
#include "game/table_state.h"
#include "game/texts.h"
#include "game/wait_timer.h"

namespace parlino {

struct Invitation;

class Game : public SocketEvents {
public:
    Game(Screen& screen, Link& link);

    // --- events from the window and the socket (each runs to completion, one at a time)
    void mnuServer_Click();
    void mnuClient_Click();
    void mnuQuit_Click();
    // True: the window may close now. Otherwise it stays open; when the player was asked and
    // answers Yes, the game unloads the window itself.
    bool Form_Unload();
    void tcpTalker_ConnectionRequest(int index, long requestId) override;
    void tcpTalker_DataArrival(int index, const std::string& data) override;
    void tcpTalker_Close(int index) override;
    void tcpTalker_ConnectFailed(int index) override;
    void imgStack_Click();
    void imgUpPile_Click(int index);
    void imgLocal_MouseDown(int index, int button);
    void mnuWarnMeld_Click();
    void frTable_Click();
    void imgMeld_Click(int index);
    void cmdSend_Click(const std::string& text);
    void AfterResize();  // what the resize handler redraws once the controls are scaled
    // The front end's answer to the request it was handed with this id (Screen::Ask); an
    // answer to no request the game is waiting for changes nothing.
    void Answered(int id, const Reply& reply);
    // True while a request handed to the front end (or queued behind it) is unanswered:
    // the player's commands are refused and the link reads nothing meanwhile.
    bool Waiting() const { return !asks_.empty(); }
    // Runs one event of the edge under the procedure's name: a run-time error is reported.
    void Event(const char* name, const std::function<void()>& body);
    // A server still waiting for its client stops listening and is idle again.
    void StopListening();
    // The server drops its client and the game so far, and waits for the next client on the
    // same port, who gets a game of its own.
    void NewGameWithNextClient();
    // A client still connecting gives up and is idle again.
    void CancelConnecting();
    // The wait for the other program's part of a fair round ran out: the peer is lost.
    void WaitOver();

    // --- procedures the events are made of (public so tests can drive them)
    void ShuffleStack();
    void ClearTable();
    Integer GetTopCardFromStack();
    void RemoveCard(int position);
    void RemoveRCard(int position);
    bool CardIsKnown(Integer card);
    void SortHand();
    bool CheckMeld(Integer card);
    int CreateMeldColumn(Side owner = Side::Local);
    void RefreshHands(char which);
    void RefreshUpPile();
    void RefreshScoreBoard();
    void CheckEndOfGame();
    void TalkToRemote(const std::string& message);
    void Data_Process(const std::string& body);
    void Discard(int index);

    // --- what the views and tests read
    const TableState& State() const { return st_; }
    TableState& MutableState() { return st_; }
    const MeldTable& Melds() const { return melds_; }
    MeldTable& MutableMelds() { return melds_; }
    const PeerTally& Peer() const { return peerTally_; }
    PeerTally& MutablePeer() { return peerTally_; }
    const Selection& LocalSelection() const { return selection_; }
    bool WarnMeld() const { return warnMeld_; }
    // The hand by suit (each suit by rank) instead of by rank; takes effect at the next sort.
    void SetHandBySuit(bool bySuit) { handBySuit_ = bySuit; }
    bool Ended() const { return ended_; }
    // True from the settling of a round until the next deal.
    bool RoundSettled() const { return st_.RoundSettled != 0; }
    ScoreBoard CurrentScoreBoard() const;
    // The socket element that carries the game: the accepted one on the server.
    int GameSocket() const { return st_.Role == kServer ? 1 : 0; }
    bool Listening() const { return listening_; }

    void SetPort(int port) { port_ = port; }
    int Port() const { return port_; }
    // The address the client's address box offers first.
    void SetHostDefault(const std::string& host) { hostDefault_ = host; }
    void SetRandomSource(std::unique_ptr<RandomSource> source) { random_ = std::move(source); }
    void SetPauseMilliseconds(int ms) { pauseMs_ = ms; }
    void SetWaitTimer(WaitTimer* timer) { waitTimer_ = timer; }
    // Where this side's party of each fair round comes from (fresh secrets unless replaced:
    // a test plays a side whose secrets it holds).
    using PartyMaker = std::function<fairdeal::Party(fairdeal::Side)>;
    void SetPartyMaker(PartyMaker maker) { partyMaker_ = std::move(maker); }
    // The round in play is dealt by the two-party shuffle; none when it was dealt openly.
    const FairRound* Fair() const { return fair_.get(); }
    // This side's stack draw waits for its card from the other program.
    bool AwaitingCard() const { return fair_ && fair_->awaitedDraw >= 0; }

private:
    // Thrown when a procedure goes no further: the program ends, or it will once the box
    // that says why is answered.
    struct Stop {};
    using Then = std::function<void(const Reply&)>;
    struct Asked {
        Request request;
        const char* procedure;  // the one whose step `then` continues
        Then then;
    };

    // A command of the local player; refused while the game waits for an answer.
    void Command(const char* name, const std::function<void()>& body);
    // A command that plays or makes a connection: refused as well while the connection has
    // dropped and the link waits for the opponent to come back, so nothing moves meanwhile.
    void PlayCommand(const char* name, const std::function<void()>& body);
    // Runs one step; a run-time error is reported under the procedure's name.
    void Guard(const char* procedure, const std::function<void()>& step);
    // Guard, and the end of the step when it stops.
    void Run(const char* procedure, const std::function<void()>& step);
    // Hands `request` to the front end, after those before it; `then` runs with its answer
    // as the rest of the procedure now running.
    void Ask(Request request, Then then = {});
    // The box with an OK button; `then` runs once it is answered.
    void Message(const std::string& text, const std::string& title = "",
                 const std::function<void()>& then = {});
    void Pause(const std::function<void()>& then);
    // Hands out the next request until one is left to be answered later.
    void HandOut(std::optional<Reply> answer = std::nullopt);
    void TakeAnswer(const Reply& reply);
    // Nothing is asked any more: the bytes read meanwhile are framed, then the link reads on.
    void ReadOn();
    void ReportError(const char* procedure, int number, const std::string& description);
    // A body of the peer's refused: reported, counted, or the end of the connection.
    void PeerRefused(const char* procedure, int number, const std::string& description,
                     RefusedBody told);
    // Cuts off a peer whose refused bodies reached the limit; the program ends once the box
    // that says so is answered.
    [[noreturn]] void CutOffPeer();
    // Says the opponent has gone; then the program ends, or the host waits for a new one.
    [[noreturn]] void PeerGone();
    [[noreturn]] void Unload();
    [[noreturn]] void EndNow();

    void ConnectTo(const Invitation& invitation);
    void ListenAgain();
    void ForgetClient();
    // A client that has not played yet keeps the host; the next one waits its turn.
    bool KeepWaiting(long requestId);
    // The peer's first applied move: those still waiting are turned away.
    void PeerPlays();
    // The deal from a full stack, written once for both seats: the dealer takes the first card
    // of every pair.
    void Deal(Side dealer, const std::vector<Integer>& stack);
    // After a card left the stack: its picture once it is empty, and its count.
    void ShowStackCount();
    void DataArrival(const std::string& data);
    void ProcessDeal(const Move& deal);
    void ProcessMove(const Move& move);
    void ShowMove(const Move& move);
    void ProcessChat(const std::string& body);
    // The local stack draw once its card is known; `tell` sends the draw body.
    void TakeStackCard(bool tell);

    // --- the fair deal (game/fair_deal.cpp)
    std::unique_ptr<FairRound> NewFairRound(fairdeal::Side side) const;
    void StartFairDeal();
    void FairBody(const std::string& body);
    void FairOpened(int position);
    void FairDealReady();
    void FairShown(int position, int card);
    void FairRemoteDrew();
    void RequestStackCard();
    // A fair round is dealt and not yet checked.
    bool FairInPlay() const { return fair_ && fair_->dealt && !fair_->party.Checked(); }
    // While this side waits for its player, a stack draw the other program asks for with the
    // next body is answered at once.
    void AnswerDrawEarly();
    // Shows the other side the cards of `cards` it has not seen, before they go face up.
    void ShowFair(const std::vector<Integer>& cards);
    void FairRecord(Side seat, const Move& move);
    // At the round's end: true while the settling waits for the check of the fair round.
    bool FairHoldsSettle();
    void FairCheck();
    void FairWait();
    [[noreturn]] void RulesBrokenBy(const std::string& reason, const std::string& evidence);
    void LayDown(const char* procedure, bool layOff, int meldIndex);
    void ToggleSelection(int index);
    void OfferDiscard(int index);

    Screen& screen_;
    Link& link_;
    TableState st_;
    MeldTable melds_;
    Selection selection_;
    bool dropping_ = false;             // dropping the rest of an overlong frame up to its ")"
    PeerTally peerTally_;               // what this connection's peer has shown of itself
    std::deque<long> waitingRequests_;  // clients that came while this one had not played
    bool warnMeld_ = false;
    bool handBySuit_ = false;
    bool listening_ = false;
    std::string waitingCaption_;
    bool ended_ = false;
    const char* procedure_ = "";  // the procedure now running
    std::deque<Asked> asks_;      // the first handed to the front end, the rest behind it
    int lastRequest_ = 0;
    bool handed_ = false;         // the first of asks_ is with the front end
    bool handing_ = false;        // HandOut is running
    std::optional<Reply> early_;  // an answer given from inside Screen::Ask
    std::string unread_;          // bytes that came while the game waited, framed once it may
    bool framing_ = false;        // DataArrival is cutting bodies out of an arrival
    int port_ = kGamePort;
    std::string hostDefault_ = text::kHostDefault;
    int pauseMs_ = 1000;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<FairRound> fair_;
    WaitTimer* waitTimer_ = nullptr;
    PartyMaker partyMaker_;
};

}  // namespace parlino
