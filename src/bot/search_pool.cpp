// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/search_pool.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace parlino::bot {

void LowerThreadPriority() {
#if defined(__linux__)
    // SCHED_IDLE runs the thread only on a core nothing else wants; where it is refused the
    // thread's own nice value goes to the bottom instead (Linux keeps one per thread).
    sched_param none{};
    if (sched_setscheduler(0, SCHED_IDLE, &none) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

SearchPool& SearchPool::Shared(int helpers) {
    static SearchPool pool;
    pool.Grow(helpers);
    return pool;
}

SearchPool::~SearchPool() {
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SearchPool::Grow(int helpers) {
    std::lock_guard<std::mutex> lock(m_);
    while (static_cast<int>(threads_.size()) < helpers) threads_.emplace_back([this] { Loop(); });
}

int SearchPool::Size() {
    std::lock_guard<std::mutex> lock(m_);
    return static_cast<int>(threads_.size());
}

void SearchPool::Offer(std::shared_ptr<const Work> work, int helpers) {
    {
        std::lock_guard<std::mutex> lock(m_);
        work_ = std::move(work);
        takers_ = helpers;
        ++offered_;
    }
    wake_.notify_all();
}

void SearchPool::Loop() {
    LowerThreadPriority();
    std::uint64_t seen = 0;
    for (;;) {
        std::shared_ptr<const Work> work;
        {
            std::unique_lock<std::mutex> lock(m_);
            wake_.wait(lock, [&] { return quit_ || (offered_ != seen && takers_ > 0); });
            if (quit_) return;
            seen = offered_;
            --takers_;
            work = work_;
        }
        if (work) (*work)();
    }
}

}  // namespace parlino::bot
