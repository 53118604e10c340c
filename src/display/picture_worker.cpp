// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/picture_worker.h"

#include <QFileInfo>
#include <QSvgRenderer>
#include <memory>

#include "display/card_painter.h"

namespace parlino::display {

PictureWorker::PictureWorker(const QString& svgPath, Done done)
    : done_(std::move(done)), loaded_(loadedPromise_.get_future().share()) {
    // Started in the body, once every member exists, because Run uses them at once from the new
    // thread.
    thread_ = std::thread([this, svgPath] { Run(svgPath); });
}

PictureWorker::~PictureWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // A picture already being painted is finished first and may still be handed to done_, so
    // whatever done_ uses must outlive this join.
    thread_.join();
}

bool PictureWorker::UsesSvg() {
    return loaded_.get();
}

// The job goes ahead of all queued ones and points at a promise on this stack, which lasts because
// the caller blocks until the picture is set. Called from the worker's own thread, it would wait
// for itself.
QImage PictureWorker::RenderNow(int number, QSize size) {
    std::promise<QImage> result;
    std::future<QImage> image = result.get_future();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_front({number, size, &result});
    }
    wake_.notify_all();
    return image.get();
}

void PictureWorker::Queue(int number, QSize size) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({number, size, nullptr});
    }
    wake_.notify_all();
}

void PictureWorker::ClearQueue() {
    std::lock_guard lock(mutex_);
    // Jobs with a Result stay: a RenderNow caller is blocked on each.
    std::erase_if(jobs_, [](const Job& job) { return job.Result == nullptr; });
}

bool PictureWorker::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since a job leaves it before it is painted; busy_ covers that
    // time, including the done_ call.
    return idle_.wait_for(lock, timeout, [this] { return jobs_.empty() && !busy_; });
}

void PictureWorker::Run(QString svgPath) {
    // The renderer lives and dies on this thread.
    std::unique_ptr<QSvgRenderer> svg;
    if (!svgPath.isEmpty() && QFileInfo::exists(svgPath)) {
        svg = std::make_unique<QSvgRenderer>(svgPath);
        // A deck missing any picture we need is as good as none.
        if (!CompleteDeck(*svg)) svg.reset();
    }
    loadedPromise_.set_value(svg != nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        if (jobs_.empty()) idle_.notify_all();
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        const Job job = jobs_.front();
        jobs_.pop_front();
        busy_ = true;
        // Painting and done_ run unlocked, so other threads can queue jobs meanwhile.
        lock.unlock();
        QImage image = PaintCardPicture(svg.get(), job.Number, job.Size);
        if (job.Result) {
            job.Result->set_value(std::move(image));
        } else {
            done_(job.Number, job.Size, std::move(image));
        }
        lock.lock();
        busy_ = false;
    }
}

}  // namespace parlino::display
