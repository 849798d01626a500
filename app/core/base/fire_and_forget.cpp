/*
 * Logs the type of an exception that escaped a detached task.
 */
#include "core/base/fire_and_forget.h"

#include "core/base/diagnostic_line.h"

#include <QtGlobal>

void logDetachedTaskFailure(std::exception_ptr failure)
{
    QString type = QStringLiteral("an unknown failure");
    try {
        // Rethrowing lets the handlers tell types apart; one outside std::exception keeps the
        // default text.
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        type = failureTypeName(known);
    } catch (...) {
    }
    qCWarning(lcTasks, "A detached task ended with %s", qUtf8Printable(type));
}
