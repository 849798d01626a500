/*
 * Turns a section's filter state into ordered query items; the dates come out fixed-width whatever
 * the locale.
 */
#include "core/stats/stats_section_query.h"

// Pads with zeros: 7 March 2024 gives "2024-03-07".
QString statsApiDate(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QueryItems statsSectionQuery(const QString& kind, const StatsSectionQuery& state, const QDate& today)
{
    QueryItems query{{QStringLiteral("period"), state.period}};
    if (state.period == QLatin1String("custom")) {
        // Each end falls back on its own, so a start without an end reads from that start to
        // today.
        query.append({QStringLiteral("date_from"), statsApiDate(state.customStart.value_or(today))});
        query.append({QStringLiteral("date_to"), statsApiDate(state.customEnd.value_or(today))});
    }
    if (kind == QLatin1String("drawing")) {
        // Sent even when the trimmed search is empty.
        query.append({QStringLiteral("q"), state.search.trimmed()});
        query.append({QStringLiteral("page"), QString::number(state.page)});
    } else if (kind == QLatin1String("ng")) {
        query.append({QStringLiteral("page"), QString::number(state.page)});
    }
    return query;
}
