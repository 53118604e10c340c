// SPDX-License-Identifier: GPL-3.0-or-later
// The card rows of the table: both hands, the up pile and the meld columns, laid out in
// their frames and drawn from the game's state. Nothing here changes the game; clicks on the
// images are passed on as signals.
#pragma once

#include <QObject>
#include <vector>

#include "display/card_deck.h"
#include "display/card_image.h"
#include "game/table_state.h"

namespace parlino::display {

constexpr int kSlots = 52;

class TableView : public QObject {
    Q_OBJECT
public:
    // Element 0 of each image array comes from the window design; the rest are made here.
    TableView(Deck& deck, Frame* frLocalHand, CardImage* imgLocal0, Frame* frRemoteHand,
              CardImage* imgRemote0, Frame* frUpPile, CardImage* imgUpPile0, Frame* frTable,
              CardImage* imgMeld0);

    void CreateHandImages();
    void CreateUpPile();

    // which: 'L' local hand, 'R' remote hand, 'B' both; anything else draws neither.
    void RefreshHands(char which, const TableState& st, const Selection& selection);
    void RefreshUpPile(const TableState& st);
    // Makes the meld images match the table: one column of 13 per meld, element 0 hidden
    // while the table is empty.
    void RefreshMelds(const MeldTable& melds);
    // Only the images of one column; a column not shown yet makes it the whole table.
    void RefreshMeldColumn(const MeldTable& melds, int column);
    // Lays the visible meld images out anew for the present frame and card size.
    void RepositionMelds();

    // The sizes in device pixels that the card rows show pictures at.
    std::vector<QSize> PictureSizes() const;

    void SetLocalBorder(int slot, int style);
    void SetUpPileBorder(int slot, int style);

    const std::vector<CardImage*>& Local() const { return local_; }
    const std::vector<CardImage*>& Remote() const { return remote_; }
    const std::vector<CardImage*>& UpPile() const { return upPile_; }
    const std::vector<CardImage*>& Meld() const { return meld_; }

signals:
    void LocalMouseDown(int index, int button);
    void UpPileClick(int index);
    void MeldClick(int index);

private:
    CardImage* NewSlot(CardImage* model, int index);
    void Assign(CardImage* image, int number);
    void ShowMeldCard(const MeldTable& melds, int i);
    void Blank(CardImage* image);
    void DrawLocalSlot(int i, const TableState& st, const Selection& selection);
    void DrawRemoteSlot(int i, const TableState& st);
    void PlaceMeld(int i);
    void PlaceMeld(int i, QSizeF size);

    Deck& deck_;
    Frame* frLocalHand_;
    Frame* frRemoteHand_;
    Frame* frUpPile_;
    Frame* frTable_;
    std::vector<CardImage*> local_;
    std::vector<CardImage*> remote_;
    std::vector<CardImage*> upPile_;
    std::vector<CardImage*> meld_;
};

}  // namespace parlino::display
