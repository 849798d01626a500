#pragma once

// Included ahead of every test source (tests/CMakeLists.txt), so that every limit a test puts on
// waiting for a condition scales with one knob: TOVRA_TEST_WAIT_SCALE (a whole factor, 1 when
// unset), raised by the sanitized CI run, which on a busy machine takes several times as long.
// QTRY_* (and their _WITH_TIMEOUT forms), QTest::qWaitFor and awaitTask scale. A fixed pause
// (QTest::qWait) and QSignalSpy::wait keep their time, so that "nothing happens within 300 ms"
// keeps its meaning; a signal spy that waits for what must come asks for scaledWaitMs itself.
// A later #include <QTest> is harmless: its include guards keep what is defined here.
// A target's moc code alone is compiled without it (TOVRA_MOC_CODE_ONLY, tests/CMakeLists.txt).
#ifndef TOVRA_MOC_CODE_ONLY

#include <QTest>
#include <QtGlobal>

#include <climits>
#include <utility>

// Read on every wait, so that a test of the knob can set it for a moment.
inline int testWaitScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("TOVRA_TEST_WAIT_SCALE", &ok);
    return ok && scale > 0 ? scale : 1;
}

inline int scaledWaitMs(int limitMs)
{
    const long long scaled = static_cast<long long>(limitMs) * testWaitScale();
    return scaled > INT_MAX ? INT_MAX : static_cast<int>(scaled);
}

// Qt 6.4's QTRY_IMPL, the one step every QTRY_* macro takes, with the limit scaled; the poll
// step stays the one Qt picks for the limit as written. A newer Qt may shape it otherwise.
static_assert(QT_VERSION < QT_VERSION_CHECK(6, 5, 0), "compare QTRY_IMPL with this Qt's qtestcase.h");
#ifndef QTRY_IMPL
#error "QTRY_IMPL is no longer defined by qtestcase.h"
#endif
#undef QTRY_IMPL
// clang-format off
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_step = (timeout) < 350 ? (timeout) / 7 + 1 : 50; \
    const int qt_test_timeoutValue = scaledWaitMs(timeout); \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
// clang-format on

namespace QTest {

// What `QTest::qWaitFor` names from here on (the macro below): Qt's, with the limit scaled.
template <typename Functor>
[[nodiscard]] bool qWaitForScaled(Functor predicate, int timeout = 5000)
{
    return qWaitFor(std::move(predicate), scaledWaitMs(timeout));
}

} // namespace QTest

#define qWaitFor qWaitForScaled

#endif // TOVRA_MOC_CODE_ONLY
