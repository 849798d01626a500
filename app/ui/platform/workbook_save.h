#pragma once

#include "core/platform/workbook_save_result.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

// Asks where to save the workbook (the suggested name, no file-type filter), writes it whole on
// a worker and gives "saved"; "cancelled" when no place was chosen. When the dialog or the
// writing fails the suggested name goes to the clipboard and the result is "copied"; a failing
// clipboard reaches the caller.
QCoro::Task<WorkbookSaveResult> saveWorkbook(QString suggestedName, QByteArray bytes);
