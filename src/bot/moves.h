// The moves the computer opponent can make, the ones the rules allow in the present position,
// and making a move through the same clicks the window would send.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/game.h"

namespace parlino::bot {

struct Move {
    enum class Kind { DrawStack, TakeUp, Meld, LayOff, Discard };
    Kind kind = Kind::DrawStack;
    int index = -1;              // TakeUp: up-pile position; LayOff: meld column
    std::vector<Integer> cards;  // Meld, LayOff: the hand cards laid; Discard: the one card
    bool operator==(const Move&) const = default;
};

std::string Describe(const Move& move);

// What the bot may look at: its own hand and everything on the table, never the opponent's
// hand or the order of the stack.
struct View {
    const TableState& st;
    const MeldTable& table;
    bool settled = false;

    static View Of(const Game& g) { return {g.State(), g.Melds(), g.RoundSettled()}; }
    std::vector<Integer> Hand() const;
    bool ToDraw() const { return st.MyTurn != 0 && st.HasDrawn == 0 && !settled; }
    bool ToPlay() const { return st.MyTurn != 0 && st.HasDrawn != 0 && !settled; }
};

// The draws the rules allow: the stack while it holds cards, the top of the up pile, and a
// card below the top only when the card can really be laid down afterwards.
std::vector<Move> LegalDraws(const View& v);

// New melds that can be made from `hand` (sets of three or four, runs of three or more); with
// a card that must be melded, only those that include it.
std::vector<Move> MeldsFrom(const std::vector<Integer>& hand, Integer mustMeld);

// Lay-offs of cards of `hand` onto the columns of `table`; one move per way of extending a
// column, each extension as a whole.
std::vector<Move> LayOffsFrom(const std::vector<Integer>& hand, const MeldTable& table,
                              Integer mustMeld);

// Whether the rules let the card go as the discard that ends the turn.
bool DiscardAllowed(const TableState& st, const MeldTable& table, Integer card);

// Every move allowed once the player has drawn: melds, lay-offs and discards.
std::vector<Move> LegalPlays(const View& v);

// Makes the move with the window's clicks; the Screen must answer Yes to the confirmation.
void Perform(Game& g, const Move& move);

}  // namespace parlino::bot
