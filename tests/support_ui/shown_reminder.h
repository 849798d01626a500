#pragma once

#include "core/auth/session.h"
#include "ui/toolkit/navigator.h"

#include <QStringList>

// The overdue reminder as the monitor of the session shows it over the application's navigator,
// its texts whole, then dismissed; empty when none came.
QStringList shownTextsOfTheReminder(Navigator& navigator, const Session& session);
