#pragma once

#include "core/setup/setup_machine_option.h"
#include "core/setup/setup_payload.h"

#include <QString>

#include <vector>

// The machines a setup of the payload's job may run on: the server's offers of the job's kind
// (all of them when the kind is unknown), else the catalog's machines of that kind.
std::vector<SetupMachineOption> setupMachinesForPayload(const SetupPayload& payload);

// The text the machine picker shows for a code: "setup_select_machine" for a blank code, else the
// display name with the first offer of that exact code giving the name.
QString setupMachineLabel(const std::vector<SetupMachineOption>& machines, const QString& code);
// Whether one of the offers has exactly this code.
bool setupMachineOffered(const std::vector<SetupMachineOption>& machines, const QString& code);
