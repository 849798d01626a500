/*
 * Turns a raw abnormal-pause record into the texts the screens show, and a history filter into
 * query items. The status text rests on the two state checks, where open outranks closed by force.
 * The functions keep no state; labels and units come from `appText` at each call.
 */
#include "core/production/production_abnormal_record.h"

#include "core/l10n/app_text.h"
#include "core/production/production_api.h"

#include <algorithm>

bool productionAbnormalIsOpen(const Json& record)
{
    return jsonFlag(record, "is_open", FlagRule::TrueOnly) || jsonText(record, "status") == QLatin1String("paused");
}

// A record with `is_open` true and `status` "force_closed" still counts as open, so this is false
// for it.
bool productionAbnormalEndedByClose(const Json& record)
{
    return !productionAbnormalIsOpen(record) && jsonText(record, "status") == QLatin1String("force_closed");
}

QString productionAbnormalStatusText(const Json& record)
{
    if (productionAbnormalIsOpen(record)) {
        return appText("abnormal_history_open");
    }
    return appText(productionAbnormalEndedByClose(record) ? "abnormal_history_force_closed"
                                                          : "abnormal_history_closed");
}

// Name "Mill" with code "M3" gives "Mill (M3)"; name "M3" with code "M3" gives "M3".
QString productionAbnormalMachineText(const Json& record)
{
    const QString name = jsonText(record, "machine_name").trimmed();
    const QString code = jsonText(record, "machine_code").trimmed();
    if (!name.isEmpty() && name != code) {
        return name + QStringLiteral(" (") + code + QLatin1Char(')');
    }
    return code;
}

QString productionAbnormalDuration(const Json& seconds)
{
    // Leftover seconds are cut, not rounded: 3725 gives 1 hour and 125 / 60 = 2 minutes, and 59
    // gives 0 minutes.
    const long long total = std::max(0LL, jsonInt(seconds));
    const long long hours = total / 3600;
    const long long minutes = total % 3600 / 60;
    const QString minuteText = QString::number(minutes) + QLatin1Char(' ') + appText("setup_minutes");
    if (hours < 1) {
        return minuteText;
    }
    return QString::number(hours) + QLatin1Char(' ') + appText("duration_hours") + QLatin1Char(' ') + minuteText;
}

QString productionAbnormalLoadErrorText(const std::exception& error)
{
    // The pointer form of the cast gives null for other exception types instead of throwing, so
    // they reach the general text.
    if (const auto* refused = dynamic_cast<const ProductionApiException*>(&error)) {
        return appText(refused->messageKey);
    }
    return appText("abnormal_history_load_failed");
}

QString productionAbnormalDayText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QList<QPair<QString, QString>> productionAbnormalHistoryQuery(const ProductionAbnormalHistoryFilter& filter)
{
    // An empty status is still sent, as an empty value.
    QList<QPair<QString, QString>> query{{QStringLiteral("status"), filter.status},
                                         {QStringLiteral("limit"), QStringLiteral("200")}};
    const QString search = filter.search.trimmed();
    if (!search.isEmpty()) {
        query.append({QStringLiteral("q"), search});
    }
    // Both days go out together, and a one-day range sends the same day twice.
    if (filter.range) {
        query.append({QStringLiteral("date_from"), productionAbnormalDayText(filter.range->first)});
        query.append({QStringLiteral("date_to"), productionAbnormalDayText(filter.range->second)});
    }
    return query;
}
