/*
 * Turns a run's expected end, a Taiwan wall-clock text, into epoch seconds and measures how many
 * whole minutes `now` lies past it; those minutes decide the reminder stages, which accumulate.
 */
#include "production_reminder.h"

#include <cstdio>
#include <ctime>

namespace devserver {

namespace {

Json reachedStages(long long minutesPast)
{
    Json reached = Json::array();
    if (minutesPast >= 0) {
        reached.push_back("due");
    }
    if (minutesPast >= 10) {
        reached.push_back("delay10");
    }
    if (minutesPast >= 20) {
        reached.push_back("overdue20");
    }
    return reached;
}

} // namespace

long long taiwanEpochSeconds(const Json& text)
{
    if (!text.is_string()) {
        return -1;
    }
    std::tm fields{};
    int seconds = 0;
    const int read = std::sscanf(text.get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &fields.tm_year, &fields.tm_mon,
                                 &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &seconds);
    if (read < 5) {
        return -1;
    }
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    fields.tm_sec = read == 6 ? seconds : 0;
    // `timegm` reads the fields as UTC, and Taiwan is eight hours ahead: 08:00 there becomes 00:00
    // UTC.
    return static_cast<long long>(timegm(&fields)) - 8 * 60 * 60;
}

std::optional<ProductionReminder> productionReminderOf(const Json& run, long long now)
{
    const long long expectedEnd = taiwanEpochSeconds(run.value("expected_end_at", Json()));
    if (expectedEnd < 0) {
        return std::nullopt;
    }
    const long long secondsPast = now - expectedEnd;
    // Division truncates toward zero, so 30 seconds early would give 0 and count as due; -1 stays
    // below the first stage.
    const long long minutesPast = secondsPast < 0 ? -1 : secondsPast / 60;
    return ProductionReminder{reachedStages(minutesPast), minutesPast < 0 ? 0 : minutesPast};
}

} // namespace devserver
