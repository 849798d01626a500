/*
 * Turns the exceptions of a setup write into a value, so that a caller tests the outcome instead
 * of catching. An outcome with neither payload nor error is a failure too.
 */
#include "core/setup/setup_write_outcome.h"

#include <exception>

QString SetupWriteOutcome::failureKey() const
{
    return error ? error->messageKey : QStringLiteral("setup_save_failed");
}

QCoro::Task<SetupWriteOutcome> awaitSetupWrite(QCoro::Task<SetupPayload> request)
{
    SetupWriteOutcome outcome;
    try {
        outcome.payload = co_await std::move(request);
    } catch (const SetupApiException& error) {
        outcome.error = error;
    } catch (const std::exception&) {
        // A broken connection or an unreadable reply: failureKey() names it.
    }
    co_return outcome;
}
