// SPDX-License-Identifier: GPL-3.0-or-later
// For the start-up benchmarks: reports when a program's main window has first been painted
// at full size, how long that took from the moment the program was launched, and the peak
// memory until then, then ends the program.
//
// The launcher puts the launch time (CLOCK_REALTIME, nanoseconds) into PARLINO_BENCH_T0.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace parlino::bench {

inline double NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The largest resident size so far, in kilobytes.
inline long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(QWidget& window) : window_(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != &window_) return false;
        const QScreen* screen = window_.screen();
        // Full size: about the width of the screen's working area (a frame may take a little).
        if (!screen || window_.width() < screen->availableGeometry().width() * 9 / 10) {
            return false;
        }
        done_ = true;
        // Reported once this round of painting has been drawn and put on the screen.
        QTimer::singleShot(0, [] {
            const char* t0 = std::getenv("PARLINO_BENCH_T0");
            const double ms = t0 ? (NowNs() - std::atof(t0)) / 1e6 : -1;
            std::printf("first_paint_ms %.2f peak_kb %ld\n", ms, PeakKilobytes());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    QWidget& window_;
    bool done_ = false;
};

}  // namespace parlino::bench
