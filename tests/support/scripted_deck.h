// SPDX-License-Identifier: GPL-3.0-or-later
// The one scripted deck of the tests: a random source whose draws land on chosen card codes,
// so a test decides the server's shuffle.
#pragma once

#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "game/random_source.h"

namespace parlino::testing {

class ScriptedDeck : public RandomSource {
public:
    // What comes once the script has run out.
    enum class Then {
        WalkEveryCode,  // every code in turn, so the shuffle still ends
        Repeat,         // the script again
    };

    // Draws the codes of a queue the test keeps filling, consuming them, then walks.
    explicit ScriptedDeck(std::deque<int>* queue) : queue_(queue) {}
    // Draws the codes in order, then `then`. `restartOnReseed`: every re-seed starts the script
    // over; `reseeds` (if given) counts them.
    ScriptedDeck(std::vector<int> codes, Then then, bool restartOnReseed = false,
                 int* reseeds = nullptr)
        : codes_(std::move(codes)), then_(then), restart_(restartOnReseed), reseeds_(reseeds) {}

    void Reseed() override {
        if (reseeds_) ++*reseeds_;
        if (restart_) next_ = 0;
    }
    double Next() override {
        if (queue_) {
            if (queue_->empty()) return Walk();
            const int code = queue_->front();
            queue_->pop_front();
            return ValueOf(code);
        }
        if (next_ < codes_.size()) return ValueOf(codes_[next_++]);
        if (then_ == Then::Repeat && !codes_.empty()) {
            next_ = 0;
            return ValueOf(codes_[next_++]);
        }
        return Walk();
    }

    // The draw that lands on a code; the first and the last code at the very ends of [0, 1).
    static double ValueOf(int code) {
        if (code == 1) return 0.0;
        if (code == 52) return std::nextafter(1.0, 0.0);
        return (code - 0.5) / 52.0;
    }

private:
    double Walk() { return ValueOf(static_cast<int>(walk_++ % 52) + 1); }

    std::deque<int>* queue_ = nullptr;
    std::vector<int> codes_;
    Then then_ = Then::WalkEveryCode;
    bool restart_ = false;
    int* reseeds_ = nullptr;
    std::size_t next_ = 0;
    std::size_t walk_ = 0;
};

}  // namespace parlino::testing
