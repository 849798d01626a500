#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

class QWidget;

// Deletes a work order of the search results or of a records list: an entry without a
// positive id is refused at once; otherwise the user confirms in a destructive dialog, the
// request is sent and a snack bar over `screen` tells how it went. True when the server deleted
// it, or may have (its answer was lost), and the screen is still shown: the screen then reads its
// list again its own way.
QCoro::Task<bool> deleteListedJob(QWidget* screen, Json entry, QString cookie);
