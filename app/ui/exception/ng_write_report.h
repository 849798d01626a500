#pragma once

#include "core/exception/ng_call_outcome.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/snack_bar.h"

#include <QWidget>

// Says in a snack bar over the page how a write of an NG screen ended: the failure's text,
// else the success text when there is one. True when the page reads again what the write
// changed: after a success, and after a failure that may hide one (failedWrite's rule).
template <typename T>
bool reportNgWrite(QWidget* page, const NgCallOutcome<T>& outcome, const char* successKey)
{
    if (!outcome.done) {
        SnackBar::show(page, [key = outcome.failureKey] { return appText(key); });
    } else if (successKey) {
        SnackBar::show(page, [successKey] { return appText(successKey); });
    }
    return outcome.done || outcome.outcomeUnknown;
}
