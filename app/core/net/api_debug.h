#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// Time on Taiwan's clock, as every server time, to the microsecond, of the last server reply with
// a 2xx status.
struct ApiSuccessTime {
    QDateTime taipei;    // to the millisecond
    int microsecond = 0; // 0..999999 within the second

    // "2026-12-14 08:20:03.123456"
    QString toText() const;
};

std::optional<ApiSuccessTime> lastApiSuccessAt();

// Records the time of a reply with a 2xx status; the label names the request for diagnostics.
void logApiTiming(const QString& label, int httpStatus);
