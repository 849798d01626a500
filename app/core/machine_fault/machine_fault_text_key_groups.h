#pragma once

#include <QStringList>

// The machine-fault texts that the setup and production screens load with their own, since they
// show the fault banner and its confirmations and open the fault screens.

// The fault, its banner and confirmations, its photos, the record lists and the handbook export.
const QStringList& machineFaultRecordTextKeys();
// The fault-time figures per machine and period.
const QStringList& machineFaultTimeTextKeys();
