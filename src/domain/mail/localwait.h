#pragma once
// One local event loop that runs until its condition holds or its time is up. It is
// woken by the signals given to wakeOn (after their other receivers have run) and by
// check(); nothing is polled, and the interface is served meanwhile. The mail client
// and the DNS lookup wait on their sockets this way.
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

class LocalWait {
public:
    explicit LocalWait(std::function<bool()> done) : done_(std::move(done)) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &loop_, [this] { loop_.quit(); });
    }
    LocalWait(const LocalWait&) = delete;
    LocalWait& operator=(const LocalWait&) = delete;

    template <typename Sender, typename Signal>
    void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &loop_, [this] { check(); });
    }
    // Ends the wait when its condition now holds.
    void check() {
        if (running_ && done_()) loop_.quit();
    }
    // True when the condition holds, false when the milliseconds ran out first.
    bool run(qint64 milliseconds) {
        if (done_()) return true;
        if (milliseconds <= 0) return false;
        timer_.start(static_cast<int>(std::min<qint64>(milliseconds, 0x7fffffff)));
        running_ = true;
        loop_.exec();
        running_ = false;
        timer_.stop();
        return done_();
    }
    // Runs until the condition holds, however long that takes: for a caller whose every
    // step has a time-out of its own.
    // A condition that held only for a moment when the loop was told to end is not
    // taken for done.
    void runUntilDone() {
        while (!done_()) {
            running_ = true;
            loop_.exec();
            running_ = false;
        }
    }

private:
    std::function<bool()> done_;
    QEventLoop loop_;
    QTimer timer_;
    bool running_ = false;
};
