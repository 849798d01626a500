#pragma once

#include "core/auth/session.h"
#include "core/jobs/create_job_request.h"
#include "ui/toolkit/snack_bar.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>

// Sends a new work order once and shows what became of it through `showMessage`: the server's
// message as it came, or the failure's words. An order whose answer was lost may have been created, so it is
// looked up once: one that exists now counts as created, and says so as a creation does. Whether the order is created;
// none when `page` was closed meanwhile.
QCoro::Task<std::optional<bool>> sendNewJobOrder(QWidget* page, NewJobOrder order, Session session,
                                                 std::function<void(SnackBar::Words)> showMessage);
