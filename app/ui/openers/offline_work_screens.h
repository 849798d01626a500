#pragma once

#include "core/auth/session.h"
#include "core/field_work/process_work_scope.h"

#include <QString>

#include <functional>

class QWidget;

// The off-line process screen of a scanned order (the work-order scan's destinations), built
// here so that the work-order module does not include the field-work screens; the field-work
// module fills it.
using OfflineWorkScreenFactory =
    std::function<QWidget*(QString controlNo, const Session& session, ProcessWorkScope scope)>;

OfflineWorkScreenFactory& offlineWorkScreen();
