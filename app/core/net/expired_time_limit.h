#pragma once

#include <chrono>

// The period of the deadline (after a test's cut, core/net/time_limit_cut.h) of the last request
// that ran out of time since the last call, 0 when none did: a test tells which limit ended a
// request whatever the machine's pace.
std::chrono::milliseconds takeExpiredTimeLimit();
