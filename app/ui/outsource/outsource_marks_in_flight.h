#pragma once

#include <QCoroTask>

// Marks of what was printed (an order's registration, its labels' mark) on their way to the
// server. A print can outlast the editor that started it, and its marks are sent all the same;
// the orders screen reads its lists once they are done, so that a group just registered is not
// offered again as pending.
class OutsourceMarksInFlight {
public:
    OutsourceMarksInFlight() = delete;

    // Counts one print and its marks for as long as it lives.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static int count();
    // Completes when no print or mark is on its way (at once when none is).
    static QCoro::Task<void> settled();
};
