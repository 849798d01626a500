#pragma once

#include "core/jobs/job_request_error.h"
#include "core/l10n/app_text.h"

#include <QString>
#include <QCoroTask>

#include <exception>
#include <optional>

// How a search or records request ended for its screen: the value, or the text to show.
template <typename T>
struct JobListReply {
    std::optional<T> value;
    QString failure; // a refusal's text, else "nas_connection_failed" for anything else
};

// Awaits the request and catches its failures the way the search and records screens show them.
template <typename T>
QCoro::Task<JobListReply<T>> awaitJobListReply(QCoro::Task<T> request)
{
    JobListReply<T> reply;
    try {
        reply.value = co_await std::move(request);
    } catch (const JobRequestError& refusal) {
        reply.failure = refusal.shownText();
    } catch (const std::exception&) {
        // The time limit, no connection or a reply not of the expected shape.
        reply.failure = appText("nas_connection_failed");
    }
    co_return reply;
}
