#pragma once

#include <QString>

// A work order's process as every screen draws it: "FORCE_CLOSED", the process of an order closed
// by force, in words (`force_closed_status`), as the job page reads it; any other name as it is.
QString processNameText(const QString& process);
