#pragma once

#include <chrono>

// The period of the deadline (after the tests' divisor) of the last request that ran out of
// time since the last call, 0 when none did: a test tells which limit ended a request whatever
// the machine's pace.
std::chrono::milliseconds takeExpiredTimeLimit();
