// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the game shows, each written once. Front ends never read these back to learn what
// happened: the Screen's typed calls tell them.
#pragma once

#include <string>

namespace parlino::text {

// --- message boxes
inline const std::string kPeerGone = "Your opponent just disappeared. Sorry.";
inline const std::string kUnableToConnect = "Unable to Connect.";
inline const std::string kServerTooOld = "Server's version is too old";
inline const std::string kSureToQuit = "Sure you want to quit?";
inline const std::string kPleaseDrawFirst = "Please Draw First";
inline const std::string kSelectThreeFirst = "Select at least 3 cards first";
inline const std::string kSelectOneFirst = "Select at least 1 card first";
inline const std::string kNotAValidMeld = "Not a Valid Meld";
inline const std::string kErrorTitle = "Error";
inline const std::string kProgramErrorTitle = "Program Error";
inline const std::string kConfirmDiscardTitle = "Confirm Discard";
// Boxes that name a card: the first part, the card's long name, the rest.
inline const std::string kMustMeld = "You must meld the ";
inline const std::string kMayNotDiscard = "You may not discard the ";
inline const std::string kItIsMeldable = ". It is meldable.";
inline const std::string kCannotMeld = "You cannot meld the ";
inline const std::string kPleaseMeld = "Please meld the ";
inline const std::string kPleaseMeldEnd = " first";
inline const std::string kWarnMeldable = "The ";
inline const std::string kWarnMeldableEnd = " is meldable. Are you sure?";
inline const std::string kDiscardThe = "Discard the ";
inline const std::string kDiscardTheEnd = "?";

// --- the address box
inline const std::string kHostPrompt = "Enter Host IP Address : ";
inline const std::string kHostTitle = "Host IP Address";
inline const std::string kHostDefault = "127.0.0.1";
inline const std::string kHostTooLong =
    "That address is longer than any host name (253 characters at most), so nothing was "
    "connected.";
inline const std::string kHostHasHiddenCharacters =
    "That address holds invisible or direction-changing characters, so nothing was connected.";

// --- the status line and the stack's caption
inline const std::string kStatusDraw = "Draw";
inline const std::string kStatusDiscard = "Discard";
inline const std::string kWaitingToDraw = "Waiting for your opponent to draw";
inline const std::string kWaitingToDiscard = "Waiting for your opponent to discard";
inline const std::string kWaitingForClient = "Waiting for client to connect... (local IP: ";
inline const std::string kWaitingForClientEnd = ")";
inline const std::string kDeckCaption = "Deck (";
inline const std::string kDeckCaptionEnd = ")";

// --- the score board
inline const std::string kYourMelded = "Your Melded Score: ";
inline const std::string kOpponentMelded = "     Opponent's Melded Score: ";
inline const std::string kGamesPlayed = "Total Games Played: ";
inline const std::string kYourScore = "Your Score: ";
inline const std::string kOpponentScore = "Your Opponent's Score: ";
inline const std::string kBothFloating = "Both Floating";
inline const std::string kYouFloat = "You Are Floating";
inline const std::string kOpponentFloats = "Your Opponent is Floating";

// --- the result window
inline const std::string kYouWonRound = "You won that round";
inline const std::string kOpponentWonRound = "Your opponent won that round";
inline const std::string kTiedRound = "You tied that round";
inline const std::string kWonGame = "You Won the Game!";
inline const std::string kLostGame = "You Lost the Game!";

// --- refusals of what the opponent sent (reported through the error reporter)
inline const std::string kFrameTooLong = "a message longer than any move, dropped";
inline const std::string kPeerKeepsRefused =
    "Your opponent's program keeps sending moves the rules refuse; the game has ended.";

inline const std::string kSilentPeerLeft = "A connection closed without a word. ";
// The score board as the window starts, shown again when the host waits anew.
inline const std::string kScoresBeforeAGame = "Become server or client to begin new game";
inline const std::string kGamesPlayedBeforeAGame = "Total Games Played:";
inline const std::string kYourScoreBeforeAGame = "Your Score:";
inline const std::string kOpponentScoreBeforeAGame = "Your Opponent's Score:";

// --- a dropped connection between two Parlinos, while the table waits
inline const std::string kConnectionLost =
    "Connection lost - waiting up to 2 minutes for your opponent to come back";
inline const std::string kOpponentBack = "Your opponent is back; the game goes on.";
inline const std::string kGiveUpWaiting = "Stop Waiting for Opponent";
inline const std::string kResumeRefused =
    "The game could not go on: the two copies of it no longer agree.";

// --- the chat transcript
inline const std::string kYouSay = "YOU: ";
inline const std::string kOpponentSays = "OPPONENT: ";

}  // namespace parlino::text
