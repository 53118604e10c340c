// SPDX-License-Identifier: GPL-3.0-or-later
// A thread of its own that loads the SVG deck and renders card pictures, so that neither
// parsing the deck nor rendering a picture holds up the window. It owns its own renderer;
// nothing of it is shared with the window but the queue and the finished images.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace parlino::display {

class PictureWorker {
public:
    // done is called on the worker's thread with each picture rendered from the queue.
    using Done = std::function<void(int number, QSize size, QImage image)>;

    // Starts the thread, which first loads the deck at svgPath (empty: none).
    PictureWorker(const QString& svgPath, Done done);
    ~PictureWorker();
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // Whether the deck was loaded complete; waits for the load.
    bool UsesSvg();
    // Renders the picture ahead of everything queued and waits for it.
    QImage RenderNow(int number, QSize size);
    // Renders the picture in the background after everything queued before it.
    void Queue(int number, QSize size);
    // Forgets every queued picture not yet begun.
    void ClearQueue();
    // Waits until nothing is queued or being rendered, at most timeout; true if idle.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    struct Job {
        int Number;
        QSize Size;
        std::promise<QImage>* Result;  // null for a queued picture
    };
    void Run(QString svgPath);

    Done done_;
    std::promise<bool> loadedPromise_;
    std::shared_future<bool> loaded_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace parlino::display
