// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/peer_check.h"

#include <algorithm>

#include "game/encoding.h"
#include "game/oracle.h"
#include "game/rules.h"

namespace parlino {

namespace {

// Turns one text body from the other player into a move to apply, or into a refusal with an error
// number and a reason. CheckPeerBody picks a checker by the body's first characters. The checker
// parses the fields into a Move and hands it to Judge, which asks the rules whether the Remote
// seat may make it. Failures travel as a thrown Refused, so the checkers return nothing and
// CheckPeerBody turns the exception into a PeerRefusal. The game itself is only read here, through
// the const references of PeerView.
constexpr std::size_t kExcerptLength = 60;

}  // namespace

std::string Excerpt(const std::string& body) {
    std::string out;
    for (char ch : body.substr(0, kExcerptLength)) {
        const auto u = static_cast<unsigned char>(ch);
        out += u >= 0x20 && u < 0x7f ? ch : '?';
    }
    if (body.size() > kExcerptLength) out += "...";
    return out;
}

namespace {

std::string ErrorText(int number) {
    switch (number) {
        case kOverflow:
            return "Overflow";
        case kSubscriptOutOfRange:
            return "Subscript out of range";
        case kTypeMismatch:
            return "Type mismatch";
        default:
            return "Invalid procedure call or argument";
    }
}

// Thrown by Refuse and caught in CheckPeerBody. It does not derive from std::exception, so a
// handler for that type would not catch it.
struct Refused {
    int number;
    std::string reason;
};

// Since this never returns, the code after a check may rely on the condition that was checked.
[[noreturn]] void Refuse(int number, const std::string& reason) {
    throw Refused{number, reason};
}

// A number as the sender writes it: blanks, then digits, and nothing after them.
Integer Number(const std::string& field, const char* what) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    // A field that is empty or all blanks is refused here; without this test it would read as 0.
    if (i == field.size()) Refuse(kTypeMismatch, std::string("no ") + what);
    long value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') Refuse(kTypeMismatch, std::string("bad ") + what);
        value = value * 10 + (field[i] - '0');
        // Tested after each digit, so value never gets past 327679 (32767 * 10 + 9) and cannot
        // overflow, however many digits are sent.
        if (value > 32767) Refuse(kOverflow, std::string(what) + " too large");
    }
    return static_cast<Integer>(value);
}

Integer CardCode(const std::string& field) {
    const Integer c = Number(field, "card");
    if (!IsCardCode(c)) Refuse(kSubscriptOutOfRange, "no card " + field);
    return c;
}

// A card list: codes each followed by ","; the last "," may be missing. Every code once.
std::vector<Integer> CardList(const std::string& text) {
    std::vector<Integer> cards;
    std::size_t start = 0;
    // For "3,5," start equals the length after the last comma and the loop ends without an empty
    // item. "3,,5" does yield an empty field, which Number refuses. An empty text gives an empty
    // list, so a caller that needs cards must check for that.
    while (start < text.size()) {
        const auto comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        // Tested before the next field is parsed, so a 53rd entry is refused unread and the search
        // for repeats stays short.
        if (cards.size() >= kNumCards) Refuse(kSubscriptOutOfRange, "more than 52 cards");
        const Integer c = CardCode(text.substr(start, end - start));
        if (std::find(cards.begin(), cards.end(), c) != cards.end())
            Refuse(kInvalidCall, "a card twice");
        cards.push_back(c);
        // With no comma left, end is the text's length, so start lands one past it and the loop
        // stops.
        start = end + 1;
    }
    return cards;
}

bool Holds(const TableState& st, Side side, Integer card) {
    return rules::FindInHand(st, side, card) >= 0;
}

// The rules' verdict on the move from the sender's seat.
void Judge(const PeerView& v, const Move& move, MeldCards* meld = nullptr) {
    const rules::Refusal r = rules::IsLegal(v.st, v.melds, Side::Remote, move, meld);
    if (r != rules::Refusal::None) Refuse(kInvalidCall, rules::Reason(r));
}

void CheckDeal(const std::string& body, const PeerView& v, Move& m) {
    m.kind = Move::Kind::Deal;
    std::string list = body.substr(kDealListFrom - 1);
    // For a list of blanks the search gives npos, which min cuts to the list's length, so the
    // whole list is erased.
    list.erase(0, std::min(list.find_first_not_of(' '), list.size()));
    m.cards = CardList(list);
    // CardList has already refused repeats and a 53rd entry, so what this catches is a list that
    // is too short.
    if (m.cards.size() != kNumCards) Refuse(kSubscriptOutOfRange, "not 52 cards");
    Judge(v, m);
}

void CheckDraw(const std::string& body, const PeerView& v, Move& m) {
    m.kind = Move::Kind::DrawStack;
    // The card drawn is this side's own top card; the code sent is only compared with it.
    const std::string field = body.substr(kMoveFieldFrom - 1);
    // The code is optional: a blank field leaves m.cards empty, but a field with anything else in
    // it must be a valid card code.
    if (field.find_first_not_of(' ') != std::string::npos) m.cards = {CardCode(field)};
    if (v.st.RemoteCount >= kNumCards) Refuse(kSubscriptOutOfRange, "no room in its hand");
    Judge(v, m);
}

void CheckTake(const std::string& body, const PeerView& v, Move& m) {
    m.kind = Move::Kind::TakeUp;
    m.index = Number(body.substr(kMoveFieldFrom - 1), "position");
    // Positions count from 0: with an UpPileCount of 5, position 4 passes and 5 is refused. Number
    // gives no negative value, so no lower bound is tested.
    if (m.index > v.st.UpPileCount - 1) Refuse(kSubscriptOutOfRange, "no such up-pile position");
    Judge(v, m);
}

void CheckDiscard(const std::string& body, const PeerView& v, Move& m) {
    m.kind = Move::Kind::Discard;
    const Integer card = CardCode(body.substr(kMoveFieldFrom - 1));
    m.cards = {card};
    // Comes before Judge so that a card missing from the sender's hand gets its own error number
    // and reason; Judge reports its refusals as kInvalidCall.
    if (!Holds(v.st, Side::Remote, card)) Refuse(kSubscriptOutOfRange, "a card it does not hold");
    Judge(v, m);
}

// A meld body names the whole meld; the move is the hand cards in it, the column's own
// cards left out.
void CheckMeld(const std::string& body, const PeerView& v, Move& m) {
    // A body without the new-meld prefix is read as a lay-off, and the column stays empty for a
    // new meld, so there every listed card counts as a hand card.
    const bool isNew = body.compare(0, kNewMeldBody.size(), kNewMeldBody) == 0;
    std::string list;
    MeldCards column;
    if (isNew) {
        m.kind = Move::Kind::Meld;
        list = body.substr(kNewMeldListFrom - 1);
    } else {
        m.kind = Move::Kind::LayOff;
        // kLayOffListFrom is 1-based, so index kLayOffListFrom - 2 is the character just before
        // the list. The size test must come first: it keeps that index, and the later substr,
        // within the body.
        if (body.size() < kLayOffListFrom - 1 || body[kLayOffListFrom - 2] != ':')
            Refuse(kTypeMismatch, "bad meld column");
        m.index = Number(body.substr(kLayOffColumnAt, kLayOffColumnWidth), "meld column");
        if (m.index >= v.melds.ColumnCount()) Refuse(kSubscriptOutOfRange, "no such meld column");
        column = ColumnCards(v.melds, m.index);
        list = body.substr(kLayOffListFrom - 1);
    }
    list.erase(0, std::min(list.find_first_not_of(' '), list.size()));
    const MeldCards whole = CardList(list);
    if (whole.size() > static_cast<std::size_t>(kMeldRows))
        Refuse(kSubscriptOutOfRange, "more cards than a column has rows");
    // If the column holds 4, 5, 6 and the body lists 4, 5, 6, 7, the move becomes just 7.
    for (Integer c : whole) {
        if (std::find(column.begin(), column.end(), c) == column.end()) m.cards.push_back(c);
    }
    MeldCards meld;
    Judge(v, m, &meld);
    // The sizes add up only if the body named every card of the column. With column 4, 5, 6 a list
    // of 4, 5, 6, 7 passes (1 + 3 = 4), while 5, 6, 7 is refused (1 + 3 is not 3).
    if (m.cards.size() + column.size() != whole.size())
        Refuse(kInvalidCall, "cards of the column left out");
    // The meld that IsLegal filled in must equal the list sent, so a legal move described by a
    // different list is still refused.
    if (meld != whole) Refuse(kInvalidCall, "not a meld its rules allow");
}

}  // namespace

PeerRefusal CheckPeerBody(const std::string& body, const PeerView& view, PeerMove& move) {
    move = PeerMove{};
    // A prefix taken from position 0 cannot throw; a body shorter than the kind just gives a
    // shorter string.
    const std::string kind2 = body.substr(0, kKindLength);
    const std::string kind4 = body.substr(0, kMoveKindLength);
    try {
        if (kind2 == kChatBody) {
            move.kind = PeerMove::Kind::Chat;
        } else if (kind2 == kOldServerBody) {
            // Only a server speaks of its version; a client sending it is a wrong-role body.
            if (view.st.Role != kClient)
                Refuse(kInvalidCall, "the server's version mark from the client");
            move.kind = PeerMove::Kind::OldServer;
        } else if (kind2 == kDealBody) {
            move.kind = PeerMove::Kind::Play;
            CheckDeal(body, view, move.move);
        } else if (kind4 == kDrawBody) {
            move.kind = PeerMove::Kind::Play;
            CheckDraw(body, view, move.move);
        } else if (kind4 == kTakeBody) {
            move.kind = PeerMove::Kind::Play;
            CheckTake(body, view, move.move);
        } else if (kind4 == kDiscardBody) {
            move.kind = PeerMove::Kind::Play;
            CheckDiscard(body, view, move.move);
        } else if (kind4 == kMeldBody) {
            move.kind = PeerMove::Kind::Play;
            CheckMeld(body, view, move.move);
        }
    } catch (const Refused& r) {
        // The checker may have set the kind and some fields before it threw; the reset keeps a
        // half-read move from reaching the caller.
        move = PeerMove{};
        return {r.number, ErrorText(r.number), {Excerpt(body), r.reason}};
    } catch (const RuntimeError& e) {
        // A RuntimeError raised below the checkers is reported in the same shape, its description
        // serving as the reason too.
        move = PeerMove{};
        return {e.Number(), e.Description(), {Excerpt(body), e.Description()}};
    }
    return {};
}

}  // namespace parlino
