#pragma once

#include "dev_server.h"

namespace devserver {

// A stored guide with two photos for drawing DWG-7731-A; none for DWG-9050-C.
void seedPackagingGuides(DevState& state);

} // namespace devserver
