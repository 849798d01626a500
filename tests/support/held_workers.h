#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Every worker of the global pool held by the test until it lets go: work handed to a worker
// waits meanwhile, work done on the caller's thread does not. Proves where work runs without
// timing it.
class HeldWorkers {
public:
    HeldWorkers()
        : _count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < _count; ++i) {
            // The held work shares the gates: let go as the holder ends, it may wake after the
            // holder is gone.
            QThreadPool::globalInstance()->start([gates = _gates] {
                gates->started.release();
                gates->gate.acquire();
            });
        }
        _gates->started.acquire(_count);
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        if (!_released) {
            _released = true;
            _gates->gate.release(_count);
        }
    }

private:
    struct Gates {
        QSemaphore started;
        QSemaphore gate;
    };

    int _count;
    bool _released = false;
    std::shared_ptr<Gates> _gates = std::make_shared<Gates>();
};
