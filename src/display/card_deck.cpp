// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/card_deck.h"

#include <QPainter>
#include <QStandardPaths>
#include <cstdlib>

#include "display/picture_worker.h"
#include "errors/runtime_error.h"
#include "game/cards.h"

namespace parlino::display {

namespace {
// Enough for every picture of a full table at a large screen size, twice over.
constexpr int kCacheKilobytes = 96 * 1024;

quint64 Key(int number, QSize size) {
    return (static_cast<quint64>(number) << 40) | (static_cast<quint64>(size.width()) << 20) |
           static_cast<quint64>(size.height());
}

bool Near(QSize a, QSize b) {
    return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

// Every picture number, the card faces first.
std::vector<int> AllNumbers() {
    std::vector<int> numbers;
    for (int code = 1; code <= kNumCards; ++code) numbers.push_back(code);
    numbers.push_back(kCardBack);
    numbers.push_back(kEmptyStack);
    return numbers;
}
}  // namespace

Deck::Deck(const QString& svgPath) : svgPath_(svgPath), cache_(kCacheKilobytes) {}

Deck::~Deck() {
    // The worker goes first: nothing may arrive for a deck that is gone.
    worker_.reset();
}

QString Deck::FindDeck(const QString& name) {
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  "aisleriot/cards/" + name + ".svgz");
}

bool Deck::ValidNumber(int number) {
    return IsCardCode(number) || number == kCardBack || number == kEmptyStack;
}

bool Deck::UsesSvg() const {
    return Worker().UsesSvg();
}

void Deck::SetCardIndex(int number) {
    if (!ValidNumber(number)) throw RuntimeError(380, "Invalid property value");
    current_ = number;
}

CardPicture Deck::Picture() const {
    if (current_ == 0) throw RuntimeError(380, "Invalid property value");
    ++fetches_;
    return {current_};
}

PictureWorker& Deck::Worker() const {
    if (!worker_) {
        worker_ =
            std::make_unique<PictureWorker>(svgPath_, [this](int number, QSize size, QImage image) {
                bool first = false;
                {
                    std::lock_guard lock(inboxMutex_);
                    first = inbox_.empty();
                    inbox_.push_back({number, size, std::move(image)});
                }
                // One call on the window's thread takes everything that has come meanwhile.
                if (first) {
                    QMetaObject::invokeMethod(
                        const_cast<Deck*>(this), [this] { TakeArrivals(); }, Qt::QueuedConnection);
                }
            });
    }
    return *worker_;
}

void Deck::TakeArrivals() const {
    std::vector<Finished> arrived;
    {
        std::lock_guard lock(inboxMutex_);
        arrived.swap(inbox_);
    }
    for (Finished& f : arrived) {
        pending_.erase(Key(f.Number, f.Size));
        ++renders_;
        Keep(f.Number, f.Size, QPixmap::fromImage(std::move(f.Image)));
    }
    for (const Finished& f : arrived) emit Arrived(f.Number, f.Size);
}

void Deck::Keep(int number, QSize size, QPixmap pixmap) const {
    const int kilobytes = std::max(1, size.width() * size.height() * 4 / 1024);
    if (cache_.insert(Key(number, size), new QPixmap(std::move(pixmap)), kilobytes)) {
        std::vector<QSize>& sizes = sizes_[number];
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
}

const QPixmap* Deck::Cached(int number, QSize size) const {
    return cache_.object(Key(number, size));
}

const QPixmap* Deck::StandIn(int number, QSize size) const {
    auto found = sizes_.find(number);
    if (found == sizes_.end()) return nullptr;
    const QPixmap* best = nullptr;
    const auto better = [&](const QPixmap* p) {
        if (!best) return true;
        if (Near(p->size(), size) != Near(best->size(), size)) return Near(p->size(), size);
        return p->width() * p->height() > best->width() * best->height();
    };
    std::vector<QSize>& sizes = found->second;
    // Sizes the cache has let go of are forgotten on the way. A picture within a pixel of
    // the size is best; otherwise the largest, which scales down best.
    std::erase_if(sizes, [&](QSize s) {
        const QPixmap* p = Cached(number, s);
        if (p && better(p)) best = p;
        return p == nullptr;
    });
    return best;
}

void Deck::Request(int number, QSize size) const {
    if (pending_.insert(Key(number, size)).second) Worker().Queue(number, size);
}

QPixmap Deck::Render(int number, QSize size) const {
    if (!ValidNumber(number) || size.isEmpty()) return {};
    if (const QPixmap* hit = Cached(number, size)) return *hit;
    QPixmap pixmap = QPixmap::fromImage(Worker().RenderNow(number, size));
    ++renders_;
    ++waited_;
    Keep(number, size, pixmap);
    return pixmap;
}

void Deck::Draw(QPainter& p, const QRectF& target, int number, QSize size) const {
    if (!ValidNumber(number) || size.isEmpty()) return;
    if (const QPixmap* exact = Cached(number, size)) {
        p.drawPixmap(target, *exact, QRectF(exact->rect()));
        return;
    }
    if (const QPixmap* other = StandIn(number, size)) {
        ++standIns_;
        Request(number, size);
        p.save();
        if (Near(other->size(), size)) {
            // Slots of one row can differ by a pixel where their edges round apart; drawn as
            // it is, such a picture is as good as exact until the exact one comes.
            p.setClipRect(target);
            p.drawPixmap(target.topLeft(), *other);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(target, *other, QRectF(other->rect()));
        }
        p.restore();
        return;
    }
    const QPixmap pixmap = Render(number, size);
    p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void Deck::Prepare(const std::vector<QSize>& sizes) const {
    PictureWorker& worker = Worker();
    // Pictures asked for at sizes no longer shown would only keep the current ones waiting.
    worker.ClearQueue();
    pending_.clear();
    for (const QSize size : sizes) {
        if (size.isEmpty()) continue;
        for (int number : AllNumbers()) {
            if (!Cached(number, size)) Request(number, size);
        }
    }
}

bool Deck::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    const bool idle = Worker().WaitIdle(timeout);
    TakeArrivals();
    return idle;
}

}  // namespace parlino::display
