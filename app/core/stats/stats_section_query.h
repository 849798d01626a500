#pragma once

#include "core/net/query_encoding.h"

#include <QDate>
#include <QString>

#include <optional>

// What a statistics section reads: the chosen period, its custom days, the drawing search and
// the page.
struct StatsSectionQuery {
    QString period = QStringLiteral("today"); // "today", "week", "month" or "custom"
    std::optional<QDate> customStart;
    std::optional<QDate> customEnd;
    QString search;     // the drawing search field as typed
    long long page = 1; // drawing and NG
};

// yyyy-MM-dd of the date, the year padded to four digits.
QString statsApiDate(const QDate& date);

// The query of a section's read, in the order the endpoint takes it: `period`; for "custom"
// `date_from` and `date_to` (today where a day is unset); for "drawing" `q` trimmed and `page`;
// for "ng" `page`.
QueryItems statsSectionQuery(const QString& kind, const StatsSectionQuery& state, const QDate& today);
