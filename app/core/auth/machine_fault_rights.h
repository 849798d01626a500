#pragma once

#include <QString>
#include <QStringList>

// Who may report a fault ("machine_fault_report"), clear one ("machine_fault_clear") and
// keep its maintenance record ("machine_fault_manage"): the role "admin" (as given, untrimmed)
// may do all three. They take the session's keys and role, as the production rights do.
bool canOperateMachineFault(const QStringList& permissions, const QString& role);
bool canClearMachineFault(const QStringList& permissions, const QString& role);
bool canManageMachineFault(const QStringList& permissions, const QString& role);
