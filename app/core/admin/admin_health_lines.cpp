/*
 * Turns the health reply into what a screen can show: three status words, the translation key for
 * such a word, and translated lines about the calendar years.
 */
#include "core/admin/admin_health_lines.h"

#include "core/l10n/app_text.h"

QString healthStatusKey(const QString& word)
{
    if (word == QLatin1String("ok")) {
        return QStringLiteral("admin_status_ok");
    }
    if (word == QLatin1String("error")) {
        return QStringLiteral("admin_status_error");
    }
    return QStringLiteral("admin_status_offline");
}

HealthStatusWords healthStatusWords(const Json& health)
{
    // Null, a value of another type and an empty object all count as no reply yet.
    if (!health.is_object() || health.empty()) {
        const QString offline = QStringLiteral("offline");
        return {offline, offline, offline};
    }
    // With {"gateway":"error"} the words are "error", "ok", "error", since the missing database
    // word is read as a failure.
    return {jsonTextOpt(health, "gateway").value_or(QStringLiteral("ok")),
            jsonTextOpt(health, "nas_api").value_or(QStringLiteral("ok")),
            jsonTextOpt(health, "db").value_or(QStringLiteral("error"))};
}

QStringList healthCalendarLines(const Json& health)
{
    const Json& calendar = jsonMember(health, "calendar");
    // A calendar that is no list and a list without any objects both end up empty here, and so
    // give the "not synced" line.
    const std::vector<Json> entries = calendar.is_array() ? jsonObjectList(calendar) : std::vector<Json>();
    if (entries.empty()) {
        return {appText("admin_not_synced")};
    }
    QStringList lines;
    for (const Json& entry : entries) {
        const QString year = jsonText(entry, "year");
        // A year marked missing gets its own sentence and skips the rest, so a synced_at beside
        // the mark is not shown.
        if (jsonFlag(entry, "missing", FlagRule::TrueOnly)) {
            lines.append(appText("admin_calendar_missing").replace(QStringLiteral("{year}"), year));
            continue;
        }
        QString line = year + QStringLiteral("：") + appText("admin_synced");
        const QString syncedAt = jsonText(entry, "synced_at");
        // Without a time the line ends after the "synced" text.
        if (!syncedAt.isEmpty()) {
            line += QStringLiteral("　") + appText("admin_last_sync") + QLatin1Char(' ') + syncedAt;
        }
        lines.append(line);
    }
    return lines;
}
