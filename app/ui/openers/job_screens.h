#pragma once

#include "core/auth/session.h"

#include <QString>

#include <functional>

class QWidget;

// The work-order detail that other modules push for a control number (statistics' drill-down),
// built here so that they do not include the work-order screens; the work-order module fills it.
using JobDetailScreenFactory = std::function<QWidget*(QString controlNo, const Session& session)>;

JobDetailScreenFactory& jobDetailScreen();
