// SPDX-License-Identifier: GPL-3.0-or-later
// Deck1: the picture for a picture number, a card face (1-52), the card back (62) or the
// empty stack (56). Faces and back come from an installed SVG card deck, or from our own
// painter where none is installed; the empty stack is always our own. Pictures are
// rendered at the device-pixel size they are shown at and kept, so redraws and repeated
// sizes render nothing.
//
// Rendering is done by a worker thread, started when the first picture is wanted: it loads
// the deck, renders the pictures for the sizes the window asks for ahead of need, and after
// a resize renders the new size while the pictures of the old one stand in, scaled.
#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "display/card_painter.h"

class QPainter;

namespace parlino::display {

class PictureWorker;

// What an image shows: a picture number, or 0 for the empty picture.
struct CardPicture {
    int Number = 0;
    bool Empty() const { return Number == 0; }
    bool operator==(const CardPicture&) const = default;
};

class Deck : public QObject {
    Q_OBJECT
public:
    // The SVG deck at svgPath; an empty or unreadable path gives the built-in pictures.
    // Nothing is loaded yet.
    explicit Deck(const QString& svgPath);
    ~Deck() override;

    // Where the named deck (for example "anglo") is installed, or empty.
    static QString FindDeck(const QString& name);
    static bool ValidNumber(int number);

    // Whether the SVG deck is in use; waits for it to be loaded.
    bool UsesSvg() const;
    // Whether the worker has been started (the deck is being or has been loaded).
    bool Started() const { return worker_ != nullptr; }

    // Makes number the current picture number; anything but 1-52, 56 and 62 is refused
    // with a run-time error.
    void SetCardIndex(int number);
    // The picture for the current number.
    CardPicture Picture() const;

    // The picture drawn at exactly size device pixels, from the cache where it can be,
    // otherwise rendered at once (and waited for).
    QPixmap Render(int number, QSize size) const;
    // Draws the picture into target, which is size device pixels large: the exact picture if
    // it is ready; else one of another size (as it is when within a pixel, else scaled),
    // while the exact one is rendered in the background (Arrived tells when); only when there
    // is neither does it wait for a render.
    void Draw(QPainter& p, const QRectF& target, int number, QSize size) const;
    // Renders every picture at each of these sizes in the background, ahead of need, in
    // place of whatever was asked for earlier and not yet begun.
    void Prepare(const std::vector<QSize>& sizes) const;
    // Waits until the background work is done and its pictures are in the cache, at most
    // timeout; true if it is (tests and benchmarks).
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

    // Pictures rendered so far, in the background or not.
    int Renders() const { return renders_; }
    // Of them, those the caller had to wait for.
    int WaitedRenders() const { return waited_; }
    // Draws that showed a picture of another size scaled, for want of the exact one.
    int StandIns() const { return standIns_; }
    int Fetches() const { return fetches_; }

signals:
    // The picture of number at size pixels is ready in the cache.
    void Arrived(int number, QSize size) const;

private:
    PictureWorker& Worker() const;
    // On the window's thread: moves what the worker finished into the cache.
    void TakeArrivals() const;
    void Keep(int number, QSize size, QPixmap pixmap) const;
    const QPixmap* Cached(int number, QSize size) const;
    // The best picture of number at another size to show for size, or null.
    const QPixmap* StandIn(int number, QSize size) const;
    void Request(int number, QSize size) const;

    struct Finished {
        int Number;
        QSize Size;
        QImage Image;
    };

    QString svgPath_;
    int current_ = 0;
    mutable std::unique_ptr<PictureWorker> worker_;
    mutable QCache<quint64, QPixmap> cache_;
    // The sizes each number has been rendered at, to find a stand-in.
    mutable std::unordered_map<int, std::vector<QSize>> sizes_;
    mutable std::unordered_set<quint64> pending_;
    mutable std::mutex inboxMutex_;
    mutable std::vector<Finished> inbox_;
    mutable int renders_ = 0;
    mutable int waited_ = 0;
    mutable int standIns_ = 0;
    mutable int fetches_ = 0;
};

}  // namespace parlino::display
