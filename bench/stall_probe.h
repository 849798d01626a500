#pragma once

#include <QObject>

#include <atomic>
#include <thread>

// The longest time the UI thread did not get to its events: a thread posts a stamped event
// every 2 ms and the UI thread notes how late each one arrives.
class StallProbe : public QObject {
public:
    StallProbe();
    ~StallProbe() override;

    double longestMs() const { return _longestMs; }

protected:
    bool event(QEvent* event) override;

private:
    std::atomic<bool> _running{true};
    double _longestMs = 0;
    std::thread _ticker;
};
