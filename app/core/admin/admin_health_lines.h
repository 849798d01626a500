#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

// The key of a status word of the health reply: "ok", "error", anything else offline.
QString healthStatusKey(const QString& word);
// The three status words of a health reply: gateway and data API count as "ok" when absent,
// the database as "error"; all "offline" while there is no reply.
struct HealthStatusWords {
    QString gateway;
    QString nasApi;
    QString db;
};
HealthStatusWords healthStatusWords(const Json& health);
// One translated line per calendar entry, "admin_not_synced" alone when there is none.
QStringList healthCalendarLines(const Json& health);
