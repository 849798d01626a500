#pragma once

#include "dev_server.h"

namespace devserver {

// Fault records of every state the fault screens show, with their photos.
void seedMachineFaults(DevState& state);

} // namespace devserver
