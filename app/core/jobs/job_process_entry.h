#pragma once

#include "core/net/json_read.h"

#include <QString>

// Reading rules for the process and batch entries of the job-detail reply, which the screens
// keep as the maps the server sent.

// Raw statuses as the server writes them in `status_code` and `status`.
QString rawStatusInProgress(); // 進行中
QString rawStatusCompleted();  // 已完成
QString rawStatusTempClosed(); // 暫時結案

// True when the text of `status_code` or of `status` equals the wanted raw status.
bool isRawStatus(const Json& entry, const QString& status);
bool isProcessCompleted(const Json& entry);
bool isInProgress(const Json& entry);
bool isProcessTempClosed(const Json& entry);
// Completed or temporarily closed.
bool isProcessClosed(const Json& entry);

// `has_field_records` is true or the number 1.
bool processHasFieldRecords(const Json& process);
// `has_active_batch` is true.
bool processHasActiveBatch(const Json& process);

// The integer of `id`, 0 when missing or unparsable.
long long entryId(const Json& entry);

// The process name as shown: the label, else the name with its code in full-width brackets.
QString erpProcessDisplayName(const Json& process);
