// SPDX-License-Identifier: GPL-3.0-or-later
// The helper threads of the strong level's search: a few threads that live across moves and
// run at the lowest scheduling priority, so that a window on the same machine stays smooth.
// The searching thread hands them a piece of work and takes back what they finished by its
// deadline; a helper still inside a playout then is not waited for, and finishes on its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace parlino::bot {

class SearchPool {
public:
    using Work = std::function<void()>;

    // The process's pool, grown to at least `helpers` threads.
    static SearchPool& Shared(int helpers);

    SearchPool() = default;
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // Up to `helpers` idle threads run `work` once each; the work must own everything it
    // reads, since it may outlive the call that offered it.
    void Offer(std::shared_ptr<const Work> work, int helpers);
    int Size();

private:
    void Grow(int helpers);
    void Loop();

    std::mutex m_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    std::shared_ptr<const Work> work_;
    int takers_ = 0;             // helpers the offered work may still take
    std::uint64_t offered_ = 0;  // counts the offers, so a helper runs each once
    bool quit_ = false;
};

// Lowers the calling thread to the lowest scheduling priority where the system allows it.
void LowerThreadPriority();

}  // namespace parlino::bot
