// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/bot_runner.h"

#include <QHostAddress>
#include <random>

#include "private/invitation_code.h"
#include "private/table_texts.h"
#include "resume/public_state.h"

namespace parlino::bot {

namespace {

// More moves than this in one turn means the bot is going round in circles.
constexpr int kMovesPerTurnLimit = 200;

// How long a server may take to answer the connection, as long as the window waits.
constexpr int kConnectWaitMs = 15000;

// What the bot's choice depends on: everything it sees of the table, and nothing else (a chat
// line, a status line or a message that repeats the position leave it unchanged).
std::vector<long> PositionKey(const Game& g) {
    const PlayerView v = PlayerView::Of(g);
    const TableState& st = v.st;
    std::vector<long> key{st.StackCount,    st.LocalCount,     st.RemoteCount,   st.KnownCount,
                          st.UpPileCount,   st.MyTurn,         st.GamesPlayed,   st.LocalScore,
                          st.RemoteScore,   st.HasDrawn,       st.MustMeldCard,  st.NoDiscardCard,
                          st.LocalFloating, st.RemoteFloating, v.settled ? 1 : 0};
    for (const CardArray* cards : {&st.LocalHand, &st.KnownCards, &st.UpPile}) {
        for (long i = 0; i < static_cast<long>(CardArray::size()); ++i) key.push_back((*cards)[i]);
    }
    for (long c = 0; c < static_cast<long>(st.MeldPoints.size()); ++c)
        key.push_back(st.MeldPoints[c]);
    for (Integer tag : v.table.Tags) key.push_back(tag);
    for (Side owner : v.table.Owners) key.push_back(owner == Side::Local ? 1 : 2);
    return key;
}

// With a given seed, the XOR gives the player a different seed from the one the game's random
// source gets, while both still repeat from run to run.
std::uint64_t PlayerSeed(const Options& o) {
    if (o.seed) return *o.seed ^ 0x9e3779b97f4a7c15ull;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Runner::Runner(const Options& options, std::ostream& out, std::ostream& err, QObject* parent)
    : QObject(parent),
      options_(options),
      out_(out),
      err_(err),
      player_(options.level, PlayerSeed(options)) {
    if (options_.seed) game_.SetRandomSource(std::make_unique<ClockRandom>(*options_.seed));
    game_.SetPauseMilliseconds(0);
    screen_.onLog = [this](const std::string& line) { Log(line); };
    screen_.onRound = [this](const RoundSummary& r) { NoteRound(r); };
    screen_.onGameOver = [this](const GameResult& r) { NoteGameOver(r); };
    screen_.onMove = [this](const MoveEvent& m) { trace_.Moved(m); };
    // The talker's events reach the game through the trace, so every event can be followed
    // by its lines and the next move.
    trace_.SetGame(&game_);
    game_.SetWaitTimer(&wait_);
    wait_.onOver = [this] {
        game_.WaitOver();
        AfterEvent();
    };
    trace_.afterEvent = [this] { AfterEvent(); };
    trace_.stopped = [this] { return finished_; };
    resume_.SetEvents(&trace_);
    table_.SetEvents(&resume_);
    talker_.SetEvents(&table_);
    resumeEdge_.SetLink(&resume_);
    resumeEdge_.publicTable = [this] {
        return resume::PublicState(game_.State(), game_.Melds(), game_.State().Role == kServer);
    };
    resumeEdge_.onLog = [this](const std::string& line) { Log(line); };
    edge_.SetTable(&table_);
    edge_.onLog = [this](const std::string& line) { Log(line); };
    // How the table stands is no error: it goes with the rounds on standard output.
    edge_.onMark = [this](TableMark mark) {
        if (mark != TableMark::None) out_ << table_text::MarkText(mark) << std::endl;
    };
    searchPool_.setMaxThreadCount(1);
    moveTimer_.setSingleShot(true);
    connect(&moveTimer_, &QTimer::timeout, this, &Runner::OnMoveDue);
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, &Runner::OnConnectOverdue);
    if (!options_.trace.empty()) {
        traceFile_.open(options_.trace, std::ios::out | std::ios::trunc);
        if (traceFile_) {
            trace_.SetOutput(&traceFile_);
        } else {
            Log("cannot write the trace file " + options_.trace);
        }
    }
}

Runner::~Runner() {
    cancelSearch_ = true;
    // The worker uses player_ and this object, so it must be done before the members are
    // destroyed.
    searchPool_.waitForDone();
    // talker_ is declared before trace_ and so outlives it; once detached, it cannot call a
    // destroyed trace_.
    talker_.SetEvents(nullptr);
}

void Runner::Start() {
    if (!options_.trace.empty() && !traceFile_) {
        Finish(kExitUsage);
        return;
    }
    game_.SetPort(options_.port);
    if (options_.serve) {
        if (!options_.bind.empty()) {
            QHostAddress address;
            if (!address.setAddress(QString::fromStdString(options_.bind))) {
                Log("--bind wants an IP address, not '" + options_.bind + "'");
                Finish(kExitUsage);
                return;
            }
            talker_.SetListenAddress(address);
        }
        table_.SetPolicy({options_.code.empty() ? NewInvitationCode() : options_.code, false});
        game_.mnuServer_Click();
        if (talker_.ListeningPort() == 0) {
            listenFailed_ = true;
            Log("cannot listen on port " + std::to_string(options_.port));
            Finish(Verdict());
            return;
        }
        out_ << "listening on port " << talker_.ListeningPort() << std::endl;
        out_ << "invitation code " << table_.Policy().code << std::endl;
        StartPortMapping();
    } else {
        screen_.host = options_.code.empty() ? options_.host : options_.host + " " + options_.code;
        if (options_.socketFd >= 0) {
            // The connection is there already; the address box only needs an answer.
            talker_.UseConnectedDescriptor(options_.socketFd);
            screen_.host = "127.0.0.1";
        }
        game_.mnuClient_Click();
        if (game_.State().Role != kClient) {
            Finish(Verdict());
            return;
        }
        if (talker_.State(0) != kStateConnected) connectTimer_.start(kConnectWaitMs);
    }
    AfterEvent();
}

void Runner::Interrupt(int signalNumber) {
    Log("interrupted by signal " + std::to_string(signalNumber));
    Finish(128 + signalNumber);
}

void Runner::StartPortMapping() {
    // Listening on loopback only, there is nothing a router could forward to.
    if (!options_.portMapping || QHostAddress(QString::fromStdString(options_.bind)).isLoopback())
        return;
    // The callback may come from the mapper's own thread; queuing it moves the output to this
    // object's thread.
    portMapper_.Start(talker_.ListeningPort(), [this](const portmap::Outcome& outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome] { OnPortMapped(outcome); }, Qt::QueuedConnection);
    });
}

void Runner::OnPortMapped(const portmap::Outcome& outcome) {
    if (finished_) return;
    out_ << outcome.Text() << std::endl;
}

void Runner::OnConnectOverdue() {
    if (finished_ || game_.State().Role != kClient || talker_.State(0) == kStateConnected) return;
    // A host that drops the packets never answers: the attempt ends in bounded time.
    connectUnanswered_ = true;
    // Told through the trace, as the talker's own events are: the run ends after it.
    trace_.tcpTalker_ConnectFailed(0);
}

void Runner::OnMoveDue() {
    if (finished_) return;
    // No move while the table waits for the opponent to come back.
    if (resume_.Waiting()) {
        moveTimer_.start(std::max(options_.thinkMs, 100));
        return;
    }
    if (options_.level != Level::Strong) {
        Play(player_.Choose(game_));
    } else if (searched_) {
        const std::optional<Move> move = *searched_;
        searched_.reset();
        if (searchedAt_ == generation_) {
            Play(move);
        } else {
            AfterEvent();  // something arrived since the answer: search the new position
        }
    }
    // Otherwise the search is still on its minimum of deals; its answer plays the move.
}

void Runner::StartSearch() {
    searching_ = true;
    searched_.reset();
    const auto start = SearchBudget::Clock::now();
    SearchBudget budget = ThinkBudget(options_.thinkMs, options_.samples, options_.threads, start);
    budget.cancel = &cancelSearch_;
    player_.SetBudget(budget);
    const long generation = generation_;
    // Observe runs here, as the lambda is built, so the worker gets a view of its own and leaves
    // game_ to the event loop.
    searchPool_.start([this, generation, view = player_.Observe(game_)] {
        std::optional<Move> move = player_.Choose(view);
        QMetaObject::invokeMethod(
            this, [this, generation, move] { OnSearched(generation, move); }, Qt::QueuedConnection);
    });
}

void Runner::OnSearched(long generation, std::optional<Move> move) {
    searching_ = false;
    if (finished_) return;
    if (generation != generation_) {
        // The game moved on while the search ran (a chat line at least): search again.
        moveTimer_.stop();
        AfterEvent();
        return;
    }
    searched_ = move;
    searchedAt_ = generation;
    // A move with no choice to it is made at once: only a real decision takes the think time.
    if (player_.LastSearch().candidates <= 1) moveTimer_.stop();
    if (!moveTimer_.isActive()) OnMoveDue();
}

void Runner::Play(const std::optional<Move>& move) {
    if (!move) {
        const View v = View::Of(game_);
        if (v.ToDraw() || v.ToPlay()) {
            stuck_ = true;
            Log("no legal move in this position; the round cannot go on");
            Finish(Verdict());
        }
        return;
    }
    if (++turnMoves_ > kMovesPerTurnLimit) {
        stuck_ = true;
        Log("the turn does not end after " + std::to_string(kMovesPerTurnLimit) + " moves");
        Finish(Verdict());
        return;
    }
    // A refusal reaches screen_ during Perform, so a higher count afterwards ties it to this move.
    const int refusals = screen_.refusals;
    Perform(game_, *move);
    if (screen_.refusals != refusals) Log("the refused move: " + Describe(*move));
    AfterEvent();
}

void Runner::NoteRound(const RoundSummary& r) {
    out_ << "game " << gamesDone_ + 1 << " round " << game_.State().GamesPlayed << ": you "
         << r.local.result << " (total " << r.local.total << "), opponent " << r.remote.result
         << " (total " << r.remote.total << ")" << std::endl;
}

void Runner::NoteGameOver(const GameResult& r) {
    ++gamesDone_;
    out_ << "game " << gamesDone_ << " over: you " << (r.won ? "won" : "lost") << ", "
         << r.localTotal << " to " << r.remoteTotal << std::endl;
}

void Runner::AfterEvent() {
    if (finished_) return;
    // Once connected, the wait for the first answer is over: a later drop is the resume
    // link's to handle, not a connection that never answered.
    if (connectTimer_.isActive() && talker_.State(0) == kStateConnected) connectTimer_.stop();
    // Whatever the search was working on is out of date once the position changed; an event
    // that leaves it as it was (a chat line) lets the search run on.
    std::vector<long> key = PositionKey(game_);
    if (key != position_) {
        position_ = std::move(key);
        ++generation_;
    }
    trace_.Flush();
    if (screen_.ended || screen_.connectFailed) {
        Finish(Verdict());
        return;
    }
    if (options_.games > 0 && gamesDone_ >= options_.games) {
        Finish(Verdict());
        return;
    }
    const View v = View::Of(game_);
    if (!v.ToDraw() && !v.ToPlay()) {
        turnMoves_ = 0;
        return;
    }
    if (moveTimer_.isActive() || searching_ || searched_) return;
    moveTimer_.start(options_.thinkMs);
    if (options_.level == Level::Strong) StartSearch();
}

// The order of the tests sets the precedence: a failed connection outranks a fault, and a fault
// outranks an unfinished run. With 3 games asked for and 2 done, one refused move gives
// kExitFault, and none gives kExitNoGame.
int Runner::Verdict() const {
    if (listenFailed_ || screen_.connectFailed) return kExitNoGame;
    if (screen_.errors > 0 || screen_.refusals > 0 || stuck_) return kExitFault;
    if (options_.games > 0 && gamesDone_ < options_.games) return kExitNoGame;
    return kExitClean;
}

void Runner::Finish(int code) {
    if (finished_) return;
    finished_ = true;
    exitCode_ = code;
    moveTimer_.stop();
    connectTimer_.stop();
    cancelSearch_ = true;
    if (screen_.connectFailed) {
        const std::string server =
            screen_.connectingTo.empty() ? options_.host : screen_.connectingTo;
        Log("Could not connect to " + server + (connectUnanswered_ ? ": no answer." : "."));
    }
    trace_.Flush();
    if (traceFile_.is_open()) traceFile_.close();
    if (screen_.refusals > 0) Log(std::to_string(screen_.refusals) + " moves were refused");
    if (screen_.peerRefused > 1) {
        Log(std::to_string(screen_.peerRefused) +
            " of the opponent's messages were refused; the first is reported above");
    }
    // A game that ends here is no dropped link: the opponent is told not to wait.
    resume_.SayGoodbye();
    if (const auto removed = portMapper_.Stop()) Log(removed->Text());
    // The sockets close when the talker goes; it first hands the kernel whatever is still
    // waiting to be sent, so the last move reaches the opponent.
    emit finished(code);
}

void Runner::Log(const std::string& line) {
    err_ << "parlino-bot: " << line << std::endl;
}

}  // namespace parlino::bot
