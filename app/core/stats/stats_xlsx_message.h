#pragma once

#include "core/platform/workbook_save_result.h"

#include <QString>

// The snack-bar text for how saving ended; "" shows none.
QString statsXlsxMessage(const WorkbookSaveResult& result);
