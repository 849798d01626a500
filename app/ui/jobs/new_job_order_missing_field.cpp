/*
 * Checks the fields in turn and answers with the first one lacking, as a function that looks its
 * words up when called.
 */
#include "ui/jobs/new_job_order_missing_field.h"

#include "core/l10n/app_text.h"

std::optional<SnackBar::Words> missingNewJobOrderField(const NewJobOrder& order, const char* controlNoMissingKey)
{
    if (order.controlNo.isEmpty()) {
        // Only the pointer is kept, so the key must outlive the words.
        return [controlNoMissingKey] { return appText(controlNoMissingKey); };
    }
    if (order.drawingNo.isEmpty()) {
        return [] { return appText("drawing_no_required"); };
    }
    if (order.quantity <= 0) {
        return [] { return appText("valid_quantity_required"); };
    }
    return std::nullopt;
}
