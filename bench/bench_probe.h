#pragma once

// What the benchmark's child processes report, one "name value" line each on the standard
// output, read by the driver.

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the same clock in the driver and in its children.
inline long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double msSince(long long startNs)
{
    return double(monotonicNs() - startNs) / 1e6;
}

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM); 0 where there is none.
inline long long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').constFirst().toLongLong();
        }
    }
    return 0;
}

// The middle of a child's repeats (the upper one of an even count).
inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline void report(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

// Handles events as they come until `done` holds or `ms` have passed; false on the time-out.
// Unlike the test library's waits, it never sleeps between passes, which the stall probe would
// count as the client's own stall.
inline bool waitFor(const std::function<bool()>& done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Wakes the loop when nothing else does.
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

inline void wait(int ms)
{
    waitFor([] { return false; }, ms);
}

// The first visible widget of that object name and type under `root`; null when none is shown.
template <typename T = QWidget>
T* shown(QWidget* root, const char* name)
{
    for (T* widget : root->findChildren<T*>(QString::fromLatin1(name))) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

inline bool waitShown(QWidget* root, const char* name, int ms = 20000)
{
    return waitFor([&] { return shown(root, name) != nullptr; }, ms);
}

// Watches a window: once its first frame has been painted, reports "first_frame_ns" and runs
// `then`. Any widget of the window counts: a root covered by its children gets no paint of its
// own until something uncovers it.
class FirstFrameReport : public QObject {
public:
    explicit FirstFrameReport(QWidget* window, std::function<void()> then = {})
        : _window(window)
        , _then(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !_seen && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == _window) {
            _seen = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The frame is done once the paint event has been handled.
            QTimer::singleShot(0, this, [this] {
                report("first_frame_ns", double(monotonicNs()));
                if (_then) {
                    _then();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* _window;
    std::function<void()> _then;
    bool _seen = false;
};

} // namespace bench
