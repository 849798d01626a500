#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Every worker of the global pool held by the test until it lets go: work handed to a worker
// waits meanwhile, work done on the caller's thread does not. Proves where work runs without
// timing it.
class HeldWorkers {
public:
    HeldWorkers()
        : _count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < _count; ++i) {
            QThreadPool::globalInstance()->start([this] {
                _started.release();
                _gate.acquire();
            });
        }
        _started.acquire(_count);
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        if (!_released) {
            _released = true;
            _gate.release(_count);
        }
    }

private:
    int _count;
    bool _released = false;
    QSemaphore _started;
    QSemaphore _gate;
};
