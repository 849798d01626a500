#pragma once

#include "core/net/json_read.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

// How the abnormal history and detail screens read one abnormal-pause record.

// Open while `is_open` is JSON true or `status` is "paused".
bool productionAbnormalIsOpen(const Json& record);
// Ended by its order's close by force (`status` "force_closed"), not resumed: its end is the close
// and no one corrects it as a resumed pause.
bool productionAbnormalEndedByClose(const Json& record);
// What the record's status reads: open, ended by the close, or resumed.
QString productionAbnormalStatusText(const Json& record);
// The trimmed machine name with the code in brackets after it; the code alone when the name is
// empty or the code itself.
QString productionAbnormalMachineText(const Json& record);
// Seconds given as an integer (or its text) as "m 分鐘" under an hour, else "h 小時 m 分鐘", the
// units in the reader's language;
// anything else, a fraction such as 7.0 included, and negative times count as 0.
QString productionAbnormalDuration(const Json& seconds);

// What a failed load of the history or the detail shows: a refusal's key, else
// "abnormal_history_load_failed", translated.
QString productionAbnormalLoadErrorText(const std::exception& error);

// What the history screen filters by.
struct ProductionAbnormalHistoryFilter {
    QString search;
    QString status; // "", "open" or "closed"
    std::optional<std::pair<QDate, QDate>> range;
};

// The day as the history writes it: yyyy-MM-dd.
QString productionAbnormalDayText(QDate day);
// `status` always, `limit` "200", `q` only for a search that is not blank (trimmed) and the
// range's days only with a range.
QList<QPair<QString, QString>> productionAbnormalHistoryQuery(const ProductionAbnormalHistoryFilter& filter);
