#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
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

// Zones a PC may be set to. Server times read the same on each: Taiwan's own; UTC; Los Angeles,
// a day behind with daylight saving; Kiritimati, UTC+14, a date ahead of Taiwan.
inline constexpr std::array<const char*, 4> kPcTimeZones{"Asia/Taipei", "UTC", "America/Los_Angeles",
                                                         "Pacific/Kiritimati"};

// "zone: what `read` gives" for each PC zone, run in that zone; compared with `inEachPcZone`,
// a failure names the zone that differs.
template <typename Read>
QStringList readInEachPcZone(Read read)
{
    QStringList values;
    for (const char* zone : kPcTimeZones) {
        const ScopedTimeZone scoped(zone);
        values << QString::fromLatin1(zone) + QStringLiteral(": ") + QString(read());
    }
    return values;
}

inline QStringList inEachPcZone(const QString& value)
{
    QStringList values;
    for (const char* zone : kPcTimeZones) {
        values << QString::fromLatin1(zone) + QStringLiteral(": ") + value;
    }
    return values;
}
