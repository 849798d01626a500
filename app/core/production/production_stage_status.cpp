/*
 * Small pure helpers for the job screen: a stage is reduced to a status code, the code to a text
 * key, and typed machine codes and quantities are brought to a comparable form.
 */
#include "core/production/production_stage_status.h"

QString productionStatusCode(const ProductionStageInfo& stage)
{
    // The order decides: an active run outranks a stated status of "completed", and the quantities
    // count only when no status is stated. With no status and only ngQty at 3, the stage is
    // "incomplete".
    if (stage.activeRun) {
        return QStringLiteral("in_progress");
    }
    if (!stage.productionStatus.isEmpty()) {
        return stage.productionStatus;
    }
    if (stage.goodQty > 0 || stage.processedQty > 0 || stage.ngQty > 0) {
        return QStringLiteral("incomplete");
    }
    return QStringLiteral("pending");
}

QString productionStatusTextKey(const QString& code)
{
    if (code == QLatin1String("in_progress")) {
        return QStringLiteral("prod_in_progress");
    }
    if (code == QLatin1String("completed")) {
        return QStringLiteral("prod_completed");
    }
    if (code == QLatin1String("incomplete")) {
        return QStringLiteral("prod_incomplete");
    }
    if (code == QLatin1String("force_closed")) {
        return QStringLiteral("force_closed_status");
    }
    // Also the path of "pending", the last result of productionStatusCode.
    return QStringLiteral("prod_not_started");
}

QString productionSetupStatusTextKey(const QString& setupStatus)
{
    if (setupStatus == QLatin1String("completed")) {
        return QStringLiteral("prod_setup_done");
    }
    if (setupStatus == QLatin1String("in_progress")) {
        return QStringLiteral("setup_in_progress");
    }
    return QStringLiteral("prod_not_started");
}

bool sameMachine(const QString& left, const QString& right)
{
    return left.trimmed().toUpper() == right.trimmed().toUpper();
}

long long productionQtyFieldValue(const QString& text)
{
    bool ok = false;
    // Text such as "12.5", or a number too large for the type, fails as a whole and gives 0; a
    // minus sign is accepted, so " -3 " gives -3.
    const long long value = text.trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}
