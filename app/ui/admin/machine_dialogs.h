#pragma once

#include "core/admin/admin_api.h"
#include "core/net/json_read.h"

#include <QCoroTask>

#include <functional>

class QWidget;

// Adds a machine: code, name, kind and whether it is enabled. Completes with true after a
// successful save, false when the user goes back. A click outside does not close it. A save
// whose answer was lost may have been applied: the dialog stays open with its input and
// `reread` reads the list behind it again.
QCoro::Task<bool> showAddMachineDialog(QWidget* parent, AdminApi api, std::function<void()> reread);
// Renames a machine in Chinese, Indonesian and Vietnamese; its code stays. As above.
QCoro::Task<bool> showEditMachineDialog(QWidget* parent, AdminApi api, Json machine, std::function<void()> reread);
