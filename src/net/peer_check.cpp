#include "net/peer_check.h"

#include <algorithm>

#include "game/encoding.h"
#include "game/rules.h"

namespace parlino {

namespace {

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

struct Refused {
    int number;
    std::string reason;
};

[[noreturn]] void Refuse(int number, const std::string& reason) {
    throw Refused{number, reason};
}

// A number as the sender writes it: blanks, then digits, and nothing after them.
Integer Number(const std::string& field, const char* what) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) Refuse(kTypeMismatch, std::string("no ") + what);
    long value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') Refuse(kTypeMismatch, std::string("bad ") + what);
        value = value * 10 + (field[i] - '0');
        if (value > 32767) Refuse(kOverflow, std::string(what) + " too large");
    }
    return static_cast<Integer>(value);
}

Integer CardCode(const std::string& field) {
    const Integer c = Number(field, "card");
    if (c < 1 || c > kNumCards) Refuse(kSubscriptOutOfRange, "no card " + field);
    return c;
}

// A card list: codes each followed by ","; the last "," may be missing. Every code once.
std::vector<Integer> CardList(const std::string& text) {
    std::vector<Integer> cards;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        if (cards.size() >= kNumCards) Refuse(kSubscriptOutOfRange, "more than 52 cards");
        const Integer c = CardCode(text.substr(start, end - start));
        if (std::find(cards.begin(), cards.end(), c) != cards.end())
            Refuse(kInvalidCall, "a card twice");
        cards.push_back(c);
        start = end + 1;
    }
    return cards;
}

bool Holds(const TableState& st, Side side, Integer card) {
    return rules::FindInHand(st, side, card) >= 0;
}

// Its move: its turn, in a round, and the draw made (or not yet made).
void SendersTurn(const PeerView& v, bool drawn) {
    if (!v.roundInPlay || v.st.MyTurn != 0) Refuse(kInvalidCall, "not the opponent's turn");
    if ((v.st.HasDrawn != 0) != drawn)
        Refuse(kInvalidCall, drawn ? "before its draw" : "a second draw");
}

void CheckDeal(const std::string& body, const PeerView& v, PeerMove& m) {
    m.kind = PeerMove::Kind::Deal;
    std::string list = body.substr(kDealListFrom - 1);
    list.erase(0, std::min(list.find_first_not_of(' '), list.size()));
    m.cards = CardList(list);
    if (m.cards.size() != kNumCards) Refuse(kSubscriptOutOfRange, "not 52 cards");
    if (!v.isClient) Refuse(kInvalidCall, "a deal from the client");
    if (v.roundInPlay) Refuse(kInvalidCall, "a deal in the middle of a round");
}

void CheckDraw(const std::string& body, const PeerView& v, PeerMove& m) {
    m.kind = PeerMove::Kind::Draw;
    // The card drawn is this side's own top card; the code sent is only compared with it.
    const std::string field = body.substr(kMoveFieldFrom - 1);
    if (field.find_first_not_of(' ') != std::string::npos) m.number = CardCode(field);
    if (v.st.RemoteCount >= kNumCards) Refuse(kSubscriptOutOfRange, "no room in its hand");
    SendersTurn(v, false);
    if (v.st.StackCount <= 0) Refuse(kInvalidCall, "a draw from an empty stack");
    // Both copies hold the same stack: a different card means they have come apart.
    if (m.number != 0 && v.st.Stack[v.st.StackCount - 1] != m.number)
        Refuse(kInvalidCall, "not the top card");
}

void CheckTake(const std::string& body, const PeerView& v, PeerMove& m) {
    m.kind = PeerMove::Kind::Take;
    m.number = Number(body.substr(kMoveFieldFrom - 1), "position");
    const int top = v.st.UpPileCount - 1;
    if (m.number > top) Refuse(kSubscriptOutOfRange, "no such up-pile position");
    SendersTurn(v, false);
    if (m.number == top) return;
    const TableState seat = SenderSeat(v.st, v.turn);
    if (!rules::MayTakeFromBelow(seat, v.melds, v.st.UpPile[m.number]))
        Refuse(kInvalidCall, "a card it cannot meld");
}

void CheckDiscard(const std::string& body, const PeerView& v, PeerMove& m) {
    m.kind = PeerMove::Kind::Discard;
    m.number = CardCode(body.substr(kMoveFieldFrom - 1));
    if (!Holds(v.st, Side::Remote, static_cast<Integer>(m.number)))
        Refuse(kSubscriptOutOfRange, "a card it does not hold");
    SendersTurn(v, true);
    const TableState seat = SenderSeat(v.st, v.turn);
    if (rules::MayDiscard(seat, v.melds, static_cast<Integer>(m.number)) !=
        rules::DiscardRefusal::None)
        Refuse(kInvalidCall, "a discard its rules forbid");
}

void CheckMeld(const std::string& body, const PeerView& v, PeerMove& m) {
    const bool isNew = body.compare(0, kNewMeldBody.size(), kNewMeldBody) == 0;
    std::string list;
    MeldCards column;
    if (isNew) {
        m.kind = PeerMove::Kind::NewMeld;
        list = body.substr(kNewMeldListFrom - 1);
    } else {
        m.kind = PeerMove::Kind::LayOff;
        if (body.size() < kLayOffListFrom - 1 || body[kLayOffListFrom - 2] != ':')
            Refuse(kTypeMismatch, "bad meld column");
        m.column = Number(body.substr(kLayOffColumnAt, kLayOffColumnWidth), "meld column");
        if (m.column >= v.melds.ColumnCount()) Refuse(kSubscriptOutOfRange, "no such meld column");
        column = ColumnCards(v.melds, m.column);
        list = body.substr(kLayOffListFrom - 1);
    }
    list.erase(0, std::min(list.find_first_not_of(' '), list.size()));
    m.cards = CardList(list);
    if (m.cards.size() > static_cast<std::size_t>(kMeldRows))
        Refuse(kSubscriptOutOfRange, "more cards than a column has rows");
    SendersTurn(v, true);
    std::vector<Integer> laid;
    for (Integer c : m.cards) {
        if (std::find(column.begin(), column.end(), c) != column.end()) continue;
        if (!Holds(v.st, Side::Remote, c)) Refuse(kInvalidCall, "a card it does not hold");
        laid.push_back(c);
    }
    if (laid.size() + column.size() != m.cards.size())
        Refuse(kInvalidCall, "cards of the column left out");
    MeldCards meld;
    if (rules::MayLayDown(laid, v.turn.mustMeld, !isNew, column, &meld) !=
            rules::LayDownRefusal::None ||
        meld != m.cards)
        Refuse(kInvalidCall, "not a meld its rules allow");
}

}  // namespace

TableState SenderSeat(const TableState& st, const PeerTurn& turn) {
    TableState seat;
    seat.Stack = st.Stack;
    seat.StackCount = st.StackCount;
    seat.LocalHand = st.RemoteHand;
    seat.LocalCount = st.RemoteCount;
    seat.RemoteHand = st.LocalHand;
    seat.RemoteCount = st.LocalCount;
    seat.UpPile = st.UpPile;
    seat.UpPileCount = st.UpPileCount;
    seat.MyTurn = st.MyTurn == 0 ? kTrue : kFalse;
    seat.HasDrawn = st.HasDrawn;
    seat.MustMeldCard = turn.mustMeld;
    seat.NoDiscardCard = turn.noDiscard;
    seat.LocalFloating = st.RemoteFloating;
    seat.RemoteFloating = st.LocalFloating;
    return seat;
}

PeerRefusal CheckPeerBody(const std::string& body, const PeerView& view, PeerMove& move) {
    move = PeerMove{};
    const std::string kind2 = body.substr(0, kKindLength);
    const std::string kind4 = body.substr(0, kMoveKindLength);
    try {
        if (kind2 == kChatBody) {
            move.kind = PeerMove::Kind::Chat;
        } else if (kind2 == kOldServerBody) {
            // Only a server speaks of its version; a client sending it is a wrong-role body.
            if (!view.isClient) Refuse(kInvalidCall, "the server's version mark from the client");
            move.kind = PeerMove::Kind::OldServer;
        } else if (kind2 == kDealBody) {
            CheckDeal(body, view, move);
        } else if (kind4 == kDrawBody) {
            CheckDraw(body, view, move);
        } else if (kind4 == kTakeBody) {
            CheckTake(body, view, move);
        } else if (kind4 == kDiscardBody) {
            CheckDiscard(body, view, move);
        } else if (kind4 == kMeldBody) {
            CheckMeld(body, view, move);
        }
    } catch (const Refused& r) {
        move = PeerMove{};
        return {r.number, ErrorText(r.number), {Excerpt(body), r.reason}};
    } catch (const RuntimeError& e) {
        move = PeerMove{};
        return {e.Number(), e.Description(), {Excerpt(body), e.Description()}};
    }
    return {};
}

}  // namespace parlino
