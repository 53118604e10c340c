// SPDX-License-Identifier: GPL-3.0-or-later
// Form1, the main window: every control of the table at its designed place, the menus, and
// the Screen through which the game shows itself. The window draws from the game's state and
// passes clicks on; every decision is the game's. Beside the design it keeps a game log
// (a dock at the right and the status bar), marks on the table for the opponent's last turn
// and the owner of each meld, and the host's addresses.
//
// The parts live in form1_design.cpp (controls and menus as data), form1_screen.cpp (the
// Screen), form1_resize.cpp (resizing) and this class's own form1.cpp (start-up, commands).
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/computer_opponent.h"
#include "app/deal_notice.h"
#include "app/dialog.h"
#include "app/game_log_panel.h"
#include "app/hand_drag.h"
#include "app/move_words.h"
#include "app/port_forwarding.h"
#include "app/resizer.h"
#include "app/resume_panel.h"
#include "app/score_sheet.h"
#include "app/table_marks.h"
#include "app/table_privacy.h"
#include "chat/chat_transcript.h"
#include "display/card_deck.h"
#include "display/card_image.h"
#include "display/table_view.h"
#include "game/game.h"
#include "game/screen.h"
#include "socket/wait_edge.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QMenu;
class QSettings;

namespace parlino::app {

// The design size of the window's inside, in twips.
constexpr double kDesignWidth = 11490;
constexpr double kDesignHeight = 8715;

// The status label's own font size, in whole points (the designed 9.75 as the label shows
// it); the local player's turn shows at twice this.
constexpr int kStatusBasePoints = 10;

// The most characters the address box takes: more than any host name with its port.
constexpr int kMaxTypedLine = 300;

struct Form1Options {
    // The SVG card deck; empty for the built-in pictures. Unset: the installed "anglo" deck.
    std::optional<QString> deckPath;
    bool maximiseOnActivate = true;
    // How the program ends, with its exit code; by default the application's event loop ends.
    std::function<void(int)> end;
    // Stand-ins for the user at the message and input boxes (tests), answering at once;
    // unset, real boxes open and are answered when the player has clicked.
    std::function<int(const std::string& text, Buttons buttons, const std::string& title,
                      Icon icon)>
        msgBox;
    std::function<std::string(const std::string& prompt, const std::string& title,
                              const std::string& defaultText)>
        inputBox;
    // The port the server actually listens on (it may differ from the one asked for).
    std::function<int()> listeningPort;
    // Gives the socket an already connected descriptor that its next Listen takes as the one
    // connection (the computer opponent's seat); unset, the computer cannot be played.
    std::function<void(int descriptor)> useConnectedDescriptor;
    // Starts the computer opponent on its end of the socket pair, which it then owns; unset,
    // parlino-bot is started.
    std::function<bool(int descriptor, const ComputerOpponent::Settings&)> startComputer;
    // How the host finds the router that forwards its port; unset, no router is asked.
    portmap::Discovery routerDiscovery;
    // Where the window keeps what it remembers between runs; unset, the user's settings.
    QString settingsFile;
    // Whether the game log panel starts open when no earlier run has said otherwise.
    bool showLog = true;
    // How long a connection may take to be made before "Unable to Connect."
    int connectTimeoutMs = 15000;
    // The private table the window's link runs through, and its front; unset, none.
    PrivateTable* privateTable = nullptr;
    TableEdge* tableEdge = nullptr;
    // The link that keeps a game over a dropped connection, and its front; unset, none.
    resume::ResumeLink* resumeLink = nullptr;
    ResumeEdge* resumeEdge = nullptr;
};

class Form1 : public QMainWindow, public Screen, public ResizableForm {
    Q_OBJECT
public:
    explicit Form1(Link& link, Form1Options options = {}, QWidget* parent = nullptr);
    ~Form1() override;

    Game& game() { return game_; }
    const display::TableView& View() const { return *view_; }
    display::Deck& Deck1() { return *deck_; }
    Dialog& ResultWindow() { return *dialog_; }
    GameLogPanel& LogPanel() { return Panel(); }
    const TableMarks& Marks() const { return *marks_; }
    // The latest line of the log, as the status bar shows it.
    QString LatestLine() const;
    const SessionTally& Tally() const { return tally_; }
    const ScoreSheet& Sheet() const { return *sheet_; }
    // The rings of Show Meldable Cards, of the Hint and of the keys' place in the hand.
    const RingSet& MeldableRings() const { return *meldableRings_; }
    const RingSet& HintRings() const { return *hintRings_; }
    const RingSet& CursorRing() const { return *cursorRing_; }
    // Dragging the selection onto the table, and the ring over the meld it would go on.
    const HandDrag& Drag() const { return *handDrag_; }
    const QWidget& DropMark() const { return *dropMark_; }
    ComputerOpponent::Settings ComputerSettings() const;

    // One more copyable line beside the host's addresses (the router's port mapping).
    void SetPortMappingOutcome(const QString& line, const QString& copyText = {});
    PortForwarding& Forwarding() { return *portForwarding_; }

    // --- Screen
    std::optional<Reply> Ask(const Request& request) override;
    void RefreshHands(char which) override;
    void RefreshUpPile() override;
    void RefreshMelds() override;
    void RefreshMeldColumn(int column) override;
    void ShowScores(const ScoreBoard& board) override;
    void ShowStatus(const StatusLine& status) override;
    void SetStackPicture(int picture) override;
    void SetCardsLeft(const std::string& caption) override;
    void SetUpPileBorder(int slot, int style) override;
    void SetLocalBorder(int slot, int style) override;
    void SetConnectMenusEnabled(bool enabled) override;
    void ShowResult(const std::string& text) override;
    void AddChatLine(const std::string& line) override;
    void SetClipboard(const std::string& text) override;
    void Unload() override;
    void EndProgram() override;
    void OnMove(const MoveEvent& move) override;
    void OnRoundSettled(const RoundSummary& round) override;
    void OnGameOver(const GameResult& result) override;
    void OnErrorReported(const ErrorReport& report) override;
    void OnPeerGone() override;
    void OnPeerBodyRefused(const RefusedBody& refused) override;
    void OnSilentPeerLeft() override;
    void OnPeerCutOff(int refused) override;
    void OnConnecting(const std::string& host, int port) override;
    void OnDealKind(DealKind kind) override;
    void OnRulesBroken(const RulesBroken& broken) override;

    // --- ResizableForm
    QString FormName() const override { return objectName(); }
    bool FormVisible() const override { return isVisible(); }
    QSizeF FormSize() const override;
    QSizeF LayoutSize() const override { return {kDesignWidth, kDesignHeight}; }
    double FormFontSize() const override;
    void SetFormFontSize(double points) override;
    QList<QObject*> FormControls() const override;
    void RepaintForm() override { update(); }

    void Form_Resize();
    void Form_Activate();

    // The status label's text colour as a colour value (red in the low byte).
    int StatusColour() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A message box, modal to the program; `done` hears the answer when it is closed. A
    // stand-in answers at once: its answer is returned instead and `done` is not called.
    std::optional<int> OpenBox(const std::string& text, Buttons buttons, const std::string& title,
                               Icon icon, const std::function<void(int)>& done);
    std::optional<Reply> OpenInputBox(const Request& request,
                                      const std::function<void(const std::string&)>& done);
    // Holds the table still with a timer; the window paints on meanwhile.
    std::optional<Reply> StartPause(int milliseconds, const std::function<void()>& done);
    // After the box that says the opponent left: Yes starts a new game against the computer.
    std::optional<Reply> AskPlayAgain(const std::function<void(int)>& done);
    // The code the host asks for; the private table goes on once it is typed.
    std::optional<std::string> AskForCode();
    GameLogPanel& Panel();
    void BuildDesign();
    void BuildMenus();
    void BuildSideViews();
    void BuildOwnMenus();
    // The score sheet, the statistics and the deal's log lines (form1_extras.cpp).
    void BuildExtras();
    QString Opponent() const;
    void NoticeDeal();
    void LogRefusal(const std::string& boxText);
    void NoteRound(const RoundSummary& round);
    void NoteGame(const GameResult& result);
    void ShowStatistics();
    // Every menu list in the menu bar's font, whatever the resizer made of it.
    void OneMenuFont();
    // Keys, the double click, Show Meldable Cards and the Hint (play_controls.cpp).
    void BuildPlayControls();
    void MoveCursor(int step);
    void BuildHandDrag();
    void ShowHint();
    void PlaceHints();
    // A new game against the computer without quitting, the one in play lost when resigned
    // (computer_games.cpp).
    void BuildComputerGames();
    void NewComputerGame(bool resign);
    void StartFreshComputer();
    void Form_Load();
    // Send stays off until a game socket is connected: with no peer it would only end the
    // program with the message that the opponent has disappeared.
    void UpdateSendEnabled();
    // Runs one command of the game, then brings the window's own state up to date.
    void Command(const std::function<void()>& command);
    void cmdSend_Click();
    // Has the card pictures for the present sizes rendered in the background.
    void PreparePictures();
    void mnuComputer_Click();
    void StartComputer(int descriptor);
    void ComputerNotStarted();
    void ComputerGone();
    void mnuClient_Command();
    void mnuHowToPlay_Click();
    void Log(const QString& line, GameLogPanel::Tone tone);
    void ShowHosting();
    // After "Be The Server": asks the router to forward the game port, off the UI thread.
    void OpenRouterPort();
    void CheckConnecting();
    // The connect attempt's Cancel (File menu and status bar) and its time limit.
    void BuildConnectCancel();
    // While a dropped opponent is awaited: the greyed table and the way to stop waiting.
    void BuildResumePanel();
    void ShowConnecting(bool connecting);
    void PlaceMarks();
    TableState Seen() const;

    Link& link_;
    Form1Options options_;
    QSettings* settings_;
    std::unique_ptr<display::Deck> deck_;

    QWidget* client_;
    QLineEdit* txtSay;
    QPushButton* cmdSend;
    display::Frame* frmScores;
    QLabel* lblTotGamesPlayed;
    QLabel* lblLocalScore;
    QLabel* lblRemoteScore;
    QLabel* lblFloat;
    display::Frame* frUpPile;
    display::CardImage* imgUpPile0;
    display::Frame* frRemoteHand;
    display::CardImage* imgRemote0;
    display::Frame* frLocalHand;
    display::CardImage* imgLocal0;
    display::Frame* frTable;
    display::CardImage* imgMeld0;
    chat::ChatTranscript* rtbConvo;
    QLabel* Label1;
    display::CardImage* imgStack;
    QLabel* lblScores;
    QLabel* lblStatus;
    QLabel* lblCardsleft;

    QMenu* mnuFile;
    QMenu* mnuConnect;
    QAction* mnuServer;
    QAction* mnuClient;
    QAction* mnuComputer;
    QAction* mnuQuit;
    QMenu* mnuOptions;
    QAction* mnuWarnMeld;
    QMenu* mnuHelp;
    QAction* mnuAbout;
    QMenu* mnuComputerLevel = nullptr;
    QMenu* mnuComputerSpeed = nullptr;
    QActionGroup* levels_ = nullptr;
    QActionGroup* speeds_ = nullptr;
    QAction* mnuShowLog = nullptr;
    QAction* mnuHowToPlay = nullptr;

    QList<QObject*> designControls_;
    QList<QObject*> designMenus_;
    std::unique_ptr<display::TableView> view_;
    Dialog* dialog_;
    QDockWidget* dockLog_ = nullptr;
    GameLogPanel* logPanel_ = nullptr;  // made by Panel()
    QLabel* latestLine_ = nullptr;
    std::unique_ptr<TableMarks> marks_;
    std::unique_ptr<ComputerOpponent> computer_;
    bool computerHosted_ = false;  // the window hosts the computer over a socket pair
    modResizer resizer_;
    Game game_;
    WaitEdge fairWait_;  // the wait for the other program's part of a fair round
    SessionTally tally_;
    QString connectingTo_;
    bool connectUnanswered_ = false;  // the attempt ended for want of any answer
    QTimer connectingTimer_;
    QElapsedTimer connectingFor_;
    QAction* mnuCancelConnect_ = nullptr;
    QPushButton* cancelConnect_ = nullptr;
    bool shown_ = false;
    bool unloading_ = false;
    bool picturesPrepared_ = false;
    std::unique_ptr<PortForwarding> portForwarding_;
    QDockWidget* dockSheet_ = nullptr;
    ScoreSheet* sheet_ = nullptr;
    QLabel* lastTable_ = nullptr;  // how the last round ended: the table and both hands
    DealNotice deals_;
    QString computerLevel_;  // the level of the computer opponent; empty against a friend
    QAction* mnuShowMeldable_ = nullptr;
    std::unique_ptr<RingSet> meldableRings_;
    std::unique_ptr<RingSet> hintRings_;
    std::unique_ptr<RingSet> cursorRing_;
    CardMark* dropMark_ = nullptr;
    HandDrag* handDrag_ = nullptr;
    std::vector<Integer> hintCards_;
    std::array<Integer, 4> hintPosition_{};
    int cursor_ = -1;  // the hand card the arrow keys are on
    QAction* mnuNewGame_ = nullptr;
    QAction* mnuResign_ = nullptr;
    std::unique_ptr<TablePrivacy> privacy_;
    ResumePanel* resumePanel_ = nullptr;
};

}  // namespace parlino::app
