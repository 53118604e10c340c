// SPDX-License-Identifier: GPL-3.0-or-later
// Deck1: which picture each number gives, from the installed SVG deck or the built-in
// painter, and that a picture is rendered once per size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "display/card_deck.h"
#include "game/cards.h"
#include "support/errors.h"

namespace parlino::display {
namespace {

using parlino::testing::ErrorNumber;

// Checks how card numbers map to pictures, and when the deck renders them. The tests compare
// rendered images pixel by pixel and read the deck's counters: Renders for all rendering,
// WaitedRenders for renders the caller had to wait for, and StandIns for paints that used a scaled
// picture of another size. The tests that accept either source of pictures take their path from
// AnyDeck.
TEST(CardElementId, NamesTheSvgCardOfEveryCode) {
    // The suits follow one another in blocks of 13: spades from 1, diamonds from 14, clubs from 27
    // and hearts from 40. Code 38 is thus the twelfth club, the queen.
    const std::pair<int, const char*> cases[] = {
        {1, "spade_1"},    {10, "spade_10"},     {11, "spade_jack"}, {13, "spade_king"},
        {14, "diamond_1"}, {26, "diamond_king"}, {27, "club_1"},     {38, "club_queen"},
        {40, "heart_1"},   {52, "heart_king"}};
    for (const auto& [code, id] : cases) EXPECT_EQ(CardElementId(code), id) << code;
}

// True when all pixels are fully transparent, which is how a picture that was not drawn shows
// itself.
bool Blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) return false;
        }
    }
    return true;
}

void ExpectEveryPictureDrawn(const Deck& deck, QSize size) {
    QImage previous;
    for (int n = 1; n <= 62; ++n) {
        if (!Deck::ValidNumber(n)) continue;
        const QImage image = deck.Render(n, size).toImage();
        ASSERT_EQ(image.size(), size) << n;
        EXPECT_FALSE(Blank(image)) << n;
        // Compares with the picture before it, so a deck that gives the same image for
        // neighbouring numbers fails.
        EXPECT_NE(image, previous) << n;
        previous = image;
    }
}

TEST(Deck, BuiltInPicturesCoverEveryNumber) {
    Deck deck("");
    EXPECT_FALSE(deck.UsesSvg());
    ExpectEveryPictureDrawn(deck, {73, 105});
}

TEST(Deck, InstalledDeckDrawsEveryCardOnceForEachSize) {
    const QString path = Deck::FindDeck("anglo");
    if (path.isEmpty()) GTEST_SKIP() << "no SVG card deck installed";
    Deck deck(path);
    ASSERT_TRUE(deck.UsesSvg());
    ExpectEveryPictureDrawn(deck, {73, 105});
    // Counted after the whole set was drawn, so asking for 7 again at that size must come from the
    // store, while the doubled size costs one more render.
    const int renders = deck.Renders();
    deck.Render(7, {73, 105});
    EXPECT_EQ(deck.Renders(), renders);
    deck.Render(7, {146, 210});
    EXPECT_EQ(deck.Renders(), renders + 1);

    // The empty stack is the program's own picture whatever deck is installed.
    Deck builtIn("");
    EXPECT_EQ(deck.Render(kEmptyStack, {50, 70}).toImage(),
              builtIn.Render(kEmptyStack, {50, 70}).toImage());
}

TEST(Deck, RefusesNumbersThatNameNoPicture) {
    Deck deck("");
    for (int n : {0, -1, 53, 55, 57, 61, 63}) {
        EXPECT_EQ(ErrorNumber([&] { deck.SetCardIndex(n); }), 380) << n;
    }
    deck.SetCardIndex(kCardBack);
    EXPECT_EQ(deck.Picture().Number, kCardBack);
    // A valid number with a size of no width gives a null picture instead of an error.
    EXPECT_TRUE(deck.Render(5, {0, 10}).isNull());
}

// The deck the window would use: the installed one, or the built-in pictures.
QString AnyDeck() {
    return Deck::FindDeck("anglo");
}

QImage Drawn(const Deck& deck, int number, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent so that Blank can tell whether Draw put anything on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    deck.Draw(p, QRectF(QPointF(0, 0), QSizeF(size)), number, size);
    return image;
}

TEST(Deck, LoadsNothingUntilAPictureIsWanted) {
    Deck deck(AnyDeck());
    EXPECT_FALSE(deck.Started());
    deck.SetCardIndex(7);
    EXPECT_EQ(deck.Picture().Number, 7);
    EXPECT_FALSE(deck.Started()) << "naming a picture renders nothing";
    EXPECT_FALSE(deck.Render(7, {30, 40}).isNull());
    EXPECT_TRUE(deck.Started());
}

TEST(Deck, PreparedPicturesAreDrawnWithoutWaiting) {
    Deck deck(AnyDeck());
    const QSize size(73, 105);
    // The size is given twice on purpose: the repeat must not add renders.
    deck.Prepare({size, size});
    ASSERT_TRUE(deck.WaitUntilIdle(std::chrono::seconds(60)));
    // The 52 cards, the card back and the empty stack make 54.
    EXPECT_EQ(deck.Renders(), 54) << "every picture once, however often its size is asked for";
    EXPECT_EQ(deck.WaitedRenders(), 0);
    for (int n : {1, 26, 52, kCardBack, kEmptyStack}) {
        EXPECT_FALSE(Blank(Drawn(deck, n, size))) << n;
        EXPECT_EQ(Drawn(deck, n, size), deck.Render(n, size).toImage()) << n;
    }
    EXPECT_EQ(deck.Renders(), 54);
    EXPECT_EQ(deck.WaitedRenders(), 0);
    EXPECT_EQ(deck.StandIns(), 0);
}

TEST(Deck, ANewSizeShowsTheOldPictureScaledUntilItsOwnArrives) {
    Deck deck(AnyDeck());
    const QSize old(73, 105), wider(90, 120);
    // Render waits for its picture, so the counter is read after this call, and later checks
    // compare against that value.
    deck.Render(9, old);
    const int waited = deck.WaitedRenders();
    // The spy must be connected before the first paint at the new size, since that paint is what
    // requests the picture.
    QSignalSpy arrived(&deck, &Deck::Arrived);

    const QImage standIn = Drawn(deck, 9, wider);
    EXPECT_FALSE(Blank(standIn));
    EXPECT_EQ(deck.StandIns(), 1);
    EXPECT_EQ(deck.WaitedRenders(), waited) << "the paint did not wait for a render";

    ASSERT_TRUE(deck.WaitUntilIdle(std::chrono::seconds(60)));
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.front().at(0).toInt(), 9);
    EXPECT_EQ(arrived.front().at(1).toSize(), wider);
    const QImage exact = Drawn(deck, 9, wider);
    // Still 1: the second paint used the exact picture, not a scaled one.
    EXPECT_EQ(deck.StandIns(), 1);
    EXPECT_EQ(exact, deck.Render(9, wider).toImage());
    EXPECT_EQ(deck.WaitedRenders(), waited);

    // With nothing to stand in, the paint has the picture rendered and waits for it.
    EXPECT_FALSE(Blank(Drawn(deck, 10, wider)));
    EXPECT_EQ(deck.WaitedRenders(), waited + 1);
}

}  // namespace
}  // namespace parlino::display
