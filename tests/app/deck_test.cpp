// Deck1: which picture each number gives, from the installed SVG deck or the built-in
// painter, and that a picture is rendered once per size.
#include <gtest/gtest.h>

#include <QImage>

#include "display/card_deck.h"
#include "game/cards.h"
#include "support/errors.h"

namespace parlino::display {
namespace {

using parlino::testing::ErrorNumber;

TEST(CardElementId, NamesTheSvgCardOfEveryCode) {
    const std::pair<int, const char*> cases[] = {
        {1, "spade_1"},    {10, "spade_10"},     {11, "spade_jack"}, {13, "spade_king"},
        {14, "diamond_1"}, {26, "diamond_king"}, {27, "club_1"},     {38, "club_queen"},
        {40, "heart_1"},   {52, "heart_king"}};
    for (const auto& [code, id] : cases) EXPECT_EQ(CardElementId(code), id) << code;
}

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
    EXPECT_TRUE(deck.Render(5, {0, 10}).isNull());
}

}  // namespace
}  // namespace parlino::display
