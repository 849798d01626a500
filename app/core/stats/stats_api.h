#pragma once

#include "core/net/api_client.h"

#include <QString>
#include <QCoroTask>

#include <chrono>
#include <memory>

// A statistics reply: read by a section's view and its export, shared and never changed.
using StatsReply = std::shared_ptr<const Json>;

class StatsApiException : public ApiError {
public:
    explicit StatsApiException(QString messageKey);
};

// The client of the statistics endpoint: one read action per section, the reply object as sent.
class StatsApi : public ApiClient {
public:
    static constexpr std::chrono::milliseconds kTimeLimit{45000};

    StatsApi(QString cookie, QString lang, std::chrono::milliseconds timeLimit = kTimeLimit);

    // GET with `action`, `lang`, then the query in its order. Throws StatsApiException with the
    // key to show; transport failures other than the time-out pass through.
    QCoro::Task<StatsReply> get(QString action, QueryItems query) const;

private:
    std::chrono::milliseconds _timeLimit;
};

// The action that reads a section: "drawing" → "drawing_history", …; any other kind "summary".
QString statsActionFor(const QString& kind);
// The translation key of a section's title, which also names its sheet.
QString statsTitleKeyFor(const QString& kind);
