#pragma once

#include "dev_server.h"

namespace devserver {

// One process of a seeded work order in the detail's shape, with no NG and no batches.
Json processStep(long long id, int order, const char* name, const char* code, const char* status, long long processed,
                 long long good);

} // namespace devserver
