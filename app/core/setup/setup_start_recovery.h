#pragma once

#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"

#include <QString>

#include <optional>

// A start may have been done by the server although the client saw a failure. These tell
// whether a failed start is worth a look-up, and whether the looked-up state shows the run.

bool setupStartShouldRecover(const SetupApiException& error);
bool setupSampleShouldRecover(const SetupApiException& error);

// The payload's in-progress active run belongs to this job and, when a code is given, machine.
bool setupStartLookupShowsActive(const SetupPayload& payload, const QString& controlNo, const QString& machineCode);
// The same for the sample run.
bool setupSampleLookupShowsActive(const SetupPayload& payload, const QString& controlNo,
                                  const std::optional<QString>& machineCode);

// What a failed sample start shows when no look-up found the sample running: the sample did
// start but its state was not read back ("sample_started_refresh_failed"), the client's own
// failure ("sample_start_failed"), or the server's refusal, also when its reply was unusable.
QString setupSampleStartFailureKey(const SetupApiException& error);
