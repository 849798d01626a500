#pragma once

#include <QObject>
#include <QPointer>

// Holds a busy flag of `owner` for a scope: set at once, cleared when the scope ends (an
// exception included), so a failed step never leaves a control disabled. The flag of an
// owner destroyed meanwhile is left alone.
class BusyScope {
public:
    BusyScope(QObject* owner, bool& flag)
        : _owner(owner)
        , _flag(&flag)
    {
        flag = true;
    }
    ~BusyScope() { release(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // Clears the flag before the scope ends, e.g. before rendering the idle state.
    void release()
    {
        if (_owner) {
            *_flag = false;
        }
        _owner = nullptr;
    }

    // Leaves the flag set: the owner is closing after its step succeeded and takes no more.
    void keep() { _owner = nullptr; }

private:
    QPointer<QObject> _owner;
    bool* _flag;
};
