#pragma once

// The main thread's single-threaded COM apartment (the file dialogs and the clipboard need
// it), entered for the object's life. Left only when entering succeeded.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool entered() const { return _entered; }

private:
    bool _entered = false;
};
