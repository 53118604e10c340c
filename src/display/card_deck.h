// Deck1: the picture for a picture number, a card face (1-52), the card back (62) or the
// empty stack (56). Faces and back come from an installed SVG card deck, or from our own
// painter where none is installed; the empty stack is always our own. Pictures are
// rendered at the device-pixel size they are shown at and kept, so redraws and repeated
// sizes render nothing.
#pragma once

#include <QCache>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

class QSvgRenderer;
class QPainter;

namespace parlino::display {

// What an image shows: a picture number, or 0 for the empty picture.
struct CardPicture {
    int Number = 0;
    bool Empty() const { return Number == 0; }
    bool operator==(const CardPicture&) const = default;
};

class Deck {
public:
    // The SVG deck at svgPath; an empty or unreadable path gives the built-in pictures.
    explicit Deck(const QString& svgPath);
    ~Deck();
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    // Where the named deck (for example "anglo") is installed, or empty.
    static QString FindDeck(const QString& name);
    static bool ValidNumber(int number);

    bool UsesSvg() const { return svg_ != nullptr; }

    // Makes number the current picture number; anything but 1-52, 56 and 62 is refused
    // with a run-time error.
    void SetCardIndex(int number);
    // The picture for the current number.
    CardPicture Picture() const;

    // The picture drawn at exactly size device pixels, from the cache where it can be.
    QPixmap Render(int number, QSize size) const;

    int Renders() const { return renders_; }
    int Fetches() const { return fetches_; }

private:
    void Draw(QPainter& p, int number, QSize size) const;
    void DrawFace(QPainter& p, int number, QSize size) const;
    void DrawBack(QPainter& p, QSize size) const;
    static void DrawEmptyStack(QPainter& p, QSize size);

    std::unique_ptr<QSvgRenderer> svg_;
    int current_ = 0;
    mutable QCache<quint64, QPixmap> cache_;
    mutable int renders_ = 0;
    mutable int fetches_ = 0;
};

// The SVG element that shows a card code, for example "heart_queen" for the Queen of Hearts.
QString CardElementId(int code);

}  // namespace parlino::display
