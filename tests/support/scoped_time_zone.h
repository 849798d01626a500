#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Runs the process in the given zone (a TZ name such as "Asia/Taipei") for the lifetime of
// this object: local date-times are read as a PC in that zone reads them.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : _previous(qgetenv("TZ"))
        , _hadOne(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (_hadOne) {
            qputenv("TZ", _previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray _previous;
    bool _hadOne;
};
