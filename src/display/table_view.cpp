// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/table_view.h"

#include <algorithm>

#include "display/painted_once.h"
#include "display/twips.h"
#include "game/cards.h"

namespace parlino::display {

namespace {
QString LongName(int code) {
    return QString::fromStdString(GetCardName(ToInteger(code), true));
}

// A tooltip set again to what it is still tells the image and its filters of a change; a
// redraw after every resize sets the same ones on every slot.
void SetToolTip(QWidget* image, const QString& tip) {
    if (image->toolTip() != tip) image->setToolTip(tip);
}

}  // namespace

TableView::TableView(Deck& deck, Frame* frLocalHand, CardImage* imgLocal0, Frame* frRemoteHand,
                     CardImage* imgRemote0, Frame* frUpPile, CardImage* imgUpPile0, Frame* frTable,
                     CardImage* imgMeld0)
    : deck_(deck),
      frLocalHand_(frLocalHand),
      frRemoteHand_(frRemoteHand),
      frUpPile_(frUpPile),
      frTable_(frTable),
      local_{imgLocal0},
      remote_{imgRemote0},
      upPile_{imgUpPile0},
      meld_{imgMeld0} {
    // Only the elements from the window design are connected here; later slots are connected where
    // they are made. The remote hand gets no connection, so clicks on it raise no signal.
    connect(imgLocal0, &CardImage::MouseDown, this, &TableView::LocalMouseDown);
    connect(imgUpPile0, &CardImage::Click, this, &TableView::UpPileClick);
    connect(imgMeld0, &CardImage::Click, this, &TableView::MeldClick);
}

CardImage* TableView::NewSlot(CardImage* model, int index) {
    auto* image = new CardImage(deck_, index, model->parentWidget());
    image->setObjectName(model->objectName());
    image->hide();
    // Copies the unrounded twips rectangle rather than the pixel geometry, so the new slot has
    // exactly the model's size. Raising it afterwards puts higher indexes in front where cards
    // overlap.
    SetTwips(image, Twips(model));
    image->raise();
    return image;
}

void TableView::CreateHandImages() {
    // Counting from the present size makes a second call add nothing. The local size drives both
    // hands, so the two lists have to grow together.
    for (int i = static_cast<int>(local_.size()); i < kSlots; ++i) {
        remote_.push_back(NewSlot(remote_[0], i));
        local_.push_back(NewSlot(local_[0], i));
        connect(local_.back(), &CardImage::MouseDown, this, &TableView::LocalMouseDown);
    }
}

void TableView::CreateUpPile() {
    for (int i = static_cast<int>(upPile_.size()); i < kSlots; ++i) {
        upPile_.push_back(NewSlot(upPile_[0], i));
        connect(upPile_.back(), &CardImage::Click, this, &TableView::UpPileClick);
    }
}

void TableView::Assign(CardImage* image, int number) {
    // The deck hands out the picture for its current index, so these two calls belong together and
    // in this order.
    deck_.SetCardIndex(number);
    image->SetPicture(deck_.Picture());
}

void TableView::Blank(CardImage* image) {
    image->SetPicture({});
    image->SetTag("0");
    SetToolTip(image, "");
}

void TableView::RefreshHands(char which, const TableState& st, const Selection& selection) {
    const bool local = which == 'B' || which == 'L';
    const bool remote = which == 'B' || which == 'R';
    {
        PaintedOnce localOnce(frLocalHand_, local);
        PaintedOnce remoteOnce(frRemoteHand_, remote);
        for (int i = 0; i < kSlots; ++i) {
            if (local) DrawLocalSlot(i, st, selection);
            if (remote) DrawRemoteSlot(i, st);
        }
    }
    if (local) MarkOpaque(local_);
    if (remote) MarkOpaque(remote_);
    if (remote) {
        frRemoteHand_->setTitle(QString("Your Opponent's Hand (%1)").arg(st.RemoteCount));
    }
}

void TableView::DrawLocalSlot(int i, const TableState& st, const Selection& selection) {
    CardImage* slot = local_.at(static_cast<std::size_t>(i));
    const double W = Width(frLocalHand_);
    const double H = Height(frLocalHand_);
    const double w = Width(local_[0]);
    const int n = st.LocalCount;
    const Integer margin = RoundToInteger((W - (w / 4) * (n + 3)) / 2);
    if (i >= n) {
        slot->hide();
        Blank(slot);
        return;
    }
    const Integer c = st.LocalHand[i];
    if (slot->TagValue() != c) {
        Assign(slot, c);
        slot->SetTag(QString::number(c));
        SetToolTip(slot, LongName(c));
    }
    const std::string name = GetCardName(c, false);
    double top = Top(slot);
    switch (name.back()) {
        case 'H':
            top = H * 0.2;
            break;
        case 'C':
            top = H * 0.3;
            break;
        case 'D':
            top = H * 0.4;
            break;
        case 'S':
            top = H * 0.5;
            break;
        default:
            break;
    }
    SetPosition(slot, margin + i * (w / 4), top);
    slot->SetBorderStyle(selection[i]);
    slot->show();
}

void TableView::DrawRemoteSlot(int i, const TableState& st) {
    CardImage* slot = remote_.at(static_cast<std::size_t>(i));
    const int n = st.RemoteCount;
    if (i >= n) {
        slot->hide();
        slot->SetPicture({});
        slot->SetTag("0");
        return;
    }
    const double W = Width(frRemoteHand_);
    const double H = Height(frRemoteHand_);
    const double w = Width(remote_[0]);
    const Integer c = st.RemoteHand[i];
    // The player's view holds only the opponent's cards the player saw it take; a card the
    // program does not know either (a fair deal) has only its back to show.
    const int wanted = IsCardCode(c) && st.RevealMode != 0 ? c : kCardBack;
    if (slot->TagValue() != wanted) {
        Assign(slot, wanted);
        slot->SetTag(QString::number(wanted));
    }
    if (n == 1) {
        SetPosition(slot, (W - w) / 2, H / 5);
    } else {
        const Integer step = RoundToInteger((W - 2 * (W / 42) - w) / (n - 1));
        SetPosition(slot, W / 42 + i * step, H / 5);
    }
    slot->show();
}

void TableView::RefreshUpPile(const TableState& st) {
    PaintedOnce once(frUpPile_);
    const double W = Width(frUpPile_);
    const double w = Width(upPile_[0]);
    for (int i = 0; i < kSlots; ++i) {
        CardImage* slot = upPile_[static_cast<std::size_t>(i)];
        if (i + 1 > st.UpPileCount) {
            slot->hide();
            SetToolTip(slot, "");
            continue;
        }
        const Integer c = st.UpPile[i];
        Assign(slot, c);
        SetToolTip(slot, LongName(c));
        SetPosition(slot, W / 85 + w * 0.4 * i, 120);
        slot->show();
    }
    MarkOpaque(upPile_);
}

void TableView::PlaceMeld(int i) {
    const QRectF card = Twips(meld_[static_cast<std::size_t>(i)]);
    PlaceMeld(i, card.size());
}

void TableView::PlaceMeld(int i, QSizeF size) {
    const double W = Width(frTable_);
    const double H = Height(frTable_);
    const double w = Width(meld_[0]);
    const int k = i / kMeldRows;
    const int r = i % kMeldRows;
    // One move for the place and the size together.
    SetTwips(meld_[static_cast<std::size_t>(i)],
             QRectF(QPointF(W / 42 + k * w * 1.1, H / 15 + r * (H / 13)), size));
}

void TableView::RefreshMelds(const MeldTable& melds) {
    const int wanted = std::max(1, melds.ImageCount());
    while (static_cast<int>(meld_.size()) > wanted) {
        // The image may be the one whose click led here: it goes once that click is over.
        meld_.back()->hide();
        meld_.back()->deleteLater();
        meld_.pop_back();
    }
    if (melds.ImageCount() <= 1) {
        meld_[0]->hide();
        Blank(meld_[0]);
        return;
    }
    // A new column: each element is placed, emptied and brought to the front in turn, so
    // later rows and later columns lie in front.
    for (int i = 0; i < melds.ImageCount(); ++i) {
        const bool fresh =
            i >= static_cast<int>(meld_.size()) || meld_[static_cast<std::size_t>(i)]->isHidden();
        if (i >= static_cast<int>(meld_.size())) {
            meld_.push_back(NewSlot(meld_[0], i));
            connect(meld_.back(), &CardImage::Click, this, &TableView::MeldClick);
        }
        if (fresh) {
            CardImage* image = meld_[static_cast<std::size_t>(i)];
            PlaceMeld(i);
            Blank(image);
            image->raise();
            image->show();
        }
    }
    for (int i = 0; i < melds.ImageCount(); ++i) {
        ShowMeldCard(melds, i);
    }
    MarkOpaque(meld_);
}

// Shows the tag of meld image i, touching the image only when its card changed.
void TableView::ShowMeldCard(const MeldTable& melds, int i) {
    CardImage* image = meld_[static_cast<std::size_t>(i)];
    const Integer c = melds.Tag(i);
    if (image->TagValue() == c) return;
    if (c > 0) {
        Assign(image, c);
        image->SetTag(QString::number(c));
        image->setToolTip(LongName(c));
    } else {
        Blank(image);
    }
}

void TableView::RefreshMeldColumn(const MeldTable& melds, int column) {
    const int first = column * kMeldRows;
    const int end = std::min(first + kMeldRows, melds.ImageCount());
    // A column that has no images yet, or a table that shrank, needs the whole table.
    if (column < 0 || melds.ImageCount() <= 1 ||
        static_cast<int>(meld_.size()) != melds.ImageCount() ||
        meld_[static_cast<std::size_t>(first)]->isHidden()) {
        RefreshMelds(melds);
        return;
    }
    for (int i = first; i < end; ++i) {
        ShowMeldCard(melds, i);
    }
}

void TableView::RepositionMelds() {
    const QRectF card = Twips(meld_[0]);
    for (int i = 0; i < static_cast<int>(meld_.size()); ++i) {
        CardImage* image = meld_[static_cast<std::size_t>(i)];
        if (image->isHidden()) continue;
        PlaceMeld(i, card.size());
    }
    // Called after every resize: the rows' overlaps are measured again at the new size.
    for (const auto* row : {&local_, &remote_, &upPile_, &meld_}) MarkOpaque(*row);
}

// Lasts until the next local hand refresh, which sets the border from the selection again. A slot
// outside the list throws std::out_of_range.
void TableView::SetLocalBorder(int slot, int style) {
    local_.at(static_cast<std::size_t>(slot))->SetBorderStyle(style);
}

void TableView::SetUpPileBorder(int slot, int style) {
    CardImage* image = upPile_.at(static_cast<std::size_t>(slot));
    image->SetBorderStyle(style);
    // Paints at once instead of waiting for the event loop.
    image->repaint();
}

std::vector<QSize> TableView::PictureSizes() const {
    // The local hand first: it is what a player looks at when a round is dealt.
    return {PixelSize(*local_[0]), PixelSize(*upPile_[0]), PixelSize(*meld_[0]),
            PixelSize(*remote_[0])};
}

}  // namespace parlino::display
